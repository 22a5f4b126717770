// Mipmap chains: each level is a 2x2 box reduction of the level above it,
// with an optional step that keeps averaged normal-map texels unit length.

#include "core/io/image.h"

#include "core/error/error_macros.h"
#include "core/math/half_float.h"

#include <cmath>
#include <cstring>

namespace {

// Averagers, arguments top-left, top-right, bottom-left, bottom-right.
struct MeanU8 {
	typedef uint8_t Component;
	static uint8_t mean(uint8_t p_a, uint8_t p_b, uint8_t p_c, uint8_t p_d) { return uint8_t((uint32_t(p_a) + p_b + p_c + p_d + 2) >> 2); }
};

struct MeanU16 {
	typedef uint16_t Component;
	static uint16_t mean(uint16_t p_a, uint16_t p_b, uint16_t p_c, uint16_t p_d) { return uint16_t((uint32_t(p_a) + p_b + p_c + p_d + 2) >> 2); }
};

struct MeanFloat {
	typedef float Component;
	static float mean(float p_a, float p_b, float p_c, float p_d) { return (p_a + p_b + p_c + p_d) * 0.25f; }
};

struct MeanHalf {
	typedef uint16_t Component;
	static uint16_t mean(uint16_t p_a, uint16_t p_b, uint16_t p_c, uint16_t p_d) {
		const float sum = Math::half_bits_to_float(p_a) + Math::half_bits_to_float(p_b) + Math::half_bits_to_float(p_c) + Math::half_bits_to_float(p_d);
		return Math::float_to_half_bits(sum * 0.25f);
	}
};

uint32_t pack_field(float p_value, uint32_t p_max) {
	const float v = p_value * float(p_max);
	if (!(v > 0.0f)) {
		return 0;
	}
	return v > float(p_max) ? p_max : uint32_t(v);
}

struct MeanRGBA4444 {
	typedef uint16_t Component;
	static uint16_t mean(uint16_t p_a, uint16_t p_b, uint16_t p_c, uint16_t p_d) {
		const uint16_t texels[4] = { p_a, p_b, p_c, p_d };
		float channels[4] = { 0, 0, 0, 0 };
		for (int c = 0; c < 4; c++) {
			const int shift = 12 - c * 4;
			for (uint16_t texel : texels) {
				channels[c] += float(((texel >> shift) & 0xf) / 15.0);
			}
			channels[c] *= 0.25f;
		}
		return uint16_t((pack_field(channels[0], 15) << 12) | (pack_field(channels[1], 15) << 8) | (pack_field(channels[2], 15) << 4) | pack_field(channels[3], 15));
	}
};

struct MeanRGB565 {
	typedef uint16_t Component;
	static uint16_t mean(uint16_t p_a, uint16_t p_b, uint16_t p_c, uint16_t p_d) {
		const uint16_t texels[4] = { p_a, p_b, p_c, p_d };
		float red = 0;
		float green = 0;
		float blue = 0;
		for (uint16_t texel : texels) {
			red += float(((texel >> 11) & 0x1f) / 31.0);
			green += float(((texel >> 5) & 0x3f) / 63.0);
			blue += float((texel & 0x1f) / 31.0);
		}
		return uint16_t((pack_field(red * 0.25f, 31) << 11) | (pack_field(green * 0.25f, 63) << 5) | pack_field(blue * 0.25f, 31));
	}
};

struct MeanRGBE9995 {
	typedef uint32_t Component;
	static uint32_t mean(uint32_t p_a, uint32_t p_b, uint32_t p_c, uint32_t p_d) {
		const Color a = Color::from_rgbe9995(p_a);
		const Color b = Color::from_rgbe9995(p_b);
		const Color c = Color::from_rgbe9995(p_c);
		const Color d = Color::from_rgbe9995(p_d);
		const Color mean((a.r + b.r + c.r + d.r) * 0.25f, (a.g + b.g + c.g + d.g) * 0.25f, (a.b + b.b + c.b + d.b) * 0.25f);
		return pack_rgbe9995(mean);
	}
};

// Renormalisers: components 0-2 of a texel hold a normal as (n + 1) / 2.
template <typename T>
float decode_normal_component(T p_value);
template <>
float decode_normal_component<uint8_t>(uint8_t p_value) { return float(p_value / 255.0); }
template <>
float decode_normal_component<uint16_t>(uint16_t p_value) { return float(p_value / 65535.0); }
template <>
float decode_normal_component<float>(float p_value) { return p_value; }

int64_t round_half_away(float p_value) {
	return int64_t(std::round(p_value));
}

template <typename T, bool HALF>
void renormalize(T *p_texel) {
	float n[3];
	for (int i = 0; i < 3; i++) {
		float v;
		if constexpr (HALF) {
			v = Math::half_bits_to_float(p_texel[i]);
		} else {
			v = decode_normal_component<T>(p_texel[i]);
		}
		n[i] = v * 2.0f - 1.0f;
	}
	const float length_squared = n[0] * n[0] + n[1] * n[1] + n[2] * n[2];
	if (std::isfinite(n[0]) && std::isfinite(n[1]) && std::isfinite(n[2]) && length_squared != 0.0f) {
		const float length = std::sqrt(length_squared);
		for (float &c : n) {
			c /= length;
		}
	} else {
		n[0] = n[1] = n[2] = 0.0f;
	}
	for (int i = 0; i < 3; i++) {
		const float e = (n[i] + 1.0f) * 0.5f;
		if constexpr (HALF) {
			p_texel[i] = Math::float_to_half_bits(e);
		} else if constexpr (std::is_same_v<T, uint8_t>) {
			p_texel[i] = uint8_t(CLAMP(round_half_away(e * 255.0f), int64_t(0), int64_t(255)));
		} else if constexpr (std::is_same_v<T, uint16_t>) {
			p_texel[i] = uint16_t(CLAMP(round_half_away(e * 65535.0f), int64_t(0), int64_t(65535)));
		} else {
			p_texel[i] = e;
		}
	}
}

// One 2x2 box reduction of a W x H level into max(1, W/2) x max(1, H/2).
// An odd last column or row is not read; a level one texel wide or high
// uses its single column or row twice.
template <typename Mean, int CHANNELS, bool RENORMALIZE, bool HALF = false>
void halve_2x2(const uint8_t *p_src, uint8_t *p_dst, uint32_t p_width, uint32_t p_height) {
	typedef typename Mean::Component T;
	const T *src = reinterpret_cast<const T *>(p_src);
	T *dst = reinterpret_cast<T *>(p_dst);
	const uint32_t dst_w = MAX(1u, p_width >> 1);
	const uint32_t dst_h = MAX(1u, p_height >> 1);
	const size_t right = p_width == 1 ? 0 : CHANNELS;
	const size_t down = p_height == 1 ? 0 : size_t(p_width) * CHANNELS;
	for (uint32_t i = 0; i < dst_h; i++) {
		const T *top = src + 2 * size_t(i) * down;
		const T *bottom = top + down;
		T *out = dst + size_t(i) * dst_w * CHANNELS;
		for (uint32_t j = 0; j < dst_w; j++) {
			for (int c = 0; c < CHANNELS; c++) {
				out[c] = Mean::mean(top[c], top[c + right], bottom[c], bottom[c + right]);
			}
			if constexpr (RENORMALIZE) {
				renormalize<T, HALF>(out);
			}
			out += CHANNELS;
			top += 2 * right;
			bottom += 2 * right;
		}
	}
}

typedef void (*HalveFunc)(const uint8_t *, uint8_t *, uint32_t, uint32_t);

// The member of halve_2x2 serving a format, chosen once per level.
HalveFunc halve_func_for(Image::Format p_format, bool p_renormalize) {
	switch (p_format) {
		case Image::FORMAT_L8:
		case Image::FORMAT_R8:
			return halve_2x2<MeanU8, 1, false>;
		case Image::FORMAT_LA8:
		case Image::FORMAT_RG8:
			return halve_2x2<MeanU8, 2, false>;
		case Image::FORMAT_RGB8:
			return p_renormalize ? halve_2x2<MeanU8, 3, true> : halve_2x2<MeanU8, 3, false>;
		case Image::FORMAT_RGBA8:
			return p_renormalize ? halve_2x2<MeanU8, 4, true> : halve_2x2<MeanU8, 4, false>;
		case Image::FORMAT_RGBA4444:
			return halve_2x2<MeanRGBA4444, 1, false>;
		case Image::FORMAT_RGB565:
			return halve_2x2<MeanRGB565, 1, false>;
		case Image::FORMAT_RF:
			return halve_2x2<MeanFloat, 1, false>;
		case Image::FORMAT_RGF:
			return halve_2x2<MeanFloat, 2, false>;
		case Image::FORMAT_RGBF:
			return p_renormalize ? halve_2x2<MeanFloat, 3, true> : halve_2x2<MeanFloat, 3, false>;
		case Image::FORMAT_RGBAF:
			return p_renormalize ? halve_2x2<MeanFloat, 4, true> : halve_2x2<MeanFloat, 4, false>;
		case Image::FORMAT_RH:
			return halve_2x2<MeanHalf, 1, false>;
		case Image::FORMAT_RGH:
			return halve_2x2<MeanHalf, 2, false>;
		case Image::FORMAT_RGBH:
			return p_renormalize ? halve_2x2<MeanHalf, 3, true, true> : halve_2x2<MeanHalf, 3, false>;
		case Image::FORMAT_RGBAH:
			return p_renormalize ? halve_2x2<MeanHalf, 4, true, true> : halve_2x2<MeanHalf, 4, false>;
		case Image::FORMAT_RGBE9995:
			return halve_2x2<MeanRGBE9995, 1, false>;
		case Image::FORMAT_R16:
		case Image::FORMAT_R16I:
			return halve_2x2<MeanU16, 1, false>;
		case Image::FORMAT_RG16:
		case Image::FORMAT_RG16I:
			return halve_2x2<MeanU16, 2, false>;
		case Image::FORMAT_RGB16:
		case Image::FORMAT_RGB16I:
			return p_renormalize ? halve_2x2<MeanU16, 3, true> : halve_2x2<MeanU16, 3, false>;
		case Image::FORMAT_RGBA16:
		case Image::FORMAT_RGBA16I:
			return p_renormalize ? halve_2x2<MeanU16, 4, true> : halve_2x2<MeanU16, 4, false>;
		default:
			return nullptr;
	}
}

} // namespace

