// The colour codec, fills, conversion and mipmaps.

#include "core/math/half_float.h"
#include "image_test_env.h"
#include "test_support/error_capture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

class ImagePixels : public testing::Test {
protected:
	void SetUp() override { image_test_setup(); }
};

std::vector<uint8_t> bytes_of(const Ref<Image> &p_img) {
	return std::vector<uint8_t>(p_img->ptr(), p_img->ptr() + p_img->get_data_size());
}

Ref<Image> image_from_vector(int p_width, int p_height, Image::Format p_format, const std::vector<uint8_t> &p_bytes) {
	Vector<uint8_t> v;
	for (uint8_t b : p_bytes) {
		v.push_back(b);
	}
	return Image::create_from_data(p_width, p_height, false, p_format, v);
}

uint16_t u16_at(const Ref<Image> &p_img, int p_byte) {
	return uint16_t(p_img->ptr()[p_byte] | (p_img->ptr()[p_byte + 1] << 8));
}

} // namespace

TEST_F(ImagePixels, HalfFloatConversions) {
	struct Case {
		float value;
		uint16_t bits;
	} narrow[] = {
		{ 1.0f, 0x3c00 },
		{ 0.1f, 0x2e66 },
		{ 65519.0f, 0x7bff },
		{ 70000.0f, 0x7c00 },
		{ 1e-5f, 0x0000 },
		{ -1e-5f, 0x0000 },
		{ -2.0f, 0xc000 },
		{ std::numeric_limits<float>::quiet_NaN(), 0x7fff },
	};
	for (const Case &c : narrow) {
		EXPECT_EQ(Math::float_to_half_bits(c.value), c.bits) << c.value;
	}
	EXPECT_EQ(Math::half_bits_to_float(0x0001), std::ldexp(1.0f, -24));
	EXPECT_EQ(Math::half_bits_to_float(0x3c00), 1.0f);
	EXPECT_TRUE(std::isinf(Math::half_bits_to_float(0xfc00)));
	EXPECT_TRUE(std::isnan(Math::half_bits_to_float(0x7e00)));
	// Widening is exact, so every finite half survives a round trip.
	for (uint32_t bits = 0; bits < 0x10000; bits++) {
		const uint16_t h = uint16_t(bits);
		if ((h & 0x7c00) == 0x7c00 || ((h & 0x7c00) == 0 && (h & 0x3ff) != 0) || h == 0x8000) {
			continue;
		}
		ASSERT_EQ(Math::float_to_half_bits(Math::half_bits_to_float(h)), h);
	}
}

TEST_F(ImagePixels, Rgbe9995Packing) {
	EXPECT_EQ(pack_rgbe9995(Color(1, 1, 1)), 0x84020100u);
	EXPECT_EQ(pack_rgbe9995(Color(0.5f, 0.25f, 2)), 0x8C004040u);
	EXPECT_EQ(pack_rgbe9995(Color(0, 0, 0)), 0u);
	EXPECT_EQ(pack_rgbe9995(Color(65408, 0, 0)), 0xF80001FFu);
	EXPECT_EQ(pack_rgbe9995(Color(1e9f, 0, 0)), 0xF80001FFu);
	const Color back = Color::from_rgbe9995(pack_rgbe9995(Color(0.5f, 0.25f, 2)));
	EXPECT_EQ(back, Color(0.5f, 0.25f, 2, 1));
}

