#include "tree_dump.h"

// g++ 12 reports std::string concatenation here as overlapping copies
// (a known false positive of its -Wrestrict at -O2, GCC bug 105329).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wrestrict"
#endif

#include "script_cases.h"
#include "test_support/u8.h"
#include "token_dump.h"

#include <cstdio>

using P = VXScriptParser;

namespace {

std::string name_of(const P::IdentifierNode *p_id) {
	return p_id ? u8(String(p_id->name)) : std::string("<null>");
}

struct Dumper {
	std::string out;

	void line(int p_indent, const std::string &p_text) {
		out.append(size_t(p_indent) * 2, ' ');
		out += p_text;
		out += "\n";
	}

	std::string annotations(const P::Node *p_node) {
		std::string s;
		for (const P::AnnotationNode *a : p_node->annotations) {
			s += u8(String(a->name));
			if (!a->arguments.is_empty()) {
				s += "(";
				for (uint32_t i = 0; i < a->arguments.size(); i++) {
					s += (i ? " " : "") + expr(a->arguments[i]);
				}
				s += ")";
			}
			s += " ";
		}
		return s;
	}

	std::string type(const P::TypeNode *p_type) {
		if (p_type == nullptr) {
			return "<null>";
		}
		if (p_type->type_chain.is_empty()) {
			return "void";
		}
		std::string s;
		for (uint32_t i = 0; i < p_type->type_chain.size(); i++) {
			s += (i ? "." : "") + name_of(p_type->type_chain[i]);
		}
		if (!p_type->container_types.is_empty()) {
			s += "[";
			for (uint32_t i = 0; i < p_type->container_types.size(); i++) {
				s += (i ? ", " : "") + type(p_type->container_types[i]);
			}
			s += "]";
		}
		return s;
	}

	std::string identifier(const P::IdentifierNode *p_id) {
		static const char *sources[] = { "", "@param", "@local", "@const", "@iter", "@bind" };
		std::string s = name_of(p_id);
		if (p_id && p_id->source > 0 && p_id->source < 6) {
			s += sources[p_id->source];
		}
		return s;
	}

