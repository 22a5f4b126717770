#pragma once

// Variant: the engine's dynamically typed value. A 32-bit type tag and a
// 16-byte payload. Values up to 16 bytes live inline; Transform2D, AABB,
// Basis, Transform3D and Projection live in pooled blocks owned by the
// Variant; text, names, paths, containers and packed arrays are shared
// handles with atomic reference counts.

#include <cstring>

#include "core/math/aabb.h"
#include "core/math/basis.h"
#include "core/math/color.h"
#include "core/math/face3.h"
#include "core/math/plane.h"
#include "core/math/projection.h"
#include "core/math/quaternion.h"
#include "core/math/rect2.h"
#include "core/math/rect2i.h"
#include "core/math/transform_2d.h"
#include "core/math/transform_3d.h"
#include "core/math/vector2.h"
#include "core/math/vector2i.h"
#include "core/math/vector3.h"
#include "core/math/vector3i.h"
#include "core/math/vector4.h"
#include "core/math/vector4i.h"
#include "core/object/object_id.h"
#include "core/string/node_path.h"
#include "core/string/string_name.h"
#include "core/string/ustring.h"
#include "core/templates/list.h"
#include "core/templates/rid.h"
#include "core/templates/vector.h"
#include "core/variant/array.h"
#include "core/variant/callable.h"
#include "core/variant/dictionary.h"

#include <atomic>
#include <initializer_list>

class Object;
class RefCounted;
struct MethodInfo;
struct PropertyInfo;

typedef Vector<uint8_t> PackedByteArray;
typedef Vector<int32_t> PackedInt32Array;
typedef Vector<int64_t> PackedInt64Array;
typedef Vector<float> PackedFloat32Array;
typedef Vector<double> PackedFloat64Array;
typedef Vector<String> PackedStringArray;
typedef Vector<Vector2> PackedVector2Array;
typedef Vector<Vector3> PackedVector3Array;
typedef Vector<Color> PackedColorArray;
typedef Vector<Vector4> PackedVector4Array;

class Variant {
public:
	// Numbers are fixed: they index every per-type table and are exchanged
	// with scripts, extensions and stored resources. The underlying type is
	// fixed too, so a number from outside (a script's convert(x, 1000)) is a
	// value the range checks can refuse rather than an invalid enum value.
	enum Type : int {
		NIL,

		// atomic types
		BOOL,
		INT,
		FLOAT,
		STRING,

		// math types
		VECTOR2,
		VECTOR2I,
		RECT2,
		RECT2I,
		VECTOR3,
		VECTOR3I,
		TRANSFORM2D,
		VECTOR4,
		VECTOR4I,
		PLANE,
		QUATERNION,
		AABB,
		BASIS,
		TRANSFORM3D,
		PROJECTION,

		// misc types
		COLOR,
		STRING_NAME,
		NODE_PATH,
		RID,
		OBJECT,
		CALLABLE,
		SIGNAL,
		DICTIONARY,
		ARRAY,

		// typed arrays
		PACKED_BYTE_ARRAY,
		PACKED_INT32_ARRAY,
		PACKED_INT64_ARRAY,
		PACKED_FLOAT32_ARRAY,
		PACKED_FLOAT64_ARRAY,
		PACKED_STRING_ARRAY,
		PACKED_VECTOR2_ARRAY,
		PACKED_VECTOR3_ARRAY,
		PACKED_COLOR_ARRAY,
		PACKED_VECTOR4_ARRAY,

		VARIANT_MAX
	};

	enum Operator {
		// comparison
		OP_EQUAL,
		OP_NOT_EQUAL,
		OP_LESS,
		OP_LESS_EQUAL,
		OP_GREATER,
		OP_GREATER_EQUAL,
		// mathematic
		OP_ADD,
		OP_SUBTRACT,
		OP_MULTIPLY,
		OP_DIVIDE,
		OP_NEGATE,
		OP_POSITIVE,
		OP_MODULE,
		OP_POWER,
		// bitwise
		OP_SHIFT_LEFT,
		OP_SHIFT_RIGHT,
		OP_BIT_AND,
		OP_BIT_OR,
		OP_BIT_XOR,
		OP_BIT_NEGATE,
		// logic
		OP_AND,
		OP_OR,
		OP_XOR,
		OP_NOT,
		// containment
		OP_IN,
		OP_MAX
	};

