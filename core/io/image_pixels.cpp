// The colour codec: one pixel of each uncompressed format to and from a
// Color. Every operation that reads or writes pixels through colours goes
// through here, so the rounding rules (truncation, clamping) hold for all.

#include "core/io/image.h"

#include "core/error/error_macros.h"
#include "core/math/half_float.h"

#include <cstring>

namespace {

// The stored integer for a component in 0..p_max: the product in double
// precision, clamped, truncated toward zero; NaN gives 0.
_FORCE_INLINE_ uint32_t quantize(float p_component, uint32_t p_max) {
	const double v = double(p_component) * double(p_max);
	if (!(v > 0.0)) {
		return 0;
	}
	return v > double(p_max) ? p_max : uint32_t(v);
}

// The 16-bit integer formats store the value itself, unscaled.
_FORCE_INLINE_ uint16_t quantize_integer(float p_component) {
	if (!(p_component > 0.0f)) {
		return 0;
	}
	return p_component > 65535.0f ? 65535 : uint16_t(p_component);
}

_FORCE_INLINE_ float unorm8(uint8_t p_v) {
	return float(p_v / 255.0);
}

_FORCE_INLINE_ uint16_t load_u16(const uint8_t *p_ptr) {
	return uint16_t(p_ptr[0] | (p_ptr[1] << 8));
}

_FORCE_INLINE_ void store_u16(uint8_t *p_ptr, uint32_t p_v) {
	p_ptr[0] = uint8_t(p_v & 0xff);
	p_ptr[1] = uint8_t((p_v >> 8) & 0xff);
}

_FORCE_INLINE_ uint32_t load_u32(const uint8_t *p_ptr) {
	return uint32_t(p_ptr[0]) | (uint32_t(p_ptr[1]) << 8) | (uint32_t(p_ptr[2]) << 16) | (uint32_t(p_ptr[3]) << 24);
}

_FORCE_INLINE_ void store_u32(uint8_t *p_ptr, uint32_t p_v) {
	p_ptr[0] = uint8_t(p_v & 0xff);
	p_ptr[1] = uint8_t((p_v >> 8) & 0xff);
	p_ptr[2] = uint8_t((p_v >> 16) & 0xff);
	p_ptr[3] = uint8_t((p_v >> 24) & 0xff);
}

_FORCE_INLINE_ float load_float(const uint8_t *p_ptr) {
	const uint32_t bits = load_u32(p_ptr);
	float v;
	memcpy(&v, &bits, sizeof(v));
	return v;
}

_FORCE_INLINE_ void store_float(uint8_t *p_ptr, float p_v) {
	uint32_t bits;
	memcpy(&bits, &p_v, sizeof(bits));
	store_u32(p_ptr, bits);
}

uint32_t float_bits(float p_v) {
	uint32_t bits;
	memcpy(&bits, &p_v, sizeof(bits));
	return bits;
}

float bits_float(uint32_t p_bits) {
	float v;
	memcpy(&v, &p_bits, sizeof(v));
	return v;
}

} // namespace

uint32_t pack_rgbe9995(const Color &p_color) {
	constexpr float max_value = 65408.0f; // 0x1FF * 2^7
	auto clamp_component = [](float p_v) { return p_v < 0.0f ? 0.0f : (p_v > max_value ? max_value : p_v); };
	const float red = clamp_component(p_color.r);
	const float green = clamp_component(p_color.g);
	const float blue = clamp_component(p_color.b);
	float largest = MAX(MAX(red, green), MAX(blue, 1.0f / 65536.0f));

	// Adding a power of two that leaves exactly nine bits of the largest
	// component in the low mantissa rounds all three to that scale at once.
	const uint32_t exponent_bits = (float_bits(largest) + 0x07804000u) & 0x7f800000u;
	const float scale = bits_float(exponent_bits);
	const uint32_t r = float_bits(red + scale);
	const uint32_t g = float_bits(green + scale);
	const uint32_t b = float_bits(blue + scale);
	return ((exponent_bits << 4) + 0x10000000u) | (b << 18) | (g << 9) | (r & 0x1ffu);
}

