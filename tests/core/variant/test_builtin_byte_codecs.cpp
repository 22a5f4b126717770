// The byte array's own methods: number readers and writers at offsets,
// views as other packed arrays, byte swaps, text and compression.

#include "builtin_call_helpers.h"
#include "variant_test_env.h"

#include "test_support/error_capture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

static PackedByteArray bytes(std::initializer_list<int> p_values) {
	PackedByteArray out;
	for (int v : p_values) {
		out.push_back(uint8_t(v));
	}
	return out;
}

static PackedByteArray sample_bytes_for_values(int p_size) {
	PackedByteArray out;
	out.resize(p_size);
	memset(out.ptrw(), 0, size_t(p_size));
	return out;
}

struct DecodeCase {
	std::initializer_list<int> data;
	const char *method;
	int64_t offset;
	Variant expected;
};

TEST(ByteCodecs, NumberReaders) {
	const DecodeCase cases[] = {
		{ { 0x34, 0x12 }, "decode_u16", 0, 4660 },
		{ { 0xFF, 0xFF }, "decode_u16", 0, 65535 },
		{ { 0xFF, 0xFF }, "decode_s16", 0, -1 },
		{ { 1, 2, 3, 4 }, "decode_u32", 0, 0x04030201 },
		{ { 0xFF, 0xFF, 0xFF, 0xFF }, "decode_u32", 0, int64_t(4294967295) },
		{ { 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF }, "decode_u64", 0, -1 },
		{ { 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF }, "decode_s64", 0, -1 },
		{ { 0x80 }, "decode_s8", 0, -128 },
		{ { 9, 0x80 }, "decode_u8", 1, 128 },
		{ { 0x00, 0x3C }, "decode_half", 0, 1.0 },
		{ { 0x00, 0x7C }, "decode_half", 0, INFINITY },
		{ { 0x01, 0x00 }, "decode_half", 0, 5.960464477539063e-08 },
		{ { 0x00, 0x00, 0x80, 0x3F }, "decode_float", 0, 1.0 },
		{ { 0, 0, 0, 0, 0, 0, 0xF0, 0x3F }, "decode_double", 0, 1.0 },
	};
	for (const DecodeCase &c : cases) {
		SCOPED_TRACE(c.method);
		Variant data = bytes(c.data);
		ErrorCapture errors;
		EXPECT_EQ(call_builtin(data, c.method, { c.offset }), c.expected);
		EXPECT_TRUE(errors.empty());
	}
	const double neg_zero = double(call_on(bytes({ 0x00, 0x80 }), "decode_half", { 0 }));
	EXPECT_EQ(neg_zero, 0.0);
	EXPECT_TRUE(std::signbit(neg_zero));
	EXPECT_TRUE(std::isnan(double(call_on(bytes({ 0x00, 0x7E }), "decode_half", { 0 }))));
}

TEST(ByteCodecs, ReadersRefuseOffsetsOutside) {
	struct Refusal {
		const char *method;
		int64_t offset;
		const char *condition;
	};
	const Refusal refusals[] = {
		{ "decode_u32", 1, "Condition \"p_offset < 0 || p_offset > (int64_t(size) - 4)\" is true. Returning: 0" },
		{ "decode_u8", 4, "Condition \"p_offset < 0 || p_offset > int64_t(size) - 1\" is true. Returning: 0" },
		{ "decode_s8", -1, "Condition \"p_offset < 0 || p_offset > int64_t(size) - 1\" is true. Returning: 0" },
		{ "decode_half", 3, "Condition \"p_offset < 0 || p_offset > (int64_t(size) - 2)\" is true. Returning: 0" },
		{ "decode_double", 0, "Condition \"p_offset < 0 || p_offset > (int64_t(size) - 8)\" is true. Returning: 0" },
		{ "decode_u64", int64_t(1) << 40, "Condition \"p_offset < 0 || p_offset > (int64_t(size) - 8)\" is true. Returning: 0" },
	};
	for (const Refusal &r : refusals) {
		SCOPED_TRACE(r.method);
		ErrorCapture errors;
		Variant data = bytes({ 1, 2, 3, 4 });
		Callable::CallError ce;
		const Variant ret = call_builtin(data, r.method, { r.offset }, &ce);
		EXPECT_EQ(double(ret), 0.0);
		EXPECT_EQ(ce.error, Callable::CallError::CALL_OK);
		ASSERT_EQ(errors.count(), 1u);
		EXPECT_EQ(errors.last().function, std::string("func_PackedByteArray_") + r.method);
		EXPECT_EQ(errors.last().error, r.condition);
	}
	ErrorCapture errors;
	Variant empty = PackedByteArray();
	EXPECT_EQ(call_builtin(empty, "decode_u8", { 0 }), Variant(0));
	EXPECT_EQ(errors.count(), 1u);
}

