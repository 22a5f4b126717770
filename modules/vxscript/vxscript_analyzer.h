#pragma once

// The semantic pass over one parsed script: resolves bases, member types,
// signatures and bodies, types every expression it can, folds constants and
// reports each problem as a script error in the parser's error list.
//
// The analyzer borrows the parser's tree; it owns nothing but its own lists.
// Work is split by concern over several files (types, inheritance, members,
// expressions, calls, statements).

#include "core/object/method_info.h"
#include "modules/vxscript/vxscript_cache.h"
#include "modules/vxscript/vxscript_parser.h"

class VXScriptAnalyzer {
public:
	using DataType = VXScriptParser::DataType;
	using Node = VXScriptParser::Node;
	using ExpressionNode = VXScriptParser::ExpressionNode;
	using ClassNode = VXScriptParser::ClassNode;
	using FunctionNode = VXScriptParser::FunctionNode;
	using IdentifierNode = VXScriptParser::IdentifierNode;
	using SuiteNode = VXScriptParser::SuiteNode;
	using TypeNode = VXScriptParser::TypeNode;
	using LambdaNode = VXScriptParser::LambdaNode;
	using EnumNode = VXScriptParser::EnumNode;

private:
	VXScriptParser *parser = nullptr;
	EnumNode *current_enum = nullptr;
	LambdaNode *current_lambda = nullptr;
	LocalVector<LambdaNode *> pending_lambda_bodies;
	bool static_context = false;
	// Which cached parse owns each class of another script met so far; a
	// null entry records a class whose owner was looked for and not found.
	HashMap<const ClassNode *, Ref<VXScriptParserRef>> external_parser_cache;

	// Nesting guard shared by expressions, statements and class walks. Trees
	// come from the parser, which caps its own recursion, but the parser
	// builds left-deep chains ("a + b + c ...", "a.b.c ...") in a loop, so
	// their depth is not bounded there. Past the limit one script error is
	// reported for the statement and the rest of that branch is left
	// untyped rather than risking the stack of a loader thread.
	//
	// The analyzer spends up to two of its levels per parser level (a
	// statement and its expression, a call and its argument) plus a few for
	// the class and function around them, so its own limit leaves room for
	// everything the parser accepts.
	static constexpr int MAX_DEPTH = 2 * VXScriptParser::MAX_NESTING_DEPTH + 64;
	int depth = 0;
	bool depth_reported = false;
	struct DepthGuard {
		VXScriptAnalyzer *analyzer;
		bool ok;
		DepthGuard(VXScriptAnalyzer *p_analyzer, const Node *p_node);
		~DepthGuard() { analyzer->depth--; }
	};

	void push_error(const String &p_message, const Node *p_origin);

	// Classes of other scripts (vxscript_analyzer_external.cpp).
	Ref<VXScriptParserRef> external_parser_for(const ClassNode *p_class, const char *p_context, const Node *p_source);
	bool head_type_of_script(const String &p_path, DataType &r_type, Error &r_error);
	static bool autoload_singleton_script(const StringName &p_name, String &r_script_path);
	void delegate_class_stage(ClassNode *p_class, const Node *p_source, bool p_body);

	// Types (vxscript_analyzer_types.cpp).
	static DataType make_builtin_type(Variant::Type p_type, DataType::TypeSource p_source = DataType::ANNOTATED_EXPLICIT);
	static DataType make_native_type(const StringName &p_class, bool p_meta);
	static DataType make_variant_type();
	static DataType make_enum_type(const StringName &p_enum_name, const String &p_owner, bool p_meta);
	static DataType make_global_enum_type(const StringName &p_enum_name, const StringName &p_owner, bool p_meta);
	static DataType make_builtin_enum_type(const StringName &p_enum_name, Variant::Type p_owner, bool p_meta);
	static DataType make_native_enum_type(const StringName &p_enum_name, const StringName &p_native, bool p_meta);
	static bool is_set(const DataType &p_type) { return p_type.kind != DataType::RESOLVING && p_type.kind != DataType::UNRESOLVED; }
	DataType type_from_property_hint_string(const String &p_hint_string);
	void reset_declaration_type_to_variant(Node *p_node);
	void merge_statement_type_into_suite(SuiteNode *p_suite, Node *p_statement);
	void merge_statement_type_into_suite_node(Node *p_suite, Node *p_statement);

