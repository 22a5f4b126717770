#include "compile_run.h"

#include "analysis_dump.h"
#include "script_cases.h"
#include "test_support/error_capture.h"
#include "vm_test_support.h"

#include "core/variant/array.h"
#include "modules/vxscript/vxscript.h"
#include "modules/vxscript/vxscript_analyzer.h"
#include "modules/vxscript/vxscript_compiler.h"

namespace {

std::string line_of(const Variant &p_value) {
	return string_to_utf8(Variant::get_type_name(p_value.get_type()) + " " + p_value.stringify()) + "\n";
}

} // namespace

VXScriptFunction *CompiledScript::function(const char *p_name) const {
	return script.is_valid() ? script->find_member_function(StringName(p_name)) : nullptr;
}

std::vector<int> CompiledScript::opcodes(const char *p_name) const {
	std::vector<int> result;
	const VXScriptFunction *f = function(p_name);
	if (!f) {
		return result;
	}
	for (int ip = 0; ip < f->_code_size;) {
		result.push_back(f->_code_ptr[ip]);
		const int length = VXScriptFunction::get_instruction_length(f->_code_ptr, ip);
		if (length <= 0) {
			break;
		}
		ip += length;
	}
	return result;
}

int CompiledScript::count(const char *p_name, int p_opcode) const {
	int n = 0;
	for (const int op : opcodes(p_name)) {
		n += op == p_opcode;
	}
	return n;
}

CompiledScript compile_script(const String &p_source) {
	CompiledScript result;
	setup_analyzer_environment();
	VXScriptParser parser;
	parser.parse(p_source, "res://case.vx");
	for (const VXScriptParser::ParserError &e : parser.get_errors()) {
		result.error += "parse error " + std::to_string(e.start_line) + ": " + string_to_utf8(e.message) + "\n";
	}
	if (!result.error.empty()) {
		return result;
	}
	VXScriptAnalyzer analyzer(&parser);
	if (analyzer.analyze() != OK) {
		for (const VXScriptParser::ParserError &e : parser.get_errors()) {
			result.error += "analyzer error " + std::to_string(e.start_line) + ": " + string_to_utf8(e.message) + "\n";
		}
		return result;
	}

	result.script.instantiate();
	VXScriptCompiler compiler;
	compiler.set_parser(&parser);
	const VXScriptParser::ClassNode *tree = parser.get_tree();
	for (const VXScriptParser::ClassNode::Member &member : tree->members) {
		if (member.type != VXScriptParser::ClassNode::Member::FUNCTION) {
			continue;
		}
		Error err = OK;
		VXScriptFunction *function = compiler._compile_function(err, result.script.ptr(), tree, static_cast<const VXScriptParser::FunctionNode *>(member.node));
		if (err != OK || !function) {
			result.error = "compile error " + std::to_string(compiler.get_error_line()) + ": " + string_to_utf8(compiler.get_error()) + "\n";
			result.error_line = compiler.get_error_line();
			return result;
		}
		if (!function->_validate()) {
			result.error += "invalid function " + string_to_utf8(String(function->name)) + "\n";
		}
	}
	return result;
}

std::string compile_and_run(const String &p_source) {
	CompiledScript compiled = compile_script(p_source);
	if (!compiled.error.empty()) {
		return compiled.error;
	}
	std::string out;
	Object *owner = VMTestInstance::create_owner(compiled.script.ptr());
	ErrorCapture capture;
	Callable::CallError call_error;
	const Variant result = owner->callp(StringName("run"), nullptr, 0, call_error);
	if (call_error.error != Callable::CallError::CALL_OK) {
		out += "call error " + std::to_string(int(call_error.error)) + "\n";
	}
	if (result.get_type() == Variant::ARRAY) {
		const Array values = result;
		for (int i = 0; i < values.size(); i++) {
			out += line_of(values[i]);
		}
	} else {
		out += line_of(result);
	}
	for (const CapturedError &e : capture.errors) {
		out += "runtime error: " + (e.message.empty() ? e.error : e.message) + "\n";
	}
	memdelete(owner);
	return out;
}