TEST_F(ImagePixels, CodecStoresTruncatedClampedValues) {
	struct Case {
		Image::Format format;
		Color color;
		std::vector<uint8_t> stored;
	} cases[] = {
		{ Image::FORMAT_RGB8, Color(0.5f, 0.5f, 0.5f), { 127, 127, 127 } },
		{ Image::FORMAT_RGB8, Color(-1, 2, 0.999f), { 0, 255, 254 } },
		{ Image::FORMAT_L8, Color(1, 0, 0), { 255 } },
		{ Image::FORMAT_RGBA4444, Color(1, 0.5f, 0, 1), { 0x0f, 0xf7 } },
		{ Image::FORMAT_R16, Color(0.5f, 0, 0), { 0xff, 0x7f } },
		{ Image::FORMAT_R16I, Color(70000, 0, 0), { 0xff, 0xff } },
		{ Image::FORMAT_R16I, Color(3.9f, 0, 0), { 3, 0 } },
		{ Image::FORMAT_R16I, Color(-2, 0, 0), { 0, 0 } },
		{ Image::FORMAT_RH, Color(-2, 0, 0), { 0x00, 0xc0 } },
	};
	for (const Case &c : cases) {
		Ref<Image> img = Image::create_empty(1, 1, false, c.format);
		img->set_pixel(0, 0, c.color);
		EXPECT_EQ(bytes_of(img), c.stored) << Image::get_format_name(c.format).utf8().get_data();
	}

	Ref<Image> rgb = Image::create_empty(1, 1, false, Image::FORMAT_RGB8);
	rgb->set_pixel(0, 0, Color(0.5f, 0.5f, 0.5f));
	EXPECT_FLOAT_EQ(rgb->get_pixel(0, 0).r, 127.0f / 255.0f);
	Ref<Image> l8 = Image::create_empty(1, 1, false, Image::FORMAT_L8);
	l8->set_pixel(0, 0, Color(1, 0, 0));
	EXPECT_EQ(l8->get_pixel(0, 0), Color(1, 1, 1, 1));
	Ref<Image> r16i = Image::create_empty(1, 1, false, Image::FORMAT_R16I);
	r16i->set_pixel(0, 0, Color(3.9f, 0, 0));
	EXPECT_EQ(r16i->get_pixel(0, 0), Color(3, 0, 0, 1));
	Ref<Image> rgbe = Image::create_empty(1, 1, false, Image::FORMAT_RGBE9995);
	rgbe->set_pixel(0, 0, Color(1, 1, 1, 0.5f));
	EXPECT_EQ(rgbe->get_pixel(0, 0), Color(1, 1, 1, 1));
	Ref<Image> rf = Image::create_empty(1, 1, false, Image::FORMAT_RF);
	rf->set_pixel(0, 0, Color(-7.5f, 3, 3, 0));
	EXPECT_EQ(rf->get_pixel(0, 0), Color(-7.5f, 0, 0, 1));
}

TEST_F(ImagePixels, CompressedAndOutOfRangePixelsReportAndTouchNothing) {
	Ref<Image> dxt = Image::create_empty(4, 4, false, Image::FORMAT_DXT1);
	ErrorCapture errors;
	EXPECT_EQ(dxt->get_pixel(1, 1), Color(0, 0, 0, 1));
	ASSERT_EQ(errors.count(), 1u);
	EXPECT_EQ(errors.last().message, "Can't get_pixel() on compressed image, sorry.");
	EXPECT_EQ(errors.last().error, "Method/function failed. Returning: Color()");

	// Coordinates from scripts are checked: nothing outside the picture is
	// read or written.
	Ref<Image> img = Image::create_empty(2, 2, false, Image::FORMAT_RGBA8);
	errors.clear();
	EXPECT_EQ(img->get_pixel(2, 0), Color(0, 0, 0, 1));
	img->set_pixel(0, -1, Color(1, 1, 1, 1));
	img->set_pixel(-2147483647 - 1, 0, Color(1, 1, 1, 1));
	EXPECT_EQ(errors.count(), 3u);
	for (uint8_t b : bytes_of(img)) {
		EXPECT_EQ(b, 0);
	}
	Ref<Image> empty;
	empty.instantiate();
	errors.clear();
	EXPECT_EQ(empty->get_pixel(0, 0), Color(0, 0, 0, 1));
	EXPECT_EQ(errors.count(), 1u);
}

TEST_F(ImagePixels, FillCoversEveryLevel) {
	Ref<Image> img = Image::create_empty(5, 3, true, Image::FORMAT_RGB8);
	img->fill(Color(1, 0, 0));
	const std::vector<uint8_t> b = bytes_of(img);
	ASSERT_EQ(b.size(), size_t((15 + 2 + 1) * 3));
	for (size_t i = 0; i < b.size(); i += 3) {
		EXPECT_EQ(b[i], 255);
		EXPECT_EQ(b[i + 1], 0);
	}
	Ref<Image> dxt = Image::create_empty(4, 4, false, Image::FORMAT_DXT1);
	ErrorCapture errors;
	dxt->fill(Color(1, 1, 1));
	ASSERT_EQ(errors.count(), 1u);
	EXPECT_EQ(errors.last().message, "Cannot fill in compressed image formats.");
	Ref<Image> empty;
	empty.instantiate();
	empty->fill(Color(1, 1, 1));
	EXPECT_EQ(errors.count(), 1u);
}

