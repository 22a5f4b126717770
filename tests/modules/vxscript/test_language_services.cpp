// The language's editing services: word lists, templates, validation with
// the function list, the line of a function, function stubs, re-indentation
// and the public lists tools show.

#include "analysis_dump.h"
#include "codegen_test_util.h"

#include "core/io/resource.h"
#include "core/object/script.h"
#include "modules/vxscript/vxscript_language.h"
#include "modules/vxscript/vxscript_utility_functions.h"
#include "test_support/error_capture.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace {

class LanguageServicesTest : public testing::Test {
protected:
	VXScriptLanguage *language = nullptr;

	void SetUp() override {
		setup_analyzer_environment();
		initialize_language_classes();
		language = memnew(VXScriptLanguage);
	}
	void TearDown() override { memdelete(language); }
};

std::vector<std::string> texts(const List<String> &p_list) {
	std::vector<std::string> out;
	for (const String &s : p_list) {
		out.push_back(s.utf8().get_data());
	}
	return out;
}

// A language whose indentation is two spaces: the template, the stub and
// re-indentation all follow it.
class SpacedLanguage : public VXScriptLanguage {
public:
	String get_indent_text() const override { return "  "; }
};

} // namespace

TEST_F(LanguageServicesTest, WordListsAndControlFlowKeywords) {
	const Vector<String> words = language->get_reserved_words();
	ASSERT_EQ(words.size(), 43);
	EXPECT_EQ(words[0], "break");
	EXPECT_EQ(words[10], "while");
	EXPECT_EQ(words[42], "void");
	// Every call hands out the same entries.
	EXPECT_EQ(language->get_reserved_words(), words);

	struct Case {
		const char *word;
		bool control_flow;
	};
	const Case cases[] = { { "elif", true }, { "break", true }, { "while", true }, { "when", true }, { "await", false }, { "func", false }, { "Break", false }, { "", false } };
	for (const Case &c : cases) {
		EXPECT_EQ(language->is_control_flow_keyword(c.word), c.control_flow) << c.word;
	}

	EXPECT_EQ(language->get_comment_delimiters(), Vector<String>({ "#" }));
	EXPECT_EQ(language->get_doc_comment_delimiters(), Vector<String>({ "##" }));
	EXPECT_EQ(language->get_string_delimiters(), Vector<String>({ "\" \"", "' '", "\"\"\" \"\"\"", "''' '''" }));

	List<String> extensions;
	language->get_recognized_extensions(&extensions);
	EXPECT_EQ(texts(extensions), std::vector<std::string>({ "vx" }));
	EXPECT_EQ(language->validate_path("anything"), "");
	EXPECT_EQ(language->preferred_file_name_casing(), ScriptLanguage::SCRIPT_NAME_CASING_SNAKE_CASE);
	EXPECT_EQ(language->open_in_external_editor(nullptr, 1, 1), ERR_UNAVAILABLE);
	ScriptLanguage::LookupResult lookup;
	EXPECT_EQ(language->lookup_code("x", "x", "", nullptr, lookup), ERR_UNAVAILABLE);
	EXPECT_TRUE(language->get_built_in_templates(StringName("Node")).is_empty());
}

TEST_F(LanguageServicesTest, TemplatesFillTheirPlaceholders) {
	const Ref<Script> script = language->make_template("extends _BASE_\nclass_name _CLASS_\n_TS_var x # _CLASS_SNAKE_CASE_", "my node", "Node");
	ASSERT_TRUE(script.is_valid());
	EXPECT_EQ(script->get_source_code(), "extends Node\nclass_name MyNode\n\tvar x # my_node");
	EXPECT_FALSE(script->is_valid()); // Not compiled.

	// Names that cannot be identifiers as they are.
	EXPECT_EQ(language->make_template("_CLASS_", "3d thing", "")->get_source_code(), "_3dThing");
	EXPECT_EQ(language->make_template("no placeholders", "A", "B")->get_source_code(), "no placeholders");

	SpacedLanguage *spaced = nullptr;
	{
		// A second language instance does not take the singleton over (and
		// says so); it still answers through its own virtuals.
		ErrorCapture capture;
		spaced = memnew(SpacedLanguage);
	}
	EXPECT_EQ(spaced->make_template("_TS_x", "A", "B")->get_source_code(), "  x");
	EXPECT_EQ(spaced->make_function("", "f", PackedStringArray()), "func f() -> void:\n  pass # Replace with function body.\n");
	String code = "if a:\n\tb";
	spaced->auto_indent_code(code, 0, 1);
	EXPECT_EQ(code, "if a:\n  b");
	memdelete(spaced);
}

TEST_F(LanguageServicesTest, ValidateListsFunctionsOrErrors) {
	const String good = "extends RefCounted\n\nfunc a():\n\tpass\n\nclass B:\n\tfunc c():\n\t\tpass\n";
	List<String> functions;
	List<ScriptLanguage::ScriptError> errors;
	List<ScriptLanguage::Warning> warnings;
	HashSet<int> safe_lines;
	EXPECT_TRUE(language->validate(good, "res://good.vx", &functions, &errors, &warnings, &safe_lines));
	EXPECT_EQ(texts(functions), std::vector<std::string>({ "a:3", "B.c:7" }));
	EXPECT_TRUE(errors.is_empty());
	EXPECT_TRUE(warnings.is_empty());
	EXPECT_TRUE(safe_lines.is_empty());

	const String bad = "extends RefCounted\nfunc a(:\n\tpass\n";
	functions.clear();
	EXPECT_FALSE(language->validate(bad, "res://bad.vx", &functions, &errors));
	EXPECT_TRUE(functions.is_empty());
	ASSERT_FALSE(errors.is_empty());
	EXPECT_EQ(errors.front()->get().path, "res://bad.vx");
	EXPECT_EQ(errors.front()->get().line, 2);
	EXPECT_GT(errors.front()->get().column, 0);
	EXPECT_FALSE(errors.front()->get().message.is_empty());

	// Without an error list nothing is filled; the answer is the same.
	EXPECT_FALSE(language->validate(bad, "res://bad.vx"));

	// An analysis error (not a syntax error) also comes back as an entry.
	errors.clear();
	EXPECT_FALSE(language->validate("extends RefCounted\nfunc a():\n\treturn undefined_name\n", "res://an.vx", nullptr, &errors));
	ASSERT_FALSE(errors.is_empty());
	EXPECT_EQ(errors.front()->get().line, 3);
}

