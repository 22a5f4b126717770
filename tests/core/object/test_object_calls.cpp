// Calls by name, script attachment, properties and metadata of objects.

#include "core/string/node_path.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"
#include "object_fixtures.h"
#include "test_support/error_capture.h"
#include "test_support/test_script.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

class ObjectCalls : public testing::Test {
protected:
	void SetUp() override {
		register_object_fixtures();
		ClassDB::register_class<TestScript>();
	}
};

Variant call(Object *p_object, const StringName &p_method, std::vector<Variant> p_args, Callable::CallError &r_error) {
	std::vector<const Variant *> ptrs;
	for (const Variant &v : p_args) {
		ptrs.push_back(&v);
	}
	return p_object->callp(p_method, ptrs.data(), int(ptrs.size()), r_error);
}

TEST_F(ObjectCalls, BoundMethodsByName) {
	BoundThing *thing = memnew(BoundThing);
	Callable::CallError ce;
	call(thing, "set_value", { 4 }, ce);
	EXPECT_EQ(ce.error, Callable::CallError::CALL_OK);
	EXPECT_EQ(call(thing, "add", { 1 }, ce), Variant(6));
	call(thing, "nope", {}, ce);
	EXPECT_EQ(ce.error, Callable::CallError::CALL_METHOD_NOT_FOUND);

	// "call": the method name first.
	EXPECT_EQ(call(thing, "call", { "get_value" }, ce), Variant(4));
	call(thing, "call", {}, ce);
	EXPECT_EQ(ce.error, Callable::CallError::CALL_TOO_FEW_ARGUMENTS);
	EXPECT_EQ(ce.expected, 1);
	call(thing, "call", { 5 }, ce);
	EXPECT_EQ(ce.error, Callable::CallError::CALL_INVALID_ARGUMENT);
	EXPECT_EQ(ce.argument, 0);
	EXPECT_EQ(ce.expected, int(Variant::STRING_NAME));

	// The const form refuses non-const methods.
	const Variant one = 1;
	const Variant *args[1] = { &one };
	thing->call_const("set_value", args, 1, ce);
	EXPECT_EQ(ce.error, Callable::CallError::CALL_METHOD_NOT_CONST);
	EXPECT_EQ(thing->call_const("add", args, 1, ce), Variant(6));
	thing->call_const("free", nullptr, 0, ce);
	EXPECT_EQ(ce.error, Callable::CallError::CALL_METHOD_NOT_CONST);

	ErrorCapture cap;
	EXPECT_EQ(thing->callv("add", Array()), Variant());
	EXPECT_EQ(cap.last().error, "Method/function failed. Returning: Variant()");
	EXPECT_NE(cap.last().message.find("Error calling method from 'callv': "), std::string::npos);

	EXPECT_TRUE(thing->has_method("free"));
	bool valid = false;
	EXPECT_EQ(thing->get_method_argument_count("free", &valid), 0);
	EXPECT_TRUE(valid);
	EXPECT_EQ(thing->get_method_argument_count("add", &valid), 2);
	memdelete(thing);
}

TEST_F(ObjectCalls, FreeDeletesPlainObjectsOnly) {
	BoundThing *thing = memnew(BoundThing);
	const ObjectID id = thing->get_instance_id();
	Callable::CallError ce;
	EXPECT_EQ(call(thing, "free", {}, ce), Variant());
	EXPECT_EQ(ce.error, Callable::CallError::CALL_OK);
	EXPECT_EQ(ObjectDB::get_instance(id), nullptr);

	// A reference-counted object belongs to its references.
	Ref<CountedThing> counted;
	counted.instantiate();
	ErrorCapture cap;
	call(counted.ptr(), "free", {}, ce);
	EXPECT_EQ(ce.error, Callable::CallError::CALL_METHOD_NOT_FOUND);
	EXPECT_EQ(cap.last().message, "Can't free a RefCounted object.");
	EXPECT_NE(ObjectDB::get_instance(counted->get_instance_id()), nullptr);
	EXPECT_EQ(counted->get_reference_count(), 1);
}

