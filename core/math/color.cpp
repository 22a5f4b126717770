#include "core/math/color.h"

// Packing, HSV, sRGB transfer and RGBE decoding. The text forms (HTML codes,
// named colours) live in color_html.cpp; Okhsl and Okhsv in color_ok.cpp.

namespace {

// c * p_scale rounded half away from zero, cut to its low bits (no clamping:
// out-of-range components wrap).
_FORCE_INLINE_ uint64_t _pack_component(float p_c, float p_scale) {
	const float v = Math::round(p_c * p_scale);
	// Values beyond the int32 range (and NaN) have no defined packing; pin them.
	return uint64_t(int64_t(Math::trunc_to_int32(v)));
}

} // namespace

uint32_t Color::to_argb32() const {
	uint32_t c = uint32_t(_pack_component(a, 255.0f) & 0xFF);
	c <<= 8;
	c |= uint32_t(_pack_component(r, 255.0f) & 0xFF);
	c <<= 8;
	c |= uint32_t(_pack_component(g, 255.0f) & 0xFF);
	c <<= 8;
	c |= uint32_t(_pack_component(b, 255.0f) & 0xFF);
	return c;
}

uint32_t Color::to_abgr32() const {
	uint32_t c = uint32_t(_pack_component(a, 255.0f) & 0xFF);
	c <<= 8;
	c |= uint32_t(_pack_component(b, 255.0f) & 0xFF);
	c <<= 8;
	c |= uint32_t(_pack_component(g, 255.0f) & 0xFF);
	c <<= 8;
	c |= uint32_t(_pack_component(r, 255.0f) & 0xFF);
	return c;
}

uint32_t Color::to_rgba32() const {
	uint32_t c = uint32_t(_pack_component(r, 255.0f) & 0xFF);
	c <<= 8;
	c |= uint32_t(_pack_component(g, 255.0f) & 0xFF);
	c <<= 8;
	c |= uint32_t(_pack_component(b, 255.0f) & 0xFF);
	c <<= 8;
	c |= uint32_t(_pack_component(a, 255.0f) & 0xFF);
	return c;
}

uint64_t Color::to_abgr64() const {
	uint64_t c = _pack_component(a, 65535.0f) & 0xFFFF;
	c <<= 16;
	c |= _pack_component(b, 65535.0f) & 0xFFFF;
	c <<= 16;
	c |= _pack_component(g, 65535.0f) & 0xFFFF;
	c <<= 16;
	c |= _pack_component(r, 65535.0f) & 0xFFFF;
	return c;
}

uint64_t Color::to_argb64() const {
	uint64_t c = _pack_component(a, 65535.0f) & 0xFFFF;
	c <<= 16;
	c |= _pack_component(r, 65535.0f) & 0xFFFF;
	c <<= 16;
	c |= _pack_component(g, 65535.0f) & 0xFFFF;
	c <<= 16;
	c |= _pack_component(b, 65535.0f) & 0xFFFF;
	return c;
}

uint64_t Color::to_rgba64() const {
	uint64_t c = _pack_component(r, 65535.0f) & 0xFFFF;
	c <<= 16;
	c |= _pack_component(g, 65535.0f) & 0xFFFF;
	c <<= 16;
	c |= _pack_component(b, 65535.0f) & 0xFFFF;
	c <<= 16;
	c |= _pack_component(a, 65535.0f) & 0xFFFF;
	return c;
}

float Color::get_h() const {
	float min = MIN(r, g);
	min = MIN(min, b);
	float max = MAX(r, g);
	max = MAX(max, b);

	const float delta = max - min;
	if (delta == 0.0f) {
		return 0.0f;
	}

	float h;
	if (r == max) {
		h = (g - b) / delta; // Between yellow and magenta.
	} else if (g == max) {
		h = 2 + (b - r) / delta; // Between cyan and yellow.
	} else {
		h = 4 + (r - g) / delta; // Between magenta and cyan.
	}

	h /= 6.0f;
	if (h < 0.0f) {
		h += 1.0f;
	}
	return h;
}

float Color::get_s() const {
	float min = MIN(r, g);
	min = MIN(min, b);
	float max = MAX(r, g);
	max = MAX(max, b);
	const float delta = max - min;
	return (max != 0.0f) ? (delta / max) : 0.0f;
}

float Color::get_v() const {
	float max = MAX(r, g);
	max = MAX(max, b);
	return max;
}