	// Inheritance (vxscript_analyzer_inheritance.cpp).
	void get_class_node_current_scope_classes(ClassNode *p_node, LocalVector<ClassNode *> &r_list);
	void check_class_name(ClassNode *p_class);
	bool find_base_in_scope(ClassNode *p_class, IdentifierNode *p_name, DataType &r_base, Error &r_error);

	// Type specifiers and values.
	DataType resolve_datatype(TypeNode *p_type);
	DataType resolve_datatype_chain(TypeNode *p_type, DataType &r_result);
	DataType type_from_variant(const Variant &p_value, const Node *p_source);

	// Members (vxscript_analyzer_members.cpp).
	void resolve_class_member(ClassNode *p_class, int p_index, const Node *p_source = nullptr);
	void resolve_class_member(ClassNode *p_class, const StringName &p_name, const Node *p_source = nullptr);
	void resolve_enum_values(ClassNode *p_class, EnumNode *p_enum);
	void resolve_unnamed_enum_value(ClassNode *p_class, int p_index);
	void resolve_signal(VXScriptParser::SignalNode *p_signal);
	void resolve_pending_lambda_bodies();
	void resolve_annotations(Node *p_node, ClassNode *p_class, bool p_skip_warning_ignore = false);
	void resolve_annotation(VXScriptParser::AnnotationNode *p_annotation);
	void resolve_assignable(VXScriptParser::AssignableNode *p_assignable, const char *p_kind);
	void resolve_variable(VXScriptParser::VariableNode *p_variable, bool p_is_local);
	void resolve_constant(VXScriptParser::ConstantNode *p_constant, bool p_is_local);
	void resolve_parameter(VXScriptParser::ParameterNode *p_parameter);
	void resolve_function_signature(FunctionNode *p_function, const Node *p_source = nullptr, bool p_is_lambda = false);
	void check_native_member_name_conflict(const StringName &p_name, const Node *p_node, const StringName &p_native);
	void check_class_member_name_conflict(ClassNode *p_class, const StringName &p_name, const Node *p_node);
	void resolve_class_body_members(ClassNode *p_class);
	void check_abstract_methods(ClassNode *p_class);

	// Expressions (vxscript_analyzer_expressions.cpp).
	void reduce_expression(ExpressionNode *p_node, bool p_is_root = false);
	void reduce_binary_chain(VXScriptParser::BinaryOpNode *p_node);
	void reduce_array(VXScriptParser::ArrayNode *p_array);
	void reduce_assignment(VXScriptParser::AssignmentNode *p_assignment);
	void reduce_await(VXScriptParser::AwaitNode *p_await);
	void reduce_binary_op(VXScriptParser::BinaryOpNode *p_binary_op);
	void reduce_cast(VXScriptParser::CastNode *p_cast);
	void reduce_dictionary(VXScriptParser::DictionaryNode *p_dictionary);
	void reduce_get_node(VXScriptParser::GetNodeNode *p_get_node);
	void reduce_identifier(IdentifierNode *p_identifier, bool p_can_be_builtin = false);
	void reduce_identifier_from_base(IdentifierNode *p_identifier, const DataType *p_base = nullptr);
	bool find_identifier_in_class(IdentifierNode *p_identifier, ClassNode *p_class, bool p_is_base_meta, bool p_instance_members, bool p_is_constructor);
	void reduce_lambda(LambdaNode *p_lambda);
	void reduce_literal(VXScriptParser::LiteralNode *p_literal);
	void reduce_preload(VXScriptParser::PreloadNode *p_preload);
	void reduce_self(VXScriptParser::SelfNode *p_self);
	void reduce_subscript(VXScriptParser::SubscriptNode *p_subscript, bool p_can_be_pseudo_type = false);
	void reduce_ternary_op(VXScriptParser::TernaryOpNode *p_ternary_op, bool p_is_root = false);
	void reduce_type_test(VXScriptParser::TypeTestNode *p_type_test);
	void reduce_unary_op(VXScriptParser::UnaryOpNode *p_unary_op);
	void mark_lambda_use_self();
	void check_static_access(IdentifierNode *p_identifier);
	void capture_local(IdentifierNode *p_identifier);

	// Conversions of values into typed places.
	void fit_constant_to_type(ExpressionNode *p_expression, const DataType &p_target, const char *p_usage, bool p_is_cast);
	void type_array_literal(VXScriptParser::ArrayNode *p_array, const DataType &p_element_type);
	void type_dictionary_literal(VXScriptParser::DictionaryNode *p_dictionary, const DataType &p_key_type, const DataType &p_value_type);
	void type_container_literal(ExpressionNode *p_value, const DataType &p_target);

