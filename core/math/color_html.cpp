#include "core/math/color.h"

// Colours as text: hexadecimal HTML codes, the named-colour table and its
// name lookup.

#include "core/error/error_macros.h"
#include "core/string/char_utils.h"
#include "core/string/ustring.h"
#include "core/templates/hash_map.h"

namespace {

struct NamedColor {
	const char *name;
	Color color;
};

#include "core/math/color_names.inc"

constexpr int NAMED_COLOR_COUNT = int(std_size(named_colors));
static_assert(NAMED_COLOR_COUNT == 146);

int _parse_hex_digit(const String &p_text, int p_index) {
	return hex_digit_value(p_text[p_index]);
}

int _parse_hex_pair(const String &p_text, int p_index) {
	return 16 * _parse_hex_digit(p_text, p_index) + _parse_hex_digit(p_text, p_index + 1);
}

String _to_hex_pair(float p_value) {
	int v = Math::trunc_to_int32(Math::round(p_value * 255.0f));
	v = CLAMP(v, 0, 255);
	static const char digits[] = "0123456789abcdef";
	const char pair[2] = { digits[v >> 4], digits[v & 0xF] };
	return String(pair, 2);
}

// Normalised name (no separators, upper case) to table index. Built once, on
// first use: the static local's initialisation is the one-time guard that
// concurrent first lookups wait on.
const HashMap<String, int> &_name_index() {
	static const HashMap<String, int> index = [] {
		HashMap<String, int> map;
		for (int i = 0; i < NAMED_COLOR_COUNT; i++) {
			map.insert(String(named_colors[i].name).remove_char('_'), i);
		}
		return map;
	}();
	return index;
}

} // namespace

Color Color::html(const String &p_rgba) {
	String color = p_rgba;
	if (color.is_empty()) {
		return Color();
	}
	if (color[0] == '#') {
		color = color.substr(1);
	}

	// Three or four digits stand for six or eight: "abc" is "aabbcc".
	const int len = color.length();
	float r, g, b, a = 1.0f;
	if (len == 3) {
		r = _parse_hex_digit(color, 0) / 15.0f;
		g = _parse_hex_digit(color, 1) / 15.0f;
		b = _parse_hex_digit(color, 2) / 15.0f;
	} else if (len == 4) {
		r = _parse_hex_digit(color, 0) / 15.0f;
		g = _parse_hex_digit(color, 1) / 15.0f;
		b = _parse_hex_digit(color, 2) / 15.0f;
		a = _parse_hex_digit(color, 3) / 15.0f;
	} else if (len == 6) {
		r = _parse_hex_pair(color, 0) / 255.0f;
		g = _parse_hex_pair(color, 2) / 255.0f;
		b = _parse_hex_pair(color, 4) / 255.0f;
	} else if (len == 8) {
		r = _parse_hex_pair(color, 0) / 255.0f;
		g = _parse_hex_pair(color, 2) / 255.0f;
		b = _parse_hex_pair(color, 4) / 255.0f;
		a = _parse_hex_pair(color, 6) / 255.0f;
	} else {
		ERR_FAIL_V_MSG(Color(), "Invalid color code: " + p_rgba + ".");
	}

	ERR_FAIL_COND_V_MSG(r < 0.0f, Color(), "Invalid color code: " + p_rgba + ".");
	ERR_FAIL_COND_V_MSG(g < 0.0f, Color(), "Invalid color code: " + p_rgba + ".");
	ERR_FAIL_COND_V_MSG(b < 0.0f, Color(), "Invalid color code: " + p_rgba + ".");
	ERR_FAIL_COND_V_MSG(a < 0.0f, Color(), "Invalid color code: " + p_rgba + ".");

	return Color(r, g, b, a);
}

bool Color::html_is_valid(const String &p_color) {
	String color = p_color;
	if (color.is_empty()) {
		return false;
	}
	if (color[0] == '#') {
		color = color.substr(1);
	}

	const int len = color.length();
	if (!(len == 3 || len == 4 || len == 6 || len == 8)) {
		return false;
	}
	for (int i = 0; i < len; i++) {
		if (_parse_hex_digit(color, i) == -1) {
			return false;
		}
	}
	return true;
}

String Color::to_html(bool p_alpha) const {
	String txt;
	txt += _to_hex_pair(r);
	txt += _to_hex_pair(g);
	txt += _to_hex_pair(b);
	if (p_alpha) {
		txt += _to_hex_pair(a);
	}
	return txt;
}

Color Color::named(const String &p_name) {
	const int idx = find_named_color(p_name);
	if (idx == -1) {
		ERR_FAIL_V_MSG(Color(), "Invalid color name: " + p_name + ".");
	}
	return named_colors[idx].color;
}

Color Color::named(const String &p_name, const Color &p_default) {
	const int idx = find_named_color(p_name);
	if (idx == -1) {
		return p_default;
	}
	return named_colors[idx].color;
}

int Color::find_named_color(const String &p_name) {
	const String name = p_name.remove_chars(" -_'.").to_upper();
	const int *idx = _name_index().getptr(name);
	return idx ? *idx : -1;
}

int Color::get_named_color_count() {
	return NAMED_COLOR_COUNT;
}

String Color::get_named_color_name(int p_idx) {
	if (unlikely(uint32_t(p_idx) >= uint32_t(get_named_color_count()))) {
		err_print_index_error(FUNCTION_STR, __FILE__, __LINE__, p_idx, get_named_color_count(), "p_idx", "get_named_color_count()");
		return String();
	}
	return named_colors[p_idx].name;
}

Color Color::get_named_color(int p_idx) {
	if (unlikely(uint32_t(p_idx) >= uint32_t(get_named_color_count()))) {
		err_print_index_error(FUNCTION_STR, __FILE__, __LINE__, p_idx, get_named_color_count(), "p_idx", "get_named_color_count()");
		return Color();
	}
	return named_colors[p_idx].color;
}

Color Color::from_string(const String &p_string, const Color &p_default) {
	if (html_is_valid(p_string)) {
		return html(p_string);
	}
	return named(p_string, p_default);
}

Color::Color(const String &p_code) {
	if (html_is_valid(p_code)) {
		*this = html(p_code);
	} else {
		*this = named(p_code);
	}
}

Color::operator String() const {
	return "(" + String::num(r, 4) + ", " + String::num(g, 4) + ", " + String::num(b, 4) + ", " + String::num(a, 4) + ")";
}
