// Named constants and enumerations of the built-in types (ZERO of Vector3,
// the named colours, Axis of the vectors, Planes of Projection), held per
// type in insertion order.

#include "core/variant/variant_call.h"

#include "core/templates/hash_map.h"

#include <cmath>

struct BuiltinEnums {
	HashMap<StringName, HashMap<StringName, int32_t>> enumerations;
	// Which enumeration each value name belongs to.
	HashMap<StringName, StringName> owners;
};

typedef HashMap<StringName, Variant> ConstantMap;

static ConstantMap *builtin_constants = nullptr;
static BuiltinEnums *builtin_enums = nullptr;

static void add_builtin_constant(Variant::Type p_type, const StringName &p_name, const Variant &p_value) {
	builtin_constants[p_type][p_name] = p_value;
}

static void add_builtin_enum_value(Variant::Type p_type, const StringName &p_enum, const StringName &p_name, int32_t p_value) {
	builtin_enums[p_type].enumerations[p_enum][p_name] = p_value;
	builtin_enums[p_type].owners[p_name] = p_enum;
}

// One list of the directional constants, expanded per vector type: name,
// then the 2D and 3D values (the 2D UP points to negative y).
#define DIRECTION_CONSTANTS(X)                         \
	X(LEFT, Vector2(-1, 0), Vector3(-1, 0, 0))         \
	X(RIGHT, Vector2(1, 0), Vector3(1, 0, 0))          \
	X(UP, Vector2(0, -1), Vector3(0, 1, 0))            \
	X(DOWN, Vector2(0, 1), Vector3(0, -1, 0))

#define FORWARD_CONSTANTS(X)  \
	X(FORWARD, Vector3(0, 0, -1)) \
	X(BACK, Vector3(0, 0, 1))

#define MODEL_CONSTANTS(X)             \
	X(MODEL_LEFT, Vector3(1, 0, 0))    \
	X(MODEL_RIGHT, Vector3(-1, 0, 0))  \
	X(MODEL_TOP, Vector3(0, 1, 0))     \
	X(MODEL_BOTTOM, Vector3(0, -1, 0)) \
	X(MODEL_FRONT, Vector3(0, 0, 1))   \
	X(MODEL_REAR, Vector3(0, 0, -1))

static void add_axis_enum(Variant::Type p_type, int p_axes) {
	static const char *const names[] = { "AXIS_X", "AXIS_Y", "AXIS_Z", "AXIS_W" };
	for (int i = 0; i < p_axes; i++) {
		add_builtin_enum_value(p_type, "Axis", names[i], i);
	}
}

