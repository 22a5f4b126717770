// Elements by position (components of vectors, columns of matrices,
// characters of text, elements of arrays and packed arrays) and entries by
// key (Dictionary, Object), with the generic Variant::set/get on top.

#include "core/object/method_info.h"
#include "core/object/object.h"
#include "core/variant/variant_setget.h"

namespace {

struct IndexedAccessors {
	void (*setter)(Variant *p_base, int64_t p_index, const Variant *p_value, bool *r_valid, bool *r_oob) = nullptr;
	Variant::ValidatedIndexedGetter getter = nullptr;
	Variant::ValidatedIndexedSetter validated_setter = nullptr;
	Variant::ValidatedIndexedGetter validated_getter = nullptr;
	Variant::PTRIndexedSetter ptr_setter = nullptr;
	Variant::PTRIndexedGetter ptr_getter = nullptr;
	uint64_t (*get_size)(const Variant *p_base) = nullptr;
	Variant::Type element_type = Variant::NIL;
	uint32_t element_usage = PROPERTY_USAGE_DEFAULT;
	bool valid = false;
};

struct KeyedAccessors {
	Variant::ValidatedKeyedSetter validated_setter = nullptr;
	Variant::ValidatedKeyedGetter validated_getter = nullptr;
	Variant::ValidatedKeyedChecker validated_checker = nullptr;
	Variant::PTRKeyedSetter ptr_setter = nullptr;
	Variant::PTRKeyedGetter ptr_getter = nullptr;
	Variant::PTRKeyedChecker ptr_checker = nullptr;
	bool valid = false;
};

IndexedAccessors indexed_accessors[Variant::VARIANT_MAX];
KeyedAccessors keyed_accessors[Variant::VARIANT_MAX];

// How a checked setter reads an incoming value for an element of type E.
template <typename E>
struct ElementRead {
	static bool read(const Variant *p_value, E &r_out) {
		if (p_value->get_type() != GetTypeInfo<E>::VARIANT_TYPE) {
			return false;
		}
		r_out = *VariantInternal::get<E>(p_value);
		return true;
	}
};
template <>
struct ElementRead<double> {
	static bool read(const Variant *p_value, double &r_out) { return variant_setget_read_float(p_value, r_out); }
};
template <>
struct ElementRead<int64_t> {
	static bool read(const Variant *p_value, int64_t &r_out) { return variant_setget_read_int(p_value, r_out); }
};

// A 64-bit integer element takes a float truncated to the full 64 bits.
struct ElementRead64 {
	static bool read(const Variant *p_value, int64_t &r_out) {
		if (p_value->get_type() == Variant::FLOAT) {
			r_out = variant_truncate_to_int64(*VariantInternal::get_float(p_value));
			return true;
		}
		return variant_setget_read_int(p_value, r_out);
	}
};

// Fixed-size values: the index is taken as unsigned, so a negative one is
// out of bounds (no counting from the end).
template <typename Base, typename E, int N, typename Storage>
struct FixedTraits {
	typedef Base BaseType;
	typedef E Element;
	typedef ElementRead<E> Read;
	static constexpr bool FROM_END = false;
	static int64_t size(const Base &) { return N; }
	static E get(const Base &p_base, int64_t p_index) { return E(p_base[int(p_index)]); }
	static void set(Base &p_base, int64_t p_index, const E &p_value) {
		if constexpr (std::is_same_v<E, int64_t>) {
			p_base[int(p_index)] = variant_low_int32(p_value);
		} else {
			p_base[int(p_index)] = Storage(p_value);
		}
	}
};

// Basis elements are its columns; it is stored as rows.
struct BasisTraits {
	typedef Basis BaseType;
	typedef Vector3 Element;
	typedef ElementRead<Vector3> Read;
	static constexpr bool FROM_END = false;
	static int64_t size(const Basis &) { return 3; }
	static Vector3 get(const Basis &p_base, int64_t p_index) { return p_base.get_column(int(p_index)); }
	static void set(Basis &p_base, int64_t p_index, const Vector3 &p_value) { p_base.set_column(int(p_index), p_value); }
};

template <typename T, typename E, typename R = ElementRead<E>>
struct PackedTraits {
	typedef Vector<T> BaseType;
	typedef E Element;
	typedef R Read;
	static constexpr bool FROM_END = true;
	static int64_t size(const Vector<T> &p_base) { return p_base.size(); }
	static E get(const Vector<T> &p_base, int64_t p_index) { return E(p_base[p_index]); }
	static void set(Vector<T> &p_base, int64_t p_index, const E &p_value) {
		// ptrw() detaches a shared copy-on-write buffer before the write.
		if constexpr (std::is_same_v<T, uint8_t>) {
			p_base.ptrw()[p_index] = uint8_t(uint64_t(p_value));
		} else if constexpr (std::is_same_v<T, int32_t>) {
			p_base.ptrw()[p_index] = variant_low_int32(p_value);
		} else {
			p_base.ptrw()[p_index] = T(p_value);
		}
	}
};

// Bounds of an index: counted from the end where the type allows it. The
// size is taken as 32 bits where the container counts that way.
template <typename Tr>
_FORCE_INLINE_ bool normalize_index(const typename Tr::BaseType &p_base, int64_t &r_index) {
	const int64_t size = Tr::size(p_base);
	if constexpr (Tr::FROM_END) {
		if (r_index < 0) {
			r_index += size;
		}
		return r_index >= 0 && r_index < size;
	} else {
		return uint64_t(r_index) < uint64_t(size);
	}
}

template <typename Tr>
struct IndexedAccess {
	typedef typename Tr::BaseType Base;
	typedef typename Tr::Element E;
	static constexpr Variant::Type ELEMENT_TYPE = GetTypeInfo<E>::VARIANT_TYPE;

