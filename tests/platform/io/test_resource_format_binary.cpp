// The binary resource format end to end: the saver writes real files, the
// loader plug-in reads them back through the loader front end.

#include "resource_io_env.h"

#include "core/io/dir_access.h"
#include "core/io/file_access_compressed.h"
#include "core/io/resource_format_binary.h"
#include "core/io/resource_format_binary_reader.h"
#include "core/io/resource_format_binary_saver.h"
#include "core/io/resource_uid.h"
#include "core/math/aabb.h"
#include "core/math/basis.h"
#include "core/math/plane.h"
#include "core/math/projection.h"
#include "core/math/quaternion.h"
#include "core/math/rect2.h"
#include "core/math/rect2i.h"
#include "core/math/transform_2d.h"
#include "core/math/transform_3d.h"
#include "core/object/class_db.h"
#include "core/object/placeholder_script_instance.h"
#include "core/object/script.h"
#include "core/os/thread.h"
#include "core/string/node_path.h"
#include "core/variant/callable.h"
#include "core/variant/dictionary.h"
#include "test_support/error_capture.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <thread>

// Two properties whose values are kept but not persisted on their own, a
// typed array, and a plain value with a non-zero default.
class BinaryTestResource : public Resource {
	VXCLASS(BinaryTestResource, Resource);

public:
	Ref<Resource> first;
	Ref<Resource> second;
	Array numbers;
	Variant anything;
	int64_t level = 5;
	String editor_note; // kept for tools only

	BinaryTestResource() { numbers.set_typed(Variant::INT, StringName(), Variant()); }

	void set_first(const Ref<Resource> &p_value) { first = p_value; }
	Ref<Resource> get_first() const { return first; }
	void set_second(const Ref<Resource> &p_value) { second = p_value; }
	Ref<Resource> get_second() const { return second; }
	void set_numbers(const Array &p_value) { numbers.assign(p_value); }
	Array get_numbers() const { return numbers; }
	void set_anything(const Variant &p_value) { anything = p_value; }
	Variant get_anything() const { return anything; }
	void set_level(int64_t p_value) { level = p_value; }
	int64_t get_level() const { return level; }
	void set_editor_note(const String &p_value) { editor_note = p_value; }
	String get_editor_note() const { return editor_note; }

protected:
	static void _bind_methods() {
		ClassDB::bind_method("set_first", &BinaryTestResource::set_first);
		ClassDB::bind_method("get_first", &BinaryTestResource::get_first);
		ClassDB::bind_method("set_second", &BinaryTestResource::set_second);
		ClassDB::bind_method("get_second", &BinaryTestResource::get_second);
		ClassDB::bind_method("set_numbers", &BinaryTestResource::set_numbers);
		ClassDB::bind_method("get_numbers", &BinaryTestResource::get_numbers);
		ClassDB::bind_method("set_anything", &BinaryTestResource::set_anything);
		ClassDB::bind_method("get_anything", &BinaryTestResource::get_anything);
		ClassDB::bind_method("set_level", &BinaryTestResource::set_level);
		ClassDB::bind_method("get_level", &BinaryTestResource::get_level);
		ClassDB::bind_method("set_editor_note", &BinaryTestResource::set_editor_note);
		ClassDB::bind_method("get_editor_note", &BinaryTestResource::get_editor_note);
		const uint32_t kept = PROPERTY_USAGE_DEFAULT | PROPERTY_USAGE_RESOURCE_NOT_PERSISTENT;
		ADD_PROPERTY(PropertyInfo(Variant::OBJECT, "first", PROPERTY_HINT_NONE, "", kept, "Resource"), "set_first", "get_first");
		ADD_PROPERTY(PropertyInfo(Variant::OBJECT, "second", PROPERTY_HINT_NONE, "", kept, "Resource"), "set_second", "get_second");
		ADD_PROPERTY(PropertyInfo(Variant::ARRAY, "numbers"), "set_numbers", "get_numbers");
		ADD_PROPERTY(PropertyInfo(Variant::NIL, "anything", PROPERTY_HINT_NONE, "", PROPERTY_USAGE_DEFAULT | PROPERTY_USAGE_NIL_IS_VARIANT), "set_anything", "get_anything");
		ADD_PROPERTY(PropertyInfo(Variant::INT, "level"), "set_level", "get_level");
		ADD_PROPERTY(PropertyInfo(Variant::STRING, "__editor_note"), "set_editor_note", "get_editor_note");
	}
};


// A script with a global class name; its instances are placeholders.
class GlobalTestScript : public Script {
	VXCLASS(GlobalTestScript, Script);

public:
	StringName global_name = "MyGlobal";

	bool can_instantiate() const override { return true; }
	Ref<Script> get_base_script() const override { return Ref<Script>(); }
	StringName get_global_name() const override { return global_name; }
	bool inherits_script(const Ref<Script> &) const override { return false; }
	StringName get_instance_base_type() const override { return "Resource"; }
	ScriptInstance *instance_create(Object *p_this) override { return memnew(PlaceHolderScriptInstance(nullptr, Ref<Script>(this), p_this)); }
	bool has_source_code() const override { return false; }
	String get_source_code() const override { return String(); }
	void set_source_code(const String &) override {}
	Error reload(bool) override { return OK; }
	bool has_method(const StringName &) const override { return false; }
	MethodInfo get_method_info(const StringName &) const override { return MethodInfo(); }
	bool is_tool() const override { return false; }
	bool is_valid() const override { return true; }
	bool is_abstract() const override { return false; }
	ScriptLanguage *get_language() const override { return nullptr; }
	bool has_script_signal(const StringName &) const override { return false; }
	void get_script_signal_list(List<MethodInfo> *) const override {}
	bool get_property_default_value(const StringName &, Variant &) const override { return false; }
	void get_script_method_list(List<MethodInfo> *) const override {}
	void get_script_property_list(List<PropertyInfo> *) const override {}
	Variant get_rpc_config() const override { return Variant(); }
};

namespace {

typedef std::vector<uint8_t> Bytes;

int64_t test_uid_for(const String &p_path, bool p_generate) {
	// A uid for the files named "dep*", so external entries carry one.
	return p_path.get_file().begins_with("dep") ? int64_t(p_path.get_file().length()) * 1000 + 7 : -1;
}

class BinaryFormatTest : public ResourceIOTest {
protected:
	Ref<ResourceFormatLoaderBinary> binary_loader;
	Ref<ResourceFormatSaverBinary> binary_saver;

	void SetUp() override {
		ResourceIOTest::SetUp();
		static bool registered = false;
		if (!registered) {
			registered = true;
			std::thread helper([] {
				Thread::make_main_thread();
				ClassDB::register_class<ResourceFormatLoaderBinary>();
				ClassDB::register_class<ResourceFormatSaverBinary>();
				ClassDB::register_class<BinaryTestResource>();
				ClassDB::register_class<GlobalTestScript>();
				if (!ClassDB::has_resource_extension("res")) {
					ClassDB::add_resource_extension("res", "Resource");
				}
				Ref<BinaryTestResource> r;
				r.instantiate();
				Ref<ResourceFormatLoaderBinary> l;
				l.instantiate();
				Ref<ResourceFormatSaverBinary> s;
				s.instantiate();
				Thread::release_main_thread();
			});
			helper.join();
		}
		binary_loader.instantiate();
		binary_saver.instantiate();
		ResourceLoader::add_resource_format_loader(binary_loader);
		ResourceSaver::add_resource_format_saver(binary_saver);
		ResourceSaver::set_resource_id_provider(nullptr);
	}

	void TearDown() override {
		ResourceSaver::set_resource_id_provider(nullptr);
		binary_loader.unref();
		binary_saver.unref();
		ResourceIOTest::TearDown();
	}

	Bytes file_bytes(const String &p_name) const {
		const std::string s = read_bytes(p_name);
		return Bytes(s.begin(), s.end());
	}
	void put_bytes(const String &p_name, const Bytes &p_bytes) const { write_bytes(p_name, std::string(p_bytes.begin(), p_bytes.end())); }

