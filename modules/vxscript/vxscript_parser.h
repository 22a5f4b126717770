#pragma once

// The script parser: one token stream in, one syntax tree (a ClassNode per
// script) and a list of script errors out. Nodes are owned by the parser
// that made them and freed with it; links between nodes own nothing.

#include "core/object/method_info.h"
#include "core/object/ref_counted.h"
#include "core/string/string_name.h"
#include "core/templates/hash_map.h"
#include "core/templates/local_vector.h"
#include "core/variant/variant.h"
#include "modules/vxscript/vxscript_tokenizer.h"

class VXScriptParserRef;

class VXScriptParser {
public:
	struct ClassNode;

	// The static type of a node, member, parameter or return value. The
	// parser leaves every type unresolved; the analyzer fills it in.
	struct DataType {
		enum Kind {
			BUILTIN,
			NATIVE,
			SCRIPT,
			CLASS,
			ENUM,
			VARIANT,
			RESOLVING,
			UNRESOLVED,
		};
		enum TypeSource {
			UNDETECTED,
			INFERRED,
			ANNOTATED_EXPLICIT,
			ANNOTATED_INFERRED,
		};

		Vector<DataType> container_element_types;
		Kind kind = UNRESOLVED;
		TypeSource type_source = UNDETECTED;
		bool is_constant = false;
		bool is_read_only = false;
		bool is_meta_type = false;
		bool is_pseudo_type = false;
		bool is_coroutine = false;
		Variant::Type builtin_type = Variant::NIL;
		StringName native_type;
		StringName enum_type;
		// The script resource of a SCRIPT type joins here once scripts exist
		// as resources; until then a script type is known by its path.
		String script_path;
		ClassNode *class_type = nullptr;
		HashMap<StringName, int64_t> enum_values;

		bool is_hard_type() const { return type_source > INFERRED; }
		bool is_variant() const { return kind == VARIANT || kind == RESOLVING || kind == UNRESOLVED; }
		bool has_container_element_type(int p_index) const { return p_index >= 0 && p_index < container_element_types.size(); }
		bool has_container_element_types() const { return !container_element_types.is_empty(); }
		DataType get_container_element_type(int p_index) const;
		DataType get_container_element_type_or_variant(int p_index) const;
		void set_container_element_type(int p_index, const DataType &p_type);
		static DataType get_variant_element_type();

		String to_string() const;
		// The engine's description of a value of this type, named p_name.
		PropertyInfo to_property_info(const String &p_name) const;
		String to_property_info_hint_string() const;
		bool operator==(const DataType &p_other) const;
		bool operator!=(const DataType &p_other) const { return !(*this == p_other); }

		DataType() {}
		DataType(const DataType &p_other) { *this = p_other; }
		DataType &operator=(const DataType &p_other);
	};

	struct ParserError {
		String message;
		int start_line = 0;
		int start_column = 0;
		int end_line = 0;
		int end_column = 0;
	};

	struct AnnotationNode;
	struct FunctionNode;
	struct IdentifierNode;
	struct LambdaNode;
	struct SuiteNode;
	struct TypeNode;
	struct ExpressionNode;

	struct Node {
		enum Type {
			NONE,
			ANNOTATION,
			ARRAY,
			ASSERT,
			ASSIGNMENT,
			AWAIT,
			BINARY_OPERATOR,
			BREAK,
			BREAKPOINT,
			CALL,
			CAST,
			CLASS,
			CONSTANT,
			CONTINUE,
			DICTIONARY,
			ENUM,
			FOR,
			FUNCTION,
			GET_NODE,
			IDENTIFIER,
			IF,
			LAMBDA,
			LITERAL,
			MATCH,
			MATCH_BRANCH,
			PARAMETER,
			PASS,
			PATTERN,
			PRELOAD,
			RETURN,
			SELF,
			SIGNAL,
			SUBSCRIPT,
			SUITE,
			TERNARY_OPERATOR,
			TYPE,
			TYPE_TEST,
			UNARY_OPERATOR,
			VARIABLE,
			WHILE,
		};

		// Fields are ordered to leave no holes: a big script makes hundreds
		// of thousands of nodes, and their size is what a parse writes and
		// its teardown reads.
		Type type = NONE;
		int start_line = -1, start_column = -1;
		int end_line = -1, end_column = -1;
		// Parse bookkeeping: while a node is open its end is brought up to
		// date only when someone looks (see VXScriptParser::settle_extents).
		uint32_t _extents_mark = 0;
		Node *next = nullptr;
		LocalVector<AnnotationNode *> annotations;

