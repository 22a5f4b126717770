#include "core/string/ustring.h"

#include "core/templates/vector.h"

#include <cstring>

#include "core/os/os.h"
#include "core/string/print_string.h"

// Text encodings: UTF-8, UTF-16, ASCII/Latin-1 in and out. Decoders never fail
// hard: a malformed unit is reported, replaced by U+FFFD, and decoding goes on.

static constexpr char32_t REPLACEMENT = 0xFFFD;

void print_unicode_error(const String &p_message, bool p_critical) {
	if (p_critical) {
		print_error_text(String(U"Unicode parsing error, some characters were replaced with \uFFFD (U+FFFD): ") + p_message);
	} else {
		print_error_text(String("Unicode parsing error: ") + p_message);
	}
}

// Counts the complaints of one conversion call. A complaint's text is built
// only when it will be printed. Decoders cap what they print: a hostile file
// of a million bad bytes would otherwise cost a million formatted lines (and
// most of the decoding time); the rest are summed up in one line at the end.
class UnicodeComplaints {
	static constexpr int PRINTED_LIMIT = 16;
	const bool capped;
	int count = 0;

public:
	explicit UnicodeComplaints(bool p_capped) :
			capped(p_capped) {}
	UnicodeComplaints(const UnicodeComplaints &) = delete;
	UnicodeComplaints &operator=(const UnicodeComplaints &) = delete;

	// Counts one complaint; true when the caller is to print it.
	_FORCE_INLINE_ bool report() {
		count++;
		if (capped && count > PRINTED_LIMIT) {
			return false;
		}
		return print_error_enabled.load(std::memory_order_relaxed);
	}

	~UnicodeComplaints() {
		if (capped && count > PRINTED_LIMIT && print_error_enabled.load(std::memory_order_relaxed)) {
			print_unicode_error(String::num_int64(count - PRINTED_LIMIT) + " more errors in this text were not reported.");
		}
	}
};

static _FORCE_INLINE_ String _hex(uint64_t p_value) {
	return String::num_uint64(p_value, 16);
}

// "a b c" with each byte in lower-case hexadecimal.
static String _hex_bytes(const uint8_t *p_bytes, int p_count) {
	String res;
	for (int i = 0; i < p_count; i++) {
		if (i > 0) {
			res += " ";
		}
		res += _hex(p_bytes[i]);
	}
	return res;
}

// UTF-8 decoding.

// Allowed range of the second byte for each lead, 0 length for invalid leads.
struct Utf8Lead {
	uint8_t length;
	uint8_t lo;
	uint8_t hi;
};

static _FORCE_INLINE_ Utf8Lead _utf8_lead(uint8_t c) {
	if (c >= 0xC0 && c <= 0xDF) {
		return { 2, 0x80, 0xBF };
	}
	if (c == 0xE0) {
		return { 3, 0xA0, 0xBF };
	}
	if (c == 0xED) {
		return { 3, 0x80, 0x9F };
	}
	if (c >= 0xE1 && c <= 0xEF) {
		return { 3, 0x80, 0xBF };
	}
	if (c == 0xF0) {
		return { 4, 0x90, 0xBF };
	}
	if (c == 0xF4) {
		return { 4, 0x80, 0x8F };
	}
	if (c >= 0xF1 && c <= 0xF7) {
		return { 4, 0x80, 0xBF };
	}
	return { 0, 0, 0 };
}

static _FORCE_INLINE_ bool _has_zero_byte(uint64_t p_word) {
	return ((p_word - 0x0101010101010101ULL) & ~p_word & 0x8080808080808080ULL) != 0;
}