	Ref<Resource> load_fresh(const String &p_name, Error *r_error = nullptr) {
		return ResourceLoader::load(path(p_name), "", ResourceLoaderConstants::CACHE_MODE_IGNORE, r_error);
	}
};

uint32_t le32(const Bytes &p_bytes, size_t p_at) {
	return uint32_t(p_bytes[p_at]) | uint32_t(p_bytes[p_at + 1]) << 8 | uint32_t(p_bytes[p_at + 2]) << 16 | uint32_t(p_bytes[p_at + 3]) << 24;
}

// Values of every type a property can hold, objects apart (tested below).
Dictionary every_value() {
	Dictionary v;
	Basis b;
	for (int i = 0; i < 9; i++) {
		b.rows[i / 3][i % 3] = real_t(i) * 0.5f;
	}
	Projection p;
	for (int i = 0; i < 16; i++) {
		p.columns[i / 4][i % 4] = real_t(i) - 3.5f;
	}
	Array inner;
	inner.push_back(1);
	inner.push_back(String("x"));
	Dictionary d;
	d[String("k")] = inner;
	d[7] = Vector3(1, 2, 3);
	v["v_bool"] = true;
	v["v_int"] = int64_t(-123456);
	v["v_int64"] = int64_t(1) << 45;
	v["v_float"] = 0.75;
	v["v_double"] = 0.1;
	v["v_string"] = String::utf8("caf\xc3\xa9");
	v["v_vector2"] = Vector2(1.5f, 2.5f);
	v["v_vector2i"] = Vector2i(-1, 2);
	v["v_rect2"] = Rect2(1, 2, 3, 4);
	v["v_rect2i"] = Rect2i(1, 2, 3, 4);
	v["v_vector3"] = Vector3(1, -2, 3);
	v["v_vector3i"] = Vector3i(1, -2, 3);
	v["v_transform2d"] = Transform2D(1, 2, 3, 4, 5, 6);
	v["v_vector4"] = Vector4(1, 2, 3, 4);
	v["v_vector4i"] = Vector4i(1, 2, 3, 4);
	v["v_plane"] = Plane(0, 0, 1, 4);
	v["v_quaternion"] = Quaternion(0, 0, 0, 1);
	v["v_aabb"] = AABB(Vector3(1, 2, 3), Vector3(4, 5, 6));
	v["v_basis"] = b;
	v["v_transform3d"] = Transform3D(b, Vector3(1, 2, 3));
	v["v_projection"] = p;
	v["v_color"] = Color(0.5f, 0.25f, 1, 1);
	v["v_string_name"] = StringName("sn");
	v["v_node_path"] = NodePath("/root/Main:position:x");
	v["v_dictionary"] = d;
	v["v_array"] = inner;
	v["v_bytes"] = PackedByteArray({ 1, 2, 3, 4, 5 });
	v["v_int32s"] = PackedInt32Array({ 1, -2, 3 });
	v["v_int64s"] = PackedInt64Array({ int64_t(1) << 40, -5 });
	v["v_float32s"] = PackedFloat32Array({ 0.5f, -1.5f });
	v["v_float64s"] = PackedFloat64Array({ 0.1, 0.2 });
	v["v_strings"] = PackedStringArray({ "a", "", "c" });
	v["v_vector2s"] = PackedVector2Array({ Vector2(1, 2), Vector2(3, 4) });
	v["v_vector3s"] = PackedVector3Array({ Vector3(1, 2, 3) });
	v["v_colors"] = PackedColorArray({ Color(1, 0, 0, 1) });
	v["v_vector4s"] = PackedVector4Array({ Vector4(1, 2, 3, 4) });
	return v;
}

Ref<Resource> make_resource_with_every_value() {
	Ref<Resource> res;
	res.instantiate();
	const Dictionary values = every_value();
	for (const std::pair<const Variant *, const Variant *> e : values) {
		res->set_meta(StringName(String(*e.first)), *e.second);
	}
	Ref<Resource> sub;
	sub.instantiate();
	sub->set_meta("inner", 42);
	res->set_meta("v_object", sub);
	// The same sub-resource twice and inside a container: one block.
	Array holder;
	holder.push_back(sub);
	res->set_meta("v_object_list", holder);
	return res;
}

TEST_F(BinaryFormatTest, EveryValueTypeRoundTripsInEveryFileForm) {
	struct Form {
		const char *name;
		uint32_t flags;
	};
	const Form forms[] = {
		{ "plain", 0 },
		{ "compressed", ResourceSaver::FLAG_COMPRESS },
		{ "big-endian", ResourceSaver::FLAG_SAVE_BIG_ENDIAN },
		{ "big-endian compressed", ResourceSaver::FLAG_SAVE_BIG_ENDIAN | ResourceSaver::FLAG_COMPRESS },
	};
	const Dictionary expected = every_value();
	for (const Form &form : forms) {
		const Ref<Resource> res = make_resource_with_every_value();
		ASSERT_EQ(ResourceSaver::save(res, path("all.res"), form.flags), OK) << form.name;
		Error err = FAILED;
		const Ref<Resource> loaded = load_fresh("all.res", &err);
		ASSERT_EQ(err, OK) << form.name;
		ASSERT_TRUE(loaded.is_valid()) << form.name;
		for (const std::pair<const Variant *, const Variant *> e : expected) {
			const Variant got = loaded->get_meta(StringName(String(*e.first)));
			EXPECT_EQ(got.get_type(), e.second->get_type()) << form.name << " " << String(*e.first).utf8().get_data();
			EXPECT_TRUE(got == *e.second) << form.name << " " << String(*e.first).utf8().get_data() << ": " << got.stringify().utf8().get_data();
		}
		const Ref<Resource> sub = Ref<Resource>(loaded->get_meta("v_object"));
		ASSERT_TRUE(sub.is_valid()) << form.name;
		EXPECT_EQ(int64_t(sub->get_meta("inner")), 42);
		const Array holder = loaded->get_meta("v_object_list");
		ASSERT_EQ(holder.size(), 1);
		EXPECT_EQ(Ref<Resource>(holder[0]), sub) << "one sub-resource, not two copies";
	}
	EXPECT_EQ(file_bytes("all.res").size() > 4, true);
}

TEST_F(BinaryFormatTest, HeaderAndTablesOfANewResource) {
	Ref<Resource> res;
	res.instantiate();
	Ref<Resource> sub;
	sub.instantiate();
	res->set_meta("child", sub);
	ASSERT_EQ(ResourceSaver::save(res, path("h.res")), OK);
	const Bytes b = file_bytes("h.res");
	ASSERT_GT(b.size(), 100u);
	EXPECT_EQ(memcmp(b.data(), "RSRC", 4), 0);
	EXPECT_EQ(le32(b, 4), 0u);
	EXPECT_EQ(le32(b, 8), 0u);
	EXPECT_EQ(le32(b, 12), 4u);
	EXPECT_EQ(le32(b, 16), 7u);
	EXPECT_EQ(le32(b, 20), 6u);
	EXPECT_EQ(le32(b, 24), 9u); // "Resource" and its zero
	EXPECT_EQ(memcmp(b.data() + 28, "Resource", 9), 0);
	size_t at = 28 + 9;
	for (int i = 0; i < 8; i++) {
		EXPECT_EQ(b[at + i], 0) << "import metadata offset";
	}
	at += 8;
	EXPECT_EQ(le32(b, at), 3u) << "flags";
	at += 4;
	for (int i = 0; i < 8; i++) {
		EXPECT_EQ(b[at + i], 0xFF) << "no uid";
	}
	at += 8;
	for (int i = 0; i < 11; i++) {
		EXPECT_EQ(le32(b, at + 4 * i), 0u) << "reserved";
	}
	EXPECT_EQ(memcmp(b.data() + b.size() - 4, "RSRC", 4), 0);

	// The sub-resource comes first in the internal table, the main last,
	// both under generated "local://" ids, which the resources now carry.
	ResourceBinaryReader reader;
	reader.open(FileAccess::open(path("h.res"), FileAccess::READ));
	ASSERT_EQ(reader.error, OK);
	ASSERT_EQ(reader.internal_resources.size(), 2);
	EXPECT_EQ(reader.internal_resources[0].path, "local://" + sub->get_scene_unique_id());
	EXPECT_EQ(reader.internal_resources[1].path, "local://" + res->get_scene_unique_id());
	EXPECT_TRUE(sub->get_scene_unique_id().begins_with("Resource_"));
	EXPECT_EQ(sub->get_scene_unique_id().length(), 14);
}

TEST_F(BinaryFormatTest, TwoSavesOfFreshCopiesAreByteIdentical) {
	ASSERT_EQ(ResourceSaver::save(make_resource_with_every_value(), path("same.res")), OK);
	const Bytes first = file_bytes("same.res");
	ASSERT_EQ(ResourceSaver::save(make_resource_with_every_value(), path("same.res")), OK);
	EXPECT_EQ(file_bytes("same.res"), first);
}

TEST_F(BinaryFormatTest, ExternalResourcesAreReferencedWithUidsAndDependencies) {
	ResourceSaver::set_resource_id_provider(&test_uid_for);
	{
		Ref<Resource> dep;
		dep.instantiate();
		dep->set_meta("n", 9);
		ASSERT_EQ(ResourceSaver::save(dep, path("dep.res")), OK);
		dep->set_path(path("dep.res"));
		Ref<Resource> res;
		res.instantiate();
		res->set_meta("ext", dep);
		ASSERT_EQ(ResourceSaver::save(res, path("main.res")), OK);
	}
	// The dependency is loaded from its file, through the front end.
	Error err = FAILED;
	const Ref<Resource> loaded = load_fresh("main.res", &err);
	ASSERT_EQ(err, OK);
	const Ref<Resource> ext = Ref<Resource>(loaded->get_meta("ext"));
	ASSERT_TRUE(ext.is_valid());
	EXPECT_EQ(int64_t(ext->get_meta("n")), 9);
	EXPECT_EQ(ext->get_path(), path("dep.res"));

	const int64_t uid = test_uid_for(path("dep.res"), false);
	List<String> deps;
	binary_loader->get_dependencies(path("main.res"), &deps, false);
	ASSERT_EQ(deps.size(), 1);
	const String plain = deps.front()->get();
	EXPECT_TRUE(plain.begins_with("uid://")) << plain.utf8().get_data();
	EXPECT_TRUE(plain.ends_with("::::" + path("dep.res"))) << plain.utf8().get_data();
	deps.clear();
	binary_loader->get_dependencies(path("main.res"), &deps, true);
	EXPECT_TRUE(deps.front()->get().ends_with("::Resource::" + path("dep.res"))) << deps.front()->get().utf8().get_data();

	EXPECT_EQ(binary_loader->get_resource_uid(path("main.res")), -1);
	EXPECT_EQ(binary_loader->get_resource_uid(path("dep.res")), uid);
	EXPECT_EQ(binary_loader->get_resource_type(path("main.res")), "Resource");
	HashSet<StringName> classes;
	binary_loader->get_classes_used(path("main.res"), &classes);
	EXPECT_TRUE(classes.has("Resource"));
}

TEST_F(BinaryFormatTest, AResourceUnderTwoNonPersistentPropertiesIsWrittenOnce) {
	Ref<BinaryTestResource> res;
	res.instantiate();
	Ref<Resource> shared;
	shared.instantiate();
	shared->set_meta("tag", 1);
	res->first = shared;
	res->second = shared;
	ASSERT_EQ(ResourceSaver::save(res, path("np.res")), OK);

	ResourceBinaryReader reader;
	reader.open(FileAccess::open(path("np.res"), FileAccess::READ));
	ASSERT_EQ(reader.error, OK);
	EXPECT_EQ(reader.internal_resources.size(), 2) << "the shared resource and the main one";

	const Ref<BinaryTestResource> loaded = load_fresh("np.res");
	ASSERT_TRUE(loaded.is_valid());
	ASSERT_TRUE(loaded->first.is_valid());
	EXPECT_EQ(loaded->first, loaded->second);
}

TEST_F(BinaryFormatTest, TypedArraysAreRetypedAndDefaultsLeftOut) {
	Ref<BinaryTestResource> res;
	res.instantiate();
	Array numbers;
	numbers.push_back(1);
	numbers.push_back(2);
	res->set_numbers(numbers);
	res->level = 5; // the default: left out, the name still in the table
	ASSERT_EQ(ResourceSaver::save(res, path("typed.res")), OK);
	const Ref<BinaryTestResource> loaded = load_fresh("typed.res");
	ASSERT_TRUE(loaded.is_valid());
	EXPECT_TRUE(loaded->numbers.is_typed());
	EXPECT_EQ(loaded->numbers.get_typed_builtin(), uint32_t(Variant::INT));
	EXPECT_EQ(loaded->numbers.size(), 2);

	ResourceBinaryReader reader;
	reader.open(FileAccess::open(path("typed.res"), FileAccess::READ));
	bool has_level = false;
	for (const StringName &s : reader.string_map) {
		has_level = has_level || s == StringName("level");
	}
	EXPECT_TRUE(has_level);
}

TEST_F(BinaryFormatTest, SelfContainingValuesFailTheSaveAndKeepTheOldFile) {
	Ref<BinaryTestResource> res;
	res.instantiate();
	ASSERT_EQ(ResourceSaver::save(res, path("cyc.res")), OK);
	const Bytes before = file_bytes("cyc.res");

	Array self;
	self.push_back(1);
	self.push_back(self);
	res->anything = self;
	ErrorCapture capture;
	EXPECT_EQ(ResourceSaver::save(res, path("cyc.res")), ERR_CYCLIC_LINK);
	EXPECT_TRUE(capture.contains("nests deeper than 1024"));
	EXPECT_EQ(file_bytes("cyc.res"), before);
	EXPECT_FALSE(FileAccess::exists(path("cyc.res.saving")));
	self.clear();
	res->anything = Variant();
}

TEST_F(BinaryFormatTest, CorruptFilesAreRefusedWithTheirReports) {
	Ref<Resource> res;
	res.instantiate();
	res->set_meta("x", 1);
	ASSERT_EQ(ResourceSaver::save(res, path("good.res")), OK);
	const Bytes good = file_bytes("good.res");

	auto with_word = [&](size_t p_at, uint32_t p_value) {
		Bytes b = good;
		for (int i = 0; i < 4; i++) {
			b[p_at + i] = uint8_t(p_value >> (8 * i));
		}
		return b;
	};
	// Where the class name of the main block is: the internal table's last
	// offset.
	ResourceBinaryReader reader;
	reader.open(FileAccess::open(path("good.res"), FileAccess::READ));
	ASSERT_EQ(reader.error, OK);
	const size_t block = size_t(reader.internal_resources[reader.internal_resources.size() - 1].offset);

	auto with_class = [&](const char *p_class) {
		Bytes b(good.begin(), good.begin() + block);
		const uint32_t len = uint32_t(strlen(p_class)) + 1;
		for (int i = 0; i < 4; i++) {
			b.push_back(uint8_t(len >> (8 * i)));
		}
		b.insert(b.end(), p_class, p_class + len);
		const size_t old_len = le32(good, block);
		b.insert(b.end(), good.begin() + block + 4 + old_len, good.end());
		return b;
	};

	struct Case {
		const char *name;
		Bytes bytes;
		Error error;
		const char *report;
	};
	const Case cases[] = {
		{ "format version 7", with_word(20, 7), ERR_FILE_EOF, "File '%s' can't be loaded, as it uses a format version (7) or engine version (4.7) which are not supported by your engine version (4.7)." },
		{ "engine major 5", with_word(12, 5), ERR_FILE_EOF, "format version (6) or engine version (5.7)" },
		{ "not a resource file", Bytes{ 'X', 'Y', 'Z', 'W', 0, 0, 0, 0 }, ERR_FILE_UNRECOGNIZED, "Unrecognized binary resource file: '%s'." },
		{ "a broken compressed wrapper", Bytes{ 'R', 'S', 'C', 'C', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 }, ERR_FILE_CORRUPT, "Failed to open binary resource file: '%s'." },
		{ "string table count past the data", with_word(28 + 9 + 8 + 4 + 8 + 44, 0x10000000), ERR_FILE_CORRUPT, "Premature end of file (EOF): '%s'." },
		{ "a class that is not a resource", with_class("RefCounted"), ERR_FILE_CORRUPT, "Resource type in resource field not a resource, type is: RefCounted." },
		{ "an unknown class", with_class("NoSuchClass"), ERR_FILE_CORRUPT, "Resource of unrecognized type in file: 'NoSuchClass'." },
		{ "a bad string-table index", with_word(block + 4 + le32(good, block) + 4, 77), ERR_FILE_CORRUPT, "string table index 77" },
	};
	for (const Case &c : cases) {
		put_bytes("bad.res", c.bytes);
		ErrorCapture capture;
		Error err = OK;
		const Ref<Resource> loaded = load_fresh("bad.res", &err);
		EXPECT_TRUE(loaded.is_null()) << c.name;
		EXPECT_EQ(err, c.error) << c.name;
		const std::string report = String(c.report).replace("%s", path("bad.res")).utf8().get_data();
		EXPECT_TRUE(capture.contains(report)) << c.name << ": no report containing " << report;
	}

	// Every truncation of a good file fails cleanly.
	for (size_t len = 0; len + 4 < good.size(); len++) {
		put_bytes("cut.res", Bytes(good.begin(), good.begin() + len));
		ErrorCapture capture;
		Error err = OK;
		EXPECT_TRUE(load_fresh("cut.res", &err).is_null()) << len;
		EXPECT_NE(err, OK) << len;
	}
}

TEST_F(BinaryFormatTest, SetUidChangesOnlyTheFlagsAndTheUid) {
	Ref<Resource> res;
	res.instantiate();
	res->set_meta("x", 1);
	for (uint32_t flags : { 0u, uint32_t(ResourceSaver::FLAG_COMPRESS) }) {
		ASSERT_EQ(ResourceSaver::save(res, path("u.res"), flags), OK);
		const Bytes before = file_bytes("u.res");
		ASSERT_EQ(binary_saver->set_uid(path("u.res"), 123456), OK);
		EXPECT_EQ(binary_loader->get_resource_uid(path("u.res")), 123456);
		EXPECT_FALSE(FileAccess::exists(path("u.res.uidren")));
		const Bytes after = file_bytes("u.res");
		if (flags == 0) {
			ASSERT_EQ(after.size(), before.size());
			size_t differing = 0;
			for (size_t i = 0; i < after.size(); i++) {
				differing += after[i] != before[i];
			}
			EXPECT_LE(differing, 8u) << "only uid bytes (the flags already had uids)";
		}
		const Ref<Resource> loaded = load_fresh("u.res");
		ASSERT_TRUE(loaded.is_valid());
		EXPECT_EQ(int64_t(loaded->get_meta("x")), 1);
	}
	write_text("text.res", "[gd_resource]\n");
	EXPECT_EQ(binary_saver->set_uid(path("text.res"), 5), ERR_FILE_UNRECOGNIZED);
	EXPECT_FALSE(FileAccess::exists(path("text.res.uidren")));
}

TEST_F(BinaryFormatTest, RenameDependenciesRewritesPathsAndShiftsOffsets) {
	for (uint32_t flags : { 0u, uint32_t(ResourceSaver::FLAG_COMPRESS) }) {
		Ref<Resource> a;
		a.instantiate();
		a->set_meta("which", 1);
		ASSERT_EQ(ResourceSaver::save(a, path("a.res")), OK);
		Ref<Resource> b;
		b.instantiate();
		b->set_meta("which", 2);
		ASSERT_EQ(ResourceSaver::save(b, path("longer_name_b.res")), OK);
		a->set_path(path("a.res"));
		Ref<Resource> main;
		main.instantiate();
		main->set_meta("dep", a);
		main->set_meta("payload", PackedInt32Array({ 1, 2, 3 }));
		ASSERT_EQ(ResourceSaver::save(main, path("m.res"), flags), OK);
		const uint8_t magic = file_bytes("m.res")[3];
		a.unref();
		main.unref();

		HashMap<String, String> map;
		map[path("a.res")] = path("longer_name_b.res");
		ASSERT_EQ(binary_loader->rename_dependencies(path("m.res"), map), OK);
		EXPECT_FALSE(FileAccess::exists(path("m.res.depren")));
		EXPECT_EQ(file_bytes("m.res")[3], magic) << "the same outer form";

		const Ref<Resource> loaded = load_fresh("m.res");
		ASSERT_TRUE(loaded.is_valid());
		const Ref<Resource> dep = Ref<Resource>(loaded->get_meta("dep"));
		ASSERT_TRUE(dep.is_valid());
		EXPECT_EQ(int64_t(dep->get_meta("which")), 2);
		EXPECT_TRUE(Variant(loaded->get_meta("payload")) == Variant(PackedInt32Array({ 1, 2, 3 })));
	}
}

TEST_F(BinaryFormatTest, PluginQueries) {
	EXPECT_TRUE(binary_loader->handles_type("NoSuchClassAtAll"));
	List<String> ext;
	binary_loader->get_recognized_extensions_for_type("VXExtension", &ext);
	EXPECT_TRUE(ext.is_empty());
	binary_loader->get_recognized_extensions(&ext);
	EXPECT_TRUE(ext.find("res") != nullptr);
	// An extension not registered for resources: -1 without opening.
	EXPECT_EQ(binary_loader->get_resource_uid(path("missing.txt")), -1);
	List<String> saver_ext;
	Ref<Resource> res;
	res.instantiate();
	binary_saver->get_recognized_extensions(res, &saver_ext);
	EXPECT_EQ(saver_ext.size(), 1);
	EXPECT_TRUE(binary_saver->recognize(res));
}

TEST_F(BinaryFormatTest, AFailedReplaceIsReportedAndLeavesNoTemporary) {
	// A folder holding a file can't be replaced by the rewritten file.
	ASSERT_EQ(DirAccess::make_dir_recursive_absolute(path("taken.res")), OK);
	write_text("taken.res/keep.txt", "kept");
	Ref<Resource> res;
	res.instantiate();
	ErrorCapture capture;
	EXPECT_EQ(ResourceSaver::save(res, path("taken.res")), ERR_CANT_CREATE);
	EXPECT_TRUE(capture.contains("the file is unchanged"));
	EXPECT_FALSE(FileAccess::exists(path("taken.res.saving")));
	EXPECT_EQ(read_bytes("taken.res/keep.txt"), "kept");
}

TEST_F(BinaryFormatTest, AnAbsentClassLoadsAsAStandInThatSavesBack) {
	Ref<Resource> res;
	res.instantiate();
	res->set_meta("kept", 5);
	ASSERT_EQ(ResourceSaver::save(res, path("ghost.res")), OK);
	// "Resource" becomes "GhostRes" (same length) in the header and block.
	Bytes bytes = file_bytes("ghost.res");
	for (size_t i = 0; i + 8 <= bytes.size(); i++) {
		if (memcmp(bytes.data() + i, "Resource", 8) == 0 && bytes[i + 8] == 0) {
			memcpy(bytes.data() + i, "GhostRes", 8);
		}
	}
	put_bytes("ghost.res", bytes);

	ErrorCapture capture;
	EXPECT_TRUE(load_fresh("ghost.res").is_null());
	EXPECT_TRUE(capture.contains("Resource of unrecognized type in file: 'GhostRes'."));

	ResourceLoader::set_create_missing_when_class_absent(true);
	const Ref<Resource> loaded = load_fresh("ghost.res");
	ResourceLoader::set_create_missing_when_class_absent(false);
	ASSERT_TRUE(loaded.is_valid());
	EXPECT_EQ(loaded->get_class(), "MissingResource");
	EXPECT_EQ(loaded->get_save_class(), "GhostRes");
	ASSERT_EQ(ResourceSaver::save(loaded, path("ghost_again.res")), OK);
	EXPECT_EQ(binary_loader->get_resource_type(path("ghost_again.res")), "GhostRes");
}

TEST_F(BinaryFormatTest, RenameDependenciesLeavesSchemePathsAsTheyAre) {
	// "user://" is not relative: it must reach the map unchanged.
	Ref<Resource> target;
	target.instantiate();
	target->set_meta("which", 3);
	ASSERT_EQ(ResourceSaver::save(target, path("target.res")), OK);
	{
		Ref<Resource> elsewhere;
		elsewhere.instantiate();
		elsewhere->set_path_cache("user://elsewhere.res");
		Ref<Resource> main;
		main.instantiate();
		main->set_meta("dep", elsewhere);
		ASSERT_EQ(ResourceSaver::save(main, path("scheme.res")), OK);
	}
	HashMap<String, String> map;
	map["user://elsewhere.res"] = path("target.res");
	ASSERT_EQ(binary_loader->rename_dependencies(path("scheme.res"), map), OK);
	List<String> deps;
	binary_loader->get_dependencies(path("scheme.res"), &deps, false);
	ASSERT_EQ(deps.size(), 1);
	EXPECT_EQ(deps.front()->get(), path("target.res"));
}

TEST_F(BinaryFormatTest, ThreadedLoadsOfSharedAndCyclicGraphsComplete) {
	// a -> b, c; b -> d; c -> d (shared). e -> f -> e (a cycle).
	{
		auto make = [&](const char *p_name, int p_value) {
			Ref<Resource> r;
			r.instantiate();
			r->set_meta("value", p_value);
			r->set_path(path(p_name));
			return r;
		};
		Ref<Resource> d = make("d.res", 4);
		Ref<Resource> b = make("b.res", 2);
		Ref<Resource> c = make("c.res", 3);
		Ref<Resource> a = make("a.res", 1);
		b->set_meta("next", d);
		c->set_meta("next", d);
		a->set_meta("left", b);
		a->set_meta("right", c);
		Ref<Resource> e = make("e.res", 5);
		Ref<Resource> f = make("f.res", 6);
		e->set_meta("next", f);
		f->set_meta("next", e);
		for (const Ref<Resource> &r : { a, b, c, d, e, f }) {
			ASSERT_EQ(ResourceSaver::save(r, r->get_path()), OK);
		}
		e->remove_meta("next"); // break the cycle in memory
	}
	ErrorCapture capture;
	const bool abort_before = ResourceLoader::get_abort_on_missing_resources();
	for (bool abort_on_missing : { true, false }) {
		for (bool sub_threads : { false, true }) {
			// Each round starts without the failed records of the last one,
			// and with no run of the last one still reading the setting.
			ResourceLoader::clear_load_tasks();
			ResourceLoader::set_abort_on_missing_resources(abort_on_missing);
			capture.clear();
			// Both graphs in flight at once: pool threads yield inside one
			// load and take up another, and only the real circle (e, f) may
			// be broken by taking a load over; the shared d stays one object.
			ASSERT_EQ(ResourceLoader::load_threaded_request(path("a.res"), "", sub_threads), OK);
			ASSERT_EQ(ResourceLoader::load_threaded_request(path("e.res"), "", sub_threads), OK);
			const Ref<Resource> a = ResourceLoader::load_threaded_get(path("a.res"));
			const Ref<Resource> e = ResourceLoader::load_threaded_get(path("e.res"));
			// A load taken over keeps its first run going after its result
			// was collected: let every run end before the reports are read.
			ResourceLoader::clear_load_tasks();
			ASSERT_TRUE(a.is_valid());
			const Ref<Resource> b = Ref<Resource>(a->get_meta("left"));
			const Ref<Resource> c = Ref<Resource>(a->get_meta("right"));
			ASSERT_TRUE(b.is_valid() && c.is_valid());
			EXPECT_EQ(Ref<Resource>(b->get_meta("next")), Ref<Resource>(c->get_meta("next"))) << "one shared d";
			EXPECT_EQ(int64_t(Ref<Resource>(b->get_meta("next"))->get_meta("value")), 4);
			if (abort_on_missing) {
				// The way back to e can't be loaded while e loads: usually the
				// dependency is missing and e fails. When a waiting thread
				// steals the other half of the cycle, that run may finish e
				// first; either way both loads end, without a deadlock.
				if (e.is_null()) {
					EXPECT_TRUE(capture.contains("Can't load dependency: '")) << (sub_threads ? "sub-threads" : "caller thread");
				}
				continue;
			}
			ASSERT_TRUE(e.is_valid());
			EXPECT_EQ(int64_t(e->get_meta("value")), 5);
			// A circle never loads whole: the thread that takes the other
			// half over gets ERR_BUSY for the way back, and when that is the
			// thread loading f, e itself ends without f. Whatever link was
			// made points at the right object.
			const Ref<Resource> f = Ref<Resource>(e->get_meta("next", Variant()));
			if (f.is_null()) {
				continue;
			}
			EXPECT_EQ(int64_t(f->get_meta("value")), 6);
			const Variant back = f->get_meta("next", Variant());
			EXPECT_TRUE(back.get_type() == Variant::NIL || Ref<Resource>(back) == e);
			f->remove_meta("next");
		}
	}
	ResourceLoader::set_abort_on_missing_resources(abort_before);
}

} // namespace

