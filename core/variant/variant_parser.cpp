#include "core/variant/variant_parser.h"

#include "core/math/color.h"
#include "core/string/char_utils.h"

#include <charconv>

// Streams.

char32_t VariantParser::Stream::next_char() {
	if (buffer_pos < buffer_len) {
		return buffer[buffer_pos++];
	}
	buffer_len = _read_buffer(buffer, buffered ? READ_BUFFER_SIZE : 1);
	if (buffer_len > 0) {
		buffer_pos = 1;
		return buffer[0];
	}
	buffer_pos = 1;
	ended = true;
	return 0;
}

uint32_t VariantParser::StreamString::_read_buffer(char32_t *p_buffer, uint32_t p_num_chars) {
	ERR_FAIL_COND_V(!p_num_chars, 0);
	ERR_FAIL_NULL_V(p_buffer, 0);
	const int len = text.length();
	const uint32_t available = uint32_t(MAX(len - pos, 0));
	const char32_t *src = text.ptr();
	if (p_num_chars <= available) {
		memcpy(p_buffer, src + pos, p_num_chars * sizeof(char32_t));
		pos += int(p_num_chars);
		return p_num_chars;
	}
	if (available) {
		memcpy(p_buffer, src + pos, available * sizeof(char32_t));
		pos += int(available);
	}
	p_buffer[available] = 0;
	return available;
}

// Tokenizer.

const char *VariantParser::tk_name[TK_MAX] = {
	"'{'",
	"'}'",
	"'['",
	"']'",
	"'('",
	"')'",
	"identifier",
	"string",
	"string_name",
	"number",
	"color",
	"':'",
	"','",
	"'.'",
	"'='",
	"EOF",
	"ERROR",
};

namespace {

// Token text: up to 64 code points inline, then a heap String grown by
// powers of two.
class TokenText {
	static constexpr int INLINE_SIZE = 64;
	char32_t short_buffer[INLINE_SIZE];
	String long_buffer;
	int length = 0;

public:
	void append(char32_t p_char) {
		if (length < INLINE_SIZE - 1 && long_buffer.is_empty()) {
			short_buffer[length++] = p_char;
			return;
		}
		if (long_buffer.is_empty()) {
			long_buffer = String(short_buffer, length);
		}
		long_buffer += p_char;
		length++;
	}
	String as_string() const {
		if (!long_buffer.is_empty()) {
			return long_buffer;
		}
		return String(short_buffer, length);
	}
	bool is_empty() const { return length == 0; }
};

// A float token read with correct rounding, so the shortest digits the
// writer produces read back as the very same double. Out-of-range texts
// fall back to the general conversion (which saturates to infinity or 0).
double token_to_double(const String &p_text) {
	const CharString ascii = p_text.ascii();
	const char *begin = ascii.get_data();
	const char *end = begin + ascii.length();
	double value = 0.0;
	const std::from_chars_result res = std::from_chars(begin, end, value, std::chars_format::general);
	if (res.ec == std::errc()) {
		return value;
	}
	return p_text.to_float();
}

Error parse_error(VariantParser::Token &r_token, String &r_err_str, const char *p_message) {
	r_err_str = p_message;
	r_token.type = VariantParser::TK_ERROR;
	return ERR_PARSE_ERROR;
}

} // namespace

