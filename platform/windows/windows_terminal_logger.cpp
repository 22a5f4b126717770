#include "platform/windows/windows_terminal_logger.h"

#include "core/os/memory.h"
#include "core/os/os.h"
#include "platform/windows/windows_utils.h"

#include <cstdio>

String to_console_line_ends(const String &p_text) {
	return p_text.replace("\r\n", "\n").replace("\n", "\r\n");
}

// Text goes straight to the system handle: nothing is buffered by the C
// runtime, and a redirected stream receives exactly the bytes written.
static void write_to_handle(DWORD p_std_handle, const CharString &p_text) {
	if (p_text.length() == 0) {
		return;
	}
	DWORD written = 0;
	WriteFile(GetStdHandle(p_std_handle), p_text.get_data(), DWORD(p_text.length()), &written, nullptr);
}

void WindowsTerminalLogger::logv(const char *p_format, va_list p_list, bool p_err) {
	if (!should_log(p_err)) {
		return;
	}
	char stack_buffer[1024];
	char *buffer = stack_buffer;
	va_list measure;
	va_copy(measure, p_list);
	const int length = vsnprintf(stack_buffer, sizeof(stack_buffer), p_format, measure);
	va_end(measure);
	if (length < 0) {
		return;
	}
	if (length >= int(sizeof(stack_buffer))) {
		// A long message: format again into a block of its size.
		buffer = static_cast<char *>(Memory::alloc_static(size_t(length) + 1));
		ERR_FAIL_NULL(buffer);
		vsnprintf(buffer, size_t(length) + 1, p_format, p_list);
	}
	size_t size = size_t(length);
	// Logs that are not read on a console stay plain text, as on every other
	// platform: the escapes of rich lines would only be noise in a file.
	OS *os = OS::get_singleton();
	const OS::StdHandleType kind = os ? (p_err ? os->get_stderr_type() : os->get_stdout_type()) : OS::STD_HANDLE_UNKNOWN;
	if (kind != OS::STD_HANDLE_CONSOLE) {
		size = strip_ansi_escapes(buffer, size);
	}
	const String text = to_console_line_ends(String::utf8(buffer, int(size)));
	if (buffer != stack_buffer) {
		Memory::free_static(buffer);
	}
	write_to_handle(p_err ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE, text.utf8());
}

void WindowsTerminalLogger::log_error(const char *p_function, const char *p_file, int p_line, const char *p_code, const char *p_rationale, bool p_editor_notify, ErrorType p_type) {
	if (!should_log(true)) {
		return;
	}
	OS *os = OS::get_singleton();
	HANDLE console = GetStdHandle(STD_OUTPUT_HANDLE);
	CONSOLE_SCREEN_BUFFER_INFO info;
	if (os == nullptr || os->get_stdout_type() != OS::STD_HANDLE_CONSOLE || console == nullptr || console == INVALID_HANDLE_VALUE || !GetConsoleScreenBufferInfo(console, &info)) {
		Logger::log_error(p_function, p_file, p_line, p_code, p_rationale, p_editor_notify, p_type);
		return;
	}
	const WORD previous = info.wAttributes;
	const WORD background = previous & 0xF0;

	WORD color;
	const char *label;
	const char *indent;
	switch (p_type) {
		case ERROR_TYPE_ERROR:
			color = FOREGROUND_RED;
			label = "ERROR";
			indent = "   ";
			break;
		case ERROR_TYPE_WARNING:
			color = FOREGROUND_RED | FOREGROUND_GREEN;
			label = "WARNING";
			indent = "     ";
			break;
		case ERROR_TYPE_SCRIPT:
			color = FOREGROUND_RED | FOREGROUND_BLUE;
			label = "SCRIPT ERROR";
			indent = "          ";
			break;
		case ERROR_TYPE_SHADER:
			color = FOREGROUND_GREEN | FOREGROUND_BLUE;
			label = "SHADER ERROR";
			indent = "          ";
			break;
		default:
			color = FOREGROUND_RED;
			label = "UNKNOWN ERROR";
			indent = "           ";
			break;
	}
	const bool has_rationale = p_rationale && p_rationale[0];

	SetConsoleTextAttribute(console, background | color | FOREGROUND_INTENSITY);
	logf_error("%s:", label);
	SetConsoleTextAttribute(console, background | color);
	logf_error(" %s\n", has_rationale ? p_rationale : (p_code ? p_code : ""));
	SetConsoleTextAttribute(console, FOREGROUND_INTENSITY);
	if (has_rationale) {
		logf_error("%sat: (%s:%i)\n", indent, p_file ? p_file : "", p_line);
	} else {
		logf_error("%sat: %s (%s:%i)\n", indent, p_function ? p_function : "", p_file ? p_file : "", p_line);
	}
	SetConsoleTextAttribute(console, previous);
}
