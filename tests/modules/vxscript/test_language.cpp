// The language singleton: the indexed global table whose indices compiled
// code keeps, the named globals, start-up, and the per-thread call stack
// with its depth limit.

#include "codegen_test_util.h"

#include "core/core_constants.h"
#include "modules/vxscript/vxscript_language.h"
#include "modules/vxscript/vxscript_native_class.h"
#include "core/os/thread.h"
#include "test_support/error_capture.h"

#include <cmath>
#include <thread>

namespace {

class LanguageTest : public testing::Test {
protected:
	VXScriptLanguage *language = nullptr;

	void SetUp() override {
		initialize_language_classes();
		language = memnew(VXScriptLanguage);
		ASSERT_EQ(VXScriptLanguage::get_singleton(), language);
	}
	void TearDown() override {
		memdelete(language);
		EXPECT_EQ(VXScriptLanguage::get_singleton(), nullptr);
	}
};

} // namespace

TEST_F(LanguageTest, Identity) {
	EXPECT_EQ(language->get_name(), "VXScript");
	EXPECT_EQ(language->get_type(), "VXScript");
	EXPECT_EQ(language->get_extension(), "vx");
	EXPECT_TRUE(language->handles_global_class_type("VXScript"));
	EXPECT_FALSE(language->handles_global_class_type("Script"));
	EXPECT_EQ(language->get_hook_name(VXScriptLanguage::HOOK_STATIC_INIT), StringName("_static_init"));
	EXPECT_EQ(language->get_hook_name(VXScriptLanguage::HOOK_SCRIPT_SOURCE), StringName("script/source"));
}

TEST_F(LanguageTest, GlobalIndicesNeverMove) {
	language->add_global(StringName("A"), 1);
	language->add_global(StringName("B"), 2);
	language->add_global(StringName("A"), 10); // Same index, new value.
	EXPECT_EQ(language->get_global_map()[StringName("A")], 0);
	EXPECT_EQ(int(language->get_global_array()[0]), 10);

	const Variant *data = language->get_global_array();
	language->remove_global(StringName("A"));
	EXPECT_FALSE(language->get_global_map().has(StringName("A")));
	// The freed slot holds the integer 0, not nil, until it is reused.
	EXPECT_EQ(language->get_global_array()[0].get_type(), Variant::INT);
	EXPECT_EQ(int(language->get_global_array()[0]), 0);
	language->add_global(StringName("C"), 3);
	EXPECT_EQ(language->get_global_map()[StringName("C")], 0);
	EXPECT_EQ(language->get_global_map()[StringName("B")], 1);
	EXPECT_EQ(language->get_global_array(), data);
	EXPECT_EQ(language->get_global_array_size(), 2);
	language->remove_global(StringName("missing")); // Nothing happens.
}

TEST_F(LanguageTest, NamedGlobalsComeFirstInTheAnyLookup) {
	language->add_global(StringName("G"), 1);
	language->add_named_global_constant(StringName("G"), 2);
	EXPECT_EQ(int(language->get_any_global_constant(StringName("G"))), 2);
	language->remove_named_global_constant(StringName("G"));
	EXPECT_EQ(int(language->get_any_global_constant(StringName("G"))), 1);

	ErrorCapture errors;
	language->remove_named_global_constant(StringName("G"));
	EXPECT_TRUE(errors.contains("!named_globals.has(p_name)"));
	EXPECT_EQ(language->get_any_global_constant(StringName("nothing")).get_type(), Variant::NIL);
	EXPECT_TRUE(errors.contains("Could not find any global constant with name: nothing."));
}

