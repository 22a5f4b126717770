#include "core/string/print_string.h"

#include "core/error/error_macros.h"
#include "test_support/platform_os.h"
#include "test_support/error_capture.h"
#include "test_support/u8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct PrintedLine {
	std::string text;
	bool error = false;
	bool rich = false;
};

// Registers a print handler for its lifetime, with output marked ready so that
// handlers run, and restores both switches afterwards.
class PrintCapture {
	PrintHandlerList handler;
	bool was_ready = false;
	bool line_was_enabled = true;
	bool error_was_enabled = true;

	static void on_print(void *p_self, const String &p_string, bool p_error, bool p_rich) {
		static_cast<PrintCapture *>(p_self)->lines.push_back({ u8(p_string), p_error, p_rich });
	}

public:
	std::vector<PrintedLine> lines;

	explicit PrintCapture(bool p_ready = true) {
		handler.printfunc = on_print;
		handler.userdata = this;
		was_ready = set_output_ready(p_ready);
		line_was_enabled = print_line_enabled.load();
		error_was_enabled = print_error_enabled.load();
		add_print_handler(&handler);
	}
	~PrintCapture() {
		remove_print_handler(&handler);
		set_output_ready(was_ready);
		print_line_enabled = line_was_enabled;
		print_error_enabled = error_was_enabled;
	}
	PrintHandlerList *record() { return &handler; }
};

const std::string ESC = "\x1b";

} // namespace

TEST(PrintString, EachPrintReachesHandlersWithItsFlags) {
	struct Case {
		void (*print)(const String &);
		bool error;
		bool rich;
	} cases[] = {
		{ print_line, false, false },
		{ print_error_text, true, false },
		{ print_rich_line, false, true },
	};
	for (const Case &c : cases) {
		PrintCapture cap;
		testing::internal::CaptureStdout();
		testing::internal::CaptureStderr();
		c.print(String("[b]hello[/b]"));
		testing::internal::GetCapturedStdout();
		testing::internal::GetCapturedStderr();
		ASSERT_EQ(cap.lines.size(), 1u);
		// Handlers get the text as given, also for rich lines.
		EXPECT_EQ(cap.lines[0].text, "[b]hello[/b]");
		EXPECT_EQ(cap.lines[0].error, c.error);
		EXPECT_EQ(cap.lines[0].rich, c.rich);
	}
}

TEST(PrintString, RawTextCallsNoHandler) {
	PrintCapture cap;
	testing::internal::CaptureStdout();
	print_raw_text("raw");
	testing::internal::GetCapturedStdout();
	EXPECT_TRUE(cap.lines.empty());
}

TEST(PrintString, SwitchesGateTheirFunctions) {
	PrintCapture cap;
	print_line_enabled = false;
	testing::internal::CaptureStdout();
	print_line("hidden");
	print_rich_line("hidden");
	const std::string out = testing::internal::GetCapturedStdout();
	EXPECT_TRUE(cap.lines.empty());
	EXPECT_EQ(out.find("hidden"), std::string::npos);

	// The error switch is separate.
	testing::internal::CaptureStderr();
	print_error_text("shown");
	testing::internal::GetCapturedStderr();
	ASSERT_EQ(cap.lines.size(), 1u);
	EXPECT_EQ(cap.lines[0].text, "shown");

	print_error_enabled = false;
	print_error_text("hidden too");
	EXPECT_EQ(cap.lines.size(), 1u);
}

TEST(PrintString, RawTextIgnoresTheOutputSwitch) {
	PrintCapture cap(false);
	print_line_enabled = false;
	testing::internal::CaptureStdout();
	print_raw_text("raw");
	const std::string out = testing::internal::GetCapturedStdout();
	// The fallback always ends the text with a newline.
	EXPECT_EQ(out, "raw\n");
}

TEST(PrintString, BeforeOutputIsReadyLinesGoToTheCStreams) {
	PrintCapture cap(false);
	testing::internal::CaptureStdout();
	testing::internal::CaptureStderr();
	print_line("to stdout");
	print_error_text("to stderr");
	print_rich_line("[b]x");
	const std::string out = testing::internal::GetCapturedStdout();
	const std::string err = testing::internal::GetCapturedStderr();
	EXPECT_EQ(out, "to stdout\n" + ESC + "[1mx" + ESC + "[0m\n");
	EXPECT_EQ(err, "to stderr\n");
	EXPECT_TRUE(cap.lines.empty());
}