// Appends UTF-8 text (p_len bytes, or up to the NUL when negative), skipping
// a leading byte-order mark. Decoding never stops at bad input: each
// malformed sequence becomes one U+FFFD, reported (up to the complaint
// limit), and the result is ERR_INVALID_DATA. The branches, in order:
// - runs of plain ASCII are copied eight bytes at a time (the word test
//   rejects any byte with the high bit set and any zero byte);
// - a single ASCII byte is copied, except NUL, which never enters a String;
// - a byte that cannot lead a sequence is replaced and skipped alone;
// - the continuation bytes are range-checked, the second one against the
//   lead's own range (_utf8_lead), which refuses overlong 3- and 4-byte forms
//   and surrogates up front; a bad continuation is replaced and decoding
//   resumes at that byte, so it may start the next sequence;
// - input ending inside a sequence replaces only the lead; the continuation
//   bytes already seen are read again as (invalid) leads;
// - two-byte overlongs (C0, C1 leads) and code points above U+10FFFF (F5..F7
//   leads) are caught after decoding and replace only their lead byte.
// The output is sized for one code point per byte up front, the most it can
// need, and trimmed once at the end.
Error String::parse_utf8(const char *p_utf8, int p_len) {
	UnicodeComplaints complaints(true);
	if (p_utf8 == nullptr) {
		return ERR_INVALID_DATA;
	}
	const uint8_t *src = reinterpret_cast<const uint8_t *>(p_utf8);
	// Short-circuit keeps the mark test inside a NUL-terminated input.
	if (uint32_t(p_len) > 2 && src[0] == 0xEF && src[1] == 0xBB && src[2] == 0xBF) {
		src += 3;
		if (p_len > 0) {
			p_len -= 3;
		}
	}
	if (p_len < 0) {
		p_len = int(strlen(reinterpret_cast<const char *>(src)));
	}
	if (p_len == 0) {
		return OK;
	}

	const int cur = length();
	if (_grow_by(p_len) != OK) {
		return ERR_OUT_OF_MEMORY;
	}
	char32_t *dst = ptrw() + cur;
	char32_t *const dst_start = dst;
	bool invalid = false;
	const int len = p_len;
	int i = 0;
	while (i < len) {
		// Runs of plain ASCII, eight bytes at a time.
		while (i + 8 <= len) {
			uint64_t word;
			memcpy(&word, src + i, 8);
			if ((word & 0x8080808080808080ULL) != 0 || _has_zero_byte(word)) {
				break;
			}
			for (int k = 0; k < 8; k++) {
				dst[k] = src[i + k];
			}
			dst += 8;
			i += 8;
		}
		if (i >= len) {
			break;
		}
		const uint8_t c = src[i];
		if (c < 0x80) {
			if (unlikely(c == 0)) {
				// Only reachable with an explicit length: a NUL never enters a String.
				if (complaints.report()) {
					print_unicode_error("Unexpected NUL character", true);
				}
				*dst++ = REPLACEMENT;
				invalid = true;
			} else {
				*dst++ = c;
			}
			i++;
			continue;
		}
		const Utf8Lead lead = _utf8_lead(c);
		if (unlikely(lead.length == 0)) {
			if (complaints.report()) {
				print_unicode_error(String("Invalid UTF-8 leading byte (") + _hex(c) + ")", true);
			}
			*dst++ = REPLACEMENT;
			invalid = true;
			i++;
			continue;
		}
		char32_t cp = lead.length == 2 ? (c & 0x1F) : (lead.length == 3 ? (c & 0x0F) : (c & 0x07));
		bool bad = false;
		for (int k = 1; k < lead.length; k++) {
			if (i + k >= len) {
				if (complaints.report()) {
					print_unicode_error(String("Missing ") + _hex_bytes(src + i, k) + " UTF-8 continuation byte", true);
				}
				*dst++ = REPLACEMENT;
				invalid = true;
				i++; // Accepted continuation bytes are read again as leads.
				bad = true;
				break;
			}
			const uint8_t b = src[i + k];
			const uint8_t lo = k == 1 ? lead.lo : 0x80;
			const uint8_t hi = k == 1 ? lead.hi : 0xBF;
			if (b < lo || b > hi) {
				if (complaints.report()) {
					print_unicode_error(String("Byte ") + _hex(b) + " is not a correct continuation byte after " + _hex_bytes(src + i, k));
				}
				*dst++ = REPLACEMENT;
				invalid = true;
				i += k; // The offending byte starts the next sequence.
				bad = true;
				break;
			}
			cp = (cp << 6) | (b & 0x3F);
		}
		if (bad) {
			continue;
		}
		if (unlikely(lead.length == 2 && cp < 0x80)) {
			if (complaints.report()) {
				print_unicode_error(String("Overlong encoding (") + _hex(c) + " " + _hex(src[i + 1]) + ")");
			}
			*dst++ = REPLACEMENT;
			invalid = true;
			i++;
			continue;
		}
		if (unlikely(cp > 0x10FFFF)) {
			if (complaints.report()) {
				print_unicode_error(String("Invalid unicode codepoint (") + num_int64(cp) + ")", true);
			}
			*dst++ = REPLACEMENT;
			invalid = true;
			i++;
			continue;
		}
		*dst++ = cp;
		i += lead.length;
	}
	const int written = int(dst - dst_start);
	*dst = 0;
	resize(cur + written + 1);
	return invalid ? ERR_INVALID_DATA : OK;
}

