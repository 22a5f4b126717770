// Typed reads and writes of FileAccess, built on the implementation's raw
// get_buffer/store_buffer. Multi-byte values are little-endian in the stream
// unless big_endian is set; a read that hits the end leaves missing bytes zero.

#include "core/error/error_macros.h"
#include "core/io/file_access.h"
#include "core/io/marshalls.h"
#include "core/variant/variant.h"

#include <cstring>

namespace {

uint32_t float_bits(float p_value) {
	uint32_t bits;
	memcpy(&bits, &p_value, 4);
	return bits;
}

float bits_float(uint32_t p_bits) {
	float value;
	memcpy(&value, &p_bits, 4);
	return value;
}

// Exact binary16 to binary32, subnormal halves included.
float half_to_float(uint16_t h) {
	const uint32_t s = uint32_t(h & 0x8000) << 16;
	const uint32_t exp = h & 0x7C00;
	if (exp == 0x7C00) {
		return bits_float(s | 0x7F800000 | (uint32_t(h & 0x3FF) << 13));
	}
	if (exp != 0) {
		return bits_float(s | ((uint32_t(h & 0x7FFF) + 0x1C000) << 13));
	}
	uint32_t m = h & 0x3FF;
	if (m == 0) {
		return bits_float(s);
	}
	// Normalise the subnormal: shift the mantissa up to its implicit bit.
	int e = 113; // Exponent of 2^-14 in binary32 (127 - 14).
	while (!(m & 0x400)) {
		m <<= 1;
		e--;
	}
	m &= 0x3FF;
	return bits_float(s | (uint32_t(e) << 23) | (m << 13));
}

uint16_t float_to_half(float p_value) {
	const uint32_t bits = float_bits(p_value);
	const uint32_t e = bits & 0x7F800000;
	const uint32_t m = bits & 0x7FFFFF;
	const uint32_t s = bits >> 31;
	if (e > 0x477FFFFF) {
		uint16_t h = uint16_t((s << 15) | 0x7C00);
		if (e == 0x7F800000 && m != 0) {
			h |= 0x3FF;
		}
		return h;
	}
	if (e <= 0x38000000) {
		return 0;
	}
	return uint16_t((s << 15) | ((e - 0x38000000) >> 13) | (m >> 13));
}

// Decodes collected line or token bytes; a leading byte-order mark goes.
String decode_utf8_bytes(const uint8_t *p_bytes, int64_t p_len) {
	// An empty file has no buffer at all: nothing to scan.
	if (p_len <= 0 || p_bytes == nullptr) {
		return String();
	}
	if (p_len >= 3 && p_bytes[0] == 0xEF && p_bytes[1] == 0xBB && p_bytes[2] == 0xBF) {
		p_bytes += 3;
		p_len -= 3;
	}
	// Text stops at the first zero byte.
	// An empty file gives no buffer at all: memchr must not see it.
	const void *nul = p_len > 0 ? memchr(p_bytes, 0, size_t(p_len)) : nullptr;
	if (nul) {
		p_len = static_cast<const uint8_t *>(nul) - p_bytes;
	}
	String s;
	s.parse_utf8(reinterpret_cast<const char *>(p_bytes), int(p_len));
	return s;
}

} // namespace

uint8_t FileAccess::get_8() const {
	uint8_t data = 0;
	get_buffer(&data, 1);
	return data;
}

uint16_t FileAccess::get_16() const {
	uint8_t b[2] = {};
	get_buffer(b, 2);
	const uint16_t v = uint16_t(b[0] | (b[1] << 8));
	return big_endian ? BSWAP16(v) : v;
}

uint32_t FileAccess::get_32() const {
	uint8_t b[4] = {};
	get_buffer(b, 4);
	const uint32_t v = uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
	return big_endian ? BSWAP32(v) : v;
}

uint64_t FileAccess::get_64() const {
	uint8_t b[8] = {};
	get_buffer(b, 8);
	uint64_t v = 0;
	for (int i = 7; i >= 0; i--) {
		v = (v << 8) | b[i];
	}
	return big_endian ? BSWAP64(v) : v;
}

float FileAccess::get_half() const {
	return half_to_float(get_16());
}

float FileAccess::get_float() const {
	return bits_float(get_32());
}

double FileAccess::get_double() const {
	const uint64_t bits = get_64();
	double value;
	memcpy(&value, &bits, 8);
	return value;
}

float FileAccess::get_real() const {
	return real_is_double ? float(get_double()) : get_float();
}

bool FileAccess::store_8(uint8_t p_dest) {
	return store_buffer(&p_dest, 1);
}

bool FileAccess::store_16(uint16_t p_dest) {
	const uint16_t v = big_endian ? BSWAP16(p_dest) : p_dest;
	const uint8_t b[2] = { uint8_t(v), uint8_t(v >> 8) };
	return store_buffer(b, 2);
}

