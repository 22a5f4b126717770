// Expression: precedence and literals, the parse errors with their exact
// texts, evaluation against inputs and a base object, the evaluation errors,
// the nesting bound, and the script interface.

#include "core/math/expression.h"
#include "core/object/class_db.h"
#include "core/variant/dictionary.h"
#include "core/variant/variant.h"
#include "test_support/error_capture.h"
#include "test_support/object_setup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

class ExpressionEnvironment : public testing::Environment {
public:
	void SetUp() override {
		if (!StringName::is_configured()) {
			StringName::setup();
		}
		// Other suites of this program may have registered them already.
		if (Variant::get_utility_function_count() == 0) {
			Variant::register_types();
		}
		register_core_object_classes();
		ClassDB::register_class<Expression>();
	}
};

testing::Environment *const expression_environment = testing::AddGlobalTestEnvironment(new ExpressionEnvironment);

String chr(char32_t p_c) {
	String s;
	s += p_c;
	return s;
}

std::string utf8(const String &p_s) {
	return std::string(p_s.utf8().get_data());
}

// Parses and runs p_text quietly; r_error gets the parse or run message.
Variant run(const String &p_text, String &r_error, const Array &p_inputs = Array(), const Vector<String> &p_names = Vector<String>(), Object *p_base = nullptr) {
	Ref<Expression> e;
	e.instantiate();
	if (e->parse(p_text, p_names) != OK) {
		r_error = e->get_error_text();
		return Variant();
	}
	const Variant v = e->execute(p_inputs, p_base, false);
	r_error = e->has_execute_failed() ? e->get_error_text() : String();
	return v;
}

String parse_error(const String &p_text) {
	ErrorCapture quiet;
	Ref<Expression> e;
	e.instantiate();
	EXPECT_EQ(e->parse(p_text), ERR_INVALID_PARAMETER) << utf8(p_text);
	return e->get_error_text();
}

} // namespace

TEST(Expression, EvaluatesWithPrecedenceAndLiterals) {
	struct Case {
		const char *text;
		Variant expected;
	};
	const Case cases[] = {
		{ "1 + 2 * 3", 7 },
		{ "2 ** 3 ** 2", 64 }, // (2 ** 3) ** 2
		{ "10 - 4 - 3", 3 },
		{ "-2 ** 2", -4 }, // -(2 ** 2)
		{ "2 * -1", -2 },
		{ "not 1 == 2", true }, // not (1 == 2)
		{ "false and true or true", true },
		{ "6 & 3 == 2", true }, // (6 & 3) == 2
		{ "1 << 4 >> 2", 4 },
		{ "7 % 4 ^ 1 | 8", 10 },
		{ "1 2", 1 }, // the rest is not examined
		{ "0x1F", 31 },
		{ "0b101", 5 },
		{ "1e3", 1000.0 },
		{ ".5", 0.5 },
		{ "1.5e-3", 0.0015 },
		{ "1e", 1.0 },
		{ "'a\"b' + \"c'd\"", "a\"bc'd" },
		{ "\"\\u00e9\"", chr(0xe9) },
		{ "\"\\ud83d\\ude00\"", chr(0x1f600) },
		{ "\"\\U01f600\\t\\\\\"", chr(0x1f600) + "\t\\" },
		{ "[1, 2, 3,].size()", 3 },
		{ "{}.size()", 0 },
		{ "{'a': 1, 'a': 2}['a']", 2 },
		{ "2 in [1, 2]", true },
		{ "Vector2(1, 2).x + Vector2(3, 4)[1]", 5.0 },
		{ "abs(-3) + max(1, 5, 2)", 8 },
		{ "'abc'.length()", 3 },
		{ "PI == TAU / 2", true },
		{ "true && !false || false", true },
		{ "(1 + 2) * 3 != 9", false },
	};
	for (const Case &c : cases) {
		String err;
		const Variant v = run(String::utf8(c.text), err);
		EXPECT_TRUE(err.is_empty()) << c.text << ": " << utf8(err);
		EXPECT_EQ(v.get_type(), c.expected.get_type()) << c.text;
		EXPECT_TRUE(v == c.expected) << c.text << " gave " << utf8(v.stringify());
	}
	String err;
	EXPECT_TRUE(std::isinf(double(run("INF", err))));
	EXPECT_TRUE(std::isnan(double(run("NAN", err))));
}

