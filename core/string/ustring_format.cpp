#include "core/string/ustring.h"

#include "core/error/error_macros.h"
#include "core/templates/vector.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

// printf-style formatting and placeholder substitution.

// FormatArg: the formatter's view of one argument.

FormatArg::FormatArg(bool p_value) :
		type(BOOL), int_value(p_value ? 1 : 0) {}
FormatArg::FormatArg(int p_value) :
		type(INT), int_value(p_value) {}
FormatArg::FormatArg(unsigned int p_value) :
		type(INT), int_value(int64_t(p_value)) {}
FormatArg::FormatArg(long p_value) :
		type(INT), int_value(int64_t(p_value)) {}
FormatArg::FormatArg(unsigned long p_value) :
		type(INT), int_value(int64_t(p_value)) {}
FormatArg::FormatArg(long long p_value) :
		type(INT), int_value(int64_t(p_value)) {}
FormatArg::FormatArg(unsigned long long p_value) :
		type(INT), int_value(int64_t(p_value)) {}
FormatArg::FormatArg(float p_value) :
		type(FLOAT), float_value(double(p_value)) {}
FormatArg::FormatArg(double p_value) :
		type(FLOAT), float_value(p_value) {}

FormatArg::FormatArg(const char *p_value) :
		type(STRING), source(p_value) {
	stringify = [](const void *p_source, String &r_text) {
		r_text = String();
		r_text.parse_utf8(static_cast<const char *>(p_source));
	};
}

FormatArg::FormatArg(const String &p_value) :
		type(STRING), source(&p_value) {
	stringify = [](const void *p_source, String &r_text) {
		r_text = *static_cast<const String *>(p_source);
	};
}

FormatArg::FormatArg(const char32_t *p_value) :
		type(STRING), source(p_value) {
	stringify = [](const void *p_source, String &r_text) {
		r_text = String(static_cast<const char32_t *>(p_source));
	};
}

FormatArg FormatArg::make_vector(int p_components, bool p_integer, float p_x, float p_y, float p_z, float p_w) {
	FormatArg a;
	switch (p_components) {
		case 2:
			a.type = p_integer ? VECTOR2I : VECTOR2;
			break;
		case 3:
			a.type = p_integer ? VECTOR3I : VECTOR3;
			break;
		default:
			a.type = p_integer ? VECTOR4I : VECTOR4;
			break;
	}
	a.vector[0] = p_x;
	a.vector[1] = p_y;
	a.vector[2] = p_components > 2 ? p_z : 0;
	a.vector[3] = p_components > 3 ? p_w : 0;
	return a;
}

bool FormatArg::is_vector() const {
	return vector_components() != 0;
}

int FormatArg::vector_components() const {
	switch (type) {
		case VECTOR2:
		case VECTOR2I:
			return 2;
		case VECTOR3:
		case VECTOR3I:
			return 3;
		case VECTOR4:
		case VECTOR4I:
			return 4;
		default:
			return 0;
	}
}

int64_t FormatArg::to_int() const {
	switch (type) {
		case BOOL:
		case INT:
			return int_value;
		case FLOAT:
			// Truncation toward zero, saturated: out-of-range values have no
			// integer form.
			if (std::isnan(float_value)) {
				return 0;
			}
			if (float_value >= 9223372036854775808.0) {
				return INT64_MAX;
			}
			if (float_value < -9223372036854775808.0) {
				return INT64_MIN;
			}
			return int64_t(float_value);
		case STRING:
			return to_string().to_int();
		default:
			return 0;
	}
}

double FormatArg::to_float() const {
	switch (type) {
		case BOOL:
		case INT:
			return double(int_value);
		case FLOAT:
			return float_value;
		case STRING:
			return to_string().to_float();
		default:
			return 0;
	}
}

String FormatArg::to_string() const {
	if (stringify) {
		// The value's own text form, when the caller gave one.
		String text;
		stringify(source, text);
		return text;
	}
	switch (type) {
		case BOOL:
			return int_value ? "true" : "false";
		case INT:
			return itos(int_value);
		case FLOAT:
			return String::num_real(float_value, true);
		default:
			return String();
	}
}