TEST_F(LanguageServicesTest, FindFunctionSeesTopLevelFunctionsOnly) {
	const String code = "extends RefCounted\n\nfunc a():\n\tpass\n\nclass B:\n\tfunc c():\n\t\tpass\n\nfunc d():\n\tpass\n";
	EXPECT_EQ(language->find_function("a", code), 3);
	EXPECT_EQ(language->find_function("d", code), 10);
	EXPECT_EQ(language->find_function("c", code), -1);
	EXPECT_EQ(language->find_function("B", code), -1);
	EXPECT_EQ(language->find_function("a", ""), -1);
	// Nothing after a tokenizer error is searched.
	EXPECT_EQ(language->find_function("z", "func a():\n\tvar s = \"unterminated\nfunc z():\n\tpass\n"), -1);
}

TEST_F(LanguageServicesTest, FunctionStubs) {
	struct Case {
		std::vector<const char *> args;
		const char *header;
	};
	const Case cases[] = {
		{ {}, "func name() -> void:" },
		{ { "delta: float", "node" }, "func name(delta: float, node) -> void:" },
		{ { ":int" }, "func name(: int) -> void:" },
		{ { " x : T " }, "func name(x: T) -> void:" },
		{ { "a:" }, "func name(a) -> void:" },
	};
	for (const Case &c : cases) {
		PackedStringArray args;
		for (const char *arg : c.args) {
			args.push_back(arg);
		}
		EXPECT_EQ(language->make_function("Ignored", "name", args), String(c.header) + "\n\tpass # Replace with function body.\n") << c.header;
	}
}

TEST_F(LanguageServicesTest, AutoIndentFollowsTheWholeTextsStructure) {
	String code = "func f():\n  if x:\n      y()\n  # note  \n\n    z()\n  w()";
	language->auto_indent_code(code, 1, 5);
	// Lines 1 to 5 only; the comment and the blank line keep their text.
	EXPECT_EQ(code, "func f():\n\tif x:\n\t\ty()\n  # note  \n\n\t\tz()\n  w()");

	// A line indented between two open levels starts a level of its own.
	code = "a\n  b\n      c\n    d";
	language->auto_indent_code(code, 0, 3);
	EXPECT_EQ(code, "a\n\tb\n\t\tc\n\t\td");

	code = "x\n\n";
	language->auto_indent_code(code, 0, 10);
	EXPECT_EQ(code, "x\n\n");
}

TEST_F(LanguageServicesTest, PublicFunctionsConstantsAndAnnotations) {
	VXScriptUtilityFunctions::register_functions();
	List<MethodInfo> functions;
	language->get_public_functions(&functions);
	List<StringName> utility;
	VXScriptUtilityFunctions::get_function_list(&utility);
	ASSERT_EQ(functions.size(), utility.size() + 2);
	EXPECT_EQ(functions.front()->get().name, "convert");
	const MethodInfo &assert_info = functions.back()->get();
	EXPECT_EQ(assert_info.name, "assert");
	ASSERT_EQ(assert_info.arguments.size(), 2u);
	EXPECT_EQ(assert_info.arguments[1].type, Variant::STRING);
	ASSERT_EQ(assert_info.default_arguments.size(), 1u);
	EXPECT_EQ(assert_info.default_arguments[0], Variant(String()));
	const MethodInfo &preload = functions.back()->prev()->get();
	EXPECT_EQ(preload.name, "preload");
	EXPECT_EQ(preload.return_val.type, Variant::OBJECT);
	EXPECT_EQ(preload.return_val.hint, PROPERTY_HINT_RESOURCE_TYPE);
	EXPECT_EQ(preload.return_val.hint_string, "Resource");
	EXPECT_EQ(preload.return_val.class_name, StringName("Resource"));
	VXScriptUtilityFunctions::unregister_functions();

	List<Pair<String, Variant>> constants;
	language->get_public_constants(&constants);
	ASSERT_EQ(constants.size(), 4u);
	std::vector<Pair<String, Variant>> list;
	for (const Pair<String, Variant> &constant : constants) {
		list.push_back(constant);
	}
	EXPECT_EQ(list[0].first, "PI");
	EXPECT_DOUBLE_EQ(double(list[0].second), 3.141592653589793);
	EXPECT_EQ(list[1].first, "TAU");
	EXPECT_EQ(list[2].first, "INF");
	EXPECT_TRUE(std::isinf(double(list[2].second)));
	EXPECT_EQ(list[3].first, "NAN");
	const double nan = list[3].second;
	uint64_t bits = 0;
	std::memcpy(&bits, &nan, sizeof(bits));
	EXPECT_EQ(bits, 0x7FF8000000000000ULL);

	List<MethodInfo> annotations;
	language->get_public_annotations(&annotations);
	ASSERT_EQ(annotations.size(), 36u);
	EXPECT_EQ(annotations.front()->get().name, "@tool");
	EXPECT_EQ(annotations.back()->get().name, "@rpc");
}
