#include "core/os/logger.h"

#include "core/string/print_string.h"

#include <cstdio>

bool Logger::flush_stdout_on_print = true;

bool Logger::should_log(bool p_err) {
	return p_err ? print_error_enabled.load(std::memory_order_relaxed) : print_line_enabled.load(std::memory_order_relaxed);
}

const char *Logger::error_type_text(ErrorType p_type) {
	return error_type_word(p_type);
}

void Logger::log_error(const char *p_function, const char *p_file, int p_line, const char *p_code, const char *p_rationale, bool p_editor_notify, ErrorType p_type) {
	if (!should_log(true)) {
		return;
	}
	const char *message = (p_rationale && p_rationale[0]) ? p_rationale : p_code;
	logf_error("%s: %s\n", error_type_text(p_type), message ? message : "");
	logf_error("   at: %s (%s:%i)\n", p_function ? p_function : "", p_file ? p_file : "", p_line);
}

void Logger::logf(const char *p_format, ...) {
	if (!should_log(false)) {
		return;
	}
	va_list list;
	va_start(list, p_format);
	logv(p_format, list, false);
	va_end(list);
}

void Logger::logf_error(const char *p_format, ...) {
	if (!should_log(true)) {
		return;
	}
	va_list list;
	va_start(list, p_format);
	logv(p_format, list, true);
	va_end(list);
}

void StdLogger::logv(const char *p_format, va_list p_list, bool p_err) {
	if (!should_log(p_err)) {
		return;
	}
	if (p_err) {
		vfprintf(stderr, p_format, p_list);
	} else {
		vprintf(p_format, p_list);
		if (flush_stdout_on_print) {
			fflush(stdout);
		}
	}
}

CompositeLogger::CompositeLogger(const Vector<Logger *> &p_loggers) :
		loggers(p_loggers) {
}

CompositeLogger::~CompositeLogger() {
	for (int i = 0; i < loggers.size(); i++) {
		memdelete(loggers[i]);
	}
}

void CompositeLogger::logv(const char *p_format, va_list p_list, bool p_err) {
	if (!should_log(p_err)) {
		return;
	}
	for (int i = 0; i < loggers.size(); i++) {
		// Each logger consumes its own copy of the argument list.
		va_list list_copy;
		va_copy(list_copy, p_list);
		loggers[i]->logv(p_format, list_copy, p_err);
		va_end(list_copy);
	}
}

void CompositeLogger::log_error(const char *p_function, const char *p_file, int p_line, const char *p_code, const char *p_rationale, bool p_editor_notify, ErrorType p_type) {
	if (!should_log(true)) {
		return;
	}
	for (int i = 0; i < loggers.size(); i++) {
		loggers[i]->log_error(p_function, p_file, p_line, p_code, p_rationale, p_editor_notify, p_type);
	}
}

void CompositeLogger::add_logger(Logger *p_logger) {
	ERR_FAIL_NULL(p_logger);
	loggers.push_back(p_logger);
}

Logger *CompositeLogger::get_logger(int p_index) const {
	ERR_FAIL_INDEX_V(p_index, loggers.size(), nullptr);
	return loggers[p_index];
}

size_t strip_ansi_escapes(char *p_text, size_t p_length) {
	size_t out = 0;
	for (size_t i = 0; i < p_length; i++) {
		if (p_text[i] == '\x1b' && i + 1 < p_length && p_text[i + 1] == '[') {
			size_t j = i + 2;
			// Parameter and intermediate bytes, then one final byte.
			while (j < p_length && uint8_t(p_text[j]) >= 0x20 && uint8_t(p_text[j]) <= 0x3F) {
				j++;
			}
			if (j < p_length && uint8_t(p_text[j]) >= 0x40 && uint8_t(p_text[j]) <= 0x7E) {
				i = j;
				continue;
			}
		}
		p_text[out++] = p_text[i];
	}
	return out;
}
