// Expression reduction: every expression gets its static type, folds when
// its value is known, and reports what cannot work.

#include "modules/vxscript/vxscript_analyzer.h"

#include "core/core_constants.h"
#include "core/io/file_access.h"
#include "core/object/class_db.h"
#include "core/object/script_language.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"
#include "modules/vxscript/vxscript_language.h"
#include "modules/vxscript/vxscript_utility_callable.h"
#include "modules/vxscript/vxscript_utility_functions.h"

using DataType = VXScriptParser::DataType;
using Member = VXScriptParser::ClassNode::Member;

void VXScriptAnalyzer::reduce_expression(ExpressionNode *p_node, bool p_is_root) {
	if (p_node == nullptr || p_node->reduced) {
		return;
	}
	// Binary chains are built left-deep by the parser's loop; walking their
	// spine without recursion keeps long sums within the nesting limit.
	if (p_node->type == Node::BINARY_OPERATOR) {
		reduce_binary_chain(static_cast<VXScriptParser::BinaryOpNode *>(p_node));
		return;
	}
	DepthGuard guard(this, p_node);
	p_node->reduced = true;
	if (!guard.ok) {
		p_node->set_datatype(make_variant_type());
		return;
	}
	switch (p_node->type) {
		case Node::ARRAY:
			reduce_array(static_cast<VXScriptParser::ArrayNode *>(p_node));
			break;
		case Node::ASSIGNMENT:
			reduce_assignment(static_cast<VXScriptParser::AssignmentNode *>(p_node));
			break;
		case Node::AWAIT:
			reduce_await(static_cast<VXScriptParser::AwaitNode *>(p_node));
			break;
		case Node::CALL:
			reduce_call(static_cast<VXScriptParser::CallNode *>(p_node), false, p_is_root);
			break;
		case Node::CAST:
			reduce_cast(static_cast<VXScriptParser::CastNode *>(p_node));
			break;
		case Node::DICTIONARY:
			reduce_dictionary(static_cast<VXScriptParser::DictionaryNode *>(p_node));
			break;
		case Node::GET_NODE:
			reduce_get_node(static_cast<VXScriptParser::GetNodeNode *>(p_node));
			break;
		case Node::IDENTIFIER:
			reduce_identifier(static_cast<IdentifierNode *>(p_node), false);
			break;
		case Node::LAMBDA:
			reduce_lambda(static_cast<LambdaNode *>(p_node));
			break;
		case Node::LITERAL:
			reduce_literal(static_cast<VXScriptParser::LiteralNode *>(p_node));
			break;
		case Node::PRELOAD:
			reduce_preload(static_cast<VXScriptParser::PreloadNode *>(p_node));
			break;
		case Node::SELF:
			reduce_self(static_cast<VXScriptParser::SelfNode *>(p_node));
			break;
		case Node::SUBSCRIPT:
			reduce_subscript(static_cast<VXScriptParser::SubscriptNode *>(p_node), false);
			break;
		case Node::TERNARY_OPERATOR:
			reduce_ternary_op(static_cast<VXScriptParser::TernaryOpNode *>(p_node), p_is_root);
			break;
		case Node::TYPE_TEST:
			reduce_type_test(static_cast<VXScriptParser::TypeTestNode *>(p_node));
			break;
		case Node::UNARY_OPERATOR:
			reduce_unary_op(static_cast<VXScriptParser::UnaryOpNode *>(p_node));
			break;
		default:
			ERR_PRINT("Reaching unreachable case");
			return;
	}
	if (p_node->get_datatype().kind == DataType::UNRESOLVED) {
		p_node->set_datatype(make_variant_type());
	}
}

void VXScriptAnalyzer::reduce_binary_chain(VXScriptParser::BinaryOpNode *p_node) {
	LocalVector<VXScriptParser::BinaryOpNode *> spine;
	ExpressionNode *leftmost = p_node;
	while (leftmost != nullptr && leftmost->type == Node::BINARY_OPERATOR && !leftmost->reduced) {
		VXScriptParser::BinaryOpNode *binary = static_cast<VXScriptParser::BinaryOpNode *>(leftmost);
		binary->reduced = true;
		spine.push_back(binary);
		leftmost = binary->left_operand;
	}
	reduce_expression(leftmost);
	for (int i = int(spine.size()) - 1; i >= 0; i--) {
		reduce_binary_op(spine[i]);
		if (spine[i]->get_datatype().kind == DataType::UNRESOLVED) {
			spine[i]->set_datatype(make_variant_type());
		}
	}
}

void VXScriptAnalyzer::reduce_literal(VXScriptParser::LiteralNode *p_literal) {
	p_literal->reduced_value = p_literal->value;
	p_literal->is_constant = true;
	p_literal->set_datatype(type_from_variant(p_literal->value, p_literal));
}

void VXScriptAnalyzer::reduce_array(VXScriptParser::ArrayNode *p_array) {
	for (ExpressionNode *element : p_array->elements) {
		reduce_expression(element);
	}
	DataType type = make_builtin_type(Variant::ARRAY);
	type.is_constant = true;
	p_array->set_datatype(type);
}

void VXScriptAnalyzer::reduce_await(VXScriptParser::AwaitNode *p_await) {
	if (p_await->to_await == nullptr) {
		p_await->set_datatype(make_variant_type());
		return;
	}
	if (p_await->to_await->type == Node::CALL && !p_await->to_await->reduced) {
		p_await->to_await->reduced = true;
		reduce_call(static_cast<VXScriptParser::CallNode *>(p_await->to_await), true, false);
		if (p_await->to_await->get_datatype().kind == DataType::UNRESOLVED) {
			p_await->to_await->set_datatype(make_variant_type());
		}
	} else {
		reduce_expression(p_await->to_await);
	}
	DataType type = p_await->to_await->get_datatype();
	if (type.is_hard_type() && type.kind == DataType::BUILTIN && type.builtin_type == Variant::SIGNAL) {
		type.kind = DataType::VARIANT;
		type.type_source = DataType::UNDETECTED;
	} else if (p_await->to_await->is_constant) {
		p_await->is_constant = true;
		p_await->reduced_value = p_await->to_await->reduced_value;
	}
	type.is_coroutine = false;
	p_await->set_datatype(type);
}