Color Image::_get_color_at_ofs(const uint8_t *p_ptr, uint32_t p_ofs) const {
	const uint8_t *p = p_ptr + size_t(p_ofs) * get_format_pixel_size(format);
	switch (format) {
		case FORMAT_L8: {
			const float l = unorm8(p[0]);
			return Color(l, l, l, 1);
		}
		case FORMAT_LA8: {
			const float l = unorm8(p[0]);
			return Color(l, l, l, unorm8(p[1]));
		}
		case FORMAT_R8:
			return Color(unorm8(p[0]), 0, 0, 1);
		case FORMAT_RG8:
			return Color(unorm8(p[0]), unorm8(p[1]), 0, 1);
		case FORMAT_RGB8:
			return Color(unorm8(p[0]), unorm8(p[1]), unorm8(p[2]), 1);
		case FORMAT_RGBA8:
			return Color(unorm8(p[0]), unorm8(p[1]), unorm8(p[2]), unorm8(p[3]));
		case FORMAT_RGBA4444: {
			const uint16_t u = load_u16(p);
			return Color(float(((u >> 12) & 0xf) / 15.0), float(((u >> 8) & 0xf) / 15.0), float(((u >> 4) & 0xf) / 15.0), float((u & 0xf) / 15.0));
		}
		case FORMAT_RGB565: {
			const uint16_t u = load_u16(p);
			return Color(float(((u >> 11) & 0x1f) / 31.0), float(((u >> 5) & 0x3f) / 63.0), float((u & 0x1f) / 31.0), 1);
		}
		case FORMAT_RF:
			return Color(load_float(p), 0, 0, 1);
		case FORMAT_RGF:
			return Color(load_float(p), load_float(p + 4), 0, 1);
		case FORMAT_RGBF:
			return Color(load_float(p), load_float(p + 4), load_float(p + 8), 1);
		case FORMAT_RGBAF:
			return Color(load_float(p), load_float(p + 4), load_float(p + 8), load_float(p + 12));
		case FORMAT_RH:
			return Color(Math::half_bits_to_float(load_u16(p)), 0, 0, 1);
		case FORMAT_RGH:
			return Color(Math::half_bits_to_float(load_u16(p)), Math::half_bits_to_float(load_u16(p + 2)), 0, 1);
		case FORMAT_RGBH:
			return Color(Math::half_bits_to_float(load_u16(p)), Math::half_bits_to_float(load_u16(p + 2)), Math::half_bits_to_float(load_u16(p + 4)), 1);
		case FORMAT_RGBAH:
			return Color(Math::half_bits_to_float(load_u16(p)), Math::half_bits_to_float(load_u16(p + 2)), Math::half_bits_to_float(load_u16(p + 4)), Math::half_bits_to_float(load_u16(p + 6)));
		case FORMAT_RGBE9995:
			return Color::from_rgbe9995(load_u32(p));
		case FORMAT_R16:
			return Color(load_u16(p) / 65535.0f, 0, 0, 1);
		case FORMAT_RG16:
			return Color(load_u16(p) / 65535.0f, load_u16(p + 2) / 65535.0f, 0, 1);
		case FORMAT_RGB16:
			return Color(load_u16(p) / 65535.0f, load_u16(p + 2) / 65535.0f, load_u16(p + 4) / 65535.0f, 1);
		case FORMAT_RGBA16:
			return Color(load_u16(p) / 65535.0f, load_u16(p + 2) / 65535.0f, load_u16(p + 4) / 65535.0f, load_u16(p + 6) / 65535.0f);
		case FORMAT_R16I:
			return Color(load_u16(p), 0, 0, 1);
		case FORMAT_RG16I:
			return Color(load_u16(p), load_u16(p + 2), 0, 1);
		case FORMAT_RGB16I:
			return Color(load_u16(p), load_u16(p + 2), load_u16(p + 4), 1);
		case FORMAT_RGBA16I:
			return Color(load_u16(p), load_u16(p + 2), load_u16(p + 4), load_u16(p + 6));
		default:
			ERR_FAIL_V_MSG(Color(), "Can't get_pixel() on compressed image, sorry.");
	}
}

