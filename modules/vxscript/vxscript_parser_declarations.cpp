// Class-level declarations: the script header (annotations, class_name,
// extends), class bodies and inner classes, functions, signals, variables
// with their accessors, constants and enums.

#include "modules/vxscript/vxscript_parser_node_aliases.h"

#include "core/error/error_macros.h"

#include <cstring>

void VXScriptParser::parse_program() {
	head = alloc_node<ClassNode>();
	head->start_line = 1;
	head->end_line = 1;
	head->qualified_name = script_path;
	current_class = head;

	// Moves what waits on the annotation stack to the script class.
	auto attach_pending_to_head = [this]() {
		for (AnnotationNode *annotation : annotation_stack) {
			head->annotations.push_back(annotation);
		}
		annotation_stack.clear();
	};

	bool can_have_class_or_extends = true;
	bool skip_clauses = false;
	while (!is_at_end()) {
		if (match(Token::ANNOTATION)) {
			AnnotationNode *annotation = parse_annotation(AnnotationInfo::SCRIPT | AnnotationInfo::CLASS_LEVEL | AnnotationInfo::STANDALONE);
			if (annotation == nullptr) {
				continue;
			}
			if (annotation->applies_to(AnnotationInfo::CLASS)) {
				annotation_stack.push_back(annotation);
			} else if (annotation->applies_to(AnnotationInfo::SCRIPT)) {
				attach_pending_to_head();
				if (annotation->name == "@tool" || annotation->name == "@icon" || annotation->name == "@static_unload") {
					annotation->apply(this, head, nullptr);
				} else {
					head->annotations.push_back(annotation);
				}
			} else if (annotation->applies_to(AnnotationInfo::STANDALONE)) {
				if (previous.type != Token::NEWLINE) {
					push_error(R"(Expected newline after a standalone annotation.)");
				}
				if (annotation->name == "@export_category" || annotation->name == "@export_group" || annotation->name == "@export_subgroup") {
					head->add_group(annotation);
					skip_clauses = true;
					break;
				} else if (annotation->name == "@warning_ignore_start" || annotation->name == "@warning_ignore_restore") {
					annotation->apply(this, nullptr, nullptr);
				} else {
					push_error(R"(Unexpected standalone annotation.)");
				}
			} else {
				// A member annotation: the header is over.
				annotation_stack.push_back(annotation);
				skip_clauses = true;
				break;
			}
		} else if (check(Token::LITERAL) && current.literal.get_type() == Variant::STRING) {
			// A string on its own line serves as a comment.
			advance();
			if (!match(Token::NEWLINE)) {
				push_error("Expected newline after comment string.");
			}
		} else {
			break;
		}
	}

	if (!skip_clauses) {
		if (!is_at_end() && (check(Token::CLASS_NAME) || check(Token::EXTENDS))) {
			reset_extents(head, current);
		}
		while (can_have_class_or_extends) {
			switch (current.type) {
				case Token::CLASS_NAME:
					attach_pending_to_head();
					advance();
					if (head->identifier != nullptr) {
						push_error(R"("class_name" can only be used once.)");
					} else {
						parse_class_name();
					}
					break;
				case Token::EXTENDS:
					attach_pending_to_head();
					advance();
					if (head->has_extends) {
						push_error(R"("extends" can only be used once.)");
					} else {
						parse_extends();
						end_statement("superclass");
					}
					break;
				case Token::LITERAL:
					if (current.literal.get_type() == Variant::STRING) {
						advance();
						if (!match(Token::NEWLINE)) {
							push_error("Expected newline after comment string.");
						}
						break;
					}
					can_have_class_or_extends = false;
					break;
				case Token::TK_EOF:
					attach_pending_to_head();
					can_have_class_or_extends = false;
					break;
				default:
					can_have_class_or_extends = false;
					break;
			}
			if (panic_mode) {
				synchronize();
			}
		}
	}

	for (AnnotationNode *annotation : head->annotations) {
		if (annotation->name == "@abstract") {
			annotation->apply(this, head, nullptr);
		}
	}

	if (!parse_body) {
		return;
	}

	parse_class_body(true);
	head->end_line = current.end_line;
	head->end_column = current.end_column;
	head->_extents_mark = advance_count; // Set by hand: nothing later stretches it.
	complete_extents(head);

	if (!check(Token::TK_EOF)) {
		push_error("Expected end of file.");
	}
	clear_unused_annotations();
}

