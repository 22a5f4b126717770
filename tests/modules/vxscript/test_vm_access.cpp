// Construction, calls, member, static and global access, await on plain
// values, and every instruction that meets a freed object.

#include "codegen_test_util.h"
#include "vm_code_builder.h"
#include "vm_test_support.h"

#include "core/object/class_db.h"
#include "modules/vxscript/vxscript_language.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"

#include "test_support/error_capture.h"

#include <gtest/gtest.h>

using F = VXScriptFunction;

TEST(VXScriptVMAccess, LiteralsBuildFreshContainers) {
	F f;
	VMCode w(f);
	f.instruction_args_size = 5;
	const int32_t key = w.c(String("k"));
	// [1, 2, 3] into slot 3, {"k": 1, "k": 2} into slot 4, the element
	// address equal to the destination in slot 5.
	w.op(F::OPCODE_CONSTRUCT_ARRAY, { 4, w.c(int64_t(1)), w.c(int64_t(2)), w.c(int64_t(3)), VMCode::s(3), 3 });
	w.op(F::OPCODE_CONSTRUCT_DICTIONARY, { 5, key, w.c(int64_t(1)), key, w.c(int64_t(2)), VMCode::s(4), 2 });
	w.op(F::OPCODE_ASSIGN, { VMCode::s(5), w.c(String("self")) });
	w.op(F::OPCODE_CONSTRUCT_ARRAY, { 2, VMCode::s(5), VMCode::s(5), 1 });
	w.op(F::OPCODE_CONSTRUCT_ARRAY, { 4, VMCode::s(3), VMCode::s(4), VMCode::s(5), VMCode::s(6), 3 });
	w.op(F::OPCODE_RETURN, { VMCode::s(6) });
	w.finish(7);
	EXPECT_EQ(String(vm_call(f, {})), String("[[1, 2, 3], { \"k\": 2 }, [\"self\"]]"));
}

TEST(VXScriptVMAccess, TypedArrayLiteralIsTyped) {
	F f;
	VMCode w(f);
	f.instruction_args_size = 3;
	w.op(F::OPCODE_CONSTRUCT_TYPED_ARRAY, { 3, w.c(int64_t(4)), VMCode::s(3), F::ADDR_NIL, 1, Variant::INT, w.name(StringName()) });
	w.op(F::OPCODE_RETURN, { VMCode::s(3) });
	w.finish(4);
	const Array array = vm_call(f, {});
	EXPECT_TRUE(array.is_typed());
	EXPECT_EQ(array.get_typed_builtin(), uint32_t(Variant::INT));
	EXPECT_EQ(array.size(), 1);
}

TEST(VXScriptVMAccess, CallsByNameContinueAfterFailure) {
	F f;
	VMCode w(f);
	f.argument_count = 1;
	f.instruction_args_size = 4;
	// A missing method leaves the destination as the call left it and goes
	// on; then "size" on the argument.
	w.op(F::OPCODE_CALL_RETURN, { 2, VMCode::s(3), VMCode::s(4), 0, w.name("no_such_method") });
	w.op(F::OPCODE_CALL_RETURN, { 2, VMCode::s(3), VMCode::s(5), 0, w.name("size") });
	w.op(F::OPCODE_CALL_UTILITY, { 2, w.c(int64_t(-7)), VMCode::s(6), 1, w.name("abs") });
	w.op(F::OPCODE_CONSTRUCT_ARRAY, { 4, VMCode::s(4), VMCode::s(5), VMCode::s(6), VMCode::s(7), 3 });
	w.op(F::OPCODE_RETURN, { VMCode::s(7) });
	w.finish(8);
	EXPECT_EQ(String(vm_call(f, { Array({ 1, 2 }) })), String("[<null>, 2, 7]"));
}

