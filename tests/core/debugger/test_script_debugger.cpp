// The debugger core's shared state: the breakpoint table, the per-thread
// stepping counters and break language, the active debugger's lifetime and
// its line polling.

#include "core/debugger/engine_debugger.h"
#include "core/debugger/script_debugger.h"
#include "core/variant/array.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

class CountingDebugger : public EngineDebugger {
public:
	int polls = 0;
	std::vector<ScriptLanguage *> break_languages;
	Vector<ScriptLanguage::StackInfo> stack_during_error;
	String error_text;
	// Called from inside debug(): a nested stop on the same thread.
	ScriptLanguage *nested = nullptr;

	void poll_events(bool p_is_idle) override { polls++; }
	void send_message(const String &p_msg, const Array &p_data) override {}
	void send_error(const String &p_func, const String &p_file, int p_line, const String &p_err, const String &p_descr, bool p_editor_notify, ErrorType p_type) override {
		error_text = p_err;
		stack_during_error = get_script_debugger()->get_error_stack_info();
	}
	void debug(bool p_can_continue, bool p_is_error_breakpoint) override {
		break_languages.push_back(get_script_debugger()->get_break_language());
		if (nested) {
			ScriptLanguage *inner = nested;
			nested = nullptr;
			get_script_debugger()->debug(inner);
			break_languages.push_back(get_script_debugger()->get_break_language());
		}
	}
};

class DebuggerCore : public testing::Test {
protected:
	CountingDebugger *debugger = memnew(CountingDebugger);
	void SetUp() override { EngineDebugger::activate(debugger); }
	void TearDown() override { EngineDebugger::deinitialize(); }
	ScriptDebugger *sd() { return EngineDebugger::get_script_debugger(); }
};

TEST_F(DebuggerCore, BreakpointTableKeepsOneEntryPerLineAndSource) {
	const StringName a("res://a.vx");
	const StringName b("res://b.vx");
	sd()->insert_breakpoint(4, a);
	sd()->insert_breakpoint(4, a);
	sd()->insert_breakpoint(4, b);
	EXPECT_TRUE(sd()->is_breakpoint(4, a));
	EXPECT_TRUE(sd()->is_breakpoint(4, b));
	EXPECT_FALSE(sd()->is_breakpoint(5, a));
	EXPECT_EQ(sd()->get_breakpoints().getptr(4)->size(), 2u);

	sd()->remove_breakpoint(4, a);
	EXPECT_FALSE(sd()->is_breakpoint(4, a));
	EXPECT_TRUE(sd()->is_breakpoint(4, b));
	sd()->remove_breakpoint(4, b);
	EXPECT_FALSE(sd()->get_breakpoints().has(4));
	// Nothing there: nothing changes.
	sd()->remove_breakpoint(9, a);
	EXPECT_TRUE(sd()->get_breakpoints().is_empty());

	sd()->insert_breakpoint(1, a);
	sd()->clear_breakpoints();
	EXPECT_FALSE(sd()->is_breakpoint(1, a));
	EXPECT_EQ(sd()->breakpoint_find_source("res://x.vx"), "res://x.vx");
}

TEST_F(DebuggerCore, SteppingCountersBelongToTheirThread) {
	sd()->set_lines_left(3);
	sd()->set_depth(0);
	int other_lines = 0;
	int other_depth = 0;
	std::thread other([&]() {
		other_lines = sd()->get_lines_left();
		other_depth = sd()->get_depth();
	});
	other.join();
	EXPECT_EQ(other_lines, -1);
	EXPECT_EQ(other_depth, -1);
	EXPECT_EQ(sd()->get_lines_left(), 3);
	sd()->set_lines_left(-1);
	sd()->set_depth(-1);
}

TEST_F(DebuggerCore, NestedStopsSeeTheirOwnLanguage) {
	// Any distinct addresses do: the languages are only handed around.
	ScriptLanguage *outer = reinterpret_cast<ScriptLanguage *>(uintptr_t(0x1000));
	ScriptLanguage *inner = reinterpret_cast<ScriptLanguage *>(uintptr_t(0x2000));
	debugger->nested = inner;
	sd()->debug(outer);
	EXPECT_EQ(debugger->break_languages, std::vector<ScriptLanguage *>({ outer, inner, outer }));
	EXPECT_EQ(sd()->get_break_language(), nullptr);
}

TEST_F(DebuggerCore, ErrorStackIsVisibleOnlyDuringTheReport) {
	Vector<ScriptLanguage::StackInfo> stack;
	ScriptLanguage::StackInfo frame;
	frame.file = "res://a.vx";
	frame.func = "f";
	frame.line = 7;
	stack.push_back(frame);
	sd()->send_error("f", "res://a.vx", 7, "boom", "", false, ERROR_TYPE_SCRIPT, stack);
	EXPECT_EQ(debugger->error_text, "boom");
	ASSERT_EQ(debugger->stack_during_error.size(), 1);
	EXPECT_EQ(debugger->stack_during_error[0].line, 7);
	EXPECT_TRUE(sd()->get_error_stack_info().is_empty());
}

TEST_F(DebuggerCore, LinePollAsksForEventsOnTheFirstAndEvery2048thLine) {
	for (int i = 0; i < 2049; i++) {
		debugger->line_poll();
	}
	EXPECT_EQ(debugger->polls, 2);
}

TEST(DebuggerCoreLifetime, ScriptDebuggerExistsExactlyWhileADebuggerIsActive) {
	EXPECT_FALSE(EngineDebugger::is_active());
	EXPECT_EQ(EngineDebugger::get_script_debugger(), nullptr);
	CountingDebugger *debugger = memnew(CountingDebugger);
	EngineDebugger::activate(debugger);
	EXPECT_TRUE(EngineDebugger::is_active());
	EXPECT_EQ(EngineDebugger::get_singleton(), debugger);
	ASSERT_NE(EngineDebugger::get_script_debugger(), nullptr);
	EngineDebugger::deinitialize();
	// The final poll of the shut-down happened; both are gone.
	EXPECT_FALSE(EngineDebugger::is_active());
	EXPECT_EQ(EngineDebugger::get_singleton(), nullptr);
	EXPECT_EQ(EngineDebugger::get_script_debugger(), nullptr);
	// Without a debugger, shutting down again does nothing.
	EngineDebugger::deinitialize();
}

} // namespace