void VXScriptParser::parse_class_name() {
	if (consume(Token::IDENTIFIER, R"(Expected identifier for the global class name after "class_name".)")) {
		current_class->identifier = parse_identifier();
		current_class->qualified_name = String(current_class->identifier->name);
	}
	if (script_path.begins_with("res://") && script_path.contains("::")) {
		push_error(R"("class_name" isn't allowed in built-in scripts.)");
	}
	if (match(Token::EXTENDS)) {
		// Allow extends on the same line.
		parse_extends();
		end_statement("superclass");
	} else {
		end_statement("class_name statement");
	}
}

void VXScriptParser::parse_extends() {
	current_class->has_extends = true;

	if (match(Token::LITERAL)) {
		if (previous.literal.get_type() != Variant::STRING) {
			push_error(vformat(R"(Only strings or identifiers can be used after "extends", found "%s" instead.)", Variant::get_type_name(previous.literal.get_type())));
		}
		current_class->extends_path = String(previous.literal);
		if (!match(Token::PERIOD)) {
			return;
		}
	}
	if (!consume(Token::IDENTIFIER, R"(Expected superclass name after "extends".)")) {
		return;
	}
	current_class->extends_names.push_back(parse_identifier());
	while (match(Token::PERIOD)) {
		if (!consume(Token::IDENTIFIER, R"(Expected superclass name after ".".)")) {
			return;
		}
		current_class->extends_names.push_back(parse_identifier());
	}
}

static const char *removed_keyword_message(const StringName &p_name) {
	struct Removed {
		const char *keyword;
		const char *message;
	};
	static const Removed removed[] = {
		{ "export", R"(The "export" keyword was removed in Vexlo 4. Use an export annotation ("@export", "@export_range", etc.) instead.)" },
		{ "tool", R"(The "tool" keyword was removed in Vexlo 4. Use the "@tool" annotation instead.)" },
		{ "onready", R"(The "onready" keyword was removed in Vexlo 4. Use the "@onready" annotation instead.)" },
		{ "remote", R"(The "remote" keyword was removed in Vexlo 4. Use the "@rpc" annotation with "any_peer" instead.)" },
		{ "remotesync", R"(The "remotesync" keyword was removed in Vexlo 4. Use the "@rpc" annotation with "any_peer" and "call_local" instead.)" },
		{ "puppet", R"(The "puppet" keyword was removed in Vexlo 4. Use the "@rpc" annotation with "authority" instead.)" },
		{ "puppetsync", R"(The "puppetsync" keyword was removed in Vexlo 4. Use the "@rpc" annotation with "authority" and "call_local" instead.)" },
		{ "master", R"(The "master" keyword was removed in Vexlo 4. Use the "@rpc" annotation with "any_peer" and perform a check inside the function instead.)" },
		{ "mastersync", R"(The "mastersync" keyword was removed in Vexlo 4. Use the "@rpc" annotation with "any_peer" and "call_local", and perform a check inside the function instead.)" },
	};
	for (const Removed &r : removed) {
		if (p_name == r.keyword) {
			return r.message;
		}
	}
	return nullptr;
}

void VXScriptParser::take_pending_annotations(uint32_t p_target, const char *p_kind_text, LocalVector<AnnotationNode *> &r_annotations) {
	// Taken from the back; kept in source order.
	while (!annotation_stack.is_empty()) {
		AnnotationNode *last = annotation_stack[annotation_stack.size() - 1];
		if (last->applies_to(p_target)) {
			r_annotations.insert(0, last);
			annotation_stack.remove_at(annotation_stack.size() - 1);
			continue;
		}
		if (p_target == AnnotationInfo::STATEMENT) {
			push_error(vformat(R"(Annotation "%s" cannot be applied to a statement.)", last->name));
		} else {
			push_error(vformat(R"(Annotation "%s" cannot be applied to a %s.)", last->name, p_kind_text));
		}
		clear_unused_annotations();
	}
}