		virtual DataType get_datatype() const { return datatype != nullptr ? *datatype : DataType(); }
		virtual void set_datatype(const DataType &p_datatype);
		virtual bool is_expression() const { return false; }

		Node() {}
		Node(const Node &) = delete;
		Node &operator=(const Node &) = delete;
		virtual ~Node();

	private:
		// A type is large and most nodes never get one (the parser leaves
		// every type unresolved): it lives apart, made on the first set.
		DataType *datatype = nullptr;

	public:
		// Last, so that the flags of derived nodes share its padding.
		bool _extents_open = false;
	};

	struct ExpressionNode : public Node {
		bool reduced = false;
		bool is_constant = false;
		Variant reduced_value;
		bool is_expression() const override { return true; }
	};

	struct AssignableNode : public Node {
		IdentifierNode *identifier = nullptr;
		ExpressionNode *initializer = nullptr;
		TypeNode *type_specifier = nullptr;
		bool infer_type = false;
		bool convert_on_assign = false;
		int usage_count = 0;
	};

	struct AnnotationInfo {
		enum TargetKind {
			NONE = 0,
			SCRIPT = 1 << 0,
			CLASS = 1 << 1,
			VARIABLE = 1 << 2,
			CONSTANT = 1 << 3,
			SIGNAL = 1 << 4,
			FUNCTION = 1 << 5,
			STATEMENT = 1 << 6,
			STANDALONE = 1 << 7,
			CLASS_LEVEL = CLASS | VARIABLE | CONSTANT | SIGNAL | FUNCTION,
		};
		typedef bool (*Handler)(VXScriptParser *p_parser, AnnotationNode *p_annotation, Node *p_target, ClassNode *p_class);

		uint32_t target_kind = 0;
		Handler apply = nullptr;
		StringName name;
		int argument_count = 0; // Declared arguments.
		LocalVector<Variant::Type> argument_types; // One per declared argument.
		int default_count = 0; // How many of the last ones have defaults.
		bool is_vararg = false;
	};

	struct AnnotationNode : public Node {
		StringName name;
		LocalVector<ExpressionNode *> arguments;
		LocalVector<Variant> resolved_arguments;
		const AnnotationInfo *info = nullptr;
		bool is_resolved = false;
		bool is_applied = false;

		bool applies_to(uint32_t p_target_kinds) const;
		bool apply(VXScriptParser *p_this, Node *p_target, ClassNode *p_class);
		AnnotationNode() { type = ANNOTATION; }
	};

	struct ArrayNode : public ExpressionNode {
		LocalVector<ExpressionNode *> elements;
		ArrayNode() { type = ARRAY; }
	};

	struct AssertNode : public Node {
		ExpressionNode *condition = nullptr;
		ExpressionNode *message = nullptr;
		AssertNode() { type = ASSERT; }
	};

	struct AssignmentNode : public ExpressionNode {
		enum Operation {
			OP_NONE,
			OP_ADDITION,
			OP_SUBTRACTION,
			OP_MULTIPLICATION,
			OP_DIVISION,
			OP_MODULO,
			OP_POWER,
			OP_BIT_SHIFT_LEFT,
			OP_BIT_SHIFT_RIGHT,
			OP_BIT_AND,
			OP_BIT_OR,
			OP_BIT_XOR,
		};
		Operation operation = OP_NONE;
		Variant::Operator variant_op = Variant::OP_MAX;
		ExpressionNode *assignee = nullptr;
		ExpressionNode *assigned_value = nullptr;
		bool use_conversion_assign = false;
		AssignmentNode() { type = ASSIGNMENT; }
	};

	struct AwaitNode : public ExpressionNode {
		ExpressionNode *to_await = nullptr;
		AwaitNode() { type = AWAIT; }
	};

	struct BinaryOpNode : public ExpressionNode {
		enum OpType {
			OP_ADDITION,
			OP_SUBTRACTION,
			OP_MULTIPLICATION,
			OP_DIVISION,
			OP_MODULO,
			OP_POWER,
			OP_BIT_LEFT_SHIFT,
			OP_BIT_RIGHT_SHIFT,
			OP_BIT_AND,
			OP_BIT_OR,
			OP_BIT_XOR,
			OP_LOGIC_AND,
			OP_LOGIC_OR,
			OP_CONTENT_TEST,
			OP_COMP_EQUAL,
			OP_COMP_NOT_EQUAL,
			OP_COMP_LESS,
			OP_COMP_LESS_EQUAL,
			OP_COMP_GREATER,
			OP_COMP_GREATER_EQUAL,
		};
		OpType operation = OP_ADDITION;
		Variant::Operator variant_op = Variant::OP_MAX;
		ExpressionNode *left_operand = nullptr;
		ExpressionNode *right_operand = nullptr;
		BinaryOpNode() { type = BINARY_OPERATOR; }
	};

