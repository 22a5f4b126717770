#include "core/io/marshalls.h"

#include "core/error/error_macros.h"
#include "core/io/marshalls_codec.h"
#include "core/string/node_path.h"
#include "core/string/string_name.h"
#include "core/string/ustring.h"
#include "core/variant/variant.h"

#include <climits>
#include <cmath>

// Header bits above the type byte: the wide flag (64-bit payloads; for
// objects, the id form) and, for containers, the two-bit type kinds.
static constexpr uint32_t HEADER_TYPE_MASK = 0xFF;
static constexpr uint32_t HEADER_FLAG_64 = 1 << 16;

// ---------------------------------------------------------------------------
// Encoding

void VariantEncoder::put_u32(uint32_t p_value) {
	if (buffer) {
		encode_uint32(p_value, buffer + length);
	}
	length += 4;
}

void VariantEncoder::put_u64(uint64_t p_value) {
	if (buffer) {
		encode_uint64(p_value, buffer + length);
	}
	length += 8;
}

void VariantEncoder::put_real(real_t p_value) {
	if (buffer) {
		encode_float(float(p_value), buffer + length);
	}
	length += 4;
}

void VariantEncoder::put_bytes(const void *p_data, int64_t p_size) {
	if (buffer && p_size > 0) {
		memcpy(buffer + length, p_data, size_t(p_size));
	}
	length += p_size;
}

void VariantEncoder::pad_to_4() {
	while (length % 4) {
		if (buffer) {
			buffer[length] = 0;
		}
		length++;
	}
}

void VariantEncoder::put_string(const String &p_string) {
	const CharString utf8 = p_string.utf8();
	put_u32(uint32_t(utf8.length()));
	put_bytes(utf8.get_data(), utf8.length());
	pad_to_4();
}

// Packed string elements carry their terminating zero in the count.
void VariantEncoder::put_terminated_string(const String &p_string) {
	const CharString utf8 = p_string.utf8();
	put_u32(uint32_t(utf8.length() + 1));
	put_bytes(utf8.get_data(), utf8.length());
	const uint8_t zero = 0;
	put_bytes(&zero, 1);
	pad_to_4();
}

Error VariantEncoder::put_nested(const Variant &p_value, int p_depth) {
	const int64_t start = length;
	const Error err = encode(p_value, p_depth);
	if (err != OK) {
		return err;
	}
	ERR_FAIL_COND_V((length - start) % 4, ERR_BUG);
	return OK;
}

