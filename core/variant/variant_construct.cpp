// The constructor table: its lookups, the choice rule of Variant::construct
// and the kinds of constructors.

#include "core/variant/variant_construct.h"

#include "core/object/method_info.h"
#include "core/object/object.h"
#include "core/templates/list.h"

LocalVector<ConstructorRecord> construct_data[Variant::VARIANT_MAX];

namespace {

// Stores p_value as the result: what the result held is released first.
template <typename T>
_FORCE_INLINE_ void store_result(Variant &r_base, const T &p_value) {
	r_base = Variant(p_value);
}

template <typename T>
_FORCE_INLINE_ void store_result_ptr(void *r_base, const T &p_value) {
	memnew_placement(r_base, T(p_value));
}

// default: T's zero-argument value.
template <typename T>
struct ConstructorDefault {
	static void construct(Variant &r_base, const Variant **, Callable::CallError &r_error) {
		VariantInternal::initialize(&r_base, GetTypeInfo<T>::VARIANT_TYPE);
		r_error.error = Callable::CallError::CALL_OK;
	}
	static void validated_construct(Variant *r_base, const Variant **) {
		VariantInternal::initialize(r_base, GetTypeInfo<T>::VARIANT_TYPE);
	}
	static void ptr_construct(void *r_base, const void **) {
		Variant value;
		VariantInternal::initialize(&value, GetTypeInfo<T>::VARIANT_TYPE);
		memnew_placement(r_base, T(*VariantInternal::get<T>(&value)));
	}
	static int get_argument_count() { return 0; }
	static Variant::Type get_argument_type(int) { return Variant::NIL; }
	static Variant::Type get_base_type() { return GetTypeInfo<T>::VARIANT_TYPE; }
};

// Object's zero-argument value is the null object; its bare value a pointer.
struct ConstructorDefaultObject {
	static void construct(Variant &r_base, const Variant **, Callable::CallError &r_error) {
		VariantInternal::initialize(&r_base, Variant::OBJECT);
		r_error.error = Callable::CallError::CALL_OK;
	}
	static void validated_construct(Variant *r_base, const Variant **) {
		VariantInternal::initialize(r_base, Variant::OBJECT);
	}
	static void ptr_construct(void *r_base, const void **) {
		*static_cast<Object **>(r_base) = nullptr;
	}
	static int get_argument_count() { return 0; }
	static Variant::Type get_argument_type(int) { return Variant::NIL; }
	static Variant::Type get_base_type() { return Variant::OBJECT; }
};

// converting: T built from converted arguments.
template <typename T, auto Build, typename... Args>
struct ConstructorConvert {
	template <size_t... I>
	static _FORCE_INLINE_ T build_generic(const Variant **p_args, std::index_sequence<I...>) {
		return T(Build(VariantCaster<Args>::cast(*p_args[I])...));
	}
	template <size_t... I>
	static _FORCE_INLINE_ T build_validated(const Variant **p_args, std::index_sequence<I...>) {
		return T(Build(*VariantInternal::get<Args>(p_args[I])...));
	}
	template <size_t... I>
	static _FORCE_INLINE_ T build_ptr(const void **p_args, std::index_sequence<I...>) {
		return T(Build(*static_cast<const Args *>(p_args[I])...));
	}

