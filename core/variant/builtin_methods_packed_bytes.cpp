// The byte array's own methods: text decoders, compression, little-endian
// number readers and writers at byte offsets, serialized values, views as
// other packed arrays and byte-order swaps. Every refusal is reported once
// under the body's own name and leaves the array unchanged.

#include "core/variant/builtin_methods_packed.h"

#include "core/io/compression.h"
#include "core/io/marshalls.h"
#include "core/os/os.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// ---------------------------------------------------------------------------
// Little-endian fields, whatever the host's byte order.

static _FORCE_INLINE_ uint64_t read_le(const uint8_t *p_src, int p_width) {
	uint64_t v = 0;
	for (int i = 0; i < p_width; i++) {
		v |= uint64_t(p_src[i]) << (8 * i);
	}
	return v;
}

static _FORCE_INLINE_ void write_le(uint8_t *p_dst, uint64_t p_value, int p_width) {
	for (int i = 0; i < p_width; i++) {
		p_dst[i] = uint8_t(p_value >> (8 * i));
	}
}

// binary16 to binary32, exactly: signed zeros, subnormals (normalised),
// infinities and NaN payloads kept.
static float half_bits_to_float(uint16_t p_half) {
	const uint32_t sign = uint32_t(p_half >> 15) << 31;
	uint32_t exponent = (p_half >> 10) & 0x1F;
	uint32_t mantissa = p_half & 0x3FF;
	uint32_t bits;
	if (exponent == 0) {
		if (mantissa == 0) {
			bits = sign;
		} else {
			// Shift the mantissa up until its leading bit is the implicit one.
			int shifts = 0;
			while ((mantissa & 0x400) == 0) {
				mantissa <<= 1;
				shifts++;
			}
			mantissa &= 0x3FF;
			bits = sign | uint32_t(113 - shifts) << 23 | mantissa << 13;
		}
	} else if (exponent == 31) {
		bits = sign | 0x7F800000 | mantissa << 13;
	} else {
		bits = sign | (exponent + 112) << 23 | mantissa << 13;
	}
	float f;
	memcpy(&f, &bits, sizeof(f));
	return f;
}

// binary32 to binary16 by truncation: no subnormal halves (tiny values and
// negative zero write positive zero), large values become infinity.
static uint16_t float_to_half_bits(float p_value) {
	uint32_t bits;
	memcpy(&bits, &p_value, sizeof(bits));
	const uint32_t sign = bits >> 31;
	const uint32_t exponent = (bits >> 23) & 0xFF;
	const uint32_t mantissa = bits & 0x7FFFFF;
	if (exponent >= 143) {
		if (exponent == 255 && mantissa != 0) {
			return uint16_t(sign << 15 | 0x7FFF);
		}
		return uint16_t(sign << 15 | 0x7C00);
	}
	if (exponent >= 113) {
		return uint16_t(sign << 15 | (exponent - 112) << 10 | mantissa >> 13);
	}
	return 0;
}

// ---------------------------------------------------------------------------
// Number readers. The condition texts are part of the reports scripts see.

#define DECODE_INTEGER(m_name, m_type, m_width, m_check)                              \
	static int64_t func_PackedByteArray_##m_name(const PackedByteArray &p_self, int64_t p_offset) { \
		const int64_t size = p_self.size();                                                \
		ERR_FAIL_COND_V(m_check, 0);                                                       \
		return int64_t(m_type(read_le(p_self.ptr() + p_offset, m_width)));                 \
	}

#define CHECK_1 p_offset < 0 || p_offset > int64_t(size) - 1
#define CHECK_2 p_offset < 0 || p_offset > (int64_t(size) - 2)
#define CHECK_4 p_offset < 0 || p_offset > (int64_t(size) - 4)
#define CHECK_8 p_offset < 0 || p_offset > (int64_t(size) - 8)

DECODE_INTEGER(decode_u8, uint8_t, 1, CHECK_1)
DECODE_INTEGER(decode_s8, int8_t, 1, CHECK_1)
DECODE_INTEGER(decode_u16, uint16_t, 2, CHECK_2)
DECODE_INTEGER(decode_s16, int16_t, 2, CHECK_2)
DECODE_INTEGER(decode_u32, uint32_t, 4, CHECK_4)
DECODE_INTEGER(decode_s32, int32_t, 4, CHECK_4)
DECODE_INTEGER(decode_u64, int64_t, 8, CHECK_8)
DECODE_INTEGER(decode_s64, int64_t, 8, CHECK_8)

