// Rotation, flipping, cropping, colour adjustments and resizing.

#include "image_test_env.h"
#include "test_support/error_capture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

class ImageTransform : public testing::Test {
protected:
	void SetUp() override { image_test_setup(); }
};

std::vector<uint8_t> bytes_of(const Ref<Image> &p_img) {
	return std::vector<uint8_t>(p_img->ptr(), p_img->ptr() + p_img->get_data_size());
}

Ref<Image> l8(int p_w, int p_h, const std::vector<uint8_t> &p_bytes) {
	Vector<uint8_t> v;
	for (uint8_t b : p_bytes) {
		v.push_back(b);
	}
	return Image::create_from_data(p_w, p_h, false, Image::FORMAT_L8, v);
}

} // namespace

TEST_F(ImageTransform, QuarterTurns) {
	// Rows (a b c) and (d e f).
	Ref<Image> cw = l8(3, 2, { 'a', 'b', 'c', 'd', 'e', 'f' });
	cw->rotate_90(CLOCKWISE);
	EXPECT_EQ(cw->get_size(), Vector2i(2, 3));
	EXPECT_EQ(bytes_of(cw), (std::vector<uint8_t>{ 'd', 'a', 'e', 'b', 'f', 'c' }));
	Ref<Image> ccw = l8(3, 2, { 'a', 'b', 'c', 'd', 'e', 'f' });
	ccw->rotate_90(ClockDirection(5));
	EXPECT_EQ(bytes_of(ccw), (std::vector<uint8_t>{ 'c', 'f', 'b', 'e', 'a', 'd' }));

	// Shapes with many permutation cycles: four turns restore every shape.
	for (Vector2i size : { Vector2i(3, 3), Vector2i(4, 4), Vector2i(5, 3), Vector2i(7, 2), Vector2i(1, 6), Vector2i(6, 4) }) {
		std::vector<uint8_t> original;
		for (int i = 0; i < size.x * size.y; i++) {
			original.push_back(uint8_t(i + 1));
		}
		Ref<Image> img = l8(size.x, size.y, original);
		img->rotate_90(CLOCKWISE);
		img->rotate_90(COUNTERCLOCKWISE);
		EXPECT_EQ(bytes_of(img), original);
		for (int turn = 0; turn < 4; turn++) {
			img->rotate_90(CLOCKWISE);
		}
		EXPECT_EQ(bytes_of(img), original) << size.x << "x" << size.y;
	}

	Ref<Image> chain = Image::create_empty(4, 2, true, Image::FORMAT_RGBA8);
	chain->rotate_90(CLOCKWISE);
	EXPECT_TRUE(chain->has_mipmaps());
	EXPECT_TRUE(chain->_validate());

	ErrorCapture errors;
	Image::create_empty(4, 4, false, Image::FORMAT_DXT1)->rotate_90(CLOCKWISE);
	ASSERT_EQ(errors.count(), 1u);
	EXPECT_EQ(errors.last().function, "rotate_90");
	EXPECT_EQ(errors.last().message, "Cannot rotate in compressed image formats.");
}

TEST_F(ImageTransform, HalfTurnsAndFlips) {
	Ref<Image> row = l8(4, 1, { 1, 2, 3, 4 });
	row->rotate_180();
	EXPECT_EQ(bytes_of(row), (std::vector<uint8_t>{ 4, 3, 2, 1 }));
	Ref<Image> grid = l8(2, 2, { 1, 2, 3, 4 });
	grid->flip_x();
	EXPECT_EQ(bytes_of(grid), (std::vector<uint8_t>{ 2, 1, 4, 3 }));
	grid->flip_y();
	EXPECT_EQ(bytes_of(grid), (std::vector<uint8_t>{ 4, 3, 2, 1 }));
}