// sprintf.

// Widths and precisions beyond this would only build absurd allocations.
static constexpr int MAX_FORMAT_WIDTH = 1 << 20;
// And their sum over one format: a positioned argument may be converted any
// number of times, so the per-conversion bound alone would not bound the
// result.
static constexpr int64_t MAX_FORMAT_PADDING = 1 << 23;

static String _pad(const String &p_text, int p_width, char32_t p_char, bool p_right) {
	const int missing = p_width - p_text.length();
	if (missing <= 0) {
		return p_text;
	}
	const char32_t c[2] = { p_char, 0 };
	const String padding = String(c).repeat(missing);
	return p_right ? p_text + padding : padding + p_text;
}

// Puts the sign at the front, or right before the number when it was padded
// with spaces on the left.
static String _insert_sign(const String &p_padded, int p_number_len, char32_t p_sign, bool p_at_front) {
	const char32_t c[2] = { p_sign, 0 };
	if (p_at_front) {
		return String(c) + p_padded;
	}
	return p_padded.insert(p_padded.length() - p_number_len, String(c));
}

// The engine's printf: a state machine over the format's code points. Outside
// a conversion, text is copied in runs; "%" opens a conversion, whose flags,
// width, precision and argument position accumulate until a conversion
// letter formats one argument and closes it. Any failure returns the error's
// text instead of a result (r_error stays true), as vformat and the String
// modulo operator expect. Every argument must be used at least once.
String String::sprintf(const FormatArg *p_args, int p_count, bool *r_error) const {
	if (r_error) {
		*r_error = true;
	}
	if (p_count < 0 || (p_count > 0 && p_args == nullptr)) {
		p_count = 0;
	}
	if (is_empty()) {
		if (p_count == 0) {
			if (r_error) {
				*r_error = false;
			}
			return String();
		}
		return "not all arguments converted during string formatting";
	}

	Vector<uint8_t> used;
	if (p_count > 0) {
		used.resize_initialized(p_count);
	}

	String formatted;
	const char32_t *self = get_data();
	const int len = length();

	// Per-conversion state, reset at every "%".
	bool in_format = false;
	int min_chars = 0; // Width.
	int min_decimals = 6; // Precision: 6 until a "." resets it to 0.
	bool in_decimals = false; // After ".": digits go to the precision.
	bool pad_with_zeros = false; // The "0" flag.
	bool left_justified = false; // The "-" flag.
	bool show_sign = false; // The "+" flag.
	bool as_unsigned = false; // The "u" modifier.
	int value_index = -1; // An explicit "N$" position (0-based), or -1.
	int64_t next_index = 0; // The next argument in order.

	// The argument a conversion takes: the explicit position when given,
	// else the next in order; -1 when there are not that many. Consuming
	// marks it used and advances the order only without a position, so a
	// positioned argument may be used again and "*" and its conversion share
	// one.
	auto current_arg = [&]() -> int {
		const int64_t idx = value_index >= 0 ? value_index : next_index;
		return idx < p_count ? int(idx) : -1;
	};
	auto consume = [&](int p_index) {
		used.write[p_index] = 1;
		if (value_index == -1) {
			next_index++;
		}
	};

	int64_t padding_spent = 0;
	int plain_start = 0;
	for (int i = 0; i < len; i++) {
		const char32_t c = self[i];
		if (!in_format) {
			if (c == '%') {
				formatted.append_unchecked(self + plain_start, i - plain_start);
				in_format = true;
				min_chars = 0;
				min_decimals = 6;
				in_decimals = false;
				pad_with_zeros = false;
				left_justified = false;
				show_sign = false;
				as_unsigned = false;
				value_index = -1;
			}
			continue;
		}

		if (c == 'd' || c == 'o' || c == 'x' || c == 'X' || c == 'f' || c == 'v' || c == 's' || c == 'c') {
			// A conversion spends its width and precision from the budget.
			padding_spent += int64_t(std::abs(min_chars)) + int64_t(std::abs(min_decimals));
			if (padding_spent > MAX_FORMAT_PADDING) {
				return "width or precision too large in format";
			}
		}
		switch (c) {
			case '%': {
				// "%%": a literal percent sign; flags and width are dropped.
				formatted += U'%';
				in_format = false;
			} break;
			case '0':
			case '1':
			case '2':
			case '3':
			case '4':
			case '5':
			case '6':
			case '7':
			case '8':
			case '9': {
				// Precision digits after ".", else the "0" flag when no width
				// digit came yet (so the 0 of "%10d" is part of the width),
				// else width digits. Both are bounded so that a hostile format
				// cannot ask for a gigantic padding.
				const int digit = int(c - '0');
				if (in_decimals) {
					min_decimals = min_decimals * 10 + digit;
					if (min_decimals > MAX_FORMAT_WIDTH || min_decimals < -MAX_FORMAT_WIDTH) {
						return "width or precision too large in format";
					}
				} else if (c == '0' && min_chars == 0) {
					if (left_justified) {
						WARN_PRINT("'0' flag ignored with '-' flag in string format");
					} else {
						pad_with_zeros = true;
					}
				} else {
					min_chars = min_chars * 10 + digit;
					if (min_chars > MAX_FORMAT_WIDTH || min_chars < -MAX_FORMAT_WIDTH) {
						return "width or precision too large in format";
					}
				}
			} break;
			case '+': {
				show_sign = true;
			} break;
			case '-': {
				left_justified = true;
			} break;
			case 'u': {
				as_unsigned = true;
			} break;
			case '.': {
				if (in_decimals) {
					return "too many decimal points in format";
				}
				in_decimals = true;
				min_decimals = 0;
			} break;
			case '$': {
				// "N$": the digits read as a width were the argument position
				// (1-based); the width and zero flag start over.
				if (min_chars > 0) {
					value_index = min_chars - 1;
				}
				min_chars = 0;
				pad_with_zeros = false;
			} break;
			case '*': {
				// Width (or precision after ".") from an argument; a vector
				// is accepted and counts as 0.
				const int idx = current_arg();
				if (idx < 0) {
					return "not enough arguments for format string";
				}
				const FormatArg &arg = p_args[idx];
				if (!arg.is_number() && !arg.is_vector()) {
					return "* wants number or vector";
				}
				const int size = arg.is_vector() ? 0 : int32_t(arg.to_int());
				if (size > MAX_FORMAT_WIDTH || size < -MAX_FORMAT_WIDTH) {
					return "width or precision too large in format";
				}
				if (in_decimals) {
					min_decimals = size;
				} else {
					min_chars = size;
				}
				consume(idx);
			} break;
			case 'd':
			case 'o':
			case 'x':
			case 'X': {
				const int idx = current_arg();
				if (idx < 0) {
					return "not enough arguments for format string";
				}
				const FormatArg &arg = p_args[idx];
				if (!arg.is_number()) {
					return "a number is required";
				}
				// Integers: digits of the magnitude, padded to the width less
				// one for a sign, then the sign at the front (zero padding or
				// left justified) or right before the digits (space padding).
				const int64_t value = arg.to_int();
				const int base = c == 'd' ? 10 : (c == 'o' ? 8 : 16);
				const bool capitalize = c == 'X';
				String str;
				bool negative = false;
				if (as_unsigned) {
					// Two's complement; in hexadecimal a value that fits 32
					// bits shows its 32-bit form ("%ux" of -1 is "ffffffff").
					uint64_t uvalue = uint64_t(value);
					if (base == 16 && value < 0 && value >= -2147483648LL) {
						uvalue = uint32_t(value);
					}
					str = num_uint64(uvalue, base, capitalize);
				} else {
					negative = value < 0;
					const uint64_t magnitude = negative ? uint64_t(0) - uint64_t(value) : uint64_t(value);
					str = num_uint64(magnitude, base, capitalize);
				}
				const int number_len = str.length();
				const bool sign_needed = negative || show_sign;
				str = _pad(str, sign_needed ? min_chars - 1 : min_chars, pad_with_zeros ? U'0' : U' ', left_justified);
				if (sign_needed) {
					str = _insert_sign(str, number_len, negative ? U'-' : U'+', left_justified || pad_with_zeros);
				}
				formatted += str;
				consume(idx);
				in_format = false;
			} break;
			case 'f': {
				const int idx = current_arg();
				if (idx < 0) {
					return "not enough arguments for format string";
				}
				const FormatArg &arg = p_args[idx];
				if (!arg.is_number()) {
					return "a number is required";
				}
				// Floats: the magnitude with the precision's decimals, the
				// sign from the sign bit (so -0.0 keeps its minus); infinities
				// and NaN are never zero-padded.
				const double value = arg.to_float();
				const bool finite = std::isfinite(value);
				String str = num(std::fabs(value), min_decimals);
				if (finite) {
					str = str.pad_decimals(min_decimals);
				}
				const int number_len = str.length();
				const bool negative = std::signbit(value);
				const bool sign_needed = negative || show_sign;
				str = _pad(str, sign_needed ? min_chars - 1 : min_chars, (pad_with_zeros && finite) ? U'0' : U' ', left_justified);
				if (sign_needed) {
					str = _insert_sign(str, number_len, negative ? U'-' : U'+', left_justified || pad_with_zeros);
				}
				formatted += str;
				consume(idx);
				in_format = false;
			} break;
			case 'v': {
				const int idx = current_arg();
				if (idx < 0) {
					return "not enough arguments for format string";
				}
				// Vectors: each component formatted as by "%f" (without "+"),
				// joined as "(x, y, ...)".
				const FormatArg &arg = p_args[idx];
				const int components = arg.vector_components();
				if (components == 0) {
					return "%v requires a vector type (Vector2/3/4/2i/3i/4i)";
				}
				String str = "(";
				for (int k = 0; k < components; k++) {
					const double comp = double(arg.vector[k]);
					const bool finite = std::isfinite(comp);
					String number = num(std::fabs(comp), min_decimals);
					if (finite) {
						number = number.pad_decimals(min_decimals);
					}
					const int number_len = number.length();
					const bool negative = comp < 0;
					number = _pad(number, negative ? min_chars - 1 : min_chars, (pad_with_zeros && finite) ? U'0' : U' ', left_justified);
					if (negative) {
						number = _insert_sign(number, number_len, U'-', left_justified || pad_with_zeros);
					}
					if (k > 0) {
						str += ", ";
					}
					str += number;
				}
				str += ")";
				formatted += str;
				consume(idx);
				in_format = false;
			} break;
			case 's': {
				const int idx = current_arg();
				if (idx < 0) {
					return "not enough arguments for format string";
				}
				// Any argument as its text; only the width and "-" apply.
				formatted += _pad(p_args[idx].to_string(), min_chars, U' ', left_justified);
				consume(idx);
				in_format = false;
			} break;
			case 'c': {
				const int idx = current_arg();
				if (idx < 0) {
					return "not enough arguments for format string";
				}
				// One character: a code point given as a number (range
				// checked; 0 goes through append_utf32, which reports it and
				// puts U+FFFD) or a one-character string.
				const FormatArg &arg = p_args[idx];
				String str;
				if (arg.is_number()) {
					const int32_t v = int32_t(arg.to_int());
					if (v < 0) {
						return "unsigned integer is lower than minimum";
					}
					if (v >= 0xD800 && v <= 0xDFFF) {
						return "unsigned integer is invalid Unicode character";
					}
					if (v > 0x10FFFF) {
						return "unsigned integer is greater than maximum";
					}
					const char32_t cp = char32_t(v);
					str.append_utf32(&cp, 1);
				} else if (arg.type == FormatArg::STRING) {
					str = arg.to_string();
					if (str.length() != 1) {
						return "%c requires number or single-character string";
					}
				} else {
					return "%c requires number or single-character string";
				}
				formatted += _pad(str, min_chars, U' ', left_justified);
				consume(idx);
				in_format = false;
			} break;
			default: {
				return "unsupported format character";
			}
		}
		if (!in_format) {
			plain_start = i + 1;
		}
	}
	// A "%" left open at the end, or an argument never used, is an error.
	if (in_format) {
		return "incomplete format";
	}
	formatted.append_unchecked(self + plain_start, len - plain_start);
	for (int i = 0; i < p_count; i++) {
		if (!used[i]) {
			return "not all arguments converted during string formatting";
		}
	}
	if (r_error) {
		*r_error = false;
	}
	return formatted;
}

