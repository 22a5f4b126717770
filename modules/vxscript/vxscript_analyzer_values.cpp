// Values flowing into typed places (constants fitted to a type, typed
// container literals, assignments) and values known at analysis time.

#include "modules/vxscript/vxscript_analyzer.h"

#include "core/variant/array.h"
#include "core/variant/dictionary.h"

using DataType = VXScriptParser::DataType;

void VXScriptAnalyzer::fit_constant_to_type(ExpressionNode *p_expression, const DataType &p_target, const char *p_usage, bool p_is_cast) {
	const DataType current = p_expression->get_datatype();
	if (current == p_target) {
		return;
	}
	if (p_target.kind != DataType::BUILTIN && p_target.kind != DataType::ENUM) {
		return;
	}
	if (!(p_is_cast && p_target.kind == DataType::ENUM && !p_target.is_meta_type && current.builtin_type == Variant::INT)) {
		if (is_set(current) && !check_type_compatibility(p_target, current, true)) {
			push_error(vformat(R"~(Cannot %s a value of type "%s" as "%s".)~", p_usage, current.to_string(), p_target.to_string()), p_expression);
			return;
		}
		const DataType value_type = type_from_variant(p_expression->reduced_value, p_expression);
		if (current.is_variant() && is_set(value_type) && !check_type_compatibility(p_target, value_type, true)) {
			push_error(vformat(R"~(Cannot %s a value of type "%s" as "%s".)~", p_usage, value_type.to_string(), p_target.to_string()), p_expression);
			return;
		}
	}
	const DataType value_type = type_from_variant(p_expression->reduced_value, p_expression);
	if (p_target.builtin_type == value_type.builtin_type) {
		p_expression->set_datatype(p_target);
		return;
	}
	Variant converted;
	const Variant *args[1] = { &p_expression->reduced_value };
	Callable::CallError error;
	Variant::construct(p_target.builtin_type, converted, args, 1, error);
	if (error.error != Callable::CallError::CALL_OK) {
		push_error(vformat(R"~(Failed to convert a value of type "%s" to "%s".)~", value_type.to_string(), p_target.to_string()), p_expression);
		return;
	}
	p_expression->reduced_value = converted;
	p_expression->set_datatype(p_target);
}

void VXScriptAnalyzer::type_array_literal(VXScriptParser::ArrayNode *p_array, const DataType &p_element_type) {
	DataType element_type = p_element_type;
	element_type.container_element_types.clear();
	for (ExpressionNode *element : p_array->elements) {
		if (element == nullptr) {
			continue;
		}
		if (element->is_constant) {
			fit_constant_to_type(element, element_type, "include", false);
		}
		const DataType type = element->get_datatype();
		if (type.is_hard_type() && !type.is_variant() && !check_type_compatibility(element_type, type, true) && !check_type_compatibility(type, element_type)) {
			push_error(vformat(R"~(Cannot have an element of type "%s" in an array of type "Array[%s]".)~", type.to_string(), element_type.to_string()), element);
			return;
		}
	}
	DataType array_type = p_array->get_datatype();
	array_type.set_container_element_type(0, element_type);
	p_array->set_datatype(array_type);
}

void VXScriptAnalyzer::type_dictionary_literal(VXScriptParser::DictionaryNode *p_dictionary, const DataType &p_key_type, const DataType &p_value_type) {
	DataType key_type = p_key_type;
	key_type.container_element_types.clear();
	DataType value_type = p_value_type;
	value_type.container_element_types.clear();
	for (VXScriptParser::DictionaryNode::Pair &element : p_dictionary->elements) {
		for (int side = 0; side < 2; side++) {
			ExpressionNode *node = side == 0 ? element.key : element.value;
			const DataType &target = side == 0 ? key_type : value_type;
			if (node == nullptr) {
				continue;
			}
			if (node->is_constant) {
				fit_constant_to_type(node, target, "include", false);
			}
			const DataType type = node->get_datatype();
			if (type.is_hard_type() && !type.is_variant() && !check_type_compatibility(target, type, true) && !check_type_compatibility(type, target)) {
				push_error(vformat(side == 0 ? R"~(Cannot have a key of type "%s" in a dictionary of type "Dictionary[%s, %s]".)~" : R"~(Cannot have a value of type "%s" in a dictionary of type "Dictionary[%s, %s]".)~", type.to_string(), key_type.to_string(), value_type.to_string()), node);
				return;
			}
		}
	}
	DataType dictionary_type = p_dictionary->get_datatype();
	dictionary_type.set_container_element_type(0, key_type);
	dictionary_type.set_container_element_type(1, value_type);
	p_dictionary->set_datatype(dictionary_type);
}

