// Channel and alpha detection, compression dispatch, metrics, alpha
// operations and roughness mipmaps.

#include "core/variant/dictionary.h"
#include "image_test_env.h"
#include "test_support/error_capture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

class ImageAnalysis : public testing::Test {
protected:
	void SetUp() override { image_test_setup(); }
};

Ref<Image> rgba8(int p_w, int p_h, const std::vector<uint8_t> &p_bytes) {
	Vector<uint8_t> v;
	for (uint8_t b : p_bytes) {
		v.push_back(b);
	}
	return Image::create_from_data(p_w, p_h, false, Image::FORMAT_RGBA8, v);
}

Ref<Image> rgb8(int p_w, int p_h, const std::vector<uint8_t> &p_bytes) {
	Vector<uint8_t> v;
	for (uint8_t b : p_bytes) {
		v.push_back(b);
	}
	return Image::create_from_data(p_w, p_h, false, Image::FORMAT_RGB8, v);
}

std::vector<uint8_t> bytes_of(const Ref<Image> &p_img) {
	return std::vector<uint8_t>(p_img->ptr(), p_img->ptr() + p_img->get_data_size());
}

} // namespace

TEST_F(ImageAnalysis, UsedChannels) {
	struct Case {
		Ref<Image> image;
		Image::CompressSource source;
		Image::UsedChannels expected;
	} cases[] = {
		{ rgba8(2, 1, { 9, 9, 9, 255, 50, 50, 50, 255 }), Image::COMPRESS_SOURCE_GENERIC, Image::USED_CHANNELS_L },
		{ rgba8(2, 1, { 9, 9, 9, 255, 50, 50, 50, 200 }), Image::COMPRESS_SOURCE_GENERIC, Image::USED_CHANNELS_LA },
		{ rgb8(2, 1, { 0, 0, 0, 255, 0, 0 }), Image::COMPRESS_SOURCE_GENERIC, Image::USED_CHANNELS_R },
		{ rgb8(2, 1, { 0, 0, 0, 255, 0, 0 }), Image::COMPRESS_SOURCE_SRGB, Image::USED_CHANNELS_RGB },
		{ rgb8(3, 1, { 0, 0, 0, 255, 0, 0, 255, 255, 0 }), Image::COMPRESS_SOURCE_GENERIC, Image::USED_CHANNELS_RG },
		{ rgb8(2, 1, { 255, 255, 255, 255, 0, 0 }), Image::COMPRESS_SOURCE_GENERIC, Image::USED_CHANNELS_RGB },
		{ Image::create_empty(2, 2, false, Image::FORMAT_R8), Image::COMPRESS_SOURCE_SRGB, Image::USED_CHANNELS_R },
		{ Image::create_empty(2, 2, false, Image::FORMAT_R8), Image::COMPRESS_SOURCE_NORMAL, Image::USED_CHANNELS_RG },
	};
	for (const Case &c : cases) {
		EXPECT_EQ(c.image->detect_used_channels(c.source), c.expected);
	}
	Ref<Image> faint = Image::create_empty(2, 1, false, Image::FORMAT_RGBF);
	faint->set_pixel(1, 0, Color(0.0005f, 0, 0));
	EXPECT_EQ(faint->detect_used_channels(), Image::USED_CHANNELS_R);

	Ref<Image> grey = rgba8(1, 1, { 7, 7, 7, 255 });
	grey->convert_to_used_channels();
	EXPECT_EQ(grey->get_format(), Image::FORMAT_L8);

	ErrorCapture errors;
	Ref<Image> empty;
	empty.instantiate();
	EXPECT_EQ(empty->detect_used_channels(), Image::USED_CHANNELS_RGBA);
	EXPECT_EQ(errors.last().error, "Condition \"data.is_empty()\" is true. Returning: USED_CHANNELS_RGBA");
}