TEST(VXScriptVMAccess, BaseCallsFindTheNearestBaseAndInitSucceedsWithoutOne) {
	VMTestScript *leaf = memnew(VMTestScript);
	VMTestScript *middle = memnew(VMTestScript);
	VMTestScript *root = memnew(VMTestScript);
	leaf->base_class = middle;
	middle->base_class = root;
	// root.twice(x) = x * 2, two levels up from the caller.
	F *twice = memnew(F);
	{
		VMCode w(*twice);
		twice->argument_count = 1;
		twice->script = root;
		w.oper(Variant::OP_MULTIPLY, VMCode::s(3), w.c(int64_t(2)), VMCode::s(4));
		w.op(F::OPCODE_RETURN, { VMCode::s(4) });
		w.finish(5);
	}
	root->member_functions.insert("twice", twice);

	F caller;
	VMCode w(caller);
	caller.script = leaf;
	caller.argument_count = 1;
	caller.instruction_args_size = 2;
	w.op(F::OPCODE_CALL_SELF_BASE, { 1, VMCode::s(4), 0, w.name("_init") });
	w.op(F::OPCODE_CALL_SELF_BASE, { 2, VMCode::s(3), VMCode::s(4), 1, w.name("twice") });
	w.op(F::OPCODE_RETURN, { VMCode::s(4) });
	w.finish(5);
	EXPECT_EQ(int64_t(vm_call(caller, { int64_t(21) })), 42);

	// A name no base defines ends the call.
	F missing;
	VMCode m(missing);
	missing.script = leaf;
	missing.instruction_args_size = 1;
	m.op(F::OPCODE_ASSIGN_TRUE, { VMCode::s(3) });
	m.op(F::OPCODE_CALL_SELF_BASE, { 1, VMCode::s(4), 0, m.name("absent") });
	m.op(F::OPCODE_RETURN, { VMCode::s(3) });
	m.finish(5);
	EXPECT_EQ(vm_call(missing, {}).get_type(), Variant::NIL);

	root->member_functions.clear();
	caller.script = nullptr;
	missing.script = nullptr;
	twice->script = nullptr;
	memdelete(twice);
	memdelete(leaf);
	memdelete(middle);
	memdelete(root);
}

TEST(VXScriptVMAccess, StaticVariablesCopyASharedTableBeforeWriting) {
	VMTestScript *script = memnew(VMTestScript);
	script->static_variables.push_back(int64_t(1));
	const Vector<Variant> other = script->static_variables;
	F f;
	VMCode w(f);
	f.script = script;
	w.op(F::OPCODE_SET_STATIC_VARIABLE, { w.c(int64_t(5)), F::ADDR_CLASS, 0 });
	w.op(F::OPCODE_GET_STATIC_VARIABLE, { VMCode::s(3), F::ADDR_CLASS, 0 });
	w.op(F::OPCODE_RETURN, { VMCode::s(3) });
	w.finish(4);
	EXPECT_EQ(int64_t(vm_call(f, {})), 5);
	EXPECT_EQ(int64_t(other[0]), 1);
	f.script = nullptr;
	memdelete(script);
}

TEST(VXScriptVMAccess, GlobalsAndAwaitOnPlainValues) {
	initialize_language_classes();
	VXScriptLanguage *language = memnew(VXScriptLanguage);
	language->add_global("VMFirstGlobal", String("first"));
	language->add_named_global_constant("Autoload", int64_t(9));
	const int index = language->get_global_map()["VMFirstGlobal"];
	F f;
	VMCode w(f);
	f.instruction_args_size = 4;
	w.op(F::OPCODE_STORE_GLOBAL, { VMCode::s(3), index });
	w.op(F::OPCODE_STORE_NAMED_GLOBAL, { VMCode::s(4), w.name("Autoload") });
	// Awaiting a value that is not a signal stores it and goes on.
	w.op(F::OPCODE_AWAIT, { w.c(int64_t(5)) });
	w.op(F::OPCODE_AWAIT_RESUME, { VMCode::s(5) });
	w.op(F::OPCODE_CONSTRUCT_ARRAY, { 4, VMCode::s(3), VMCode::s(4), VMCode::s(5), VMCode::s(6), 3 });
	w.op(F::OPCODE_RETURN, { VMCode::s(6) });
	w.finish(7);
	EXPECT_EQ(String(vm_call(f, {})), String("[\"first\", 9, 5]"));
	language->remove_named_global_constant("Autoload");
	EXPECT_EQ(vm_call(f, {}).get_type(), Variant::NIL); // Absent autoload: ends.
	memdelete(language);
}