TEST_F(ImagePixels, ChannelShuffles) {
	Ref<Image> a = image_from_bytes(1, 1, Image::FORMAT_RGBA8, { 10, 20, 30, 40 });
	a->convert_ra_rgba8_to_rg();
	EXPECT_EQ(bytes_of(a), (std::vector<uint8_t>{ 10, 40, 0, 255 }));
	Ref<Image> b = image_from_bytes(1, 1, Image::FORMAT_RGBA8, { 10, 20, 30, 40 });
	b->convert_rg_to_ra_rgba8();
	EXPECT_EQ(bytes_of(b), (std::vector<uint8_t>{ 10, 0, 0, 20 }));
	Ref<Image> c = image_from_bytes(1, 1, Image::FORMAT_RGBA8, { 10, 20, 30, 40 });
	c->convert_rgba8_to_bgra8();
	EXPECT_EQ(bytes_of(c), (std::vector<uint8_t>{ 30, 20, 10, 40 }));
	Ref<Image> rgb = image_from_bytes(1, 1, Image::FORMAT_RGB8, { 1, 2, 3 });
	ErrorCapture errors;
	rgb->convert_rgba8_to_bgra8();
	ASSERT_EQ(errors.count(), 1u);
	EXPECT_EQ(errors.last().error, "Condition \"format != FORMAT_RGBA8\" is true.");
}

TEST_F(ImagePixels, DirectConversionsWithinAFamily) {
	struct Case {
		Image::Format from;
		std::vector<uint8_t> in;
		Image::Format to;
		std::vector<uint8_t> out;
	} cases[] = {
		{ Image::FORMAT_RGB8, { 255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255 }, Image::FORMAT_L8, { 54, 182, 18, 255 } },
		{ Image::FORMAT_R8, { 255 }, Image::FORMAT_LA8, { 54, 255 } },
		{ Image::FORMAT_L8, { 128 }, Image::FORMAT_RGBA8, { 128, 128, 128, 255 } },
		{ Image::FORMAT_LA8, { 100, 7 }, Image::FORMAT_RG8, { 100, 100 } },
		{ Image::FORMAT_RGBA8, { 1, 2, 3, 4 }, Image::FORMAT_RG8, { 1, 2 } },
		{ Image::FORMAT_RH, { 0x00, 0x3c }, Image::FORMAT_RGBAH, { 0x00, 0x3c, 0, 0, 0, 0, 0x00, 0x3c } },
		{ Image::FORMAT_R16, { 5, 6 }, Image::FORMAT_RGBA16, { 5, 6, 0, 0, 0, 0, 0xff, 0xff } },
		{ Image::FORMAT_R16I, { 5, 6 }, Image::FORMAT_RGBA16I, { 5, 6, 0, 0, 0, 0, 1, 0 } },
	};
	for (const Case &c : cases) {
		const int pixel_size = Image::get_format_pixel_size(c.from);
		Vector<uint8_t> in;
		for (uint8_t b : c.in) {
			in.push_back(b);
		}
		Ref<Image> img = Image::create_from_data(int(c.in.size()) / pixel_size, 1, false, c.from, in);
		img->convert(c.to);
		EXPECT_EQ(img->get_format(), c.to);
		EXPECT_EQ(bytes_of(img), c.out) << Image::get_format_name(c.from).utf8().get_data() << " to " << Image::get_format_name(c.to).utf8().get_data();
	}

	Ref<Image> rgf = Image::create_empty(1, 1, false, Image::FORMAT_RGF);
	rgf->set_pixel(0, 0, Color(0.5f, 2.0f, 0, 1));
	rgf->convert(Image::FORMAT_RGBAF);
	EXPECT_EQ(rgf->get_pixel(0, 0), Color(0.5f, 2.0f, 0, 1));
}