namespace {

template <typename T>
void put_reals(VariantEncoder &p_enc, const T *p_values, int p_count) {
	for (int i = 0; i < p_count; i++) {
		p_enc.put_real(p_values[i]);
	}
}

// The payloads with one fixed layout each: components in table order.
void put_math(VariantEncoder &p_enc, const Variant &p_value) {
	switch (p_value.get_type()) {
		case Variant::VECTOR2: {
			const Vector2 v = p_value;
			put_reals(p_enc, v.coord, 2);
		} break;
		case Variant::RECT2: {
			const Rect2 r = p_value;
			put_reals(p_enc, r.position.coord, 2);
			put_reals(p_enc, r.size.coord, 2);
		} break;
		case Variant::VECTOR3: {
			const Vector3 v = p_value;
			put_reals(p_enc, v.coord, 3);
		} break;
		case Variant::TRANSFORM2D: {
			const Transform2D t = p_value;
			for (int i = 0; i < 3; i++) {
				put_reals(p_enc, t.columns[i].coord, 2);
			}
		} break;
		case Variant::VECTOR4: {
			const Vector4 v = p_value;
			put_reals(p_enc, v.coord, 4);
		} break;
		case Variant::PLANE: {
			const Plane p = p_value;
			put_reals(p_enc, p.normal.coord, 3);
			p_enc.put_real(p.d);
		} break;
		case Variant::QUATERNION: {
			const Quaternion q = p_value;
			put_reals(p_enc, q.components, 4);
		} break;
		case Variant::AABB: {
			const ::AABB b = p_value;
			put_reals(p_enc, b.position.coord, 3);
			put_reals(p_enc, b.size.coord, 3);
		} break;
		case Variant::BASIS: {
			const Basis b = p_value;
			for (int i = 0; i < 3; i++) {
				put_reals(p_enc, b.rows[i].coord, 3);
			}
		} break;
		case Variant::TRANSFORM3D: {
			const Transform3D t = p_value;
			for (int i = 0; i < 3; i++) {
				put_reals(p_enc, t.basis.rows[i].coord, 3);
			}
			put_reals(p_enc, t.origin.coord, 3);
		} break;
		case Variant::PROJECTION: {
			const Projection p = p_value;
			for (int i = 0; i < 4; i++) {
				put_reals(p_enc, p.columns[i].coord, 4);
			}
		} break;
		case Variant::COLOR: {
			const Color c = p_value;
			put_reals(p_enc, c.components, 4);
		} break;
		case Variant::VECTOR2I: {
			const Vector2i v = p_value;
			p_enc.put_u32(uint32_t(v.x));
			p_enc.put_u32(uint32_t(v.y));
		} break;
		case Variant::RECT2I: {
			const Rect2i r = p_value;
			p_enc.put_u32(uint32_t(r.position.x));
			p_enc.put_u32(uint32_t(r.position.y));
			p_enc.put_u32(uint32_t(r.size.x));
			p_enc.put_u32(uint32_t(r.size.y));
		} break;
		case Variant::VECTOR3I: {
			const Vector3i v = p_value;
			p_enc.put_u32(uint32_t(v.x));
			p_enc.put_u32(uint32_t(v.y));
			p_enc.put_u32(uint32_t(v.z));
		} break;
		case Variant::VECTOR4I: {
			const Vector4i v = p_value;
			p_enc.put_u32(uint32_t(v.x));
			p_enc.put_u32(uint32_t(v.y));
			p_enc.put_u32(uint32_t(v.z));
			p_enc.put_u32(uint32_t(v.w));
		} break;
		default:
			break;
	}
}

void put_packed(VariantEncoder &p_enc, const Variant &p_value) {
	switch (p_value.get_type()) {
		case Variant::PACKED_BYTE_ARRAY: {
			const PackedByteArray a = p_value;
			p_enc.put_u32(uint32_t(a.size()));
			p_enc.put_bytes(a.ptr(), a.size());
			p_enc.pad_to_4();
		} break;
		case Variant::PACKED_INT32_ARRAY: {
			const PackedInt32Array a = p_value;
			p_enc.put_u32(uint32_t(a.size()));
			for (int32_t v : a) {
				p_enc.put_u32(uint32_t(v));
			}
		} break;
		case Variant::PACKED_INT64_ARRAY: {
			const PackedInt64Array a = p_value;
			p_enc.put_u32(uint32_t(a.size()));
			for (int64_t v : a) {
				p_enc.put_u64(uint64_t(v));
			}
		} break;
		case Variant::PACKED_FLOAT32_ARRAY: {
			const PackedFloat32Array a = p_value;
			p_enc.put_u32(uint32_t(a.size()));
			put_reals(p_enc, a.ptr(), a.size());
		} break;
		case Variant::PACKED_FLOAT64_ARRAY: {
			const PackedFloat64Array a = p_value;
			p_enc.put_u32(uint32_t(a.size()));
			for (double v : a) {
				uint64_t bits;
				memcpy(&bits, &v, sizeof(bits));
				p_enc.put_u64(bits);
			}
		} break;
		case Variant::PACKED_STRING_ARRAY: {
			const PackedStringArray a = p_value;
			p_enc.put_u32(uint32_t(a.size()));
			for (const String &s : a) {
				p_enc.put_terminated_string(s);
			}
		} break;
		case Variant::PACKED_VECTOR2_ARRAY: {
			const PackedVector2Array a = p_value;
			p_enc.put_u32(uint32_t(a.size()));
			for (const Vector2 &v : a) {
				put_reals(p_enc, v.coord, 2);
			}
		} break;
		case Variant::PACKED_VECTOR3_ARRAY: {
			const PackedVector3Array a = p_value;
			p_enc.put_u32(uint32_t(a.size()));
			for (const Vector3 &v : a) {
				put_reals(p_enc, v.coord, 3);
			}
		} break;
		case Variant::PACKED_COLOR_ARRAY: {
			const PackedColorArray a = p_value;
			p_enc.put_u32(uint32_t(a.size()));
			for (const Color &c : a) {
				put_reals(p_enc, c.components, 4);
			}
		} break;
		case Variant::PACKED_VECTOR4_ARRAY: {
			const PackedVector4Array a = p_value;
			p_enc.put_u32(uint32_t(a.size()));
			for (const Vector4 &v : a) {
				put_reals(p_enc, v.coord, 4);
			}
		} break;
		default:
			break;
	}
}

void put_node_path(VariantEncoder &p_enc, const NodePath &p_path) {
	const int names = p_path.get_name_count();
	const int subnames = p_path.get_subname_count();
	p_enc.put_u32(uint32_t(names) | 0x80000000u);
	p_enc.put_u32(uint32_t(subnames));
	p_enc.put_u32(p_path.is_absolute() ? 1 : 0);
	for (int i = 0; i < names + subnames; i++) {
		const String name = i < names ? String(p_path.get_name(i)) : String(p_path.get_subname(i - names));
		p_enc.put_string(name);
	}
}

} // namespace

