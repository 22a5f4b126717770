// The text tokenizer: line structure, punctuation, keywords and annotations.
// Numbers and strings are scanned in vxscript_tokenizer_literals.cpp.

#include "modules/vxscript/vxscript_tokenizer.h"

#include "core/error/error_macros.h"
#include "core/string/char_utils.h"
#include "core/string/string_name.h"

#include <cstring>
#include <utility>

void VXScriptTokenizerText::set_source_code(const String &p_source_code) {
	source = p_source_code;
	static const char32_t empty_text[1] = { U'\0' };
	_source = source.is_empty() ? empty_text : source.ptr();
	_current = _source;
	_start = _source;
	line = 1;
	column = 1;
	position = 0;
	length = source.length();
	// Cached names point into the previous text.
	name_cache.clear();
	name_slots.clear();
	literal_cache.clear();
	literal_cache_used = 0;
}

const String &VXScriptTokenizerText::_intern_literal_text(const char32_t *p_text, int p_length) {
	uint32_t hash = 2166136261u;
	for (int i = 0; i < p_length; i++) {
		hash = (hash ^ uint32_t(p_text[i])) * 16777619u;
	}
	if (literal_cache.is_empty()) {
		literal_cache.resize(64);
	}
	uint32_t mask = literal_cache.size() - 1;
	for (uint32_t at = hash & mask;; at = (at + 1) & mask) {
		const LiteralCacheEntry &entry = literal_cache[at];
		if (entry.text == nullptr) {
			break;
		}
		if (entry.hash == hash && entry.length == p_length && memcmp(entry.text, p_text, sizeof(char32_t) * size_t(p_length)) == 0) {
			return entry.value;
		}
	}
	if ((literal_cache_used + 1) * 2 > literal_cache.size()) {
		LocalVector<LiteralCacheEntry> old;
		std::swap(old, literal_cache);
		literal_cache.resize(old.size() * 2);
		mask = literal_cache.size() - 1;
		for (LiteralCacheEntry &moved : old) {
			if (moved.text == nullptr) {
				continue;
			}
			uint32_t at = moved.hash & mask;
			while (literal_cache[at].text != nullptr) {
				at = (at + 1) & mask;
			}
			literal_cache[at] = std::move(moved);
		}
	}
	uint32_t at = hash & mask;
	while (literal_cache[at].text != nullptr) {
		at = (at + 1) & mask;
	}
	LiteralCacheEntry &entry = literal_cache[at];
	entry.text = p_text;
	entry.length = p_length;
	entry.hash = hash;
	entry.value = String(p_text, p_length);
	literal_cache_used++;
	return entry.value;
}

const VXScriptTokenizerText::NameCacheEntry &VXScriptTokenizerText::_intern_name(const char32_t *p_text, int p_length) {
	// FNV-1a over the code points; only this table uses it.
	uint32_t hash = 2166136261u;
	for (int i = 0; i < p_length; i++) {
		hash = (hash ^ uint32_t(p_text[i])) * 16777619u;
	}
	if (name_slots.is_empty()) {
		name_slots.resize(256);
		memset(name_slots.ptr(), 0, sizeof(uint64_t) * name_slots.size());
	}
	uint32_t mask = name_slots.size() - 1;
	for (uint32_t at = hash & mask;; at = (at + 1) & mask) {
		const uint64_t slot = name_slots[at];
		if (slot == 0) {
			break;
		}
		if (uint32_t(slot >> 32) == hash) {
			const NameCacheEntry &entry = name_cache[uint32_t(slot) - 1];
			if (entry.length == p_length && memcmp(entry.text, p_text, sizeof(char32_t) * size_t(p_length)) == 0) {
				return entry;
			}
		}
	}

	if ((name_cache.size() + 1) * 2 > name_slots.size()) {
		// Rehash from the entries, which keep their hashes.
		name_slots.resize(name_slots.size() * 2);
		memset(name_slots.ptr(), 0, sizeof(uint64_t) * name_slots.size());
		mask = name_slots.size() - 1;
		for (uint32_t i = 0; i < name_cache.size(); i++) {
			uint32_t at = name_cache[i].hash & mask;
			while (name_slots[at] != 0) {
				at = (at + 1) & mask;
			}
			name_slots[at] = (uint64_t(name_cache[i].hash) << 32) | uint64_t(i + 1);
		}
	}
	uint32_t at = hash & mask;
	while (name_slots[at] != 0) {
		at = (at + 1) & mask;
	}
	name_slots[at] = (uint64_t(hash) << 32) | uint64_t(name_cache.size() + 1);
	const String text(p_text, p_length);
	NameCacheEntry entry;
	entry.text = p_text;
	entry.length = p_length;
	entry.hash = hash;
	entry.name = StringName(text);
	entry.source_text = text;
	name_cache.push_back(std::move(entry));
	return name_cache[name_cache.size() - 1];
}

