// Suites and statements: blocks, locals, if/while/for, return, assert,
// break/continue, match with its patterns, and recovery from broken lines.

#include "modules/vxscript/vxscript_parser_node_aliases.h"

#include "core/error/error_macros.h"

#include <cstring>

VXScriptParser::SuiteNode *VXScriptParser::parse_suite(const char *p_context, SuiteNode *p_suite, bool p_for_lambda) {
	SuiteNode *suite = p_suite != nullptr ? p_suite : alloc_node<SuiteNode>();
	suite->parent_block = current_suite;
	suite->parent_function = current_function;
	current_suite = suite;
	if (!p_for_lambda && suite->parent_block != nullptr && suite->parent_block->is_in_loop) {
		suite->is_in_loop = true; // Lambda bodies never inherit it.
	}

	DepthGuard depth(this);
	if (!depth.ok) {
		current_suite = suite->parent_block;
		complete_extents(suite);
		if (p_for_lambda) {
			lambda_ended = true;
		}
		return suite;
	}

	bool multiline = false;
	if (match(Token::NEWLINE)) {
		multiline = true;
	}
	if (multiline) {
		if (!consume_lazy(Token::INDENT, [&]() { return vformat(R"(Expected indented block after %s.)", p_context); })) {
			current_suite = suite->parent_block;
			complete_extents(suite);
			return suite;
		}
	}
	reset_extents(suite, current);

	int error_count = 0;
	do {
		if (nesting_aborted || is_at_end() || (!multiline && previous.type == Token::SEMICOLON && check(Token::NEWLINE))) {
			break;
		}
		Node *statement = parse_statement();
		if (statement == nullptr) {
			if (error_count++ > 100) {
				push_error("Too many statement errors.", suite);
				break;
			}
			continue;
		}
		suite->statements.push_back(statement);
		register_local(statement);
	} while ((multiline || previous.type == Token::SEMICOLON) && !check(Token::DEDENT) && !lambda_ended && !is_at_end());

	complete_extents(suite);

	if (multiline) {
		if (!lambda_ended) {
			consume_lazy(Token::DEDENT, [&]() { return vformat(R"(Missing unindent at the end of %s.)", p_context); });
		} else {
			match(Token::DEDENT);
		}
	} else if (previous.type == Token::SEMICOLON) {
		consume_lazy(Token::NEWLINE, [&]() { return vformat(R"(Expected newline after ";" at the end of %s.)", p_context); });
	}

	if (p_for_lambda) {
		lambda_ended = true;
	}
	current_suite = suite->parent_block;
	return suite;
}

void VXScriptParser::register_local(Node *p_statement) {
	if (p_statement->type != Node::VARIABLE && p_statement->type != Node::CONSTANT) {
		return;
	}
	AssignableNode *declaration = static_cast<AssignableNode *>(p_statement);
	const StringName name = declaration->identifier->name;
	const SuiteNode::Local &existing = current_suite->get_local(name);
	if (existing.type != SuiteNode::Local::UNDEFINED) {
		String kind = existing.get_name();
		if (p_statement->type == Node::CONSTANT) {
			kind = existing.type == SuiteNode::Local::CONSTANT ? "constant" : "variable";
		}
		push_error(vformat(R"(There is already a %s named "%s" declared in this scope.)", kind, name), declaration->identifier);
	}
	SuiteNode::Local local;
	local.type = p_statement->type == Node::VARIABLE ? SuiteNode::Local::VARIABLE : SuiteNode::Local::CONSTANT;
	local.node = p_statement;
	local.name = name;
	local.source_function = current_function;
	local.start_line = p_statement->start_line;
	local.start_column = p_statement->start_column;
	local.end_line = p_statement->end_line;
	local.end_column = p_statement->end_column;
	current_suite->add_local(local);
}

