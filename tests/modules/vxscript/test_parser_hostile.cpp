// Hostile scripts: each must end with a tree or errors, without exhausting
// the stack, looping, or drowning the caller in cascaded errors.

#include "script_cases.h"
#include "tree_dump.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string repeat(const std::string &p_piece, int p_count) {
	std::string out;
	out.reserve(p_piece.size() * size_t(p_count));
	for (int i = 0; i < p_count; i++) {
		out += p_piece;
	}
	return out;
}

struct HostileCase {
	const char *name;
	std::string source;
	bool expect_errors;
	const char *expected_error; // A message that must be among the errors, or null.
};

const char *const nested = "Code is nested too deeply (more than 200 levels).";

} // namespace

TEST(VXScriptParserHostile, DeepOrHugeInputEndsWithTreeOrErrors) {
	const HostileCase cases[] = {
		{ "open parentheses", "func f():\n\tx = " + repeat("(", 100000) + "\n", true, nested },
		{ "closed parentheses", "func f():\n\tx = " + repeat("(", 5000) + "1" + repeat(")", 5000) + "\n", true, nested },
		{ "unary minus chain", "func f():\n\tx = " + repeat("- ", 100000) + "1\n", true, nested },
		{ "not chain", "func f():\n\tx = " + repeat("not ", 100000) + "a\n", true, nested },
		{ "ternary chain", "func f():\n\tx = " + repeat("a if b else ", 50000) + "c\n", true, nested },
		{ "continuation lines", "func f():\n\tx = 1" + repeat(" + \\\n1", 100000) + "\n", false, nullptr },
		{ "one-line ifs", "func f():\n\t" + repeat("if a: ", 50000) + "pass\n", true, nested },
		{ "nested lambdas", "var f = " + repeat("func(): return ", 20000) + "1\n", true, nested },
		{ "nested arrays", "var a = " + repeat("[", 100000) + "\n", true, nested },
		{ "nested dictionaries", "var a = " + repeat("{a = ", 50000) + "1\n", true, nested },
		{ "nested patterns", "func f(v):\n\tmatch v:\n\t\t" + repeat("[", 100000) + ":\n\t\t\tpass\n", true, nested },
		{ "nested typed collections", "var a: " + repeat("Array[", 100000) + "int\n", true, nested },
		{ "nested classes", repeat("class A: ", 50000) + "pass\n", true, nested },
		{ "long sum", "func f():\n\tx = 1" + repeat(" + 1", 200000) + "\n", false, nullptr },
		{ "long literal", "var a = " + repeat("9", 1000) + "\nvar b = 0x" + repeat("f", 1000) + "\nvar c = 1." + repeat("5", 1000) + "\n", false, nullptr },
		{ "many statement errors", "func f():\n" + repeat("\t)\n", 100000), true, "Too many statement errors." },
		{ "many errors at class level", repeat(")\n", 100000), true, nullptr },
	};
	for (const HostileCase &c : cases) {
		VXScriptParser parser;
		const Error err = parser.parse(utf8_to_string(c.source), "res://hostile.vx");
		EXPECT_EQ(err != OK, c.expect_errors) << c.name << "\n"
											  << dump_errors(parser).substr(0, 2000);
		ASSERT_NE(parser.get_tree(), nullptr) << c.name;
		EXPECT_TRUE(parser._validate()) << c.name;
		if (c.expected_error != nullptr) {
			EXPECT_NE(dump_errors(parser).find(c.expected_error), std::string::npos) << c.name;
		}
	}
}

TEST(VXScriptParserHostile, InvalidUtf8AndControlBytes) {
	// Decoded with replacement characters; the tokenizer reports the odd
	// characters and the parser goes on.
	static const char raw[] = "var a = \"\xff\xfe\"\nvar b\x80 = 1\n\x01\x02\xc3\x28\n";
	const std::string bytes(raw, sizeof(raw) - 1);
	VXScriptParser parser;
	EXPECT_EQ(parser.parse(utf8_to_string(bytes), "res://bytes.vx"), ERR_PARSE_ERROR);
	ASSERT_NE(parser.get_tree(), nullptr);
}

TEST(VXScriptParserHostile, ParserIsReusable) {
	// A second parse frees the first tree and starts clean.
	VXScriptParser parser;
	EXPECT_EQ(parser.parse(utf8_to_string("func f(:\n"), "res://a.vx"), ERR_PARSE_ERROR);
	EXPECT_EQ(parser.parse(utf8_to_string("var a = 1\n"), "res://b.vx"), OK);
	EXPECT_TRUE(parser.get_errors().is_empty());
	ASSERT_EQ(parser.get_tree()->members.size(), 1u);
}
