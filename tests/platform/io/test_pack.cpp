// Resource packs: the writer's exact layout, mounting and reading back, the
// pack appended to an executable, and corrupt packs that must mount nothing.

#include "core/io/file_access_pack.h"
#include "core/io/pck_packer.h"

#include "file_test_env.h"
#include "test_support/error_capture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

namespace {

std::string to_std(const String &p_s) {
	return std::string(p_s.utf8().get_data());
}

Vector<uint8_t> bytes_of(const std::string &p_s) {
	Vector<uint8_t> v;
	v.resize(int64_t(p_s.size()));
	if (!p_s.empty()) {
		memcpy(v.ptrw(), p_s.data(), p_s.size());
	}
	return v;
}

std::string le32(uint32_t p_v) {
	std::string s(4, '\0');
	for (int i = 0; i < 4; i++) {
		s[i] = char(p_v >> (8 * i));
	}
	return s;
}

std::string le64(uint64_t p_v) {
	std::string s(8, '\0');
	for (int i = 0; i < 8; i++) {
		s[i] = char(p_v >> (8 * i));
	}
	return s;
}

// A version-4 pack built by hand: header, one data blob, then the directory
// with the given entries (path, offset, size, flags).
struct RawEntry {
	std::string path;
	uint64_t offset;
	uint64_t size;
	uint32_t flags;
};

std::string raw_pack(const std::vector<RawEntry> &p_entries, const std::string &p_data, int32_t p_count_override = -1, uint32_t p_version = 4, uint32_t p_major = 4, uint32_t p_minor = 7) {
	std::string header = "VXPC" + le32(p_version) + le32(p_major) + le32(p_minor) + le32(2) + le32(PACK_FLAG_RELATIVE_FILE_BASE);
	const uint64_t file_base = 104;
	const uint64_t dir_offset = file_base + p_data.size();
	header += le64(file_base) + le64(dir_offset) + std::string(64, '\0');
	std::string dir = le32(uint32_t(p_count_override >= 0 ? p_count_override : int32_t(p_entries.size())));
	for (const RawEntry &e : p_entries) {
		dir += le32(uint32_t(e.path.size())) + e.path + le64(e.offset) + le64(e.size) + std::string(16, '\0') + le32(e.flags);
	}
	return header + p_data + dir;
}

class PackTest : public FileTest {
protected:
	PackedData *packed = nullptr;

	void SetUp() override {
		FileTest::SetUp();
		packed = memnew(PackedData);
	}
	void TearDown() override {
		memdelete(packed);
		FileTest::TearDown();
	}

	String make_pack(const String &p_name) {
		PCKPacker pk;
		EXPECT_EQ(pk.pck_start(path(p_name)), OK);
		EXPECT_EQ(pk.add_file_from_buffer("res://a.txt", bytes_of("hello")), OK);
		EXPECT_EQ(pk.add_file_from_buffer("dir/sub/../b.bin", bytes_of(std::string("\x00\x01\x02", 3))), OK);
		EXPECT_EQ(pk.add_file_from_buffer("dir/c.txt", bytes_of("line1\nline2")), OK);
		EXPECT_EQ(pk.flush(), OK);
		return path(p_name);
	}
};

} // namespace

TEST_F(PackTest, EmptyPackHasTheExactLayout) {
	PCKPacker pk;
	ASSERT_EQ(pk.pck_start(path("e.pck")), OK);
	ASSERT_EQ(pk.flush(), OK);
	const std::string raw = read_bytes("e.pck");
	ASSERT_EQ(raw.size(), 132u);
	EXPECT_EQ(raw.substr(0, 4), "VXPC");
	EXPECT_EQ(raw.substr(4, 20), le32(4) + le32(4) + le32(7) + le32(2) + le32(2));
	EXPECT_EQ(raw.substr(24, 8), le64(128));
	EXPECT_EQ(raw.substr(32, 8), le64(128));
	EXPECT_EQ(raw.substr(40, 88), std::string(88, '\0'));
	EXPECT_EQ(raw.substr(128, 4), le32(0));
}

TEST_F(PackTest, WriterAlignsAndPadsPaths) {
	PCKPacker pk;
	ASSERT_EQ(pk.pck_start(path("p.pck"), 1), OK);
	ASSERT_EQ(pk.add_file_from_buffer("abcd", bytes_of("1")), OK);
	ASSERT_EQ(pk.add_file_removal("gone"), OK);
	ASSERT_EQ(pk.add_file_from_buffer("abcde", bytes_of("2")), OK);
	ASSERT_EQ(pk.flush(), OK);
	const std::string raw = read_bytes("p.pck");
	// Alignment 1: data right after the header; the removal takes no room.
	EXPECT_EQ(raw.substr(104, 2), "12");
	const size_t dir = 106;
	EXPECT_EQ(raw.substr(dir, 4), le32(3));
	EXPECT_EQ(raw.substr(dir + 4, 8), le32(4) + "abcd");
	const size_t second = dir + 4 + 8 + 8 + 8 + 16 + 4;
	EXPECT_EQ(raw.substr(second, 8), le32(4) + "gone");
	const size_t third = second + 8 + 8 + 8 + 16 + 4;
	EXPECT_EQ(raw.substr(third, 12), le32(8) + "abcde" + std::string(3, '\0'));
}