	struct BreakNode : public Node {
		BreakNode() { type = BREAK; }
	};

	struct BreakpointNode : public Node {
		BreakpointNode() { type = BREAKPOINT; }
	};

	struct CallNode : public ExpressionNode {
		ExpressionNode *callee = nullptr;
		LocalVector<ExpressionNode *> arguments;
		StringName function_name;
		bool is_super = false;
		bool is_static = false;
		CallNode() { type = CALL; }
	};

	struct CastNode : public ExpressionNode {
		ExpressionNode *operand = nullptr;
		TypeNode *cast_type = nullptr;
		CastNode() { type = CAST; }
	};

	struct EnumNode : public Node {
		struct Value {
			IdentifierNode *identifier = nullptr;
			ExpressionNode *custom_value = nullptr;
			EnumNode *parent_enum = nullptr;
			int index = -1;
			int64_t value = 0;
			int line = 0;
			int start_column = 0;
			int end_column = 0;
		};
		IdentifierNode *identifier = nullptr;
		LocalVector<Value> values;
		EnumNode() { type = ENUM; }
	};

	struct ConstantNode : public AssignableNode {
		ConstantNode() { type = CONSTANT; }
	};

	struct VariableNode;

	struct ClassNode : public Node {
		struct Member {
			enum Kind {
				UNDEFINED,
				CLASS,
				CONSTANT,
				FUNCTION,
				SIGNAL,
				VARIABLE,
				ENUM,
				ENUM_VALUE,
				GROUP,
			};
			Kind type = UNDEFINED;
			Node *node = nullptr; // Null for an enum value.
			EnumNode::Value enum_value;

			static String get_kind_name(int p_kind);
		};

		IdentifierNode *identifier = nullptr;
		String icon_path;
		String icon_path_resolved;
		LocalVector<Member> members;
		HashMap<StringName, int> member_index;
		ClassNode *outer = nullptr;
		bool has_extends = false;
		bool uses_onready = false;
		bool is_abstract = false;
		bool has_static_data = false;
		bool static_unload = false;
		String extends_path;
		LocalVector<IdentifierNode *> extends_names;
		DataType base_type;
		String qualified_name;
		bool interface_resolved = false;
		bool body_resolved = false;

		void add_member(Member::Kind p_kind, const StringName &p_name, Node *p_node);
		void add_group(AnnotationNode *p_annotation);
		const Member &member_by_name(const StringName &p_name) const { return members[member_index[p_name]]; }
		ClassNode() { type = CLASS; }
	};

	struct ContinueNode : public Node {
		ContinueNode() { type = CONTINUE; }
	};

	struct DictionaryNode : public ExpressionNode {
		struct Pair {
			ExpressionNode *key = nullptr;
			ExpressionNode *value = nullptr;
		};
		enum Style {
			LUA_TABLE,
			COLON_SEPARATED,
		};
		LocalVector<Pair> elements;
		Style style = COLON_SEPARATED;
		DictionaryNode() { type = DICTIONARY; }
	};

	struct ForNode : public Node {
		IdentifierNode *variable = nullptr;
		TypeNode *datatype_specifier = nullptr;
		bool use_conversion_assign = false;
		ExpressionNode *list = nullptr;
		SuiteNode *loop = nullptr;
		ForNode() { type = FOR; }
	};

	struct ParameterNode : public AssignableNode {
		ParameterNode() { type = PARAMETER; }
	};

	struct FunctionNode : public Node {
		IdentifierNode *identifier = nullptr;
		LocalVector<ParameterNode *> parameters;
		HashMap<StringName, int> parameter_index;
		ParameterNode *rest_parameter = nullptr;
		TypeNode *return_type = nullptr;
		SuiteNode *body = nullptr;
		bool is_static = false;
		bool is_coroutine = false;
		bool is_abstract = false;
		// How the function is called remotely: nil, or the dictionary an
		// "@rpc" annotation builds.
		Variant rpc_config;
		LambdaNode *lambda = nullptr;
		LocalVector<Variant> default_values;
		bool signature_resolved = false;
		bool body_resolved = false;
		FunctionNode() { type = FUNCTION; }
	};