void VXScriptTokenizerText::set_cursor_position(int p_line, int p_column) {
	cursor_line = p_line;
	cursor_column = p_column;
}

bool VXScriptTokenizerText::is_past_cursor() const {
	if (line < cursor_line) {
		return false;
	}
	if (line > cursor_line) {
		return true;
	}
	return column >= cursor_column;
}

void VXScriptTokenizerText::push_expression_indented_block() {
	indent_stack_stack.push_back(indent_stack);
}

void VXScriptTokenizerText::pop_expression_indented_block() {
	ERR_FAIL_COND(indent_stack_stack.is_empty());
	indent_stack = indent_stack_stack[indent_stack_stack.size() - 1];
	indent_stack_stack.remove_at(indent_stack_stack.size() - 1);
}

void VXScriptTokenizerText::_advance_within_line(int p_count) {
	if (p_count <= 0) {
		return;
	}
	_current += p_count;
	column += p_count;
	position += p_count;
	if (unlikely(_is_at_end())) {
		newline(true);
		_check_indent();
	}
}

char32_t VXScriptTokenizerText::_advance() {
	if (unlikely(_is_at_end())) {
		return U'\0';
	}
	_current++;
	column++;
	position++;
	if (unlikely(_is_at_end())) {
		// Input without a final line feed still ends its last line and closes
		// its blocks.
		newline(true);
		_check_indent();
	}
	return _current[-1];
}

void VXScriptTokenizerText::push_paren(char32_t p_char) {
	paren_stack.push_back(p_char);
}

bool VXScriptTokenizerText::pop_paren(char32_t p_expected) {
	// A mismatched closer leaves the opening bracket for make_paren_error to
	// name and remove, so exactly one entry goes either way.
	if (paren_stack.is_empty() || paren_stack[paren_stack.size() - 1] != p_expected) {
		return false;
	}
	paren_stack.remove_at(paren_stack.size() - 1);
	return true;
}

VXScriptTokenizer::Token VXScriptTokenizerText::pop_error() {
	Token error = error_stack[error_stack.size() - 1];
	error_stack.remove_at(error_stack.size() - 1);
	return error;
}

void VXScriptTokenizerText::_compute_cursor_place(Token &r_token) const {
	if (cursor_line < 0) {
		return;
	}
	// Spaces and tabs after the token still count as "at its end".
	int trailing = 0;
	for (int i = position; i < length; i++) {
		const char32_t c = _source[i];
		if (c != ' ' && c != '\t') {
			break;
		}
		trailing++;
	}
	const int s = r_token.start_line, e = r_token.end_line;
	const int sc = r_token.start_column, ec = r_token.end_column;
	const int cl = cursor_line, cc = cursor_column;
	if (s == e) {
		if (cl == s && cc >= sc && cc <= ec + trailing) {
			r_token.cursor_place = cc == sc ? CURSOR_BEGINNING : (cc < ec ? CURSOR_MIDDLE : CURSOR_END);
		}
		return;
	}
	if (cl == s && cc >= sc) {
		r_token.cursor_place = cc == sc ? CURSOR_BEGINNING : CURSOR_MIDDLE;
	} else if (cl == e && cc <= ec + trailing) {
		r_token.cursor_place = cc < ec ? CURSOR_MIDDLE : CURSOR_END;
	} else if (cl > s && cl < e) {
		r_token.cursor_place = CURSOR_MIDDLE;
	}
}