namespace {

// Builds the bytes a binary resource file is expected to hold, in the
// file's byte order (the first two words are little-endian in every file).
struct ExpectedFile {
	bool big = false;
	Bytes bytes;

	void raw(const void *p_data, size_t p_len) { bytes.insert(bytes.end(), (const uint8_t *)p_data, (const uint8_t *)p_data + p_len); }
	void word_le(uint32_t p_value) {
		for (int i = 0; i < 4; i++) {
			bytes.push_back(uint8_t(p_value >> (8 * i)));
		}
	}
	void number(uint64_t p_value, int p_size) {
		for (int i = 0; i < p_size; i++) {
			const int shift = big ? 8 * (p_size - 1 - i) : 8 * i;
			bytes.push_back(uint8_t(p_value >> shift));
		}
	}
	void u32(uint32_t p_value) { number(p_value, 4); }
	void u64(uint64_t p_value) { number(p_value, 8); }
	void ustring(const String &p_text) {
		const CharString utf8 = p_text.utf8();
		u32(uint32_t(utf8.length()) + 1);
		raw(utf8.get_data(), utf8.length() + 1);
	}
	// A 64-bit offset placeholder, filled in once the block's place is known.
	size_t placeholder() {
		const size_t at = bytes.size();
		u64(0);
		return at;
	}
	void fill(size_t p_at, uint64_t p_value) {
		ExpectedFile patch;
		patch.big = big;
		patch.u64(p_value);
		std::copy(patch.bytes.begin(), patch.bytes.end(), bytes.begin() + p_at);
	}
};

const uint64_t LAYOUT_MAIN_UID = 0x0102030405060708ULL;
const int64_t LAYOUT_DEP_UID = 7007;

// The main file gets a uid only when one may be generated, the dependency
// only when it is merely looked up: the saver must ask each the right way.
int64_t layout_uid_for(const String &p_path, bool p_generate) {
	if (p_path.get_file() == "main.res") {
		return p_generate ? int64_t(LAYOUT_MAIN_UID) : -1;
	}
	if (p_path.get_file() == "dep.res") {
		return p_generate ? -1 : LAYOUT_DEP_UID;
	}
	return -1;
}

std::string hex_dump(const Bytes &p_bytes) {
	std::string out;
	char buf[8];
	for (size_t i = 0; i < p_bytes.size(); i++) {
		snprintf(buf, sizeof(buf), "%02x%s", p_bytes[i], (i % 16 == 15) ? "\n" : " ");
		out += buf;
	}
	return out;
}

} // namespace

