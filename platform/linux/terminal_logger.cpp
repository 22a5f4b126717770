#include "platform/linux/terminal_logger.h"

#include "core/os/memory.h"

#include <cstdio>
#include <cstring>
#include <unistd.h>

TerminalLogger::TerminalLogger() {
	colors = isatty(STDERR_FILENO) == 1;
	stdout_is_terminal = isatty(STDOUT_FILENO) == 1;
}

void TerminalLogger::logv(const char *p_format, va_list p_list, bool p_err) {
	const bool to_terminal = p_err ? colors : stdout_is_terminal;
	if (to_terminal) {
		StdLogger::logv(p_format, p_list, p_err);
		return;
	}
	if (!should_log(p_err)) {
		return;
	}
	va_list measure;
	va_copy(measure, p_list);
	const int length = vsnprintf(nullptr, 0, p_format, measure);
	va_end(measure);
	if (length < 0) {
		return;
	}
	char *text = static_cast<char *>(Memory::alloc_static(size_t(length) + 1));
	ERR_FAIL_NULL(text);
	vsnprintf(text, size_t(length) + 1, p_format, p_list);
	const size_t plain = strip_ansi_escapes(text, size_t(length));
	FILE *stream = p_err ? stderr : stdout;
	fwrite(text, 1, plain, stream);
	if (!p_err && flush_stdout_on_print) {
		fflush(stdout);
	}
	Memory::free_static(text);
}

void TerminalLogger::log_error(const char *p_function, const char *p_file, int p_line, const char *p_code, const char *p_rationale, bool p_editor_notify, ErrorType p_type) {
	if (!should_log(true)) {
		return;
	}
	if (!colors) {
		Logger::log_error(p_function, p_file, p_line, p_code, p_rationale, p_editor_notify, p_type);
		return;
	}

	const char *message = (p_rationale && p_rationale[0]) ? p_rationale : p_code;
	if (message == nullptr) {
		message = "";
	}
	const char *bold_color;
	const char *normal_color;
	switch (p_type) {
		case ERROR_TYPE_WARNING:
			bold_color = "\E[1;33m";
			normal_color = "\E[0;93m";
			break;
		case ERROR_TYPE_SCRIPT:
		case ERROR_TYPE_SHADER:
			bold_color = "\E[1;35m";
			normal_color = "\E[0;95m";
			break;
		case ERROR_TYPE_ERROR:
		default:
			bold_color = "\E[1;31m";
			normal_color = "\E[0;91m";
			break;
	}
	const char *gray = "\E[0;90m";
	const char *reset = "\E[0m";

	logf_error("%s%s:%s %s%s\n", bold_color, error_type_text(p_type), normal_color, message, reset);
	logf_error("%s   at: %s (%s:%i)%s\n", gray, p_function ? p_function : "", p_file ? p_file : "", p_line, reset);
}
