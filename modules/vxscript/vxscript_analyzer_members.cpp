// Class members, each resolved exactly once and on demand: constants,
// variables, signals, enums and function signatures, plus the class-level
// body stage (bodies, accessors, abstract rules).

#include "modules/vxscript/vxscript_analyzer.h"

#include "core/object/class_db.h"

using DataType = VXScriptParser::DataType;
using Member = VXScriptParser::ClassNode::Member;

static String member_name(const Member &p_member) {
	switch (p_member.type) {
		case Member::UNDEFINED:
			return "<undefined member>";
		case Member::ENUM_VALUE:
			return p_member.enum_value.identifier != nullptr ? String(p_member.enum_value.identifier->name) : String();
		case Member::GROUP:
			return String();
		case Member::CLASS:
			return String(static_cast<VXScriptParser::ClassNode *>(p_member.node)->identifier->name);
		case Member::CONSTANT:
		case Member::VARIABLE:
			return String(static_cast<VXScriptParser::AssignableNode *>(p_member.node)->identifier->name);
		case Member::FUNCTION:
			return String(static_cast<VXScriptParser::FunctionNode *>(p_member.node)->identifier->name);
		case Member::SIGNAL:
			return String(static_cast<VXScriptParser::SignalNode *>(p_member.node)->identifier->name);
		case Member::ENUM:
			return String(static_cast<VXScriptParser::EnumNode *>(p_member.node)->identifier->name);
	}
	return String();
}

static DataType member_datatype(const Member &p_member) {
	if (p_member.type == Member::ENUM_VALUE) {
		return p_member.enum_value.identifier != nullptr ? p_member.enum_value.identifier->get_datatype() : DataType();
	}
	if (p_member.type == Member::UNDEFINED || p_member.type == Member::GROUP || p_member.node == nullptr) {
		return DataType();
	}
	return p_member.node->get_datatype();
}

static void mark_resolving(VXScriptParser::Node *p_node) {
	DataType marker;
	marker.kind = DataType::RESOLVING;
	p_node->set_datatype(marker);
}

void VXScriptAnalyzer::check_native_member_name_conflict(const StringName &p_name, const Node *p_node, const StringName &p_native) {
	if (ClassDB::has_signal(p_native, p_name) || ClassDB::has_property(p_native, p_name) || ClassDB::has_integer_constant(p_native, p_name) || p_name == StringName("script")) {
		push_error(vformat("Member \"%s\" redefined (original in native class '%s')", p_name, p_native), p_node);
	} else if (class_exists(p_name)) {
		push_error(vformat(R"~(The member "%s" shadows a native class.)~", p_name), p_node);
	} else if (VXScriptParser::get_builtin_type(p_name) < Variant::VARIANT_MAX) {
		push_error(vformat(R"~(The member "%s" cannot have the same name as a builtin type.)~", p_name), p_node);
	}
}

void VXScriptAnalyzer::check_class_member_name_conflict(ClassNode *p_class, const StringName &p_name, const Node *p_node) {
	DataType base = p_class->base_type;
	int steps = 0;
	for (; base.kind == DataType::CLASS && base.class_type != nullptr && steps++ < 100000; base = base.class_type->base_type) {
		const ClassNode *base_class = base.class_type;
		if (!base_class->member_index.has(p_name)) {
			continue;
		}
		const Member &member = base_class->member_by_name(p_name);
		bool conflict = false;
		switch (member.type) {
			case Member::CLASS:
			case Member::CONSTANT:
			case Member::SIGNAL:
			case Member::VARIABLE:
			case Member::ENUM:
			case Member::ENUM_VALUE:
				conflict = true;
				break;
			case Member::FUNCTION:
				conflict = p_node == nullptr || p_node->type != Node::FUNCTION;
				break;
			default:
				break;
		}
		if (conflict) {
			const String base_name = base_class->identifier != nullptr ? String(base_class->identifier->name) : base_class->qualified_name;
			push_error(vformat(R"~(The member "%s" already exists in parent class %s.)~", p_name, base_name), p_node);
			return;
		}
	}
	if (base.kind == DataType::NATIVE && base.native_type != StringName()) {
		check_native_member_name_conflict(p_name, p_node, base.native_type);
	}
}