// Gives an array or dictionary literal the element types of its typed place.
void VXScriptAnalyzer::type_container_literal(ExpressionNode *p_value, const DataType &p_target) {
	if (p_value == nullptr) {
		return;
	}
	if (p_value->type == Node::ARRAY && p_target.has_container_element_type(0)) {
		type_array_literal(static_cast<VXScriptParser::ArrayNode *>(p_value), p_target.get_container_element_type(0));
	} else if (p_value->type == Node::DICTIONARY && p_target.has_container_element_types()) {
		type_dictionary_literal(static_cast<VXScriptParser::DictionaryNode *>(p_value), p_target.get_container_element_type_or_variant(0), p_target.get_container_element_type_or_variant(1));
	}
}

void VXScriptAnalyzer::reduce_assignment(VXScriptParser::AssignmentNode *p_assignment) {
	reduce_expression(p_assignment->assigned_value);
	reduce_expression(p_assignment->assignee);
	if (p_assignment->assigned_value == nullptr || p_assignment->assignee == nullptr) {
		return;
	}
	const DataType assignee = p_assignment->assignee->get_datatype();
	if (assignee.is_constant) {
		push_error("Cannot assign a new value to a constant.", p_assignment->assignee);
		return;
	}
	if (p_assignment->assignee->type == Node::SUBSCRIPT) {
		const VXScriptParser::SubscriptNode *subscript = static_cast<const VXScriptParser::SubscriptNode *>(p_assignment->assignee);
		if (subscript->base != nullptr && subscript->base->is_constant) {
			const DataType base_type = subscript->base->get_datatype();
			if (base_type.kind != DataType::SCRIPT && base_type.kind != DataType::CLASS) {
				push_error("Cannot assign a new value to a constant.", p_assignment->assignee);
				return;
			}
		}
	}
	if (assignee.is_read_only) {
		push_error("Cannot assign a new value to a read-only property.", p_assignment->assignee);
		return;
	}
	if (p_assignment->assignee->type == Node::SUBSCRIPT) {
		const ExpressionNode *base = static_cast<const VXScriptParser::SubscriptNode *>(p_assignment->assignee)->base;
		int steps = 0;
		while (base != nullptr && steps++ < 100000) {
			const DataType base_type = base->get_datatype();
			if (!base_type.is_hard_type() || !base_type.is_read_only) {
				break;
			}
			if (base_type.kind == DataType::BUILTIN && !Variant::is_type_shared(base_type.builtin_type)) {
				push_error("Cannot assign a new value to a read-only property.", p_assignment->assignee);
				return;
			}
			base = base->type == Node::SUBSCRIPT ? static_cast<const VXScriptParser::SubscriptNode *>(base)->base : nullptr;
		}
	}

	if (assignee.is_hard_type()) {
		type_container_literal(p_assignment->assigned_value, assignee);
	}
	if (p_assignment->operation == VXScriptParser::AssignmentNode::OP_NONE && assignee.is_hard_type() && p_assignment->assigned_value->is_constant) {
		fit_constant_to_type(p_assignment->assigned_value, assignee, "assign", false);
	}

	const DataType value = p_assignment->assigned_value->get_datatype();
	DataType result = value;
	bool compatible = true;
	bool downgrade_assignee = false;
	bool downgrade_value = false;
	if (p_assignment->operation != VXScriptParser::AssignmentNode::OP_NONE && !value.is_variant()) {
		result = get_operation_result_type(p_assignment->variant_op, assignee, value, compatible);
		if (!assignee.is_variant()) {
			if (!compatible) {
				push_error(vformat(R"~(Invalid operands "%s" and "%s" for assignment operator.)~", assignee.to_string(), value.to_string()), p_assignment);
			} else if (result.type_source == DataType::UNDETECTED) {
				downgrade_assignee = !assignee.is_hard_type();
				downgrade_value = !value.is_hard_type();
			}
		}
	}
	p_assignment->set_datatype(result);

	if (!assignee.is_variant()) {
		if (assignee.is_hard_type() && !value.is_hard_type()) {
			p_assignment->use_conversion_assign = true;
			if (downgrade_value || (!value.is_variant() && !check_type_compatibility(assignee, result, true))) {
				downgrade_value = true;
			}
		} else if (!compatible) {
			// Reported above.
		} else if (result.is_variant()) {
			if (!assignee.is_hard_type()) {
				downgrade_assignee = true;
			} else {
				p_assignment->use_conversion_assign = true;
			}
		} else if (check_type_compatibility(assignee, result, assignee.is_hard_type())) {
			// Fits.
		} else if (!assignee.is_hard_type()) {
			downgrade_assignee = true;
		} else if (check_type_compatibility(result, assignee)) {
			p_assignment->use_conversion_assign = true;
		} else {
			push_error(vformat(R"~(Value of type "%s" cannot be assigned to a variable of type "%s".)~", value.to_string(), assignee.to_string()), p_assignment->assigned_value);
		}
	}
	if (downgrade_assignee) {
		reset_declaration_type_to_variant(p_assignment->assignee);
	}
	if (downgrade_value) {
		reset_declaration_type_to_variant(p_assignment->assigned_value);
	}
}

