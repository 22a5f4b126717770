// Expressions: the rule table and the precedence-climbing driver, operators,
// operands, calls, subscripts, node paths, types, casts and lambdas.

#include "modules/vxscript/vxscript_parser_node_aliases.h"

#include "core/error/error_macros.h"
#include "core/string/node_path.h"
#include "core/string/print_string.h"
#include "core/variant/variant_internal.h"


VXScriptParser::ParseRule *VXScriptParser::get_rule(Token::Type p_token_type) {
	// Built once (thread-safe static initialisation), indexed by token kind.
	static ParseRule *rules = [] {
		static ParseRule table[Token::TK_MAX];
		auto set = [](Token::Type p_type, ParseFunction p_prefix, ParseFunction p_infix, Precedence p_precedence) {
			table[p_type] = { p_prefix, p_infix, p_precedence };
		};
		set(Token::IDENTIFIER, &VXScriptParser::parse_identifier, nullptr, PREC_NONE);
		set(Token::LITERAL, &VXScriptParser::parse_literal, nullptr, PREC_NONE);
		for (Token::Type t : { Token::LESS, Token::LESS_EQUAL, Token::GREATER, Token::GREATER_EQUAL, Token::EQUAL_EQUAL, Token::BANG_EQUAL }) {
			set(t, nullptr, &VXScriptParser::parse_binary_operator, PREC_COMPARISON);
		}
		set(Token::AND, nullptr, &VXScriptParser::parse_binary_operator, PREC_LOGIC_AND);
		set(Token::AMPERSAND_AMPERSAND, nullptr, &VXScriptParser::parse_binary_operator, PREC_LOGIC_AND);
		set(Token::OR, nullptr, &VXScriptParser::parse_binary_operator, PREC_LOGIC_OR);
		set(Token::PIPE_PIPE, nullptr, &VXScriptParser::parse_binary_operator, PREC_LOGIC_OR);
		set(Token::NOT, &VXScriptParser::parse_unary_operator, &VXScriptParser::parse_binary_not_in_operator, PREC_CONTENT_TEST);
		set(Token::BANG, &VXScriptParser::parse_unary_operator, nullptr, PREC_NONE);
		set(Token::TILDE, &VXScriptParser::parse_unary_operator, nullptr, PREC_NONE);
		set(Token::AMPERSAND, nullptr, &VXScriptParser::parse_binary_operator, PREC_BIT_AND);
		set(Token::PIPE, nullptr, &VXScriptParser::parse_binary_operator, PREC_BIT_OR);
		set(Token::CARET, nullptr, &VXScriptParser::parse_binary_operator, PREC_BIT_XOR);
		set(Token::LESS_LESS, nullptr, &VXScriptParser::parse_binary_operator, PREC_BIT_SHIFT);
		set(Token::GREATER_GREATER, nullptr, &VXScriptParser::parse_binary_operator, PREC_BIT_SHIFT);
		set(Token::PLUS, &VXScriptParser::parse_unary_operator, &VXScriptParser::parse_binary_operator, PREC_ADDITION_SUBTRACTION);
		set(Token::MINUS, &VXScriptParser::parse_unary_operator, &VXScriptParser::parse_binary_operator, PREC_ADDITION_SUBTRACTION);
		set(Token::STAR, nullptr, &VXScriptParser::parse_binary_operator, PREC_FACTOR);
		set(Token::SLASH, nullptr, &VXScriptParser::parse_binary_operator, PREC_FACTOR);
		set(Token::PERCENT, &VXScriptParser::parse_get_node, &VXScriptParser::parse_binary_operator, PREC_FACTOR);
		set(Token::STAR_STAR, nullptr, &VXScriptParser::parse_binary_operator, PREC_POWER);
		for (Token::Type t : { Token::EQUAL, Token::PLUS_EQUAL, Token::MINUS_EQUAL, Token::STAR_EQUAL, Token::STAR_STAR_EQUAL, Token::SLASH_EQUAL,
					 Token::PERCENT_EQUAL, Token::LESS_LESS_EQUAL, Token::GREATER_GREATER_EQUAL, Token::AMPERSAND_EQUAL, Token::PIPE_EQUAL, Token::CARET_EQUAL }) {
			set(t, nullptr, &VXScriptParser::parse_assignment, PREC_ASSIGNMENT);
		}
		set(Token::IF, nullptr, &VXScriptParser::parse_ternary_operator, PREC_TERNARY);
		set(Token::AS, nullptr, &VXScriptParser::parse_cast, PREC_CAST);
		set(Token::AWAIT, &VXScriptParser::parse_await, nullptr, PREC_NONE);
		set(Token::FUNC, &VXScriptParser::parse_lambda, nullptr, PREC_NONE);
		set(Token::IN, nullptr, &VXScriptParser::parse_binary_operator, PREC_CONTENT_TEST);
		set(Token::IS, nullptr, &VXScriptParser::parse_type_test, PREC_TYPE_TEST);
		set(Token::PRELOAD, &VXScriptParser::parse_preload, nullptr, PREC_NONE);
		set(Token::SELF, &VXScriptParser::parse_self, nullptr, PREC_NONE);
		set(Token::SUPER, &VXScriptParser::parse_call, nullptr, PREC_NONE);
		set(Token::YIELD, &VXScriptParser::parse_yield, nullptr, PREC_NONE);
		set(Token::BRACKET_OPEN, &VXScriptParser::parse_array, &VXScriptParser::parse_subscript, PREC_SUBSCRIPT);
		set(Token::BRACE_OPEN, &VXScriptParser::parse_dictionary, nullptr, PREC_NONE);
		set(Token::PARENTHESIS_OPEN, &VXScriptParser::parse_grouping, &VXScriptParser::parse_call, PREC_CALL);
		set(Token::PERIOD, nullptr, &VXScriptParser::parse_attribute, PREC_ATTRIBUTE);
		set(Token::DOLLAR, &VXScriptParser::parse_get_node, nullptr, PREC_NONE);
		set(Token::QUESTION_MARK, nullptr, &VXScriptParser::parse_invalid_token, PREC_CAST);
		return table;
	}();
	return &rules[p_token_type];
}

