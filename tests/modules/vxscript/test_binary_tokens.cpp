// The binary token form: its exact layout, the round trip of every parser
// case, and a reader that refuses hostile buffers without reading outside
// them or sizing anything from an unchecked count.

#include "script_cases.h"
#include "token_dump.h"
#include "tree_dump.h"

#include "modules/vxscript/vxscript_tokenizer_buffer.h"
#include "test_support/error_capture.h"

#include "core/io/marshalls.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using Buffer = VXScriptTokenizerBuffer;
using Token = VXScriptTokenizer::Token;

namespace {

Vector<uint8_t> bytes_of(std::initializer_list<uint32_t> p_words, int p_extra_bytes = 0) {
	Vector<uint8_t> out;
	for (char c : { 'V', 'X', 'S', 'C' }) {
		out.push_back(uint8_t(c));
	}
	for (uint32_t w : p_words) {
		uint8_t b[4];
		encode_uint32(w, b);
		for (uint8_t x : b) {
			out.push_back(x);
		}
	}
	for (int i = 0; i < p_extra_bytes; i++) {
		out.push_back(0);
	}
	return out;
}

uint32_t word_at(const Vector<uint8_t> &p_bytes, int p_offset) {
	return decode_uint32(p_bytes.ptr() + p_offset);
}

std::string scan_kinds(Buffer &p_buffer) {
	std::string out;
	for (int guard = 0; guard < 100000; guard++) {
		const Token t = p_buffer.scan();
		out += t.get_name();
		out += " ";
		if (t.type == Token::TK_EOF) {
			break;
		}
	}
	return out;
}

std::string tree_only(const VXScriptParser &p_parser) {
	const std::string all = dump_parse(p_parser, false);
	return all.substr(all.find("---\n"));
}

// Error texts in order, with their lines; an error placed on the last line
// of code or past it may sit on the tokens that close the stream, whose line
// the text tokenizer counts one or two further, so there only the text is
// compared.
std::string errors_within(const VXScriptParser &p_parser, const String &p_source) {
	// The line of the last character that is not white space.
	int lines = 1;
	int last_code_line = 1;
	for (int i = 0; i < p_source.length(); i++) {
		const char32_t c = p_source[i];
		if (c == '\n') {
			lines++;
		} else if (c != ' ' && c != '\t' && c != '\r') {
			last_code_line = lines;
		}
	}
	std::string out;
	for (const VXScriptParser::ParserError &e : p_parser.get_errors()) {
		out += (e.start_line < last_code_line ? std::to_string(e.start_line) : std::string("end")) + " " + string_to_utf8(e.message) + "\n";
	}
	return out;
}

} // namespace

TEST(VXScriptBinaryTokens, LayoutOfOneLine) {
	const Vector<uint8_t> bin = Buffer::parse_code_string("a = 1", Buffer::COMPRESS_NONE);
	ASSERT_EQ(bin.size(), 12 + 16 + (4 + 4) + 8 + 3 * 8);
	EXPECT_EQ(memcmp(bin.ptr(), "VXSC", 4), 0);
	EXPECT_EQ(word_at(bin, 4), 101u);
	EXPECT_EQ(word_at(bin, 8), 0u); // Not compressed.
	EXPECT_EQ(word_at(bin, 12), 1u); // Identifiers.
	EXPECT_EQ(word_at(bin, 16), 1u); // Constants.
	EXPECT_EQ(word_at(bin, 20), 0u); // Line records.
	EXPECT_EQ(word_at(bin, 24), 3u); // Tokens.
	EXPECT_EQ(word_at(bin, 28), 1u); // The identifier "a", scrambled.
	EXPECT_EQ(word_at(bin, 32), uint32_t('a') ^ 0xb6b6b6b6u);
	EXPECT_EQ(word_at(bin, 36) & 0xffu, uint32_t(Variant::INT)); // The constant 1, an integer.
	EXPECT_EQ(word_at(bin, 40), 1u);
	const int tokens_at = 44;
	EXPECT_EQ(word_at(bin, tokens_at), uint32_t(Token::IDENTIFIER) | 0x80u);
	EXPECT_EQ(word_at(bin, tokens_at + 4), 1u);
	EXPECT_EQ(word_at(bin, tokens_at + 8), uint32_t(Token::EQUAL) | 0x80u);
	EXPECT_EQ(word_at(bin, tokens_at + 16), uint32_t(Token::LITERAL) | 0x80u);

	Buffer reader;
	ASSERT_EQ(reader.set_code_buffer(bin), OK);
	EXPECT_EQ(scan_kinds(reader), "Identifier = Literal Newline End of file ");
}

