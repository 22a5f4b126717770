// Function bodies statement by statement: suites and their types, returns
// against the declared type, control flow, loops and match patterns.

#include "modules/vxscript/vxscript_analyzer.h"

using DataType = VXScriptParser::DataType;

void VXScriptAnalyzer::resolve_node(Node *p_node, bool p_is_root) {
	ERR_FAIL_NULL_MSG(p_node, "Trying to resolve type of a null node.");
	DepthGuard guard(this, p_node);
	if (!guard.ok) {
		return;
	}
	switch (p_node->type) {
		case Node::NONE:
		case Node::BREAK:
		case Node::BREAKPOINT:
		case Node::CONTINUE:
		case Node::ENUM:
		case Node::FUNCTION:
		case Node::PASS:
		case Node::SIGNAL:
			break;
		case Node::ANNOTATION:
			resolve_annotation(static_cast<VXScriptParser::AnnotationNode *>(p_node));
			break;
		case Node::ASSERT:
			resolve_assert(static_cast<VXScriptParser::AssertNode *>(p_node));
			break;
		case Node::CLASS: {
			ClassNode *c = static_cast<ClassNode *>(p_node);
			if (resolve_class_inheritance(c, true) == OK) {
				resolve_class_interface(c, true);
				resolve_class_body(c, true);
			}
		} break;
		case Node::CONSTANT:
			resolve_constant(static_cast<VXScriptParser::ConstantNode *>(p_node), true);
			break;
		case Node::FOR:
			resolve_for(static_cast<VXScriptParser::ForNode *>(p_node));
			break;
		case Node::IF:
			resolve_if(static_cast<VXScriptParser::IfNode *>(p_node));
			break;
		case Node::MATCH:
			resolve_match(static_cast<VXScriptParser::MatchNode *>(p_node));
			break;
		case Node::MATCH_BRANCH:
			resolve_match_branch(static_cast<VXScriptParser::MatchBranchNode *>(p_node), nullptr);
			break;
		case Node::PARAMETER:
			resolve_parameter(static_cast<VXScriptParser::ParameterNode *>(p_node));
			break;
		case Node::PATTERN:
			resolve_match_pattern(static_cast<VXScriptParser::PatternNode *>(p_node), nullptr);
			break;
		case Node::RETURN:
			resolve_return(static_cast<VXScriptParser::ReturnNode *>(p_node));
			break;
		case Node::SUITE:
			resolve_suite(static_cast<SuiteNode *>(p_node), p_is_root);
			break;
		case Node::TYPE:
			resolve_datatype(static_cast<TypeNode *>(p_node));
			break;
		case Node::VARIABLE:
			resolve_variable(static_cast<VXScriptParser::VariableNode *>(p_node), true);
			break;
		case Node::WHILE:
			resolve_while(static_cast<VXScriptParser::WhileNode *>(p_node));
			break;
		default:
			if (p_node->is_expression()) {
				reduce_expression(static_cast<ExpressionNode *>(p_node), p_is_root);
			}
			break;
	}
}

void VXScriptAnalyzer::resolve_suite(SuiteNode *p_suite, bool p_is_root) {
	for (Node *statement : p_suite->statements) {
		if (statement == nullptr) {
			continue;
		}
		for (VXScriptParser::AnnotationNode *annotation : statement->annotations) {
			resolve_annotation(annotation);
			annotation->apply(parser, statement, nullptr);
		}
		resolve_node(statement, p_is_root);
		resolve_pending_lambda_bodies();
		merge_statement_type_into_suite(p_suite, statement);
	}
}

void VXScriptAnalyzer::resolve_function_body(FunctionNode *p_function, bool p_is_lambda) {
	if (p_function->body_resolved) {
		return;
	}
	p_function->body_resolved = true;
	if (p_function->body == nullptr || p_function->body->statements.is_empty()) {
		if (p_is_lambda) {
			push_error(R"~(A lambda function must have a ":" followed by a body.)~", p_function);
		} else if (!p_function->is_abstract) {
			push_error(R"~(A function must either have a ":" followed by a body, or be marked as "@abstract".)~", p_function);
		}
		return;
	}
	if (p_function->is_abstract) {
		push_error("An abstract function cannot have a body.", p_function->body);
		return;
	}
	if (!p_function->signature_resolved) {
		resolve_function_signature(p_function, nullptr, p_is_lambda);
	}
	FunctionNode *saved_function = parser->current_function;
	const bool saved_static = static_context;
	parser->current_function = p_function;
	static_context = p_function->is_static;
	depth_reported = false;

	resolve_suite(p_function->body, true);

	const DataType function_type = p_function->get_datatype();
	const DataType body_type = p_function->body->get_datatype();
	if (!function_type.is_hard_type()) {
		if (is_set(body_type)) {
			p_function->set_datatype(body_type);
		}
	} else if (!(function_type.kind == DataType::BUILTIN && function_type.builtin_type == Variant::NIL) && !p_function->body->has_return &&
			(p_is_lambda || p_function->identifier == nullptr || p_function->identifier->name != StringName("_init"))) {
		push_error("Not all code paths return a value.", p_function);
	}
	parser->current_function = saved_function;
	static_context = saved_static;
}