TEST_F(LanguageTest, InitFillsConstantsMathAndEngineClasses) {
	// A name already taken keeps its value: no native class is made for it.
	if (CoreConstants::get_global_constant_count() == 0) {
		CoreConstants::register_global_constants();
	}
	language->add_global(StringName("RefCounted"), 7);
	language->init();
	const int constants = CoreConstants::get_global_constant_count();
	ASSERT_GT(constants, 0);
	EXPECT_EQ(language->get_global_map()[StringName(CoreConstants::get_global_constant_name(0))], 1); // After RefCounted.
	EXPECT_DOUBLE_EQ(double(language->get_global_by_name(StringName("PI"))), 3.141592653589793);
	EXPECT_DOUBLE_EQ(double(language->get_global_by_name(StringName("TAU"))), 6.283185307179586);
	EXPECT_TRUE(std::isinf(double(language->get_global_by_name(StringName("INF")))));
	EXPECT_TRUE(std::isnan(double(language->get_global_by_name(StringName("NAN")))));
	EXPECT_EQ(int(language->get_global_by_name(StringName("RefCounted"))), 7);
	const Variant object_class = language->get_global_by_name(StringName("Object"));
	ASSERT_EQ(object_class.get_type(), Variant::OBJECT);
	const VXScriptNativeClass *native = static_cast<const VXScriptNativeClass *>(object_class.get_validated_object());
	ASSERT_NE(native, nullptr);
	EXPECT_EQ(native->get_name(), StringName("Object"));
	// Compiled code can name the class object as a typed-assignment check.
	VXScriptByteCodeGenerator gen;
	gen.write_start(nullptr, StringName("f"), false, Variant(), VXScriptDataType());
	gen.write_assign_with_conversion(CGAddress(CGAddress::LOCAL_VARIABLE, 3, native_type("Object")), CGAddress(CGAddress::NIL));
	VXScriptFunction *f = gen.write_end();
	ASSERT_NE(f, nullptr);
	ASSERT_EQ(f->_constant_count, 1);
	EXPECT_EQ(f->constants[0], object_class);
	memdelete(f);
}

TEST_F(LanguageTest, ASecondLanguageDoesNotTakeOver) {
	ErrorCapture errors;
	VXScriptLanguage *second = memnew(VXScriptLanguage);
	EXPECT_TRUE(errors.contains("singleton"));
	EXPECT_EQ(VXScriptLanguage::get_singleton(), language);
	memdelete(second);
	EXPECT_EQ(VXScriptLanguage::get_singleton(), language);
}

TEST_F(LanguageTest, UntrackedCallsLeaveNoStack) {
	VXScriptLanguage::CallStackLevel level;
	language->enter_function(&level, nullptr, nullptr, nullptr, nullptr, nullptr);
	EXPECT_EQ(language->get_call_stack_size(), 0u);
	language->exit_function();
	EXPECT_EQ(language->get_call_stack_size(), 0u);
}

TEST_F(LanguageTest, CallStackStopsAtItsLimitAndUnwindsCleanly) {
	language->set_settings(100, true, false); // Raised to the smallest limit.
	ASSERT_EQ(language->get_max_call_stack(), 512u);
	std::vector<VXScriptLanguage::CallStackLevel> levels(515);
	int line = 0;
	ErrorCapture errors;
	for (VXScriptLanguage::CallStackLevel &level : levels) {
		language->enter_function(&level, nullptr, nullptr, nullptr, nullptr, &line);
	}
	EXPECT_EQ(language->get_call_stack_size(), 512u);
	EXPECT_EQ(language->get_debug_error_text(), "Stack overflow (stack size: 512). Check for infinite recursion in your script.");
	EXPECT_EQ(language->_get_stack_level(0), &levels[511]);
	EXPECT_EQ(language->_get_stack_level(511), &levels[0]);
	EXPECT_EQ(language->_get_stack_level(512), nullptr);
	EXPECT_TRUE(errors.contains("p_level"));
	errors.clear();
	// The three refused calls pop nothing; the others pop their own level.
	for (size_t i = 0; i < 3; i++) {
		language->exit_function();
	}
	EXPECT_EQ(language->get_call_stack_size(), 512u);
	for (size_t i = 0; i < 512; i++) {
		language->exit_function();
	}
	EXPECT_EQ(language->get_call_stack_size(), 0u);
	EXPECT_TRUE(errors.empty());
	language->exit_function();
	EXPECT_TRUE(errors.contains("Stack underflow! (Engine Bug)"));
}

