// The instance as the object model sees it, in the cases scripts cannot
// show by themselves: a script that stopped being valid under a live
// instance, the ready initialisers, the instance list and the direct
// queries of the interface.

#include "reload_run.h"

#include "core/object/ref_counted.h"
#include "modules/vxscript/vxscript.h"
#include "modules/vxscript/vxscript_instance.h"
#include "modules/vxscript/vxscript_language.h"
#include "modules/vxscript/vxscript_utility_functions.h"
#include "test_support/error_capture.h"

#include <gtest/gtest.h>

namespace {

class VXScriptInstanceTest : public testing::Test {
protected:
	TestLanguageScope language;
	Ref<VXScript> script;
	Ref<RefCounted> owner;

	void SetUp() override { VXScriptUtilityFunctions::register_functions(); }
	void TearDown() override {
		if (owner.is_valid()) {
			owner->set_script(Variant());
		}
		owner.unref();
		script.unref();
		VXScriptUtilityFunctions::unregister_functions();
	}

	VXScriptInstance *attach(const char *p_source) {
		script.instantiate();
		script->set_source_code(p_source);
		EXPECT_EQ(script->reload(), OK);
		owner.instantiate();
		owner->set_script(script);
		return dynamic_cast<VXScriptInstance *>(owner->get_script_instance());
	}
};

const char *const ACCESSORS = R"(extends RefCounted
var _raw := 0
var v: int:
	set(value):
		_raw = value * 2
	get:
		return _raw
var log = []

func f():
	return "ran"

func _notification(what):
	log.append(what)

func _to_string():
	return "text"
)";

} // namespace

TEST_F(VXScriptInstanceTest, AScriptThatStoppedBeingValidRunsNothing) {
	VXScriptInstance *instance = attach(ACCESSORS);
	ASSERT_NE(instance, nullptr);
	owner->set(StringName("v"), 3);
	EXPECT_EQ(owner->get(StringName("_raw")), Variant(6));
	owner->notification(77);
	EXPECT_EQ(owner->get(StringName("log")).operator Array().size(), 1);

	// A reload that fails keeps the instance and the tables, but the class
	// is no longer valid: no accessor, hook or function of it runs.
	script->set_source_code("extends RefCounted\nfunc broken(:\n");
	{
		ErrorCapture reports;
		EXPECT_NE(script->reload(true), OK);
	}
	ASSERT_FALSE(script->is_valid());
	ASSERT_EQ(owner->get_script_instance(), instance);

	EXPECT_TRUE(instance->set_property(StringName("v"), 5));
	Variant value;
	EXPECT_TRUE(instance->get_property(StringName("v"), value));
	EXPECT_EQ(value, Variant(5)); // The slot itself, no getter.
	EXPECT_TRUE(instance->get_property(StringName("_raw"), value));
	EXPECT_EQ(value, Variant(6));

	// Known by name, not callable.
	EXPECT_TRUE(instance->has_method(StringName("f")));
	Callable::CallError error;
	EXPECT_EQ(instance->call_method(StringName("f"), nullptr, 0, error), Variant());
	EXPECT_EQ(error.error, Callable::CallError::CALL_METHOD_NOT_FOUND);

	instance->notify(78, false);
	EXPECT_EQ(owner->get(StringName("log")).operator Array().size(), 1);
	bool valid = true;
	EXPECT_EQ(instance->to_text(&valid), "");
	EXPECT_FALSE(valid);
}