TEST_F(ObjectCalls, ScriptInstanceComesFirst) {
	Ref<TestScript> script;
	script.instantiate();
	script->method = "get_value";
	script->method_argument_count = 1;
	script->signals.push_back("from_script");
	BoundThing *thing = memnew(BoundThing);
	thing->set_script(Variant(script.ptr()));
	ASSERT_NE(thing->get_script_instance(), nullptr);
	EXPECT_EQ(thing->get_script().get_validated_object(), script.ptr());

	Callable::CallError ce;
	EXPECT_EQ(call(thing, "get_value", { 1 }, ce), Variant("script:get_value"));
	// The script owns the method: its argument error stops the search.
	call(thing, "get_value", {}, ce);
	EXPECT_EQ(ce.error, Callable::CallError::CALL_TOO_FEW_ARGUMENTS);
	EXPECT_EQ(call(thing, "add", { 1, 1 }, ce), Variant(2));
	EXPECT_TRUE(thing->has_signal("from_script"));

	// Notifications travel through the class chain and the script.
	thing->notification(77);
	thing->notification(78, true);
	const auto &heard = script->last_instance->notifications;
	ASSERT_EQ(heard.size(), 2u);
	EXPECT_EQ(heard[0], std::make_pair(77, false));
	EXPECT_EQ(heard[1], std::make_pair(78, true));

	script->text = "scripted!";
	EXPECT_EQ(thing->to_string(), "scripted!");

	// Same script again: nothing happens; NIL removes it.
	TestScriptInstance *instance = script->last_instance;
	thing->set_script(Variant(script.ptr()));
	EXPECT_EQ(thing->get_script_instance(), instance);
	thing->set_script(Variant());
	EXPECT_EQ(thing->get_script_instance(), nullptr);
	EXPECT_EQ(thing->get_script(), Variant());

	ErrorCapture cap;
	script->abstract = true;
	thing->set_script(Variant(script.ptr()));
	EXPECT_EQ(cap.last().message, "Cannot set object script. Script 'res://test_script.gd' should not be abstract.");
	BoundThing *other = memnew(BoundThing);
	thing->set_script(Variant(other));
	EXPECT_EQ(cap.last().message, "Cannot set object script. Parameter should be null or a reference to a valid script.");
	script->abstract = false;
	script->instantiable = false;
	thing->set_script(Variant(script.ptr()));
	EXPECT_EQ(thing->get_script(), Variant());
	memdelete(other);
	memdelete(thing);
}

TEST_F(ObjectCalls, PropertiesThroughTheRegistry) {
	BoundThing *thing = memnew(BoundThing);
	bool valid = false;
	thing->set("value", 12, &valid);
	EXPECT_TRUE(valid);
	EXPECT_EQ(thing->value, 12);
	EXPECT_EQ(thing->get("value", &valid), Variant(12));
	EXPECT_TRUE(valid);

	// Read-only: handled, not valid, nothing called.
	thing->set("readonly", 99, &valid);
	EXPECT_FALSE(valid);
	EXPECT_EQ(thing->value, 12);
	// Write-only: handled, the value left as it was.
	Variant out = "unchanged";
	EXPECT_TRUE(ClassDB::get_property(thing, "writeonly", out));
	EXPECT_EQ(out, Variant("unchanged"));
	// Indexed: the index goes first.
	thing->set("slot_3", "three", &valid);
	EXPECT_TRUE(valid);
	EXPECT_EQ(thing->slots[3], Variant("three"));
	EXPECT_EQ(thing->get("slot_3"), Variant("three"));
	// Setter and getter names that name no method fail at use.
	thing->set("dangling", 1, &valid);
	EXPECT_FALSE(valid);
	EXPECT_EQ(thing->get("dangling", &valid), Variant());
	EXPECT_TRUE(valid);

	// Methods, constants, signals and "free" read as values.
	EXPECT_EQ(thing->get("ping").get_type(), Variant::CALLABLE);
	EXPECT_EQ(thing->get("LIMIT"), Variant(10));
	EXPECT_EQ(thing->get("fired").get_type(), Variant::SIGNAL);
	EXPECT_EQ(thing->get("free").get_type(), Variant::CALLABLE);
	thing->get("nope", &valid);
	EXPECT_FALSE(valid);
	EXPECT_EQ(thing->get_by_key(5, &valid), Variant());
	EXPECT_FALSE(valid);
	EXPECT_EQ(thing->get_by_key("value", &valid), Variant(12));
	EXPECT_TRUE(valid);

	// Through Variant: named and keyed access reach the same properties.
	Variant as_value(thing);
	as_value.set_named("value", 21, valid);
	EXPECT_TRUE(valid);
	EXPECT_EQ(as_value.get_named("value", valid), Variant(21));
	List<PropertyInfo> through_variant;
	as_value.get_property_list(&through_variant);
	EXPECT_FALSE(through_variant.is_empty());

	EXPECT_EQ(ClassDB::get_property_index("DerivedThing", "slot_3"), 3);
	EXPECT_EQ(ClassDB::get_property_type("DerivedThing", "value"), Variant::INT);
	EXPECT_EQ(ClassDB::get_property_setter("DerivedThing", "value"), StringName("set_value"));
	EXPECT_FALSE(ClassDB::has_property("DerivedThing", "value", true));
	EXPECT_EQ(thing->static_property_type("value"), Variant::INT);
	memdelete(thing);
}

