#include "platform/linux/terminal_logger.h"

#include <unistd.h>

TerminalLogger::TerminalLogger() {
	colors = isatty(STDERR_FILENO) == 1;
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
