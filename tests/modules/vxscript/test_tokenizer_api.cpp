// Token names, predicates, cursor places, multiline mode and the saved
// indentation stacks: what a token list file cannot show.

#include "script_cases.h"
#include "token_dump.h"

#include "test_support/error_capture.h"

#include <gtest/gtest.h>

using Token = VXScriptTokenizer::Token;

TEST(VXScriptTokens, NamesAndOutOfRangeKinds) {
	EXPECT_EQ(VXScriptTokenizer::get_token_name(Token::CONST_NAN), String("NaN"));
	EXPECT_EQ(VXScriptTokenizer::get_token_name(Token::TK_EOF), String("End of file"));
	EXPECT_EQ(VXScriptTokenizer::get_token_name(Token::PIPE_PIPE), String("||"));
	for (int bad : { 100, -1 }) {
		ErrorCapture capture;
		EXPECT_EQ(VXScriptTokenizer::get_token_name(Token::Type(bad)), String("<error>"));
		ASSERT_EQ(capture.count(), 1u);
		EXPECT_NE(capture.last().message.find("Using token type out of the enum."), std::string::npos);
		EXPECT_NE(capture.last().error.find("p_token_type"), std::string::npos);
	}
	ErrorCapture capture;
	Token bad(Token::Type(100));
	EXPECT_STREQ(bad.get_name(), "<error>");
	EXPECT_EQ(capture.count(), 1u);
}

TEST(VXScriptTokens, DisplayNames) {
	Token id(Token::IDENTIFIER);
	id.source = "speed";
	EXPECT_EQ(id.get_display_name(), String("identifier \"speed\""));
	EXPECT_EQ(Token(Token::COLON).get_display_name(), String("\":\""));
	EXPECT_EQ(Token(Token::FUNC).get_display_name(), String("\"func\""));
	EXPECT_EQ(Token(Token::NEWLINE).get_display_name(), String("\"Newline\""));
}

TEST(VXScriptTokens, Predicates) {
	struct Case {
		Token::Type type;
		bool binary, identifier, node_name;
	} cases[] = {
		{ Token::IDENTIFIER, true, true, true },
		{ Token::MATCH, false, true, true },
		{ Token::WHEN, false, true, true },
		{ Token::SELF, true, false, true },
		{ Token::CLASS_NAME, false, false, true },
		{ Token::CONST_NAN, true, true, true },
		{ Token::PARENTHESIS_CLOSE, true, false, false },
		{ Token::UNDERSCORE, false, false, true },
		{ Token::AND, false, false, true },
		{ Token::LITERAL, true, false, false },
		{ Token::BRACKET_OPEN, false, false, false },
		{ Token::EMPTY, false, false, false },
	};
	for (const Case &c : cases) {
		const Token t(c.type);
		EXPECT_EQ(t.can_precede_binary_operator(), c.binary) << t.get_name();
		EXPECT_EQ(t.is_identifier(), c.identifier) << t.get_name();
		EXPECT_EQ(t.is_node_name_part(), c.node_name) << t.get_name();
	}
}

TEST(VXScriptTokens, DefaultToken) {
	const Token t;
	EXPECT_EQ(t.type, Token::EMPTY);
	EXPECT_EQ(t.literal.get_type(), Variant::NIL);
	EXPECT_EQ(t.start_line, 1);
	EXPECT_EQ(t.end_column, 1);
	EXPECT_EQ(t.cursor_place, VXScriptTokenizer::CURSOR_NONE);
}

TEST(VXScriptTokenizerText, MultilineModeDropsLineStructure) {
	VXScriptTokenizerText tokenizer;
	tokenizer.set_source_code("x = [1,\n      2,\n  3]\n");
	tokenizer.set_multiline_mode(true);
	std::vector<Token::Type> kinds;
	for (Token t = tokenizer.scan(); t.type != Token::TK_EOF; t = tokenizer.scan()) {
		kinds.push_back(t.type);
	}
	const std::vector<Token::Type> expected = { Token::IDENTIFIER, Token::EQUAL, Token::BRACKET_OPEN, Token::LITERAL, Token::COMMA,
		Token::LITERAL, Token::COMMA, Token::LITERAL, Token::BRACKET_CLOSE };
	EXPECT_EQ(kinds, expected);
}