void Image::_set_color_at_ofs(uint8_t *p_ptr, uint32_t p_ofs, const Color &p_color) {
	uint8_t *p = p_ptr + size_t(p_ofs) * get_format_pixel_size(format);
	switch (format) {
		case FORMAT_L8:
			p[0] = uint8_t(quantize(MAX(p_color.r, MAX(p_color.g, p_color.b)), 255));
			return;
		case FORMAT_LA8:
			p[0] = uint8_t(quantize(MAX(p_color.r, MAX(p_color.g, p_color.b)), 255));
			p[1] = uint8_t(quantize(p_color.a, 255));
			return;
		case FORMAT_R8:
			p[0] = uint8_t(quantize(p_color.r, 255));
			return;
		case FORMAT_RG8:
			p[0] = uint8_t(quantize(p_color.r, 255));
			p[1] = uint8_t(quantize(p_color.g, 255));
			return;
		case FORMAT_RGB8:
			p[0] = uint8_t(quantize(p_color.r, 255));
			p[1] = uint8_t(quantize(p_color.g, 255));
			p[2] = uint8_t(quantize(p_color.b, 255));
			return;
		case FORMAT_RGBA8:
			p[0] = uint8_t(quantize(p_color.r, 255));
			p[1] = uint8_t(quantize(p_color.g, 255));
			p[2] = uint8_t(quantize(p_color.b, 255));
			p[3] = uint8_t(quantize(p_color.a, 255));
			return;
		case FORMAT_RGBA4444:
			store_u16(p, (quantize(p_color.r, 15) << 12) | (quantize(p_color.g, 15) << 8) | (quantize(p_color.b, 15) << 4) | quantize(p_color.a, 15));
			return;
		case FORMAT_RGB565:
			store_u16(p, (quantize(p_color.r, 31) << 11) | (quantize(p_color.g, 63) << 5) | quantize(p_color.b, 31));
			return;
		case FORMAT_RF:
			store_float(p, p_color.r);
			return;
		case FORMAT_RGF:
			store_float(p, p_color.r);
			store_float(p + 4, p_color.g);
			return;
		case FORMAT_RGBF:
			store_float(p, p_color.r);
			store_float(p + 4, p_color.g);
			store_float(p + 8, p_color.b);
			return;
		case FORMAT_RGBAF:
			store_float(p, p_color.r);
			store_float(p + 4, p_color.g);
			store_float(p + 8, p_color.b);
			store_float(p + 12, p_color.a);
			return;
		case FORMAT_RH:
		case FORMAT_RGH:
		case FORMAT_RGBH:
		case FORMAT_RGBAH: {
			const int channels = format - FORMAT_RH + 1;
			for (int i = 0; i < channels; i++) {
				store_u16(p + i * 2, Math::float_to_half_bits(p_color[i]));
			}
			return;
		}
		case FORMAT_RGBE9995:
			store_u32(p, pack_rgbe9995(p_color));
			return;
		case FORMAT_R16:
		case FORMAT_RG16:
		case FORMAT_RGB16:
		case FORMAT_RGBA16: {
			const int channels = format - FORMAT_R16 + 1;
			for (int i = 0; i < channels; i++) {
				store_u16(p + i * 2, quantize(p_color[i], 65535));
			}
			return;
		}
		case FORMAT_R16I:
		case FORMAT_RG16I:
		case FORMAT_RGB16I:
		case FORMAT_RGBA16I: {
			const int channels = format - FORMAT_R16I + 1;
			for (int i = 0; i < channels; i++) {
				store_u16(p + i * 2, quantize_integer(p_color[i]));
			}
			return;
		}
		default:
			ERR_FAIL_MSG("Can't set_pixel() on compressed image, sorry.");
	}
}

// Coordinates are checked here (they come from scripts): a pixel outside
// level 0 is reported and reads as opaque black, or is not written.
Color Image::get_pixel(int p_x, int p_y) const {
	ERR_FAIL_INDEX_V(p_x, width, Color());
	ERR_FAIL_INDEX_V(p_y, height, Color());
	ERR_FAIL_COND_V(data.is_empty(), Color());
	return _get_color_at_ofs(data.ptr(), uint32_t(int64_t(p_y) * width + p_x));
}

void Image::set_pixel(int p_x, int p_y, const Color &p_color) {
	ERR_FAIL_INDEX(p_x, width);
	ERR_FAIL_INDEX(p_y, height);
	ERR_FAIL_COND(data.is_empty());
	_set_color_at_ofs(data.ptrw(), uint32_t(int64_t(p_y) * width + p_x), p_color);
}

void Image::_spread_first_pixel(uint8_t *p_first, int p_size, int p_count) {
	int64_t done = 1;
	int64_t run = 1;
	while (done + run <= p_count) {
		memcpy(p_first + done * p_size, p_first, size_t(run) * size_t(p_size));
		done += run;
		run *= 2;
	}
	if (done < p_count) {
		memcpy(p_first + done * p_size, p_first, size_t(p_count - done) * size_t(p_size));
	}
}

void Image::fill(const Color &p_color) {
	if (data.is_empty()) {
		return;
	}
	ERR_FAIL_COND_MSG(is_compressed(), "Cannot fill in compressed image formats.");
	uint8_t *w = data.ptrw();
	_set_color_at_ofs(w, 0, p_color);
	const int pixel_size = get_format_pixel_size(format);
	_spread_first_pixel(w, pixel_size, int(data.size() / pixel_size));
}

void Image::convert_rg_to_ra_rgba8() {
	ERR_FAIL_COND(format != FORMAT_RGBA8);
	ERR_FAIL_COND(data.is_empty());
	uint8_t *w = data.ptrw();
	const int64_t count = data.size() / 4;
	for (int64_t i = 0; i < count; i++) {
		uint8_t *p = w + i * 4;
		p[3] = p[1];
		p[1] = 0;
		p[2] = 0;
	}
}

void Image::convert_ra_rgba8_to_rg() {
	ERR_FAIL_COND(format != FORMAT_RGBA8);
	ERR_FAIL_COND(data.is_empty());
	uint8_t *w = data.ptrw();
	const int64_t count = data.size() / 4;
	for (int64_t i = 0; i < count; i++) {
		uint8_t *p = w + i * 4;
		p[1] = p[3];
		p[2] = 0;
		p[3] = 255;
	}
}

void Image::convert_rgba8_to_bgra8() {
	ERR_FAIL_COND(format != FORMAT_RGBA8);
	ERR_FAIL_COND(data.is_empty());
	uint8_t *w = data.ptrw();
	const int64_t count = data.size() / 4;
	for (int64_t i = 0; i < count; i++) {
		uint8_t *p = w + i * 4;
		const uint8_t r = p[0];
		p[0] = p[2];
		p[2] = r;
	}
}
