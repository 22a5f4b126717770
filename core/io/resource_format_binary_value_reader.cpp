// Property values of a binary resource file: a u32 code, then the payload the
// code fixes. Numbers follow the file's byte order, packed-array elements
// included (the writer stores those through the same byte order), and reals
// are 4 or 8 bytes as the header says.

#include "core/error/error_macros.h"
#include "core/io/marshalls.h"
#include "core/io/resource_format_binary_reader.h"
#include "core/math/aabb.h"
#include "core/math/basis.h"
#include "core/math/plane.h"
#include "core/math/projection.h"
#include "core/math/quaternion.h"
#include "core/math/rect2.h"
#include "core/math/rect2i.h"
#include "core/math/transform_2d.h"
#include "core/math/transform_3d.h"
#include "core/string/node_path.h"
#include "core/variant/array.h"
#include "core/variant/callable.h"
#include "core/variant/dictionary.h"
#include "core/variant/variant.h"

#include <cstring>

namespace {

// Packed payloads are read in chunks of this many bytes and the array grows
// with each, so a count that overstates the data costs no more than a chunk.
constexpr uint64_t ELEMENT_CHUNK = 1 << 14;

// Element decoding in the file's byte order.
struct Fields {
	bool big_endian = false;
	bool real_is_double = false;

	uint32_t u32(const uint8_t *p) const {
		const uint32_t v = decode_uint32(p);
		return big_endian ? BSWAP32(v) : v;
	}
	uint64_t u64(const uint8_t *p) const {
		const uint64_t v = decode_uint64(p);
		return big_endian ? BSWAP64(v) : v;
	}
	float f32(const uint8_t *p) const {
		const uint32_t bits = u32(p);
		float v;
		memcpy(&v, &bits, 4);
		return v;
	}
	double f64(const uint8_t *p) const {
		const uint64_t bits = u64(p);
		double v;
		memcpy(&v, &bits, 8);
		return v;
	}
	uint64_t real_size() const { return real_is_double ? 8 : 4; }
	real_t real(const uint8_t *p) const { return real_is_double ? real_t(f64(p)) : real_t(f32(p)); }
};

// Reads p_count elements of p_elem_size bytes each into r_out, decoding each
// with p_decode. The caller has checked that the bytes fit in the stream.
template <typename T, typename Decode>
bool read_elements(FileAccess *p_f, Vector<T> &r_out, uint64_t p_count, uint64_t p_elem_size, Decode p_decode) {
	uint8_t chunk[ELEMENT_CHUNK];
	const uint64_t per_chunk = ELEMENT_CHUNK / p_elem_size;
	uint64_t done = 0;
	while (done < p_count) {
		const uint64_t n = MIN(p_count - done, per_chunk);
		if (p_f->get_buffer(chunk, n * p_elem_size) != n * p_elem_size) {
			return false;
		}
		if (r_out.resize(int64_t(done + n)) != OK) {
			return false;
		}
		T *w = r_out.ptrw() + done;
		for (uint64_t i = 0; i < n; i++) {
			p_decode(chunk + i * p_elem_size, w[i]);
		}
		done += n;
	}
	return true;
}

} // namespace

Error ResourceBinaryReader::_external_path_reference(const String &p_type, const String &p_path, Variant &r_value) {
	r_value = Variant();
	return OK;
}

Error ResourceBinaryReader::_internal_reference(uint32_t p_index, Variant &r_value) {
	r_value = Variant();
	return OK;
}

Error ResourceBinaryReader::_external_index_reference(uint32_t p_index, Variant &r_value) {
	r_value = Variant();
	return OK;
}

Error ResourceBinaryReader::parse_variant(Variant &r_value) {
	if (f.is_null()) {
		_fail_truncated();
		return ERR_FILE_CORRUPT;
	}
	nested_failure_reported = false;
	return _parse_variant(r_value, 0);
}

void ResourceBinaryReader::_report_nested_failure() {
	// Once per value: the containers around a failed element would each
	// repeat it, up to the nesting limit.
	if (!nested_failure_reported) {
		nested_failure_reported = true;
		err_print_error(FUNCTION_STR, __FILE__, __LINE__, "Condition \"err\" is true. Returning: ERR_FILE_CORRUPT", "Error when trying to parse Variant.");
	}
}

Error ResourceBinaryReader::_parse_object(Variant &r_value) {
	const uint32_t kind = f->get_32();
	switch (kind) {
		case OBJECT_REF_NONE:
			r_value = Variant();
			return OK;
		case OBJECT_REF_EXTERNAL_PATH: {
			String ext_type;
			String path;
			if (!get_unicode_string(ext_type) || !get_unicode_string(path)) {
				return ERR_FILE_CORRUPT;
			}
			return _external_path_reference(ext_type, path, r_value);
		}
		case OBJECT_REF_INTERNAL:
			return _internal_reference(f->get_32(), r_value);
		case OBJECT_REF_EXTERNAL_INDEX:
			return _external_index_reference(f->get_32(), r_value);
		default:
			ERR_FAIL_V(ERR_FILE_CORRUPT);
	}
}

