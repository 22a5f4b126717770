#include "core/string/ustring.h"

#include "core/crypto/crypto_core.h"
#include "core/error/error_macros.h"
#include "core/string/char_utils.h"
#include "core/templates/vector.h"

#include <cstring>

// Escaping for other syntaxes (C, JSON, XML, URIs, property names) and back,
// hexadecimal text of bytes, and digests of the UTF-8 form.
//
// Each escaper makes one pass and hands back the shared buffer when nothing
// needs escaping; the single pass gives the same text as replacing one
// character class after the other with the escape character handled first.

namespace {

const char hex_lower[] = "0123456789abcdef";
const char hex_upper[] = "0123456789ABCDEF";

// Escapes the text through p_escape(c, out) (true when c was written escaped),
// starting the copy at the first code point that needs it.
template <typename NeedsEscape, typename Escape>
String escape_text(const String &p_text, NeedsEscape p_needs_escape, Escape p_escape) {
	const int len = p_text.length();
	const char32_t *src = p_text.get_data();
	int first = 0;
	while (first < len && !p_needs_escape(src[first])) {
		first++;
	}
	if (first == len) {
		return p_text;
	}
	String out;
	out.append_unchecked(src, first);
	int run = first;
	for (int i = first; i < len; i++) {
		if (!p_needs_escape(src[i])) {
			continue;
		}
		out.append_unchecked(src + run, i - run);
		p_escape(src[i], out);
		run = i + 1;
	}
	out.append_unchecked(src + run, len - run);
	return out;
}

// The letter of a C escape ("\n" -> 'n'), or 0 for characters without one.
char c_escape_letter(char32_t p_char) {
	switch (p_char) {
		case '\\':
			return '\\';
		case '\a':
			return 'a';
		case '\b':
			return 'b';
		case '\f':
			return 'f';
		case '\n':
			return 'n';
		case '\r':
			return 'r';
		case '\t':
			return 't';
		case '\v':
			return 'v';
		case '\'':
			return '\'';
		case '"':
			return '"';
		default:
			return 0;
	}
}

// The character a C escape letter stands for, or 0.
char32_t c_unescape_letter(char32_t p_letter) {
	switch (p_letter) {
		case 'a':
			return '\a';
		case 'b':
			return '\b';
		case 'f':
			return '\f';
		case 'n':
			return '\n';
		case 'r':
			return '\r';
		case 't':
			return '\t';
		case 'v':
			return '\v';
		case '\'':
			return '\'';
		case '"':
			return '"';
		case '\\':
			return '\\';
		default:
			return 0;
	}
}

void append_literal(String &r_out, const char *p_text) {
	r_out.append_latin1(p_text, int(strlen(p_text)));
}

// Character references of xml_unescape(). Parses the reference that starts
// with '&' at p_src[0] (p_left code points remain, the '&' included) and
// returns its length with its code point in r_char, or 0 when there is no
// valid reference (the '&' then stays an ordinary character).
int parse_xml_reference(const char32_t *p_src, int p_left, char32_t &r_char) {
	if (p_left < 4) {
		return 0;
	}
	if (p_src[1] == '#') {
		const bool hex = p_src[2] == 'x';
		int i = hex ? 3 : 2;
		uint32_t value = 0;
		int digits = 0;
		while (i < p_left && p_src[i] != ';') {
			const int digit = hex ? hex_digit_value(p_src[i]) : (is_digit(p_src[i]) ? int(p_src[i] - '0') : -1);
			if (digit < 0) {
				return 0;
			}
			value = value * (hex ? 16 : 10) + uint32_t(digit);
			digits++;
			// Anything past the last code point can only grow further.
			if (value > 0x10FFFF) {
				return 0;
			}
			i++;
		}
		if (i == p_left || digits == 0 || value == 0) {
			return 0;
		}
		// Only valid text: no surrogate halves.
		if (value >= 0xD800 && value <= 0xDFFF) {
			return 0;
		}
		r_char = char32_t(value);
		return i + 1;
	}
	struct Entity {
		const char *name;
		char32_t value;
	};
	static const Entity entities[] = {
		{ "lt;", '<' },
		{ "gt;", '>' },
		{ "amp;", '&' },
		{ "apos;", '\'' },
		{ "quot;", '"' },
	};
	for (const Entity &e : entities) {
		const int n = int(strlen(e.name));
		if (p_left < n + 1) {
			continue;
		}
		bool match = true;
		for (int k = 0; k < n; k++) {
			if (p_src[1 + k] != char32_t(e.name[k])) {
				match = false;
				break;
			}
		}
		if (match) {
			r_char = e.value;
			return n + 1;
		}
	}
	return 0;
}

// Percent-decoding of the UTF-8 form; p_plus_is_space turns '+' into ' '.
String uri_decode_common(const String &p_text, bool p_plus_is_space) {
	const CharString src = p_text.utf8();
	const int len = src.length();
	if (len == 0) {
		return String();
	}
	CharString bytes;
	if (bytes.resize(len + 1) != OK) {
		return String();
	}
	const char *r = src.get_data();
	char *w = bytes.ptrw();
	int n = 0;
	for (int i = 0; i < len; i++) {
		const char c = r[i];
		if (c == '%' && i + 2 < len) {
			const int high = hex_digit_value(char32_t(uint8_t(r[i + 1])));
			const int low = hex_digit_value(char32_t(uint8_t(r[i + 2])));
			if (high >= 0 && low >= 0) {
				w[n++] = char((high << 4) | low);
				i += 2;
				continue;
			}
		}
		w[n++] = (p_plus_is_space && c == '+') ? ' ' : c;
	}
	String out;
	out.parse_utf8(w, n);
	return out;
}

template <int SIZE, Error (*DIGEST)(const uint8_t *, int, unsigned char *)>
void digest_utf8(const String &p_text, unsigned char (&r_hash)[SIZE]) {
	const CharString cs = p_text.utf8();
	if (DIGEST(reinterpret_cast<const uint8_t *>(cs.get_data()), cs.length(), r_hash) != OK) {
		memset(r_hash, 0, SIZE);
	}
}

template <int SIZE>
Vector<uint8_t> to_byte_vector(const unsigned char (&p_hash)[SIZE]) {
	Vector<uint8_t> ret;
	if (ret.resize(SIZE) == OK) {
		memcpy(ret.ptrw(), p_hash, SIZE);
	}
	return ret;
}

} // namespace