template <typename T>
void VXScriptParser::parse_class_member(T *(VXScriptParser::*p_parse_function)(bool), AnnotationInfo::TargetKind p_target, const char *p_member_kind, bool p_is_static) {
	advance();

	LocalVector<AnnotationNode *> annotations;
	take_pending_annotations(p_target, p_member_kind, annotations);

	T *member = (this->*p_parse_function)(p_is_static);
	if (member == nullptr) {
		return;
	}
	for (AnnotationNode *annotation : annotations) {
		member->annotations.push_back(annotation);
	}
	if (member->identifier == nullptr) {
		return;
	}
	const StringName name = member->identifier->name;
	if (name != StringName() && current_class->member_index.has(name)) {
		const String existing = ClassNode::Member::get_kind_name(current_class->member_by_name(name).type);
		push_error(vformat(R"(%s "%s" has the same name as a previously declared %s.)", String(p_member_kind).capitalize(), name, existing), member->identifier);
		return;
	}
	ClassNode::Member::Kind kind = ClassNode::Member::UNDEFINED;
	switch (member->type) {
		case Node::CLASS:
			kind = ClassNode::Member::CLASS;
			break;
		case Node::CONSTANT:
			kind = ClassNode::Member::CONSTANT;
			break;
		case Node::ENUM:
			kind = ClassNode::Member::ENUM;
			break;
		case Node::FUNCTION:
			kind = ClassNode::Member::FUNCTION;
			break;
		case Node::SIGNAL:
			kind = ClassNode::Member::SIGNAL;
			break;
		case Node::VARIABLE:
			kind = ClassNode::Member::VARIABLE;
			break;
		default:
			break;
	}
	current_class->add_member(kind, name, member);
}

void VXScriptParser::parse_class_body(bool p_is_multiline) {
	bool class_end = false;
	bool next_is_static = false;
	while (!class_end && !is_at_end() && !nesting_aborted) {
		const Token token = current;
		const bool was_aborted = nesting_aborted;
		switch (token.type) {
			case Token::VAR:
				parse_class_member(static_cast<VariableNode *(VXScriptParser::*)(bool)>(&VXScriptParser::parse_variable), AnnotationInfo::VARIABLE, "variable", next_is_static);
				if (next_is_static) {
					current_class->has_static_data = true;
				}
				break;
			case Token::CONST:
				parse_class_member(&VXScriptParser::parse_constant, AnnotationInfo::CONSTANT, "constant");
				break;
			case Token::SIGNAL:
				parse_class_member(&VXScriptParser::parse_signal, AnnotationInfo::SIGNAL, "signal");
				break;
			case Token::FUNC:
				parse_class_member(&VXScriptParser::parse_function, AnnotationInfo::FUNCTION, "function", next_is_static);
				break;
			case Token::CLASS:
				parse_class_member(&VXScriptParser::parse_class, AnnotationInfo::CLASS, "class");
				break;
			case Token::ENUM:
				parse_class_member(&VXScriptParser::parse_enum, AnnotationInfo::NONE, "enum");
				break;
			case Token::STATIC: {
				advance();
				next_is_static = true;
				if (!check(Token::FUNC) && !check(Token::VAR)) {
					push_error(R"(Expected "func" or "var" after "static".)");
				}
			} break;
			case Token::ANNOTATION: {
				advance();
				AnnotationNode *annotation = parse_annotation(AnnotationInfo::CLASS_LEVEL | AnnotationInfo::STANDALONE);
				if (annotation == nullptr) {
					break;
				}
				if (annotation->applies_to(AnnotationInfo::STANDALONE)) {
					if (previous.type != Token::NEWLINE) {
						push_error(R"(Expected newline after a standalone annotation.)");
					}
					if (annotation->name == "@export_category" || annotation->name == "@export_group" || annotation->name == "@export_subgroup") {
						current_class->add_group(annotation);
					} else if (annotation->name == "@warning_ignore_start" || annotation->name == "@warning_ignore_restore") {
						annotation->apply(this, nullptr, nullptr);
					} else {
						push_error(R"(Unexpected standalone annotation.)");
					}
				} else {
					annotation_stack.push_back(annotation);
				}
			} break;
			case Token::PASS:
				advance();
				end_statement(R"("pass")");
				break;
			case Token::DEDENT:
				class_end = true;
				break;
			case Token::LITERAL:
				if (current.literal.get_type() == Variant::STRING) {
					// A string on its own line serves as a comment.
					advance();
					if (!match(Token::NEWLINE)) {
						push_error("Expected newline after comment string.");
					}
					break;
				}
				[[fallthrough]];
			default: {
				advance();
				const char *removed = previous.type == Token::IDENTIFIER ? removed_keyword_message(StringName(previous.literal)) : nullptr;
				if (removed != nullptr) {
					push_error(removed);
				} else {
					push_error(vformat(R"(Unexpected %s in class body.)", previous.get_display_name()));
				}
			} break;
		}
		if (token.type != Token::STATIC) {
			next_is_static = false;
		}
		resume_after_nesting_abort(was_aborted);
		if (panic_mode) {
			synchronize();
		}
		if (!p_is_multiline) {
			class_end = true;
		}
	}
}