	// The OBJECT payload: the id (top bit set for reference-counted objects)
	// and the pointer. Every Variant holding a reference-counted object owns
	// one reference to it; other objects are held weakly.
	struct ObjData {
		ObjectID id;
		Object *obj = nullptr;

		void ref(const ObjData &p_from);
		void ref_pointer(Object *p_object);
		void unref();
	};

	// Shared holder of one packed array: every Variant holding that array
	// points to the same holder.
	struct PackedArrayRefBase {
		std::atomic<uint32_t> refcount{ 1 };

		// Conditional increment: fails once the count has reached zero.
		bool reference();
		// True when this was the last reference.
		bool unreference() { return refcount.fetch_sub(1, std::memory_order_acq_rel) == 1; }

		virtual ~PackedArrayRefBase() {}
	};

	template <typename T>
	struct PackedArrayRef : public PackedArrayRefBase {
		Vector<T> array;

		static PackedArrayRef<T> *create();
		static PackedArrayRef<T> *create(const Vector<T> &p_from);
		static const Vector<T> &get_array(PackedArrayRefBase *p_base) {
			return static_cast<PackedArrayRef<T> *>(p_base)->array;
		}
		static Vector<T> *get_array_ptr(const PackedArrayRefBase *p_base) {
			return &const_cast<PackedArrayRef<T> *>(static_cast<const PackedArrayRef<T> *>(p_base))->array;
		}
	};

	typedef void (*OperatorEvaluator)(const Variant &p_left, const Variant &p_right, Variant *r_ret, bool &r_valid);
	typedef void (*ValidatedOperatorEvaluator)(const Variant *p_left, const Variant *p_right, Variant *r_ret);
	typedef void (*PTROperatorEvaluator)(const void *p_left, const void *p_right, void *r_ret);

	typedef void (*ValidatedBuiltInMethod)(Variant *p_base, const Variant **p_args, int p_argcount, Variant *r_ret);
	typedef void (*PTRBuiltInMethod)(void *p_base, const void **p_args, void *r_ret, int p_argcount);

	typedef void (*ValidatedConstructor)(Variant *r_base, const Variant **p_args);
	typedef void (*PTRConstructor)(void *r_base, const void **p_args);
	typedef void (*PTRDestructor)(void *p_base);

private:
	friend struct VariantInternal;
	friend class VariantPools;

	Type type = NIL;

	union {
		bool _bool;
		int64_t _int;
		double _float;
		Transform2D *_transform2d;
		::AABB *_aabb;
		Basis *_basis;
		Transform3D *_transform3d;
		Projection *_projection;
		PackedArrayRefBase *packed_array;
		void *_ptr;
		uint8_t _mem[16];
	} _data alignas(8);

	static const bool needs_deinit[VARIANT_MAX];

	void reference(const Variant &p_variant);
	void _assign_slow(const Variant &p_variant);
	void _clear_internal();

	// An object that is not reference-counted is held by id and address
	// only: copying or dropping it touches no count.
	_FORCE_INLINE_ bool _holds_uncounted_object() const {
		return type == OBJECT && !reinterpret_cast<const ObjData *>(_data._mem)->id.is_ref_counted();
	}

	_FORCE_INLINE_ void clear_internal() {
		if (needs_deinit[type]) {
			if (_holds_uncounted_object()) {
				_zero_payload();
				return;
			}
			_clear_internal();
		}
	}

	_FORCE_INLINE_ void _zero_payload() {
		_data._int = 0;
		reinterpret_cast<uint64_t *>(_data._mem)[1] = 0;
	}

public:
	_FORCE_INLINE_ Type get_type() const { return type; }
	static String get_type_name(Variant::Type p_type);
	static Variant::Type get_type_by_name(const String &p_type_name);
	static bool can_convert(Type p_type_from, Type p_type_to);
	static bool can_convert_strict(Type p_type_from, Type p_type_to);
	static bool is_type_shared(Variant::Type p_type);