void register_builtin_constants() {
	builtin_constants = memnew_arr(ConstantMap, Variant::VARIANT_MAX);
	builtin_enums = memnew_arr(BuiltinEnums, Variant::VARIANT_MAX);

	const float inf = INFINITY;

	for (int i = 0; i < Color::get_named_color_count(); i++) {
		add_builtin_constant(Variant::COLOR, Color::get_named_color_name(i), Color::get_named_color(i));
	}

	add_axis_enum(Variant::VECTOR3, 3);
	add_builtin_constant(Variant::VECTOR3, "ZERO", Vector3(0, 0, 0));
	add_builtin_constant(Variant::VECTOR3, "ONE", Vector3(1, 1, 1));
	add_builtin_constant(Variant::VECTOR3, "INF", Vector3(inf, inf, inf));
#define ADD_V3(m_name, m_2d, m_3d) add_builtin_constant(Variant::VECTOR3, #m_name, m_3d);
#define ADD_V3_ONLY(m_name, m_3d) add_builtin_constant(Variant::VECTOR3, #m_name, m_3d);
	DIRECTION_CONSTANTS(ADD_V3)
	FORWARD_CONSTANTS(ADD_V3_ONLY)
	MODEL_CONSTANTS(ADD_V3_ONLY)

	add_axis_enum(Variant::VECTOR4, 4);
	add_builtin_constant(Variant::VECTOR4, "ZERO", Vector4(0, 0, 0, 0));
	add_builtin_constant(Variant::VECTOR4, "ONE", Vector4(1, 1, 1, 1));
	add_builtin_constant(Variant::VECTOR4, "INF", Vector4(inf, inf, inf, inf));

	add_axis_enum(Variant::VECTOR3I, 3);

	add_axis_enum(Variant::VECTOR4I, 4);
	add_builtin_constant(Variant::VECTOR4I, "ZERO", Vector4i(0, 0, 0, 0));
	add_builtin_constant(Variant::VECTOR4I, "ONE", Vector4i(1, 1, 1, 1));
	add_builtin_constant(Variant::VECTOR4I, "MIN", Vector4i(INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN));
	add_builtin_constant(Variant::VECTOR4I, "MAX", Vector4i(INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX));

	add_builtin_constant(Variant::VECTOR3I, "ZERO", Vector3i(0, 0, 0));
	add_builtin_constant(Variant::VECTOR3I, "ONE", Vector3i(1, 1, 1));
	add_builtin_constant(Variant::VECTOR3I, "MIN", Vector3i(INT32_MIN, INT32_MIN, INT32_MIN));
	add_builtin_constant(Variant::VECTOR3I, "MAX", Vector3i(INT32_MAX, INT32_MAX, INT32_MAX));
#define ADD_V3I(m_name, m_2d, m_3d) add_builtin_constant(Variant::VECTOR3I, #m_name, Vector3i(m_3d));
#define ADD_V3I_ONLY(m_name, m_3d) add_builtin_constant(Variant::VECTOR3I, #m_name, Vector3i(m_3d));
	DIRECTION_CONSTANTS(ADD_V3I)
	FORWARD_CONSTANTS(ADD_V3I_ONLY)

	add_axis_enum(Variant::VECTOR2, 2);
	add_axis_enum(Variant::VECTOR2I, 2);

	add_builtin_constant(Variant::VECTOR2, "ZERO", Vector2(0, 0));
	add_builtin_constant(Variant::VECTOR2, "ONE", Vector2(1, 1));
	add_builtin_constant(Variant::VECTOR2, "INF", Vector2(inf, inf));
#define ADD_V2(m_name, m_2d, m_3d) add_builtin_constant(Variant::VECTOR2, #m_name, m_2d);
	DIRECTION_CONSTANTS(ADD_V2)

	add_builtin_constant(Variant::VECTOR2I, "ZERO", Vector2i(0, 0));
	add_builtin_constant(Variant::VECTOR2I, "ONE", Vector2i(1, 1));
	add_builtin_constant(Variant::VECTOR2I, "MIN", Vector2i(INT32_MIN, INT32_MIN));
	add_builtin_constant(Variant::VECTOR2I, "MAX", Vector2i(INT32_MAX, INT32_MAX));
#define ADD_V2I(m_name, m_2d, m_3d) add_builtin_constant(Variant::VECTOR2I, #m_name, Vector2i(m_2d));
	DIRECTION_CONSTANTS(ADD_V2I)

	add_builtin_constant(Variant::TRANSFORM2D, "IDENTITY", Transform2D());
	add_builtin_constant(Variant::TRANSFORM2D, "FLIP_X", Transform2D(-1, 0, 0, 1, 0, 0));
	add_builtin_constant(Variant::TRANSFORM2D, "FLIP_Y", Transform2D(1, 0, 0, -1, 0, 0));

	const Basis flip_x(-1, 0, 0, 0, 1, 0, 0, 0, 1);
	const Basis flip_y(1, 0, 0, 0, -1, 0, 0, 0, 1);
	const Basis flip_z(1, 0, 0, 0, 1, 0, 0, 0, -1);
	add_builtin_constant(Variant::TRANSFORM3D, "IDENTITY", Transform3D());
	add_builtin_constant(Variant::TRANSFORM3D, "FLIP_X", Transform3D(flip_x));
	add_builtin_constant(Variant::TRANSFORM3D, "FLIP_Y", Transform3D(flip_y));
	add_builtin_constant(Variant::TRANSFORM3D, "FLIP_Z", Transform3D(flip_z));

	add_builtin_constant(Variant::BASIS, "IDENTITY", Basis());
	add_builtin_constant(Variant::BASIS, "FLIP_X", flip_x);
	add_builtin_constant(Variant::BASIS, "FLIP_Y", flip_y);
	add_builtin_constant(Variant::BASIS, "FLIP_Z", flip_z);

	add_builtin_constant(Variant::PLANE, "PLANE_YZ", Plane(Vector3(1, 0, 0), 0));
	add_builtin_constant(Variant::PLANE, "PLANE_XZ", Plane(Vector3(0, 1, 0), 0));
	add_builtin_constant(Variant::PLANE, "PLANE_XY", Plane(Vector3(0, 0, 1), 0));

	add_builtin_constant(Variant::QUATERNION, "IDENTITY", Quaternion(0, 0, 0, 1));

	static const char *const planes[] = { "PLANE_NEAR", "PLANE_FAR", "PLANE_LEFT", "PLANE_TOP", "PLANE_RIGHT", "PLANE_BOTTOM" };
	for (int i = 0; i < 6; i++) {
		add_builtin_enum_value(Variant::PROJECTION, "Planes", planes[i], i);
	}
	add_builtin_constant(Variant::PROJECTION, "IDENTITY", Projection(Vector4(1, 0, 0, 0), Vector4(0, 1, 0, 0), Vector4(0, 0, 1, 0), Vector4(0, 0, 0, 1)));
	add_builtin_constant(Variant::PROJECTION, "ZERO", Projection(Vector4(0, 0, 0, 0), Vector4(0, 0, 0, 0), Vector4(0, 0, 0, 0), Vector4(0, 0, 0, 0)));
}

