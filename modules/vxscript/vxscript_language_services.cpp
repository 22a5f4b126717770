// What the language tells tools about its syntax, and the services that
// work on source text: validation, the line of a function, function stubs,
// re-indentation and the lists of public functions, constants and
// annotations. None of them touches loaded scripts or running state.

#include "modules/vxscript/vxscript_language.h"

#include "core/io/resource.h"
#include "core/math/math_defs.h"
#include "modules/vxscript/vxscript.h"
#include "modules/vxscript/vxscript_analyzer.h"
#include "modules/vxscript/vxscript_parser.h"
#include "modules/vxscript/vxscript_tokenizer.h"
#include "modules/vxscript/vxscript_utility_functions.h"

#include <cmath>
#include <limits>

namespace {

// Built on first use; C++ makes the initialisation of a function-local
// static safe when several threads ask at once.
Vector<String> make_list(std::initializer_list<const char *> p_items) {
	Vector<String> list;
	for (const char *item : p_items) {
		list.push_back(String(item));
	}
	return list;
}

// The first entries, "break" to "while", are the control-flow keywords.
constexpr int CONTROL_FLOW_KEYWORD_COUNT = 11;

const Vector<String> &reserved_words() {
	static const Vector<String> words = make_list({
			// Control flow.
			"break", "continue", "elif", "else", "for", "if", "match", "pass", "return", "when", "while",
			// Declarations.
			"class", "class_name", "const", "enum", "extends", "func", "namespace", "signal", "static", "trait", "var",
			// Other keywords.
			"await", "breakpoint", "self", "super", "yield",
			// Operators.
			"and", "as", "in", "is", "not", "or",
			// Special values.
			"false", "null", "true",
			// Constants.
			"INF", "NAN", "PI", "TAU",
			// Functions and types the parser knows by name.
			"assert", "preload", "void",
	});
	return words;
}

// Maps each function's first line to its name qualified by the inner
// classes around it; a later function on the same line takes the entry over
// but keeps its place.
void collect_function_lines(const VXScriptParser::ClassNode *p_class, const String &p_prefix, HashMap<int, String> &r_functions) {
	for (const VXScriptParser::ClassNode::Member &member : p_class->members) {
		if (member.type == VXScriptParser::ClassNode::Member::FUNCTION) {
			const VXScriptParser::FunctionNode *function = static_cast<const VXScriptParser::FunctionNode *>(member.node);
			if (function == nullptr || function->identifier == nullptr) {
				continue;
			}
			const String name = function->identifier->name;
			r_functions[function->start_line] = p_prefix.is_empty() ? name : p_prefix + "." + name;
		} else if (member.type == VXScriptParser::ClassNode::Member::CLASS) {
			const VXScriptParser::ClassNode *inner = static_cast<const VXScriptParser::ClassNode *>(member.node);
			if (inner == nullptr || inner->identifier == nullptr) {
				continue;
			}
			const String name = inner->identifier->name;
			collect_function_lines(inner, p_prefix.is_empty() ? name : p_prefix + "." + name, r_functions);
		}
	}
}

void append_errors(const VXScriptParser &p_parser, const String &p_path, List<ScriptLanguage::ScriptError> *r_errors) {
	for (const VXScriptParser::ParserError &error : p_parser.get_errors()) {
		ScriptLanguage::ScriptError entry;
		entry.path = p_path;
		entry.line = error.start_line;
		entry.column = error.start_column;
		entry.message = error.message;
		r_errors->push_back(entry);
	}
}

} // namespace

Vector<String> VXScriptLanguage::get_reserved_words() const {
	return reserved_words();
}

bool VXScriptLanguage::is_control_flow_keyword(const String &p_keyword) const {
	const Vector<String> &words = reserved_words();
	for (int i = 0; i < CONTROL_FLOW_KEYWORD_COUNT; i++) {
		if (words[i] == p_keyword) {
			return true;
		}
	}
	return false;
}

Vector<String> VXScriptLanguage::get_comment_delimiters() const {
	static const Vector<String> delimiters = make_list({ "#" });
	return delimiters;
}

Vector<String> VXScriptLanguage::get_doc_comment_delimiters() const {
	static const Vector<String> delimiters = make_list({ "##" });
	return delimiters;
}

Vector<String> VXScriptLanguage::get_string_delimiters() const {
	// Opening and closing delimiter, one space between.
	static const Vector<String> delimiters = make_list({ "\" \"", "' '", "\"\"\" \"\"\"", "''' '''" });
	return delimiters;
}

Ref<Script> VXScriptLanguage::make_template(const String &p_template, const String &p_class_name, const String &p_base_class_name) const {
	Ref<VXScript> script;
	script.instantiate();
	if (script.is_null()) {
		return Ref<Script>();
	}
	// The snake-case placeholder first: "_CLASS_" is its prefix.
	const String text = p_template.replace("_BASE_", p_base_class_name)
								.replace("_CLASS_SNAKE_CASE_", p_class_name.to_snake_case().validate_unicode_identifier())
								.replace("_CLASS_", p_class_name.to_pascal_case().validate_unicode_identifier())
								.replace("_TS_", get_indent_text());
	script->set_source_code(text);
	return script;
}