	bool is_ref_counted() const;
	_FORCE_INLINE_ bool is_num() const { return type == INT || type == FLOAT; }
	_FORCE_INLINE_ bool is_string() const { return type == STRING || type == STRING_NAME; }
	_FORCE_INLINE_ bool is_array() const { return type >= ARRAY; }
	bool is_shared() const { return is_type_shared(type); }
	bool is_read_only() const;
	bool is_zero() const;
	bool is_one() const;
	bool is_null() const;

	// Object access.
	Object *get_validated_object() const;
	Object *get_validated_object_with_check(bool &r_previously_freed) const;
	operator Object *() const;

	// Conversions out (total: an unsuitable type gives the target's default).
	operator bool() const;
	operator int64_t() const;
	operator int32_t() const;
	operator int16_t() const;
	operator int8_t() const;
	operator uint64_t() const;
	operator uint32_t() const;
	operator uint16_t() const;
	operator uint8_t() const;
	operator char32_t() const;
	operator ObjectID() const;
	operator float() const;
	operator double() const;
	operator String() const;
	operator StringName() const;
	operator Vector2() const;
	operator Vector2i() const;
	operator Rect2() const;
	operator Rect2i() const;
	operator Vector3() const;
	operator Vector3i() const;
	operator Vector4() const;
	operator Vector4i() const;
	operator Plane() const;
	operator ::AABB() const;
	operator Quaternion() const;
	operator Basis() const;
	operator Transform2D() const;
	operator Transform3D() const;
	operator Projection() const;
	operator Color() const;
	operator NodePath() const;
	operator ::RID() const;
	operator Callable() const;
	operator Signal() const;
	operator Dictionary() const;
	operator Array() const;

	operator PackedByteArray() const;
	operator PackedInt32Array() const;
	operator PackedInt64Array() const;
	operator PackedFloat32Array() const;
	operator PackedFloat64Array() const;
	operator PackedStringArray() const;
	operator PackedVector2Array() const;
	operator PackedVector3Array() const;
	operator PackedColorArray() const;
	operator PackedVector4Array() const;

	operator Vector<::RID>() const;
	operator Vector<Plane>() const;
	operator Vector<Face3>() const;
	operator Vector<Variant>() const;
	operator Vector<StringName>() const;


	// Construction from every engine type.
	Variant(bool p_bool);
	Variant(int64_t p_int64);
	Variant(int32_t p_int32);
	Variant(int16_t p_int16);
	Variant(int8_t p_int8);
	Variant(uint64_t p_uint64);
	Variant(uint32_t p_uint32);
	Variant(uint16_t p_uint16);
	Variant(uint8_t p_uint8);
	Variant(float p_float);
	Variant(double p_double);
	Variant(const ObjectID &p_id);
	Variant(const String &p_string);
	Variant(const StringName &p_string);
	Variant(const char *const p_cstring);
	Variant(const char32_t *p_wstring);
	Variant(const Vector2 &p_vector2);
	Variant(const Vector2i &p_vector2i);
	Variant(const Rect2 &p_rect2);
	Variant(const Rect2i &p_rect2i);
	Variant(const Vector3 &p_vector3);
	Variant(const Vector3i &p_vector3i);
	Variant(const Vector4 &p_vector4);
	Variant(const Vector4i &p_vector4i);
	Variant(const Plane &p_plane);
	Variant(const ::AABB &p_aabb);
	Variant(const Quaternion &p_quat);
	Variant(const Basis &p_matrix);
	Variant(const Transform2D &p_transform);
	Variant(const Transform3D &p_transform);
	Variant(const Projection &p_projection);
	Variant(const Color &p_color);
	Variant(const NodePath &p_node_path);
	Variant(const ::RID &p_rid);
	Variant(const Object *p_object);
	Variant(const Callable &p_callable);
	Variant(const Signal &p_signal);
	Variant(const Dictionary &p_dictionary);
	Variant(const Array &p_array);
	Variant(std::initializer_list<Variant> p_init);