ExpressionNode *VXScriptParser::parse_expression(bool p_can_assign, bool p_stop_on_assign) {
	return parse_precedence(PREC_ASSIGNMENT, p_can_assign, p_stop_on_assign);
}

ExpressionNode *VXScriptParser::parse_precedence(Precedence p_precedence, bool p_can_assign, bool p_stop_on_assign) {
	DepthGuard depth(this);
	if (!depth.ok) {
		return nullptr;
	}

	// Brackets make the inside free-form; the handler that consumes the
	// closing token pops this.
	Token::Type token_type = current.type;
	if (token_type == Token::PARENTHESIS_OPEN || token_type == Token::BRACKET_OPEN || token_type == Token::BRACE_OPEN) {
		push_multiline(true);
	}
	if (current.is_identifier()) {
		token_type = Token::IDENTIFIER;
	}
	ParseFunction prefix_rule = get_rule(token_type)->prefix;
	if (prefix_rule == nullptr) {
		if (token_type == Token::PARENTHESIS_OPEN || token_type == Token::BRACKET_OPEN || token_type == Token::BRACE_OPEN) {
			pop_multiline(); // Unreachable with the table as it is, kept balanced anyway.
		}
		return nullptr; // The caller says what it expected.
	}

	advance();
	ExpressionNode *previous_operand = (this->*prefix_rule)(nullptr, p_can_assign);

	while (previous_operand != nullptr && !nesting_aborted && p_precedence <= get_rule(current.type)->precedence) {
		if (lambda_ended || (p_stop_on_assign && current.type == Token::EQUAL)) {
			break;
		}
		token_type = current.type;
		if (token_type == Token::PARENTHESIS_OPEN || token_type == Token::BRACKET_OPEN) {
			push_multiline(true);
		}
		advance();
		ParseFunction infix_rule = get_rule(token_type)->infix;
		previous_operand = (this->*infix_rule)(previous_operand, p_can_assign);
	}
	return previous_operand;
}

// ---- Operands ----

ExpressionNode *VXScriptParser::parse_literal(ExpressionNode *p_previous_operand, bool p_can_assign) {
	if (previous.type != Token::LITERAL) {
		push_error("Parser bug: parsing literal node without literal token.");
		ERR_FAIL_V_MSG(nullptr, "Parser bug: parsing literal node without literal token.");
	}
	LiteralNode *literal = alloc_node<LiteralNode>();
	// The token is spent: its value moves into the node (a text literal
	// would otherwise be counted up now and down with the token).
	literal->value = std::move(previous.literal);
	reset_extents(literal, p_previous_operand);
	update_extents(literal);
	complete_extents(literal);
	return literal;
}

VXScriptParser::LiteralNode *VXScriptParser::parse_literal() {
	return static_cast<LiteralNode *>(parse_literal(nullptr, false));
}

ExpressionNode *VXScriptParser::parse_self(ExpressionNode *p_previous_operand, bool p_can_assign) {
	if (current_function && current_function->is_static) {
		push_error(R"(Cannot use "self" inside a static function.)");
	}
	SelfNode *self = alloc_node<SelfNode>();
	complete_extents(self);
	self->current_class = current_class;
	return self;
}

