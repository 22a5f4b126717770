// Type rules: compatibility between a value's type and a typed place, types
// of engine properties and methods, operator result types, and the types of
// values known while analysing.

#include "modules/vxscript/vxscript_analyzer.h"

#include "core/core_constants.h"
#include "core/object/class_db.h"
#include "core/object/object.h"
#include "core/object/script_language.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"

using DataType = VXScriptParser::DataType;

// Hint and usage numbers of typed containers and enum-typed integers, as the
// class database stores them; the shared header does not name them yet.
static constexpr uint32_t HINT_ARRAY_TYPE = 31;
static constexpr uint32_t HINT_DICTIONARY_TYPE = 38;
static constexpr uint32_t USAGE_CLASS_IS_ENUM = 1 << 16;

static const StringName &native_class_handle_name() {
	static const StringName name("VXScriptNativeClass");
	return name;
}

static const StringName &script_class_name() {
	static const StringName name("VXScript");
	return name;
}

DataType VXScriptAnalyzer::make_builtin_type(Variant::Type p_type, DataType::TypeSource p_source) {
	DataType type;
	type.kind = DataType::BUILTIN;
	type.type_source = p_source;
	type.builtin_type = p_type;
	return type;
}

DataType VXScriptAnalyzer::make_native_type(const StringName &p_class, bool p_meta) {
	DataType type;
	type.kind = DataType::NATIVE;
	type.type_source = DataType::ANNOTATED_EXPLICIT;
	type.builtin_type = Variant::OBJECT;
	type.native_type = p_class;
	type.is_meta_type = p_meta;
	type.is_constant = p_meta;
	return type;
}

DataType VXScriptAnalyzer::make_variant_type() {
	DataType type;
	type.kind = DataType::VARIANT;
	return type;
}

DataType VXScriptAnalyzer::make_enum_type(const StringName &p_enum_name, const String &p_owner, bool p_meta) {
	DataType type;
	type.kind = DataType::ENUM;
	type.type_source = DataType::ANNOTATED_EXPLICIT;
	type.builtin_type = p_meta ? Variant::DICTIONARY : Variant::INT;
	type.enum_type = p_enum_name;
	type.native_type = p_owner.is_empty() ? p_enum_name : StringName(p_owner + "." + String(p_enum_name));
	type.is_meta_type = p_meta;
	type.is_constant = true;
	return type;
}

DataType VXScriptAnalyzer::make_global_enum_type(const StringName &p_enum_name, const StringName &p_owner, bool p_meta) {
	const String full = p_owner == StringName() ? String(p_enum_name) : String(p_owner) + "." + String(p_enum_name);
	DataType type = make_enum_type(p_enum_name, String(p_owner), p_meta);
	type.is_pseudo_type = p_meta;
	CoreConstants::get_enum_values(StringName(full), &type.enum_values);
	return type;
}

DataType VXScriptAnalyzer::make_builtin_enum_type(const StringName &p_enum_name, Variant::Type p_owner, bool p_meta) {
	DataType type = make_enum_type(p_enum_name, Variant::get_type_name(p_owner), p_meta);
	List<StringName> values;
	Variant::get_enumerations_for_enum(p_owner, p_enum_name, &values);
	for (const StringName &value : values) {
		type.enum_values[value] = Variant::get_enum_value(p_owner, p_enum_name, value);
	}
	return type;
}

DataType VXScriptAnalyzer::make_native_enum_type(const StringName &p_enum_name, const StringName &p_native, bool p_meta) {
	DataType type = make_enum_type(p_enum_name, String(p_native), p_meta);
	List<StringName> values;
	ClassDB::get_enum_constants(p_native, p_enum_name, &values);
	for (const StringName &value : values) {
		type.enum_values[value] = ClassDB::get_integer_constant(p_native, value);
	}
	return type;
}

// ---- Compatibility ----

