#include "core/io/resource_loader_uid.h"

// Until the uid registry is part of the core no uid is registered: the text
// form is read so that ".uid" side files answer, and nothing resolves.

int64_t resource_loader_text_to_uid(const String &p_text) {
	if (!p_text.begins_with("uid://") || p_text == "uid://<invalid>") {
		return -1;
	}
	uint64_t uid = 0;
	for (int i = 6; i < p_text.length(); i++) {
		const char32_t c = p_text[i];
		uid *= 34;
		if (c >= 'a' && c <= 'z') {
			uid += uint64_t(c - 'a');
		} else if (c >= '0' && c <= '9') {
			uid += uint64_t(c - '0' + 25);
		} else {
			return -1;
		}
	}
	return int64_t(uid & 0x7FFFFFFFFFFFFFFFULL);
}

bool resource_loader_uid_text_to_path(const String &p_text, String &r_path) {
	(void)p_text;
	(void)r_path;
	return false;
}

int64_t resource_loader_uid_for_path(const String &p_local_path) {
	(void)p_local_path;
	return -1;
}

String resource_loader_uid_to_text(int64_t p_uid) {
	if (p_uid < 0) {
		return "uid://<invalid>";
	}
	// Base 34, most significant digit first: a-z then 0-8.
	String digits;
	uint64_t value = uint64_t(p_uid);
	do {
		const uint32_t d = uint32_t(value % 34);
		digits = char32_t(d < 25 ? 'a' + d : '0' + d - 25) + digits;
		value /= 34;
	} while (value > 0);
	return "uid://" + digits;
}