ExpressionNode *VXScriptParser::parse_identifier(ExpressionNode *p_previous_operand, bool p_can_assign) {
	if (!previous.is_identifier()) {
		ERR_FAIL_V_MSG(nullptr, "Parser bug: parsing identifier node without identifier token.");
	}
	IdentifierNode *identifier = alloc_node<IdentifierNode>();
	complete_extents(identifier);
	if (previous.literal.get_type() == Variant::STRING_NAME) {
		// The token is spent: its name moves into the node, saving a count
		// up now and a count down when the token is overwritten.
		identifier->name = std::move(*VariantInternal::get_string_name(&previous.literal));
	} else {
		identifier->name = StringName(previous.literal);
	}
	if (identifier->name == StringName()) {
		print_line("Empty identifier found.");
	}
	identifier->suite = current_suite;

	// Locals bind while parsing, so a name is only a local after its
	// declaration, and a lambda body sees the function that declared it.
	const SuiteNode::Local *found = current_suite != nullptr ? current_suite->find_local(identifier->name) : nullptr;
	if (found != nullptr) {
		const SuiteNode::Local &declaration = *found;
		identifier->source_function = declaration.source_function;
		switch (declaration.type) {
			case SuiteNode::Local::CONSTANT:
				identifier->source = IdentifierNode::LOCAL_CONSTANT;
				identifier->source_node = declaration.node;
				static_cast<ConstantNode *>(declaration.node)->usage_count++;
				break;
			case SuiteNode::Local::VARIABLE:
				identifier->source = IdentifierNode::LOCAL_VARIABLE;
				identifier->source_node = declaration.node;
				static_cast<VariableNode *>(declaration.node)->usage_count++;
				break;
			case SuiteNode::Local::PARAMETER:
				identifier->source = IdentifierNode::FUNCTION_PARAMETER;
				identifier->source_node = declaration.node;
				static_cast<ParameterNode *>(declaration.node)->usage_count++;
				break;
			case SuiteNode::Local::FOR_VARIABLE:
				identifier->source = IdentifierNode::LOCAL_ITERATOR;
				identifier->source_node = declaration.node;
				static_cast<IdentifierNode *>(declaration.node)->usages++;
				break;
			case SuiteNode::Local::PATTERN_BIND:
				identifier->source = IdentifierNode::LOCAL_BIND;
				identifier->source_node = declaration.node;
				static_cast<IdentifierNode *>(declaration.node)->usages++;
				break;
			case SuiteNode::Local::UNDEFINED:
				ERR_FAIL_V_MSG(nullptr, "Undefined local found.");
		}
	}
	return identifier;
}

VXScriptParser::IdentifierNode *VXScriptParser::parse_identifier() {
	return static_cast<IdentifierNode *>(parse_identifier(nullptr, false));
}

ExpressionNode *VXScriptParser::parse_await(ExpressionNode *p_previous_operand, bool p_can_assign) {
	AwaitNode *await = alloc_node<AwaitNode>();
	ExpressionNode *element = parse_precedence(PREC_AWAIT, false);
	if (element == nullptr) {
		push_error(R"(Expected signal or coroutine after "await".)");
	}
	await->to_await = element;
	complete_extents(await);
	if (current_function) { // Awaits at class level mark nothing.
		current_function->is_coroutine = true;
	}
	return await;
}

ExpressionNode *VXScriptParser::parse_array(ExpressionNode *p_previous_operand, bool p_can_assign) {
	ArrayNode *array = alloc_node<ArrayNode>();
	if (!check(Token::BRACKET_CLOSE)) {
		do {
			if (check(Token::BRACKET_CLOSE)) {
				break; // Allow trailing comma.
			}
			ExpressionNode *element = parse_expression(false);
			if (element == nullptr) {
				push_error(R"(Expected expression as array element.)");
			} else {
				array->elements.push_back(element);
			}
		} while (match(Token::COMMA) && !is_at_end());
	}
	pop_multiline();
	consume(Token::BRACKET_CLOSE, R"(Expected closing "]" after array elements.)");
	complete_extents(array);
	return array;
}

ExpressionNode *VXScriptParser::parse_dictionary(ExpressionNode *p_previous_operand, bool p_can_assign) {
	DictionaryNode *dictionary = alloc_node<DictionaryNode>();
	bool decided_style = false;
	if (!check(Token::BRACE_CLOSE)) {
		do {
			if (check(Token::BRACE_CLOSE)) {
				break; // Allow trailing comma.
			}
			// A Lua-style key is followed by "=", which must not be read as
			// an assignment.
			ExpressionNode *key = parse_expression(false, true);
			if (key == nullptr) {
				push_error(R"(Expected expression as dictionary key.)");
			}
			if (!decided_style) {
				switch (current.type) {
					case Token::COLON:
						dictionary->style = DictionaryNode::COLON_SEPARATED;
						break;
					case Token::EQUAL:
						dictionary->style = DictionaryNode::LUA_TABLE;
						break;
					default:
						push_error(R"(Expected ":" or "=" after dictionary key.)");
						break;
				}
				decided_style = true;
			}
			switch (dictionary->style) {
				case DictionaryNode::LUA_TABLE:
					if (key != nullptr && key->type != Node::IDENTIFIER && key->type != Node::LITERAL) {
						push_error(R"(Expected identifier or string as Lua-style dictionary key (e.g "{ key = value }").)");
					}
					if (key != nullptr && key->type == Node::LITERAL && static_cast<LiteralNode *>(key)->value.get_type() != Variant::STRING) {
						push_error(R"(Expected identifier or string as Lua-style dictionary key (e.g "{ key = value }").)");
					}
					if (!match(Token::EQUAL)) {
						if (match(Token::COLON)) {
							push_error(R"(Expected "=" after dictionary key. Mixing dictionary styles is not allowed.)");
							advance(); // Consume wrong separator anyway.
						} else {
							push_error(R"(Expected "=" after dictionary key.)");
						}
					}
					if (key != nullptr) {
						key->is_constant = true;
						if (key->type == Node::IDENTIFIER) {
							key->reduced_value = static_cast<IdentifierNode *>(key)->name;
						} else if (key->type == Node::LITERAL) {
							key->reduced_value = StringName(String(static_cast<LiteralNode *>(key)->value));
						}
					}
					break;
				case DictionaryNode::COLON_SEPARATED:
					if (!match(Token::COLON)) {
						if (match(Token::EQUAL)) {
							push_error(R"(Expected ":" after dictionary key. Mixing dictionary styles is not allowed.)");
							advance(); // Consume wrong separator anyway.
						} else {
							push_error(R"(Expected ":" after dictionary key.)");
						}
					}
					break;
			}

			ExpressionNode *value = parse_expression(false);
			if (value == nullptr) {
				push_error(R"(Expected expression as dictionary value.)");
			}
			if (key != nullptr || value != nullptr) {
				// A missing half becomes a nil placeholder so the entry
				// keeps its place.
				DictionaryNode::Pair pair;
				pair.key = key ? key : alloc_recursive_node<LiteralNode>();
				pair.value = value ? value : alloc_recursive_node<LiteralNode>();
				dictionary->elements.push_back(pair);
			}
		} while (match(Token::COMMA) && !is_at_end());
	}
	pop_multiline();
	consume(Token::BRACE_CLOSE, R"(Expected closing "}" after dictionary elements.)");
	complete_extents(dictionary);
	return dictionary;
}