bool VXScriptAnalyzer::check_type_compatibility(const DataType &p_target, const DataType &p_source, bool p_allow_implicit_conversion) const {
	ERR_FAIL_COND_V_MSG(!is_set(p_target), true, "Parser bug (please report): Trying to check compatibility of unset target type");
	ERR_FAIL_COND_V_MSG(!is_set(p_source), true, "Parser bug (please report): Trying to check compatibility of unset value type");

	if (p_target.kind == DataType::VARIANT || p_source.kind == DataType::VARIANT) {
		return true;
	}

	if (p_target.kind == DataType::BUILTIN) {
		bool valid = p_source.kind == DataType::BUILTIN && p_target.builtin_type == p_source.builtin_type;
		if (!valid && p_allow_implicit_conversion) {
			valid = Variant::can_convert_strict(p_source.builtin_type, p_target.builtin_type);
		}
		if (!valid) {
			// An enum value is an int.
			return p_target.builtin_type == Variant::INT && p_source.kind == DataType::ENUM && !p_source.is_meta_type;
		}
		if (p_target.builtin_type == Variant::ARRAY) {
			if (p_source.builtin_type != Variant::ARRAY) {
				return true; // A converted packed array.
			}
			if (p_target.has_container_element_type(0) && p_source.has_container_element_type(0)) {
				return p_target.get_container_element_type(0) == p_source.get_container_element_type(0);
			}
			return true;
		}
		if (p_target.builtin_type == Variant::DICTIONARY && p_source.builtin_type == Variant::DICTIONARY) {
			if (p_target.has_container_element_type(0) && p_source.has_container_element_type(0)) {
				if (p_target.get_container_element_type(0) != p_source.get_container_element_type(0)) {
					return false;
				}
			}
			if (p_target.has_container_element_type(1) && p_source.has_container_element_type(1)) {
				return p_target.get_container_element_type(1) == p_source.get_container_element_type(1);
			}
			return true;
		}
		return true;
	}

	if (p_target.kind == DataType::ENUM) {
		if (p_source.kind == DataType::BUILTIN) {
			return p_source.builtin_type == Variant::INT;
		}
		if (p_source.kind == DataType::ENUM) {
			return p_source.native_type == p_target.native_type;
		}
		return false;
	}

	// Object targets: reduce the source to the engine class at its root.
	StringName src_native;
	const ClassNode *src_class = nullptr;
	switch (p_source.kind) {
		case DataType::BUILTIN:
			if (p_source.builtin_type == Variant::NIL) {
				return true; // null fits any object place.
			}
			break;
		case DataType::SCRIPT:
			if (p_target.kind == DataType::CLASS) {
				return false;
			}
			if (p_target.kind == DataType::SCRIPT) {
				// Scripts of other languages are known by path only here.
				return !p_target.is_meta_type && !p_source.is_meta_type && p_source.script_path == p_target.script_path;
			}
			src_native = p_source.is_meta_type ? script_class_name() : p_source.native_type;
			break;
		case DataType::CLASS:
			if (p_source.is_meta_type) {
				src_native = script_class_name();
			} else {
				src_class = p_source.class_type;
				const ClassNode *base = src_class;
				int guard = 0;
				while (base != nullptr && base->base_type.kind == DataType::CLASS && guard++ < 1024) {
					base = base->base_type.class_type;
				}
				src_native = base != nullptr ? base->base_type.native_type : p_source.native_type;
			}
			break;
		case DataType::NATIVE:
			if (p_target.kind != DataType::NATIVE) {
				return false;
			}
			src_native = p_source.is_meta_type ? native_class_handle_name() : p_source.native_type;
			break;
		default:
			break;
	}

	switch (p_target.kind) {
		case DataType::NATIVE:
			if (p_target.is_meta_type) {
				return ClassDB::is_parent_class(src_native, native_class_handle_name());
			}
			return ClassDB::is_parent_class(src_native, p_target.native_type);
		case DataType::SCRIPT:
			if (p_target.is_meta_type) {
				return ClassDB::is_parent_class(src_native, script_class_name());
			}
			return false;
		case DataType::CLASS: {
			if (p_target.is_meta_type) {
				return ClassDB::is_parent_class(src_native, script_class_name());
			}
			int guard = 0;
			for (const ClassNode *c = src_class; c != nullptr && guard++ < 1024; c = c->base_type.kind == DataType::CLASS ? c->base_type.class_type : nullptr) {
				if (c == p_target.class_type || (p_target.class_type != nullptr && c->qualified_name == p_target.class_type->qualified_name)) {
					return true;
				}
			}
			return false;
		}
		default:
			return false;
	}
}

