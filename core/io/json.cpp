#include "core/io/json.h"

#include "core/error/error_macros.h"
#include "core/object/class_db.h"
#include "core/string/char_utils.h"
#include "core/templates/hash_set.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"

#include <atomic>
#include <cmath>

namespace {

// ---------------------------------------------------------------------------
// Reading

enum TokenType {
	TK_CURLY_BRACKET_OPEN,
	TK_CURLY_BRACKET_CLOSE,
	TK_BRACKET_OPEN,
	TK_BRACKET_CLOSE,
	TK_IDENTIFIER,
	TK_STRING,
	TK_NUMBER,
	TK_COLON,
	TK_COMMA,
	TK_EOF,
	TK_MAX,
};

// Shown in "Expected value, got '%s'"; the punctuation carries its own quotes.
const char *const token_names[TK_MAX] = {
	"'{'", "'}'", "'['", "']'", "identifier", "string", "number", "':'", "','", "EOF"
};

struct Token {
	TokenType type = TK_EOF;
	Variant value;
};

// One parse: the code points (ending in a 0), the cursor and the line, and
// the message of the first failure.
struct Reader {
	const char32_t *str = nullptr;
	int len = 0;
	int index = 0;
	int &line;
	String &message;

	Reader(const String &p_text, int &r_line, String &r_message) :
			str(p_text.get_data()), len(p_text.length()), line(r_line), message(r_message) {}

	Error fail(const String &p_message) {
		message = p_message;
		return ERR_PARSE_ERROR;
	}

	// Four hex digits after "\u", with the cursor on the 'u'.
	Error read_hex4(char32_t &r_unit) {
		r_unit = 0;
		for (int j = 0; j < 4; j++) {
			const char32_t c = str[index + j + 1];
			if (c == 0) {
				return fail("Unterminated string");
			}
			const int v = hex_digit_value(c);
			if (v < 0) {
				return fail("Malformed hex constant in string");
			}
			r_unit = (r_unit << 4) | char32_t(v);
		}
		index += 4;
		return OK;
	}

	// A string token, the cursor on its opening quote.
	Error read_string(Token &r_token) {
		index++;
		String text;
		while (true) {
			const char32_t c = str[index];
			if (c == 0) {
				return fail("Unterminated string");
			}
			if (c == '"') {
				index++;
				break;
			}
			if (c == '\\') {
				index++;
				const char32_t next = str[index];
				char32_t res = 0;
				switch (next) {
					case 0:
						return fail("Unterminated string");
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
					case '"':
					case '\\':
					case '/':
						res = next;
						break;
					case 'u': {
						Error err = read_hex4(res);
						if (err != OK) {
							return err;
						}
						if (res >= 0xDC00 && res <= 0xDFFF) {
							return fail("Invalid UTF-16 sequence in string, unpaired trail surrogate");
						}
						if (res >= 0xD800 && res <= 0xDBFF) {
							// A lead surrogate must be followed at once by "\u" and its trail.
							if (str[index + 1] != '\\' || str[index + 2] != 'u') {
								return fail("Invalid UTF-16 sequence in string, unpaired lead surrogate");
							}
							index += 2;
							char32_t trail = 0;
							err = read_hex4(trail);
							if (err != OK) {
								return err;
							}
							if (trail < 0xDC00 || trail > 0xDFFF) {
								return fail("Invalid UTF-16 sequence in string, unpaired lead surrogate");
							}
							res = 0x10000 + ((res - 0xD800) << 10) + (trail - 0xDC00);
						}
					} break;
					default:
						return fail("Invalid escape sequence");
				}
				text += res;
				index++;
				continue;
			}
			if (c == '\n') {
				line++;
			}
			text += c;
			index++;
		}
		r_token.type = TK_STRING;
		r_token.value = text;
		return OK;
	}

