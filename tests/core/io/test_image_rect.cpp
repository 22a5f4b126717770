// Rectangle fill, blit, blend, masks, regions and the used rectangle.

#include "image_test_env.h"
#include "test_support/error_capture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class ImageRect : public testing::Test {
protected:
	void SetUp() override { image_test_setup(); }
};

// A w x h L8 image whose pixel (x, y) holds 10 * y + x + 1.
Ref<Image> numbered(int p_w, int p_h) {
	Ref<Image> img = Image::create_empty(p_w, p_h, false, Image::FORMAT_L8);
	for (int y = 0; y < p_h; y++) {
		for (int x = 0; x < p_w; x++) {
			img->ptrw()[y * p_w + x] = uint8_t(10 * y + x + 1);
		}
	}
	return img;
}

std::vector<uint8_t> bytes_of(const Ref<Image> &p_img) {
	return std::vector<uint8_t>(p_img->ptr(), p_img->ptr() + p_img->get_data_size());
}

} // namespace

TEST_F(ImageRect, BlitClipsAgainstBothImages) {
	struct Case {
		Rect2i src_rect;
		Point2i dst;
		std::vector<uint8_t> expected;
	} cases[] = {
		{ Rect2i(-2, 0, 4, 4), Point2i(0, 0), { 0, 0, 1, 2, 0, 0, 11, 12, 0, 0, 21, 22, 0, 0, 31, 32 } },
		{ Rect2i(0, 0, 4, 4), Point2i(-1, -1), { 12, 13, 14, 0, 22, 23, 24, 0, 32, 33, 34, 0, 0, 0, 0, 0 } },
		{ Rect2i(0, 0, 4, 4), Point2i(0, 0), { 1, 2, 3, 4, 11, 12, 13, 14, 21, 22, 23, 24, 31, 32, 33, 34 } },
		{ Rect2i(9, 9, 4, 4), Point2i(0, 0), std::vector<uint8_t>(16, 0) },
		{ Rect2i(0, 0, -4, 4), Point2i(0, 0), std::vector<uint8_t>(16, 0) },
		{ Rect2i(0, 0, 4, 4), Point2i(4, 0), std::vector<uint8_t>(16, 0) },
		{ Rect2i(-2147483647 - 1, 0, 2147483647, 4), Point2i(2147483647, 0), std::vector<uint8_t>(16, 0) },
	};
	for (const Case &c : cases) {
		Ref<Image> dst = Image::create_empty(4, 4, false, Image::FORMAT_L8);
		ErrorCapture errors;
		dst->blit_rect(numbered(4, 4), c.src_rect, c.dst);
		EXPECT_TRUE(errors.empty());
		EXPECT_EQ(bytes_of(dst), c.expected);
	}
}

TEST_F(ImageRect, BlitFromItselfReadsTheOriginal) {
	Ref<Image> img = numbered(4, 1);
	img->blit_rect(img, Rect2i(0, 0, 3, 1), Point2i(1, 0));
	EXPECT_EQ(bytes_of(img), (std::vector<uint8_t>{ 1, 1, 2, 3 }));
}

TEST_F(ImageRect, BlitRefusalsInOrder) {
	ErrorCapture errors;
	Ref<Image> dst = Image::create_empty(4, 4, false, Image::FORMAT_L8);
	dst->blit_rect(Ref<Image>(), Rect2i(0, 0, 1, 1), Point2i());
	dst->blit_rect(Image::create_empty(4, 4, false, Image::FORMAT_RGB8), Rect2i(0, 0, 1, 1), Point2i());
	Ref<Image> dxt = Image::create_empty(4, 4, false, Image::FORMAT_DXT1);
	dxt->blit_rect(Image::create_empty(4, 4, false, Image::FORMAT_DXT1), Rect2i(0, 0, 4, 4), Point2i());
	ASSERT_EQ(errors.count(), 3u);
	EXPECT_EQ(errors.errors[0].message, "Cannot blit_rect an image: invalid source Image object.");
	EXPECT_EQ(errors.errors[1].error, "Condition \"format != p_src->format\" is true.");
	EXPECT_EQ(errors.errors[2].message, "Cannot blit_rect in compressed image formats.");
}