bool VXScriptAnalyzer::is_type_compatible_for_test(const DataType &p_target, const DataType &p_source) const {
	if (p_target.kind == DataType::BUILTIN && p_source.kind == DataType::BUILTIN && p_target.builtin_type == p_source.builtin_type) {
		if (p_target.builtin_type == Variant::ARRAY && p_target.has_container_element_type(0) && !p_source.has_container_element_type(0)) {
			return false;
		}
		if (p_target.builtin_type == Variant::DICTIONARY && p_target.has_container_element_types() && !p_source.has_container_element_types()) {
			return false;
		}
	}
	return check_type_compatibility(p_target, p_source);
}

// ---- Engine descriptions ----

DataType VXScriptAnalyzer::type_from_property_hint_string(const String &p_hint_string) {
	DataType result;
	result.type_source = DataType::ANNOTATED_EXPLICIT;
	const StringName name(p_hint_string);
	const Variant::Type builtin = VXScriptParser::get_builtin_type(name);
	if (builtin < Variant::VARIANT_MAX) {
		result.kind = DataType::BUILTIN;
		result.builtin_type = builtin;
	} else if (class_exists(name)) {
		result = make_native_type(name, false);
	} else if (ScriptServer::is_global_class(name)) {
		result.kind = DataType::SCRIPT;
		result.builtin_type = Variant::OBJECT;
		result.native_type = ScriptServer::get_global_class_native_base(p_hint_string);
		result.script_path = ScriptServer::get_global_class_path(p_hint_string);
	} else {
		result.kind = DataType::VARIANT;
		if (p_hint_string != "Variant") {
			ERR_PRINT("Could not find type from property hint string.");
		}
	}
	return result;
}

DataType VXScriptAnalyzer::type_from_property_info(const PropertyInfo &p_property, bool p_is_arg, bool p_is_readonly) {
	DataType result;
	result.type_source = DataType::ANNOTATED_EXPLICIT;
	result.is_read_only = p_is_readonly;
	if (p_property.type == Variant::NIL) {
		if (p_is_arg || (p_property.usage & PROPERTY_USAGE_NIL_IS_VARIANT)) {
			result.kind = DataType::VARIANT;
		} else {
			result.kind = DataType::BUILTIN;
			result.builtin_type = Variant::NIL;
		}
	} else if (p_property.type == Variant::OBJECT) {
		result.builtin_type = Variant::OBJECT;
		if (ScriptServer::is_global_class(p_property.class_name)) {
			result.kind = DataType::SCRIPT;
			result.script_path = ScriptServer::get_global_class_path(p_property.class_name);
			result.native_type = ScriptServer::get_global_class_native_base(p_property.class_name);
		} else {
			result.kind = DataType::NATIVE;
			result.native_type = p_property.class_name == StringName() ? StringName("Object") : p_property.class_name;
		}
	} else {
		result.kind = DataType::BUILTIN;
		result.builtin_type = p_property.type;
		if (p_property.type == Variant::ARRAY && p_property.hint == HINT_ARRAY_TYPE) {
			result.set_container_element_type(0, type_from_property_hint_string(p_property.hint_string));
		} else if (p_property.type == Variant::DICTIONARY && p_property.hint == HINT_DICTIONARY_TYPE) {
			result.set_container_element_type(0, type_from_property_hint_string(p_property.hint_string.get_slice(";", 0)));
			result.set_container_element_type(1, type_from_property_hint_string(p_property.hint_string.get_slice(";", 1)));
		} else if (p_property.type == Variant::INT && (p_property.usage & USAGE_CLASS_IS_ENUM) && p_property.class_name != StringName()) {
			const String enum_name = p_property.class_name;
			if (CoreConstants::is_global_enum(p_property.class_name)) {
				result = make_global_enum_type(p_property.class_name, StringName(), false);
				result.is_constant = false;
			} else {
				const Vector<String> parts = enum_name.split(".");
				if (parts.size() == 2) {
					result = make_native_enum_type(StringName(parts[1]), StringName(parts[0]), false);
					result.is_constant = false;
				}
			}
		}
	}
	return result;
}

