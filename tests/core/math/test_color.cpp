#include "core/math/color.h"

#include "math_test_helpers.h"

#include <cmath>

TEST(Color, DefaultIsOpaqueBlack) {
	EXPECT_EQ(Color(), Color(0, 0, 0, 1));
}

TEST(Color, Packing) {
	const Color c(1, 0.5f, 0, 1);
	EXPECT_EQ(c.to_rgba32(), 0xFF8000FFu);
	EXPECT_EQ(c.to_argb32(), 0xFFFF8000u);
	EXPECT_EQ(c.to_abgr32(), 0xFF0080FFu);
	EXPECT_EQ(c.to_rgba64(), 0xFFFF8000'0000FFFFull);
	EXPECT_EQ(c.to_argb64(), 0xFFFFFFFF'80000000ull);
	EXPECT_EQ(c.to_abgr64(), 0xFFFF0000'8000FFFFull);
	// Out-of-range components wrap instead of clamping.
	EXPECT_EQ(Color(1.5f, -0.5f, 0, 0).to_rgba32(), 0x7F800000u);
	EXPECT_EQ(Color(1.5f, 0, 0, 0).to_rgba64() >> 48, uint64_t((98303) & 0xFFFF));
}

TEST(Color, Unpacking) {
	EXPECT_TRUE(nearc(Color::hex(0x336699FF), Color(0.2f, 0.4f, 0.6f, 1)));
	EXPECT_EQ(Color::hex(0x336699FF), Color(51 / 255.0f, 102 / 255.0f, 153 / 255.0f, 1));
	EXPECT_EQ(Color::hex64(0xFFFF00008000FFFFull), Color(1, 0, 32768 / 65535.0f, 1));
	EXPECT_EQ(Color::from_rgba8(255, 0, 51), Color(1, 0, 0.2f, 1));
	EXPECT_EQ(Color::from_rgba8(510, -255, 0, 0), Color(2, -1, 0, 0));
	EXPECT_EQ(Color::from_rgbe9995((15u << 27) | 256u), Color(0.5f, 0, 0, 1));
	EXPECT_EQ(Color::from_rgbe9995((16u << 27) | (256u << 9) | (128u << 18)), Color(0, 1, 0.5f, 1));
	// Every 32-bit packing round-trips through hex.
	for (uint32_t v : { 0x00000000u, 0x12345678u, 0xFFFFFFFFu, 0x80FF01FEu }) {
		EXPECT_EQ(Color::hex(v).to_rgba32(), v);
	}
}

TEST(Color, Hsv) {
	struct Case {
		Color c;
		float h, s, v;
	} cases[] = {
		{ Color(1, 0, 0), 0, 1, 1 },
		{ Color(1, 1, 0), 1.0f / 6.0f, 1, 1 },
		{ Color(1, 0, 1), 5.0f / 6.0f, 1, 1 },
		{ Color(0.5f, 0.5f, 0.5f), 0, 0, 0.5f },
		{ Color(0, 0, 0), 0, 0, 0 },
		{ Color(0, 0.5f, 1), 7.0f / 12.0f, 1, 1 },
	};
	for (const Case &c : cases) {
		EXPECT_NEAR(c.c.get_h(), c.h, 1e-6f);
		EXPECT_NEAR(c.c.get_s(), c.s, 1e-6f);
		EXPECT_NEAR(c.c.get_v(), c.v, 1e-6f);
		if (c.s > 0) {
			EXPECT_TRUE(nearc(Color::from_hsv(c.h, c.s, c.v), c.c, 1e-6f));
		}
	}
	EXPECT_TRUE(nearc(Color::from_hsv(1.0f, 1, 1), Color(1, 0, 0)));
	EXPECT_TRUE(nearc(Color::from_hsv(-0.1f, 1, 1), Color(1, 0, 0.6f), 1e-6f));
	EXPECT_EQ(Color::from_hsv(0.3f, 0, 0.25f, 0.5f), Color(0.25f, 0.25f, 0.25f, 0.5f));
	// A NaN or infinite hue has no sector: it takes the last case, (v, p, q).
	for (float h : { NAN, INFINITY, -INFINITY }) {
		const Color c = Color::from_hsv(h, 1, 1, 0.5f);
		EXPECT_EQ(c.r, 1.0f) << h;
		EXPECT_EQ(c.g, 0.0f) << h;
		EXPECT_TRUE(std::isnan(c.b)) << h;
		EXPECT_EQ(c.a, 0.5f) << h;
	}

	Color p(1, 0, 0, 0.5f);
	p.set_v(0.5f);
	EXPECT_TRUE(nearc(p, Color(0.5f, 0, 0, 0.5f)));
	p.set_h(1.0f / 3.0f);
	EXPECT_TRUE(nearc(p, Color(0, 0.5f, 0, 0.5f), 1e-6f));
	p.set_s(0);
	EXPECT_TRUE(nearc(p, Color(0.5f, 0.5f, 0.5f, 0.5f)));
}

TEST(Color, ByteProperties) {
	Color c(0.5f, 1.2f, -0.1f, 1);
	EXPECT_EQ(c.get_r8(), 128);
	EXPECT_EQ(c.get_g8(), 255);
	EXPECT_EQ(c.get_b8(), 0);
	c.set_r8(300);
	EXPECT_EQ(c.r, 1.0f);
	c.set_a8(51);
	EXPECT_EQ(c.a, 0.2f);
	EXPECT_EQ(Color(NAN, 0, 0).get_r8(), 0);
}

TEST(Color, OkHsl) {
	EXPECT_EQ(Color(0, 0, 0).get_ok_hsl_l(), 0.0f);
	EXPECT_EQ(Color(0, 0, 0).get_ok_hsl_h(), 0.0f);
	EXPECT_NEAR(Color(1, 1, 1).get_ok_hsl_l(), 1.0f, 1e-4f);
	for (float h : { 0.0f, 0.3f, 0.8f }) {
		for (float s : { 0.0f, 0.5f, 1.0f }) {
			EXPECT_EQ(Color::from_ok_hsl(h, s, 1), Color(1, 1, 1, 1));
			EXPECT_EQ(Color::from_ok_hsl(h, s, 0), Color(0, 0, 0, 1));
		}
	}
	EXPECT_EQ(Color::from_ok_hsl(0.5f, 0.5f, 0.5f, 2).a, 1.0f);
	// Round trip through the model for in-gamut colours.
	const Color samples[] = { Color(0.8f, 0.3f, 0.2f), Color(0.1f, 0.6f, 0.4f), Color(0.3f, 0.3f, 0.9f), Color(0.5f, 0.5f, 0.5f) };
	for (const Color &c : samples) {
		const Color back = Color::from_ok_hsl(c.get_ok_hsl_h(), c.get_ok_hsl_s(), c.get_ok_hsl_l());
		EXPECT_TRUE(nearc(back, c, 2e-3f)) << c.r << " " << c.g << " " << c.b;
	}
	// Reddish hues sit near 0 (or 1), greens near a third.
	const float red_h = Color(1, 0, 0).get_ok_hsl_h();
	EXPECT_TRUE(red_h < 0.1f || red_h > 0.9f);
	const float green_h = Color(0, 1, 0).get_ok_hsl_h();
	EXPECT_GT(green_h, 0.3f);
	EXPECT_LT(green_h, 0.45f);
	Color prop(0.8f, 0.3f, 0.2f, 0.7f);
	const float l = prop.get_ok_hsl_l();
	prop.set_ok_hsl_l(l);
	EXPECT_TRUE(nearc(prop, Color(0.8f, 0.3f, 0.2f, 0.7f), 2e-3f));
}

TEST(Color, OkHsv) {
	EXPECT_EQ(Color::from_ok_hsv(0.3f, 0.5f, 0), Color(0, 0, 0, 1));
	EXPECT_TRUE(nearc(Color::from_ok_hsv(0.7f, 0, 1), Color(1, 1, 1), 1e-3f));
	const Color c = Color::from_ok_hsv(0.1f, 0.8f, 0.9f, 0.5f);
	EXPECT_TRUE(c.r >= 0 && c.r <= 1 && c.g >= 0 && c.g <= 1 && c.b >= 0 && c.b <= 1);
	EXPECT_EQ(c.a, 0.5f);
}

TEST(Color, SrgbTransfer) {
	const Color c(0.5f, 0.001f, 0.04045f, 0.3f);
	const Color lin = c.srgb_to_linear();
	EXPECT_EQ(lin.a, 0.3f);
	EXPECT_NEAR(lin.r, 0.21404114f, 1e-6f);
	EXPECT_EQ(lin.g, 0.001f * 0.07739938f);
	// The threshold itself takes the power branch.
	EXPECT_EQ(lin.b, powf(float((double(0.04045f) + 0.055) * (1.0 / 1.055)), 2.4f));
	const Color back = lin.linear_to_srgb();
	EXPECT_TRUE(nearc(back, c, 1e-5f));
	EXPECT_EQ(Color(0.001f, 0, 0, 0.25f).linear_to_srgb(), Color(12.92f * 0.001f, 0, 0, 0.25f));
}

TEST(Color, Mixing) {
	EXPECT_FLOAT_EQ(Color(1, 1, 1).get_luminance(), 1.0f);
	EXPECT_FLOAT_EQ(Color(0, 1, 0).get_luminance(), 0.7152f);
	EXPECT_EQ(Color(0, 0.5f, 1, 0).lerp(Color(1, 1, 0, 1), 0.5f), Color(0.5f, 0.75f, 0.5f, 0.5f));
	EXPECT_EQ(Color(1, 0.5f, 0, 0.3f).darkened(0.5f), Color(0.5f, 0.25f, 0, 0.3f));
	EXPECT_EQ(Color(1, 0.5f, 0, 0.3f).lightened(0.5f), Color(1, 0.75f, 0.5f, 0.3f));
	EXPECT_EQ(Color(0.2f, 0.4f, 0.6f, 0.3f).blend(Color(0.9f, 0.1f, 0.5f, 1)), Color(0.9f, 0.1f, 0.5f, 1));
	EXPECT_EQ(Color(0.2f, 0.4f, 0.6f, 0).blend(Color(0.9f, 0.1f, 0.5f, 0)), Color(0, 0, 0, 0));
	EXPECT_TRUE(nearc(Color(1, 0, 0, 1).blend(Color(0, 0, 1, 0.5f)), Color(0.5f, 0, 0.5f, 1)));
	EXPECT_EQ(Color(0.25f, 0.5f, 1, 0.4f).inverted(), Color(0.75f, 0.5f, 0, 0.4f));
	EXPECT_EQ(Color(-1, 2, 0.5f, 3).clamp(), Color(0, 1, 0.5f, 1));
	EXPECT_TRUE(std::isnan(Color(NAN, 0, 0, 1).clamp().r));
}

TEST(Color, Comparisons) {
	EXPECT_FALSE(Color(NAN, 0, 0, 1).is_equal_approx(Color(NAN, 0, 0, 1)));
	EXPECT_TRUE(Color(NAN, 0, 0, 1).is_same(Color(NAN, 0, 0, 1)));
	EXPECT_TRUE(Color(0.5f, 0, 0, 1).is_equal_approx(Color(0.500001f, 0, 0, 1)));
}

TEST(Color, TextForm) {
	EXPECT_EQ(to_std(String(Color(1, 0.5f, 0, 1))), "(1.0, 0.5, 0.0, 1.0)");
	EXPECT_EQ(to_std(String(Color(0.123456f, 0.25f, 1.5f, 0))), "(0.1235, 0.25, 1.5, 0.0)");
}