String String::utf8(const char *p_utf8, int p_len) {
	String ret;
	ret.parse_utf8(p_utf8, p_len);
	return ret;
}

// UTF-8 encoding. Only scalar values are encodable: surrogates and values above
// U+10FFFF become U+FFFD (3 bytes) and are reported.

static _FORCE_INLINE_ int _utf8_units(char32_t c) {
	if (c < 0x80) {
		return 1;
	}
	if (c < 0x800) {
		return 2;
	}
	if (c < 0x10000) {
		return 3; // Surrogates are replaced by U+FFFD, also 3 bytes.
	}
	if (c <= 0x10FFFF) {
		return 4;
	}
	return 3;
}

CharString String::utf8(Vector<uint8_t> *r_ch_length_map) const {
	UnicodeComplaints complaints(false);
	const int len = length();
	if (len == 0) {
		if (r_ch_length_map) {
			r_ch_length_map->clear();
		}
		return CharString();
	}
	const char32_t *src = get_data();
	uint8_t *map = nullptr;
	if (r_ch_length_map) {
		r_ch_length_map->resize(len);
		map = r_ch_length_map->ptrw();
	}

	// Count without branches; only text holding something unencodable takes
	// the slow pass that reports it.
	uint64_t extra = 0;
	uint32_t unencodable = 0;
	for (int i = 0; i < len; i++) {
		const uint32_t c = src[i];
		extra += uint32_t(c >= 0x80) + uint32_t(c >= 0x800) + uint32_t(c >= 0x10000);
		unencodable |= uint32_t(c - 0xD800 < 0x800) | uint32_t(c > 0x10FFFF);
	}
	int64_t total = int64_t(extra) + len;
	if (unlikely(unencodable)) {
		total = 0;
		for (int i = 0; i < len; i++) {
			const char32_t c = src[i];
			if (c >= 0xD800 && c <= 0xDFFF) {
				if (complaints.report()) {
					print_unicode_error(String("Unpaired surrogate (") + _hex(c) + "), cannot represent as UTF-8", true);
				}
			} else if (c > 0x10FFFF) {
				if (complaints.report()) {
					print_unicode_error(String("Invalid unicode codepoint (") + _hex(c) + "), cannot represent as UTF-8", true);
				}
			}
			total += _utf8_units(c);
		}
	}
	if (map) {
		for (int i = 0; i < len; i++) {
			map[i] = uint8_t(_utf8_units(src[i]));
		}
	}
	ERR_FAIL_COND_V_MSG(total >= INT32_MAX, CharString(), "The UTF-8 text would be too long.");

	CharString out;
	if (out.resize(int(total) + 1) != OK) {
		return CharString();
	}
	uint8_t *dst = reinterpret_cast<uint8_t *>(out.ptrw());
	for (int i = 0; i < len; i++) {
		while (i + 4 <= len && (src[i] | src[i + 1] | src[i + 2] | src[i + 3]) < 0x80) {
			dst[0] = uint8_t(src[i]);
			dst[1] = uint8_t(src[i + 1]);
			dst[2] = uint8_t(src[i + 2]);
			dst[3] = uint8_t(src[i + 3]);
			dst += 4;
			i += 4;
		}
		if (i >= len) {
			break;
		}
		char32_t c = src[i];
		if (c < 0x80) {
			*dst++ = uint8_t(c);
			// Stay in the ASCII run without going through the other cases.
			while (i + 1 < len && src[i + 1] < 0x80) {
				*dst++ = uint8_t(src[++i]);
			}
			continue;
		}
		if (c < 0x800) {
			*dst++ = uint8_t(0xC0 | (c >> 6));
			*dst++ = uint8_t(0x80 | (c & 0x3F));
			continue;
		}
		if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) {
			c = REPLACEMENT;
		}
		if (c < 0x10000) {
			*dst++ = uint8_t(0xE0 | (c >> 12));
			*dst++ = uint8_t(0x80 | ((c >> 6) & 0x3F));
			*dst++ = uint8_t(0x80 | (c & 0x3F));
		} else {
			*dst++ = uint8_t(0xF0 | (c >> 18));
			*dst++ = uint8_t(0x80 | ((c >> 12) & 0x3F));
			*dst++ = uint8_t(0x80 | ((c >> 6) & 0x3F));
			*dst++ = uint8_t(0x80 | (c & 0x3F));
		}
	}
	*dst = 0;
	return out;
}