// A main resource with one built-in sub-resource, one external dependency
// and one skipped resource, saved under each flag that changes the bytes,
// compared byte by byte with the layout built by hand.
TEST_F(BinaryFormatTest, SavedFileMatchesTheLayoutByteForByte) {
	struct Case {
		const char *name;
		uint32_t flags;
	};
	const Case cases[] = {
		{ "plain", ResourceSaver::FLAG_NONE },
		{ "big-endian", ResourceSaver::FLAG_SAVE_BIG_ENDIAN },
		{ "relative paths", ResourceSaver::FLAG_RELATIVE_PATHS },
		// Outside "res://" sub-resources keep their (empty) paths.
		{ "replace sub-resource paths outside res://", ResourceSaver::FLAG_REPLACE_SUBRESOURCE_PATHS },
		// The wrapper holds the same layout without the leading magic, so
		// offsets count from the big-endian word.
		{ "compressed", ResourceSaver::FLAG_COMPRESS },
	};
	ResourceSaver::set_resource_id_provider(&layout_uid_for);
	for (const Case &c : cases) {
		SCOPED_TRACE(c.name);
		Ref<Resource> dep;
		dep.instantiate();
		dep->set_path_cache(path("tex/dep.res"));
		Ref<Resource> skipped;
		skipped.instantiate();
		skipped->set_meta("_skip_save_", true);
		Ref<Resource> sub;
		sub.instantiate();
		sub->set_meta("n", 7);
		Ref<Resource> res;
		res.instantiate();
		res->set_meta("child", sub);
		res->set_meta("ext", dep);
		res->set_meta("gone", skipped);
		ASSERT_EQ(ResourceSaver::save(res, path("main.res"), c.flags), OK);
		const bool compressed = (c.flags & ResourceSaver::FLAG_COMPRESS) != 0;
		Bytes got = file_bytes("main.res");
		if (compressed) {
			ASSERT_EQ(memcmp(got.data(), "RSCC", 4), 0);
			Ref<FileAccess> base = FileAccess::open(path("main.res"), FileAccess::READ);
			base->get_32(); // the wrapper's magic
			Ref<FileAccessCompressed> fac;
			fac.instantiate();
			ASSERT_EQ(fac->open_after_magic(base), OK);
			got.resize(fac->get_length());
			ASSERT_EQ(fac->get_buffer(got.data(), got.size()), got.size());
		}

		ASSERT_TRUE(sub->get_scene_unique_id().begins_with("Resource_"));
		ASSERT_TRUE(res->get_scene_unique_id().begins_with("Resource_"));
		EXPECT_TRUE(sub->get_path().is_empty());

		ExpectedFile e;
		if (!compressed) {
			e.raw("RSRC", 4);
		}
		e.word_le((c.flags & ResourceSaver::FLAG_SAVE_BIG_ENDIAN) ? 1 : 0);
		e.word_le(0);
		e.big = (c.flags & ResourceSaver::FLAG_SAVE_BIG_ENDIAN) != 0;
		e.u32(4);
		e.u32(7);
		e.u32(6);
		e.ustring("Resource");
		e.u64(0); // import metadata offset
		e.u32(3); // named scene ids and uids
		e.u64(LAYOUT_MAIN_UID);
		for (int i = 0; i < 11; i++) {
			e.u32(0);
		}
		// Names in order of first use; the two left out as defaults stay.
		const char *names[] = { "resource_local_to_scene", "resource_name", "script", "metadata/n", "metadata/child", "metadata/ext", "metadata/gone" };
		e.u32(7);
		for (const char *n : names) {
			e.ustring(n);
		}
		e.u32(1);
		e.ustring("Resource");
		e.ustring((c.flags & ResourceSaver::FLAG_RELATIVE_PATHS) ? String("tex/dep.res") : path("tex/dep.res"));
		e.u64(uint64_t(LAYOUT_DEP_UID));
		e.u32(2);
		e.ustring("local://" + sub->get_scene_unique_id());
		const size_t sub_offset_at = e.placeholder();
		e.ustring("local://" + res->get_scene_unique_id());
		const size_t main_offset_at = e.placeholder();

		e.fill(sub_offset_at, e.bytes.size());
		e.ustring("Resource");
		e.u32(2);
		e.u32(2); // script: never compared with a default
		e.u32(1);
		e.u32(3); // metadata/n = 7, a 32-bit int
		e.u32(3);
		e.u32(7);

		e.fill(main_offset_at, e.bytes.size());
		e.ustring("Resource");
		e.u32(4);
		e.u32(2);
		e.u32(1);
		e.u32(4); // metadata/child: internal index 0
		e.u32(24);
		e.u32(2);
		e.u32(0);
		e.u32(5); // metadata/ext: external index 0
		e.u32(24);
		e.u32(3);
		e.u32(0);
		e.u32(6); // metadata/gone: skipped, written empty
		e.u32(24);
		e.u32(0);
		e.raw("RSRC", 4);

		EXPECT_EQ(got, e.bytes) << "got:\n"
								<< hex_dump(got) << "\nexpected:\n"
								<< hex_dump(e.bytes);

		if (c.flags & ResourceSaver::FLAG_RELATIVE_PATHS) {
			// The relative entry is resolved against the file's own folder.
			ASSERT_EQ(DirAccess::make_dir_recursive_absolute(path("tex")), OK);
			ASSERT_EQ(ResourceSaver::save(dep, path("tex/dep.res")), OK);
			ErrorCapture capture; // the dependency's uid is not registered
			Error err = FAILED;
			const Ref<Resource> loaded = load_fresh("main.res", &err);
			ASSERT_EQ(err, OK);
			const Ref<Resource> ext = Ref<Resource>(loaded->get_meta("ext"));
			ASSERT_TRUE(ext.is_valid());
			EXPECT_EQ(ext->get_path(), path("tex/dep.res"));
			EXPECT_TRUE(capture.contains("using text path instead"));
		}
	}
	ResourceSaver::set_resource_id_provider(nullptr);
}