// ---- Known values ----

Array VXScriptAnalyzer::make_typed_array(const DataType &p_element_type) {
	Array array;
	if (p_element_type.kind == DataType::BUILTIN && p_element_type.builtin_type != Variant::NIL) {
		array.set_typed(p_element_type.builtin_type, StringName(), Variant());
	} else if (p_element_type.kind == DataType::NATIVE) {
		array.set_typed(Variant::OBJECT, p_element_type.native_type, Variant());
	} else if (p_element_type.kind == DataType::ENUM) {
		array.set_typed(Variant::INT, StringName(), Variant());
	}
	return array;
}

static void container_slot(const DataType &p_type, uint32_t &r_builtin, StringName &r_class) {
	r_builtin = Variant::NIL;
	if (p_type.kind == DataType::BUILTIN) {
		r_builtin = p_type.builtin_type;
	} else if (p_type.kind == DataType::NATIVE) {
		r_builtin = Variant::OBJECT;
		r_class = p_type.native_type;
	} else if (p_type.kind == DataType::ENUM) {
		r_builtin = Variant::INT;
	}
}

Dictionary VXScriptAnalyzer::make_typed_dictionary(const DataType &p_key_type, const DataType &p_value_type) {
	Dictionary dictionary;
	uint32_t key_builtin, value_builtin;
	StringName key_class, value_class;
	container_slot(p_key_type, key_builtin, key_class);
	container_slot(p_value_type, value_builtin, value_class);
	if (key_builtin != Variant::NIL || value_builtin != Variant::NIL) {
		dictionary.set_typed(key_builtin, key_class, Variant(), value_builtin, value_class, Variant());
	}
	return dictionary;
}

