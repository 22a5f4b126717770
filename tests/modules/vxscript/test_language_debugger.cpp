// What the debugger sees of a stopped script thread: the break entry points,
// the call stack level by level, locals, globals and expressions evaluated
// at a level.

#include "codegen_test_util.h"
#include "vm_test_support.h"

#include "core/core_constants.h"
#include "core/os/thread.h"
#include "modules/vxscript/vxscript_language.h"
#include "test_support/error_capture.h"

#include <functional>
#include <thread>
#include <vector>

namespace {

// The debugger's break loop: runs the test's checks while "stopped".
std::function<void(bool, bool)> on_break;
void break_loop(ScriptLanguage *, bool p_can_continue, bool p_is_error) {
	if (on_break) {
		on_break(p_can_continue, p_is_error);
	}
}

std::vector<std::string> texts(const List<String> &p_list) {
	std::vector<std::string> out;
	for (const String &s : p_list) {
		out.push_back(s.utf8().get_data());
	}
	return out;
}

class LanguageDebuggerTest : public testing::Test {
protected:
	VXScriptLanguage *language = nullptr;
	VXScriptFunction outer;
	VXScriptFunction inner;
	Variant outer_stack[4];
	Variant inner_stack[6];
	int outer_line = 12;
	int inner_line = 40;
	int ip = 0;
	VXScriptLanguage::CallStackLevel outer_level;
	VXScriptLanguage::CallStackLevel inner_level;

	void SetUp() override {
		initialize_language_classes();
		language = memnew(VXScriptLanguage);
		language->set_settings(VXScriptLanguage::MAX_CALL_STACK_DEFAULT, true, false);
		outer.name = "outer";
		outer.source = "res://outer.vx";
		outer.stack_size = 4;
		inner.name = "inner";
		inner.source = "res://inner.vx";
		inner.stack_size = 6;
		// "x" declared on line 30, "k" (a named constant) on line 31, "gone"
		// declared and left again before line 40.
		inner.stack_debug.push_back({ 30, 3, true, StringName("x") });
		inner.stack_debug.push_back({ 31, 4, true, StringName("k") });
		inner.stack_debug.push_back({ 32, 5, true, StringName("gone") });
		inner.stack_debug.push_back({ 33, 5, false, StringName("gone") });
		inner.named_values[StringName("k")] = 99;
		inner_stack[3] = 7;
		inner_stack[4] = 1234; // The slot of a constant is not what is shown.
	}
	void TearDown() override {
		on_break = nullptr;
		VXScriptLanguage::set_debug_break_func(nullptr);
		memdelete(language);
	}
	void push_both(VXScriptInstanceRuntime *p_inner_instance = nullptr) {
		language->enter_function(&outer_level, nullptr, &outer, outer_stack, &ip, &outer_line);
		language->enter_function(&inner_level, p_inner_instance, &inner, inner_stack, &ip, &inner_line);
	}
	void pop_both() {
		language->exit_function();
		language->exit_function();
	}
};

} // namespace

TEST_F(LanguageDebuggerTest, LevelsCountFromTheInnermostCall) {
	push_both();
	EXPECT_EQ(language->debug_get_stack_level_count(), 2);
	EXPECT_EQ(language->debug_get_stack_level_line(0), 40);
	EXPECT_EQ(language->debug_get_stack_level_line(1), 12);
	inner_line = 41; // The line is read through the running call's pointer.
	EXPECT_EQ(language->debug_get_stack_level_line(0), 41);
	EXPECT_EQ(language->debug_get_stack_level_function(0), "inner");
	EXPECT_EQ(language->debug_get_stack_level_function(1), "outer");
	EXPECT_EQ(language->debug_get_stack_level_source(1), "res://outer.vx");
	EXPECT_EQ(language->debug_get_stack_level_instance(0), nullptr);

	ErrorCapture errors;
	EXPECT_EQ(language->debug_get_stack_level_line(2), -1);
	EXPECT_TRUE(errors.contains("Index p_level = 2 is out of bounds ((int)_call_stack_size = 2)."));
	EXPECT_EQ(language->debug_get_stack_level_function(-1), "");
	EXPECT_EQ(language->debug_get_stack_level_source(2), "");
	List<String> names;
	List<Variant> values;
	language->debug_get_stack_level_locals(5, &names, &values);
	language->debug_get_stack_level_members(5, &names, &values);
	EXPECT_TRUE(names.is_empty());
	EXPECT_EQ(errors.count(), 5u);
	pop_both();
}

TEST_F(LanguageDebuggerTest, LocalsShowNamedConstantsByValue) {
	push_both();
	List<String> names;
	List<Variant> values;
	language->debug_get_stack_level_locals(0, &names, &values, -1, -1);
	EXPECT_EQ(texts(names), std::vector<std::string>({ "x", "k" }));
	ASSERT_EQ(values.size(), 2u);
	EXPECT_EQ(values.front()->get(), Variant(7));
	EXPECT_EQ(values.back()->get(), Variant(99));

	// A function without variable records has no locals.
	names.clear();
	values.clear();
	language->debug_get_stack_level_locals(1, &names, &values);
	EXPECT_TRUE(names.is_empty());
	pop_both();
}