TEST(ByteCodecs, NumberWriters) {
	Variant data = bytes({ 0, 0, 0, 0 });
	call_builtin(data, "encode_u32", { 0, 16909060 });
	EXPECT_EQ(data, Variant(bytes({ 4, 3, 2, 1 })));
	call_builtin(data, "encode_u8", { 0, 300 });
	call_builtin(data, "encode_s8", { 1, -1 });
	EXPECT_EQ(data, Variant(bytes({ 0x2C, 0xFF, 2, 1 })));

	ErrorCapture errors;
	Variant one = bytes({ 5 });
	Variant ret = "kept";
	const Variant offset = 0, value = 1;
	const Variant *args[] = { &offset, &value };
	Callable::CallError ce;
	one.callp("encode_u16", args, 2, ret, ce);
	EXPECT_EQ(one, Variant(bytes({ 5 })));
	EXPECT_EQ(ret, Variant("kept"));
	ASSERT_EQ(errors.count(), 1u);
	EXPECT_EQ(errors.last().function, "func_PackedByteArray_encode_u16");
	EXPECT_EQ(errors.last().error, "Condition \"p_offset < 0 || p_offset > int64_t(size) - 2\" is true.");

	Variant f = bytes({ 0, 0, 0, 0 });
	call_builtin(f, "encode_float", { 0, 0.1 });
	EXPECT_EQ(double(call_builtin(f, "decode_float", { 0 })), 0.10000000149011612);
}

TEST(ByteCodecs, HalfFloatsTruncateWithoutSubnormals) {
	struct HalfCase {
		double value;
		int low;
		int high;
	};
	const HalfCase cases[] = {
		{ 1.0, 0x00, 0x3C },
		{ 65504.0, 0xFF, 0x7B },
		{ 65519.0, 0xFF, 0x7B },
		{ 65535.0, 0xFF, 0x7B },
		{ 65536.0, 0x00, 0x7C },
		{ INFINITY, 0x00, 0x7C },
		{ -INFINITY, 0x00, 0xFC },
		{ NAN, 0xFF, 0x7F },
		{ std::ldexp(1.0, -14), 0x00, 0x04 },
		{ std::ldexp(1.0, -15), 0x00, 0x00 },
		{ -0.0, 0x00, 0x00 },
		{ -1e-10, 0x00, 0x00 },
		{ 1.000732421875, 0x00, 0x3C },
	};
	for (const HalfCase &c : cases) {
		SCOPED_TRACE(c.value);
		Variant data = bytes({ 0xAA, 0xAA });
		call_builtin(data, "encode_half", { 0, c.value });
		EXPECT_EQ(data, Variant(bytes({ c.low, c.high })));
	}
	Variant data = bytes({ 0, 0 });
	call_builtin(data, "encode_half", { 0, 0.1 });
	EXPECT_EQ(double(call_builtin(data, "decode_half", { 0 })), 0.0999755859375);
}