TEST(Expression, ParseErrorsHaveTheirExactTexts) {
	struct Case {
		const char *text;
		const char *message;
	};
	const Case cases[] = {
		{ "2 ** -1", "Unexpected two consecutive operators." },
		{ "1 ~ 2", "Yet another parser bug...." },
		{ "~5", "Expected expression." }, // "~" only ever follows an operand
		{ "1 not 2", "Yet another parser bug...." },
		{ "{1: 2 3}", "Expected ',' or '}'" },
		{ "{1 2}", "Expected ':'" },
		{ "[1 2]", "Expected ',' or ']'" },
		{ "(1", "Expected ')'" },
		{ "abs(1 2)", "Expected ',' or ')'" },
		{ "abs 1", "Expected '('" },
		{ "Vector2 1", "Expected '('" },
		{ "abs(1, 2)", "Builtin func 'abs' expects 1 argument(s)." },
		{ "", "Expected expression." },
		{ "1 +", "Expected expression." },
		{ "[1][0", "Expected ']' at end of index." },
		{ "self.Vector2", "Expected identifier after '.'" },
		{ "$", "Expected number after '$'" },
		{ "=", "Expected '='" },
		{ "#", "Unexpected character." },
		{ "'abc", "Unterminated String" },
		{ "'abc\\", "Unterminated String" },
		{ "'\\u12", "Unterminated String" },
		{ "'\\u12g4'", "Malformed hex constant in string" },
		{ "'\\ud83d'", "Invalid UTF-16 sequence in string, unpaired lead surrogate" },
		{ "'\\ud83dx'", "Invalid UTF-16 sequence in string, unpaired lead surrogate" },
		{ "'\\ud83d\\ud83d'", "Invalid UTF-16 sequence in string, unpaired lead surrogate" },
		{ "'\\ude00'", "Invalid UTF-16 sequence in string, unpaired trail surrogate" },
		{ "(1 # 2) + $", "Unexpected character." }, // the first message stays
	};
	for (const Case &c : cases) {
		EXPECT_EQ(utf8(parse_error(String::utf8(c.text))), c.message) << c.text;
	}
}

TEST(Expression, ParserBugsAreAlsoReported) {
	ErrorCapture errors;
	Ref<Expression> e;
	e.instantiate();
	EXPECT_EQ(e->parse("1 ~ 2"), ERR_INVALID_PARAMETER);
	ASSERT_EQ(errors.count(), 1u);
	EXPECT_EQ(errors.last().function, "_parse_expression");
	EXPECT_EQ(errors.last().error, "Method/function failed. Returning: nullptr");
	EXPECT_EQ(errors.last().message, "Yet another parser bug....");
}

TEST(Expression, InputsByNameAndNumber) {
	Vector<String> names;
	names.push_back("a");
	names.push_back("b");
	Array inputs;
	inputs.push_back(3);
	inputs.push_back(4);
	String err;
	EXPECT_EQ(int(run("a * b + $0", err, inputs, names)), 15);
	EXPECT_TRUE(err.is_empty());

	run("$2", err, inputs, names);
	EXPECT_EQ(utf8(err), "Invalid input 2 (not passed) in expression");
	// Without names an identifier is a member of self.
	run("a", err, inputs);
	EXPECT_EQ(utf8(err), "self can't be used because instance is null (not passed)");
	run("$12", err, inputs);
	EXPECT_EQ(utf8(err), "Invalid input 12 (not passed) in expression");
	run("$99999999999999999999", err, inputs);
	EXPECT_EQ(utf8(err), "Invalid input 2147483647 (not passed) in expression");
}

TEST(Expression, EvaluationErrorsHaveTheirExactTexts) {
	struct Case {
		const char *text;
		const char *message;
	};
	const Case cases[] = {
		{ "1 + 'a'", "Invalid operands to operator +, int and String." },
		{ "[1][5]", "Invalid index of type int for base type Array" },
		{ "Vector2().nope", "Invalid named index 'nope' for base type Vector2" },
		{ "Vector2(1, 2, 3)", "Invalid arguments to construct 'Vector2'" },
		{ "'a'.nope()", "On call to 'nope':" },
		{ "self", "self can't be used because instance is null (not passed)" },
		{ "~ * 1", "Expected expression." },
	};
	for (const Case &c : cases) {
		String err;
		run(String::utf8(c.text), err);
		EXPECT_EQ(utf8(err), c.message) << c.text;
	}
	String err;
	run("abs('x')", err);
	EXPECT_EQ(utf8(err).rfind("Builtin call failed: ", 0), 0u) << utf8(err);
}

