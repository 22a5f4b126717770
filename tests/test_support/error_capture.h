#pragma once

// Captures error reports through the engine's handler list, so tests can assert
// the reporting function, the check text and the message (never line numbers).

#include "core/error/error_macros.h"

#include <string>
#include <vector>

struct CapturedError {
	std::string function;
	std::string file;
	std::string error;
	std::string message;
	ErrorType type = ERROR_TYPE_ERROR;
};

class ErrorCapture {
	ErrorHandlerList handler;
	bool was_ready = false;
	static void on_error(void *p_self, const char *p_function, const char *p_file, int p_line, const char *p_error, const char *p_message, bool p_editor_notify, ErrorType p_type);

public:
	std::vector<CapturedError> errors;

	ErrorCapture();
	~ErrorCapture();
	ErrorCapture(const ErrorCapture &) = delete;
	ErrorCapture &operator=(const ErrorCapture &) = delete;

	size_t count() const { return errors.size(); }
	bool empty() const { return errors.empty(); }
	const CapturedError &last() const { return errors.back(); }
	// True when some report's check text or message contains p_text.
	bool contains(const std::string &p_text) const;
	void clear() { errors.clear(); }
};

// Turns the exit-time leak reports of the pools on for one test.
class LeakReportsOn {
	bool previous;

public:
	LeakReportsOn();
	~LeakReportsOn();
};