void VXScriptAnalyzer::reduce_self(VXScriptParser::SelfNode *p_self) {
	p_self->is_constant = false;
	ClassNode *c = parser->current_class;
	if (c != nullptr) {
		p_self->current_class = c;
		p_self->set_datatype(metatype_to_instance_type(c->get_datatype()));
	}
	mark_lambda_use_self();
}

void VXScriptAnalyzer::reduce_get_node(VXScriptParser::GetNodeNode *p_get_node) {
	DataType result = make_variant_type();
	const char *shorthand = p_get_node->use_dollar ? "$" : "%";
	const StringName native = parser->current_class != nullptr ? parser->current_class->get_datatype().native_type : StringName();
	if (!ClassDB::is_parent_class(native, StringName("Node"))) {
		push_error(vformat(R"~(Cannot use shorthand "get_node()" notation ("%s") on a class that isn't a node.)~", shorthand), p_get_node);
	} else if (static_context) {
		push_error(vformat(R"~(Cannot use shorthand "get_node()" notation ("%s") in a static function.)~", shorthand), p_get_node);
	} else {
		mark_lambda_use_self();
		result = make_native_type(StringName("Node"), false);
	}
	p_get_node->set_datatype(result);
}

void VXScriptAnalyzer::mark_lambda_use_self() {
	for (LambdaNode *lambda = current_lambda; lambda != nullptr; lambda = lambda->parent_lambda) {
		lambda->use_self = true;
	}
}

// ---- Identifiers ----

void VXScriptAnalyzer::check_static_access(IdentifierNode *p_identifier) {
	if (!static_context) {
		return;
	}
	const char *kind = nullptr;
	switch (p_identifier->source) {
		case IdentifierNode::MEMBER_VARIABLE:
		case IdentifierNode::INHERITED_VARIABLE:
			kind = "non-static variable";
			break;
		case IdentifierNode::MEMBER_FUNCTION:
			if (!p_identifier->function_source_is_static) {
				kind = "non-static function";
			}
			break;
		case IdentifierNode::MEMBER_SIGNAL:
			kind = "signal";
			break;
		default:
			break;
	}
	if (kind == nullptr) {
		return;
	}
	FunctionNode *function = parser->current_function;
	while (function != nullptr && function->lambda != nullptr) {
		function = function->lambda->parent_function;
	}
	if (function != nullptr && function->identifier != nullptr) {
		push_error(vformat(R"~(Cannot access %s "%s" from the static function "%s()".)~", kind, p_identifier->name, function->identifier->name), p_identifier);
	} else {
		push_error(vformat(R"~(Cannot access %s "%s" from a static variable initializer.)~", kind, p_identifier->name), p_identifier);
	}
}

void VXScriptAnalyzer::capture_local(IdentifierNode *p_identifier) {
	FunctionNode *function = current_lambda != nullptr ? current_lambda->function : nullptr;
	int steps = 0;
	while (function != nullptr && function != p_identifier->source_function && function->lambda != nullptr && steps++ < 100000) {
		LambdaNode *lambda = function->lambda;
		if (lambda->captures_indices.has(p_identifier->name)) {
			break;
		}
		lambda->captures_indices[p_identifier->name] = int(lambda->captures.size());
		lambda->captures.push_back(p_identifier);
		function = lambda->parent_function;
	}
}

// Looks p_identifier up among the members of one class; sets its source,
// type and folded value. Answers whether it was found. Instance members
// (functions, signals, variables) count only while p_instance_members is
// set, and only static ones through a meta base.
bool VXScriptAnalyzer::find_identifier_in_class(IdentifierNode *p_identifier, ClassNode *p_class, bool p_is_base_meta, bool p_instance_members, bool p_is_constructor) {
	const StringName name = p_identifier->name;
	if (!p_class->member_index.has(name)) {
		return false;
	}
	resolve_class_member(p_class, name, p_identifier);
	const Member &member = p_class->member_by_name(name);
	switch (member.type) {
		case Member::CONSTANT: {
			VXScriptParser::ConstantNode *constant = static_cast<VXScriptParser::ConstantNode *>(member.node);
			p_identifier->source = IdentifierNode::MEMBER_CONSTANT;
			p_identifier->source_node = constant;
			p_identifier->set_datatype(constant->get_datatype());
			if (constant->initializer != nullptr && constant->initializer->is_constant) {
				p_identifier->is_constant = true;
				p_identifier->reduced_value = constant->initializer->reduced_value;
			}
		} break;
		case Member::VARIABLE: {
			VXScriptParser::VariableNode *variable = static_cast<VXScriptParser::VariableNode *>(member.node);
			if (!p_instance_members || (p_is_base_meta && !variable->is_static)) {
				return false;
			}
			p_identifier->source = variable->is_static ? IdentifierNode::STATIC_VARIABLE : IdentifierNode::MEMBER_VARIABLE;
			p_identifier->source_node = variable;
			variable->usage_count++;
			p_identifier->set_datatype(variable->get_datatype());
		} break;
		case Member::SIGNAL: {
			if (!p_instance_members || p_is_base_meta) {
				return false;
			}
			p_identifier->source = IdentifierNode::MEMBER_SIGNAL;
			p_identifier->source_node = member.node;
			p_identifier->set_datatype(member.node->get_datatype());
		} break;
		case Member::FUNCTION: {
			FunctionNode *function = static_cast<FunctionNode *>(member.node);
			if (!p_instance_members || (p_is_base_meta && !function->is_static && !p_is_constructor)) {
				return false;
			}
			p_identifier->source = IdentifierNode::MEMBER_FUNCTION;
			p_identifier->source_node = function;
			p_identifier->function_source_is_static = function->is_static;
			DataType callable = make_builtin_type(Variant::CALLABLE);
			callable.is_constant = true;
			p_identifier->set_datatype(callable);
		} break;
		case Member::CLASS: {
			p_identifier->source = IdentifierNode::MEMBER_CLASS;
			p_identifier->source_node = member.node;
			p_identifier->set_datatype(member.node->get_datatype());
		} break;
		case Member::ENUM: {
			EnumNode *enum_node = static_cast<EnumNode *>(member.node);
			p_identifier->source = IdentifierNode::MEMBER_CONSTANT;
			p_identifier->source_node = enum_node;
			p_identifier->set_datatype(enum_node->get_datatype());
			if (enum_node->identifier->is_constant) {
				p_identifier->is_constant = true;
				p_identifier->reduced_value = enum_node->identifier->reduced_value;
			}
		} break;
		case Member::ENUM_VALUE: {
			IdentifierNode *value = member.enum_value.identifier;
			p_identifier->source = IdentifierNode::MEMBER_CONSTANT;
			p_identifier->set_datatype(value->get_datatype());
			if (value->is_constant) {
				p_identifier->is_constant = true;
				p_identifier->reduced_value = value->reduced_value;
			}
		} break;
		default:
			return false;
	}
	return true;
}