TEST_F(LanguageTest, SettingsStayInTheirRange) {
	language->set_settings(5000, false, true);
	EXPECT_EQ(language->get_max_call_stack(), 2047u);
	EXPECT_FALSE(language->should_track_call_stack());
	EXPECT_TRUE(language->should_track_locals());
}

TEST_F(LanguageTest, FinishUnlinksFunctionsAndKeepsTheGlobals) {
	language->add_global(StringName("A"), 1);
	VXScriptFunction a;
	VXScriptFunction b;
	language->functions.add(&a.function_list);
	language->functions.add(&b.function_list);
	language->finish();
	EXPECT_EQ(language->functions.first(), nullptr);
	EXPECT_FALSE(a.function_list.in_list());
	EXPECT_FALSE(b.function_list.in_list());
	language->finish();
	EXPECT_EQ(int(language->get_global_by_name(StringName("A"))), 1);
}

namespace {

class LateEngineClass : public Object {
	VXCLASS(LateEngineClass, Object);
};

} // namespace

TEST_F(LanguageTest, EngineClassRegisteredAfterInitGetsAHandleOnDemand) {
	language->init();
	const int size = language->get_global_array_size();
	EXPECT_FALSE(language->get_global_map().has(StringName("LateEngineClass")));
	// Registered only now, on a thread that is main for the moment.
	std::thread helper([] {
		Thread::make_main_thread();
		LateEngineClass::initialize_class();
		Thread::release_main_thread();
	});
	helper.join();

	const int index = language->ensure_native_class_global(StringName("LateEngineClass"));
	ASSERT_EQ(index, size);
	const VXScriptNativeClass *native = static_cast<const VXScriptNativeClass *>(language->get_global_array()[index].get_validated_object());
	ASSERT_NE(native, nullptr);
	EXPECT_EQ(native->get_name(), StringName("LateEngineClass"));
	EXPECT_EQ(language->ensure_native_class_global(StringName("LateEngineClass")), index); // Once.
	EXPECT_EQ(language->ensure_native_class_global(StringName("NoSuchEngineClass")), -1);
	EXPECT_EQ(language->get_global_array_size(), size + 1);

	// A typed return to that class names its handle, not a slot past the table.
	VXScriptByteCodeGenerator gen;
	gen.write_start(nullptr, StringName("f"), false, Variant(), native_type("LateEngineClass"));
	gen.write_return(CGAddress(CGAddress::NIL), true);
	VXScriptFunction *f = gen.write_end();
	ASSERT_NE(f, nullptr);
	EXPECT_EQ(f->_code_ptr[0], FN::OPCODE_RETURN_TYPED_NATIVE);
	EXPECT_EQ(f->constants[0], language->get_global_array()[index]);
	memdelete(f);
}

TEST_F(LanguageTest, OrphanedInnerClassesAreHandedOutOnceAndOnlyAsScripts) {
	Object *not_a_script = memnew(Object);
	language->add_orphan_subclass("res://a.vx::Inner", not_a_script->get_instance_id());
	EXPECT_EQ(language->get_orphan_subclass("res://a.vx::Inner"), nullptr);
	memdelete(not_a_script);

	Object *gone = memnew(Object);
	const ObjectID id = gone->get_instance_id();
	memdelete(gone);
	language->add_orphan_subclass("res://a.vx::Gone", id);
	EXPECT_EQ(language->get_orphan_subclass("res://a.vx::Gone"), nullptr);
	EXPECT_EQ(language->get_orphan_subclass("res://a.vx::Never"), nullptr);
}
