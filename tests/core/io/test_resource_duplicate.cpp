#include "core/io/resource.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"
#include "resource_fixtures.h"
#include "test_support/error_capture.h"

#include <gtest/gtest.h>

namespace {

// A resource carrying the script bit, as script classes do: duplication
// must treat it as code and share it.
class ScriptBitResource : public Resource {
	VXCLASS(ScriptBitResource, Resource);

public:
	ScriptBitResource() { _define_ancestry(CLASS_SCRIPT); }

protected:
	static void _bind_methods() {}
};

// A holder with a sub-resource that is always copied and one that holds
// the script-like resource.
class AlwaysCopyHolder : public Resource {
	VXCLASS(AlwaysCopyHolder, Resource);

public:
	Ref<Resource> always;
	Ref<Resource> code;

	void set_always(const Ref<Resource> &p_always) { always = p_always; }
	Ref<Resource> get_always() const { return always; }
	void set_code(const Ref<Resource> &p_code) { code = p_code; }
	Ref<Resource> get_code() const { return code; }

protected:
	static void _bind_methods() {
		ClassDB::bind_method("set_always", &AlwaysCopyHolder::set_always);
		ClassDB::bind_method("get_always", &AlwaysCopyHolder::get_always);
		ClassDB::bind_method("set_code", &AlwaysCopyHolder::set_code);
		ClassDB::bind_method("get_code", &AlwaysCopyHolder::get_code);
		ADD_PROPERTY(PropertyInfo(Variant::OBJECT, "always", PROPERTY_HINT_NONE, "", PROPERTY_USAGE_DEFAULT | PROPERTY_USAGE_ALWAYS_DUPLICATE, "Resource"), "set_always", "get_always");
		ADD_PROPERTY(PropertyInfo(Variant::OBJECT, "code", PROPERTY_HINT_NONE, "", PROPERTY_USAGE_DEFAULT, "Resource"), "set_code", "get_code");
	}
};

class ResourceDuplicateTest : public testing::Test {
protected:
	void SetUp() override {
		resource_test_setup();
		static bool registered = false;
		if (!registered) {
			registered = true;
			ClassDB::register_class<ScriptBitResource>();
			ClassDB::register_class<AlwaysCopyHolder>();
		}
	}

	static Ref<TestResource> make(int64_t p_value, const char *p_path = "") {
		Ref<TestResource> r;
		r.instantiate();
		r->value = p_value;
		r->set_path_cache(p_path);
		return r;
	}
	static Ref<TestResource> as_test(const Variant &p_value) { return Ref<TestResource>(p_value); }
};

// Which sub-resources each request copies: built in, file backed, and one
// under the never-duplicate property.
TEST_F(ResourceDuplicateTest, ModesDecideWhichSubResourcesAreCopied) {
	struct Case {
		const char *name;
		Ref<Resource> (*run)(const Ref<TestResource> &);
		bool containers_copied;
		bool built_in_copied;
		bool file_copied;
	};
	const Case cases[] = {
		{ "shallow", [](const Ref<TestResource> &r) { return r->duplicate(false); }, false, false, false },
		{ "deep", [](const Ref<TestResource> &r) { return r->duplicate(true); }, true, true, false },
		{ "deep none", [](const Ref<TestResource> &r) { return r->duplicate_deep(Resource::DEEP_DUPLICATE_NONE); }, true, false, false },
		{ "deep internal", [](const Ref<TestResource> &r) { return r->duplicate_deep(Resource::DEEP_DUPLICATE_INTERNAL); }, true, true, false },
		{ "deep all", [](const Ref<TestResource> &r) { return r->duplicate_deep(Resource::DEEP_DUPLICATE_ALL); }, true, true, true },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.name);
		Ref<TestResource> built_in = make(1);
		Ref<TestResource> file = make(2, "res://file.res");
		Ref<TestResource> pinned = make(3);
		Ref<TestResource> source = make(0);
		source->set_name("source");
		source->sub = built_in;
		source->pinned = pinned;
		Array list;
		list.push_back(file);
		list.push_back(pinned);
		source->list = list;
		Dictionary table;
		table["k"] = built_in;
		source->table = table;
		source->numbers.push_back(7);

		Ref<TestResource> copy = c.run(source);
		ASSERT_TRUE(copy.is_valid());
		EXPECT_NE(copy, source);
		EXPECT_EQ(copy->get_name(), String("source"));
		EXPECT_TRUE(copy->get_path().is_empty());
		EXPECT_EQ(copy->list.is_same_instance(list), !c.containers_copied);
		EXPECT_EQ(copy->sub != built_in, c.built_in_copied);
		EXPECT_EQ(as_test(copy->table["k"]) != built_in, c.built_in_copied);
		EXPECT_EQ(as_test(copy->list[0]) != file, c.file_copied);
		// Never-duplicate holds for the property itself, not for the array.
		EXPECT_EQ(copy->pinned, pinned);
		EXPECT_EQ(as_test(copy->list[1]) != pinned, c.built_in_copied);
		if (c.built_in_copied) {
			// One source, one copy: the property and the dictionary agree.
			EXPECT_EQ(as_test(copy->table["k"]), copy->sub);
			EXPECT_EQ(as_test(copy->sub)->value, 1);
		}
		EXPECT_EQ(copy->numbers.size(), 1);
	}
}