TEST_F(ImageTransform, CropPadsAndChecks) {
	Ref<Image> img = l8(2, 2, { 1, 2, 3, 4 });
	img->crop(4, 1);
	EXPECT_EQ(bytes_of(img), (std::vector<uint8_t>{ 1, 2, 0, 0 }));
	Ref<Image> from_point = l8(2, 2, { 1, 2, 3, 4 });
	from_point->crop_from_point(1, 1, 2, 2);
	EXPECT_EQ(bytes_of(from_point), (std::vector<uint8_t>{ 4, 0, 0, 0 }));

	struct Case {
		int x, y, w, h;
		const char *message;
	} refusals[] = {
		{ -1, 0, 1, 1, "Start x position cannot be smaller than 0." },
		{ 0, 0, 0, 5, "Width of image must be greater than 0." },
		{ 16777216, 0, 1, 1, "End x position cannot be greater than 16777216." },
		// A start near the 32-bit limit must not wrap its end into range.
		{ 2147483647, 0, 2147483647, 1, "End x position cannot be greater than 16777216." },
		{ 0, 2147483000, 1, 2000, "End y position cannot be greater than 16777216." },
	};
	for (const Case &c : refusals) {
		Ref<Image> target = l8(2, 2, { 1, 2, 3, 4 });
		ErrorCapture errors;
		target->crop_from_point(c.x, c.y, c.w, c.h);
		ASSERT_EQ(errors.count(), 1u);
		EXPECT_EQ(errors.last().message, c.message);
		EXPECT_EQ(errors.last().function, "crop_from_point");
		EXPECT_EQ(bytes_of(target), (std::vector<uint8_t>{ 1, 2, 3, 4 }));
	}

	Ref<Image> chain = Image::create_empty(4, 4, true, Image::FORMAT_RGB8);
	chain->clear_mipmaps();
	EXPECT_EQ(chain->get_data_size(), 48);
	EXPECT_FALSE(chain->has_mipmaps());
}

TEST_F(ImageTransform, SrgbTablesAndRgbe) {
	Vector<uint8_t> px;
	for (uint8_t b : { 128, 128, 128, 128, 0, 255, 1, 9 }) {
		px.push_back(b);
	}
	Ref<Image> img = Image::create_from_data(2, 1, false, Image::FORMAT_RGBA8, px);
	img->srgb_to_linear();
	EXPECT_EQ(bytes_of(img), (std::vector<uint8_t>{ 55, 55, 55, 128, 0, 255, 0, 9 }));
	Ref<Image> back = Image::create_from_data(2, 1, false, Image::FORMAT_RGBA8, px);
	back->linear_to_srgb();
	EXPECT_EQ(bytes_of(back), (std::vector<uint8_t>{ 187, 187, 187, 128, 0, 255, 12, 9 }));

	ErrorCapture errors;
	Image::create_empty(1, 1, false, Image::FORMAT_RGBAF)->srgb_to_linear();
	EXPECT_EQ(errors.count(), 1u);

	Ref<Image> hdr = Image::create_empty(2, 1, false, Image::FORMAT_RGBE9995);
	hdr->set_pixel(0, 0, Color(1, 1, 1));
	hdr->set_pixel(1, 0, Color(0.5f, 0, 2));
	Ref<Image> srgb = hdr->rgbe_to_srgb();
	ASSERT_TRUE(srgb.is_valid());
	EXPECT_EQ(bytes_of(srgb), (std::vector<uint8_t>{ 255, 255, 255, 187, 0, 255 }));
	errors.clear();
	EXPECT_TRUE(img->rgbe_to_srgb().is_null());
	EXPECT_EQ(errors.count(), 1u);
}

// Both tables truncate the curve at every byte; the encoding table's last
// entry is pinned to 255, where the curve falls a hair short.
TEST_F(ImageTransform, SrgbTablesEveryByte) {
	Vector<uint8_t> ramp;
	for (int i = 0; i < 256; i++) {
		ramp.push_back(uint8_t(i));
		ramp.push_back(uint8_t(i));
		ramp.push_back(uint8_t(i));
	}
	Ref<Image> to_linear = Image::create_from_data(256, 1, false, Image::FORMAT_RGB8, ramp);
	to_linear->srgb_to_linear();
	Ref<Image> to_srgb = Image::create_from_data(256, 1, false, Image::FORMAT_RGB8, ramp);
	to_srgb->linear_to_srgb();
	for (int i = 0; i < 256; i++) {
		const double c = i / 255.0;
		const int linear = int(std::floor(255.0 * (c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4))));
		const int srgb = i == 255 ? 255 : int(std::floor(255.0 * (c <= 0.0031308 ? 12.92 * c : 1.055 * std::pow(c, 1.0 / 2.4) - 0.055)));
		EXPECT_EQ(to_linear->ptr()[i * 3], linear) << i;
		EXPECT_EQ(to_srgb->ptr()[i * 3], srgb) << i;
	}
	const struct {
		int index, linear, srgb;
	} named[] = { { 1, 0, 12 }, { 2, 0, 21 }, { 12, 0, -1 }, { 13, 1, -1 }, { 64, 13, 137 }, { 128, 55, 187 }, { 254, -1, 254 }, { 255, 255, 255 } };
	for (const auto &n : named) {
		if (n.linear >= 0) {
			EXPECT_EQ(to_linear->ptr()[n.index * 3], n.linear) << n.index;
		}
		if (n.srgb >= 0) {
			EXPECT_EQ(to_srgb->ptr()[n.index * 3], n.srgb) << n.index;
		}
	}
}

