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

std::string compile_and_run(const String &p_source) {
	setup_analyzer_environment();
	VXScriptParser parser;
	parser.parse(p_source, "res://case.vx");
	std::string out;
	for (const VXScriptParser::ParserError &e : parser.get_errors()) {
		out += "parse error " + std::to_string(e.start_line) + ": " + string_to_utf8(e.message) + "\n";
	}
	if (!out.empty()) {
		return out;
	}
	VXScriptAnalyzer analyzer(&parser);
	if (analyzer.analyze() != OK) {
		for (const VXScriptParser::ParserError &e : parser.get_errors()) {
			out += "analyzer error " + std::to_string(e.start_line) + ": " + string_to_utf8(e.message) + "\n";
		}
		return out;
	}

	Ref<VXScript> script;
	script.instantiate();
	VXScriptCompiler compiler;
	compiler.set_parser(&parser);
	const VXScriptParser::ClassNode *tree = parser.get_tree();
	for (const VXScriptParser::ClassNode::Member &member : tree->members) {
		if (member.type != VXScriptParser::ClassNode::Member::FUNCTION) {
			continue;
		}
		Error err = OK;
		VXScriptFunction *function = compiler._compile_function(err, script.ptr(), tree, static_cast<const VXScriptParser::FunctionNode *>(member.node));
		if (err != OK || !function) {
			return "compile error " + std::to_string(compiler.get_error_line()) + ": " + string_to_utf8(compiler.get_error()) + "\n";
		}
		if (!function->_validate()) {
			out += "invalid function " + string_to_utf8(String(function->name)) + "\n";
		}
	}

	Object *owner = VMTestInstance::create_owner(script.ptr());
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
