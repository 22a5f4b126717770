// Named members of the small built-in types (x of a Vector2, end of a Rect2,
// h of a Color ...), and the generic set_named/get_named that also reach
// object properties and dictionary entries by name.

#include "core/object/method_info.h"
#include "core/object/object.h"
#include "core/templates/local_vector.h"
#include "core/variant/variant_callable.h"
#include "core/variant/variant_setget.h"

#include <cmath>

namespace {

// Every member is described once, as a Base type, the Variant-level member
// type M (double for float components, int64_t for integer ones) and two
// functions of a small struct; the three accessor levels are generated from that.
template <typename Base, typename M, typename F>
struct MemberAccess {
	static _FORCE_INLINE_ M Get(const Base &p_base) { return F::get(p_base); }
	static _FORCE_INLINE_ void Set(Base &p_base, const M &p_value) { F::set(p_base, p_value); }

	static constexpr Variant::Type TYPE = GetTypeInfo<M>::VARIANT_TYPE;

	static void setter(Variant *p_base, const Variant *p_value, bool &r_valid) {
		Base &base = *VariantInternal::get<Base>(p_base);
		if constexpr (std::is_same_v<M, double>) {
			double v;
			r_valid = variant_setget_read_float(p_value, v);
			if (r_valid) {
				Set(base, v);
			}
		} else if constexpr (std::is_same_v<M, int64_t>) {
			int64_t v;
			r_valid = variant_setget_read_int(p_value, v);
			if (r_valid) {
				Set(base, v);
			}
		} else {
			// Vector and matrix members take exactly their own type.
			r_valid = p_value->get_type() == TYPE;
			if (r_valid) {
				Set(base, *VariantInternal::get<M>(p_value));
			}
		}
	}
	static void getter(const Variant *p_base, Variant *r_value) {
		variant_setget_prepare(r_value, TYPE);
		*VariantInternal::get<M>(r_value) = Get(*VariantInternal::get<Base>(p_base));
	}
	static void validated_setter(Variant *p_base, const Variant *p_value) {
		Set(*VariantInternal::get<Base>(p_base), *VariantInternal::get<M>(p_value));
	}
	static void validated_getter(const Variant *p_base, Variant *r_value) {
		*VariantInternal::get<M>(r_value) = Get(*VariantInternal::get<Base>(p_base));
	}
	static void ptr_setter(void *p_base, const void *p_value) {
		Set(*static_cast<Base *>(p_base), *static_cast<const M *>(p_value));
	}
	static void ptr_getter(const void *p_base, void *r_value) {
		*static_cast<M *>(r_value) = Get(*static_cast<const Base *>(p_base));
	}
};

typedef void (*CheckedSetter)(Variant *p_base, const Variant *p_value, bool &r_valid);
typedef void (*CheckedGetter)(const Variant *p_base, Variant *r_value);

struct MemberAccessors {
	CheckedSetter setter = nullptr;
	CheckedGetter getter = nullptr;
	Variant::ValidatedSetter validated_setter = nullptr;
	Variant::ValidatedGetter validated_getter = nullptr;
	Variant::PTRSetter ptr_setter = nullptr;
	Variant::PTRGetter ptr_getter = nullptr;
	Variant::Type member_type = Variant::NIL;
};

LocalVector<MemberAccessors> member_accessors[Variant::VARIANT_MAX];
LocalVector<StringName> member_names[Variant::VARIANT_MAX];

template <typename A>
void register_member(Variant::Type p_owner, const char *p_name) {
	MemberAccessors ma;
	ma.setter = &A::setter;
	ma.getter = &A::getter;
	ma.validated_setter = &A::validated_setter;
	ma.validated_getter = &A::validated_getter;
	ma.ptr_setter = &A::ptr_setter;
	ma.ptr_getter = &A::ptr_getter;
	ma.member_type = A::TYPE;
	member_accessors[p_owner].push_back(ma);
	member_names[p_owner].push_back(StringName(p_name));
}

// Position of a member in its type's lists, or -1. Names are interned:
// identity, not text, is compared.
int find_member(Variant::Type p_type, const StringName &p_member) {
	const LocalVector<StringName> &names = member_names[p_type];
	for (uint32_t i = 0; i < names.size(); i++) {
		if (names[i] == p_member) {
			return int(i);
		}
	}
	return -1;
}

const MemberAccessors *get_member(Variant::Type p_type, const StringName &p_member) {
	const int index = find_member(p_type, p_member);
	return index < 0 ? nullptr : &member_accessors[p_type][index];
}

// Component stores: reals narrow to single precision, integers keep their
// low 32 bits.
_FORCE_INLINE_ float narrow(double p_value) {
	return float(p_value);
}

// 8-bit colour channels: a NaN channel reads as 0 rather than an undefined
// conversion.
int64_t channel_to_8bit(float p_channel) {
	const float scaled = std::round(p_channel * 255.0f);
	if (!(scaled == scaled)) {
		return 0;
	}
	return int64_t(CLAMP(scaled, 0.0f, 255.0f));
}

float channel_from_8bit(int64_t p_value) {
	const int32_t v = CLAMP(variant_low_int32(p_value), 0, 255);
	return float(v) / 255.0f;
}

} // namespace

