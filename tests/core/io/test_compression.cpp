// The compression service: round trips, size bounds, refused modes and the
// dynamic decoder's limits, on the system libraries.

#include "core/io/compression.h"
#include "core/string/ustring.h"

#include "test_support/error_capture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

// "line 0 of the sample text\n" ... "line 99 of the sample text\n" (2690
// bytes), Brotli-compressed.
static const uint8_t BROTLI_SAMPLE[] = {
	0x1B, 0x81, 0x0A, 0x00, 0xC4, 0x94, 0x2D, 0x3D, 0x46, 0x21, 0x24, 0xBD, 0xAF, 0xAD, 0x14, 0x08,
	0x12, 0x82, 0x9A, 0x18, 0x85, 0xEC, 0x00, 0x60, 0xA7, 0x30, 0x88, 0x2C, 0xE0, 0xC0, 0xC2, 0x47,
	0x86, 0xDC, 0x82, 0x03, 0x66, 0x41, 0xEF, 0xFB, 0x7C, 0xF7, 0x79, 0x9D, 0xD7, 0x74, 0xB6, 0xDE,
	0xDC, 0xFB, 0xFF, 0x3B, 0x5A, 0x2B, 0x83, 0xD1, 0x64, 0xB6, 0x58, 0xDB, 0xD8, 0xD6, 0x1A, 0xE2,
	0x53, 0x2C, 0xB1, 0xC4, 0x12, 0x4B, 0x2C, 0xB1, 0xC4, 0x12, 0x0B, 0x02, 0x81, 0x40, 0x20, 0x10,
	0x08, 0x04, 0x02, 0x81, 0x44, 0x22, 0x91, 0x48, 0x24, 0x12, 0x89, 0x44, 0xA2, 0x50, 0x28, 0x14,
	0x0A, 0x85, 0x42, 0xA1, 0x50, 0x68, 0x34, 0x1A, 0x8D, 0x46, 0xA3, 0xD1, 0x68, 0x34, 0x06, 0x83,
	0xC1, 0x60, 0x30, 0x18, 0x0C, 0x06, 0x83, 0x8D, 0x8D, 0x8D, 0x8D, 0x8D, 0x8D, 0x8D, 0x8D, 0x8D,
	0x8D, 0x83, 0x83, 0x83, 0x83, 0x83, 0x83, 0x83, 0x83, 0x83, 0x83, 0x8B, 0x8B, 0x8B, 0x8B, 0x8B,
	0x8B, 0x8B, 0x8B, 0x3B, 0x2F,
};

static Vector<uint8_t> sample_text() {
	Vector<uint8_t> out;
	char line[64];
	for (int i = 0; i < 100; i++) {
		const int n = snprintf(line, sizeof(line), "line %d of the sample text\n", i);
		for (int j = 0; j < n; j++) {
			out.push_back(uint8_t(line[j]));
		}
	}
	return out;
}

static Vector<uint8_t> compressed(const Vector<uint8_t> &p_src, Compression::Mode p_mode) {
	Vector<uint8_t> out;
	out.resize(Compression::get_max_compressed_buffer_size(p_src.size(), p_mode));
	const int64_t n = Compression::compress(out.ptrw(), p_src.ptr(), p_src.size(), p_mode);
	out.resize(n > 0 ? n : 0);
	return out;
}

TEST(Compression, RoundTripsAndHeaders) {
#ifdef _WIN32
	GTEST_SKIP() << "Zstandard and Brotli have no MinGW build: the Windows build refuses those modes.";
#endif

	const Vector<uint8_t> src = sample_text();
	ASSERT_EQ(src.size(), 2690);
	for (Compression::Mode mode : { Compression::MODE_DEFLATE, Compression::MODE_ZSTD, Compression::MODE_GZIP }) {
		SCOPED_TRACE(int(mode));
		const Vector<uint8_t> packed = compressed(src, mode);
		ASSERT_GT(packed.size(), 0);
		Vector<uint8_t> out;
		out.resize(src.size());
		EXPECT_EQ(Compression::decompress(out.ptrw(), out.size(), packed.ptr(), packed.size(), mode), src.size());
		EXPECT_EQ(out, src);
	}
	EXPECT_EQ(compressed(src, Compression::MODE_DEFLATE)[0], 0x78);
	EXPECT_EQ(compressed(src, Compression::MODE_GZIP)[0], 0x1F);
}

