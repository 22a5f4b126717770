// Nearest, bilinear, cubic and Lanczos kernels. Each family is one template
// over the component type and channel count; the arithmetic order is fixed
// so results are the same on every machine.

#include "core/io/image_resample.h"

#include "core/math/half_float.h"
#include "core/templates/vector.h"

#include <cmath>

namespace image_resample {

namespace {

// Component types: how a component reads as a float and how a float result
// is stored for each family that computes in floating point.
struct U8 {
	typedef uint8_t T;
	static constexpr bool INTEGER = true;
	static constexpr float MAX = 255.0f;
	static float read(T p_v) { return float(p_v); }
};

struct U16 {
	typedef uint16_t T;
	static constexpr bool INTEGER = true;
	static constexpr float MAX = 65535.0f;
	static float read(T p_v) { return float(p_v); }
};

struct Float {
	typedef float T;
	static constexpr bool INTEGER = false;
	static float read(T p_v) { return p_v; }
	static T store(float p_v) { return p_v; }
};

struct Half {
	typedef uint16_t T;
	static constexpr bool INTEGER = false;
	static float read(T p_v) { return Math::half_bits_to_float(p_v); }
	static T store(float p_v) { return Math::float_to_half_bits(p_v); }
};

// Integer results round to nearest with ties to even, then clamp.
template <typename C>
typename C::T store_rounded(float p_v) {
	if constexpr (C::INTEGER) {
		const float r = std::nearbyint(p_v);
		if (!(r > 0.0f)) {
			return 0;
		}
		return r > C::MAX ? typename C::T(C::MAX) : typename C::T(r);
	} else {
		return C::store(p_v);
	}
}

template <typename T, int CC>
void resample_nearest(const uint8_t *p_src, uint8_t *p_dst, uint32_t p_src_width, uint32_t p_src_height, int p_dst_width, int p_dst_height) {
	const T *src = reinterpret_cast<const T *>(p_src);
	T *dst = reinterpret_cast<T *>(p_dst);
	for (int i = 0; i < p_dst_height; i++) {
		const uint32_t sy = uint32_t(((i + 0.5) * p_src_height) / p_dst_height);
		for (int j = 0; j < p_dst_width; j++) {
			const uint32_t sx = uint32_t(((j + 0.5) * p_src_width) / p_dst_width);
			const T *s = src + (sy * p_src_width + sx) * CC;
			T *d = dst + (uint32_t(i) * uint32_t(p_dst_width) + uint32_t(j)) * CC;
			for (int c = 0; c < CC; c++) {
				d[c] = s[c];
			}
		}
	}
}

// 8.8 fixed-point positions measured from pixel centres.
struct BilinearTap {
	uint32_t low;
	uint32_t high;
	uint32_t fraction;
};

BilinearTap bilinear_tap(int p_index, uint32_t p_src_size, int p_dst_size) {
	const uint32_t p = uint32_t(int64_t(((p_index + 0.5) * p_src_size) * 256 / p_dst_size));
	BilinearTap tap;
	tap.low = p >= 128 ? (p - 128) >> 8 : 0;
	tap.high = MIN((p + 128) >> 8, p_src_size - 1);
	const uint32_t f = p & 255;
	tap.fraction = f >= 128 ? f - 128 : f + 128;
	return tap;
}

template <typename C, int CC>
void resample_bilinear(const uint8_t *p_src, uint8_t *p_dst, uint32_t p_src_width, uint32_t p_src_height, int p_dst_width, int p_dst_height) {
	typedef typename C::T T;
	const T *src = reinterpret_cast<const T *>(p_src);
	T *dst = reinterpret_cast<T *>(p_dst);
	for (int i = 0; i < p_dst_height; i++) {
		const BilinearTap row = bilinear_tap(i, p_src_height, p_dst_height);
		for (int j = 0; j < p_dst_width; j++) {
			const BilinearTap col = bilinear_tap(j, p_src_width, p_dst_width);
			const T *p00 = src + (row.low * p_src_width + col.low) * CC;
			const T *p10 = src + (row.low * p_src_width + col.high) * CC;
			const T *p01 = src + (row.high * p_src_width + col.low) * CC;
			const T *p11 = src + (row.high * p_src_width + col.high) * CC;
			T *d = dst + (uint32_t(i) * uint32_t(p_dst_width) + uint32_t(j)) * CC;
			for (int c = 0; c < CC; c++) {
				if constexpr (std::is_same_v<C, U8>) {
					const int64_t fx = col.fraction;
					const int64_t fy = row.fraction;
					const int64_t up = 256 * int64_t(p00[c]) + (int64_t(p10[c]) - p00[c]) * fx;
					const int64_t down = 256 * int64_t(p01[c]) + (int64_t(p11[c]) - p01[c]) * fx;
					const int64_t v = up + (((down - up) * fy) >> 8);
					d[c] = uint8_t(v >> 8);
				} else {
					const float ax = col.fraction / 256.0f;
					const float ay = row.fraction / 256.0f;
					const float a00 = C::read(p00[c]);
					const float a10 = C::read(p10[c]);
					const float a01 = C::read(p01[c]);
					const float a11 = C::read(p11[c]);
					const float up = (a10 - a00) * ax + a00;
					const float down = (a11 - a01) * ax + a01;
					const float result = (down - up) * ay + up;
					if constexpr (C::INTEGER) {
						d[c] = T(result);
					} else {
						d[c] = C::store(result);
					}
				}
			}
		}
	}
}

double cubic_weight(double p_t) {
	const double a = std::fabs(p_t);
	if (a <= 1.0) {
		return (1.5 * a - 2.5) * a * a + 1.0;
	}
	if (a < 2.0) {
		return ((-0.5 * a + 2.5) * a - 4.0) * a + 2.0;
	}
	return 0.0;
}

// The four taps of one output position along an axis: clamped source
// indexes and their weights. Weights depend only on the position, so they
// are computed once per column and once per row, never per pixel.
struct CubicTaps {
	uint32_t index[4];
	double weight[4];
};

// p_rows: the weight is cubic_weight(d - n) for rows and cubic_weight(m - d)
// for columns, as the kernel defines them.
void cubic_taps(int p_index, double p_factor, int64_t p_max, bool p_rows, CubicTaps &r_taps) {
	const double o = (p_index + 0.5) * p_factor - 0.5;
	const int64_t o1 = int64_t(o);
	const double d = o - double(o1);
	for (int n = -1; n <= 2; n++) {
		r_taps.index[n + 1] = uint32_t(CLAMP(o1 + n, int64_t(0), p_max));
		r_taps.weight[n + 1] = p_rows ? cubic_weight(d - n) : cubic_weight(n - d);
	}
}

template <typename C, int CC>
void resample_cubic(const uint8_t *p_src, uint8_t *p_dst, uint32_t p_src_width, uint32_t p_src_height, int p_dst_width, int p_dst_height) {
	typedef typename C::T T;
	const T *src = reinterpret_cast<const T *>(p_src);
	T *dst = reinterpret_cast<T *>(p_dst);
	const double xfac = double(p_src_width) / p_dst_width;
	const double yfac = double(p_src_height) / p_dst_height;

	Vector<CubicTaps> columns;
	if (columns.resize(p_dst_width) != OK) {
		return;
	}
	CubicTaps *cols = columns.ptrw();
	for (int j = 0; j < p_dst_width; j++) {
		cubic_taps(j, xfac, int64_t(p_src_width) - 1, false, cols[j]);
	}

	for (int i = 0; i < p_dst_height; i++) {
		CubicTaps row;
		cubic_taps(i, yfac, int64_t(p_src_height) - 1, true, row);
		T *d = dst + size_t(i) * size_t(p_dst_width) * CC;
		for (int j = 0; j < p_dst_width; j++) {
			const CubicTaps &col = cols[j];
			double sums[CC] = {};
			for (int n = 0; n < 4; n++) {
				const double ky = row.weight[n];
				const T *line = src + size_t(row.index[n]) * p_src_width * CC;
				for (int m = 0; m < 4; m++) {
					const double k = ky * col.weight[m];
					const T *s = line + size_t(col.index[m]) * CC;
					for (int c = 0; c < CC; c++) {
						sums[c] += double(C::read(s[c])) * k;
					}
				}
			}
			for (int c = 0; c < CC; c++) {
				d[c] = store_rounded<C>(float(sums[c]));
			}
			d += CC;
		}
	}
}

float lanczos_weight(float p_x) {
	if (std::fabs(p_x) >= 3.0f) {
		return 0.0f;
	}
	constexpr float pi = 3.1415927f;
	const float a = p_x * pi;
	float w = a == 0.0f ? 1.0f : std::sin(a) / a;
	const float b = (p_x / 3.0f) * pi;
	if (b != 0.0f) {
		w *= std::sin(b) / b;
	}
	return w;
}

// The taps of one output position: [first, last] and the window stretch.
struct LanczosWindow {
	int half;
	float scale;
	float stretch;
};

LanczosWindow lanczos_window(int p_src_size, int p_dst_size) {
	LanczosWindow w;
	w.scale = float(p_src_size) / float(p_dst_size);
	if (w.scale > 1.0f) {
		w.half = int(3.0f * w.scale);
		w.stretch = w.scale;
	} else {
		w.half = 3;
		w.stretch = 1.0f;
	}
	return w;
}

// Fills the weights of output position p_index; returns the first tap and
// the tap count.
int lanczos_taps(const LanczosWindow &p_window, int p_index, int p_src_size, float *r_weights, int &r_first) {
	const float centre = (float(p_index) + 0.5f) * p_window.scale;
	const int base = int(centre);
	const int first = MAX(0, base - p_window.half + 1);
	const int last = MIN(p_src_size - 1, base + p_window.half);
	for (int t = first; t <= last; t++) {
		r_weights[t - first] = lanczos_weight((float(t) + 0.5f - centre) / p_window.stretch);
	}
	r_first = first;
	return last - first + 1;
}

// Weight tables of one pass: for every output position its first tap, its
// tap count and 2 * half weights.
struct LanczosPass {
	LanczosWindow window;
	Vector<int> first;
	Vector<int> count;
	Vector<float> weights;

