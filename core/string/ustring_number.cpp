#include "core/string/ustring.h"

#include "core/error/error_macros.h"
#include "core/string/char_utils.h"
#include "core/string/runtime_translate.h"
#include "core/string/ustring_grisu.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>

// Numbers to text and text to numbers.

static constexpr double TWO_POW_63 = 9223372036854775808.0;

// Numbers to text.

String String::num(double p_num, int p_decimals) {
	if (std::isnan(p_num)) {
		return "nan";
	}
	if (std::isinf(p_num)) {
		return std::signbit(p_num) ? "-inf" : "inf";
	}

	char format[16];
	if (p_decimals >= 0) {
		snprintf(format, sizeof(format), "%%.%dlf", MIN(p_decimals, 32));
	} else {
		const double abs_num = std::fabs(p_num);
		if (abs_num <= 10) {
			snprintf(format, sizeof(format), "%%.14lf");
		} else {
			const int d = 14 - int(std::floor(std::log10(abs_num)));
			if (d < 0) {
				snprintf(format, sizeof(format), "%%lf");
			} else {
				snprintf(format, sizeof(format), "%%.%dlf", MIN(d, 32));
			}
		}
	}

	// Worst case: sign, 309 integral digits of the largest double, '.', 32
	// decimals and the NUL (344 bytes).
	char buf[384];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
	const int written = snprintf(buf, sizeof(buf), format, p_num);
#pragma GCC diagnostic pop
	ERR_FAIL_COND_V(written < 0 || written >= int(sizeof(buf)), String());

	int len = written;
	if (memchr(buf, '.', size_t(len)) != nullptr) {
		while (len > 1 && buf[len - 1] == '0') {
			len--;
		}
		if (buf[len - 1] == '.') {
			buf[len++] = '0';
		}
	}
	return String(buf, len);
}

String String::num_real(double p_num, bool p_trailing) {
	if (std::isnan(p_num) || std::isinf(p_num)) {
		return num(p_num, 0);
	}
	const double abs_num = std::fabs(p_num);
	if (abs_num < TWO_POW_63) {
		if (p_num == double(int64_t(p_num))) {
			return p_trailing ? num_int64(int64_t(p_num)) + ".0" : num_int64(int64_t(p_num));
		}
	} else {
		// Beyond the 64-bit range every double is integral; the fixed notation
		// prints it exactly without converting to an integer type.
		return p_trailing ? num(p_num, 0) + ".0" : num(p_num, 0);
	}
	int decimals = 14;
	if (abs_num > 10) {
		decimals = 14 - int(std::floor(std::log10(abs_num)));
	}
	return num(p_num, decimals);
}

String String::num_real(float p_num, bool p_trailing) {
	if (std::isnan(p_num) || std::isinf(p_num)) {
		return num(double(p_num), 0);
	}
	const float abs_num = std::fabs(p_num);
	if (abs_num < float(TWO_POW_63)) {
		if (p_num == float(int64_t(p_num))) {
			return p_trailing ? num_int64(int64_t(p_num)) + ".0" : num_int64(int64_t(p_num));
		}
	} else {
		return p_trailing ? num(double(p_num), 0) + ".0" : num(double(p_num), 0);
	}
	int decimals = 6;
	if (abs_num > 10) {
		decimals = 6 - int(std::floor(std::log10(abs_num)));
	}
	return num(double(p_num), decimals);
}