// UTF-16 decoding.

Error String::parse_utf16(const char16_t *p_utf16, int p_len, bool p_default_little_endian) {
	UnicodeComplaints complaints(true);
	if (p_utf16 == nullptr) {
		return ERR_INVALID_DATA;
	}
	if (p_len == 0) {
		return OK;
	}
	const char16_t *src = p_utf16;
	// The host is little-endian; a mark in the first unit overrides the default.
	bool swap = !p_default_little_endian;
	if (src[0] == 0xFEFF || src[0] == 0xFFFE) {
		swap = src[0] == 0xFFFE;
		src++;
		if (p_len > 0) {
			p_len--;
		}
		if (p_len == 0 || (p_len < 0 && src[0] == 0)) {
			return OK;
		}
	}

	auto unit_at = [&](int p_i) -> char16_t {
		return swap ? char16_t(BSWAP16(src[p_i])) : src[p_i];
	};

	// First pass: validate, count code points and find the end.
	int count = 0;
	int units = 0;
	bool error = false;
	bool lead_pending = false;
	char16_t lead = 0;
	char16_t prev = 0;
	for (int i = 0; p_len < 0 || i < p_len; i++) {
		const char16_t u = unit_at(i);
		if (u == 0) {
			break;
		}
		units++;
		if (u >= 0xD800 && u <= 0xDBFF) {
			count++;
			if (lead_pending) {
				if (complaints.report()) {
					print_unicode_error(String("Unpaired lead surrogate (") + _hex(lead) + " [trail?] " + _hex(u) + ")");
				}
				error = true;
			}
			lead = u;
			lead_pending = true;
		} else if (u >= 0xDC00 && u <= 0xDFFF) {
			if (lead_pending) {
				lead_pending = false;
			} else {
				count++;
				if (complaints.report()) {
					print_unicode_error(String("Unpaired trail surrogate (") + _hex(prev) + " [lead?] " + _hex(u) + ")");
				}
				error = true;
			}
		} else {
			count++;
			if (lead_pending) {
				if (complaints.report()) {
					print_unicode_error(String("Unpaired lead surrogate (") + _hex(lead) + " [trail?] " + _hex(u) + ")");
				}
				error = true;
				lead_pending = false;
			}
		}
		prev = u;
	}
	if (lead_pending) {
		if (complaints.report()) {
			print_unicode_error(String("Unpaired lead surrogate (") + _hex(lead) + " [eol])");
		}
		error = true;
	}
	if (count == 0) {
		return OK;
	}

	const int cur = length();
	if (_grow_by(count) != OK) {
		return ERR_OUT_OF_MEMORY;
	}
	char32_t *dst = ptrw() + cur;
	for (int i = 0; i < units; i++) {
		const char16_t u = unit_at(i);
		if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units) {
			const char16_t t = unit_at(i + 1);
			if (t >= 0xDC00 && t <= 0xDFFF) {
				*dst++ = 0x10000 + ((char32_t(u) - 0xD800) << 10) + (char32_t(t) - 0xDC00);
				i++;
				continue;
			}
		}
		// Unpaired surrogates are kept as they are, so file names that hold
		// them still convert back to the same units.
		*dst++ = u;
	}
	*dst = 0;
	return error ? ERR_PARSE_ERROR : OK;
}

String String::utf16(const char16_t *p_utf16, int p_len) {
	String ret;
	ret.parse_utf16(p_utf16, p_len, true);
	return ret;
}

Char16String String::utf16() const {
	UnicodeComplaints complaints(false);
	const int len = length();
	if (len == 0) {
		return Char16String();
	}
	const char32_t *src = get_data();
	int64_t total = 0;
	for (int i = 0; i < len; i++) {
		const char32_t c = src[i];
		if (c < 0x10000) {
			if (c >= 0xD800 && c <= 0xDFFF) {
				if (complaints.report()) {
					print_unicode_error(String("Unpaired surrogate (") + _hex(c) + ")");
				}
			}
			total += 1;
		} else if (c > 0x10FFFF) {
			if (complaints.report()) {
				print_unicode_error(String("Invalid unicode codepoint (") + _hex(c) + "), cannot represent as UTF-16", true);
			}
			total += 1;
		} else {
			total += 2;
		}
	}
	ERR_FAIL_COND_V_MSG(total >= INT32_MAX, Char16String(), "The UTF-16 text would be too long.");
	Char16String out;
	if (out.resize(int(total) + 1) != OK) {
		return Char16String();
	}
	char16_t *dst = out.ptrw();
	for (int i = 0; i < len; i++) {
		const char32_t c = src[i];
		if (c < 0x10000) {
			*dst++ = char16_t(c);
		} else if (c > 0x10FFFF) {
			*dst++ = char16_t(REPLACEMENT);
		} else {
			*dst++ = char16_t((c >> 10) + 0xD7C0);
			*dst++ = char16_t((c & 0x3FF) | 0xDC00);
		}
	}
	*dst = 0;
	return out;
}