// The neutral setting is not a no-op in 8 bits: subtracting and adding back
// 0.5 in single precision rounds, and the encoder truncates, so greys 1 to 63
// come back one lower.
TEST_F(ImageTransform, NeutralAdjustmentRoundsLowGreysDown) {
	Vector<uint8_t> ramp;
	for (int i = 0; i < 256; i++) {
		ramp.push_back(uint8_t(i));
		ramp.push_back(uint8_t(i));
		ramp.push_back(uint8_t(i));
	}
	Ref<Image> img = Image::create_from_data(256, 1, false, Image::FORMAT_RGB8, ramp);
	img->adjust_bcs(1, 1, 1);
	for (int i = 0; i < 256; i++) {
		const int expected = (i >= 1 && i <= 63) ? i - 1 : i;
		EXPECT_EQ(img->ptr()[i * 3], expected) << i;
		EXPECT_EQ(img->ptr()[i * 3 + 2], expected) << i;
	}
}

TEST_F(ImageTransform, BrightnessContrastSaturation) {
	Ref<Image> img = Image::create_empty(1, 1, true, Image::FORMAT_RGBA8);
	img->fill(Color(1, 0, 0, 0.5f));
	img->adjust_bcs(1, 1, 0);
	EXPECT_EQ(bytes_of(img), (std::vector<uint8_t>{ 85, 85, 85, 127 }));
	Ref<Image> flat = Image::create_empty(2, 1, false, Image::FORMAT_RGB8);
	flat->set_pixel(1, 0, Color(1, 1, 1));
	flat->adjust_bcs(1, 0, 1);
	EXPECT_EQ(bytes_of(flat), std::vector<uint8_t>(6, 127));
	Ref<Image> rg = Image::create_empty(1, 1, false, Image::FORMAT_RG8);
	rg->set_pixel(0, 0, Color(1, 0, 0));
	rg->adjust_bcs(1, 1, 0);
	EXPECT_EQ(bytes_of(rg), (std::vector<uint8_t>{ 85, 85 }));
}

TEST_F(ImageTransform, NormalMaps) {
	Ref<Image> constant = Image::create_empty(3, 2, true, Image::FORMAT_L8);
	constant->fill(Color(0.5f, 0.5f, 0.5f));
	constant->bump_map_to_normal_map();
	EXPECT_EQ(constant->get_format(), Image::FORMAT_RGBA8);
	EXPECT_FALSE(constant->has_mipmaps());
	EXPECT_EQ(constant->get_pixel(2, 1), Color(127 / 255.0f, 127 / 255.0f, 1, 1));

	Ref<Image> ramp = Image::create_empty(2, 1, false, Image::FORMAT_RF);
	ramp->set_pixel(1, 0, Color(1, 0, 0));
	ramp->bump_map_to_normal_map(1.0f);
	EXPECT_EQ(ramp->ptr()[0], 37);
	EXPECT_EQ(ramp->ptr()[4], 217);

	Ref<Image> normal = Image::create_empty(1, 1, false, Image::FORMAT_RGBAF);
	normal->set_pixel(0, 0, Color(1, 0.5f, 1, 0.25f));
	normal->renormalize_normal_map();
	const Color n = normal->get_pixel(0, 0);
	EXPECT_NEAR(n.r, 0.8535534f, 1e-6f);
	EXPECT_FLOAT_EQ(n.g, 0.5f);
	EXPECT_FLOAT_EQ(n.a, 0.25f);

	Ref<Image> empty;
	empty.instantiate();
	ErrorCapture errors;
	empty->bump_map_to_normal_map();
	ASSERT_EQ(errors.count(), 1u);
	EXPECT_EQ(errors.last().error, "Parameter \"rp\" is null.");
}

