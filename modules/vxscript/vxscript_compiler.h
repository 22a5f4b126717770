#pragma once

// The compiler: walks an analysed syntax tree and drives one code generator
// per function. This part holds what every code-generation step shares: the
// per-function context that maps names to generator addresses, the single
// conversion from the analyzer's types to run-time types, and the queries
// asked while generating (locals, engine properties, validated calls).

#include "core/object/method_info.h"
#include "core/templates/hash_map.h"
#include "core/templates/hash_set.h"
#include "core/templates/list.h"
#include "core/templates/vector.h"
#include "modules/vxscript/vxscript_codegen.h"
#include "modules/vxscript/vxscript_parser.h"

class MethodBind;
class VXScript;
class VXScriptFunction;

class VXScriptCompiler {
public:
	using Address = VXScriptCodeGenerator::Address;

	// How a class node of a syntax tree becomes the compiled class object it
	// names: the file's own classes are found through the script being
	// compiled, classes of other files through the script cache. Set by the
	// owner of those (null: every class type converts to no type, with the
	// "Could not find" errors below).
	class ClassFinder {
	public:
		// A class of the file being compiled, by fully qualified name.
		virtual Object *find_local_class(const String &p_qualified_name) = 0;
		// The script at p_path (loaded shallow, as a dependency of
		// p_dependent), then its class by fully qualified name; r_error
		// tells a failed load from a missing class.
		virtual Object *find_external_class(const String &p_path, const String &p_qualified_name, const String &p_dependent, Error &r_error, Ref<RefCounted> &r_script_ref) = 0;
		virtual ~ClassFinder() {}
	};

	// Everything one function compile needs; lives on the stack of that
	// compile and owns only its maps.
	struct CodeGenContext {
		VXScriptClassRuntime *script = nullptr;
		const VXScriptParser::ClassNode *class_node = nullptr;
		const VXScriptParser::FunctionNode *function_node = nullptr;
		StringName function_name;
		VXScriptCodeGenerator *generator = nullptr;
		HashMap<StringName, Address> parameters;
		HashMap<StringName, Address> locals;
		List<HashMap<StringName, Address>> saved_locals;
		bool is_static = false;

		Address add_local(const StringName &p_name, const VXScriptDataType &p_type);
		void add_local_constant(const StringName &p_name, const Variant &p_value);
		Address add_temporary(const VXScriptDataType &p_type = VXScriptDataType());
		Address add_constant(const Variant &p_value);
		void start_block();
		void end_block();
	};

	// How a lambda looked in one compile, to pair it with its counterpart in
	// the next: callables made from the old function then call the new one.
	struct FunctionReplacementInfo {
		VXScriptFunction *function = nullptr;
		VXScript *script = nullptr;
		int32_t capture_count = 0;
		bool use_self = false;
		int32_t argument_count = 0;
		int32_t default_argument_count = 0;
		List<FunctionReplacementInfo> nested;
	};
	struct ScriptReplacementInfo {
		List<FunctionReplacementInfo> implicit_initializer;
		List<FunctionReplacementInfo> implicit_ready;
		List<FunctionReplacementInfo> static_initializer;
		HashMap<StringName, List<FunctionReplacementInfo>> member_functions;
		HashMap<StringName, ScriptReplacementInfo> inner_classes;
	};

	// --- The driver ---
	// Compiles the parser's (analysed) class tree into p_script and its inner
	// classes. With p_keep_state, existing inner class objects keep their
	// identity and live instances are carried over to the new member layout.
	Error compile(const VXScriptParser *p_parser, VXScript *p_script, bool p_keep_state);
	// Names p_script after p_class and makes (or takes back) the class
	// objects of its inner classes, recursively; used before compiling so
	// that inner classes can be named early.
	static void create_class_scripts(VXScript *p_script, const VXScriptParser::ClassNode *p_class, bool p_keep_state);
	const String &get_error_message() const { return error; }

	Error _populate_class_members(VXScript *p_script, const VXScriptParser::ClassNode *p_class, bool p_keep_state);
	Error _compile_class_code(VXScript *p_script, const VXScriptParser::ClassNode *p_class, bool p_keep_state);
	Error _compile_accessor(VXScript *p_script, const VXScriptParser::ClassNode *p_class, const VXScriptParser::VariableNode *p_variable, bool p_is_setter);
	VXScriptFunction *_build_static_initializer(Error &r_error, VXScript *p_script, const VXScriptParser::ClassNode *p_class);

	static ScriptReplacementInfo _collect_script_replacement_info(VXScript *p_script);
	static List<FunctionReplacementInfo> _collect_lambda_replacement_infos(VXScriptFunction *p_function);
	static FunctionReplacementInfo _get_function_replacement_info(VXScriptFunction *p_lambda);
	static void _get_function_ptr_replacements(HashMap<VXScriptFunction *, VXScriptFunction *> &r_replacements, const ScriptReplacementInfo &p_old, const ScriptReplacementInfo *p_new);
	static void _get_function_ptr_replacements(HashMap<VXScriptFunction *, VXScriptFunction *> &r_replacements, const List<FunctionReplacementInfo> &p_old, const List<FunctionReplacementInfo> *p_new);
	static void _get_function_ptr_replacements(HashMap<VXScriptFunction *, VXScriptFunction *> &r_replacements, const FunctionReplacementInfo &p_old, const FunctionReplacementInfo *p_new);
	static bool _replacement_infos_match(const FunctionReplacementInfo &p_old, const FunctionReplacementInfo *p_new);

private:
	// Driver state of one compile.
	HashSet<VXScript *> prepared_classes;
	HashSet<VXScript *> classes_in_preparation;
	VXScript *main_script = nullptr;
	bool any_static_data = false;
	// The member layout each class had before this compile, kept to carry
	// live instances over to the new layout.
	HashMap<VXScript *, HashMap<StringName, VXScriptDataType>> old_member_types;
	HashMap<VXScript *, HashMap<StringName, int>> old_member_slots;
	Error _carry_instances_over(VXScript *p_script);

private:
	const VXScriptParser *parser = nullptr;
	ClassFinder *class_finder = nullptr;
	String error;
	int err_line = -1;
	int err_column = -1;
	// The operand of the await being compiled: a call that is exactly this
	// node is emitted in its suspending form, calls nested in it are not.
	const VXScriptParser::ExpressionNode *awaited_expression = nullptr;

public:
	// The first error of a compile wins; later ones are usually its echoes.
	void _record_error(const String &p_error, const VXScriptParser::Node *p_node);
	const String &get_error() const { return error; }
	int get_error_line() const { return err_line; }
	int get_error_column() const { return err_column; }