// Every pair of uncompressed formats: where the target holds every channel
// of the source, a trip there and back gives the source bytes again. Values
// are 0 and 1, which every element type holds exactly, so a failure is a
// lost or misplaced channel, not rounding.
TEST_F(ImagePixels, EveryLosslessPairRoundTrips) {
	enum : int { R = 1, G = 2, B = 4, A = 8, L = 16 };
	auto channels = [](Image::Format p_format) -> int {
		switch (p_format) {
			case Image::FORMAT_L8: return L;
			case Image::FORMAT_LA8: return L | A;
			case Image::FORMAT_R8: case Image::FORMAT_RF: case Image::FORMAT_RH: case Image::FORMAT_R16: case Image::FORMAT_R16I: return R;
			case Image::FORMAT_RG8: case Image::FORMAT_RGF: case Image::FORMAT_RGH: case Image::FORMAT_RG16: case Image::FORMAT_RG16I: return R | G;
			case Image::FORMAT_RGB8: case Image::FORMAT_RGB565: case Image::FORMAT_RGBF: case Image::FORMAT_RGBH: case Image::FORMAT_RGBE9995: case Image::FORMAT_RGB16: case Image::FORMAT_RGB16I: return R | G | B;
			default: return R | G | B | A;
		}
	};
	auto holds = [](int p_target, int p_source) {
		if (p_source & L) {
			// Luminance comes back from a grey pixel, or from a luminance target.
			const int rest = p_source & A;
			return ((p_target & L) && (p_target & rest) == rest) || (p_target & (R | G | B | rest)) == (R | G | B | rest);
		}
		return (p_target & ~L & p_source) == p_source;
	};
	std::vector<Image::Format> formats;
	for (int f = 0; f < Image::FORMAT_MAX; f++) {
		if (!Image::is_format_compressed(Image::Format(f))) {
			formats.push_back(Image::Format(f));
		}
	}
	ASSERT_EQ(formats.size(), 25u);
	int pairs = 0;
	for (Image::Format from : formats) {
		Ref<Image> source = Image::create_empty(4, 4, false, from);
		for (int i = 0; i < 16; i++) {
			const float r = float(i & 1), g = float((i >> 1) & 1), b = float((i >> 2) & 1), a = float((i >> 3) & 1);
			source->set_pixel(i % 4, i / 4, (channels(from) & L) ? Color(r, r, r, g) : Color(r, g, b, a));
		}
		for (Image::Format to : formats) {
			if (to == from || !holds(channels(to), channels(from))) {
				continue;
			}
			Ref<Image> img = Image::create_from_data(4, 4, false, from, source->get_data());
			img->convert(to);
			img->convert(from);
			EXPECT_EQ(bytes_of(img), bytes_of(source)) << Image::get_format_name(from).utf8().get_data() << " through " << Image::get_format_name(to).utf8().get_data();
			pairs++;
		}
	}
	EXPECT_GT(pairs, 300);
}

TEST_F(ImagePixels, ConversionsThroughColourAndRefusals) {
	Ref<Image> f = Image::create_empty(1, 1, false, Image::FORMAT_RGBAF);
	f->set_pixel(0, 0, Color(0.25f, 0.75f, 0.5f, 1));
	f->convert(Image::FORMAT_L8);
	EXPECT_EQ(f->ptr()[0], 191);

	Ref<Image> chain = Image::create_empty(4, 4, true, Image::FORMAT_RGB8);
	chain->fill(Color(1, 1, 1));
	chain->convert(Image::FORMAT_RGBAF);
	EXPECT_EQ(chain->get_mipmap_count(), 2);
	EXPECT_EQ(chain->get_data_size(), (16 + 4 + 1) * 16);
	EXPECT_TRUE(chain->_validate());

	Ref<Image> img = Image::create_empty(1, 1, false, Image::FORMAT_RGB8);
	ErrorCapture errors;
	img->convert(Image::FORMAT_DXT1);
	img->convert(Image::Format(47));
	img->convert(Image::Format(-1));
	EXPECT_EQ(errors.count(), 3u);
	EXPECT_EQ(errors.errors[0].message, "Cannot convert to (or from) compressed formats. Use compress() and decompress() instead.");
	EXPECT_EQ(errors.errors[1].message, "The Image format specified (47) is out of range. See Image's Format enum.");
	EXPECT_EQ(img->get_format(), Image::FORMAT_RGB8);

	Ref<Image> normal = image_from_bytes(1, 1, Image::FORMAT_RGB8, { 10, 20, 30 });
	normal->normal_map_to_xy();
	EXPECT_EQ(normal->get_format(), Image::FORMAT_LA8);
	EXPECT_EQ(bytes_of(normal), (std::vector<uint8_t>{ 20, 10 }));
}

