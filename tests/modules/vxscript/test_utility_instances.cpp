// The utility functions that reach resources and instances: "load", and the
// dictionary form of an instance ("inst_to_dict") and back ("dict_to_inst").

#include "reload_run.h"

#include "core/io/resource.h"
#include "core/object/ref_counted.h"
#include "core/string/node_path.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"
#include "modules/vxscript/vxscript.h"
#include "modules/vxscript/vxscript_instance.h"
#include "modules/vxscript/vxscript_utility_functions.h"
#include "test_support/error_capture.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace {

Variant call_utility(VXScriptUtilityFunctions::FunctionPtr p_function, std::initializer_list<Variant> p_args, Callable::CallError &r_error) {
	std::vector<Variant> args(p_args);
	std::vector<const Variant *> pointers;
	for (const Variant &arg : args) {
		pointers.push_back(&arg);
	}
	r_error = Callable::CallError();
	Variant result;
	p_function(&result, pointers.data(), int(pointers.size()), r_error);
	return result;
}

const char *const SOURCE = R"(extends RefCounted
var x = 1
var y: String = "s"
var typed: int = 5
var log = []

func _init():
	log.append("init")

class Inner:
	class Deeper:
		var z = 3
)";

class UtilityInstancesTest : public testing::Test {
protected:
	TestLanguageScope language;
	Ref<VXScript> script;

	void SetUp() override {
		VXScriptUtilityFunctions::register_functions();
		script.instantiate();
		script->set_source_code(SOURCE);
		ASSERT_EQ(script->reload(), OK);
		// In the resource cache under a resource path, as a loaded script is.
		script->set_path("res://utility_instances_case.vx", true);
	}
	void TearDown() override {
		script.unref();
		VXScriptUtilityFunctions::unregister_functions();
	}
};

Array one_entry(const Variant &p_value) {
	Array array;
	array.push_back(p_value);
	return array;
}

std::vector<std::string> keys_of(const Dictionary &p_dict) {
	std::vector<std::string> keys;
	const Array list = p_dict.keys();
	for (int i = 0; i < list.size(); i++) {
		keys.push_back(list[i].operator String().utf8().get_data());
	}
	return keys;
}

} // namespace

TEST_F(UtilityInstancesTest, AnInstanceRoundTripsThroughItsDictionary) {
	Ref<RefCounted> owner;
	owner.instantiate();
	owner->set_script(script);
	ASSERT_NE(owner->get_script_instance(), nullptr);
	owner->set(StringName("x"), 2);

	Callable::CallError error;
	const Variant as_dict = call_utility(vxscript_utility::inst_to_dict, { Variant(owner) }, error);
	ASSERT_EQ(error.error, Callable::CallError::CALL_OK);
	ASSERT_EQ(as_dict.get_type(), Variant::DICTIONARY);
	Dictionary d = as_dict;
	EXPECT_EQ(keys_of(d), std::vector<std::string>({ "@subpath", "@path", "x", "y", "typed", "log" }));
	EXPECT_EQ(d["@subpath"], Variant(NodePath()));
	EXPECT_EQ(d["@path"], Variant("res://utility_instances_case.vx"));
	EXPECT_EQ(d["x"], Variant(2));
	EXPECT_EQ(d["log"], Variant(one_entry("init")));

	// Saved text in a typed member: converted when it can be, otherwise the
	// member keeps its initial value; it is never stored as the wrong type.
	d["typed"] = "not a number";
	d["y"] = 12;
	d["unknown"] = 1;
	const Variant back = call_utility(vxscript_utility::dict_to_inst, { d }, error);
	ASSERT_EQ(error.error, Callable::CallError::CALL_OK);
	Object *made = back.get_validated_object();
	ASSERT_NE(made, nullptr);
	EXPECT_EQ(made->get(StringName("x")), Variant(2));
	EXPECT_EQ(made->get(StringName("typed")).get_type(), Variant::INT);
	EXPECT_EQ(made->get(StringName("typed")), Variant(5));
	EXPECT_EQ(made->get(StringName("y")).get_type(), Variant::STRING);
	// "_init" did not run: the log is the saved one, not a fresh one.
	EXPECT_EQ(made->get(StringName("log")), Variant(one_entry("init")));
	owner->set_script(Variant());
}

