// How far two images are apart, in 8-bit terms, over their overlap.

#include "core/io/image.h"

#include "core/error/error_macros.h"
#include "core/variant/dictionary.h"

#include <cmath>
#include <limits>

namespace {

// A NaN component (float formats can hold one) counts as 0.
int sample8(float p_v) {
	const float rounded = std::round(p_v * 255.0f);
	if (!(rounded > 0.0f)) {
		return 0;
	}
	return rounded > 255.0f ? 255 : int(rounded);
}

int luminance8(const Color &p_c) {
	const uint32_t r = uint32_t(sample8(p_c.r));
	const uint32_t g = uint32_t(sample8(p_c.g));
	const uint32_t b = uint32_t(sample8(p_c.b));
	return int((13938u * r + 46869u * g + 4729u * b + 32768u) >> 16);
}

} // namespace

Dictionary Image::compute_image_metrics(const Ref<Image> &p_compared_image, bool p_luma_metric) {
	const double inf = std::numeric_limits<double>::infinity();
	Dictionary result;
	result["max"] = inf;
	result["mean"] = inf;
	result["mean_squared"] = inf;
	result["root_mean_squared"] = inf;
	result["peak_snr"] = 0.0;

	ERR_FAIL_COND_V(p_compared_image.is_null(), result);

	Ref<Image> compared_image = snapshot_of_self();
	if (compared_image->is_compressed()) {
		const Error err = compared_image->decompress();
		ERR_FAIL_COND_V(err != OK, result);
	}
	Ref<Image> source_image = p_compared_image->snapshot_of_self();
	if (source_image->is_compressed()) {
		const Error err = source_image->decompress();
		ERR_FAIL_COND_V(err != OK, result);
	}
	ERR_FAIL_COND_V_MSG((compared_image->get_format() >= Image::FORMAT_RH) && (compared_image->get_format() <= Image::FORMAT_RGBE9995), result, "Metrics on HDR images are not supported.");
	ERR_FAIL_COND_V_MSG((source_image->get_format() >= Image::FORMAT_RH) && (source_image->get_format() <= Image::FORMAT_RGBE9995), result, "Metrics on HDR images are not supported.");

	const int w = MIN(compared_image->get_width(), source_image->get_width());
	const int h = MIN(compared_image->get_height(), source_image->get_height());
	double histogram[256] = {};
	for (int y = 0; y < h; y++) {
		for (int x = 0; x < w; x++) {
			const Color color_a = compared_image->get_pixel(x, y);
			const Color color_b = source_image->get_pixel(x, y);
			if (p_luma_metric) {
				ERR_FAIL_COND_V_MSG(color_a.r > 1.0f, Dictionary(), "Can't compare HDR colors.");
				ERR_FAIL_COND_V_MSG(color_b.r > 1.0f, Dictionary(), "Can't compare HDR colors.");
				histogram[std::abs(luminance8(color_a) - luminance8(color_b))] += 1;
				continue;
			}
			ERR_FAIL_COND_V_MSG(color_a.r > 1.0f, Dictionary(), "Can't compare HDR colors.");
			ERR_FAIL_COND_V_MSG(color_b.r > 1.0f, Dictionary(), "Can't compare HDR colors.");
			histogram[std::abs(sample8(color_a.r) - sample8(color_b.r))] += 1;
			ERR_FAIL_COND_V_MSG(color_a.g > 1.0f, Dictionary(), "Can't compare HDR colors.");
			ERR_FAIL_COND_V_MSG(color_b.g > 1.0f, Dictionary(), "Can't compare HDR colors.");
			histogram[std::abs(sample8(color_a.g) - sample8(color_b.g))] += 1;
			ERR_FAIL_COND_V_MSG(color_a.b > 1.0f, Dictionary(), "Can't compare HDR colors.");
			ERR_FAIL_COND_V_MSG(color_b.b > 1.0f, Dictionary(), "Can't compare HDR colors.");
			histogram[std::abs(sample8(color_a.b) - sample8(color_b.b))] += 1;
			ERR_FAIL_COND_V_MSG(color_a.a > 1.0f, Dictionary(), "Can't compare HDR colors.");
			ERR_FAIL_COND_V_MSG(color_b.a > 1.0f, Dictionary(), "Can't compare HDR colors.");
			histogram[std::abs(sample8(color_a.a) - sample8(color_b.a))] += 1;
		}
	}

	double sum = 0.0;
	double sum2 = 0.0;
	double max = 0.0;
	for (int i = 0; i < 256; i++) {
		const double n = histogram[i];
		if (n == 0.0) {
			continue;
		}
		sum += i * n;
		sum2 += double(i) * i * n;
		max = i;
	}
	const double total = double(w) * h * 4.0;
	const double mean = CLAMP(sum / total, 0.0, 255.0);
	const double mean_squared = CLAMP(sum2 / total, 0.0, 65025.0);
	const double root_mean_squared = std::sqrt(mean_squared);
	const double peak_snr = root_mean_squared == 0.0 ? 10000000000.0 : CLAMP(20.0 * std::log10(255.0 / root_mean_squared), 0.0, 500.0);

	result["max"] = max;
	result["mean"] = mean;
	result["mean_squared"] = mean_squared;
	result["root_mean_squared"] = root_mean_squared;
	result["peak_snr"] = peak_snr;
	return result;
}