void VXScriptAnalyzer::resolve_return(VXScriptParser::ReturnNode *p_return) {
	FunctionNode *function = parser->current_function;
	const DataType expected = function != nullptr ? function->get_datatype() : DataType();
	DataType result;
	if (p_return->return_value == nullptr) {
		result = make_builtin_type(Variant::NIL);
		result.is_constant = true;
	} else if (function != nullptr && expected.is_hard_type() && expected.kind == DataType::BUILTIN && expected.builtin_type == Variant::NIL) {
		if (p_return->return_value->type == Node::CALL && !p_return->return_value->reduced) {
			p_return->return_value->reduced = true;
			reduce_call(static_cast<VXScriptParser::CallNode *>(p_return->return_value), false, true);
			if (p_return->return_value->get_datatype().kind == DataType::UNRESOLVED) {
				p_return->return_value->set_datatype(make_variant_type());
			}
		} else {
			reduce_expression(p_return->return_value);
			push_error("A void function cannot return a value.", p_return);
		}
		p_return->void_return = true;
		result = make_builtin_type(Variant::NIL);
		result.is_constant = true;
		p_return->set_datatype(result);
		return;
	} else {
		reduce_expression(p_return->return_value);
		if (function != nullptr) {
			type_container_literal(p_return->return_value, expected);
			if (expected.is_hard_type() && p_return->return_value->is_constant) {
				fit_constant_to_type(p_return->return_value, expected, "return", false);
			}
		}
		result = p_return->return_value->get_datatype();
	}
	if (function != nullptr && expected.is_hard_type() && !expected.is_variant() && is_set(result)) {
		if (result.is_variant() || !result.is_hard_type()) {
			p_return->use_return_conversion = true;
		} else if (!check_type_compatibility(expected, result, true)) {
			if (check_type_compatibility(result, expected)) {
				p_return->use_return_conversion = true;
			} else {
				push_error(vformat(R"~(Cannot return value of type "%s" because the function return type is "%s".)~", result.to_string(), expected.to_string()), p_return);
			}
		} else if (!check_type_compatibility(expected, result)) {
			p_return->use_return_conversion = true;
		}
	}
	p_return->set_datatype(result);
}

void VXScriptAnalyzer::resolve_if(VXScriptParser::IfNode *p_if) {
	reduce_expression(p_if->condition);
	if (p_if->true_block != nullptr) {
		resolve_suite(p_if->true_block);
		p_if->set_datatype(p_if->true_block->get_datatype());
	}
	if (p_if->false_block != nullptr) {
		resolve_suite(p_if->false_block);
	}
}

void VXScriptAnalyzer::resolve_while(VXScriptParser::WhileNode *p_while) {
	reduce_expression(p_while->condition);
	if (p_while->loop != nullptr) {
		resolve_suite(p_while->loop);
		p_while->set_datatype(p_while->loop->get_datatype());
	}
}

static bool packed_element(Variant::Type p_type, Variant::Type &r_element) {
	switch (p_type) {
		case Variant::PACKED_BYTE_ARRAY:
		case Variant::PACKED_INT32_ARRAY:
		case Variant::PACKED_INT64_ARRAY:
			r_element = Variant::INT;
			return true;
		case Variant::PACKED_FLOAT32_ARRAY:
		case Variant::PACKED_FLOAT64_ARRAY:
			r_element = Variant::FLOAT;
			return true;
		case Variant::PACKED_STRING_ARRAY:
			r_element = Variant::STRING;
			return true;
		case Variant::PACKED_VECTOR2_ARRAY:
			r_element = Variant::VECTOR2;
			return true;
		case Variant::PACKED_VECTOR3_ARRAY:
			r_element = Variant::VECTOR3;
			return true;
		case Variant::PACKED_COLOR_ARRAY:
			r_element = Variant::COLOR;
			return true;
		case Variant::PACKED_VECTOR4_ARRAY:
			r_element = Variant::VECTOR4;
			return true;
		default:
			return false;
	}
}