// The ready initialisers belong to "@onready" members, which the parser does
// not mark yet: here "_ready" itself is checked, found along the chain, and
// an invalid call where no class has one.
TEST_F(VXScriptInstanceTest, ReadyIsFoundAlongTheChain) {
	VXScriptInstance *instance = attach(R"(extends RefCounted
class Base extends RefCounted:
	var log = []
	var base_ready = _note("base ready")
	func _note(text):
		log.append(text)
		return text

class Derived extends Base:
	var derived_ready = _note("derived ready")
	func _ready():
		log.append("_ready")

class NoReady extends Base:
	pass
)");
	ASSERT_NE(instance, nullptr);
	const Ref<VXScript> *derived = script->get_subclasses().getptr(StringName("Derived"));
	ASSERT_NE(derived, nullptr);
	Callable::CallError error;
	Variant object = (*derived)->_new(nullptr, 0, error);
	ASSERT_EQ(error.error, Callable::CallError::CALL_OK);
	Object *o = object.get_validated_object();
	ASSERT_NE(o, nullptr);
	EXPECT_EQ(o->get(StringName("log")).operator Array().size(), 2);
	o->get_script_instance()->call_method(StringName("_ready"), nullptr, 0, error);
	EXPECT_EQ(error.error, Callable::CallError::CALL_OK);
	const Array log = o->get(StringName("log"));
	ASSERT_EQ(log.size(), 3);
	EXPECT_EQ(log[0], Variant("base ready"));
	EXPECT_EQ(log[1], Variant("derived ready"));
	EXPECT_EQ(log[2], Variant("_ready"));

	// No "_ready" anywhere: an invalid call, after the initialisers.
	const Ref<VXScript> *no_ready = script->get_subclasses().getptr(StringName("NoReady"));
	ASSERT_NE(no_ready, nullptr);
	object = (*no_ready)->_new(nullptr, 0, error);
	o = object.get_validated_object();
	ASSERT_NE(o, nullptr);
	o->get_script_instance()->call_method(StringName("_ready"), nullptr, 0, error);
	EXPECT_EQ(error.error, Callable::CallError::CALL_METHOD_NOT_FOUND);
	const Array no_ready_log = o->get(StringName("log"));
	ASSERT_EQ(no_ready_log.size(), 1); // Its initial value only.
	EXPECT_EQ(no_ready_log[0], Variant("base ready"));
}

TEST_F(VXScriptInstanceTest, InterfaceQueries) {
	VXScriptInstance *instance = attach(R"(extends RefCounted
var count: int = 1
var anything
func remote():
	pass
)");
	ASSERT_NE(instance, nullptr);
	bool valid = false;
	EXPECT_EQ(instance->property_type(StringName("count"), &valid), Variant::INT);
	EXPECT_TRUE(valid);
	EXPECT_EQ(instance->property_type(StringName("anything"), &valid), Variant::NIL);
	EXPECT_TRUE(valid);
	EXPECT_EQ(instance->property_type(StringName("missing"), &valid), Variant::NIL);
	EXPECT_FALSE(valid);
	EXPECT_EQ(instance->method_argument_count(StringName("missing"), &valid), 0);
	EXPECT_FALSE(valid);

	EXPECT_EQ(instance->get_owner(), owner.ptr());
	EXPECT_EQ(instance->get_owner_id(), owner->get_instance_id());
	EXPECT_EQ(instance->get_language(), VXScriptLanguage::get_singleton());
	EXPECT_EQ(instance->get_script(), script.ptr());
	EXPECT_EQ(instance->get_script_reference(), Ref<Script>(script.ptr()));
	EXPECT_FALSE(instance->is_placeholder());
	EXPECT_EQ(instance->get_rpc_config(), script->get_rpc_config());

	// A function read as a property is a method callable of the owner.
	Variant callable;
	ASSERT_TRUE(instance->get_property(StringName("remote"), callable));
	ASSERT_EQ(callable.get_type(), Variant::CALLABLE);
	EXPECT_EQ(callable.operator Callable().get_object(), owner.ptr());
	EXPECT_EQ(callable.operator Callable().get_method(), StringName("remote"));

	// The stored properties, in list order, read through the instance.
	List<Pair<StringName, Variant>> state;
	instance->get_property_state(state);
	ASSERT_EQ(state.size(), 2u);
	EXPECT_EQ(state.front()->get().first, StringName("count"));
	EXPECT_EQ(state.front()->get().second, Variant(1));
}

TEST_F(VXScriptInstanceTest, InstancesLeaveTheirScriptsListWhenTheyGo) {
	attach("extends RefCounted\nvar a = 1\n");
	EXPECT_TRUE(script->has_instances());
	Ref<RefCounted> second;
	second.instantiate();
	second->set_script(script);
	owner->set_script(Variant());
	EXPECT_TRUE(script->has_instances());
	second.unref();
	EXPECT_FALSE(script->has_instances());
}
