// Block-compressed files: round trips per mode, the exact header, seeking
// across blocks, and damaged headers refused before anything is allocated.

#include "core/io/file_access_compressed.h"

#include "file_test_env.h"
#include "test_support/error_capture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

std::string le32(uint32_t p_v) {
	std::string s(4, '\0');
	for (int i = 0; i < 4; i++) {
		s[i] = char(p_v >> (8 * i));
	}
	return s;
}

Ref<FileAccessCompressed> make(const String &p_magic, int p_mode, uint32_t p_block = 4096) {
	Ref<FileAccessCompressed> f(memnew(FileAccessCompressed));
	f->set_format(p_magic, p_mode, p_block);
	return f;
}

std::string pattern(size_t p_len) {
	std::string s(p_len, '\0');
	for (size_t i = 0; i < p_len; i++) {
		s[i] = char((i * 7 + i / 300) & 0xFF);
	}
	return s;
}

} // namespace

TEST_F(FileTest, CompressedRoundTripPerMode) {
	const int modes[] = { Compression::MODE_DEFLATE, Compression::MODE_ZSTD, Compression::MODE_GZIP };
	for (int mode : modes) {
		for (size_t len : { size_t(0), size_t(5), size_t(4096), size_t(8192), size_t(10000) }) {
			const std::string content = pattern(len);
			{
				Ref<FileAccessCompressed> w = make("GCMP", mode);
				ASSERT_EQ(w->open_internal(path("c.bin"), FileAccess::WRITE), OK);
				EXPECT_TRUE(w->store_buffer(reinterpret_cast<const uint8_t *>(content.data()), len));
			}
			// Read with another mode set: the stored mode is used.
			Ref<FileAccessCompressed> r = make("GCMP", Compression::MODE_ZSTD);
			ASSERT_EQ(r->open_internal(path("c.bin"), FileAccess::READ), OK) << mode << " " << len;
			EXPECT_EQ(r->get_length(), len);
			std::string back(len + 10, '\0');
			EXPECT_EQ(r->get_buffer(reinterpret_cast<uint8_t *>(back.data()), len), len);
			EXPECT_EQ(back.substr(0, len), content) << mode << " " << len;
			EXPECT_EQ(r->get_error(), OK) << mode << " " << len;
			uint8_t extra;
			EXPECT_EQ(r->get_buffer(&extra, 1), 0u);
			EXPECT_TRUE(r->eof_reached());
		}
	}
}

TEST_F(FileTest, CompressedHeaderLayoutAndMagic) {
	{
		Ref<FileAccessCompressed> w = make("AB", Compression::MODE_ZSTD);
		ASSERT_EQ(w->open_internal(path("h.bin"), FileAccess::WRITE), OK);
		w->store_buffer(reinterpret_cast<const uint8_t *>("hello"), 5);
	}
	const std::string raw = read_bytes("h.bin");
	EXPECT_EQ(raw.substr(0, 16), "AB  " + le32(2) + le32(4096) + le32(5));
	EXPECT_EQ(raw.substr(raw.size() - 4), "AB  ");
	Ref<FileAccessCompressed> other = make("GCMP", Compression::MODE_ZSTD);
	EXPECT_EQ(other->open_internal(path("h.bin"), FileAccess::READ), ERR_FILE_UNRECOGNIZED);
	Ref<FileAccessCompressed> same = make("AB", Compression::MODE_ZSTD);
	EXPECT_EQ(same->open_internal(path("h.bin"), FileAccess::READ), OK);
	EXPECT_EQ(same->open_internal(path("h.bin"), FileAccess::READ_WRITE), ERR_UNAVAILABLE);
}

