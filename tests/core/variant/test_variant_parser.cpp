#include "variant_test_env.h"

#include "core/variant/variant_parser.h"
#include "test_support/error_capture.h"

#include <gtest/gtest.h>

#include <iterator>
#include <vector>

namespace {

// A byte stream, as a file is read: each byte one code point, UTF-8 text.
struct StreamBytes : public VariantParser::Stream {
	std::string bytes;
	size_t pos = 0;

protected:
	uint32_t _read_buffer(char32_t *p_buffer, uint32_t p_num_chars) override {
		uint32_t n = 0;
		while (n < p_num_chars && pos < bytes.size()) {
			p_buffer[n++] = char32_t(uint8_t(bytes[pos++]));
		}
		return n;
	}
	bool _at_end() const override { return pos >= bytes.size(); }

public:
	bool reads_utf8() const override { return true; }
};

struct Lexed {
	std::vector<VariantParser::Token> tokens;
	String error;
	int lines = 0;
};

Lexed lex(VariantParser::Stream &p_stream) {
	Lexed out;
	for (int guard = 0; guard < 100; guard++) {
		VariantParser::Token token;
		const Error err = VariantParser::get_token(&p_stream, token, out.lines, out.error);
		out.tokens.push_back(token);
		if (err != OK || token.type == VariantParser::TK_EOF) {
			break;
		}
	}
	return out;
}

Lexed lex(const String &p_text) {
	VariantParser::StreamString stream;
	stream.text = p_text;
	return lex(stream);
}

TEST(VariantParserTest, Punctuation) {
	const Lexed braces = lex("{ }");
	ASSERT_EQ(braces.tokens.size(), 3u);
	EXPECT_EQ(braces.tokens[0].type, VariantParser::TK_BRACE_OPEN);
	EXPECT_EQ(braces.tokens[1].type, VariantParser::TK_BRACE_CLOSE);
	EXPECT_EQ(braces.tokens[2].type, VariantParser::TK_EOF);
	EXPECT_EQ(lex("").tokens[0].type, VariantParser::TK_EOF);
	const Lexed all = lex("[](),.=:");
	const VariantParser::TokenType expected[] = { VariantParser::TK_BRACKET_OPEN, VariantParser::TK_BRACKET_CLOSE, VariantParser::TK_PAREN_OPEN, VariantParser::TK_PAREN_CLOSE, VariantParser::TK_COMMA, VariantParser::TK_PERIOD, VariantParser::TK_EQUAL, VariantParser::TK_COLON, VariantParser::TK_EOF };
	ASSERT_EQ(all.tokens.size(), std::size(expected));
	for (size_t i = 0; i < std::size(expected); i++) {
		EXPECT_EQ(all.tokens[i].type, expected[i]) << "token " << i;
	}
}

TEST(VariantParserTest, Numbers) {
	const Lexed a = lex("12abc");
	EXPECT_EQ(a.tokens[0].type, VariantParser::TK_NUMBER);
	EXPECT_EQ(a.tokens[0].value.get_type(), Variant::INT);
	EXPECT_EQ(int64_t(a.tokens[0].value), 12);
	EXPECT_EQ(a.tokens[1].type, VariantParser::TK_IDENTIFIER);
	EXPECT_EQ(String(a.tokens[1].value), String("abc"));

	EXPECT_EQ(double(lex("1.5e-3").tokens[0].value), 0.0015);
	const Lexed b = lex("1e+-5");
	EXPECT_EQ(b.tokens[0].value.get_type(), Variant::FLOAT);
	EXPECT_EQ(int64_t(b.tokens[1].value), -5);
	EXPECT_EQ(double(lex("3.").tokens[0].value), 3.0);
	EXPECT_EQ(lex("3.").tokens[0].value.get_type(), Variant::FLOAT);
	const Lexed c = lex(".5");
	EXPECT_EQ(c.tokens[0].type, VariantParser::TK_PERIOD);
	EXPECT_EQ(int64_t(c.tokens[1].value), 5);
	EXPECT_EQ(String(lex("-abc").tokens[0].value), String("-abc"));
	EXPECT_EQ(String(lex("-inf").tokens[0].value), String("-inf"));
}

TEST(VariantParserTest, Errors) {
	struct Case {
		const char32_t *text;
		const char *error;
	};
	const Case cases[] = {
		{ U"- 1", "Unexpected character" },
		{ U"-", "Unexpected character" },
		{ U"+1", "Unexpected character" },
		{ U"\"abc", "Unterminated string" },
		{ U"&abc", "Expected '\"' after '&'" },
		{ U"\"\\uD83D\"", "Invalid UTF-16 sequence in string, unpaired lead surrogate" },
		{ U"\"\\uDE00\"", "Invalid UTF-16 sequence in string, unpaired trail surrogate" },
		{ U"\"\\u12G4\"", "Malformed hex constant in string" },
		{ U"\"\\u12", "Unterminated string" },
	};
	for (const Case &c : cases) {
		const Lexed l = lex(String(c.text));
		EXPECT_EQ(l.tokens.back().type, VariantParser::TK_ERROR) << c.error;
		EXPECT_EQ(l.error, String(c.error));
	}
}

TEST(VariantParserTest, Strings) {
	const Lexed escapes = lex(U"\"a\\tb\\\"\\\\\\n\"");
	EXPECT_EQ(String(escapes.tokens[0].value), String(U"a\tb\"\\\n"));
	EXPECT_EQ(escapes.lines, 0);
	const Lexed raw = lex("\"a\nb\"");
	EXPECT_EQ(raw.lines, 1);
	const Lexed pair = lex(U"\"\\uD83D\\uDE00\"");
	ASSERT_EQ(String(pair.tokens[0].value).length(), 1);
	EXPECT_EQ(String(pair.tokens[0].value)[0], char32_t(0x1F600));
	EXPECT_EQ(String(lex(U"\"\\U01F600\"").tokens[0].value)[0], char32_t(0x1F600));
	const Lexed name = lex("&\"node\" @\"other\"");
	EXPECT_EQ(name.tokens[0].type, VariantParser::TK_STRING_NAME);
	EXPECT_EQ(name.tokens[0].value.get_type(), Variant::STRING_NAME);
	EXPECT_EQ(name.tokens[1].type, VariantParser::TK_STRING_NAME);
	EXPECT_EQ(StringName(name.tokens[1].value), StringName("other"));

	// A file's bytes are decoded as UTF-8; a String's code points stay.
	StreamBytes bytes;
	bytes.bytes = "\"\xC3\xA9\"";
	const Lexed from_file = lex(bytes);
	ASSERT_EQ(String(from_file.tokens[0].value).length(), 1);
	EXPECT_EQ(String(from_file.tokens[0].value)[0], char32_t(0xE9));
	const char32_t raw_pair[] = { '"', 0xC3, 0xA9, '"', 0 };
	EXPECT_EQ(String(lex(String(raw_pair)).tokens[0].value).length(), 2);
}

TEST(VariantParserTest, ColorsCommentsAndNul) {
	VariantParser::StreamString stream;
	stream.text = "#ff8000;";
	VariantParser::Token token;
	int line = 0;
	String err;
	EXPECT_EQ(VariantParser::get_token(&stream, token, line, err), OK);
	EXPECT_EQ(token.type, VariantParser::TK_COLOR);
	EXPECT_EQ(Color(token.value), Color(1, 0.5019608f, 0, 1));
	EXPECT_EQ(stream.pushed_back, U';');

	StreamBytes end_after_colour;
	end_after_colour.bytes = "#ff8000";
	EXPECT_EQ(lex(end_after_colour).tokens[0].type, VariantParser::TK_EOF);

	const Lexed comment = lex("; comment\n5");
	EXPECT_EQ(comment.lines, 1);
	EXPECT_EQ(int64_t(comment.tokens[0].value), 5);

	StreamBytes nul_between;
	nul_between.bytes = std::string("1 \0 2", 5);
	const Lexed nul = lex(nul_between);
	EXPECT_EQ(int64_t(nul.tokens[0].value), 1);
	EXPECT_EQ(nul.tokens[1].type, VariantParser::TK_EOF);
	StreamBytes nul_in_string;
	nul_in_string.bytes = std::string("\"a\0b\"", 5);
	EXPECT_EQ(lex(nul_in_string).error, String("Unterminated string"));
}

// Escapes in a file are Unicode code points already: they survive the UTF-8
// decoding of the raw bytes around them.
TEST(VariantParserTest, EscapesInFileStreamsKeepTheirCodePoints) {
	ErrorCapture cap;
	StreamBytes bytes;
	bytes.bytes = "\"\xC3\xA9-\\u4e2d-\\u00e9-\\uD83D\\uDE00\\n\xE2\x82\xAC\"";
	const Lexed l = lex(bytes);
	ASSERT_EQ(l.tokens[0].type, VariantParser::TK_STRING) << l.error.utf8().get_data();
	const char32_t expected[] = { 0xE9, '-', 0x4E2D, '-', 0xE9, '-', 0x1F600, '\n', 0x20AC, 0 };
	EXPECT_EQ(String(l.tokens[0].value), String(expected));
	EXPECT_EQ(cap.count(), 0u);
}

// One expected token: its type and, for a token that carries one, its value
// (a NIL value is not compared).
struct ExpectedToken {
	VariantParser::TokenType type;
	Variant value;
};

// Input text and the whole token sequence it gives, up to and including EOF.
struct TokenCase {
	const char *what;
	std::string input;
	bool from_file; // Read as a file's bytes (StreamBytes), else as a String.
	std::vector<ExpectedToken> tokens;
};

TEST(VariantParserTest, TokenSequences) {
	using VP = VariantParser;
	const TokenCase cases[] = {
		// A 0 ends an identifier or a number and is dropped; between tokens
		// it is the end.
		{ "nul inside a word", std::string("abc\0def", 7), true, { { VP::TK_IDENTIFIER, "abc" }, { VP::TK_IDENTIFIER, "def" }, { VP::TK_EOF, {} } } },
		{ "negative integer", "-12", false, { { VP::TK_NUMBER, -12 }, { VP::TK_EOF, {} } } },
		{ "capital exponent", "2E3", false, { { VP::TK_NUMBER, 2000.0 }, { VP::TK_EOF, {} } } },
		{ "second period ends the number", "1.2.3", false, { { VP::TK_NUMBER, 1.2 }, { VP::TK_PERIOD, {} }, { VP::TK_NUMBER, 3 }, { VP::TK_EOF, {} } } },
		{ "identifier with underscore and digit", "_x9 y", false, { { VP::TK_IDENTIFIER, "_x9" }, { VP::TK_IDENTIFIER, "y" }, { VP::TK_EOF, {} } } },
		// A lone hash sign at the end is the end.
		{ "lone hash sign", "#", false, { { VP::TK_EOF, {} } } },
		{ "only a comment", "; only a comment", false, { { VP::TK_EOF, {} } } },
	};
	for (const TokenCase &c : cases) {
		SCOPED_TRACE(c.what);
		Lexed lexed;
		if (c.from_file) {
			StreamBytes stream;
			stream.bytes = c.input;
			lexed = lex(stream);
		} else {
			lexed = lex(String::utf8(c.input.data(), int(c.input.size())));
		}
		ASSERT_EQ(lexed.tokens.size(), c.tokens.size());
		for (size_t i = 0; i < c.tokens.size(); i++) {
			EXPECT_EQ(lexed.tokens[i].type, c.tokens[i].type) << "token " << i;
			if (c.tokens[i].value.get_type() != Variant::NIL) {
				EXPECT_EQ(lexed.tokens[i].value, c.tokens[i].value) << "token " << i;
			}
		}
	}
}

// Every error gives TK_ERROR with its message and leaves no character
// pushed back for the caller to trip over.
TEST(VariantParserTest, ErrorsLeaveNothingPushedBack) {
	struct Case {
		const char *text;
		const char *error;
	};
	const Case errors[] = {
		{ "-.5", "Unexpected character" },
		{ "!", "Unexpected character" },
		{ "&", "Expected '\"' after '&'" },
		{ "@x", "Expected '\"' after '&'" },
		{ "\"a\\", "Unterminated string" },
		{ "\"\\uD83Dx\"", "Invalid UTF-16 sequence in string, unpaired lead surrogate" },
		{ "\"\\uD83D\\uD83D\"", "Invalid UTF-16 sequence in string, unpaired lead surrogate" },
		{ "\"\\U01F6\"", "Malformed hex constant in string" },
	};
	for (const Case &c : errors) {
		VariantParser::StreamString stream;
		stream.text = c.text;
		VariantParser::Token token;
		token.value = 42;
		int line = 0;
		String err;
		EXPECT_EQ(VariantParser::get_token(&stream, token, line, err), ERR_PARSE_ERROR) << c.text;
		EXPECT_EQ(token.type, VariantParser::TK_ERROR);
		EXPECT_EQ(err, String(c.error)) << c.text;
		EXPECT_EQ(stream.pushed_back, char32_t(0));
	}
}

// Punctuation leaves the value field as it was; skipped lines are counted.
TEST(VariantParserTest, PunctuationKeepsTheValueField) {
	VariantParser::StreamString stream;
	stream.text = "\n\n;x\n  =";
	VariantParser::Token token;
	token.value = "kept";
	int line = 0;
	String err;
	EXPECT_EQ(VariantParser::get_token(&stream, token, line, err), OK);
	EXPECT_EQ(token.type, VariantParser::TK_EQUAL);
	EXPECT_EQ(String(token.value), String("kept"));
	EXPECT_EQ(line, 3);
}

// Identifiers and numbers longer than the inline buffer move to the heap.
TEST(VariantParserTest, LongTokensLeaveTheInlineBuffer) {
	String long_word;
	String long_number;
	for (int i = 0; i < 150; i++) {
		long_word += char32_t('a' + i % 26);
		long_number += char32_t('1');
	}
	EXPECT_EQ(String(lex(long_word + " ").tokens[0].value), long_word);
	const Lexed big = lex(long_number + ".5");
	EXPECT_EQ(big.tokens[0].value.get_type(), Variant::FLOAT);
}

// An odd digit count still gives a colour, with the colour parser's report.
TEST(VariantParserTest, OddColourDigitsStillGiveAColour) {
	ErrorCapture cap;
	const Lexed odd = lex("#12 ");
	EXPECT_EQ(odd.tokens[0].type, VariantParser::TK_COLOR);
	EXPECT_EQ(cap.count(), 1u);
}

// Unbuffered streams ask for one code point at a time and test the source's
// own end.
struct CountingStream : public VariantParser::StreamString {
	int reads = 0;
	uint32_t last_request = 0;

protected:
	uint32_t _read_buffer(char32_t *p_buffer, uint32_t p_num_chars) override {
		reads++;
		last_request = p_num_chars;
		return StreamString::_read_buffer(p_buffer, p_num_chars);
	}

public:
	uint32_t read_raw(char32_t *p_buffer, uint32_t p_num_chars) { return StreamString::_read_buffer(p_buffer, p_num_chars); }
};

TEST(VariantParserTest, StreamStringReads) {
	CountingStream buffered;
	buffered.text = "[1, 2]";
	EXPECT_EQ(lex(buffered).tokens.size(), 6u);
	EXPECT_EQ(buffered.last_request, 2048u);

	CountingStream single;
	single.set_buffered(false);
	single.text = "[1]";
	const Lexed l = lex(single);
	ASSERT_EQ(l.tokens.size(), 4u);
	EXPECT_EQ(l.tokens[3].type, VariantParser::TK_EOF);
	EXPECT_EQ(single.last_request, 1u);
	EXPECT_GE(single.reads, 3);

	ErrorCapture cap;
	char32_t buf[4] = { 'x', 'x', 'x', 'x' };
	CountingStream raw;
	raw.text = "ab";
	EXPECT_EQ(raw.read_raw(buf, 0), 0u);
	EXPECT_EQ(cap.last().function, "_read_buffer");
	EXPECT_EQ(cap.last().error, "Condition \"!p_num_chars\" is true. Returning: 0");
	EXPECT_EQ(raw.read_raw(nullptr, 2), 0u);
	EXPECT_EQ(cap.last().error, "Parameter \"p_buffer\" is null.");
	EXPECT_EQ(raw.read_raw(buf, 4), 2u);
	EXPECT_EQ(buf[0], U'a');
	EXPECT_EQ(buf[2], char32_t(0)); // Terminated after the short read.
	EXPECT_EQ(raw.read_raw(buf, 4), 0u);
}

TEST(VariantParserTest, OldStyleConstruct) {
	VariantParser::StreamString stream;
	stream.text = "( a , b )";
	Vector<String> items;
	int line = 0;
	String err;
	EXPECT_EQ(VariantParser::parse_old_style_construct(&stream, items, line, err), OK);
	ASSERT_EQ(items.size(), 2);
	EXPECT_EQ(items[0], String("a"));
	EXPECT_EQ(items[1], String("b"));

	VariantParser::StreamString open;
	open.text = "(a";
	items.clear();
	EXPECT_EQ(VariantParser::parse_old_style_construct(&open, items, line, err), ERR_PARSE_ERROR);
	EXPECT_EQ(err, String("Unexpected EOF while parsing old-style project.vexlo construct"));

	VariantParser::StreamString no_paren;
	no_paren.text = "a";
	EXPECT_EQ(VariantParser::parse_old_style_construct(&no_paren, items, line, err), ERR_PARSE_ERROR);
	EXPECT_EQ(err, String("Expected '(' in old-style project.vexlo construct"));
}

TEST(VariantParserTest, WriterSupport) {
	EXPECT_EQ(VariantWriter::real_text(0.0, false), String("0"));
	EXPECT_EQ(VariantWriter::real_text(-0.0, false), String("0"));
	EXPECT_EQ(VariantWriter::real_text(0.5, false), String("0.5"));
	EXPECT_EQ(VariantWriter::real_text(0.1, false), String::num_scientific(0.1));
	EXPECT_EQ(VariantWriter::real_text(-INFINITY, true), String("inf_neg"));
	EXPECT_EQ(VariantWriter::real_text(-INFINITY, false), String::num_scientific(-INFINITY));
	EXPECT_EQ(VariantWriter::external_resource_text("res://a\"b\\c.tres"), String("Resource(\"res://a\\\"b\\\\c.tres\")"));
	// With a registered id: the id text (unescaped) first, then the path.
	int64_t (*old_uid)(const String &) = VariantWriter::resource_uid_func;
	String (*old_text)(int64_t) = VariantWriter::resource_uid_text_func;
	VariantWriter::resource_uid_func = [](const String &p_path) -> int64_t { return p_path.begins_with("res://known") ? 77 : -1; };
	VariantWriter::resource_uid_text_func = [](int64_t p_id) -> String { return "uid://\\" + itos(p_id); };
	EXPECT_EQ(VariantWriter::external_resource_text("res://known\".tres"), String("Resource(\"uid://\\77\", \"res://known\\\".tres\")"));
	EXPECT_EQ(VariantWriter::external_resource_text("res://other.tres"), String("Resource(\"res://other.tres\")"));
	VariantWriter::resource_uid_func = old_uid;
	VariantWriter::resource_uid_text_func = old_text;
	EXPECT_EQ(VariantWriter::real_text(1.0, false), String("1"));
	EXPECT_EQ(VariantWriter::real_text(-0.0, true), String("0"));
	String out = "x";
	EXPECT_EQ(VariantWriter::append_to_string(&out, "yz"), OK);
	EXPECT_EQ(out, String("xyz"));
}

} // namespace