// Lays out k digits with the decimal point after the first n of them.
static String _scientific_layout(bool p_negative, const char *p_digits, int p_k, int p_exponent) {
	char buf[64];
	int pos = 0;
	if (p_negative) {
		buf[pos++] = '-';
	}
	const int n = p_k + p_exponent;
	if (p_k <= n && n <= 15) {
		memcpy(buf + pos, p_digits, size_t(p_k));
		pos += p_k;
		for (int i = p_k; i < n; i++) {
			buf[pos++] = '0';
		}
	} else if (0 < n && n <= 15) {
		memcpy(buf + pos, p_digits, size_t(n));
		pos += n;
		buf[pos++] = '.';
		memcpy(buf + pos, p_digits + n, size_t(p_k - n));
		pos += p_k - n;
	} else if (-3 <= n && n <= 0) {
		buf[pos++] = '0';
		buf[pos++] = '.';
		for (int i = 0; i < -n; i++) {
			buf[pos++] = '0';
		}
		memcpy(buf + pos, p_digits, size_t(p_k));
		pos += p_k;
	} else {
		buf[pos++] = p_digits[0];
		if (p_k > 1) {
			buf[pos++] = '.';
			memcpy(buf + pos, p_digits + 1, size_t(p_k - 1));
			pos += p_k - 1;
		}
		buf[pos++] = 'e';
		int e = n - 1;
		buf[pos++] = e < 0 ? '-' : '+';
		e = e < 0 ? -e : e;
		if (e >= 100) {
			buf[pos++] = char('0' + e / 100);
			e %= 100;
		}
		buf[pos++] = char('0' + e / 10);
		buf[pos++] = char('0' + e % 10);
	}
	return String(buf, pos);
}

String String::num_scientific(double p_num) {
	if (std::isnan(p_num) || std::isinf(p_num)) {
		return num(p_num, 0);
	}
	const bool negative = std::signbit(p_num);
	if (p_num == 0) {
		return negative ? "-0" : "0";
	}
	char digits[32];
	int exponent = 0;
	const int k = grisu2_digits(std::fabs(p_num), digits, exponent);
	return _scientific_layout(negative, digits, k, exponent);
}

String String::num_scientific(float p_num) {
	if (std::isnan(p_num) || std::isinf(p_num)) {
		return num(double(p_num), 0);
	}
	const bool negative = std::signbit(p_num);
	if (p_num == 0) {
		return negative ? "-0" : "0";
	}
	char digits[32];
	int exponent = 0;
	const int k = grisu2_digits(std::fabs(p_num), digits, exponent);
	return _scientific_layout(negative, digits, k, exponent);
}

template <typename U>
static String _num_digits(U p_magnitude, bool p_negative, int p_base, bool p_capitalize) {
	char buf[80];
	int pos = int(sizeof(buf));
	const char ten = p_capitalize ? 'A' : 'a';
	do {
		const int d = int(p_magnitude % U(p_base));
		buf[--pos] = char(d < 10 ? '0' + d : ten + d - 10);
		p_magnitude /= U(p_base);
	} while (p_magnitude != 0);
	if (p_negative) {
		buf[--pos] = '-';
	}
	return String(buf + pos, int(sizeof(buf)) - pos);
}

String String::num_int64(int64_t p_num, int p_base, bool p_capitalize_hex) {
	const int base = p_base;
	ERR_FAIL_COND_V_MSG(base < 2 || base > 36, "", String("Cannot convert to base ") + itos(base) + ", since the value is " + (base < 2 ? "less than 2." : "greater than 36."));
	// The magnitude in unsigned arithmetic also covers the most negative value.
	const uint64_t magnitude = p_num < 0 ? uint64_t(0) - uint64_t(p_num) : uint64_t(p_num);
	return _num_digits<uint64_t>(magnitude, p_num < 0, base, p_capitalize_hex);
}

String String::num_uint64(uint64_t p_num, int p_base, bool p_capitalize_hex) {
	const int base = p_base;
	ERR_FAIL_COND_V_MSG(base < 2 || base > 36, "", String("Cannot convert to base ") + itos(base) + ", since the value is " + (base < 2 ? "less than 2." : "greater than 36."));
	return _num_digits<uint64_t>(p_num, false, base, p_capitalize_hex);
}

int String::num_characters(int64_t p_int) {
	int r = 1;
	if (p_int < 0) {
		r += 1;
		if (p_int == INT64_MIN) {
			p_int++; // Same digit count, no overflow on negation.
		}
		p_int = -p_int;
	}
	while (p_int >= 10) {
		p_int /= 10;
		r++;
	}
	return r;
}

