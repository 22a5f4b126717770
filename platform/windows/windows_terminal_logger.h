#pragma once

// The logger of the Windows programs: writes straight to the standard handles
// with CR LF line ends, and colours failure reports on a console.

#include "core/os/logger.h"

class WindowsTerminalLogger : public Logger {
public:
	void logv(const char *p_format, va_list p_list, bool p_err) override _PRINTF_FORMAT_ATTRIBUTE_2_0;
	void log_error(const char *p_function, const char *p_file, int p_line, const char *p_code, const char *p_rationale, bool p_editor_notify = false, ErrorType p_type = ERROR_TYPE_ERROR) override;
};

// The text as the console gets it: every line end becomes CR LF, an existing
// CR LF is kept as it is.
String to_console_line_ends(const String &p_text);