TEST_F(ObjectCalls, PropertyListOrderAndMarkers) {
	BoundThing *thing = memnew(BoundThing);
	thing->set_meta("note", "hi");
	List<PropertyInfo> list;
	thing->get_property_list(&list);
	std::vector<std::string> got;
	for (const PropertyInfo &pi : list) {
		got.push_back(pi.name.utf8().get_data());
	}
	EXPECT_EQ(got, (std::vector<std::string>{ "Numbers", "value", "readonly", "writeonly", "slot_3", "dangling", "script", "metadata/note" }));
	EXPECT_EQ(list.front()->get().usage, uint32_t(PROPERTY_USAGE_GROUP));
	EXPECT_EQ(list.front()->get().hint_string, "num_");
	const PropertyInfo script = list.get(6);
	EXPECT_EQ(script.class_name, StringName("Script"));
	EXPECT_EQ(script.usage, 0x10000Eu);

	ClassDB::add_property_group("DerivedThing", "Deep", "deep_", 2);
	ClassDB::add_property_array_count("DerivedThing", "Items", "item_count", "set_value", "get_value", "item_");
	PropertyInfo count;
	ASSERT_TRUE(ClassDB::get_property_info("DerivedThing", "item_count", &count));
	EXPECT_EQ(count.class_name, StringName("Items,item_"));
	EXPECT_EQ(count.usage, uint32_t(PROPERTY_USAGE_DEFAULT | PROPERTY_USAGE_ARRAY));
	List<PropertyInfo> own;
	ClassDB::get_property_list("DerivedThing", &own, true);
	EXPECT_EQ(own.front()->get().hint_string, "deep_,2");
	memdelete(thing);
}

TEST_F(ObjectCalls, DefaultValuesAreCachedPerClass) {
	ClassDB::cleanup_defaults();
	const int before = ObjectDB::live_object_count();
	bool valid = false;
	EXPECT_EQ(ClassDB::get_property_default_value("BoundThing", "value", &valid), Variant(0));
	EXPECT_TRUE(valid);
	EXPECT_EQ(ObjectDB::live_object_count(), before);
	ClassDB::set_property_default_value("BoundThing", "value", 5);
	EXPECT_EQ(ClassDB::get_property_default_value("BoundThing", "value"), Variant(5));
	ClassDB::get_property_default_value("BoundThing", "nope", &valid);
	EXPECT_FALSE(valid);
	ClassDB::cleanup_defaults();
}

TEST_F(ObjectCalls, DefaultValuesFromManyThreads) {
	// The cache is shared: concurrent first requests must not race on it.
	ClassDB::cleanup_defaults();
	std::vector<std::thread> threads;
	std::atomic<int> wrong = 0;
	for (int t = 0; t < 4; t++) {
		threads.emplace_back([&] {
			for (int i = 0; i < 200; i++) {
				bool valid = false;
				if (ClassDB::get_property_default_value(i % 2 ? "BoundThing" : "DerivedThing", "value", &valid) != Variant(0) || !valid) {
					wrong++;
				}
				if (i % 50 == 0) {
					ClassDB::cleanup_defaults();
				}
			}
		});
	}
	for (std::thread &t : threads) {
		t.join();
	}
	EXPECT_EQ(wrong.load(), 0);
	ClassDB::cleanup_defaults();
}

