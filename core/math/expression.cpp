// The parser of Expression: a collect phase that lists operands and operators
// in text order, then a fold by operator priority into a tree.

#include "core/math/expression.h"

#include "core/error/error_macros.h"
#include "core/object/class_db.h"

namespace {

const char *const TOO_DEEP_MESSAGE = "Expression is nested too deeply.";

// Smaller binds tighter; -1 for an operator the language has no place for.
int operator_priority(Variant::Operator p_op) {
	switch (p_op) {
		case Variant::OP_POWER:
			return 0;
		case Variant::OP_BIT_NEGATE:
			return 1;
		case Variant::OP_NEGATE:
			return 2;
		case Variant::OP_MULTIPLY:
		case Variant::OP_DIVIDE:
		case Variant::OP_MODULE:
			return 3;
		case Variant::OP_ADD:
		case Variant::OP_SUBTRACT:
			return 4;
		case Variant::OP_SHIFT_LEFT:
		case Variant::OP_SHIFT_RIGHT:
			return 5;
		case Variant::OP_BIT_AND:
			return 6;
		case Variant::OP_BIT_XOR:
			return 7;
		case Variant::OP_BIT_OR:
			return 8;
		case Variant::OP_EQUAL:
		case Variant::OP_NOT_EQUAL:
		case Variant::OP_LESS:
		case Variant::OP_LESS_EQUAL:
		case Variant::OP_GREATER:
		case Variant::OP_GREATER_EQUAL:
			return 9;
		case Variant::OP_IN:
			return 11;
		case Variant::OP_NOT:
			return 12;
		case Variant::OP_AND:
			return 13;
		case Variant::OP_OR:
			return 14;
		default:
			return -1;
	}
}
constexpr int LAST_PRIORITY = 14;

bool is_unary(Variant::Operator p_op) {
	return p_op == Variant::OP_NEGATE || p_op == Variant::OP_NOT || p_op == Variant::OP_BIT_NEGATE;
}

// The binary (or, for "not", unary) operator a token stands for after an
// operand; false when the token ends the expression.
bool token_operator(Expression::TokenType p_type, Variant::Operator &r_op) {
	switch (p_type) {
		case Expression::TK_OP_IN:
			r_op = Variant::OP_IN;
			return true;
		case Expression::TK_OP_EQUAL:
			r_op = Variant::OP_EQUAL;
			return true;
		case Expression::TK_OP_NOT_EQUAL:
			r_op = Variant::OP_NOT_EQUAL;
			return true;
		case Expression::TK_OP_LESS:
			r_op = Variant::OP_LESS;
			return true;
		case Expression::TK_OP_LESS_EQUAL:
			r_op = Variant::OP_LESS_EQUAL;
			return true;
		case Expression::TK_OP_GREATER:
			r_op = Variant::OP_GREATER;
			return true;
		case Expression::TK_OP_GREATER_EQUAL:
			r_op = Variant::OP_GREATER_EQUAL;
			return true;
		case Expression::TK_OP_AND:
			r_op = Variant::OP_AND;
			return true;
		case Expression::TK_OP_OR:
			r_op = Variant::OP_OR;
			return true;
		case Expression::TK_OP_NOT:
			r_op = Variant::OP_NOT;
			return true;
		case Expression::TK_OP_ADD:
			r_op = Variant::OP_ADD;
			return true;
		case Expression::TK_OP_SUB:
			r_op = Variant::OP_SUBTRACT;
			return true;
		case Expression::TK_OP_MUL:
			r_op = Variant::OP_MULTIPLY;
			return true;
		case Expression::TK_OP_DIV:
			r_op = Variant::OP_DIVIDE;
			return true;
		case Expression::TK_OP_MOD:
			r_op = Variant::OP_MODULE;
			return true;
		case Expression::TK_OP_POW:
			r_op = Variant::OP_POWER;
			return true;
		case Expression::TK_OP_SHIFT_LEFT:
			r_op = Variant::OP_SHIFT_LEFT;
			return true;
		case Expression::TK_OP_SHIFT_RIGHT:
			r_op = Variant::OP_SHIFT_RIGHT;
			return true;
		case Expression::TK_OP_BIT_AND:
			r_op = Variant::OP_BIT_AND;
			return true;
		case Expression::TK_OP_BIT_OR:
			r_op = Variant::OP_BIT_OR;
			return true;
		case Expression::TK_OP_BIT_XOR:
			r_op = Variant::OP_BIT_XOR;
			return true;
		case Expression::TK_OP_BIT_INVERT:
			r_op = Variant::OP_BIT_NEGATE;
			return true;
		default:
			return false;
	}
}

int max_depth(const Vector<Expression::ENode *> &p_nodes) {
	int d = 0;
	for (const Expression::ENode *n : p_nodes) {
		d = MAX(d, n->depth);
	}
	return d;
}

} // namespace

