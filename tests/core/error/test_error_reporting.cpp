#include "core/error/error_macros.h"
#include "core/string/ustring.h"

#include "test_support/error_capture.h"

#include <gtest/gtest.h>

#include <string>

// The reporting functions: fallback printing, handlers, the String forms and
// index reports.

namespace {

// Turns output_ready off for the scope (reports then only reach stderr).
struct OutputNotReady {
	bool was;
	OutputNotReady() :
			was(set_output_ready(false)) {}
	~OutputNotReady() { set_output_ready(was); }
};

struct CountingHandler {
	ErrorHandlerList record;
	int calls = 0;
	std::string last_error;
	std::string last_message;
	std::string last_function;
	CountingHandler() {
		record.errfunc = [](void *p_self, const char *p_function, const char *p_file, int p_line, const char *p_error, const char *p_message, bool p_editor_notify, ErrorType p_type) {
			CountingHandler *self = static_cast<CountingHandler *>(p_self);
			self->calls++;
			self->last_error = p_error;
			self->last_message = p_message;
			self->last_function = p_function;
		};
		record.userdata = this;
	}
};

} // namespace

TEST(ErrorReporting, FallbackPrintsDetailsAndLocation) {
	OutputNotReady not_ready;
	testing::internal::CaptureStderr();
	err_print_error("func", "core/x.cpp", 12, "Condition \"a\" is true.", "");
	err_print_error("func", "core/x.cpp", 13, "Condition \"a\" is true.", "A message");
	err_print_error(nullptr, "core/x.cpp", 14, "No location", "", false, ERROR_TYPE_WARNING);
	err_print_error("f", "g", 1, "Odd type", "", false, ErrorType(7));
	const std::string out = testing::internal::GetCapturedStderr();
	EXPECT_EQ(out,
			"ERROR: Condition \"a\" is true.\n"
			"   at: func (core/x.cpp:12)\n"
			"ERROR: A message\n"
			"   at: func (core/x.cpp:13)\n"
			"WARNING: No location\n"
			"UNKNOWN ERROR: Odd type\n"
			"   at: f (g:1)\n");
}

TEST(ErrorReporting, NoHandlerRunsBeforeOutputIsReady) {
	CountingHandler h;
	add_error_handler(&h.record);
	{
		OutputNotReady not_ready;
		testing::internal::CaptureStderr();
		err_print_error("f", "file", 1, "E");
		EXPECT_EQ(testing::internal::GetCapturedStderr(), "ERROR: E\n   at: f (file:1)\n");
	}
	EXPECT_EQ(h.calls, 0);
	remove_error_handler(&h.record);
}

TEST(ErrorReporting, HandlersReceiveBothTexts) {
	ErrorCapture cap;
	err_print_error("fn", "core/a.cpp", 3, "Condition \"x\" is true.", "msg", false, ERROR_TYPE_SCRIPT);
	ASSERT_EQ(cap.count(), 1u);
	EXPECT_EQ(cap.last().function, "fn");
	EXPECT_EQ(cap.last().file, "core/a.cpp");
	EXPECT_EQ(cap.last().error, "Condition \"x\" is true.");
	EXPECT_EQ(cap.last().message, "msg");
	EXPECT_EQ(cap.last().type, ERROR_TYPE_SCRIPT);
}

TEST(ErrorReporting, StringForms) {
	ErrorCapture cap;
	const String err = U"Condition \"\u00E9\" is true.";
	const String msg = U"message \u20AC";
	err_print_error("f", "x", 1, err);
	EXPECT_EQ(cap.last().error, "Condition \"\xC3\xA9\" is true.");
	EXPECT_EQ(cap.last().message, "");
	err_print_error("f", "x", 1, err, "plain");
	EXPECT_EQ(cap.last().message, "plain");
	err_print_error("f", "x", 1, "plain error", msg);
	EXPECT_EQ(cap.last().error, "plain error");
	EXPECT_EQ(cap.last().message, "message \xE2\x82\xAC");
	err_print_error("f", "x", 1, err, msg, false, ERROR_TYPE_WARNING);
	EXPECT_EQ(cap.last().error, "Condition \"\xC3\xA9\" is true.");
	EXPECT_EQ(cap.last().message, "message \xE2\x82\xAC");
	EXPECT_EQ(cap.last().type, ERROR_TYPE_WARNING);
	err_print_error("f", "x", 1, String(), String());
	EXPECT_EQ(cap.last().error, "");
	EXPECT_EQ(cap.count(), 5u);
}