TEST_F(ImageRect, BlendComposites) {
	Ref<Image> src = Image::create_empty(1, 1, false, Image::FORMAT_RGBAF);
	src->set_pixel(0, 0, Color(1, 0, 0, 0.5f));
	Ref<Image> opaque = Image::create_empty(1, 1, false, Image::FORMAT_RGBAF);
	opaque->set_pixel(0, 0, Color(0, 0, 1, 1));
	opaque->blend_rect(src, Rect2i(0, 0, 1, 1), Point2i());
	EXPECT_EQ(opaque->get_pixel(0, 0), Color(0.5f, 0, 0.5f, 1));
	Ref<Image> clear = Image::create_empty(1, 1, false, Image::FORMAT_RGBAF);
	clear->set_pixel(0, 0, Color(0, 0, 0, 0));
	clear->blend_rect(src, Rect2i(0, 0, 1, 1), Point2i());
	EXPECT_EQ(clear->get_pixel(0, 0), Color(1, 0, 0, 0.5f));

	Ref<Image> src8 = image_from_bytes(1, 1, Image::FORMAT_RGBA8, { 255, 0, 0, 128 });
	src8->set_pixel(0, 0, Color(1, 0, 0, 0.5f));
	Ref<Image> dst8 = image_from_bytes(1, 1, Image::FORMAT_RGBA8, { 0, 0, 255, 255 });
	dst8->blend_rect(src8, Rect2i(0, 0, 1, 1), Point2i());
	EXPECT_EQ(bytes_of(dst8), (std::vector<uint8_t>{ 127, 0, 127, 255 }));

	Ref<Image> invisible = image_from_bytes(1, 1, Image::FORMAT_RGBA8, { 9, 9, 9, 0 });
	Ref<Image> kept = image_from_bytes(1, 1, Image::FORMAT_RGBA8, { 1, 2, 3, 4 });
	kept->blend_rect(invisible, Rect2i(0, 0, 1, 1), Point2i());
	EXPECT_EQ(bytes_of(kept), (std::vector<uint8_t>{ 1, 2, 3, 4 }));
}

TEST_F(ImageRect, MasksSelectByAlpha) {
	Ref<Image> src = image_from_bytes(2, 1, Image::FORMAT_L8, { 7, 8 });
	Ref<Image> mask = image_from_bytes(2, 1, Image::FORMAT_LA8, { 0, 255, 0, 0 });
	Ref<Image> dst = Image::create_empty(2, 1, false, Image::FORMAT_L8);
	dst->blit_rect_mask(src, mask, Rect2i(0, 0, 2, 1), Point2i());
	EXPECT_EQ(bytes_of(dst), (std::vector<uint8_t>{ 7, 0 }));

	Ref<Image> all = Image::create_empty(2, 1, false, Image::FORMAT_RGB8);
	dst->blit_rect_mask(src, all, Rect2i(0, 0, 2, 1), Point2i());
	EXPECT_EQ(bytes_of(dst), (std::vector<uint8_t>{ 7, 8 }));

	ErrorCapture errors;
	dst->blit_rect_mask(src, Image::create_empty(3, 1, false, Image::FORMAT_L8), Rect2i(0, 0, 2, 1), Point2i());
	ASSERT_EQ(errors.count(), 1u);
	EXPECT_EQ(errors.last().message, "Source image width is different from mask width.");
}

TEST_F(ImageRect, FillRectNormalisesAndClips) {
	Ref<Image> img = Image::create_empty(4, 4, true, Image::FORMAT_L8);
	img->fill_rect(Rect2i(4, 4, -2, -2), Color(1, 1, 1));
	std::vector<uint8_t> expected(16 + 4 + 1, 0);
	expected[10] = expected[11] = expected[14] = expected[15] = 255;
	EXPECT_EQ(bytes_of(img), expected);

	Ref<Image> rows = Image::create_empty(3, 3, false, Image::FORMAT_L8);
	rows->fill_rect(Rect2i(-5, 1, 100, 1), Color(1, 1, 1));
	EXPECT_EQ(bytes_of(rows), (std::vector<uint8_t>{ 0, 0, 0, 255, 255, 255, 0, 0, 0 }));
	rows->fill_rect(Rect2i(2147483000, 0, 2147483000, 3), Color(1, 1, 1));
	EXPECT_EQ(bytes_of(rows), (std::vector<uint8_t>{ 0, 0, 0, 255, 255, 255, 0, 0, 0 }));
}

TEST_F(ImageRect, RegionsAndUsedRect) {
	Ref<Image> src = numbered(2, 2);
	Ref<Image> region = src->get_region(Rect2i(-1, -1, 3, 3));
	EXPECT_EQ(bytes_of(region), (std::vector<uint8_t>{ 0, 0, 0, 0, 1, 2, 0, 11, 12 }));

	Ref<Image> transparent = Image::create_empty(8, 8, false, Image::FORMAT_RGBA8);
	EXPECT_EQ(transparent->get_used_rect(), Rect2i());
	transparent->set_pixel(3, 5, Color(1, 1, 1, 1));
	EXPECT_EQ(transparent->get_used_rect(), Rect2i(3, 5, 1, 1));
	EXPECT_EQ(Image::create_empty(8, 4, false, Image::FORMAT_RGB8)->get_used_rect(), Rect2i(0, 0, 8, 4));
}