VXScriptParser::ClassNode *VXScriptParser::parse_class(bool p_is_static) {
	ClassNode *n_class = alloc_node<ClassNode>();
	DepthGuard depth(this);

	ClassNode *previous_class = current_class;
	current_class = n_class;
	n_class->outer = previous_class;

	if (consume(Token::IDENTIFIER, R"(Expected identifier for the class name after "class".)")) {
		n_class->identifier = parse_identifier();
		if (n_class->outer) {
			const String parent_qualified = n_class->outer->qualified_name.is_empty() ? script_path : n_class->outer->qualified_name;
			n_class->qualified_name = parent_qualified + "::" + String(n_class->identifier->name);
		}
	}
	if (match(Token::EXTENDS)) {
		parse_extends();
	}
	consume(Token::COLON, R"(Expected ":" after class declaration.)");

	if (!depth.ok) {
		// Too deep to take a body; the rest of the line is skipped by the
		// recovery of the class that contains this one.
		current_class = previous_class;
		complete_extents(n_class);
		return n_class;
	}

	const bool multiline = match(Token::NEWLINE);
	if (multiline && !consume(Token::INDENT, R"(Expected indented block after class declaration.)")) {
		current_class = previous_class;
		complete_extents(n_class);
		return n_class;
	}
	if (match(Token::EXTENDS)) {
		if (n_class->has_extends) {
			push_error(R"(Cannot use "extends" more than once in the same class.)");
		}
		parse_extends();
		end_statement("superclass");
	}
	parse_class_body(multiline);
	complete_extents(n_class);
	if (multiline) {
		consume(Token::DEDENT, R"(Missing unindent at the end of the class body.)");
	}
	current_class = previous_class;
	return n_class;
}

VXScriptParser::VariableNode *VXScriptParser::parse_variable(bool p_is_static) {
	return parse_variable(p_is_static, true);
}

