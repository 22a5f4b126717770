// The tokenizer of Expression: one token per call, read at text_pos.

#include "core/math/expression.h"

#include "core/math/math_defs.h"
#include "core/string/char_utils.h"

#include <cmath>

char32_t Expression::_read_char() {
	if (text_pos >= text.length()) {
		return 0;
	}
	return text[text_pos++];
}

char32_t Expression::_peek_char() const {
	if (text_pos >= text.length()) {
		return 0;
	}
	return text[text_pos];
}

void Expression::_set_error(const String &p_message) {
	if (error_set) {
		return; // The first message of a parse is the one kept.
	}
	error_text = p_message;
	error_set = true;
}

namespace {

int hex_value(char32_t p_c) {
	if (p_c >= '0' && p_c <= '9') {
		return int(p_c - '0');
	}
	if (p_c >= 'a' && p_c <= 'f') {
		return int(p_c - 'a') + 10;
	}
	if (p_c >= 'A' && p_c <= 'F') {
		return int(p_c - 'A') + 10;
	}
	return -1;
}

} // namespace

Error Expression::_read_string(Token &r_token, char32_t p_quote) {
	String str;
	char32_t prev = 0; // A pending lead surrogate, waiting for its trail.
	while (true) {
		char32_t ch = _read_char();
		if (ch == 0) {
			_set_error("Unterminated String");
			r_token.type = TK_ERROR;
			return ERR_PARSE_ERROR;
		}
		if (ch == p_quote) {
			break;
		}
		if (ch == '\\') {
			const char32_t next = _read_char();
			if (next == 0) {
				_set_error("Unterminated String");
				r_token.type = TK_ERROR;
				return ERR_PARSE_ERROR;
			}
			switch (next) {
				case 'b':
					ch = 8;
					break;
				case 't':
					ch = 9;
					break;
				case 'n':
					ch = 10;
					break;
				case 'f':
					ch = 12;
					break;
				case 'r':
					ch = 13;
					break;
				case 'u':
				case 'U': {
					const int digits = next == 'u' ? 4 : 6;
					char32_t value = 0;
					for (int j = 0; j < digits; j++) {
						const char32_t h = _read_char();
						if (h == 0) {
							_set_error("Unterminated String");
							r_token.type = TK_ERROR;
							return ERR_PARSE_ERROR;
						}
						const int v = hex_value(h);
						if (v < 0) {
							_set_error("Malformed hex constant in string");
							r_token.type = TK_ERROR;
							return ERR_PARSE_ERROR;
						}
						value = (value << 4) | char32_t(v);
					}
					ch = value;
				} break;
				default:
					ch = next; // A backslash, either quote, or any other character as itself.
					break;
			}
		}

		// Text written with UTF-16 escapes pairs its surrogates here.
		if (ch >= 0xd800 && ch <= 0xdbff) {
			if (prev != 0) {
				_set_error("Invalid UTF-16 sequence in string, unpaired lead surrogate");
				r_token.type = TK_ERROR;
				return ERR_PARSE_ERROR;
			}
			prev = ch;
			continue;
		}
		if (ch >= 0xdc00 && ch <= 0xdfff) {
			if (prev == 0) {
				_set_error("Invalid UTF-16 sequence in string, unpaired trail surrogate");
				r_token.type = TK_ERROR;
				return ERR_PARSE_ERROR;
			}
			ch = (prev - 0xd800) * 0x400 + (ch - 0xdc00) + 0x10000;
			prev = 0;
		} else if (prev != 0) {
			_set_error("Invalid UTF-16 sequence in string, unpaired lead surrogate");
			r_token.type = TK_ERROR;
			return ERR_PARSE_ERROR;
		}
		str += ch;
	}
	if (prev != 0) {
		_set_error("Invalid UTF-16 sequence in string, unpaired lead surrogate");
		r_token.type = TK_ERROR;
		return ERR_PARSE_ERROR;
	}
	r_token.type = TK_CONSTANT;
	r_token.value = str;
	return OK;
}