Error ResourceBinaryReader::_parse_node_path(Variant &r_value) {
	const uint32_t name_count = f->get_16();
	uint32_t subname_count = f->get_16();
	const bool absolute = subname_count & 0x8000;
	subname_count &= 0x7FFF;
	if (ver_format < 3) {
		subname_count++;
	}
	if (!_fits(name_count + subname_count, 4)) {
		_fail_truncated();
		return ERR_FILE_CORRUPT;
	}
	Vector<StringName> names;
	Vector<StringName> subnames;
	for (uint32_t i = 0; i < name_count + subname_count; i++) {
		String s;
		if (!get_string_ref(s)) {
			return ERR_FILE_CORRUPT;
		}
		(i < name_count ? names : subnames).push_back(StringName(s));
	}
	r_value = NodePath(names, subnames, absolute);
	return OK;
}

Error ResourceBinaryReader::_parse_array(Variant &r_value, int p_depth) {
	// Bit 31 was once a "shared" flag; only the low 31 bits count.
	const uint32_t count = f->get_32() & 0x7FFFFFFF;
	if (f->eof_reached() || !_fits(count, 4)) {
		_fail_truncated();
		return ERR_FILE_CORRUPT;
	}
	Array a;
	for (uint32_t i = 0; i < count; i++) {
		Variant v;
		if (_parse_variant(v, p_depth + 1) != OK) {
			_report_nested_failure();
			return ERR_FILE_CORRUPT;
		}
		a.push_back(v);
	}
	r_value = a;
	return OK;
}

Error ResourceBinaryReader::_parse_dictionary(Variant &r_value, int p_depth) {
	const uint32_t count = f->get_32() & 0x7FFFFFFF;
	if (f->eof_reached() || !_fits(count, 8)) {
		_fail_truncated();
		return ERR_FILE_CORRUPT;
	}
	Dictionary d;
	for (uint32_t i = 0; i < count; i++) {
		Variant key;
		Variant value;
		if (_parse_variant(key, p_depth + 1) != OK || _parse_variant(value, p_depth + 1) != OK) {
			_report_nested_failure();
			return ERR_FILE_CORRUPT;
		}
		d[key] = value;
	}
	r_value = d;
	return OK;
}

