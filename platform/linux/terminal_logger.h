#pragma once

// The terminal logger: standard output and standard error, with failure
// reports coloured by ANSI escapes when standard error is a terminal.

#include "core/os/logger.h"

class TerminalLogger : public StdLogger {
	bool colors = false;
	bool stdout_is_terminal = false;

public:
	// Rich lines arrive with ANSI escapes already in them; when the stream is
	// a file or a pipe they are stripped so logs stay plain text.
	void logv(const char *p_format, va_list p_list, bool p_err) override _PRINTF_FORMAT_ATTRIBUTE_2_0;
	void log_error(const char *p_function, const char *p_file, int p_line, const char *p_code, const char *p_rationale, bool p_editor_notify = false, ErrorType p_type = ERROR_TYPE_ERROR) override;

	void set_colors_enabled(bool p_enabled) { colors = p_enabled; }
	bool are_colors_enabled() const { return colors; }

	// Colours follow whether standard error is a terminal.
	TerminalLogger();
};