TEST(ByteCodecs, ViewsAsOtherArrays) {
	PackedByteArray raw;
	raw.resize(24);
	memset(raw.ptrw(), 0, 24);
	EXPECT_EQ(PackedVector3Array(call_on(raw, "to_vector3_array")).size(), 2);
	EXPECT_EQ(call_on(bytes({ 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF }), "to_int32_array"), Variant(PackedInt32Array({ 1, -1 })));

	ErrorCapture errors;
	raw.push_back(0);
	EXPECT_EQ(call_on(raw, "to_vector3_array"), Variant(PackedVector3Array()));
	ASSERT_EQ(errors.count(), 1u);
	EXPECT_EQ(errors.last().function, "func_PackedByteArray_decode_vector3_array");
	EXPECT_EQ(errors.last().error, "Condition \"size % sizeof(Vector3)\" is true. Returning: dest");
	EXPECT_EQ(errors.last().message, "PackedByteArray size must be a multiple of 12 (size of Vector3) to convert to PackedVector3Array.");
	EXPECT_EQ(call_on(bytes({ 1, 2, 3 }), "to_float32_array"), Variant(PackedFloat32Array()));
	EXPECT_EQ(errors.last().message, "PackedByteArray size must be a multiple of 4 (size of 32-bit float) to convert to PackedFloat32Array.");
	errors.clear();
	EXPECT_EQ(call_on(PackedByteArray(), "to_color_array"), Variant(PackedColorArray()));
	EXPECT_TRUE(errors.empty());
}

TEST(ByteCodecs, ByteSwaps) {
	Variant data = bytes({ 1, 2, 3, 4, 5, 6, 7, 8, 9 });
	call_builtin(data, "bswap32");
	EXPECT_EQ(data, Variant(bytes({ 4, 3, 2, 1, 8, 7, 6, 5, 9 })));

	ErrorCapture errors;
	call_builtin(data, "bswap32", { 2, 2 });
	EXPECT_EQ(data, Variant(bytes({ 4, 3, 2, 1, 8, 7, 6, 5, 9 })));
	ASSERT_EQ(errors.count(), 1u);
	EXPECT_EQ(errors.last().error, "Condition \"p_count > floor((sz - p_offset) / 4)\" is true.");
	call_builtin(data, "bswap16", { -1 });
	EXPECT_EQ(errors.last().error, "Condition \"p_offset < 0 || p_offset > int64_t(sz) - 2\" is true.");
	errors.clear();

	Variant empty = PackedByteArray();
	call_builtin(empty, "bswap16", { 100 });
	Variant three = bytes({ 1, 2, 3 });
	call_builtin(three, "bswap64", { 0, 0 });
	EXPECT_TRUE(errors.empty());
	EXPECT_EQ(three, Variant(bytes({ 1, 2, 3 })));
}

TEST(ByteCodecs, Text) {
	EXPECT_EQ(call_on(bytes({ 0x41, 0x00, 0x42 }), "get_string_from_ascii"), Variant("A"));
	EXPECT_EQ(call_on(bytes({ 0xE9 }), "get_string_from_ascii"), Variant(String::utf8("\xc3\xa9")));
	EXPECT_EQ(call_on(bytes({ 0xC3, 0xA9 }), "get_string_from_utf8"), Variant(String::utf8("\xc3\xa9")));
	EXPECT_EQ(call_on(bytes({ 0x41, 0x00, 0x42 }), "get_string_from_utf16"), Variant("A"));
	EXPECT_EQ(call_on(bytes({ 0x41, 0, 0, 0, 0x42, 0, 0 }), "get_string_from_utf32"), Variant("A"));
	EXPECT_EQ(call_on(bytes({ 0xAB, 0x01 }), "hex_encode"), Variant("ab01"));
	EXPECT_EQ(call_on(PackedByteArray(), "get_string_from_utf8"), Variant(String()));
}