VXScriptParser::VariableNode *VXScriptParser::parse_variable(bool p_is_static, bool p_allow_property) {
	VariableNode *variable = alloc_node<VariableNode>();
	if (!consume(Token::IDENTIFIER, R"(Expected variable name after "var".)")) {
		complete_extents(variable);
		return nullptr;
	}
	variable->identifier = parse_identifier();
	variable->export_name = String(variable->identifier->name);
	variable->is_static = p_is_static;

	if (match(Token::COLON)) {
		if (check(Token::NEWLINE)) {
			if (p_allow_property) {
				advance();
				return parse_property(variable, true);
			}
			push_error(R"(Expected type after ":")");
			complete_extents(variable);
			return nullptr;
		} else if (check(Token::EQUAL)) {
			variable->infer_type = true; // Infer type.
		} else {
			if (p_allow_property && check(Token::IDENTIFIER)) {
				const StringName name = StringName(current.literal);
				if (name == "get" || name == "set") {
					return parse_property(variable, false);
				}
			}
			variable->type_specifier = parse_type();
		}
	}

	if (match(Token::EQUAL)) {
		variable->initializer = parse_expression(false);
		if (variable->initializer == nullptr) {
			push_error(R"(Expected expression for variable initial value after "=".)");
		}
		variable->assignment_count++;
	}

	if (p_allow_property && match(Token::COLON)) {
		if (match(Token::NEWLINE)) {
			return parse_property(variable, true);
		}
		return parse_property(variable, false);
	}

	complete_extents(variable);
	end_statement("variable declaration");
	return variable;
}

VXScriptParser::VariableNode *VXScriptParser::parse_property(VariableNode *p_variable, bool p_need_indent) {
	if (p_need_indent && !consume(Token::INDENT, R"(Expected indented block for property after ":".)")) {
		complete_extents(p_variable);
		return nullptr;
	}

	if (!consume(Token::IDENTIFIER, R"(Expected "get" or "set" for property declaration.)")) {
		complete_extents(p_variable);
		return nullptr;
	}
	VariableNode *property = p_variable;
	IdentifierNode *function = parse_identifier();

	if (check(Token::EQUAL)) {
		property->accessor_style = VariableNode::ACCESSORS_NAMED;
	} else {
		property->accessor_style = VariableNode::ACCESSORS_INLINE;
		if (!p_need_indent) {
			push_error("Property with inline code must go to an indented block.");
		}
	}

	bool getter_used = false;
	bool setter_used = false;
	// Run with a loop because order doesn't matter.
	for (int i = 0; i < 2; i++) {
		if (function->name == "set") {
			if (setter_used) {
				push_error(R"(Properties can only have one setter.)");
			} else {
				parse_property_setter(property);
				setter_used = true;
			}
		} else if (function->name == "get") {
			if (getter_used) {
				push_error(R"(Properties can only have one getter.)");
			} else {
				parse_property_getter(property);
				getter_used = true;
			}
		} else {
			push_error(R"(Expected "get" or "set" for property declaration.)");
		}

		if (i == 0 && p_variable->accessor_style == VariableNode::ACCESSORS_NAMED) {
			if (match(Token::COMMA)) {
				// Consume potential newline.
				if (match(Token::NEWLINE)) {
					if (!p_need_indent) {
						push_error(R"(Inline setter/getter setting cannot span across multiple lines (use "\\"" if needed).)");
					}
				}
			} else {
				break;
			}
		}
		if (!match(Token::IDENTIFIER)) {
			break;
		}
		function = parse_identifier();
	}
	complete_extents(p_variable);

	if (p_variable->accessor_style == VariableNode::ACCESSORS_NAMED) {
		end_statement("property declaration");
	}
	if (p_need_indent) {
		consume(Token::DEDENT, R"(Expected end of indented block for property.)");
	}
	return property;
}