Variant VXScriptAnalyzer::make_reduced_value(ExpressionNode *p_expression, bool &r_is_reduced) {
	if (p_expression == nullptr) {
		return Variant();
	}
	if (p_expression->is_constant) {
		r_is_reduced = true;
		return p_expression->reduced_value;
	}
	DepthGuard guard(this, p_expression);
	if (!guard.ok) {
		return Variant();
	}
	switch (p_expression->type) {
		case Node::ARRAY: {
			const VXScriptParser::ArrayNode *node = static_cast<const VXScriptParser::ArrayNode *>(p_expression);
			const DataType type = node->get_datatype();
			Array array = type.has_container_element_type(0) ? make_typed_array(type.get_container_element_type(0)) : Array();
			array.resize(int(node->elements.size()));
			for (int i = 0; i < int(node->elements.size()); i++) {
				bool element_reduced = false;
				const Variant value = make_reduced_value(node->elements[i], element_reduced);
				if (!element_reduced) {
					return Variant();
				}
				array[i] = value;
			}
			array.make_read_only();
			r_is_reduced = true;
			return array;
		}
		case Node::DICTIONARY: {
			const VXScriptParser::DictionaryNode *node = static_cast<const VXScriptParser::DictionaryNode *>(p_expression);
			const DataType type = node->get_datatype();
			Dictionary dictionary = type.has_container_element_types() ? make_typed_dictionary(type.get_container_element_type_or_variant(0), type.get_container_element_type_or_variant(1)) : Dictionary();
			for (const VXScriptParser::DictionaryNode::Pair &element : node->elements) {
				bool key_reduced = false;
				const Variant key = make_reduced_value(element.key, key_reduced);
				if (!key_reduced) {
					return Variant();
				}
				bool value_reduced = false;
				const Variant value = make_reduced_value(element.value, value_reduced);
				if (!value_reduced) {
					return Variant();
				}
				dictionary[key] = value;
			}
			dictionary.make_read_only();
			r_is_reduced = true;
			return dictionary;
		}
		case Node::SUBSCRIPT: {
			const VXScriptParser::SubscriptNode *node = static_cast<const VXScriptParser::SubscriptNode *>(p_expression);
			bool base_reduced = false;
			const Variant base = make_reduced_value(node->base, base_reduced);
			if (!base_reduced || (node->is_attribute ? node->attribute == nullptr : node->index == nullptr)) {
				return Variant();
			}
			bool valid = false;
			Variant value;
			if (node->is_attribute) {
				value = base.get_named(node->attribute->name, valid);
			} else {
				bool index_reduced = false;
				const Variant index = make_reduced_value(node->index, index_reduced);
				if (!index_reduced) {
					return Variant();
				}
				value = base.get(index, &valid);
			}
			if (valid) {
				r_is_reduced = true;
				return value;
			}
			return Variant();
		}
		case Node::BINARY_OPERATOR: {
			const VXScriptParser::BinaryOpNode *node = static_cast<const VXScriptParser::BinaryOpNode *>(p_expression);
			if (node->variant_op >= Variant::OP_MAX) {
				return Variant();
			}
			bool left_reduced = false, right_reduced = false;
			const Variant left = make_reduced_value(node->left_operand, left_reduced);
			if (!left_reduced) {
				return Variant();
			}
			const Variant right = make_reduced_value(node->right_operand, right_reduced);
			if (!right_reduced) {
				return Variant();
			}
			bool valid = false;
			Variant result;
			Variant::evaluate(node->variant_op, left, right, result, valid);
			if (!valid) {
				return Variant();
			}
			if (result.get_type() == Variant::ARRAY) {
				Array array = result;
				array.make_read_only();
			} else if (result.get_type() == Variant::DICTIONARY) {
				Dictionary dictionary = result;
				dictionary.make_read_only();
			}
			r_is_reduced = true;
			return result;
		}
		case Node::TERNARY_OPERATOR: {
			const VXScriptParser::TernaryOpNode *node = static_cast<const VXScriptParser::TernaryOpNode *>(p_expression);
			bool c = false, t = false, f = false;
			const Variant condition = make_reduced_value(node->condition, c);
			const Variant true_value = c ? make_reduced_value(node->true_expr, t) : Variant();
			const Variant false_value = t ? make_reduced_value(node->false_expr, f) : Variant();
			if (!f) {
				return Variant();
			}
			r_is_reduced = true;
			return condition.booleanize() ? true_value : false_value;
		}
		case Node::CAST: {
			const VXScriptParser::CastNode *node = static_cast<const VXScriptParser::CastNode *>(p_expression);
			bool operand_reduced = false;
			const Variant operand = make_reduced_value(node->operand, operand_reduced);
			if (!operand_reduced) {
				return Variant();
			}
			const DataType cast_type = metatype_to_instance_type(resolve_datatype(node->cast_type));
			if (!is_set(cast_type)) {
				return Variant();
			}
			if (cast_type.kind == DataType::VARIANT) {
				r_is_reduced = true;
				return operand;
			}
			if (cast_type.kind != DataType::BUILTIN && cast_type.kind != DataType::ENUM) {
				return Variant();
			}
			Variant result;
			const Variant *args[1] = { &operand };
			Callable::CallError error;
			Variant::construct(cast_type.builtin_type, result, args, 1, error);
			if (error.error != Callable::CallError::CALL_OK) {
				return Variant();
			}
			r_is_reduced = true;
			return result;
		}
		default:
			return Variant();
	}
}

Variant VXScriptAnalyzer::make_variable_default_value(VXScriptParser::VariableNode *p_variable) {
	if (p_variable->initializer != nullptr) {
		bool is_reduced = false;
		const Variant value = make_reduced_value(p_variable->initializer, is_reduced);
		return is_reduced ? value : Variant();
	}
	const DataType type = p_variable->get_datatype();
	if (!type.is_hard_type()) {
		return Variant();
	}
	if (type.kind == DataType::ENUM) {
		return int64_t(0);
	}
	if (type.kind != DataType::BUILTIN || type.builtin_type == Variant::OBJECT) {
		return Variant();
	}
	if (type.builtin_type == Variant::ARRAY) {
		return type.has_container_element_type(0) ? make_typed_array(type.get_container_element_type(0)) : Array();
	}
	if (type.builtin_type == Variant::DICTIONARY) {
		return type.has_container_element_types() ? make_typed_dictionary(type.get_container_element_type_or_variant(0), type.get_container_element_type_or_variant(1)) : Dictionary();
	}
	Variant result;
	Callable::CallError error;
	Variant::construct(type.builtin_type, result, nullptr, 0, error);
	return result;
}