	Error next_token(Token &r_token) {
		if (len <= 0) {
			return fail("Unknown error getting token");
		}
		while (true) {
			const char32_t c = str[index];
			switch (c) {
				case 0:
					r_token.type = TK_EOF;
					return OK;
				case '\n':
					line++;
					index++;
					continue;
				case '{':
					r_token.type = TK_CURLY_BRACKET_OPEN;
					index++;
					return OK;
				case '}':
					r_token.type = TK_CURLY_BRACKET_CLOSE;
					index++;
					return OK;
				case '[':
					r_token.type = TK_BRACKET_OPEN;
					index++;
					return OK;
				case ']':
					r_token.type = TK_BRACKET_CLOSE;
					index++;
					return OK;
				case ':':
					r_token.type = TK_COLON;
					index++;
					return OK;
				case ',':
					r_token.type = TK_COMMA;
					index++;
					return OK;
				case '"':
					return read_string(r_token);
				default:
					break;
			}
			if (c <= 32) {
				// Every other control character and the space are whitespace.
				index++;
				continue;
			}
			if (c == '-' || (c >= '0' && c <= '9')) {
				// Every number is a float; a lone '-' consumes nothing and the
				// parse then fails where the next separator is required.
				const char32_t *end = nullptr;
				const double number = String::to_float(str + index, &end);
				index += int(end - (str + index));
				r_token.type = TK_NUMBER;
				r_token.value = number;
				return OK;
			}
			if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
				String id;
				while ((str[index] >= 'A' && str[index] <= 'Z') || (str[index] >= 'a' && str[index] <= 'z')) {
					id += str[index];
					index++;
				}
				r_token.type = TK_IDENTIFIER;
				r_token.value = id;
				return OK;
			}
			return fail("Unexpected character");
		}
	}

	Error parse_value(Variant &r_value, const Token &p_token, int p_depth) {
		if (p_depth > JSON::MAX_DEPTH) {
			message = "JSON structure is too deep";
			return ERR_OUT_OF_MEMORY;
		}
		switch (p_token.type) {
			case TK_CURLY_BRACKET_OPEN: {
				Dictionary d;
				const Error err = parse_object(d, p_depth + 1);
				if (err != OK) {
					return err;
				}
				r_value = d;
				return OK;
			}
			case TK_BRACKET_OPEN: {
				Array a;
				const Error err = parse_array(a, p_depth + 1);
				if (err != OK) {
					return err;
				}
				r_value = a;
				return OK;
			}
			case TK_IDENTIFIER: {
				const String id = p_token.value;
				if (id == "true") {
					r_value = true;
				} else if (id == "false") {
					r_value = false;
				} else if (id == "null") {
					r_value = Variant();
				} else {
					return fail(vformat("Expected 'true', 'false', or 'null', got '%s'", id));
				}
				return OK;
			}
			case TK_STRING:
			case TK_NUMBER:
				r_value = p_token.value;
				return OK;
			default:
				return fail(vformat("Expected value, got '%s'", String(token_names[p_token.type])));
		}
	}

	Error parse_array(Array &r_array, int p_depth) {
		bool need_comma = false;
		Token token;
		while (index < len) {
			Error err = next_token(token);
			if (err != OK) {
				return err;
			}
			if (token.type == TK_BRACKET_CLOSE) {
				return OK;
			}
			if (need_comma) {
				if (token.type != TK_COMMA) {
					return fail("Expected ','");
				}
				need_comma = false;
				continue;
			}
			Variant value;
			err = parse_value(value, token, p_depth);
			if (err != OK) {
				return err;
			}
			r_array.push_back(value);
			need_comma = true;
		}
		return fail("Expected ']'");
	}

	Error parse_object(Dictionary &r_object, int p_depth) {
		bool need_comma = false;
		Token token;
		while (index < len) {
			Error err = next_token(token);
			if (err != OK) {
				return err;
			}
			if (token.type == TK_CURLY_BRACKET_CLOSE) {
				return OK;
			}
			if (need_comma) {
				if (token.type != TK_COMMA) {
					return fail("Expected '}' or ','");
				}
				need_comma = false;
				continue;
			}
			if (token.type != TK_STRING) {
				return fail("Expected key");
			}
			const String key = token.value;
			err = next_token(token);
			if (err != OK) {
				return err;
			}
			if (token.type != TK_COLON) {
				return fail("Expected ':'");
			}
			if (index >= len) {
				return fail("Expected '}'");
			}
			err = next_token(token);
			if (err != OK) {
				return err;
			}
			Variant value;
			err = parse_value(value, token, p_depth);
			if (err != OK) {
				return err;
			}
			r_object[key] = value;
			need_comma = true;
			if (index >= len) {
				return fail("Expected '}'");
			}
		}
		return fail("Expected '}'");
	}
};

