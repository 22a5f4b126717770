#include "core/string/string_builder.h"

#include "core/error/error_macros.h"

#include <cstring>

void StringBuilder::append(const String &p_string) {
	if (p_string.is_empty()) {
		return;
	}
	strings.push_back(p_string);
	appended_strings.push_back(-1);
	string_length += p_string.length();
}

void StringBuilder::append(const char *p_cstring) {
	ERR_FAIL_NULL(p_cstring);
	const size_t len = strlen(p_cstring);
	const uint32_t old_size = c_string_bytes.size();
	// The pieces can never make a String longer than this, so refuse early.
	ERR_FAIL_COND_MSG(len > size_t(INT32_MAX) - old_size, "Too much text appended to a StringBuilder.");
	if (len > 0) {
		c_string_bytes.resize(old_size + uint32_t(len));
		memcpy(c_string_bytes.ptr() + old_size, p_cstring, len);
	}
	appended_strings.push_back(int32_t(len));
	string_length += int64_t(len);
}

String StringBuilder::build_string() const {
	if (string_length == 0) {
		return String();
	}
	// A String counts its code points, and its terminator, in 32 bits.
	ERR_FAIL_COND_V_MSG(string_length >= int64_t(INT32_MAX), String(), "Built text too long for a String.");

	String final_string;
	if (final_string.resize(int(string_length + 1)) != OK) {
		return String();
	}
	char32_t *w = final_string.ptrw();

	int64_t written = 0;
	uint32_t string_index = 0;
	uint32_t byte_index = 0;
	const uint8_t *bytes = reinterpret_cast<const uint8_t *>(c_string_bytes.ptr());
	for (const int32_t entry : appended_strings) {
		if (entry == -1) {
			const String &s = strings[string_index++];
			const int len = s.length();
			memcpy(w + written, s.get_data(), size_t(len) * sizeof(char32_t));
			written += len;
		} else {
			// One code point per byte, as the String C-string construction does.
			for (int32_t j = 0; j < entry; j++) {
				w[written++] = char32_t(bytes[byte_index++]);
			}
		}
	}
	w[written] = 0;
	return final_string;
}