void VXScriptAnalyzer::resolve_annotation(VXScriptParser::AnnotationNode *p_annotation) {
	ERR_FAIL_NULL_MSG(p_annotation->info, vformat(R"~(Annotation "%s" not found to validate.)~", p_annotation->name));
	if (p_annotation->is_resolved) {
		return;
	}
	p_annotation->is_resolved = true;
	// The parser may have stored string literals for a few annotations; the
	// analyzer's values replace them so that no argument is held twice.
	p_annotation->resolved_arguments.clear();
	const LocalVector<Variant::Type> &declared = p_annotation->info->argument_types;
	for (uint32_t i = 0; i < p_annotation->arguments.size(); i++) {
		ExpressionNode *argument = p_annotation->arguments[i];
		reduce_expression(argument);
		bool is_reduced = false;
		Variant value = make_reduced_value(argument, is_reduced);
		if (!is_reduced) {
			push_error(vformat(R"~(Argument %d of annotation "%s" isn't a constant expression.)~", int64_t(i + 1), p_annotation->name), argument);
			return;
		}
		// Arguments past the declared ones repeat the last declared type (a
		// vararg annotation); the parser refuses extra arguments otherwise.
		if (declared.is_empty()) {
			p_annotation->resolved_arguments.push_back(value);
			continue;
		}
		const Variant::Type expected = declared[MIN(i, declared.size() - 1)];
		if (value.get_type() != expected) {
			if (!Variant::can_convert_strict(value.get_type(), expected)) {
				push_error(vformat(R"~(Invalid argument for annotation "%s": argument %d should be "%s" but is "%s".)~", p_annotation->name, int64_t(i + 1), Variant::get_type_name(expected), argument->get_datatype().to_string()), argument);
				return;
			}
			const Variant *args[1] = { &value };
			Variant converted;
			Callable::CallError call_error;
			Variant::construct(expected, converted, args, 1, call_error);
			if (call_error.error != Callable::CallError::CALL_OK) {
				push_error(vformat(R"~(Cannot convert argument %d of annotation "%s" from "%s" to "%s".)~", int64_t(i + 1), p_annotation->name, Variant::get_type_name(value.get_type()), Variant::get_type_name(expected)), argument);
				return;
			}
			value = converted;
		}
		p_annotation->resolved_arguments.push_back(value);
	}
}

void VXScriptAnalyzer::resolve_annotations(Node *p_node, ClassNode *p_class, bool p_skip_warning_ignore) {
	for (VXScriptParser::AnnotationNode *annotation : p_node->annotations) {
		if (p_skip_warning_ignore && annotation->name == StringName("@warning_ignore")) {
			continue;
		}
		resolve_annotation(annotation);
		annotation->apply(parser, p_node, p_class);
	}
}

void VXScriptAnalyzer::resolve_class_member(ClassNode *p_class, const StringName &p_name, const Node *p_source) {
	ERR_FAIL_COND(!p_class->member_index.has(p_name));
	resolve_class_member(p_class, p_class->member_index[p_name], p_source);
}

