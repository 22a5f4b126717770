// Rectangle operations on level 0: fill, blit (bytes), blend (colours), masks,
// regions and the used rectangle. Mipmap levels are left as they were.

#include "core/io/image.h"

#include "core/error/error_macros.h"

#include <cstring>

namespace {

// A clipped blit: source rectangle (x, y, w, h) and destination point. The
// arithmetic is 64-bit so positions near the 32-bit limits clip instead of
// wrapping.
struct BlitRects {
	int64_t x = 0;
	int64_t y = 0;
	int64_t w = 0;
	int64_t h = 0;
	int64_t dx = 0;
	int64_t dy = 0;
	bool empty() const { return w < 1 || h < 1; }
};

BlitRects clip_blit_rects(const Size2i &p_src_size, const Size2i &p_dst_size, const Rect2i &p_src_rect, const Point2i &p_dst) {
	BlitRects r;
	r.x = p_src_rect.position.x;
	r.y = p_src_rect.position.y;
	r.w = p_src_rect.size.x;
	r.h = p_src_rect.size.y;
	r.dx = p_dst.x;
	r.dy = p_dst.y;
	if (r.x < 0) {
		r.w += r.x;
		r.dx -= r.x;
		r.x = 0;
	}
	if (r.y < 0) {
		r.h += r.y;
		r.dy -= r.y;
		r.y = 0;
	}
	if (r.dx < 0) {
		r.w += r.dx;
		r.x -= r.dx;
		r.dx = 0;
	}
	if (r.dy < 0) {
		r.h += r.dy;
		r.y -= r.dy;
		r.dy = 0;
	}
	r.w = MIN(r.w, MIN(int64_t(p_src_size.x) - r.x, int64_t(p_dst_size.x) - r.dx));
	r.h = MIN(r.h, MIN(int64_t(p_src_size.y) - r.y, int64_t(p_dst_size.y) - r.dy));
	return r;
}

// Source over destination, in single precision.
Color composite(const Color &p_dst, const Color &p_src) {
	const float s = 1.0f - p_src.a;
	Color out;
	out.a = s * p_dst.a + p_src.a;
	if (out.a == 0.0f) {
		return Color(0, 0, 0, 0);
	}
	out.r = ((p_dst.r * p_dst.a) * s + p_src.r * p_src.a) / out.a;
	out.g = ((p_dst.g * p_dst.a) * s + p_src.g * p_src.a) / out.a;
	out.b = ((p_dst.b * p_dst.a) * s + p_src.b * p_src.a) / out.a;
	return out;
}

// A mask pixel selects unless its alpha is exactly 0 (NaN selects).
bool mask_selects(const Image &p_mask, int p_x, int p_y) {
	return !(p_mask.get_pixel(p_x, p_y).a == 0.0f);
}

} // namespace

// When an operation reads from the image it writes, it reads from this: an
// image sharing the original bytes, which copy-on-write keeps unchanged.
Ref<Image> Image::snapshot_of_self() const {
	Ref<Image> snapshot;
	snapshot.instantiate();
	snapshot->_copy_internals_from(*this);
	return snapshot;
}

void Image::blit_rect(const Ref<Image> &p_src, const Rect2i &p_src_rect, const Point2i &p_dest) {
	ERR_FAIL_COND_MSG(p_src.is_null(), "Cannot blit_rect an image: invalid source Image object.");
	const int64_t dsize = data.size();
	const int64_t srcdsize = p_src->data.size();
	ERR_FAIL_COND(dsize == 0);
	ERR_FAIL_COND(srcdsize == 0);
	ERR_FAIL_COND(format != p_src->format);
	ERR_FAIL_COND_MSG(is_compressed(), "Cannot blit_rect in compressed image formats.");

	const BlitRects r = clip_blit_rects(p_src->get_size(), get_size(), p_src_rect, p_dest);
	if (r.empty()) {
		return;
	}
	// Holding the source bytes makes this image's write below take its own
	// copy when both are one buffer, so a blit from itself reads the
	// original pixels.
	const Vector<uint8_t> src_data = p_src->data;
	const int src_width = p_src->width;
	uint8_t *dst = data.ptrw();
	const uint8_t *src = src_data.ptr();
	const int64_t pixel_size = get_format_pixel_size(format);

	if (r.w == src_width && r.w == width && r.x == 0 && r.dx == 0) {
		memmove(dst + r.dy * width * pixel_size, src + r.y * src_width * pixel_size, size_t(r.w * r.h * pixel_size));
		return;
	}
	for (int64_t i = 0; i < r.h; i++) {
		memmove(dst + ((r.dy + i) * width + r.dx) * pixel_size, src + ((r.y + i) * src_width + r.x) * pixel_size, size_t(r.w * pixel_size));
	}
}