	std::string expr(const P::Node *p_node) {
		if (p_node == nullptr) {
			return "<null>";
		}
		switch (p_node->type) {
			case P::Node::IDENTIFIER:
				return identifier(static_cast<const P::IdentifierNode *>(p_node));
			case P::Node::LITERAL:
				return literal_repr(static_cast<const P::LiteralNode *>(p_node)->value);
			case P::Node::SELF:
				return "self";
			case P::Node::UNARY_OPERATOR: {
				static const char *ops[] = { "pos", "neg", "~", "not" };
				const P::UnaryOpNode *n = static_cast<const P::UnaryOpNode *>(p_node);
				return std::string("(") + ops[n->operation] + " " + expr(n->operand) + ")";
			}
			case P::Node::BINARY_OPERATOR: {
				static const char *ops[] = { "+", "-", "*", "/", "%", "**", "<<", ">>", "&", "|", "^", "and", "or", "in", "==", "!=", "<", "<=", ">", ">=" };
				const P::BinaryOpNode *n = static_cast<const P::BinaryOpNode *>(p_node);
				return std::string("(") + ops[n->operation] + " " + expr(n->left_operand) + " " + expr(n->right_operand) + ")";
			}
			case P::Node::ASSIGNMENT: {
				static const char *ops[] = { "=", "+=", "-=", "*=", "/=", "%=", "**=", "<<=", ">>=", "&=", "|=", "^=" };
				const P::AssignmentNode *n = static_cast<const P::AssignmentNode *>(p_node);
				return std::string("(") + ops[n->operation] + " " + expr(n->assignee) + " " + expr(n->assigned_value) + ")";
			}
			case P::Node::TERNARY_OPERATOR: {
				const P::TernaryOpNode *n = static_cast<const P::TernaryOpNode *>(p_node);
				return "(if " + expr(n->condition) + " " + expr(n->true_expr) + " " + expr(n->false_expr) + ")";
			}
			case P::Node::AWAIT:
				return "(await " + expr(static_cast<const P::AwaitNode *>(p_node)->to_await) + ")";
			case P::Node::ARRAY: {
				const P::ArrayNode *n = static_cast<const P::ArrayNode *>(p_node);
				std::string s = "[";
				for (uint32_t i = 0; i < n->elements.size(); i++) {
					s += (i ? " " : "") + expr(n->elements[i]);
				}
				return s + "]";
			}
			case P::Node::DICTIONARY: {
				const P::DictionaryNode *n = static_cast<const P::DictionaryNode *>(p_node);
				std::string s = n->style == P::DictionaryNode::LUA_TABLE ? "{lua" : "{";
				for (uint32_t i = 0; i < n->elements.size(); i++) {
					const P::ExpressionNode *key = n->elements[i].key;
					std::string k = expr(key);
					if (key->is_constant) {
						k += "=" + literal_repr(key->reduced_value);
					}
					s += " " + k + ": " + expr(n->elements[i].value);
				}
				return s + "}";
			}
			case P::Node::SUBSCRIPT: {
				const P::SubscriptNode *n = static_cast<const P::SubscriptNode *>(p_node);
				if (n->is_attribute) {
					return "(. " + expr(n->base) + " " + identifier(n->attribute) + ")";
				}
				return "([] " + expr(n->base) + " " + expr(n->index) + ")";
			}
			case P::Node::CALL: {
				const P::CallNode *n = static_cast<const P::CallNode *>(p_node);
				std::string s = n->is_super ? "(super-call " + u8(String(n->function_name)) : "(call " + expr(n->callee);
				for (const P::ExpressionNode *a : n->arguments) {
					s += " " + expr(a);
				}
				return s + ")";
			}
			case P::Node::GET_NODE: {
				const P::GetNodeNode *n = static_cast<const P::GetNodeNode *>(p_node);
				return std::string(n->use_dollar ? "$" : "%") + literal_repr(n->full_path);
			}
			case P::Node::PRELOAD:
				return "(preload " + expr(static_cast<const P::PreloadNode *>(p_node)->path) + ")";
			case P::Node::CAST: {
				const P::CastNode *n = static_cast<const P::CastNode *>(p_node);
				return "(as " + expr(n->operand) + " " + type(n->cast_type) + ")";
			}
			case P::Node::TYPE_TEST: {
				const P::TypeTestNode *n = static_cast<const P::TypeTestNode *>(p_node);
				return "(is " + expr(n->operand) + " " + type(n->test_type) + ")";
			}
			case P::Node::LAMBDA: {
				const P::LambdaNode *n = static_cast<const P::LambdaNode *>(p_node);
				Dumper inner;
				inner.function(n->function, 0, "lambda");
				std::string s = inner.out;
				while (!s.empty() && s.back() == '\n') {
					s.pop_back();
				}
				for (char &c : s) {
					if (c == '\n') {
						c = ';';
					}
				}
				return "{" + s + "}";
			}
			default:
				return "<node " + std::to_string(int(p_node->type)) + ">";
		}
	}

	std::string assignable(const char *p_keyword, const P::AssignableNode *p_node) {
		std::string s = std::string("(") + p_keyword + " " + name_of(p_node->identifier);
		if (p_node->type_specifier) {
			s += ": " + type(p_node->type_specifier);
		} else if (p_node->infer_type) {
			s += ":";
		}
		if (p_node->initializer) {
			s += " = " + expr(p_node->initializer);
		}
		return s;
	}

	std::string pattern(const P::PatternNode *p_pattern) {
		if (p_pattern == nullptr) {
			return "<null>";
		}
		switch (p_pattern->pattern_type) {
			case P::PatternNode::PT_LITERAL:
				return expr(p_pattern->literal);
			case P::PatternNode::PT_EXPRESSION:
				return expr(p_pattern->expression);
			case P::PatternNode::PT_BIND:
				return "(var " + name_of(p_pattern->bind) + ")";
			case P::PatternNode::PT_WILDCARD:
				return "_";
			case P::PatternNode::PT_REST:
				return "..";
			case P::PatternNode::PT_ARRAY: {
				std::string s = "[";
				for (uint32_t i = 0; i < p_pattern->array.size(); i++) {
					s += (i ? " " : "") + pattern(p_pattern->array[i]);
				}
				return s + "]";
			}
			case P::PatternNode::PT_DICTIONARY: {
				std::string s = "{";
				for (uint32_t i = 0; i < p_pattern->dictionary.size(); i++) {
					const P::PatternNode::Pair &pair = p_pattern->dictionary[i];
					s += (i ? " " : "");
					if (pair.key) {
						s += expr(pair.key);
						if (pair.value_pattern) {
							s += ": " + pattern(pair.value_pattern);
						}
					} else {
						s += pattern(pair.value_pattern);
					}
				}
				return s + "}";
			}
		}
		return "<pattern>";
	}

