#include "core/variant/container_type_validate.h"

#include "core/object/class_db.h"
#include "core/object/object.h"

static bool _script_inherits_identity(Object *p_script, Object *p_base) {
	return p_script == p_base;
}

bool (*container_script_inherits_func)(Object *p_script, Object *p_base) = _script_inherits_identity;

Variant ContainerTypeValidate::script_from_variant(const Variant &p_script) {
	Object *obj = p_script.get_validated_object();
	if (obj == nullptr || !obj->has_ancestry(Object::CLASS_SCRIPT)) {
		return Variant();
	}
	return p_script;
}

Object *ContainerTypeValidate::get_script_object() const {
	return script.get_validated_object();
}

bool ContainerTypeValidate::operator==(const ContainerTypeValidate &p_type) const {
	return type == p_type.type && class_name == p_type.class_name && get_script_object() == p_type.get_script_object();
}

bool ContainerTypeValidate::validate(Variant &r_variant, const char *p_operation) const {
	return _internal_validate(r_variant, p_operation);
}

bool ContainerTypeValidate::validate_object(const Variant &p_variant, const char *p_operation) const {
	return _internal_validate_object(p_variant, p_operation);
}

bool ContainerTypeValidate::_internal_validate(Variant &r_variant, const char *p_operation) const {
	if (type == Variant::NIL) {
		return true;
	}

	if (type != r_variant.get_type()) {
		if (r_variant.get_type() == Variant::NIL && type == Variant::OBJECT) {
			return true; // A null object is always admitted.
		}
		if (Variant::can_convert_strict(r_variant.get_type(), type)) {
			Variant converted;
			const Variant *args[1] = { &r_variant };
			Callable::CallError ce;
			Variant::construct(type, converted, args, 1, ce);
			if (ce.error == Callable::CallError::CALL_OK) {
				r_variant = converted;
				return true;
			}
		}
		ERR_FAIL_V_MSG(false, vformat("Attempted to %s a variable of type '%s' into a %s of type '%s'.", String(p_operation), Variant::get_type_name(r_variant.get_type()), String(location), Variant::get_type_name(type)));
	}

	if (type != Variant::OBJECT) {
		return true;
	}
	return _internal_validate_object(r_variant, p_operation);
}

bool ContainerTypeValidate::_internal_validate_object(const Variant &p_variant, const char *p_operation) const {
	Object *object = p_variant.get_validated_object();
	if (object == nullptr) {
		return true; // No object, or one that has been freed.
	}
	if (class_name == StringName()) {
		return true;
	}
	const StringName &obj_class = object->get_class_name();
	if (obj_class != class_name) {
		if (!ClassDB::is_parent_class(obj_class, class_name)) {
			ERR_FAIL_V_MSG(false, vformat("Attempted to %s an object of type '%s' into a %s, which does not inherit from '%s'.", String(p_operation), String(obj_class), String(location), String(class_name)));
		}
	}
	Object *required = get_script_object();
	if (required == nullptr) {
		return true;
	}
	Object *object_script = object->get_script().get_validated_object();
	if (object_script == nullptr) {
		ERR_FAIL_V_MSG(false, vformat("Attempted to %s an object into a %s, that does not inherit from '%s'.", String(p_operation), String(location), String(required->get_class_name())));
	}
	if (!container_script_inherits_func(object_script, required)) {
		ERR_FAIL_V_MSG(false, vformat("Attempted to %s an object into a %s, that does not inherit from '%s'.", String(p_operation), String(location), String(required->get_class_name())));
	}
	return true;
}

bool ContainerTypeValidate::accepts_all_of(const ContainerTypeValidate &p_other) const {
	if (type != p_other.type) {
		return false;
	}
	if (type != Variant::OBJECT) {
		return true;
	}
	if (class_name == StringName()) {
		return true;
	}
	if (p_other.class_name == StringName()) {
		return false;
	}
	if (class_name != p_other.class_name && !ClassDB::is_parent_class(p_other.class_name, class_name)) {
		return false;
	}
	Object *required = get_script_object();
	if (required == nullptr) {
		return true;
	}
	Object *other_script = p_other.get_script_object();
	if (other_script == nullptr) {
		return false;
	}
	if (required != other_script && !container_script_inherits_func(other_script, required)) {
		return false;
	}
	return true;
}