// The whole text into r_value; r_value changes only on success, except that
// text after a complete value leaves it nil.
Error parse_text(const String &p_json, Variant &r_value, String &r_message, int &r_line) {
	r_line = 0;
	Reader reader(p_json, r_line, r_message);
	Token token;
	Error err = reader.next_token(token);
	if (err != OK) {
		return err;
	}
	err = reader.parse_value(r_value, token, 0);
	if (err != OK) {
		return err;
	}
	if (reader.index < reader.len) {
		err = reader.next_token(token);
		if (err != OK || token.type != TK_EOF) {
			r_message = "Expected 'EOF'";
			r_value = Variant();
			return ERR_PARSE_ERROR;
		}
	}
	return OK;
}

// ---------------------------------------------------------------------------
// Writing

std::atomic<bool> nan_warning_printed{ false };

// Key order for sorted output: text keys (String and StringName mixed) by code
// point, other keys by type number, then by their own less-than.
struct JSONKeyComparator {
	bool operator()(const Variant &p_a, const Variant &p_b) const {
		const bool a_text = p_a.get_type() == Variant::STRING || p_a.get_type() == Variant::STRING_NAME;
		const bool b_text = p_b.get_type() == Variant::STRING || p_b.get_type() == Variant::STRING_NAME;
		if (a_text && b_text) {
			return p_a.operator String() < p_b.operator String();
		}
		if (p_a.get_type() != p_b.get_type()) {
			return p_a.get_type() < p_b.get_type();
		}
		bool valid = false;
		Variant result;
		Variant::evaluate(Variant::OP_LESS, p_a, p_b, result, valid);
		return valid && bool(result);
	}
};

struct Writer {
	String indent;
	bool sort_keys = true;
	bool full_precision = false;
	String end_of_line;
	String colon;
	HashSet<const void *> markers;
	String out;

	void put_indent(int p_count) {
		for (int i = 0; i < p_count; i++) {
			out += indent;
		}
	}

	// A vertical tab has no JSON escape: it is written as \u000b, which every
	// reader accepts, while the shared escaper keeps its own form.
	void put_string(const String &p_text) {
		out += "\"";
		const Vector<String> parts = p_text.split("\v");
		for (int i = 0; i < parts.size(); i++) {
			if (i > 0) {
				out += "\\u000b";
			}
			out += parts[i].json_escape();
		}
		out += "\"";
	}

	void put_float(double p_value) {
		if (std::isnan(p_value)) {
			if (!nan_warning_printed.exchange(true)) {
				WARN_PRINT("`NaN` (\"Not a Number\") found in argument passed to JSON.stringify(). `NaN` cannot be represented in JSON, so the value has been replaced with `null`. This warning will not be printed for any later NaN occurrences.");
			}
			out += "null";
			return;
		}
		if (std::isinf(p_value)) {
			out += p_value > 0 ? "1e99999" : "-1e99999";
			return;
		}
		if (p_value == 0) {
			out += "0.0";
			return;
		}
		String text;
		if (full_precision) {
			text = String::num_scientific(p_value);
			if (text.find(".") < 0 && text.find("e") < 0) {
				text += ".0";
			}
		} else {
			const int decimals = MAX(1, 14 - int(std::floor(std::log10(std::fabs(p_value)))));
			text = String::num(p_value, decimals);
			if (text.find(".") < 0 && text.find("e") < 0) {
				text += ".0";
			}
		}
		out += text;
	}

	void put_value(const Variant &p_var, int p_level) {
		if (p_level > JSON::MAX_DEPTH) {
			out += "...";
			ERR_FAIL_MSG("JSON structure is too deep. Bailing.");
		}
		switch (p_var.get_type()) {
			case Variant::NIL:
				out += "null";
				return;
			case Variant::BOOL:
				out += bool(p_var) ? "true" : "false";
				return;
			case Variant::INT:
				out += String::num_int64(int64_t(p_var));
				return;
			case Variant::FLOAT:
				put_float(double(p_var));
				return;
			case Variant::DICTIONARY:
				put_dictionary(p_var, p_level);
				return;
			case Variant::ARRAY:
			case Variant::PACKED_INT32_ARRAY:
			case Variant::PACKED_INT64_ARRAY:
			case Variant::PACKED_FLOAT32_ARRAY:
			case Variant::PACKED_FLOAT64_ARRAY:
			case Variant::PACKED_STRING_ARRAY:
				put_array(p_var, p_level);
				return;
			default:
				put_string(p_var.operator String());
				return;
		}
	}

