// Alpha operations on level 0 and the roughness limiter over mipmap levels.

#include "core/io/image.h"

#include "core/error/error_macros.h"
#include "core/math/half_float.h"
#include "core/templates/local_vector.h"

#include <cmath>
#include <cstring>

void Image::fix_alpha_edges() {
	if (data.is_empty() || format != FORMAT_RGBA8) {
		return;
	}
	// Reads come from the snapshot, writes go to data: a pixel coloured in
	// this pass never serves as a source in the same pass.
	const Vector<uint8_t> snapshot = data;
	const uint8_t *src = snapshot.ptr();
	uint8_t *dst = data.ptrw();
	constexpr int radius = 4;
	constexpr uint8_t visible = 20;
	for (int y = 0; y < height; y++) {
		for (int x = 0; x < width; x++) {
			const int64_t index = (int64_t(y) * width + x) * 4;
			if (src[index + 3] >= visible) {
				continue;
			}
			int64_t closest = -1;
			int closest_dist = 2147483647;
			for (int row = MAX(0, y - radius); row <= MIN(height - 1, y + radius); row++) {
				for (int col = MAX(0, x - radius); col <= MIN(width - 1, x + radius); col++) {
					const int64_t candidate = (int64_t(row) * width + col) * 4;
					if (src[candidate + 3] < visible) {
						continue;
					}
					const int dist = (y - row) * (y - row) + (x - col) * (x - col);
					if (dist < closest_dist) {
						closest_dist = dist;
						closest = candidate;
					}
				}
			}
			if (closest >= 0) {
				dst[index] = src[closest];
				dst[index + 1] = src[closest + 1];
				dst[index + 2] = src[closest + 2];
			}
		}
	}
}

void Image::premultiply_alpha() {
	if (data.is_empty() || format != FORMAT_RGBA8) {
		return;
	}
	uint8_t *p = data.ptrw();
	const int64_t count = int64_t(width) * height;
	for (int64_t i = 0; i < count; i++) {
		uint8_t *px = p + i * 4;
		const uint32_t a = px[3];
		for (int c = 0; c < 3; c++) {
			px[c] = uint8_t((px[c] * a + 255) >> 8);
		}
	}
}

bool Image::is_invisible() const {
	const int64_t size = data.is_empty() ? 0 : get_image_data_size(width, height, format, false);
	if (size == 0) {
		return true;
	}
	const uint8_t *p = data.ptr();
	const int pixel_size = get_format_pixel_size(format);
	const int64_t count = size / pixel_size;
	for (int64_t i = 0; i < count; i++) {
		const uint8_t *px = p + i * pixel_size;
		switch (format) {
			case FORMAT_LA8:
				if (px[1] != 0) {
					return false;
				}
				break;
			case FORMAT_RGBA8:
				if (px[3] != 0) {
					return false;
				}
				break;
			case FORMAT_RGBA4444:
				if ((px[0] & 0x0f) != 0) {
					return false;
				}
				break;
			case FORMAT_RGBAF: {
				uint32_t bits;
				memcpy(&bits, px + 12, sizeof(bits));
				if ((bits & 0x7fffffffu) != 0) {
					return false;
				}
			} break;
			case FORMAT_RGBAH: {
				uint16_t bits;
				memcpy(&bits, px + 6, sizeof(bits));
				if ((bits & 0x7fffu) != 0) {
					return false;
				}
			} break;
			case FORMAT_RGBA16:
			case FORMAT_RGBA16I: {
				uint16_t bits;
				memcpy(&bits, px + 6, sizeof(bits));
				if (bits != 0) {
					return false;
				}
			} break;
			default:
				return false;
		}
	}
	return true;
}