void VXScriptAnalyzer::reduce_identifier_from_base(IdentifierNode *p_identifier, const DataType *p_base) {
	if (p_identifier->get_datatype().type_source != DataType::UNDETECTED) {
		return; // Resolved before.
	}
	StringName name = p_identifier->name;
	DataType base;
	if (p_base == nullptr) {
		if (parser->current_class == nullptr) {
			return;
		}
		base = metatype_to_instance_type(parser->current_class->get_datatype());
	} else {
		base = *p_base;
	}

	switch (base.kind) {
		case DataType::ENUM: {
			if (!base.is_meta_type) {
				push_error("Cannot get property from enum value.", p_identifier);
				return;
			}
			const int64_t *value = base.enum_values.getptr(name);
			if (value != nullptr) {
				p_identifier->set_datatype(metatype_to_instance_type(base));
				p_identifier->is_constant = true;
				p_identifier->reduced_value = *value;
			}
			return;
		}
		case DataType::BUILTIN: {
			const Variant::Type type = base.builtin_type;
			if (base.is_meta_type) {
				const StringName enum_name = Variant::get_enum_for_enumeration(type, name);
				if (Variant::has_constant(type, name)) {
					const Variant value = Variant::get_constant_value(type, name);
					p_identifier->set_datatype(type_from_variant(value, p_identifier));
					p_identifier->is_constant = true;
					p_identifier->reduced_value = value;
				} else if (enum_name != StringName()) {
					p_identifier->set_datatype(make_builtin_enum_type(enum_name, type, false));
					p_identifier->is_constant = true;
					p_identifier->reduced_value = int64_t(Variant::get_enum_value(type, enum_name, name));
				} else if (Variant::has_enum(type, name)) {
					p_identifier->set_datatype(make_builtin_enum_type(name, type, true));
				} else if (Variant::has_builtin_method(type, name) && Variant::is_builtin_method_static(type, name)) {
					DataType callable = make_builtin_type(Variant::CALLABLE);
					callable.is_constant = true;
					p_identifier->set_datatype(callable);
				} else if (base.is_hard_type()) {
					push_error(vformat(R"~(Cannot find member "%s" in base "%s".)~", name, base.to_string()), p_identifier);
				}
				return;
			}
			if (type == Variant::DICTIONARY) {
				p_identifier->set_datatype(make_variant_type()); // A key.
				return;
			}
			if (type == Variant::NIL) {
				if (base.is_hard_type()) {
					push_error(vformat(R"~(Cannot get property "%s" on a null object.)~", name), p_identifier);
				}
				return;
			}
			if (Variant::has_member(type, name)) {
				p_identifier->set_datatype(make_builtin_type(Variant::get_member_type(type, name)));
			} else if (Variant::has_builtin_method(type, name)) {
				DataType callable = make_builtin_type(Variant::CALLABLE);
				callable.is_constant = true;
				p_identifier->set_datatype(callable);
			} else if (base.is_hard_type()) {
				push_error(vformat(R"~(Cannot find member "%s" in base "%s".)~", name, base.to_string()), p_identifier);
			}
			return;
		}
		default:
			break;
	}

	const bool is_constructor = base.is_meta_type && name == StringName("new");
	if (is_constructor) {
		name = StringName("_init");
	}
	if (base.class_type != nullptr) {
		// The class, its bases, then the enclosing classes: those last
		// ones offer only what needs no instance (classes, constants, enums).
		LocalVector<ClassNode *> scope;
		get_class_node_current_scope_classes(base.class_type, scope);
		bool instance_members = true;
		const StringName saved_name = p_identifier->name;
		p_identifier->name = name;
		for (ClassNode *c : scope) {
			if (p_base == nullptr && c->identifier != nullptr && c->identifier->name == name) {
				p_identifier->set_datatype(c->get_datatype());
				if (c->outer != nullptr) {
					p_identifier->source = IdentifierNode::MEMBER_CLASS;
				}
				p_identifier->name = saved_name;
				return;
			}
			if (find_identifier_in_class(p_identifier, c, base.is_meta_type, instance_members, is_constructor)) {
				p_identifier->name = saved_name;
				return;
			}
			instance_members = instance_members && c->base_type.kind == DataType::CLASS && c->base_type.class_type != nullptr;
			if (!instance_members && p_base != nullptr) {
				break;
			}
		}
		p_identifier->name = saved_name;
	}

	const StringName native = base.native_type;
	if (native == StringName() || !class_exists(native)) {
		return;
	}
	PropertyInfo info;
	MethodInfo method;
	bool valid = false;
	if (ClassDB::has_property(native, name)) {
		const StringName getter = ClassDB::get_property_getter(native, name);
		if (getter != StringName() && ClassDB::get_method_info(native, getter, &method)) {
			const bool read_only = ClassDB::get_property_setter(native, name) == StringName();
			p_identifier->set_datatype(type_from_property_info(method.return_val, false, read_only));
			p_identifier->source = IdentifierNode::INHERITED_VARIABLE;
		}
	} else if (ClassDB::get_method_info(native, name, &method)) {
		DataType callable = make_builtin_type(Variant::CALLABLE);
		callable.is_constant = true;
		p_identifier->set_datatype(callable);
		p_identifier->source = IdentifierNode::INHERITED_VARIABLE;
	} else if (ClassDB::has_signal(native, name)) {
		DataType signal = make_builtin_type(Variant::SIGNAL);
		signal.is_constant = true;
		p_identifier->set_datatype(signal);
		p_identifier->source = IdentifierNode::INHERITED_VARIABLE;
	} else if (ClassDB::has_enum(native, name)) {
		p_identifier->set_datatype(make_native_enum_type(name, native, true));
		p_identifier->source = IdentifierNode::MEMBER_CONSTANT;
	} else if (ClassDB::has_integer_constant(native, name)) {
		const int64_t value = ClassDB::get_integer_constant(native, name, &valid);
		if (valid) {
			const StringName enum_name = ClassDB::get_integer_constant_enum(native, name);
			p_identifier->set_datatype(enum_name != StringName() ? make_native_enum_type(enum_name, native, false) : type_from_variant(value, p_identifier));
			p_identifier->is_constant = true;
			p_identifier->reduced_value = value;
			p_identifier->source = IdentifierNode::MEMBER_CONSTANT;
		}
	}
	(void)info;
}