TEST(VXScriptTokenizerText, ContinuationLinesAreRecorded) {
	VXScriptTokenizerText tokenizer;
	tokenizer.set_source_code("a = 1 + \\\n  2 + \\\n3\n");
	dump_tokens(tokenizer);
	ASSERT_EQ(tokenizer.continuation_lines.size(), 2u);
	EXPECT_EQ(tokenizer.continuation_lines[0], 2);
	EXPECT_EQ(tokenizer.continuation_lines[1], 3);
}

TEST(VXScriptTokenizerText, PastCursor) {
	VXScriptTokenizerText tokenizer;
	tokenizer.set_source_code("a\nb\nabc de\nx\n");
	tokenizer.set_cursor_position(3, 5);
	EXPECT_EQ(tokenizer.get_cursor_line(), 3);
	EXPECT_EQ(tokenizer.get_cursor_column(), 5);
	tokenizer.scan(); // a
	tokenizer.scan(); // Newline
	tokenizer.scan(); // b: now on line 2
	EXPECT_FALSE(tokenizer.is_past_cursor());
	tokenizer.scan(); // Newline
	tokenizer.scan(); // abc: line 3, column 4
	EXPECT_FALSE(tokenizer.is_past_cursor());
	const Token de = tokenizer.scan(); // de: line 3, column 7
	EXPECT_TRUE(tokenizer.is_past_cursor());
	EXPECT_EQ(de.cursor_place, VXScriptTokenizer::CURSOR_BEGINNING);
	tokenizer.scan();
	tokenizer.scan(); // x: line 4
	EXPECT_TRUE(tokenizer.is_past_cursor());
}

TEST(VXScriptTokenizerText, CursorPlaces) {
	struct Case {
		int column;
		VXScriptTokenizer::CursorPlace place;
	} cases[] = {
		{ 1, VXScriptTokenizer::CURSOR_BEGINNING },
		{ 2, VXScriptTokenizer::CURSOR_MIDDLE },
		{ 4, VXScriptTokenizer::CURSOR_END },
		{ 6, VXScriptTokenizer::CURSOR_END }, // Across trailing spaces.
		{ 7, VXScriptTokenizer::CURSOR_NONE },
	};
	for (const Case &c : cases) {
		VXScriptTokenizerText tokenizer;
		tokenizer.set_source_code("abc  x");
		tokenizer.set_cursor_position(1, c.column);
		EXPECT_EQ(tokenizer.scan().cursor_place, c.place) << c.column;
	}
}

TEST(VXScriptTokenizerText, PopWithoutPushReportsOnce) {
	VXScriptTokenizerText tokenizer;
	tokenizer.set_source_code("if a:\n\tb\n");
	ErrorCapture capture;
	tokenizer.pop_expression_indented_block();
	ASSERT_EQ(capture.count(), 1u);
	EXPECT_NE(capture.last().error.find("indent_stack_stack.is_empty()"), std::string::npos);
	// Indentation still works as before.
	EXPECT_NE(dump_tokens(tokenizer).find("Indent"), std::string::npos);
}

TEST(VXScriptTokenizerText, SavedIndentationIsRestored) {
	// A lambda body inside brackets opens and closes its own blocks; popping
	// the saved stack puts the enclosing levels back.
	VXScriptTokenizerText tokenizer;
	tokenizer.set_source_code("f(func():\n\tpass\n)\n");
	std::vector<Token::Type> kinds;
	for (Token t = tokenizer.scan(); t.type != Token::TK_EOF; t = tokenizer.scan()) {
		kinds.push_back(t.type);
		if (t.type == Token::PARENTHESIS_OPEN) {
			tokenizer.set_multiline_mode(true);
		} else if (t.type == Token::COLON) {
			tokenizer.set_multiline_mode(false);
			tokenizer.push_expression_indented_block();
		} else if (t.type == Token::DEDENT) {
			tokenizer.pop_expression_indented_block();
			tokenizer.set_multiline_mode(true);
		}
	}
	const std::vector<Token::Type> expected = { Token::IDENTIFIER, Token::PARENTHESIS_OPEN, Token::FUNC, Token::PARENTHESIS_OPEN,
		Token::PARENTHESIS_CLOSE, Token::COLON, Token::NEWLINE, Token::INDENT, Token::PASS, Token::NEWLINE, Token::DEDENT,
		Token::PARENTHESIS_CLOSE };
	EXPECT_EQ(kinds, expected);
}