void VXScriptAnalyzer::resolve_class_member(ClassNode *p_class, int p_index, const Node *p_source) {
	ERR_FAIL_INDEX(p_index, int(p_class->members.size()));
	Member &member = p_class->members[p_index];
	if (p_source == nullptr) {
		p_source = member.type == Member::ENUM_VALUE ? static_cast<const Node *>(member.enum_value.identifier) : member.node;
	}
	const DataType current = member_datatype(member);
	if (current.kind == DataType::RESOLVING) {
		push_error(vformat(R"~(Could not resolve member "%s": Cyclic reference.)~", member_name(member)), p_source);
		return;
	}
	if (is_set(current)) {
		return;
	}
	if (!parser->has_class(p_class)) {
		const Ref<VXScriptParserRef> ref = external_parser_for(p_class, "Trying to resolve class member", p_source);
		if (ref.is_null()) {
			return;
		}
		const Error err = ref->raise_status(VXScriptParserRef::PARSE_DONE);
		if (err != OK) {
			push_error(vformat(R"~(Could not parse script "%s": %s (While resolving external class member "%s").)~", p_class->get_datatype().script_path, error_texts[err], member_name(member)), p_source);
			return;
		}
		VXScriptParser *other = ref->get_parser();
		const uint32_t errors_before = other->get_errors().size();
		ref->get_analyzer()->resolve_class_member(p_class, p_index);
		if (other->get_errors().size() > errors_before) {
			push_error(vformat(R"~(Could not resolve external class member "%s".)~", member_name(member)), p_source);
		}
		return;
	}
	if (p_class->base_type.kind != DataType::RESOLVING && resolve_class_inheritance(p_class) != OK) {
		return;
	}
	DepthGuard guard(this, p_source);
	if (!guard.ok) {
		return;
	}
	depth_reported = false; // Each member's declaration reports its own.

	struct CurrentClassRestore {
		VXScriptParser *parser;
		ClassNode *saved;
		~CurrentClassRestore() { parser->current_class = saved; }
	} restore{ parser, parser->current_class };
	parser->current_class = p_class;

	switch (member.type) {
		case Member::UNDEFINED:
			ERR_PRINT("Trying to resolve undefined member.");
			break;
		case Member::CLASS: {
			ClassNode *inner = static_cast<ClassNode *>(member.node);
			check_class_member_name_conflict(p_class, inner->identifier->name, inner);
			if (inner->base_type.kind != DataType::RESOLVING) {
				resolve_class_inheritance(inner, p_source);
			}
		} break;
		case Member::CONSTANT: {
			VXScriptParser::ConstantNode *constant = static_cast<VXScriptParser::ConstantNode *>(member.node);
			check_class_member_name_conflict(p_class, constant->identifier->name, constant);
			mark_resolving(constant);
			resolve_constant(constant, false);
			resolve_annotations(constant, p_class);
		} break;
		case Member::FUNCTION: {
			FunctionNode *function = static_cast<FunctionNode *>(member.node);
			resolve_annotations(function, p_class);
			resolve_function_signature(function, p_source);
		} break;
		case Member::SIGNAL: {
			VXScriptParser::SignalNode *signal = static_cast<VXScriptParser::SignalNode *>(member.node);
			check_class_member_name_conflict(p_class, signal->identifier->name, signal);
			mark_resolving(signal);
			resolve_signal(signal);
			resolve_annotations(signal, p_class);
		} break;
		case Member::VARIABLE: {
			VXScriptParser::VariableNode *variable = static_cast<VXScriptParser::VariableNode *>(member.node);
			const bool saved_static = static_context;
			static_context = variable->is_static;
			check_class_member_name_conflict(p_class, variable->identifier->name, variable);
			mark_resolving(variable);
			resolve_variable(variable, false);
			resolve_pending_lambda_bodies();
			resolve_annotations(variable, p_class, true);
			static_context = saved_static;
		} break;
		case Member::ENUM: {
			EnumNode *enum_node = static_cast<EnumNode *>(member.node);
			check_class_member_name_conflict(p_class, enum_node->identifier->name, enum_node);
			mark_resolving(enum_node);
			resolve_enum_values(p_class, enum_node);
			resolve_annotations(enum_node, p_class);
		} break;
		case Member::ENUM_VALUE:
			resolve_unnamed_enum_value(p_class, p_index);
			break;
		case Member::GROUP:
			break;
	}
}

