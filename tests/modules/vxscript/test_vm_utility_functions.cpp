// The language's own utility functions: the table, the value functions
// (range near the 64-bit limits above all), the stack functions and the
// callable that holds a utility function as a value; a failed call into a
// typed temporary, and members restored from saved data.

#include "vm_code_builder.h"
#include "vm_test_support.h"

#include "core/math/color.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"
#include "modules/vxscript/vxscript_language.h"
#include "modules/vxscript/vxscript_utility_callable.h"
#include "modules/vxscript/vxscript_utility_functions.h"
#include "modules/vxscript/vxscript_vm_stack.h"
#include "test_support/error_capture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

using F = VXScriptFunction;
using U = VXScriptUtilityFunctions;

namespace {

class VXScriptUtilityTest : public testing::Test {
protected:
	void SetUp() override { U::register_functions(); }
	void TearDown() override { U::unregister_functions(); }

	struct Result {
		Variant value;
		Callable::CallError error;
	};
	static Result run(U::FunctionPtr p_function, std::initializer_list<Variant> p_args, const Variant &p_initial = Variant()) {
		std::vector<Variant> args(p_args);
		std::vector<const Variant *> pointers;
		for (const Variant &arg : args) {
			pointers.push_back(&arg);
		}
		Result result;
		result.value = p_initial;
		p_function(&result.value, pointers.data(), int(pointers.size()), result.error);
		return result;
	}
};

Array ints(std::initializer_list<int64_t> p_values) {
	Array array;
	for (int64_t value : p_values) {
		array.push_back(value);
	}
	return array;
}

constexpr int64_t I64_MAX = std::numeric_limits<int64_t>::max();
constexpr int64_t I64_MIN = std::numeric_limits<int64_t>::min();

TEST_F(VXScriptUtilityTest, TableListsItsFunctionsInOrderWithTheirFlags) {
	List<StringName> names;
	U::get_function_list(&names);
	std::vector<String> listed;
	for (const StringName &name : names) {
		listed.push_back(name);
	}
	const std::vector<String> expected = { "convert", "type_exists", "char", "ord", "range", "load", "inst_to_dict", "dict_to_inst", "Color8", "print_debug", "print_stack", "get_stack", "len", "is_instance_of" };
	EXPECT_EQ(listed, expected);
	EXPECT_FALSE(U::function_exists("_char"));
	EXPECT_TRUE(U::is_function_vararg("range"));
	EXPECT_TRUE(U::is_function_constant("len"));
	EXPECT_FALSE(U::is_function_constant("range"));
	EXPECT_TRUE(U::has_function_return_value("convert"));
	EXPECT_FALSE(U::has_function_return_value("print_stack"));
	EXPECT_EQ(U::get_function_argument_count("Color8"), 4);
	EXPECT_EQ(U::get_function_info("Color8").default_arguments.size(), 1);
	EXPECT_EQ(U::get_function_argument_type("Color8", 0), Variant::INT);
	EXPECT_EQ(U::get_function_return_class("load"), StringName("Resource"));
	EXPECT_EQ(U::get_function_return_class("inst_to_dict"), StringName());
	{
		ErrorCapture capture;
		EXPECT_EQ(U::get_function_argument_type("Color8", 4), Variant::NIL);
		EXPECT_EQ(U::get_function("nope"), nullptr);
		EXPECT_EQ(capture.count(), 2u);
		EXPECT_TRUE(capture.contains("Parameter \"info\" is null."));
	}
	{
		ErrorCapture capture;
		U::_register_function("len", MethodInfo("len"), nullptr, false);
		EXPECT_EQ(capture.count(), 1u);
		EXPECT_NE(U::get_function("len"), nullptr);
	}
	U::unregister_functions();
	EXPECT_FALSE(U::function_exists("len"));
	List<StringName> none;
	U::get_function_list(&none);
	EXPECT_TRUE(none.is_empty());
}

TEST_F(VXScriptUtilityTest, RangeCountsAndValuesIncludingTheSixtyFourBitLimits) {
	struct Case {
		std::vector<Variant> args;
		Array expected;
	};
	const std::vector<Case> cases = {
		{ { 5 }, ints({ 0, 1, 2, 3, 4 }) },
		{ { 2, 5 }, ints({ 2, 3, 4 }) },
		{ { 0, 10, 3 }, ints({ 0, 3, 6, 9 }) },
		{ { 10, 0, -3 }, ints({ 10, 7, 4, 1 }) },
		{ { 5, 5, 1 }, Array() },
		{ { 0, 5, -1 }, Array() },
		{ { 0 }, Array() },
		{ { -3 }, Array() },
		// Near the limits: one element each, where the unchecked count
		// loops for ages or overflows to a negative size.
		{ { I64_MAX - 1, I64_MAX, 5 }, ints({ I64_MAX - 1 }) },
		{ { 0, I64_MAX, I64_MAX }, ints({ 0 }) },
		{ { I64_MIN + 1, I64_MIN, -5 }, ints({ I64_MIN + 1 }) },
		{ { I64_MIN, I64_MAX, I64_MAX }, ints({ I64_MIN, -1, I64_MAX - 1 }) },
		{ { I64_MAX, I64_MIN, I64_MIN }, ints({ I64_MAX, -1 }) },
		{ { I64_MAX - 2, I64_MAX }, ints({ I64_MAX - 2, I64_MAX - 1 }) },
	};
	for (const Case &c : cases) {
		std::vector<const Variant *> pointers;
		for (const Variant &arg : c.args) {
			pointers.push_back(&arg);
		}
		Variant result;
		Callable::CallError error;
		vxscript_utility::range(&result, pointers.data(), int(pointers.size()), error);
		EXPECT_EQ(error.error, Callable::CallError::CALL_OK);
		EXPECT_EQ(result, Variant(c.expected)) << c.args[0].stringify().utf8().get_data() << " " << (c.args.size() > 1 ? c.args[1].stringify() : String()).utf8().get_data();
	}
}

TEST_F(VXScriptUtilityTest, RangeFailures) {
	Result zero = run(vxscript_utility::range, { 1, 2, 0 });
	EXPECT_EQ(zero.error.error, Callable::CallError::CALL_INVALID_ARGUMENT);
	EXPECT_EQ(zero.error.argument, 2);
	EXPECT_EQ(zero.value, Variant("Step argument is zero!"));
	for (const Result &big : { run(vxscript_utility::range, { int64_t(2147483648) }), run(vxscript_utility::range, { 0, int64_t(2147483648) }), run(vxscript_utility::range, { I64_MIN, I64_MAX, 1 }) }) {
		EXPECT_EQ(big.error.error, Callable::CallError::CALL_METHOD_NOT_FOUND);
		EXPECT_EQ(big.value, Variant("Range too big."));
	}
	// No argument, or four: nothing changes.
	for (const Result &untouched : { run(vxscript_utility::range, {}, 7), run(vxscript_utility::range, { 1, 2, 3, 4 }, 7) }) {
		EXPECT_EQ(untouched.error.error, Callable::CallError::CALL_OK);
		EXPECT_EQ(untouched.value, Variant(7));
	}
}

TEST_F(VXScriptUtilityTest, ValueFunctions) {
	EXPECT_EQ(run(vxscript_utility::_char, { 65 }).value, Variant("A"));
	for (int64_t bad : { int64_t(-1), int64_t(4294967296) }) {
		Result r = run(vxscript_utility::_char, { bad });
		EXPECT_EQ(r.error.error, Callable::CallError::CALL_INVALID_ARGUMENT);
		EXPECT_EQ(r.error.expected, int(Variant::INT));
	}
	EXPECT_EQ(run(vxscript_utility::ord, { "A" }).value, Variant(65));
	EXPECT_EQ(run(vxscript_utility::ord, { 7 }).value, Variant(55));
	EXPECT_EQ(run(vxscript_utility::ord, { "ab" }).error.expected, int(Variant::STRING));
	EXPECT_EQ(run(vxscript_utility::ord, { "" }).error.error, Callable::CallError::CALL_INVALID_ARGUMENT);

	EXPECT_EQ(run(vxscript_utility::len, { String::utf8("caf\xc3\xa9s") }).value, Variant(5));
	EXPECT_EQ(run(vxscript_utility::len, { StringName("four") }).value, Variant(4));
	EXPECT_EQ(run(vxscript_utility::len, { ints({ 1, 2, 3 }) }).value, Variant(3));
	Dictionary two;
	two[1] = 2;
	two[3] = 4;
	EXPECT_EQ(run(vxscript_utility::len, { two }).value, Variant(2));
	PackedInt32Array packed;
	packed.push_back(1);
	EXPECT_EQ(run(vxscript_utility::len, { packed }).value, Variant(1));
	Result no_length = run(vxscript_utility::len, { 3 });
	EXPECT_EQ(no_length.error.error, Callable::CallError::CALL_INVALID_ARGUMENT);
	EXPECT_EQ(no_length.value, Variant("Value of type 'int' can't provide a length."));

	EXPECT_EQ(run(vxscript_utility::Color8, { 255, 0, 0 }).value, Variant(Color(1, 0, 0, 1)));
	EXPECT_EQ(run(vxscript_utility::Color8, { 0, 0, 0, 0 }).value, Variant(Color(0, 0, 0, 0)));
	EXPECT_EQ(run(vxscript_utility::Color8, { 510, 0, 0 }).value.operator Color().r, 2.0f);

	EXPECT_EQ(run(vxscript_utility::convert, { "12", int(Variant::INT) }).value, Variant(12));
	EXPECT_EQ(run(vxscript_utility::type_exists, { StringName("Object") }).value, Variant(true));
	EXPECT_EQ(run(vxscript_utility::type_exists, { 5 }).value, Variant(false));

	EXPECT_EQ(run(vxscript_utility::is_instance_of, { 3, int(Variant::INT) }).value, Variant(true));
	EXPECT_EQ(run(vxscript_utility::is_instance_of, { 3, int(Variant::STRING) }).value, Variant(false));
	Result bad_type = run(vxscript_utility::is_instance_of, { 3, "Node" });
	EXPECT_EQ(bad_type.error.argument, 1);
	EXPECT_EQ(bad_type.value, Variant("Invalid type argument for is_instance_of(), should be a TYPE_* constant, a class or a script."));
	Object *freed = memnew(Object);
	const Variant freed_value = freed;
	memdelete(freed);
	EXPECT_EQ(run(vxscript_utility::is_instance_of, { 3, freed_value }).value, Variant("Type argument is a previously freed instance."));
}

TEST_F(VXScriptUtilityTest, StackFunctionsSeeTheTrackedCalls) {
	// Without a tracking language the stack is empty.
	EXPECT_TRUE(vxscript_vm::get_current_stack_info().is_empty());
	EXPECT_EQ(run(vxscript_utility::get_stack, {}).value, Variant(Array()));

	VXScriptLanguage *language = memnew(VXScriptLanguage);
	language->set_settings(VXScriptLanguage::MAX_CALL_STACK_DEFAULT, true, false);
	// inner(): return get_stack()  called by outer(): return inner()
	// (outer calls its base class's inner)
	VMTestScript *script = memnew(VMTestScript);
	VMTestScript *base = memnew(VMTestScript);
	script->base_class = base;
	F *inner = memnew(F);
	F *outer = memnew(F);
	inner->name = "inner";
	inner->source = "res://inner.vx";
	inner->script = base;
	outer->name = "outer";
	outer->source = "res://outer.vx";
	outer->script = script;
	base->member_functions.insert("inner", inner);
	{
		VMCode w(*inner);
		inner->instruction_args_size = 1;
		inner->script_utilities.push_back(vxscript_utility::get_stack);
		w.op(F::OPCODE_LINE, { 7 });
		w.op(F::OPCODE_CALL_SCRIPT_UTILITY, { 1, VMCode::s(3), 0, 0 });
		w.op(F::OPCODE_RETURN, { VMCode::s(3) });
		w.finish(4);
	}
	{
		VMCode w(*outer);
		outer->instruction_args_size = 2;
		w.op(F::OPCODE_LINE, { 3 });
		w.op(F::OPCODE_CALL_SELF_BASE, { 1, VMCode::s(3), 0, w.name("inner") });
		w.op(F::OPCODE_RETURN, { VMCode::s(3) });
		w.finish(4);
	}
	const Array stack = vm_call(*outer, {});
	ASSERT_EQ(stack.size(), 2);
	const Dictionary top = stack[0];
	EXPECT_EQ(top["function"], Variant("inner"));
	EXPECT_EQ(top["source"], Variant("res://inner.vx"));
	EXPECT_EQ(top["line"], Variant(7));
	EXPECT_EQ(top.keys()[0], Variant("source"));
	const Dictionary caller = stack[1];
	EXPECT_EQ(caller["function"], Variant("outer"));
	EXPECT_EQ(caller["line"], Variant(3));

	language->add_named_global_constant("ONLY_NAMED", 1);
	language->add_global("ONLY_GLOBAL", 2);
	EXPECT_TRUE(vxscript_vm::has_any_global_constant("ONLY_NAMED"));
	EXPECT_TRUE(vxscript_vm::has_any_global_constant("ONLY_GLOBAL"));
	EXPECT_FALSE(vxscript_vm::has_any_global_constant("NEITHER"));

	memdelete(outer);
	memdelete(inner);
	memdelete(script);
	memdelete(base);
	memdelete(language);
}

TEST_F(VXScriptUtilityTest, UtilityCallable) {
	Callable len_callable(memnew(VXScriptUtilityCallable("len")));
	EXPECT_EQ(len_callable.operator String(), "@VXScript::len");
	EXPECT_EQ(len_callable, Callable(memnew(VXScriptUtilityCallable("len"))));
	EXPECT_EQ(len_callable.get_method(), StringName("len"));
	EXPECT_TRUE(len_callable.get_object_id().is_null());
	EXPECT_EQ(Callable(memnew(VXScriptUtilityCallable("absi"))).operator String(), "@GlobalScope::absi");

	VXScriptUtilityCallable *unknown_custom = nullptr;
	{
		ErrorCapture capture;
		unknown_custom = memnew(VXScriptUtilityCallable("no_such_function"));
		EXPECT_TRUE(capture.contains("Unknown utility function \"no_such_function\"."));
	}
	Callable unknown(unknown_custom);
	EXPECT_EQ(unknown.operator String(), "<invalid scope>::no_such_function");
	bool valid = true;
	EXPECT_EQ(unknown.get_argument_count(&valid), 0);
	EXPECT_FALSE(valid);
	Callable::CallError error;
	Variant result;
	// Called on the custom object itself: a Callable refuses invalid
	// targets before reaching it.
	unknown_custom->call(nullptr, 0, result, error);
	EXPECT_EQ(error.error, Callable::CallError::CALL_METHOD_NOT_FOUND);
	EXPECT_EQ(result, Variant("Trying to call invalid utility function \"no_such_function\"."));

	Callable color8(memnew(VXScriptUtilityCallable("Color8")));
	EXPECT_EQ(color8.get_argument_count(&valid), 4);
	EXPECT_TRUE(valid);
	const Variant a = 255, b = 0;
	const Variant *three[] = { &a, &b, &b };
	error = Callable::CallError();
	color8.callp(three, 3, result, error);
	EXPECT_EQ(error.error, Callable::CallError::CALL_OK);
	EXPECT_EQ(result, Variant(Color(1, 0, 0, 1)));
	error = Callable::CallError();
	color8.callp(three, 2, result, error);
	EXPECT_EQ(error.error, Callable::CallError::CALL_TOO_FEW_ARGUMENTS);
	EXPECT_EQ(error.expected, 3);
}

TEST_F(VXScriptUtilityTest, FailedCallIntoTypedTemporaryLeavesTheTypesDefault) {
	// tmp: Array = range(1, 2, 0); return tmp.size() -- the validated size
	// call trusts the slot's Array type; the failure's message must not be
	// left in it.
	VMTestScript *script = memnew(VMTestScript);
	F *f = memnew(F);
	f->script = script;
	VMCode w(*f);
	f->instruction_args_size = 4;
	f->script_utilities.push_back(vxscript_utility::range);
	f->temporary_slots.push_back({ 4, Variant::ARRAY });
	const int32_t from = w.c(1), to = w.c(2), step = w.c(0);
	w.op(F::OPCODE_CALL_SCRIPT_UTILITY, { 4, from, to, step, VMCode::s(4), 3, 0 });
	w.op(F::OPCODE_RETURN, { VMCode::s(4) });
	w.finish(5);
	const Variant result = vm_call(*f, {});
	EXPECT_EQ(result.get_type(), Variant::ARRAY);
	EXPECT_EQ(result, Variant(Array()));
	memdelete(f);
	memdelete(script);
}

TEST_F(VXScriptUtilityTest, SavedValuesIntoTypedMembersConvertOrKeepTheInitialValue) {
	VXScriptDataType int_array;
	int_array.kind = VXScriptDataType::BUILTIN;
	int_array.builtin_type = Variant::ARRAY;
	VXScriptDataType int_type;
	int_type.kind = VXScriptDataType::BUILTIN;
	int_type.builtin_type = Variant::INT;
	int_array.set_container_element_type(0, int_type);
	VXScriptDataType float_type;
	float_type.kind = VXScriptDataType::BUILTIN;
	float_type.builtin_type = Variant::FLOAT;

	Variant member = Array(ints({ 1 }), Variant::INT, StringName(), Variant());
	// A String where Array[int] is declared: the member keeps its value.
	EXPECT_FALSE(vxscript_utility::store_typed_member(int_array, "not an array", member));
	EXPECT_EQ(member, Variant(ints({ 1 })));
	// An untyped array of ints becomes an Array[int].
	EXPECT_TRUE(vxscript_utility::store_typed_member(int_array, ints({ 4, 5 }), member));
	EXPECT_EQ(member.operator Array().get_typed_builtin(), uint32_t(Variant::INT));
	EXPECT_EQ(member, Variant(ints({ 4, 5 })));
	// An array holding a String is refused whole.
	Array mixed = ints({ 1 });
	mixed.push_back("two");
	EXPECT_FALSE(vxscript_utility::store_typed_member(int_array, mixed, member));
	EXPECT_EQ(member, Variant(ints({ 4, 5 })));

	Variant number = 1.5;
	EXPECT_TRUE(vxscript_utility::store_typed_member(float_type, 3, number));
	EXPECT_EQ(number.get_type(), Variant::FLOAT);
	EXPECT_EQ(number, Variant(3.0));
	EXPECT_FALSE(vxscript_utility::store_typed_member(float_type, Dictionary(), number));
	EXPECT_EQ(number, Variant(3.0));

	Variant anything = 1;
	EXPECT_TRUE(vxscript_utility::store_typed_member(VXScriptDataType(), "text", anything));
	EXPECT_EQ(anything, Variant("text"));
}

} // namespace