// format: placeholder substitution. The template is kept as segments, each
// either untouched template text or an inserted value; placeholders are only
// looked for in template text, so a value is never read as a placeholder.

namespace {

struct FormatSegment {
	String text;
	bool literal = true;
};

String replace_all_plain(const String &p_text, const String &p_what, const String &p_with) {
	const int n = p_what.length();
	int pos = p_text.find(p_what);
	if (n == 0 || pos == -1) {
		return p_text;
	}
	String res;
	int from = 0;
	while (pos != -1) {
		res += p_text.substr(from, pos - from);
		res += p_with;
		from = pos + n;
		pos = p_text.find(p_what, from);
	}
	res += p_text.substr(from);
	return res;
}

// Replaces occurrences of p_key in the template segments: all of them, or only
// the first when p_first_only is set.
void substitute(Vector<FormatSegment> &r_segments, const String &p_key, const String &p_value, bool p_first_only) {
	const int n = p_key.length();
	if (n == 0) {
		return;
	}
	Vector<FormatSegment> out;
	bool done = false;
	for (int s = 0; s < r_segments.size(); s++) {
		const FormatSegment &seg = r_segments[s];
		if (!seg.literal || done) {
			out.push_back(seg);
			continue;
		}
		int from = 0;
		int pos = seg.text.find(p_key);
		while (pos != -1) {
			if (pos > from) {
				out.push_back({ seg.text.substr(from, pos - from), true });
			}
			out.push_back({ p_value, false });
			from = pos + n;
			if (p_first_only) {
				done = true;
				break;
			}
			pos = seg.text.find(p_key, from);
		}
		if (from < seg.text.length()) {
			out.push_back({ seg.text.substr(from), true });
		}
	}
	r_segments = out;
}

} // namespace

