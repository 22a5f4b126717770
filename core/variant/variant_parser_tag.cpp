// Headers ([name field=value ...]) and "key = value" assignments of the
// files written in the text Variant syntax. Full tags serve text scenes and
// resources; simple tags (everything up to "]" is the name) serve
// configuration files.

#include "core/variant/variant_parser.h"

namespace {

// Next raw character, the pushed-back one first. False at the end.
bool next_raw(VariantParser::Stream *p_stream, char32_t &r_char) {
	if (p_stream->pushed_back) {
		r_char = p_stream->pushed_back;
		p_stream->pushed_back = 0;
		return true;
	}
	r_char = p_stream->next_char();
	return !p_stream->at_end();
}

Error fail(String &r_err_str, const String &p_text, Error p_error = ERR_PARSE_ERROR) {
	r_err_str = p_text;
	return p_error;
}

} // namespace

Error VariantParser::parse_tag(Stream *p_stream, int &r_line, String &r_err_str, Tag &r_tag, ResourceParser *p_res_parser, bool p_simple_tag, ParseMode p_mode) {
	r_tag.name = String();
	r_tag.fields.clear();

	Token token;
	const Error err = get_token(p_stream, token, r_line, r_err_str);
	if (err != OK) {
		return err;
	}
	if (token.type == TK_EOF) {
		return ERR_FILE_EOF;
	}
	if (token.type != TK_BRACKET_OPEN) {
		return fail(r_err_str, "Expected '['");
	}
	return parse_tag_contents(token, p_stream, r_line, r_err_str, r_tag, p_res_parser, p_simple_tag, p_mode);
}

Error VariantParser::parse_tag_contents(Token &p_token, Stream *p_stream, int &r_line, String &r_err_str, Tag &r_tag, ResourceParser *p_res_parser, bool p_simple_tag, ParseMode p_mode) {
	r_tag.fields.clear();
	if (p_token.type != TK_BRACKET_OPEN) {
		return fail(r_err_str, "Expected '['");
	}

	if (p_simple_tag) {
		// Everything up to the first "]" not preceded by a backslash; the
		// backslashes stay in the name.
		r_tag.name = String();
		const bool bytes = p_stream->reads_utf8();
		String collected;
		char32_t prev = 0;
		while (true) {
			char32_t c;
			if (!next_raw(p_stream, c)) {
				return fail(r_err_str, "Unexpected EOF while parsing simple tag");
			}
			if (c == ']' && prev != '\\') {
				break;
			}
			if (c == '\n') {
				r_line++;
			}
			collected += c;
			prev = c;
		}
		if (bytes) {
			const CharString raw = collected.ascii(true);
			r_tag.name.parse_utf8(raw.get_data(), raw.length());
		} else {
			r_tag.name = collected;
		}
		r_tag.name = r_tag.name.strip_edges();
		return OK;
	}

	Token token;
	Error err = get_token(p_stream, token, r_line, r_err_str);
	if (err != OK) {
		return err;
	}
	if (token.type != TK_IDENTIFIER) {
		return fail(r_err_str, "Expected identifier (tag name)");
	}
	r_tag.name = token.value;
	bool extending_name = true;

	while (true) {
		if (p_stream->at_end()) {
			return fail(r_err_str, "Unexpected EOF while parsing tag '" + r_tag.name + "'", ERR_FILE_CORRUPT);
		}
		err = get_token(p_stream, token, r_line, r_err_str);
		if (err != OK) {
			return err;
		}
		if (token.type == TK_BRACKET_CLOSE) {
			return OK;
		}
		if (extending_name && (token.type == TK_PERIOD || token.type == TK_COLON)) {
			r_tag.name += token.type == TK_PERIOD ? "." : ":";
			err = get_token(p_stream, token, r_line, r_err_str);
			if (err != OK) {
				return err;
			}
			if (token.type != TK_IDENTIFIER) {
				return fail(r_err_str, "Expected identifier");
			}
			r_tag.name += String(token.value);
			continue;
		}
		extending_name = false;
		if (token.type != TK_IDENTIFIER) {
			return fail(r_err_str, "Expected identifier");
		}
		const String field = token.value;
		err = get_token(p_stream, token, r_line, r_err_str);
		if (err != OK) {
			return err;
		}
		if (token.type != TK_EQUAL) {
			return fail(r_err_str, "Expected '=' after identifier");
		}
		err = get_token(p_stream, token, r_line, r_err_str);
		if (err != OK) {
			return err;
		}
		Variant value;
		err = parse_value(token, value, p_stream, r_line, r_err_str, p_res_parser, p_mode);
		if (err != OK) {
			return err;
		}
		r_tag.fields[field] = value;
	}
}

Error VariantParser::parse_tag_or_assignment(Stream *p_stream, int &r_line, String &r_err_str, Tag &r_tag, String &r_assign, Variant &r_value, ResourceParser *p_res_parser, bool p_simple_tag, ParseMode p_mode) {
	r_assign = String();
	String what;

	while (true) {
		char32_t c;
		if (!next_raw(p_stream, c)) {
			return ERR_FILE_EOF;
		}

		if (c == ';') {
			// A comment, to the end of the line.
			while (true) {
				char32_t ch;
				if (!next_raw(p_stream, ch)) {
					return ERR_FILE_EOF;
				}
				if (ch == '\n') {
					r_line++;
					break;
				}
			}
			continue;
		}

		if (c == '[' && what.is_empty()) {
			p_stream->pushed_back = '[';
			Token token;
			const Error err = get_token(p_stream, token, r_line, r_err_str);
			if (err != OK) {
				return err;
			}
			return parse_tag_contents(token, p_stream, r_line, r_err_str, r_tag, p_res_parser, p_simple_tag, p_mode);
		}

		if (c == '"') {
			p_stream->pushed_back = '"';
			Token token;
			const Error err = get_token(p_stream, token, r_line, r_err_str);
			if (err != OK) {
				return err;
			}
			if (token.type != TK_STRING) {
				return fail(r_err_str, "Error reading quoted string", ERR_INVALID_DATA);
			}
			what = token.value;
			continue;
		}

		if (c <= 32) {
			if (c == '\n') {
				r_line++;
			}
			continue;
		}

		if (c == '=') {
			r_assign = what;
			Token token;
			get_token(p_stream, token, r_line, r_err_str);
			return parse_value(token, r_value, p_stream, r_line, r_err_str, p_res_parser, p_mode);
		}

		what += c;
	}
}
