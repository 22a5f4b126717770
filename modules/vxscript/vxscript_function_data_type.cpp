// Whether a value may be stored where a script type is declared.

#include "modules/vxscript/vxscript_function.h"

#include "core/error/error_macros.h"
#include "core/object/class_db.h"
#include "core/object/object.h"
#include "core/object/script_instance.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"

VXScriptDataType VXScriptDataType::get_container_element_type(int p_index) const {
	ERR_FAIL_INDEX_V(p_index, container_element_types.size(), VXScriptDataType());
	return container_element_types[p_index];
}

VXScriptDataType VXScriptDataType::get_container_element_type_or_variant(int p_index) const {
	if (p_index < 0 || p_index >= container_element_types.size()) {
		return VXScriptDataType();
	}
	return container_element_types[p_index];
}

void VXScriptDataType::set_container_element_type(int p_index, const VXScriptDataType &p_type) {
	ERR_FAIL_COND(p_index < 0);
	while (container_element_types.size() <= p_index) {
		container_element_types.push_back(VXScriptDataType());
	}
	container_element_types.write[p_index] = p_type;
}

// A container's element type, given as (script, class name, builtin type),
// against a declared element descriptor.
static bool _element_matches(const VXScriptDataType &p_declared, const Variant &p_script, const StringName &p_class_name, uint32_t p_builtin) {
	Object *script = p_script.get_type() == Variant::OBJECT ? p_script.get_validated_object() : nullptr;
	if (script && script->has_ancestry(Object::CLASS_SCRIPT)) {
		return (p_declared.kind == VXScriptDataType::SCRIPT || p_declared.kind == VXScriptDataType::CLASS) && p_declared.script_type == script;
	}
	if (p_class_name != StringName()) {
		return p_declared.kind == VXScriptDataType::NATIVE && p_declared.native_class == p_class_name;
	}
	return p_declared.kind == VXScriptDataType::BUILTIN && uint32_t(p_declared.builtin_type) == p_builtin;
}

// True when p_script is p_target or one of p_target's ancestors lies on
// p_script's chain of base scripts.
bool vxscript_script_inherits(Object *p_script, const Object *p_target) {
	Object *current = p_script;
	while (current) {
		if (current == p_target) {
			return true;
		}
		ScriptInterface *interface = dynamic_cast<ScriptInterface *>(current);
		if (!interface) {
			return false;
		}
		current = dynamic_cast<Object *>(interface->get_base_script_interface());
	}
	return false;
}

bool VXScriptDataType::is_type(const Variant &p_variant, bool p_allow_implicit_conversion) const {
	switch (kind) {
		case ANY:
			return true;
		case BUILTIN: {
			const Variant::Type var_type = p_variant.get_type();
			if (var_type != builtin_type) {
				return p_allow_implicit_conversion && Variant::can_convert_strict(var_type, builtin_type);
			}
			if (builtin_type == Variant::ARRAY && has_container_element_types()) {
				const Array array = p_variant;
				if (!array.is_typed()) {
					return false;
				}
				return _element_matches(container_element_types[0], array.get_typed_script(), array.get_typed_class_name(), array.get_typed_builtin());
			}
			if (builtin_type == Variant::DICTIONARY && has_container_element_types()) {
				const Dictionary dictionary = p_variant;
				if (!dictionary.is_typed()) {
					return false;
				}
				if (dictionary.is_typed_key() && !_element_matches(get_container_element_type_or_variant(0), dictionary.get_typed_key_script(), dictionary.get_typed_key_class_name(), dictionary.get_typed_key_builtin())) {
					return false;
				}
				if (dictionary.is_typed_value()) {
					return _element_matches(get_container_element_type_or_variant(1), dictionary.get_typed_value_script(), dictionary.get_typed_value_class_name(), dictionary.get_typed_value_builtin());
				}
				return true;
			}
			return true;
		}
		case NATIVE:
		case SCRIPT:
		case CLASS: {
			if (p_variant.get_type() == Variant::NIL) {
				return true;
			}
			if (p_variant.get_type() != Variant::OBJECT) {
				return false;
			}
			bool was_freed = false;
			Object *object = p_variant.get_validated_object_with_check(was_freed);
			if (!object) {
				return !was_freed;
			}
			if (kind == NATIVE) {
				return ClassDB::is_parent_class(object->get_class_name(), native_class);
			}
			ScriptInstance *instance = object->get_script_instance();
			if (!instance) {
				return false;
			}
			Object *script = instance->get_script();
			if (!script) {
				return false;
			}
			return vxscript_script_inherits(script, script_type);
		}
	}
	return false;
}