TEST(VXScriptBinaryTokens, IndentationIsRebuiltFromLineRecords) {
	const Vector<uint8_t> bin = Buffer::parse_code_string("if a:\n\tpass\n", Buffer::COMPRESS_NONE);
	EXPECT_EQ(word_at(bin, 20), 1u); // One record: "pass" starts line 2 at column 2.
	Buffer reader;
	ASSERT_EQ(reader.set_code_buffer(bin), OK);
	EXPECT_EQ(scan_kinds(reader), "if Identifier : Newline Indent pass Newline Dedent End of file ");
}

TEST(VXScriptBinaryTokens, ContinuationLinesStartNoLine) {
	Buffer reader;
	ASSERT_EQ(reader.set_code_buffer(Buffer::parse_code_string("a = 1 + \\\n  2\nb\n", Buffer::COMPRESS_NONE)), OK);
	EXPECT_EQ(scan_kinds(reader), "Identifier = Literal + Literal Newline Identifier Newline End of file ");
}

TEST(VXScriptBinaryTokens, ConstantsAreSharedByTypeAndBits) {
	struct Case {
		const char *source;
		uint32_t constants;
	} cases[] = {
		{ "a = \"x\" + \"x\"", 1 },
		{ "a = 1 + 1.0", 2 },
		{ "a = 0.0\nb = -0.0", 2 }, // Equal as numbers, but -0.0 must read back as -0.0.
		{ "a = NAN", 0 },
	};
	for (const Case &c : cases) {
		const Vector<uint8_t> bin = Buffer::parse_code_string(c.source, Buffer::COMPRESS_NONE);
		EXPECT_EQ(word_at(bin, 16), c.constants) << c.source;
	}
	Buffer reader;
	ASSERT_EQ(reader.set_code_buffer(Buffer::parse_code_string("a = 0.0\nb = -0.0", Buffer::COMPRESS_NONE)), OK);
	double last = 1;
	for (Token t = reader.scan(); t.type != Token::TK_EOF; t = reader.scan()) {
		if (t.type == Token::LITERAL) {
			last = double(t.literal);
		}
	}
	EXPECT_TRUE(std::signbit(last));
}

TEST(VXScriptBinaryTokens, LexicalErrorsAreKept) {
	Buffer reader;
	ASSERT_EQ(reader.set_code_buffer(Buffer::parse_code_string(String::utf8("a\n$ ~ \xe2\x82\xac\n"), Buffer::COMPRESS_NONE)), OK);
	Token error;
	for (Token t = reader.scan(); t.type != Token::TK_EOF; t = reader.scan()) {
		if (t.type == Token::ERROR) {
			error = t;
		}
	}
	EXPECT_EQ(error.start_line, 2);
	EXPECT_EQ(string_to_utf8(String(error.literal)), "Invalid character \"€\" (U+20AC).");
}

TEST(VXScriptBinaryTokens, EveryParserCaseRoundTrips) {
	// The binary form keeps lines but no columns: trees and error texts
	// must match the text parse, compared by line.
	namespace fs = std::filesystem;
	const fs::path dir = vxscript_case_dir("parser");
	int compared = 0;
	for (const fs::directory_entry &e : fs::directory_iterator(dir)) {
		if (e.path().extension() != ".vx") {
			continue;
		}
		const String source = utf8_to_string(read_case_file(e.path().string()));
		VXScriptParser text_parser;
		text_parser.parse(source, "res://case.vx");
		VXScriptParser binary_parser;
		const Vector<uint8_t> bin = Buffer::parse_code_string(source, Buffer::COMPRESS_NONE);
		ASSERT_FALSE(bin.is_empty()) << e.path();
		const Error err = binary_parser.parse_binary(bin, "res://case.vx");
		EXPECT_NE(err, ERR_INVALID_DATA) << e.path();
		EXPECT_TRUE(binary_parser._validate()) << e.path();
		EXPECT_EQ(tree_only(binary_parser), tree_only(text_parser)) << e.path().filename();
		EXPECT_EQ(errors_within(binary_parser, source), errors_within(text_parser, source)) << e.path().filename();
		compared++;
	}
	EXPECT_GT(compared, 0);
}