void VXScriptParser::parse_property_setter(VariableNode *p_variable) {
	switch (p_variable->accessor_style) {
		case VariableNode::ACCESSORS_INLINE: {
			FunctionNode *function = alloc_node<FunctionNode>();
			IdentifierNode *identifier = alloc_node<IdentifierNode>();
			complete_extents(identifier);
			identifier->name = StringName("@" + String(p_variable->identifier->name) + "_setter");
			function->identifier = identifier;
			function->is_static = p_variable->is_static;

			consume(Token::PARENTHESIS_OPEN, R"(Expected "(" after "set".)");

			ParameterNode *parameter = alloc_node<ParameterNode>();
			if (consume(Token::IDENTIFIER, R"(Expected parameter name after "(".)")) {
				reset_extents(parameter, previous);
				p_variable->setter_parameter = parse_identifier();
				parameter->identifier = p_variable->setter_parameter;
				function->parameter_index[parameter->identifier->name] = 0;
				function->parameters.push_back(parameter);
			}
			complete_extents(parameter);

			consume(Token::PARENTHESIS_CLOSE, R"*(Expected ")" after parameter name.)*");
			consume(Token::COLON, R"*(Expected ":" after ")".)*");

			FunctionNode *previous_function = current_function;
			current_function = function;
			if (p_variable->setter_parameter != nullptr) {
				SuiteNode *body = alloc_node<SuiteNode>();
				SuiteNode::Local local;
				local.type = SuiteNode::Local::PARAMETER;
				local.node = parameter;
				local.name = parameter->identifier->name;
				local.source_function = function;
				local.start_line = parameter->start_line;
				local.start_column = parameter->start_column;
				local.end_line = parameter->end_line;
				local.end_column = parameter->end_column;
				body->add_local(local);
				function->body = parse_suite("setter declaration", body);
				p_variable->setter = function;
			}
			current_function = previous_function;
			complete_extents(function);
		} break;
		case VariableNode::ACCESSORS_NAMED:
			consume(Token::EQUAL, R"(Expected "=" after "set")");
			if (consume(Token::IDENTIFIER, R"(Expected setter function name after "=".)")) {
				p_variable->setter_name = parse_identifier();
			}
			break;
		case VariableNode::ACCESSORS_NONE:
			break;
	}
}

void VXScriptParser::parse_property_getter(VariableNode *p_variable) {
	switch (p_variable->accessor_style) {
		case VariableNode::ACCESSORS_INLINE: {
			FunctionNode *function = alloc_node<FunctionNode>();
			if (match(Token::PARENTHESIS_OPEN)) {
				consume(Token::PARENTHESIS_CLOSE, R"*(Expected ")" after "get(".)*");
				consume(Token::COLON, R"*(Expected ":" after "get()".)*");
			} else {
				consume(Token::COLON, R"(Expected ":" or "(" after "get".)");
			}
			IdentifierNode *identifier = alloc_node<IdentifierNode>();
			complete_extents(identifier);
			identifier->name = StringName("@" + String(p_variable->identifier->name) + "_getter");
			function->identifier = identifier;
			function->is_static = p_variable->is_static;

			FunctionNode *previous_function = current_function;
			current_function = function;
			SuiteNode *body = alloc_node<SuiteNode>();
			function->body = parse_suite("getter declaration", body);
			p_variable->getter = function;
			current_function = previous_function;
			complete_extents(function);
		} break;
		case VariableNode::ACCESSORS_NAMED:
			consume(Token::EQUAL, R"(Expected "=" after "get")");
			if (consume(Token::IDENTIFIER, R"(Expected getter function name after "=".)")) {
				p_variable->getter_name = parse_identifier();
			}
			break;
		case VariableNode::ACCESSORS_NONE:
			break;
	}
}

VXScriptParser::ConstantNode *VXScriptParser::parse_constant(bool p_is_static) {
	ConstantNode *constant = alloc_node<ConstantNode>();
	if (!consume(Token::IDENTIFIER, R"(Expected constant name after "const".)")) {
		complete_extents(constant);
		return nullptr;
	}
	constant->identifier = parse_identifier();
	if (match(Token::COLON)) {
		if (check(Token::EQUAL)) {
			constant->infer_type = true; // Infer type.
		} else {
			constant->type_specifier = parse_type();
		}
	}
	if (!consume(Token::EQUAL, R"(Expected initializer after constant name.)")) {
		complete_extents(constant);
		return nullptr;
	}
	constant->initializer = parse_expression(false);
	if (constant->initializer == nullptr) {
		push_error(R"(Expected initializer expression for constant.)");
		complete_extents(constant);
		return nullptr;
	}
	complete_extents(constant);
	end_statement("constant declaration");
	return constant;
}

VXScriptParser::ParameterNode *VXScriptParser::parse_parameter() {
	if (!consume(Token::IDENTIFIER, R"(Expected parameter name.)")) {
		return nullptr;
	}
	ParameterNode *parameter = alloc_node<ParameterNode>();
	parameter->identifier = parse_identifier();

	if (match(Token::COLON)) {
		if (check(Token::EQUAL)) {
			parameter->infer_type = true; // Infer type.
			advance();
			parameter->initializer = parse_expression(false);
			complete_extents(parameter);
			return parameter;
		}
		parameter->type_specifier = parse_type();
	}
	if (match(Token::EQUAL)) {
		parameter->initializer = parse_expression(false); // Default value.
	}
	complete_extents(parameter);
	return parameter;
}

VXScriptParser::SignalNode *VXScriptParser::parse_signal(bool p_is_static) {
	SignalNode *signal = alloc_node<SignalNode>();
	if (!consume(Token::IDENTIFIER, R"(Expected signal name after "signal".)")) {
		complete_extents(signal);
		return nullptr;
	}
	signal->identifier = parse_identifier();

	if (check(Token::PARENTHESIS_OPEN)) {
		push_multiline(true);
		advance();
		do {
			if (check(Token::PARENTHESIS_CLOSE)) {
				break; // Allow trailing comma.
			}
			ParameterNode *parameter = parse_parameter();
			if (parameter == nullptr) {
				push_error("Expected signal parameter name.");
				break;
			}
			if (parameter->initializer != nullptr) {
				push_error(R"(Signal parameters cannot have a default value.)");
			}
			if (signal->parameter_index.has(parameter->identifier->name)) {
				push_error(vformat(R"(Parameter with name "%s" was already declared for this signal.)", parameter->identifier->name));
			} else {
				signal->parameter_index[parameter->identifier->name] = int(signal->parameters.size());
				signal->parameters.push_back(parameter);
			}
		} while (match(Token::COMMA) && !is_at_end());
		pop_multiline();
		consume(Token::PARENTHESIS_CLOSE, R"*(Expected closing ")" after signal parameters.)*");
	}
	complete_extents(signal);
	end_statement("signal declaration");
	return signal;
}