Node *VXScriptParser::parse_statement() {
	Node *result = nullptr;
	const bool was_aborted = nesting_aborted;

	LocalVector<AnnotationNode *> annotations;
	if (current.type != Token::ANNOTATION) {
		take_pending_annotations(AnnotationInfo::STATEMENT, "", annotations);
	}

	bool unreachable = false;
	switch (current.type) {
		case Token::PASS: {
			advance();
			PassNode *pass = alloc_node<PassNode>();
			complete_extents(pass);
			result = pass;
			end_statement(R"("pass")");
		} break;
		case Token::VAR:
			advance();
			result = parse_variable(false, false);
			break;
		case Token::CONST:
			advance();
			result = parse_constant(false);
			break;
		case Token::IF:
			advance();
			result = parse_if();
			break;
		case Token::FOR:
			advance();
			result = parse_for();
			break;
		case Token::WHILE:
			advance();
			result = parse_while();
			break;
		case Token::MATCH:
			advance();
			result = parse_match();
			break;
		case Token::BREAK:
			advance();
			result = parse_break();
			break;
		case Token::CONTINUE:
			advance();
			result = parse_continue();
			break;
		case Token::RETURN:
			advance();
			result = parse_return();
			break;
		case Token::BREAKPOINT: {
			advance();
			BreakpointNode *breakpoint = alloc_node<BreakpointNode>();
			complete_extents(breakpoint);
			result = breakpoint;
			end_statement(R"("breakpoint")");
		} break;
		case Token::ASSERT:
			advance();
			result = parse_assert();
			break;
		case Token::ANNOTATION: {
			advance();
			AnnotationNode *annotation = parse_annotation(AnnotationInfo::STATEMENT | AnnotationInfo::STANDALONE);
			if (annotation == nullptr) {
				break;
			}
			if (annotation->applies_to(AnnotationInfo::STANDALONE)) {
				if (previous.type != Token::NEWLINE) {
					push_error(R"(Expected newline after a standalone annotation.)");
				}
				if (annotation->name == "@warning_ignore_start" || annotation->name == "@warning_ignore_restore") {
					annotation->apply(this, nullptr, nullptr);
				} else {
					push_error(R"(Unexpected standalone annotation.)");
				}
			} else {
				annotation_stack.push_back(annotation);
			}
			break;
		}
		default: {
			ExpressionNode *expression = parse_expression(true);
			if (expression == nullptr) {
				if (in_lambda) {
					// A token that cannot start an expression ends a lambda body.
					lambda_ended = true;
				} else {
					advance();
					push_error(vformat(R"(Expected statement, found "%s" instead.)", previous.get_name()));
				}
			} else {
				end_statement("expression");
			}
			result = expression;
			unreachable = expression == nullptr;
		} break;
	}
	(void)unreachable;
	resume_after_nesting_abort(was_aborted);

	if (result != nullptr) {
		for (AnnotationNode *annotation : annotations) {
			result->annotations.push_back(annotation);
		}
	}
	if (panic_mode) {
		synchronize();
	}
	return result;
}

VXScriptParser::ReturnNode *VXScriptParser::parse_return() {
	ReturnNode *return_node = alloc_node<ReturnNode>();
	if (!is_statement_end()) {
		if (current_function && current_function->identifier &&
				(current_function->identifier->name == "_init" || current_function->identifier->name == "_static_init")) {
			push_error(R"(Constructor cannot return a value.)");
		}
		return_node->return_value = parse_expression(false);
	} else if (in_lambda && !is_statement_end_token()) {
		// A lambda may return a value written right after "return" on the
		// line of the lambda itself.
		return_node->return_value = parse_expression(false);
	}
	complete_extents(return_node);
	current_suite->has_return = true;
	end_statement("return statement");
	return return_node;
}

VXScriptParser::BreakNode *VXScriptParser::parse_break() {
	if (!can_break) {
		push_error(R"(Cannot use "break" outside of a loop.)");
	}
	BreakNode *break_node = alloc_node<BreakNode>();
	complete_extents(break_node);
	end_statement(R"("break")");
	return break_node;
}

VXScriptParser::ContinueNode *VXScriptParser::parse_continue() {
	if (!can_continue) {
		push_error(R"(Cannot use "continue" outside of a loop.)");
	}
	current_suite->has_continue = true;
	ContinueNode *cont = alloc_node<ContinueNode>();
	complete_extents(cont);
	end_statement(R"("continue")");
	return cont;
}