ExpressionNode *VXScriptParser::parse_grouping(ExpressionNode *p_previous_operand, bool p_can_assign) {
	ExpressionNode *grouped = parse_expression(false);
	pop_multiline();
	if (grouped == nullptr) {
		push_error(R"(Expected grouping expression.)");
	} else {
		consume(Token::PARENTHESIS_CLOSE, R"*(Expected closing ")" after grouping expression.)*");
	}
	return grouped;
}

// ---- Operators ----

ExpressionNode *VXScriptParser::parse_unary_operator(ExpressionNode *p_previous_operand, bool p_can_assign) {
	const Token::Type op_type = previous.type;
	UnaryOpNode *operation = alloc_node<UnaryOpNode>();
	switch (op_type) {
		case Token::MINUS:
			operation->operation = UnaryOpNode::OP_NEGATIVE;
			operation->variant_op = Variant::OP_NEGATE;
			operation->operand = parse_precedence(PREC_SIGN, false);
			if (operation->operand == nullptr) {
				push_error(R"(Expected expression after "-" operator.)");
			}
			break;
		case Token::PLUS:
			operation->operation = UnaryOpNode::OP_POSITIVE;
			operation->variant_op = Variant::OP_POSITIVE;
			operation->operand = parse_precedence(PREC_SIGN, false);
			if (operation->operand == nullptr) {
				push_error(R"(Expected expression after "+" operator.)");
			}
			break;
		case Token::TILDE:
			operation->operation = UnaryOpNode::OP_COMPLEMENT;
			operation->variant_op = Variant::OP_BIT_NEGATE;
			operation->operand = parse_precedence(PREC_BIT_NOT, false);
			if (operation->operand == nullptr) {
				push_error(R"(Expected expression after "~" operator.)");
			}
			break;
		case Token::NOT:
		case Token::BANG:
			operation->operation = UnaryOpNode::OP_LOGIC_NOT;
			operation->variant_op = Variant::OP_NOT;
			operation->operand = parse_precedence(PREC_LOGIC_NOT, false);
			if (operation->operand == nullptr) {
				push_error(vformat(R"(Expected expression after "%s" operator.)", op_type == Token::NOT ? "not" : "!"));
			}
			break;
		default:
			complete_extents(operation);
			return nullptr; // Unreachable through the rule table.
	}
	complete_extents(operation);
	return operation;
}

ExpressionNode *VXScriptParser::parse_binary_not_in_operator(ExpressionNode *p_previous_operand, bool p_can_assign) {
	// "not" as an infix operator: only "not in" is valid.
	UnaryOpNode *operation = alloc_node<UnaryOpNode>();
	reset_extents(operation, p_previous_operand);
	update_extents(operation);
	consume(Token::IN, R"(Expected "in" after "not" in content-test operator.)");
	ExpressionNode *in_operation = parse_binary_operator(p_previous_operand, p_can_assign);
	operation->operation = UnaryOpNode::OP_LOGIC_NOT;
	operation->variant_op = Variant::OP_NOT;
	operation->operand = in_operation;
	complete_extents(operation);
	return operation;
}