VXScriptTokenizer::Token VXScriptTokenizerText::make_token(Token::Type p_type) {
	const int len = int(_current - _start);
	if (len == 0 || !keep_source_texts) {
		return _make_token_from(p_type, String());
	}
	String &shared = kind_texts[p_type];
	if (shared.length() != len || memcmp(shared.ptr(), _start, sizeof(char32_t) * size_t(len)) != 0) {
		shared = source.substr(int(_start - _source), len);
	}
	return _make_token_from(p_type, shared);
}

VXScriptTokenizer::Token VXScriptTokenizerText::_make_token_from(Token::Type p_type, const String &p_source) {
	Token token(p_type);
	token.start_line = start_line;
	token.end_line = line;
	token.start_column = start_column;
	token.end_column = column;
	if (!p_source.is_empty()) {
		token.source = p_source;
	}
	if (p_type != Token::ERROR) {
		_compute_cursor_place(token);
	}
	last_token_type = token.type;
	return token;
}

VXScriptTokenizer::Token VXScriptTokenizerText::make_literal(const Variant &p_literal) {
	Token token = make_token(Token::LITERAL);
	token.literal = p_literal;
	last_token_type = token.type;
	return token;
}

VXScriptTokenizer::Token VXScriptTokenizerText::_make_cached_identifier(const NameCacheEntry &p_entry) {
	Token identifier = _make_token_from(Token::IDENTIFIER, keep_source_texts ? p_entry.source_text : String());
	identifier.literal = p_entry.name;
	last_token_type = identifier.type;
	return identifier;
}

VXScriptTokenizer::Token VXScriptTokenizerText::make_error(const String &p_message) {
	Token error = make_token(Token::ERROR);
	error.literal = p_message;
	last_token_type = error.type;
	return error;
}

void VXScriptTokenizerText::push_error(const String &p_message) {
	error_stack.push_back(make_error(p_message));
}

void VXScriptTokenizerText::push_error(const Token &p_error) {
	error_stack.push_back(p_error);
}

VXScriptTokenizer::Token VXScriptTokenizerText::make_paren_error(char32_t p_paren) {
	if (paren_stack.is_empty()) {
		return make_error(vformat("Closing \"%c\" doesn't have an opening counterpart.", p_paren));
	}
	const char32_t opening = paren_stack[paren_stack.size() - 1];
	paren_stack.remove_at(paren_stack.size() - 1);
	return make_error(vformat("Closing \"%c\" doesn't match the opening \"%c\".", p_paren, opening));
}

VXScriptTokenizer::Token VXScriptTokenizerText::check_vcs_marker(char32_t p_test, Token::Type p_double_type) {
	// current is on the second of the pair; the run starts one before it.
	int run = 1;
	while (_peek(run - 1) == p_test) {
		run++;
	}
	if (run >= 7) {
		// The whole run is one marker; consumed by position so a marker at the
		// very end of the text still closes the line once.
		for (int i = 0; i < run - 1; i++) {
			_advance();
		}
		return make_token(Token::VCS_CONFLICT_MARKER);
	}
	_advance();
	return make_token(p_double_type);
}

VXScriptTokenizer::Token VXScriptTokenizerText::scan_annotation() {
	if (is_unicode_identifier_start(_peek())) {
		_advance(); // The first character is checked; the rest may continue.
	} else {
		push_error("Expected annotation identifier after \"@\".");
	}
	while (is_unicode_identifier_continue(_peek())) {
		_advance();
	}
	Token annotation = make_token(Token::ANNOTATION);
	annotation.literal = _intern_name(_start, int(_current - _start)).name;
	last_token_type = annotation.type;
	return annotation;
}

