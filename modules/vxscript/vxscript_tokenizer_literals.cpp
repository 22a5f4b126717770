// Number and string literals of the text tokenizer.

#include "modules/vxscript/vxscript_tokenizer.h"

#include "core/string/char_utils.h"
#include "core/string/node_path.h"
#include "core/string/string_name.h"

VXScriptTokenizer::Token VXScriptTokenizerText::scan_number() {
	int base = 10;
	bool has_decimal = false;
	bool has_exponent = false;
	bool has_error = false;
	bool need_digits = false;
	bool (*digit_check)(char32_t) = is_digit;

	// Marks one column at the current position.
	auto push_column_error = [&](const char *p_message) {
		Token error = make_error(p_message);
		error.start_column = column;
		error.end_column = column + 1;
		push_error(error);
	};
	auto consume_digits = [&](bool (*p_is_digit)(char32_t)) {
		bool previous_was_underscore = false;
		while (p_is_digit(_peek()) || _peek() == '_') {
			if (_peek() == '_') {
				if (previous_was_underscore) {
					push_column_error("Multiple underscores cannot be adjacent in a numeric literal.");
				}
				previous_was_underscore = true;
			} else {
				need_digits = false;
				previous_was_underscore = false;
			}
			_advance();
		}
	};

	// A sign may precede a hexadecimal or binary prefix.
	if ((_peek(-1) == '+' || _peek(-1) == '-') && _peek() == '0') {
		_advance();
	}

	if (_peek(-1) == '.') {
		has_decimal = true;
	} else if (_peek(-1) == '0') {
		if (_peek() == 'x' || _peek() == 'X') {
			base = 16;
			digit_check = is_hex_digit;
			need_digits = true;
			_advance();
		} else if (_peek() == 'b' || _peek() == 'B') {
			base = 2;
			digit_check = is_binary_digit;
			need_digits = true;
			_advance();
		}
	}

	if (base != 10 && _peek() == '_') {
		Token error = make_error(vformat("Unexpected underscore after \"0%c\".", _peek(-1)));
		error.start_column = column;
		error.end_column = column + 1;
		push_error(error);
		has_error = true;
	}

	consume_digits(digit_check);

	// ".." stays an operator: 1..2 is a range, not a float.
	if (_peek() == '.' && _peek(1) != '.') {
		if (base == 10 && !has_decimal) {
			has_decimal = true;
		} else if (base == 10) {
			push_column_error("Cannot use a decimal point twice in a number.");
			has_error = true;
		} else if (base == 16) {
			push_column_error("Cannot use a decimal point in a hexadecimal number.");
			has_error = true;
		} else {
			push_column_error("Cannot use a decimal point in a binary number.");
			has_error = true;
		}
		if (!has_error) {
			_advance();
			if (_peek() == '_') {
				push_column_error("Unexpected underscore after decimal point.");
				has_error = true;
			}
			consume_digits(is_digit);
		}
	}

	if (base == 10 && (_peek() == 'e' || _peek() == 'E')) {
		has_exponent = true;
		_advance();
		if (_peek() == '+' || _peek() == '-') {
			_advance();
		}
		if (!is_digit(_peek())) {
			push_column_error("Expected exponent value after \"e\".");
		}
		consume_digits(is_digit);
	}

	if (need_digits) {
		Token error = make_error(vformat("Expected %s digit after \"0%c\".", base == 16 ? "hexadecimal" : "binary", base == 16 ? 'x' : 'b'));
		error.start_column = column;
		error.end_column = column + 1;
		last_token_type = error.type;
		return error;
	}

	if (!has_error && has_decimal && _peek() == '.' && _peek(1) != '.') {
		push_column_error("Cannot use a decimal point twice in a number.");
		has_error = true;
	} else if (is_unicode_identifier_start(_peek()) || is_unicode_identifier_continue(_peek())) {
		push_error("Invalid numeric notation.");
	}

	// Most literals are short plain integers: read them straight from the
	// source instead of through a String (eighteen digits cannot overflow).
	if (base == 10 && !has_decimal && !has_exponent && _current - _start <= 18) {
		int64_t plain = 0;
		const char32_t *digit = _start;
		for (; digit < _current && *digit >= '0' && *digit <= '9'; digit++) {
			plain = plain * 10 + int64_t(*digit - '0');
		}
		if (digit == _current) {
			return make_literal(plain);
		}
	}

	String number = String(_start, int(_current - _start)).remove_char('_');
	// The core's prefixed conversions take a "-" but no "+": +0x10 is 16.
	if (number.length() > 1 && number[0] == '+') {
		number = number.substr(1);
	}
	Variant value;
	if (base == 16) {
		value = number.hex_to_int();
	} else if (base == 2) {
		value = number.bin_to_int();
	} else if (has_decimal || has_exponent) {
		value = number.to_float();
	} else {
		value = number.to_int();
	}
	return make_literal(value);
}