	Variant(const PackedByteArray &p_byte_array);
	Variant(const PackedInt32Array &p_int32_array);
	Variant(const PackedInt64Array &p_int64_array);
	Variant(const PackedFloat32Array &p_float32_array);
	Variant(const PackedFloat64Array &p_float64_array);
	Variant(const PackedStringArray &p_string_array);
	Variant(const PackedVector2Array &p_vector2_array);
	Variant(const PackedVector3Array &p_vector3_array);
	Variant(const PackedColorArray &p_color_array);
	Variant(const PackedVector4Array &p_vector4_array);

	Variant(const Vector<::RID> &p_array);
	Variant(const Vector<Plane> &p_array);
	Variant(const Vector<Face3> &p_face_array);
	Variant(const Vector<Variant> &p_array);
	Variant(const Vector<StringName> &p_array);


	// Unsupported pointer types must not silently become bool.
	template <typename T>
		requires(!std::is_base_of_v<Object, T> && !std::is_same_v<T, char> && !std::is_same_v<T, char32_t>)
	Variant(const T *p_pointer) = delete;

	// Copy and release. Nil, bool, int and float own nothing: their copies
	// are a plain payload copy, inline, which keeps interpreter frames and
	// container reads off the general (switch over every type) path.
	_FORCE_INLINE_ void operator=(const Variant &p_variant) {
		if ((type <= FLOAT || _holds_uncounted_object()) && (p_variant.type <= FLOAT || p_variant._holds_uncounted_object())) {
			type = p_variant.type;
			memcpy(_data._mem, p_variant._data._mem, sizeof(_data._mem));
			return;
		}
		_assign_slow(p_variant);
	}
	_FORCE_INLINE_ void operator=(Variant &&p_variant) {
		if (unlikely(this == &p_variant)) {
			return;
		}
		clear_internal();
		type = p_variant.type;
		memcpy(_data._mem, p_variant._data._mem, sizeof(_data._mem));
		p_variant.type = NIL;
	}
	_FORCE_INLINE_ Variant(const Variant &p_variant) {
		if (p_variant.type <= FLOAT) {
			_zero_payload();
			type = p_variant.type;
			_data._int = p_variant._data._int;
			return;
		}
		if (p_variant._holds_uncounted_object()) {
			type = OBJECT;
			memcpy(_data._mem, p_variant._data._mem, sizeof(_data._mem));
			return;
		}
		_zero_payload();
		reference(p_variant);
	}
	// Every payload is relocatable as raw bytes: the handles hold pointers,
	// never pointers into themselves.
	_FORCE_INLINE_ Variant(Variant &&p_variant) {
		type = p_variant.type;
		memcpy(_data._mem, p_variant._data._mem, sizeof(_data._mem));
		p_variant.type = NIL;
	}
	_FORCE_INLINE_ Variant() { _zero_payload(); }
	_FORCE_INLINE_ ~Variant() { clear_internal(); }

	_FORCE_INLINE_ void clear() {
		clear_internal();
		type = NIL;
	}
	void zero();

	// Operators (the table lives in variant_op).
	static String get_operator_name(Operator p_op);
	static void evaluate(const Operator &p_op, const Variant &p_a, const Variant &p_b, Variant &r_ret, bool &r_valid);
	static _FORCE_INLINE_ Variant evaluate(const Operator &p_op, const Variant &p_a, const Variant &p_b) {
		bool valid = true;
		Variant res;
		evaluate(p_op, p_a, p_b, res, valid);
		return res;
	}
	static Variant::Type get_operator_return_type(Operator p_operator, Type p_type_a, Type p_type_b);
	static ValidatedOperatorEvaluator get_validated_operator_evaluator(Operator p_operator, Type p_type_a, Type p_type_b);
	static PTROperatorEvaluator get_ptr_operator_evaluator(Operator p_operator, Type p_type_a, Type p_type_b);

	bool in(const Variant &p_index, bool *r_valid = nullptr) const;
	bool booleanize() const;

	// Hashing, equality and ordering.
	uint32_t hash() const;
	uint32_t recursive_hash(int p_recursion_count) const;
	bool hash_compare(const Variant &p_variant, int p_recursion_count = 0, bool p_semantic_comparison = true) const;
	bool identity_compare(const Variant &p_variant) const;
	bool operator==(const Variant &p_variant) const;
	bool operator!=(const Variant &p_variant) const;
	bool operator<(const Variant &p_variant) const;