void VXScriptAnalyzer::reduce_identifier(IdentifierNode *p_identifier, bool p_can_be_builtin) {
	const StringName name = p_identifier->name;

	if (current_enum != nullptr) {
		for (const EnumNode::Value &value : current_enum->values) {
			if (value.identifier == nullptr || value.identifier->name != name) {
				continue;
			}
			const StringName enum_name = current_enum->identifier != nullptr ? current_enum->identifier->name : StringName("<anonymous enum>");
			DataType type = make_enum_type(enum_name, parser->current_class != nullptr ? parser->current_class->qualified_name : String(), false);
			type.class_type = parser->current_class;
			type.script_path = parser->script_path;
			p_identifier->set_datatype(type);
			if (value.identifier->is_constant) {
				p_identifier->is_constant = true;
				p_identifier->reduced_value = value.identifier->reduced_value;
			} else {
				push_error("Cannot use another enum element before it was declared.", p_identifier);
			}
			return;
		}
	}

	bool found = true;
	switch (p_identifier->source) {
		case IdentifierNode::FUNCTION_PARAMETER:
		case IdentifierNode::LOCAL_ITERATOR:
		case IdentifierNode::LOCAL_VARIABLE:
		case IdentifierNode::STATIC_VARIABLE:
			p_identifier->set_datatype(p_identifier->source_node->get_datatype());
			break;
		case IdentifierNode::LOCAL_CONSTANT:
		case IdentifierNode::MEMBER_CONSTANT: {
			VXScriptParser::ConstantNode *constant = static_cast<VXScriptParser::ConstantNode *>(p_identifier->source_node);
			p_identifier->set_datatype(constant->get_datatype());
			if (constant->initializer != nullptr) {
				p_identifier->is_constant = true;
				p_identifier->reduced_value = constant->initializer->reduced_value;
			}
		} break;
		case IdentifierNode::LOCAL_BIND: {
			DataType type = p_identifier->source_node->get_datatype();
			type.is_constant = true;
			p_identifier->set_datatype(type);
		} break;
		case IdentifierNode::MEMBER_VARIABLE:
			mark_lambda_use_self();
			p_identifier->set_datatype(p_identifier->source_node->get_datatype());
			break;
		default:
			found = false;
			break;
	}
	if (!found) {
		reduce_identifier_from_base(p_identifier);
		found = p_identifier->source != IdentifierNode::UNDEFINED_SOURCE || is_set(p_identifier->get_datatype());
		if (found && (p_identifier->source == IdentifierNode::MEMBER_VARIABLE || p_identifier->source == IdentifierNode::INHERITED_VARIABLE || p_identifier->source == IdentifierNode::MEMBER_SIGNAL)) {
			mark_lambda_use_self();
		}
	}

	if (found) {
		check_static_access(p_identifier);
		switch (p_identifier->source) {
			case IdentifierNode::FUNCTION_PARAMETER:
			case IdentifierNode::LOCAL_VARIABLE:
			case IdentifierNode::LOCAL_ITERATOR:
			case IdentifierNode::LOCAL_BIND:
				capture_local(p_identifier);
				break;
			case IdentifierNode::MEMBER_FUNCTION:
				if (!p_identifier->function_source_is_static) {
					mark_lambda_use_self();
				}
				break;
			default:
				break;
		}
		return;
	}

	// Global names.
	const Variant::Type builtin = VXScriptParser::get_builtin_type(name);
	if (builtin < Variant::VARIANT_MAX) {
		if (p_can_be_builtin) {
			DataType type = make_builtin_type(builtin);
			type.is_constant = true;
			type.is_meta_type = true;
			p_identifier->set_datatype(type);
			return;
		}
		push_error("Builtin type cannot be used as a name on its own.", p_identifier);
	}
	if (class_exists(name)) {
		p_identifier->source = IdentifierNode::NATIVE_CLASS;
		p_identifier->set_datatype(make_native_type(name, true));
		return;
	}
	if (ScriptServer::is_global_class(name)) {
		DataType type;
		Error err = OK;
		if (head_type_of_script(ScriptServer::get_global_class_path(name), type, err)) {
			p_identifier->set_datatype(type);
		} else {
			push_error(vformat(err == OK ? R"~(Could not find script for class "%s".)~" : R"~(Could not resolve class "%s", because of a parser error.)~", name), p_identifier);
			p_identifier->set_datatype(make_variant_type());
		}
		return;
	}
	String autoload_script;
	if (autoload_singleton_script(name, autoload_script)) {
		// An autoload is a Node at least; when its script is known, the
		// script's class. A script that fails to parse is not this script's
		// error: the name keeps the Node type.
		DataType type = make_native_type(StringName("Node"), false);
		DataType script_type;
		Error err = OK;
		if (!autoload_script.is_empty() && head_type_of_script(autoload_script, script_type, err)) {
			type = metatype_to_instance_type(script_type);
		}
		type.is_constant = true;
		p_identifier->set_datatype(type);
		return;
	}
	if (CoreConstants::is_global_constant(name)) {
		const int index = CoreConstants::get_global_constant_index(name);
		const StringName enum_name = CoreConstants::get_global_constant_enum(index);
		const int64_t value = CoreConstants::get_global_constant_value(index);
		p_identifier->set_datatype(enum_name != StringName() ? make_global_enum_type(enum_name, StringName(), false) : type_from_variant(value, p_identifier));
		p_identifier->is_constant = true;
		p_identifier->reduced_value = value;
		return;
	}
	// The language's globals: engine singletons and instanced autoloads. An
	// engine class of the same name was taken above as the class itself.
	VXScriptLanguage *language = VXScriptLanguage::get_singleton();
	if (language != nullptr && language->has_any_global_constant(name) && !ClassDB::class_exists(name)) {
		const Variant value = language->get_any_global_constant(name);
		p_identifier->set_datatype(type_from_variant(value, p_identifier));
		p_identifier->is_constant = true;
		p_identifier->reduced_value = value;
		return;
	}
	if (CoreConstants::is_global_enum(name)) {
		p_identifier->set_datatype(make_global_enum_type(name, StringName(), true));
		if (!p_can_be_builtin) {
			push_error(vformat(R"~(Global enum "%s" cannot be used on its own.)~", name), p_identifier);
		}
		return;
	}
	if (Variant::has_utility_function(name) || VXScriptUtilityFunctions::function_exists(name)) {
		// Named without a call, a utility function is a value: a constant
		// Callable that calls it.
		DataType type = make_builtin_type(Variant::CALLABLE);
		type.is_constant = true;
		p_identifier->set_datatype(type);
		p_identifier->is_constant = true;
		p_identifier->reduced_value = Callable(memnew(VXScriptUtilityCallable(name)));
		return;
	}
	if (p_can_be_builtin && name == StringName("Variant")) {
		DataType type;
		type.kind = DataType::VARIANT;
		type.type_source = DataType::ANNOTATED_EXPLICIT;
		type.is_meta_type = true;
		type.is_pseudo_type = true;
		p_identifier->set_datatype(type);
		return;
	}
	push_error(vformat(R"~(Identifier "%s" not declared in the current scope.)~", name), p_identifier);
	p_identifier->set_datatype(make_variant_type());
}

