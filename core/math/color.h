#pragma once

// Colour value: red, green, blue and alpha as single-precision floats. The
// components are not limited to [0, 1]; only the operations that say so clamp.

#include "core/math/math_funcs.h"

class String;

struct [[nodiscard]] Color {
	union {
		struct {
			float r;
			float g;
			float b;
			float a;
		};
		float components[4];
	};

	uint32_t to_rgba32() const;
	uint32_t to_argb32() const;
	uint32_t to_abgr32() const;
	uint64_t to_rgba64() const;
	uint64_t to_argb64() const;
	uint64_t to_abgr64() const;
	String to_html(bool p_alpha = true) const;

	float get_h() const;
	float get_s() const;
	float get_v() const;
	void set_hsv(float p_h, float p_s, float p_v, float p_alpha = 1.0f);
	float get_ok_hsl_h() const;
	float get_ok_hsl_s() const;
	float get_ok_hsl_l() const;
	void set_ok_hsl(float p_h, float p_s, float p_l, float p_alpha = 1.0f);
	void set_ok_hsv(float p_h, float p_s, float p_v, float p_alpha = 1.0f);

	// Packed-byte accessors: round half away from zero, clamp to 0..255.
	int32_t get_r8() const { return CLAMP(Math::trunc_to_int32(Math::round(r * 255.0f)), 0, 255); }
	int32_t get_g8() const { return CLAMP(Math::trunc_to_int32(Math::round(g * 255.0f)), 0, 255); }
	int32_t get_b8() const { return CLAMP(Math::trunc_to_int32(Math::round(b * 255.0f)), 0, 255); }
	int32_t get_a8() const { return CLAMP(Math::trunc_to_int32(Math::round(a * 255.0f)), 0, 255); }
	void set_r8(int32_t p_r8) { r = float(CLAMP(p_r8, 0, 255)) / 255.0f; }
	void set_g8(int32_t p_g8) { g = float(CLAMP(p_g8, 0, 255)) / 255.0f; }
	void set_b8(int32_t p_b8) { b = float(CLAMP(p_b8, 0, 255)) / 255.0f; }
	void set_a8(int32_t p_a8) { a = float(CLAMP(p_a8, 0, 255)) / 255.0f; }

	void set_h(float p_h) { set_hsv(p_h, get_s(), get_v(), a); }
	void set_s(float p_s) { set_hsv(get_h(), p_s, get_v(), a); }
	void set_v(float p_v) { set_hsv(get_h(), get_s(), p_v, a); }
	void set_ok_hsl_h(float p_h) { set_ok_hsl(p_h, get_ok_hsl_s(), get_ok_hsl_l(), a); }
	void set_ok_hsl_s(float p_s) { set_ok_hsl(get_ok_hsl_h(), p_s, get_ok_hsl_l(), a); }
	void set_ok_hsl_l(float p_l) { set_ok_hsl(get_ok_hsl_h(), get_ok_hsl_s(), p_l, a); }

	_FORCE_INLINE_ float &operator[](int p_idx) { return components[p_idx]; }
	_FORCE_INLINE_ const float &operator[](int p_idx) const { return components[p_idx]; }

	bool operator==(const Color &p_color) const { return r == p_color.r && g == p_color.g && b == p_color.b && a == p_color.a; }
	bool operator!=(const Color &p_color) const { return !(*this == p_color); }

	Color operator+(const Color &p_color) const { return Color(r + p_color.r, g + p_color.g, b + p_color.b, a + p_color.a); }
	void operator+=(const Color &p_color) { *this = *this + p_color; }
	Color operator-() const { return Color(1.0f - r, 1.0f - g, 1.0f - b, 1.0f - a); }
	Color operator-(const Color &p_color) const { return Color(r - p_color.r, g - p_color.g, b - p_color.b, a - p_color.a); }
	void operator-=(const Color &p_color) { *this = *this - p_color; }
	Color operator*(const Color &p_color) const { return Color(r * p_color.r, g * p_color.g, b * p_color.b, a * p_color.a); }
	Color operator*(float p_scalar) const { return Color(r * p_scalar, g * p_scalar, b * p_scalar, a * p_scalar); }
	void operator*=(const Color &p_color) { *this = *this * p_color; }
	void operator*=(float p_scalar) { *this = *this * p_scalar; }
	Color operator/(const Color &p_color) const { return Color(r / p_color.r, g / p_color.g, b / p_color.b, a / p_color.a); }
	Color operator/(float p_scalar) const { return Color(r / p_scalar, g / p_scalar, b / p_scalar, a / p_scalar); }
	void operator/=(const Color &p_color) { *this = *this / p_color; }
	void operator/=(float p_scalar) { *this = *this / p_scalar; }