String String::humanize_size(uint64_t p_size) {
	if (p_size <= 1024) {
		return num_uint64(p_size) + " " + runtime_translate("B");
	}
	static const char *units[] = { "KiB", "MiB", "GiB", "TiB", "PiB", "EiB" };
	int unit = 0;
	uint64_t divisor = 1024;
	uint64_t bound = uint64_t(1024) * 1024;
	while (unit < 5 && p_size > bound) {
		unit++;
		divisor *= 1024;
		bound = unit < 5 ? bound * 1024 : bound;
	}
	const uint64_t quotient = p_size / divisor;
	int digits = quotient <= 99 ? 2 : (quotient <= 1023 ? 1 : 0);
	if (unit == 5) {
		digits = 2;
	}
	return num(double(p_size) / double(divisor)).pad_decimals(digits) + " " + runtime_translate(units[unit]);
}

// Text to numbers.

static constexpr uint64_t INT64_MAX_DIV_10 = 922337203685477580ULL;

// Overflow reports name the text, but only its start: a megabyte of digits
// would otherwise make a megabyte-long report line.
static String _overflow_quote(const String &p_text) {
	constexpr int QUOTED_LIMIT = 64;
	if (p_text.length() <= QUOTED_LIMIT) {
		return p_text;
	}
	return p_text.substr(0, QUOTED_LIMIT) + "...";
}

static _FORCE_INLINE_ int64_t _apply_sign(uint64_t p_magnitude, bool p_negative) {
	return p_negative ? int64_t(uint64_t(0) - p_magnitude) : int64_t(p_magnitude);
}

// Decimal digits anywhere in the range; '-' before the first non-zero digit
// flips the sign. p_whole gives the text named in an overflow report.
template <typename T, typename W>
static int64_t _to_int(const T *p_str, int p_len, W p_whole) {
	uint64_t integer = 0;
	int64_t sign = 1;
	for (int i = 0; i < p_len; i++) {
		const char32_t c = char32_t(p_str[i]);
		if (c >= '0' && c <= '9') {
			const bool positive = sign == 1;
			const bool overflow = integer > INT64_MAX_DIV_10 || (integer == INT64_MAX_DIV_10 && ((positive && c > '7') || (!positive && c > '8')));
			ERR_FAIL_COND_V_MSG(overflow, positive ? 9223372036854775807LL : (-9223372036854775807LL - 1), String("Cannot represent ") + _overflow_quote(p_whole()) + " as a 64-bit signed integer, since the value is " + (positive ? "too large." : "too small."));
			integer = integer * 10 + (c - '0');
		} else if (c == '-' && integer == 0) {
			sign = -sign;
		}
	}
	return _apply_sign(integer, sign == -1);
}

int64_t String::to_int() const {
	const int len = length();
	if (len == 0) {
		return 0;
	}
	const char32_t *s = get_data();
	int end = 0;
	while (end < len && s[end] != '.') {
		end++;
	}
	return _to_int(s, end, [this]() { return *this; });
}

int64_t String::to_int(const char *p_str, int p_len) {
	if (p_str == nullptr) {
		return 0;
	}
	int end = p_len;
	if (p_len < 0) {
		end = 0;
		while (p_str[end] != 0 && p_str[end] != '.') {
			end++;
		}
	}
	return _to_int(p_str, end, [p_str]() { return String(p_str); });
}

int64_t String::to_int(const char16_t *p_str, int p_len) {
	if (p_str == nullptr) {
		return 0;
	}
	int end = p_len;
	if (p_len < 0) {
		end = 0;
		while (p_str[end] != 0 && p_str[end] != '.') {
			end++;
		}
	}
	return _to_int(p_str, end, [p_str]() { return String(p_str); });
}

int64_t String::to_int(const char32_t *p_str, int p_len, bool p_clamp) {
	if (p_str == nullptr || p_len == 0 || p_str[0] == 0) {
		return 0;
	}
	int64_t sign = 1;
	uint64_t integer = 0;
	bool started = false;
	for (int i = 0; (p_len < 0 || i < p_len) && p_str[i] != 0; i++) {
		const char32_t c = p_str[i];
		const bool digit = c >= '0' && c <= '9';
		if (!started) {
			if (c == '-') {
				sign = -1;
				started = true;
				continue;
			}
			if (c == '+') {
				started = true;
				continue;
			}
			if (!digit) {
				continue;
			}
			started = true;
		} else if (!digit) {
			break;
		}
		const bool overflow = integer > INT64_MAX_DIV_10 || (integer == INT64_MAX_DIV_10 && ((sign == 1 && c > '7') || (sign == -1 && c > '8')));
		if (overflow) {
			if (p_clamp) {
				return sign == 1 ? INT64_MAX : INT64_MIN;
			}
			int scanned = 0;
			while ((p_len < 0 || scanned < p_len) && p_str[scanned] != 0) {
				scanned++;
			}
			ERR_FAIL_V_MSG(sign == 1 ? 9223372036854775807LL : (-9223372036854775807LL - 1), String("Cannot represent ") + _overflow_quote(String(p_str, MIN(scanned, 65))) + " as a 64-bit signed integer, since the value is " + (sign == 1 ? "too large." : "too small."));
		}
		integer = integer * 10 + (c - '0');
	}
	return _apply_sign(integer, sign == -1);
}