	static void setter(Variant *p_base, int64_t p_index, const Variant *p_value, bool *r_valid, bool *r_oob) {
		Base &base = *VariantInternal::get<Base>(p_base);
		if (!normalize_index<Tr>(base, p_index)) {
			*r_oob = true;
			*r_valid = false;
			return;
		}
		*r_oob = false;
		E value;
		if (!Tr::Read::read(p_value, value)) {
			*r_valid = false;
			return;
		}
		Tr::set(base, p_index, value);
		*r_valid = true;
	}
	static void getter(const Variant *p_base, int64_t p_index, Variant *r_value, bool *r_oob) {
		const Base &base = *VariantInternal::get<Base>(p_base);
		if (!normalize_index<Tr>(base, p_index)) {
			*r_oob = true;
			return;
		}
		*r_oob = false;
		variant_setget_prepare(r_value, ELEMENT_TYPE);
		*VariantInternal::get<E>(r_value) = Tr::get(base, p_index);
	}
	static void validated_setter(Variant *p_base, int64_t p_index, const Variant *p_value, bool *r_oob) {
		Base &base = *VariantInternal::get<Base>(p_base);
		if (!normalize_index<Tr>(base, p_index)) {
			*r_oob = true;
			return;
		}
		*r_oob = false;
		Tr::set(base, p_index, *VariantInternal::get<E>(p_value));
	}
	static void ptr_setter(void *p_base, int64_t p_index, const void *p_value) {
		Base &base = *static_cast<Base *>(p_base);
		if (Tr::FROM_END && p_index < 0) {
			p_index += Tr::size(base);
		}
		Tr::set(base, p_index, *static_cast<const E *>(p_value));
	}
	static void ptr_getter(const void *p_base, int64_t p_index, void *r_value) {
		const Base &base = *static_cast<const Base *>(p_base);
		if (Tr::FROM_END && p_index < 0) {
			p_index += Tr::size(base);
		}
		*static_cast<E *>(r_value) = Tr::get(base, p_index);
	}
	static uint64_t get_size(const Variant *p_base) {
		return uint64_t(Tr::size(*VariantInternal::get<Base>(p_base)));
	}
};

template <typename Tr>
void register_indexed(uint32_t p_usage = PROPERTY_USAGE_DEFAULT) {
	typedef IndexedAccess<Tr> A;
	IndexedAccessors &ia = indexed_accessors[GetTypeInfo<typename Tr::BaseType>::VARIANT_TYPE];
	ia.setter = &A::setter;
	ia.getter = &A::getter;
	ia.validated_setter = &A::validated_setter;
	ia.validated_getter = &A::getter;
	ia.ptr_setter = &A::ptr_setter;
	ia.ptr_getter = &A::ptr_getter;
	ia.get_size = &A::get_size;
	ia.element_type = A::ELEMENT_TYPE;
	ia.element_usage = p_usage;
	ia.valid = true;
}

// Text: characters by position; writing the empty text removes one.
struct StringIndexed {
	static bool normalize(const String &p_base, int64_t &r_index) {
		const int64_t length = p_base.length();
		if (r_index < 0) {
			r_index += length;
		}
		return r_index >= 0 && r_index < length;
	}
	static void write(String &p_base, int64_t p_index, const String &p_value) {
		if (p_value.is_empty()) {
			p_base = p_base.erase(int(p_index));
		} else {
			p_base.set(int(p_index), p_value[0]);
		}
	}
	static void setter(Variant *p_base, int64_t p_index, const Variant *p_value, bool *r_valid, bool *r_oob) {
		String &base = *VariantInternal::get_string(p_base);
		if (!normalize(base, p_index)) {
			*r_oob = true;
			*r_valid = false;
			return;
		}
		*r_oob = false;
		if (p_value->get_type() != Variant::STRING) {
			*r_valid = false;
			return;
		}
		write(base, p_index, *VariantInternal::get_string(p_value));
		*r_valid = true;
	}
	static void getter(const Variant *p_base, int64_t p_index, Variant *r_value, bool *r_oob) {
		const String &base = *VariantInternal::get_string(p_base);
		if (!normalize(base, p_index)) {
			*r_oob = true;
			return;
		}
		*r_oob = false;
		variant_setget_prepare(r_value, Variant::STRING);
		*VariantInternal::get_string(r_value) = String(&base.ptr()[p_index], 1);
	}
	static void validated_setter(Variant *p_base, int64_t p_index, const Variant *p_value, bool *r_oob) {
		String &base = *VariantInternal::get_string(p_base);
		*r_oob = !normalize(base, p_index);
		if (!*r_oob) {
			write(base, p_index, *VariantInternal::get_string(p_value));
		}
	}
	static void ptr_setter(void *p_base, int64_t p_index, const void *p_value) {
		String &base = *static_cast<String *>(p_base);
		if (p_index < 0) {
			p_index += base.length();
		}
		write(base, p_index, *static_cast<const String *>(p_value));
	}
	static void ptr_getter(const void *p_base, int64_t p_index, void *r_value) {
		const String &base = *static_cast<const String *>(p_base);
		if (p_index < 0) {
			p_index += base.length();
		}
		*static_cast<String *>(r_value) = String(&base.ptr()[p_index], 1);
	}
	static uint64_t get_size(const Variant *p_base) { return uint64_t(VariantInternal::get_string(p_base)->length()); }
};

// Arrays apply their own element-type rules; a read-only one refuses with
// oob set, whatever the index.
struct ArrayIndexed {
	static bool normalize(const Array &p_base, int64_t &r_index) {
		const int64_t size = p_base.size();
		if (r_index < 0) {
			r_index += size;
		}
		return r_index >= 0 && r_index < size;
	}
	static void setter(Variant *p_base, int64_t p_index, const Variant *p_value, bool *r_valid, bool *r_oob) {
		Array &base = *VariantInternal::get_array(p_base);
		if (base.is_read_only()) {
			*r_valid = false;
			*r_oob = true;
			return;
		}
		if (!normalize(base, p_index)) {
			*r_oob = true;
			*r_valid = false;
			return;
		}
		*r_oob = false;
		base.set(int(p_index), *p_value);
		*r_valid = true;
	}
	static void getter(const Variant *p_base, int64_t p_index, Variant *r_value, bool *r_oob) {
		const Array &base = *VariantInternal::get_array(p_base);
		if (!normalize(base, p_index)) {
			*r_oob = true;
			return;
		}
		*r_oob = false;
		*r_value = base[int(p_index)];
	}
	static void validated_setter(Variant *p_base, int64_t p_index, const Variant *p_value, bool *r_oob) {
		Array &base = *VariantInternal::get_array(p_base);
		if (base.is_read_only() || !normalize(base, p_index)) {
			*r_oob = true;
			return;
		}
		*r_oob = false;
		base.set(int(p_index), *p_value);
	}
	static void ptr_setter(void *p_base, int64_t p_index, const void *p_value) {
		Array &base = *static_cast<Array *>(p_base);
		if (p_index < 0) {
			p_index += base.size();
		}
		base.set(int(p_index), *static_cast<const Variant *>(p_value));
	}
	static void ptr_getter(const void *p_base, int64_t p_index, void *r_value) {
		const Array &base = *static_cast<const Array *>(p_base);
		if (p_index < 0) {
			p_index += base.size();
		}
		*static_cast<Variant *>(r_value) = base[int(p_index)];
	}
	static uint64_t get_size(const Variant *) { return 0; }
};

// A dictionary indexed by number: the index is an integer key.
struct DictionaryIndexed {
	static void setter(Variant *p_base, int64_t p_index, const Variant *p_value, bool *r_valid, bool *r_oob) {
		Dictionary &base = *VariantInternal::get_dictionary(p_base);
		*r_oob = base.is_read_only();
		*r_valid = base.set(Variant(p_index), *p_value);
	}
	static void getter(const Variant *p_base, int64_t p_index, Variant *r_value, bool *r_oob) {
		const Variant *v = VariantInternal::get_dictionary(p_base)->getptr(Variant(p_index));
		if (v == nullptr) {
			*r_oob = true;
			return;
		}
		*r_oob = false;
		*r_value = *v;
	}
	static void validated_setter(Variant *p_base, int64_t p_index, const Variant *p_value, bool *r_oob) {
		Dictionary &base = *VariantInternal::get_dictionary(p_base);
		*r_oob = base.is_read_only();
		base.set(Variant(p_index), *p_value);
	}
	static void ptr_setter(void *p_base, int64_t p_index, const void *p_value) {
		static_cast<Dictionary *>(p_base)->set(Variant(p_index), *static_cast<const Variant *>(p_value));
	}
	static void ptr_getter(const void *p_base, int64_t p_index, void *r_value) {
		// The caller guarantees the key; a missing one reads as Nil instead
		// of touching memory that is not there.
		const Variant *v = static_cast<const Dictionary *>(p_base)->getptr(Variant(p_index));
		*static_cast<Variant *>(r_value) = v ? *v : Variant();
	}
	static uint64_t get_size(const Variant *p_base) { return uint64_t(VariantInternal::get_dictionary(p_base)->size()); }
};

template <typename A>
void register_indexed_custom(Variant::Type p_type, Variant::Type p_element, uint32_t p_usage) {
	IndexedAccessors &ia = indexed_accessors[p_type];
	ia.setter = &A::setter;
	ia.getter = &A::getter;
	ia.validated_setter = &A::validated_setter;
	ia.validated_getter = &A::getter;
	ia.ptr_setter = &A::ptr_setter;
	ia.ptr_getter = &A::ptr_getter;
	ia.get_size = &A::get_size;
	ia.element_type = p_element;
	ia.element_usage = p_usage;
	ia.valid = true;
}

// Keyed entries.

struct DictionaryKeyed {
	static void validated_setter(Variant *p_base, const Variant *p_key, const Variant *p_value, bool *r_valid) {
		*r_valid = VariantInternal::get_dictionary(p_base)->set(*p_key, *p_value);
	}
	static void validated_getter(const Variant *p_base, const Variant *p_key, Variant *r_value, bool *r_valid) {
		const Variant *v = VariantInternal::get_dictionary(p_base)->getptr(*p_key);
		if (v) {
			*r_value = *v;
			*r_valid = true;
		} else {
			*r_valid = false;
		}
	}
	static bool validated_checker(const Variant *p_base, const Variant *p_key, bool *r_valid) {
		*r_valid = true;
		return VariantInternal::get_dictionary(p_base)->has(*p_key);
	}
	static void ptr_setter(void *p_base, const void *p_key, const void *p_value) {
		static_cast<Dictionary *>(p_base)->set(*static_cast<const Variant *>(p_key), *static_cast<const Variant *>(p_value));
	}
	static void ptr_getter(const void *p_base, const void *p_key, void *r_value) {
		const Variant *v = static_cast<const Dictionary *>(p_base)->getptr(*static_cast<const Variant *>(p_key));
		*static_cast<Variant *>(r_value) = v ? *v : Variant();
	}
	static uint32_t ptr_checker(const void *p_base, const void *p_key) {
		return static_cast<const Dictionary *>(p_base)->has(*static_cast<const Variant *>(p_key));
	}
};

// Objects read and write a property named by a text key.
bool object_getvar(const Object *p_object, const Variant &p_key, Variant &r_value) {
	if (!p_key.is_string()) {
		return false;
	}
	bool valid = false;
	r_value = p_object->get(StringName(p_key), &valid);
	return valid;
}

struct ObjectKeyed {
	static void validated_setter(Variant *p_base, const Variant *p_key, const Variant *p_value, bool *r_valid) {
		Object *obj = p_base->get_validated_object();
		if (obj == nullptr) {
			*r_valid = false;
			return;
		}
		obj->set_by_key(*p_key, *p_value, r_valid);
	}
	static void validated_getter(const Variant *p_base, const Variant *p_key, Variant *r_value, bool *r_valid) {
		const Object *obj = p_base->get_validated_object();
		if (obj == nullptr) {
			*r_valid = false;
			*r_value = Variant();
			return;
		}
		*r_valid = object_getvar(obj, *p_key, *r_value);
	}
	static bool validated_checker(const Variant *p_base, const Variant *p_key, bool *r_valid) {
		const Object *obj = p_base->get_validated_object();
		if (obj == nullptr) {
			*r_valid = false;
			return false;
		}
		*r_valid = true;
		Variant unused;
		return object_getvar(obj, *p_key, unused);
	}
	static void ptr_setter(void *p_base, const void *p_key, const void *p_value) {
		Object *obj = *static_cast<Object **>(p_base);
		if (obj) {
			obj->set_by_key(*static_cast<const Variant *>(p_key), *static_cast<const Variant *>(p_value));
		}
	}
	static void ptr_getter(const void *p_base, const void *p_key, void *r_value) {
		const Object *obj = *static_cast<const Object *const *>(p_base);
		Variant &out = *static_cast<Variant *>(r_value);
		out = Variant();
		if (obj) {
			object_getvar(obj, *static_cast<const Variant *>(p_key), out);
		}
	}
	static uint32_t ptr_has(const void *p_base, const void *p_key) {
		const Object *obj = *static_cast<const Object *const *>(p_base);
		ERR_FAIL_NULL_V(obj, false);
		Variant unused;
		return object_getvar(obj, *static_cast<const Variant *>(p_key), unused);
	}
};

template <typename A>
void register_keyed(Variant::Type p_type, Variant::PTRKeyedChecker p_ptr_checker) {
	KeyedAccessors &ka = keyed_accessors[p_type];
	ka.validated_setter = &A::validated_setter;
	ka.validated_getter = &A::validated_getter;
	ka.validated_checker = &A::validated_checker;
	ka.ptr_setter = &A::ptr_setter;
	ka.ptr_getter = &A::ptr_getter;
	ka.ptr_checker = p_ptr_checker;
	ka.valid = true;
}

} // namespace