	void suite(const P::SuiteNode *p_suite, int p_indent) {
		if (p_suite == nullptr) {
			line(p_indent, "<null suite>");
			return;
		}
		std::string flags;
		if (p_suite->has_return) {
			flags += " has_return";
		}
		if (p_suite->has_continue) {
			flags += " has_continue";
		}
		if (p_suite->is_in_loop) {
			flags += " in_loop";
		}
		line(p_indent, "(suite" + flags + ")");
		for (const P::Node *s : p_suite->statements) {
			statement(s, p_indent + 1);
		}
	}

	void statement(const P::Node *p_node, int p_indent) {
		const std::string a = annotations(p_node);
		switch (p_node->type) {
			case P::Node::PASS:
				line(p_indent, a + "(pass)");
				break;
			case P::Node::BREAK:
				line(p_indent, a + "(break)");
				break;
			case P::Node::CONTINUE:
				line(p_indent, a + "(continue)");
				break;
			case P::Node::BREAKPOINT:
				line(p_indent, a + "(breakpoint)");
				break;
			case P::Node::RETURN:
				line(p_indent, a + "(return " + expr(static_cast<const P::ReturnNode *>(p_node)->return_value) + ")");
				break;
			case P::Node::ASSERT: {
				const P::AssertNode *n = static_cast<const P::AssertNode *>(p_node);
				line(p_indent, a + "(assert " + expr(n->condition) + (n->message ? " " + expr(n->message) : "") + ")");
			} break;
			case P::Node::VARIABLE:
				line(p_indent, a + assignable("var", static_cast<const P::AssignableNode *>(p_node)) + ")");
				break;
			case P::Node::CONSTANT:
				line(p_indent, a + assignable("const", static_cast<const P::AssignableNode *>(p_node)) + ")");
				break;
			case P::Node::IF: {
				const P::IfNode *n = static_cast<const P::IfNode *>(p_node);
				line(p_indent, a + "(if " + expr(n->condition));
				suite(n->true_block, p_indent + 1);
				if (n->false_block) {
					line(p_indent, "else");
					suite(n->false_block, p_indent + 1);
				}
			} break;
			case P::Node::WHILE: {
				const P::WhileNode *n = static_cast<const P::WhileNode *>(p_node);
				line(p_indent, a + "(while " + expr(n->condition));
				suite(n->loop, p_indent + 1);
			} break;
			case P::Node::FOR: {
				const P::ForNode *n = static_cast<const P::ForNode *>(p_node);
				std::string head = a + "(for " + name_of(n->variable);
				if (n->datatype_specifier) {
					head += ": " + type(n->datatype_specifier);
				}
				line(p_indent, head + " in " + expr(n->list));
				suite(n->loop, p_indent + 1);
			} break;
			case P::Node::MATCH: {
				const P::MatchNode *n = static_cast<const P::MatchNode *>(p_node);
				line(p_indent, a + "(match " + expr(n->test));
				for (const P::MatchBranchNode *b : n->branches) {
					std::string head = annotations(b) + "(branch";
					for (const P::PatternNode *pt : b->patterns) {
						head += " " + pattern(pt);
					}
					if (b->guard_body) {
						head += " when " + (b->guard_body->statements.is_empty() ? std::string("<null>") : expr(b->guard_body->statements[0]));
					}
					if (b->has_wildcard) {
						head += " wildcard";
					}
					line(p_indent + 1, head);
					suite(b->block, p_indent + 2);
				}
			} break;
			default:
				line(p_indent, a + expr(p_node));
				break;
		}
	}

	void function(const P::FunctionNode *p_function, int p_indent, const char *p_keyword) {
		if (p_function == nullptr) {
			line(p_indent, "<null function>");
			return;
		}
		std::string head = annotations(p_function) + "(" + (p_function->is_static ? "static " : "") + p_keyword;
		if (p_function->identifier) {
			head += " " + name_of(p_function->identifier);
		}
		head += " (";
		for (uint32_t i = 0; i < p_function->parameters.size(); i++) {
			head += (i ? " " : "") + assignable("param", p_function->parameters[i]) + ")";
		}
		if (p_function->rest_parameter) {
			head += std::string(p_function->parameters.is_empty() ? "" : " ") + "..." + name_of(p_function->rest_parameter->identifier);
		}
		head += ")";
		if (p_function->return_type) {
			head += " -> " + type(p_function->return_type);
		}
		if (p_function->is_coroutine) {
			head += " coroutine";
		}
		line(p_indent, head);
		suite(p_function->body, p_indent + 1);
	}