void unregister_builtin_constants() {
	if (builtin_constants != nullptr) {
		memdelete_arr(builtin_constants);
		builtin_constants = nullptr;
	}
	if (builtin_enums != nullptr) {
		memdelete_arr(builtin_enums);
		builtin_enums = nullptr;
	}
}

// ---------------------------------------------------------------------------
// Queries; only a bad type is reported.

void Variant::get_constants_for_type(Variant::Type p_type, List<StringName> *p_constants) {
	ERR_FAIL_INDEX(p_type, Variant::VARIANT_MAX);
	for (const KeyValue<StringName, Variant> &E : builtin_constants[p_type]) {
		p_constants->push_back(E.key);
	}
}

int Variant::get_constants_count_for_type(Variant::Type p_type) {
	ERR_FAIL_INDEX_V(p_type, Variant::VARIANT_MAX, -1);
	return int(builtin_constants[p_type].size());
}

bool Variant::has_constant(Variant::Type p_type, const StringName &p_value) {
	ERR_FAIL_INDEX_V(p_type, Variant::VARIANT_MAX, false);
	return builtin_constants[p_type].has(p_value);
}

Variant Variant::get_constant_value(Variant::Type p_type, const StringName &p_value, bool *r_valid) {
	if (r_valid) {
		*r_valid = false;
	}
	ERR_FAIL_INDEX_V(p_type, Variant::VARIANT_MAX, 0);
	const Variant *value = builtin_constants[p_type].getptr(p_value);
	if (value == nullptr) {
		return -1;
	}
	if (r_valid) {
		*r_valid = true;
	}
	return *value;
}

void Variant::get_enums_for_type(Variant::Type p_type, List<StringName> *p_enums) {
	ERR_FAIL_INDEX(p_type, Variant::VARIANT_MAX);
	for (const KeyValue<StringName, HashMap<StringName, int32_t>> &E : builtin_enums[p_type].enumerations) {
		p_enums->push_back(E.key);
	}
}

void Variant::get_enumerations_for_enum(Variant::Type p_type, const StringName &p_enum_name, List<StringName> *p_enumerations) {
	ERR_FAIL_INDEX(p_type, Variant::VARIANT_MAX);
	const HashMap<StringName, int32_t> *values = builtin_enums[p_type].enumerations.getptr(p_enum_name);
	if (values == nullptr) {
		return;
	}
	for (const KeyValue<StringName, int32_t> &E : *values) {
		p_enumerations->push_back(E.key);
	}
}

int Variant::get_enum_value(Variant::Type p_type, const StringName &p_enum_name, const StringName &p_enumeration, bool *r_valid) {
	if (r_valid) {
		*r_valid = false;
	}
	ERR_FAIL_INDEX_V(p_type, Variant::VARIANT_MAX, -1);
	const HashMap<StringName, int32_t> *values = builtin_enums[p_type].enumerations.getptr(p_enum_name);
	if (values == nullptr) {
		return -1;
	}
	const int32_t *value = values->getptr(p_enumeration);
	if (value == nullptr) {
		return -1;
	}
	if (r_valid) {
		*r_valid = true;
	}
	return *value;
}

bool Variant::has_enum(Variant::Type p_type, const StringName &p_enum_name) {
	ERR_FAIL_INDEX_V(p_type, Variant::VARIANT_MAX, false);
	return builtin_enums[p_type].enumerations.has(p_enum_name);
}

StringName Variant::get_enum_for_enumeration(Variant::Type p_type, const StringName &p_enumeration) {
	ERR_FAIL_INDEX_V(p_type, Variant::VARIANT_MAX, StringName());
	const StringName *owner = builtin_enums[p_type].owners.getptr(p_enumeration);
	return owner ? *owner : StringName();
}