void VXScriptAnalyzer::resolve_for(VXScriptParser::ForNode *p_for) {
	DataType element = make_variant_type();
	if (p_for->list != nullptr) {
		const bool is_range = p_for->list->type == Node::CALL && static_cast<VXScriptParser::CallNode *>(p_for->list)->callee != nullptr &&
				static_cast<VXScriptParser::CallNode *>(p_for->list)->callee->type == Node::IDENTIFIER &&
				static_cast<IdentifierNode *>(static_cast<VXScriptParser::CallNode *>(p_for->list)->callee)->name == StringName("range");
		reduce_expression(p_for->list);
		const DataType list = p_for->list->get_datatype();
		if (is_range) {
			const int count = int(static_cast<VXScriptParser::CallNode *>(p_for->list)->arguments.size());
			if (count == 0) {
				push_error(R"~(Invalid call for "range()" function. Expected at least 1 argument, none given.)~", p_for->list);
			} else if (count > 3) {
				push_error(vformat(R"~(Invalid call for "range()" function. Expected at most 3 arguments, %d given.)~", int64_t(count)), p_for->list);
			}
			element = make_builtin_type(Variant::INT, DataType::ANNOTATED_INFERRED);
		} else if (list.is_variant()) {
			element = make_variant_type();
		} else if (list.has_container_element_type(0) && list.builtin_type == Variant::ARRAY) {
			element = list.get_container_element_type(0);
			element.type_source = list.type_source;
		} else {
			Variant::Type packed;
			const Variant::Type builtin = list.builtin_type;
			if (packed_element(builtin, packed)) {
				element = make_builtin_type(packed, list.type_source);
			} else if (builtin == Variant::INT || builtin == Variant::FLOAT || builtin == Variant::STRING) {
				element = make_builtin_type(builtin, list.type_source);
			} else if (builtin == Variant::VECTOR2 || builtin == Variant::VECTOR3) {
				element = make_builtin_type(Variant::FLOAT, list.type_source);
			} else if (builtin == Variant::VECTOR2I || builtin == Variant::VECTOR3I) {
				element = make_builtin_type(Variant::INT, list.type_source);
			} else if (builtin == Variant::OBJECT) {
				DataType return_type;
				LocalVector<DataType> parameters;
				int defaults = 0;
				uint32_t flags = 0;
				if (get_function_signature(p_for->list, false, list, StringName("_iter_get"), return_type, parameters, defaults, flags)) {
					element = return_type;
					element.type_source = list.type_source;
				} else if (list.is_hard_type()) {
					push_error(vformat(R"~(Unable to iterate on object of type "%s".)~", list.to_string()), p_for->list);
				}
			} else if (builtin == Variant::DICTIONARY || builtin == Variant::ARRAY) {
				element = make_variant_type();
			} else if (list.is_hard_type()) {
				push_error(vformat(R"~(Unable to iterate on value of type "%s".)~", list.to_string()), p_for->list);
			}
		}
	}
	if (p_for->variable != nullptr) {
		if (p_for->datatype_specifier != nullptr) {
			const DataType declared = metatype_to_instance_type(resolve_datatype(p_for->datatype_specifier));
			if (!declared.is_variant()) {
				if (element.is_variant() || !element.is_hard_type()) {
					p_for->use_conversion_assign = true;
				} else if (!check_type_compatibility(declared, element, true)) {
					if (check_type_compatibility(element, declared)) {
						p_for->use_conversion_assign = true;
					} else {
						push_error(vformat(R"~(Unable to iterate on value of type "%s" with variable of type "%s".)~", p_for->list != nullptr ? p_for->list->get_datatype().to_string() : String("Variant"), declared.to_string()), p_for->datatype_specifier);
					}
				} else if (!check_type_compatibility(declared, element)) {
					p_for->use_conversion_assign = true;
				}
				if (p_for->list != nullptr && p_for->list->type == Node::ARRAY) {
					type_array_literal(static_cast<VXScriptParser::ArrayNode *>(p_for->list), declared);
				} else if (p_for->list != nullptr && p_for->list->type == Node::DICTIONARY) {
					type_dictionary_literal(static_cast<VXScriptParser::DictionaryNode *>(p_for->list), declared, DataType::get_variant_element_type());
				}
			}
			p_for->variable->set_datatype(declared);
		} else {
			p_for->variable->set_datatype(element);
		}
	}
	if (p_for->loop != nullptr) {
		resolve_suite(p_for->loop);
		p_for->set_datatype(p_for->loop->get_datatype());
	}
}