void register_indexed_setters_getters() {
	typedef Variant V;
	register_indexed_custom<StringIndexed>(V::STRING, V::STRING, PROPERTY_USAGE_DEFAULT);
	register_indexed<FixedTraits<Vector2, double, 2, real_t>>();
	register_indexed<FixedTraits<Vector2i, int64_t, 2, int32_t>>();
	register_indexed<FixedTraits<Vector3, double, 3, real_t>>();
	register_indexed<FixedTraits<Vector3i, int64_t, 3, int32_t>>();
	register_indexed<FixedTraits<Vector4, double, 4, real_t>>();
	register_indexed<FixedTraits<Vector4i, int64_t, 4, int32_t>>();
	register_indexed<FixedTraits<Quaternion, double, 4, real_t>>();
	register_indexed<FixedTraits<Color, double, 4, float>>();
	register_indexed<FixedTraits<Transform2D, Vector2, 3, Vector2>>();
	register_indexed<BasisTraits>();
	register_indexed<FixedTraits<Projection, Vector4, 4, Vector4>>();
	register_indexed_custom<DictionaryIndexed>(V::DICTIONARY, V::NIL, PROPERTY_USAGE_DEFAULT);
	register_indexed_custom<ArrayIndexed>(V::ARRAY, V::NIL, PROPERTY_USAGE_NIL_IS_VARIANT);
	register_indexed<PackedTraits<uint8_t, int64_t>>();
	register_indexed<PackedTraits<int32_t, int64_t>>();
	register_indexed<PackedTraits<int64_t, int64_t, ElementRead64>>();
	register_indexed<PackedTraits<float, double>>();
	register_indexed<PackedTraits<double, double>>();
	register_indexed<PackedTraits<String, String>>();
	register_indexed<PackedTraits<Vector2, Vector2>>();
	register_indexed<PackedTraits<Vector3, Vector3>>();
	register_indexed<PackedTraits<Color, Color>>();
	register_indexed<PackedTraits<Vector4, Vector4>>();
}