VXScriptParser::AssertNode *VXScriptParser::parse_assert() {
	AssertNode *assert = alloc_node<AssertNode>();
	push_multiline(true);
	if (!match(Token::PARENTHESIS_OPEN)) {
		push_error(R"(Expected "(" after "assert".)");
	}
	assert->condition = parse_expression(false);
	if (assert->condition == nullptr) {
		push_error("Expected expression to assert.");
		pop_multiline();
		complete_extents(assert);
		return nullptr;
	}
	if (match(Token::COMMA) && !check(Token::PARENTHESIS_CLOSE)) {
		assert->message = parse_expression(false);
		if (assert->message == nullptr) {
			push_error(R"(Expected error message for assert after ",".)");
			pop_multiline();
			complete_extents(assert);
			return nullptr;
		}
		match(Token::COMMA); // Trailing comma.
	}
	pop_multiline();
	consume(Token::PARENTHESIS_CLOSE, R"*(Expected ")" after assert expression.)*");
	complete_extents(assert);
	end_statement(R"("assert")");
	return assert;
}

VXScriptParser::IfNode *VXScriptParser::parse_if(const char *p_token) {
	IfNode *if_node = alloc_node<IfNode>();
	if_node->condition = parse_expression(false);
	if (if_node->condition == nullptr) {
		push_error(vformat(R"(Expected conditional expression after "%s".)", p_token));
	}
	consume_lazy(Token::COLON, [&]() { return vformat(R"(Expected ":" after "%s" condition.)", p_token); });

	if_node->true_block = parse_suite(strcmp(p_token, "elif") == 0 ? R"("elif" block)" : R"("if" block)");
	if_node->true_block->parent_if = if_node;
	if (if_node->true_block->has_continue) {
		current_suite->has_continue = true;
	}

	if (match(Token::ELIF)) {
		// An elif is an if inside the else block.
		SuiteNode *else_block = alloc_node<SuiteNode>();
		else_block->parent_function = current_function;
		else_block->parent_block = current_suite;
		else_block->is_in_loop = current_suite->is_in_loop;
		SuiteNode *previous_suite = current_suite;
		current_suite = else_block;
		IfNode *elif = parse_if("elif");
		else_block->statements.push_back(elif);
		complete_extents(else_block);
		if_node->false_block = else_block;
		current_suite = previous_suite;
	} else if (match(Token::ELSE)) {
		consume(Token::COLON, R"(Expected ":" after "else".)");
		if_node->false_block = parse_suite(R"("else" block)");
	}
	complete_extents(if_node);

	if (if_node->false_block != nullptr && if_node->false_block->has_return && if_node->true_block->has_return) {
		current_suite->has_return = true;
	}
	if (if_node->false_block != nullptr && if_node->false_block->has_continue) {
		current_suite->has_continue = true;
	}
	return if_node;
}

VXScriptParser::WhileNode *VXScriptParser::parse_while() {
	WhileNode *while_node = alloc_node<WhileNode>();
	while_node->condition = parse_expression(false);
	if (while_node->condition == nullptr) {
		push_error(R"(Expected conditional expression after "while".)");
	}
	consume(Token::COLON, R"(Expected ":" after "while" condition.)");

	const bool could_break = can_break;
	const bool could_continue = can_continue;
	can_break = true;
	can_continue = true;

	SuiteNode *suite = alloc_node<SuiteNode>();
	suite->is_in_loop = true;
	while_node->loop = parse_suite(R"("while" block)", suite);
	complete_extents(while_node);

	can_break = could_break;
	can_continue = could_continue;
	return while_node;
}

