#pragma once

// Resampling kernels over tightly packed pixel buffers (no Image here): one
// member per component type and channel count, so inner loops have fixed
// strides and fixed arithmetic. The caller checks sizes; the kernels check
// nothing and write every component of the destination.

#include "core/io/image.h"

namespace image_resample {

enum Filter {
	FILTER_NEAREST,
	FILTER_BILINEAR,
	FILTER_CUBIC,
	FILTER_LANCZOS,
};

// Resamples p_src (W x H pixels of p_format) into p_dst (W' x H'). False
// for a format no kernel serves (packed and compressed formats).
bool resample(Filter p_filter, Image::Format p_format, const uint8_t *p_src, uint8_t *p_dst, uint32_t p_src_width, uint32_t p_src_height, int p_dst_width, int p_dst_height);

// p_second = (p_second * (256 - alpha) + p_first * alpha) / 256, per
// component of p_format, over p_bytes bytes.
void blend_levels(Image::Format p_format, const uint8_t *p_first, uint8_t *p_second, int64_t p_bytes, uint32_t p_alpha);

} // namespace image_resample