Error VariantEncoder::encode(const Variant &p_value, int p_depth) {
	ERR_FAIL_COND_V_MSG(p_depth > MAX_DEPTH, ERR_OUT_OF_MEMORY, "Potential infinite recursion detected. Bailing.");

	const Variant::Type type = p_value.get_type();
	uint32_t header = uint32_t(type);
	switch (type) {
		case Variant::INT: {
			const int64_t v = p_value;
			if (v < INT32_MIN || v > INT32_MAX) {
				header |= HEADER_FLAG_64;
			}
		} break;
		case Variant::FLOAT: {
			// Every NaN goes wide: comparing it with itself fails.
			const double d = p_value;
			if (double(float(d)) != d) {
				header |= HEADER_FLAG_64;
			}
		} break;
		case Variant::OBJECT:
			return encode_object(*this, p_value, p_depth);
		case Variant::ARRAY:
			return encode_array(*this, p_value, p_depth);
		case Variant::DICTIONARY:
			return encode_dictionary(*this, p_value, p_depth);
		default:
			ERR_FAIL_COND_V(type >= Variant::VARIANT_MAX, ERR_BUG);
			break;
	}
	put_u32(header);

	switch (type) {
		case Variant::NIL:
		case Variant::CALLABLE:
			break;
		case Variant::BOOL:
			put_u32(bool(p_value) ? 1 : 0);
			break;
		case Variant::INT: {
			const int64_t v = p_value;
			if (header & HEADER_FLAG_64) {
				put_u64(uint64_t(v));
			} else {
				put_u32(uint32_t(v));
			}
		} break;
		case Variant::FLOAT: {
			const double d = p_value;
			if (header & HEADER_FLAG_64) {
				uint64_t bits;
				memcpy(&bits, &d, sizeof(bits));
				put_u64(bits);
			} else {
				put_real(real_t(d));
			}
		} break;
		case Variant::STRING:
			put_string(p_value.operator String());
			break;
		case Variant::STRING_NAME:
			put_string(String(p_value.operator StringName()));
			break;
		case Variant::NODE_PATH:
			put_node_path(*this, p_value);
			break;
		case Variant::RID:
			put_u64(p_value.operator ::RID().get_id());
			break;
		case Variant::SIGNAL: {
			const Signal s = p_value;
			put_string(String(s.get_name()));
			put_u64(uint64_t(s.get_object_id()));
		} break;
		default:
			if (type >= Variant::PACKED_BYTE_ARRAY) {
				put_packed(*this, p_value);
			} else {
				put_math(*this, p_value);
			}
			break;
	}
	return OK;
}

Error encode_variant(const Variant &p_variant, uint8_t *r_buffer, int &r_len, bool p_full_objects, int p_depth) {
	ERR_FAIL_COND_V_MSG(p_depth > VariantEncoder::MAX_DEPTH, ERR_OUT_OF_MEMORY, "Potential infinite recursion detected. Bailing.");
	r_len = 0;
	VariantEncoder enc;
	enc.buffer = r_buffer;
	enc.full_objects = p_full_objects;
	const Error err = enc.encode(p_variant, p_depth);
	if (err != OK) {
		return err;
	}
	// Lengths and counts of the form are signed 32-bit: a larger value cannot
	// be described, so it is refused instead of wrapping.
	ERR_FAIL_COND_V_MSG(enc.length > INT_MAX, ERR_OUT_OF_MEMORY, "Value too large to encode: its binary form would exceed 2 GiB.");
	r_len = int(enc.length);
	return OK;
}