VXScriptParser::ForNode *VXScriptParser::parse_for() {
	ForNode *n_for = alloc_node<ForNode>();
	if (consume(Token::IDENTIFIER, R"(Expected loop variable name after "for".)")) {
		n_for->variable = parse_identifier();
	}
	if (match(Token::COLON)) {
		n_for->datatype_specifier = parse_type();
		if (n_for->datatype_specifier == nullptr) {
			push_error(R"(Expected type specifier after ":".)");
		}
	}
	if (n_for->datatype_specifier == nullptr) {
		consume(Token::IN, R"(Expected "in" or ":" after "for" variable name.)");
	} else {
		consume(Token::IN, R"(Expected "in" after "for" variable type specifier.)");
	}
	n_for->list = parse_expression(false);
	if (n_for->list == nullptr) {
		push_error(R"(Expected iterable after "in".)");
	}
	consume(Token::COLON, R"(Expected ":" after "for" condition.)");

	const bool could_break = can_break;
	const bool could_continue = can_continue;
	can_break = true;
	can_continue = true;

	SuiteNode *suite = alloc_node<SuiteNode>();
	if (n_for->variable) {
		const SuiteNode::Local &existing = current_suite->get_local(n_for->variable->name);
		if (existing.type != SuiteNode::Local::UNDEFINED) {
			push_error(vformat(R"(There is already a %s named "%s" declared in this scope.)", existing.get_name(), n_for->variable->name), n_for->variable);
		}
		SuiteNode::Local local;
		local.type = SuiteNode::Local::FOR_VARIABLE;
		local.node = n_for->variable;
		local.name = n_for->variable->name;
		local.source_function = current_function;
		local.start_line = n_for->variable->start_line;
		local.start_column = n_for->variable->start_column;
		local.end_line = n_for->variable->end_line;
		local.end_column = n_for->variable->end_column;
		suite->add_local(local);
	}
	suite->is_in_loop = true;
	n_for->loop = parse_suite(R"("for" block)", suite);
	complete_extents(n_for);

	can_break = could_break;
	can_continue = could_continue;
	return n_for;
}

// ---- match ----

VXScriptParser::MatchNode *VXScriptParser::parse_match() {
	MatchNode *match_node = alloc_node<MatchNode>();
	match_node->test = parse_expression(false);
	if (match_node->test == nullptr) {
		push_error(R"(Expected expression to test after "match".)");
	}
	consume(Token::COLON, R"(Expected ":" after "match" expression.)");
	consume(Token::NEWLINE, R"(Expected a newline after "match" statement.)");

	if (!consume(Token::INDENT, R"(Expected an indented block after "match" statement.)")) {
		complete_extents(match_node);
		return match_node;
	}
	if (check(Token::DEDENT) || is_at_end()) {
		complete_extents(match_node);
		consume(Token::DEDENT, R"(Expected an indented block after "match" statement.)");
		return match_node;
	}

	bool all_have_return = true;
	bool have_wildcard = false;
	LocalVector<AnnotationNode *> pending;

	while (!is_at_end() && !nesting_aborted) {
		if (match(Token::PASS)) {
			consume(Token::NEWLINE, R"(Expected newline after "pass".)");
		} else if (match(Token::ANNOTATION)) {
			AnnotationNode *annotation = parse_annotation(AnnotationInfo::STATEMENT);
			if (annotation != nullptr) {
				if (annotation->name == "@warning_ignore") {
					pending.push_back(annotation);
				} else {
					push_error(vformat(R"(Annotation "%s" is not allowed in this level.)", annotation->name), annotation);
				}
			}
		} else {
			MatchBranchNode *branch = parse_match_branch();
			for (AnnotationNode *annotation : pending) {
				branch->annotations.push_back(annotation);
			}
			pending.clear();
			have_wildcard = have_wildcard || branch->has_wildcard;
			all_have_return = all_have_return && branch->block->has_return;
			match_node->branches.push_back(branch);
		}
		if (check(Token::DEDENT)) {
			break;
		}
	}

	complete_extents(match_node);
	consume(Token::DEDENT, R"(Expected an indented block after "match" statement.)");

	if (all_have_return && have_wildcard) {
		current_suite->has_return = true;
	}
	for (AnnotationNode *annotation : pending) {
		push_error(vformat(R"(Annotation "%s" does not precede a valid target, so it will have no effect.)", annotation->name), annotation);
	}
	return match_node;
}