// ---- Subscripts ----

static bool index_accepted(const DataType &p_base, const DataType &p_index) {
	const Variant::Type i = p_index.kind == DataType::ENUM ? Variant::INT : p_index.builtin_type;
	switch (p_base.builtin_type) {
		case Variant::STRING:
		case Variant::ARRAY:
		case Variant::PACKED_BYTE_ARRAY:
		case Variant::PACKED_INT32_ARRAY:
		case Variant::PACKED_INT64_ARRAY:
		case Variant::PACKED_FLOAT32_ARRAY:
		case Variant::PACKED_FLOAT64_ARRAY:
		case Variant::PACKED_STRING_ARRAY:
		case Variant::PACKED_VECTOR2_ARRAY:
		case Variant::PACKED_VECTOR3_ARRAY:
		case Variant::PACKED_COLOR_ARRAY:
		case Variant::PACKED_VECTOR4_ARRAY:
			return i == Variant::INT || i == Variant::FLOAT;
		case Variant::VECTOR2:
		case Variant::VECTOR2I:
		case Variant::VECTOR3:
		case Variant::VECTOR3I:
		case Variant::TRANSFORM2D:
		case Variant::VECTOR4:
		case Variant::VECTOR4I:
		case Variant::BASIS:
		case Variant::TRANSFORM3D:
		case Variant::PROJECTION:
			return i == Variant::INT || i == Variant::FLOAT || i == Variant::STRING || i == Variant::STRING_NAME;
		case Variant::COLOR:
			return i == Variant::INT || i == Variant::STRING || i == Variant::STRING_NAME;
		case Variant::RECT2:
		case Variant::RECT2I:
		case Variant::PLANE:
		case Variant::QUATERNION:
		case Variant::AABB:
		case Variant::OBJECT:
			return i == Variant::STRING || i == Variant::STRING_NAME;
		case Variant::DICTIONARY: {
			if (!p_base.has_container_element_type(0)) {
				return true;
			}
			const DataType key = p_base.get_container_element_type(0);
			// A Variant key takes every key; only a typed key restricts.
			if (key.is_variant()) {
				return true;
			}
			const Variant::Type k = key.kind == DataType::ENUM ? Variant::INT : key.builtin_type;
			switch (i) {
				case Variant::NIL:
					return k == Variant::OBJECT;
				case Variant::INT:
					return k == Variant::INT || k == Variant::FLOAT;
				case Variant::STRING:
				case Variant::STRING_NAME:
					return k == Variant::STRING || k == Variant::STRING_NAME;
				case Variant::OBJECT:
					return k == Variant::OBJECT || k == Variant::NIL;
				default:
					return k == i;
			}
		}
		default:
			return true;
	}
}

static DataType element_type_of_builtin(const DataType &p_base, bool &r_known) {
	r_known = true;
	DataType result;
	result.kind = DataType::BUILTIN;
	result.type_source = p_base.is_hard_type() ? DataType::ANNOTATED_INFERRED : DataType::INFERRED;
	switch (p_base.builtin_type) {
		case Variant::STRING:
		case Variant::PACKED_STRING_ARRAY:
			result.builtin_type = Variant::STRING;
			break;
		case Variant::VECTOR2:
		case Variant::VECTOR3:
		case Variant::VECTOR4:
		case Variant::QUATERNION:
		case Variant::PACKED_FLOAT32_ARRAY:
		case Variant::PACKED_FLOAT64_ARRAY:
			result.builtin_type = Variant::FLOAT;
			break;
		case Variant::VECTOR2I:
		case Variant::VECTOR3I:
		case Variant::VECTOR4I:
		case Variant::PACKED_BYTE_ARRAY:
		case Variant::PACKED_INT32_ARRAY:
		case Variant::PACKED_INT64_ARRAY:
			result.builtin_type = Variant::INT;
			break;
		case Variant::RECT2:
		case Variant::TRANSFORM2D:
		case Variant::PACKED_VECTOR2_ARRAY:
			result.builtin_type = Variant::VECTOR2;
			break;
		case Variant::RECT2I:
			result.builtin_type = Variant::VECTOR2I;
			break;
		case Variant::AABB:
		case Variant::BASIS:
		case Variant::PACKED_VECTOR3_ARRAY:
			result.builtin_type = Variant::VECTOR3;
			break;
		case Variant::PACKED_COLOR_ARRAY:
			result.builtin_type = Variant::COLOR;
			break;
		case Variant::PACKED_VECTOR4_ARRAY:
			result.builtin_type = Variant::VECTOR4;
			break;
		case Variant::ARRAY:
			if (p_base.has_container_element_type(0)) {
				result = p_base.get_container_element_type(0);
				result.type_source = p_base.type_source;
				return result;
			}
			r_known = false;
			break;
		case Variant::DICTIONARY:
			if (p_base.has_container_element_type(1)) {
				result = p_base.get_container_element_type(1);
				result.type_source = p_base.type_source;
				return result;
			}
			r_known = false;
			break;
		case Variant::TRANSFORM3D:
		case Variant::PROJECTION:
		case Variant::COLOR:
		case Variant::PLANE:
		case Variant::OBJECT:
		default:
			r_known = false;
			break;
	}
	if (!r_known) {
		return DataType();
	}
	return result;
}

