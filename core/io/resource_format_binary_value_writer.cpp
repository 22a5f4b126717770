// Writes property values in the binary resource format. Numbers go through
// the file's typed writers, so they follow its byte order; packed-array
// elements are encoded in that same order a chunk at a time, which gives the
// bytes element-by-element writing would, without a call per element.

#include "core/error/error_macros.h"
#include "core/io/marshalls.h"
#include "core/io/resource_format_binary_writer.h"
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
#include "core/templates/rid.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"
#include "core/variant/variant.h"

#include <cstring>

namespace {

constexpr size_t ELEMENT_CHUNK = 1 << 14;

// Collects encoded elements and hands them to the file a chunk at a time.
class ChunkWriter {
	FileAccess *f;
	bool big_endian;
	uint8_t buf[ELEMENT_CHUNK];
	size_t used = 0;

	uint8_t *_room(size_t p_bytes) {
		if (used + p_bytes > ELEMENT_CHUNK) {
			flush();
		}
		uint8_t *p = buf + used;
		used += p_bytes;
		return p;
	}

public:
	explicit ChunkWriter(FileAccess *p_f) :
			f(p_f), big_endian(p_f->is_big_endian()) {}
	~ChunkWriter() { flush(); }

	void flush() {
		if (used) {
			f->store_buffer(buf, used);
			used = 0;
		}
	}
	void u32(uint32_t p_value) { encode_uint32(big_endian ? BSWAP32(p_value) : p_value, _room(4)); }
	void u64(uint64_t p_value) { encode_uint64(big_endian ? BSWAP64(p_value) : p_value, _room(8)); }
	void f32(float p_value) {
		uint32_t bits;
		memcpy(&bits, &p_value, 4);
		u32(bits);
	}
	void f64(double p_value) {
		uint64_t bits;
		memcpy(&bits, &p_value, 8);
		u64(bits);
	}
	// Reals follow the file's real width, as store_real does.
	void real(real_t p_value) {
		if (f->real_is_double) {
			f64(double(p_value));
		} else {
			f32(float(p_value));
		}
	}
};

} // namespace

void ResourceBinaryWriter::save_unicode_string(FileAccess *p_f, const String &p_string, bool p_bit_on_len) {
	const CharString utf8 = p_string.utf8();
	const uint32_t len = uint32_t(utf8.length()) + 1;
	p_f->store_32(p_bit_on_len ? (len | 0x80000000) : len);
	const uint8_t zero = 0;
	if (len > 1) {
		p_f->store_buffer(reinterpret_cast<const uint8_t *>(utf8.get_data()), len - 1);
	}
	p_f->store_buffer(&zero, 1);
}

void ResourceBinaryWriter::_write_object_reference(FileAccess *p_f, const Variant &p_value) {
	p_f->store_32(OBJECT_REF_NONE);
}

void ResourceBinaryWriter::write_variant(FileAccess *p_f, const Variant &p_value) {
	_write_variant(p_f, p_value, 0);
}

void ResourceBinaryWriter::_write_node_path(FileAccess *p_f, const Variant &p_value) {
	const NodePath np = p_value;
	const int names = np.get_name_count();
	const int subnames = np.get_subname_count();
	p_f->store_16(uint16_t(names));
	p_f->store_16(uint16_t(subnames | (np.is_absolute() ? 0x8000 : 0)));
	for (int i = 0; i < names + subnames; i++) {
		const StringName name = i < names ? np.get_name(i) : np.get_subname(i - names);
		if (const int *idx = string_map.getptr(name)) {
			p_f->store_32(uint32_t(*idx));
		} else {
			save_unicode_string(p_f, name, true);
		}
	}
}