static double func_PackedByteArray_decode_half(const PackedByteArray &p_self, int64_t p_offset) {
	const int64_t size = p_self.size();
	ERR_FAIL_COND_V(CHECK_2, 0);
	return double(half_bits_to_float(uint16_t(read_le(p_self.ptr() + p_offset, 2))));
}

static double func_PackedByteArray_decode_float(const PackedByteArray &p_self, int64_t p_offset) {
	const int64_t size = p_self.size();
	ERR_FAIL_COND_V(CHECK_4, 0);
	const uint32_t bits = uint32_t(read_le(p_self.ptr() + p_offset, 4));
	float f;
	memcpy(&f, &bits, sizeof(f));
	return double(f);
}

static double func_PackedByteArray_decode_double(const PackedByteArray &p_self, int64_t p_offset) {
	const int64_t size = p_self.size();
	ERR_FAIL_COND_V(CHECK_8, 0);
	const uint64_t bits = read_le(p_self.ptr() + p_offset, 8);
	double d;
	memcpy(&d, &bits, sizeof(d));
	return d;
}

#undef DECODE_INTEGER

// ---------------------------------------------------------------------------
// Number writers: never grow the array; the low bytes of the value count.

#define ENCODE_CHECK_1 p_offset < 0 || p_offset > int64_t(size) - 1
#define ENCODE_CHECK_2 p_offset < 0 || p_offset > int64_t(size) - 2
#define ENCODE_CHECK_4 p_offset < 0 || p_offset > int64_t(size) - 4
#define ENCODE_CHECK_8 p_offset < 0 || p_offset > int64_t(size) - 8

#define ENCODE_INTEGER(m_name, m_width, m_check)                                                        \
	static void func_PackedByteArray_##m_name(PackedByteArray &p_self, int64_t p_offset, int64_t p_value) { \
		const int64_t size = p_self.size();                                                              \
		ERR_FAIL_COND(m_check);                                                                          \
		write_le(p_self.ptrw() + p_offset, uint64_t(p_value), m_width);                                  \
	}

ENCODE_INTEGER(encode_u8, 1, ENCODE_CHECK_1)
ENCODE_INTEGER(encode_s8, 1, ENCODE_CHECK_1)
ENCODE_INTEGER(encode_u16, 2, ENCODE_CHECK_2)
ENCODE_INTEGER(encode_s16, 2, ENCODE_CHECK_2)
ENCODE_INTEGER(encode_u32, 4, ENCODE_CHECK_4)
ENCODE_INTEGER(encode_s32, 4, ENCODE_CHECK_4)
ENCODE_INTEGER(encode_u64, 8, ENCODE_CHECK_8)
ENCODE_INTEGER(encode_s64, 8, ENCODE_CHECK_8)

#undef ENCODE_INTEGER

static void func_PackedByteArray_encode_half(PackedByteArray &p_self, int64_t p_offset, double p_value) {
	const int64_t size = p_self.size();
	ERR_FAIL_COND(ENCODE_CHECK_2);
	write_le(p_self.ptrw() + p_offset, float_to_half_bits(float(p_value)), 2);
}

static void func_PackedByteArray_encode_float(PackedByteArray &p_self, int64_t p_offset, double p_value) {
	const int64_t size = p_self.size();
	ERR_FAIL_COND(ENCODE_CHECK_4);
	const float f = float(p_value);
	uint32_t bits;
	memcpy(&bits, &f, sizeof(bits));
	write_le(p_self.ptrw() + p_offset, bits, 4);
}

static void func_PackedByteArray_encode_double(PackedByteArray &p_self, int64_t p_offset, double p_value) {
	const int64_t size = p_self.size();
	ERR_FAIL_COND(ENCODE_CHECK_8);
	uint64_t bits;
	memcpy(&bits, &p_value, sizeof(bits));
	write_le(p_self.ptrw() + p_offset, bits, 8);
}