DataType VXScriptAnalyzer::metatype_to_instance_type(const DataType &p_meta_type) {
	DataType result = p_meta_type;
	result.is_meta_type = false;
	result.is_pseudo_type = false;
	if (result.kind == DataType::ENUM) {
		result.builtin_type = Variant::INT;
	} else {
		result.is_constant = false;
	}
	return result;
}

// ---- Operators ----

DataType VXScriptAnalyzer::get_operation_result_type(Variant::Operator p_operation, const DataType &p_a, const DataType &p_b, bool &r_valid) {
	if (p_operation == Variant::OP_AND || p_operation == Variant::OP_OR) {
		r_valid = true;
		return make_builtin_type(Variant::BOOL, DataType::ANNOTATED_INFERRED);
	}
	const auto operand_type = [](const DataType &p_type) {
		if (p_type.kind == DataType::ENUM) {
			return p_type.is_meta_type ? Variant::DICTIONARY : Variant::INT;
		}
		return p_type.builtin_type;
	};
	const Variant::Type a = operand_type(p_a);
	const Variant::Type b = operand_type(p_b);
	const bool hard = p_a.is_hard_type() && p_b.is_hard_type();
	const DataType::TypeSource source = hard ? DataType::ANNOTATED_INFERRED : DataType::INFERRED;

	if (p_operation == Variant::OP_ADD && a == Variant::ARRAY && b == Variant::ARRAY && p_a.has_container_element_type(0) && p_b.has_container_element_type(0)) {
		if (p_a.get_container_element_type(0) == p_b.get_container_element_type(0)) {
			r_valid = true;
			DataType result = p_a;
			result.type_source = source;
			return result;
		}
	}
	if (Variant::get_validated_operator_evaluator(p_operation, a, b) != nullptr) {
		r_valid = true;
		return make_builtin_type(Variant::get_operator_return_type(p_operation, a, b), source);
	}
	r_valid = !hard;
	DataType result = make_variant_type();
	return result;
}

DataType VXScriptAnalyzer::get_unary_operation_result_type(Variant::Operator p_operation, const DataType &p_a, bool &r_valid) {
	DataType nil_type;
	nil_type.type_source = DataType::ANNOTATED_INFERRED;
	nil_type.builtin_type = Variant::NIL;
	return get_operation_result_type(p_operation, p_a, nil_type, r_valid);
}

// ---- Suites and declarations ----

void VXScriptAnalyzer::merge_statement_type_into_suite(SuiteNode *p_suite, Node *p_statement) {
	merge_statement_type_into_suite_node(p_suite, p_statement);
}

// The suite rule with any node standing in the suite's place (array and
// dictionary patterns merge their sub-patterns the same way).
void VXScriptAnalyzer::merge_statement_type_into_suite_node(Node *p_suite, Node *p_statement) {
	switch (p_statement->type) {
		case Node::IF:
		case Node::FOR:
		case Node::MATCH:
		case Node::PATTERN:
		case Node::RETURN:
		case Node::WHILE:
			break;
		default:
			return;
	}
	const DataType suite_type = p_suite->get_datatype();
	const DataType statement_type = p_statement->get_datatype();
	if (is_set(suite_type) && suite_type.is_hard_type() && statement_type.is_hard_type() && suite_type != statement_type) {
		p_suite->set_datatype(make_variant_type());
		return;
	}
	DataType merged = statement_type;
	merged.type_source = DataType::INFERRED;
	p_suite->set_datatype(merged);
}