namespace {

int reentrant_calls = 0;

void reprinting_handler(void *, const String &p_string, bool, bool) {
	reentrant_calls++;
	print_line(String("nested ") + p_string);
}

} // namespace

TEST(PrintString, PrintFromAHandlerFallsBackWithTheNotice) {
	PrintCapture cap;
	PrintHandlerList reprinter;
	reprinter.printfunc = reprinting_handler;
	add_print_handler(&reprinter);
	reentrant_calls = 0;

	testing::internal::CaptureStdout();
	print_line("outer");
	const std::string out = testing::internal::GetCapturedStdout();
	remove_print_handler(&reprinter);

	EXPECT_EQ(reentrant_calls, 1);
	ASSERT_EQ(cap.lines.size(), 1u);
	EXPECT_EQ(cap.lines[0].text, "outer");
	EXPECT_NE(out.find("While attempting to print an error, another error was printed:\nnested outer\n"), std::string::npos);
}

namespace {

void erroring_handler(void *, const String &, bool, bool) {
	ERR_PRINT("reported from a print handler");
}

} // namespace

TEST(PrintString, ErrorFromAHandlerIsReportedNormally) {
	PrintCapture pcap;
	ErrorCapture ecap;
	PrintHandlerList h;
	h.printfunc = erroring_handler;
	add_print_handler(&h);
	testing::internal::CaptureStdout();
	testing::internal::CaptureStderr();
	print_line("x");
	testing::internal::GetCapturedStdout();
	testing::internal::GetCapturedStderr();
	remove_print_handler(&h);
	ASSERT_EQ(ecap.count(), 1u);
	EXPECT_EQ(ecap.last().error, "reported from a print handler");
	EXPECT_EQ(ecap.last().function, "erroring_handler");
}

TEST(PrintString, HandlersRunNewestFirst) {
	std::vector<int> order;
	struct Rec {
		std::vector<int> *order;
		int id;
	};
	auto cb = [](void *p_ud, const String &, bool, bool) {
		Rec *r = static_cast<Rec *>(p_ud);
		r->order->push_back(r->id);
	};
	Rec r1{ &order, 1 }, r2{ &order, 2 };
	PrintHandlerList h1, h2;
	h1.printfunc = cb;
	h1.userdata = &r1;
	h2.printfunc = cb;
	h2.userdata = &r2;
	PrintCapture cap;
	add_print_handler(&h1);
	add_print_handler(&h2);
	testing::internal::CaptureStdout();
	print_line("x");
	testing::internal::GetCapturedStdout();
	EXPECT_EQ(order, (std::vector<int>{ 2, 1 }));

	// Registering h1 again is refused and leaves the order as it was.
	order.clear();
	{
		ErrorCapture ecap;
		add_print_handler(&h1);
		EXPECT_EQ(ecap.count(), 1u);
	}
	testing::internal::CaptureStdout();
	print_line("y");
	testing::internal::GetCapturedStdout();
	EXPECT_EQ(order, (std::vector<int>{ 2, 1 }));

	remove_print_handler(&h1);
	remove_print_handler(&h2);
	order.clear();
	testing::internal::CaptureStdout();
	print_line("z");
	testing::internal::GetCapturedStdout();
	EXPECT_TRUE(order.empty());
	EXPECT_EQ(cap.lines.size(), 3u);
}