	bool is_equal_approx(const Color &p_color) const {
		return Math::is_equal_approx(r, p_color.r) && Math::is_equal_approx(g, p_color.g) && Math::is_equal_approx(b, p_color.b) && Math::is_equal_approx(a, p_color.a);
	}
	bool is_same(const Color &p_color) const {
		return Math::is_same(r, p_color.r) && Math::is_same(g, p_color.g) && Math::is_same(b, p_color.b) && Math::is_same(a, p_color.a);
	}

	Color clamp(const Color &p_min = Color(0, 0, 0, 0), const Color &p_max = Color(1, 1, 1, 1)) const;
	void invert() {
		r = 1.0f - r;
		g = 1.0f - g;
		b = 1.0f - b;
	}
	Color inverted() const {
		Color c = *this;
		c.invert();
		return c;
	}
	float get_luminance() const { return 0.2126f * r + 0.7152f * g + 0.0722f * b; }
	Color lerp(const Color &p_to, float p_weight) const {
		return Color(Math::lerp(r, p_to.r, p_weight), Math::lerp(g, p_to.g, p_weight), Math::lerp(b, p_to.b, p_weight), Math::lerp(a, p_to.a, p_weight));
	}
	Color darkened(float p_amount) const {
		Color res = *this;
		res.r = res.r * (1.0f - p_amount);
		res.g = res.g * (1.0f - p_amount);
		res.b = res.b * (1.0f - p_amount);
		return res;
	}
	Color lightened(float p_amount) const {
		Color res = *this;
		res.r = res.r + (1.0f - res.r) * p_amount;
		res.g = res.g + (1.0f - res.g) * p_amount;
		res.b = res.b + (1.0f - res.b) * p_amount;
		return res;
	}
	// p_over drawn over this colour.
	Color blend(const Color &p_over) const {
		Color res;
		const float sa = 1.0f - p_over.a;
		res.a = a * sa + p_over.a;
		if (res.a == 0) {
			return Color(0, 0, 0, 0);
		}
		res.r = (r * a * sa + p_over.r * p_over.a) / res.a;
		res.g = (g * a * sa + p_over.g * p_over.a) / res.a;
		res.b = (b * a * sa + p_over.b * p_over.a) / res.a;
		return res;
	}

	Color srgb_to_linear() const;
	Color linear_to_srgb() const;

	static Color hex(uint32_t p_hex);
	static Color hex64(uint64_t p_hex);
	static Color html(const String &p_rgba);
	static bool html_is_valid(const String &p_color);
	static int find_named_color(const String &p_name);
	static int get_named_color_count();
	static String get_named_color_name(int p_idx);
	static Color get_named_color(int p_idx);
	static Color named(const String &p_name);
	static Color named(const String &p_name, const Color &p_default);
	static Color from_string(const String &p_string, const Color &p_default);
	static Color from_hsv(float p_h, float p_s, float p_v, float p_alpha = 1.0f);
	static Color from_ok_hsl(float p_h, float p_s, float p_l, float p_alpha = 1.0f);
	static Color from_ok_hsv(float p_h, float p_s, float p_v, float p_alpha = 1.0f);
	static Color from_rgbe9995(uint32_t p_rgbe);
	static Color from_rgba8(int64_t p_r8, int64_t p_g8, int64_t p_b8, int64_t p_a8 = 255);

	// The text form parses codes first and names second, reporting unknown names.
	Color(const String &p_code);

	operator String() const;

	constexpr Color() :
			r(0), g(0), b(0), a(1) {}
	constexpr Color(float p_r, float p_g, float p_b, float p_a) :
			r(p_r), g(p_g), b(p_b), a(p_a) {}
	constexpr Color(float p_r, float p_g, float p_b) :
			r(p_r), g(p_g), b(p_b), a(1) {}
	constexpr Color(const Color &p_c, float p_a) :
			r(p_c.r), g(p_c.g), b(p_c.b), a(p_a) {}
	constexpr Color(const Color &p_c) = default;
	Color &operator=(const Color &p_c) = default;
};

_FORCE_INLINE_ Color operator*(float p_scalar, const Color &p_color) { return p_color * p_scalar; }