void VXScriptAnalyzer::resolve_match(VXScriptParser::MatchNode *p_match) {
	reduce_expression(p_match->test);
	for (VXScriptParser::MatchBranchNode *branch : p_match->branches) {
		if (branch != nullptr) {
			resolve_match_branch(branch, p_match->test);
		}
	}
}

void VXScriptAnalyzer::resolve_match_branch(VXScriptParser::MatchBranchNode *p_branch, ExpressionNode *p_test) {
	for (VXScriptParser::AnnotationNode *annotation : p_branch->annotations) {
		resolve_annotation(annotation);
		annotation->apply(parser, p_branch, nullptr);
	}
	for (VXScriptParser::PatternNode *pattern : p_branch->patterns) {
		if (pattern != nullptr) {
			resolve_match_pattern(pattern, p_test);
		}
	}
	if (p_branch->guard_body != nullptr) {
		resolve_suite(p_branch->guard_body, false);
	}
	if (p_branch->block != nullptr) {
		resolve_suite(p_branch->block, true);
	}
}

void VXScriptAnalyzer::resolve_match_pattern(VXScriptParser::PatternNode *p_pattern, ExpressionNode *p_test) {
	DepthGuard guard(this, p_pattern);
	if (!guard.ok) {
		return;
	}
	DataType result;
	switch (p_pattern->pattern_type) {
		case VXScriptParser::PatternNode::PT_LITERAL:
			if (p_pattern->literal != nullptr) {
				reduce_literal(p_pattern->literal);
				p_pattern->literal->reduced = true;
				result = p_pattern->literal->get_datatype();
			}
			break;
		case VXScriptParser::PatternNode::PT_EXPRESSION: {
			ExpressionNode *expression = p_pattern->expression;
			if (expression == nullptr) {
				break;
			}
			reduce_expression(expression);
			result = expression->get_datatype();
			if (expression->is_constant) {
				break;
			}
			// Names and attribute chains are compared when the match runs.
			const ExpressionNode *walk = expression;
			while (walk->type == Node::SUBSCRIPT && static_cast<const VXScriptParser::SubscriptNode *>(walk)->is_attribute && static_cast<const VXScriptParser::SubscriptNode *>(walk)->base != nullptr) {
				walk = static_cast<const VXScriptParser::SubscriptNode *>(walk)->base;
			}
			if (walk->type != Node::IDENTIFIER) {
				push_error(R"~(Expression in match pattern must be a constant expression, an identifier, or an attribute access ("A.B").)~", walk);
			}
		} break;
		case VXScriptParser::PatternNode::PT_BIND:
			result = p_test != nullptr ? p_test->get_datatype() : make_variant_type();
			if (p_pattern->bind != nullptr) {
				p_pattern->bind->set_datatype(result);
			}
			break;
		case VXScriptParser::PatternNode::PT_ARRAY:
			for (VXScriptParser::PatternNode *element : p_pattern->array) {
				if (element != nullptr) {
					resolve_match_pattern(element, nullptr);
					merge_statement_type_into_suite_node(p_pattern, element);
				}
			}
			result = p_pattern->get_datatype();
			break;
		case VXScriptParser::PatternNode::PT_DICTIONARY:
			for (VXScriptParser::PatternNode::Pair &pair : p_pattern->dictionary) {
				if (pair.key != nullptr) {
					reduce_expression(pair.key);
					if (!pair.key->is_constant) {
						push_error("Expression in dictionary pattern key must be a constant.", pair.key);
					}
				}
				if (pair.value_pattern != nullptr) {
					resolve_match_pattern(pair.value_pattern, nullptr);
					merge_statement_type_into_suite_node(p_pattern, pair.value_pattern);
				}
			}
			result = p_pattern->get_datatype();
			break;
		case VXScriptParser::PatternNode::PT_REST:
		case VXScriptParser::PatternNode::PT_WILDCARD:
			result = make_variant_type();
			break;
	}
	p_pattern->set_datatype(result);
}

void VXScriptAnalyzer::resolve_assert(VXScriptParser::AssertNode *p_assert) {
	reduce_expression(p_assert->condition);
	if (p_assert->message != nullptr) {
		reduce_expression(p_assert->message);
		const DataType message = p_assert->message->get_datatype();
		if (message.type_source != DataType::UNDETECTED && !(message.kind == DataType::BUILTIN && message.builtin_type == Variant::STRING)) {
			push_error("Expected string for assert error message.", p_assert->message);
		}
	}
	if (p_assert->condition != nullptr) {
		p_assert->set_datatype(p_assert->condition->get_datatype());
	}
}