// Reads one token. White space, control characters, newlines (counted in
// r_line) and ";" comments are skipped first; a 0 character or the stream's
// end gives TK_EOF. A token that needs one character of look-ahead (numbers,
// identifiers, colours) leaves it in p_stream->pushed_back for the next call.
// Punctuation leaves r_token.value untouched. On malformed input the token is
// TK_ERROR, r_err_str says why and ERR_PARSE_ERROR is returned.
Error VariantParser::get_token(Stream *p_stream, Token &r_token, int &r_line, String &r_err_str) {
	bool string_name = false;

	while (true) {
		char32_t cchar;
		if (p_stream->pushed_back) {
			cchar = p_stream->pushed_back;
			p_stream->pushed_back = 0;
		} else {
			cchar = p_stream->next_char();
			if (p_stream->at_end()) {
				r_token.type = TK_EOF;
				return OK;
			}
		}

		switch (cchar) {
			case '\n': {
				r_line++;
				continue;
			}
			case 0: {
				r_token.type = TK_EOF;
				return OK;
			}
			case '{': {
				r_token.type = TK_BRACE_OPEN;
				return OK;
			}
			case '}': {
				r_token.type = TK_BRACE_CLOSE;
				return OK;
			}
			case '[': {
				r_token.type = TK_BRACKET_OPEN;
				return OK;
			}
			case ']': {
				r_token.type = TK_BRACKET_CLOSE;
				return OK;
			}
			case '(': {
				r_token.type = TK_PAREN_OPEN;
				return OK;
			}
			case ')': {
				r_token.type = TK_PAREN_CLOSE;
				return OK;
			}
			case ':': {
				r_token.type = TK_COLON;
				return OK;
			}
			case ',': {
				r_token.type = TK_COMMA;
				return OK;
			}
			case '.': {
				r_token.type = TK_PERIOD;
				return OK;
			}
			case '=': {
				r_token.type = TK_EQUAL;
				return OK;
			}
			case ';': {
				// A comment, to the end of the line.
				char32_t ch;
				while (true) {
					ch = p_stream->next_char();
					if (p_stream->at_end()) {
						r_token.type = TK_EOF;
						return OK;
					}
					if (ch == '\n') {
						r_line++;
						break;
					}
				}
				continue;
			}
			case '#': {
				// "#rrggbb" and friends: every hex digit that follows, then
				// Color::html, which reports a digit count it cannot read.
				// The stream ending inside the colour is the end, not a colour.
				TokenText color_str;
				color_str.append('#');
				while (true) {
					const char32_t ch = p_stream->next_char();
					if (p_stream->at_end()) {
						r_token.type = TK_EOF;
						return OK;
					} else if (hex_digit_value(ch) >= 0) {
						color_str.append(ch);
					} else {
						p_stream->pushed_back = ch;
						break;
					}
				}
				r_token.value = Color::html(color_str.as_string());
				r_token.type = TK_COLOR;
				return OK;
			}
			case '@':
			case '&': {
				// &"name" (and the older @"name") is a StringName literal:
				// the string branch below reads it.
				cchar = p_stream->next_char();
				if (cchar != '"') {
					return parse_error(r_token, r_err_str, "Expected '\"' after '&'");
				}
				string_name = true;
				[[fallthrough]];
			}
			case '"': {
				// A file delivers raw UTF-8 bytes, which are decoded run by
				// run; code points written as escapes are already Unicode and
				// join the text unchanged (re-encoding them as single bytes
				// would corrupt every escape above U+007F).
				const bool decode_utf8 = p_stream->reads_utf8();
				String str;
				String raw_bytes;
				auto flush_raw_bytes = [&]() {
					if (raw_bytes.is_empty()) {
						return;
					}
					const CharString bytes = raw_bytes.ascii(true);
					String decoded;
					decoded.parse_utf8(bytes.get_data(), bytes.length());
					str += decoded;
					raw_bytes = String();
				};
				// prev holds a UTF-16 lead surrogate written as an escape,
				// waiting for its trail escape; anything else in between is
				// an error.
				char32_t prev = 0;
				while (true) {
					char32_t ch = p_stream->next_char();
					if (ch == 0) {
						return parse_error(r_token, r_err_str, "Unterminated string");
					} else if (ch == '"') {
						break;
					} else if (ch == '\\') {
						// An escape.
						const char32_t next = p_stream->next_char();
						if (next == 0) {
							return parse_error(r_token, r_err_str, "Unterminated string");
						}
						char32_t res = 0;
						switch (next) {
							case 'b':
								res = 8;
								break;
							case 't':
								res = 9;
								break;
							case 'n':
								res = 10;
								break;
							case 'f':
								res = 12;
								break;
							case 'r':
								res = 13;
								break;
							case 'U':
							case 'u': {
								// Hexadecimal sequence: 4 digits for \u, 6 for \U.
								const int hex_len = (next == 'U') ? 6 : 4;
								for (int j = 0; j < hex_len; j++) {
									const char32_t c = p_stream->next_char();
									if (c == 0) {
										return parse_error(r_token, r_err_str, "Unterminated string");
									}
									const int v = hex_digit_value(c);
									if (v < 0) {
										return parse_error(r_token, r_err_str, "Malformed hex constant in string");
									}
									res = (res << 4) | char32_t(v);
								}
							} break;
							default: {
								// Any other escaped character stands for
								// itself ("\\", "\"", also unknown ones).
								res = next;
							} break;
						}

						// Surrogate pairs given as two escapes.
						if ((res & 0xfffffc00) == 0xd800) {
							if (prev == 0) {
								prev = res;
								continue;
							}
							return parse_error(r_token, r_err_str, "Invalid UTF-16 sequence in string, unpaired lead surrogate");
						} else if ((res & 0xfffffc00) == 0xdc00) {
							if (prev == 0) {
								return parse_error(r_token, r_err_str, "Invalid UTF-16 sequence in string, unpaired trail surrogate");
							}
							res = (prev << 10UL) + res - ((0xd800 << 10UL) + 0xdc00 - 0x10000);
							prev = 0;
						}
						if (prev != 0) {
							return parse_error(r_token, r_err_str, "Invalid UTF-16 sequence in string, unpaired lead surrogate");
						}
						flush_raw_bytes();
						str += res;
					} else {
						if (prev != 0) {
							return parse_error(r_token, r_err_str, "Invalid UTF-16 sequence in string, unpaired lead surrogate");
						}
						if (ch == '\n') {
							r_line++;
						}
						if (decode_utf8) {
							raw_bytes += ch;
						} else {
							str += ch;
						}
					}
				}
				if (prev != 0) {
					return parse_error(r_token, r_err_str, "Invalid UTF-16 sequence in string, unpaired lead surrogate");
				}
				flush_raw_bytes();
				if (string_name) {
					r_token.type = TK_STRING_NAME;
					r_token.value = StringName(str);
				} else {
					r_token.type = TK_STRING;
					r_token.value = str;
				}
				return OK;
			}
			default: {
				if (cchar <= 32) {
					break; // White space and control characters.
				}
				// A "-" belongs to the number or identifier that must follow
				// it ("-12", "-inf"); anything else after it is an error.
				TokenText token_text;
				if (cchar == '-') {
					token_text.append('-');
					cchar = p_stream->next_char();
				}
				if (is_digit(cchar)) {
					// A number: integer digits, then optionally "." and
					// decimals, then optionally an exponent with one sign. The
					// first character that does not fit ends it and is pushed
					// back ("1.2.3" is 1.2, ".", 3). A "." or an exponent makes
					// it a float, else it is an int.
					enum {
						READING_INT,
						READING_DEC,
						READING_EXP,
						READING_DONE
					};
					int reading = READING_INT;
					char32_t c = cchar;
					bool exp_sign = false;
					bool exp_beg = false;
					bool is_float = false;

					while (true) {
						switch (reading) {
							case READING_INT: {
								if (is_digit(c)) {
									// Still an integer part.
								} else if (c == '.') {
									reading = READING_DEC;
									is_float = true;
								} else if (c == 'e' || c == 'E') {
									reading = READING_EXP;
									is_float = true;
								} else {
									reading = READING_DONE;
								}
							} break;
							case READING_DEC: {
								if (is_digit(c)) {
								} else if (c == 'e' || c == 'E') {
									reading = READING_EXP;
								} else {
									reading = READING_DONE;
								}
							} break;
							case READING_EXP: {
								if (is_digit(c)) {
									exp_beg = true;
								} else if ((c == '-' || c == '+') && !exp_sign && !exp_beg) {
									exp_sign = true;
								} else {
									reading = READING_DONE;
								}
							} break;
						}
						if (reading == READING_DONE) {
							break;
						}
						token_text.append(c);
						c = p_stream->next_char();
					}

					p_stream->pushed_back = c;
					r_token.type = TK_NUMBER;
					const String text = token_text.as_string();
					if (is_float) {
						r_token.value = token_to_double(text);
					} else {
						r_token.value = text.to_int();
					}
					return OK;
				} else if (is_ascii_alphabet_char(cchar) || cchar == '_') {
					// An identifier: ASCII letters and "_", digits after the
					// first character.
					bool first = true;
					while (is_ascii_alphabet_char(cchar) || cchar == '_' || (!first && is_digit(cchar))) {
						token_text.append(cchar);
						cchar = p_stream->next_char();
						first = false;
					}
					p_stream->pushed_back = cchar;
					r_token.type = TK_IDENTIFIER;
					r_token.value = token_text.as_string();
					return OK;
				} else {
					return parse_error(r_token, r_err_str, "Unexpected character");
				}
			}
		}
	}
}