	struct GetNodeNode : public ExpressionNode {
		String full_path;
		bool use_dollar = true;
		GetNodeNode() { type = GET_NODE; }
	};

	struct IdentifierNode : public ExpressionNode {
		enum Source {
			UNDEFINED_SOURCE,
			FUNCTION_PARAMETER,
			LOCAL_VARIABLE,
			LOCAL_CONSTANT,
			LOCAL_ITERATOR,
			LOCAL_BIND,
			MEMBER_VARIABLE,
			MEMBER_CONSTANT,
			MEMBER_FUNCTION,
			MEMBER_SIGNAL,
			MEMBER_CLASS,
			INHERITED_VARIABLE,
			STATIC_VARIABLE,
			NATIVE_CLASS,
		};
		StringName name;
		SuiteNode *suite = nullptr;
		Node *source_node = nullptr;
		FunctionNode *source_function = nullptr;
		Source source = UNDEFINED_SOURCE;
		int usages = 0;
		bool function_source_is_static = false;
		IdentifierNode() { type = IDENTIFIER; }
	};

	struct IfNode : public Node {
		ExpressionNode *condition = nullptr;
		SuiteNode *true_block = nullptr;
		SuiteNode *false_block = nullptr;
		IfNode() { type = IF; }
	};

	struct LambdaNode : public ExpressionNode {
		FunctionNode *function = nullptr;
		FunctionNode *parent_function = nullptr;
		LambdaNode *parent_lambda = nullptr;
		LocalVector<IdentifierNode *> captures;
		HashMap<StringName, int> captures_indices;
		bool use_self = false;
		LambdaNode() { type = LAMBDA; }
	};

	struct LiteralNode : public ExpressionNode {
		Variant value;
		LiteralNode() { type = LITERAL; }
	};

	struct MatchBranchNode;

	struct MatchNode : public Node {
		ExpressionNode *test = nullptr;
		LocalVector<MatchBranchNode *> branches;
		MatchNode() { type = MATCH; }
	};

	struct PatternNode : public Node {
		enum PatternType {
			PT_LITERAL,
			PT_EXPRESSION,
			PT_BIND,
			PT_ARRAY,
			PT_DICTIONARY,
			PT_REST,
			PT_WILDCARD,
		};
		struct Pair {
			ExpressionNode *key = nullptr;
			PatternNode *value_pattern = nullptr;
		};
		PatternType pattern_type = PT_LITERAL;
		LiteralNode *literal = nullptr;
		IdentifierNode *bind = nullptr;
		ExpressionNode *expression = nullptr;
		LocalVector<PatternNode *> array;
		bool rest_used = false;
		LocalVector<Pair> dictionary;
		HashMap<StringName, IdentifierNode *> binds;

		bool has_bind(const StringName &p_name) const { return binds.has(p_name); }
		IdentifierNode *get_bind(const StringName &p_name) const { return binds[p_name]; }
		PatternNode() { type = PATTERN; }
	};

	struct MatchBranchNode : public Node {
		LocalVector<PatternNode *> patterns;
		SuiteNode *block = nullptr;
		bool has_wildcard = false;
		SuiteNode *guard_body = nullptr;
		MatchBranchNode() { type = MATCH_BRANCH; }
	};

	struct PassNode : public Node {
		PassNode() { type = PASS; }
	};

	struct PreloadNode : public ExpressionNode {
		ExpressionNode *path = nullptr;
		String resolved_path = "<missing path>";
		PreloadNode() { type = PRELOAD; }
	};

	struct ReturnNode : public Node {
		ExpressionNode *return_value = nullptr;
		bool void_return = false;
		bool use_return_conversion = false; // Set by the analyzer.
		ReturnNode() { type = RETURN; }
	};

	struct SelfNode : public ExpressionNode {
		ClassNode *current_class = nullptr;
		SelfNode() { type = SELF; }
	};

	struct SignalNode : public Node {
		IdentifierNode *identifier = nullptr;
		LocalVector<ParameterNode *> parameters;
		HashMap<StringName, int> parameter_index;
		SignalNode() { type = SIGNAL; }
	};

	struct SubscriptNode : public ExpressionNode {
		ExpressionNode *base = nullptr;
		union {
			ExpressionNode *index = nullptr;
			IdentifierNode *attribute;
		};
		bool is_attribute = false;
		SubscriptNode() { type = SUBSCRIPT; }
	};