void VXScriptAnalyzer::resolve_signal(VXScriptParser::SignalNode *p_signal) {
	for (VXScriptParser::ParameterNode *parameter : p_signal->parameters) {
		DataType type = metatype_to_instance_type(resolve_datatype(parameter->type_specifier));
		if (parameter->type_specifier == nullptr) {
			type = make_variant_type();
		}
		parameter->set_datatype(type);
	}
	DataType signal_type = make_builtin_type(Variant::SIGNAL);
	signal_type.is_constant = true;
	p_signal->set_datatype(signal_type);
}

// Reduces one custom enum value; answers whether it gave an integer.
// The value after p_previous in an enum: past the largest value it wraps to
// the smallest, as two's complement addition does, without the undefined
// signed overflow.
static int64_t next_enum_value(int64_t p_previous) {
	return int64_t(uint64_t(p_previous) + 1u);
}

static bool enum_value_from_expression(VXScriptAnalyzer *p_analyzer, VXScriptParser::ExpressionNode *p_expression, int64_t &r_value, void (VXScriptAnalyzer::*p_push)(const String &, const VXScriptParser::Node *)) {
	if (p_expression->is_constant) {
		if (p_expression->reduced_value.get_type() == Variant::INT) {
			r_value = p_expression->reduced_value;
			return true;
		}
		(p_analyzer->*p_push)("Enum values must be integers.", p_expression);
	} else {
		(p_analyzer->*p_push)("Enum values must be constant.", p_expression);
	}
	return false;
}

void VXScriptAnalyzer::resolve_enum_values(ClassNode *p_class, EnumNode *p_enum) {
	DataType enum_type = make_enum_type(p_enum->identifier->name, p_class->qualified_name, true);
	enum_type.script_path = parser->script_path;
	EnumNode *saved_enum = current_enum;
	current_enum = p_enum;
	Dictionary values;
	bool has_previous = false;
	int64_t previous = 0;
	for (EnumNode::Value &value : p_enum->values) {
		int64_t number = has_previous ? next_enum_value(previous) : 0;
		if (value.custom_value != nullptr) {
			reduce_expression(value.custom_value);
			int64_t custom = value.value;
			if (enum_value_from_expression(this, value.custom_value, custom, &VXScriptAnalyzer::push_error)) {
				number = custom;
			} else {
				number = value.value;
			}
		}
		value.value = number;
		value.index = value.index < 0 ? 0 : value.index;
		// Marks the value as resolved for uses inside the same enum.
		DataType value_type = make_enum_type(p_enum->identifier->name, p_class->qualified_name, false);
		value_type.enum_type = p_enum->identifier->name;
		if (value.identifier != nullptr) {
			value.identifier->set_datatype(value_type);
			value.identifier->is_constant = true;
			value.identifier->reduced_value = number;
			enum_type.enum_values[value.identifier->name] = number;
			values[String(value.identifier->name)] = number;
		}
		previous = number;
		has_previous = true;
	}
	current_enum = saved_enum;
	values.make_read_only();
	p_enum->set_datatype(enum_type);
	// The folded dictionary travels in the enum's identifier, which the
	// compiler reads as the constant value of the enum name.
	p_enum->identifier->is_constant = true;
	p_enum->identifier->reduced_value = values;
}