void register_keyed_setters_getters() {
	register_keyed<DictionaryKeyed>(Variant::DICTIONARY, &DictionaryKeyed::ptr_checker);
	register_keyed<ObjectKeyed>(Variant::OBJECT, &ObjectKeyed::ptr_has);
}

// Queries.

bool Variant::has_indexing(Variant::Type p_type) {
	ERR_FAIL_INDEX_V(p_type, Variant::VARIANT_MAX, false);
	return indexed_accessors[p_type].valid;
}

Variant::Type Variant::get_indexed_element_type(Variant::Type p_type) {
	ERR_FAIL_INDEX_V(p_type, Variant::VARIANT_MAX, Variant::VARIANT_MAX);
	return indexed_accessors[p_type].element_type;
}

uint32_t Variant::get_indexed_element_usage(Variant::Type p_type) {
	ERR_FAIL_INDEX_V(p_type, Variant::VARIANT_MAX, PROPERTY_USAGE_DEFAULT);
	return indexed_accessors[p_type].element_usage;
}

Variant::ValidatedIndexedSetter Variant::get_member_validated_indexed_setter(Variant::Type p_type) {
	ERR_FAIL_INDEX_V(p_type, Variant::VARIANT_MAX, nullptr);
	return indexed_accessors[p_type].validated_setter;
}