void Image::blit_rect_mask(const Ref<Image> &p_src, const Ref<Image> &p_mask, const Rect2i &p_src_rect, const Point2i &p_dest) {
	ERR_FAIL_COND_MSG(p_src.is_null(), "Cannot blit_rect_mask an image: invalid source Image object.");
	ERR_FAIL_COND_MSG(p_mask.is_null(), "Cannot blit_rect_mask an image: invalid mask Image object.");
	const int64_t dsize = data.size();
	const int64_t srcdsize = p_src->data.size();
	const int64_t maskdsize = p_mask->data.size();
	ERR_FAIL_COND(dsize == 0);
	ERR_FAIL_COND(srcdsize == 0);
	ERR_FAIL_COND(maskdsize == 0);
	ERR_FAIL_COND_MSG(p_src->width != p_mask->width, "Source image width is different from mask width.");
	ERR_FAIL_COND_MSG(p_src->height != p_mask->height, "Source image height is different from mask height.");
	ERR_FAIL_COND(format != p_src->format);
	ERR_FAIL_COND(is_compressed());

	const BlitRects r = clip_blit_rects(p_src->get_size(), get_size(), p_src_rect, p_dest);
	if (r.empty()) {
		return;
	}
	const Ref<Image> src = p_src.ptr() == this ? snapshot_of_self() : p_src;
	const Ref<Image> mask = p_mask.ptr() == this ? snapshot_of_self() : p_mask;
	uint8_t *dst = data.ptrw();
	const uint8_t *s = src->data.ptr();
	const int64_t pixel_size = get_format_pixel_size(format);
	for (int64_t i = 0; i < r.h; i++) {
		for (int64_t j = 0; j < r.w; j++) {
			const int sx = int(r.x + j);
			const int sy = int(r.y + i);
			if (!mask_selects(*mask.ptr(), sx, sy)) {
				continue;
			}
			memcpy(dst + ((r.dy + i) * width + r.dx + j) * pixel_size, s + (int64_t(sy) * src->width + sx) * pixel_size, size_t(pixel_size));
		}
	}
}

void Image::blend_rect(const Ref<Image> &p_src, const Rect2i &p_src_rect, const Point2i &p_dest) {
	ERR_FAIL_COND_MSG(p_src.is_null(), "Cannot blend_rect an image: invalid source Image object.");
	const int64_t dsize = data.size();
	const int64_t srcdsize = p_src->data.size();
	ERR_FAIL_COND(dsize == 0);
	ERR_FAIL_COND(srcdsize == 0);
	ERR_FAIL_COND(format != p_src->format);

	const BlitRects r = clip_blit_rects(p_src->get_size(), get_size(), p_src_rect, p_dest);
	if (r.empty()) {
		return;
	}
	const Ref<Image> src = p_src.ptr() == this ? snapshot_of_self() : p_src;
	for (int64_t i = 0; i < r.h; i++) {
		for (int64_t j = 0; j < r.w; j++) {
			const Color sc = src->get_pixel(int(r.x + j), int(r.y + i));
			if (sc.a == 0.0f) {
				continue;
			}
			const int dx = int(r.dx + j);
			const int dy = int(r.dy + i);
			set_pixel(dx, dy, composite(get_pixel(dx, dy), sc));
		}
	}
}