// ---------------------------------------------------------------------------
// Decoding

Error VariantDecoder::need(int64_t p_bytes) const {
	ERR_FAIL_COND_V(left < p_bytes, ERR_INVALID_DATA);
	return OK;
}

uint32_t VariantDecoder::take_u32() {
	const uint32_t v = decode_uint32(pos);
	pos += 4;
	left -= 4;
	used += 4;
	return v;
}

uint64_t VariantDecoder::take_u64() {
	const uint64_t v = decode_uint64(pos);
	pos += 8;
	left -= 8;
	used += 8;
	return v;
}

real_t VariantDecoder::take_real(bool p_wide) {
	if (p_wide) {
		return real_t(decode_double(take_raw(8)));
	}
	return real_t(decode_float(take_raw(4)));
}

const uint8_t *VariantDecoder::take_raw(int64_t p_bytes) {
	const uint8_t *p = pos;
	pos += p_bytes;
	left -= p_bytes;
	used += p_bytes;
	return p;
}

Error VariantDecoder::take_string(String &r_string) {
	ERR_FAIL_COND_V(left < 4, ERR_INVALID_DATA);
	const int32_t len = int32_t(decode_uint32(pos));
	const int64_t pad = (len % 4) ? 4 - (len % 4) : 0;
	ERR_FAIL_COND_V(len < 0 || int64_t(len) + pad > INT_MAX, ERR_FILE_EOF);
	ERR_FAIL_COND_V(int64_t(len) + pad > left - 4, ERR_FILE_EOF);
	take_raw(4);
	const uint8_t *text = take_raw(len + pad);

	// The text ends at the first zero byte (packed string elements carry one).
	const void *zero = memchr(text, 0, size_t(len));
	const int text_len = zero ? int(static_cast<const uint8_t *>(zero) - text) : len;
	String s;
	if (text_len > 0) {
		ERR_FAIL_COND_V(s.parse_utf8(reinterpret_cast<const char *>(text), text_len) != OK, ERR_INVALID_DATA);
	}
	r_string = s;
	return OK;
}