void VXScriptParser::add_pattern_binds(SuiteNode *p_suite, PatternNode *p_pattern) {
	for (const KeyValue<StringName, IdentifierNode *> &E : p_pattern->binds) {
		SuiteNode::Local local;
		local.type = SuiteNode::Local::PATTERN_BIND;
		local.node = E.value;
		local.name = E.key;
		local.source_function = current_function;
		local.start_line = E.value->start_line;
		local.start_column = E.value->start_column;
		local.end_line = E.value->end_line;
		local.end_column = E.value->end_column;
		p_suite->add_local(local);
	}
}

VXScriptParser::MatchBranchNode *VXScriptParser::parse_match_branch() {
	MatchBranchNode *branch = alloc_node<MatchBranchNode>();
	reset_extents(branch, current);

	bool has_bind = false;
	do {
		PatternNode *pattern = parse_match_pattern();
		if (pattern == nullptr) {
			continue;
		}
		if (!branch->patterns.is_empty() && (has_bind || !pattern->binds.is_empty())) {
			push_error(R"(Cannot use a variable bind with multiple patterns.)");
		}
		if (!pattern->binds.is_empty()) {
			has_bind = true;
		}
		if (pattern->pattern_type == PatternNode::PT_REST) {
			push_error(R"(Rest pattern can only be used inside array and dictionary patterns.)");
		} else if (pattern->pattern_type == PatternNode::PT_BIND || pattern->pattern_type == PatternNode::PT_WILDCARD) {
			branch->has_wildcard = true;
		}
		branch->patterns.push_back(pattern);
	} while (match(Token::COMMA));

	if (branch->patterns.is_empty()) {
		push_error(R"(No pattern found for "match" branch.)");
	}

	bool has_guard = false;
	if (match(Token::WHEN)) {
		has_guard = true;
		branch->guard_body = alloc_node<SuiteNode>();
		if (!branch->patterns.is_empty()) {
			add_pattern_binds(branch->guard_body, branch->patterns[0]);
		}
		SuiteNode *parent_block = current_suite;
		branch->guard_body->parent_block = parent_block;
		current_suite = branch->guard_body;

		ExpressionNode *guard = parse_expression(false);
		if (guard == nullptr) {
			push_error(R"(Expected expression for pattern guard after "when".)");
		} else {
			branch->guard_body->statements.push_back(guard);
		}
		current_suite = parent_block;
		complete_extents(branch->guard_body);
		branch->has_wildcard = false; // A guarded branch never matches everything.
	}

	if (!consume_lazy(Token::COLON, [&]() { return vformat(R"(Expected ":"%s after "match" %s.)", has_guard ? "" : R"( or "when")", has_guard ? "pattern guard" : "patterns"); })) {
		// An empty block keeps the branch usable; resume on the next line.
		branch->block = alloc_recursive_node<SuiteNode>();
		branch->block->parent_block = current_suite;
		branch->block->is_in_loop = current_suite->is_in_loop;
		branch->block->parent_function = current_function;
		complete_extents(branch);
		while (!is_at_end() && !match(Token::NEWLINE)) {
			advance();
		}
		return branch;
	}

	SuiteNode *suite = alloc_node<SuiteNode>();
	if (!branch->patterns.is_empty()) {
		add_pattern_binds(suite, branch->patterns[0]);
	}
	branch->block = parse_suite("match pattern block", suite);
	complete_extents(branch);
	return branch;
}