// ---------------------------------------------------------------------------
// Serialized values in the engine's binary value encoding, at an offset.
// An offset at or past the end hands the decoder an empty span, which it
// refuses with its own report.

static Error decode_at(const PackedByteArray &p_self, int64_t p_offset, bool p_allow_objects, Variant &r_value, int *r_len) {
	const int64_t size = p_self.size();
	const int64_t available = p_offset < size ? size - p_offset : 0;
	const uint8_t *from = available > 0 ? p_self.ptr() + p_offset : nullptr;
	// The decoder counts in 32 bits.
	const int len = available > INT32_MAX ? INT32_MAX : int(available);
	return decode_variant(r_value, from, len, r_len, p_allow_objects, 0);
}

static bool func_PackedByteArray_has_encoded_var(const PackedByteArray &p_self, int64_t p_offset, bool p_allow_objects) {
	ERR_FAIL_COND_V(p_offset < 0, false);
	Variant value;
	return decode_at(p_self, p_offset, p_allow_objects, value, nullptr) == OK;
}

static Variant func_PackedByteArray_decode_var(const PackedByteArray &p_self, int64_t p_offset, bool p_allow_objects) {
	ERR_FAIL_COND_V(p_offset < 0, Variant());
	Variant value;
	if (decode_at(p_self, p_offset, p_allow_objects, value, nullptr) != OK) {
		return Variant();
	}
	return value;
}

static int64_t func_PackedByteArray_decode_var_size(const PackedByteArray &p_self, int64_t p_offset, bool p_allow_objects) {
	ERR_FAIL_COND_V(p_offset < 0, 0);
	Variant value;
	int len = 0;
	if (decode_at(p_self, p_offset, p_allow_objects, value, &len) != OK) {
		return 0;
	}
	return len;
}

static int64_t func_PackedByteArray_encode_var(PackedByteArray &p_self, int64_t p_offset, const Variant &p_value, bool p_allow_objects) {
	ERR_FAIL_COND_V(p_offset < 0, -1);
	// Measure first: the array is never grown, and a value that does not
	// fit leaves it untouched.
	int len = 0;
	if (encode_variant(p_value, nullptr, len, p_allow_objects) != OK) {
		return -1;
	}
	if (p_self.size() < p_offset + int64_t(len)) {
		return -1;
	}
	if (encode_variant(p_value, p_self.ptrw() + p_offset, len, p_allow_objects) != OK) {
		return -1;
	}
	return len;
}

// ---------------------------------------------------------------------------
// Views as other packed arrays: the bytes copied in one block, nothing
// validated.

template <typename T>
static Vector<T> bytes_to_elements(const PackedByteArray &p_self, Vector<T> &r_dest) {
	const int64_t count = p_self.size() / int64_t(sizeof(T));
	if (r_dest.resize(count) == OK) {
		memcpy((void *)r_dest.ptrw(), p_self.ptr(), size_t(count) * sizeof(T));
	}
	return r_dest;
}

#define TO_ARRAY_FIXED(m_name, m_packed, m_elem, m_message)                                \
	static m_packed func_PackedByteArray_##m_name(const PackedByteArray &p_self) {          \
		m_packed dest;                                                                     \
		if (p_self.is_empty()) {                                                           \
			return dest;                                                                   \
		}                                                                                  \
		const uint64_t size = p_self.size();                                               \
		ERR_FAIL_COND_V_MSG(size % sizeof(m_elem), dest, m_message);                       \
		bytes_to_elements(p_self, dest);                                                   \
		ERR_FAIL_COND_V(dest.is_empty(), dest);                                            \
		return dest;                                                                       \
	}

#define TO_ARRAY_BUILT(m_name, m_packed, m_elem, m_closing)                                                                              \
	static m_packed func_PackedByteArray_##m_name(const PackedByteArray &p_self) {                                                        \
		m_packed dest;                                                                                                                   \
		if (p_self.is_empty()) {                                                                                                         \
			return dest;                                                                                                                 \
		}                                                                                                                                \
		const uint64_t size = p_self.size();                                                                                             \
		ERR_FAIL_COND_V_MSG(size % sizeof(m_elem), dest, "PackedByteArray size must be a multiple of " + String::num_int64(sizeof(m_elem)) + m_closing); \
		bytes_to_elements(p_self, dest);                                                                                                 \
		ERR_FAIL_COND_V(dest.is_empty(), dest);                                                                                          \
		return dest;                                                                                                                     \
	}

