// Image sizes, level offsets, the stored form, creation limits and XPM.

#include "core/variant/dictionary.h"
#include "image_test_env.h"
#include "test_support/error_capture.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>

namespace {

std::string text(const String &p_string) {
	return p_string.utf8().get_data();
}

class ImageLayout : public testing::Test {
protected:
	void SetUp() override { image_test_setup(); }
};

} // namespace

TEST_F(ImageLayout, ChainSizesAndLevelOffsets) {
	struct Case {
		int width, height;
		Image::Format format;
		int64_t level0, chain;
		int mipmaps;
	} cases[] = {
		{ 1, 1, Image::FORMAT_RGBA8, 4, 4, 0 },
		{ 256, 64, Image::FORMAT_RGBA8, 65536, 87388, 8 },
		{ 3, 3, Image::FORMAT_RGB8, 27, 30, 1 },
		{ 5, 5, Image::FORMAT_DXT1, 32, -1, -1 },
		{ 16, 16, Image::FORMAT_DXT1, 128, 184, 4 },
		{ 10, 10, Image::FORMAT_ASTC_8x8, 64, -1, -1 },
		{ 10, 10, Image::FORMAT_ASTC_8x8_HDR, 256, -1, -1 },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(text(Image::get_format_name(c.format)) + " " + std::to_string(c.width) + "x" + std::to_string(c.height));
		EXPECT_EQ(Image::get_image_data_size(c.width, c.height, c.format, false), c.level0);
		if (c.chain >= 0) {
			EXPECT_EQ(Image::get_image_data_size(c.width, c.height, c.format, true), c.chain);
			EXPECT_EQ(Image::get_image_required_mipmaps(c.width, c.height, c.format), c.mipmaps);
		}
	}
	EXPECT_EQ(Image::get_image_mipmap_offset(256, 64, Image::FORMAT_RGBA8, 3), 86016);
	EXPECT_EQ(Image::get_image_mipmap_offset(64, 64, Image::FORMAT_RGBA8, 0), 0);
	EXPECT_EQ(Image::get_image_mipmap_offset(64, 64, Image::FORMAT_RGBA8, -3), 0);
	EXPECT_EQ(Image::get_image_mipmap_size(64, 64, Image::FORMAT_RGBA8, 0), Vector2i(32, 32));
	int w = 0;
	int h = 0;
	EXPECT_EQ(Image::get_image_mipmap_offset_and_dimensions(7, 9, Image::FORMAT_RGB8, 0, w, h), 0);
	EXPECT_EQ(Vector2i(w, h), Vector2i(7, 9));
}