	struct SuiteNode : public Node {
		struct Local {
			enum Type {
				UNDEFINED,
				CONSTANT,
				VARIABLE,
				PARAMETER,
				FOR_VARIABLE,
				PATTERN_BIND,
			};
			Type type = UNDEFINED;
			Node *node = nullptr;
			StringName name;
			FunctionNode *source_function = nullptr;
			int start_line = 0, start_column = 0, end_line = 0, end_column = 0;

			String get_name() const;
			DataType get_datatype() const;
		};

		SuiteNode *parent_block = nullptr;
		LocalVector<Node *> statements;
		Local empty;
		LocalVector<Local> locals;
		// Most blocks declare a handful of locals, found faster by a scan
		// than by hashing (and without an allocation per name); a block
		// with more indexes them all here.
		static constexpr uint32_t LOCAL_SCAN_LIMIT = 8;
		HashMap<StringName, int> locals_indices;
		FunctionNode *parent_function = nullptr;
		struct IfNode *parent_if = nullptr;
		bool has_return = false;
		bool has_continue = false;
		bool is_in_loop = false;

		bool has_local(const StringName &p_name) const;
		const Local &get_local(const StringName &p_name) const;
		// The declaration a name reaches from this block (its own or an
		// enclosing one), or null.
		const Local *find_local(const StringName &p_name) const;
		const Local *find_own_local(const StringName &p_name) const;
		void add_local(const Local &p_local);
		SuiteNode() { type = SUITE; }
	};

	struct TernaryOpNode : public ExpressionNode {
		ExpressionNode *condition = nullptr;
		ExpressionNode *true_expr = nullptr;
		ExpressionNode *false_expr = nullptr;
		TernaryOpNode() { type = TERNARY_OPERATOR; }
	};

	struct TypeNode : public Node {
		LocalVector<IdentifierNode *> type_chain;
		LocalVector<TypeNode *> container_types;
		TypeNode() { type = TYPE; }
	};

	struct TypeTestNode : public ExpressionNode {
		ExpressionNode *operand = nullptr;
		TypeNode *test_type = nullptr;
		DataType test_datatype;
		TypeTestNode() { type = TYPE_TEST; }
	};

	struct UnaryOpNode : public ExpressionNode {
		enum OpType {
			OP_POSITIVE,
			OP_NEGATIVE,
			OP_COMPLEMENT,
			OP_LOGIC_NOT,
		};
		OpType operation = OP_POSITIVE;
		Variant::Operator variant_op = Variant::OP_MAX;
		ExpressionNode *operand = nullptr;
		UnaryOpNode() { type = UNARY_OPERATOR; }
	};

	struct VariableNode : public AssignableNode {
		enum AccessorStyle {
			ACCESSORS_NONE,
			ACCESSORS_INLINE,
			ACCESSORS_NAMED,
		};
		AccessorStyle accessor_style = ACCESSORS_NONE;
		FunctionNode *setter = nullptr;
		FunctionNode *getter = nullptr;
		IdentifierNode *setter_parameter = nullptr;
		IdentifierNode *setter_name = nullptr; // Named accessors.
		IdentifierNode *getter_name = nullptr;
		bool exported = false;
		// What an export annotation says the property is; read when the
		// variable is exported.
		PropertyInfo export_info;
		bool onready = false;
		bool is_static = false;
		int assignment_count = 0;
		String export_name;
		VariableNode() { type = VARIABLE; }
	};

	struct WhileNode : public Node {
		ExpressionNode *condition = nullptr;
		SuiteNode *loop = nullptr;
		WhileNode() { type = WHILE; }
	};

	enum Precedence {
		PREC_NONE,
		PREC_ASSIGNMENT,
		PREC_CAST,
		PREC_TERNARY,
		PREC_LOGIC_OR,
		PREC_LOGIC_AND,
		PREC_LOGIC_NOT,
		PREC_CONTENT_TEST,
		PREC_COMPARISON,
		PREC_BIT_OR,
		PREC_BIT_XOR,
		PREC_BIT_AND,
		PREC_BIT_SHIFT,
		PREC_ADDITION_SUBTRACTION,
		PREC_FACTOR,
		PREC_SIGN,
		PREC_BIT_NOT,
		PREC_POWER,
		PREC_TYPE_TEST,
		PREC_AWAIT,
		PREC_CALL,
		PREC_ATTRIBUTE,
		PREC_SUBSCRIPT,
		PREC_PRIMARY,
	};

	typedef ExpressionNode *(VXScriptParser::*ParseFunction)(ExpressionNode *p_previous_operand, bool p_can_assign);

	struct ParseRule {
		ParseFunction prefix = nullptr;
		ParseFunction infix = nullptr;
		Precedence precedence = PREC_NONE;
	};