TEST(VXScriptBinaryTokens, ParseBinaryStartsClean) {
	VXScriptParser parser;
	EXPECT_EQ(parser.parse("func f(:\n", "res://bad.vx"), ERR_PARSE_ERROR);
	EXPECT_EQ(parser.parse_binary(Buffer::parse_code_string("var a = 1\n", Buffer::COMPRESS_NONE), "res://good.vxc"), OK);
	EXPECT_TRUE(parser.get_errors().is_empty());
	// A rejected buffer leaves the parser as it was.
	EXPECT_EQ(parser.parse_binary(bytes_of({}), "res://short.vxc"), ERR_INVALID_DATA);
	EXPECT_EQ(parser.get_tree()->members.size(), 1u);
}

TEST(VXScriptBinaryTokens, HostileBuffersAreRefused) {
	const Vector<uint8_t> good = Buffer::parse_code_string("var a = \"x\"\n", Buffer::COMPRESS_NONE);
	Vector<uint8_t> extra = good;
	extra.push_back(0);
	Vector<uint8_t> bad_magic = good;
	bad_magic.write[3] = 'D';
	Vector<uint8_t> eleven = good;
	eleven.resize(11);

	struct Case {
		const char *name;
		Vector<uint8_t> bytes;
		Error expected;
		const char *report; // A text the engine report must contain.
	} cases[] = {
		{ "11 bytes", eleven, ERR_INVALID_DATA, "p_buffer.size() < 12" },
		{ "other magic", bad_magic, ERR_INVALID_DATA, "p_buffer[3] != 'C'" },
		{ "version 100", [] { Vector<uint8_t> v = bytes_of({ 100, 0 }); return v; }(), ERR_INVALID_DATA, "Binary VXScript is not compatible with this engine version." },
		{ "byte after the last token", extra, ERR_INVALID_DATA, "total_len > 0" },
		{ "header cut short", bytes_of({ 101, 0, 1, 1 }), ERR_INVALID_DATA, "too short" },
		// A length of 0x40000001 code points wraps to 4 bytes in 32 bits.
		{ "identifier length wraps", bytes_of({ 101, 0, 1, 0, 0, 0, 0x40000001u, 0 }), ERR_INVALID_DATA, "len" },
		{ "identifier count beyond the bytes", bytes_of({ 101, 0, 0xffffffffu, 0, 0, 0 }), ERR_INVALID_DATA, "identifier_count" },
		{ "constant count beyond the bytes", bytes_of({ 101, 0, 0, 0xffffffffu, 0, 0 }), ERR_INVALID_DATA, "constant_count" },
		{ "record count beyond the bytes", bytes_of({ 101, 0, 0, 0, 0x20000000u, 0 }), ERR_INVALID_DATA, "token_line_count" },
		{ "token count beyond the bytes", bytes_of({ 101, 0, 0, 0, 0, 0xffffffffu }), ERR_INVALID_DATA, "token_count" },
		{ "token cut short", bytes_of({ 101, 0, 0, 0, 0, 1, uint32_t(Token::PASS) | 0x80u }, 1), ERR_INVALID_DATA, "total_len < token_len" },
		// Sixteen bytes pass the count check for three short tokens, but two
		// long ones take them all: the third's first byte is past the end.
		{ "third token starts past the end", bytes_of({ 101, 0, 0, 0, 0, 3, uint32_t(Token::PASS) | 0x80u, 1, uint32_t(Token::PASS) | 0x80u, 1 }), ERR_INVALID_DATA, "total_len < 1" },
		{ "token kind out of range", bytes_of({ 101, 0, 0, 0, 0, 1, 0xffu, 1 }), ERR_INVALID_DATA, "token.type" },
		{ "identifier with a surrogate", bytes_of({ 101, 0, 1, 0, 0, 0, 1, 0xd800u ^ 0xb6b6b6b6u }), ERR_INVALID_DATA, "not valid text" },
		{ "decompressed size beyond the cap", bytes_of({ 101, 0x7fffffffu, 0 }), ERR_INVALID_DATA, "beyond the limit" },
		{ "compressed garbage", bytes_of({ 101, 1000, 0x12345678u }), ERR_INVALID_DATA, "Error decompressing VXScript tokenizer buffer." },
	};
	for (const Case &c : cases) {
		ErrorCapture capture;
		Buffer reader;
		EXPECT_EQ(reader.set_code_buffer(c.bytes), c.expected) << c.name;
		EXPECT_TRUE(capture.contains(c.report)) << c.name << ": " << (capture.empty() ? "" : capture.last().error + " / " + capture.last().message);
	}
}