void ResourceBinaryWriter::_write_packed(FileAccess *p_f, const Variant &p_value) {
	ChunkWriter w(p_f);
	switch (p_value.get_type()) {
		case Variant::PACKED_BYTE_ARRAY: {
			const PackedByteArray a = p_value;
			p_f->store_32(VARIANT_PACKED_BYTE_ARRAY);
			p_f->store_32(uint32_t(a.size()));
			p_f->store_buffer(a.ptr(), uint64_t(a.size()));
			const uint8_t pad[3] = {};
			if (a.size() % 4) {
				p_f->store_buffer(pad, uint64_t(4 - a.size() % 4));
			}
		} break;
		case Variant::PACKED_INT32_ARRAY: {
			const PackedInt32Array a = p_value;
			p_f->store_32(VARIANT_PACKED_INT32_ARRAY);
			p_f->store_32(uint32_t(a.size()));
			for (int32_t v : a) {
				w.u32(uint32_t(v));
			}
		} break;
		case Variant::PACKED_INT64_ARRAY: {
			const PackedInt64Array a = p_value;
			p_f->store_32(VARIANT_PACKED_INT64_ARRAY);
			p_f->store_32(uint32_t(a.size()));
			for (int64_t v : a) {
				w.u64(uint64_t(v));
			}
		} break;
		case Variant::PACKED_FLOAT32_ARRAY: {
			const PackedFloat32Array a = p_value;
			p_f->store_32(VARIANT_PACKED_FLOAT32_ARRAY);
			p_f->store_32(uint32_t(a.size()));
			for (float v : a) {
				w.f32(v);
			}
		} break;
		case Variant::PACKED_FLOAT64_ARRAY: {
			const PackedFloat64Array a = p_value;
			p_f->store_32(VARIANT_PACKED_FLOAT64_ARRAY);
			p_f->store_32(uint32_t(a.size()));
			for (double v : a) {
				w.f64(v);
			}
		} break;
		case Variant::PACKED_STRING_ARRAY: {
			const PackedStringArray a = p_value;
			p_f->store_32(VARIANT_PACKED_STRING_ARRAY);
			p_f->store_32(uint32_t(a.size()));
			for (const String &s : a) {
				save_unicode_string(p_f, s);
			}
		} break;
		case Variant::PACKED_VECTOR2_ARRAY: {
			const PackedVector2Array a = p_value;
			p_f->store_32(VARIANT_PACKED_VECTOR2_ARRAY);
			p_f->store_32(uint32_t(a.size()));
			for (const Vector2 &v : a) {
				w.real(v.x);
				w.real(v.y);
			}
		} break;
		case Variant::PACKED_VECTOR3_ARRAY: {
			const PackedVector3Array a = p_value;
			p_f->store_32(VARIANT_PACKED_VECTOR3_ARRAY);
			p_f->store_32(uint32_t(a.size()));
			for (const Vector3 &v : a) {
				w.real(v.x);
				w.real(v.y);
				w.real(v.z);
			}
		} break;
		case Variant::PACKED_COLOR_ARRAY: {
			const PackedColorArray a = p_value;
			p_f->store_32(VARIANT_PACKED_COLOR_ARRAY);
			p_f->store_32(uint32_t(a.size()));
			for (const Color &c : a) {
				w.f32(c.r);
				w.f32(c.g);
				w.f32(c.b);
				w.f32(c.a);
			}
		} break;
		case Variant::PACKED_VECTOR4_ARRAY: {
			const PackedVector4Array a = p_value;
			p_f->store_32(VARIANT_PACKED_VECTOR4_ARRAY);
			p_f->store_32(uint32_t(a.size()));
			for (const Vector4 &v : a) {
				w.real(v.x);
				w.real(v.y);
				w.real(v.z);
				w.real(v.w);
			}
		} break;
		default:
			break;
	}
}