TO_ARRAY_FIXED(decode_s32_array, PackedInt32Array, int32_t, "PackedByteArray size must be a multiple of 4 (size of 32-bit integer) to convert to PackedInt32Array.")
TO_ARRAY_FIXED(decode_s64_array, PackedInt64Array, int64_t, "PackedByteArray size must be a multiple of 8 (size of 64-bit integer) to convert to PackedInt64Array.")
TO_ARRAY_FIXED(decode_float_array, PackedFloat32Array, float, "PackedByteArray size must be a multiple of 4 (size of 32-bit float) to convert to PackedFloat32Array.")
TO_ARRAY_FIXED(decode_double_array, PackedFloat64Array, double, "PackedByteArray size must be a multiple of 8 (size of 64-bit double) to convert to PackedFloat64Array.")
TO_ARRAY_BUILT(decode_vector2_array, PackedVector2Array, Vector2, " (size of Vector2) to convert to PackedVector2Array.")
TO_ARRAY_BUILT(decode_vector3_array, PackedVector3Array, Vector3, " (size of Vector3) to convert to PackedVector3Array.")
TO_ARRAY_BUILT(decode_vector4_array, PackedVector4Array, Vector4, " (size of Vector4) to convert to PackedVector4Array.")
TO_ARRAY_BUILT(decode_color_array, PackedColorArray, Color, " (size of Color variant) to convert to PackedColorArray.")

#undef TO_ARRAY_FIXED
#undef TO_ARRAY_BUILT

// ---------------------------------------------------------------------------
// Byte-order swaps of whole units, in place.

#define BSWAP(m_bits, m_width)                                                                      \
	static void func_PackedByteArray_bswap##m_bits(PackedByteArray &p_self, int64_t p_offset, int64_t p_count) { \
		const int64_t sz = p_self.size();                                                               \
		if (sz == 0 || p_count == 0) {                                                                  \
			return;                                                                                     \
		}                                                                                               \
		ERR_FAIL_COND(p_offset < 0 || p_offset > int64_t(sz) - m_width);                                \
		if (p_count < 0) {                                                                              \
			p_count = (sz - p_offset) / m_width;                                                        \
		}                                                                                               \
		ERR_FAIL_COND(p_count > floor((sz - p_offset) / m_width));                                      \
		uint8_t *w = p_self.ptrw() + p_offset;                                                          \
		for (int64_t i = 0; i < p_count; i++) {                                                         \
			std::reverse(w + i * m_width, w + (i + 1) * m_width);                                       \
		}                                                                                               \
	}

BSWAP(16, 2)
BSWAP(32, 4)
BSWAP(64, 8)

#undef BSWAP

// ---------------------------------------------------------------------------
// Compression through the compression service.

static PackedByteArray func_PackedByteArray_compress(const PackedByteArray &p_self, int64_t p_mode) {
	PackedByteArray compressed;
	if (p_self.is_empty()) {
		return compressed;
	}
	const Compression::Mode mode = Compression::Mode(int32_t(p_mode));
	const int64_t bound = Compression::get_max_compressed_buffer_size(p_self.size(), mode);
	if (bound < 0) {
		return compressed;
	}
	ERR_FAIL_COND_V_MSG(compressed.resize(bound) != OK, PackedByteArray(), "Out of memory for the compressed output.");
	const int64_t result = Compression::compress(compressed.ptrw(), p_self.ptr(), p_self.size(), mode);
	compressed.resize(result >= 0 ? result : 0);
	return compressed;
}

static PackedByteArray func_PackedByteArray_decompress(const PackedByteArray &p_self, int64_t p_buffer_size, int64_t p_mode) {
	PackedByteArray decompressed;
	if (p_buffer_size <= 0) {
		ERR_FAIL_V_MSG(decompressed, "Decompression buffer size must be greater than zero.");
	}
	if (p_self.is_empty()) {
		ERR_FAIL_V_MSG(decompressed, "Compressed buffer size must be greater than zero.");
	}
	// The size comes from the caller: a size the memory cannot hold is a
	// refusal, not a crash.
	ERR_FAIL_COND_V_MSG(decompressed.resize(p_buffer_size) != OK, PackedByteArray(), "Out of memory for the decompression buffer.");
	const int64_t result = Compression::decompress(decompressed.ptrw(), p_buffer_size, p_self.ptr(), p_self.size(), Compression::Mode(int32_t(p_mode)));
	decompressed.resize(result >= 0 ? result : 0);
	return decompressed;
}