// C escapes.

String String::c_escape() const {
	return escape_text(
			*this, [](char32_t c) { return c_escape_letter(c) != 0; },
			[](char32_t c, String &r_out) {
				const char32_t esc[2] = { '\\', char32_t(c_escape_letter(c)) };
				r_out.append_unchecked(esc, 2);
			});
}

String String::c_unescape() const {
	// One left-to-right pass: an escaped backslash is resolved once and never
	// starts another escape, so c_unescape(c_escape(s)) gives s back.
	const int len = length();
	const char32_t *src = get_data();
	const int first = find_char('\\');
	if (first < 0) {
		return *this;
	}
	String out;
	out.append_unchecked(src, first);
	int run = first;
	for (int i = first; i < len - 1; i++) {
		if (src[i] != '\\') {
			continue;
		}
		const char32_t c = c_unescape_letter(src[i + 1]);
		if (c == 0) {
			continue; // Unknown escapes stay as they are.
		}
		out.append_unchecked(src + run, i - run);
		out.append_unchecked(&c, 1);
		i++;
		run = i + 1;
	}
	out.append_unchecked(src + run, len - run);
	return out;
}

String String::c_escape_quotes() const {
	return escape_text(
			*this, [](char32_t c) { return c == '\\' || c == '"'; },
			[](char32_t c, String &r_out) {
				const char32_t esc[2] = { '\\', c };
				r_out.append_unchecked(esc, 2);
			});
}

String String::quote_property_name() const {
	bool plain = true;
	for (const char32_t c : *this) {
		if (c < 33 || c > 126 || c == '"' || c == ';' || c == '=' || c == '[' || c == ']') {
			plain = false;
			break;
		}
	}
	if (plain) {
		return *this;
	}
	return "\"" + c_escape_quotes() + "\"";
}

String String::json_escape() const {
	// JSON has short escapes for these; every other control character must be
	// written as \u00XX.
	return escape_text(
			*this, [](char32_t c) { return c < 0x20 || c == '\\' || c == '"'; },
			[](char32_t c, String &r_out) {
				switch (c) {
					case '\\':
					case '"':
					case '\b':
					case '\f':
					case '\n':
					case '\r':
					case '\t': {
						const char32_t esc[2] = { '\\', char32_t(c_escape_letter(c)) };
						r_out.append_unchecked(esc, 2);
					} break;
					default: {
						const char32_t esc[6] = { '\\', 'u', '0', '0', char32_t(hex_lower[(c >> 4) & 0xF]), char32_t(hex_lower[c & 0xF]) };
						r_out.append_unchecked(esc, 6);
					} break;
				}
			});
}

// XML.

String String::xml_escape(bool p_escape_quotes) const {
	return escape_text(
			*this,
			[p_escape_quotes](char32_t c) { return c == '&' || c == '<' || c == '>' || (p_escape_quotes && (c == '\'' || c == '"')); },
			[](char32_t c, String &r_out) {
				switch (c) {
					case '&':
						append_literal(r_out, "&amp;");
						break;
					case '<':
						append_literal(r_out, "&lt;");
						break;
					case '>':
						append_literal(r_out, "&gt;");
						break;
					case '\'':
						append_literal(r_out, "&apos;");
						break;
					default:
						append_literal(r_out, "&quot;");
						break;
				}
			});
}