	// Duplication (variant_setget_iter). The sub-resource mode selects which
	// resources nested in containers are duplicated too.
	Variant duplicate(bool p_deep = false) const;
	Variant duplicate_deep(int p_deep_subresources_mode) const;
	Variant recursive_duplicate(bool p_deep, int p_recursion_count) const;
	Variant recursive_duplicate(bool p_deep, int p_deep_subresources_mode, int p_recursion_count) const;

	// Named members (variant_setget_named). Checked access goes through
	// set_named/get_named; compiled code fetches the validated accessors once
	// by name, extensions the pointer ones.
	typedef void (*ValidatedSetter)(Variant *p_base, const Variant *p_value);
	typedef void (*ValidatedGetter)(const Variant *p_base, Variant *r_value);
	typedef void (*PTRSetter)(void *p_base, const void *p_value);
	typedef void (*PTRGetter)(const void *p_base, void *r_value);

	static bool has_member(Variant::Type p_type, const StringName &p_member);
	static Variant::Type get_member_type(Variant::Type p_type, const StringName &p_member);
	static void get_member_list(Variant::Type p_type, List<StringName> *r_members);
	static int get_member_count(Variant::Type p_type);
	static ValidatedSetter get_member_validated_setter(Variant::Type p_type, const StringName &p_member);
	static ValidatedGetter get_member_validated_getter(Variant::Type p_type, const StringName &p_member);
	static PTRSetter get_member_ptr_setter(Variant::Type p_type, const StringName &p_member);
	static PTRGetter get_member_ptr_getter(Variant::Type p_type, const StringName &p_member);

	void set_named(const StringName &p_member, const Variant &p_value, bool &r_valid);
	Variant get_named(const StringName &p_member, bool &r_valid) const;
	void get_property_list(List<PropertyInfo> *r_list) const;

	// Indexed elements (variant_setget_indexed). oob tells a refused index
	// apart from a refused value.
	typedef void (*ValidatedIndexedSetter)(Variant *p_base, int64_t p_index, const Variant *p_value, bool *r_oob);
	typedef void (*ValidatedIndexedGetter)(const Variant *p_base, int64_t p_index, Variant *r_value, bool *r_oob);
	typedef void (*PTRIndexedSetter)(void *p_base, int64_t p_index, const void *p_value);
	typedef void (*PTRIndexedGetter)(const void *p_base, int64_t p_index, void *r_value);

	static bool has_indexing(Variant::Type p_type);
	static Variant::Type get_indexed_element_type(Variant::Type p_type);
	static uint32_t get_indexed_element_usage(Variant::Type p_type);
	static ValidatedIndexedSetter get_member_validated_indexed_setter(Variant::Type p_type);
	static ValidatedIndexedGetter get_member_validated_indexed_getter(Variant::Type p_type);
	static PTRIndexedSetter get_member_ptr_indexed_setter(Variant::Type p_type);
	static PTRIndexedGetter get_member_ptr_indexed_getter(Variant::Type p_type);

	void set_indexed(int64_t p_index, const Variant &p_value, bool &r_valid, bool &r_oob);
	Variant get_indexed(int64_t p_index, bool &r_valid, bool &r_oob) const;
	uint64_t get_indexed_size() const;

	// Keyed entries (Dictionary and Object).
	typedef void (*ValidatedKeyedSetter)(Variant *p_base, const Variant *p_key, const Variant *p_value, bool *r_valid);
	typedef void (*ValidatedKeyedGetter)(const Variant *p_base, const Variant *p_key, Variant *r_value, bool *r_valid);
	typedef bool (*ValidatedKeyedChecker)(const Variant *p_base, const Variant *p_key, bool *r_valid);
	typedef void (*PTRKeyedSetter)(void *p_base, const void *p_key, const void *p_value);
	typedef void (*PTRKeyedGetter)(const void *p_base, const void *p_key, void *r_value);
	typedef uint32_t (*PTRKeyedChecker)(const void *p_base, const void *p_key);