TEST(VXScriptVMAccess, RefusedCallsLeaveTheStackOverflowTextWhenTracked) {
	initialize_language_classes();
	VXScriptLanguage *language = memnew(VXScriptLanguage);
	language->set_settings(VXScriptLanguage::MAX_CALL_STACK_DEFAULT, true, false);
	language->set_debug_error_text(String());
	// A frame far beyond the stack budget is refused at once.
	F f;
	VMCode w(f);
	w.op(F::OPCODE_RETURN, { w.c(int64_t(1)) });
	w.finish(F::MAX_STACK_BYTES / sizeof(Variant) + 1);
	Callable::CallError error;
	EXPECT_EQ(vm_call(f, {}, &error).get_type(), Variant::NIL);
	EXPECT_EQ(error.error, Callable::CallError::CALL_OK);
	EXPECT_TRUE(language->get_debug_error_text().begins_with("Stack overflow (stack size: "));
	EXPECT_EQ(language->get_call_stack_size(), 0u);
	memdelete(language);
}

TEST(VXScriptVMAccess, FreedObjectsAreNeverRead) {
	Object *object = memnew(Object);
	const Variant freed = object;
	memdelete(object);
	MethodBind *get_class = ClassDB::get_method("Object", "get_class");
	ASSERT_NE(get_class, nullptr);

	for (int variant = 0; variant < 6; variant++) {
		F f;
		VMCode w(f);
		f.argument_count = 1;
		f.instruction_args_size = 2;
		f.methods.push_back(get_class);
		w.op(F::OPCODE_ASSIGN, { VMCode::s(4), w.c(String("untouched")) });
		switch (variant) {
			case 0:
				w.op(F::OPCODE_CAST_TO_NATIVE, { VMCode::s(3), VMCode::s(4), w.c(StringName("Object")) });
				break;
			case 1:
				w.op(F::OPCODE_CAST_TO_SCRIPT, { VMCode::s(3), VMCode::s(4), F::ADDR_NIL });
				break;
			case 2:
				w.op(F::OPCODE_RETURN_TYPED_NATIVE, { VMCode::s(3), w.c(StringName("Object")) });
				break;
			case 3:
				w.op(F::OPCODE_CALL_METHOD_BIND_RET, { 2, VMCode::s(3), VMCode::s(4), 0, 0 });
				break;
			case 4:
				w.op(F::OPCODE_TYPE_TEST_NATIVE, { VMCode::s(4), VMCode::s(3), w.name("Object") });
				break;
			case 5: {
				const int begin = w.op(F::OPCODE_ITERATE_BEGIN_OBJECT, { VMCode::s(5), VMCode::s(3), VMCode::s(6), 0 });
				w.op(F::OPCODE_ASSIGN_TRUE, { VMCode::s(4) }); // Loop body: must not run.
				w.patch(begin + 4, w.here());
				w.op(F::OPCODE_ASSIGN_NULL, { VMCode::s(4) });
			} break;
		}
		w.op(F::OPCODE_RETURN, { VMCode::s(4) });
		w.finish(7);
		SCOPED_TRACE(variant);
		Callable::CallError error;
		EXPECT_EQ(vm_call(f, { freed }, &error).get_type(), Variant::NIL);
		EXPECT_EQ(error.error, Callable::CallError::CALL_OK);
	}

	// A live object passes the same instructions.
	Object *live = memnew(Object);
	F f;
	VMCode w(f);
	f.argument_count = 1;
	f.instruction_args_size = 2;
	f.methods.push_back(get_class);
	w.op(F::OPCODE_CALL_METHOD_BIND_RET, { 2, VMCode::s(3), VMCode::s(4), 0, 0 });
	w.op(F::OPCODE_RETURN, { VMCode::s(4) });
	w.finish(5);
	EXPECT_EQ(String(vm_call(f, { Variant(live) })), String("Object"));
	memdelete(live);
}