TEST_F(ImagePixels, MipmapChains) {
	Ref<Image> column = image_from_bytes(1, 4, Image::FORMAT_L8, { 10, 20, 30, 40 });
	ASSERT_EQ(column->generate_mipmaps(), OK);
	EXPECT_EQ(bytes_of(column), (std::vector<uint8_t>{ 10, 20, 30, 40, 15, 35, 25 }));

	// Integer box averages round halves up.
	const struct {
		std::vector<uint8_t> texels;
		uint8_t mean;
	} roundings[] = { { { 1, 2, 2, 2 }, 2 }, { { 0, 0, 1, 1 }, 1 }, { { 0, 0, 0, 1 }, 0 } };
	for (const auto &r : roundings) {
		Ref<Image> rounding = image_from_vector(2, 2, Image::FORMAT_L8, r.texels);
		rounding->generate_mipmaps();
		EXPECT_EQ(rounding->ptr()[4], r.mean);
	}

	// 5x3: column 4 and row 2 never contribute; level 2 counts each of the
	// two level-1 texels twice.
	std::vector<uint8_t> odd(5 * 3 * 4, 200);
	for (int i = 0; i < 15; i++) {
		if (i % 5 == 4 || i / 5 == 2) {
			memset(&odd[i * 4], 250, 4);
		}
	}
	const uint8_t corner[4] = { 10, 20, 30, 41 };
	for (int i = 0; i < 4; i++) {
		odd[i] = odd[4 + i] = odd[20 + i] = odd[24 + i] = corner[i];
		odd[8 + i] = odd[28 + i] = uint8_t(corner[i] + 1);
	}
	Ref<Image> odd_img = image_from_vector(5, 3, Image::FORMAT_RGBA8, odd);
	odd_img->generate_mipmaps();
	ASSERT_EQ(odd_img->get_data_size(), (15 + 2 + 1) * 4);
	const std::vector<uint8_t> odd_levels = bytes_of(odd_img);
	const std::vector<uint8_t> level1(odd_levels.begin() + 60, odd_levels.begin() + 68);
	EXPECT_EQ(level1, (std::vector<uint8_t>{ 10, 20, 30, 41, 106, 111, 116, 121 }));
	for (int c = 0; c < 4; c++) {
		EXPECT_EQ(odd_levels[68 + c], (2 * level1[c] + 2 * level1[4 + c] + 2) >> 2) << c;
	}

	struct Normal {
		std::vector<uint8_t> texel;
		std::vector<uint8_t> expected;
	} normals[] = {
		{ { 128, 128, 128 }, { 201, 201, 201 } },
		{ { 0, 0, 0 }, { 54, 54, 54 } },
		{ { 255, 128, 128 }, { 255, 128, 128 } },
		{ { 100, 150, 200 }, { 84, 163, 242 } },
	};
	for (const Normal &n : normals) {
		Ref<Image> img = Image::create_empty(2, 2, false, Image::FORMAT_RGB8);
		img->fill(Color(n.texel[0] / 255.0f, n.texel[1] / 255.0f, n.texel[2] / 255.0f));
		img->generate_mipmaps(true);
		const std::vector<uint8_t> b = bytes_of(img);
		EXPECT_EQ(std::vector<uint8_t>(b.begin() + 12, b.end()), n.expected);
	}

	// Alpha is averaged, never renormalised; a zero float vector stays at
	// the middle value; formats without a renormaliser ignore the request.
	Ref<Image> with_alpha = image_from_bytes(2, 2, Image::FORMAT_RGBA8, { 0, 0, 0, 10, 0, 0, 0, 11, 0, 0, 0, 11, 0, 0, 0, 11 });
	with_alpha->generate_mipmaps(true);
	EXPECT_EQ(std::vector<uint8_t>(with_alpha->ptr() + 16, with_alpha->ptr() + 20), (std::vector<uint8_t>{ 54, 54, 54, 11 }));
	Ref<Image> zero_vector = Image::create_empty(2, 2, false, Image::FORMAT_RGBF);
	zero_vector->fill(Color(0.5f, 0.5f, 0.5f));
	zero_vector->generate_mipmaps(true);
	float level_one[3];
	memcpy(level_one, zero_vector->ptr() + 4 * 12, sizeof(level_one));
	EXPECT_EQ(level_one[0], 0.5f);
	EXPECT_EQ(level_one[2], 0.5f);
	for (Image::Format f : { Image::FORMAT_RG8, Image::FORMAT_RF }) {
		Ref<Image> plain = Image::create_empty(4, 2, false, f);
		plain->set_pixel(0, 0, Color(0.3f, 0.9f, 0));
		plain->set_pixel(3, 1, Color(0.7f, 0.1f, 0));
		Ref<Image> renormalised = Image::create_from_data(4, 2, false, f, plain->get_data());
		plain->generate_mipmaps(false);
		renormalised->generate_mipmaps(true);
		EXPECT_EQ(bytes_of(plain), bytes_of(renormalised)) << int(f);
	}

	Ref<Image> packed = Image::create_empty(2, 2, false, Image::FORMAT_RGBA4444);
	packed->ptrw()[1] = 0xf0;
	packed->generate_mipmaps();
	EXPECT_EQ(u16_at(packed, 8), 0x3000);

	Ref<Image> one = Image::create_empty(1, 1, false, Image::FORMAT_RGBA8);
	EXPECT_EQ(one->generate_mipmaps(), OK);
	EXPECT_TRUE(one->has_mipmaps());
	EXPECT_EQ(one->get_data_size(), 4);

	ErrorCapture errors;
	EXPECT_EQ(Image::create_empty(4, 4, false, Image::FORMAT_DXT1)->generate_mipmaps(), ERR_UNAVAILABLE);
	Ref<Image> empty;
	empty.instantiate();
	EXPECT_EQ(empty->generate_mipmaps(), ERR_UNCONFIGURED);
	EXPECT_EQ(errors.count(), 2u);
}