TEST_F(ImageAnalysis, AlphaKindsAndSignedness) {
	EXPECT_EQ(rgba8(4, 1, { 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 254, 0, 0, 0, 255 })->detect_alpha(), Image::ALPHA_BIT);
	EXPECT_EQ(rgba8(1, 1, { 0, 0, 0, 2 })->detect_alpha(), Image::ALPHA_BLEND);
	EXPECT_EQ(rgba8(1, 1, { 0, 0, 0, 253 })->detect_alpha(), Image::ALPHA_BLEND);
	EXPECT_EQ(rgba8(1, 1, { 0, 0, 0, 255 })->detect_alpha(), Image::ALPHA_NONE);
	Ref<Image> chain = Image::create_empty(2, 2, true, Image::FORMAT_RGBA8);
	chain->fill(Color(0, 0, 0, 1));
	chain->ptrw()[16 + 3] = 100; // Translucent only in level 1.
	EXPECT_EQ(chain->detect_alpha(), Image::ALPHA_NONE);
	EXPECT_EQ(Image::create_empty(4, 4, false, Image::FORMAT_DXT5)->detect_alpha(), Image::ALPHA_BLEND);
	EXPECT_EQ(Image::create_empty(4, 4, false, Image::FORMAT_RGBAF)->detect_alpha(), Image::ALPHA_NONE);

	Ref<Image> half = Image::create_empty(1, 1, false, Image::FORMAT_RH);
	half->ptrw()[1] = 0x80;
	EXPECT_FALSE(half->detect_signed());
	half->ptrw()[0] = 0x01;
	EXPECT_TRUE(half->detect_signed());

	EXPECT_EQ(Image::get_format_component_mask(Image::FORMAT_L8), 7u);
	EXPECT_EQ(Image::get_format_component_mask(Image::FORMAT_LA8), 15u);
	ErrorCapture errors;
	EXPECT_EQ(Image::get_format_component_mask(Image::Format(99)), 15u);
	EXPECT_EQ(errors.last().message, "Unhandled format.");
}

TEST_F(ImageAnalysis, CompressionDispatch) {
	Ref<Image> img = Image::create_empty(4, 4, false, Image::FORMAT_RGBA8);
	EXPECT_EQ(img->decompress(), ERR_UNAVAILABLE);
	EXPECT_FALSE(Image::has_decompressor("etc"));

	ErrorCapture errors;
	EXPECT_EQ(img->compress(Image::COMPRESS_BPTC), ERR_UNAVAILABLE);
	EXPECT_EQ(errors.last().error, "Parameter \"_image_compress_bptc_func\" is null.");
	EXPECT_EQ(img->compress(Image::COMPRESS_MAX), ERR_INVALID_PARAMETER);
	EXPECT_EQ(errors.last().message, "Invalid compress mode.");
	EXPECT_EQ(img->compress_from_channels(Image::COMPRESS_MAX, Image::USED_CHANNELS_RGBA), ERR_INVALID_PARAMETER);
	EXPECT_EQ(errors.last().error, "Method/function failed. Returning: ERR_INVALID_PARAMETER");
	errors.clear();
	// A mode past the enumeration is refused, not a silent success.
	const std::vector<uint8_t> before = std::vector<uint8_t>(img->ptr(), img->ptr() + img->get_data_size());
	EXPECT_EQ(img->compress_from_channels(Image::CompressMode(6), Image::USED_CHANNELS_RGBA), ERR_INVALID_PARAMETER);
	ASSERT_EQ(errors.count(), 1u);
	EXPECT_EQ(errors.last().message, "Invalid compress mode (6).");
	EXPECT_EQ(img->get_format(), Image::FORMAT_RGBA8);
	EXPECT_EQ(std::vector<uint8_t>(img->ptr(), img->ptr() + img->get_data_size()), before);

	// A registered decompressor is called for its family and replaces the
	// image with uncompressed pixels.
	Image::_image_decompress_etc2_func = [](Image *p_image) {
		p_image->set_data(p_image->get_width(), p_image->get_height(), false, Image::FORMAT_RGBA8, Image::create_empty(p_image->get_width(), p_image->get_height(), false, Image::FORMAT_RGBA8)->get_data());
	};
	Ref<Image> etc2 = Image::create_empty(4, 4, false, Image::FORMAT_ETC2_RGBA8);
	EXPECT_TRUE(Image::has_decompressor("etc2"));
	EXPECT_EQ(etc2->decompress(), OK);
	EXPECT_EQ(etc2->get_format(), Image::FORMAT_RGBA8);
	// A hook that reports its own failure and leaves the image compressed
	// does not make decompress() succeed.
	Image::_image_decompress_etc2_func = [](Image *) {};
	Ref<Image> stuck = Image::create_empty(4, 4, false, Image::FORMAT_ETC2_RGBA8);
	EXPECT_EQ(stuck->decompress(), ERR_UNAVAILABLE);
	EXPECT_EQ(stuck->get_format(), Image::FORMAT_ETC2_RGBA8);
	Image::_image_decompress_etc2_func = nullptr;
}