	// How deep expressions, blocks, types, patterns and classes may nest.
	// Each level costs a few stack frames; past it the parse reports an
	// error instead of exhausting the stack of a loader thread.
	static constexpr int MAX_NESTING_DEPTH = 200;

private:
	friend struct AnnotationNode;
	// The analyzer reports into this parser's error list and follows its
	// current class and function while it walks the tree.
	friend class VXScriptAnalyzer;

	bool _is_tool = false;
	String script_path;
	// The parses of the scripts this one names, held so that their trees
	// outlive every link into them from this tree.
	HashMap<String, Ref<VXScriptParserRef>> depended_parsers;
	bool parse_body = true;
	bool panic_mode = false;
	bool can_break = false;
	bool can_continue = false;
	LocalVector<bool> multiline_stack;
	ClassNode *head = nullptr;
	Node *list = nullptr;
	LocalVector<ParserError> errors;

	VXScriptTokenizer *tokenizer = nullptr;
	VXScriptTokenizer::Token previous;
	VXScriptTokenizer::Token current;

	ClassNode *current_class = nullptr;
	FunctionNode *current_function = nullptr;
	LambdaNode *current_lambda = nullptr;
	SuiteNode *current_suite = nullptr;

	bool in_lambda = false;
	bool lambda_ended = false;
	LocalVector<AnnotationNode *> annotation_stack;
	LocalVector<Node *> nodes_in_progress;

	// Past MAX_NESTING_DEPTH the parse of the current statement or member is
	// abandoned: every level returns at once and reports nothing more, and
	// the statement that was running when the limit tripped skips the rest.
	int nesting_depth = 0;
	bool nesting_aborted = false;
	bool resume_after_nesting_abort(bool p_was_aborted);
	struct DepthGuard {
		VXScriptParser *parser;
		bool ok;
		explicit DepthGuard(VXScriptParser *p_parser);
		~DepthGuard() { parser->nesting_depth--; }
	};

	// Nodes live exactly as long as their parser, so they come from large
	// blocks freed together; their destructors still run one by one.
	struct NodeArena {
		static constexpr size_t BLOCK_SIZE = 64 * 1024;
		// Nodes hold pointers, ints and Variants: none needs more.
		static constexpr size_t ALIGNMENT = 8;
		LocalVector<uint8_t *> blocks;
		size_t used = BLOCK_SIZE;

		void *allocate(size_t p_size);
		void release();
		~NodeArena() { release(); }
	};
	NodeArena arena;

	template <typename T>
	T *alloc_node() {
		static_assert(alignof(T) <= NodeArena::ALIGNMENT, "The node arena aligns to pointers.");
		T *node = memnew_placement(arena.allocate(sizeof(T)), T);
		node->next = list;
		list = node;
		reset_extents(node, previous);
		node->_extents_open = true;
		nodes_in_progress.push_back(node);
		return node;
	}

	// Every consumed token that is not a DEDENT ends every open node. Rather
	// than touching each open node per token, the parser counts those tokens
	// and keeps the last one's end; a node takes it when it is completed or
	// read while open. The result is the same as stretching eagerly.
	uint32_t advance_count = 0;
	int last_end_line = 1;
	int last_end_column = 1;
	void settle_extents(Node *p_node) const {
		if (p_node->_extents_open && p_node->_extents_mark != advance_count) {
			p_node->end_line = last_end_line;
			p_node->end_column = last_end_column;
			p_node->_extents_mark = advance_count;
		}
	}
	template <typename T>
	T *alloc_recursive_node() {
		// Linked for freeing but not tracked: a placeholder never stretches.
		static_assert(alignof(T) <= NodeArena::ALIGNMENT, "The node arena aligns to pointers.");
		T *node = memnew_placement(arena.allocate(sizeof(T)), T);
		node->next = list;
		list = node;
		return node;
	}
	void complete_extents(Node *p_node);
	void update_extents(Node *p_node);
	void reset_extents(Node *p_node, const VXScriptTokenizer::Token &p_token);
	void reset_extents(Node *p_node, Node *p_from);

	void push_error(const String &p_message, const Node *p_origin = nullptr);
	void push_error_at(const String &p_message, const VXScriptTokenizer::Token &p_token);