	static void construct(Variant &r_base, const Variant **p_args, Callable::CallError &r_error) {
		r_error.error = Callable::CallError::CALL_OK;
		store_result(r_base, build_generic(p_args, std::index_sequence_for<Args...>{}));
	}
	static void validated_construct(Variant *r_base, const Variant **p_args) {
		store_result(*r_base, build_validated(p_args, std::index_sequence_for<Args...>{}));
	}
	static void ptr_construct(void *r_base, const void **p_args) {
		store_result_ptr(r_base, build_ptr(p_args, std::index_sequence_for<Args...>{}));
	}
	static int get_argument_count() { return int(sizeof...(Args)); }
	static Variant::Type get_argument_type(int p_arg) {
		static const Variant::Type types[sizeof...(Args) + 1] = { GetTypeInfo<Args>::VARIANT_TYPE..., Variant::NIL };
		if (p_arg < 0 || p_arg >= int(sizeof...(Args))) {
			return Variant::NIL;
		}
		return types[p_arg];
	}
	static Variant::Type get_base_type() { return GetTypeInfo<T>::VARIANT_TYPE; }
};

template <typename T>
T identity(const T &p_value) {
	return p_value;
}

// Nil().
struct ConstructorNil {
	static void construct(Variant &r_base, const Variant **, Callable::CallError &r_error) {
		r_base = Variant();
		r_error.error = Callable::CallError::CALL_OK;
	}
	static void validated_construct(Variant *r_base, const Variant **) {
		*r_base = Variant();
	}
	static void ptr_construct(void *, const void **) {
		ERR_FAIL_MSG("Cannot ptrcall nil constructor");
	}
	static int get_argument_count() { return 0; }
	static Variant::Type get_argument_type(int) { return Variant::NIL; }
	static Variant::Type get_base_type() { return Variant::NIL; }
};

// Nil(Nil): the argument must be Nil.
struct ConstructorNilFromNil {
	static void construct(Variant &r_base, const Variant **p_args, Callable::CallError &r_error) {
		if (p_args[0]->get_type() != Variant::NIL) {
			r_error.error = Callable::CallError::CALL_INVALID_ARGUMENT;
			r_error.argument = 0;
			r_error.expected = Variant::NIL;
			return;
		}
		r_base = Variant();
		r_error.error = Callable::CallError::CALL_OK;
	}
	static void validated_construct(Variant *r_base, const Variant **) {
		*r_base = Variant();
	}
	static void ptr_construct(void *r_base, const void **) {
		memnew_placement(r_base, Variant);
	}
	static int get_argument_count() { return 1; }
	static Variant::Type get_argument_type(int) { return Variant::NIL; }
	static Variant::Type get_base_type() { return Variant::NIL; }
};

// int(String) and float(String): text only.
template <typename T>
struct ConstructorFromText {
	static T parse(const String &p_text) {
		if constexpr (std::is_same_v<T, int64_t>) {
			return p_text.to_int();
		} else {
			return p_text.to_float();
		}
	}
	static void construct(Variant &r_base, const Variant **p_args, Callable::CallError &r_error) {
		if (p_args[0]->get_type() != Variant::STRING && p_args[0]->get_type() != Variant::STRING_NAME) {
			r_error.error = Callable::CallError::CALL_INVALID_ARGUMENT;
			r_error.argument = 0;
			r_error.expected = Variant::STRING;
			return;
		}
		store_result(r_base, parse(p_args[0]->operator String()));
	}
	static void validated_construct(Variant *r_base, const Variant **p_args) {
		store_result(*r_base, parse(*VariantInternal::get_string(p_args[0])));
	}
	static void ptr_construct(void *r_base, const void **p_args) {
		*static_cast<T *>(r_base) = parse(*static_cast<const String *>(p_args[0]));
	}
	static int get_argument_count() { return 1; }
	static Variant::Type get_argument_type(int) { return Variant::STRING; }
	static Variant::Type get_base_type() { return GetTypeInfo<T>::VARIANT_TYPE; }
};

// Object(Object).
struct ConstructorObject {
	static void construct(Variant &r_base, const Variant **p_args, Callable::CallError &r_error) {
		if (p_args[0]->get_type() == Variant::NIL) {
			VariantInternal::initialize(&r_base, Variant::OBJECT);
			r_error.error = Callable::CallError::CALL_OK;
		} else if (p_args[0]->get_type() == Variant::OBJECT) {
			r_base = *p_args[0];
			r_error.error = Callable::CallError::CALL_OK;
		} else {
			r_base = Variant();
			r_error.error = Callable::CallError::CALL_INVALID_ARGUMENT;
			r_error.argument = 0;
			r_error.expected = Variant::OBJECT;
		}
	}
	static void validated_construct(Variant *r_base, const Variant **p_args) {
		*r_base = *p_args[0];
	}
	static void ptr_construct(void *r_base, const void **p_args) {
		*static_cast<Object **>(r_base) = p_args[0] ? *static_cast<Object *const *>(p_args[0]) : nullptr;
	}
	static int get_argument_count() { return 1; }
	static Variant::Type get_argument_type(int) { return Variant::OBJECT; }
	static Variant::Type get_base_type() { return Variant::OBJECT; }
};

// Object(Nil): always the null object; anything but Nil is rejected.
struct ConstructorObjectFromNil {
	static void construct(Variant &r_base, const Variant **p_args, Callable::CallError &r_error) {
		if (p_args[0]->get_type() != Variant::NIL) {
			r_error.error = Callable::CallError::CALL_INVALID_ARGUMENT;
			r_error.argument = 0;
			r_error.expected = Variant::NIL;
		}
		VariantInternal::initialize(&r_base, Variant::OBJECT);
	}
	static void validated_construct(Variant *r_base, const Variant **) {
		VariantInternal::initialize(r_base, Variant::OBJECT);
	}
	static void ptr_construct(void *r_base, const void **) {
		*static_cast<Object **>(r_base) = nullptr;
	}
	static int get_argument_count() { return 1; }
	static Variant::Type get_argument_type(int) { return Variant::NIL; }
	static Variant::Type get_base_type() { return Variant::OBJECT; }
};

// Callable(Object, StringName) and Signal(Object, StringName).
template <typename T>
struct ConstructorFromObjectAndName {
	static void construct(Variant &r_base, const Variant **p_args, Callable::CallError &r_error) {
		ObjectID object_id;
		if (p_args[0]->get_type() == Variant::OBJECT) {
			object_id = VariantInternal::get_obj_data(p_args[0])->id;
		} else if (p_args[0]->get_type() != Variant::NIL) {
			r_error.error = Callable::CallError::CALL_INVALID_ARGUMENT;
			r_error.argument = 0;
			r_error.expected = Variant::OBJECT;
			return;
		}
		StringName name;
		if (p_args[1]->get_type() == Variant::STRING_NAME) {
			name = *VariantInternal::get_string_name(p_args[1]);
		} else if (p_args[1]->get_type() == Variant::STRING) {
			name = StringName(*VariantInternal::get_string(p_args[1]));
		} else {
			r_error.error = Callable::CallError::CALL_INVALID_ARGUMENT;
			r_error.argument = 1;
			r_error.expected = Variant::STRING_NAME;
			return;
		}
		store_result(r_base, T(object_id, name));
	}
	static void validated_construct(Variant *r_base, const Variant **p_args) {
		const ObjectID object_id = p_args[0]->get_type() == Variant::OBJECT ? VariantInternal::get_obj_data(p_args[0])->id : ObjectID();
		store_result(*r_base, T(object_id, *VariantInternal::get_string_name(p_args[1])));
	}
	static void ptr_construct(void *r_base, const void **p_args) {
		memnew_placement(r_base, T(*static_cast<Object *const *>(p_args[0]), *static_cast<const StringName *>(p_args[1])));
	}
	static int get_argument_count() { return 2; }
	static Variant::Type get_argument_type(int p_arg) { return p_arg == 0 ? Variant::OBJECT : Variant::STRING_NAME; }
	static Variant::Type get_base_type() { return GetTypeInfo<T>::VARIANT_TYPE; }
};

#define REJECT_ARGUMENT(m_index, m_type)                          \
	{                                                             \
		r_error.error = Callable::CallError::CALL_INVALID_ARGUMENT; \
		r_error.argument = m_index;                               \
		r_error.expected = m_type;                                \
		return;                                                   \
	}

// Array(Array, int, StringName, Nil): a new typed Array filled from a base.
struct ConstructorTypedArray {
	static void construct(Variant &r_base, const Variant **p_args, Callable::CallError &r_error) {
		if (p_args[0]->get_type() != Variant::ARRAY) {
			REJECT_ARGUMENT(0, Variant::ARRAY);
		}
		if (p_args[1]->get_type() != Variant::INT) {
			REJECT_ARGUMENT(1, Variant::INT);
		}
		if (!p_args[2]->is_string()) {
			REJECT_ARGUMENT(2, Variant::STRING_NAME);
		}
		const Array array(*VariantInternal::get_array(p_args[0]), p_args[1]->operator uint32_t(), p_args[2]->operator StringName(), *p_args[3]);
		store_result(r_base, array);
	}
	static void validated_construct(Variant *r_base, const Variant **p_args) {
		const Array array(*VariantInternal::get_array(p_args[0]), p_args[1]->operator uint32_t(), *VariantInternal::get_string_name(p_args[2]), *p_args[3]);
		store_result(*r_base, array);
	}
	static void ptr_construct(void *r_base, const void **p_args) {
		memnew_placement(r_base, Array(*static_cast<const Array *>(p_args[0]), uint32_t(*static_cast<const int64_t *>(p_args[1])), *static_cast<const StringName *>(p_args[2]), *static_cast<const Variant *>(p_args[3])));
	}
	static int get_argument_count() { return 4; }
	static Variant::Type get_argument_type(int p_arg) {
		switch (p_arg) {
			case 0:
				return Variant::ARRAY;
			case 1:
				return Variant::INT;
			case 2:
				return Variant::STRING_NAME;
			default:
				return Variant::NIL;
		}
	}
	static Variant::Type get_base_type() { return Variant::ARRAY; }
};

// Dictionary(Dictionary, int, StringName, Nil, int, StringName, Nil).
struct ConstructorTypedDictionary {
	static void construct(Variant &r_base, const Variant **p_args, Callable::CallError &r_error) {
		if (p_args[0]->get_type() != Variant::DICTIONARY) {
			REJECT_ARGUMENT(0, Variant::DICTIONARY);
		}
		if (p_args[1]->get_type() != Variant::INT) {
			REJECT_ARGUMENT(1, Variant::INT);
		}
		if (p_args[2]->get_type() != Variant::STRING_NAME) {
			REJECT_ARGUMENT(2, Variant::STRING_NAME);
		}
		if (p_args[4]->get_type() != Variant::INT) {
			REJECT_ARGUMENT(4, Variant::INT);
		}
		if (p_args[5]->get_type() != Variant::STRING_NAME) {
			REJECT_ARGUMENT(5, Variant::STRING_NAME);
		}
		validated_construct(&r_base, p_args);
	}
	static void validated_construct(Variant *r_base, const Variant **p_args) {
		const Dictionary dictionary(*VariantInternal::get_dictionary(p_args[0]), p_args[1]->operator uint32_t(), *VariantInternal::get_string_name(p_args[2]), *p_args[3], p_args[4]->operator uint32_t(), *VariantInternal::get_string_name(p_args[5]), *p_args[6]);
		store_result(*r_base, dictionary);
	}
	static void ptr_construct(void *r_base, const void **p_args) {
		memnew_placement(r_base, Dictionary(*static_cast<const Dictionary *>(p_args[0]), uint32_t(*static_cast<const int64_t *>(p_args[1])), *static_cast<const StringName *>(p_args[2]), *static_cast<const Variant *>(p_args[3]), uint32_t(*static_cast<const int64_t *>(p_args[4])), *static_cast<const StringName *>(p_args[5]), *static_cast<const Variant *>(p_args[6])));
	}
	static int get_argument_count() { return 7; }
	static Variant::Type get_argument_type(int p_arg) {
		switch (p_arg) {
			case 0:
				return Variant::DICTIONARY;
			case 1:
			case 4:
				return Variant::INT;
			case 2:
			case 5:
				return Variant::STRING_NAME;
			default:
				return Variant::NIL;
		}
	}
	static Variant::Type get_base_type() { return Variant::DICTIONARY; }
};

// Array(P) for a packed array type P.
template <typename P>
struct ConstructorArrayFromPacked {
	static Array build(const P &p_packed) {
		Array array;
		const int size = int(p_packed.size());
		array.resize(size);
		for (int i = 0; i < size; i++) {
			array.set(i, Variant(p_packed[i]));
		}
		return array;
	}
	static void construct(Variant &r_base, const Variant **p_args, Callable::CallError &r_error) {
		if (p_args[0]->get_type() != GetTypeInfo<P>::VARIANT_TYPE) {
			REJECT_ARGUMENT(0, GetTypeInfo<P>::VARIANT_TYPE);
		}
		store_result(r_base, build(*VariantInternal::get<P>(p_args[0])));
	}
	static void validated_construct(Variant *r_base, const Variant **p_args) {
		store_result(*r_base, build(*VariantInternal::get<P>(p_args[0])));
	}
	static void ptr_construct(void *r_base, const void **p_args) {
		memnew_placement(r_base, Array(build(*static_cast<const P *>(p_args[0]))));
	}
	static int get_argument_count() { return 1; }
	static Variant::Type get_argument_type(int) { return GetTypeInfo<P>::VARIANT_TYPE; }
	static Variant::Type get_base_type() { return Variant::ARRAY; }
};

// P(Array) for a packed array type P: each element converted.
template <typename P>
struct ConstructorPackedFromArray {
	static P build(const Array &p_array) {
		// The list conversion of an Array Variant converts element by element.
		return Variant(p_array).operator P();
	}
	static void construct(Variant &r_base, const Variant **p_args, Callable::CallError &r_error) {
		if (p_args[0]->get_type() != Variant::ARRAY) {
			REJECT_ARGUMENT(0, Variant::ARRAY);
		}
		store_result(r_base, build(*VariantInternal::get_array(p_args[0])));
	}
	static void validated_construct(Variant *r_base, const Variant **p_args) {
		store_result(*r_base, build(*VariantInternal::get_array(p_args[0])));
	}
	static void ptr_construct(void *r_base, const void **p_args) {
		memnew_placement(r_base, P(build(*static_cast<const Array *>(p_args[0]))));
	}
	static int get_argument_count() { return 1; }
	static Variant::Type get_argument_type(int) { return Variant::ARRAY; }
	static Variant::Type get_base_type() { return GetTypeInfo<P>::VARIANT_TYPE; }
};

#undef REJECT_ARGUMENT

// Builders of the converting constructors.

Quaternion quaternion_arc(const Vector3 &p_from, const Vector3 &p_to) {
	const Vector3 p = p_from.normalized();
	const Vector3 q = p_to.normalized();
	const real_t d = p.dot(q);
	if (Math::abs(d) > real_t(1.0f - 0.00000024f)) {
		if (d >= 0) {
			return Quaternion();
		}
		const Vector3 a = p.get_any_perpendicular();
		Quaternion r(a.x, a.y, a.z, 0);
		r.normalize();
		return r;
	}
	const Vector3 c = p.cross(q);
	const real_t s = Math::sqrt((1.0f + d) * 2.0f);
	const real_t rs = 1.0f / s;
	Quaternion r(c.x * rs, c.y * rs, c.z * rs, s * 0.5f);
	r.normalize();
	return r;
}

Plane plane_from_points(const Vector3 &p_a, const Vector3 &p_b, const Vector3 &p_c) {
	const Vector3 normal = (p_a - p_c).cross(p_a - p_b).normalized();
	return Plane(normal, normal.dot(p_a));
}

Color color_from_code(const String &p_code) {
	if (Color::html_is_valid(p_code)) {
		return Color::html(p_code);
	}
	return Color::named(p_code);
}

Vector<String> names() {
	return Vector<String>();
}

template <typename... Args>
Vector<String> names(const char *p_first, Args... p_rest) {
	Vector<String> list;
	list.push_back(String(p_first));
	const char *rest[] = { p_rest..., nullptr };
	for (int i = 0; rest[i]; i++) {
		list.push_back(String(rest[i]));
	}
	return list;
}

template <typename T>
void add_default() {
	add_constructor<ConstructorDefault<T>>(names());
}

template <typename T>
void add_copy() {
	add_constructor<ConstructorConvert<T, identity<T>, T>>(names("from"));
}

template <typename T, typename F>
void add_from() {
	add_constructor<ConstructorConvert<T, [](const F &p_from) { return T(p_from); }, F>>(names("from"));
}

template <typename P>
void add_packed_constructors() {
	add_default<P>();
	add_copy<P>();
	add_constructor<ConstructorPackedFromArray<P>>(names("from"));
}

} // namespace