Error ResourceBinaryReader::_parse_packed(uint32_t p_code, Variant &r_value) {
	Fields fl;
	fl.big_endian = f->is_big_endian();
	fl.real_is_double = f->real_is_double;
	const uint64_t count = f->get_32();
	uint64_t elem_size = 4;
	switch (p_code) {
		case VARIANT_PACKED_BYTE_ARRAY:
			elem_size = 1;
			break;
		case VARIANT_PACKED_INT32_ARRAY:
		case VARIANT_PACKED_FLOAT32_ARRAY:
		case VARIANT_PACKED_STRING_ARRAY:
			elem_size = 4;
			break;
		case VARIANT_PACKED_INT64_ARRAY:
		case VARIANT_PACKED_FLOAT64_ARRAY:
			elem_size = 8;
			break;
		case VARIANT_PACKED_COLOR_ARRAY:
			elem_size = 16;
			break;
		case VARIANT_PACKED_VECTOR2_ARRAY:
			elem_size = 2 * fl.real_size();
			break;
		case VARIANT_PACKED_VECTOR3_ARRAY:
			elem_size = 3 * fl.real_size();
			break;
		case VARIANT_PACKED_VECTOR4_ARRAY:
			elem_size = 4 * fl.real_size();
			break;
		default:
			break;
	}
	if (f->eof_reached() || !_fits(count, elem_size)) {
		_fail_truncated();
		return ERR_FILE_CORRUPT;
	}
	FileAccess *fa = f.ptr();
	bool ok = true;
	switch (p_code) {
		case VARIANT_PACKED_BYTE_ARRAY: {
			PackedByteArray a;
			ok = read_elements(fa, a, count, 1, [](const uint8_t *p, uint8_t &r) { r = *p; });
			if (ok && count % 4) {
				uint8_t pad[3];
				// The padding may be missing at the very end of a stream.
				f->get_buffer(pad, 4 - count % 4);
			}
			r_value = a;
		} break;
		case VARIANT_PACKED_INT32_ARRAY: {
			PackedInt32Array a;
			ok = read_elements(fa, a, count, 4, [&fl](const uint8_t *p, int32_t &r) { r = int32_t(fl.u32(p)); });
			r_value = a;
		} break;
		case VARIANT_PACKED_INT64_ARRAY: {
			PackedInt64Array a;
			ok = read_elements(fa, a, count, 8, [&fl](const uint8_t *p, int64_t &r) { r = int64_t(fl.u64(p)); });
			r_value = a;
		} break;
		case VARIANT_PACKED_FLOAT32_ARRAY: {
			PackedFloat32Array a;
			ok = read_elements(fa, a, count, 4, [&fl](const uint8_t *p, float &r) { r = fl.f32(p); });
			r_value = a;
		} break;
		case VARIANT_PACKED_FLOAT64_ARRAY: {
			PackedFloat64Array a;
			ok = read_elements(fa, a, count, 8, [&fl](const uint8_t *p, double &r) { r = fl.f64(p); });
			r_value = a;
		} break;
		case VARIANT_PACKED_STRING_ARRAY: {
			PackedStringArray a;
			for (uint64_t i = 0; i < count && ok; i++) {
				String s;
				ok = get_unicode_string(s);
				a.push_back(s);
			}
			r_value = a;
		} break;
		case VARIANT_PACKED_COLOR_ARRAY: {
			PackedColorArray a;
			ok = read_elements(fa, a, count, 16, [&fl](const uint8_t *p, Color &r) {
				r = Color(fl.f32(p), fl.f32(p + 4), fl.f32(p + 8), fl.f32(p + 12));
			});
			r_value = a;
		} break;
		case VARIANT_PACKED_VECTOR2_ARRAY: {
			const uint64_t rs = fl.real_size();
			PackedVector2Array a;
			ok = read_elements(fa, a, count, elem_size, [&fl, rs](const uint8_t *p, Vector2 &r) {
				r = Vector2(fl.real(p), fl.real(p + rs));
			});
			r_value = a;
		} break;
		case VARIANT_PACKED_VECTOR3_ARRAY: {
			const uint64_t rs = fl.real_size();
			PackedVector3Array a;
			ok = read_elements(fa, a, count, elem_size, [&fl, rs](const uint8_t *p, Vector3 &r) {
				r = Vector3(fl.real(p), fl.real(p + rs), fl.real(p + 2 * rs));
			});
			r_value = a;
		} break;
		case VARIANT_PACKED_VECTOR4_ARRAY: {
			const uint64_t rs = fl.real_size();
			PackedVector4Array a;
			ok = read_elements(fa, a, count, elem_size, [&fl, rs](const uint8_t *p, Vector4 &r) {
				r = Vector4(fl.real(p), fl.real(p + rs), fl.real(p + 2 * rs), fl.real(p + 3 * rs));
			});
			r_value = a;
		} break;
		default:
			ok = false;
	}
	if (!ok) {
		_fail_truncated();
		return ERR_FILE_CORRUPT;
	}
	return OK;
}

