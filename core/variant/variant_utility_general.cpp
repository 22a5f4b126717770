// The random, type, conversion, object and printing utility functions.

#include "core/error/error_list.h"
#include "core/error/error_macros.h"
#include "core/io/marshalls.h"
#include "core/math/math_funcs.h"
#include "core/math/random_pcg.h"
#include "core/object/object.h"
#include "core/object/ref_counted.h"
#include "core/os/os.h"
#include "core/string/print_string.h"
#include "core/templates/rid_owner.h"
#include "core/string/node_path.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"
#include "core/variant/variant_parser.h"
#include "core/variant/variant_utility.h"

namespace VariantUtilityFunctions {

namespace {

// Codes, types and random bounds count in 32 bits. Every form reads a 64-bit
// int first (a float through its 64-bit truncation) and keeps the low half,
// so 2^32 + 2 means 2 however it arrives.
int32_t low_int32(int64_t p_value) {
	return int32_t(uint32_t(uint64_t(p_value)));
}

} // namespace

// ---------------------------------------------------------------------------
// Random numbers

void randomize() {
	Math::randomize();
}

uint32_t randi() {
	return Math::rand();
}

double randf() {
	return double(Math::randf());
}

int32_t randi_range(int64_t p_from, int64_t p_to) {
	return Math::random(low_int32(p_from), low_int32(p_to));
}

double randf_range(double p_from, double p_to) {
	return Math::random(p_from, p_to);
}

double randfn(double p_mean, double p_deviation) {
	return Math::randfn(p_mean, p_deviation);
}

void seed(int64_t p_seed) {
	Math::seed(uint64_t(p_seed));
}

PackedInt64Array rand_from_seed(int64_t p_seed) {
	uint64_t s = uint64_t(p_seed);
	const uint32_t r = Math::rand_from_seed(&s);
	PackedInt64Array out;
	out.resize(2);
	out.ptrw()[0] = int64_t(r);
	out.ptrw()[1] = int64_t(s);
	return out;
}

// ---------------------------------------------------------------------------
// Types, conversion and objects

Variant weakref(Callable::CallError &r_error, const Variant &p_obj) {
	if (p_obj.get_type() == Variant::OBJECT) {
		r_error.error = Callable::CallError::CALL_OK;
		Ref<WeakRef> wref;
		wref.instantiate();
		Object *obj = p_obj.get_validated_object();
		if (obj) {
			RefCounted *rc = dynamic_cast<RefCounted *>(obj);
			if (rc) {
				// A strong reference first: a counted object being released
				// must not be recorded.
				Ref<RefCounted> strong(rc);
				if (strong.is_valid()) {
					wref->set_target_ref(strong);
				}
			} else {
				wref->set_target_object(obj);
			}
		}
		return wref;
	}
	if (p_obj.get_type() == Variant::NIL) {
		r_error.error = Callable::CallError::CALL_OK;
		Ref<WeakRef> wref;
		wref.instantiate();
		return wref;
	}
	r_error.error = Callable::CallError::CALL_INVALID_ARGUMENT;
	r_error.argument = 0;
	r_error.expected = Variant::OBJECT;
	return Variant();
}

int64_t _typeof(const Variant &p_obj) {
	return p_obj.get_type();
}

Variant type_convert(const Variant &p_variant, int64_t p_type_code) {
	const int32_t p_type = low_int32(p_type_code);
	switch (p_type) {
		case Variant::NIL:
			return Variant();
		case Variant::BOOL:
			return p_variant.booleanize();
		case Variant::RID: {
			if (p_variant.get_type() == Variant::RID) {
				return p_variant;
			}
			Object *obj = p_variant.get_type() == Variant::OBJECT ? p_variant.get_validated_object() : nullptr;
			if (obj) {
				Callable::CallError ce;
				const Variant ret = obj->callp("get_rid", nullptr, 0, ce);
				if (ce.error == Callable::CallError::CALL_OK && ret.get_type() == Variant::RID) {
					return ret;
				}
			}
			return ::RID();
		}
		case Variant::OBJECT:
			if (p_variant.get_type() == Variant::OBJECT) {
				return p_variant.get_validated_object();
			}
			return static_cast<Object *>(nullptr);
		case Variant::VARIANT_MAX:
			ERR_FAIL_V_MSG(p_variant, "Invalid type argument to type_convert(), use the TYPE_* constants. Returning the unconverted Variant.");
		default:
			break;
	}
	if (p_type < 0 || p_type > Variant::VARIANT_MAX) {
		return p_variant;
	}
	if (p_type == Variant::STRING) {
		return p_variant.stringify();
	}
	// Every other type through its Variant conversion, which never fails: a
	// value that does not convert gives the type's default.
	switch (Variant::Type(p_type)) {
#define VXUTIL_CONVERT(m_type, m_cpp) \
	case Variant::m_type:            \
		return Variant(p_variant.operator m_cpp());
		VXUTIL_CONVERT(INT, int64_t)
		VXUTIL_CONVERT(FLOAT, double)
		VXUTIL_CONVERT(VECTOR2, Vector2)
		VXUTIL_CONVERT(VECTOR2I, Vector2i)
		VXUTIL_CONVERT(RECT2, Rect2)
		VXUTIL_CONVERT(RECT2I, Rect2i)
		VXUTIL_CONVERT(VECTOR3, Vector3)
		VXUTIL_CONVERT(VECTOR3I, Vector3i)
		VXUTIL_CONVERT(TRANSFORM2D, Transform2D)
		VXUTIL_CONVERT(VECTOR4, Vector4)
		VXUTIL_CONVERT(VECTOR4I, Vector4i)
		VXUTIL_CONVERT(PLANE, Plane)
		VXUTIL_CONVERT(QUATERNION, Quaternion)
		VXUTIL_CONVERT(AABB, ::AABB)
		VXUTIL_CONVERT(BASIS, Basis)
		VXUTIL_CONVERT(TRANSFORM3D, Transform3D)
		VXUTIL_CONVERT(PROJECTION, Projection)
		VXUTIL_CONVERT(COLOR, Color)
		VXUTIL_CONVERT(STRING_NAME, StringName)
		VXUTIL_CONVERT(NODE_PATH, NodePath)
		VXUTIL_CONVERT(CALLABLE, Callable)
		VXUTIL_CONVERT(SIGNAL, Signal)
		VXUTIL_CONVERT(DICTIONARY, Dictionary)
		VXUTIL_CONVERT(ARRAY, Array)
		VXUTIL_CONVERT(PACKED_BYTE_ARRAY, PackedByteArray)
		VXUTIL_CONVERT(PACKED_INT32_ARRAY, PackedInt32Array)
		VXUTIL_CONVERT(PACKED_INT64_ARRAY, PackedInt64Array)
		VXUTIL_CONVERT(PACKED_FLOAT32_ARRAY, PackedFloat32Array)
		VXUTIL_CONVERT(PACKED_FLOAT64_ARRAY, PackedFloat64Array)
		VXUTIL_CONVERT(PACKED_STRING_ARRAY, PackedStringArray)
		VXUTIL_CONVERT(PACKED_VECTOR2_ARRAY, PackedVector2Array)
		VXUTIL_CONVERT(PACKED_VECTOR3_ARRAY, PackedVector3Array)
		VXUTIL_CONVERT(PACKED_COLOR_ARRAY, PackedColorArray)
		VXUTIL_CONVERT(PACKED_VECTOR4_ARRAY, PackedVector4Array)
#undef VXUTIL_CONVERT
		default:
			return p_variant;
	}
}

String str(Callable::CallError &r_error, const Variant **p_args, int p_argcount) {
	if (p_argcount == 0) {
		r_error.error = Callable::CallError::CALL_TOO_FEW_ARGUMENTS;
		r_error.expected = 1;
		return String();
	}
	String s;
	for (int i = 0; i < p_argcount; i++) {
		s += p_args[i]->stringify();
	}
	r_error.error = Callable::CallError::CALL_OK;
	return s;
}

String error_string(int64_t p_error) {
	return String(get_error_text(low_int32(p_error)));
}

String type_string(int64_t p_type_code) {
	const int32_t p_type = low_int32(p_type_code);
	ERR_FAIL_INDEX_V_MSG((int)p_type, (int)Variant::VARIANT_MAX, "<invalid type>", "Invalid type argument to type_string(), use the TYPE_* constants.");
	return Variant::get_type_name(Variant::Type(p_type));
}

String var_to_str(const Variant &p_var) {
	String vars;
	VariantWriter::write_to_string(p_var, vars, nullptr, nullptr, true);
	return vars;
}

Variant str_to_var(const String &p_var) {
	VariantParser::StreamString ss;
	ss.text = p_var;
	String errs;
	int line = 0;
	Variant ret;
	// The error is dropped on purpose: text that does not parse gives nil.
	(void)VariantParser::parse(&ss, ret, errs, line);
	return ret;
}

namespace {

PackedByteArray encode_value(const Variant &p_var, bool p_full_objects) {
	int len = 0;
	if (encode_variant(p_var, nullptr, len, p_full_objects) != OK) {
		return PackedByteArray();
	}
	PackedByteArray barr;
	if (barr.resize(len) != OK) {
		return PackedByteArray();
	}
	if (encode_variant(p_var, barr.ptrw(), len, p_full_objects) != OK) {
		return PackedByteArray();
	}
	return barr;
}

Variant decode_value(const PackedByteArray &p_arr, bool p_allow_objects) {
	Variant ret;
	if (decode_variant(ret, p_arr.ptr(), p_arr.size(), nullptr, p_allow_objects) != OK) {
		return Variant();
	}
	return ret;
}

} // namespace

PackedByteArray var_to_bytes(const Variant &p_var) {
	return encode_value(p_var, false);
}

Variant bytes_to_var(const PackedByteArray &p_arr) {
	return decode_value(p_arr, false);
}

PackedByteArray var_to_bytes_with_objects(const Variant &p_var) {
	return encode_value(p_var, true);
}

Variant bytes_to_var_with_objects(const PackedByteArray &p_arr) {
	return decode_value(p_arr, true);
}

uint32_t hash(const Variant &p_arr) {
	return p_arr.hash();
}

Object *instance_from_id(int64_t p_id) {
	return ObjectDB::get_instance(ObjectID(uint64_t(p_id)));
}

bool is_instance_id_valid(int64_t p_id) {
	return ObjectDB::get_instance(ObjectID(uint64_t(p_id))) != nullptr;
}

bool is_instance_valid(const Variant &p_instance) {
	if (p_instance.get_type() != Variant::OBJECT) {
		return false;
	}
	return p_instance.get_validated_object() != nullptr;
}

uint64_t rid_allocate_id() {
	return RID_AllocBase::allocate_id();
}

::RID rid_from_int64(uint64_t p_base) {
	return ::RID::from_uint64(p_base);
}

bool is_same(const Variant &p_a, const Variant &p_b) {
	return p_a.identity_compare(p_b);
}

// ---------------------------------------------------------------------------
// Printing and reports

namespace {

String join(const Variant **p_args, int p_argcount, const char *p_separator) {
	String s;
	for (int i = 0; i < p_argcount; i++) {
		if (i > 0 && p_separator) {
			s += p_separator;
		}
		s += p_args[i]->stringify();
	}
	return s;
}

void require_one(Callable::CallError &r_error, int p_argcount) {
	if (p_argcount == 0) {
		r_error.error = Callable::CallError::CALL_TOO_FEW_ARGUMENTS;
		r_error.expected = 1;
	} else {
		r_error.error = Callable::CallError::CALL_OK;
	}
}

} // namespace

void print(Callable::CallError &r_error, const Variant **p_args, int p_argcount) {
	print_line(join(p_args, p_argcount, nullptr));
	r_error.error = Callable::CallError::CALL_OK;
}

void print_rich(Callable::CallError &r_error, const Variant **p_args, int p_argcount) {
	print_rich_line(join(p_args, p_argcount, nullptr));
	r_error.error = Callable::CallError::CALL_OK;
}

void printerr(Callable::CallError &r_error, const Variant **p_args, int p_argcount) {
	print_error_text(join(p_args, p_argcount, nullptr));
	r_error.error = Callable::CallError::CALL_OK;
}

void printt(Callable::CallError &r_error, const Variant **p_args, int p_argcount) {
	print_line(join(p_args, p_argcount, "\t"));
	r_error.error = Callable::CallError::CALL_OK;
}

void prints(Callable::CallError &r_error, const Variant **p_args, int p_argcount) {
	print_line(join(p_args, p_argcount, " "));
	r_error.error = Callable::CallError::CALL_OK;
}

void printraw(Callable::CallError &r_error, const Variant **p_args, int p_argcount) {
	print_raw_text(join(p_args, p_argcount, nullptr));
	r_error.error = Callable::CallError::CALL_OK;
}

void print_verbose(Callable::CallError &r_error, const Variant **p_args, int p_argcount) {
	// Tested before any argument is turned into text.
	if (is_print_verbose_enabled()) {
		print_line(join(p_args, p_argcount, nullptr));
	}
	r_error.error = Callable::CallError::CALL_OK;
}

// Reports name the script-facing unit as their place, as scripts see it.
void push_error(Callable::CallError &r_error, const Variant **p_args, int p_argcount) {
	require_one(r_error, p_argcount);
	err_print_error("push_error", "core/variant/variant_utility", 1023, join(p_args, p_argcount, nullptr), false, ERROR_TYPE_ERROR);
}

void push_warning(Callable::CallError &r_error, const Variant **p_args, int p_argcount) {
	require_one(r_error, p_argcount);
	err_print_error("push_warning", "core/variant/variant_utility", 1033, join(p_args, p_argcount, nullptr), false, ERROR_TYPE_WARNING);
}

} // namespace VariantUtilityFunctions