TEST(PrintString, SecondRegistrationIsRefused) {
	PrintCapture cap;
	// Linking the same record again must not make the list a loop (the print
	// below would then never end) nor deliver the line twice.
	{
		ErrorCapture ecap;
		add_print_handler(cap.record());
		ASSERT_EQ(ecap.count(), 1u);
		EXPECT_EQ(ecap.last().function, "add_print_handler");
		EXPECT_EQ(ecap.last().file, "core/string/print_string.cpp");
		EXPECT_EQ(ecap.last().error, "Condition \"already_registered\" is true.");
		EXPECT_EQ(ecap.last().message, "This print handler is already registered.");
	}
	testing::internal::CaptureStdout();
	print_line("once");
	testing::internal::GetCapturedStdout();
	EXPECT_EQ(cap.lines.size(), 1u);

	// One removal takes it out entirely; a second one is reported.
	ErrorCapture ecap;
	remove_print_handler(cap.record());
	EXPECT_TRUE(ecap.empty());
	remove_print_handler(cap.record());
	EXPECT_EQ(ecap.count(), 1u);
	testing::internal::CaptureStdout();
	print_line("after removal");
	testing::internal::GetCapturedStdout();
	EXPECT_EQ(cap.lines.size(), 1u);
	add_print_handler(cap.record()); // For the capture's own removal.
}

TEST(PrintString, RemovingAnUnregisteredHandlerIsReported) {
	ErrorCapture cap;
	PrintHandlerList never_added;
	remove_print_handler(&never_added);
	ASSERT_EQ(cap.count(), 1u);
	EXPECT_EQ(cap.last().function, "remove_print_handler");
	EXPECT_EQ(cap.last().file, "core/string/print_string.cpp");
	EXPECT_EQ(cap.last().error, "Parameter \"l\" is null.");
	EXPECT_EQ(cap.last().message, "");
}

TEST(PrintString, RichTextToAnsi) {
	struct Case {
		const char *bbcode;
		std::string ansi;
	} cases[] = {
		{ "", ESC + "[0m" },
		{ "plain", "plain" + ESC + "[0m" },
		{ "[b]bold[/b] plain", ESC + "[1mbold" + ESC + "[22m plain" + ESC + "[0m" },
		{ "[i]a[/i][u]b[/u][s]c[/s]", ESC + "[3ma" + ESC + "[23m" + ESC + "[4mb" + ESC + "[24m" + ESC + "[9mc" + ESC + "[29m" + ESC + "[0m" },
		{ "[code]x[/code]", ESC + "[2mx" + ESC + "[22m" + ESC + "[0m" },
		{ "[indent]x[/indent]", "    x" + ESC + "[0m" },
		{ "[center]x[/center]", "\n\t\t\tx" + ESC + "[0m" },
		{ "[right]x[/right]", "\n\t\t\t\t\t\tx" + ESC + "[0m" },
		{ "[url]x[/url]", "x" + ESC + "[0m" },
		// Unlisted tags stay as text.
		{ "[foo]x", "[foo]x" + ESC + "[0m" },
		{ "[]", "[]" + ESC + "[0m" },
		{ "[B]x", "[B]x" + ESC + "[0m" },
		{ "[url=x]y", "[url=x]y" + ESC + "[0m" },
		// A '[' without a later ']' is copied with the rest.
		{ "a[b", "a[b" + ESC + "[0m" },
		{ "[[b]x", "[" + ESC + "[1mx" + ESC + "[0m" },
		// Named colours in their three slots.
		{ "[color=red]r[/color]", ESC + "[91mr" + ESC + "[39m" + ESC + "[0m" },
		{ "[bgcolor=blue]b[/bgcolor]", ESC + "[104mb" + ESC + "[49m" + ESC + "[0m" },
		{ "[fgcolor=pink]p[/fgcolor]", ESC + "[38;5;218;48;5;218mp" + ESC + "[39;49m" + ESC + "[0m" },
		{ "[color=lime]", ESC + "[92m" + ESC + "[0m" },
		{ "[color=gray]", ESC + "[90m" + ESC + "[0m" },
		{ "[bgcolor=orange]", ESC + "[48;5;208m" + ESC + "[0m" },
		// Colour codes become 24-bit escapes.
		{ "[color=#ff0000]", ESC + "[38;2;255;0;0m" + ESC + "[0m" },
		{ "[color=00ff80]", ESC + "[38;2;0;255;128m" + ESC + "[0m" },
		{ "[bgcolor=#fff]", ESC + "[48;2;255;255;255m" + ESC + "[0m" },
		{ "[fgcolor=#102030]", ESC + "[38;2;16;32;48;48;2;16;32;48m" + ESC + "[0m" },
		{ "[color=nonsense]", ESC + "[38;2;0;0;0m" + ESC + "[0m" },
		{ "[color=Red]", ESC + "[38;2;255;0;0m" + ESC + "[0m" },
	};
	for (const Case &c : cases) {
		EXPECT_EQ(u8(rich_text_to_ansi(String(c.bbcode))), c.ansi) << "input: " << c.bbcode;
	}
}