	void set_parser(const VXScriptParser *p_parser) { parser = p_parser; }
	void set_class_finder(ClassFinder *p_finder) { class_finder = p_finder; }

	// The analyzer's static type as the compiled program carries it. Only
	// hard types survive; with p_handle_metatype a type used as a value
	// (a class name, an enum name) becomes the type of that value.
	VXScriptDataType _to_runtime_type(const VXScriptParser::DataType &p_datatype, const String &p_owner_path, bool p_handle_metatype = true);
	// A member's constant default adjusted to its declared built-in type.
	static void convert_default_to_member_type(Variant &r_value, const VXScriptParser::DataType &p_declared, const VXScriptParser::DataType &p_initializer);

	static bool _is_local_name(const CodeGenContext &p_context, const StringName &p_name);
	static bool _is_class_member_property(const CodeGenContext &p_context, const StringName &p_name);
	static bool _is_class_member_property(const VXScriptClassRuntime *p_script, const StringName &p_name);
	Vector<Address> _declare_block_locals(CodeGenContext &p_context, const VXScriptParser::SuiteNode *p_block);
	static void _release_block_locals(CodeGenContext &p_context, const Vector<Address> &p_addresses);
	static bool _can_call_validated(MethodBind *p_method, const Vector<Address> &p_arguments);
	static bool _is_exact_argument_type(const PropertyInfo &p_par_type, const VXScriptDataType &p_arg_type);

	// Code generation from the tree. Each returns at the first failure, with
	// the message recorded through _record_error; a failed function compile
	// discards its whole generator, so nothing half-built reaches the class.

	// One function into p_script: a named function, a lambda (p_for_lambda:
	// not registered by name), or with no function node the implicit
	// initializer ("@implicit_new") or, with p_for_ready, the implicit
	// ready function ("@implicit_ready"). Null on failure.
	VXScriptFunction *_compile_function(Error &r_error, VXScript *p_script, const VXScriptParser::ClassNode *p_class, const VXScriptParser::FunctionNode *p_func, bool p_for_ready = false, bool p_for_lambda = false);
	// The value of an expression: where it will be when the emitted code
	// runs. A TEMPORARY result is the caller's to pop. p_root: the value is
	// discarded; p_initializer: a member initializer (locals are not seen).
	Address _compile_expression(CodeGenContext &p_context, Error &r_error, const VXScriptParser::ExpressionNode *p_expression, bool p_root = false, bool p_initializer = false);
	Error _compile_block(CodeGenContext &p_context, const VXScriptParser::SuiteNode *p_block, bool p_add_locals = true, bool p_release_locals = true);
	// Folds whether the value at p_value_addr (of Variant type p_type_addr)
	// fits p_pattern into the running boolean p_previous_test and returns it.
	Address _compile_match_pattern(CodeGenContext &p_context, Error &r_error, const VXScriptParser::PatternNode *p_pattern, const Address &p_value_addr, const Address &p_type_addr, const Address &p_previous_test, bool p_is_first, bool p_is_nested);

private:
	// Branches of _compile_expression, each with its conventions.
	Address _compile_identifier(CodeGenContext &p_context, Error &r_error, const VXScriptParser::IdentifierNode *p_identifier, bool p_initializer);
	Address _compile_global_identifier(CodeGenContext &p_context, Error &r_error, const VXScriptParser::IdentifierNode *p_identifier);
	Address _compile_subscript(CodeGenContext &p_context, Error &r_error, const VXScriptParser::SubscriptNode *p_subscript);
	Address _compile_call(CodeGenContext &p_context, Error &r_error, const VXScriptParser::CallNode *p_call, bool p_root, bool p_initializer);
	Address _compile_assignment(CodeGenContext &p_context, Error &r_error, const VXScriptParser::AssignmentNode *p_assignment, bool p_initializer);
	Address _compile_lambda(CodeGenContext &p_context, Error &r_error, const VXScriptParser::LambdaNode *p_lambda, bool p_initializer);
	Error _compile_statement(CodeGenContext &p_context, const VXScriptParser::Node *p_statement, const VXScriptParser::SuiteNode *p_block);
	Error _compile_for(CodeGenContext &p_context, const VXScriptParser::ForNode *p_for);
	Error _compile_match(CodeGenContext &p_context, const VXScriptParser::MatchNode *p_match);
	// Fails with the message, the node's position and ERR_COMPILATION_FAILED.
	Address _fail(Error &r_error, const String &p_message, const VXScriptParser::Node *p_node);
	// The analyzer's type of a node as compiled code carries it.
	VXScriptDataType _node_runtime_type(const CodeGenContext &p_context, const VXScriptParser::Node *p_node, bool p_handle_metatype = true);
	static VXScript *_context_script(const CodeGenContext &p_context);
	// The engine class under the script chain of p_script (empty: none).
	static StringName _native_class_of(const VXScript *p_script);
};