void register_variant_constructors() {
	for (int i = 0; i < Variant::VARIANT_MAX; i++) {
		construct_data[i].clear();
	}

	add_constructor<ConstructorNil>(names());
	add_constructor<ConstructorNilFromNil>(names("from"));

	add_default<bool>();
	add_copy<bool>();
	add_constructor<ConstructorConvert<bool, [](const int64_t &p_from) { return p_from != 0; }, int64_t>>(names("from"));
	add_constructor<ConstructorConvert<bool, [](const double &p_from) { return p_from != 0.0; }, double>>(names("from"));

	add_default<int64_t>();
	add_copy<int64_t>();
	add_constructor<ConstructorConvert<int64_t, [](const double &p_from) { return variant_truncate_to_int64(p_from); }, double>>(names("from"));
	add_constructor<ConstructorConvert<int64_t, [](const bool &p_from) { return int64_t(p_from ? 1 : 0); }, bool>>(names("from"));
	add_constructor<ConstructorFromText<int64_t>>(names("from"));

	add_default<double>();
	add_copy<double>();
	add_constructor<ConstructorConvert<double, [](const int64_t &p_from) { return double(p_from); }, int64_t>>(names("from"));
	add_constructor<ConstructorConvert<double, [](const bool &p_from) { return p_from ? 1.0 : 0.0; }, bool>>(names("from"));
	add_constructor<ConstructorFromText<double>>(names("from"));

	add_default<String>();
	add_copy<String>();
	add_from<String, StringName>();
	add_from<String, NodePath>();

	add_default<Vector2>();
	add_copy<Vector2>();
	add_from<Vector2, Vector2i>();
	add_constructor<ConstructorConvert<Vector2, [](const double &x, const double &y) { return Vector2(real_t(x), real_t(y)); }, double, double>>(names("x", "y"));

	add_default<Vector2i>();
	add_copy<Vector2i>();
	add_from<Vector2i, Vector2>();
	add_constructor<ConstructorConvert<Vector2i, [](const int64_t &x, const int64_t &y) { return Vector2i(int32_t(x), int32_t(y)); }, int64_t, int64_t>>(names("x", "y"));

	add_default<Rect2>();
	add_copy<Rect2>();
	add_from<Rect2, Rect2i>();
	add_constructor<ConstructorConvert<Rect2, [](const Vector2 &p_position, const Vector2 &p_size) { return Rect2(p_position, p_size); }, Vector2, Vector2>>(names("position", "size"));
	add_constructor<ConstructorConvert<Rect2, [](const double &x, const double &y, const double &w, const double &h) { return Rect2(real_t(x), real_t(y), real_t(w), real_t(h)); }, double, double, double, double>>(names("x", "y", "width", "height"));

	add_default<Rect2i>();
	add_copy<Rect2i>();
	add_from<Rect2i, Rect2>();
	add_constructor<ConstructorConvert<Rect2i, [](const Vector2i &p_position, const Vector2i &p_size) { return Rect2i(p_position, p_size); }, Vector2i, Vector2i>>(names("position", "size"));
	add_constructor<ConstructorConvert<Rect2i, [](const int64_t &x, const int64_t &y, const int64_t &w, const int64_t &h) { return Rect2i(int32_t(x), int32_t(y), int32_t(w), int32_t(h)); }, int64_t, int64_t, int64_t, int64_t>>(names("x", "y", "width", "height"));

	add_default<Vector3>();
	add_copy<Vector3>();
	add_from<Vector3, Vector3i>();
	add_constructor<ConstructorConvert<Vector3, [](const double &x, const double &y, const double &z) { return Vector3(real_t(x), real_t(y), real_t(z)); }, double, double, double>>(names("x", "y", "z"));

	add_default<Vector3i>();
	add_copy<Vector3i>();
	add_from<Vector3i, Vector3>();
	add_constructor<ConstructorConvert<Vector3i, [](const int64_t &x, const int64_t &y, const int64_t &z) { return Vector3i(int32_t(x), int32_t(y), int32_t(z)); }, int64_t, int64_t, int64_t>>(names("x", "y", "z"));

	add_default<Transform2D>();
	add_copy<Transform2D>();
	add_constructor<ConstructorConvert<Transform2D, [](const double &p_rotation, const Vector2 &p_position) { return Transform2D(real_t(p_rotation), p_position); }, double, Vector2>>(names("rotation", "position"));
	add_constructor<ConstructorConvert<Transform2D, [](const double &p_rotation, const Vector2 &p_scale, const double &p_skew, const Vector2 &p_position) { return Transform2D(real_t(p_rotation), p_scale, real_t(p_skew), p_position); }, double, Vector2, double, Vector2>>(names("rotation", "scale", "skew", "position"));
	add_constructor<ConstructorConvert<Transform2D, [](const Vector2 &p_x, const Vector2 &p_y, const Vector2 &p_origin) { return Transform2D(p_x, p_y, p_origin); }, Vector2, Vector2, Vector2>>(names("x_axis", "y_axis", "origin"));

	add_default<Vector4>();
	add_copy<Vector4>();
	add_from<Vector4, Vector4i>();
	add_constructor<ConstructorConvert<Vector4, [](const double &x, const double &y, const double &z, const double &w) { return Vector4(real_t(x), real_t(y), real_t(z), real_t(w)); }, double, double, double, double>>(names("x", "y", "z", "w"));

	add_default<Vector4i>();
	add_copy<Vector4i>();
	add_from<Vector4i, Vector4>();
	add_constructor<ConstructorConvert<Vector4i, [](const int64_t &x, const int64_t &y, const int64_t &z, const int64_t &w) { return Vector4i(int32_t(x), int32_t(y), int32_t(z), int32_t(w)); }, int64_t, int64_t, int64_t, int64_t>>(names("x", "y", "z", "w"));

	add_default<Plane>();
	add_copy<Plane>();
	add_constructor<ConstructorConvert<Plane, [](const Vector3 &p_normal) { return Plane(p_normal, 0); }, Vector3>>(names("normal"));
	add_constructor<ConstructorConvert<Plane, [](const Vector3 &p_normal, const double &p_d) { return Plane(p_normal, real_t(p_d)); }, Vector3, double>>(names("normal", "d"));
	add_constructor<ConstructorConvert<Plane, [](const Vector3 &p_normal, const Vector3 &p_point) { return Plane(p_normal, p_normal.dot(p_point)); }, Vector3, Vector3>>(names("normal", "point"));
	add_constructor<ConstructorConvert<Plane, plane_from_points, Vector3, Vector3, Vector3>>(names("point1", "point2", "point3"));
	add_constructor<ConstructorConvert<Plane, [](const double &a, const double &b, const double &c, const double &d) { return Plane(real_t(a), real_t(b), real_t(c), real_t(d)); }, double, double, double, double>>(names("a", "b", "c", "d"));

	add_default<Quaternion>();
	add_copy<Quaternion>();
	add_constructor<ConstructorConvert<Quaternion, [](const Basis &p_basis) { return p_basis.get_quaternion(); }, Basis>>(names("from"));
	add_constructor<ConstructorConvert<Quaternion, [](const Vector3 &p_axis, const double &p_angle) { return Quaternion(p_axis, real_t(p_angle)); }, Vector3, double>>(names("axis", "angle"));
	add_constructor<ConstructorConvert<Quaternion, quaternion_arc, Vector3, Vector3>>(names("arc_from", "arc_to"));
	add_constructor<ConstructorConvert<Quaternion, [](const double &x, const double &y, const double &z, const double &w) { return Quaternion(real_t(x), real_t(y), real_t(z), real_t(w)); }, double, double, double, double>>(names("x", "y", "z", "w"));

	add_default<::AABB>();
	add_copy<::AABB>();
	add_constructor<ConstructorConvert<::AABB, [](const Vector3 &p_position, const Vector3 &p_size) { return ::AABB(p_position, p_size); }, Vector3, Vector3>>(names("position", "size"));

	add_default<Basis>();
	add_copy<Basis>();
	add_constructor<ConstructorConvert<Basis, [](const Quaternion &p_quaternion) {
		Basis basis;
		basis.set_quaternion(p_quaternion);
		return basis; }, Quaternion>>(names("from"));
	add_constructor<ConstructorConvert<Basis, [](const Vector3 &p_axis, const double &p_angle) {
		Basis basis;
		basis.set_axis_angle(p_axis, real_t(p_angle));
		return basis; }, Vector3, double>>(names("axis", "angle"));
	add_constructor<ConstructorConvert<Basis, [](const Vector3 &p_x, const Vector3 &p_y, const Vector3 &p_z) {
		Basis basis;
		basis.set_column(0, p_x);
		basis.set_column(1, p_y);
		basis.set_column(2, p_z);
		return basis; }, Vector3, Vector3, Vector3>>(names("x_axis", "y_axis", "z_axis"));

	add_default<Transform3D>();
	add_copy<Transform3D>();
	add_constructor<ConstructorConvert<Transform3D, [](const Basis &p_basis, const Vector3 &p_origin) { return Transform3D(p_basis, p_origin); }, Basis, Vector3>>(names("basis", "origin"));
	add_constructor<ConstructorConvert<Transform3D, [](const Vector3 &p_x, const Vector3 &p_y, const Vector3 &p_z, const Vector3 &p_origin) { return Transform3D(p_x, p_y, p_z, p_origin); }, Vector3, Vector3, Vector3, Vector3>>(names("x_axis", "y_axis", "z_axis", "origin"));
	add_constructor<ConstructorConvert<Transform3D, [](const Projection &p_from) { return Transform3D(p_from); }, Projection>>(names("from"));

	add_default<Projection>();
	add_copy<Projection>();
	add_constructor<ConstructorConvert<Projection, [](const Transform3D &p_from) { return Projection(p_from); }, Transform3D>>(names("from"));
	add_constructor<ConstructorConvert<Projection, [](const Vector4 &p_x, const Vector4 &p_y, const Vector4 &p_z, const Vector4 &p_w) { return Projection(p_x, p_y, p_z, p_w); }, Vector4, Vector4, Vector4, Vector4>>(names("x_axis", "y_axis", "z_axis", "w_axis"));

	add_default<Color>();
	add_copy<Color>();
	add_constructor<ConstructorConvert<Color, [](const Color &p_from, const double &p_alpha) { return Color(p_from.r, p_from.g, p_from.b, float(p_alpha)); }, Color, double>>(names("from", "alpha"));
	add_constructor<ConstructorConvert<Color, [](const double &r, const double &g, const double &b) { return Color(float(r), float(g), float(b), 1.0f); }, double, double, double>>(names("r", "g", "b"));
	add_constructor<ConstructorConvert<Color, [](const double &r, const double &g, const double &b, const double &a) { return Color(float(r), float(g), float(b), float(a)); }, double, double, double, double>>(names("r", "g", "b", "a"));
	add_constructor<ConstructorConvert<Color, color_from_code, String>>(names("code"));
	add_constructor<ConstructorConvert<Color, [](const String &p_code, const double &p_alpha) {
		Color color = color_from_code(p_code);
		color.a = float(p_alpha);
		return color; }, String, double>>(names("code", "alpha"));

	add_default<StringName>();
	add_copy<StringName>();
	add_from<StringName, String>();

	add_default<NodePath>();
	add_copy<NodePath>();
	add_from<NodePath, String>();

	add_default<::RID>();
	add_copy<::RID>();

	add_constructor<ConstructorDefaultObject>(names());
	add_constructor<ConstructorObject>(names("from"));
	add_constructor<ConstructorObjectFromNil>(names("from"));

	add_default<Callable>();
	add_copy<Callable>();
	add_constructor<ConstructorFromObjectAndName<Callable>>(names("object", "method"));

	add_default<Signal>();
	add_copy<Signal>();
	add_constructor<ConstructorFromObjectAndName<Signal>>(names("object", "signal"));

	add_default<Dictionary>();
	add_copy<Dictionary>();
	add_constructor<ConstructorTypedDictionary>(names("base", "key_type", "key_class_name", "key_script", "value_type", "value_class_name", "value_script"));

	add_default<Array>();
	add_copy<Array>();
	add_constructor<ConstructorTypedArray>(names("base", "type", "class_name", "script"));
	add_constructor<ConstructorArrayFromPacked<PackedByteArray>>(names("from"));
	add_constructor<ConstructorArrayFromPacked<PackedInt32Array>>(names("from"));
	add_constructor<ConstructorArrayFromPacked<PackedInt64Array>>(names("from"));
	add_constructor<ConstructorArrayFromPacked<PackedFloat32Array>>(names("from"));
	add_constructor<ConstructorArrayFromPacked<PackedFloat64Array>>(names("from"));
	add_constructor<ConstructorArrayFromPacked<PackedStringArray>>(names("from"));
	add_constructor<ConstructorArrayFromPacked<PackedVector2Array>>(names("from"));
	add_constructor<ConstructorArrayFromPacked<PackedVector3Array>>(names("from"));
	add_constructor<ConstructorArrayFromPacked<PackedColorArray>>(names("from"));
	add_constructor<ConstructorArrayFromPacked<PackedVector4Array>>(names("from"));

	add_packed_constructors<PackedByteArray>();
	add_packed_constructors<PackedInt32Array>();
	add_packed_constructors<PackedInt64Array>();
	add_packed_constructors<PackedFloat32Array>();
	add_packed_constructors<PackedFloat64Array>();
	add_packed_constructors<PackedStringArray>();
	add_packed_constructors<PackedVector2Array>();
	add_packed_constructors<PackedVector3Array>();
	add_packed_constructors<PackedColorArray>();
	add_packed_constructors<PackedVector4Array>();
}