void VXScriptAnalyzer::reduce_subscript(VXScriptParser::SubscriptNode *p_subscript, bool p_can_be_pseudo_type) {
	if (p_subscript->base == nullptr) {
		return;
	}
	if (p_subscript->base->type == Node::IDENTIFIER && !p_subscript->base->reduced) {
		p_subscript->base->reduced = true;
		reduce_identifier(static_cast<IdentifierNode *>(p_subscript->base), true);
		if (p_subscript->base->get_datatype().kind == DataType::UNRESOLVED) {
			p_subscript->base->set_datatype(make_variant_type());
		}
	} else if (p_subscript->base->type == Node::SUBSCRIPT && !p_subscript->base->reduced) {
		DepthGuard guard(this, p_subscript->base);
		p_subscript->base->reduced = true;
		if (guard.ok) {
			reduce_subscript(static_cast<VXScriptParser::SubscriptNode *>(p_subscript->base), true);
		}
		if (p_subscript->base->get_datatype().kind == DataType::UNRESOLVED) {
			p_subscript->base->set_datatype(make_variant_type());
		}
	} else {
		reduce_expression(p_subscript->base);
	}
	const DataType base = p_subscript->base->get_datatype();
	DataType result = make_variant_type();

	if (p_subscript->is_attribute) {
		IdentifierNode *attribute = p_subscript->attribute;
		if (attribute == nullptr) {
			p_subscript->set_datatype(result);
			return;
		}
		bool found = false;
		bool reported = false; // The member lookup explained the miss already.
		if (p_subscript->base->is_constant && base.kind == DataType::BUILTIN && !base.is_meta_type) {
			bool valid = false;
			const Variant value = p_subscript->base->reduced_value.get_named(attribute->name, valid);
			if (valid) {
				p_subscript->is_constant = true;
				p_subscript->reduced_value = value;
				result = type_from_variant(value, p_subscript);
				found = true;
			}
		}
		if (!found && !base.is_variant()) {
			if (base.is_hard_type()) {
				const uint32_t errors_before = parser->errors.size();
				reduce_identifier_from_base(attribute, &base);
				reported = parser->errors.size() > errors_before;
				const DataType attribute_type = attribute->get_datatype();
				if (is_set(attribute_type)) {
					result = attribute_type;
					found = attribute_type.is_pseudo_type ? p_can_be_pseudo_type : true;
					p_subscript->is_constant = attribute->is_constant;
					p_subscript->reduced_value = attribute->reduced_value;
				} else if (!(base.is_meta_type && base.is_constant)) {
					found = base.kind != DataType::BUILTIN;
				}
			} else {
				found = base.is_pseudo_type ? p_can_be_pseudo_type : true;
			}
		} else if (!found) {
			found = !base.is_pseudo_type || p_can_be_pseudo_type;
			if (base.is_pseudo_type && base.is_hard_type() && base.is_meta_type && p_subscript->base->type == Node::IDENTIFIER) {
				const StringName enum_name(String(static_cast<IdentifierNode *>(p_subscript->base)->name) + "." + String(attribute->name));
				if (CoreConstants::is_global_enum(enum_name)) {
					result = make_global_enum_type(attribute->name, static_cast<IdentifierNode *>(p_subscript->base)->name, true);
				} else {
					found = false;
				}
			}
		}
		if (!found && reported) {
			result = make_variant_type();
		} else if (!found) {
			if (!p_can_be_pseudo_type && (attribute->get_datatype().is_pseudo_type || result.is_pseudo_type)) {
				push_error(vformat(R"~(Type "%s" in base "%s" cannot be used on its own.)~", attribute->name, base.to_string()), attribute);
			} else {
				push_error(vformat(R"~(Cannot find member "%s" in base "%s".)~", attribute->name, base.to_string()), attribute);
			}
			result = make_variant_type();
		}
		p_subscript->set_datatype(result);
		return;
	}

	if (p_subscript->index == nullptr) {
		return;
	}
	reduce_expression(p_subscript->index);
	if (p_subscript->base->is_constant && p_subscript->index->is_constant) {
		bool valid = false;
		const Variant value = p_subscript->base->reduced_value.get(p_subscript->index->reduced_value, &valid);
		if (valid) {
			p_subscript->is_constant = true;
			p_subscript->reduced_value = value;
			result = type_from_variant(value, p_subscript);
		} else {
			push_error(vformat(R"~(Cannot get index "%s" from "%s".)~", p_subscript->index->reduced_value.stringify(), p_subscript->base->reduced_value.stringify()), p_subscript->index);
		}
		p_subscript->set_datatype(result);
		return;
	}
	const DataType index = p_subscript->index->get_datatype();
	if (!base.is_variant()) {
		if (base.kind != DataType::BUILTIN) {
			if (!index.is_variant() && index.builtin_type != Variant::STRING && index.builtin_type != Variant::STRING_NAME) {
				push_error(vformat(R"~(Only "String" or "StringName" can be used as index for type "%s", but received "%s".)~", base.to_string(), index.to_string()), p_subscript->index);
			}
		} else {
			if (!index.is_variant() && !index_accepted(base, index)) {
				push_error(vformat(R"~(Invalid index type "%s" for a base of type "%s".)~", index.to_string(), base.to_string()), p_subscript->index);
			}
			bool known = false;
			const DataType element = element_type_of_builtin(base, known);
			if (known) {
				result = element;
			}
		}
	}
	p_subscript->set_datatype(result);
}

// ---- Operators ----