TEST(ErrorReporting, IndexErrors) {
	ErrorCapture cap;
	err_print_index_error("get", "core/t.h", 5, 5, 3, "p_index", "size()");
	EXPECT_EQ(cap.last().error, "Index p_index = 5 is out of bounds (size() = 3).");
	EXPECT_EQ(cap.last().function, "get");
	EXPECT_EQ(cap.last().type, ERROR_TYPE_ERROR);
	err_print_index_error("get", "core/t.h", 5, 5, 3, "p_index", "size()", "", false, true);
	EXPECT_EQ(cap.last().error, "FATAL: Index p_index = 5 is out of bounds (size() = 3).");
	err_print_index_error("get", "core/t.h", 5, -1, 2, "p_idx", "data->path.size()", String(U"\u00E9"));
	EXPECT_EQ(cap.last().error, "Index p_idx = -1 is out of bounds (data->path.size() = 2).");
	EXPECT_EQ(cap.last().message, "\xC3\xA9");
	err_print_index_error("get", "core/t.h", 5, INT64_MIN, INT64_MAX, "i", "n");
	EXPECT_EQ(cap.last().error, "Index i = -9223372036854775808 is out of bounds (n = 9223372036854775807).");
}

TEST(ErrorReporting, IndexMacros) {
	ErrorCapture cap;
	auto check = [](int p_index) -> int {
		ERR_FAIL_INDEX_V(p_index, 4, -1);
		return p_index;
	};
	EXPECT_EQ(check(4), -1);
	EXPECT_EQ(cap.last().error, "Index p_index = 4 is out of bounds (4 = 4).");
	EXPECT_EQ(check(2), 2);
	EXPECT_EQ(cap.count(), 1u);
}

TEST(ErrorReporting, Messages) {
	{
		OutputNotReady not_ready;
		testing::internal::CaptureStderr();
		err_print_message(String(U"m\u00E9ssage"), ERROR_TYPE_WARNING);
		EXPECT_EQ(testing::internal::GetCapturedStderr(), "WARNING: m\xC3\xA9ssage\n");
	}
	ErrorCapture cap;
	testing::internal::CaptureStderr();
	err_print_message("plain message");
	EXPECT_EQ(testing::internal::GetCapturedStderr(), "ERROR: plain message\n");
	ASSERT_EQ(cap.count(), 1u);
	EXPECT_EQ(cap.last().function, "");
	EXPECT_EQ(cap.last().file, "");
	EXPECT_EQ(cap.last().error, "plain message");
	EXPECT_EQ(cap.last().message, "");
}

TEST(ErrorReporting, ReportFromInsideAHandlerGoesToStderrOnly) {
	ErrorCapture cap;
	CountingHandler nested;
	nested.record.errfunc = [](void *p_self, const char *, const char *, int, const char *p_error, const char *, bool, ErrorType) {
		CountingHandler *self = static_cast<CountingHandler *>(p_self);
		self->calls++;
		if (self->calls == 1) {
			err_print_error("inner", "file", 2, "Nested");
			err_print_message("Nested message");
		}
	};
	add_error_handler(&nested.record);
	testing::internal::CaptureStderr();
	err_print_error("outer", "file", 1, "Outer");
	const std::string out = testing::internal::GetCapturedStderr();
	remove_error_handler(&nested.record);
	EXPECT_EQ(nested.calls, 1);
	EXPECT_NE(out.find("While attempting to print an error, another error was printed:\nERROR: Nested\n   at: inner (file:2)\n"), std::string::npos) << out;
	EXPECT_NE(out.find("While attempting to print an error, another error was printed:\nERROR: Nested message\n"), std::string::npos) << out;
	ASSERT_EQ(cap.count(), 1u);
	EXPECT_EQ(cap.last().error, "Outer");
}

TEST(ErrorReporting, HandlerRegistration) {
	ErrorCapture cap;
	CountingHandler a;
	add_error_handler(&a.record);
	add_error_handler(&a.record); // Moves to the front, never twice.
	err_print_error("f", "x", 1, "E");
	EXPECT_EQ(a.calls, 1);
	remove_error_handler(&a.record);
	remove_error_handler(&a.record); // Not registered: ignored.
	err_print_error("f", "x", 1, "E");
	EXPECT_EQ(a.calls, 1);
	EXPECT_EQ(cap.count(), 2u);
}