// How a binary file's own resources and its dependencies meet the resource
// cache under each cache mode.
TEST_F(BinaryFormatTest, CacheModesReachSubResourcesAndDependencies) {
	{
		Ref<Resource> dep;
		dep.instantiate();
		dep->set_meta("n", 9);
		ASSERT_EQ(ResourceSaver::save(dep, path("dep.res")), OK);
		dep->set_path(path("dep.res"));
		Ref<Resource> sub;
		sub.instantiate();
		sub->set_meta("n", 7);
		Ref<Resource> res;
		res.instantiate();
		res->set_meta("child", sub);
		res->set_meta("ext", dep);
		ASSERT_EQ(ResourceSaver::save(res, path("cm.res")), OK);
	}
	auto load_as = [&](ResourceLoaderConstants::CacheMode p_mode) {
		Error err = FAILED;
		const Ref<Resource> r = ResourceLoader::load(path("cm.res"), "", p_mode, &err);
		EXPECT_EQ(err, OK);
		return r;
	};
	auto child = [](const Ref<Resource> &p_res) { return Ref<Resource>(p_res->get_meta("child")); };
	auto ext = [](const Ref<Resource> &p_res) { return Ref<Resource>(p_res->get_meta("ext")); };

	const Ref<Resource> main = load_as(ResourceLoaderConstants::CACHE_MODE_REUSE);
	ASSERT_TRUE(main.is_valid());
	const Ref<Resource> sub = child(main);
	const Ref<Resource> dep = ext(main);
	ASSERT_TRUE(sub.is_valid() && dep.is_valid());
	const String sub_path = path("cm.res") + "::" + sub->get_scene_unique_id();
	EXPECT_EQ(sub->get_path(), sub_path);
	EXPECT_EQ(ResourceCache::get_ref(sub_path), sub);
	EXPECT_EQ(ResourceCache::get_ref(path("dep.res")), dep);

	// The plug-in itself, with the main path cached: a new main resource
	// without a path, the cached sub-resource reused.
	{
		Error err = FAILED;
		const Ref<Resource> again = binary_loader->load(path("cm.res"), "", &err, false, nullptr, ResourceLoaderConstants::CACHE_MODE_REUSE);
		ASSERT_EQ(err, OK);
		EXPECT_NE(again, main);
		EXPECT_TRUE(again->get_path().is_empty());
		EXPECT_EQ(child(again), sub);
		EXPECT_EQ(ext(again), dep);
	}

	// Replace: the sub-resource is refilled in place, the dependency reused.
	sub->set_meta("n", 99);
	dep->set_meta("n", 99);
	EXPECT_EQ(load_as(ResourceLoaderConstants::CACHE_MODE_REPLACE), main);
	EXPECT_EQ(child(main), sub);
	EXPECT_EQ(int64_t(sub->get_meta("n")), 7);
	EXPECT_EQ(ext(main), dep);
	EXPECT_EQ(int64_t(dep->get_meta("n")), 99);

	// Replace deep: the dependency is read again too, into the same object.
	EXPECT_EQ(load_as(ResourceLoaderConstants::CACHE_MODE_REPLACE_DEEP), main);
	EXPECT_EQ(ext(main), dep);
	EXPECT_EQ(int64_t(dep->get_meta("n")), 9);

	// Ignore: new objects that only know their paths; the dependency reused.
	sub->set_meta("n", 99);
	const Ref<Resource> ignored = load_as(ResourceLoaderConstants::CACHE_MODE_IGNORE);
	ASSERT_TRUE(ignored.is_valid());
	EXPECT_NE(ignored, main);
	EXPECT_NE(child(ignored), sub);
	EXPECT_EQ(child(ignored)->get_path(), sub_path);
	EXPECT_EQ(ResourceCache::get_ref(sub_path), sub);
	EXPECT_EQ(ResourceCache::get_ref(path("cm.res")), main);
	EXPECT_EQ(int64_t(sub->get_meta("n")), 99);
	EXPECT_EQ(ext(ignored), dep);

	// Ignore deep: the dependency is a new object as well.
	const Ref<Resource> ignored_deep = load_as(ResourceLoaderConstants::CACHE_MODE_IGNORE_DEEP);
	ASSERT_TRUE(ignored_deep.is_valid());
	EXPECT_NE(ext(ignored_deep), dep);
	EXPECT_EQ(ext(ignored_deep)->get_path(), path("dep.res"));
	EXPECT_EQ(int64_t(ext(ignored_deep)->get_meta("n")), 9);
	EXPECT_EQ(ResourceCache::get_ref(path("dep.res")), dep);

	// Replace, with another class cached under the sub-resource's path: a
	// new instance takes the path over.
	sub->set_path("");
	Ref<BinaryTestResource> other;
	other.instantiate();
	other->set_path(sub_path);
	ASSERT_EQ(ResourceCache::get_ref(sub_path), Ref<Resource>(other));
	EXPECT_EQ(load_as(ResourceLoaderConstants::CACHE_MODE_REPLACE), main);
	const Ref<Resource> taken = child(main);
	ASSERT_TRUE(taken.is_valid());
	EXPECT_NE(taken, Ref<Resource>(other));
	EXPECT_EQ(taken->get_class(), "Resource");
	EXPECT_EQ(ResourceCache::get_ref(sub_path), taken);
	EXPECT_EQ(int64_t(taken->get_meta("n")), 7);
}

