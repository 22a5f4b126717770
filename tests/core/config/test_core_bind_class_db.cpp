// The script-facing class registry: lists, inheritance, instances by name,
// property access through the registry and the static-call bridge.

#include "config_test_env.h"

#include "core/config/engine.h"
#include "core/core_bind.h"
#include "core/core_bind_class_db.h"
#include "test_support/error_capture.h"

namespace {

CoreBind::Special::ClassDB *class_db() {
	return Object_cast<CoreBind::Special::ClassDB>(::Engine::get_singleton()->get_singleton_object("ClassDB"));
}

} // namespace

TEST_F(SettingsTest, ScriptClassDbListsAndInheritance) {
	CoreBind::Special::ClassDB *db = class_db();
	ASSERT_NE(db, nullptr);
	const PackedStringArray classes = db->get_class_list();
	EXPECT_NE(classes.find("Object"), -1);
	for (int i = 1; i < classes.size(); i++) {
		EXPECT_LT(classes[i - 1], classes[i]);
	}
	EXPECT_EQ(db->get_inheriters_from_class("Object").find("Object"), -1);
	EXPECT_NE(db->get_inheriters_from_class("RefCounted").find("Semaphore"), -1);
	EXPECT_TRUE(db->is_parent_class("Semaphore", "Semaphore"));
	EXPECT_TRUE(db->is_parent_class("Semaphore", "Object"));
	EXPECT_TRUE(String(db->get_parent_class("Object")).is_empty());
	ErrorCapture capture;
	EXPECT_EQ(db->class_get_api_type("NoSuchClass"), CoreBind::Special::ClassDB::API_NONE);
	EXPECT_TRUE(String(db->get_parent_class("NoSuchClass")).is_empty());
	EXPECT_FALSE(capture.empty());

	const Array methods = db->class_get_method_list("Semaphore", true);
	ASSERT_GT(methods.size(), 0);
	const Dictionary first = methods[0];
	const Array keys = first.keys();
	const char *expected[] = { "name", "args", "default_args", "flags", "id", "return" };
	ASSERT_EQ(keys.size(), 6);
	for (int i = 0; i < 6; i++) {
		EXPECT_EQ(to_std(String(keys[i])), expected[i]);
	}
	EXPECT_LE(db->class_get_method_list("Semaphore", true).size(), db->class_get_method_list("Semaphore", false).size());
	EXPECT_EQ(db->class_get_signal("Object", "no_such_signal").size(), 0);
	EXPECT_TRUE(db->class_has_signal("ProjectSettings", "settings_changed"));
}

TEST_F(SettingsTest, ScriptClassDbInstancesPropertiesAndStaticCalls) {
	CoreBind::Special::ClassDB *db = class_db();
	{
		const Variant made = db->instantiate("Semaphore");
		ASSERT_EQ(made.get_type(), Variant::OBJECT);
		EXPECT_NE(Object_cast<CoreBind::Semaphore>(made.get_validated_object()), nullptr);
	}
	ErrorCapture capture;
	EXPECT_EQ(db->instantiate("NoSuchClass").get_type(), Variant::NIL);

	Object *engine = CoreBind::Engine::get_singleton();
	EXPECT_EQ(int(db->class_get_property(engine, "max_fps")), 0);
	EXPECT_EQ(db->class_set_property(engine, "max_fps", 30), OK);
	EXPECT_EQ(int(db->class_get_property(engine, "max_fps")), 30);
	db->class_set_property(engine, "max_fps", 0);
	EXPECT_EQ(db->class_get_property(engine, "nothing").get_type(), Variant::NIL);
	EXPECT_EQ(db->class_set_property(engine, "nothing", 1), ERR_UNAVAILABLE);
	capture.clear();
	EXPECT_EQ(db->class_set_property(nullptr, "max_fps", 1), ERR_INVALID_PARAMETER);
	EXPECT_EQ(capture.last().error, "Required object \"rp_object\" is null.");

	Callable::CallError ce;
	const Variant one("Thread");
	const Variant *just_one[] = { &one };
	db->class_call_static(just_one, 1, ce);
	EXPECT_EQ(ce.error, Callable::CallError::CALL_TOO_FEW_ARGUMENTS);
	const Variant number(5);
	const Variant method("is_main_thread");
	const Variant *bad[] = { &number, &method };
	ce = Callable::CallError();
	db->class_call_static(bad, 2, ce);
	EXPECT_EQ(ce.error, Callable::CallError::CALL_INVALID_ARGUMENT);
	const Variant *good[] = { &one, &method };
	ce = Callable::CallError();
	EXPECT_TRUE(bool(db->class_call_static(good, 2, ce)));
	EXPECT_EQ(ce.error, Callable::CallError::CALL_OK);
	const Variant not_static("get_id");
	const Variant *instance_method[] = { &one, &not_static };
	capture.clear();
	EXPECT_EQ(db->class_call_static(instance_method, 2, ce).get_type(), Variant::NIL);
	EXPECT_EQ(capture.last().message, "Method is not static.");

	EXPECT_EQ(db->class_get_integer_constant("Thread", "PRIORITY_HIGH"), 2);
	EXPECT_TRUE(db->class_has_integer_constant("Thread", "PRIORITY_HIGH"));
	capture.clear();
	EXPECT_FALSE(db->class_has_integer_constant("Thread", "NOPE"));
	EXPECT_TRUE(capture.empty());
	EXPECT_EQ(db->class_get_integer_constant("Thread", "NOPE"), 0);
	EXPECT_EQ(capture.last().error, "Condition \"!found\" is true. Returning: 0");
	EXPECT_EQ(to_std(String(db->class_get_integer_constant_enum("Thread", "PRIORITY_LOW"))), "Priority");
}