void VXScriptAnalyzer::reset_declaration_type_to_variant(Node *p_node) {
	if (p_node == nullptr) {
		return;
	}
	Node *target = p_node;
	if (target->type == Node::SUBSCRIPT) {
		VXScriptParser::SubscriptNode *subscript = static_cast<VXScriptParser::SubscriptNode *>(target);
		if (!subscript->is_attribute) {
			return;
		}
		target = subscript->attribute;
	}
	if (target == nullptr || target->type != Node::IDENTIFIER) {
		return;
	}
	IdentifierNode *identifier = static_cast<IdentifierNode *>(target);
	if (identifier->source_node == nullptr) {
		return;
	}
	switch (identifier->source) {
		case IdentifierNode::FUNCTION_PARAMETER:
		case IdentifierNode::LOCAL_VARIABLE:
		case IdentifierNode::LOCAL_ITERATOR:
		case IdentifierNode::MEMBER_VARIABLE:
		case IdentifierNode::STATIC_VARIABLE: {
			DataType variant = make_variant_type();
			identifier->source_node->set_datatype(variant);
		} break;
		default:
			break;
	}
}

// ---- Values ----

static DataType element_type_from_container(VXScriptAnalyzer *p_analyzer, uint32_t p_builtin, const StringName &p_class_name, const Variant &p_script) {
	(void)p_analyzer;
	(void)p_script;
	if (p_class_name != StringName()) {
		DataType type;
		type.kind = DataType::NATIVE;
		type.type_source = DataType::ANNOTATED_EXPLICIT;
		type.builtin_type = Variant::OBJECT;
		type.native_type = p_class_name;
		return type;
	}
	if (p_builtin != Variant::NIL) {
		DataType type;
		type.kind = DataType::BUILTIN;
		type.type_source = DataType::ANNOTATED_EXPLICIT;
		type.builtin_type = Variant::Type(p_builtin);
		return type;
	}
	return DataType::get_variant_element_type();
}

DataType VXScriptAnalyzer::type_from_variant(const Variant &p_value, const Node *p_source) {
	(void)p_source;
	DataType result;
	result.kind = DataType::BUILTIN;
	result.type_source = DataType::ANNOTATED_EXPLICIT;
	result.is_constant = true;
	result.builtin_type = p_value.get_type();
	switch (p_value.get_type()) {
		case Variant::ARRAY: {
			const Array array = p_value;
			if (array.is_typed()) {
				result.set_container_element_type(0, element_type_from_container(this, array.get_typed_builtin(), array.get_typed_class_name(), array.get_typed_script()));
			}
		} break;
		case Variant::DICTIONARY: {
			const Dictionary dictionary = p_value;
			if (dictionary.is_typed()) {
				result.set_container_element_type(0, element_type_from_container(this, dictionary.get_typed_key_builtin(), dictionary.get_typed_key_class_name(), dictionary.get_typed_key_script()));
				result.set_container_element_type(1, element_type_from_container(this, dictionary.get_typed_value_builtin(), dictionary.get_typed_value_class_name(), dictionary.get_typed_value_script()));
			}
		} break;
		case Variant::OBJECT: {
			Object *object = p_value.get_validated_object();
			if (object == nullptr) {
				return DataType();
			}
			result.kind = DataType::NATIVE;
			result.native_type = object->get_class_name();
			if (result.native_type == native_class_handle_name()) {
				result.is_meta_type = true;
			}
		} break;
		default:
			break;
	}
	return result;
}