	bool build(int p_src_size, int p_dst_size) {
		window = lanczos_window(p_src_size, p_dst_size);
		const int64_t stride = 2 * int64_t(window.half);
		if (first.resize(p_dst_size) != OK || count.resize(p_dst_size) != OK || weights.resize(stride * p_dst_size) != OK) {
			return false;
		}
		for (int i = 0; i < p_dst_size; i++) {
			int f = 0;
			count.ptrw()[i] = lanczos_taps(window, i, p_src_size, weights.ptrw() + stride * i, f);
			first.ptrw()[i] = f;
		}
		return true;
	}
};

// Separable: a horizontal pass into a float buffer, then a vertical pass.
// Each output value sums its taps in increasing order and divides by the
// sum of the weights used; the loops run row by row for the caches, which
// changes no sum.
template <typename C, int CC>
void resample_lanczos(const uint8_t *p_src, uint8_t *p_dst, uint32_t p_src_width, uint32_t p_src_height, int p_dst_width, int p_dst_height) {
	typedef typename C::T T;
	const T *src = reinterpret_cast<const T *>(p_src);
	T *dst = reinterpret_cast<T *>(p_dst);
	const int src_w = int(p_src_width);
	const int src_h = int(p_src_height);

	Vector<float> intermediate;
	if (intermediate.resize(int64_t(src_h) * p_dst_width * CC) != OK) {
		return;
	}
	float *mid = intermediate.ptrw();

	{
		LanczosPass pass;
		if (!pass.build(src_w, p_dst_width)) {
			return;
		}
		const int64_t stride = 2 * int64_t(pass.window.half);
		for (int y = 0; y < src_h; y++) {
			const T *line = src + int64_t(y) * src_w * CC;
			float *out = mid + int64_t(y) * p_dst_width * CC;
			for (int x = 0; x < p_dst_width; x++) {
				const float *w = pass.weights.ptr() + stride * x;
				const int taps = pass.count[x];
				const T *s = line + int64_t(pass.first[x]) * CC;
				for (int c = 0; c < CC; c++) {
					float sum = 0.0f;
					float total = 0.0f;
					for (int k = 0; k < taps; k++) {
						sum += w[k] * C::read(s[k * CC + c]);
						total += w[k];
					}
					out[x * CC + c] = sum / total;
				}
			}
		}
	}

	LanczosPass pass;
	if (!pass.build(src_h, p_dst_height)) {
		return;
	}
	const int64_t stride = 2 * int64_t(pass.window.half);
	const int64_t row_values = int64_t(p_dst_width) * CC;
	Vector<float> sums;
	if (sums.resize(row_values) != OK) {
		return;
	}
	float *sum = sums.ptrw();
	for (int y = 0; y < p_dst_height; y++) {
		const float *w = pass.weights.ptr() + stride * y;
		const int taps = pass.count[y];
		const int first = pass.first[y];
		for (int64_t v = 0; v < row_values; v++) {
			sum[v] = 0.0f;
		}
		float total = 0.0f;
		for (int k = 0; k < taps; k++) {
			const float *in = mid + int64_t(first + k) * row_values;
			const float weight = w[k];
			for (int64_t v = 0; v < row_values; v++) {
				sum[v] += weight * in[v];
			}
			total += weight;
		}
		T *out = dst + int64_t(y) * row_values;
		for (int64_t v = 0; v < row_values; v++) {
			out[v] = store_rounded<C>(sum[v] / total);
		}
	}
}

typedef void (*Kernel)(const uint8_t *, uint8_t *, uint32_t, uint32_t, int, int);

template <typename C, int CC>
Kernel kernel_for(Filter p_filter) {
	switch (p_filter) {
		case FILTER_NEAREST:
			return resample_nearest<typename C::T, CC>;
		case FILTER_BILINEAR:
			return resample_bilinear<C, CC>;
		case FILTER_CUBIC:
			return resample_cubic<C, CC>;
		case FILTER_LANCZOS:
			return resample_lanczos<C, CC>;
	}
	return nullptr;
}

template <typename C>
Kernel kernel_for_channels(Filter p_filter, int p_channels) {
	switch (p_channels) {
		case 1:
			return kernel_for<C, 1>(p_filter);
		case 2:
			return kernel_for<C, 2>(p_filter);
		case 3:
			return kernel_for<C, 3>(p_filter);
		case 4:
			return kernel_for<C, 4>(p_filter);
		default:
			return nullptr;
	}
}

enum ComponentType {
	COMPONENT_NONE,
	COMPONENT_U8,
	COMPONENT_FLOAT,
	COMPONENT_HALF,
	COMPONENT_U16,
};

ComponentType component_type(Image::Format p_format, int &r_channels) {
	const int pixel_size = Image::get_format_pixel_size(p_format);
	if (p_format >= Image::FORMAT_L8 && p_format <= Image::FORMAT_RGBA8) {
		r_channels = pixel_size;
		return COMPONENT_U8;
	}
	if (p_format >= Image::FORMAT_RF && p_format <= Image::FORMAT_RGBAF) {
		r_channels = pixel_size / 4;
		return COMPONENT_FLOAT;
	}
	if (p_format >= Image::FORMAT_RH && p_format <= Image::FORMAT_RGBAH) {
		r_channels = pixel_size / 2;
		return COMPONENT_HALF;
	}
	if (p_format >= Image::FORMAT_R16 && p_format <= Image::FORMAT_RGBA16I) {
		r_channels = pixel_size / 2;
		return COMPONENT_U16;
	}
	r_channels = 0;
	return COMPONENT_NONE;
}

} // namespace

bool resample(Filter p_filter, Image::Format p_format, const uint8_t *p_src, uint8_t *p_dst, uint32_t p_src_width, uint32_t p_src_height, int p_dst_width, int p_dst_height) {
	int channels = 0;
	Kernel kernel = nullptr;
	switch (component_type(p_format, channels)) {
		case COMPONENT_U8:
			kernel = kernel_for_channels<U8>(p_filter, channels);
			break;
		case COMPONENT_FLOAT:
			kernel = kernel_for_channels<Float>(p_filter, channels);
			break;
		case COMPONENT_HALF:
			kernel = kernel_for_channels<Half>(p_filter, channels);
			break;
		case COMPONENT_U16:
			kernel = kernel_for_channels<U16>(p_filter, channels);
			break;
		case COMPONENT_NONE:
			break;
	}
	if (kernel == nullptr) {
		return false;
	}
	kernel(p_src, p_dst, p_src_width, p_src_height, p_dst_width, p_dst_height);
	return true;
}

void blend_levels(Image::Format p_format, const uint8_t *p_first, uint8_t *p_second, int64_t p_bytes, uint32_t p_alpha) {
	int channels = 0;
	const uint32_t inverse = 256 - p_alpha;
	switch (component_type(p_format, channels)) {
		case COMPONENT_U8:
			for (int64_t i = 0; i < p_bytes; i++) {
				p_second[i] = uint8_t((p_second[i] * inverse + p_first[i] * p_alpha) >> 8);
			}
			break;
		case COMPONENT_FLOAT: {
			const float *first = reinterpret_cast<const float *>(p_first);
			float *second = reinterpret_cast<float *>(p_second);
			for (int64_t i = 0; i < p_bytes / 4; i++) {
				second[i] = (second[i] * float(inverse) + first[i] * float(p_alpha)) / 256.0f;
			}
		} break;
		case COMPONENT_HALF: {
			const uint16_t *first = reinterpret_cast<const uint16_t *>(p_first);
			uint16_t *second = reinterpret_cast<uint16_t *>(p_second);
			for (int64_t i = 0; i < p_bytes / 2; i++) {
				const float v = (Math::half_bits_to_float(second[i]) * float(inverse) + Math::half_bits_to_float(first[i]) * float(p_alpha)) / 256.0f;
				second[i] = Math::float_to_half_bits(v);
			}
		} break;
		case COMPONENT_U16: {
			const uint16_t *first = reinterpret_cast<const uint16_t *>(p_first);
			uint16_t *second = reinterpret_cast<uint16_t *>(p_second);
			for (int64_t i = 0; i < p_bytes / 2; i++) {
				second[i] = uint16_t((uint32_t(second[i]) * inverse + uint32_t(first[i]) * p_alpha) >> 8);
			}
		} break;
		case COMPONENT_NONE:
			break;
	}
}

} // namespace image_resample