void Color::set_hsv(float p_h, float p_s, float p_v, float p_alpha) {
	a = p_alpha;
	if (p_s == 0.0f) {
		// Achromatic (grey).
		r = g = b = p_v;
		return;
	}

	p_h *= 6.0f;
	p_h = Math::fmod(p_h, 6.0f);
	// A NaN sector (NaN or infinite hue) has no integer value: send it to the
	// last case with the other out-of-range sectors.
	const float sector = Math::floor(p_h);
	const int i = Math::is_nan(sector) ? -1 : int(sector);

	const float f = p_h - float(i);
	const float p = p_v * (1.0f - p_s);
	const float q = p_v * (1.0f - p_s * f);
	const float t = p_v * (1.0f - p_s * (1.0f - f));

	switch (i) {
		case 0: // Red is the dominant colour.
			r = p_v;
			g = t;
			b = p;
			break;
		case 1: // Green is the dominant colour.
			r = q;
			g = p_v;
			b = p;
			break;
		case 2:
			r = p;
			g = p_v;
			b = t;
			break;
		case 3: // Blue is the dominant colour.
			r = p;
			g = q;
			b = p_v;
			break;
		case 4:
			r = t;
			g = p;
			b = p_v;
			break;
		default: // (5) Red is the dominant colour; also the negative sectors.
			r = p_v;
			g = p;
			b = q;
			break;
	}
}

Color Color::from_hsv(float p_h, float p_s, float p_v, float p_alpha) {
	Color c;
	c.set_hsv(p_h, p_s, p_v, p_alpha);
	return c;
}

Color Color::clamp(const Color &p_min, const Color &p_max) const {
	return Color(
			CLAMP(r, p_min.r, p_max.r),
			CLAMP(g, p_min.g, p_max.g),
			CLAMP(b, p_min.b, p_max.b),
			CLAMP(a, p_min.a, p_max.a));
}

Color Color::srgb_to_linear() const {
	const auto convert = [](float p_c) -> float {
		if (p_c < 0.04045f) {
			return p_c * 0.07739938f;
		}
		return Math::pow(float((double(p_c) + 0.055) * (1.0 / 1.055)), 2.4f);
	};
	return Color(convert(r), convert(g), convert(b), a);
}

Color Color::linear_to_srgb() const {
	const auto convert = [](float p_c) -> float {
		if (p_c < 0.0031308f) {
			return 12.92f * p_c;
		}
		return float(1.055 * double(Math::pow(p_c, 0.41666666f)) - 0.055);
	};
	return Color(convert(r), convert(g), convert(b), a);
}

Color Color::hex(uint32_t p_hex) {
	const float a = float(p_hex & 0xFF) / 255.0f;
	p_hex >>= 8;
	const float b = float(p_hex & 0xFF) / 255.0f;
	p_hex >>= 8;
	const float g = float(p_hex & 0xFF) / 255.0f;
	p_hex >>= 8;
	const float r = float(p_hex & 0xFF) / 255.0f;
	return Color(r, g, b, a);
}

Color Color::hex64(uint64_t p_hex) {
	const float a = float(p_hex & 0xFFFF) / 65535.0f;
	p_hex >>= 16;
	const float b = float(p_hex & 0xFFFF) / 65535.0f;
	p_hex >>= 16;
	const float g = float(p_hex & 0xFFFF) / 65535.0f;
	p_hex >>= 16;
	const float r = float(p_hex & 0xFFFF) / 65535.0f;
	return Color(r, g, b, a);
}

Color Color::from_rgbe9995(uint32_t p_rgbe) {
	const float r = float(p_rgbe & 0x1ff);
	const float g = float((p_rgbe >> 9) & 0x1ff);
	const float b = float((p_rgbe >> 18) & 0x1ff);
	const float e = float(p_rgbe >> 27);
	const float m = Math::pow(2.0f, e - 15.0f - 9.0f);

	const float rd = r * m;
	const float gd = g * m;
	const float bd = b * m;
	return Color(rd, gd, bd, 1.0f);
}

Color Color::from_rgba8(int64_t p_r8, int64_t p_g8, int64_t p_b8, int64_t p_a8) {
	return Color(float(p_r8) / 255.0f, float(p_g8) / 255.0f, float(p_b8) / 255.0f, float(p_a8) / 255.0f);
}