	// Calls (vxscript_analyzer_calls.cpp).
	void reduce_call(VXScriptParser::CallNode *p_call, bool p_is_await = false, bool p_is_root = false);
	bool get_function_signature(const Node *p_source, bool p_is_constructor, DataType p_base, const StringName &p_function, DataType &r_return_type, LocalVector<DataType> &r_par_types, int &r_default_arg_count, uint32_t &r_method_flags);
	bool signature_from_method_info(const MethodInfo &p_info, DataType &r_return_type, LocalVector<DataType> &r_par_types, int &r_default_arg_count, uint32_t &r_method_flags);
	void validate_call_arguments(const LocalVector<DataType> &p_par_types, int p_default_args_count, bool p_is_vararg, VXScriptParser::CallNode *p_call);
	bool reduce_builtin_constructor_call(VXScriptParser::CallNode *p_call, Variant::Type p_type);
	bool reduce_utility_call(VXScriptParser::CallNode *p_call, bool p_all_constant, bool p_is_root);
	// The language's own utility functions (len, range, load, ...).
	bool reduce_script_utility_call(VXScriptParser::CallNode *p_call, bool p_all_constant, bool p_is_root);

	// Values known at analysis time (vxscript_analyzer_values.cpp).
	Variant make_reduced_value(ExpressionNode *p_expression, bool &r_is_reduced);
	Array make_typed_array(const DataType &p_element_type);
	Dictionary make_typed_dictionary(const DataType &p_key_type, const DataType &p_value_type);

	// Statements (vxscript_analyzer_statements.cpp).
	void resolve_node(Node *p_node, bool p_is_root = true);
	void resolve_suite(SuiteNode *p_suite, bool p_is_root = true);
	void resolve_function_body(FunctionNode *p_function, bool p_is_lambda = false);
	void resolve_return(VXScriptParser::ReturnNode *p_return);
	void resolve_if(VXScriptParser::IfNode *p_if);
	void resolve_while(VXScriptParser::WhileNode *p_while);
	void resolve_for(VXScriptParser::ForNode *p_for);
	void resolve_match(VXScriptParser::MatchNode *p_match);
	void resolve_match_branch(VXScriptParser::MatchBranchNode *p_branch, ExpressionNode *p_test);
	void resolve_match_pattern(VXScriptParser::PatternNode *p_pattern, ExpressionNode *p_test);
	void resolve_assert(VXScriptParser::AssertNode *p_assert);

public:
	// Type rules every stage relies on; public so that the compiler and the
	// tests can ask them directly.
	bool check_type_compatibility(const DataType &p_target, const DataType &p_source, bool p_allow_implicit_conversion = false) const;
	bool is_type_compatible_for_test(const DataType &p_target, const DataType &p_source) const;
	DataType type_from_property_info(const PropertyInfo &p_property, bool p_is_arg = false, bool p_is_readonly = false);
	static DataType metatype_to_instance_type(const DataType &p_meta_type);
	static DataType get_operation_result_type(Variant::Operator p_operation, const DataType &p_a, const DataType &p_b, bool &r_valid);
	static DataType get_unary_operation_result_type(Variant::Operator p_operation, const DataType &p_a, bool &r_valid);
	Variant make_variable_default_value(VXScriptParser::VariableNode *p_variable);

	Error resolve_class_inheritance(ClassNode *p_class, const Node *p_source = nullptr);
	Error resolve_class_inheritance(ClassNode *p_class, bool p_recursive);
	void resolve_class_interface(ClassNode *p_class, const Node *p_source = nullptr);
	void resolve_class_interface(ClassNode *p_class, bool p_recursive);
	void resolve_class_body(ClassNode *p_class, const Node *p_source = nullptr);
	void resolve_class_body(ClassNode *p_class, bool p_recursive);

	Error resolve_inheritance();
	Error resolve_interface();
	Error resolve_body();
	Error resolve_dependencies();
	Error analyze();

	static bool class_exists(const StringName &p_class);

	explicit VXScriptAnalyzer(VXScriptParser *p_parser);
	VXScriptAnalyzer(const VXScriptAnalyzer &) = delete;
	VXScriptAnalyzer &operator=(const VXScriptAnalyzer &) = delete;
};