	const VXScriptTokenizer::Token &advance();
	bool match(VXScriptTokenizer::Token::Type p_token_type);
	bool check(VXScriptTokenizer::Token::Type p_token_type) const;
	bool consume(VXScriptTokenizer::Token::Type p_token_type, const String &p_error_message);
	// Most expectations hold: the message is only built when one fails.
	bool consume(VXScriptTokenizer::Token::Type p_token_type, const char *p_error_message);
	template <typename F>
	bool consume_lazy(VXScriptTokenizer::Token::Type p_token_type, F p_make_message) {
		if (match(p_token_type)) {
			return true;
		}
		push_error(p_make_message());
		return false;
	}
	bool is_at_end() const;
	bool is_statement_end_token() const;
	bool is_statement_end() const;
	// Contexts are literals: a String would be built for every statement.
	void end_statement(const char *p_context);
	void synchronize();
	void push_multiline(bool p_state);
	void pop_multiline();
	void _run_parse();

	// Declarations.
	void parse_program();
	void parse_class_name();
	void parse_extends();
	void parse_class_body(bool p_is_multiline);
	template <typename T>
	void parse_class_member(T *(VXScriptParser::*p_parse_function)(bool), AnnotationInfo::TargetKind p_target, const char *p_member_kind, bool p_is_static = false);
	ClassNode *parse_class(bool p_is_static);
	VariableNode *parse_variable(bool p_is_static);
	VariableNode *parse_variable(bool p_is_static, bool p_allow_property);
	VariableNode *parse_property(VariableNode *p_variable, bool p_need_indent);
	void parse_property_getter(VariableNode *p_variable);
	void parse_property_setter(VariableNode *p_variable);
	ConstantNode *parse_constant(bool p_is_static);
	ParameterNode *parse_parameter();
	SignalNode *parse_signal(bool p_is_static);
	EnumNode *parse_enum(bool p_is_static);
	FunctionNode *parse_function(bool p_is_static);
	bool parse_function_signature(FunctionNode *p_function, SuiteNode *p_body, const char *p_type);

	// Annotations.
	AnnotationNode *parse_annotation(uint32_t p_valid_targets);
	bool validate_annotation_arguments(AnnotationNode *p_annotation);
	void clear_unused_annotations();
	void take_pending_annotations(uint32_t p_target, const char *p_kind_text, LocalVector<AnnotationNode *> &r_annotations);
	static bool tool_annotation(VXScriptParser *p_this, AnnotationNode *p_annotation, Node *p_target, ClassNode *p_class);
	static bool icon_annotation(VXScriptParser *p_this, AnnotationNode *p_annotation, Node *p_target, ClassNode *p_class);
	static bool static_unload_annotation(VXScriptParser *p_this, AnnotationNode *p_annotation, Node *p_target, ClassNode *p_class);
	static bool abstract_annotation(VXScriptParser *p_this, AnnotationNode *p_annotation, Node *p_target, ClassNode *p_class);
	static bool can_export(VXScriptParser *p_this, AnnotationNode *p_annotation, VariableNode *p_variable);
	static bool export_annotation(VXScriptParser *p_this, AnnotationNode *p_annotation, Node *p_target, ClassNode *p_class);
	static bool export_storage_annotation(VXScriptParser *p_this, AnnotationNode *p_annotation, Node *p_target, ClassNode *p_class);
	static bool export_custom_annotation(VXScriptParser *p_this, AnnotationNode *p_annotation, Node *p_target, ClassNode *p_class);
	static bool rpc_annotation(VXScriptParser *p_this, AnnotationNode *p_annotation, Node *p_target, ClassNode *p_class);
	static bool onready_annotation(VXScriptParser *p_this, AnnotationNode *p_annotation, Node *p_target, ClassNode *p_class);
	static bool noop_annotation(VXScriptParser *p_this, AnnotationNode *p_annotation, Node *p_target, ClassNode *p_class);

	// Statements.
	SuiteNode *parse_suite(const char *p_context, SuiteNode *p_suite = nullptr, bool p_for_lambda = false);
	Node *parse_statement();
	void register_local(Node *p_statement);
	VariableNode *parse_local_variable();
	ConstantNode *parse_local_constant();
	ReturnNode *parse_return();
	BreakNode *parse_break();
	ContinueNode *parse_continue();
	AssertNode *parse_assert();
	IfNode *parse_if(const char *p_token = "if");
	WhileNode *parse_while();
	ForNode *parse_for();
	MatchNode *parse_match();
	MatchBranchNode *parse_match_branch();
	PatternNode *parse_match_pattern(PatternNode *p_root_pattern = nullptr);
	void add_pattern_binds(SuiteNode *p_suite, PatternNode *p_pattern);

