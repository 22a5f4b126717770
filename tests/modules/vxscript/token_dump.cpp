#include "token_dump.h"

#include "script_cases.h"

#include "core/string/node_path.h"
#include "core/string/string_name.h"

#include <cstdio>
#include <cstdlib>

static std::string quoted(const String &p_text) {
	std::string out = "\"";
	for (int i = 0; i < p_text.length(); i++) {
		const char32_t c = p_text[i];
		switch (c) {
			case '"':
				out += "\\\"";
				break;
			case '\\':
				out += "\\\\";
				break;
			case '\n':
				out += "\\n";
				break;
			case '\t':
				out += "\\t";
				break;
			case '\r':
				out += "\\r";
				break;
			default:
				if (c < 0x20 || c == 0x7F) {
					char buf[16];
					snprintf(buf, sizeof(buf), "\\x%02X", unsigned(c));
					out += buf;
				} else {
					{ String one; one += c; out += string_to_utf8(one); }
				}
		}
	}
	out += "\"";
	return out;
}

std::string literal_repr(const Variant &p_value) {
	switch (p_value.get_type()) {
		case Variant::NIL:
			return "null";
		case Variant::BOOL:
			return bool(p_value) ? "true" : "false";
		case Variant::INT:
			return std::to_string(int64_t(p_value));
		case Variant::FLOAT: {
			char buf[64];
			const double d = double(p_value);
			snprintf(buf, sizeof(buf), "%.15g", d);
			if (strtod(buf, nullptr) != d) {
				snprintf(buf, sizeof(buf), "%.17g", d);
			}
			std::string s = buf;
			if (s.find_first_of(".eni") == std::string::npos) {
				s += ".0"; // Keep floats apart from ints in the dumps.
			}
			return s;
		}
		case Variant::STRING:
			return quoted(String(p_value));
		case Variant::STRING_NAME:
			return std::string("&").append(quoted(String(StringName(p_value))));
		case Variant::NODE_PATH:
			return std::string("^").append(quoted(String(NodePath(p_value))));
		default:
			return std::string("<").append(string_to_utf8(Variant::get_type_name(p_value.get_type()))).append(">");
	}
}

std::string dump_tokens(VXScriptTokenizer &p_tokenizer, bool p_with_columns) {
	std::string out;
	// A tokenizer must end; the bound only turns a hang into a failure.
	for (int guard = 0; guard < 1000000; guard++) {
		const VXScriptTokenizer::Token t = p_tokenizer.scan();
		char pos[64];
		if (p_with_columns) {
			snprintf(pos, sizeof(pos), "%d:%d-%d:%d ", t.start_line, t.start_column, t.end_line, t.end_column);
		} else {
			snprintf(pos, sizeof(pos), "%d ", t.start_line);
		}
		out += pos;
		out += t.get_name();
		switch (t.type) {
			case VXScriptTokenizer::Token::IDENTIFIER:
			case VXScriptTokenizer::Token::ANNOTATION:
				out.append(" ").append(string_to_utf8(String(StringName(t.literal))));
				break;
			case VXScriptTokenizer::Token::LITERAL:
				out.append(" ").append(literal_repr(t.literal));
				break;
			case VXScriptTokenizer::Token::ERROR:
				out.append(" ").append(string_to_utf8(String(t.literal)));
				break;
			default:
				break;
		}
		out += "\n";
		if (t.type == VXScriptTokenizer::Token::TK_EOF) {
			break;
		}
	}
	return out;
}