Variant::ValidatedIndexedGetter Variant::get_member_validated_indexed_getter(Variant::Type p_type) {
	ERR_FAIL_INDEX_V(p_type, Variant::VARIANT_MAX, nullptr);
	return indexed_accessors[p_type].validated_getter;
}

Variant::PTRIndexedSetter Variant::get_member_ptr_indexed_setter(Variant::Type p_type) {
	ERR_FAIL_INDEX_V(p_type, Variant::VARIANT_MAX, nullptr);
	return indexed_accessors[p_type].ptr_setter;
}

Variant::PTRIndexedGetter Variant::get_member_ptr_indexed_getter(Variant::Type p_type) {
	ERR_FAIL_INDEX_V(p_type, Variant::VARIANT_MAX, nullptr);
	return indexed_accessors[p_type].ptr_getter;
}

bool Variant::is_keyed(Variant::Type p_type) {
	ERR_FAIL_INDEX_V(p_type, VARIANT_MAX, false);
	return keyed_accessors[p_type].valid;
}

Variant::ValidatedKeyedSetter Variant::get_member_validated_keyed_setter(Variant::Type p_type) {
	ERR_FAIL_INDEX_V(p_type, VARIANT_MAX, nullptr);
	return keyed_accessors[p_type].validated_setter;
}