	static bool is_keyed(Variant::Type p_type);
	static ValidatedKeyedSetter get_member_validated_keyed_setter(Variant::Type p_type);
	static ValidatedKeyedGetter get_member_validated_keyed_getter(Variant::Type p_type);
	static ValidatedKeyedChecker get_member_validated_keyed_checker(Variant::Type p_type);
	static PTRKeyedSetter get_member_ptr_keyed_setter(Variant::Type p_type);
	static PTRKeyedGetter get_member_ptr_keyed_getter(Variant::Type p_type);
	static PTRKeyedChecker get_member_ptr_keyed_checker(Variant::Type p_type);

	void set_keyed(const Variant &p_key, const Variant &p_value, bool &r_valid);
	Variant get_keyed(const Variant &p_key, bool &r_valid) const;
	bool has_key(const Variant &p_key, bool &r_valid) const;

	// Access by a key of any type: keyed for Dictionary and Object, else
	// named for text keys and indexed for numbers.
	enum VariantSetError {
		SET_OK,
		SET_KEYED_ERR,
		SET_NAMED_ERR,
		SET_INDEXED_ERR,
	};
	enum VariantGetError {
		GET_OK,
		GET_KEYED_ERR,
		GET_NAMED_ERR,
		GET_INDEXED_ERR,
	};
	void set(const Variant &p_key, const Variant &p_value, bool *r_valid = nullptr, VariantSetError *r_err_code = nullptr);
	Variant get(const Variant &p_key, bool *r_valid = nullptr, VariantGetError *r_err_code = nullptr) const;

	// Iteration, as a script loop drives it (variant_setget_iter).
	bool iter_init(Variant &r_iter, bool &r_valid) const;
	bool iter_next(Variant &r_iter, bool &r_valid) const;
	Variant iter_get(const Variant &r_iter, bool &r_valid) const;

	// Text form.
	String stringify(int p_recursion_count = 0) const;
	static void construct_from_text(const String &p_text, Variant &r_value);

	// Constructor table.
	static void construct(Variant::Type p_type, Variant &r_base, const Variant **p_args, int p_argcount, Callable::CallError &r_error);
	static int get_constructor_count(Variant::Type p_type);
	static ValidatedConstructor get_validated_constructor(Variant::Type p_type, int p_constructor);
	static PTRConstructor get_ptr_constructor(Variant::Type p_type, int p_constructor);
	static int get_constructor_argument_count(Variant::Type p_type, int p_constructor);
	static Variant::Type get_constructor_argument_type(Variant::Type p_type, int p_constructor, int p_argument);
	static String get_constructor_argument_name(Variant::Type p_type, int p_constructor, int p_argument);
	// Appends one description per constructor of the type.
	static void get_constructor_list(Type p_type, List<MethodInfo> *r_list);

	// Destructor table.
	static bool has_destructor(Variant::Type p_type);
	static PTRDestructor get_ptr_destructor(Variant::Type p_type);

	// Built-in methods by name (the tables live in variant_call).
	void callp(const StringName &p_method, const Variant **p_args, int p_argcount, Variant &r_ret, Callable::CallError &r_error);
	void callp_const(const StringName &p_method, const Variant **p_args, int p_argcount, Variant &r_ret, Callable::CallError &r_error) const;
	static void call_static(Variant::Type p_type, const StringName &p_method, const Variant **p_args, int p_argcount, Variant &r_ret, Callable::CallError &r_error);
	bool has_method(const StringName &p_method) const;
	void get_method_list(List<MethodInfo> *p_list) const;