// Bundling stores a dependency inside the file under its own path; omitting
// editor properties drops "__editor" names; a scene-unique id shared by two
// sub-resources stays with the first.
TEST_F(BinaryFormatTest, BundleOmitEditorAndSharedIds) {
	{
		Ref<Resource> dep;
		dep.instantiate();
		dep->set_meta("n", 9);
		dep->set_path(path("dep.res"));
		Ref<BinaryTestResource> res;
		res.instantiate();
		res->editor_note = "note";
		res->set_meta("ext", dep);
		ASSERT_EQ(ResourceSaver::save(res, path("bundle.res"), ResourceSaver::FLAG_BUNDLE_RESOURCES | ResourceSaver::FLAG_OMIT_EDITOR_PROPERTIES), OK);
		res->remove_meta("ext"); // no file behind it
		ASSERT_EQ(ResourceSaver::save(res, path("noted.res")), OK);
	}
	ResourceBinaryReader reader;
	reader.open(FileAccess::open(path("bundle.res"), FileAccess::READ));
	ASSERT_EQ(reader.error, OK);
	EXPECT_EQ(reader.external_resources.size(), 0);
	ASSERT_EQ(reader.internal_resources.size(), 2);
	EXPECT_EQ(reader.internal_resources[0].path, path("dep.res"));
	for (const StringName &s : reader.string_map) {
		EXPECT_NE(s, StringName("__editor_note"));
	}
	{
		const Ref<BinaryTestResource> loaded = load_fresh("bundle.res");
		ASSERT_TRUE(loaded.is_valid());
		EXPECT_TRUE(loaded->editor_note.is_empty());
		const Ref<Resource> ext = Ref<Resource>(loaded->get_meta("ext"));
		ASSERT_TRUE(ext.is_valid());
		EXPECT_EQ(int64_t(ext->get_meta("n")), 9);
		EXPECT_EQ(ext->get_path(), path("dep.res"));
	}
	{
		const Ref<BinaryTestResource> loaded = load_fresh("noted.res");
		ASSERT_TRUE(loaded.is_valid());
		EXPECT_EQ(loaded->editor_note, "note");
	}

	Ref<Resource> a, b;
	a.instantiate();
	b.instantiate();
	a->set_scene_unique_id("Same_1");
	b->set_scene_unique_id("Same_1");
	Ref<Resource> res;
	res.instantiate();
	res->set_meta("a", a);
	res->set_meta("b", b);
	ASSERT_EQ(ResourceSaver::save(res, path("ids.res")), OK);
	EXPECT_EQ(a->get_scene_unique_id(), "Same_1");
	EXPECT_TRUE(b->get_scene_unique_id().begins_with("Resource_"));
	ResourceBinaryReader ids;
	ids.open(FileAccess::open(path("ids.res"), FileAccess::READ));
	ASSERT_EQ(ids.internal_resources.size(), 3);
	EXPECT_EQ(ids.internal_resources[0].path, "local://Same_1");
	EXPECT_EQ(ids.internal_resources[1].path, "local://" + b->get_scene_unique_id());
}