namespace {
struct Keyword {
	const char *text;
	int length;
	VXScriptTokenizer::Token::Type type;
};

#define VXS_KEYWORD_ENTRY(m_text, m_kind) { m_text, int(sizeof(m_text) - 1), VXScriptTokenizer::Token::m_kind },
constexpr Keyword keywords[] = {
	VXSCRIPT_KEYWORDS(VXS_KEYWORD_ENTRY)
};
#undef VXS_KEYWORD_ENTRY

// Keywords grouped by their first letter, so a word is compared only with the
// few that could match it.
struct KeywordIndex {
	uint8_t first[128] = {};
	uint8_t count[128] = {};
	uint8_t order[sizeof(keywords) / sizeof(keywords[0])] = {};

	constexpr KeywordIndex() {
		const int n = int(sizeof(keywords) / sizeof(keywords[0]));
		int at = 0;
		for (int c = 0; c < 128; c++) {
			first[c] = uint8_t(at);
			for (int k = 0; k < n; k++) {
				if (keywords[k].text[0] == c) {
					order[at++] = uint8_t(k);
				}
			}
			count[c] = uint8_t(at - first[c]);
		}
	}
};
constexpr KeywordIndex keyword_index;

bool word_is(const char32_t *p_word, int p_len, const char *p_text) {
	for (int i = 0; i < p_len; i++) {
		if (p_word[i] != char32_t(p_text[i])) {
			return false;
		}
	}
	return p_text[p_len] == '\0';
}
} // namespace

VXScriptTokenizer::Token VXScriptTokenizerText::scan_identifier() {
	bool only_ascii = _peek(-1) < 128;
	const char32_t *end = _current;
	const char32_t *const limit = _source + length;
	for (; end < limit; end++) {
		const char32_t c = *end;
		// Most names are ASCII: test those without the Unicode tables.
		if (c < 128) {
			if (!(is_ascii_alphanumeric_char(c) || c == '_')) {
				break;
			}
		} else if (is_unicode_identifier_continue(c)) {
			only_ascii = false;
		} else {
			break;
		}
	}
	_advance_within_line(int(end - _current));
	const int len = int(_current - _start);
	if (len == 1 && _start[0] == '_') {
		Token token = make_token(Token::UNDERSCORE);
		token.literal = "_";
		last_token_type = token.type;
		return token;
	}
	if (len >= 2 && len <= 10 && only_ascii) {
		const char32_t c = _start[0];
		for (int i = keyword_index.first[c]; i < keyword_index.first[c] + keyword_index.count[c]; i++) {
			const Keyword &kw = keywords[keyword_index.order[i]];
			if (kw.length == len && word_is(_start, len, kw.text)) {
				// Keyword texts are made once and shared by every token.
				static const String *keyword_texts = [] {
					String *texts = memnew_arr(String, sizeof(keywords) / sizeof(keywords[0]));
					for (size_t k = 0; k < sizeof(keywords) / sizeof(keywords[0]); k++) {
						texts[k] = String(keywords[k].text);
					}
					return texts;
				}();
				Token token = make_token(kw.type);
				token.literal = keyword_texts[keyword_index.order[i]];
				last_token_type = token.type;
				return token;
			}
		}
		if (word_is(_start, len, "true")) {
			return make_literal(true);
		}
		if (word_is(_start, len, "false")) {
			return make_literal(false);
		}
		if (word_is(_start, len, "null")) {
			return make_literal(Variant());
		}
	}
	return _make_cached_identifier(_intern_name(_start, len));
}

void VXScriptTokenizerText::newline(bool p_make_token) {
	if (p_make_token && !pending_newline && !line_continuation) {
		Token token(Token::NEWLINE);
		token.start_line = line;
		token.end_line = line;
		token.start_column = column - 1;
		token.end_column = column;
		pending_newline = true;
		last_token_type = token.type;
		last_newline = token;
	}
	line++;
	column = 1;
}

void VXScriptTokenizerText::_close_all_blocks() {
	pending_indents -= indent_level();
	indent_stack.clear();
}