void VXScriptAnalyzer::resolve_unnamed_enum_value(ClassNode *p_class, int p_index) {
	Member &member = p_class->members[p_index];
	EnumNode::Value &value = member.enum_value;
	if (value.identifier == nullptr) {
		return;
	}
	mark_resolving(value.identifier);
	int64_t number = 0;
	if (value.custom_value != nullptr) {
		check_class_member_name_conflict(p_class, value.identifier->name, value.custom_value);
		EnumNode *saved_enum = current_enum;
		current_enum = value.parent_enum;
		reduce_expression(value.custom_value);
		current_enum = saved_enum;
		number = value.value;
		enum_value_from_expression(this, value.custom_value, number, &VXScriptAnalyzer::push_error);
	} else {
		check_class_member_name_conflict(p_class, value.identifier->name, value.parent_enum);
		if (value.index > 0 && value.parent_enum != nullptr && value.index - 1 < int(value.parent_enum->values.size())) {
			const EnumNode::Value &previous = value.parent_enum->values[value.index - 1];
			if (previous.identifier != nullptr && p_class->member_index.has(previous.identifier->name)) {
				resolve_class_member(p_class, previous.identifier->name, value.identifier);
				const Member &previous_member = p_class->member_by_name(previous.identifier->name);
				number = next_enum_value(previous_member.enum_value.value);
			}
		}
	}
	value.value = number;
	if (value.parent_enum != nullptr && value.index >= 0 && value.index < int(value.parent_enum->values.size())) {
		value.parent_enum->values[value.index] = value;
	}
	DataType type = make_enum_type(StringName("<anonymous enum>"), p_class->qualified_name, false);
	type.script_path = parser->script_path;
	value.identifier->set_datatype(type);
	value.identifier->is_constant = true;
	value.identifier->reduced_value = number;
}

void VXScriptAnalyzer::resolve_pending_lambda_bodies() {
	if (pending_lambda_bodies.is_empty()) {
		return;
	}
	LocalVector<LambdaNode *> lambdas = pending_lambda_bodies;
	pending_lambda_bodies.clear();
	LambdaNode *saved_lambda = current_lambda;
	const bool saved_static = static_context;
	for (LambdaNode *lambda : lambdas) {
		current_lambda = lambda;
		static_context = lambda->function->is_static;
		FunctionNode *function = lambda->function;
		resolve_function_body(function, true);
		// Captured locals become the function's first parameters: the
		// compiled lambda receives them ahead of its own arguments.
		const int capture_count = int(lambda->captures.size());
		if (capture_count == 0) {
			continue;
		}
		const int own_count = int(function->parameters.size());
		function->parameters.resize(own_count + capture_count);
		for (int i = own_count - 1; i >= 0; i--) {
			VXScriptParser::ParameterNode *moved = function->parameters[i];
			function->parameters[i + capture_count] = moved;
			if (moved->identifier != nullptr) {
				function->parameter_index[moved->identifier->name] = i + capture_count;
			}
		}
		for (int i = 0; i < capture_count; i++) {
			IdentifierNode *capture = lambda->captures[i];
			VXScriptParser::ParameterNode *parameter = parser->alloc_recursive_node<VXScriptParser::ParameterNode>();
			parameter->identifier = capture;
			parameter->usage_count = capture->usages;
			parameter->set_datatype(capture->get_datatype());
			function->parameters[i] = parameter;
			function->parameter_index[capture->name] = i;
		}
	}
	current_lambda = saved_lambda;
	static_context = saved_static;
}

// ---- Declarations ----