// References that can't be resolved load as nil with their warnings; a
// damaged element inside a container fails the load as corrupt.
TEST_F(BinaryFormatTest, BrokenReferencesLoadAsNilWithTheirReports) {
	{
		Ref<Resource> dep;
		dep.instantiate();
		ASSERT_EQ(ResourceSaver::save(dep, path("dep.res")), OK);
		dep->set_path(path("dep.res"));
		Ref<Resource> sub;
		sub.instantiate();
		Ref<Resource> res;
		res.instantiate();
		res->set_meta("child", sub);
		res->set_meta("ext", dep);
		Array list;
		list.push_back(7);
		res->set_meta("list", list);
		ASSERT_EQ(ResourceSaver::save(res, path("refs.res")), OK);
	}
	const Bytes good = file_bytes("refs.res");
	auto find_words = [&](std::initializer_list<uint32_t> p_words) {
		Bytes pattern;
		for (uint32_t w : p_words) {
			for (int i = 0; i < 4; i++) {
				pattern.push_back(uint8_t(w >> (8 * i)));
			}
		}
		const auto at = std::search(good.begin(), good.end(), pattern.begin(), pattern.end());
		EXPECT_NE(at, good.end());
		return size_t(at - good.begin());
	};
	auto patched = [&](size_t p_at, uint32_t p_value) {
		Bytes b = good;
		for (int i = 0; i < 4; i++) {
			b[p_at + i] = uint8_t(p_value >> (8 * i));
		}
		return b;
	};
	ResourceBinaryReader reader;
	reader.open(FileAccess::open(path("refs.res"), FileAccess::READ));
	ASSERT_EQ(reader.error, OK);
	const String main_entry = reader.internal_resources[1].path;

	const size_t internal_ref = find_words({ 24, 2, 0 });
	const size_t external_ref = find_words({ 24, 3, 0 });
	const size_t list_element = find_words({ 30, 1, 3, 7 }) + 8;
	struct Case {
		const char *name;
		Bytes bytes;
		const char *meta;
		std::string report;
	};
	const Case cases[] = {
		{ "internal reference to a later entry", patched(internal_ref + 8, 1), "child", "Couldn't load resource (no cache): " + std::string(main_entry.utf8().get_data()) + "." },
		{ "external index past the table", patched(external_ref + 8, 5), "ext", "Broken external resource! (index out of size)" },
	};
	for (const Case &c : cases) {
		put_bytes("bad.res", c.bytes);
		ErrorCapture capture;
		Error err = FAILED;
		const Ref<Resource> loaded = load_fresh("bad.res", &err);
		ASSERT_EQ(err, OK) << c.name;
		ASSERT_TRUE(loaded.is_valid()) << c.name;
		EXPECT_EQ(loaded->get_meta(c.meta).get_type(), Variant::NIL) << c.name;
		EXPECT_TRUE(capture.contains(c.report)) << c.name << ": " << c.report;
	}

	put_bytes("bad.res", patched(list_element, 99));
	ErrorCapture capture;
	Error err = OK;
	EXPECT_TRUE(load_fresh("bad.res", &err).is_null());
	EXPECT_EQ(err, ERR_FILE_CORRUPT);
	EXPECT_TRUE(capture.contains("Error when trying to parse Variant."));
	EXPECT_TRUE(capture.contains("Condition \"err\" is true. Returning: ERR_FILE_CORRUPT"));
}

// A relative dependency stays relative when renamed, also when its new place
// is outside the file's folder.
TEST_F(BinaryFormatTest, RenameDependenciesKeepsRelativePathsRelative) {
	ASSERT_EQ(DirAccess::make_dir_recursive_absolute(path("levels/sub")), OK);
	ASSERT_EQ(DirAccess::make_dir_recursive_absolute(path("other")), OK);
	struct Case {
		const char *target;
		const char *stored;
	};
	const Case cases[] = {
		{ "levels/other/y.res", "other/y.res" },
		{ "other/z.res", "../other/z.res" },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.target);
		{
			Ref<Resource> x;
			x.instantiate();
			x->set_path_cache(path("levels/sub/x.res"));
			Ref<Resource> res;
			res.instantiate();
			res->set_meta("dep", x);
			ASSERT_EQ(ResourceSaver::save(res, path("levels/l1.res"), ResourceSaver::FLAG_RELATIVE_PATHS), OK);
		}
		HashMap<String, String> map;
		map[path("levels/sub/x.res")] = path(c.target);
		ASSERT_EQ(binary_loader->rename_dependencies(path("levels/l1.res"), map), OK);
		ResourceBinaryReader reader;
		reader.open(FileAccess::open(path("levels/l1.res"), FileAccess::READ), false, true);
		ASSERT_EQ(reader.error, OK);
		ASSERT_EQ(reader.external_resources.size(), 1);
		EXPECT_EQ(reader.external_resources[0].path, c.stored);
	}
}

// References the saver can't write are written empty, with their reports,
// and the save still succeeds.
TEST_F(BinaryFormatTest, UnwritableReferencesAreReportedAndLoadAsNil) {
	{
		// A sub-resource referring back to the file being saved.
		Ref<Resource> res;
		res.instantiate();
		res->set_path(path("circ.res"));
		Ref<Resource> sub;
		sub.instantiate();
		sub->set_meta("back", res);
		res->set_meta("child", sub);
		ErrorCapture capture;
		EXPECT_EQ(ResourceSaver::save(res, path("circ.res")), OK);
		EXPECT_TRUE(capture.contains("Circular reference to resource being saved found: '" + std::string(path("circ.res").utf8().get_data()) + "' will be null next time it's loaded."));
		sub->remove_meta("back"); // let the pair go
	}
	{
		const Ref<Resource> loaded = load_fresh("circ.res");
		ASSERT_TRUE(loaded.is_valid());
		const Ref<Resource> child = Ref<Resource>(loaded->get_meta("child"));
		ASSERT_TRUE(child.is_valid());
		EXPECT_EQ(child->get_meta("back").get_type(), Variant::NIL);
	}
	{
		// A resource under a non-persistent property is listed without its
		// own properties being walked: what it holds was never queued.
		Ref<Resource> inner;
		inner.instantiate();
		Ref<Resource> holder;
		holder.instantiate();
		holder->set_meta("inner", inner);
		Ref<BinaryTestResource> res;
		res.instantiate();
		res->first = holder;
		ErrorCapture capture;
		EXPECT_EQ(ResourceSaver::save(res, path("unqueued.res")), OK);
		EXPECT_TRUE(capture.contains("Resource was not pre cached for the resource section, most likely due to circular reference."));
	}
	const Ref<BinaryTestResource> loaded = load_fresh("unqueued.res");
	ASSERT_TRUE(loaded.is_valid());
	ASSERT_TRUE(loaded->first.is_valid());
	EXPECT_EQ(loaded->first->get_meta("inner").get_type(), Variant::NIL);
}

// A main resource whose script has a global class name carries the name in
// the header, after the uid; without a name the flag stays clear.
TEST_F(BinaryFormatTest, ScriptClassNameIsStoredInTheHeader) {
	struct Case {
		const char *global_name;
		uint32_t flags;
	};
	const Case cases[] = { { "MyGlobal", 11 }, { "", 3 } };
	for (const Case &c : cases) {
		SCOPED_TRACE(c.global_name);
		{
			Ref<GlobalTestScript> script;
			script.instantiate();
			script->global_name = c.global_name;
			script->set_path_cache(path("my_global.script")); // referenced, not stored
			Ref<Resource> res;
			res.instantiate();
			res->set_script(script);
			ASSERT_TRUE(res->get_script_instance() != nullptr);
			ASSERT_EQ(ResourceSaver::save(res, path("scripted.res")), OK);
		}
		const Bytes b = file_bytes("scripted.res");
		const size_t flags_at = 28 + 9 + 8;
		EXPECT_EQ(le32(b, flags_at), c.flags);
		if (c.flags & 8) {
			const size_t name_at = flags_at + 4 + 8;
			EXPECT_EQ(le32(b, name_at), uint32_t(strlen(c.global_name)) + 1);
			EXPECT_EQ(memcmp(b.data() + name_at + 4, c.global_name, strlen(c.global_name) + 1), 0);
		}
		EXPECT_EQ(binary_loader->get_resource_script_class(path("scripted.res")), String(c.global_name));
		EXPECT_EQ(binary_loader->get_resource_type(path("scripted.res")), "Resource");
		ResourceBinaryReader reader;
		reader.open(FileAccess::open(path("scripted.res"), FileAccess::READ), false, true);
		ASSERT_EQ(reader.error, OK);
		EXPECT_EQ(reader.internal_resources.size(), 1);
		ASSERT_EQ(reader.external_resources.size(), 1);
		EXPECT_EQ(reader.external_resources[0].path, path("my_global.script"));
	}
}

