#pragma once

// Sinks for everything the engine prints. The OS object owns one
// CompositeLogger that fans each message out to the loggers it holds.

#include "core/error/error_macros.h"
#include "core/templates/vector.h"

#include <cstdarg>

// printf-style format checks on member functions (argument 1 is `this`).
#ifndef _PRINTF_FORMAT_ATTRIBUTE_2_0
#define _PRINTF_FORMAT_ATTRIBUTE_2_0 __attribute__((format(printf, 2, 0)))
#define _PRINTF_FORMAT_ATTRIBUTE_2_3 __attribute__((format(printf, 2, 3)))
#endif

class Logger {
protected:
	// True when the global print switch for this kind of output is on.
	static bool should_log(bool p_err);

public:
	// When set, standard output is flushed after every line, so it interleaves
	// correctly with standard error.
	static bool flush_stdout_on_print;

	// Texts of the error types, as printed in front of a report.
	static const char *error_type_text(ErrorType p_type);

	virtual void logv(const char *p_format, va_list p_list, bool p_err) _PRINTF_FORMAT_ATTRIBUTE_2_0 = 0;
	virtual void log_error(const char *p_function, const char *p_file, int p_line, const char *p_code, const char *p_rationale, bool p_editor_notify = false, ErrorType p_type = ERROR_TYPE_ERROR);

	void logf(const char *p_format, ...) _PRINTF_FORMAT_ATTRIBUTE_2_3;
	void logf_error(const char *p_format, ...) _PRINTF_FORMAT_ATTRIBUTE_2_3;

	virtual ~Logger() {}
};

// Writes to standard output, or to standard error for error text.
class StdLogger : public Logger {
public:
	void logv(const char *p_format, va_list p_list, bool p_err) override _PRINTF_FORMAT_ATTRIBUTE_2_0;
};

// Forwards every message to each logger it holds, in order. Owns them.
class CompositeLogger : public Logger {
	Vector<Logger *> loggers;

public:
	explicit CompositeLogger(const Vector<Logger *> &p_loggers);
	~CompositeLogger() override;

	void logv(const char *p_format, va_list p_list, bool p_err) override _PRINTF_FORMAT_ATTRIBUTE_2_0;
	void log_error(const char *p_function, const char *p_file, int p_line, const char *p_code, const char *p_rationale, bool p_editor_notify, ErrorType p_type) override;

	void add_logger(Logger *p_logger);
	int get_logger_count() const { return loggers.size(); }
	Logger *get_logger(int p_index) const;
};

// Removes ANSI control sequences (ESC '[' parameters final-byte) from p_text
// in place and returns the new length. Terminal loggers use it for streams
// that are not read on a terminal.
size_t strip_ansi_escapes(char *p_text, size_t p_length);