static PackedByteArray func_PackedByteArray_decompress_dynamic(const PackedByteArray &p_self, int64_t p_max_output_size, int64_t p_mode) {
	PackedByteArray decompressed;
	const int result = Compression::decompress_dynamic(&decompressed, p_max_output_size, p_self.ptr(), p_self.size(), Compression::Mode(int32_t(p_mode)));
	if (result != 0) {
		decompressed.clear();
		ERR_FAIL_V_MSG(decompressed, "Decompression failed.");
	}
	return decompressed;
}

// ---------------------------------------------------------------------------
// Text.

// The text decoders count in 32 bits.
static _FORCE_INLINE_ int text_length(int64_t p_units) {
	return p_units > INT32_MAX ? INT32_MAX : int(p_units);
}

static String byte_array_get_string_from_ascii(const PackedByteArray &p_self) {
	String s;
	if (p_self.is_empty()) {
		return s;
	}
	// Up to the first zero byte, each byte one code point.
	const uint8_t *r = p_self.ptr();
	const void *zero = memchr(r, 0, size_t(p_self.size()));
	const int64_t len = zero ? int64_t(static_cast<const uint8_t *>(zero) - r) : p_self.size();
	s.append_latin1(reinterpret_cast<const char *>(r), text_length(len));
	return s;
}

static String byte_array_get_string_from_utf8(const PackedByteArray &p_self) {
	String s;
	if (!p_self.is_empty()) {
		s.parse_utf8(reinterpret_cast<const char *>(p_self.ptr()), text_length(p_self.size()));
	}
	return s;
}

static String byte_array_get_string_from_utf16(const PackedByteArray &p_self) {
	String s;
	if (!p_self.is_empty()) {
		s.parse_utf16(reinterpret_cast<const char16_t *>(p_self.ptr()), text_length(p_self.size() / 2), true);
	}
	return s;
}

static String byte_array_get_string_from_utf32(const PackedByteArray &p_self) {
	String s;
	if (!p_self.is_empty()) {
		s.append_utf32(reinterpret_cast<const char32_t *>(p_self.ptr()), text_length(p_self.size() / 4));
	}
	return s;
}

static String byte_array_get_string_from_multibyte_char(const PackedByteArray &p_self, const String &p_encoding) {
	if (p_self.is_empty() || OS::get_singleton() == nullptr) {
		return String();
	}
	return OS::get_singleton()->multibyte_to_string(p_encoding, p_self);
}

static String byte_array_hex_encode(const PackedByteArray &p_self) {
	if (p_self.is_empty()) {
		return String();
	}
	return String::hex_encode_buffer(p_self.ptr(), text_length(p_self.size()));
}