TEST_F(ImageTransform, ResampleKernels) {
	Ref<Image> bilinear = l8(2, 1, { 0, 255 });
	bilinear->resize(4, 1, Image::INTERPOLATE_BILINEAR);
	EXPECT_EQ(bytes_of(bilinear), (std::vector<uint8_t>{ 0, 63, 191, 255 }));

	Ref<Image> nearest = l8(3, 1, { 1, 2, 3 });
	nearest->resize(2, 1, Image::INTERPOLATE_NEAREST);
	EXPECT_EQ(bytes_of(nearest), (std::vector<uint8_t>{ 1, 3 }));

	Ref<Image> cubic = Image::create_empty(4, 4, false, Image::FORMAT_L8);
	cubic->fill(Color(100 / 255.0f, 0, 0));
	cubic->resize(8, 8, Image::INTERPOLATE_CUBIC);
	const std::vector<uint8_t> c = bytes_of(cubic);
	EXPECT_EQ(c[0], 105);
	EXPECT_EQ(c[1], 102);
	EXPECT_EQ(c[8], 102);
	EXPECT_EQ(c[9], 100);
	EXPECT_EQ(c[63], 100);

	// A hard edge overshoots: floats keep the lobes, bytes clamp them
	// instead of wrapping.
	Ref<Image> edge_f = Image::create_empty(4, 1, false, Image::FORMAT_RF);
	edge_f->set_pixel(2, 0, Color(1, 0, 0));
	edge_f->set_pixel(3, 0, Color(1, 0, 0));
	Ref<Image> edge_8 = l8(4, 1, { 0, 0, 255, 255 });
	edge_f->resize(8, 1, Image::INTERPOLATE_CUBIC);
	edge_8->resize(8, 1, Image::INTERPOLATE_CUBIC);
	bool below = false;
	bool above = false;
	for (int x = 0; x < 8; x++) {
		const float v = edge_f->get_pixel(x, 0).r;
		if (v < 0.0f) {
			below = true;
			EXPECT_EQ(edge_8->ptr()[x], 0) << x;
		}
		if (v > 1.0f) {
			above = true;
			EXPECT_EQ(edge_8->ptr()[x], 255) << x;
		}
	}
	EXPECT_TRUE(below);
	EXPECT_TRUE(above);

	// Cubic is left out: near the edges its weights sum to more than one.
	for (Image::Interpolation filter : { Image::INTERPOLATE_NEAREST, Image::INTERPOLATE_BILINEAR, Image::INTERPOLATE_LANCZOS }) {
		Ref<Image> one = l8(1, 1, { 77 });
		one->resize(5, 3, filter);
		EXPECT_EQ(bytes_of(one), std::vector<uint8_t>(15, 77)) << int(filter);
	}

	// A Lanczos pass that keeps its size reproduces its input.
	Ref<Image> same_width = l8(3, 2, { 10, 200, 30, 40, 50, 60 });
	same_width->resize(3, 4, Image::INTERPOLATE_LANCZOS);
	EXPECT_EQ(same_width->get_size(), Vector2i(3, 4));
	Ref<Image> one_row = l8(5, 1, { 0, 255, 17, 128, 3 });
	one_row->resize(5, 3, Image::INTERPOLATE_LANCZOS);
	EXPECT_EQ(bytes_of(one_row), (std::vector<uint8_t>{ 0, 255, 17, 128, 3, 0, 255, 17, 128, 3, 0, 255, 17, 128, 3 }));
	// Halving a row of 100: output x reads source columns 2x - 4 to 2x + 7,
	// the last at window argument 3.25 (weight 0). An impulse at column 15
	// therefore reaches outputs 5 to 9 only: not 4 (15 is its zero-weight
	// last tap) and not 10 (15 lies left of its first tap, though inside
	// the window).
	Ref<Image> impulse = Image::create_empty(100, 1, false, Image::FORMAT_RF);
	impulse->set_pixel(15, 0, Color(1, 0, 0));
	impulse->resize(50, 1, Image::INTERPOLATE_LANCZOS);
	for (int x = 0; x < 50; x++) {
		const float v = impulse->get_pixel(x, 0).r;
		if (x >= 5 && x <= 9) {
			EXPECT_NE(v, 0.0f) << x;
		} else {
			EXPECT_EQ(v, 0.0f) << x;
		}
	}

	Ref<Image> r16 = Image::create_empty(4, 1, false, Image::FORMAT_R16);
	Ref<Image> r16i = Image::create_empty(4, 1, false, Image::FORMAT_R16I);
	for (int x = 0; x < 4; x++) {
		r16->ptrw()[x * 2 + 1] = uint8_t(x * 60);
		r16i->ptrw()[x * 2 + 1] = uint8_t(x * 60);
	}
	r16->resize(7, 1, Image::INTERPOLATE_LANCZOS);
	r16i->resize(7, 1, Image::INTERPOLATE_LANCZOS);
	EXPECT_EQ(bytes_of(r16), bytes_of(r16i));
}