void VXScriptAnalyzer::resolve_assignable(VXScriptParser::AssignableNode *p_assignable, const char *p_kind) {
	const bool is_constant = p_assignable->type == Node::CONSTANT;
	const StringName name = p_assignable->identifier != nullptr ? p_assignable->identifier->name : StringName();
	DataType type = make_variant_type();
	DataType specified;
	const bool has_specifier = p_assignable->type_specifier != nullptr;
	if (has_specifier) {
		specified = metatype_to_instance_type(resolve_datatype(p_assignable->type_specifier));
		type = specified;
	}
	ExpressionNode *initializer = p_assignable->initializer;
	if (initializer != nullptr) {
		reduce_expression(initializer);
		if (has_specifier) {
			type_container_literal(initializer, specified);
		}
		if (is_constant && !initializer->is_constant) {
			bool is_reduced = false;
			const Variant value = make_reduced_value(initializer, is_reduced);
			if (is_reduced) {
				initializer->is_constant = true;
				initializer->reduced_value = value;
			} else {
				push_error(vformat(R"~(Assigned value for %s "%s" isn't a constant expression.)~", p_kind, name), initializer);
			}
		}
		if (has_specifier && initializer->is_constant) {
			fit_constant_to_type(initializer, specified, "assign", false);
		}
		const DataType init_type = initializer->get_datatype();
		if (p_assignable->infer_type) {
			if (!is_set(init_type) || !init_type.is_hard_type()) {
				push_error(vformat(R"~(Cannot infer the type of "%s" %s because the value doesn't have a set type.)~", name, p_kind), initializer);
			} else if (init_type.kind == DataType::BUILTIN && init_type.builtin_type == Variant::NIL && !is_constant) {
				push_error(vformat(R"~(Cannot infer the type of "%s" %s because the value is "null".)~", name, p_kind), initializer);
			}
		} else if (!is_set(init_type)) {
			push_error(vformat(R"~(Could not resolve type for %s "%s".)~", p_kind, name), initializer);
		}
		if (!has_specifier) {
			type = init_type;
			if (!is_set(type)) {
				type = make_variant_type();
			} else if (type.is_hard_type() && type.kind == DataType::BUILTIN && type.builtin_type == Variant::NIL && !is_constant) {
				type = make_variant_type();
			}
			type.type_source = (p_assignable->infer_type || is_constant) ? DataType::ANNOTATED_INFERRED : DataType::INFERRED;
		} else if (!specified.is_variant()) {
			if (init_type.is_variant()) {
				p_assignable->convert_on_assign = true;
			} else if (!init_type.is_hard_type()) {
				p_assignable->convert_on_assign = true;
				if (!check_type_compatibility(specified, init_type, true)) {
					reset_declaration_type_to_variant(initializer);
				}
			} else if (!check_type_compatibility(specified, init_type, true)) {
				if (!is_constant && check_type_compatibility(init_type, specified)) {
					p_assignable->convert_on_assign = true;
				} else {
					push_error(vformat(R"~(Cannot assign a value of type %s to %s "%s" with specified type %s.)~", init_type.to_string(), p_kind, name, specified.to_string()), initializer);
				}
			}
		}
	}
	type.is_constant = is_constant;
	p_assignable->set_datatype(type);
}

void VXScriptAnalyzer::resolve_variable(VXScriptParser::VariableNode *p_variable, bool p_is_local) {
	(void)p_is_local;
	resolve_assignable(p_variable, "variable");
}

void VXScriptAnalyzer::resolve_constant(VXScriptParser::ConstantNode *p_constant, bool p_is_local) {
	(void)p_is_local;
	resolve_assignable(p_constant, "constant");
}

void VXScriptAnalyzer::resolve_parameter(VXScriptParser::ParameterNode *p_parameter) {
	resolve_assignable(p_parameter, "parameter");
}

