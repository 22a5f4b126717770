// Resizing and mipmaps of a 4096x4096 RGBA8 image, beside stb_image_resize
// (v1, the version Debian packages) on the same pixels. stb's triangle filter
// is the peer of bilinear, Catmull-Rom of cubic; stb has no Lanczos filter,
// so Lanczos is measured beside Catmull-Rom as the nearest peer. Mipmaps are
// measured beside repeated stb halving with the box filter.

#include "core/io/image.h"
#include "core/object/class_db.h"
#include "core/os/memory.h"
#include "core/string/string_name.h"
#include "core/variant/variant.h"

#include <benchmark/benchmark.h>

#define STB_IMAGE_RESIZE_IMPLEMENTATION
#include <stb/stb_image_resize.h>

#include <vector>

namespace {

constexpr int SIZE = 4096;
constexpr int TARGET = 2731; // A non-power-of-two reduction (about 2/3).

void setup_once() {
	static bool done = false;
	if (done) {
		return;
	}
	done = true;
	StringName::setup();
	Variant::register_types();
	ClassDB::register_class<Object>();
	ClassDB::register_class<RefCounted>();
	ClassDB::register_class<Resource>();
	ClassDB::register_class<Image>();
}

const std::vector<uint8_t> &source_pixels() {
	static std::vector<uint8_t> pixels = [] {
		std::vector<uint8_t> p(size_t(SIZE) * SIZE * 4);
		uint32_t state = 12345;
		for (uint8_t &b : p) {
			state = state * 1664525u + 1013904223u;
			b = uint8_t(state >> 24);
		}
		return p;
	}();
	return pixels;
}

Ref<Image> source_image() {
	setup_once();
	Vector<uint8_t> bytes;
	bytes.resize(int64_t(source_pixels().size()));
	memcpy(bytes.ptrw(), source_pixels().data(), source_pixels().size());
	return Image::create_from_data(SIZE, SIZE, false, Image::FORMAT_RGBA8, bytes);
}

void BM_VexloResize(benchmark::State &state, Image::Interpolation p_filter) {
	const Ref<Image> original = source_image();
	for (auto _ : state) {
		state.PauseTiming();
		Ref<Image> img = Image::create_from_data(SIZE, SIZE, false, Image::FORMAT_RGBA8, original->get_data());
		state.ResumeTiming();
		img->resize(TARGET, TARGET, p_filter);
		benchmark::DoNotOptimize(img->ptr());
	}
}

void BM_StbResize(benchmark::State &state, stbir_filter p_filter) {
	const std::vector<uint8_t> &src = source_pixels();
	std::vector<uint8_t> dst(size_t(TARGET) * TARGET * 4);
	for (auto _ : state) {
		stbir_resize_uint8_generic(src.data(), SIZE, SIZE, 0, dst.data(), TARGET, TARGET, 0, 4, 3, 0, STBIR_EDGE_CLAMP, p_filter, STBIR_COLORSPACE_LINEAR, nullptr);
		benchmark::DoNotOptimize(dst.data());
	}
}

void BM_VexloMipmaps(benchmark::State &state) {
	const Ref<Image> original = source_image();
	for (auto _ : state) {
		state.PauseTiming();
		Ref<Image> img = Image::create_from_data(SIZE, SIZE, false, Image::FORMAT_RGBA8, original->get_data());
		state.ResumeTiming();
		img->generate_mipmaps();
		benchmark::DoNotOptimize(img->ptr());
	}
}

void BM_StbMipmaps(benchmark::State &state) {
	const std::vector<uint8_t> &src = source_pixels();
	std::vector<uint8_t> levels(size_t(SIZE) * SIZE * 2);
	for (auto _ : state) {
		const uint8_t *from = src.data();
		uint8_t *to = levels.data();
		int w = SIZE;
		while (w > 1) {
			const int half = w / 2;
			stbir_resize_uint8_generic(from, w, w, 0, to, half, half, 0, 4, 3, 0, STBIR_EDGE_CLAMP, STBIR_FILTER_BOX, STBIR_COLORSPACE_LINEAR, nullptr);
			from = to;
			to += size_t(half) * half * 4;
			w = half;
		}
		benchmark::DoNotOptimize(levels.data());
	}
}

} // namespace

BENCHMARK_CAPTURE(BM_VexloResize, bilinear, Image::INTERPOLATE_BILINEAR)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StbResize, triangle, STBIR_FILTER_TRIANGLE)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_VexloResize, cubic, Image::INTERPOLATE_CUBIC)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StbResize, catmull_rom, STBIR_FILTER_CATMULLROM)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_VexloResize, lanczos, Image::INTERPOLATE_LANCZOS)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VexloMipmaps)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StbMipmaps)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
