#pragma once

// A logger that keeps what it is given, for assertions on printed output.

#include "core/os/logger.h"

#include <cstdio>
#include <string>
#include <vector>

class RecordingLogger : public Logger {
public:
	struct Line {
		std::string text;
		bool err = false;
	};
	struct Report {
		std::string function;
		std::string code;
		std::string rationale;
		ErrorType type = ERROR_TYPE_ERROR;
	};

	// Owned by the composite logger; these point at the test's own records.
	std::vector<Line> *lines;
	std::vector<Report> *reports;

	RecordingLogger(std::vector<Line> *p_lines, std::vector<Report> *p_reports) :
			lines(p_lines), reports(p_reports) {}

	void logv(const char *p_format, va_list p_list, bool p_err) override {
		char buffer[4096];
		vsnprintf(buffer, sizeof(buffer), p_format, p_list);
		lines->push_back({ buffer, p_err });
	}

	void log_error(const char *p_function, const char *p_file, int p_line, const char *p_code, const char *p_rationale, bool p_editor_notify, ErrorType p_type) override {
		reports->push_back({ p_function, p_code, p_rationale, p_type });
		Logger::log_error(p_function, p_file, p_line, p_code, p_rationale, p_editor_notify, p_type);
	}
};