String String::xml_unescape() const {
	const int len = length();
	if (len == 0) {
		return String();
	}
	const char32_t *src = get_data();

	// First pass counts, second writes into a buffer of the final size.
	int count = 0;
	for (int i = 0; i < len; i++) {
		char32_t c;
		const int n = src[i] == '&' ? parse_xml_reference(src + i, len - i, c) : 0;
		if (n > 0) {
			i += n - 1;
		}
		count++;
	}
	if (count == len) {
		return *this;
	}

	String out;
	ERR_FAIL_COND_V(out.resize(count + 1) != OK, *this);
	char32_t *w = out.ptrw();
	for (int i = 0; i < len; i++) {
		char32_t c = src[i];
		const int n = c == '&' ? parse_xml_reference(src + i, len - i, c) : 0;
		if (n > 0) {
			i += n - 1;
		}
		*w++ = c;
	}
	*w = 0;
	return out;
}

// URIs.

String String::uri_encode() const {
	const CharString src = utf8();
	const int len = src.length();
	if (len == 0) {
		return String();
	}
	String out;
	const char *r = src.get_data();
	for (int i = 0; i < len; i++) {
		const uint8_t b = uint8_t(r[i]);
		if (is_ascii_alphanumeric_char(b) || b == '-' || b == '.' || b == '_' || b == '~') {
			const char32_t c = b;
			out.append_unchecked(&c, 1);
		} else {
			const char32_t esc[3] = { '%', char32_t(hex_upper[b >> 4]), char32_t(hex_upper[b & 0xF]) };
			out.append_unchecked(esc, 3);
		}
	}
	return out;
}

String String::uri_decode() const {
	return uri_decode_common(*this, true);
}

String String::uri_file_decode() const {
	return uri_decode_common(*this, false);
}

// Hexadecimal.

String String::hex_encode_buffer(const uint8_t *p_buffer, int p_len) {
	ERR_FAIL_COND_V(p_len < 0, String());
	if (p_len == 0) {
		return String();
	}
	ERR_FAIL_NULL_V(p_buffer, String());
	ERR_FAIL_COND_V_MSG(p_len > (INT32_MAX - 1) / 2, String(), "Buffer too large for hexadecimal text.");
	String out;
	ERR_FAIL_COND_V(out.resize(p_len * 2 + 1) != OK, String());
	char32_t *w = out.ptrw();
	for (int i = 0; i < p_len; i++) {
		*w++ = hex_lower[p_buffer[i] >> 4];
		*w++ = hex_lower[p_buffer[i] & 0xF];
	}
	*w = 0;
	return out;
}

Vector<uint8_t> String::hex_decode() const {
	if (is_empty()) {
		return Vector<uint8_t>();
	}
	ERR_FAIL_COND_V_MSG(length() % 2 != 0, Vector<uint8_t>(), "Hexadecimal string of uneven length.");

	Vector<uint8_t> out;
	const int n = length() / 2;
	ERR_FAIL_COND_V(out.resize(n) != OK, Vector<uint8_t>());
	uint8_t *w = out.ptrw();
	const char32_t *src = get_data();
	for (int i = 0; i < n; i++) {
		int nibbles[2];
		for (int k = 0; k < 2; k++) {
			const int at = 2 * i + k;
			nibbles[k] = hex_digit_value(src[at]);
			if (nibbles[k] < 0) {
				ERR_FAIL_V_MSG(Vector<uint8_t>(), String("Invalid hexadecimal character \"") + src[at] + "\" at index " + itos(at) + ".");
			}
		}
		w[i] = uint8_t((nibbles[0] << 4) | nibbles[1]);
	}
	return out;
}

// Digests.

String String::md5(const uint8_t *p_md5) {
	return hex_encode_buffer(p_md5, CryptoCore::MD5_SIZE);
}

String String::md5_text() const {
	unsigned char hash[CryptoCore::MD5_SIZE];
	digest_utf8<CryptoCore::MD5_SIZE, CryptoCore::md5>(*this, hash);
	return hex_encode_buffer(hash, CryptoCore::MD5_SIZE);
}

String String::sha1_text() const {
	unsigned char hash[CryptoCore::SHA1_SIZE];
	digest_utf8<CryptoCore::SHA1_SIZE, CryptoCore::sha1>(*this, hash);
	return hex_encode_buffer(hash, CryptoCore::SHA1_SIZE);
}

String String::sha256_text() const {
	unsigned char hash[CryptoCore::SHA256_SIZE];
	digest_utf8<CryptoCore::SHA256_SIZE, CryptoCore::sha256>(*this, hash);
	return hex_encode_buffer(hash, CryptoCore::SHA256_SIZE);
}

Vector<uint8_t> String::md5_buffer() const {
	unsigned char hash[CryptoCore::MD5_SIZE];
	digest_utf8<CryptoCore::MD5_SIZE, CryptoCore::md5>(*this, hash);
	return to_byte_vector(hash);
}

Vector<uint8_t> String::sha1_buffer() const {
	unsigned char hash[CryptoCore::SHA1_SIZE];
	digest_utf8<CryptoCore::SHA1_SIZE, CryptoCore::sha1>(*this, hash);
	return to_byte_vector(hash);
}

Vector<uint8_t> String::sha256_buffer() const {
	unsigned char hash[CryptoCore::SHA256_SIZE];
	digest_utf8<CryptoCore::SHA256_SIZE, CryptoCore::sha256>(*this, hash);
	return to_byte_vector(hash);
}