TEST_F(PackTest, WriterRefusesBadKeysAndAlignment) {
	PCKPacker pk;
	ErrorCapture capture;
	EXPECT_EQ(pk.pck_start(path("k.pck"), 32, String("x").repeat(64)), ERR_CANT_CREATE);
	EXPECT_EQ(pk.pck_start(path("k.pck"), 32, String("0").repeat(63)), ERR_CANT_CREATE);
	EXPECT_EQ(pk.pck_start(path("k.pck"), 32, "+" + String("0").repeat(63)), ERR_CANT_CREATE);
	EXPECT_TRUE(capture.contains("Invalid Encryption Key (must be 64 characters long)."));
	EXPECT_EQ(pk.pck_start(path("k.pck"), 0), ERR_CANT_CREATE);
	EXPECT_TRUE(capture.contains("Invalid alignment, must be greater then 0."));
	EXPECT_FALSE(FileAccess::exists(path("k.pck")));
	EXPECT_EQ(pk.add_file_removal("x"), ERR_INVALID_PARAMETER);
	EXPECT_EQ(pk.flush(), ERR_INVALID_PARAMETER);
}

TEST_F(PackTest, WriteErrorsAreReported) {
	PCKPacker pk;
	ErrorCapture capture;
	// A full disk: every write fails, and the pack must not claim success.
	Error err = pk.pck_start("/dev/full");
	if (err == OK) {
		std::string big(1 << 16, 'x');
		err = pk.add_file_from_buffer("big", bytes_of(big));
		if (err == OK) {
			err = pk.flush();
		}
	}
	EXPECT_EQ(err, ERR_FILE_CANT_WRITE);
}

TEST_F(PackTest, MountedPackReadsBackByteExact) {
	const String pck = make_pack("game.pck");
	ASSERT_EQ(packed->add_pack(pck, false, 0), OK);
	EXPECT_EQ(to_std(FileAccess::get_file_as_string("res://a.txt")), "hello");
	EXPECT_EQ(to_std(FileAccess::get_file_as_string("a.txt")), "hello");
	EXPECT_EQ(to_std(FileAccess::get_file_as_string("res://./dir/../a.txt")), "hello");
	const Vector<uint8_t> b = FileAccess::get_file_as_bytes("res://dir/b.bin");
	ASSERT_EQ(b.size(), 3);
	EXPECT_EQ(b[2], 2);
	Ref<FileAccess> f = FileAccess::open("res://dir/c.txt", FileAccess::READ);
	ASSERT_TRUE(f.is_valid());
	EXPECT_EQ(to_std(f->get_line()), "line1");
	EXPECT_EQ(to_std(f->get_line()), "line2");
	EXPECT_TRUE(f->eof_reached());
	EXPECT_TRUE(FileAccess::exists("res://dir/c.txt"));
	EXPECT_FALSE(FileAccess::exists("res://dir"));
	EXPECT_EQ(FileAccess::get_size("res://a.txt"), 5);
	EXPECT_EQ(FileAccess::set_read_only_attribute("res://a.txt", true), ERR_UNAVAILABLE);
	EXPECT_EQ(to_std(FileAccess::get_md5("res://a.txt")), "5d41402abc4b2a76b9719d911017c592");
}

TEST_F(PackTest, EntryBoundsAndEndOfFile) {
	ASSERT_EQ(packed->add_pack(make_pack("b.pck"), false, 0), OK);
	Ref<FileAccess> f = FileAccess::open("res://a.txt", FileAccess::READ);
	ASSERT_TRUE(f.is_valid());
	uint8_t buf[16];
	f->seek(1);
	EXPECT_EQ(f->get_buffer(buf, 10), 4u);
	EXPECT_TRUE(f->eof_reached());
	EXPECT_EQ(f->get_error(), ERR_FILE_EOF);
	EXPECT_EQ(f->get_buffer(buf, 1), 0u);
	f->seek(0);
	EXPECT_EQ(f->get_buffer(buf, 5), 5u);
	EXPECT_FALSE(f->eof_reached());
	f->seek(5);
	EXPECT_FALSE(f->eof_reached());
	f->seek(6);
	EXPECT_TRUE(f->eof_reached());
	ErrorCapture capture;
	EXPECT_FALSE(f->store_8(1));
	EXPECT_EQ(f->open_internal("x", FileAccess::READ), ERR_UNAVAILABLE);
}

