#pragma once

// The terminal logger: standard output and standard error, with failure
// reports coloured by ANSI escapes when standard error is a terminal.

#include "core/os/logger.h"

class TerminalLogger : public StdLogger {
	bool colors = false;

public:
	void log_error(const char *p_function, const char *p_file, int p_line, const char *p_code, const char *p_rationale, bool p_editor_notify = false, ErrorType p_type = ERROR_TYPE_ERROR) override;

	void set_colors_enabled(bool p_enabled) { colors = p_enabled; }
	bool are_colors_enabled() const { return colors; }

	// Colours follow whether standard error is a terminal.
	TerminalLogger();
};