static const char *indent_char_name(char32_t p_char) {
	return p_char == ' ' ? "space" : "tab";
}

void VXScriptTokenizerText::_check_indent() {
	ERR_FAIL_COND_MSG(column != 1, "Checking tokenizer indentation in the middle of a line.");

	// One pass per line; blank and comment-only lines loop back here.
	for (;;) {
		if (_is_at_end()) {
			_close_all_blocks();
			return;
		}
		char32_t current_char = _peek();
		if (current_char != ' ' && current_char != '\t' && current_char != '\r' && current_char != '\n' && current_char != '#') {
			// Code at column 1: every block ends.
			if (!line_continuation && !multiline_mode) {
				_close_all_blocks();
			}
			return;
		}
		if (current_char == '\r') {
			_advance();
			if (_peek() != '\n') {
				push_error("Stray carriage return character in source code.");
			}
		}
		if (_peek() == '\n') {
			_advance();
			newline(false);
			continue;
		}

		int indent_count = 0;
		char32_t current_indent_char = _peek();
		bool mixed = false;
		while (_peek() == ' ' || _peek() == '\t') {
			const char32_t space = _advance();
			indent_count += space == '\t' ? tab_size : 1;
			mixed = mixed || space != current_indent_char;
		}
		if (_is_at_end()) {
			_close_all_blocks();
			return;
		}
		if (_peek() == '\r') {
			_advance();
			if (_peek() != '\n') {
				push_error("Stray carriage return character in source code.");
			}
		}
		if (_peek() == '\n') {
			_advance();
			newline(false);
			continue;
		}
		if (_peek() == '#') {
			while (_peek() != '\n' && !_is_at_end()) {
				_advance();
			}
			if (_is_at_end()) {
				_close_all_blocks();
				return;
			}
			_advance();
			newline(false);
			continue;
		}
		if (mixed && !line_continuation && !multiline_mode) {
			Token error = make_error("Mixed use of tabs and spaces for indentation.");
			error.start_line = line;
			error.start_column = 1;
			push_error(error);
		}
		if (line_continuation || multiline_mode) {
			return;
		}
		if (current_indent_char == ' ' || current_indent_char == '\t') {
			if (indent_char == '\0') {
				indent_char = current_indent_char;
			} else if (current_indent_char != indent_char) {
				Token error = make_error(vformat("Used %s character for indentation instead of %s as used before in the file.", indent_char_name(current_indent_char), indent_char_name(indent_char)));
				error.start_line = line;
				error.start_column = 1;
				push_error(error);
			}
		}

		const int previous = indent_stack.is_empty() ? 0 : indent_stack[indent_stack.size() - 1];
		if (indent_count == previous) {
			return;
		}
		if (indent_count > previous) {
			indent_stack.push_back(indent_count);
			pending_indents++;
			return;
		}
		while (!indent_stack.is_empty() && indent_stack[indent_stack.size() - 1] > indent_count) {
			indent_stack.remove_at(indent_stack.size() - 1);
			pending_indents--;
		}
		if ((indent_stack.is_empty() && indent_count != 0) || (!indent_stack.is_empty() && indent_stack[indent_stack.size() - 1] != indent_count)) {
			Token error = make_error("Unindent doesn't match the previous indentation level.");
			error.start_line = line;
			error.start_column = 1;
			error.end_column = column + 1;
			push_error(error);
			indent_stack.push_back(indent_count);
		}
		return;
	}
}

void VXScriptTokenizerText::_skip_whitespace() {
	if (pending_indents != 0) {
		return; // Indentation tokens are still owed.
	}
	if (column == 1) {
		_check_indent();
		return;
	}
	for (;;) {
		switch (_peek()) {
			case ' ':
			case '\t':
				_advance();
				break;
			case '\n':
				_advance();
				newline(true);
				_check_indent();
				break;
			case '\r':
				_advance();
				if (_peek() != '\n') {
					push_error("Stray carriage return character in source code.");
					return;
				}
				break;
			case '#':
				while (_peek() != '\n') {
					_advance();
					if (_is_at_end()) {
						return;
					}
				}
				_advance();
				newline(true);
				_check_indent();
				break;
			default:
				return;
		}
	}
}

