#include "modules/vxscript/vxscript_data_type_ops.h"

bool VXScriptDataTypeOps::can_contain_object(const VXScriptDataType &p_type) {
	if (p_type.kind != VXScriptDataType::BUILTIN) {
		return true;
	}
	switch (p_type.builtin_type) {
		case Variant::NIL:
		case Variant::OBJECT:
			return true;
		case Variant::ARRAY:
			if (p_type.has_container_element_type(0)) {
				return can_contain_object(p_type.get_container_element_type(0));
			}
			return true;
		case Variant::DICTIONARY:
			if (p_type.has_container_element_types()) {
				return can_contain_object(p_type.get_container_element_type_or_variant(0)) || can_contain_object(p_type.get_container_element_type_or_variant(1));
			}
			return true;
		default:
			return false;
	}
}

bool VXScriptDataTypeOps::equal(const VXScriptDataType &p_a, const VXScriptDataType &p_b) {
	if (p_a.kind != p_b.kind || p_a.builtin_type != p_b.builtin_type || p_a.native_class != p_b.native_class) {
		return false;
	}
	if (p_a.script_type != p_b.script_type && p_a.script_ref != p_b.script_ref) {
		return false;
	}
	if (p_a.container_element_types.size() != p_b.container_element_types.size()) {
		return false;
	}
	for (int i = 0; i < p_a.container_element_types.size(); i++) {
		if (!equal(p_a.container_element_types[i], p_b.container_element_types[i])) {
			return false;
		}
	}
	return true;
}