// A call learns that its receiver is alive once and trusts it while no
// object is released; freeing the receiver in between must be noticed.
TEST(VXScriptVMAccess, ReceiverFreedBetweenTwoCallsIsNoticed) {
	// f(obj): a = obj.get_class(); obj.free(); b = obj.get_class(); return [a, b]
	F f;
	VMCode w(f);
	f.argument_count = 1;
	f.instruction_args_size = 3;
	w.op(F::OPCODE_CALL_RETURN, { 2, VMCode::s(3), VMCode::s(4), 0, w.name("get_class") });
	w.op(F::OPCODE_CALL, { 2, VMCode::s(3), VMCode::s(6), 0, w.name("free") });
	w.op(F::OPCODE_CALL_RETURN, { 2, VMCode::s(3), VMCode::s(5), 0, w.name("get_class") });
	w.op(F::OPCODE_CONSTRUCT_ARRAY, { 3, VMCode::s(4), VMCode::s(5), VMCode::s(7), 2 });
	w.op(F::OPCODE_RETURN, { VMCode::s(7) });
	w.finish(8);

	Object *object = memnew(Object);
	const ObjectID id = object->get_instance_id();
	ErrorCapture capture; // The call on the freed object may report.
	const Array result = vm_call(f, { Variant(object) });
	EXPECT_EQ(ObjectDB::get_instance(id), nullptr);
	ASSERT_EQ(result.size(), 2);
	EXPECT_EQ(String(result[0]), String("Object"));
	EXPECT_NE(result[1], Variant(String("Object")));

	// The same on self, which a call trusts from its start: a method that
	// frees its own object and then calls on self reads nothing freed.
	F g;
	VMCode v(g);
	g.instruction_args_size = 2;
	v.op(F::OPCODE_CALL, { 2, F::ADDR_SELF, VMCode::s(3), 0, v.name("free") });
	v.op(F::OPCODE_CALL_RETURN, { 2, F::ADDR_SELF, VMCode::s(4), 0, v.name("get_class") });
	v.op(F::OPCODE_RETURN, { VMCode::s(4) });
	v.finish(5);
	VMTestScript *script = memnew(VMTestScript);
	Object *owner = VMTestInstance::create_owner(script);
	const ObjectID owner_id = owner->get_instance_id();
	VXScriptInstanceRuntime *instance = dynamic_cast<VXScriptInstanceRuntime *>(owner->get_script_instance());
	EXPECT_EQ(vm_call(g, {}, nullptr, instance).get_type(), Variant::NIL);
	EXPECT_EQ(ObjectDB::get_instance(owner_id), nullptr);
	memdelete(script);
}

TEST(VXScriptVMAccess, JumpIfSharedTellsSharedKinds) {
	F f;
	VMCode w(f);
	f.argument_count = 1;
	const int jump = w.op(F::OPCODE_JUMP_IF_SHARED, { VMCode::s(3), 0 });
	w.op(F::OPCODE_RETURN, { w.c(false) });
	w.patch(jump + 2, w.here());
	w.op(F::OPCODE_RETURN, { w.c(true) });
	w.finish(4);
	EXPECT_TRUE(bool(vm_call(f, { Array() })));
	EXPECT_TRUE(bool(vm_call(f, { Dictionary() })));
	EXPECT_TRUE(bool(vm_call(f, { PackedByteArray() })));
	EXPECT_FALSE(bool(vm_call(f, { String("s") })));
	EXPECT_FALSE(bool(vm_call(f, { int64_t(1) })));
}