Error ResourceBinaryReader::_parse_variant(Variant &r_value, int p_depth) {
	if (p_depth > ResourceBinary::MAX_VALUE_DEPTH) {
		_fail_corrupt(vformat("values nest deeper than %d levels.", int64_t(ResourceBinary::MAX_VALUE_DEPTH)));
		return ERR_FILE_CORRUPT;
	}
	const uint32_t code = f->get_32();
	if (f->eof_reached()) {
		_fail_truncated();
		return ERR_FILE_CORRUPT;
	}

	auto real = [this]() { return f->get_real(); };
	auto s32 = [this]() { return int32_t(f->get_32()); };

	switch (code) {
		case VARIANT_NIL:
			r_value = Variant();
			break;
		case VARIANT_BOOL:
			r_value = f->get_32() != 0;
			break;
		case VARIANT_INT:
			r_value = int64_t(s32());
			break;
		case VARIANT_INT64:
			r_value = int64_t(f->get_64());
			break;
		case VARIANT_FLOAT:
			r_value = double(real());
			break;
		case VARIANT_DOUBLE:
			r_value = f->get_double();
			break;
		case VARIANT_STRING:
		case VARIANT_STRING_NAME: {
			String s;
			if (!get_unicode_string(s)) {
				return ERR_FILE_CORRUPT;
			}
			if (code == VARIANT_STRING) {
				r_value = s;
			} else {
				r_value = StringName(s);
			}
		} break;
		case VARIANT_VECTOR2: {
			const real_t x = real();
			r_value = Vector2(x, real());
		} break;
		case VARIANT_VECTOR2I: {
			const int32_t x = s32();
			r_value = Vector2i(x, s32());
		} break;
		case VARIANT_RECT2: {
			real_t v[4];
			for (real_t &c : v) {
				c = real();
			}
			r_value = Rect2(v[0], v[1], v[2], v[3]);
		} break;
		case VARIANT_RECT2I: {
			int32_t v[4];
			for (int32_t &c : v) {
				c = s32();
			}
			r_value = Rect2i(v[0], v[1], v[2], v[3]);
		} break;
		case VARIANT_VECTOR3: {
			real_t v[3];
			for (real_t &c : v) {
				c = real();
			}
			r_value = Vector3(v[0], v[1], v[2]);
		} break;
		case VARIANT_VECTOR3I: {
			int32_t v[3];
			for (int32_t &c : v) {
				c = s32();
			}
			r_value = Vector3i(v[0], v[1], v[2]);
		} break;
		case VARIANT_VECTOR4: {
			real_t v[4];
			for (real_t &c : v) {
				c = real();
			}
			r_value = Vector4(v[0], v[1], v[2], v[3]);
		} break;
		case VARIANT_VECTOR4I: {
			int32_t v[4];
			for (int32_t &c : v) {
				c = s32();
			}
			r_value = Vector4i(v[0], v[1], v[2], v[3]);
		} break;
		case VARIANT_PLANE: {
			real_t v[4];
			for (real_t &c : v) {
				c = real();
			}
			r_value = Plane(v[0], v[1], v[2], v[3]);
		} break;
		case VARIANT_QUATERNION: {
			real_t v[4];
			for (real_t &c : v) {
				c = real();
			}
			r_value = Quaternion(v[0], v[1], v[2], v[3]);
		} break;
		case VARIANT_AABB: {
			real_t v[6];
			for (real_t &c : v) {
				c = real();
			}
			r_value = AABB(Vector3(v[0], v[1], v[2]), Vector3(v[3], v[4], v[5]));
		} break;
		case VARIANT_BASIS:
		case VARIANT_TRANSFORM3D: {
			Basis b;
			for (int r = 0; r < 3; r++) {
				for (int c = 0; c < 3; c++) {
					b.rows[r][c] = real();
				}
			}
			if (code == VARIANT_BASIS) {
				r_value = b;
				break;
			}
			real_t o[3];
			for (real_t &c : o) {
				c = real();
			}
			r_value = Transform3D(b, Vector3(o[0], o[1], o[2]));
		} break;
		case VARIANT_TRANSFORM2D: {
			Transform2D t;
			for (int col = 0; col < 3; col++) {
				for (int i = 0; i < 2; i++) {
					t.columns[col][i] = real();
				}
			}
			r_value = t;
		} break;
		case VARIANT_PROJECTION: {
			Projection p;
			for (int col = 0; col < 4; col++) {
				for (int i = 0; i < 4; i++) {
					p.columns[col][i] = real();
				}
			}
			r_value = p;
		} break;
		case VARIANT_COLOR: {
			// Colours are 4-byte floats whatever the width of reals.
			float v[4];
			for (float &c : v) {
				c = f->get_float();
			}
			r_value = Color(v[0], v[1], v[2], v[3]);
		} break;
		case VARIANT_NODE_PATH: {
			const Error err = _parse_node_path(r_value);
			if (err != OK) {
				return err;
			}
		} break;
		case VARIANT_RID:
			// A handle can't outlive its server: it comes back as its number.
			r_value = int64_t(f->get_32());
			break;
		case VARIANT_OBJECT: {
			const Error err = _parse_object(r_value);
			if (err != OK) {
				return err;
			}
		} break;
		case VARIANT_CALLABLE:
			r_value = Callable();
			break;
		case VARIANT_SIGNAL:
			r_value = Signal();
			break;
		case VARIANT_DICTIONARY:
			return _parse_dictionary(r_value, p_depth);
		case VARIANT_ARRAY:
			return _parse_array(r_value, p_depth);
		case VARIANT_PACKED_BYTE_ARRAY:
		case VARIANT_PACKED_INT32_ARRAY:
		case VARIANT_PACKED_INT64_ARRAY:
		case VARIANT_PACKED_FLOAT32_ARRAY:
		case VARIANT_PACKED_FLOAT64_ARRAY:
		case VARIANT_PACKED_STRING_ARRAY:
		case VARIANT_PACKED_COLOR_ARRAY:
		case VARIANT_PACKED_VECTOR2_ARRAY:
		case VARIANT_PACKED_VECTOR3_ARRAY:
		case VARIANT_PACKED_VECTOR4_ARRAY:
			return _parse_packed(code, r_value);
		default:
			ERR_FAIL_V(ERR_FILE_CORRUPT);
	}
	// Fixed-size payloads are read without checks; a short read shows here.
	if (f.is_null() || f->eof_reached()) {
		_fail_truncated();
		return ERR_FILE_CORRUPT;
	}
	return OK;
}