TEST_F(ObjectCalls, Metadata) {
	BoundThing *thing = memnew(BoundThing);
	BoundThing *listener = memnew(BoundThing);
	thing->connect("property_list_changed", Callable(listener, "ping"));

	thing->set("metadata/color", "red");
	EXPECT_EQ(listener->calls, 1);
	EXPECT_EQ(thing->get_meta("color"), Variant("red"));
	thing->set("metadata/color", "blue"); // In place, no notification.
	EXPECT_EQ(listener->calls, 1);
	thing->set("metadata/color", Variant()); // Stores NIL in place.
	EXPECT_TRUE(thing->has_meta("color"));
	thing->set_meta("color", Variant());
	EXPECT_FALSE(thing->has_meta("color"));
	EXPECT_EQ(listener->calls, 2);

	thing->set_meta("_hidden", 1);
	EXPECT_EQ(listener->calls, 2);
	EXPECT_EQ(thing->get_meta_list().size(), 1);

	ErrorCapture cap;
	thing->set_meta("1bad", 1);
	EXPECT_EQ(cap.last().message, "Invalid metadata identifier: '1bad'.");
	EXPECT_FALSE(thing->has_meta("1bad"));
	EXPECT_EQ(thing->get_meta("missing", 7), Variant(7));
	EXPECT_EQ(cap.count(), 1u);
	EXPECT_EQ(thing->get_meta("missing"), Variant());
	EXPECT_EQ(cap.last().message, "The object does not have any 'meta' values with the key 'missing'.");

	BoundThing *copy = memnew(BoundThing);
	copy->copy_metadata_from(thing);
	EXPECT_EQ(copy->get_meta("_hidden"), Variant(1));
	memdelete(copy);
	memdelete(listener);
	memdelete(thing);
}

TEST_F(ObjectCalls, IndexedPaths) {
	BoundThing *thing = memnew(BoundThing);
	Dictionary d;
	d["x"] = 1;
	thing->set_meta("data", d);
	Vector<StringName> path;
	path.push_back("metadata/data");
	path.push_back("x");
	bool valid = false;
	EXPECT_EQ(thing->get_indexed(path, &valid), Variant(1));
	EXPECT_TRUE(valid);
	thing->set_indexed(path, 5, &valid);
	EXPECT_TRUE(valid);
	EXPECT_EQ(Dictionary(thing->get_meta("data"))["x"], Variant(5));
	Vector<StringName> broken;
	broken.push_back("nope");
	broken.push_back("x");
	thing->set_indexed(broken, 1, &valid);
	EXPECT_FALSE(valid);
	EXPECT_EQ(thing->static_property_type_of_path(path, &valid), Variant::NIL);
	EXPECT_FALSE(valid);

	// Through the script-facing form with a property path.
	Callable::CallError ce;
	call(thing, "set_indexed", { NodePath(":value") , 3 }, ce);
	EXPECT_EQ(thing->value, 3);
	memdelete(thing);
}

// A resource stand-in: a reference-counted object with a path.
class PathResource : public RefCounted {
	VXCLASS(PathResource, RefCounted);

public:
	String path;
	Variant payload;
	void set_path(const String &p_path, bool) { path = p_path; }
	String get_path() const { return path; }
	void set_payload(const Variant &p_value) { payload = p_value; }
	Variant get_payload() const { return payload; }
	PathResource() { _define_ancestry(CLASS_RESOURCE); }

protected:
	static void _bind_methods() {
		ClassDB::bind_method("set_path", &PathResource::set_path);
		ClassDB::bind_method("get_path", &PathResource::get_path);
		ClassDB::bind_method("set_payload", &PathResource::set_payload);
		ClassDB::bind_method("get_payload", &PathResource::get_payload);
		ADD_PROPERTY(PropertyInfo(Variant::NIL, "payload", PROPERTY_HINT_NONE, "", PROPERTY_USAGE_DEFAULT | PROPERTY_USAGE_NIL_IS_VARIANT), "set_payload", "get_payload");
	}
};

TEST_F(ObjectCalls, BuiltinResourcePathsEndOnCycles) {
	ClassDB::register_class<PathResource>();
	Ref<PathResource> a;
	a.instantiate();
	Ref<PathResource> b;
	b.instantiate();
	a->path = "res://scene.tscn::1";
	b->path = "local://2";
	a->payload = Variant(b.ptr());
	b->payload = Variant(a.ptr()); // A -> B -> A.
	Array self_holding;
	self_holding.push_back(self_holding);
	self_holding.push_back(Variant(a.ptr()));
	BoundThing *owner = memnew(BoundThing);
	owner->set_meta("list", self_holding);
	owner->clear_builtin_resource_paths();
	EXPECT_EQ(a->path, "");
	EXPECT_EQ(b->path, "");
	b->payload = Variant(); // Break the cycle so both can go.
	self_holding.clear();
	memdelete(owner);
}

} // namespace