Error Image::generate_mipmaps(bool p_renormalize) {
	ERR_FAIL_COND_V_MSG(is_compressed(), ERR_UNAVAILABLE, "Cannot generate mipmaps from compressed image formats.");
	ERR_FAIL_COND_V_MSG(width == 0 || height == 0, ERR_UNCONFIGURED, "Cannot generate mipmaps with width or height equal to 0.");

	const int levels = get_image_required_mipmaps(width, height, format);
	ERR_FAIL_COND_V(data.resize(get_image_data_size(width, height, format, true)) != OK, ERR_OUT_OF_MEMORY);
	uint8_t *w = data.ptrw();
	const HalveFunc halve = halve_func_for(format, p_renormalize);
	ERR_FAIL_NULL_V(halve, ERR_UNAVAILABLE);

	int64_t prev_ofs = 0;
	int prev_w = width;
	int prev_h = height;
	for (int i = 1; i <= levels; i++) {
		int64_t ofs = 0;
		int64_t size = 0;
		int level_w = 0;
		int level_h = 0;
		get_mipmap_byte_range_and_dimensions(i, ofs, size, level_w, level_h);
		halve(w + prev_ofs, w + ofs, uint32_t(prev_w), uint32_t(prev_h));
		prev_ofs = ofs;
		prev_w = level_w;
		prev_h = level_h;
	}
	mipmaps = true;
	return OK;
}