bool VXScriptLanguage::validate(const String &p_script, const String &p_path, List<String> *r_functions, List<ScriptError> *r_errors, List<Warning> *r_warnings, HashSet<int> *r_safe_lines) const {
	// A private parser and analyser: the text under validation never enters
	// the script cache (the scripts it names may, as the cache decides).
	VXScriptParser parser;
	Error err = parser.parse(p_script, p_path, false, true);
	if (err == OK) {
		VXScriptAnalyzer analyzer(&parser);
		err = analyzer.analyze();
	}
	if (err != OK) {
		if (r_errors) {
			append_errors(parser, p_path, r_errors);
			for (const KeyValue<String, Ref<VXScriptParserRef>> &E : parser.get_depended_parsers()) {
				if (E.value.is_null()) {
					continue;
				}
				VXScriptParser *dependency = E.value->get_parser();
				if (dependency) {
					append_errors(*dependency, E.key, r_errors);
				}
			}
		}
		return false;
	}
	if (r_functions && parser.get_tree()) {
		HashMap<int, String> functions;
		collect_function_lines(parser.get_tree(), String(), functions);
		for (const KeyValue<int, String> &E : functions) {
			r_functions->push_back(E.value + ":" + itos(E.key));
		}
	}
	return true;
}

int VXScriptLanguage::find_function(const String &p_function, const String &p_code) const {
	// Only top-level functions: inner classes sit one indentation deeper.
	VXScriptTokenizerText tokenizer;
	tokenizer.set_source_code(p_code);
	int depth = 0;
	VXScriptTokenizer::Token current = tokenizer.scan();
	while (current.type != VXScriptTokenizer::Token::ERROR && current.type != VXScriptTokenizer::Token::TK_EOF) {
		if (current.type == VXScriptTokenizer::Token::INDENT) {
			depth++;
		} else if (current.type == VXScriptTokenizer::Token::DEDENT) {
			depth--;
		}
		if (depth == 0 && current.type == VXScriptTokenizer::Token::FUNC) {
			current = tokenizer.scan();
			if (current.is_identifier() && current.source == p_function) {
				return current.start_line;
			}
			continue;
		}
		current = tokenizer.scan();
	}
	return -1;
}

String VXScriptLanguage::make_function(const String &p_class, const String &p_name, const PackedStringArray &p_args) const {
	String text = "func " + p_name + "(";
	for (int i = 0; i < p_args.size(); i++) {
		if (i > 0) {
			text += ", ";
		}
		const String &arg = p_args[i];
		const int colon = arg.find(":");
		const String name_part = colon < 0 ? arg : arg.substr(0, colon);
		text += name_part.strip_edges();
		if (colon >= 0) {
			const String type_part = arg.substr(colon + 1).strip_edges();
			if (!type_part.is_empty()) {
				text += ": " + type_part;
			}
		}
	}
	text += String(") -> void:\n") + get_indent_text() + "pass # Replace with function body.\n";
	return text;
}

void VXScriptLanguage::auto_indent_code(String &p_code, int p_from_line, int p_to_line) const {
	Vector<String> lines = p_code.split("\n");
	LocalVector<int> widths;
	const String indent = get_indent_text();
	for (int i = 0; i < lines.size(); i++) {
		if (i > p_to_line) {
			break;
		}
		const String &line = lines[i];
		int width = 0;
		while (width < line.length() && (line[width] == ' ' || line[width] == '\t')) {
			width++;
		}
		const String content = line.substr(width).strip_edges();
		if (content.is_empty() || content.begins_with("#")) {
			continue;
		}
		const int top = widths.is_empty() ? 0 : widths[widths.size() - 1];
		if (width > top) {
			widths.push_back(width);
		} else if (width < top) {
			while (!widths.is_empty() && widths[widths.size() - 1] > width) {
				widths.resize(widths.size() - 1);
			}
			if (!widths.is_empty() && widths[widths.size() - 1] != width) {
				widths.push_back(width);
			}
		}
		if (i >= p_from_line) {
			String result;
			for (uint32_t level = 0; level < widths.size(); level++) {
				result += indent;
			}
			lines.write[i] = result + content;
		}
	}
	String joined;
	for (int i = 0; i < lines.size(); i++) {
		if (i > 0) {
			joined += "\n";
		}
		joined += lines[i];
	}
	p_code = joined;
}

void VXScriptLanguage::get_recognized_extensions(List<String> *p_extensions) const {
	p_extensions->push_back("vx");
}

void VXScriptLanguage::get_public_functions(List<MethodInfo> *p_functions) const {
	List<StringName> names;
	VXScriptUtilityFunctions::get_function_list(&names);
	for (const StringName &name : names) {
		p_functions->push_back(VXScriptUtilityFunctions::get_function_info(name));
	}

	// The two built-ins the parser knows by name.
	MethodInfo preload;
	preload.name = "preload";
	preload.arguments.push_back(PropertyInfo(Variant::STRING, "path"));
	const String resource_class = Resource::get_class_static();
	preload.return_val = PropertyInfo(Variant::OBJECT, "", PROPERTY_HINT_RESOURCE_TYPE, resource_class, PROPERTY_USAGE_DEFAULT, resource_class);
	p_functions->push_back(preload);

	MethodInfo assert_info;
	assert_info.name = "assert";
	assert_info.arguments.push_back(PropertyInfo(Variant::BOOL, "condition"));
	assert_info.arguments.push_back(PropertyInfo(Variant::STRING, "message"));
	assert_info.default_arguments.push_back(String());
	p_functions->push_back(assert_info);
}

void VXScriptLanguage::get_public_constants(List<Pair<String, Variant>> *p_constants) const {
	p_constants->push_back(Pair<String, Variant>("PI", Math_PI));
	p_constants->push_back(Pair<String, Variant>("TAU", Math_TAU));
	p_constants->push_back(Pair<String, Variant>("INF", std::numeric_limits<double>::infinity()));
	p_constants->push_back(Pair<String, Variant>("NAN", std::numeric_limits<double>::quiet_NaN()));
}

void VXScriptLanguage::get_public_annotations(List<MethodInfo> *p_annotations) const {
	VXScriptParser::get_annotation_list(p_annotations);
}
