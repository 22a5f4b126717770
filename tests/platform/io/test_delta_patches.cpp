// Delta patches: encode and decode, refused headers and declared sizes,
// and patched pack entries read through the pack layer.

#include "core/io/delta_encoding.h"
#include "core/io/file_access_pack.h"
#include "core/io/pck_packer.h"

#include "file_test_env.h"
#include "test_support/error_capture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

Vector<uint8_t> bytes_of(const std::string &p_s) {
	Vector<uint8_t> v;
	v.resize(int64_t(p_s.size()));
	if (!p_s.empty()) {
		memcpy(v.ptrw(), p_s.data(), p_s.size());
	}
	return v;
}

std::string to_std(const Vector<uint8_t> &p_v) {
	return std::string(reinterpret_cast<const char *>(p_v.ptr()), size_t(p_v.size()));
}

} // namespace

TEST(DeltaEncodingTest, RoundTripAndRefusals) {
	file_test_setup();
	// Incompressible old bytes, so that the patch must refer to them.
	std::string noise(10000, '\0');
	uint32_t state = 12345;
	for (char &c : noise) {
		state = state * 1103515245u + 12345u;
		c = char(state >> 24);
	}
	const Vector<uint8_t> old_data = bytes_of(noise);
	const Vector<uint8_t> new_data = bytes_of(noise.substr(0, 5000) + "changed" + noise.substr(5000));
	Vector<uint8_t> patch;
	ASSERT_EQ(DeltaEncoding::encode_delta(old_data, new_data, patch), OK);
	EXPECT_EQ(to_std(patch).substr(0, 5), std::string("VXDL\x01", 5));
	EXPECT_LT(patch.size(), 100);
	Vector<uint8_t> out;
	ASSERT_EQ(DeltaEncoding::decode_delta(old_data, patch, out), OK);
	EXPECT_EQ(out, new_data);

	ErrorCapture capture;
	struct Case {
		const char *name;
		std::string bytes;
		Error error;
		const char *message;
	} cases[] = {
		{ "short", "VXD", ERR_INVALID_DATA, "File size (3) is too small." },
		{ "magic", "VXDX\x01", ERR_FILE_CORRUPT, "Header is invalid." },
		{ "version", std::string("VXDL\x02", 5), ERR_FILE_UNRECOGNIZED, "Expected version 1 but found 2." },
		// A frame that declares 2^62 bytes of content in a few bytes.
		{ "bomb", std::string("VXDL\x01", 5) + std::string("\x28\xB5\x2F\xFD\xE0", 5) + std::string("\x00\x00\x00\x00\x00\x00\x00\x40", 8) + std::string("\x03\x00\x00", 3), ERR_FILE_CORRUPT, "exceeds what the patch can hold" },
	};
	for (const Case &c : cases) {
		capture.clear();
		EXPECT_EQ(DeltaEncoding::decode_delta(old_data, bytes_of(c.bytes), out), c.error) << c.name;
		EXPECT_TRUE(capture.contains(c.message)) << c.name;
	}
	// Applied to other base bytes, the frame's checksum fails.
	capture.clear();
	EXPECT_NE(DeltaEncoding::decode_delta(bytes_of(std::string(10000, 'z')), patch, out), OK);
}

TEST_F(FileTest, PatchedPackEntriesReadTheNewContent) {
	PackedData packed;
	const Vector<uint8_t> old_data = bytes_of("line one\nline two\n");
	const Vector<uint8_t> new_data = bytes_of("line one\nline 2\nline three\n");
	Vector<uint8_t> patch;
	ASSERT_EQ(DeltaEncoding::encode_delta(old_data, new_data, patch), OK);
	{
		PCKPacker base;
		ASSERT_EQ(base.pck_start(path("base.pck")), OK);
		base.add_file_from_buffer("a.txt", old_data);
		ASSERT_EQ(base.flush(), OK);
		PCKPacker update;
		ASSERT_EQ(update.pck_start(path("update.pck")), OK);
		update.add_file_delta("a.txt", patch);
		update.add_file_delta("new_only.txt", patch);
		ASSERT_EQ(update.flush(), OK);
	}
	ASSERT_EQ(packed.add_pack(path("base.pck"), false, 0), OK);
	ASSERT_EQ(packed.add_pack(path("update.pck"), false, 0), OK);
	EXPECT_EQ(to_std(FileAccess::get_file_as_bytes("res://a.txt")), to_std(new_data));
	Ref<FileAccess> f = FileAccess::open("res://a.txt", FileAccess::READ);
	ASSERT_TRUE(f.is_valid());
	EXPECT_EQ(f->get_line(), "line one");
	f->seek_end(-6);
	EXPECT_EQ(f->get_line(), "three");
	// A delta for a path no earlier pack supplied is listed but not opened
	// from the pack.
	EXPECT_FALSE(FileAccess::exists("res://new_only.txt"));

	// A patch stacked twice fails the second time: its base is not the
	// content it was made from.
	ASSERT_EQ(packed.add_pack(path("update.pck"), false, 0), OK);
	ErrorCapture capture;
	Ref<FileAccess> g = FileAccess::open("res://a.txt", FileAccess::READ);
	ASSERT_TRUE(g.is_valid());
	uint8_t buf[8];
	EXPECT_EQ(g->get_buffer(buf, 8), 0u);
	EXPECT_NE(g->get_error(), OK);
	EXPECT_TRUE(capture.contains("Failed to apply delta patch (2 of 2)"));
}
