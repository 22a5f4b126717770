#pragma once

// Tokens of the script language and the two tokenizers that produce them:
// the text tokenizer (source text) and, in vxscript_tokenizer_buffer.h, the
// buffer tokenizer (binary token files). The parser pulls tokens one at a
// time through scan() and never sees which one it is reading.

#include "core/string/ustring.h"
#include "core/templates/local_vector.h"
#include "core/variant/variant.h"
#include "modules/vxscript/vxscript_token_kinds.h"

class VXScriptTokenizer {
public:
	enum CursorPlace {
		CURSOR_NONE,
		CURSOR_BEGINNING,
		CURSOR_MIDDLE,
		CURSOR_END,
	};

	struct Token {
		enum Type {
#define VXS_TOKEN_ENUM(m_kind, m_name) m_kind,
			VXSCRIPT_TOKEN_KINDS(VXS_TOKEN_ENUM)
#undef VXS_TOKEN_ENUM
					TK_MAX
		};

		Type type = EMPTY;
		Variant literal;
		int start_line = 1, start_column = 1;
		int end_line = 1, end_column = 1;
		CursorPlace cursor_place = CURSOR_NONE;
		String source;

		const char *get_name() const;
		String get_display_name() const;
		bool can_precede_binary_operator() const;
		bool is_identifier() const;
		bool is_node_name_part() const;

		Token() {}
		explicit Token(Type p_type) :
				type(p_type) {}
	};

	static String get_token_name(Token::Type p_token_type);

	virtual int get_cursor_line() const = 0;
	virtual int get_cursor_column() const = 0;
	virtual void set_cursor_position(int p_line, int p_column) = 0;
	virtual void set_multiline_mode(bool p_state) = 0;
	virtual bool is_past_cursor() const = 0;
	virtual void push_expression_indented_block() = 0;
	virtual void pop_expression_indented_block() = 0;
	virtual bool is_text() = 0;
	virtual Token scan() = 0;

	virtual ~VXScriptTokenizer() {}
};

static_assert(VXScriptTokenizer::Token::TK_MAX == 100, "Token kind numbers are stored in binary token files.");

class VXScriptTokenizerText : public VXScriptTokenizer {
	String source;
	const char32_t *_source = nullptr;
	const char32_t *_current = nullptr;
	int line = 1, column = 1;
	int cursor_line = -1, cursor_column = -1;
	int tab_size = 4;

	// The token being scanned.
	const char32_t *_start = nullptr;
	int start_line = 1, start_column = 1;

	bool line_continuation = false;
	bool multiline_mode = false;
	LocalVector<Token> error_stack;
	bool pending_newline = false;
	// Only the kind of the last token is ever asked (the sign rule).
	Token::Type last_token_type = Token::EMPTY;
	Token last_newline;
	int pending_indents = 0;
	LocalVector<int> indent_stack;
	LocalVector<LocalVector<int>> indent_stack_stack;
	LocalVector<char32_t> paren_stack;
	char32_t indent_char = '\0';
	int position = 0;
	int length = 0;

	_FORCE_INLINE_ bool _is_at_end() const { return position >= length; }
	_FORCE_INLINE_ char32_t _peek(int p_offset = 0) const {
		const int64_t at = int64_t(position) + p_offset;
		return (at >= 0 && at < length) ? _current[p_offset] : U'\0';
	}
	char32_t _advance();
	// Steps over p_count characters of one line (no line feed among them),
	// as that many _advance() calls would.
	void _advance_within_line(int p_count);
	int indent_level() const { return int(indent_stack.size()); }
	bool has_error() const { return !error_stack.is_empty(); }
	Token pop_error();
	void _skip_whitespace();
	void _check_indent();
	void newline(bool p_make_token);
	void _close_all_blocks();

	Token make_token(Token::Type p_type);
	Token make_literal(const Variant &p_literal);
	Token make_error(const String &p_message);
	void push_error(const String &p_message);
	void push_error(const Token &p_error);
	Token make_paren_error(char32_t p_paren);
	void push_paren(char32_t p_char);
	bool pop_paren(char32_t p_expected);
	Token check_vcs_marker(char32_t p_test, Token::Type p_double_type);
	void _compute_cursor_place(Token &r_token) const;

	// Names this tokenizer already made, found again by their text in the
	// source: most identifiers repeat, and making a name from scratch costs a
	// String, a hash of it and the process-wide name lock. The entries are
	// kept in order of arrival; the lookup probes a compact table of slots
	// (hash above, entry number + 1 below, 0 for free; open addressing, at
	// most half full), which stays in cache where the entries would not.
	struct NameCacheEntry {
		const char32_t *text = nullptr; // Inside `source`, which outlives the entry.
		int length = 0;
		uint32_t hash = 0;
		StringName name;
		String source_text; // Shared by every token of this name.
	};
	LocalVector<NameCacheEntry> name_cache;
	LocalVector<uint64_t> name_slots;
	// Plain string literals the same way: a text met again shares the String
	// made the first time instead of allocating its own.
	struct LiteralCacheEntry {
		const char32_t *text = nullptr; // Inside `source`.
		int length = 0;
		uint32_t hash = 0;
		String value;
	};
	LocalVector<LiteralCacheEntry> literal_cache;
	uint32_t literal_cache_used = 0;
	const String &_intern_literal_text(const char32_t *p_text, int p_length);
	const NameCacheEntry &_intern_name(const char32_t *p_text, int p_length);
	Token _make_cached_identifier(const NameCacheEntry &p_entry);
	// The last source text of each token kind: punctuation, operators and
	// keywords repeat their text, so tokens share one String instead of
	// allocating a copy each.
	String kind_texts[Token::TK_MAX];
	Token _make_token_from(Token::Type p_type, const String &p_source);
	// A reader that never looks at token texts (the parser) skips them: each
	// one is a shared String, so every token would cost two atomic counts.
	bool keep_source_texts = true;

	Token scan_number();
	Token scan_identifier();
	Token scan_string();
	Token scan_annotation();
	Token _invalid_character(char32_t p_char);

public:
	// Lines reached through a backslash continuation; the binary writer drops
	// their line records so the reader does not start a new line there.
	LocalVector<int> continuation_lines;

	void set_source_code(const String &p_source_code);
	// Whether tokens carry their source text (`Token::source`). Off, an
	// identifier still names itself through its literal.
	void set_keep_source_texts(bool p_keep) { keep_source_texts = p_keep; }

	int get_cursor_line() const override { return cursor_line; }
	int get_cursor_column() const override { return cursor_column; }
	void set_cursor_position(int p_line, int p_column) override;
	void set_multiline_mode(bool p_state) override { multiline_mode = p_state; }
	bool is_past_cursor() const override;
	void push_expression_indented_block() override;
	void pop_expression_indented_block() override;
	bool is_text() override { return true; }
	Token scan() override;
};