void Expression::_read_number(Token &r_token, char32_t p_first) {
	enum State {
		READING_INT,
		READING_HEX,
		READING_BIN,
		READING_DEC,
		READING_EXP,
	};
	String num;
	num += p_first;
	// A literal that starts with its point is a fraction from the start.
	State state = p_first == '.' ? READING_DEC : READING_INT;
	bool is_float = p_first == '.';
	bool exp_sign = false;
	bool exp_digit = false;
	bool done = false;
	while (!done) {
		const char32_t c = _peek_char();
		bool accept = false;
		switch (state) {
			case READING_INT:
				if (is_digit(c)) {
					accept = true;
				} else if (num.length() == 1 && num[0] == '0' && (c == 'x' || c == 'X')) {
					state = READING_HEX;
					accept = true;
				} else if (num.length() == 1 && num[0] == '0' && (c == 'b' || c == 'B')) {
					state = READING_BIN;
					accept = true;
				} else if (c == '.') {
					state = READING_DEC;
					is_float = true;
					accept = true;
				} else if (c == 'e' || c == 'E') {
					state = READING_EXP;
					is_float = true;
					accept = true;
				}
				break;
			case READING_HEX:
				accept = is_hex_digit(c);
				break;
			case READING_BIN:
				accept = is_binary_digit(c);
				break;
			case READING_DEC:
				if (is_digit(c)) {
					accept = true;
				} else if (c == 'e' || c == 'E') {
					state = READING_EXP;
					accept = true;
				}
				break;
			case READING_EXP:
				if (is_digit(c)) {
					exp_digit = true;
					accept = true;
				} else if ((c == '+' || c == '-') && !exp_sign && !exp_digit) {
					exp_sign = true;
					accept = true;
				}
				break;
		}
		if (accept) {
			num += c;
			text_pos++;
		} else {
			done = true;
		}
	}

	r_token.type = TK_CONSTANT;
	if (is_float) {
		r_token.value = num.to_float();
	} else if (state == READING_BIN) {
		r_token.value = num.bin_to_int();
	} else if (state == READING_HEX) {
		r_token.value = num.hex_to_int();
	} else {
		r_token.value = num.to_int();
	}
}

void Expression::_read_identifier(Token &r_token, char32_t p_first) {
	String id;
	id += p_first;
	while (is_unicode_identifier_continue(_peek_char())) {
		id += _read_char();
	}

	if (id == "in") {
		r_token.type = TK_OP_IN;
	} else if (id == "null") {
		r_token.type = TK_CONSTANT;
		r_token.value = Variant();
	} else if (id == "true") {
		r_token.type = TK_CONSTANT;
		r_token.value = true;
	} else if (id == "false") {
		r_token.type = TK_CONSTANT;
		r_token.value = false;
	} else if (id == "PI") {
		r_token.type = TK_CONSTANT;
		r_token.value = 3.141592653589793;
	} else if (id == "TAU") {
		r_token.type = TK_CONSTANT;
		r_token.value = 6.283185307179586;
	} else if (id == "INF") {
		r_token.type = TK_CONSTANT;
		r_token.value = double(INFINITY);
	} else if (id == "NAN") {
		r_token.type = TK_CONSTANT;
		r_token.value = double(NAN);
	} else if (id == "not") {
		r_token.type = TK_OP_NOT;
	} else if (id == "or") {
		r_token.type = TK_OP_OR;
	} else if (id == "and") {
		r_token.type = TK_OP_AND;
	} else if (id == "self") {
		r_token.type = TK_SELF;
	} else {
		const Variant::Type type = Variant::get_type_by_name(id);
		if (type < Variant::VARIANT_MAX) {
			r_token.type = TK_BASIC_TYPE;
			r_token.value = int(type);
		} else if (Variant::has_utility_function(id)) {
			r_token.type = TK_BUILTIN_FUNC;
			r_token.value = id;
		} else {
			r_token.type = TK_IDENTIFIER;
			r_token.value = id;
		}
	}
}