ExpressionNode *VXScriptParser::parse_binary_operator(ExpressionNode *p_previous_operand, bool p_can_assign) {
	const Token op = previous;
	BinaryOpNode *operation = alloc_node<BinaryOpNode>();
	reset_extents(operation, p_previous_operand);
	update_extents(operation);

	const Precedence precedence = Precedence(get_rule(op.type)->precedence + 1);
	operation->left_operand = p_previous_operand;
	operation->right_operand = parse_precedence(precedence, false);
	complete_extents(operation);
	if (operation->right_operand == nullptr) {
		push_error(vformat(R"(Expected expression after "%s" operator.)", op.get_name()));
	}

	struct Binding {
		BinaryOpNode::OpType operation;
		Variant::Operator variant_op;
	};
	Binding binding;
	switch (op.type) {
		case Token::PLUS:
			binding = { BinaryOpNode::OP_ADDITION, Variant::OP_ADD };
			break;
		case Token::MINUS:
			binding = { BinaryOpNode::OP_SUBTRACTION, Variant::OP_SUBTRACT };
			break;
		case Token::STAR:
			binding = { BinaryOpNode::OP_MULTIPLICATION, Variant::OP_MULTIPLY };
			break;
		case Token::SLASH:
			binding = { BinaryOpNode::OP_DIVISION, Variant::OP_DIVIDE };
			break;
		case Token::PERCENT:
			binding = { BinaryOpNode::OP_MODULO, Variant::OP_MODULE };
			break;
		case Token::STAR_STAR:
			binding = { BinaryOpNode::OP_POWER, Variant::OP_POWER };
			break;
		case Token::LESS_LESS:
			binding = { BinaryOpNode::OP_BIT_LEFT_SHIFT, Variant::OP_SHIFT_LEFT };
			break;
		case Token::GREATER_GREATER:
			binding = { BinaryOpNode::OP_BIT_RIGHT_SHIFT, Variant::OP_SHIFT_RIGHT };
			break;
		case Token::AMPERSAND:
			binding = { BinaryOpNode::OP_BIT_AND, Variant::OP_BIT_AND };
			break;
		case Token::PIPE:
			binding = { BinaryOpNode::OP_BIT_OR, Variant::OP_BIT_OR };
			break;
		case Token::CARET:
			binding = { BinaryOpNode::OP_BIT_XOR, Variant::OP_BIT_XOR };
			break;
		case Token::AND:
		case Token::AMPERSAND_AMPERSAND:
			binding = { BinaryOpNode::OP_LOGIC_AND, Variant::OP_AND };
			break;
		case Token::OR:
		case Token::PIPE_PIPE:
			binding = { BinaryOpNode::OP_LOGIC_OR, Variant::OP_OR };
			break;
		case Token::IN:
			binding = { BinaryOpNode::OP_CONTENT_TEST, Variant::OP_IN };
			break;
		case Token::EQUAL_EQUAL:
			binding = { BinaryOpNode::OP_COMP_EQUAL, Variant::OP_EQUAL };
			break;
		case Token::BANG_EQUAL:
			binding = { BinaryOpNode::OP_COMP_NOT_EQUAL, Variant::OP_NOT_EQUAL };
			break;
		case Token::LESS:
			binding = { BinaryOpNode::OP_COMP_LESS, Variant::OP_LESS };
			break;
		case Token::LESS_EQUAL:
			binding = { BinaryOpNode::OP_COMP_LESS_EQUAL, Variant::OP_LESS_EQUAL };
			break;
		case Token::GREATER:
			binding = { BinaryOpNode::OP_COMP_GREATER, Variant::OP_GREATER };
			break;
		case Token::GREATER_EQUAL:
			binding = { BinaryOpNode::OP_COMP_GREATER_EQUAL, Variant::OP_GREATER_EQUAL };
			break;
		default:
			return nullptr; // "not" without "in": the right side was read, no node.
	}
	operation->operation = binding.operation;
	operation->variant_op = binding.variant_op;
	return operation;
}

ExpressionNode *VXScriptParser::parse_ternary_operator(ExpressionNode *p_previous_operand, bool p_can_assign) {
	// Only the "if" has been consumed; "a if c else b" nests to the right.
	TernaryOpNode *operation = alloc_node<TernaryOpNode>();
	reset_extents(operation, p_previous_operand);
	update_extents(operation);
	operation->true_expr = p_previous_operand;
	operation->condition = parse_precedence(PREC_TERNARY, false);
	if (operation->condition == nullptr) {
		push_error(R"(Expected expression as ternary condition after "if".)");
	}
	consume(Token::ELSE, R"(Expected "else" after ternary operator condition.)");
	operation->false_expr = parse_precedence(PREC_TERNARY, false);
	if (operation->false_expr == nullptr) {
		push_error(R"(Expected expression after "else".)");
	}
	complete_extents(operation);
	return operation;
}

