#pragma once

// Binary token files (".vxc"): the token stream of one source file with its
// identifiers and literal values in tables, so loading needs no scanning.
// parse_code_string writes the form; set_code_buffer reads it and scan
// replays the tokens, rebuilding the line structure the form does not store.

#include "core/templates/hash_map.h"
#include "core/templates/vector.h"
#include "modules/vxscript/vxscript_tokenizer.h"

class VXScriptTokenizerBuffer : public VXScriptTokenizer {
public:
	enum CompressMode {
		COMPRESS_NONE,
		COMPRESS_ZSTD,
	};

	static constexpr uint32_t TOKENIZER_VERSION = 101;
	// Every byte of an identifier's code points is XOR-ed with this, so names
	// do not stand in the file as plain text.
	static constexpr uint8_t IDENTIFIER_SCRAMBLE = 0xb6;
	// A compressed payload is decompressed into a buffer of the size its
	// header states; no script comes near this, a hostile header may.
	static constexpr uint32_t MAX_DECOMPRESSED_SIZE = 64 * 1024 * 1024;
	static constexpr uint32_t TOKEN_BYTE_MASK = 0x80;
	static constexpr uint32_t TOKEN_BITS = 8;
	static constexpr uint32_t TOKEN_MASK = (1 << (TOKEN_BITS - 1)) - 1;

private:
	Vector<StringName> identifiers;
	Vector<String> identifier_texts; // The same names as text, shared by their tokens.
	Vector<Variant> constants;
	// Tokens stay in their encoded form and are decoded as they are
	// scanned: a token costs its few bytes, not a whole Token record.
	Vector<uint8_t> payload;
	LocalVector<uint32_t> token_offsets; // Where each token starts in the payload.
	// Line records by token index (0: none); indexes past the tokens are
	// never asked for and not kept.
	LocalVector<int> token_lines;
	LocalVector<int> token_columns;
	int token_count = 0;
	int current = 0;
	int current_line = 1;

	bool multiline_mode = false;
	// As in the text tokenizer: a reader that never looks at token texts
	// (the parser) saves a shared String per identifier token.
	bool keep_source_texts = true;
	LocalVector<int> indent_stack;
	LocalVector<LocalVector<int>> indent_stack_stack;
	int pending_indents = 0;
	bool last_token_was_newline = false;

	Token _binary_to_token(const uint8_t *p_buffer) const;
	Token _generated_token(Token::Type p_type) const;
	Token _newline_token() const;
	const uint8_t *_token_line_bytes(int p_index) const;

public:
	static Vector<uint8_t> parse_code_string(const String &p_code, CompressMode p_compress_mode);
	Error set_code_buffer(const Vector<uint8_t> &p_buffer);
	// Whether identifier tokens carry their text (`Token::source`); off, they
	// still name themselves through their literal.
	void set_keep_source_texts(bool p_keep) { keep_source_texts = p_keep; }

	int get_cursor_line() const override { return 0; }
	int get_cursor_column() const override { return 0; }
	void set_cursor_position(int p_line, int p_column) override {}
	void set_multiline_mode(bool p_state) override { multiline_mode = p_state; }
	bool is_past_cursor() const override { return false; }
	void push_expression_indented_block() override;
	void pop_expression_indented_block() override;
	bool is_text() override { return false; }
	Token scan() override;
};