Error Expression::get_token(Token &r_token) {
	while (true) {
		if (text_pos >= text.length()) {
			r_token.type = TK_EOF;
			return OK;
		}
		const char32_t c = _read_char();
		switch (c) {
			case 0:
				r_token.type = TK_EOF;
				return OK;
			case '{':
				r_token.type = TK_CURLY_BRACKET_OPEN;
				return OK;
			case '}':
				r_token.type = TK_CURLY_BRACKET_CLOSE;
				return OK;
			case '[':
				r_token.type = TK_BRACKET_OPEN;
				return OK;
			case ']':
				r_token.type = TK_BRACKET_CLOSE;
				return OK;
			case '(':
				r_token.type = TK_PARENTHESIS_OPEN;
				return OK;
			case ')':
				r_token.type = TK_PARENTHESIS_CLOSE;
				return OK;
			case ',':
				r_token.type = TK_COMMA;
				return OK;
			case ':':
				r_token.type = TK_COLON;
				return OK;
			case '+':
				r_token.type = TK_OP_ADD;
				return OK;
			case '-':
				r_token.type = TK_OP_SUB;
				return OK;
			case '/':
				r_token.type = TK_OP_DIV;
				return OK;
			case '%':
				r_token.type = TK_OP_MOD;
				return OK;
			case '^':
				r_token.type = TK_OP_BIT_XOR;
				return OK;
			case '~':
				r_token.type = TK_OP_BIT_INVERT;
				return OK;
			case '$': {
				if (!is_digit(_peek_char())) {
					_set_error("Expected number after '$'");
					r_token.type = TK_ERROR;
					return ERR_PARSE_ERROR;
				}
				// Clamped: an absurd input number is simply not passed.
				int64_t index = 0;
				while (is_digit(_peek_char())) {
					index = MIN(index * 10 + int64_t(_read_char() - '0'), int64_t(INT32_MAX));
				}
				r_token.type = TK_INPUT;
				r_token.value = index;
				return OK;
			}
			case '=':
				if (_read_char() == '=') {
					r_token.type = TK_OP_EQUAL;
					return OK;
				}
				_set_error("Expected '='");
				r_token.type = TK_ERROR;
				return ERR_PARSE_ERROR;
			case '!':
				if (_peek_char() == '=') {
					text_pos++;
					r_token.type = TK_OP_NOT_EQUAL;
				} else {
					r_token.type = TK_OP_NOT;
				}
				return OK;
			case '<':
				if (_peek_char() == '=') {
					text_pos++;
					r_token.type = TK_OP_LESS_EQUAL;
				} else if (_peek_char() == '<') {
					text_pos++;
					r_token.type = TK_OP_SHIFT_LEFT;
				} else {
					r_token.type = TK_OP_LESS;
				}
				return OK;
			case '>':
				if (_peek_char() == '=') {
					text_pos++;
					r_token.type = TK_OP_GREATER_EQUAL;
				} else if (_peek_char() == '>') {
					text_pos++;
					r_token.type = TK_OP_SHIFT_RIGHT;
				} else {
					r_token.type = TK_OP_GREATER;
				}
				return OK;
			case '*':
				if (_peek_char() == '*') {
					text_pos++;
					r_token.type = TK_OP_POW;
				} else {
					r_token.type = TK_OP_MUL;
				}
				return OK;
			case '&':
				if (_peek_char() == '&') {
					text_pos++;
					r_token.type = TK_OP_AND;
				} else {
					r_token.type = TK_OP_BIT_AND;
				}
				return OK;
			case '|':
				if (_peek_char() == '|') {
					text_pos++;
					r_token.type = TK_OP_OR;
				} else {
					r_token.type = TK_OP_BIT_OR;
				}
				return OK;
			case '"':
			case '\'':
				return _read_string(r_token, c);
			default:
				break;
		}

		if (c <= 32) {
			continue; // Blanks and control characters separate tokens.
		}
		if (is_digit(c) || (c == '.' && is_digit(_peek_char()))) {
			_read_number(r_token, c);
			return OK;
		}
		if (is_unicode_identifier_start(c)) {
			_read_identifier(r_token, c);
			return OK;
		}
		if (c == '.') {
			r_token.type = TK_PERIOD;
			return OK;
		}
		_set_error("Unexpected character.");
		r_token.type = TK_ERROR;
		return ERR_PARSE_ERROR;
	}
}