// The display name (also the stored form of the format) and the storage
// parameters of every format, in enumeration order.
TEST_F(ImageLayout, EveryFormatNameAndStorage) {
	const struct {
		const char *name;
		int pixel_size, block, shift;
	} formats[] = {
		{ "Lum8", 1, 1, 0 },
		{ "LumAlpha8", 2, 1, 0 },
		{ "Red8", 1, 1, 0 },
		{ "RedGreen", 2, 1, 0 },
		{ "RGB8", 3, 1, 0 },
		{ "RGBA8", 4, 1, 0 },
		{ "RGBA4444", 2, 1, 0 },
		{ "RGBA5551", 2, 1, 0 },
		{ "RFloat", 4, 1, 0 },
		{ "RGFloat", 8, 1, 0 },
		{ "RGBFloat", 12, 1, 0 },
		{ "RGBAFloat", 16, 1, 0 },
		{ "RHalf", 2, 1, 0 },
		{ "RGHalf", 4, 1, 0 },
		{ "RGBHalf", 6, 1, 0 },
		{ "RGBAHalf", 8, 1, 0 },
		{ "RGBE9995", 4, 1, 0 },
		{ "DXT1 RGB8", 1, 4, 1 },
		{ "DXT3 RGBA8", 1, 4, 0 },
		{ "DXT5 RGBA8", 1, 4, 0 },
		{ "RGTC Red8", 1, 4, 1 },
		{ "RGTC RedGreen8", 1, 4, 0 },
		{ "BPTC_RGBA", 1, 4, 0 },
		{ "BPTC_RGBF", 1, 4, 0 },
		{ "BPTC_RGBFU", 1, 4, 0 },
		{ "ETC", 1, 4, 1 },
		{ "ETC2_R11", 1, 4, 1 },
		{ "ETC2_R11S", 1, 4, 1 },
		{ "ETC2_RG11", 1, 4, 0 },
		{ "ETC2_RG11S", 1, 4, 0 },
		{ "ETC2_RGB8", 1, 4, 1 },
		{ "ETC2_RGBA8", 1, 4, 0 },
		{ "ETC2_RGB8A1", 1, 4, 1 },
		{ "ETC2_RA_AS_RG", 1, 4, 0 },
		{ "FORMAT_DXT5_RA_AS_RG", 1, 4, 0 },
		{ "ASTC_4x4", 1, 4, 0 },
		{ "ASTC_4x4_HDR", 1, 4, 0 },
		{ "ASTC_8x8", 1, 8, 2 },
		{ "ASTC_8x8_HDR", 1, 8, 0 },
		{ "R16", 2, 1, 0 },
		{ "RG16", 4, 1, 0 },
		{ "RGB16", 6, 1, 0 },
		{ "RGBA16", 8, 1, 0 },
		{ "R16Int", 2, 1, 0 },
		{ "RG16Int", 4, 1, 0 },
		{ "RGB16Int", 6, 1, 0 },
		{ "RGBA16Int", 8, 1, 0 },
	};
	ASSERT_EQ(std::size(formats), size_t(Image::FORMAT_MAX));
	for (int f = 0; f < Image::FORMAT_MAX; f++) {
		const Image::Format format = Image::Format(f);
		SCOPED_TRACE(f);
		EXPECT_EQ(text(Image::get_format_name(format)), formats[f].name);
		EXPECT_EQ(Image::get_format_pixel_size(format), formats[f].pixel_size);
		EXPECT_EQ(Image::get_format_block_size(format), formats[f].block);
		EXPECT_EQ(Image::get_format_pixel_rshift(format), formats[f].shift);
		EXPECT_EQ(Image::is_format_compressed(format), f >= Image::FORMAT_DXT1 && f <= Image::FORMAT_ASTC_8x8_HDR);
	}
}

TEST_F(ImageLayout, FormatTableEdges) {
	EXPECT_EQ(text(Image::get_format_name(Image::FORMAT_RGB565)), "RGBA5551");
	EXPECT_EQ(text(Image::get_format_name(Image::FORMAT_DXT5_RA_AS_RG)), "FORMAT_DXT5_RA_AS_RG");
	for (int f : { -1, 47, 1000 }) {
		EXPECT_FALSE(Image::is_format_compressed(Image::Format(f)));
		EXPECT_EQ(Image::get_format_pixel_size(Image::Format(f)), 0);
		EXPECT_EQ(Image::get_format_block_size(Image::Format(f)), 1);
	}
	ErrorCapture errors;
	EXPECT_TRUE(Image::get_format_name(Image::Format(47)).is_empty());
	EXPECT_EQ(errors.count(), 1u);
}

TEST_F(ImageLayout, MipmapOffsetIndexIsChecked) {
	Ref<Image> img = Image::create_empty(4, 4, false, Image::FORMAT_RGBA8);
	EXPECT_EQ(img->get_mipmap_offset(0), 0);
	ErrorCapture errors;
	EXPECT_EQ(img->get_mipmap_offset(1), -1);
	ASSERT_EQ(errors.count(), 1u);
	EXPECT_EQ(errors.last().function, "get_mipmap_offset");
	EXPECT_EQ(errors.last().error, "Index p_mipmap = 1 is out of bounds (get_mipmap_count() + 1 = 1).");

	// A failed construction keeps the requested flag over empty data; the
	// walk from 0x0 reaches 1x1 after one step.
	errors.clear();
	Ref<Image> failed(memnew(Image(0, 4, true, Image::FORMAT_RGBA8)));
	EXPECT_EQ(errors.count(), 1u);
	EXPECT_TRUE(failed->is_empty());
	EXPECT_EQ(failed->get_mipmap_count(), 1);

	// Below the block side the member walk keeps whole blocks: the levels of
	// an 8x8 DXT1 chain report 4x4 where the static walk reaches 2x2 and 1x1.
	Ref<Image> blocks = Image::create_empty(8, 8, true, Image::FORMAT_DXT1);
	int64_t ofs = 0;
	int64_t size = 0;
	int w = 0;
	int h = 0;
	blocks->get_mipmap_byte_range_and_dimensions(3, ofs, size, w, h);
	EXPECT_EQ(Vector2i(w, h), Vector2i(4, 4));
	EXPECT_EQ(ofs, Image::get_image_mipmap_offset(8, 8, Image::FORMAT_DXT1, 3));
	EXPECT_EQ(size, 8);
	Image::get_image_mipmap_offset_and_dimensions(8, 8, Image::FORMAT_DXT1, 3, w, h);
	EXPECT_EQ(Vector2i(w, h), Vector2i(1, 1));
}