TEST_F(PackTest, ShortUnderlyingReadReturnsTheRealCount) {
	ASSERT_EQ(packed->add_pack(make_pack("s.pck"), false, 0), OK);
	Ref<FileAccess> f = FileAccess::open("res://dir/c.txt", FileAccess::READ);
	ASSERT_TRUE(f.is_valid());
	// Cut the pack short after mounting: the entry's tail is gone.
	const std::string raw = read_bytes("s.pck");
	const size_t cut = raw.find("line1") + 3;
	write_bytes("s.pck", raw.substr(0, cut));
	Ref<FileAccess> g = FileAccess::open("res://dir/c.txt", FileAccess::READ);
	ASSERT_TRUE(g.is_valid());
	uint8_t buf[32];
	memset(buf, 0xAA, sizeof(buf));
	EXPECT_EQ(g->get_buffer(buf, 11), 3u);
	EXPECT_TRUE(g->eof_reached());
	EXPECT_EQ(std::string(reinterpret_cast<char *>(buf), 3), "lin");
}

TEST_F(PackTest, PackAppendedToAnExecutableMounts) {
	const String pck = make_pack("inner.pck");
	const std::string exe = std::string("\x7F" "ELF", 4) + std::string(1000, '\x90');
	const std::string pack = read_bytes("inner.pck");
	write_bytes("game", exe + pack + le64(pack.size()) + "VXPC");
	ASSERT_EQ(packed->add_pack(path("game"), false, 0), OK);
	EXPECT_EQ(to_std(FileAccess::get_file_as_string("res://a.txt")), "hello");
	EXPECT_EQ(to_std(FileAccess::get_file_as_string("res://dir/c.txt")), "line1\nline2");
}

TEST_F(PackTest, PackAppendedToACopyOfARealExecutableMounts) {
	// This test program is an ELF executable like orvane.
	std::error_code ec;
	std::filesystem::copy_file("/proc/self/exe", path("program").utf8().get_data(), ec);
	ASSERT_FALSE(ec);
	const std::string pack = read_bytes(String(make_pack("p.pck")).get_file());
	std::string exe = read_bytes("program");
	write_bytes("program", exe + pack + le64(pack.size()) + "VXPC");
	ASSERT_EQ(packed->add_pack(path("program"), false, 0), OK);
	EXPECT_EQ(to_std(FileAccess::get_file_as_string("res://a.txt")), "hello");
}

TEST_F(PackTest, ReplaceRemoveAndListing) {
	ASSERT_EQ(packed->add_pack(make_pack("one.pck"), false, 0), OK);
	{
		PCKPacker pk;
		ASSERT_EQ(pk.pck_start(path("two.pck")), OK);
		pk.add_file_from_buffer("a.txt", bytes_of("second"));
		pk.add_file_removal("dir/c.txt");
		pk.add_file_from_buffer("dir/x/new.txt", bytes_of("n"));
		ASSERT_EQ(pk.flush(), OK);
	}
	ASSERT_EQ(packed->add_pack(path("two.pck"), false, 0), OK);
	// Without replace_files the first pack keeps its file.
	EXPECT_EQ(to_std(FileAccess::get_file_as_string("res://a.txt")), "hello");
	EXPECT_FALSE(FileAccess::exists("res://dir/c.txt"));
	ASSERT_EQ(packed->add_pack(path("two.pck"), true, 0), OK);
	EXPECT_EQ(to_std(FileAccess::get_file_as_string("res://a.txt")), "second");

	Ref<DirAccess> da = DirAccessPack::create_pack();
	EXPECT_EQ(to_std(da->get_current_dir()), "res://");
	ASSERT_EQ(da->change_dir("dir/x"), OK);
	EXPECT_EQ(to_std(da->get_current_dir()), "res://dir/x");
	ASSERT_EQ(da->change_dir(".."), OK);
	ASSERT_EQ(da->list_dir_begin(), OK);
	EXPECT_EQ(to_std(da->get_next_entry()), "x");
	EXPECT_TRUE(da->current_is_dir());
	EXPECT_EQ(to_std(da->get_next_entry()), "b.bin");
	EXPECT_FALSE(da->current_is_dir());
	EXPECT_EQ(to_std(da->get_next_entry()), "");
	EXPECT_TRUE(da->file_exists("x/new.txt"));
	EXPECT_FALSE(da->dir_exists("b.bin"));
	ASSERT_EQ(da->change_dir("res://"), OK);
	EXPECT_EQ(da->change_dir(".."), ERR_INVALID_PARAMETER);
	EXPECT_EQ(da->make_dir("q"), ERR_UNAVAILABLE);
}