void VXScriptAnalyzer::reduce_binary_op(VXScriptParser::BinaryOpNode *p_binary_op) {
	reduce_expression(p_binary_op->left_operand);
	reduce_expression(p_binary_op->right_operand);
	if (p_binary_op->left_operand == nullptr || p_binary_op->right_operand == nullptr) {
		return;
	}
	const DataType left = p_binary_op->left_operand->get_datatype();
	const DataType right = p_binary_op->right_operand->get_datatype();
	if (!is_set(left) || !is_set(right)) {
		return;
	}
	const Variant::Operator op = p_binary_op->variant_op;
	if (p_binary_op->left_operand->is_constant && p_binary_op->right_operand->is_constant &&
			!Variant::is_type_shared(p_binary_op->left_operand->reduced_value.get_type()) &&
			!Variant::is_type_shared(p_binary_op->right_operand->reduced_value.get_type())) {
		p_binary_op->is_constant = true;
		if (op >= Variant::OP_MAX) {
			ERR_PRINT("Parser bug: unknown binary operation.");
		} else {
			bool valid = false;
			Variant::evaluate(op, p_binary_op->left_operand->reduced_value, p_binary_op->right_operand->reduced_value, p_binary_op->reduced_value, valid);
			if (!valid) {
				if (p_binary_op->reduced_value.get_type() == Variant::STRING) {
					push_error(vformat("%s in operator %s.", p_binary_op->reduced_value, Variant::get_operator_name(op)), p_binary_op);
				} else {
					push_error(vformat("Invalid operands to operator %s, %s and %s.", Variant::get_operator_name(op), Variant::get_type_name(p_binary_op->left_operand->reduced_value.get_type()), Variant::get_type_name(p_binary_op->right_operand->reduced_value.get_type())), p_binary_op);
				}
			}
		}
		p_binary_op->set_datatype(type_from_variant(p_binary_op->reduced_value, p_binary_op));
		return;
	}

	DataType result;
	const bool left_nil = left.kind == DataType::BUILTIN && left.builtin_type == Variant::NIL;
	const bool right_nil = right.kind == DataType::BUILTIN && right.builtin_type == Variant::NIL;
	if ((op == Variant::OP_EQUAL || op == Variant::OP_NOT_EQUAL) && (left_nil || right_nil)) {
		result = make_builtin_type(Variant::BOOL);
	} else if ((op == Variant::OP_EQUAL || op == Variant::OP_NOT_EQUAL) && (left.kind == DataType::VARIANT || right.kind == DataType::VARIANT)) {
		result = make_variant_type();
	} else if (op == Variant::OP_MODULE && left.builtin_type == Variant::STRING && left.kind == DataType::BUILTIN) {
		result = make_builtin_type(Variant::STRING, left.type_source);
	} else if (left.kind == DataType::VARIANT || right.kind == DataType::VARIANT) {
		result = make_variant_type();
	} else if (op < Variant::OP_MAX) {
		bool valid = false;
		result = get_operation_result_type(op, left, right, valid);
		if (!valid) {
			push_error(vformat(R"~(Invalid operands "%s" and "%s" for "%s" operator.)~", left.to_string(), right.to_string(), Variant::get_operator_name(op)), p_binary_op);
		}
	} else {
		ERR_PRINT("Parser bug: unknown binary operation.");
		return;
	}
	p_binary_op->set_datatype(result);
}

void VXScriptAnalyzer::reduce_unary_op(VXScriptParser::UnaryOpNode *p_unary_op) {
	reduce_expression(p_unary_op->operand);
	if (p_unary_op->operand == nullptr) {
		p_unary_op->set_datatype(make_variant_type());
		return;
	}
	DataType result;
	if (p_unary_op->operand->is_constant) {
		p_unary_op->is_constant = true;
		bool valid = false;
		Variant::evaluate(p_unary_op->variant_op, p_unary_op->operand->reduced_value, Variant(), p_unary_op->reduced_value, valid);
		result = type_from_variant(p_unary_op->reduced_value, p_unary_op);
	}
	const DataType operand = p_unary_op->operand->get_datatype();
	if (operand.is_variant()) {
		result.kind = DataType::VARIANT;
	} else if (!p_unary_op->is_constant) {
		bool valid = false;
		result = get_unary_operation_result_type(p_unary_op->variant_op, operand, valid);
		if (!valid) {
			push_error(vformat(R"~(Invalid operand of type "%s" for unary operator "%s".)~", operand.to_string(), Variant::get_operator_name(p_unary_op->variant_op)), p_unary_op);
		}
	}
	p_unary_op->set_datatype(result);
}

void VXScriptAnalyzer::reduce_ternary_op(VXScriptParser::TernaryOpNode *p_ternary_op, bool p_is_root) {
	reduce_expression(p_ternary_op->condition);
	reduce_expression(p_ternary_op->true_expr, p_is_root);
	reduce_expression(p_ternary_op->false_expr, p_is_root);
	if (p_ternary_op->condition != nullptr && p_ternary_op->true_expr != nullptr && p_ternary_op->false_expr != nullptr &&
			p_ternary_op->condition->is_constant && p_ternary_op->true_expr->is_constant && p_ternary_op->false_expr->is_constant) {
		p_ternary_op->is_constant = true;
		p_ternary_op->reduced_value = p_ternary_op->condition->reduced_value.booleanize() ? p_ternary_op->true_expr->reduced_value : p_ternary_op->false_expr->reduced_value;
	}
	const DataType true_type = p_ternary_op->true_expr != nullptr ? p_ternary_op->true_expr->get_datatype() : make_variant_type();
	const DataType false_type = p_ternary_op->false_expr != nullptr ? p_ternary_op->false_expr->get_datatype() : make_variant_type();
	DataType result;
	if (true_type.is_variant() || false_type.is_variant()) {
		result = make_variant_type();
	} else {
		result = true_type;
		if (!check_type_compatibility(true_type, false_type)) {
			result = false_type;
			if (!check_type_compatibility(false_type, true_type)) {
				result = make_variant_type();
			}
		}
	}
	result.type_source = (true_type.is_hard_type() && false_type.is_hard_type()) ? DataType::ANNOTATED_INFERRED : DataType::INFERRED;
	p_ternary_op->set_datatype(result);
}

// ---- Casts and type tests ----

