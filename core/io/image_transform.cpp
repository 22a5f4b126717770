// Rotation, flipping and cropping of level 0. Pixels move as byte units, so
// every uncompressed format behaves alike; a mipmap chain is dropped first
// and rebuilt from the new level 0 afterwards.

#include "core/io/image.h"

#include "core/error/error_macros.h"

#include <cstring>

namespace {

// Swaps two pixels of p_size bytes (at most 16).
_FORCE_INLINE_ void swap_pixels(uint8_t *p_a, uint8_t *p_b, int p_size) {
	uint8_t spare[16];
	memcpy(spare, p_a, size_t(p_size));
	memcpy(p_a, p_b, size_t(p_size));
	memcpy(p_b, spare, size_t(p_size));
}

} // namespace

void Image::clear_mipmaps() {
	if (!mipmaps || data.is_empty()) {
		return;
	}
	data.resize(get_image_data_size(width, height, format, false));
	mipmaps = false;
}

// Reports the shared checks of the two rotations under the caller's name.
bool Image::_can_rotate(const char *p_function) const {
	if (unlikely(is_compressed())) {
		err_print_error(p_function, __FILE__, __LINE__, "Condition \"is_compressed()\" is true.", "Cannot rotate in compressed image formats.");
		return false;
	}
	if (unlikely(width <= 0)) {
		err_print_error(p_function, __FILE__, __LINE__, "Condition \"width <= 0\" is true.", vformat("The Image width specified (%d pixels) must be greater than 0 pixels.", width));
		return false;
	}
	if (unlikely(height <= 0)) {
		err_print_error(p_function, __FILE__, __LINE__, "Condition \"height <= 0\" is true.", vformat("The Image height specified (%d pixels) must be greater than 0 pixels.", height));
		return false;
	}
	return true;
}

// In place with one spare pixel: each permutation cycle is followed once,
// from its smallest index. prev(i) names the old pixel that lands at new
// index i (the new image is h wide).
void Image::rotate_90(ClockDirection p_direction) {
	if (!_can_rotate("rotate_90")) {
		return;
	}
	const bool had_mipmaps = mipmaps;
	clear_mipmaps();

	const int64_t w = width;
	const int64_t h = height;
	const int64_t n = w * h;
	const int pixel_size = get_format_pixel_size(format);
	uint8_t *pixels = data.ptrw();
	const bool clockwise = p_direction == CLOCKWISE;
	auto prev = [&](int64_t p_i) -> int64_t {
		return clockwise ? (h - 1 - p_i % h) * w + p_i / h : (p_i % h) * w + (w - 1 - p_i / h);
	};
	uint8_t spare[16];

	if (w == h) {
		for (int64_t y = 0; y < h / 2; y++) {
			for (int64_t x = 0; x < (w + 1) / 2; x++) {
				int64_t current = y * w + x;
				memcpy(spare, pixels + current * pixel_size, size_t(pixel_size));
				for (int k = 0; k < 3; k++) {
					const int64_t p = prev(current);
					memcpy(pixels + current * pixel_size, pixels + p * pixel_size, size_t(pixel_size));
					current = p;
				}
				memcpy(pixels + current * pixel_size, spare, size_t(pixel_size));
			}
		}
	} else {
		int64_t placed = 0;
		for (int64_t i = 0; i < n && placed < n; i++) {
			int64_t p = prev(i);
			if (p == i) {
				placed++;
				continue;
			}
			while (p > i) {
				p = prev(p);
			}
			if (p < i) {
				continue; // Handled from this cycle's smallest index.
			}
			memcpy(spare, pixels + i * pixel_size, size_t(pixel_size));
			int64_t current = i;
			p = prev(i);
			while (p != i) {
				memcpy(pixels + current * pixel_size, pixels + p * pixel_size, size_t(pixel_size));
				placed++;
				current = p;
				p = prev(current);
			}
			memcpy(pixels + current * pixel_size, spare, size_t(pixel_size));
			placed++;
		}
	}
	width = int(h);
	height = int(w);

	if (had_mipmaps) {
		generate_mipmaps(false);
	}
}