Error VariantParser::parse_old_style_construct(Stream *p_stream, Vector<String> &r_construct, int &r_line, String &r_err_str) {
	Token token;
	get_token(p_stream, token, r_line, r_err_str);
	if (token.type != TK_PAREN_OPEN) {
		r_err_str = "Expected '(' in old-style project.vexlo construct";
		return ERR_PARSE_ERROR;
	}

	String accum;
	while (true) {
		const char32_t c = p_stream->next_char();
		if (p_stream->at_end()) {
			r_err_str = "Unexpected EOF while parsing old-style project.vexlo construct";
			return ERR_PARSE_ERROR;
		}
		if (c == ',') {
			r_construct.push_back(accum.strip_edges());
			accum = String();
		} else if (c == ')') {
			r_construct.push_back(accum.strip_edges());
			break;
		} else if (c == '\n') {
			r_line++;
		}
		// Everything but the separators belongs to the item.
		if (c != ',' && c != ')') {
			accum += c;
		}
	}
	return OK;
}

// Writer support.

static int64_t _no_resource_uid(const String &) {
	return -1;
}

static String _no_resource_uid_text(int64_t) {
	return String();
}

int64_t (*VariantWriter::resource_uid_func)(const String &p_path) = _no_resource_uid;
String (*VariantWriter::resource_uid_text_func)(int64_t p_uid) = _no_resource_uid_text;

String VariantWriter::real_text(double p_value, bool p_compat) {
	if (p_value == 0.0) {
		return "0"; // Never a negative zero.
	}
	if (p_compat && p_value == -INFINITY) {
		return "inf_neg";
	}
	if (double(float(p_value)) == p_value) {
		return String::num_scientific(float(p_value));
	}
	return String::num_scientific(p_value);
}

String VariantWriter::external_resource_text(const String &p_path) {
	const int64_t uid = resource_uid_func(p_path);
	const String escaped = p_path.replace("\\", "\\\\").replace("\"", "\\\"");
	if (uid == -1) {
		return "Resource(\"" + escaped + "\")";
	}
	return "Resource(\"" + resource_uid_text_func(uid) + "\", \"" + escaped + "\")";
}

Error VariantWriter::append_to_string(void *p_ud, const String &p_string) {
	String *str = static_cast<String *>(p_ud);
	*str += p_string;
	return OK;
}