void Expression::_free_nodes() {
	while (node_list) {
		ENode *next = node_list->next;
		memdelete(node_list);
		node_list = next;
	}
	root = nullptr;
}

Expression::~Expression() {
	_free_nodes();
}

bool Expression::_settle_depth(ENode *p_node) {
	int below = 0;
	switch (p_node->type) {
		case ENode::TYPE_OPERATOR: {
			const OperatorNode *op = static_cast<const OperatorNode *>(p_node);
			below = op->operands[0]->depth;
			if (op->operands[1]) {
				below = MAX(below, op->operands[1]->depth);
			}
		} break;
		case ENode::TYPE_INDEX: {
			const IndexNode *in = static_cast<const IndexNode *>(p_node);
			below = MAX(in->base->depth, in->index->depth);
		} break;
		case ENode::TYPE_NAMED_INDEX:
			below = static_cast<const NamedIndexNode *>(p_node)->base->depth;
			break;
		case ENode::TYPE_ARRAY:
			below = max_depth(static_cast<const ArrayNode *>(p_node)->elements);
			break;
		case ENode::TYPE_DICTIONARY:
			below = max_depth(static_cast<const DictionaryNode *>(p_node)->entries);
			break;
		case ENode::TYPE_CONSTRUCTOR:
			below = max_depth(static_cast<const ConstructorNode *>(p_node)->arguments);
			break;
		case ENode::TYPE_BUILTIN_FUNC:
			below = max_depth(static_cast<const BuiltinFuncNode *>(p_node)->arguments);
			break;
		case ENode::TYPE_CALL: {
			const CallNode *call = static_cast<const CallNode *>(p_node);
			below = MAX(call->base->depth, max_depth(call->arguments));
		} break;
		default:
			break;
	}
	p_node->depth = below + 1;
	if (p_node->depth > MAX_DEPTH) {
		_set_error(TOO_DEEP_MESSAGE);
		return false;
	}
	return true;
}

bool Expression::_parse_arguments(Vector<ENode *> &r_arguments) {
	while (true) {
		int cofs = text_pos;
		Token tk;
		get_token(tk);
		if (tk.type == TK_PARENTHESIS_CLOSE) {
			return true;
		}
		text_pos = cofs;
		ENode *arg = _parse_expression();
		if (!arg) {
			return false;
		}
		r_arguments.push_back(arg);

		cofs = text_pos;
		get_token(tk);
		if (tk.type == TK_COMMA) {
			// Another argument, or a trailing comma before ")".
		} else if (tk.type == TK_PARENTHESIS_CLOSE) {
			text_pos = cofs;
		} else {
			_set_error("Expected ',' or ')'");
		}
	}
}

Expression::ENode *Expression::_parse_expression() {
	// Each bracket level recurses here; hostile text must not exhaust the stack.
	if (parse_depth >= MAX_DEPTH) {
		_set_error(TOO_DEEP_MESSAGE);
		return nullptr;
	}
	parse_depth++;

	Vector<ExpressionEntry> expression;
	ENode *result = nullptr;
	bool failed = false;

	while (!failed) {
		Token tk;
		get_token(tk);
		if (error_set) {
			failed = true;
			break;
		}
		bool prefix = false;
		ENode *expr = _parse_primary_and_postfix(tk, expression, prefix);
		if (prefix) {
			continue; // A prefix operator: its operand follows.
		}
		if (!expr) {
			failed = true;
			break;
		}
		ExpressionEntry operand;
		operand.node = expr;
		expression.push_back(operand);

		const int cofs = text_pos;
		get_token(tk);
		if (error_set) {
			failed = true;
			break;
		}
		ExpressionEntry op;
		op.is_op = true;
		if (!token_operator(tk.type, op.op)) {
			text_pos = cofs; // Not ours: the caller reads it.
			break;
		}
		expression.push_back(op);
	}

	if (!failed) {
		result = _fold(expression);
	}
	parse_depth--;
	return result;
}