VXScriptParser::EnumNode *VXScriptParser::parse_enum(bool p_is_static) {
	EnumNode *enum_node = alloc_node<EnumNode>();
	bool named = false;
	if (match(Token::IDENTIFIER)) {
		enum_node->identifier = parse_identifier();
		named = true;
	}
	push_multiline(true);
	consume_lazy(Token::BRACE_OPEN, [&]() { return vformat(R"(Expected "{" after %s.)", named ? "enum name" : R"("enum")"); });

	HashMap<StringName, int> elements;
	do {
		if (check(Token::BRACE_CLOSE)) {
			break; // Allow trailing comma.
		}
		if (consume(Token::IDENTIFIER, R"(Expected identifier for enum key.)")) {
			EnumNode::Value item;
			IdentifierNode *identifier = parse_identifier();
			item.identifier = identifier;
			item.parent_enum = enum_node;
			item.line = previous.start_line;
			item.start_column = previous.start_column;
			item.end_column = previous.end_column;

			if (elements.has(identifier->name)) {
				push_error(vformat(R"(Name "%s" was already in this enum (at line %d).)", identifier->name, elements[identifier->name]), identifier);
			} else if (!named && current_class->member_index.has(identifier->name)) {
				push_error(vformat(R"(Name "%s" is already used as a class %s.)", identifier->name, ClassNode::Member::get_kind_name(current_class->member_by_name(identifier->name).type)));
			}
			elements[identifier->name] = item.line;

			if (match(Token::EQUAL)) {
				item.custom_value = parse_expression(false);
				if (item.custom_value == nullptr) {
					push_error(R"(Expected expression value after "=".)");
				}
			}
			item.index = int(enum_node->values.size());
			enum_node->values.push_back(item);
			if (!named) {
				// Values of an unnamed enum are members of the class itself.
				current_class->member_index[identifier->name] = int(current_class->members.size());
				ClassNode::Member member;
				member.type = ClassNode::Member::ENUM_VALUE;
				member.enum_value = item;
				current_class->members.push_back(member);
			}
		}
	} while (match(Token::COMMA));

	pop_multiline();
	consume(Token::BRACE_CLOSE, R"(Expected closing "}" for enum.)");
	complete_extents(enum_node);
	end_statement("enum");
	return enum_node;
}