void VXScriptAnalyzer::resolve_function_signature(FunctionNode *p_function, const Node *p_source, bool p_is_lambda) {
	const StringName name = p_function->identifier != nullptr ? p_function->identifier->name : StringName();
	if (p_function->get_datatype().kind == DataType::RESOLVING) {
		push_error(vformat(R"~(Could not resolve function "%s": Cyclic reference.)~", name), p_source != nullptr ? p_source : p_function);
		return;
	}
	if (p_function->signature_resolved) {
		return;
	}
	p_function->signature_resolved = true;

	FunctionNode *saved_function = parser->current_function;
	const bool saved_static = static_context;
	parser->current_function = p_function;
	if (p_is_lambda) {
		p_function->is_static = static_context;
	} else {
		static_context = p_function->is_static;
	}

	const DataType previous = p_function->get_datatype();
	mark_resolving(p_function);

	p_function->default_values.clear();
	for (VXScriptParser::ParameterNode *parameter : p_function->parameters) {
		resolve_parameter(parameter);
		if (parameter->initializer != nullptr) {
			p_function->default_values.push_back(parameter->initializer->is_constant ? parameter->initializer->reduced_value : Variant());
		}
	}
	if (p_function->rest_parameter != nullptr) {
		VXScriptParser::ParameterNode *rest = p_function->rest_parameter;
		resolve_parameter(rest);
		if (rest->type_specifier != nullptr) {
			const DataType rest_type = rest->get_datatype();
			if (rest_type.kind != DataType::BUILTIN || rest_type.builtin_type != Variant::ARRAY) {
				push_error(vformat(R"~(The rest parameter type must be "Array", but "%s" is specified.)~", rest_type.to_string()), rest->type_specifier);
			} else if (rest_type.has_container_element_type(0) && !rest_type.get_container_element_type(0).is_variant()) {
				push_error("Typed arrays are currently not supported for the rest parameter.", rest->type_specifier);
			}
		} else {
			rest->set_datatype(make_builtin_type(Variant::ARRAY, DataType::INFERRED));
		}
	}

	DataType return_type;
	if (!p_is_lambda && name == StringName("_init")) {
		return_type = parser->current_class != nullptr ? parser->current_class->get_datatype() : make_variant_type();
		return_type.is_meta_type = false;
		if (p_function->return_type != nullptr) {
			const DataType written = resolve_datatype(p_function->return_type);
			if (written.kind != DataType::BUILTIN || written.builtin_type != Variant::NIL) {
				push_error("Constructor cannot have an explicit return type.", p_function->return_type);
			}
		}
	} else if (!p_is_lambda && name == StringName("_static_init")) {
		return_type = make_builtin_type(Variant::NIL);
		if (p_function->return_type != nullptr) {
			const DataType written = resolve_datatype(p_function->return_type);
			if (written.kind != DataType::BUILTIN || written.builtin_type != Variant::NIL) {
				push_error("Static constructor cannot have an explicit return type.", p_function->return_type);
			}
		}
	} else if (p_function->return_type != nullptr) {
		return_type = metatype_to_instance_type(resolve_datatype(p_function->return_type));
	} else {
		return_type = make_variant_type();
		return_type.type_source = DataType::INFERRED;
	}
	return_type.is_coroutine = p_function->is_coroutine;
	p_function->set_datatype(return_type);
	if (p_function->get_datatype().kind == DataType::RESOLVING) {
		p_function->set_datatype(previous);
	}
	parser->current_function = saved_function;
	static_context = saved_static;
}

// ---- Class body stage ----