TEST(PrintString, ColorNamesAndCodesAreReadAsColors) {
	struct Case {
		const char *bbcode;
		std::string ansi;
	};
	const Case cases[] = {
		// Names outside the fixed terminal table are the engine's named colours.
		{ "[color=aliceblue]", ESC + "[38;2;240;248;255m" + ESC + "[0m" },
		{ "[bgcolor=Dark Orange]", ESC + "[48;2;255;140;0m" + ESC + "[0m" },
		// Unknown text is opaque black, without a report.
		{ "[bgcolor=nothing]", ESC + "[48;2;0;0;0m" + ESC + "[0m" },
		// The fixed table comes first.
		{ "[color=red]", ESC + "[91m" + ESC + "[0m" },
	};
	ErrorCapture cap;
	for (const Case &c : cases) {
		EXPECT_EQ(u8(rich_text_to_ansi(String(c.bbcode))), c.ansi) << "input: " << c.bbcode;
	}
	EXPECT_TRUE(cap.empty());
}

TEST(PrintString, StringifyValues) {
	const String values[] = { "a", "1", "b" };
	EXPECT_EQ(u8(stringify_variants(values, 3)), "a 1 b");
	EXPECT_EQ(u8(stringify_variants(values, 1)), "a");
	EXPECT_TRUE(stringify_variants(values, 0).is_empty());
	const int numbers[] = { 3, -4 };
	EXPECT_EQ(u8(stringify_variants(numbers, 2)), "3 -4");
}

TEST(PrintString, VariadicPrintLineJoinsWithSpaces) {
	PrintCapture cap;
	testing::internal::CaptureStdout();
	print_line("a", 1, String("b"));
	print_line("n", -5, 7u, true);
	print_line(42);
	print_line(false);
	testing::internal::GetCapturedStdout();
	ASSERT_EQ(cap.lines.size(), 4u);
	EXPECT_EQ(cap.lines[0].text, "a 1 b");
	EXPECT_EQ(cap.lines[1].text, "n -5 7 true");
	EXPECT_EQ(cap.lines[2].text, "42");
	EXPECT_EQ(cap.lines[3].text, "false");
}

TEST(PrintString, WithAnOsLinesGoThroughItsLoggers) {
	PlatformOS os;
	PrintCapture cap;
	testing::internal::CaptureStdout();
	testing::internal::CaptureStderr();
	print_line("through the logger");
	print_error_text("error through the logger");
	print_rich_line("[b]rich[/b]");
	print_raw_text("raw");
	const std::string out = testing::internal::GetCapturedStdout();
	const std::string err = testing::internal::GetCapturedStderr();
	// Captured output is not a terminal, so the logger writes rich lines plain.
	EXPECT_EQ(out, "through the logger\nrich\nraw");
	EXPECT_EQ(err, "error through the logger\n");
	EXPECT_EQ(cap.lines.size(), 3u);
}

TEST(PrintString, OsOutputSwitchDropsTheLineButNotTheHandlers) {
	PlatformOS os;
	os.set_stdout_enabled(false);
	PrintCapture cap;
	testing::internal::CaptureStdout();
	print_line("quiet");
	const std::string out = testing::internal::GetCapturedStdout();
	EXPECT_EQ(out, "");
	ASSERT_EQ(cap.lines.size(), 1u);
	EXPECT_EQ(cap.lines[0].text, "quiet");
}

TEST(PrintString, VerboseFollowsTheOs) {
	EXPECT_FALSE(is_print_verbose_enabled());
	{
		PlatformOS os;
		EXPECT_FALSE(is_print_verbose_enabled());
		os.set_verbose_stdout(true);
		EXPECT_TRUE(is_print_verbose_enabled());
	}
	EXPECT_FALSE(is_print_verbose_enabled());
}
