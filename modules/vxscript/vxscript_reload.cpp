// Reload: the script's current text (or token buffer) becomes a compiled
// class, through a fresh parser, analyzer and compiler. Every failure is
// reported as a script error naming the file and line, and leaves the class
// not valid so that nothing of a half-compiled class runs.

#include "modules/vxscript/vxscript.h"

#include "core/error/error_macros.h"
#include "core/object/script_language.h"
#include "modules/vxscript/vxscript_analyzer.h"
#include "modules/vxscript/vxscript_cache.h"
#include "modules/vxscript/vxscript_compiler.h"
#include "modules/vxscript/vxscript_language.h"
#include "modules/vxscript/vxscript_parser.h"

Error VXScript::reload(bool p_keep_state) {
	if (reloading) {
		return OK;
	}
	reloading = true;
	const bool instances_exist = has_instances();
	if (!p_keep_state && instances_exist) {
		reloading = false;
		ERR_FAIL_V_MSG(ERR_ALREADY_IN_USE, "Cannot reload script while instances exist.");
	}
	const Error err = _reload_body(p_keep_state);
	reloading = false;
	return err;
}

void VXScript::_report_reload_error(const String &p_message, int p_line) const {
	const CharString file = path.is_empty() ? CharString("built-in") : path.utf8();
	err_print_error("VXScript::reload", file.get_data(), p_line, p_message, false, ERROR_TYPE_SCRIPT);
}

// The hash the script cache keeps of the content it parsed: djb2 over the
// token bytes, or the text's own hash.
static uint32_t _content_hash(const Vector<uint8_t> &p_tokens, const String &p_source) {
	if (p_tokens.is_empty()) {
		return p_source.hash();
	}
	uint32_t hash = 5381;
	for (int i = 0; i < p_tokens.size(); i++) {
		hash = (hash * 33) ^ p_tokens[i];
	}
	return hash;
}

Error VXScript::_reload_body(bool p_keep_state) {
	const String source_path = path.is_empty() ? get_path() : path;
	// A reload the cache did not start (a script given its text directly)
	// still makes this object the script of its path, so that scripts naming
	// the path meet this object rather than a second copy read from disk.
	// A script made at run time has only a pseudo path that no file or load
	// can name: holding it would only keep it alive until shutdown.
	if (!source_path.is_empty() && !source_path.begins_with("vxscript://") && VXScriptCache::get_singleton()) {
		VXScriptCache::register_shallow_script(source_path, Ref<VXScript>(this));
	}
	if (!source_path.is_empty() && VXScriptCache::get_singleton() && VXScriptCache::has_parser_ref(source_path)) {
		// A cached parse of other content would hand later users a tree that
		// does not match this script: let it go.
		Error ref_error = OK;
		Ref<VXScriptParserRef> ref = VXScriptCache::get_parser_ref(source_path, VXScriptParserRef::EMPTY, ref_error);
		if (ref.is_valid() && ref->get_source_hash() != _content_hash(binary_tokens, source)) {
			ref.unref();
			VXScriptCache::abandon_parser_ref(source_path);
		}
	}

	valid = false;

	VXScriptParser parser;
	Error err = binary_tokens.is_empty() ? parser.parse(source, path, false, true) : parser.parse_binary(binary_tokens, path);
	if (err != OK) {
		const LocalVector<VXScriptParser::ParserError> &errors = parser.get_errors();
		const String message = errors.is_empty() ? String("Could not parse the script.") : errors[0].message;
		const int line = errors.is_empty() ? 0 : errors[0].start_line;
		if (VXScriptLanguage *language = VXScriptLanguage::get_singleton()) {
			language->enter_debugger_for_load_error(get_debug_path(), line, "Parser Error: " + message);
		}
		_report_reload_error("Parse Error: " + message, line);
		return ERR_PARSE_ERROR;
	}

	VXScriptAnalyzer analyzer(&parser);
	err = analyzer.analyze();
	if (err != OK) {
		const LocalVector<VXScriptParser::ParserError> &errors = parser.get_errors();
		VXScriptLanguage *language = VXScriptLanguage::get_singleton();
		if (language && !errors.is_empty()) {
			language->enter_debugger_for_load_error(get_debug_path(), errors[0].start_line, "Parser Error: " + errors[0].message);
		}
		for (const VXScriptParser::ParserError &parse_error : errors) {
			_report_reload_error("Parse Error: " + parse_error.message, parse_error.start_line);
		}
		if (errors.is_empty()) {
			_report_reload_error("Parse Error: The script could not be analyzed.", 0);
		}
		return ERR_PARSE_ERROR;
	}

	const bool can_run = ScriptServer::is_scripting_enabled() || parser.is_tool();

	VXScriptCompiler compiler;
	err = compiler.compile(&parser, this, p_keep_state);
	if (err != OK) {
		_report_reload_error("Compile Error: " + compiler.get_error_message(), compiler.get_error_line());
		if (can_run) {
			if (VXScriptLanguage *language = VXScriptLanguage::get_singleton()) {
				language->enter_debugger_for_load_error(get_debug_path(), compiler.get_error_line(), "Parser Error: " + compiler.get_error_message());
			}
			return ERR_COMPILATION_FAILED;
		}
		return err;
	}

	if (can_run) {
		err = _static_init();
		if (err != OK) {
			return err;
		}
	}
	return OK;
}