// A dependency's uid, when registered, wins over the path stored beside it:
// the file can move without the files that use it being rewritten.
TEST_F(BinaryFormatTest, RegisteredDependencyUidWinsOverTheStoredPath) {
	ResourceSaver::set_resource_id_provider(&test_uid_for);
	{
		Ref<Resource> dep;
		dep.instantiate();
		dep->set_meta("n", 9);
		dep->set_path_cache(path("dep.res"));
		Ref<Resource> res;
		res.instantiate();
		res->set_meta("ext", dep);
		ASSERT_EQ(ResourceSaver::save(res, path("main.res")), OK);
		// The dependency now lives elsewhere; nothing is at the stored path.
		ASSERT_EQ(ResourceSaver::save(dep, path("moved.res")), OK);
	}
	ResourceSaver::set_resource_id_provider(nullptr);
	const int64_t uid = test_uid_for(path("dep.res"), false);
	ResourceUID *uids = ResourceUID::get_singleton();
	ASSERT_NE(uids, nullptr);
	uids->add_id(uid, path("moved.res"));

	Error err = FAILED;
	const Ref<Resource> loaded = load_fresh("main.res", &err);
	ASSERT_EQ(err, OK);
	const Ref<Resource> ext = Ref<Resource>(loaded->get_meta("ext"));
	ASSERT_TRUE(ext.is_valid());
	EXPECT_EQ(ext->get_path(), path("moved.res"));
	EXPECT_EQ(int64_t(ext->get_meta("n")), 9);

	// The dependency list keeps the stored path as the fallback.
	List<String> deps;
	binary_loader->get_dependencies(path("main.res"), &deps, false);
	ASSERT_EQ(deps.size(), 1);
	EXPECT_EQ(deps.front()->get(), ResourceUID::uid_text(uid) + "::::" + path("dep.res"));
	uids->remove_id(uid);
}

// Files built by hand, as other writers may produce them: without uids the
// uid field is still there but external entries carry none; an unknown
// minor version is accepted.
TEST_F(BinaryFormatTest, HandBuiltFilesWithoutUidsOrWithANewerMinorVersionLoad) {
	{
		Ref<Resource> dep;
		dep.instantiate();
		dep->set_meta("n", 9);
		ASSERT_EQ(ResourceSaver::save(dep, path("dep.res")), OK);
	}
	struct Case {
		const char *name;
		uint32_t minor;
		uint32_t flags;
	};
	const Case cases[] = {
		{ "no uids", 7, 1 },
		{ "minor version 99", 99, 3 },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.name);
		const bool uids = (c.flags & 2) != 0;
		ExpectedFile e;
		e.raw("RSRC", 4);
		e.word_le(0);
		e.word_le(0);
		e.u32(4);
		e.u32(c.minor);
		e.u32(6);
		e.ustring("Resource");
		e.u64(0);
		e.u32(c.flags);
		e.u64(uids ? 77 : 0x1122334455667788ULL); // skipped without the flag
		for (int i = 0; i < 11; i++) {
			e.u32(0);
		}
		e.u32(1);
		e.ustring("metadata/ext");
		e.u32(1);
		e.ustring("Resource");
		e.ustring(path("dep.res"));
		if (uids) {
			e.u64(uint64_t(-1));
		}
		e.u32(1);
		e.ustring("local://Resource_main1");
		const size_t offset_at = e.placeholder();
		e.fill(offset_at, e.bytes.size());
		e.ustring("Resource");
		e.u32(1);
		e.u32(0);
		e.u32(24);
		e.u32(3);
		e.u32(0);
		e.raw("RSRC", 4);
		put_bytes("hand.res", e.bytes);

		Error err = FAILED;
		const Ref<Resource> loaded = load_fresh("hand.res", &err);
		ASSERT_EQ(err, OK);
		ASSERT_TRUE(loaded.is_valid());
		const Ref<Resource> ext = Ref<Resource>(loaded->get_meta("ext"));
		ASSERT_TRUE(ext.is_valid());
		EXPECT_EQ(int64_t(ext->get_meta("n")), 9);
		EXPECT_EQ(binary_loader->get_resource_uid(path("hand.res")), uids ? 77 : -1);
	}
}

// set_uid refusals leave the file as it was and no temporary behind; a file
// with a script class keeps it through the rewrite.
TEST_F(BinaryFormatTest, SetUidRefusalsAndScriptClassCopy) {
	Ref<Resource> res;
	res.instantiate();
	ASSERT_EQ(ResourceSaver::save(res, path("good.res")), OK);
	const Bytes good = file_bytes("good.res");
	auto with_word = [&](size_t p_at, uint32_t p_value) {
		Bytes b = good;
		for (int i = 0; i < 4; i++) {
			b[p_at + i] = uint8_t(p_value >> (8 * i));
		}
		return b;
	};
	struct Case {
		const char *name;
		Bytes bytes; // empty: no file at all
		Error error;
		std::string report;
	};
	const std::string file = path("u.res").utf8().get_data();
	const Case cases[] = {
		{ "format version 0", with_word(20, 0), ERR_UNAVAILABLE, "This file is old, so it does not support UIDs, opening and resaving '" + file + "'." },
		{ "format version 7", with_word(20, 7), ERR_FILE_UNRECOGNIZED, "File '" + file + "' can't be loaded, as it uses a format version (7) or engine version (4.7) which are not supported by your engine version (4.7)." },
		{ "no file", Bytes(), ERR_CANT_OPEN, "Cannot open file '" + file + "'." },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.name);
		DirAccess::remove_absolute(path("u.res"));
		if (!c.bytes.empty()) {
			put_bytes("u.res", c.bytes);
		}
		ErrorCapture capture;
		EXPECT_EQ(binary_saver->set_uid(path("u.res"), 99), c.error);
		EXPECT_TRUE(capture.contains(c.report)) << c.report;
		EXPECT_FALSE(FileAccess::exists(path("u.res.uidren")));
		if (!c.bytes.empty()) {
			EXPECT_EQ(file_bytes("u.res"), c.bytes);
		}
	}

	{
		Ref<GlobalTestScript> script;
		script.instantiate();
		script->set_path_cache(path("my_global.script"));
		Ref<Resource> scripted;
		scripted.instantiate();
		scripted->set_script(script);
		ASSERT_EQ(ResourceSaver::save(scripted, path("scripted.res")), OK);
	}
	ASSERT_EQ(binary_saver->set_uid(path("scripted.res"), 4242), OK);
	EXPECT_EQ(binary_loader->get_resource_uid(path("scripted.res")), 4242);
	EXPECT_EQ(binary_loader->get_resource_script_class(path("scripted.res")), "MyGlobal");
}

// A format-version-0 file can't be patched in place: it is loaded with the
// renames applied and saved again in the current format.
TEST_F(BinaryFormatTest, RenameDependenciesResavesFormatVersionZero) {
	{
		Ref<Resource> a;
		a.instantiate();
		a->set_meta("which", 1);
		ASSERT_EQ(ResourceSaver::save(a, path("a.res")), OK);
		Ref<Resource> b;
		b.instantiate();
		b->set_meta("which", 2);
		ASSERT_EQ(ResourceSaver::save(b, path("b.res")), OK);
		a->set_path(path("a.res"));
		Ref<Resource> main;
		main.instantiate();
		main->set_meta("dep", a);
		ASSERT_EQ(ResourceSaver::save(main, path("old.res")), OK);
	}
	Bytes old = file_bytes("old.res");
	for (int i = 0; i < 4; i++) {
		old[20 + i] = 0; // format version 0
	}
	put_bytes("old.res", old);

	HashMap<String, String> map;
	map[path("a.res")] = path("b.res");
	ErrorCapture capture;
	ASSERT_EQ(binary_loader->rename_dependencies(path("old.res"), map), OK);
	EXPECT_TRUE(capture.contains("This file is old, so it can't refactor dependencies, opening and resaving '" + std::string(path("old.res").utf8().get_data()) + "'."));
	EXPECT_FALSE(FileAccess::exists(path("old.res.depren")));
	EXPECT_EQ(le32(file_bytes("old.res"), 20), 6u);
	const Ref<Resource> loaded = load_fresh("old.res");
	ASSERT_TRUE(loaded.is_valid());
	const Ref<Resource> dep = Ref<Resource>(loaded->get_meta("dep"));
	ASSERT_TRUE(dep.is_valid());
	EXPECT_EQ(int64_t(dep->get_meta("which")), 2);
}

// Saving into the project with FLAG_REPLACE_SUBRESOURCE_PATHS gives the
// built-in sub-resources paths inside the new file. Without a project
// folder "res://" is the working folder, so the test works from its own.
TEST_F(BinaryFormatTest, ReplaceSubresourcePathsInsideTheProject) {
	const std::filesystem::path before = std::filesystem::current_path();
	std::filesystem::current_path(dir.utf8().get_data());
	Ref<Resource> sub;
	sub.instantiate();
	sub->set_scene_unique_id("Mesh_ab1c2");
	Ref<Resource> res;
	res.instantiate();
	res->set_meta("child", sub);
	const Error err = ResourceSaver::save(res, "res://x.res", ResourceSaver::FLAG_REPLACE_SUBRESOURCE_PATHS);
	std::filesystem::current_path(before);
	ASSERT_EQ(err, OK);
	EXPECT_TRUE(FileAccess::exists(path("x.res")));
	EXPECT_EQ(sub->get_path(), "res://x.res::Mesh_ab1c2");
	EXPECT_EQ(ResourceCache::get_ref("res://x.res::Mesh_ab1c2"), sub);
	sub->set_path(""); // leave the cache as it was
}