bool FileAccess::store_32(uint32_t p_dest) {
	const uint32_t v = big_endian ? BSWAP32(p_dest) : p_dest;
	const uint8_t b[4] = { uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24) };
	return store_buffer(b, 4);
}

bool FileAccess::store_64(uint64_t p_dest) {
	const uint64_t v = big_endian ? BSWAP64(p_dest) : p_dest;
	uint8_t b[8];
	for (int i = 0; i < 8; i++) {
		b[i] = uint8_t(v >> (8 * i));
	}
	return store_buffer(b, 8);
}

bool FileAccess::store_half(float p_dest) {
	return store_16(float_to_half(p_dest));
}

bool FileAccess::store_float(float p_dest) {
	return store_32(float_bits(p_dest));
}

bool FileAccess::store_double(double p_dest) {
	uint64_t bits;
	memcpy(&bits, &p_dest, 8);
	return store_64(bits);
}

bool FileAccess::store_real(float p_real) {
	return store_float(p_real);
}

String FileAccess::get_line() const {
	// Short lines stay in a frame buffer; longer ones move to the heap,
	// doubling as they grow.
	uint8_t local[256];
	Vector<uint8_t> heap;
	uint8_t *buf = local;
	int64_t capacity = sizeof(local);
	int64_t written = 0;

	uint8_t c = get_8();
	while (!eof_reached()) {
		if (c == '\n' || c == '\r' || c == '\0' || get_error() != OK) {
			if (c == '\r') {
				const uint64_t p = get_position() - 1;
				const uint8_t n = get_8();
				if (n != '\n') {
					const_cast<FileAccess *>(this)->seek(p);
					get_8();
				}
			}
			break;
		}
		if (written >= capacity) {
			const int64_t grown = capacity * 2;
			ERR_FAIL_COND_V_MSG(heap.resize(grown) != OK, decode_utf8_bytes(buf, written), "Can't grow the line buffer.");
			if (buf == local) {
				memcpy(heap.ptrw(), local, sizeof(local));
			}
			buf = heap.ptrw();
			capacity = grown;
		}
		buf[written++] = c;
		c = get_8();
	}
	return decode_utf8_bytes(buf, written);
}

String FileAccess::get_token() const {
	Vector<uint8_t> token;
	uint8_t c = get_8();
	while (!eof_reached()) {
		if (c > ' ') {
			token.push_back(c);
		} else if (!token.is_empty()) {
			break;
		}
		c = get_8();
	}
	return decode_utf8_bytes(token.ptr(), token.size());
}

PackedStringArray FileAccess::get_csv_line(const String &p_delim) const {
	ERR_FAIL_COND_V_MSG(p_delim.length() != 1, PackedStringArray(), "Only single character delimiters are supported to parse CSV lines.");
	ERR_FAIL_COND_V_MSG(p_delim[0] == '"', PackedStringArray(), "The double quotation mark character (\") is not supported as a delimiter for CSV lines.");

	String line;
	int quotes = 0;
	do {
		if (eof_reached()) {
			break;
		}
		const String l = get_line();
		for (int i = 0; i < l.length(); i++) {
			if (l[i] == '"') {
				quotes++;
			}
		}
		line += l + "\n";
	} while (quotes % 2);
	if (!line.is_empty()) {
		line = line.substr(0, line.length() - 1);
	}

	PackedStringArray fields;
	String current;
	bool in_quote = false;
	const char32_t delim = p_delim[0];
	for (int i = 0; i < line.length(); i++) {
		const char32_t c = line[i];
		if (!in_quote && c == delim) {
			fields.push_back(current);
			current = String();
		} else if (c == '"') {
			if (in_quote && i + 1 < line.length() && line[i + 1] == '"') {
				current += "\"";
				i++;
			} else {
				in_quote = !in_quote;
			}
		} else {
			current += c;
		}
	}
	if (in_quote) {
		WARN_PRINT(vformat("Reached end of file before closing '\"' in CSV file '%s'.", get_path()));
	}
	fields.push_back(current);
	return fields;
}

String FileAccess::get_as_utf8_string() const {
	const uint64_t len = get_length();
	// What is left from here bounds the read: a stream whose stated length
	// exceeds its content must not size a buffer from that length alone.
	Vector<uint8_t> data;
	ERR_FAIL_COND_V_MSG(len > MAX_STORED_LENGTH, String(), "File too large to read as text.");
	ERR_FAIL_COND_V(data.resize(int64_t(len)) != OK, String());
	const uint64_t r = len ? get_buffer(data.ptrw(), len) : 0;
	ERR_FAIL_COND_V(r != len, String());
	return decode_utf8_bytes(data.ptr(), int64_t(len));
}

String FileAccess::get_as_text() const {
	const uint64_t original = get_position();
	const_cast<FileAccess *>(this)->seek(0);
	const String text = get_as_utf8_string();
	const_cast<FileAccess *>(this)->seek(original);
	return text;
}