int64_t String::hex_to_int() const {
	const int len = length();
	if (len == 0) {
		return 0;
	}
	const char32_t *s = get_data();
	int64_t sign = 1;
	if (*s == '-') {
		sign = -1;
		s++;
	}
	if (len > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
		s += 2;
	}
	uint64_t hex = 0;
	for (; *s != 0; s++) {
		const char32_t c = *s;
		const int n = hex_digit_value(c);
		if (n < 0) {
			char code[16];
			snprintf(code, sizeof(code), "%04X", unsigned(c));
			ERR_FAIL_V_MSG(0, String("Invalid hexadecimal notation character \"") + c + "\" (U+" + code + ") in string \"" + *this + "\".");
		}
		const bool overflow = hex > 0x07FFFFFFFFFFFFFFULL && !(sign == -1 && hex == 0x0800000000000000ULL && n == 0);
		ERR_FAIL_COND_V_MSG(overflow, sign == 1 ? 9223372036854775807LL : (-9223372036854775807LL - 1), String("Cannot represent ") + _overflow_quote(*this) + " as a 64-bit signed integer, since the value is " + (sign == 1 ? "too large." : "too small."));
		hex = hex * 16 + uint64_t(n);
	}
	return _apply_sign(hex, sign == -1);
}

int64_t String::bin_to_int() const {
	const int len = length();
	if (len == 0) {
		return 0;
	}
	const char32_t *s = get_data();
	int64_t sign = 1;
	if (*s == '-') {
		sign = -1;
		s++;
	}
	if (len > 2 && s[0] == '0' && (s[1] == 'b' || s[1] == 'B')) {
		s += 2;
	}
	uint64_t binary = 0;
	for (; *s != 0; s++) {
		const char32_t c = *s;
		if (c != '0' && c != '1') {
			return 0;
		}
		const bool overflow = binary > 0x3FFFFFFFFFFFFFFFULL && !(sign == -1 && binary == 0x4000000000000000ULL && c == '0');
		ERR_FAIL_COND_V_MSG(overflow, sign == 1 ? 9223372036854775807LL : (-9223372036854775807LL - 1), String("Cannot represent ") + _overflow_quote(*this) + " as a 64-bit signed integer, since the value is " + (sign == 1 ? "too large." : "too small."));
		binary = binary * 2 + (c - '0');
	}
	return _apply_sign(binary, sign == -1);
}