VXScriptParser::FunctionNode *VXScriptParser::parse_function(bool p_is_static) {
	FunctionNode *function = alloc_node<FunctionNode>();
	function->is_static = p_is_static;

	if (!check(Token::IDENTIFIER)) {
		push_error(R"(Expected function name after "func".)");
		complete_extents(function);
		return nullptr;
	}
	advance();

	FunctionNode *previous_function = current_function;
	current_function = function;
	function->identifier = parse_identifier();

	SuiteNode *body = alloc_node<SuiteNode>();
	SuiteNode *previous_suite = current_suite;
	current_suite = body;

	push_multiline(true);
	consume(Token::PARENTHESIS_OPEN, R"(Expected opening "(" after function name.)");
	const bool has_body = parse_function_signature(function, body, "function");

	current_suite = previous_suite;
	if (has_body) {
		function->body = parse_suite("function declaration", body);
	} else {
		end_statement("bodyless function declaration");
		reset_extents(body, current);
		complete_extents(body);
		function->body = body;
	}
	current_function = previous_function;
	complete_extents(function);
	return function;
}

bool VXScriptParser::parse_function_signature(FunctionNode *p_function, SuiteNode *p_body, const char *p_type) {
	if (!check(Token::PARENTHESIS_CLOSE) && !is_at_end()) {
		bool default_used = false;
		do {
			if (check(Token::PARENTHESIS_CLOSE)) {
				break; // Allow trailing comma.
			}
			const bool is_rest = match(Token::PERIOD_PERIOD_PERIOD);
			ParameterNode *parameter = parse_parameter();
			if (parameter == nullptr) {
				break;
			}
			if (p_function->rest_parameter != nullptr) {
				push_error("Cannot have parameters after the rest parameter.");
				continue;
			}
			if (parameter->initializer != nullptr) {
				if (is_rest) {
					push_error("The rest parameter cannot have a default value.");
					continue;
				}
				default_used = true;
			} else if (default_used && !is_rest) {
				push_error("Cannot have mandatory parameters after optional parameters.");
				continue;
			}
			if (p_function->parameter_index.has(parameter->identifier->name)) {
				push_error(vformat(R"(Parameter with name "%s" was already declared for this %s.)", parameter->identifier->name, p_type));
				continue;
			}
			if (is_rest) {
				p_function->rest_parameter = parameter;
			} else {
				p_function->parameter_index[parameter->identifier->name] = int(p_function->parameters.size());
				p_function->parameters.push_back(parameter);
			}
			SuiteNode::Local local;
			local.type = SuiteNode::Local::PARAMETER;
			local.node = parameter;
			local.name = parameter->identifier->name;
			local.source_function = current_function;
			local.start_line = parameter->start_line;
			local.start_column = parameter->start_column;
			local.end_line = parameter->end_line;
			local.end_column = parameter->end_column;
			p_body->add_local(local);
		} while (match(Token::COMMA));
	}

	pop_multiline();
	consume_lazy(Token::PARENTHESIS_CLOSE, [&]() { return vformat(R"*(Expected closing ")" after %s parameters.)*", p_type); });

	if (match(Token::FORWARD_ARROW)) {
		p_function->return_type = parse_type(true);
		if (p_function->return_type == nullptr) {
			push_error(R"(Expected return type or "void" after "->".)");
		}
	}

	if (p_function->lambda == nullptr && p_function->identifier && p_function->identifier->name == "_static_init") {
		if (!p_function->is_static) {
			push_error(R"(Static constructor must be declared static.)");
		}
		if (!p_function->parameters.is_empty() || p_function->rest_parameter != nullptr) {
			push_error(R"(Static constructor cannot have parameters.)");
		}
		current_class->has_static_data = true;
	}

	if (strcmp(p_type, "lambda") == 0) {
		return consume(Token::COLON, R"(Expected ":" after lambda declaration.)");
	}
	return match(Token::COLON);
}