TEST_F(ImagePixels, ShrinkAndCopyLevels) {
	Ref<Image> img = image_from_bytes(3, 3, Image::FORMAT_RGB8, { 0, 0, 0, 4, 4, 4, 99, 99, 99, 8, 8, 8, 12, 12, 12, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99 });
	img->shrink_x2();
	EXPECT_EQ(img->get_size(), Vector2i(1, 1));
	EXPECT_EQ(bytes_of(img), (std::vector<uint8_t>{ 6, 6, 6 }));

	Ref<Image> thin = Image::create_empty(1, 8, false, Image::FORMAT_RGB8);
	ErrorCapture errors;
	thin->shrink_x2();
	ASSERT_EQ(errors.count(), 1u);
	EXPECT_EQ(errors.last().error, "Condition \"data.is_empty() || new_data.is_empty()\" is true.");
	EXPECT_EQ(thin->get_size(), Vector2i(1, 8));

	// A 1x1 image with the mipmap flag has no level 1 to keep.
	Ref<Image> single = Image::create_empty(1, 1, true, Image::FORMAT_RGBA8);
	errors.clear();
	single->shrink_x2();
	EXPECT_EQ(errors.count(), 1u);
	EXPECT_EQ(single->get_data_size(), 4);

	Ref<Image> chain = Image::create_empty(4, 4, false, Image::FORMAT_L8);
	for (int i = 0; i < 16; i++) {
		chain->ptrw()[i] = uint8_t(i * 10);
	}
	chain->generate_mipmaps();
	const std::vector<uint8_t> before = bytes_of(chain);
	chain->shrink_x2();
	EXPECT_EQ(chain->get_size(), Vector2i(2, 2));
	EXPECT_TRUE(chain->has_mipmaps());
	EXPECT_EQ(bytes_of(chain), std::vector<uint8_t>(before.begin() + 16, before.end()));

	Ref<Image> wide = Image::create_empty(4, 2, true, Image::FORMAT_RGBA8);
	Ref<Image> level = wide->copy_mipmap_level(2);
	EXPECT_EQ(level->get_size(), Vector2i(1, 1));
	EXPECT_FALSE(level->has_mipmaps());
}