void register_packed_byte_array_codecs() {
	bind_builtin<&byte_array_get_string_from_ascii>("get_string_from_ascii");
	bind_builtin<&byte_array_get_string_from_utf8>("get_string_from_utf8");
	bind_builtin<&byte_array_get_string_from_utf16>("get_string_from_utf16");
	bind_builtin<&byte_array_get_string_from_utf32>("get_string_from_utf32");
	bind_builtin<&byte_array_get_string_from_utf16>("get_string_from_wchar");
	bind_builtin<&byte_array_get_string_from_multibyte_char>("get_string_from_multibyte_char", { String() });
	bind_builtin<&byte_array_hex_encode>("hex_encode");
	bind_builtin<&func_PackedByteArray_compress>("compress", { 0 });
	bind_builtin<&func_PackedByteArray_decompress>("decompress", { 0 });
	bind_builtin<&func_PackedByteArray_decompress_dynamic>("decompress_dynamic", { 0 });
	bind_builtin<&func_PackedByteArray_decode_u8>("decode_u8");
	bind_builtin<&func_PackedByteArray_decode_s8>("decode_s8");
	bind_builtin<&func_PackedByteArray_decode_u16>("decode_u16");
	bind_builtin<&func_PackedByteArray_decode_s16>("decode_s16");
	bind_builtin<&func_PackedByteArray_decode_u32>("decode_u32");
	bind_builtin<&func_PackedByteArray_decode_s32>("decode_s32");
	bind_builtin<&func_PackedByteArray_decode_u64>("decode_u64");
	bind_builtin<&func_PackedByteArray_decode_s64>("decode_s64");
	bind_builtin<&func_PackedByteArray_decode_half>("decode_half");
	bind_builtin<&func_PackedByteArray_decode_float>("decode_float");
	bind_builtin<&func_PackedByteArray_decode_double>("decode_double");
	bind_builtin<&func_PackedByteArray_has_encoded_var>("has_encoded_var", { false });
	bind_builtin<&func_PackedByteArray_decode_var>("decode_var", { false });
	bind_builtin<&func_PackedByteArray_decode_var_size>("decode_var_size", { false });
	bind_builtin<&func_PackedByteArray_decode_s32_array>("to_int32_array");
	bind_builtin<&func_PackedByteArray_decode_s64_array>("to_int64_array");
	bind_builtin<&func_PackedByteArray_decode_float_array>("to_float32_array");
	bind_builtin<&func_PackedByteArray_decode_double_array>("to_float64_array");
	bind_builtin<&func_PackedByteArray_decode_vector2_array>("to_vector2_array");
	bind_builtin<&func_PackedByteArray_decode_vector3_array>("to_vector3_array");
	bind_builtin<&func_PackedByteArray_decode_vector4_array>("to_vector4_array");
	bind_builtin<&func_PackedByteArray_decode_color_array>("to_color_array");
	bind_builtin<&func_PackedByteArray_bswap16, Variant::PACKED_BYTE_ARRAY, BIND_KEEP_RESULT>("bswap16", { 0, -1 });
	bind_builtin<&func_PackedByteArray_bswap32, Variant::PACKED_BYTE_ARRAY, BIND_KEEP_RESULT>("bswap32", { 0, -1 });
	bind_builtin<&func_PackedByteArray_bswap64, Variant::PACKED_BYTE_ARRAY, BIND_KEEP_RESULT>("bswap64", { 0, -1 });
	bind_builtin<&func_PackedByteArray_encode_u8, Variant::PACKED_BYTE_ARRAY, BIND_KEEP_RESULT>("encode_u8");
	bind_builtin<&func_PackedByteArray_encode_s8, Variant::PACKED_BYTE_ARRAY, BIND_KEEP_RESULT>("encode_s8");
	bind_builtin<&func_PackedByteArray_encode_u16, Variant::PACKED_BYTE_ARRAY, BIND_KEEP_RESULT>("encode_u16");
	bind_builtin<&func_PackedByteArray_encode_s16, Variant::PACKED_BYTE_ARRAY, BIND_KEEP_RESULT>("encode_s16");
	bind_builtin<&func_PackedByteArray_encode_u32, Variant::PACKED_BYTE_ARRAY, BIND_KEEP_RESULT>("encode_u32");
	bind_builtin<&func_PackedByteArray_encode_s32, Variant::PACKED_BYTE_ARRAY, BIND_KEEP_RESULT>("encode_s32");
	bind_builtin<&func_PackedByteArray_encode_u64, Variant::PACKED_BYTE_ARRAY, BIND_KEEP_RESULT>("encode_u64");
	bind_builtin<&func_PackedByteArray_encode_s64, Variant::PACKED_BYTE_ARRAY, BIND_KEEP_RESULT>("encode_s64");
	bind_builtin<&func_PackedByteArray_encode_half, Variant::PACKED_BYTE_ARRAY, BIND_KEEP_RESULT>("encode_half");
	bind_builtin<&func_PackedByteArray_encode_float, Variant::PACKED_BYTE_ARRAY, BIND_KEEP_RESULT>("encode_float");
	bind_builtin<&func_PackedByteArray_encode_double, Variant::PACKED_BYTE_ARRAY, BIND_KEEP_RESULT>("encode_double");
	bind_builtin<&func_PackedByteArray_encode_var>("encode_var", { false });
}