TEST_F(ImageAnalysis, Metrics) {
	Ref<Image> a = rgba8(1, 1, { 10, 20, 30, 255 });
	Ref<Image> b = rgba8(1, 1, { 10, 25, 30, 255 });
	const Dictionary plain = a->compute_image_metrics(b, false);
	EXPECT_DOUBLE_EQ(double(plain["max"]), 5.0);
	EXPECT_DOUBLE_EQ(double(plain["mean"]), 1.25);
	EXPECT_DOUBLE_EQ(double(plain["mean_squared"]), 6.25);
	EXPECT_DOUBLE_EQ(double(plain["root_mean_squared"]), 2.5);
	EXPECT_NEAR(double(plain["peak_snr"]), 40.17, 0.01);
	const Dictionary luma = a->compute_image_metrics(b, true);
	EXPECT_DOUBLE_EQ(double(luma["max"]), 3.0);
	EXPECT_DOUBLE_EQ(double(luma["mean"]), 0.75);
	EXPECT_NEAR(double(luma["peak_snr"]), 44.61, 0.01);
	EXPECT_DOUBLE_EQ(double(a->compute_image_metrics(a, false)["peak_snr"]), 10000000000.0);

	ErrorCapture errors;
	Ref<Image> bright = Image::create_empty(1, 1, false, Image::FORMAT_RGBAF);
	bright->set_pixel(0, 0, Color(0, 1.5f, 0, 1));
	EXPECT_TRUE(bright->compute_image_metrics(bright, false).is_empty());
	const Dictionary hdr = Image::create_empty(1, 1, false, Image::FORMAT_RGBAH)->compute_image_metrics(a, false);
	EXPECT_TRUE(std::isinf(double(hdr["max"])));
	EXPECT_EQ(errors.last().message, "Metrics on HDR images are not supported.");

	// No overlap: no counter moves, the maximum is 0 and the averages are 0 / 0.
	Ref<Image> empty;
	empty.instantiate();
	const Dictionary none = empty->compute_image_metrics(a, false);
	EXPECT_DOUBLE_EQ(double(none["max"]), 0.0);
	for (const char *key : { "mean", "mean_squared", "root_mean_squared", "peak_snr" }) {
		EXPECT_TRUE(std::isnan(double(none[key]))) << key;
	}
	// A compressed image nobody can decompress keeps the initial values.
	errors.clear();
	const Dictionary packed = a->compute_image_metrics(Image::create_empty(4, 4, false, Image::FORMAT_DXT1), false);
	EXPECT_TRUE(std::isinf(double(packed["mean"])));
	EXPECT_DOUBLE_EQ(double(packed["peak_snr"]), 0.0);
	EXPECT_EQ(errors.last().error, "Condition \"err != OK\" is true. Returning: result");
}

TEST_F(ImageAnalysis, AlphaOperations) {
	// A transparent pixel takes the colour of the nearest visible one; ties
	// keep the first in scan order (above before left).
	std::vector<uint8_t> px(3 * 3 * 4, 0);
	auto set = [&](int x, int y, uint8_t r, uint8_t a) {
		px[(y * 3 + x) * 4] = r;
		px[(y * 3 + x) * 4 + 3] = a;
	};
	set(1, 0, 100, 255);
	set(0, 1, 200, 255);
	set(2, 2, 50, 19);
	Ref<Image> img = rgba8(3, 3, px);
	img->fix_alpha_edges();
	EXPECT_EQ(img->get_pixel(1, 1).get_r8(), 100);
	EXPECT_EQ(img->ptr()[(2 * 3 + 2) * 4 + 3], 19);
	EXPECT_NE(img->ptr()[(2 * 3 + 2) * 4], 50);

	Ref<Image> pm = rgba8(3, 1, { 255, 128, 9, 128, 7, 7, 7, 255, 9, 9, 9, 0 });
	pm->premultiply_alpha();
	EXPECT_EQ(bytes_of(pm), (std::vector<uint8_t>{ 128, 64, 5, 128, 7, 7, 7, 255, 0, 0, 0, 0 }));

	Ref<Image> empty;
	empty.instantiate();
	EXPECT_TRUE(empty->is_invisible());
	EXPECT_TRUE(rgba8(1, 1, { 9, 9, 9, 0 })->is_invisible());
	EXPECT_FALSE(Image::create_empty(1, 1, false, Image::FORMAT_RGB8)->is_invisible());
	Ref<Image> neg_zero = Image::create_empty(1, 1, false, Image::FORMAT_RGBAF);
	neg_zero->set_pixel(0, 0, Color(1, 1, 1, -0.0f));
	EXPECT_TRUE(neg_zero->is_invisible());
}