VXScriptParser::PatternNode *VXScriptParser::parse_match_pattern(PatternNode *p_root_pattern) {
	DepthGuard depth(this);
	if (!depth.ok) {
		return nullptr;
	}
	PatternNode *pattern = alloc_node<PatternNode>();
	reset_extents(pattern, current);
	PatternNode *root = p_root_pattern != nullptr ? p_root_pattern : pattern;

	switch (current.type) {
		case Token::VAR: {
			advance();
			if (!consume(Token::IDENTIFIER, R"(Expected bind name after "var".)")) {
				complete_extents(pattern);
				return nullptr;
			}
			pattern->pattern_type = PatternNode::PT_BIND;
			pattern->bind = parse_identifier();
			const StringName name = pattern->bind->name;
			if (p_root_pattern != nullptr && p_root_pattern->has_bind(name)) {
				push_error(vformat(R"(Bind variable name "%s" was already used in this pattern.)", name));
				complete_extents(pattern);
				return nullptr;
			}
			if (current_suite->has_local(name)) {
				push_error(vformat(R"(There's already a %s named "%s" in this scope.)", current_suite->get_local(name).get_name(), name));
				complete_extents(pattern);
				return nullptr;
			}
			root->binds[name] = pattern->bind;
		} break;
		case Token::UNDERSCORE:
			advance();
			pattern->pattern_type = PatternNode::PT_WILDCARD;
			break;
		case Token::PERIOD_PERIOD:
			advance();
			pattern->pattern_type = PatternNode::PT_REST;
			break;
		case Token::BRACKET_OPEN: {
			push_multiline(true);
			advance();
			pattern->pattern_type = PatternNode::PT_ARRAY;
			while (!check(Token::BRACKET_CLOSE) && !is_at_end()) {
				PatternNode *sub_pattern = parse_match_pattern(root);
				if (sub_pattern != nullptr) {
					if (pattern->rest_used) {
						push_error(R"(The ".." pattern must be the last element in the pattern array.)");
					} else if (sub_pattern->pattern_type == PatternNode::PT_REST) {
						pattern->rest_used = true;
					}
					pattern->array.push_back(sub_pattern);
				}
				if (!match(Token::COMMA)) {
					break;
				}
			}
			consume(Token::BRACKET_CLOSE, R"(Expected "]" to close the array pattern.)");
			pop_multiline();
		} break;
		case Token::BRACE_OPEN: {
			push_multiline(true);
			advance();
			pattern->pattern_type = PatternNode::PT_DICTIONARY;
			do {
				if (check(Token::BRACE_CLOSE) || is_at_end()) {
					break;
				}
				if (match(Token::PERIOD_PERIOD)) {
					if (pattern->rest_used) {
						push_error(R"(The ".." pattern must be the last element in the pattern dictionary.)");
					} else {
						PatternNode *sub_pattern = alloc_node<PatternNode>();
						complete_extents(sub_pattern);
						sub_pattern->pattern_type = PatternNode::PT_REST;
						PatternNode::Pair pair;
						pair.value_pattern = sub_pattern;
						pattern->dictionary.push_back(pair);
						pattern->rest_used = true;
					}
					continue;
				}
				ExpressionNode *key = parse_expression(false);
				if (key == nullptr) {
					push_error(R"(Expected expression as key for dictionary pattern.)");
				}
				if (match(Token::COLON)) {
					PatternNode *sub_pattern = parse_match_pattern(root);
					if (sub_pattern == nullptr) {
						continue;
					}
					if (pattern->rest_used) {
						push_error(R"(The ".." pattern must be the last element in the pattern dictionary.)");
					} else if (sub_pattern->pattern_type == PatternNode::PT_REST) {
						push_error(R"(The ".." pattern cannot be used as a value.)");
					} else {
						PatternNode::Pair pair;
						pair.key = key;
						pair.value_pattern = sub_pattern;
						pattern->dictionary.push_back(pair);
					}
				} else {
					PatternNode::Pair pair; // Key-only entry.
					pair.key = key;
					pattern->dictionary.push_back(pair);
				}
			} while (match(Token::COMMA));
			consume(Token::BRACE_CLOSE, R"(Expected "}" to close the dictionary pattern.)");
			pop_multiline();
		} break;
		default: {
			ExpressionNode *expression = parse_expression(false);
			if (expression == nullptr) {
				push_error(R"(Expected expression for match pattern.)");
				complete_extents(pattern);
				return nullptr;
			}
			if (expression->type == Node::LITERAL) {
				pattern->pattern_type = PatternNode::PT_LITERAL;
				pattern->literal = static_cast<LiteralNode *>(expression);
			} else {
				pattern->pattern_type = PatternNode::PT_EXPRESSION;
				pattern->expression = expression;
			}
		} break;
	}
	complete_extents(pattern);
	return pattern;
}