static bool is_listed_whitespace(char32_t p_char) {
	return (p_char >= 0x09 && p_char <= 0x0D) || p_char == 0x20 || p_char == 0x85 || p_char == 0xA0 || p_char == 0x1680 ||
			(p_char >= 0x2000 && p_char <= 0x200B) || p_char == 0x2028 || p_char == 0x2029 || p_char == 0x202F ||
			p_char == 0x205F || p_char == 0x3000;
}

VXScriptTokenizer::Token VXScriptTokenizerText::_invalid_character(char32_t p_char) {
	if (is_listed_whitespace(p_char)) {
		return make_error(vformat("Invalid white space character U+%04X.", int64_t(p_char)));
	}
	return make_error(vformat("Invalid character \"%c\" (U+%04X).", p_char, int64_t(p_char)));
}

VXScriptTokenizer::Token VXScriptTokenizerText::scan() {
	// A loop rather than a fresh call per backslash-continued line: a long run
	// of continuation lines must not deepen the stack.
	for (;;) {
		if (has_error()) {
			return pop_error();
		}
		_skip_whitespace();
		if (pending_newline) {
			pending_newline = false;
			if (!multiline_mode) {
				return last_newline; // The line's NEWLINE comes before its indentation.
			}
		}
		if (has_error()) {
			return pop_error();
		}

		_start = _current;
		start_line = line;
		start_column = column;

		if (pending_indents != 0) {
			// Indentation tokens span the start of the line.
			start_column = 1;
			_start = _current - (column - 1);
			if (pending_indents > 0) {
				pending_indents--;
				return make_token(Token::INDENT);
			}
			pending_indents++;
			Token dedent = make_token(Token::DEDENT);
			dedent.end_column += 1;
			last_token_type = dedent.type;
			return dedent;
		}

		if (_is_at_end()) {
			return make_token(Token::TK_EOF);
		}

		const char32_t c = _advance();

		if (c == '\\') {
			if (_is_at_end()) {
				return make_error("Expected new line after \"\\\".");
			}
			if (_peek() == '\r') {
				if (_peek(1) != '\n') {
					return make_error("Unexpected carriage return character.");
				}
				_advance();
			}
			if (_peek() != '\n') {
				return make_error("Expected new line after \"\\\".");
			}
			_advance();
			newline(false);
			line_continuation = true;
			_skip_whitespace();
			continuation_lines.push_back(line);
			continue;
		}

		line_continuation = false;

		if (is_digit(c)) {
			return scan_number();
		}
		if (c == 'r' && (_peek() == '"' || _peek() == '\'')) {
			return scan_string();
		}
		if (c < 128 ? (is_ascii_alphabet_char(c) || c == '_') : is_unicode_identifier_start(c)) {
			return scan_identifier();
		}

		switch (c) {
			case '"':
			case '\'':
				return scan_string();
			case '@':
				return scan_annotation();
			case '~':
				return make_token(Token::TILDE);
			case ',':
				return make_token(Token::COMMA);
			case ':':
				return make_token(Token::COLON);
			case ';':
				return make_token(Token::SEMICOLON);
			case '$':
				return make_token(Token::DOLLAR);
			case '?':
				return make_token(Token::QUESTION_MARK);
			case '`':
				return make_token(Token::BACKTICK);

			case '(':
				push_paren('(');
				return make_token(Token::PARENTHESIS_OPEN);
			case '[':
				push_paren('[');
				return make_token(Token::BRACKET_OPEN);
			case '{':
				push_paren('{');
				return make_token(Token::BRACE_OPEN);
			case ')':
				return pop_paren('(') ? make_token(Token::PARENTHESIS_CLOSE) : make_paren_error(c);
			case ']':
				return pop_paren('[') ? make_token(Token::BRACKET_CLOSE) : make_paren_error(c);
			case '}':
				return pop_paren('{') ? make_token(Token::BRACE_CLOSE) : make_paren_error(c);

			case '!':
				if (_peek() == '=') {
					_advance();
					return make_token(Token::BANG_EQUAL);
				}
				return make_token(Token::BANG);
			case '.':
				if (_peek() == '.') {
					_advance();
					if (_peek() == '.') {
						_advance();
						return make_token(Token::PERIOD_PERIOD_PERIOD);
					}
					return make_token(Token::PERIOD_PERIOD);
				}
				if (is_digit(_peek())) {
					return scan_number();
				}
				return make_token(Token::PERIOD);
			case '+':
				if (_peek() == '=') {
					_advance();
					return make_token(Token::PLUS_EQUAL);
				}
				if (is_digit(_peek()) && !Token(last_token_type).can_precede_binary_operator()) {
					return scan_number();
				}
				return make_token(Token::PLUS);
			case '-':
				if (_peek() == '=') {
					_advance();
					return make_token(Token::MINUS_EQUAL);
				}
				if (is_digit(_peek()) && !Token(last_token_type).can_precede_binary_operator()) {
					return scan_number();
				}
				if (_peek() == '>') {
					_advance();
					return make_token(Token::FORWARD_ARROW);
				}
				return make_token(Token::MINUS);
			case '*':
				if (_peek() == '=') {
					_advance();
					return make_token(Token::STAR_EQUAL);
				}
				if (_peek() == '*') {
					if (_peek(1) == '=') {
						_advance();
						_advance();
						return make_token(Token::STAR_STAR_EQUAL);
					}
					_advance();
					return make_token(Token::STAR_STAR);
				}
				return make_token(Token::STAR);
			case '/':
				if (_peek() == '=') {
					_advance();
					return make_token(Token::SLASH_EQUAL);
				}
				return make_token(Token::SLASH);
			case '%':
				if (_peek() == '=') {
					_advance();
					return make_token(Token::PERCENT_EQUAL);
				}
				return make_token(Token::PERCENT);
			case '^':
				if (_peek() == '=') {
					_advance();
					return make_token(Token::CARET_EQUAL);
				}
				if (_peek() == '"' || _peek() == '\'') {
					return scan_string(); // A NodePath literal.
				}
				return make_token(Token::CARET);
			case '&':
				if (_peek() == '&') {
					_advance();
					return make_token(Token::AMPERSAND_AMPERSAND);
				}
				if (_peek() == '=') {
					_advance();
					return make_token(Token::AMPERSAND_EQUAL);
				}
				if (_peek() == '"' || _peek() == '\'') {
					return scan_string(); // A StringName literal.
				}
				return make_token(Token::AMPERSAND);
			case '|':
				if (_peek() == '|') {
					_advance();
					return make_token(Token::PIPE_PIPE);
				}
				if (_peek() == '=') {
					_advance();
					return make_token(Token::PIPE_EQUAL);
				}
				return make_token(Token::PIPE);

			case '=':
				if (_peek() == '=') {
					return check_vcs_marker('=', Token::EQUAL_EQUAL);
				}
				return make_token(Token::EQUAL);
			case '<':
				if (_peek() == '=') {
					_advance();
					return make_token(Token::LESS_EQUAL);
				}
				if (_peek() == '<') {
					if (_peek(1) == '=') {
						_advance();
						_advance();
						return make_token(Token::LESS_LESS_EQUAL);
					}
					return check_vcs_marker('<', Token::LESS_LESS);
				}
				return make_token(Token::LESS);
			case '>':
				if (_peek() == '=') {
					_advance();
					return make_token(Token::GREATER_EQUAL);
				}
				if (_peek() == '>') {
					if (_peek(1) == '=') {
						_advance();
						_advance();
						return make_token(Token::GREATER_GREATER_EQUAL);
					}
					return check_vcs_marker('>', Token::GREATER_GREATER);
				}
				return make_token(Token::GREATER);

			default:
				return _invalid_character(c);
		}
	}
}
