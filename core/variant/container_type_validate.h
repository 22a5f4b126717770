#pragma once

// Element type of one side of a typed container (an Array's elements, a
// Dictionary's keys or values) and its checker: admits, converts (strict
// rules) or refuses values, and tells whether storage typed by another
// validator can be taken over unchanged.

#include "core/variant/variant.h"

// The public record of a side's type.
struct ContainerTypeInfo {
	Variant::Type builtin_type = Variant::NIL;
	StringName class_name;
	// The required script as an object value (NIL when none); holding it in
	// a Variant keeps a reference-counted script alive.
	Variant script;
};

struct ContainerTypeValidate {
	Variant::Type type = Variant::NIL;
	StringName class_name;
	// Strong reference to the required script object (NIL when none).
	Variant script;
	const char *location = "container";

	// May p_variant enter? It may be replaced by a converted value.
	bool validate(Variant &r_variant, const char *p_operation = "use") const;
	bool validate_object(const Variant &p_variant, const char *p_operation = "use") const;
	bool accepts_all_of(const ContainerTypeValidate &p_other) const;

	// The script as an object when it is a live script, else null.
	Object *get_script_object() const;
	bool has_script() const { return get_script_object() != nullptr; }

	bool operator==(const ContainerTypeValidate &p_type) const;
	bool operator!=(const ContainerTypeValidate &p_type) const { return !(*this == p_type); }

	// A script argument counts only when it holds a live script object.
	static Variant script_from_variant(const Variant &p_script);

private:
	bool _internal_validate(Variant &r_variant, const char *p_operation) const;
	bool _internal_validate_object(const Variant &p_variant, const char *p_operation) const;
};

// Whether p_script is p_base or inherits from it. Scripts are not part of the
// core yet: until they are, a script inherits only from itself; the script
// module installs the real test here.
extern bool (*container_script_inherits_func)(Object *p_script, Object *p_base);