namespace {

// Components per fixed-size math payload, and whether the wide flag makes
// them doubles. Integer and colour types ignore the flag.
struct FixedLayout {
	int components = 0;
	bool honours_wide = false;
};

FixedLayout fixed_layout(Variant::Type p_type) {
	switch (p_type) {
		case Variant::VECTOR2:
			return { 2, true };
		case Variant::RECT2:
		case Variant::VECTOR4:
		case Variant::PLANE:
		case Variant::QUATERNION:
			return { 4, true };
		case Variant::VECTOR3:
			return { 3, true };
		case Variant::TRANSFORM2D:
		case Variant::AABB:
			return { 6, true };
		case Variant::BASIS:
			return { 9, true };
		case Variant::TRANSFORM3D:
			return { 12, true };
		case Variant::PROJECTION:
			return { 16, true };
		case Variant::COLOR:
		case Variant::VECTOR4I:
		case Variant::RECT2I:
			return { 4, false };
		case Variant::VECTOR2I:
			return { 2, false };
		case Variant::VECTOR3I:
			return { 3, false };
		default:
			return {};
	}
}

Variant take_math(VariantDecoder &p_dec, Variant::Type p_type, bool p_wide) {
	real_t r[16];
	if (p_type == Variant::VECTOR2I || p_type == Variant::RECT2I || p_type == Variant::VECTOR3I || p_type == Variant::VECTOR4I) {
		int32_t v[4];
		const int n = fixed_layout(p_type).components;
		for (int i = 0; i < n; i++) {
			v[i] = int32_t(p_dec.take_u32());
		}
		switch (p_type) {
			case Variant::VECTOR2I:
				return Vector2i(v[0], v[1]);
			case Variant::RECT2I:
				return Rect2i(v[0], v[1], v[2], v[3]);
			case Variant::VECTOR3I:
				return Vector3i(v[0], v[1], v[2]);
			default:
				return Vector4i(v[0], v[1], v[2], v[3]);
		}
	}
	const FixedLayout layout = fixed_layout(p_type);
	for (int i = 0; i < layout.components; i++) {
		r[i] = p_dec.take_real(p_wide && layout.honours_wide);
	}
	switch (p_type) {
		case Variant::VECTOR2:
			return Vector2(r[0], r[1]);
		case Variant::RECT2:
			return Rect2(r[0], r[1], r[2], r[3]);
		case Variant::VECTOR3:
			return Vector3(r[0], r[1], r[2]);
		case Variant::TRANSFORM2D:
			return Transform2D(r[0], r[1], r[2], r[3], r[4], r[5]);
		case Variant::VECTOR4:
			return Vector4(r[0], r[1], r[2], r[3]);
		case Variant::PLANE:
			return Plane(r[0], r[1], r[2], r[3]);
		case Variant::QUATERNION:
			return Quaternion(r[0], r[1], r[2], r[3]);
		case Variant::AABB:
			return ::AABB(Vector3(r[0], r[1], r[2]), Vector3(r[3], r[4], r[5]));
		case Variant::BASIS:
			return Basis(r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[7], r[8]);
		case Variant::TRANSFORM3D:
			return Transform3D(Basis(r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[7], r[8]), Vector3(r[9], r[10], r[11]));
		case Variant::PROJECTION:
			return Projection(Vector4(r[0], r[1], r[2], r[3]), Vector4(r[4], r[5], r[6], r[7]), Vector4(r[8], r[9], r[10], r[11]), Vector4(r[12], r[13], r[14], r[15]));
		default:
			return Color(r[0], r[1], r[2], r[3]);
	}
}

// Element size and the largest count whose byte size fits 31 bits, per
// packed type (wide forms of the real vector arrays have their own rows).
struct PackedLayout {
	int element_size = 0;
	uint32_t max_count = 0;
};

PackedLayout packed_layout(Variant::Type p_type, bool p_wide) {
	switch (p_type) {
		case Variant::PACKED_INT32_ARRAY:
		case Variant::PACKED_FLOAT32_ARRAY:
			return { 4, 536870911 };
		case Variant::PACKED_INT64_ARRAY:
		case Variant::PACKED_FLOAT64_ARRAY:
			return { 8, 268435455 };
		case Variant::PACKED_VECTOR2_ARRAY:
			return p_wide ? PackedLayout{ 16, 134217727 } : PackedLayout{ 8, 268435455 };
		case Variant::PACKED_VECTOR3_ARRAY:
			return p_wide ? PackedLayout{ 24, 89478485 } : PackedLayout{ 12, 178956970 };
		case Variant::PACKED_COLOR_ARRAY:
			return { 16, 134217727 };
		case Variant::PACKED_VECTOR4_ARRAY:
			return p_wide ? PackedLayout{ 32, 67108863 } : PackedLayout{ 16, 134217727 };
		default:
			return {};
	}
}

template <typename T, int N>
Vector<T> take_real_vectors(VariantDecoder &p_dec, int p_count, bool p_wide) {
	Vector<T> out;
	out.resize(p_count);
	T *w = out.ptrw();
	for (int i = 0; i < p_count; i++) {
		for (int c = 0; c < N; c++) {
			w[i].coord[c] = p_dec.take_real(p_wide);
		}
	}
	return out;
}

Error take_packed(VariantDecoder &p_dec, Variant::Type p_type, bool p_wide, Variant &r_value) {
	ERR_FAIL_COND_V(p_dec.left < 4, ERR_INVALID_DATA);
	// Counts are signed on the wire: compared unsigned, a negative one is
	// above every bound.
	const uint32_t count = p_dec.take_u32();

	if (p_type == Variant::PACKED_STRING_ARRAY) {
		PackedStringArray strings;
		const int32_t n = int32_t(count);
		for (int32_t i = 0; i < n; i++) {
			String s;
			const Error err = p_dec.take_string(s);
			if (err != OK) {
				return err;
			}
			strings.push_back(s);
		}
		r_value = strings;
		return OK;
	}

	if (p_type == Variant::PACKED_BYTE_ARRAY) {
		ERR_FAIL_COND_V(count > uint32_t(INT_MAX) || int64_t(count) > p_dec.left, ERR_INVALID_DATA);
		PackedByteArray bytes;
		ERR_FAIL_COND_V(bytes.resize(int(count)) != OK, ERR_OUT_OF_MEMORY);
		if (count) {
			memcpy(bytes.ptrw(), p_dec.pos, count);
		}
		// The padding counts in the used length but need not be present.
		const int64_t padded = (int64_t(count) + 3) & ~int64_t(3);
		const int64_t skip = padded < p_dec.left ? padded : p_dec.left;
		p_dec.take_raw(skip);
		p_dec.used += padded - skip;
		r_value = bytes;
		return OK;
	}

	const PackedLayout layout = packed_layout(p_type, p_wide);
	ERR_FAIL_COND_V(count > layout.max_count || int64_t(count) * layout.element_size > p_dec.left, ERR_INVALID_DATA);
	const int n = int(count);
	switch (p_type) {
		case Variant::PACKED_INT32_ARRAY: {
			PackedInt32Array a;
			a.resize(n);
			for (int i = 0; i < n; i++) {
				a.ptrw()[i] = int32_t(p_dec.take_u32());
			}
			r_value = a;
		} break;
		case Variant::PACKED_INT64_ARRAY: {
			PackedInt64Array a;
			a.resize(n);
			for (int i = 0; i < n; i++) {
				a.ptrw()[i] = int64_t(p_dec.take_u64());
			}
			r_value = a;
		} break;
		case Variant::PACKED_FLOAT32_ARRAY: {
			PackedFloat32Array a;
			a.resize(n);
			for (int i = 0; i < n; i++) {
				a.ptrw()[i] = decode_float(p_dec.take_raw(4));
			}
			r_value = a;
		} break;
		case Variant::PACKED_FLOAT64_ARRAY: {
			PackedFloat64Array a;
			a.resize(n);
			for (int i = 0; i < n; i++) {
				a.ptrw()[i] = decode_double(p_dec.take_raw(8));
			}
			r_value = a;
		} break;
		case Variant::PACKED_VECTOR2_ARRAY:
			r_value = take_real_vectors<Vector2, 2>(p_dec, n, p_wide);
			break;
		case Variant::PACKED_VECTOR3_ARRAY:
			r_value = take_real_vectors<Vector3, 3>(p_dec, n, p_wide);
			break;
		case Variant::PACKED_VECTOR4_ARRAY:
			r_value = take_real_vectors<Vector4, 4>(p_dec, n, p_wide);
			break;
		case Variant::PACKED_COLOR_ARRAY: {
			PackedColorArray a;
			a.resize(n);
			for (int i = 0; i < n; i++) {
				for (int c = 0; c < 4; c++) {
					a.ptrw()[i].components[c] = decode_float(p_dec.take_raw(4));
				}
			}
			r_value = a;
		} break;
		default:
			ERR_FAIL_V(ERR_BUG);
	}
	return OK;
}

Error take_node_path(VariantDecoder &p_dec, Variant &r_value) {
	ERR_FAIL_COND_V(p_dec.left < 4, ERR_INVALID_DATA);
	const uint32_t first = decode_uint32(p_dec.pos);
	ERR_FAIL_COND_V(!(first & 0x80000000u), ERR_INVALID_DATA);
	ERR_FAIL_COND_V(p_dec.left < 12, ERR_INVALID_DATA);
	const uint32_t names = p_dec.take_u32() & 0x7FFFFFFFu;
	const uint32_t subnames = p_dec.take_u32();
	const uint32_t flags = p_dec.take_u32();
	// Every name takes at least four bytes, so the counts cannot outrun the
	// input before a string read fails.
	const uint64_t total = uint64_t(names) + subnames + ((flags & 2) ? 1 : 0);

	Vector<StringName> name_list;
	Vector<StringName> subname_list;
	for (uint64_t i = 0; i < total; i++) {
		String s;
		const Error err = p_dec.take_string(s);
		if (err != OK) {
			return err;
		}
		if (i < names) {
			name_list.push_back(StringName(s));
		} else {
			subname_list.push_back(StringName(s));
		}
	}
	r_value = NodePath(name_list, subname_list, flags & 1);
	return OK;
}

} // namespace