	static bool has_builtin_method(Variant::Type p_type, const StringName &p_method);
	static ValidatedBuiltInMethod get_validated_builtin_method(Variant::Type p_type, const StringName &p_method);
	static PTRBuiltInMethod get_ptr_builtin_method(Variant::Type p_type, const StringName &p_method);
	static PTRBuiltInMethod get_ptr_builtin_method_with_compatibility(Variant::Type p_type, const StringName &p_method, uint32_t p_hash);
	static MethodInfo get_builtin_method_info(Variant::Type p_type, const StringName &p_method);
	static int get_builtin_method_argument_count(Variant::Type p_type, const StringName &p_method);
	static Variant::Type get_builtin_method_argument_type(Variant::Type p_type, const StringName &p_method, int p_argument);
	static String get_builtin_method_argument_name(Variant::Type p_type, const StringName &p_method, int p_argument);
	static Vector<Variant> get_builtin_method_default_arguments(Variant::Type p_type, const StringName &p_method);
	static bool has_builtin_method_return_value(Variant::Type p_type, const StringName &p_method);
	static Variant::Type get_builtin_method_return_type(Variant::Type p_type, const StringName &p_method);
	static bool is_builtin_method_const(Variant::Type p_type, const StringName &p_method);
	static bool is_builtin_method_static(Variant::Type p_type, const StringName &p_method);
	static bool is_builtin_method_vararg(Variant::Type p_type, const StringName &p_method);
	static void get_builtin_method_list(Variant::Type p_type, List<StringName> *p_list);
	static int get_builtin_method_count(Variant::Type p_type);
	static uint32_t get_builtin_method_hash(Variant::Type p_type, const StringName &p_method);
	static Vector<uint32_t> get_builtin_method_compatibility_hashes(Variant::Type p_type, const StringName &p_method);

	// Named constants and enumerations of the built-in types.
	static void get_constants_for_type(Variant::Type p_type, List<StringName> *p_constants);
	static int get_constants_count_for_type(Variant::Type p_type);
	static bool has_constant(Variant::Type p_type, const StringName &p_value);
	static Variant get_constant_value(Variant::Type p_type, const StringName &p_value, bool *r_valid = nullptr);
	static void get_enums_for_type(Variant::Type p_type, List<StringName> *p_enums);
	static void get_enumerations_for_enum(Variant::Type p_type, const StringName &p_enum_name, List<StringName> *p_enumerations);
	static int get_enum_value(Variant::Type p_type, const StringName &p_enum_name, const StringName &p_enumeration, bool *r_valid = nullptr);
	static bool has_enum(Variant::Type p_type, const StringName &p_enum_name);
	static StringName get_enum_for_enumeration(Variant::Type p_type, const StringName &p_enumeration);

	// Call error texts.
	static String get_call_error_text(const StringName &p_method, const Variant **p_argptrs, int p_argcount, const Callable::CallError &ce);
	static String get_call_error_text(Object *p_base, const StringName &p_method, const Variant **p_argptrs, int p_argcount, const Callable::CallError &ce);
	static String get_callable_error_text(const Callable &p_callable, const Variant **p_argptrs, int p_argcount, const Callable::CallError &ce);
	void _variant_call_error(const String &p_method, Callable::CallError &error);

	// Global utility functions by name (variant_utility_table): "sin",
	// "lerp", "print" ... Compiled code fetches the validated or pointer form
	// once; calls by name check the argument count.
	typedef void (*UtilityCallFunc)(Variant *r_ret, const Variant **p_args, int p_argcount, Callable::CallError &r_error);
	typedef void (*ValidatedUtilityFunction)(Variant *r_ret, const Variant **p_args, int p_argcount);
	typedef void (*PTRUtilityFunction)(void *r_ret, const void **p_args, int p_argcount);
	typedef Variant::Type (*UtilityArgumentTypeFunc)(int p_arg);

	enum UtilityFunctionCategory {
		UTILITY_CATEGORY_MATH,
		UTILITY_CATEGORY_RANDOM,
		UTILITY_CATEGORY_GENERAL,
	};

	static void call_utility_function(const StringName &p_name, Variant *r_ret, const Variant **p_args, int p_argcount, Callable::CallError &r_error);
	static ValidatedUtilityFunction get_validated_utility_function(const StringName &p_name);
	static PTRUtilityFunction get_ptr_utility_function(const StringName &p_name);
	static bool has_utility_function(const StringName &p_name);
	static UtilityFunctionCategory get_utility_function_category(const StringName &p_name);
	static int get_utility_function_argument_count(const StringName &p_name);
	static Variant::Type get_utility_function_argument_type(const StringName &p_name, int p_arg);
	static String get_utility_function_argument_name(const StringName &p_name, int p_arg);
	static bool has_utility_function_return_value(const StringName &p_name);
	static Variant::Type get_utility_function_return_type(const StringName &p_name);
	static bool is_utility_function_vararg(const StringName &p_name);
	static uint32_t get_utility_function_hash(const StringName &p_name);
	static MethodInfo get_utility_function_info(const StringName &p_name);
	static void get_utility_function_list(List<StringName> *r_functions);
	static int get_utility_function_count();