// Token texts and names are shared between tokens of the same text: every
// token must still carry exactly its own text, and a name its own record,
// also when one tokenizer is given a second text.
TEST(VXScriptTokenizerText, SharedTextsStayExact) {
	String text;
	for (int i = 0; i < 600; i++) {
		// Distinct names (enough to outgrow any small table), each used twice,
		// and literals, annotations and operators whose text varies by line.
		text += vformat("@a%d\nn%d = n%d + %d * (x_%d >= 2)\n", i % 7, i, i, i % 13, i % 5);
	}
	const Vector<String> lines = text.split("\n");
	VXScriptTokenizerText tokenizer;
	tokenizer.set_source_code(text);
	int checked = 0;
	for (Token t = tokenizer.scan(); t.type != Token::TK_EOF; t = tokenizer.scan()) {
		if (t.type == Token::NEWLINE || t.type == Token::INDENT || t.type == Token::DEDENT) {
			continue;
		}
		ASSERT_EQ(t.start_line, t.end_line);
		const String expected = lines[t.start_line - 1].substr(t.start_column - 1, t.end_column - t.start_column);
		ASSERT_EQ(t.source, expected) << "line " << t.start_line << " column " << t.start_column;
		if (t.type == Token::IDENTIFIER || t.type == Token::ANNOTATION) {
			ASSERT_EQ(StringName(t.literal), StringName(expected));
		}
		checked++;
	}
	EXPECT_EQ(checked, 600 * 12);

	// A second text, with new names and a name of the first one: nothing may
	// be looked up in the first text, which is gone.
	tokenizer.set_source_code(String("ab = cd\n") + String("#").repeat(64));
	const Token first = tokenizer.scan();
	tokenizer.set_source_code(String("xy = ab\n"));
	const Token renamed = tokenizer.scan();
	tokenizer.scan();
	const Token again = tokenizer.scan();
	EXPECT_EQ(first.source, String("ab"));
	EXPECT_EQ(renamed.source, String("xy"));
	EXPECT_EQ(StringName(renamed.literal), StringName("xy"));
	EXPECT_EQ(again.source, String("ab"));
	EXPECT_EQ(StringName(again.literal), StringName("ab"));
}

TEST(VXScriptTokens, WithoutSourceTextsOnlyTheTextsDiffer) {
	// The parser turns source texts off: every token must still carry the
	// same kind, value and place, and an identifier must still name itself.
	const String text = String("func f(a: int) -> String:\n\tvar s = \"k\" + 'k' + \"a\\tb\"\n\tif a == 0x10:\n\t\treturn s\n\treturn \"k\" if speed else &\"n\"\n");
	VXScriptTokenizerText with_texts;
	with_texts.set_source_code(text);
	VXScriptTokenizerText without_texts;
	without_texts.set_keep_source_texts(false);
	without_texts.set_source_code(text);
	int identifiers = 0;
	for (;;) {
		const Token a = with_texts.scan();
		const Token b = without_texts.scan();
		ASSERT_EQ(a.type, b.type) << a.get_name();
		EXPECT_EQ(a.literal, b.literal) << "line " << a.start_line << " column " << a.start_column;
		EXPECT_EQ(a.literal.get_type(), b.literal.get_type());
		EXPECT_EQ(a.start_line, b.start_line);
		EXPECT_EQ(a.start_column, b.start_column);
		EXPECT_EQ(a.end_line, b.end_line);
		EXPECT_EQ(a.end_column, b.end_column);
		EXPECT_TRUE(b.source.is_empty()) << b.source.utf8().get_data();
		if (a.type == Token::IDENTIFIER) {
			EXPECT_EQ(a.get_display_name(), b.get_display_name());
			identifiers++;
		}
		if (a.type == Token::TK_EOF) {
			break;
		}
	}
	EXPECT_EQ(identifiers, 8);
}