// The engine's decimal parser: at most 18 mantissa digits, scaled by a product
// of table powers of ten. Fast, but not always correctly rounded; every
// String::to_float goes through it, so keep its exact results (a "more
// accurate" parser would change values read from existing text).
// Leading blanks (space, tab, newline only) and one sign are accepted; with
// no digit at all nothing is consumed (r_end = p_string) and the result is a
// signed zero. An "e" without digits after it is not part of the number.
template <typename C>
static double built_in_strtod(const C *p_string, C **r_end) {
	static constexpr int max_exponent = 511;
	static constexpr double powers_of_10[] = { 10., 100., 1.0e4, 1.0e8, 1.0e16, 1.0e32, 1.0e64, 1.0e128, 1.0e256 };

	const C *p = p_string;
	while (*p == ' ' || *p == '\t' || *p == '\n') {
		p++;
	}
	bool negative = false;
	if (*p == '-') {
		negative = true;
		p++;
	} else if (*p == '+') {
		p++;
	}

	// Mantissa: digits with at most one '.'.
	int dec_pt = -1;
	int mant_size = 0;
	const C *mant_start = p;
	for (;; mant_size++) {
		const C c = p[mant_size];
		if (c < '0' || c > '9') {
			if (c != '.' || dec_pt >= 0) {
				break;
			}
			dec_pt = mant_size;
		}
	}
	const C *p_exp = p + mant_size; // First character after the mantissa.
	if (dec_pt < 0) {
		dec_pt = mant_size;
	} else {
		mant_size--; // The '.' is not a digit.
	}
	if (mant_size == 0) {
		if (r_end) {
			*r_end = const_cast<C *>(p_string);
		}
		return negative ? -0.0 : 0.0;
	}

	// Digits past the 18th cannot change a double much: they are dropped,
	// and the decimal exponent accounts for where the point was.
	int frac_exp;
	if (mant_size > 18) {
		frac_exp = dec_pt - 18;
		mant_size = 18;
	} else {
		frac_exp = dec_pt - mant_size;
	}

	const C *q = mant_start;
	auto next_digit = [&q]() -> int {
		if (*q == '.') {
			q++;
		}
		return int(*q++ - '0');
	};
	// The digits in two 9-digit halves, each exact in an int, joined in one
	// multiply-add: exact up to 2^53, within one rounding beyond.
	int frac1 = 0;
	for (; mant_size > 9; mant_size--) {
		frac1 = 10 * frac1 + next_digit();
	}
	int frac2 = 0;
	for (; mant_size > 0; mant_size--) {
		frac2 = 10 * frac2 + next_digit();
	}
	double fraction = (1.0e9 * frac1) + frac2;

	const C *end = p_exp;
	int exp = 0;
	bool exp_negative = false;
	if (*p_exp == 'e' || *p_exp == 'E') {
		const C *e = p_exp + 1;
		if (*e == '-') {
			exp_negative = true;
			e++;
		} else if (*e == '+') {
			e++;
		}
		if (*e >= '0' && *e <= '9') {
			while (*e >= '0' && *e <= '9') {
				// Saturate: anything this large is out of range anyway.
				if (exp < 100000) {
					exp = exp * 10 + int(*e - '0');
				}
				e++;
			}
			end = e;
		}
	}
	exp = exp_negative ? frac_exp - exp : frac_exp + exp;

	// 10^|exp| by binary powering over the table (bit i of exp selects
	// 10^(2^i)); a negative exponent divides, which rounds better than
	// multiplying by a reciprocal. Beyond 10^511 every double is out of range,
	// so the exponent is clamped (with a warning) and the result becomes
	// infinity or zero.
	bool divide = false;
	if (exp < 0) {
		divide = true;
		exp = -exp;
	}
	if (exp > max_exponent) {
		exp = max_exponent;
		WARN_PRINT("Exponent too high");
	}
	double dbl_exp = 1.0;
	for (int i = 0; exp != 0; exp >>= 1, i++) {
		if (exp & 1) {
			dbl_exp *= powers_of_10[i];
		}
	}
	// A zero stays zero whatever the exponent: 10^511 overflows to infinity,
	// and 0 x inf (or 0 / inf) must not turn "0e600" into NaN.
	if (fraction != 0.0) {
		fraction = divide ? fraction / dbl_exp : fraction * dbl_exp;
	}

	if (r_end) {
		*r_end = const_cast<C *>(end);
	}
	return negative ? -fraction : fraction;
}

double built_in_strtod(const char *p_string, char **r_end) {
	return built_in_strtod<char>(p_string, r_end);
}

double built_in_strtod(const char16_t *p_string, char16_t **r_end) {
	return built_in_strtod<char16_t>(p_string, r_end);
}

double built_in_strtod(const char32_t *p_string, char32_t **r_end) {
	return built_in_strtod<char32_t>(p_string, r_end);
}

double String::to_float() const {
	if (is_empty()) {
		return 0;
	}
	return built_in_strtod(get_data());
}

double String::to_float(const char *p_str) {
	return built_in_strtod(p_str);
}

double String::to_float(const char16_t *p_str, const char16_t **r_end) {
	return built_in_strtod(p_str, const_cast<char16_t **>(r_end));
}