bool FileAccess::store_string(const String &p_string) {
	if (p_string.is_empty()) {
		return true;
	}
	const CharString cs = p_string.utf8();
	return store_buffer(reinterpret_cast<const uint8_t *>(cs.get_data()), uint64_t(cs.length()));
}

bool FileAccess::store_line(const String &p_line) {
	return store_string(p_line) && store_8('\n');
}

bool FileAccess::store_csv_line(const PackedStringArray &p_values, const String &p_delim) {
	ERR_FAIL_COND_V(p_delim.length() != 1, false);
	String line;
	for (int i = 0; i < p_values.size(); i++) {
		String value = p_values[i];
		if (value.contains("\"") || value.contains(p_delim) || value.contains("\n")) {
			value = "\"" + value.replace("\"", "\"\"") + "\"";
		}
		line += value;
		if (i < p_values.size() - 1) {
			line += p_delim;
		}
	}
	return store_line(line);
}

bool FileAccess::store_pascal_string(const String &p_string) {
	const CharString cs = p_string.utf8();
	const uint32_t len = uint32_t(cs.length());
	return store_32(len) && store_buffer(reinterpret_cast<const uint8_t *>(cs.get_data()), len);
}

String FileAccess::get_pascal_string() {
	const uint32_t len = get_32();
	// The stored length is outside input: the vector read never allocates
	// beyond what the stream holds (a length of 0xFFFFFFFF would otherwise
	// wrap the terminator's slot), and only bytes actually read are decoded.
	const PackedByteArray buf = get_buffer(int64_t(len));
	String s;
	if (!buf.is_empty()) {
		s.parse_utf8(reinterpret_cast<const char *>(buf.ptr()), int(buf.size()));
	}
	return s;
}

PackedByteArray FileAccess::get_buffer(int64_t p_length) const {
	PackedByteArray data;
	ERR_FAIL_COND_V_MSG(p_length < 0, data, "Length of buffer cannot be smaller than 0.");
	if (p_length == 0) {
		return data;
	}
	// The length often comes from the stream itself, so it is never trusted
	// for one allocation: a stream of known length caps it by what is left,
	// and the array then grows chunk by chunk as bytes really arrive (pipes
	// report no length).
	const uint64_t pos = get_position();
	const uint64_t length = get_length();
	uint64_t want = uint64_t(p_length);
	if (length > 0) {
		want = MIN(want, length > pos ? length - pos : 0);
	}
	constexpr uint64_t CHUNK = 1 << 20;
	uint64_t got = 0;
	while (got < want) {
		const uint64_t step = MIN(CHUNK, want - got);
		const Error err = data.resize(int64_t(got + step));
		ERR_FAIL_COND_V_MSG(err != OK, PackedByteArray(), vformat("Can't resize data to %d elements.", int64_t(got + step)));
		const uint64_t r = get_buffer(data.ptrw() + got, step);
		if (r == uint64_t(-1)) {
			return PackedByteArray();
		}
		got += MIN(r, step);
		if (r < step) {
			break;
		}
	}
	if (got == want && want < uint64_t(p_length)) {
		// Capped by the length: the caller asked past the end, which a
		// one-byte read (there is nothing left) marks as the end.
		uint8_t probe;
		get_buffer(&probe, 1);
	}
	data.resize(int64_t(got));
	return data;
}

bool FileAccess::store_buffer(const PackedByteArray &p_buffer) {
	if (p_buffer.is_empty()) {
		return true;
	}
	return store_buffer(p_buffer.ptr(), uint64_t(p_buffer.size()));
}

Variant FileAccess::get_var(bool p_allow_objects) const {
	const uint32_t len = get_32();
	// The length is checked against the stream before anything is
	// allocated (get_buffer sizes by what is left).
	const PackedByteArray buff = get_buffer(int64_t(len));
	ERR_FAIL_COND_V((uint32_t)buff.size() != len, Variant());
	Variant v;
	const Error err = decode_variant(v, buff.ptr(), int(len), nullptr, p_allow_objects);
	ERR_FAIL_COND_V(err != OK, Variant());
	return v;
}

bool FileAccess::store_var(const Variant &p_var, bool p_full_objects) {
	int len = 0;
	Error err = encode_variant(p_var, nullptr, len, p_full_objects);
	ERR_FAIL_COND_V_MSG(err != OK, false, "Error when trying to encode Variant.");
	Vector<uint8_t> buff;
	ERR_FAIL_COND_V(buff.resize(len) != OK, false);
	err = encode_variant(p_var, buff.ptrw(), len, p_full_objects);
	ERR_FAIL_COND_V_MSG(err != OK, false, "Error when trying to encode Variant.");
	if (!store_32(uint32_t(len))) {
		return false;
	}
	return len > 0 ? store_buffer(buff.ptr(), uint64_t(len)) : true;
}
