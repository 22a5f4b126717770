// The line instruction's look at the debugger: breakpoints per line and
// source, the stepping counters and their depth, and the debugger's event
// polling every 2048 executed lines. A recording debugger stands in for the
// console and network ones; where a stop happened is read from a member the
// code writes after each line marker.

#include "vm_code_builder.h"
#include "vm_test_support.h"

#include "core/debugger/engine_debugger.h"
#include "core/debugger/script_debugger.h"
#include "core/variant/array.h"

#include <gtest/gtest.h>

#include <vector>

using F = VXScriptFunction;

namespace {

class RecordingDebugger : public EngineDebugger {
public:
	VMTestInstance *instance = nullptr;
	// Member 0 at each stop: the line before the one that stopped.
	std::vector<Variant> stops;
	int polls = 0;
	// Stepping values put back when a stop resumes (-1: continue).
	int resume_lines_left = -1;
	int resume_depth = -1;

	void poll_events(bool p_is_idle) override {
		EXPECT_FALSE(p_is_idle);
		polls++;
	}
	void send_message(const String &p_msg, const Array &p_data) override {}
	void send_error(const String &p_func, const String &p_file, int p_line, const String &p_err, const String &p_descr, bool p_editor_notify, ErrorType p_type) override {}
	void debug(bool p_can_continue, bool p_is_error_breakpoint) override {
		EXPECT_TRUE(p_can_continue);
		EXPECT_FALSE(p_is_error_breakpoint);
		stops.push_back(instance->members[0]);
		EngineDebugger::get_script_debugger()->set_lines_left(resume_lines_left);
		EngineDebugger::get_script_debugger()->set_depth(resume_depth);
	}
};

class VMDebuggerLine : public testing::Test {
protected:
	VMTestScript *script = memnew(VMTestScript);
	Object *owner = VMTestInstance::create_owner(script);
	VMTestInstance *instance = static_cast<VMTestInstance *>(owner->get_script_instance());
	RecordingDebugger *debugger = memnew(RecordingDebugger);
	F f;

	// Lines 10, 11 and 12, each followed by member 0 = its line number.
	VMDebuggerLine() {
		instance->members.push_back(Variant());
		debugger->instance = instance;
		f.source = StringName("res://stepped.vx");
		VMCode w(f);
		for (int line = 10; line <= 12; line++) {
			w.op(F::OPCODE_LINE, { line });
			w.op(F::OPCODE_ASSIGN, { VMCode::m(0), w.c(int64_t(line)) });
		}
		w.op(F::OPCODE_RETURN, { VMCode::m(0) });
		w.finish(3);
		EngineDebugger::activate(debugger);
		// The counters belong to the thread, not to a debugger.
		script_debugger()->set_lines_left(-1);
		script_debugger()->set_depth(-1);
	}
	~VMDebuggerLine() override {
		EngineDebugger::deinitialize();
		memdelete(owner);
		memdelete(script);
	}

	ScriptDebugger *script_debugger() { return EngineDebugger::get_script_debugger(); }
	void run() {
		instance->members.write[0] = Variant();
		EXPECT_EQ(vm_call(f, {}, nullptr, instance), Variant(int64_t(12)));
	}
};

TEST_F(VMDebuggerLine, BreakpointStopsAtItsLineInItsSourceOnly) {
	script_debugger()->insert_breakpoint(11, StringName("res://stepped.vx"));
	script_debugger()->insert_breakpoint(12, StringName("res://other.vx"));
	run();
	// Stopped once, before line 11 ran: member 0 still says line 10.
	EXPECT_EQ(debugger->stops, std::vector<Variant>({ Variant(int64_t(10)) }));

	script_debugger()->remove_breakpoint(11, StringName("res://stepped.vx"));
	debugger->stops.clear();
	run();
	EXPECT_TRUE(debugger->stops.empty());
}

TEST_F(VMDebuggerLine, SteppingCountsLinesAtItsDepth) {
	struct Case {
		const char *name;
		int lines_left, depth;
		int resume_lines_left, resume_depth;
		std::vector<Variant> stops;
	};
	const Case cases[] = {
		// "step": the first line stops; continuing lets the rest run.
		{ "step then continue", 1, -1, -1, -1, { Variant() } },
		// Stepping on after each stop stops at every line.
		{ "step, step, step", 1, -1, 1, -1, { Variant(), Variant(int64_t(10)), Variant(int64_t(11)) } },
		{ "two lines", 2, 0, -1, -1, { Variant(int64_t(10)) } },
		// "out": lines are not counted while the depth is above zero.
		{ "depth above zero", 1, 1, -1, -1, {} },
		{ "no stepping", -1, -1, -1, -1, {} },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.name);
		debugger->stops.clear();
		debugger->resume_lines_left = c.resume_lines_left;
		debugger->resume_depth = c.resume_depth;
		script_debugger()->set_lines_left(c.lines_left);
		script_debugger()->set_depth(c.depth);
		run();
		EXPECT_EQ(debugger->stops, c.stops);
	}
	// Uncounted lines leave the counter as it was.
	EXPECT_EQ(script_debugger()->get_lines_left(), -1);
	script_debugger()->set_lines_left(1);
	script_debugger()->set_depth(1);
	run();
	EXPECT_EQ(script_debugger()->get_lines_left(), 1);
}

TEST_F(VMDebuggerLine, EventsArePolledOnTheFirstAndEvery2048thLine) {
	// 683 runs of three lines: 2049 lines, polled at the 1st and 2049th.
	for (int i = 0; i < 683; i++) {
		run();
	}
	EXPECT_EQ(debugger->polls, 2);
	EXPECT_TRUE(debugger->stops.empty());
}

TEST(VMDebuggerLineInactive, LinesRunWithoutADebugger) {
	ASSERT_FALSE(EngineDebugger::is_active());
	F f;
	VMCode w(f);
	w.op(F::OPCODE_LINE, { 1 });
	w.op(F::OPCODE_RETURN, { w.c(int64_t(5)) });
	w.finish(3);
	EXPECT_EQ(vm_call(f, {}), Variant(int64_t(5)));
}

} // namespace