TEST_F(ImageTransform, ResizeKeepsFormatAndChain) {
	Ref<Image> packed = Image::create_empty(4, 4, true, Image::FORMAT_RGBA4444);
	packed->fill(Color(1, 0, 1, 1));
	packed->resize(2, 3);
	EXPECT_EQ(packed->get_format(), Image::FORMAT_RGBA4444);
	EXPECT_TRUE(packed->has_mipmaps());
	EXPECT_TRUE(packed->_validate());
	EXPECT_EQ(packed->get_pixel(1, 2), Color(1, 0, 1, 1));

	Ref<Image> rgbe = Image::create_empty(2, 2, false, Image::FORMAT_RGBE9995);
	rgbe->resize(3, 3);
	EXPECT_EQ(rgbe->get_format(), Image::FORMAT_RGBE9995);

	// Trilinear enlargement is bilinear, byte for byte.
	Ref<Image> a = Image::create_empty(8, 8, false, Image::FORMAT_RGB8);
	for (int i = 0; i < 8 * 8 * 3; i++) {
		a->ptrw()[i] = uint8_t(i * 37);
	}
	Ref<Image> b = a->get_region(Rect2i(0, 0, 8, 8));
	a->resize(16, 16, Image::INTERPOLATE_TRILINEAR);
	b->resize(16, 16, Image::INTERPOLATE_BILINEAR);
	EXPECT_EQ(bytes_of(a), bytes_of(b));

	// Trilinear reduction samples mipmap levels but leaves no chain behind.
	Ref<Image> big = Image::create_empty(256, 256, false, Image::FORMAT_L8);
	big->fill(Color(0.5f, 0.5f, 0.5f));
	big->resize(96, 96, Image::INTERPOLATE_TRILINEAR);
	EXPECT_FALSE(big->has_mipmaps());
	EXPECT_EQ(big->get_data_size(), 96 * 96);
	EXPECT_EQ(big->ptr()[0], 127);

	// 256 to 96 sits between levels 1 and 2 (level 1.415): level 1 weighs
	// 149/256. With level 1 all 0 and level 2 all 255 the blend is
	// (255 * 107) >> 8 = 106 everywhere.
	Ref<Image> levels = Image::create_empty(256, 256, true, Image::FORMAT_L8);
	const int64_t level2 = levels->get_mipmap_offset(2);
	const int64_t level3 = levels->get_mipmap_offset(3);
	memset(levels->ptrw() + level2, 255, size_t(level3 - level2));
	levels->resize(96, 96, Image::INTERPOLATE_TRILINEAR);
	EXPECT_TRUE(levels->has_mipmaps());
	const std::vector<uint8_t> blended = bytes_of(levels);
	EXPECT_EQ(std::vector<uint8_t>(blended.begin(), blended.begin() + 96 * 96), std::vector<uint8_t>(96 * 96, 106));

	// An unknown filter is refused and the pixels stay; the same size needs
	// no filter at all.
	Ref<Image> kept = l8(2, 1, { 9, 8 });
	{
		ErrorCapture bad;
		kept->resize(4, 1, Image::Interpolation(5));
		kept->resize(4, 1, Image::Interpolation(-1));
		ASSERT_EQ(bad.count(), 2u);
		EXPECT_EQ(bad.errors[0].function, "resize");
		EXPECT_EQ(bad.errors[0].message, "Unknown resize interpolation (5).");
		kept->resize(2, 1, Image::Interpolation(5));
		EXPECT_EQ(bad.count(), 2u);
	}
	EXPECT_EQ(kept->get_size(), Vector2i(2, 1));
	EXPECT_EQ(bytes_of(kept), (std::vector<uint8_t>{ 9, 8 }));

	Ref<Image> po2 = Image::create_empty(3, 5, false, Image::FORMAT_L8);
	po2->resize_to_po2();
	EXPECT_EQ(po2->get_size(), Vector2i(4, 8));
	Ref<Image> square = Image::create_empty(4, 2, false, Image::FORMAT_L8);
	square->resize_to_po2(true);
	EXPECT_EQ(square->get_size(), Vector2i(4, 4));

	ErrorCapture errors;
	Ref<Image> empty;
	empty.instantiate();
	empty->resize(2, 2);
	a->resize(16384, 16385);
	a->resize(16777217, 1);
	ASSERT_EQ(errors.count(), 3u);
	EXPECT_EQ(errors.errors[0].message, "Cannot resize image before creating it, use set_data() first.");
	EXPECT_EQ(errors.errors[1].message, "Too many pixels for image, maximum is 268435456 pixels.");
	EXPECT_EQ(errors.errors[2].message, "Image width cannot be greater than 16777216 pixels.");
}