void VXScriptAnalyzer::reduce_cast(VXScriptParser::CastNode *p_cast) {
	reduce_expression(p_cast->operand);
	const DataType cast_type = metatype_to_instance_type(resolve_datatype(p_cast->cast_type));
	if (!is_set(cast_type) || p_cast->operand == nullptr) {
		return;
	}
	p_cast->set_datatype(cast_type);
	if (p_cast->operand->is_constant) {
		fit_constant_to_type(p_cast->operand, cast_type, "cast", true);
		if (cast_type.is_variant() || p_cast->operand->get_datatype() == cast_type) {
			p_cast->is_constant = true;
			p_cast->reduced_value = p_cast->operand->reduced_value;
		}
	}
	type_container_literal(p_cast->operand, cast_type);
	if (cast_type.is_variant()) {
		return;
	}
	const DataType operand = p_cast->operand->get_datatype();
	if (operand.is_variant() || !operand.is_hard_type()) {
		return;
	}
	bool valid = false;
	if (operand.builtin_type == Variant::INT && cast_type.kind == DataType::ENUM) {
		valid = true;
	} else if (operand.kind == DataType::ENUM && cast_type.builtin_type == Variant::INT) {
		valid = true;
	} else if (operand.kind == DataType::BUILTIN && cast_type.kind == DataType::BUILTIN) {
		valid = Variant::can_convert(operand.builtin_type, cast_type.builtin_type);
	} else if (operand.kind != DataType::BUILTIN && cast_type.kind != DataType::BUILTIN) {
		valid = check_type_compatibility(cast_type, operand) || check_type_compatibility(operand, cast_type);
	}
	if (!valid) {
		push_error(vformat(R"~(Invalid cast. Cannot convert from "%s" to "%s".)~", operand.to_string(), cast_type.to_string()), p_cast->cast_type);
	}
}

void VXScriptAnalyzer::reduce_type_test(VXScriptParser::TypeTestNode *p_type_test) {
	p_type_test->set_datatype(make_builtin_type(Variant::BOOL));
	if (p_type_test->operand == nullptr || p_type_test->test_type == nullptr) {
		return;
	}
	reduce_expression(p_type_test->operand);
	const DataType operand = p_type_test->operand->get_datatype();
	const DataType test = metatype_to_instance_type(resolve_datatype(p_type_test->test_type));
	p_type_test->test_datatype = test;
	if (!is_set(operand) || !is_set(test)) {
		return;
	}
	if (p_type_test->operand->is_constant) {
		p_type_test->is_constant = true;
		p_type_test->reduced_value = false;
		if (!is_type_compatible_for_test(test, operand)) {
			push_error(vformat(R"~(Expression is of type "%s" so it can't be of type "%s".)~", operand.to_string(), test.to_string()), p_type_test->operand);
		} else {
			const DataType value_type = type_from_variant(p_type_test->operand->reduced_value, p_type_test->operand);
			if (is_set(value_type) && is_type_compatible_for_test(test, value_type)) {
				p_type_test->reduced_value = test.builtin_type != Variant::OBJECT || p_type_test->operand->reduced_value.get_validated_object() != nullptr;
			}
		}
		return;
	}
	if (!check_type_compatibility(test, operand) && !check_type_compatibility(operand, test)) {
		if (!operand.is_hard_type()) {
			reset_declaration_type_to_variant(p_type_test->operand);
		} else {
			push_error(vformat(R"~(Expression is of type "%s" so it can't be of type "%s".)~", operand.to_string(), test.to_string()), p_type_test->operand);
		}
	}
}

// ---- Dictionaries, lambdas, preload ----

void VXScriptAnalyzer::reduce_dictionary(VXScriptParser::DictionaryNode *p_dictionary) {
	HashMap<Variant, ExpressionNode *, VariantHasher, VariantComparator> used;
	for (VXScriptParser::DictionaryNode::Pair &element : p_dictionary->elements) {
		if (p_dictionary->style == VXScriptParser::DictionaryNode::COLON_SEPARATED) {
			reduce_expression(element.key);
		}
		reduce_expression(element.value);
		if (element.key == nullptr || !element.key->is_constant) {
			continue;
		}
		Variant key = element.key->reduced_value;
		if (key.get_type() == Variant::STRING_NAME) {
			key = String(key); // Same text, same key.
		}
		ExpressionNode **first = used.getptr(key);
		if (first != nullptr) {
			push_error(vformat(R"~(Key "%s" was already used in this dictionary (at line %d).)~", element.key->reduced_value.stringify(), int64_t(*first != nullptr ? (*first)->start_line : 0)), element.key);
		} else {
			used.insert(key, element.value);
		}
	}
	DataType type = make_builtin_type(Variant::DICTIONARY);
	type.is_constant = true;
	p_dictionary->set_datatype(type);
}

void VXScriptAnalyzer::reduce_lambda(LambdaNode *p_lambda) {
	p_lambda->set_datatype(make_builtin_type(Variant::CALLABLE, DataType::ANNOTATED_INFERRED));
	if (p_lambda->function == nullptr) {
		return;
	}
	LambdaNode *saved = current_lambda;
	current_lambda = p_lambda;
	resolve_function_signature(p_lambda->function, p_lambda, true);
	current_lambda = saved;
	pending_lambda_bodies.push_back(p_lambda);
}

void VXScriptAnalyzer::reduce_preload(VXScriptParser::PreloadNode *p_preload) {
	if (p_preload->path == nullptr) {
		return;
	}
	reduce_expression(p_preload->path);
	if (!p_preload->path->is_constant) {
		push_error("Preloaded path must be a constant string.", p_preload->path);
		return;
	}
	if (p_preload->path->reduced_value.get_type() != Variant::STRING) {
		push_error("Preloaded path must be a constant string.", p_preload->path);
	} else {
		String path = p_preload->path->reduced_value;
		if (path.is_relative_path()) {
			path = parser->script_path.get_base_dir().path_join(path);
		}
		p_preload->resolved_path = path.simplify_path();
		// The resource itself comes from the resource loader, which this
		// analyzer does not reach yet: the preload stays an untyped value,
		// but a missing file is reported now rather than when it runs.
		if (!FileAccess::exists(p_preload->resolved_path)) {
			push_error(vformat(R"~(Preload file "%s" does not exist.)~", p_preload->resolved_path), p_preload->path);
		}
	}
	p_preload->is_constant = true;
	p_preload->reduced_value = Variant();
	p_preload->set_datatype(make_variant_type());
}