TEST_F(ImageLayout, Validate3DImages) {
	Vector<Ref<Image>> slices;
	EXPECT_EQ(Image::validate_3d_image(Image::FORMAT_RGBA8, 4, 4, 0, false, slices), Image::VALIDATE_3D_OK);
	for (int i = 0; i < 4; i++) {
		slices.push_back(Image::create_empty(4, 4, false, Image::FORMAT_RGBA8));
	}
	EXPECT_EQ(Image::validate_3d_image(Image::FORMAT_RGBA8, 4, 4, 4, true, slices), Image::VALIDATE_3D_ERR_MISSING_IMAGES);
	slices.push_back(Image::create_empty(2, 2, false, Image::FORMAT_RGBA8));
	slices.push_back(Image::create_empty(2, 2, false, Image::FORMAT_RGBA8));
	slices.push_back(Image::create_empty(1, 1, false, Image::FORMAT_RGBA8));
	EXPECT_EQ(Image::validate_3d_image(Image::FORMAT_RGBA8, 4, 4, 4, true, slices), Image::VALIDATE_3D_OK);
	EXPECT_EQ(Image::validate_3d_image(Image::FORMAT_RGB8, 4, 4, 4, true, slices), Image::VALIDATE_3D_ERR_IMAGE_FORMAT_MISMATCH);
	EXPECT_EQ(Image::validate_3d_image(Image::FORMAT_RGBA8, 4, 4, 0, false, slices), Image::VALIDATE_3D_ERR_TOO_MANY_IMAGES);
	EXPECT_EQ(Image::validate_3d_image(Image::FORMAT_RGBA8, 4, 4, -5, true, slices), Image::VALIDATE_3D_ERR_TOO_MANY_IMAGES);
	EXPECT_EQ(text(Image::get_3d_image_validation_error_text(Image::VALIDATE_3D_ERR_TOO_MANY_IMAGES)), "Too many Images");
}

TEST_F(ImageLayout, CreationChecksReportAndLeaveAnEmptyImage) {
	struct Case {
		int width, height, format;
		const char *condition;
		const char *message;
	} cases[] = {
		{ 0, 10, Image::FORMAT_RGBA8, "Condition \"p_width <= 0\" is true.", "The Image width specified (0 pixels) must be greater than 0 pixels." },
		{ 10, -1, Image::FORMAT_RGBA8, "Condition \"p_height <= 0\" is true.", "The Image height specified (-1 pixels) must be greater than 0 pixels." },
		{ 16777217, 1, Image::FORMAT_RGBA8, "Condition \"p_width > MAX_WIDTH\" is true.", "The Image width specified (16777217 pixels) cannot be greater than 16777216 pixels." },
		{ 65536, 65536, Image::FORMAT_RGBA8, "Condition \"p_width * p_height > MAX_PIXELS\" is true.", "Too many pixels for Image. Maximum is 16777216x16777216 = 268435456 pixels." },
		{ 4, 4, 47, "", "The Image format specified (47) is out of range. See Image's Format enum." },
	};
	for (const Case &c : cases) {
		ErrorCapture errors;
		Ref<Image> img = Image::create_empty(c.width, c.height, false, Image::Format(c.format));
		ASSERT_TRUE(img.is_valid());
		EXPECT_TRUE(img->is_empty());
		ASSERT_EQ(errors.count(), 1u) << c.message;
		EXPECT_EQ(errors.last().function, "initialize_data");
		if (*c.condition) {
			EXPECT_EQ(errors.last().error, c.condition);
		}
		EXPECT_EQ(errors.last().message, c.message);
	}
}

