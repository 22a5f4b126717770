// Resizing: checks, staging of packed formats, the kernel choice, trilinear
// blending over two mipmap levels, and what happens to the chain.

#include "core/io/image.h"

#include "core/error/error_macros.h"
#include "core/io/image_resample.h"

#include <cmath>

void Image::resize(int p_width, int p_height, Interpolation p_interpolation) {
	ERR_FAIL_COND_MSG(data.is_empty(), "Cannot resize image before creating it, use set_data() first.");
	ERR_FAIL_COND_MSG(is_compressed(), "Cannot resize in compressed image formats.");
	ERR_FAIL_COND_MSG(p_width <= 0, "Image width must be greater than 0.");
	ERR_FAIL_COND_MSG(p_height <= 0, "Image height must be greater than 0.");
	ERR_FAIL_COND_MSG(p_width > MAX_WIDTH, vformat("Image width cannot be greater than %d pixels.", MAX_WIDTH));
	ERR_FAIL_COND_MSG(p_height > MAX_HEIGHT, vformat("Image height cannot be greater than %d pixels.", MAX_HEIGHT));
	if (unlikely(int64_t(p_width) * int64_t(p_height) > MAX_PIXELS)) {
		err_print_error(FUNCTION_STR, __FILE__, __LINE__, "Condition \"p_width * p_height > MAX_PIXELS\" is true.", vformat("Too many pixels for image, maximum is %d pixels.", MAX_PIXELS));
		return;
	}
	if (p_width == width && p_height == height) {
		return;
	}
	// An unknown filter would leave the new image all zero: refuse it and
	// keep the pixels.
	const int interpolation = int(p_interpolation);
	ERR_FAIL_INDEX_MSG(interpolation, int(INTERPOLATE_LANCZOS) + 1, vformat("Unknown resize interpolation (%d).", interpolation));

	// Packed formats have no kernel: they are resampled through a
	// neighbouring format and converted back at the end.
	const Format entry_format = format;
	if (format == FORMAT_RGBA4444 || format == FORMAT_RGB565) {
		convert(FORMAT_RGBA8);
	} else if (format == FORMAT_RGBE9995) {
		convert(FORMAT_RGBH);
	}

	Ref<Image> result = create_empty(p_width, p_height, false, format);
	if (result->is_empty()) {
		return;
	}
	const bool had_mipmaps = mipmaps;
	uint8_t *dst = result->data.ptrw();

	switch (p_interpolation) {
		case INTERPOLATE_NEAREST:
			image_resample::resample(image_resample::FILTER_NEAREST, format, data.ptr(), dst, uint32_t(width), uint32_t(height), p_width, p_height);
			break;
		case INTERPOLATE_BILINEAR:
			image_resample::resample(image_resample::FILTER_BILINEAR, format, data.ptr(), dst, uint32_t(width), uint32_t(height), p_width, p_height);
			break;
		case INTERPOLATE_CUBIC:
			image_resample::resample(image_resample::FILTER_CUBIC, format, data.ptr(), dst, uint32_t(width), uint32_t(height), p_width, p_height);
			break;
		case INTERPOLATE_LANCZOS:
			image_resample::resample(image_resample::FILTER_LANCZOS, format, data.ptr(), dst, uint32_t(width), uint32_t(height), p_width, p_height);
			break;
		case INTERPOLATE_TRILINEAR:
			_resize_trilinear(result, p_width, p_height);
			break;
	}

	if (had_mipmaps) {
		result->generate_mipmaps(false);
	}
	_copy_internals_from(*result.ptr());
	if (format != entry_format) {
		convert(entry_format);
	}
}

// Bilinear on the one or two mipmap levels nearest to the reduction, blended
// by the fraction; plain bilinear when the image is not reduced on average.
void Image::_resize_trilinear(const Ref<Image> &p_result, int p_width, int p_height) {
	const float avg = (float(p_width) / float(width) + float(p_height) / float(height)) * 0.5f;
	if (avg >= 1.0f) {
		image_resample::resample(image_resample::FILTER_BILINEAR, format, data.ptr(), p_result->data.ptrw(), uint32_t(width), uint32_t(height), p_width, p_height);
		return;
	}
	if (!mipmaps) {
		generate_mipmaps(false); // Sampling only: the take-over replaces it.
	}
	const float level = float(std::log(double(1.0f / avg))) / 0.6931472f;
	const int count = get_mipmap_count();
	const int l1 = CLAMP(int(std::floor(level)), 0, count);
	const int l2 = CLAMP(int(std::ceil(level)), 0, count);
	const float w1 = 1.0f - (level - float(l1));

	auto sample_level = [&](int p_level, uint8_t *p_dst) {
		int64_t ofs = 0;
		int64_t size = 0;
		int level_w = 0;
		int level_h = 0;
		get_mipmap_byte_range_and_dimensions(p_level, ofs, size, level_w, level_h);
		image_resample::resample(image_resample::FILTER_BILINEAR, format, data.ptr() + ofs, p_dst, uint32_t(level_w), uint32_t(level_h), p_width, p_height);
	};

	sample_level(l1, p_result->data.ptrw());
	if (l1 == l2) {
		return;
	}
	Ref<Image> second = create_empty(p_width, p_height, false, format);
	sample_level(l2, second->data.ptrw());
	const uint32_t alpha = uint32_t(MIN(int64_t(w1 * 256.0f), int64_t(256)));
	image_resample::blend_levels(format, p_result->data.ptr(), second->data.ptrw(), second->data.size(), alpha);
	p_result->_copy_internals_from(*second.ptr());
}

void Image::resize_to_po2(bool p_square, Interpolation p_interpolation) {
	ERR_FAIL_COND_MSG(is_compressed(), "Cannot resize in compressed image formats.");
	auto next_po2 = [](int p_v) -> int {
		if (p_v <= 0) {
			return 0;
		}
		int64_t po2 = 1;
		while (po2 < p_v) {
			po2 <<= 1;
		}
		return int(MIN(po2, int64_t(1) << 30));
	};
	int w = next_po2(width);
	int h = next_po2(height);
	if (p_square) {
		w = h = MAX(w, h);
	}
	if (w == width && h == height) {
		return;
	}
	resize(w, h, p_interpolation);
}
