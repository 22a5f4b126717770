#include "error_capture.h"

void ErrorCapture::on_error(void *p_self, const char *p_function, const char *p_file, int p_line, const char *p_error, const char *p_message, bool p_editor_notify, ErrorType p_type) {
	ErrorCapture *self = static_cast<ErrorCapture *>(p_self);
	self->errors.push_back({ p_function ? p_function : "", p_file ? p_file : "", p_error ? p_error : "", p_message ? p_message : "", p_type });
}

ErrorCapture::ErrorCapture() {
	handler.errfunc = on_error;
	handler.userdata = this;
	// Handlers run only once output is ready.
	was_ready = set_output_ready(true);
	add_error_handler(&handler);
}

ErrorCapture::~ErrorCapture() {
	remove_error_handler(&handler);
	set_output_ready(was_ready);
}

bool ErrorCapture::contains(const std::string &p_text) const {
	for (const CapturedError &e : errors) {
		if (e.error.find(p_text) != std::string::npos || e.message.find(p_text) != std::string::npos) {
			return true;
		}
	}
	return false;
}

extern bool report_leaks_at_exit;

LeakReportsOn::LeakReportsOn() :
		previous(report_leaks_at_exit) {
	report_leaks_at_exit = true;
}

LeakReportsOn::~LeakReportsOn() {
	report_leaks_at_exit = previous;
}
