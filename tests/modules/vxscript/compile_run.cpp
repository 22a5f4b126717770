#include "compile_run.h"

#include "analysis_dump.h"
#include "script_cases.h"
#include "test_support/error_capture.h"

#include "core/variant/array.h"
#include "modules/vxscript/vxscript.h"
#include "modules/vxscript/vxscript_analyzer.h"
#include "modules/vxscript/vxscript_compiler.h"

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

CompiledScript compile_script(const String &p_source, const std::function<void(VXScriptParser::ClassNode *)> &p_adjust, const std::function<void(VXScriptParser::ClassNode *)> &p_restore) {
	CompiledScript result;
	setup_analyzer_environment();
	VXScriptParser parser;
	struct Restore {
		VXScriptParser &parser;
		const std::function<void(VXScriptParser::ClassNode *)> &restore;
		bool bent = false;
		~Restore() {
			if (bent && restore) {
				restore(parser.get_tree());
			}
		}
	} restore{ parser, p_restore };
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

	if (p_adjust) {
		p_adjust(parser.get_tree());
		restore.bent = true;
	}
	result.script.instantiate();
	VXScriptCompiler compiler;
	if (compiler.compile(&parser, result.script.ptr(), false) != OK) {
		result.error = "compile error " + std::to_string(compiler.get_error_line()) + ": " + string_to_utf8(compiler.get_error()) + "\n";
		result.error_line = compiler.get_error_line();
		return result;
	}
	for (const KeyValue<StringName, VXScriptFunction *> &entry : result.script->get_member_functions()) {
		if (!entry.value->_validate()) {
			result.error += "invalid function " + string_to_utf8(String(entry.key)) + "\n";
		}
	}
	return result;
}