Variant::ValidatedKeyedGetter Variant::get_member_validated_keyed_getter(Variant::Type p_type) {
	ERR_FAIL_INDEX_V(p_type, VARIANT_MAX, nullptr);
	return keyed_accessors[p_type].validated_getter;
}

Variant::ValidatedKeyedChecker Variant::get_member_validated_keyed_checker(Variant::Type p_type) {
	ERR_FAIL_INDEX_V(p_type, VARIANT_MAX, nullptr);
	return keyed_accessors[p_type].validated_checker;
}

Variant::PTRKeyedSetter Variant::get_member_ptr_keyed_setter(Variant::Type p_type) {
	ERR_FAIL_INDEX_V(p_type, VARIANT_MAX, nullptr);
	return keyed_accessors[p_type].ptr_setter;
}

Variant::PTRKeyedGetter Variant::get_member_ptr_keyed_getter(Variant::Type p_type) {
	ERR_FAIL_INDEX_V(p_type, VARIANT_MAX, nullptr);
	return keyed_accessors[p_type].ptr_getter;
}

Variant::PTRKeyedChecker Variant::get_member_ptr_keyed_checker(Variant::Type p_type) {
	ERR_FAIL_INDEX_V(p_type, VARIANT_MAX, nullptr);
	return keyed_accessors[p_type].ptr_checker;
}

// Access on a value.

void Variant::set_indexed(int64_t p_index, const Variant &p_value, bool &r_valid, bool &r_oob) {
	const IndexedAccessors &ia = indexed_accessors[type];
	if (likely(ia.valid)) {
		ia.setter(this, p_index, &p_value, &r_valid, &r_oob);
	} else {
		r_valid = false;
		r_oob = false;
	}
}