String String::format(const FormatEntry *p_entries, int p_count, const String &p_placeholder) const {
	Vector<FormatSegment> segments;
	segments.push_back({ *this, true });
	const bool keyed_placeholder = p_placeholder.contains("_");
	for (int i = 0; i < p_count; i++) {
		const FormatEntry &e = p_entries[i];
		switch (e.kind) {
			case FormatEntry::BAD_PAIR: {
				err_print_error("format", __FILE__, __LINE__, String("Invalid format: the inner Array at index ") + itos(e.index) + " needs to contain only 2 elements, as a key-value pair.");
			} break;
			case FormatEntry::KEYED: {
				substitute(segments, replace_all_plain(p_placeholder, "_", e.key), e.value, false);
			} break;
			case FormatEntry::INDEXED: {
				if (keyed_placeholder) {
					substitute(segments, replace_all_plain(p_placeholder, "_", itos(e.index)), e.value, false);
				} else {
					substitute(segments, p_placeholder, e.value, true);
				}
			} break;
		}
	}
	String res;
	for (int s = 0; s < segments.size(); s++) {
		res += segments[s].text;
	}
	return res;
}

void String::format_report_invalid_type() {
	err_print_error("format", __FILE__, __LINE__, "Invalid type: use Array, Dictionary or Object.");
}

void String::format_report_null_object() {
	err_print_error("format", __FILE__, __LINE__, "Parameter \"obj\" is null.");
}

String String::with_line_numbers() const {
	String res;
	const String fmt = "%4d | %s";
	int line = 1;
	int from = 0;
	const int len = length();
	while (true) {
		int nl = find_char('\n', from);
		const int end = nl == -1 ? len : nl;
		const String text = substr(from, end - from);
		const FormatArg args[2] = { FormatArg(line), FormatArg(text) };
		if (line > 1) {
			res += "\n";
		}
		res += fmt.sprintf(args, 2);
		if (nl == -1) {
			break;
		}
		from = nl + 1;
		line++;
	}
	return res;
}