// One block per owning type, in registration order. Each line names the
// owner, the member type, the member and its read and write.
#define MEMBER(m_base, m_type, m_name, m_get, m_set)                                 \
	{                                                                                  \
		struct F {                                                                     \
			static m_type get(const m_base &b) { return m_get; }                       \
			static void set(m_base &b, const m_type &v) { m_set; }                     \
		};                                                                             \
		register_member<MemberAccess<m_base, m_type, F>>(               \
				GetTypeInfo<m_base>::VARIANT_TYPE, #m_name);                           \
	}

#define MEMBER_REAL(m_base, m_field) MEMBER(m_base, double, m_field, double(b.m_field), b.m_field = narrow(v))
#define MEMBER_INT(m_base, m_field) MEMBER(m_base, int64_t, m_field, int64_t(b.m_field), b.m_field = variant_low_int32(v))

void register_named_setters_getters() {
	MEMBER_REAL(Vector2, x);
	MEMBER_REAL(Vector2, y);

	MEMBER_INT(Vector2i, x);
	MEMBER_INT(Vector2i, y);

	MEMBER_REAL(Vector3, x);
	MEMBER_REAL(Vector3, y);
	MEMBER_REAL(Vector3, z);

	MEMBER_INT(Vector3i, x);
	MEMBER_INT(Vector3i, y);
	MEMBER_INT(Vector3i, z);

	MEMBER_REAL(Vector4, x);
	MEMBER_REAL(Vector4, y);
	MEMBER_REAL(Vector4, z);
	MEMBER_REAL(Vector4, w);

	MEMBER_INT(Vector4i, x);
	MEMBER_INT(Vector4i, y);
	MEMBER_INT(Vector4i, z);
	MEMBER_INT(Vector4i, w);

	MEMBER(Rect2, Vector2, position, b.position, b.position = v);
	MEMBER(Rect2, Vector2, size, b.size, b.size = v);
	MEMBER(Rect2, Vector2, end, b.position + b.size, b.size = v - b.position);

	// Integer rectangles wrap like 32-bit integers instead of overflowing.
	MEMBER(Rect2i, Vector2i, position, b.position, b.position = v);
	MEMBER(Rect2i, Vector2i, size, b.size, b.size = v);
	MEMBER(Rect2i, Vector2i, end,
			Vector2i(Math::wrap_add(b.position.x, b.size.x), Math::wrap_add(b.position.y, b.size.y)),
			b.size = Vector2i(Math::wrap_sub(v.x, b.position.x), Math::wrap_sub(v.y, b.position.y)));

	MEMBER(::AABB, Vector3, position, b.position, b.position = v);
	MEMBER(::AABB, Vector3, size, b.size, b.size = v);
	MEMBER(::AABB, Vector3, end, b.position + b.size, b.size = v - b.position);

	MEMBER(Transform2D, Vector2, x, b.columns[0], b.columns[0] = v);
	MEMBER(Transform2D, Vector2, y, b.columns[1], b.columns[1] = v);
	MEMBER(Transform2D, Vector2, origin, b.columns[2], b.columns[2] = v);

	MEMBER(Plane, double, x, double(b.normal.x), b.normal.x = narrow(v));
	MEMBER(Plane, double, y, double(b.normal.y), b.normal.y = narrow(v));
	MEMBER(Plane, double, z, double(b.normal.z), b.normal.z = narrow(v));
	MEMBER_REAL(Plane, d);
	MEMBER(Plane, Vector3, normal, b.normal, b.normal = v);

	MEMBER_REAL(Quaternion, x);
	MEMBER_REAL(Quaternion, y);
	MEMBER_REAL(Quaternion, z);
	MEMBER_REAL(Quaternion, w);

	MEMBER(Basis, Vector3, x, b.get_column(0), b.set_column(0, v));
	MEMBER(Basis, Vector3, y, b.get_column(1), b.set_column(1, v));
	MEMBER(Basis, Vector3, z, b.get_column(2), b.set_column(2, v));

	MEMBER(Transform3D, Basis, basis, b.basis, b.basis = v);
	MEMBER(Transform3D, Vector3, origin, b.origin, b.origin = v);

	MEMBER(Projection, Vector4, x, b.columns[0], b.columns[0] = v);
	MEMBER(Projection, Vector4, y, b.columns[1], b.columns[1] = v);
	MEMBER(Projection, Vector4, z, b.columns[2], b.columns[2] = v);
	MEMBER(Projection, Vector4, w, b.columns[3], b.columns[3] = v);

	MEMBER_REAL(Color, r);
	MEMBER_REAL(Color, g);
	MEMBER_REAL(Color, b);
	MEMBER_REAL(Color, a);
	MEMBER(Color, int64_t, r8, channel_to_8bit(b.r), b.r = channel_from_8bit(v));
	MEMBER(Color, int64_t, g8, channel_to_8bit(b.g), b.g = channel_from_8bit(v));
	MEMBER(Color, int64_t, b8, channel_to_8bit(b.b), b.b = channel_from_8bit(v));
	MEMBER(Color, int64_t, a8, channel_to_8bit(b.a), b.a = channel_from_8bit(v));
	MEMBER(Color, double, h, double(b.get_h()), b.set_h(narrow(v)));
	MEMBER(Color, double, s, double(b.get_s()), b.set_s(narrow(v)));
	MEMBER(Color, double, v, double(b.get_v()), b.set_v(narrow(v)));
	MEMBER(Color, double, ok_hsl_h, double(b.get_ok_hsl_h()), b.set_ok_hsl_h(narrow(v)));
	MEMBER(Color, double, ok_hsl_s, double(b.get_ok_hsl_s()), b.set_ok_hsl_s(narrow(v)));
	MEMBER(Color, double, ok_hsl_l, double(b.get_ok_hsl_l()), b.set_ok_hsl_l(narrow(v)));
}

#undef MEMBER_INT
#undef MEMBER_REAL
#undef MEMBER

void unregister_named_setters_getters() {
	for (int i = 0; i < Variant::VARIANT_MAX; i++) {
		member_accessors[i].reset();
		member_names[i].reset();
	}
}

// Queries.

bool Variant::has_member(Variant::Type p_type, const StringName &p_member) {
	ERR_FAIL_INDEX_V(p_type, Variant::VARIANT_MAX, false);
	return find_member(p_type, p_member) >= 0;
}

Variant::Type Variant::get_member_type(Variant::Type p_type, const StringName &p_member) {
	ERR_FAIL_INDEX_V(p_type, Variant::VARIANT_MAX, Variant::VARIANT_MAX);
	const MemberAccessors *ma = get_member(p_type, p_member);
	return ma ? ma->member_type : Variant::NIL;
}

void Variant::get_member_list(Variant::Type p_type, List<StringName> *r_members) {
	// Callers pass a valid type; an invalid one lists nothing rather than
	// reading outside the tables.
	if (unlikely(uint32_t(p_type) >= uint32_t(VARIANT_MAX))) {
		return;
	}
	for (const StringName &name : member_names[p_type]) {
		r_members->push_back(name);
	}
}

int Variant::get_member_count(Variant::Type p_type) {
	ERR_FAIL_INDEX_V(p_type, Variant::VARIANT_MAX, -1);
	return int(member_names[p_type].size());
}

Variant::ValidatedSetter Variant::get_member_validated_setter(Variant::Type p_type, const StringName &p_member) {
	ERR_FAIL_INDEX_V(p_type, Variant::VARIANT_MAX, nullptr);
	const MemberAccessors *ma = get_member(p_type, p_member);
	return ma ? ma->validated_setter : nullptr;
}

Variant::ValidatedGetter Variant::get_member_validated_getter(Variant::Type p_type, const StringName &p_member) {
	ERR_FAIL_INDEX_V(p_type, Variant::VARIANT_MAX, nullptr);
	const MemberAccessors *ma = get_member(p_type, p_member);
	return ma ? ma->validated_getter : nullptr;
}

Variant::PTRSetter Variant::get_member_ptr_setter(Variant::Type p_type, const StringName &p_member) {
	ERR_FAIL_INDEX_V(p_type, Variant::VARIANT_MAX, nullptr);
	const MemberAccessors *ma = get_member(p_type, p_member);
	return ma ? ma->ptr_setter : nullptr;
}

Variant::PTRGetter Variant::get_member_ptr_getter(Variant::Type p_type, const StringName &p_member) {
	ERR_FAIL_INDEX_V(p_type, Variant::VARIANT_MAX, nullptr);
	const MemberAccessors *ma = get_member(p_type, p_member);
	return ma ? ma->ptr_getter : nullptr;
}

// Access by name on a value.

void Variant::set_named(const StringName &p_member, const Variant &p_value, bool &r_valid) {
	if (!member_names[type].is_empty()) {
		const MemberAccessors *ma = get_member(type, p_member);
		if (ma) {
			ma->setter(this, &p_value, r_valid);
		} else {
			r_valid = false;
		}
		return;
	}
	if (type == OBJECT) {
		Object *obj = get_validated_object();
		if (obj == nullptr) {
			r_valid = false;
			return;
		}
		obj->set(p_member, p_value, &r_valid);
		return;
	}
	if (type == DICTIONARY) {
		r_valid = VariantInternal::get_dictionary(this)->set(Variant(p_member), p_value);
		return;
	}
	r_valid = false;
}

Variant Variant::get_named(const StringName &p_member, bool &r_valid) const {
	if (!member_names[type].is_empty()) {
		const MemberAccessors *ma = get_member(type, p_member);
		if (ma) {
			Variant ret;
			ma->getter(this, &ret);
			r_valid = true;
			return ret;
		}
	}
	if (type == OBJECT) {
		Object *obj = get_validated_object();
		if (obj == nullptr) {
			r_valid = false;
			return Variant("Instance base is null.");
		}
		return obj->get(p_member, &r_valid);
	}
	if (type == DICTIONARY) {
		const Variant *v = VariantInternal::get_dictionary(this)->getptr(Variant(p_member));
		if (v) {
			r_valid = true;
			return *v;
		}
		r_valid = false;
		return Variant();
	}
	// A method name read as a member gives a Callable bound to a copy.
	if (has_builtin_method(type, p_member)) {
		r_valid = true;
		return Callable(memnew(VariantCallable(*this, p_member)));
	}
	r_valid = false;
	return Variant();
}

void Variant::get_property_list(List<PropertyInfo> *r_list) const {
	if (type == DICTIONARY) {
		const Dictionary &dic = *VariantInternal::get_dictionary(this);
		for (const std::pair<const Variant *, const Variant *> kv : dic) {
			if (kv.first->is_string()) {
				PropertyInfo pi(kv.second->get_type(), String(*kv.first));
				pi.usage = PROPERTY_USAGE_DEFAULT;
				r_list->push_back(pi);
			}
		}
		return;
	}
	if (type == OBJECT) {
		Object *obj = get_validated_object();
		ERR_FAIL_NULL(obj);
		obj->get_property_list(r_list);
		return;
	}
	const LocalVector<MemberAccessors> &accessors = member_accessors[type];
	for (uint32_t i = 0; i < accessors.size(); i++) {
		PropertyInfo pi(accessors[i].member_type, String(member_names[type][i]));
		pi.usage = PROPERTY_USAGE_DEFAULT;
		r_list->push_back(pi);
	}
}

void Variant::register_setget_tables() {
	register_named_setters_getters();
	register_indexed_setters_getters();
	register_keyed_setters_getters();
}

void Variant::unregister_setget_tables() {
	unregister_named_setters_getters();
}