// The always-duplicate flag copies in every mode, the shallow one too; a
// script is never copied by a mode, not even by the one that copies all.
TEST_F(ResourceDuplicateTest, AlwaysDuplicatedSubResourcesAndSharedScripts) {
	struct Case {
		const char *name;
		Ref<Resource> (*run)(const Ref<AlwaysCopyHolder> &);
	};
	const Case cases[] = {
		{ "shallow", [](const Ref<AlwaysCopyHolder> &r) { return r->duplicate(false); } },
		{ "deep", [](const Ref<AlwaysCopyHolder> &r) { return r->duplicate(true); } },
		{ "deep none", [](const Ref<AlwaysCopyHolder> &r) { return r->duplicate_deep(Resource::DEEP_DUPLICATE_NONE); } },
		{ "deep all", [](const Ref<AlwaysCopyHolder> &r) { return r->duplicate_deep(Resource::DEEP_DUPLICATE_ALL); } },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.name);
		Ref<AlwaysCopyHolder> source;
		source.instantiate();
		source->always = make(5, "res://always.res");
		Ref<ScriptBitResource> code;
		code.instantiate();
		source->code = code;

		Ref<AlwaysCopyHolder> copy = c.run(source);
		ASSERT_TRUE(copy.is_valid());
		ASSERT_TRUE(copy->always.is_valid());
		EXPECT_NE(copy->always, source->always);
		EXPECT_EQ(as_test(copy->always)->value, 5);
		EXPECT_TRUE(copy->always->get_path().is_empty());
		EXPECT_EQ(copy->code, source->code);
	}
}

TEST_F(ResourceDuplicateTest, CyclesEndAndSharedCopiesStayShared) {
	Ref<TestResource> a = make(1);
	Ref<TestResource> b = make(2);
	a->sub = b;
	b->sub = a;
	Ref<TestResource> copy = a->duplicate(true);
	ASSERT_TRUE(copy.is_valid());
	ASSERT_TRUE(copy->sub.is_valid());
	EXPECT_NE(copy->sub, b);
	EXPECT_EQ(as_test(copy->sub)->sub, copy);
	// Break the cycles so the objects can go.
	as_test(copy->sub)->sub.unref();
	b->sub.unref();
}

TEST_F(ResourceDuplicateTest, TypedContainersKeepTheirTypes) {
	Ref<TestResource> source = make(0);
	Array typed;
	typed.set_typed(Variant::INT, StringName(), Variant());
	typed.push_back(4);
	source->list = typed;
	Dictionary table;
	table.set_typed(Variant::STRING, StringName(), Variant(), Variant::INT, StringName(), Variant());
	table["a"] = 1;
	source->table = table;
	Ref<TestResource> copy = source->duplicate(true);
	EXPECT_TRUE(copy->list.is_typed());
	EXPECT_EQ(copy->list.get_typed_builtin(), uint32_t(Variant::INT));
	EXPECT_FALSE(copy->list.is_same_instance(typed));
	EXPECT_TRUE(copy->table.is_typed());
	EXPECT_EQ(copy->table.get_typed_key_builtin(), uint32_t(Variant::STRING));
}