TEST_F(LanguageDebuggerTest, ExpressionsSeeLocalsAndTheOwner) {
	VMTestScript script;
	Object *owner = VMTestInstance::create_owner(&script);
	VMTestInstance *instance = static_cast<VMTestInstance *>(owner->get_script_instance());
	push_both(instance);
	EXPECT_EQ(language->debug_get_stack_level_instance(0), instance);
	EXPECT_EQ(language->debug_parse_stack_level_expression(0, "x * 2 + k"), "113");
	EXPECT_EQ(language->debug_parse_stack_level_expression(0, "get_class()"), "\"Object\"");
	EXPECT_EQ(language->debug_parse_stack_level_expression(0, "x +"), "");
	// No instance at the outer level: nothing is evaluated.
	EXPECT_EQ(language->debug_parse_stack_level_expression(1, "1 + 1"), "");
	pop_both();
	memdelete(owner);
}

TEST_F(LanguageDebuggerTest, BreaksNeedAnActiveDebugger) {
	// Without a debugger nothing changes, not even the thread's error text
	// (an earlier test on this thread may have left one).
	const String before = language->debug_get_error();
	EXPECT_FALSE(language->enter_debugger("Breakpoint"));
	EXPECT_EQ(language->debug_get_error(), before);

	VXScriptLanguage::set_debug_break_func(&break_loop);
	push_both();
	int breaks = 0;
	on_break = [&](bool p_can_continue, bool p_is_error) {
		breaks++;
		EXPECT_TRUE(p_can_continue);
		EXPECT_FALSE(p_is_error);
		EXPECT_EQ(language->debug_get_error(), "Breakpoint");
		EXPECT_EQ(language->debug_get_stack_level_count(), 2);
		EXPECT_EQ(language->debug_get_stack_level_line(0), 40);
	};
	EXPECT_TRUE(language->enter_debugger("Breakpoint"));
	on_break = [&](bool p_can_continue, bool p_is_error) {
		breaks++;
		EXPECT_FALSE(p_can_continue);
		EXPECT_TRUE(p_is_error);
		EXPECT_EQ(language->debug_get_error(), "Division by zero");
	};
	EXPECT_TRUE(language->enter_debugger("Division by zero", false));
	EXPECT_EQ(breaks, 2);
	// The error text lives only while the break does.
	EXPECT_EQ(language->debug_get_error(), "");
	pop_both();
}

TEST_F(LanguageDebuggerTest, LoadErrorsShowOneLevelOnTheMainThreadOnly) {
	VXScriptLanguage::set_debug_break_func(&break_loop);
	int breaks = 0;
	on_break = [&](bool p_can_continue, bool p_is_error) {
		breaks++;
		EXPECT_FALSE(p_can_continue);
		EXPECT_TRUE(p_is_error);
		EXPECT_EQ(language->debug_get_error(), "Parser Error: Expected end of statement.");
		EXPECT_EQ(language->debug_get_stack_level_source(0), "res://broken.vx");
	};
	// This test's thread is not the main thread.
	ASSERT_FALSE(Thread::is_main_thread());
	EXPECT_FALSE(language->enter_debugger_for_load_error("res://broken.vx", 7, "Parser Error: Expected end of statement."));
	EXPECT_EQ(breaks, 0);
	EXPECT_EQ(language->debug_get_stack_level_count(), 0);

	std::thread main_thread([&] {
		Thread::make_main_thread();
		EXPECT_TRUE(language->enter_debugger_for_load_error("res://broken.vx", 7, "Parser Error: Expected end of statement."));
		// Until the next normal break, the queries describe the load error,
		// whatever level is asked.
		EXPECT_EQ(language->debug_get_stack_level_count(), 1);
		EXPECT_EQ(language->debug_get_stack_level_line(5), 7);
		EXPECT_EQ(language->debug_get_stack_level_line(-3), 7);
		EXPECT_EQ(language->debug_get_stack_level_function(0), "");
		EXPECT_EQ(language->debug_get_stack_level_instance(0), nullptr);
		EXPECT_EQ(language->debug_parse_stack_level_expression(0, "1 + 1"), "");
		EXPECT_EQ(language->debug_get_error(), "");

		on_break = nullptr;
		EXPECT_TRUE(language->enter_debugger("Breakpoint"));
		EXPECT_EQ(language->debug_get_stack_level_count(), 0);
		Thread::release_main_thread();
	});
	main_thread.join();
	EXPECT_EQ(breaks, 1);
}

TEST_F(LanguageDebuggerTest, GlobalsLeaveOutClassesConstantsAndPublicNames) {
	if (CoreConstants::get_global_constant_count() == 0) {
		CoreConstants::register_global_constants();
	}
	language->init();
	language->add_global(StringName("my_global"), 5);
	List<String> names;
	List<Variant> values;
	language->debug_get_globals(&names, &values, -1, -1);
	const std::vector<std::string> listed = texts(names);
	ASSERT_EQ(listed.size(), values.size());
	EXPECT_EQ(listed, std::vector<std::string>({ "my_global" }));
	EXPECT_EQ(values.front()->get(), Variant(5));
}