ExpressionNode *VXScriptParser::parse_assignment(ExpressionNode *p_previous_operand, bool p_can_assign) {
	if (!p_can_assign) {
		push_error("Assignment is not allowed inside an expression.");
		return parse_expression(false); // Return the following expression.
	}
	if (p_previous_operand == nullptr) {
		return parse_expression(false);
	}
	switch (p_previous_operand->type) {
		case Node::IDENTIFIER:
		case Node::SUBSCRIPT:
			break;
		default:
			push_error(R"(Only identifier, attribute access, and subscription access can be used as assignment target.)");
			return parse_expression(false); // Return the following expression.
	}

	AssignmentNode *assignment = alloc_node<AssignmentNode>();
	reset_extents(assignment, p_previous_operand);
	update_extents(assignment);

	struct Binding {
		AssignmentNode::Operation operation;
		Variant::Operator variant_op;
	};
	Binding binding = { AssignmentNode::OP_NONE, Variant::OP_MAX };
	switch (previous.type) {
		case Token::EQUAL:
			break;
		case Token::PLUS_EQUAL:
			binding = { AssignmentNode::OP_ADDITION, Variant::OP_ADD };
			break;
		case Token::MINUS_EQUAL:
			binding = { AssignmentNode::OP_SUBTRACTION, Variant::OP_SUBTRACT };
			break;
		case Token::STAR_EQUAL:
			binding = { AssignmentNode::OP_MULTIPLICATION, Variant::OP_MULTIPLY };
			break;
		case Token::STAR_STAR_EQUAL:
			binding = { AssignmentNode::OP_POWER, Variant::OP_POWER };
			break;
		case Token::SLASH_EQUAL:
			binding = { AssignmentNode::OP_DIVISION, Variant::OP_DIVIDE };
			break;
		case Token::PERCENT_EQUAL:
			binding = { AssignmentNode::OP_MODULO, Variant::OP_MODULE };
			break;
		case Token::LESS_LESS_EQUAL:
			binding = { AssignmentNode::OP_BIT_SHIFT_LEFT, Variant::OP_SHIFT_LEFT };
			break;
		case Token::GREATER_GREATER_EQUAL:
			binding = { AssignmentNode::OP_BIT_SHIFT_RIGHT, Variant::OP_SHIFT_RIGHT };
			break;
		case Token::AMPERSAND_EQUAL:
			binding = { AssignmentNode::OP_BIT_AND, Variant::OP_BIT_AND };
			break;
		case Token::PIPE_EQUAL:
			binding = { AssignmentNode::OP_BIT_OR, Variant::OP_BIT_OR };
			break;
		case Token::CARET_EQUAL:
			binding = { AssignmentNode::OP_BIT_XOR, Variant::OP_BIT_XOR };
			break;
		default:
			break; // Unreachable through the rule table.
	}
	assignment->operation = binding.operation;
	assignment->variant_op = binding.variant_op;
	assignment->assignee = p_previous_operand;
	assignment->assigned_value = parse_expression(false);
	if (assignment->assigned_value == nullptr) {
		push_error(R"(Expected an expression after "=".)");
	}
	complete_extents(assignment);
	return assignment;
}

ExpressionNode *VXScriptParser::parse_yield(ExpressionNode *p_previous_operand, bool p_can_assign) {
	push_error(R"("yield" was removed in Vexlo 4. Use "await" instead.)");
	return nullptr;
}

ExpressionNode *VXScriptParser::parse_invalid_token(ExpressionNode *p_previous_operand, bool p_can_assign) {
	if (previous.type == Token::QUESTION_MARK) {
		push_error(R"(Unexpected "?" in source. If you want a ternary operator, use "truthy_value if true_condition else falsy_value".)");
		return p_previous_operand;
	}
	return nullptr;
}

// ---- Attribute access, subscripts, calls ----

ExpressionNode *VXScriptParser::parse_attribute(ExpressionNode *p_previous_operand, bool p_can_assign) {
	SubscriptNode *attribute = alloc_node<SubscriptNode>();
	reset_extents(attribute, p_previous_operand);
	update_extents(attribute);
	attribute->base = p_previous_operand;

	// Any keyword may name a member after ".".
	if (current.is_node_name_part()) {
		current.type = Token::IDENTIFIER;
	}
	if (!consume(Token::IDENTIFIER, R"(Expected identifier after "." for attribute access.)")) {
		complete_extents(attribute);
		return attribute;
	}
	attribute->is_attribute = true;
	attribute->attribute = parse_identifier();
	complete_extents(attribute);
	return attribute;
}

ExpressionNode *VXScriptParser::parse_subscript(ExpressionNode *p_previous_operand, bool p_can_assign) {
	SubscriptNode *subscript = alloc_node<SubscriptNode>();
	reset_extents(subscript, p_previous_operand);
	update_extents(subscript);
	subscript->base = p_previous_operand;
	subscript->index = parse_expression(false);
	if (subscript->index == nullptr) {
		push_error(R"(Expected expression after "[".)");
	}
	pop_multiline();
	consume(Token::BRACKET_CLOSE, R"(Expected "]" after subscription index.)");
	complete_extents(subscript);
	return subscript;
}