TEST(ByteCodecs, SerializedValuesCheckTheirOffsetFirst) {
	ErrorCapture errors;
	Variant data = bytes({ 1, 2, 3, 4 });
	EXPECT_EQ(call_builtin(data, "decode_var", { -1 }).get_type(), Variant::NIL);
	EXPECT_EQ(errors.last().error, "Condition \"p_offset < 0\" is true. Returning: Variant()");
	EXPECT_EQ(call_builtin(data, "has_encoded_var", { -1 }), Variant(false));
	EXPECT_EQ(errors.last().error, "Condition \"p_offset < 0\" is true. Returning: false");
	EXPECT_EQ(call_builtin(data, "encode_var", { -1, 5 }), Variant(-1));
	EXPECT_EQ(errors.last().error, "Condition \"p_offset < 0\" is true. Returning: -1");
	EXPECT_EQ(data, Variant(bytes({ 1, 2, 3, 4 })));
}

TEST(ByteCodecs, SerializedValuesRoundTripInPlace) {
	const Variant value = Array{ 1, "two", Vector2(3, 4) };
	// Measure on a large array, then use an array of exactly that length.
	Variant big = sample_bytes_for_values(256);
	const int64_t len = call_builtin(big, "encode_var", { 0, value });
	ASSERT_GT(len, 0);
	PackedByteArray exact;
	exact.resize(len);
	memset(exact.ptrw(), 0, size_t(len));
	Variant fit = exact;
	EXPECT_EQ(call_builtin(fit, "encode_var", { 0, value }), Variant(len));
	EXPECT_EQ(call_builtin(fit, "decode_var_size", { 0 }), Variant(len));
	EXPECT_EQ(call_builtin(fit, "has_encoded_var", { 0 }), Variant(true));
	EXPECT_EQ(call_builtin(fit, "decode_var", { 0 }), value);

	// One byte further it no longer fits: refused without a report of its own.
	const PackedByteArray before = fit;
	ErrorCapture errors;
	EXPECT_EQ(call_builtin(fit, "encode_var", { 1, value }), Variant(-1));
	EXPECT_EQ(fit, Variant(before));
	EXPECT_TRUE(errors.empty());
}

TEST(ByteCodecs, SerializedValuesAtTheEndDecodeNothing) {
	Variant data = bytes({ 1, 2, 3, 4, 5, 6 });
	for (int64_t offset : { int64_t(3), int64_t(6), int64_t(100), int64_t(1) << 33 }) {
		SCOPED_TRACE(offset);
		ErrorCapture errors;
		EXPECT_EQ(call_builtin(data, "decode_var", { offset }).get_type(), Variant::NIL);
		EXPECT_EQ(call_builtin(data, "has_encoded_var", { offset }), Variant(false));
		EXPECT_EQ(call_builtin(data, "decode_var_size", { offset }), Variant(0));
		EXPECT_FALSE(errors.empty());
	}
}

// --- Compression ------------------------------------------------------------

static PackedByteArray sample_bytes(int p_size) {
	PackedByteArray out;
	out.resize(p_size);
	for (int i = 0; i < p_size; i++) {
		out.ptrw()[i] = uint8_t((i * 7) % 13 + (i / 100));
	}
	return out;
}