Expression::ENode *Expression::_parse_primary_and_postfix(const Token &p_token, Vector<ExpressionEntry> &r_list, bool &r_prefix) {
	ENode *expr = nullptr;
	Token tk;
	switch (p_token.type) {
		case TK_CURLY_BRACKET_OPEN: {
			DictionaryNode *dn = alloc_node<DictionaryNode>();
			while (true) {
				int cofs = text_pos;
				get_token(tk);
				if (tk.type == TK_CURLY_BRACKET_CLOSE) {
					break;
				}
				text_pos = cofs;
				ENode *key = _parse_expression();
				if (!key) {
					return nullptr;
				}
				get_token(tk);
				if (tk.type != TK_COLON) {
					_set_error("Expected ':'");
					return nullptr;
				}
				ENode *value = _parse_expression();
				if (!value) {
					return nullptr;
				}
				dn->entries.push_back(key);
				dn->entries.push_back(value);

				cofs = text_pos;
				get_token(tk);
				if (tk.type == TK_COMMA) {
					// Next pair, or a trailing comma.
				} else if (tk.type == TK_CURLY_BRACKET_CLOSE) {
					text_pos = cofs;
				} else {
					_set_error("Expected ',' or '}'");
				}
			}
			expr = dn;
		} break;
		case TK_BRACKET_OPEN: {
			ArrayNode *an = alloc_node<ArrayNode>();
			while (true) {
				int cofs = text_pos;
				get_token(tk);
				if (tk.type == TK_BRACKET_CLOSE) {
					break;
				}
				text_pos = cofs;
				ENode *element = _parse_expression();
				if (!element) {
					return nullptr;
				}
				an->elements.push_back(element);

				cofs = text_pos;
				get_token(tk);
				if (tk.type == TK_COMMA) {
					// Next element, or a trailing comma.
				} else if (tk.type == TK_BRACKET_CLOSE) {
					text_pos = cofs;
				} else {
					_set_error("Expected ',' or ']'");
				}
			}
			expr = an;
		} break;
		case TK_PARENTHESIS_OPEN: {
			ENode *inner = _parse_expression();
			if (!inner || error_set) {
				return nullptr;
			}
			get_token(tk);
			if (tk.type != TK_PARENTHESIS_CLOSE) {
				_set_error("Expected ')'");
				return nullptr;
			}
			expr = inner;
		} break;
		case TK_IDENTIFIER: {
			const String name = p_token.value;
			const int cofs = text_pos;
			get_token(tk);
			if (tk.type == TK_PARENTHESIS_OPEN) {
				CallNode *call = alloc_node<CallNode>();
				call->base = alloc_node<SelfNode>();
				call->method = name;
				if (!_parse_arguments(call->arguments)) {
					return nullptr;
				}
				expr = call;
			} else {
				text_pos = cofs;
				const int input_index = input_names.find(name);
				if (input_index >= 0) {
					InputNode *input = alloc_node<InputNode>();
					input->index = input_index;
					expr = input;
				} else {
					NamedIndexNode *index = alloc_node<NamedIndexNode>();
					index->base = alloc_node<SelfNode>();
					index->name = name;
					expr = index;
				}
			}
		} break;
		case TK_BUILTIN_FUNC: {
			get_token(tk);
			if (tk.type != TK_PARENTHESIS_OPEN) {
				_set_error("Expected '('");
				return nullptr;
			}
			BuiltinFuncNode *bifunc = alloc_node<BuiltinFuncNode>();
			bifunc->func = StringName(String(p_token.value));
			if (!_parse_arguments(bifunc->arguments)) {
				return nullptr;
			}
			if (!Variant::is_utility_function_vararg(bifunc->func)) {
				const int expected = Variant::get_utility_function_argument_count(bifunc->func);
				if (expected != bifunc->arguments.size()) {
					_set_error("Builtin func '" + String(bifunc->func) + "' expects " + itos(expected) + " argument(s).");
					return nullptr;
				}
			}
			expr = bifunc;
		} break;
		case TK_SELF:
			expr = alloc_node<SelfNode>();
			break;
		case TK_CONSTANT: {
			ConstantNode *constant = alloc_node<ConstantNode>();
			constant->value = p_token.value;
			expr = constant;
		} break;
		case TK_BASIC_TYPE: {
			get_token(tk);
			if (tk.type != TK_PARENTHESIS_OPEN) {
				_set_error("Expected '('");
				return nullptr;
			}
			ConstructorNode *constructor = alloc_node<ConstructorNode>();
			constructor->data_type = Variant::Type(int(p_token.value));
			if (!_parse_arguments(constructor->arguments)) {
				return nullptr;
			}
			expr = constructor;
		} break;
		case TK_OP_NOT:
		case TK_OP_SUB: {
			ExpressionEntry op;
			op.is_op = true;
			op.op = p_token.type == TK_OP_NOT ? Variant::OP_NOT : Variant::OP_NEGATE;
			r_list.push_back(op);
			r_prefix = true;
			return nullptr;
		}
		case TK_INPUT: {
			InputNode *input = alloc_node<InputNode>();
			input->index = int(p_token.value);
			expr = input;
		} break;
		default:
			_set_error("Expected expression.");
			return nullptr;
	}
	if (!_settle_depth(expr)) {
		return nullptr;
	}

	// Postfix: indexing, members and method calls, any number of them.
	while (true) {
		const int cofs2 = text_pos;
		get_token(tk);
		if (error_set) {
			return nullptr;
		}
		if (tk.type == TK_BRACKET_OPEN) {
			IndexNode *index = alloc_node<IndexNode>();
			index->base = expr;
			index->index = _parse_expression();
			if (!index->index) {
				return nullptr;
			}
			get_token(tk);
			if (tk.type != TK_BRACKET_CLOSE) {
				_set_error("Expected ']' at end of index.");
				return nullptr;
			}
			expr = index;
		} else if (tk.type == TK_PERIOD) {
			get_token(tk);
			if (tk.type != TK_IDENTIFIER && tk.type != TK_BUILTIN_FUNC) {
				_set_error("Expected identifier after '.'");
				return nullptr;
			}
			const StringName name = String(tk.value);
			const int cofs = text_pos;
			get_token(tk);
			if (tk.type == TK_PARENTHESIS_OPEN) {
				CallNode *call = alloc_node<CallNode>();
				call->base = expr;
				call->method = name;
				if (!_parse_arguments(call->arguments)) {
					return nullptr;
				}
				expr = call;
			} else {
				text_pos = cofs;
				NamedIndexNode *named = alloc_node<NamedIndexNode>();
				named->base = expr;
				named->name = name;
				expr = named;
			}
		} else {
			text_pos = cofs2;
			break;
		}
		if (!_settle_depth(expr)) {
			return nullptr;
		}
	}
	return expr;
}