double String::to_float(const char32_t *p_str, const char32_t **r_end) {
	return built_in_strtod(p_str, const_cast<char32_t **>(r_end));
}

// Predicates.

bool String::is_valid_int() const {
	const int len = length();
	if (len == 0) {
		return false;
	}
	const char32_t *s = get_data();
	int from = 0;
	if (s[0] == '+' || s[0] == '-') {
		from++;
	}
	if (from == len) {
		return false;
	}
	for (int i = from; i < len; i++) {
		if (s[i] < '0' || s[i] > '9') {
			return false;
		}
	}
	return true;
}

bool String::is_valid_hex_number(bool p_with_prefix) const {
	const int len = length();
	if (len == 0) {
		return false;
	}
	const char32_t *s = get_data();
	int from = 0;
	if (s[0] == '+' || s[0] == '-') {
		from++;
	}
	if (p_with_prefix) {
		if (len < from + 3 || s[from] != '0' || s[from + 1] != 'x') {
			return false;
		}
		from += 2;
	}
	if (from == len) {
		return false;
	}
	for (int i = from; i < len; i++) {
		if (!is_hex_digit(s[i])) {
			return false;
		}
	}
	return true;
}

bool String::is_valid_float() const {
	const int len = length();
	if (len == 0) {
		return false;
	}
	const char32_t *s = get_data();
	int from = 0;
	if (s[0] == '+' || s[0] == '-') {
		from++;
	}
	bool exponent_found = false;
	bool period_found = false;
	bool sign_found = false;
	bool exponent_values_found = false;
	bool numbers_found = false;
	for (int i = from; i < len; i++) {
		const char32_t c = s[i];
		if (c >= '0' && c <= '9') {
			if (exponent_found) {
				exponent_values_found = true;
			} else {
				numbers_found = true;
			}
		} else if (numbers_found && !exponent_found && (c == 'e' || c == 'E')) {
			exponent_found = true;
		} else if (!period_found && !exponent_found && c == '.') {
			period_found = true;
		} else if ((c == '-' || c == '+') && exponent_found && !exponent_values_found && !sign_found) {
			sign_found = true;
		} else {
			return false;
		}
	}
	return numbers_found;
}

bool String::is_numeric() const {
	const int len = length();
	if (len == 0) {
		return false;
	}
	const char32_t *s = get_data();
	int from = 0;
	if (s[0] == '-') {
		from++;
	}
	bool dot = false;
	for (int i = from; i < len; i++) {
		if (s[i] == '.') {
			if (dot) {
				return false;
			}
			dot = true;
		} else if (s[i] < '0' || s[i] > '9') {
			return false;
		}
	}
	return true;
}

String String::pad_decimals(int p_digits) const {
	String s = *this;
	const int c = s.find_char('.');
	if (c == -1) {
		if (p_digits <= 0) {
			return s;
		}
		s += ".";
		s += String("0").repeat(p_digits);
		return s;
	}
	if (p_digits <= 0) {
		return s.substr(0, c);
	}
	const int decimals = s.length() - (c + 1);
	if (decimals > p_digits) {
		return s.substr(0, c + p_digits + 1);
	}
	if (decimals < p_digits) {
		s += String("0").repeat(p_digits - decimals);
	}
	return s;
}

String String::pad_zeros(int p_digits) const {
	const int len = length();
	if (len == 0) {
		return *this;
	}
	const char32_t *s = get_data();
	int end = find_char('.');
	if (end == -1) {
		end = len;
	}
	if (end == 0) {
		return *this;
	}
	int begin = 0;
	while (begin < end && (s[begin] < '0' || s[begin] > '9')) {
		begin++;
	}
	const int digits = end - begin;
	if (digits >= p_digits) {
		return *this;
	}
	return insert(begin, String("0").repeat(p_digits - digits));
}

// Shorthands.

String itos(int64_t p_val) {
	return String::num_int64(p_val);
}

String uitos(uint64_t p_val) {
	return String::num_uint64(p_val);
}

String rtos(double p_val) {
	return String::num(p_val);
}

String rtoss(double p_val) {
	return String::num_scientific(p_val);
}