void Image::blend_rect_mask(const Ref<Image> &p_src, const Ref<Image> &p_mask, const Rect2i &p_src_rect, const Point2i &p_dest) {
	ERR_FAIL_COND_MSG(p_src.is_null(), "Cannot blend_rect_mask an image: invalid source Image object.");
	ERR_FAIL_COND_MSG(p_mask.is_null(), "Cannot blend_rect_mask an image: invalid mask Image object.");
	const int64_t dsize = data.size();
	const int64_t srcdsize = p_src->data.size();
	const int64_t maskdsize = p_mask->data.size();
	ERR_FAIL_COND(dsize == 0);
	ERR_FAIL_COND(srcdsize == 0);
	ERR_FAIL_COND(maskdsize == 0);
	ERR_FAIL_COND_MSG(p_src->width != p_mask->width, "Source image width is different from mask width.");
	ERR_FAIL_COND_MSG(p_src->height != p_mask->height, "Source image height is different from mask height.");
	ERR_FAIL_COND(format != p_src->format);

	const BlitRects r = clip_blit_rects(p_src->get_size(), get_size(), p_src_rect, p_dest);
	if (r.empty()) {
		return;
	}
	const Ref<Image> src = p_src.ptr() == this ? snapshot_of_self() : p_src;
	const Ref<Image> mask = p_mask.ptr() == this ? snapshot_of_self() : p_mask;
	for (int64_t i = 0; i < r.h; i++) {
		for (int64_t j = 0; j < r.w; j++) {
			const int sx = int(r.x + j);
			const int sy = int(r.y + i);
			if (!mask_selects(*mask.ptr(), sx, sy)) {
				continue;
			}
			const Color sc = src->get_pixel(sx, sy);
			if (sc.a == 0.0f) {
				continue;
			}
			const int dx = int(r.dx + j);
			const int dy = int(r.dy + i);
			set_pixel(dx, dy, composite(get_pixel(dx, dy), sc));
		}
	}
}

void Image::fill_rect(const Rect2i &p_rect, const Color &p_color) {
	if (data.is_empty()) {
		return;
	}
	ERR_FAIL_COND_MSG(is_compressed(), "Cannot fill rect in compressed image formats.");

	int64_t x = p_rect.position.x;
	int64_t y = p_rect.position.y;
	int64_t w = p_rect.size.x;
	int64_t h = p_rect.size.y;
	if (w < 0) {
		x += w;
		w = -w;
	}
	if (h < 0) {
		y += h;
		h = -h;
	}
	const int64_t x0 = MAX(x, int64_t(0));
	const int64_t y0 = MAX(y, int64_t(0));
	const int64_t x1 = MIN(x + w, int64_t(width));
	const int64_t y1 = MIN(y + h, int64_t(height));
	if (x1 - x0 <= 0 || y1 - y0 <= 0) {
		return;
	}
	const int64_t rect_w = x1 - x0;
	const int64_t rect_h = y1 - y0;
	const int64_t pixel_size = get_format_pixel_size(format);
	uint8_t *w_ptr = data.ptrw();
	uint8_t *first = w_ptr + (y0 * width + x0) * pixel_size;
	_set_color_at_ofs(first, 0, p_color);
	if (rect_w == width) {
		_spread_first_pixel(first, int(pixel_size), int(rect_w * rect_h));
		return;
	}
	_spread_first_pixel(first, int(pixel_size), int(rect_w));
	for (int64_t row = 1; row < rect_h; row++) {
		memcpy(first + row * width * pixel_size, first, size_t(rect_w * pixel_size));
	}
}

Ref<Image> Image::get_region(const Rect2i &p_region) const {
	Ref<Image> img = create_empty(p_region.size.x, p_region.size.y, mipmaps, format);
	img->blit_rect(Ref<Image>(const_cast<Image *>(this)), p_region, Point2i(0, 0));
	return img;
}

Rect2i Image::get_used_rect() const {
	if (format != FORMAT_LA8 && format != FORMAT_RGBA8 && format != FORMAT_RGBA4444 && format != FORMAT_RGB565 && format != FORMAT_RGBAF && format != FORMAT_RGBAH) {
		return Rect2i(0, 0, width, height);
	}
	if (data.is_empty() || height <= 0) {
		return Rect2i();
	}
	int min_x = width;
	int min_y = height;
	int max_x = -1;
	int max_y = -1;
	for (int y = 0; y < height; y++) {
		for (int x = 0; x < width; x++) {
			if (!(get_pixel(x, y).a > 0.0f)) {
				continue;
			}
			min_x = MIN(min_x, x);
			min_y = MIN(min_y, y);
			max_x = MAX(max_x, x);
			max_y = MAX(max_y, y);
		}
	}
	if (max_x < 0) {
		return Rect2i();
	}
	return Rect2i(min_x, min_y, max_x - min_x + 1, max_y - min_y + 1);
}