TEST_F(ResourceDuplicateTest, SelfContainingArrayIsRefusedNotRecursedForever) {
	Ref<TestResource> source = make(0);
	Array loop;
	loop.push_back(1);
	loop.push_back(loop);
	source->list = loop;
	ErrorCapture errors;
	Ref<TestResource> copy = source->duplicate(true);
	ASSERT_TRUE(copy.is_valid());
	EXPECT_TRUE(errors.contains("Containers nested too deeply to duplicate."));
	loop.clear(); // Break the self-reference.
}

TEST_F(ResourceDuplicateTest, DeepModeOutOfRangeIsRefused) {
	Ref<TestResource> source = make(0);
	for (int mode : { 3, -1, 7 }) {
		ErrorCapture errors;
		EXPECT_TRUE(source->duplicate_deep(Resource::DeepDuplicateMode(mode)).is_null());
		EXPECT_EQ(errors.count(), 1u);
	}
}

TEST_F(ResourceDuplicateTest, LocalSceneCopiesOnlyLocalSubResources) {
	Object scene;
	Ref<TestResource> local = make(1, "res://local.res");
	local->set_local_to_scene(true);
	Ref<TestResource> shared = make(2);
	Ref<TestResource> source = make(0);
	source->sub = local;
	Array list;
	list.push_back(shared);
	list.push_back(local);
	source->list = list;

	Resource::DuplicateRemap remap;
	Ref<TestResource> copy = source->duplicate_for_scene_instance(&scene, remap);
	ASSERT_TRUE(copy.is_valid());
	EXPECT_EQ(copy->get_local_scene(), &scene);
	EXPECT_NE(copy->sub, local);
	EXPECT_EQ(copy->sub->get_local_scene(), &scene);
	EXPECT_EQ(as_test(copy->list[0]), shared);
	EXPECT_EQ(as_test(copy->list[1]), copy->sub);
	EXPECT_TRUE(remap.has(local));

	// A request with a scene and a mode is refused.
	Resource::DuplicateRequest bad;
	bad.local_scene = &scene;
	bad.subres_mode = Resource::DEEP_DUPLICATE_ALL;
	ErrorCapture errors;
	EXPECT_TRUE(source->_duplicate(bad).is_null());
	EXPECT_TRUE(errors.contains("Duplication for local-to-scene can't specify a deep duplicate mode."));
}

TEST_F(ResourceDuplicateTest, AttachPointsLocalResourcesAtTheSceneWithoutCopying) {
	Object scene;
	Ref<TestResource> a = make(1);
	Ref<TestResource> b = make(2);
	a->set_local_to_scene(true);
	b->set_local_to_scene(true);
	a->sub = b;
	b->sub = a; // A cycle of local resources ends.
	Ref<TestResource> root = make(0);
	root->sub = a;
	Resource::DuplicateRemap remap;
	root->attach_to_scene_instance(&scene, remap);
	EXPECT_EQ(root->get_local_scene(), &scene);
	EXPECT_EQ(a->get_local_scene(), &scene);
	EXPECT_EQ(b->get_local_scene(), &scene);
	EXPECT_EQ(remap.size(), 2u);
	EXPECT_EQ(remap[a], a);
	b->sub.unref();
}

TEST_F(ResourceDuplicateTest, VariantDuplicationCopiesResourcesOnceAcrossAContainer) {
	Ref<TestResource> r = make(5);
	Array outer;
	outer.push_back(r);
	Array inner;
	inner.push_back(r);
	outer.push_back(inner);
	const Array copy = Variant(outer).duplicate_deep(Resource::DEEP_DUPLICATE_INTERNAL);
	const Ref<TestResource> first = as_test(copy[0]);
	const Ref<TestResource> second = as_test(Array(copy[1])[0]);
	ASSERT_TRUE(first.is_valid());
	EXPECT_NE(first, r);
	EXPECT_EQ(first, second);
	EXPECT_EQ(first->value, 5);

	// A shallow duplicate, and a deep one without a sub-resource mode,
	// share the resources.
	const Array shallow = Variant(outer).duplicate(false);
	EXPECT_EQ(as_test(shallow[0]), r);
	const Array containers_only = Variant(outer).duplicate(true);
	EXPECT_EQ(as_test(containers_only[0]), r);
	EXPECT_FALSE(Array(containers_only[1]).is_same_instance(inner));

	// A resource value itself: duplicated at depth 0.
	const Variant single = Variant(r).duplicate(true);
	EXPECT_NE(as_test(single), r);
}

} // namespace