	// Start-up and shutdown of the per-type tables, and their single steps.
	static void register_types();
	static void unregister_types();
	static void register_operators();
	static void unregister_operators();
	static void register_constructors();
	static void register_builtin_methods();
	static void unregister_builtin_methods();
	static void register_destructors();
	static void unregister_destructors();
	static void register_setget_tables();
	static void unregister_setget_tables();
	static void register_utility_functions();
	static void unregister_utility_functions();
};

// Keys of the dictionary map and the array searches: strict types, except
// that a String and a StringName with the same text are one key.
struct StringLikeVariantComparator {
	static bool compare(const Variant &p_lhs, const Variant &p_rhs);
};

// Sort order of dictionary keys when written as text.
struct StringLikeVariantOrder {
	static bool compare(const Variant &p_lhs, const Variant &p_rhs);
	_ALWAYS_INLINE_ bool operator()(const Variant &p_lhs, const Variant &p_rhs) const { return compare(p_lhs, p_rhs); }
};

struct VariantHasher {
	static _FORCE_INLINE_ uint32_t hash(const Variant &p_variant) { return p_variant.hash(); }
};

struct VariantComparator {
	static _FORCE_INLINE_ bool compare(const Variant &p_lhs, const Variant &p_rhs) { return p_lhs.hash_compare(p_rhs); }
};

// Formats p_text with String::sprintf, each Variant passed through the
// formatter's argument adapter ("%s" takes the text form, "%d" an integer).
String vformat_args(const String &p_text, const Variant *p_args, int p_count);

template <typename... VarArgs>
String vformat(const String &p_text, const VarArgs... p_args) {
	const Variant args[sizeof...(p_args) + 1] = { Variant(p_args)..., Variant() }; // +1 keeps the array non-empty.
	return vformat_args(p_text, args, int(sizeof...(p_args)));
}

// Fills a FormatArg that refers to p_value (p_value must outlive it).
struct FormatArg;
void variant_to_format_arg(const Variant &p_value, FormatArg &r_arg);

// Convenience call forms of Callable (they need a complete Variant).
template <typename... VarArgs>
Variant Callable::call(VarArgs... p_args) const {
	Variant args[sizeof...(p_args) + 1] = { p_args..., Variant() }; // +1 keeps the array non-empty.
	const Variant *argptrs[sizeof...(p_args) + 1];
	for (uint32_t i = 0; i < sizeof...(p_args); i++) {
		argptrs[i] = &args[i];
	}
	Variant ret;
	CallError ce;
	callp(sizeof...(p_args) == 0 ? nullptr : argptrs, sizeof...(p_args), ret, ce);
	return ret;
}

template <typename... VarArgs>
void Callable::call_deferred(VarArgs... p_args) const {
	Variant args[sizeof...(p_args) + 1] = { p_args..., Variant() };
	const Variant *argptrs[sizeof...(p_args) + 1];
	for (uint32_t i = 0; i < sizeof...(p_args); i++) {
		argptrs[i] = &args[i];
	}
	call_deferredp(sizeof...(p_args) == 0 ? nullptr : argptrs, sizeof...(p_args));
}

template <typename... VarArgs>
Callable Callable::bind(VarArgs... p_args) const {
	Variant args[sizeof...(p_args) + 1] = { p_args..., Variant() };
	const Variant *argptrs[sizeof...(p_args) + 1];
	for (uint32_t i = 0; i < sizeof...(p_args); i++) {
		argptrs[i] = &args[i];
	}
	return bindp(sizeof...(p_args) == 0 ? nullptr : argptrs, sizeof...(p_args));
}

_FORCE_INLINE_ Array::ConstIterator &Array::ConstIterator::operator++() {
	element_ptr++;
	return *this;
}