void Image::shrink_x2() {
	ERR_FAIL_COND(data.is_empty());

	Vector<uint8_t> new_data;
	if (mipmaps) {
		// With a chain the half-size image is already there: drop level 0.
		// A 1x1 image has no level 1 to keep.
		ERR_FAIL_COND(width == 1 && height == 1);
		const int64_t ofs = get_mipmap_offset(1);
		ERR_FAIL_COND(ofs < 0 || ofs > data.size());
		new_data.resize(data.size() - ofs);
		ERR_FAIL_COND(new_data.is_empty());
		memcpy(new_data.ptrw(), data.ptr() + ofs, size_t(new_data.size()));
	} else {
		ERR_FAIL_COND(is_compressed());
		new_data.resize(int64_t(width / 2) * (height / 2) * get_format_pixel_size(format));
		ERR_FAIL_COND(data.is_empty() || new_data.is_empty());
		const HalveFunc halve = halve_func_for(format, false);
		ERR_FAIL_NULL(halve);
		halve(data.ptr(), new_data.ptrw(), uint32_t(width), uint32_t(height));
	}

	width = MAX(width / 2, 1);
	height = MAX(height / 2, 1);
	data = new_data;
}

Ref<Image> Image::copy_mipmap_level(int p_level) const {
	int64_t ofs = 0;
	int64_t size = 0;
	int level_w = 0;
	int level_h = 0;
	get_mipmap_byte_range_and_dimensions(p_level, ofs, size, level_w, level_h);
	// Levels are only asked for where they exist; one that does not gives an
	// empty image rather than a read past the data.
	ERR_FAIL_COND_V(p_level < 0 || ofs + size > data.size(), Ref<Image>(memnew(Image)));
	Vector<uint8_t> level_data;
	level_data.resize(size);
	if (size > 0) {
		memcpy(level_data.ptrw(), data.ptr() + ofs, size_t(size));
	}
	return create_from_data(level_w, level_h, false, format, level_data);
}