Variant Variant::get_indexed(int64_t p_index, bool &r_valid, bool &r_oob) const {
	const IndexedAccessors &ia = indexed_accessors[type];
	if (likely(ia.valid)) {
		Variant ret;
		r_oob = false;
		ia.getter(this, p_index, &ret, &r_oob);
		r_valid = !r_oob;
		return ret;
	}
	r_valid = false;
	r_oob = false;
	return Variant();
}

uint64_t Variant::get_indexed_size() const {
	const IndexedAccessors &ia = indexed_accessors[type];
	return ia.valid ? ia.get_size(this) : 0;
}

void Variant::set_keyed(const Variant &p_key, const Variant &p_value, bool &r_valid) {
	const KeyedAccessors &ka = keyed_accessors[type];
	if (likely(ka.valid)) {
		ka.validated_setter(this, &p_key, &p_value, &r_valid);
	} else {
		r_valid = false;
	}
}

Variant Variant::get_keyed(const Variant &p_key, bool &r_valid) const {
	const KeyedAccessors &ka = keyed_accessors[type];
	if (likely(ka.valid)) {
		Variant ret;
		ka.validated_getter(this, &p_key, &ret, &r_valid);
		return ret;
	}
	r_valid = false;
	return Variant();
}

bool Variant::has_key(const Variant &p_key, bool &r_valid) const {
	const KeyedAccessors &ka = keyed_accessors[type];
	if (likely(ka.valid)) {
		return ka.validated_checker(this, &p_key, &r_valid);
	}
	r_valid = false;
	return false;
}

// A number key selects an element; a float is truncated toward zero.
static bool _index_of_key(const Variant &p_key, int64_t &r_index) {
	if (p_key.get_type() == Variant::INT) {
		r_index = *VariantInternal::get_int(&p_key);
		return true;
	}
	if (p_key.get_type() == Variant::FLOAT) {
		r_index = variant_truncate_to_int64(*VariantInternal::get_float(&p_key));
		return true;
	}
	return false;
}

void Variant::set(const Variant &p_key, const Variant &p_value, bool *r_valid, VariantSetError *r_err_code) {
	if (r_err_code) {
		*r_err_code = SET_OK;
	}
	bool valid = false;
	if (type == DICTIONARY || type == OBJECT) {
		set_keyed(p_key, p_value, valid);
		if (!valid && r_err_code) {
			*r_err_code = SET_KEYED_ERR;
		}
	} else if (p_key.is_string()) {
		const StringName name = p_key.get_type() == STRING_NAME ? *VariantInternal::get_string_name(&p_key) : StringName(*VariantInternal::get_string(&p_key));
		set_named(name, p_value, valid);
		if (!valid && r_err_code) {
			*r_err_code = SET_NAMED_ERR;
		}
	} else {
		int64_t index;
		if (_index_of_key(p_key, index) && indexed_accessors[type].valid) {
			bool oob = false;
			set_indexed(index, p_value, valid, oob);
			if (oob) {
				valid = false;
				if (r_err_code) {
					*r_err_code = SET_INDEXED_ERR;
				}
			}
		}
	}
	if (r_valid) {
		*r_valid = valid;
	}
}

Variant Variant::get(const Variant &p_key, bool *r_valid, VariantGetError *r_err_code) const {
	if (r_err_code) {
		*r_err_code = GET_OK;
	}
	bool valid = false;
	Variant ret;
	if (type == DICTIONARY || type == OBJECT) {
		ret = get_keyed(p_key, valid);
		if (!valid && r_err_code) {
			*r_err_code = GET_KEYED_ERR;
		}
	} else if (p_key.is_string()) {
		const StringName name = p_key.get_type() == STRING_NAME ? *VariantInternal::get_string_name(&p_key) : StringName(*VariantInternal::get_string(&p_key));
		ret = get_named(name, valid);
		if (!valid && r_err_code) {
			*r_err_code = GET_NAMED_ERR;
		}
	} else {
		int64_t index;
		if (_index_of_key(p_key, index) && indexed_accessors[type].valid) {
			bool oob = false;
			ret = get_indexed(index, valid, oob);
			if (oob && r_err_code) {
				*r_err_code = GET_INDEXED_ERR;
			}
		}
	}
	if (r_valid) {
		*r_valid = valid;
	}
	if (!valid) {
		return Variant();
	}
	return ret;
}