// Raises the roughness of each mipmap texel by the spread of the normals it
// covers: the mean normal's length r gives a concentration estimate
// kappa = (3r - r^3) / (1 - r^2), read over a summed-area table so any box
// costs four lookups.
Error Image::generate_mipmap_roughness(RoughnessChannel p_roughness_channel, const Ref<Image> &p_normal_map) {
	ERR_FAIL_COND_V_MSG(p_normal_map.is_null() || p_normal_map->is_empty(), ERR_INVALID_PARAMETER, "Must provide a valid normal map for roughness mipmaps");
	// The levels written below must exist: an image without its chain (or
	// without data) is refused instead of written past its end.
	ERR_FAIL_COND_V_MSG(data.is_empty() || !mipmaps || data.size() != get_image_data_size(width, height, format, true), ERR_UNCONFIGURED, "The image must hold its mipmap chain to limit roughness.");

	Ref<Image> nm = p_normal_map->snapshot_of_self();
	if (nm->is_compressed()) {
		nm->decompress();
	}
	const int nw = nm->get_width();
	const int nh = nm->get_height();
	LocalVector<double> table;
	table.resize(uint32_t(int64_t(nw) * nh * 3));
	for (int v = 0; v < nh; v++) {
		double run[3] = { 0.0, 0.0, 0.0 };
		for (int u = 0; u < nw; u++) {
			const Color c = nm->get_pixel(u, v);
			const double x = 2.0 * double(c.r) - 1.0;
			const double y = 2.0 * double(c.g) - 1.0;
			const double d = 1.0 - (y * y + x * x);
			const double z = d >= 0.0 ? std::sqrt(d) : 0.0;
			run[0] += x;
			run[1] += y;
			run[2] += z;
			double *entry = &table[uint32_t((int64_t(v) * nw + u) * 3)];
			for (int k = 0; k < 3; k++) {
				entry[k] = run[k] + (v > 0 ? table[uint32_t((int64_t(v - 1) * nw + u) * 3 + k)] : 0.0);
			}
		}
	}
	auto sat = [&](int p_row, int p_col, int p_k) -> double {
		if (p_row < 0 || p_col < 0) {
			return 0.0;
		}
		return table[uint32_t((int64_t(p_row) * nw + p_col) * 3 + p_k)];
	};

	const int levels = get_image_required_mipmaps(width, height, format);
	uint8_t *base = data.ptrw();
	const float limit = 0.4f * 0.4f;
	for (int i = 1; i <= levels; i++) {
		int64_t ofs = 0;
		int64_t size = 0;
		int w = 0;
		int h = 0;
		get_mipmap_byte_range_and_dimensions(i, ofs, size, w, h);
		uint8_t *level = base + ofs;
		for (int x = 0; x < w; x++) {
			for (int y = 0; y < h; y++) {
				const int left = int(int64_t(x) * nw / w);
				const int right = int(int64_t(x + 1) * nw / w) - 1;
				const int top = int(int64_t(y) * nh / h);
				const int bottom = int(int64_t(y + 1) * nh / h) - 1;
				float mean[3];
				const double area = double((int64_t(right) - left + 1) * (int64_t(bottom) - top + 1));
				for (int k = 0; k < 3; k++) {
					const double sum = sat(bottom, right, k) - sat(top - 1, right, k) - sat(bottom, left - 1, k) + sat(top - 1, left - 1, k);
					mean[k] = float(sum / area);
				}
				const float r = std::sqrt(mean[0] * mean[0] + mean[1] * mean[1] + mean[2] * mean[2]);

				Color c = _get_color_at_ofs(level, uint32_t(int64_t(y) * w + x));
				float rho = 0.0f;
				switch (p_roughness_channel) {
					case ROUGHNESS_CHANNEL_RED:
						rho = c.r;
						break;
					case ROUGHNESS_CHANNEL_GREEN:
						rho = c.g;
						break;
					case ROUGHNESS_CHANNEL_BLUE:
						rho = c.b;
						break;
					case ROUGHNESS_CHANNEL_ALPHA:
						rho = c.a;
						break;
					case ROUGHNESS_CHANNEL_GRAYSCALE:
						rho = MAX(c.r, MAX(c.g, c.b));
						break;
				}
				float variance = 0.0f;
				if (r < 1.0f) {
					const float kappa = (3.0f * r - r * r * r) / (1.0f - r * r);
					variance = MIN(3.0f * (0.25f / kappa), limit);
				}
				const float new_rho = std::sqrt(rho * rho + variance);
				switch (p_roughness_channel) {
					case ROUGHNESS_CHANNEL_RED:
						c.r = new_rho;
						break;
					case ROUGHNESS_CHANNEL_GREEN:
						c.g = new_rho;
						break;
					case ROUGHNESS_CHANNEL_BLUE:
						c.b = new_rho;
						break;
					case ROUGHNESS_CHANNEL_ALPHA:
						c.a = new_rho;
						break;
					case ROUGHNESS_CHANNEL_GRAYSCALE:
						c.r = c.g = c.b = new_rho;
						break;
				}
				_set_color_at_ofs(level, uint32_t(int64_t(y) * w + x), c);
			}
		}
	}
	return OK;
}