TEST(Compression, BrotliDecodesOnly) {
#ifdef _WIN32
	GTEST_SKIP() << "Zstandard and Brotli have no MinGW build: the Windows build refuses those modes.";
#endif

	const Vector<uint8_t> src = sample_text();
	Vector<uint8_t> out;
	out.resize(src.size());
	EXPECT_EQ(Compression::decompress(out.ptrw(), out.size(), BROTLI_SAMPLE, sizeof(BROTLI_SAMPLE), Compression::MODE_BROTLI), src.size());
	EXPECT_EQ(out, src);

	Vector<uint8_t> dynamic;
	EXPECT_EQ(Compression::decompress_dynamic(&dynamic, -1, BROTLI_SAMPLE, sizeof(BROTLI_SAMPLE), Compression::MODE_BROTLI), 0);
	EXPECT_EQ(dynamic, src);
	EXPECT_EQ(Compression::decompress_dynamic(&dynamic, 100, BROTLI_SAMPLE, sizeof(BROTLI_SAMPLE), Compression::MODE_BROTLI), -5);
	EXPECT_TRUE(dynamic.is_empty());
	EXPECT_EQ(Compression::decompress_dynamic(&dynamic, -1, BROTLI_SAMPLE, sizeof(BROTLI_SAMPLE) / 2, Compression::MODE_BROTLI), -5);
	EXPECT_TRUE(dynamic.is_empty());

	ErrorCapture errors;
	uint8_t dst[16];
	EXPECT_EQ(Compression::compress(dst, src.ptr(), src.size(), Compression::MODE_BROTLI), -1);
	EXPECT_EQ(Compression::get_max_compressed_buffer_size(10, Compression::MODE_BROTLI), -1);
	EXPECT_TRUE(errors.contains("Only brotli decompression is supported."));
}

TEST(Compression, FixedSizeDecompressionNeedsRoom) {
	const Vector<uint8_t> src = sample_text();
	ErrorCapture errors;
	for (Compression::Mode mode : { Compression::MODE_DEFLATE, Compression::MODE_GZIP }) {
		const Vector<uint8_t> packed = compressed(src, mode);
		Vector<uint8_t> out;
		out.resize(100);
		EXPECT_EQ(Compression::decompress(out.ptrw(), out.size(), packed.ptr(), packed.size(), mode), -1);
	}
	const Vector<uint8_t> zstd = compressed(src, Compression::MODE_ZSTD);
	Vector<uint8_t> out;
	out.resize(100);
	EXPECT_LT(Compression::decompress(out.ptrw(), out.size(), zstd.ptr(), zstd.size(), Compression::MODE_ZSTD), 0);
}

TEST(Compression, DynamicDecompressionLimitsAndModes) {
	const Vector<uint8_t> src = sample_text();
	const Vector<uint8_t> gzip = compressed(src, Compression::MODE_GZIP);
	Vector<uint8_t> out;
	EXPECT_EQ(Compression::decompress_dynamic(&out, -1, gzip.ptr(), gzip.size(), Compression::MODE_GZIP), 0);
	EXPECT_EQ(out, src);
	EXPECT_EQ(Compression::decompress_dynamic(&out, src.size() - 1, gzip.ptr(), gzip.size(), Compression::MODE_GZIP), -5);
	EXPECT_TRUE(out.is_empty());
	EXPECT_EQ(Compression::decompress_dynamic(&out, -1, gzip.ptr(), gzip.size() - 10, Compression::MODE_GZIP), -5);

	Vector<uint8_t> corrupt = gzip;
	corrupt.ptrw()[0] ^= 0xFF;
	ErrorCapture errors;
	EXPECT_EQ(Compression::decompress_dynamic(&out, -1, corrupt.ptr(), corrupt.size(), Compression::MODE_GZIP), -3);
	EXPECT_EQ(Compression::decompress_dynamic(&out, -1, gzip.ptr(), gzip.size(), Compression::MODE_ZSTD), -1);
	EXPECT_TRUE(errors.contains("Dynamic decompression is only supported with gzip, DEFLATE, and Brotli compression methods."));
	EXPECT_EQ(Compression::decompress_dynamic(&out, -1, gzip.ptr(), 0, Compression::MODE_GZIP), -3);
}

TEST(Compression, SizeLimitsOfTheZlibModes) {
	ErrorCapture errors;
	EXPECT_EQ(Compression::get_max_compressed_buffer_size(2147483648LL, Compression::MODE_DEFLATE), -1);
	EXPECT_GT(Compression::get_max_compressed_buffer_size(2147483647LL, Compression::MODE_GZIP), 2147483647LL);
#ifndef _WIN32 // no Zstandard in the Windows build
	EXPECT_GT(Compression::get_max_compressed_buffer_size(2147483648LL, Compression::MODE_ZSTD), 2147483648LL);
#endif
	EXPECT_TRUE(errors.contains("Cannot compress a Deflate or GZip file 2 GiB or larger."));
	EXPECT_EQ(Compression::get_max_compressed_buffer_size(10, Compression::Mode(5)), -1);
}

TEST(Compression, DynamicDecompressionWithoutLimitUsesTheProcessLimit) {
	// A small input that inflates far beyond the limit stops at the limit
	// instead of growing without bound.
	Vector<uint8_t> zeros;
	zeros.resize(1 << 20);
	memset(zeros.ptrw(), 0, zeros.size());
	const Vector<uint8_t> bomb = compressed(zeros, Compression::MODE_GZIP);
	const int64_t saved = Compression::dynamic_output_limit;
	Compression::dynamic_output_limit = 1 << 16;
	Vector<uint8_t> out;
	EXPECT_EQ(Compression::decompress_dynamic(&out, -1, bomb.ptr(), bomb.size(), Compression::MODE_GZIP), -5);
	EXPECT_TRUE(out.is_empty());
	Compression::dynamic_output_limit = saved;
	EXPECT_EQ(Compression::decompress_dynamic(&out, -1, bomb.ptr(), bomb.size(), Compression::MODE_GZIP), 0);
	EXPECT_EQ(out.size(), zeros.size());
}