ExpressionNode *VXScriptParser::parse_call(ExpressionNode *p_previous_operand, bool p_can_assign) {
	CallNode *call = alloc_node<CallNode>();
	reset_extents(call, p_previous_operand);
	if (previous.type == Token::SUPER) {
		call->is_super = true;
		if (check(Token::PARENTHESIS_OPEN)) {
			// Implicit call of the same function in the base class.
			push_multiline(true);
			advance();
			if (current_function == nullptr) {
				push_error(R"(Cannot use implicit "super" call outside of a function.)");
				pop_multiline();
				complete_extents(call);
				return nullptr;
			}
			call->function_name = current_function->identifier ? current_function->identifier->name : StringName("<anonymous>");
		} else {
			consume(Token::PERIOD, R"(Expected "." or "(" after "super".)");
			if (!consume(Token::IDENTIFIER, R"(Expected function name after ".".)")) {
				complete_extents(call);
				return nullptr;
			}
			IdentifierNode *identifier = parse_identifier();
			call->callee = identifier;
			call->function_name = identifier->name;
			if (!check(Token::PARENTHESIS_OPEN)) {
				push_error(R"(Expected "(" after function name.)");
				complete_extents(call);
				return nullptr;
			}
			push_multiline(true);
			advance();
		}
	} else {
		call->callee = p_previous_operand;
		if (call->callee == nullptr) {
			push_error(R"*(Cannot call on an expression. Use ".call()" if it's a Callable.)*");
		} else if (call->callee->type == Node::IDENTIFIER) {
			call->function_name = static_cast<IdentifierNode *>(call->callee)->name;
		} else if (call->callee->type == Node::SUBSCRIPT && static_cast<SubscriptNode *>(call->callee)->is_attribute) {
			SubscriptNode *attribute = static_cast<SubscriptNode *>(call->callee);
			if (attribute->attribute) {
				call->function_name = attribute->attribute->name;
			}
		} else {
			push_error(R"*(Cannot call on an expression. Use ".call()" if it's a Callable.)*");
		}
	}

	if (!check(Token::PARENTHESIS_CLOSE)) {
		do {
			if (check(Token::PARENTHESIS_CLOSE)) {
				break; // Allow trailing comma.
			}
			ExpressionNode *argument = parse_expression(false);
			if (argument == nullptr) {
				push_error(R"(Expected expression as the function argument.)");
			} else {
				call->arguments.push_back(argument);
			}
		} while (match(Token::COMMA));
	}
	pop_multiline();
	consume(Token::PARENTHESIS_CLOSE, R"*(Expected closing ")" after call arguments.)*");
	complete_extents(call);
	return call;
}

ExpressionNode *VXScriptParser::parse_get_node(ExpressionNode *p_previous_operand, bool p_can_assign) {
	const bool string_part = check(Token::LITERAL) && current.literal.get_type() == Variant::STRING;
	if (!current.is_node_name_part() && !string_part && !check(Token::SLASH) && !check(Token::PERCENT)) {
		push_error(vformat(R"(Expected node path as string or identifier after "%s".)", previous.get_name()));
		return nullptr;
	}

	GetNodeNode *get_node = alloc_node<GetNodeNode>();
	if (previous.type == Token::DOLLAR) {
		if (check(Token::SLASH)) {
			advance(); // A path from the root.
		}
	} else {
		get_node->use_dollar = false;
	}

	enum PathState {
		PATH_STATE_START,
		PATH_STATE_SLASH,
		PATH_STATE_PERCENT,
		PATH_STATE_NODE_NAME,
	} path_state = PATH_STATE_START;

	for (;;) {
		// The token consumed last ("$", "%" or "/") decides what may follow.
		if (previous.type == Token::PERCENT) {
			if (path_state == PATH_STATE_PERCENT || path_state == PATH_STATE_NODE_NAME) {
				push_error(R"("%" is only valid in the beginning of a node name (either after "$" or after "/"))");
				complete_extents(get_node);
				return nullptr;
			}
			get_node->full_path += "%";
			path_state = PATH_STATE_PERCENT;
		} else if (previous.type == Token::SLASH) {
			if (path_state == PATH_STATE_SLASH || path_state == PATH_STATE_PERCENT) {
				push_error(R"("/" is only valid at the beginning of the path or after a node name.)");
				complete_extents(get_node);
				return nullptr;
			}
			get_node->full_path += "/";
			path_state = PATH_STATE_SLASH;
		}

		if (check(Token::LITERAL) || current.is_node_name_part()) {
			advance();
			if (previous.type == Token::LITERAL) {
				if (previous.literal.get_type() != Variant::STRING) {
					const char *after = path_state == PATH_STATE_SLASH ? "/" : (path_state == PATH_STATE_PERCENT ? "%" : "$");
					push_error(vformat(R"(Expected node path as string or identifier after "%s".)", after));
					complete_extents(get_node);
					return nullptr;
				}
			}
			get_node->full_path += String(previous.literal);
			if (!check(Token::SLASH) && !check(Token::PERCENT)) {
				complete_extents(get_node);
				return get_node;
			}
			path_state = PATH_STATE_NODE_NAME;
		} else if (!check(Token::SLASH) && !check(Token::PERCENT)) {
			push_error(vformat(R"(Unexpected "%s" in node path.)", current.get_name()));
			complete_extents(get_node);
			return nullptr;
		}
		advance(); // The "/" or "%".
	}
}

ExpressionNode *VXScriptParser::parse_preload(ExpressionNode *p_previous_operand, bool p_can_assign) {
	PreloadNode *preload = alloc_node<PreloadNode>();
	preload->resolved_path = "<missing path>";
	push_multiline(true);
	consume(Token::PARENTHESIS_OPEN, R"(Expected "(" after "preload".)");
	preload->path = parse_expression(false);
	if (preload->path == nullptr) {
		push_error(R"(Expected resource path after "(".)");
	}
	match(Token::COMMA); // Trailing comma.
	pop_multiline();
	consume(Token::PARENTHESIS_CLOSE, R"*(Expected ")" after preload path.)*");
	complete_extents(preload);
	return preload;
}

// ---- Types, casts, type tests ----

VXScriptParser::TypeNode *VXScriptParser::parse_type(bool p_allow_void) {
	DepthGuard depth(this);
	if (!depth.ok) {
		return nullptr;
	}
	TypeNode *type = alloc_node<TypeNode>();
	if (!match(Token::IDENTIFIER)) {
		if (match(Token::VOID)) {
			if (p_allow_void) {
				complete_extents(type);
				return type; // An empty chain means void.
			}
			push_error(R"("void" is only allowed for a function return type.)");
		}
		complete_extents(type);
		return nullptr;
	}
	type->type_chain.push_back(parse_identifier());

	if (match(Token::BRACKET_OPEN)) {
		// Element types, only after a single name.
		int index = 0;
		do {
			TypeNode *container_type = parse_type(false);
			if (container_type == nullptr) {
				push_error(vformat(R"(Expected type for collection after "%s".)", index == 0 ? "[" : ","));
				complete_extents(type);
				consume(Token::BRACKET_CLOSE, R"(Expected closing "]" after collection type.)");
				return nullptr;
			}
			if (!container_type->container_types.is_empty()) {
				push_error("Nested typed collections are not supported.");
			} else {
				type->container_types.push_back(container_type);
			}
			index++;
		} while (match(Token::COMMA));
		consume(Token::BRACKET_CLOSE, R"(Expected closing "]" after collection type.)");
		complete_extents(type);
		return type;
	}

	while (match(Token::PERIOD)) {
		if (consume(Token::IDENTIFIER, R"(Expected inner type name after ".".)")) {
			type->type_chain.push_back(parse_identifier());
		}
	}
	complete_extents(type);
	return type;
}