static bool is_text_direction_control(char32_t p_char) {
	return p_char == 0x200E || p_char == 0x200F || (p_char >= 0x202A && p_char <= 0x202E) || (p_char >= 0x2066 && p_char <= 0x2069);
}

VXScriptTokenizer::Token VXScriptTokenizerText::scan_string() {
	enum StringType {
		STRING_REGULAR,
		STRING_NAME,
		STRING_NODEPATH,
	};

	bool is_raw = false;
	bool is_multiline = false;
	StringType type = STRING_REGULAR;

	if (_peek(-1) == 'r') {
		is_raw = true;
		_advance();
	} else if (_peek(-1) == '&') {
		type = STRING_NAME;
		_advance();
	} else if (_peek(-1) == '^') {
		type = STRING_NODEPATH;
		_advance();
	}

	const char32_t quote_char = _peek(-1);
	if (_peek() == quote_char && _peek(1) == quote_char) {
		is_multiline = true;
		_advance();
		_advance();
	}

	// Most strings are one line of plain text (printable ASCII without
	// escapes): read in one step, sharing the String of an equal text met
	// before. Anything else takes the careful road below.
	if (!is_multiline && type == STRING_REGULAR) {
		const char32_t *end = _current;
		const char32_t *limit = _source + length;
		while (end < limit && *end != quote_char && *end != '\\' && *end >= 0x20 && *end < 0x7F) {
			end++;
		}
		if (end < limit && *end == quote_char) {
			const int text_length = int(end - _current);
			const String &text = _intern_literal_text(_current, text_length);
			_advance_within_line(text_length + 1); // The text, then the closing quote.
			return make_literal(text);
		}
	}

	String result;
	char32_t prev = 0;
	int prev_pos = 0;

	auto report_unpaired_lead = [&](const char *p_message) {
		Token error = make_error(p_message);
		error.start_column = prev_pos;
		push_error(error);
		prev = 0;
	};
	// Adds one decoded escape value, pairing UTF-16 surrogates on the way.
	auto add_escape = [&](char32_t p_value) {
		if (p_value >= 0xD800 && p_value <= 0xDBFF) {
			if (prev == 0) {
				prev = p_value;
				prev_pos = column - 2;
				return;
			}
			Token error = make_error("Invalid UTF-16 sequence in string, unpaired lead surrogate.");
			error.start_column = column - 2;
			push_error(error);
			prev = 0;
			return;
		}
		if (p_value >= 0xDC00 && p_value <= 0xDFFF) {
			if (prev == 0) {
				Token error = make_error("Invalid UTF-16 sequence in string, unpaired trail surrogate.");
				error.start_column = column - 2;
				push_error(error);
				return;
			}
			result += char32_t(((prev - 0xD800) << 10) + (p_value - 0xDC00) + 0x10000);
			prev = 0;
			return;
		}
		if (prev != 0) {
			report_unpaired_lead("Invalid UTF-16 sequence in string, unpaired lead surrogate.");
		}
		result += p_value;
	};

	for (;;) {
		if (_is_at_end()) {
			return make_error("Unterminated string.");
		}

		const char32_t ch = _peek();

		if (is_text_direction_control(ch)) {
			String message;
			if (is_raw) {
				message = "Invisible text direction control character present in the string, use regular string literal instead of r-string.";
			} else {
				message = String("Invisible text direction control character present in the string, escape it (\"\\u") + String::num_int64(ch, 16) + "\") to avoid confusion.";
			}
			Token error = make_error(message);
			error.start_column = column;
			error.end_column = column + 1;
			push_error(error);
		}

		if (ch == '\\') {
			_advance();
			if (_is_at_end()) {
				return make_error("Unterminated string.");
			}

			if (is_raw) {
				if (_peek() == quote_char) {
					_advance();
					if (_is_at_end()) {
						return make_error("Unterminated string.");
					}
					result += '\\';
					result += quote_char;
				} else if (_peek() == '\\') {
					_advance();
					if (_is_at_end()) {
						return make_error("Unterminated string.");
					}
					result += '\\';
					result += '\\';
				} else {
					result += '\\';
				}
				continue;
			}

			const char32_t code = _peek();
			_advance();
			if (_is_at_end()) {
				return make_error("Unterminated string.");
			}

			char32_t escaped = 0;
			bool valid_escape = true;
			switch (code) {
				case 'a':
					escaped = '\a';
					break;
				case 'b':
					escaped = '\b';
					break;
				case 'f':
					escaped = '\f';
					break;
				case 'n':
					escaped = '\n';
					break;
				case 'r':
					escaped = '\r';
					break;
				case 't':
					escaped = '\t';
					break;
				case 'v':
					escaped = '\v';
					break;
				case '\'':
					escaped = '\'';
					break;
				case '"':
					escaped = '"';
					break;
				case '\\':
					escaped = '\\';
					break;
				case 'U':
				case 'u': {
					const int hex_len = code == 'U' ? 6 : 4;
					for (int j = 0; j < hex_len; j++) {
						if (_is_at_end()) {
							return make_error("Unterminated string.");
						}
						const char32_t digit = _peek();
						char32_t value = 0;
						if (is_digit(digit)) {
							value = digit - '0';
						} else if (digit >= 'a' && digit <= 'f') {
							value = digit - 'a' + 10;
						} else if (digit >= 'A' && digit <= 'F') {
							value = digit - 'A' + 10;
						} else {
							Token error = make_error("Invalid hexadecimal digit in unicode escape sequence.");
							error.start_column = column;
							error.end_column = column + 1;
							push_error(error);
							valid_escape = false;
							break;
						}
						escaped <<= 4;
						escaped |= value;
						_advance();
					}
				} break;
				case '\r':
					if (_peek() != '\n') {
						// A backslash before a lone carriage return: the string
						// goes on after it and gains nothing.
						valid_escape = false;
						break;
					}
					_advance();
					newline(false);
					valid_escape = false;
					break;
				case '\n':
					newline(false);
					valid_escape = false;
					break;
				default: {
					Token error = make_error("Invalid escape in string.");
					error.start_column = column - 2;
					push_error(error);
					valid_escape = false;
				} break;
			}
			if (valid_escape) {
				add_escape(escaped);
			}
			continue;
		}

		if (ch == quote_char) {
			if (prev != 0) {
				report_unpaired_lead("Invalid UTF-16 sequence in string, unpaired lead surrogate");
			}
			_advance();
			if (!is_multiline) {
				break;
			}
			if (_peek() == quote_char && _peek(1) == quote_char) {
				_advance();
				_advance();
				break;
			}
			result += quote_char;
			continue;
		}

		if (prev != 0) {
			report_unpaired_lead("Invalid UTF-16 sequence in string, unpaired lead surrogate");
		}
		result += ch;
		_advance();
		if (ch == '\n') {
			newline(false);
		}
	}

	switch (type) {
		case STRING_NAME:
			return make_literal(StringName(result));
		case STRING_NODEPATH:
			return make_literal(NodePath(result));
		default:
			return make_literal(result);
	}
}