	// Expressions.
	ExpressionNode *parse_expression(bool p_can_assign, bool p_stop_on_assign = false);
	ExpressionNode *parse_precedence(Precedence p_precedence, bool p_can_assign, bool p_stop_on_assign = false);
	ExpressionNode *parse_literal(ExpressionNode *p_previous_operand, bool p_can_assign);
	LiteralNode *parse_literal();
	ExpressionNode *parse_self(ExpressionNode *p_previous_operand, bool p_can_assign);
	ExpressionNode *parse_identifier(ExpressionNode *p_previous_operand, bool p_can_assign);
	IdentifierNode *parse_identifier();
	ExpressionNode *parse_builtin_constant(ExpressionNode *p_previous_operand, bool p_can_assign);
	ExpressionNode *parse_unary_operator(ExpressionNode *p_previous_operand, bool p_can_assign);
	ExpressionNode *parse_binary_operator(ExpressionNode *p_previous_operand, bool p_can_assign);
	ExpressionNode *parse_binary_not_in_operator(ExpressionNode *p_previous_operand, bool p_can_assign);
	ExpressionNode *parse_ternary_operator(ExpressionNode *p_previous_operand, bool p_can_assign);
	ExpressionNode *parse_assignment(ExpressionNode *p_previous_operand, bool p_can_assign);
	ExpressionNode *parse_array(ExpressionNode *p_previous_operand, bool p_can_assign);
	ExpressionNode *parse_dictionary(ExpressionNode *p_previous_operand, bool p_can_assign);
	ExpressionNode *parse_call(ExpressionNode *p_previous_operand, bool p_can_assign);
	ExpressionNode *parse_get_node(ExpressionNode *p_previous_operand, bool p_can_assign);
	ExpressionNode *parse_preload(ExpressionNode *p_previous_operand, bool p_can_assign);
	ExpressionNode *parse_grouping(ExpressionNode *p_previous_operand, bool p_can_assign);
	ExpressionNode *parse_cast(ExpressionNode *p_previous_operand, bool p_can_assign);
	ExpressionNode *parse_await(ExpressionNode *p_previous_operand, bool p_can_assign);
	ExpressionNode *parse_attribute(ExpressionNode *p_previous_operand, bool p_can_assign);
	ExpressionNode *parse_subscript(ExpressionNode *p_previous_operand, bool p_can_assign);
	ExpressionNode *parse_lambda(ExpressionNode *p_previous_operand, bool p_can_assign);
	ExpressionNode *parse_type_test(ExpressionNode *p_previous_operand, bool p_can_assign);
	ExpressionNode *parse_yield(ExpressionNode *p_previous_operand, bool p_can_assign);
	ExpressionNode *parse_invalid_token(ExpressionNode *p_previous_operand, bool p_can_assign);
	TypeNode *parse_type(bool p_allow_void = false);

	static ParseRule *get_rule(VXScriptTokenizer::Token::Type p_token_type);

public:
	Error parse(const String &p_source_code, const String &p_script_path, bool p_for_completion = false, bool p_parse_body = true);
	Error parse_binary(const Vector<uint8_t> &p_binary, const String &p_script_path);
	void clear();

	ClassNode *get_tree() const { return head; }
	// The cached parse of another script, recorded as a dependency of this
	// one; null when the script cache has none for the path.
	Ref<VXScriptParserRef> get_depended_parser_for(const String &p_path);
	const HashMap<String, Ref<VXScriptParserRef>> &get_depended_parsers() const { return depended_parsers; }
	const String &get_script_path() const { return script_path; }
	bool is_tool() const { return _is_tool; }
	const LocalVector<ParserError> &get_errors() const { return errors; }
	ClassNode *find_class(const String &p_qualified_name) const;
	bool has_class(const ClassNode *p_class) const;

	// Invariants of a finished parse (balanced stacks, consistent member
	// indexes); false with an engine error report when one does not hold.
	bool _validate() const;

	static Variant::Type get_builtin_type(const StringName &p_type);
	static const AnnotationInfo *get_annotation_info(const StringName &p_name);
	// The message for a variable whose type an annotation does not take.
	static String get_annotation_type_error(const StringName &p_name, const LocalVector<Variant::Type> &p_types, const DataType &p_given);
	// Every registered annotation, in registration order, as tools show it.
	static void get_annotation_list(List<MethodInfo> *r_annotations);

	VXScriptParser();
	~VXScriptParser();
	VXScriptParser(const VXScriptParser &) = delete;
	VXScriptParser &operator=(const VXScriptParser &) = delete;
};
