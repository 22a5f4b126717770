// Whole-image colour operations: sRGB <-> linear tables, RGBE to sRGB,
// brightness/contrast/saturation, and normal maps from height maps.

#include "core/io/image.h"

#include "core/error/error_macros.h"

#include <cmath>
#include <cstring>

namespace {

// Both tables truncate, so they are not inverses: a byte through both comes
// back lower for every value but 0 and 255.
struct SrgbTables {
	uint8_t to_linear[256];
	uint8_t to_srgb[256];

	SrgbTables() {
		for (int i = 0; i < 256; i++) {
			const double c = i / 255.0;
			const double linear = c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
			to_linear[i] = uint8_t(std::floor(255.0 * linear));
			const double srgb = c <= 0.0031308 ? 12.92 * c : 1.055 * std::pow(c, 1.0 / 2.4) - 0.055;
			to_srgb[i] = uint8_t(std::floor(255.0 * srgb));
		}
		to_linear[255] = 255;
		to_srgb[255] = 255;
	}
};

const SrgbTables &srgb_tables() {
	static const SrgbTables tables;
	return tables;
}

// A unit normal, or (0, 0, 0) for a non-finite or zero vector.
void normalize_or_zero(float &r_x, float &r_y, float &r_z) {
	if (!std::isfinite(r_x) || !std::isfinite(r_y) || !std::isfinite(r_z)) {
		r_x = r_y = r_z = 0.0f;
		return;
	}
	const float q = r_x * r_x + r_y * r_y + r_z * r_z;
	if (q == 0.0f) {
		r_x = r_y = r_z = 0.0f;
		return;
	}
	const float length = std::sqrt(q);
	r_x /= length;
	r_y /= length;
	r_z /= length;
}

} // namespace

void Image::_apply_srgb_table(const uint8_t *p_table) {
	uint8_t *w = data.ptrw();
	const int64_t pixel_size = format == FORMAT_RGBA8 ? 4 : 3;
	const int64_t count = data.size() / pixel_size;
	for (int64_t i = 0; i < count; i++) {
		uint8_t *p = w + i * pixel_size;
		p[0] = p_table[p[0]];
		p[1] = p_table[p[1]];
		p[2] = p_table[p[2]];
	}
}

void Image::srgb_to_linear() {
	if (data.is_empty()) {
		return;
	}
	ERR_FAIL_COND(format != FORMAT_RGB8 && format != FORMAT_RGBA8);
	_apply_srgb_table(srgb_tables().to_linear);
}

void Image::linear_to_srgb() {
	if (data.is_empty()) {
		return;
	}
	ERR_FAIL_COND(format != FORMAT_RGB8 && format != FORMAT_RGBA8);
	_apply_srgb_table(srgb_tables().to_srgb);
}

Ref<Image> Image::rgbe_to_srgb() {
	if (data.is_empty()) {
		return Ref<Image>();
	}
	ERR_FAIL_COND_V(format != FORMAT_RGBE9995, Ref<Image>());

	Ref<Image> new_image = create_empty(width, height, false, FORMAT_RGB8);
	auto encode = [](float p_v) -> float {
		if (p_v < 0.0031308f) {
			return p_v * 12.92f;
		}
		const float p = std::pow(p_v, 0.41666666f);
		return float(1.055 * double(p) - 0.055);
	};
	for (int y = 0; y < height; y++) {
		for (int x = 0; x < width; x++) {
			const Color c = get_pixel(x, y);
			new_image->set_pixel(x, y, Color(encode(c.r), encode(c.g), encode(c.b), c.a));
		}
	}
	if (mipmaps) {
		new_image->generate_mipmaps(false);
	}
	return new_image;
}

void Image::adjust_bcs(float p_brightness, float p_contrast, float p_saturation) {
	ERR_FAIL_COND_MSG(is_compressed(), "Cannot adjust_bcs in compressed image formats.");
	if (data.is_empty()) {
		return;
	}
	uint8_t *w = data.ptrw();
	const int64_t count = data.size() / get_format_pixel_size(format);
	for (int64_t i = 0; i < count; i++) {
		const Color c = _get_color_at_ofs(w, uint32_t(i));
		const float r1 = (c.r * p_brightness - 0.5f) * p_contrast + 0.5f;
		const float g1 = (c.g * p_brightness - 0.5f) * p_contrast + 0.5f;
		const float b1 = (c.b * p_brightness - 0.5f) * p_contrast + 0.5f;
		const float mean = ((r1 + g1) + b1) / 3.0f;
		const Color adjusted((r1 - mean) * p_saturation + mean, (g1 - mean) * p_saturation + mean, (b1 - mean) * p_saturation + mean, c.a);
		_set_color_at_ofs(w, uint32_t(i), adjusted);
	}
}

void Image::bump_map_to_normal_map(float p_bump_scale) {
	ERR_FAIL_COND(is_compressed());
	clear_mipmaps();
	convert(FORMAT_RF);

	Vector<uint8_t> result_image;
	result_image.resize(int64_t(width) * height * 4);
	uint8_t *rp = data.is_empty() ? nullptr : result_image.ptrw();
	ERR_FAIL_NULL(rp);

	const float *heights = reinterpret_cast<const float *>(data.ptr());
	auto height_at = [&](int64_t p_x, int64_t p_y) -> float {
		float v;
		memcpy(&v, heights + p_y * width + p_x, sizeof(v));
		return v;
	};
	for (int64_t y = 0; y < height; y++) {
		for (int64_t x = 0; x < width; x++) {
			const float here = height_at(x, y);
			const float right = height_at(x + 1 < width ? x + 1 : 0, y);
			const float next = height_at(x, y + 1 < height ? y + 1 : 0);
			const float a = (right - here) * p_bump_scale;
			const float b = (here - next) * p_bump_scale;
			float nx = 0.0f * b - a;
			float ny = 0.0f * a - b;
			float nz = 1.0f;
			normalize_or_zero(nx, ny, nz);
			uint8_t *out = rp + (y * width + x) * 4;
			out[0] = uint8_t(double(nx) * 127.5 + 127.5);
			out[1] = uint8_t(double(ny) * 127.5 + 127.5);
			out[2] = uint8_t(double(nz) * 127.5 + 127.5);
			out[3] = 255;
		}
	}
	format = FORMAT_RGBA8;
	data = result_image;
}

void Image::renormalize_normal_map() {
	const bool had_mipmaps = mipmaps && !data.is_empty();
	clear_mipmaps();
	for (int y = 0; y < height; y++) {
		for (int x = 0; x < width; x++) {
			const Color c = get_pixel(x, y);
			float vx = float(2.0 * double(c.r) - 1.0);
			float vy = float(2.0 * double(c.g) - 1.0);
			float vz = float(2.0 * double(c.b) - 1.0);
			normalize_or_zero(vx, vy, vz);
			set_pixel(x, y, Color(float(double(vx) * 0.5 + 0.5), float(double(vy) * 0.5 + 0.5), float(double(vz) * 0.5 + 0.5), c.a));
		}
	}
	if (had_mipmaps) {
		generate_mipmaps(true);
	}
}