// The choice rule: the first constructor whose argument count matches and
// whose declared types strictly accept every argument.
void Variant::construct(Variant::Type p_type, Variant &r_base, const Variant **p_args, int p_argcount, Callable::CallError &r_error) {
	VARIANT_FAIL_ENUM_INDEX(p_type, Variant::VARIANT_MAX);

	const LocalVector<ConstructorRecord> &list = construct_data[p_type];
	for (uint32_t s = 0; s < list.size(); s++) {
		const ConstructorRecord &record = list[s];
		if (record.argument_count != p_argcount) {
			continue;
		}
		bool accepted = true;
		for (int i = 0; i < p_argcount; i++) {
			if (!Variant::can_convert_strict(p_args[i]->get_type(), record.get_argument_type(i))) {
				accepted = false;
				break;
			}
		}
		if (accepted) {
			record.construct(r_base, p_args, r_error);
			return;
		}
	}
	r_error.error = Callable::CallError::CALL_METHOD_NOT_FOUND;
}

int Variant::get_constructor_count(Variant::Type p_type) {
	ERR_FAIL_INDEX_V(p_type, Variant::VARIANT_MAX, -1);
	return int(construct_data[p_type].size());
}

Variant::ValidatedConstructor Variant::get_validated_constructor(Variant::Type p_type, int p_constructor) {
	ERR_FAIL_INDEX_V(p_type, Variant::VARIANT_MAX, nullptr);
	ERR_FAIL_INDEX_V(p_constructor, (int)construct_data[p_type].size(), nullptr);
	return construct_data[p_type][p_constructor].validated_construct;
}

