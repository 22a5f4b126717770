#pragma once

// Helpers for the String tests: capturing printed error lines (where text
// conversions complain) and comparing String with std::string.

#include "core/error/error_macros.h"
#include "core/string/print_string.h"
#include "core/string/ustring.h"
#include "test_support/u8.h"

#include <string>
#include <vector>

class PrintCapture {
	PrintHandlerList handler;
	bool was_ready = false;

	static void on_print(void *p_self, const String &p_text, bool p_error, bool p_rich) {
		PrintCapture *self = static_cast<PrintCapture *>(p_self);
		if (p_error) {
			self->errors.push_back(p_text.utf8().get_data());
		}
	}

public:
	std::vector<std::string> errors;

	PrintCapture() {
		handler.printfunc = on_print;
		handler.userdata = this;
		was_ready = set_output_ready(true);
		add_print_handler(&handler);
	}
	~PrintCapture() {
		remove_print_handler(&handler);
		set_output_ready(was_ready);
	}
	PrintCapture(const PrintCapture &) = delete;
	PrintCapture &operator=(const PrintCapture &) = delete;
};

inline const char *CRITICAL_PREFIX = "Unicode parsing error, some characters were replaced with \xEF\xBF\xBD (U+FFFD): ";
inline const char *PLAIN_PREFIX = "Unicode parsing error: ";

inline std::string critical(const std::string &p_msg) {
	return CRITICAL_PREFIX + p_msg;
}

inline std::string plain(const std::string &p_msg) {
	return PLAIN_PREFIX + p_msg;
}

// UTF-8 text of a String, for readable assertions.
inline std::u32string u32(const String &p_str) {
	return std::u32string(p_str.get_data(), size_t(p_str.length()));
}
