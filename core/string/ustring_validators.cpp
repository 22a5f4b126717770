#include "core/string/ustring_ops.h"

#include "core/string/char_utils.h"
#include "core/string/ustring.h"

namespace {

// Four decimal fields of 1 to 3 digits, each at most 255, between [p_from, p_to).
bool is_ipv4(const char32_t *p_text, int p_from, int p_to) {
	int fields = 0;
	int i = p_from;
	while (true) {
		int digits = 0;
		int value = 0;
		while (i < p_to && is_digit(p_text[i])) {
			value = value * 10 + int(p_text[i] - '0');
			digits++;
			i++;
			if (digits > 3) {
				return false;
			}
		}
		if (digits == 0 || value > 255) {
			return false;
		}
		fields++;
		if (i == p_to) {
			return fields == 4;
		}
		if (p_text[i] != '.' || fields == 4) {
			return false;
		}
		i++;
	}
}

// Groups of 1 to 4 hexadecimal digits separated by ':', with at most one "::"
// standing for one or more zero groups, and optionally a dotted IPv4 address
// as the last two groups.
bool is_ipv6(const char32_t *p_text, int p_len) {
	int groups = 0;
	bool compressed = false;
	int i = 0;
	if (p_len >= 2 && p_text[0] == ':' && p_text[1] == ':') {
		compressed = true;
		i = 2;
		if (i == p_len) {
			return true; // "::"
		}
	} else if (p_len >= 1 && p_text[0] == ':') {
		return false;
	}
	while (i < p_len) {
		// Scan one group.
		const int start = i;
		while (i < p_len && is_hex_digit(p_text[i])) {
			i++;
		}
		if (i < p_len && p_text[i] == '.') {
			// Embedded IPv4: must run to the end and take two group slots.
			if (!is_ipv4(p_text, start, p_len)) {
				return false;
			}
			groups += 2;
			i = p_len;
			break;
		}
		const int digits = i - start;
		if (digits == 0 || digits > 4) {
			return false;
		}
		groups++;
		if (i == p_len) {
			break;
		}
		if (p_text[i] != ':') {
			return false;
		}
		i++;
		if (i < p_len && p_text[i] == ':') {
			if (compressed) {
				return false; // A second "::".
			}
			compressed = true;
			i++;
			if (i == p_len) {
				break;
			}
		} else if (i == p_len) {
			return false; // A trailing single ':'.
		}
	}
	return compressed ? groups <= 7 : groups == 8;
}

} // namespace

bool is_valid_ip_address_text(const String &p_text) {
	const int len = p_text.length();
	if (len > 39) {
		return false;
	}
	const char32_t *text = p_text.get_data();
	if (p_text.find_char(':') != -1) {
		return is_ipv6(text, len);
	}
	if (len > 15) {
		return false;
	}
	return is_ipv4(text, 0, len);
}
