#pragma once

// A String as UTF-8 std::string, so tests can compare and print engine text
// with GoogleTest's own matchers and messages.

#include "core/string/ustring.h"

#include <string>

inline std::string u8(const String &p_string) {
	const CharString text = p_string.utf8();
	return std::string(text.get_data(), size_t(text.length()));
}
