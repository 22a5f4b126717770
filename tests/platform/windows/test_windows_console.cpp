// The standard streams: what they are connected to, standard input, and the
// terminal logger's output.

#include "platform/windows/os_windows.h"
#include "platform/windows/windows_terminal_logger.h"
#include "windows_test_support.h"

#include "core/os/logger.h"

#include <gtest/gtest.h>

namespace {

// Points one standard handle elsewhere for a scope.
class ScopedStdHandle {
	DWORD which;
	HANDLE previous;

public:
	ScopedStdHandle(DWORD p_which, HANDLE p_handle) :
			which(p_which), previous(GetStdHandle(p_which)) {
		SetStdHandle(p_which, p_handle);
	}
	~ScopedStdHandle() { SetStdHandle(which, previous); }
};

// A scratch file that captures what is written to a standard handle.
class CapturedOutput {
	ScratchDir dir;
	String path;
	HANDLE file = INVALID_HANDLE_VALUE;

public:
	explicit CapturedOutput(const char *p_name = "out") :
			dir(String("vexlo_console_") + p_name) {
		path = dir.get().path_join("captured.txt");
		SECURITY_ATTRIBUTES sa = { sizeof(sa), nullptr, TRUE };
		file = CreateFileW(wide(path.utf16()), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &sa, CREATE_ALWAYS, 0, nullptr);
	}
	~CapturedOutput() { CloseHandle(file); }
	HANDLE handle() const { return file; }
	std::string text() const {
		std::string out;
		HANDLE reader = CreateFileW(wide(path.utf16()), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
		char buffer[8192];
		DWORD read = 0;
		while (ReadFile(reader, buffer, sizeof(buffer), &read, nullptr) && read > 0) {
			out.append(buffer, read);
		}
		CloseHandle(reader);
		return out;
	}
};

void log_line(Logger &p_logger, bool p_err, const char *p_format, ...) {
	va_list args;
	va_start(args, p_format);
	p_logger.logv(p_format, args, p_err);
	va_end(args);
}

} // namespace

TEST(WindowsConsole, LineEndsBecomeCrLf) {
	struct Case {
		const char *text;
		const char *expected;
	};
	const Case cases[] = {
		{ "a\nb\n", "a\r\nb\r\n" },
		{ "a\r\nb", "a\r\nb" },
		{ "\n\n", "\r\n\r\n" },
		{ "lone\rcr", "lone\rcr" },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.text);
		EXPECT_EQ(u8(to_console_line_ends(c.text)), c.expected);
	}
}

TEST(WindowsConsole, HandleKindsFollowRedirection) {
	OS_Windows os;
	{
		CapturedOutput file;
		ScopedStdHandle out(STD_OUTPUT_HANDLE, file.handle());
		EXPECT_EQ(os.get_stdout_type(), OS::STD_HANDLE_FILE);
	}
	HANDLE read_end, write_end;
	ASSERT_TRUE(CreatePipe(&read_end, &write_end, nullptr, 0));
	{
		ScopedStdHandle err(STD_ERROR_HANDLE, write_end);
		EXPECT_EQ(os.get_stderr_type(), OS::STD_HANDLE_PIPE);
		ScopedStdHandle in(STD_INPUT_HANDLE, read_end);
		EXPECT_EQ(os.get_stdin_type(), OS::STD_HANDLE_PIPE);
	}
	{
		ScopedStdHandle out(STD_OUTPUT_HANDLE, nullptr);
		EXPECT_EQ(os.get_stdout_type(), OS::STD_HANDLE_INVALID);
	}
	CloseHandle(read_end);
	CloseHandle(write_end);
}

TEST(WindowsConsole, StandardInputReadsWhatIsWaiting) {
	OS_Windows os;
	HANDLE read_end, write_end;
	ASSERT_TRUE(CreatePipe(&read_end, &write_end, nullptr, 0));
	ScopedStdHandle in(STD_INPUT_HANDLE, read_end);
	DWORD written = 0;
	WriteFile(write_end, "hello", 5, &written, nullptr);
	// Only what is waiting comes back, not the size asked for.
	const Vector<uint8_t> buffer = os.read_buffer_from_stdin(100);
	EXPECT_EQ(std::string(reinterpret_cast<const char *>(buffer.ptr()), size_t(buffer.size())), "hello");

	const char *line = "l\xC3\xBCne one\r\nline two\r\n\r\n";
	WriteFile(write_end, line, DWORD(strlen(line)), &written, nullptr);
	EXPECT_EQ(u8(os.read_string_from_stdin(1024)), "l\u00fcne one\nline two");

	CloseHandle(write_end);
	// The writer is gone: the read fails and answers empty.
	EXPECT_TRUE(os.read_buffer_from_stdin(10).is_empty());
	EXPECT_EQ(os.read_string_from_stdin(10), String());
	CloseHandle(read_end);
}

TEST(WindowsConsole, LoggerWritesPlainCrLfTextToRedirectedStreams) {
	OS_Windows os;
	WindowsTerminalLogger logger;
	CapturedOutput out("out");
	CapturedOutput err("err");
	{
		ScopedStdHandle out_handle(STD_OUTPUT_HANDLE, out.handle());
		ScopedStdHandle err_handle(STD_ERROR_HANDLE, err.handle());
		log_line(logger, false, "\033[1;92m%s\033[0m line\n", "rich");
		log_line(logger, false, "second\r\n");
		log_line(logger, true, "problem %d\n", 7);
		// A message beyond the stack buffer is printed whole.
		const std::string long_text(5000, 'x');
		log_line(logger, false, "%s\n", long_text.c_str());
		// Reports not read on a console leave without colours.
		logger.log_error("fn", "core/file.cpp", 12, "Condition \"x\" is true.", "Explained.", false, ERROR_TYPE_WARNING);
	}
	EXPECT_EQ(out.text(), "rich line\r\nsecond\r\n" + std::string(5000, 'x') + "\r\n");
	EXPECT_EQ(err.text(), "problem 7\r\nWARNING: Explained.\r\n   at: fn (core/file.cpp:12)\r\n");
}

TEST(WindowsConsole, LoggerObeysThePrintSwitches) {
	OS_Windows os;
	CapturedOutput out;
	{
		ScopedStdHandle out_handle(STD_OUTPUT_HANDLE, out.handle());
		os.set_stdout_enabled(false);
		os.print("hidden\n");
		os.set_stdout_enabled(true);
		os.print("shown\n");
	}
	EXPECT_EQ(out.text(), "shown\r\n");
}
