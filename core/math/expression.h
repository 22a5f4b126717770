#pragma once

// A small expression language over engine values: literals, arrays and
// dictionaries, inputs by name or by "$N", members and methods of a base
// object, indexing, built-in type constructors, global utility functions and
// the operators of Variant. Parse once, execute as often as needed.
//
// Expression text is often typed by users (consoles, tools), so nesting is
// bounded: both the parser's recursion and the depth of the tree it builds
// (which bounds the evaluator's recursion) stop at MAX_DEPTH with a parse
// error instead of exhausting the stack.

#include "core/object/ref_counted.h"
#include "core/string/string_name.h"
#include "core/string/ustring.h"
#include "core/templates/vector.h"
#include "core/variant/array.h"
#include "core/variant/variant.h"

class Expression : public RefCounted {
	VXCLASS(Expression, RefCounted);

public:
	// Deepest nesting accepted, in tree levels and in brackets.
	static constexpr int MAX_DEPTH = 1024;

	enum TokenType {
		TK_CURLY_BRACKET_OPEN,
		TK_CURLY_BRACKET_CLOSE,
		TK_BRACKET_OPEN,
		TK_BRACKET_CLOSE,
		TK_PARENTHESIS_OPEN,
		TK_PARENTHESIS_CLOSE,
		TK_IDENTIFIER,
		TK_BUILTIN_FUNC,
		TK_SELF,
		TK_CONSTANT,
		TK_BASIC_TYPE,
		TK_COLON,
		TK_COMMA,
		TK_PERIOD,
		TK_OP_IN,
		TK_OP_EQUAL,
		TK_OP_NOT_EQUAL,
		TK_OP_LESS,
		TK_OP_LESS_EQUAL,
		TK_OP_GREATER,
		TK_OP_GREATER_EQUAL,
		TK_OP_AND,
		TK_OP_OR,
		TK_OP_NOT,
		TK_OP_ADD,
		TK_OP_SUB,
		TK_OP_MUL,
		TK_OP_DIV,
		TK_OP_MOD,
		TK_OP_POW,
		TK_OP_SHIFT_LEFT,
		TK_OP_SHIFT_RIGHT,
		TK_OP_BIT_AND,
		TK_OP_BIT_OR,
		TK_OP_BIT_XOR,
		TK_OP_BIT_INVERT,
		TK_INPUT,
		TK_EOF,
		TK_ERROR,
		TK_MAX
	};

	struct Token {
		TokenType type = TK_EOF;
		Variant value;
	};

	struct ENode {
		enum Type {
			TYPE_INPUT,
			TYPE_CONSTANT,
			TYPE_SELF,
			TYPE_OPERATOR,
			TYPE_INDEX,
			TYPE_NAMED_INDEX,
			TYPE_ARRAY,
			TYPE_DICTIONARY,
			TYPE_CONSTRUCTOR,
			TYPE_BUILTIN_FUNC,
			TYPE_CALL
		};

		ENode *next = nullptr;
		Type type = TYPE_CONSTANT;
		// Levels of the subtree rooted here (1 for a leaf).
		int depth = 1;

		virtual ~ENode() {}
	};

	struct InputNode : public ENode {
		int index = 0;
		InputNode() { type = TYPE_INPUT; }
	};

	struct ConstantNode : public ENode {
		Variant value;
		ConstantNode() { type = TYPE_CONSTANT; }
	};

	struct SelfNode : public ENode {
		SelfNode() { type = TYPE_SELF; }
	};

	struct OperatorNode : public ENode {
		Variant::Operator op = Variant::OP_ADD;
		ENode *operands[2] = { nullptr, nullptr };
		OperatorNode() { type = TYPE_OPERATOR; }
	};

	struct IndexNode : public ENode {
		ENode *base = nullptr;
		ENode *index = nullptr;
		IndexNode() { type = TYPE_INDEX; }
	};

	struct NamedIndexNode : public ENode {
		ENode *base = nullptr;
		StringName name;
		NamedIndexNode() { type = TYPE_NAMED_INDEX; }
	};

	struct ArrayNode : public ENode {
		Vector<ENode *> elements;
		ArrayNode() { type = TYPE_ARRAY; }
	};

	struct DictionaryNode : public ENode {
		Vector<ENode *> entries; // key, value, key, value, ...
		DictionaryNode() { type = TYPE_DICTIONARY; }
	};

	struct ConstructorNode : public ENode {
		Variant::Type data_type = Variant::NIL;
		Vector<ENode *> arguments;
		ConstructorNode() { type = TYPE_CONSTRUCTOR; }
	};

	struct BuiltinFuncNode : public ENode {
		StringName func;
		Vector<ENode *> arguments;
		BuiltinFuncNode() { type = TYPE_BUILTIN_FUNC; }
	};

	struct CallNode : public ENode {
		ENode *base = nullptr;
		StringName method;
		Vector<ENode *> arguments;
		CallNode() { type = TYPE_CALL; }
	};

	struct ExpressionEntry {
		bool is_op = false;
		Variant::Operator op = Variant::OP_ADD;
		ENode *node = nullptr;
	};

private:
	String text;
	int text_pos = 0;
	String error_text;
	bool error_set = true;
	ENode *root = nullptr;
	ENode *node_list = nullptr;
	Vector<String> input_names;
	bool execution_failed = false;
	// Parser recursion in progress; not state between parses.
	int parse_depth = 0;

	template <typename T>
	T *alloc_node() {
		T *node = memnew(T);
		node->next = node_list;
		node_list = node;
		return node;
	}
	void _free_nodes();
	// Sets the node's depth from its children; false (with the error
	// recorded) when the tree grew too deep.
	bool _settle_depth(ENode *p_node);

	Error _read_string(Token &r_token, char32_t p_quote);
	void _read_number(Token &r_token, char32_t p_first);
	void _read_identifier(Token &r_token, char32_t p_first);
	bool _parse_arguments(Vector<ENode *> &r_arguments);
	ENode *_parse_primary_and_postfix(const Token &p_token, Vector<ExpressionEntry> &r_list, bool &r_prefix);
	ENode *_fold(Vector<ExpressionEntry> &p_list);

protected:
	static void _bind_methods();

	char32_t _read_char();
	char32_t _peek_char() const;
	void _set_error(const String &p_message);
	virtual Error get_token(Token &r_token);

	ENode *_parse_expression();

public:
	Error parse(const String &p_expression, const Vector<String> &p_input_names = Vector<String>());
	Variant execute(const Array &p_inputs = Array(), Object *p_base = nullptr, bool p_show_error = true, bool p_const_calls_only = false);
	bool execute_node(const Array &p_inputs, Object *p_instance, const ENode *p_node, Variant &r_ret, bool p_const_calls_only, String &r_error_str);
	bool has_execute_failed() const { return execution_failed; }
	String get_error_text() const { return error_text; }

	~Expression() override;
};