TEST_F(FileTest, CompressedSeekAcrossBlocks) {
	const std::string content = pattern(10000);
	{
		Ref<FileAccessCompressed> w = make("GCMP", Compression::MODE_DEFLATE);
		ASSERT_EQ(w->open_internal(path("s.bin"), FileAccess::WRITE), OK);
		w->store_buffer(reinterpret_cast<const uint8_t *>(content.data()), content.size());
		// Overwriting from the start keeps the length.
		w->seek(0);
		w->store_8(uint8_t(content[0]));
		EXPECT_EQ(w->get_length(), content.size());
	}
	Ref<FileAccessCompressed> r = make("GCMP", Compression::MODE_DEFLATE);
	ASSERT_EQ(r->open_internal(path("s.bin"), FileAccess::READ), OK);
	for (uint64_t pos : { uint64_t(9000), uint64_t(10), uint64_t(4095), uint64_t(8192) }) {
		r->seek(pos);
		EXPECT_EQ(r->get_position(), pos);
		EXPECT_EQ(r->get_8(), uint8_t(content[pos])) << pos;
	}
	r->seek(9995);
	uint8_t buf[10];
	EXPECT_EQ(r->get_buffer(buf, 10), 5u);
	EXPECT_TRUE(r->eof_reached());
	r->seek(10000);
	EXPECT_EQ(r->get_buffer(buf, 1), 0u);
	EXPECT_TRUE(r->eof_reached());
	ErrorCapture capture;
	r->seek(10001);
	EXPECT_FALSE(capture.empty());
}

TEST_F(FileTest, CompressedModesWithoutEncoderFailOnClose) {
	for (int mode : { int(Compression::MODE_BROTLI), int(Compression::MODE_FASTLZ) }) {
		ErrorCapture capture;
		{
			Ref<FileAccessCompressed> w = make("GCMP", mode);
			ASSERT_EQ(w->open_internal(path("b.bin"), FileAccess::WRITE), OK);
			w->store_buffer(reinterpret_cast<const uint8_t *>("abc"), 3);
		}
		EXPECT_TRUE(capture.contains("FileAccessCompressed: Error compressing data.")) << mode;
	}
	Error err = OK;
	EXPECT_TRUE(FileAccess::open_compressed(path("gone.bin"), FileAccess::READ, FileAccess::COMPRESSION_ZSTD, &err).is_null());
	EXPECT_EQ(err, ERR_FILE_NOT_FOUND);
}

TEST_F(FileTest, CompressedDamagedHeadersAreRefused) {
	struct Case {
		const char *name;
		std::string bytes;
		Error error;
	} cases[] = {
		{ "block size 0", "GCMP" + le32(2) + le32(0) + le32(5), ERR_FILE_CORRUPT },
		// 2^32-entry table from a 4-byte-per-entry file of a few bytes.
		{ "huge table", "GCMP" + le32(2) + le32(1) + le32(0xFFFFFFFF) + le32(3), ERR_FILE_CORRUPT },
		{ "huge block", "GCMP" + le32(2) + le32(0xFFFFFFFF) + le32(5) + le32(3) + "abc", ERR_FILE_CORRUPT },
		{ "blocks past end", "GCMP" + le32(2) + le32(4096) + le32(5) + le32(0x7FFFFFFF), ERR_FILE_CORRUPT },
		{ "not compressed", "GCMP" + le32(2) + le32(4096) + le32(5) + le32(5) + "hello", ERR_FILE_CORRUPT },
		{ "truncated", "GCMP" + le32(2), ERR_FILE_CORRUPT },
	};
	for (const Case &c : cases) {
		write_bytes("d.bin", c.bytes);
		ErrorCapture capture;
		Ref<FileAccessCompressed> r = make("GCMP", Compression::MODE_ZSTD);
		EXPECT_EQ(r->open_internal(path("d.bin"), FileAccess::READ), c.error) << c.name;
		EXPECT_FALSE(r->is_open()) << c.name;
	}
}

TEST_F(FileTest, CompressedBlockMustDecodeToItsExactSize) {
	// A valid file whose stored length claims more than its one block holds.
	{
		Ref<FileAccessCompressed> w = make("GCMP", Compression::MODE_ZSTD);
		ASSERT_EQ(w->open_internal(path("x.bin"), FileAccess::WRITE), OK);
		w->store_buffer(reinterpret_cast<const uint8_t *>("hello"), 5);
	}
	std::string raw = read_bytes("x.bin");
	raw.replace(12, 4, le32(9));
	write_bytes("x.bin", raw);
	ErrorCapture capture;
	Ref<FileAccessCompressed> r = make("GCMP", Compression::MODE_ZSTD);
	EXPECT_EQ(r->open_internal(path("x.bin"), FileAccess::READ), ERR_FILE_CORRUPT);
	EXPECT_TRUE(capture.contains("Compressed file is corrupt."));
}