ExpressionNode *VXScriptParser::parse_cast(ExpressionNode *p_previous_operand, bool p_can_assign) {
	CastNode *cast = alloc_node<CastNode>();
	reset_extents(cast, p_previous_operand);
	update_extents(cast);
	cast->operand = p_previous_operand;
	cast->cast_type = parse_type();
	complete_extents(cast);
	if (cast->cast_type == nullptr) {
		push_error(R"(Expected type specifier after "as".)");
		return p_previous_operand;
	}
	return cast;
}

ExpressionNode *VXScriptParser::parse_type_test(ExpressionNode *p_previous_operand, bool p_can_assign) {
	UnaryOpNode *not_node = nullptr;
	if (match(Token::NOT)) {
		not_node = alloc_node<UnaryOpNode>();
		not_node->operation = UnaryOpNode::OP_LOGIC_NOT;
		not_node->variant_op = Variant::OP_NOT;
		reset_extents(not_node, p_previous_operand);
		update_extents(not_node);
	}
	TypeTestNode *type_test = alloc_node<TypeTestNode>();
	reset_extents(type_test, p_previous_operand);
	update_extents(type_test);
	type_test->operand = p_previous_operand;
	type_test->test_type = parse_type();
	complete_extents(type_test);

	if (not_node != nullptr) {
		not_node->operand = type_test;
		complete_extents(not_node);
	}
	if (type_test->test_type == nullptr) {
		push_error(not_node ? R"(Expected type specifier after "is not".)" : R"(Expected type specifier after "is".)");
	}
	return not_node ? static_cast<ExpressionNode *>(not_node) : type_test;
}

// ---- Lambdas ----

ExpressionNode *VXScriptParser::parse_lambda(ExpressionNode *p_previous_operand, bool p_can_assign) {
	LambdaNode *lambda = alloc_node<LambdaNode>();
	lambda->parent_function = current_function;
	lambda->parent_lambda = current_lambda;

	FunctionNode *function = alloc_node<FunctionNode>();
	function->lambda = lambda;
	function->is_static = current_function != nullptr ? current_function->is_static : false;

	if (match(Token::IDENTIFIER)) {
		function->identifier = parse_identifier();
	}

	// A body written inside brackets is still indentation-sensitive; its
	// levels are measured on their own and the outer ones restored after.
	const bool multiline_context = multiline_stack[multiline_stack.size() - 1];
	push_multiline(false);
	if (multiline_context) {
		tokenizer->push_expression_indented_block();
	}

	push_multiline(true); // For the parameters.
	if (function->identifier) {
		consume(Token::PARENTHESIS_OPEN, R"(Expected opening "(" after lambda name.)");
	} else {
		consume(Token::PARENTHESIS_OPEN, R"(Expected opening "(" after "func".)");
	}

	FunctionNode *previous_function = current_function;
	current_function = function;
	LambdaNode *previous_lambda = current_lambda;
	current_lambda = lambda;

	SuiteNode *body = alloc_node<SuiteNode>();
	body->parent_function = current_function;
	body->parent_block = current_suite;
	SuiteNode *previous_suite = current_suite;
	current_suite = body;

	parse_function_signature(function, body, "lambda");

	current_suite = previous_suite;

	const bool previous_in_lambda = in_lambda;
	in_lambda = true;
	// Loops around the lambda are out of reach of its body.
	const bool previous_can_break = can_break;
	const bool previous_can_continue = can_continue;
	can_break = false;
	can_continue = false;

	function->body = parse_suite("lambda declaration", body, true);
	complete_extents(function);
	complete_extents(lambda);

	pop_multiline();

	if (multiline_context) {
		// Line-structure tokens from the end of the body mean nothing once
		// back inside the brackets.
		while (current.type == Token::NEWLINE || current.type == Token::INDENT || current.type == Token::DEDENT) {
			current = tokenizer->scan();
		}
		tokenizer->pop_expression_indented_block();
	}

	current_function = previous_function;
	current_lambda = previous_lambda;
	in_lambda = previous_in_lambda;
	can_break = previous_can_break;
	can_continue = previous_can_continue;
	lambda->function = function;
	return lambda;
}