Variant::PTRConstructor Variant::get_ptr_constructor(Variant::Type p_type, int p_constructor) {
	ERR_FAIL_INDEX_V(p_type, Variant::VARIANT_MAX, nullptr);
	ERR_FAIL_INDEX_V(p_constructor, (int)construct_data[p_type].size(), nullptr);
	return construct_data[p_type][p_constructor].ptr_construct;
}

int Variant::get_constructor_argument_count(Variant::Type p_type, int p_constructor) {
	ERR_FAIL_INDEX_V(p_type, Variant::VARIANT_MAX, -1);
	ERR_FAIL_INDEX_V(p_constructor, (int)construct_data[p_type].size(), -1);
	return construct_data[p_type][p_constructor].argument_count;
}

Variant::Type Variant::get_constructor_argument_type(Variant::Type p_type, int p_constructor, int p_argument) {
	ERR_FAIL_INDEX_V(p_type, Variant::VARIANT_MAX, Variant::VARIANT_MAX);
	ERR_FAIL_INDEX_V(p_constructor, (int)construct_data[p_type].size(), Variant::VARIANT_MAX);
	return construct_data[p_type][p_constructor].get_argument_type(p_argument);
}

String Variant::get_constructor_argument_name(Variant::Type p_type, int p_constructor, int p_argument) {
	ERR_FAIL_INDEX_V(p_type, Variant::VARIANT_MAX, String());
	ERR_FAIL_INDEX_V(p_constructor, (int)construct_data[p_type].size(), String());
	const Vector<String> &arg_names = construct_data[p_type][p_constructor].arg_names;
	// Only names that exist: an index outside the list gives an empty name.
	if (p_argument < 0 || p_argument >= int(arg_names.size())) {
		return String();
	}
	return arg_names[p_argument];
}

void Variant::get_constructor_list(Type p_type, List<MethodInfo> *r_list) {
	ERR_FAIL_INDEX(p_type, Variant::VARIANT_MAX);

	MethodInfo mi;
	mi.return_val.type = p_type;
	mi.name = get_type_name(p_type);

	for (int i = 0; i < get_constructor_count(p_type); i++) {
		const int ac = get_constructor_argument_count(p_type, i);
		mi.arguments.clear();
		for (int j = 0; j < ac; j++) {
			PropertyInfo arg;
			arg.name = get_constructor_argument_name(p_type, i, j);
			arg.type = get_constructor_argument_type(p_type, i, j);
			mi.arguments.push_back(arg);
		}
		r_list->push_back(mi);
	}
}