Error VariantDecoder::decode(Variant &r_value, int p_depth) {
	ERR_FAIL_COND_V_MSG(p_depth > VariantEncoder::MAX_DEPTH, ERR_OUT_OF_MEMORY, "Variant is too deep. Bailing.");
	const int64_t len = left;
	ERR_FAIL_COND_V(len < 4, ERR_INVALID_DATA);
	const uint32_t header = take_u32();
	const uint32_t type_number = header & HEADER_TYPE_MASK;
	ERR_FAIL_COND_V(type_number >= Variant::VARIANT_MAX, ERR_INVALID_DATA);
	const Variant::Type type = Variant::Type(type_number);
	const bool wide = header & HEADER_FLAG_64;

	switch (type) {
		case Variant::NIL:
			r_value = Variant();
			return OK;
		case Variant::CALLABLE:
			r_value = Callable();
			return OK;
		case Variant::BOOL:
			ERR_FAIL_COND_V(left < 4, ERR_INVALID_DATA);
			r_value = take_u32() != 0;
			return OK;
		case Variant::INT:
			if (wide) {
				ERR_FAIL_COND_V(left < 8, ERR_INVALID_DATA);
				r_value = int64_t(take_u64());
			} else {
				ERR_FAIL_COND_V(left < 4, ERR_INVALID_DATA);
				r_value = int64_t(int32_t(take_u32()));
			}
			return OK;
		case Variant::FLOAT:
			if (wide) {
				ERR_FAIL_COND_V(left < 8, ERR_INVALID_DATA);
				r_value = decode_double(take_raw(8));
			} else {
				ERR_FAIL_COND_V(left < 4, ERR_INVALID_DATA);
				r_value = double(decode_float(take_raw(4)));
			}
			return OK;
		case Variant::STRING: {
			String s;
			const Error err = take_string(s);
			if (err == OK) {
				r_value = s;
			}
			return err;
		}
		case Variant::STRING_NAME: {
			String s;
			const Error err = take_string(s);
			if (err == OK) {
				r_value = StringName(s);
			}
			return err;
		}
		case Variant::NODE_PATH:
			return take_node_path(*this, r_value);
		case Variant::RID:
			ERR_FAIL_COND_V(left < 8, ERR_INVALID_DATA);
			r_value = ::RID::from_uint64(take_u64());
			return OK;
		case Variant::SIGNAL: {
			String name;
			const Error err = take_string(name);
			if (err != OK) {
				return err;
			}
			ERR_FAIL_COND_V(left < 8, ERR_INVALID_DATA);
			const ObjectID id = ObjectID(take_u64());
			r_value = Signal(id, StringName(name));
			return OK;
		}
		case Variant::OBJECT:
			return decode_object(*this, header, r_value, p_depth);
		case Variant::ARRAY:
			return decode_array(*this, header, r_value, p_depth);
		case Variant::DICTIONARY:
			return decode_dictionary(*this, header, r_value, p_depth);
		default:
			break;
	}

	if (type >= Variant::PACKED_BYTE_ARRAY) {
		return take_packed(*this, type, wide, r_value);
	}
	const FixedLayout layout = fixed_layout(type);
	const int component_size = (wide && layout.honours_wide) ? 8 : 4;
	ERR_FAIL_COND_V(left < int64_t(layout.components) * component_size, ERR_INVALID_DATA);
	r_value = take_math(*this, type, wide);
	return OK;
}

Error decode_variant(Variant &r_variant, const uint8_t *p_buffer, int p_len, int *r_len, bool p_allow_objects, int p_depth) {
	ERR_FAIL_COND_V_MSG(p_depth > VariantEncoder::MAX_DEPTH, ERR_OUT_OF_MEMORY, "Variant is too deep. Bailing.");
	ERR_FAIL_COND_V(p_len < 0 || (p_len > 0 && p_buffer == nullptr), ERR_INVALID_PARAMETER);
	VariantDecoder dec;
	dec.pos = p_buffer;
	dec.left = p_len;
	dec.allow_objects = p_allow_objects;
	Variant value;
	const Error err = dec.decode(value, p_depth);
	if (err != OK) {
		value = Variant();
		dec.delete_made_objects();
		return err;
	}
	r_variant = value;
	if (r_len) {
		*r_len = int(dec.used);
	}
	return OK;
}