TEST_F(PackTest, VersionTwoAndEngineVersionChecks) {
	struct Case {
		uint32_t version, major, minor;
		bool mounts;
		const char *message;
	} cases[] = {
		{ 4, 4, 7, true, "" },
		{ 3, 3, 99, true, "" },
		{ 4, 4, 8, false, "Pack created with a newer version of the engine: 4.8.2." },
		{ 4, 5, 0, false, "Pack created with a newer version of the engine: 5.0.2." },
		{ 1, 4, 0, false, "Pack version unsupported: 1." },
		{ 5, 4, 0, false, "Pack version unsupported: 5." },
	};
	for (const Case &c : cases) {
		write_bytes("v.pck", raw_pack({ { "a.txt", 0, 2, 0 } }, "hi", -1, c.version, c.major, c.minor));
		ErrorCapture capture;
		EXPECT_EQ(packed->add_pack(path("v.pck"), true, 0) == OK, c.mounts) << c.version << " " << c.major << "." << c.minor;
		if (!c.mounts) {
			EXPECT_TRUE(capture.contains(c.message)) << c.message;
		}
	}
}

TEST_F(PackTest, CorruptPacksMountNothing) {
	const std::string good = raw_pack({ { "a.txt", 0, 2, 0 }, { "b.txt", 2, 2, 0 } }, "hiyo");
	struct Case {
		const char *name;
		std::string bytes;
		const char *message; // Empty: refused without a report.
	} cases[] = {
		{ "wrong magic", "VXPD" + good.substr(4), "" },
		{ "truncated header", good.substr(0, 20), "truncated in its header" },
		{ "truncated directory", good.substr(0, good.size() - 10), "truncated in directory entry 1" },
		{ "huge count", raw_pack({ { "a.txt", 0, 2, 0 } }, "hi", 0x7FFFFFFF), "more than its directory can hold" },
		{ "path beyond end", raw_pack({ { std::string("a.txt"), 0, 2, 0 } }, "hi").substr(0, 110) + le32(0xFFFFFF00) + std::string(40, 'x'), "" },
		{ "data beyond end", raw_pack({ { "a.txt", 0, 2, 0 }, { "b.txt", 0, 1ull << 40, 0 } }, "hi"), "lies beyond the end of the file" },
		{ "offset overflow", raw_pack({ { "a.txt", ~0ull - 1, 4, 0 } }, "hi"), "lies beyond the end of the file" },
		{ "directory offset beyond end", good.substr(0, 32) + le64(1ull << 50) + good.substr(40), "directory offset beyond the end" },
		{ "trailer size beyond file", std::string("junk") + le64(1ull << 40) + "VXPC", "stated size exceeds the file" },
	};
	for (const Case &c : cases) {
		write_bytes("bad.pck", c.bytes);
		ErrorCapture capture;
		EXPECT_EQ(packed->add_pack(path("bad.pck"), false, 0), ERR_FILE_UNRECOGNIZED) << c.name;
		EXPECT_EQ(packed->get_entry_count(), 0) << c.name;
		EXPECT_FALSE(FileAccess::exists("res://a.txt")) << c.name;
		if (c.message[0]) {
			EXPECT_TRUE(capture.contains(c.message)) << c.name;
		}
	}
}

TEST_F(PackTest, TraversalNamesAreSkipped) {
	const char *bad_names[] = { "../x", "/abs", "C:/win", "a\\b", "res://../up", "dir/../../x" };
	std::vector<RawEntry> entries = { { "ok.txt", 0, 2, 0 } };
	for (const char *n : bad_names) {
		entries.push_back({ n, 0, 2, 0 });
	}
	write_bytes("t.pck", raw_pack(entries, "hi"));
	ErrorCapture capture;
	ASSERT_EQ(packed->add_pack(path("t.pck"), false, 0), OK);
	EXPECT_EQ(packed->get_entry_count(), 1);
	EXPECT_TRUE(FileAccess::exists("res://ok.txt"));
	EXPECT_EQ(capture.count(), std::size(bad_names));
	EXPECT_TRUE(capture.contains("skipping entry with unsafe path"));
}

TEST_F(PackTest, EmptyAndNegativeCountsMountEmpty) {
	for (int32_t count : { 0, -5 }) {
		write_bytes("z.pck", raw_pack({}, "", count));
		EXPECT_EQ(packed->add_pack(path("z.pck"), false, 0), OK) << count;
	}
	EXPECT_EQ(packed->get_entry_count(), 0);
}