TEST_F(ImageLayout, DataSizeMismatchNamesTheExpectedLayout) {
	struct Case {
		int width, height;
		Image::Format format;
		bool mipmaps;
		int given;
		const char *message;
	} cases[] = {
		{ 2, 2, Image::FORMAT_RGB8, false, 11, "Expected Image data size of 2x2x3 (RGB8 without mipmaps) = 12 bytes, got 11 bytes instead." },
		{ 4, 4, Image::FORMAT_RGBA8, true, 64, "Expected Image data size of 4x4x4 (RGBA8 with 2 mipmaps) = 84 bytes, got 64 bytes instead." },
		{ 2, 2, Image::FORMAT_RGBA8, true, 3, "Expected Image data size of 2x2x4 (RGBA8 with 1 mipmap) = 20 bytes, got 3 bytes instead." },
	};
	for (const Case &c : cases) {
		Vector<uint8_t> bytes;
		bytes.resize(c.given);
		ErrorCapture errors;
		Ref<Image> img = Image::create_from_data(c.width, c.height, c.mipmaps, c.format, bytes);
		EXPECT_TRUE(img->is_empty());
		ASSERT_EQ(errors.count(), 1u);
		EXPECT_EQ(errors.last().error, "Method/function failed.");
		EXPECT_EQ(errors.last().message, c.message);
	}
	Ref<Image> chain = Image::create_empty(4, 4, true, Image::FORMAT_RGBA8);
	EXPECT_EQ(chain->get_data_size(), 84);
	EXPECT_EQ(chain->get_mipmap_count(), 2);
	EXPECT_TRUE(chain->_validate());
}

TEST_F(ImageLayout, StoredDictionaryRoundTripsAndSharesBytes) {
	Ref<Image> img = image_from_bytes(1, 1, Image::FORMAT_RGB565, { 0x12, 0x34 });
	const Dictionary stored = img->_get_data();
	EXPECT_EQ(text(String(stored["format"])), "RGBA5551");
	Ref<Image> copy;
	copy.instantiate();
	copy->_set_data(stored);
	EXPECT_EQ(copy->get_format(), Image::FORMAT_RGB565);
	EXPECT_EQ(copy->get_size(), Vector2i(1, 1));
	EXPECT_EQ(copy->ptr(), img->ptr());

	Dictionary renamed = stored.duplicate();
	renamed["format"] = "RGB565";
	ErrorCapture errors;
	Ref<Image> rejected;
	rejected.instantiate();
	rejected->_set_data(renamed);
	EXPECT_TRUE(rejected->is_empty());
	ASSERT_EQ(errors.count(), 1u);
	EXPECT_EQ(errors.last().error, "Condition \"ddformat == FORMAT_MAX\" is true.");

	Dictionary missing = stored.duplicate();
	missing.erase("mipmaps");
	errors.clear();
	rejected->_set_data(missing);
	ASSERT_EQ(errors.count(), 1u);
	EXPECT_EQ(errors.last().error, "Condition \"!p_data.has(\"mipmaps\")\" is true.");
}

TEST_F(ImageLayout, XpmWithAndWithoutTransparentColour) {
	const char *with_magenta[] = { "2 1 2 1", "a c #FF0000", "b c #FF00FF", "ab" };
	Ref<Image> img(memnew(Image(with_magenta, 4)));
	ASSERT_EQ(img->get_format(), Image::FORMAT_RGBA8);
	const uint8_t *p = img->ptr();
	EXPECT_EQ(p[0], 255);
	EXPECT_EQ(p[1], 0);
	EXPECT_EQ(p[3], 255);
	EXPECT_EQ(p[4] + p[5] + p[6] + p[7], 0);

	const char *opaque[] = { "2 1 2 1", "a c #FF0000", "b c #00ff00", "ab" };
	Ref<Image> rgb(memnew(Image(opaque, 4)));
	EXPECT_EQ(rgb->get_format(), Image::FORMAT_RGB8);
	EXPECT_EQ(rgb->ptr()[4], 255);

	// Rows the array does not hold and keys the colour map lacks stop the
	// reading without touching anything outside the image.
	const char *short_rows[] = { "2 3 1 1", "a c #FFFFFF", "aa" };
	Ref<Image> partial(memnew(Image(short_rows, 3)));
	EXPECT_EQ(partial->get_size(), Vector2i(2, 3));
	ErrorCapture errors;
	const char *unknown_key[] = { "1 1 1 1", "a c #FFFFFF", "z" };
	Ref<Image> unknown(memnew(Image(unknown_key, 3)));
	ASSERT_EQ(errors.count(), 1u);
	EXPECT_EQ(errors.last().error, "Parameter \"colorptr\" is null.");
}