void VXScriptAnalyzer::resolve_class_body_members(ClassNode *p_class) {
	struct CurrentClassRestore {
		VXScriptParser *parser;
		ClassNode *saved;
		~CurrentClassRestore() { parser->current_class = saved; }
	} restore{ parser, parser->current_class };
	parser->current_class = p_class;

	for (Member &member : p_class->members) {
		if (member.type == Member::FUNCTION) {
			FunctionNode *function = static_cast<FunctionNode *>(member.node);
			resolve_annotations(function, p_class);
			if (!function->body_resolved) {
				resolve_function_body(function);
			}
		} else if (member.type == Member::VARIABLE) {
			VXScriptParser::VariableNode *variable = static_cast<VXScriptParser::VariableNode *>(member.node);
			if (variable->accessor_style != VXScriptParser::VariableNode::ACCESSORS_INLINE) {
				continue;
			}
			const bool saved_static = static_context;
			static_context = variable->is_static;
			if (variable->getter != nullptr && !variable->getter->body_resolved) {
				resolve_function_signature(variable->getter);
				resolve_function_body(variable->getter);
			}
			if (variable->setter != nullptr && !variable->setter->body_resolved) {
				if (variable->setter->parameters.is_empty()) {
					ERR_PRINT("Condition \"member.variable->setter->parameters.is_empty()\" is true. Continuing.");
				} else {
					// The setter's parameter takes the property's type.
					variable->setter->parameters[0]->set_datatype(variable->get_datatype());
					variable->setter->signature_resolved = true;
					resolve_function_body(variable->setter);
				}
			}
			static_context = saved_static;
		} else if (member.type == Member::GROUP) {
			VXScriptParser::AnnotationNode *annotation = static_cast<VXScriptParser::AnnotationNode *>(member.node);
			resolve_annotation(annotation);
			annotation->apply(parser, nullptr, p_class);
		}
	}

	for (Member &member : p_class->members) {
		if (member.type != Member::VARIABLE) {
			continue;
		}
		VXScriptParser::VariableNode *variable = static_cast<VXScriptParser::VariableNode *>(member.node);
		if (variable->accessor_style != VXScriptParser::VariableNode::ACCESSORS_NAMED) {
			continue;
		}
		const DataType variable_type = variable->get_datatype();
		if (variable->getter_name != nullptr) {
			const StringName getter = variable->getter_name->name;
			if (!p_class->member_index.has(getter) || p_class->member_by_name(getter).type != Member::FUNCTION) {
				push_error(vformat(R"~(Getter "%s" not found.)~", getter), variable);
			} else {
				FunctionNode *function = static_cast<FunctionNode *>(p_class->member_by_name(getter).node);
				const DataType return_type = function->get_datatype();
				if (!function->parameters.is_empty() || return_type.type_source == DataType::UNDETECTED) {
					push_error(vformat(R"~(Function "%s" cannot be used as getter because of its signature.)~", getter), variable);
				} else if (is_set(variable_type) && is_set(return_type) && !check_type_compatibility(variable_type, return_type, true)) {
					push_error(vformat(R"~(Function with return type "%s" cannot be used as getter for a property of type "%s".)~", return_type.to_string(), variable_type.to_string()), variable);
				}
			}
		}
		if (variable->setter_name != nullptr) {
			const StringName setter = variable->setter_name->name;
			if (!p_class->member_index.has(setter) || p_class->member_by_name(setter).type != Member::FUNCTION) {
				push_error(vformat(R"~(Setter "%s" not found.)~", setter), variable);
			} else {
				FunctionNode *function = static_cast<FunctionNode *>(p_class->member_by_name(setter).node);
				if (function->parameters.size() != 1) {
					push_error(vformat(R"~(Function "%s" cannot be used as setter because of its signature.)~", setter), variable);
				} else {
					const DataType parameter_type = function->parameters[0]->get_datatype();
					if (is_set(variable_type) && is_set(parameter_type) && !check_type_compatibility(variable_type, parameter_type, true)) {
						push_error(vformat(R"~(Function with argument type "%s" cannot be used as setter for a property of type "%s".)~", parameter_type.to_string(), variable_type.to_string()), variable);
					}
				}
			}
		}
	}

	resolve_pending_lambda_bodies();
	check_abstract_methods(p_class);
}

static String class_display_name(const VXScriptParser::ClassNode *p_class) {
	if (p_class->identifier != nullptr) {
		return String(p_class->identifier->name);
	}
	return p_class->qualified_name.get_file();
}

void VXScriptAnalyzer::check_abstract_methods(ClassNode *p_class) {
	if (p_class->is_abstract) {
		return;
	}
	HashMap<StringName, bool> implemented;
	const ClassNode *current = p_class;
	int steps = 0;
	while (current != nullptr && steps++ < 100000) {
		for (const Member &member : current->members) {
			if (member.type != Member::FUNCTION) {
				continue;
			}
			const FunctionNode *function = static_cast<const FunctionNode *>(member.node);
			const StringName name = function->identifier->name;
			if (function->is_abstract) {
				if (current == p_class) {
					push_error(vformat(R"~(Class "%s" is not abstract but contains abstract methods. Mark the class as "@abstract" or remove "@abstract" from all methods in this class.)~", class_display_name(p_class)), p_class);
					break;
				}
				if (!implemented.has(name)) {
					push_error(vformat(R"~(Class "%s" must implement "%s.%s()" and other inherited abstract methods or be marked as "@abstract".)~", class_display_name(p_class), class_display_name(current), name), p_class);
					break;
				}
			} else {
				implemented[name] = true;
			}
		}
		if (current->base_type.kind != DataType::CLASS) {
			break;
		}
		current = current->base_type.class_type;
		if (current == nullptr || !current->is_abstract) {
			break;
		}
	}
}