TEST_F(UtilityInstancesTest, NestedClassesGiveTheirSubpath) {
	const Ref<VXScript> *inner = script->get_subclasses().getptr(StringName("Inner"));
	ASSERT_NE(inner, nullptr);
	const Ref<VXScript> *deeper = (*inner)->get_subclasses().getptr(StringName("Deeper"));
	ASSERT_NE(deeper, nullptr);
	Callable::CallError error;
	const Variant object = (*deeper)->_new(nullptr, 0, error);
	ASSERT_EQ(error.error, Callable::CallError::CALL_OK);

	const Dictionary d = call_utility(vxscript_utility::inst_to_dict, { object }, error);
	ASSERT_EQ(error.error, Callable::CallError::CALL_OK);
	EXPECT_EQ(d["@subpath"], Variant(NodePath("Inner/Deeper")));
	EXPECT_EQ(d["@path"], Variant("res://utility_instances_case.vx"));
	EXPECT_EQ(d["z"], Variant(3));

	const Variant back = call_utility(vxscript_utility::dict_to_inst, { d }, error);
	ASSERT_EQ(error.error, Callable::CallError::CALL_OK);
	ASSERT_NE(back.get_validated_object(), nullptr);
	EXPECT_EQ(back.get_validated_object()->get_script(), Variant(*deeper));
}

TEST_F(UtilityInstancesTest, FailuresSayWhatIsWrong) {
	Callable::CallError error;
	// Nothing to convert: nil, without an error.
	for (const Variant &nothing : { Variant(), Variant(3), Variant(static_cast<Object *>(nullptr)) }) {
		EXPECT_EQ(call_utility(vxscript_utility::inst_to_dict, { nothing }, error), Variant());
		EXPECT_EQ(error.error, Callable::CallError::CALL_OK);
	}
	Ref<RefCounted> plain;
	plain.instantiate();
	EXPECT_EQ(call_utility(vxscript_utility::inst_to_dict, { Variant(plain) }, error), Variant("Not a script with an instance."));
	EXPECT_EQ(error.error, Callable::CallError::CALL_INVALID_ARGUMENT);
	EXPECT_EQ(error.expected, int(Variant::OBJECT));

	// A script made at run time has no resource file.
	Ref<VXScript> unsaved;
	unsaved.instantiate();
	unsaved->set_source_code("extends RefCounted\nvar a = 1\n");
	ASSERT_EQ(unsaved->reload(), OK);
	Ref<RefCounted> owner;
	owner.instantiate();
	owner->set_script(unsaved);
	EXPECT_EQ(call_utility(vxscript_utility::inst_to_dict, { Variant(owner) }, error), Variant("Not based on a resource file."));
	owner->set_script(Variant());

	struct Case {
		Variant argument;
		const char *message;
	};
	Dictionary missing_path;
	missing_path["x"] = 1;
	Ref<Resource> not_a_script;
	not_a_script.instantiate();
	not_a_script->set_path("res://utility_instances_plain.res", true);
	Dictionary wrong_resource;
	wrong_resource["@path"] = "res://utility_instances_plain.res";
	Dictionary bad_subpath;
	bad_subpath["@path"] = "res://utility_instances_case.vx";
	bad_subpath["@subpath"] = NodePath("Inner/Nowhere");
	const Case cases[] = {
		{ Dictionary(), "Invalid instance dictionary format (missing @path)." },
		{ 42, "Invalid instance dictionary format (missing @path)." },
		{ missing_path, "Invalid instance dictionary format (missing @path)." },
		{ wrong_resource, "Invalid instance dictionary format (can't load script at @path)." },
		{ bad_subpath, "Invalid instance dictionary (invalid subclasses)." },
	};
	ErrorCapture reports; // The loader's own reports, if any.
	for (const Case &c : cases) {
		EXPECT_EQ(call_utility(vxscript_utility::dict_to_inst, { c.argument }, error), Variant(c.message)) << c.message;
		EXPECT_EQ(error.error, Callable::CallError::CALL_INVALID_ARGUMENT);
		EXPECT_EQ(error.argument, 0);
		EXPECT_EQ(error.expected, int(Variant::DICTIONARY));
	}
	// The lookup of a missing inner class leaves the table as it was.
	EXPECT_EQ(script->get_subclasses().size(), 1u);
}

TEST_F(UtilityInstancesTest, LoadGivesTheResourceOrANullObject) {
	Callable::CallError error;
	const Variant loaded = call_utility(vxscript_utility::load, { "res://utility_instances_case.vx" }, error);
	EXPECT_EQ(error.error, Callable::CallError::CALL_OK);
	EXPECT_EQ(loaded.get_validated_object(), script.ptr());

	ErrorCapture reports;
	const Variant missing = call_utility(vxscript_utility::load, { "res://no_such_file.vx" }, error);
	EXPECT_EQ(error.error, Callable::CallError::CALL_OK);
	EXPECT_EQ(missing.get_type(), Variant::OBJECT);
	EXPECT_EQ(missing.get_validated_object(), nullptr);
}