TEST(Expression, ExecuteStateAndReports) {
	Ref<Expression> e;
	e.instantiate();
	{
		ErrorCapture errors;
		EXPECT_EQ(e->execute().get_type(), Variant::NIL);
		ASSERT_EQ(errors.count(), 1u);
		EXPECT_EQ(errors.last().function, "execute");
		EXPECT_EQ(errors.last().error, "Condition \"error_set\" is true. Returning: Variant()");
		EXPECT_EQ(errors.last().message, "There was previously a parse error: .");
	}
	ASSERT_EQ(e->parse("$0 + 1"), OK);
	{
		ErrorCapture errors;
		EXPECT_EQ(e->execute(Array(), nullptr, false).get_type(), Variant::NIL);
		EXPECT_TRUE(errors.empty());
		EXPECT_TRUE(e->has_execute_failed());
		EXPECT_EQ(utf8(e->get_error_text()), "Invalid input 0 (not passed) in expression");
		e->execute();
		ASSERT_EQ(errors.count(), 1u);
		EXPECT_EQ(errors.last().error, "Condition \"p_show_error\" is true. Returning: Variant()");
		EXPECT_EQ(errors.last().message, "Invalid input 0 (not passed) in expression");
	}
	Array inputs;
	inputs.push_back(41);
	EXPECT_EQ(int(e->execute(inputs)), 42);
	EXPECT_FALSE(e->has_execute_failed());
	EXPECT_EQ(utf8(e->get_error_text()), "Invalid input 0 (not passed) in expression"); // kept

	// A failed parse drops the tree; a good one clears the message.
	{
		ErrorCapture errors;
		EXPECT_EQ(e->parse("1 +"), ERR_INVALID_PARAMETER);
		EXPECT_EQ(e->execute().get_type(), Variant::NIL);
		EXPECT_EQ(errors.last().message, "There was previously a parse error: Expected expression..");
	}
	EXPECT_EQ(e->parse("2"), OK);
	EXPECT_TRUE(e->get_error_text().is_empty());
	EXPECT_EQ(int(e->execute()), 2);
}

TEST(Expression, CallsOnTheBaseObject) {
	Ref<Expression> base;
	base.instantiate();
	ASSERT_EQ(base->parse("1"), OK);
	Ref<Expression> e;
	e.instantiate();
	ASSERT_EQ(e->parse("has_execute_failed() == false and self.get_error_text() == ''"), OK);
	EXPECT_TRUE(bool(e->execute(Array(), base.ptr(), false, true)));
	EXPECT_FALSE(e->has_execute_failed());

	// A method that changes its value is refused to const-only calls.
	ASSERT_EQ(e->parse("[3, 1].push_back(2)"), OK);
	e->execute(Array(), nullptr, false, true);
	EXPECT_TRUE(e->has_execute_failed());
	EXPECT_EQ(utf8(e->get_error_text()), "On call to 'push_back':");
	e->execute(Array(), nullptr, false, false);
	EXPECT_FALSE(e->has_execute_failed());
	ASSERT_EQ(e->parse("[3, 1].size()"), OK);
	EXPECT_EQ(int(e->execute(Array(), nullptr, false, true)), 2);
}

TEST(Expression, NestingIsBoundedWithAClearError) {
	const int limit = Expression::MAX_DEPTH;
	auto repeat = [](const char *p_s, int p_n) {
		String s;
		for (int i = 0; i < p_n; i++) {
			s += p_s;
		}
		return s;
	};
	struct Case {
		String text;
		bool accepted;
	};
	const Case cases[] = {
		{ repeat("(", limit - 1) + "1" + repeat(")", limit - 1), true },
		{ repeat("(", 100000) + "1", false },
		{ repeat("[", 100000), false },
		{ repeat("-", limit - 1) + "1", true },
		{ repeat("-", 100000) + "1", false },
		{ "1" + repeat("+1", limit - 2), true },
		{ "1" + repeat("+1", 100000), false },
		{ "'x'" + repeat(".length()", 100000), false },
		{ "[0]" + repeat("[0]", 100000), false },
		{ repeat("abs(", 100000), false },
	};
	for (const Case &c : cases) {
		Ref<Expression> e;
		e.instantiate();
		if (c.accepted) {
			ASSERT_EQ(e->parse(c.text), OK) << utf8(e->get_error_text());
			String err;
			e->execute(Array(), nullptr, false);
			EXPECT_FALSE(e->has_execute_failed()) << utf8(e->get_error_text());
		} else {
			EXPECT_EQ(e->parse(c.text), ERR_INVALID_PARAMETER);
			EXPECT_EQ(utf8(e->get_error_text()), "Expression is nested too deeply.");
		}
	}
}

TEST(Expression, ScriptInterface) {
	ASSERT_TRUE(ClassDB::can_instantiate("Expression"));
	Object *obj = ClassDB::instantiate("Expression");
	ASSERT_NE(obj, nullptr);
	Ref<Expression> e;
	e.reset_from_pointer(Object_cast<Expression>(obj));
	Callable::CallError ce;
	Variant text = "a + 1";
	PackedStringArray names;
	names.push_back("a");
	Variant names_v = names;
	const Variant *parse_args[] = { &text, &names_v };
	EXPECT_EQ(int(e->callp("parse", parse_args, 2, ce)), int(OK));
	EXPECT_EQ(ce.error, Callable::CallError::CALL_OK);
	Array inputs;
	inputs.push_back(2);
	Variant inputs_v = inputs;
	const Variant *exec_args[] = { &inputs_v };
	EXPECT_EQ(int(e->callp("execute", exec_args, 1, ce)), 3);
	EXPECT_EQ(ce.error, Callable::CallError::CALL_OK);
	EXPECT_FALSE(bool(e->callp("has_execute_failed", nullptr, 0, ce)));
	EXPECT_EQ(String(e->callp("get_error_text", nullptr, 0, ce)), String());
}