void ResourceBinaryWriter::_write_variant(FileAccess *p_f, const Variant &p_value, int p_depth) {
	const Variant::Type vt = p_value.get_type();
	if (p_depth >= ResourceBinary::MAX_VALUE_DEPTH && (vt == Variant::ARRAY || vt == Variant::DICTIONARY)) {
		// Its elements would nest deeper than any reader accepts. Written as
		// nil so the file stays readable; the saver fails the save.
		if (!value_too_deep) {
			ERR_PRINT(vformat("A value nests deeper than %d levels (an array or dictionary containing itself?); it can't be saved.", int64_t(ResourceBinary::MAX_VALUE_DEPTH)));
		}
		value_too_deep = true;
		p_f->store_32(VARIANT_NIL);
		return;
	}

	switch (p_value.get_type()) {
		case Variant::NIL:
			p_f->store_32(VARIANT_NIL);
			break;
		case Variant::BOOL:
			p_f->store_32(VARIANT_BOOL);
			p_f->store_32(bool(p_value) ? 1 : 0);
			break;
		case Variant::INT: {
			const int64_t v = p_value;
			if (v >= INT32_MIN && v <= INT32_MAX) {
				p_f->store_32(VARIANT_INT);
				p_f->store_32(uint32_t(int32_t(v)));
			} else {
				p_f->store_32(VARIANT_INT64);
				p_f->store_64(uint64_t(v));
			}
		} break;
		case Variant::FLOAT: {
			const double d = p_value;
			const float fl = float(d);
			// The narrow form only when it keeps the value exactly (NaN never
			// compares equal, so it takes the wide form).
			if (double(fl) == d) {
				p_f->store_32(VARIANT_FLOAT);
				p_f->store_real(fl);
			} else {
				p_f->store_32(VARIANT_DOUBLE);
				p_f->store_double(d);
			}
		} break;
		case Variant::STRING:
			p_f->store_32(VARIANT_STRING);
			save_unicode_string(p_f, p_value);
			break;
		case Variant::VECTOR2: {
			const Vector2 v = p_value;
			p_f->store_32(VARIANT_VECTOR2);
			p_f->store_real(v.x);
			p_f->store_real(v.y);
		} break;
		case Variant::VECTOR2I: {
			const Vector2i v = p_value;
			p_f->store_32(VARIANT_VECTOR2I);
			p_f->store_32(uint32_t(v.x));
			p_f->store_32(uint32_t(v.y));
		} break;
		case Variant::RECT2: {
			const Rect2 v = p_value;
			p_f->store_32(VARIANT_RECT2);
			p_f->store_real(v.position.x);
			p_f->store_real(v.position.y);
			p_f->store_real(v.size.x);
			p_f->store_real(v.size.y);
		} break;
		case Variant::RECT2I: {
			const Rect2i v = p_value;
			p_f->store_32(VARIANT_RECT2I);
			p_f->store_32(uint32_t(v.position.x));
			p_f->store_32(uint32_t(v.position.y));
			p_f->store_32(uint32_t(v.size.x));
			p_f->store_32(uint32_t(v.size.y));
		} break;
		case Variant::VECTOR3: {
			const Vector3 v = p_value;
			p_f->store_32(VARIANT_VECTOR3);
			p_f->store_real(v.x);
			p_f->store_real(v.y);
			p_f->store_real(v.z);
		} break;
		case Variant::VECTOR3I: {
			const Vector3i v = p_value;
			p_f->store_32(VARIANT_VECTOR3I);
			p_f->store_32(uint32_t(v.x));
			p_f->store_32(uint32_t(v.y));
			p_f->store_32(uint32_t(v.z));
		} break;
		case Variant::VECTOR4: {
			const Vector4 v = p_value;
			p_f->store_32(VARIANT_VECTOR4);
			p_f->store_real(v.x);
			p_f->store_real(v.y);
			p_f->store_real(v.z);
			p_f->store_real(v.w);
		} break;
		case Variant::VECTOR4I: {
			const Vector4i v = p_value;
			p_f->store_32(VARIANT_VECTOR4I);
			p_f->store_32(uint32_t(v.x));
			p_f->store_32(uint32_t(v.y));
			p_f->store_32(uint32_t(v.z));
			p_f->store_32(uint32_t(v.w));
		} break;
		case Variant::PLANE: {
			const Plane v = p_value;
			p_f->store_32(VARIANT_PLANE);
			p_f->store_real(v.normal.x);
			p_f->store_real(v.normal.y);
			p_f->store_real(v.normal.z);
			p_f->store_real(v.d);
		} break;
		case Variant::QUATERNION: {
			const Quaternion v = p_value;
			p_f->store_32(VARIANT_QUATERNION);
			p_f->store_real(v.x);
			p_f->store_real(v.y);
			p_f->store_real(v.z);
			p_f->store_real(v.w);
		} break;
		case Variant::AABB: {
			const AABB v = p_value;
			p_f->store_32(VARIANT_AABB);
			p_f->store_real(v.position.x);
			p_f->store_real(v.position.y);
			p_f->store_real(v.position.z);
			p_f->store_real(v.size.x);
			p_f->store_real(v.size.y);
			p_f->store_real(v.size.z);
		} break;
		case Variant::BASIS:
		case Variant::TRANSFORM3D: {
			const bool is_basis = p_value.get_type() == Variant::BASIS;
			const Transform3D t = is_basis ? Transform3D(Basis(p_value), Vector3()) : Transform3D(p_value);
			p_f->store_32(is_basis ? VARIANT_BASIS : VARIANT_TRANSFORM3D);
			for (int r = 0; r < 3; r++) {
				for (int c = 0; c < 3; c++) {
					p_f->store_real(t.basis.rows[r][c]);
				}
			}
			if (!is_basis) {
				p_f->store_real(t.origin.x);
				p_f->store_real(t.origin.y);
				p_f->store_real(t.origin.z);
			}
		} break;
		case Variant::TRANSFORM2D: {
			const Transform2D t = p_value;
			p_f->store_32(VARIANT_TRANSFORM2D);
			for (int col = 0; col < 3; col++) {
				p_f->store_real(t.columns[col].x);
				p_f->store_real(t.columns[col].y);
			}
		} break;
		case Variant::PROJECTION: {
			const Projection p = p_value;
			p_f->store_32(VARIANT_PROJECTION);
			for (int col = 0; col < 4; col++) {
				for (int i = 0; i < 4; i++) {
					p_f->store_real(p.columns[col][i]);
				}
			}
		} break;
		case Variant::COLOR: {
			const Color c = p_value;
			p_f->store_32(VARIANT_COLOR);
			p_f->store_float(c.r);
			p_f->store_float(c.g);
			p_f->store_float(c.b);
			p_f->store_float(c.a);
		} break;
		case Variant::STRING_NAME:
			p_f->store_32(VARIANT_STRING_NAME);
			save_unicode_string(p_f, String(StringName(p_value)));
			break;
		case Variant::NODE_PATH:
			p_f->store_32(VARIANT_NODE_PATH);
			_write_node_path(p_f, p_value);
			break;
		case Variant::RID: {
			p_f->store_32(VARIANT_RID);
			WARN_PRINT("Can't save RIDs.");
			const RID rid = p_value;
			p_f->store_32(uint32_t(rid.get_id()));
		} break;
		case Variant::OBJECT:
			p_f->store_32(VARIANT_OBJECT);
			_write_object_reference(p_f, p_value);
			break;
		case Variant::CALLABLE:
			p_f->store_32(VARIANT_CALLABLE);
			WARN_PRINT("Can't save Callables.");
			break;
		case Variant::SIGNAL:
			p_f->store_32(VARIANT_SIGNAL);
			WARN_PRINT("Can't save Signals.");
			break;
		case Variant::DICTIONARY: {
			const Dictionary d = p_value;
			p_f->store_32(VARIANT_DICTIONARY);
			p_f->store_32(uint32_t(d.size()));
			for (const std::pair<const Variant *, const Variant *> e : d) {
				_write_variant(p_f, *e.first, p_depth + 1);
				_write_variant(p_f, *e.second, p_depth + 1);
			}
		} break;
		case Variant::ARRAY: {
			const Array a = p_value;
			p_f->store_32(VARIANT_ARRAY);
			p_f->store_32(uint32_t(a.size()));
			for (int i = 0; i < a.size(); i++) {
				_write_variant(p_f, a[i], p_depth + 1);
			}
		} break;
		case Variant::PACKED_BYTE_ARRAY:
		case Variant::PACKED_INT32_ARRAY:
		case Variant::PACKED_INT64_ARRAY:
		case Variant::PACKED_FLOAT32_ARRAY:
		case Variant::PACKED_FLOAT64_ARRAY:
		case Variant::PACKED_STRING_ARRAY:
		case Variant::PACKED_VECTOR2_ARRAY:
		case Variant::PACKED_VECTOR3_ARRAY:
		case Variant::PACKED_COLOR_ARRAY:
		case Variant::PACKED_VECTOR4_ARRAY:
			_write_packed(p_f, p_value);
			break;
		default:
			ERR_FAIL_MSG("Invalid variant.");
	}
}