void Image::rotate_180() {
	if (!_can_rotate("rotate_180")) {
		return;
	}
	const bool had_mipmaps = mipmaps;
	clear_mipmaps();
	const int pixel_size = get_format_pixel_size(format);
	uint8_t *pixels = data.ptrw();
	int64_t front = 0;
	int64_t back = int64_t(width) * height - 1;
	while (front < back) {
		swap_pixels(pixels + front * pixel_size, pixels + back * pixel_size, pixel_size);
		front++;
		back--;
	}
	if (had_mipmaps) {
		generate_mipmaps(false);
	}
}

void Image::flip_x() {
	ERR_FAIL_COND_MSG(is_compressed(), "Cannot flip_x in compressed image formats.");
	const bool had_mipmaps = mipmaps;
	clear_mipmaps();
	if (!data.is_empty()) {
		const int pixel_size = get_format_pixel_size(format);
		uint8_t *pixels = data.ptrw();
		for (int64_t y = 0; y < height; y++) {
			uint8_t *row = pixels + y * width * pixel_size;
			for (int64_t x = 0; x < width / 2; x++) {
				swap_pixels(row + x * pixel_size, row + (width - 1 - x) * pixel_size, pixel_size);
			}
		}
	}
	if (had_mipmaps) {
		generate_mipmaps(false);
	}
}

void Image::flip_y() {
	ERR_FAIL_COND_MSG(is_compressed(), "Cannot flip_y in compressed image formats.");
	const bool had_mipmaps = mipmaps;
	clear_mipmaps();
	if (!data.is_empty()) {
		const int pixel_size = get_format_pixel_size(format);
		uint8_t *pixels = data.ptrw();
		for (int64_t y = 0; y < height / 2; y++) {
			for (int64_t x = 0; x < width; x++) {
				swap_pixels(pixels + (y * width + x) * pixel_size, pixels + ((height - 1 - y) * width + x) * pixel_size, pixel_size);
			}
		}
	}
	if (had_mipmaps) {
		generate_mipmaps(false);
	}
}

void Image::crop_from_point(int p_x, int p_y, int p_width, int p_height) {
	ERR_FAIL_COND_MSG(is_compressed(), "Cannot crop in compressed image formats.");
	ERR_FAIL_COND_MSG(p_x < 0, "Start x position cannot be smaller than 0.");
	ERR_FAIL_COND_MSG(p_y < 0, "Start y position cannot be smaller than 0.");
	ERR_FAIL_COND_MSG(p_width <= 0, "Width of image must be greater than 0.");
	ERR_FAIL_COND_MSG(p_height <= 0, "Height of image must be greater than 0.");
	// The end positions in 64 bits: a start near the 32-bit limit must not
	// wrap to a small end and pass.
	if (unlikely(int64_t(p_x) + p_width > MAX_WIDTH)) {
		err_print_error(FUNCTION_STR, __FILE__, __LINE__, "Condition \"p_x + p_width > MAX_WIDTH\" is true.", vformat("End x position cannot be greater than %d.", MAX_WIDTH));
		return;
	}
	if (unlikely(int64_t(p_y) + p_height > MAX_HEIGHT)) {
		err_print_error(FUNCTION_STR, __FILE__, __LINE__, "Condition \"p_y + p_height > MAX_HEIGHT\" is true.", vformat("End y position cannot be greater than %d.", MAX_HEIGHT));
		return;
	}
	if (p_width == width && p_height == height && p_x == 0 && p_y == 0) {
		return;
	}

	Ref<Image> cropped = create_empty(p_width, p_height, false, format);
	if (cropped->is_empty()) {
		return; // Too many pixels: creation reported it.
	}
	const int64_t pixel_size = get_format_pixel_size(format);
	const uint8_t *src = data.ptr();
	uint8_t *dst = cropped->data.ptrw();
	for (int64_t r = 0; r < p_height; r++) {
		const int64_t sy = int64_t(p_y) + r;
		if (sy >= height || src == nullptr) {
			break; // The new image starts zero-filled.
		}
		const int64_t copy_w = MIN(int64_t(p_width), int64_t(width) - p_x);
		if (copy_w > 0) {
			memcpy(dst + r * p_width * pixel_size, src + (sy * width + p_x) * pixel_size, size_t(copy_w * pixel_size));
		}
	}
	if (mipmaps) {
		cropped->generate_mipmaps(false);
	}
	_copy_internals_from(*cropped.ptr());
}

void Image::crop(int p_width, int p_height) {
	crop_from_point(0, 0, p_width, p_height);
}