// Transparent pixels take the colour of the nearest visible pixel within
// four rows and columns; ties go to the one met first scanning rows top
// down, and alpha 20 is the first visible value.
TEST_F(ImageAnalysis, AlphaEdgesNearestInScanOrder) {
	std::vector<uint8_t> px(5 * 5 * 4, 0);
	auto set = [&](int x, int y, uint8_t c, uint8_t a) {
		uint8_t *p = &px[(y * 5 + x) * 4];
		p[0] = p[1] = p[2] = c;
		p[3] = a;
	};
	set(2, 1, 10, 255);
	set(1, 2, 20, 255);
	set(4, 0, 77, 20);
	set(4, 4, 99, 19);
	Ref<Image> img = rgba8(5, 5, px);
	img->fix_alpha_edges();
	const struct {
		int x, y;
		uint8_t colour, alpha;
	} expected[] = {
		{ 2, 2, 10, 0 }, // above and left at distance 1: above comes first
		{ 0, 0, 10, 0 }, // (2, 1) and (1, 2) both at 5
		{ 0, 2, 20, 0 },
		{ 3, 0, 77, 0 }, // alpha 20 serves as a source
		{ 4, 0, 77, 20 },
		{ 4, 4, 10, 19 }, // alpha 19 is recoloured, its alpha kept
	};
	for (const auto &e : expected) {
		const uint8_t *p = img->ptr() + (e.y * 5 + e.x) * 4;
		EXPECT_EQ(p[0], e.colour) << e.x << "," << e.y;
		EXPECT_EQ(p[2], e.colour) << e.x << "," << e.y;
		EXPECT_EQ(p[3], e.alpha) << e.x << "," << e.y;
	}

	std::vector<uint8_t> row(10 * 4, 0);
	row[0] = 50;
	row[3] = 255;
	Ref<Image> far = rgba8(10, 1, row);
	far->fix_alpha_edges();
	EXPECT_EQ(far->ptr()[4 * 4], 50);
	EXPECT_EQ(far->ptr()[5 * 4], 0);
}

TEST_F(ImageAnalysis, RoughnessMipmaps) {
	Ref<Image> normals = Image::create_empty(4, 4, false, Image::FORMAT_RGBA8);
	for (int y = 0; y < 4; y++) {
		for (int x = 0; x < 4; x++) {
			normals->set_pixel(x, y, Color(x % 2 ? 0.0f : 1.0f, 128 / 255.0f, 1, 1));
		}
	}
	Ref<Image> material = Image::create_empty(4, 4, true, Image::FORMAT_RGBA8);
	ASSERT_EQ(material->generate_mipmap_roughness(Image::ROUGHNESS_CHANNEL_RED, normals), OK);
	const int64_t level1 = material->get_mipmap_offset(1);
	for (int i = 0; i < 4; i++) {
		EXPECT_EQ(material->ptr()[level1 + i * 4], 102);
	}
	EXPECT_EQ(material->ptr()[0], 0); // Level 0 is never changed.

	Ref<Image> flat = Image::create_empty(4, 4, false, Image::FORMAT_RGBA8);
	flat->fill(Color(128 / 255.0f, 128 / 255.0f, 1, 1));
	Ref<Image> rough = Image::create_empty(4, 4, true, Image::FORMAT_RGBA8);
	rough->fill(Color(0.5f, 0, 0, 1));
	const std::vector<uint8_t> before = bytes_of(rough);
	rough->generate_mipmap_roughness(Image::ROUGHNESS_CHANNEL_RED, flat);
	EXPECT_EQ(bytes_of(rough), before);

	ErrorCapture errors;
	EXPECT_EQ(rough->generate_mipmap_roughness(Image::ROUGHNESS_CHANNEL_RED, Ref<Image>()), ERR_INVALID_PARAMETER);
	EXPECT_EQ(errors.last().message, "Must provide a valid normal map for roughness mipmaps");
	// Without its chain the image has no levels to write: refused.
	Ref<Image> single = Image::create_empty(4, 4, false, Image::FORMAT_RGBA8);
	EXPECT_EQ(single->generate_mipmap_roughness(Image::ROUGHNESS_CHANNEL_RED, flat), ERR_UNCONFIGURED);
}