TEST(VXScriptBinaryTokens, TableIndexesOutOfRangeBecomeErrorTokens) {
	// One IDENTIFIER token pointing at identifier 5 of none, one LITERAL at constant 7.
	const Vector<uint8_t> bin = bytes_of({ 101, 0, 0, 0, 0, 2, uint32_t(Token::IDENTIFIER) | 0x80u | (5u << 8), 1, uint32_t(Token::LITERAL) | 0x80u | (7u << 8), 1 });
	VXScriptParser parser;
	EXPECT_EQ(parser.parse_binary(bin, "res://idx.vxc"), ERR_PARSE_ERROR);
	const std::string errors = dump_errors(parser, false);
	EXPECT_NE(errors.find("Identifier index out of bounds."), std::string::npos) << errors;
	EXPECT_NE(errors.find("Constant index out of bounds."), std::string::npos) << errors;
}

TEST(VXScriptBinaryTokens, AnErrorTokenAlwaysCarriesAMessage) {
	// Constant 0 is an empty String, constant 1 the integer 7; an ERROR
	// token names each. Both must still report a message of their own.
	const Vector<uint8_t> bin = bytes_of({ 101, 0, 0, 2, 0, 2, uint32_t(Variant::STRING), 0, uint32_t(Variant::INT), 7,
			uint32_t(Token::ERROR) | 0x80u | (0u << 8), 1, uint32_t(Token::ERROR) | 0x80u | (1u << 8), 1 });
	VXScriptParser parser;
	EXPECT_EQ(parser.parse_binary(bin, "res://err.vxc"), ERR_PARSE_ERROR);
	EXPECT_TRUE(parser._validate());
	const std::string errors = dump_errors(parser, false);
	EXPECT_NE(errors.find("Error token without a message."), std::string::npos) << errors;
}

TEST(VXScriptBinaryTokens, ShortTokenForm) {
	// Five bytes: the kind, then the line.
	Vector<uint8_t> bin = bytes_of({ 101, 0, 0, 0, 0, 1 });
	bin.push_back(uint8_t(Token::PASS));
	for (uint8_t b : { 3, 0, 0, 0 }) {
		bin.push_back(b);
	}
	Buffer reader;
	ASSERT_EQ(reader.set_code_buffer(bin), OK);
	const Token t = reader.scan();
	EXPECT_EQ(t.type, Token::PASS);
	EXPECT_EQ(t.start_line, 3);
}

TEST(VXScriptBinaryTokens, CompressedForm) {
#ifdef _WIN32
	GTEST_SKIP() << "Zstandard and Brotli have no MinGW build: the Windows build refuses those modes.";
#endif

	const String source = "func f(a):\n\treturn a + 1\n";
	const Vector<uint8_t> plain = Buffer::parse_code_string(source, Buffer::COMPRESS_NONE);
	const Vector<uint8_t> packed = Buffer::parse_code_string(source, Buffer::COMPRESS_ZSTD);
	ASSERT_FALSE(packed.is_empty());
	EXPECT_EQ(word_at(packed, 8), uint32_t(plain.size() - 12)); // The payload's size before compression.
	Buffer a;
	Buffer b;
	ASSERT_EQ(a.set_code_buffer(plain), OK);
	ASSERT_EQ(b.set_code_buffer(packed), OK);
	EXPECT_EQ(scan_kinds(a), scan_kinds(b));

	// A stated size one more than the real one fails to decompress.
	Vector<uint8_t> off_by_one = packed;
	encode_uint32(word_at(packed, 8) + 1, off_by_one.ptrw() + 8);
	ErrorCapture capture;
	Buffer c;
	EXPECT_EQ(c.set_code_buffer(off_by_one), ERR_INVALID_DATA);
	EXPECT_TRUE(capture.contains("Error decompressing VXScript tokenizer buffer."));
}