// Folds the list by priority. Each pass handles one priority level from left
// to right, which is the order "smallest priority, then leftmost" gives, in
// linear time per level instead of a search per operator.
Expression::ENode *Expression::_fold(Vector<ExpressionEntry> &p_list) {
	for (const ExpressionEntry &e : p_list) {
		if (!e.is_op) {
			continue;
		}
		if (operator_priority(e.op) < 0) {
			_set_error("Parser bug, invalid operator in expression: " + itos(e.op));
			return nullptr;
		}
	}

	for (int priority = 0; priority <= LAST_PRIORITY && p_list.size() > 1; priority++) {
		Vector<ExpressionEntry> out;
		const int count = p_list.size();
		for (int i = 0; i < count; i++) {
			const ExpressionEntry &e = p_list[i];
			if (!e.is_op || operator_priority(e.op) != priority) {
				out.push_back(e);
				continue;
			}
			if (is_unary(e.op)) {
				int next = i + 1;
				while (next < count && p_list[next].is_op) {
					next++;
				}
				if (next == count) {
					_set_error("Unexpected end of expression...");
					return nullptr;
				}
				// A run of prefix operators applies innermost first.
				ENode *operand = p_list[next].node;
				for (int k = next - 1; k >= i; k--) {
					OperatorNode *op = alloc_node<OperatorNode>();
					op->op = p_list[k].op;
					op->operands[0] = operand;
					if (!_settle_depth(op)) {
						return nullptr;
					}
					operand = op;
				}
				ExpressionEntry folded;
				folded.node = operand;
				out.push_back(folded);
				i = next;
			} else {
				if (out.is_empty() || out[out.size() - 1].is_op || i + 1 >= count) {
					_set_error("Parser bug...");
					err_print_error("_parse_expression", __FILE__, __LINE__, "Method/function failed. Returning: nullptr", "Parser bug...");
					return nullptr;
				}
				if (p_list[i + 1].is_op) {
					_set_error("Unexpected two consecutive operators.");
					return nullptr;
				}
				OperatorNode *op = alloc_node<OperatorNode>();
				op->op = e.op;
				op->operands[0] = out[out.size() - 1].node;
				op->operands[1] = p_list[i + 1].node;
				if (!_settle_depth(op)) {
					return nullptr;
				}
				out.write[out.size() - 1].node = op;
				i++;
			}
		}
		p_list = out;
	}

	if (p_list.size() != 1) {
		_set_error("Yet another parser bug....");
		err_print_error("_parse_expression", __FILE__, __LINE__, "Method/function failed. Returning: nullptr", "Yet another parser bug....");
		return nullptr;
	}
	return p_list[0].node;
}

Error Expression::parse(const String &p_expression, const Vector<String> &p_input_names) {
	_free_nodes();
	error_text = String();
	error_set = false;
	text_pos = 0;
	parse_depth = 0;
	input_names = p_input_names;
	text = p_expression;

	root = _parse_expression();
	if (error_set) {
		_free_nodes();
		return ERR_INVALID_PARAMETER;
	}
	return OK;
}

void Expression::_bind_methods() {
	ClassDB::bind_method("parse", &Expression::parse, Vector<String>());
	ClassDB::bind_method("execute", &Expression::execute, Array(), Variant(), true, false);
	ClassDB::bind_method("has_execute_failed", &Expression::has_execute_failed);
	ClassDB::bind_method("get_error_text", &Expression::get_error_text);
}