	void klass(const P::ClassNode *p_class, int p_indent) {
		std::string head = annotations(p_class) + "(class " + name_of(p_class->identifier);
		if (p_class->has_extends) {
			head += " extends";
			if (!p_class->extends_path.is_empty()) {
				head += " " + literal_repr(p_class->extends_path);
			}
			for (uint32_t i = 0; i < p_class->extends_names.size(); i++) {
				head += (i ? "." : " ") + name_of(p_class->extends_names[i]);
			}
		}
		if (p_class->is_abstract) {
			head += " abstract";
		}
		if (p_class->has_static_data) {
			head += " static_data";
		}
		line(p_indent, head);
		for (const P::ClassNode::Member &m : p_class->members) {
			member(m, p_indent + 1);
		}
	}

	void member(const P::ClassNode::Member &p_member, int p_indent) {
		switch (p_member.type) {
			case P::ClassNode::Member::CLASS:
				klass(static_cast<const P::ClassNode *>(p_member.node), p_indent);
				break;
			case P::ClassNode::Member::FUNCTION:
				function(static_cast<const P::FunctionNode *>(p_member.node), p_indent, "func");
				break;
			case P::ClassNode::Member::VARIABLE: {
				const P::VariableNode *v = static_cast<const P::VariableNode *>(p_member.node);
				std::string head = annotations(v) + (v->is_static ? "static " : "") + assignable("var", v);
				if (v->accessor_style == P::VariableNode::ACCESSORS_NAMED) {
					if (v->getter_name) {
						head += " get=" + name_of(v->getter_name);
					}
					if (v->setter_name) {
						head += " set=" + name_of(v->setter_name);
					}
				}
				line(p_indent, head + ")");
				if (v->getter) {
					function(v->getter, p_indent + 1, "get");
				}
				if (v->setter) {
					function(v->setter, p_indent + 1, "set");
				}
			} break;
			case P::ClassNode::Member::CONSTANT:
				statement(p_member.node, p_indent);
				break;
			case P::ClassNode::Member::SIGNAL: {
				const P::SignalNode *s = static_cast<const P::SignalNode *>(p_member.node);
				std::string head = annotations(s) + "(signal " + name_of(s->identifier) + " (";
				for (uint32_t i = 0; i < s->parameters.size(); i++) {
					head += (i ? " " : "") + assignable("param", s->parameters[i]) + ")";
				}
				line(p_indent, head + "))");
			} break;
			case P::ClassNode::Member::ENUM: {
				const P::EnumNode *e = static_cast<const P::EnumNode *>(p_member.node);
				std::string head = annotations(e) + "(enum " + name_of(e->identifier);
				for (const P::EnumNode::Value &v : e->values) {
					head += " " + name_of(v.identifier);
					if (v.custom_value) {
						head += "=" + expr(v.custom_value);
					}
				}
				line(p_indent, head + ")");
			} break;
			case P::ClassNode::Member::ENUM_VALUE: {
				const P::EnumNode::Value &v = p_member.enum_value;
				line(p_indent, "(enum-value " + name_of(v.identifier) + (v.custom_value ? "=" + expr(v.custom_value) : "") + ")");
			} break;
			case P::ClassNode::Member::GROUP: {
				const P::AnnotationNode *g = static_cast<const P::AnnotationNode *>(p_member.node);
				std::string args;
				for (const P::ExpressionNode *e : g->arguments) {
					args += " " + expr(e);
				}
				line(p_indent, "(group " + u8(String(g->name)) + args + ")");
			} break;
			default:
				line(p_indent, "<member>");
		}
	}
};

} // namespace

std::string dump_errors(const VXScriptParser &p_parser, bool p_with_columns) {
	std::string out;
	for (const VXScriptParser::ParserError &e : p_parser.get_errors()) {
		char pos[64];
		if (p_with_columns) {
			snprintf(pos, sizeof(pos), "%d:%d-%d:%d ", e.start_line, e.start_column, e.end_line, e.end_column);
		} else {
			snprintf(pos, sizeof(pos), "%d ", e.start_line);
		}
		out += pos;
		out += string_to_utf8(e.message);
		out += "\n";
	}
	return out;
}

std::string dump_parse(const VXScriptParser &p_parser, bool p_with_columns) {
	Dumper d;
	d.out = dump_errors(p_parser, p_with_columns);
	d.out += "---\n";
	if (p_parser.get_tree()) {
		d.klass(p_parser.get_tree(), 0);
	}
	return d.out;
}