// ASCII and Latin-1.

Error String::append_ascii(const char *p_data, int p_len) {
	UnicodeComplaints complaints(false);
	if (p_data == nullptr || p_len <= 0) {
		return OK;
	}
	const int cur = length();
	if (_grow_by(p_len) != OK) {
		return ERR_OUT_OF_MEMORY;
	}
	Error result = OK;
	char32_t *dst = ptrw() + cur;
	for (int i = 0; i < p_len; i++) {
		const uint8_t c = uint8_t(p_data[i]);
		if (c == 0) {
			if (complaints.report()) {
				print_unicode_error("Unexpected NUL character", true);
			}
			dst[i] = REPLACEMENT;
		} else if (c > 0x7F) {
			if (complaints.report()) {
				print_unicode_error(String("Invalid ASCII codepoint (") + _hex(c) + ")", true);
			}
			dst[i] = REPLACEMENT;
			result = ERR_INVALID_DATA;
		} else {
			dst[i] = c;
		}
	}
	dst[p_len] = 0;
	return result;
}

CharString String::ascii(bool p_allow_extended) const {
	UnicodeComplaints complaints(false);
	const int len = length();
	if (len == 0) {
		return CharString();
	}
	CharString out;
	if (out.resize(len + 1) != OK) {
		return CharString();
	}
	const char32_t *src = get_data();
	char *dst = out.ptrw();
	const char32_t limit = p_allow_extended ? 0xFF : 0x7F;
	for (int i = 0; i < len; i++) {
		const char32_t c = src[i];
		if (c <= limit) {
			dst[i] = char(c);
		} else {
			if (complaints.report()) {
				print_unicode_error(String("Invalid unicode codepoint (") + _hex(c) + "), cannot represent as ASCII/Latin-1");
			}
			dst[i] = ' ';
		}
	}
	dst[len] = 0;
	return out;
}

bool String::is_valid_string() const {
	const int len = length();
	const char32_t *src = get_data();
	for (int i = 0; i < len; i++) {
		const char32_t c = src[i];
		if (!(c < 0xD800 || (c >= 0xE000 && c <= 0x10FFFF))) {
			return false;
		}
	}
	return true;
}

// Byte vectors.

static Vector<uint8_t> _bytes_of(const void *p_data, int64_t p_count) {
	Vector<uint8_t> ret;
	if (p_count <= 0) {
		return ret;
	}
	if (ret.resize(p_count) != OK) {
		return Vector<uint8_t>();
	}
	memcpy(ret.ptrw(), p_data, size_t(p_count));
	return ret;
}

Vector<uint8_t> String::to_ascii_buffer() const {
	if (is_empty()) {
		return Vector<uint8_t>();
	}
	const CharString cs = ascii(false);
	return _bytes_of(cs.get_data(), cs.length());
}

Vector<uint8_t> String::to_utf8_buffer() const {
	if (is_empty()) {
		return Vector<uint8_t>();
	}
	const CharString cs = utf8();
	return _bytes_of(cs.get_data(), cs.length());
}

Vector<uint8_t> String::to_utf16_buffer() const {
	if (is_empty()) {
		return Vector<uint8_t>();
	}
	const Char16String cs = utf16();
	// Host order is little-endian, which is what these bytes promise.
	return _bytes_of(cs.get_data(), int64_t(cs.length()) * 2);
}

Vector<uint8_t> String::to_wchar_buffer() const {
	return to_utf16_buffer();
}

Vector<uint8_t> String::to_multibyte_char_buffer(const String &p_encoding) const {
	const OS *os = OS::get_singleton();
	if (os == nullptr || is_empty()) {
		return Vector<uint8_t>();
	}
	return os->string_to_multibyte(p_encoding, *this);
}

Vector<uint8_t> String::to_utf32_buffer() const {
	if (is_empty()) {
		return Vector<uint8_t>();
	}
	return _bytes_of(get_data(), int64_t(length()) * 4);
}