	// The frame both containers share: the cycle marker when the container is
	// its own ancestor, the empty form, the brackets, one entry per line at
	// the next level and commas between entries. p_put_entry writes entry i.
	template <typename PutEntry>
	void put_container(const void *p_id, int p_count, const char *p_brackets, int p_level, PutEntry &&p_put_entry) {
		const char open[2] = { p_brackets[0], 0 };
		const char close[2] = { p_brackets[1], 0 };
		if (markers.has(p_id)) {
			// A JSON string that shows where the cycle was cut: "{...}" or "[...]".
			out += "\"";
			out += open;
			out += "...";
			out += close;
			out += "\"";
			ERR_FAIL_MSG("Converting circular structure to JSON.");
		}
		if (p_count == 0) {
			out += open;
			out += close;
			return;
		}
		out += open;
		out += end_of_line;
		markers.insert(p_id);
		for (int i = 0; i < p_count; i++) {
			if (i > 0) {
				out += ",";
				out += end_of_line;
			}
			put_indent(p_level + 1);
			p_put_entry(i);
		}
		out += end_of_line;
		put_indent(p_level);
		out += close;
		markers.erase(p_id);
	}

	void put_dictionary(const Dictionary &p_dict, int p_level) {
		Vector<Variant> keys = p_dict.get_key_list_vector();
		if (sort_keys) {
			keys.sort_custom<JSONKeyComparator>();
		}
		put_container(p_dict.id(), keys.size(), "{}", p_level, [&](int p_index) {
			put_string(keys[p_index].operator String());
			out += colon;
			put_value(p_dict[keys[p_index]], p_level + 1);
		});
	}

	void put_array(const Array &p_array, int p_level) {
		put_container(p_array.id(), p_array.size(), "[]", p_level, [&](int p_index) {
			put_value(p_array[p_index], p_level + 1);
		});
	}
};

} // namespace

String JSON::stringify(const Variant &p_var, const String &p_indent, bool p_sort_keys, bool p_full_precision) {
	Writer writer;
	writer.indent = p_indent;
	writer.sort_keys = p_sort_keys;
	writer.full_precision = p_full_precision;
	writer.end_of_line = p_indent.is_empty() ? "" : "\n";
	writer.colon = p_indent.is_empty() ? ":" : ": ";
	writer.put_value(p_var, 0);
	return writer.out;
}

Error JSON::parse(const String &p_json, bool p_keep_text) {
	const Error err = parse_text(p_json, data, err_str, err_line);
	if (err == OK) {
		err_line = 0;
	}
	if (p_keep_text && p_json != text) {
		text = p_json;
	}
	return err;
}

Variant JSON::parse_string(const String &p_json) {
	Ref<JSON> json;
	json.instantiate();
	const Error error = json->parse(p_json);
	ERR_FAIL_COND_V_MSG(error != Error::OK, Variant(), vformat("Parse JSON failed. Error at line %d: %s", json->get_error_line(), json->get_error_message()));
	return json->get_data();
}

void JSON::set_data(const Variant &p_data) {
	data = p_data;
	text = String();
}

void JSON::_bind_methods() {
	ClassDB::bind_static_method("JSON", "stringify", &JSON::stringify, String(), true, false);
	ClassDB::bind_static_method("JSON", "parse_string", &JSON::parse_string);
	ClassDB::bind_method("parse", &JSON::parse, false);
	ClassDB::bind_method("get_data", &JSON::get_data);
	ClassDB::bind_method("set_data", &JSON::set_data);
	ClassDB::bind_method("get_parsed_text", &JSON::get_parsed_text);
	ClassDB::bind_method("get_error_line", &JSON::get_error_line);
	ClassDB::bind_method("get_error_message", &JSON::get_error_message);
	ClassDB::bind_static_method("JSON", "from_native", &JSON::from_native, false);
	ClassDB::bind_static_method("JSON", "to_native", &JSON::to_native, false);

	PropertyInfo data_info(Variant::NIL, "data");
	data_info.usage = PROPERTY_USAGE_STORAGE | PROPERTY_USAGE_EDITOR | PROPERTY_USAGE_NIL_IS_VARIANT;
	ADD_PROPERTY(data_info, "set_data", "get_data");
}