TEST(ByteCompression, RoundTripsInEveryCompressingMode) {
#ifdef _WIN32
	GTEST_SKIP() << "Zstandard and Brotli have no MinGW build: the Windows build refuses those modes.";
#endif

	const PackedByteArray src = sample_bytes(100000);
	for (int mode : { 1, 2, 3 }) {
		SCOPED_TRACE(mode);
		const PackedByteArray packed = call_on(src, "compress", { mode });
		ASSERT_FALSE(packed.is_empty());
		EXPECT_LT(packed.size(), src.size());
		EXPECT_EQ(call_on(packed, "decompress", { src.size(), mode }), Variant(src));
		// A larger buffer gives exactly the real output.
		EXPECT_EQ(call_on(packed, "decompress", { src.size() + 1000, mode }), Variant(src));
		if (mode != 2) {
			EXPECT_EQ(call_on(packed, "decompress_dynamic", { -1, mode }), Variant(src));
			ErrorCapture errors;
			EXPECT_EQ(call_on(packed, "decompress_dynamic", { src.size() - 1, mode }), Variant(PackedByteArray()));
			EXPECT_EQ(errors.last().message, "Decompression failed.");
		}
	}
	const PackedByteArray deflate = call_on(src, "compress", { 1 });
	const PackedByteArray gzip = call_on(src, "compress", { 3 });
	EXPECT_EQ(deflate[0], 0x78);
	EXPECT_EQ(gzip[0], 0x1F);
	EXPECT_EQ(gzip[1], 0x8B);
}

TEST(ByteCompression, RefusalsAndUnavailableModes) {
	ErrorCapture errors;
	EXPECT_EQ(call_on(PackedByteArray(), "compress", { 2 }), Variant(PackedByteArray()));
	EXPECT_TRUE(errors.empty());
	EXPECT_EQ(call_on(sample_bytes(10), "compress", { 4 }), Variant(PackedByteArray()));
	EXPECT_TRUE(errors.contains("Only brotli decompression is supported."));
	errors.clear();
	// FastLZ, the default mode, has no library in this build.
	EXPECT_EQ(call_on(sample_bytes(10), "compress"), Variant(PackedByteArray()));
	EXPECT_TRUE(errors.contains("FastLZ"));
	errors.clear();

	EXPECT_EQ(call_on(PackedByteArray(), "decompress", { 0 }), Variant(PackedByteArray()));
	EXPECT_EQ(errors.last().function, "func_PackedByteArray_decompress");
	EXPECT_EQ(errors.last().error, "Method/function failed. Returning: decompressed");
	EXPECT_EQ(errors.last().message, "Decompression buffer size must be greater than zero.");
	EXPECT_EQ(call_on(PackedByteArray(), "decompress", { 10 }), Variant(PackedByteArray()));
	EXPECT_EQ(errors.last().message, "Compressed buffer size must be greater than zero.");

	const PackedByteArray gzip = call_on(sample_bytes(1000), "compress", { 3 });
	EXPECT_EQ(call_on(gzip, "decompress_dynamic", { -1 }), Variant(PackedByteArray()));
	EXPECT_EQ(errors.last().message, "Decompression failed.");
	// Truncated and corrupt streams.
	EXPECT_EQ(call_on(gzip.slice(0, gzip.size() / 2), "decompress_dynamic", { -1, 3 }), Variant(PackedByteArray()));
	PackedByteArray corrupt = gzip;
	corrupt.ptrw()[12] ^= 0xFF;
	EXPECT_EQ(call_on(corrupt, "decompress", { 1000, 3 }), Variant(PackedByteArray()));
}

TEST(ByteCompression, BytesAfterTheEndOfAStreamDoNotHangDynamicDecompression) {
	const PackedByteArray src = sample_bytes(5000);
	for (int mode : { 1, 3 }) {
		PackedByteArray packed = call_on(src, "compress", { mode });
		packed.push_back(0xFF);
		packed.push_back(0x00);
		EXPECT_EQ(call_on(packed, "decompress_dynamic", { 1 << 20, mode }), Variant(src));
	}
}

TEST(ByteCompression, AHugeRequestedBufferIsARefusalNotACrash) {
	const PackedByteArray packed = call_on(sample_bytes(1000), "compress", { 2 });
	ErrorCapture errors;
	Callable::CallError ce;
	const Variant out = call_on(packed, "decompress", { int64_t(1) << 62, 2 }, &ce);
	EXPECT_EQ(out, Variant(PackedByteArray()));
	EXPECT_EQ(ce.error, Callable::CallError::CALL_OK);
	EXPECT_FALSE(errors.empty());
}
