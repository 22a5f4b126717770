// FileAccess: routing, typed reads and writes over real files and memory,
// whole-file helpers, and the reads that must never trust a stored length.

#include "core/io/file_access.h"
#include "core/io/file_access_memory.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"
#include "core/variant/variant.h"

#include "file_test_env.h"
#include "test_support/error_capture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

// A memory file over a copy of p_bytes, kept alive by the returned holder.
struct MemFile {
	Vector<uint8_t> bytes;
	Ref<FileAccessMemory> f;

	explicit MemFile(const std::string &p_bytes) {
		bytes.resize(int64_t(p_bytes.size()));
		if (!p_bytes.empty()) {
			memcpy(bytes.ptrw(), p_bytes.data(), p_bytes.size());
		}
		f = Ref<FileAccessMemory>(memnew(FileAccessMemory));
		f->open_memory(bytes.ptrw(), uint64_t(bytes.size()));
	}
};

std::string to_std(const String &p_s) {
	return std::string(p_s.utf8().get_data());
}

} // namespace

TEST(FileAccessRouting, PrefixPicksTheAccessType) {
	file_test_setup();
	struct Case {
		const char *path;
		FileAccess::AccessType type;
	} cases[] = {
		{ "res://a.txt", FileAccess::ACCESS_RESOURCES },
		{ "uid://abc", FileAccess::ACCESS_RESOURCES },
		{ "user://a.txt", FileAccess::ACCESS_USERDATA },
		{ "User://a.txt", FileAccess::ACCESS_FILESYSTEM },
		{ "pipe://x", FileAccess::ACCESS_PIPE },
		{ "/tmp/a", FileAccess::ACCESS_FILESYSTEM },
	};
	for (const Case &c : cases) {
		Ref<FileAccess> f = FileAccess::create_for_path(c.path);
		ASSERT_TRUE(f.is_valid()) << c.path;
		EXPECT_EQ(f->get_access_type(), c.type) << c.path;
	}
}

TEST(FileAccessRouting, FixPathTurnsBackslashesAndDropsResPrefix) {
	file_test_setup();
	Ref<FileAccess> f = FileAccess::create(FileAccess::ACCESS_RESOURCES);
	EXPECT_EQ(to_std(f->FileAccess::fix_path("res://a\\b.txt")), "a/b.txt");
}

TEST_F(FileTest, IntegersFollowTheByteOrderFlag) {
	Ref<FileAccess> f = FileAccess::open(path("e.bin"), FileAccess::WRITE_READ);
	ASSERT_TRUE(f.is_valid());
	EXPECT_TRUE(f->store_32(0x01020304));
	f->set_big_endian(true);
	EXPECT_TRUE(f->store_32(0x01020304));
	f->set_big_endian(false);
	f->store_16(0xA1B2);
	f->store_64(0x0102030405060708ull);
	f->flush();
	const std::string raw = read_bytes("e.bin");
	EXPECT_EQ(raw.substr(0, 8), std::string("\x04\x03\x02\x01\x01\x02\x03\x04", 8));
	f->seek(0);
	EXPECT_EQ(f->get_32(), 0x01020304u);
	f->set_big_endian(true);
	EXPECT_EQ(f->get_32(), 0x01020304u);
	f->set_big_endian(false);
	EXPECT_EQ(f->get_16(), 0xA1B2);
	EXPECT_EQ(f->get_64(), 0x0102030405060708ull);
	EXPECT_FALSE(f->eof_reached());
}

TEST(FileAccessTyped, ShortIntegerReadKeepsTheBytesThereAndSetsEnd) {
	MemFile m(std::string("\x34\x12", 2));
	EXPECT_EQ(m.f->get_32(), 0x1234u);
	EXPECT_TRUE(m.f->eof_reached());
	EXPECT_EQ(m.f->get_error(), ERR_FILE_EOF);
}

TEST(FileAccessTyped, HalfFloats) {
	struct Case {
		float value;
		uint16_t half;
	} cases[] = {
		{ 1.0f, 0x3C00 },
		{ -1e-6f, 0x0000 },
		{ 70000.0f, 0x7C00 },
		{ NAN, 0x7FFF },
		{ -NAN, 0xFFFF },
		{ -2.0f, 0xC000 },
	};
	for (const Case &c : cases) {
		MemFile m(std::string(2, '\0'));
		m.f->store_half(c.value);
		EXPECT_EQ(uint16_t(m.bytes[0] | (m.bytes[1] << 8)), c.half) << c.value;
	}
	MemFile sub(std::string("\x01\x00", 2));
	EXPECT_EQ(sub.f->get_half(), std::ldexp(1.0f, -24));
}

TEST(FileAccessTyped, LinesEndAtAnyTerminatorAndKeepTheLastByte) {
	MemFile m("a\r\nb\rc\n");
	EXPECT_EQ(to_std(m.f->get_line()), "a");
	EXPECT_EQ(to_std(m.f->get_line()), "b");
	EXPECT_EQ(to_std(m.f->get_line()), "c");
	EXPECT_EQ(to_std(m.f->get_line()), "");
	EXPECT_TRUE(m.f->eof_reached());

	// An unterminated last line keeps its last byte on memory files.
	MemFile ab("ab");
	EXPECT_EQ(to_std(ab.f->get_line()), "ab");
	EXPECT_TRUE(ab.f->eof_reached());
}

TEST(FileAccessTyped, LongLineMovesToTheHeap) {
	const std::string line(1000, 'x');
	MemFile m(line + "\nrest");
	EXPECT_EQ(to_std(m.f->get_line()), line);
	EXPECT_EQ(to_std(m.f->get_line()), "rest");
}

TEST(FileAccessTyped, TokensSplitOnControlBytesAndSpaces) {
	MemFile m("  ab\tcd");
	EXPECT_EQ(to_std(m.f->get_token()), "ab");
	EXPECT_EQ(to_std(m.f->get_token()), "cd");
}

TEST(FileAccessTyped, CsvReadAndWrite) {
	MemFile m("a,\"b,c\",\"d\"\"e\"\n\"x\ny\",z\n");
	PackedStringArray row = m.f->get_csv_line();
	ASSERT_EQ(row.size(), 3);
	EXPECT_EQ(to_std(row[0]), "a");
	EXPECT_EQ(to_std(row[1]), "b,c");
	EXPECT_EQ(to_std(row[2]), "d\"e");
	row = m.f->get_csv_line();
	ASSERT_EQ(row.size(), 2);
	EXPECT_EQ(to_std(row[0]), "x\ny");

	ErrorCapture capture;
	EXPECT_TRUE(m.f->get_csv_line(";;").is_empty());
	EXPECT_TRUE(m.f->get_csv_line("\"").is_empty());
	EXPECT_EQ(capture.count(), 2u);

	MemFile out(std::string(32, '\0'));
	PackedStringArray values;
	values.push_back("x");
	values.push_back("y\"z");
	EXPECT_TRUE(out.f->store_csv_line(values, ";"));
	EXPECT_EQ(std::string(reinterpret_cast<const char *>(out.bytes.ptr()), out.f->get_position()), "x;\"y\"\"z\"\n");
}

TEST(FileAccessTyped, StringsAndPascalStrings) {
	MemFile m(std::string(16, '\0'));
	EXPECT_TRUE(m.f->store_string(""));
	EXPECT_EQ(m.f->get_position(), 0u);
	EXPECT_TRUE(m.f->store_pascal_string(String::utf8("h\xC3\xA9")));
	EXPECT_EQ(std::string(reinterpret_cast<const char *>(m.bytes.ptr()), 7), std::string("\x03\x00\x00\x00h\xC3\xA9", 7));
	m.f->seek(0);
	EXPECT_EQ(to_std(m.f->get_pascal_string()), "h\xC3\xA9");
}

TEST(FileAccessTyped, PascalStringWithHugeLengthReadsOnlyWhatIsThere) {
	// A stored length of 0xFFFFFFFF once wrapped the terminator's slot.
	MemFile m(std::string("\xFF\xFF\xFF\xFF" "abc", 7));
	EXPECT_EQ(to_std(m.f->get_pascal_string()), "abc");
	EXPECT_TRUE(m.f->eof_reached());
}

TEST(FileAccessTyped, GetVarRefusesALengthBeyondTheStream) {
	// The stored length claims 4 GiB; nothing that large may be allocated.
	MemFile m(std::string("\xF0\xFF\xFF\xFF\x02\x00\x00\x00", 8));
	ErrorCapture capture;
	EXPECT_EQ(m.f->get_var().get_type(), Variant::NIL);
	EXPECT_TRUE(capture.contains("buff.size() != len"));
}

TEST_F(FileTest, StoreVarRoundTrips) {
	Ref<FileAccess> f = FileAccess::open(path("v.bin"), FileAccess::WRITE_READ);
	ASSERT_TRUE(f.is_valid());
	Dictionary d;
	d["k"] = 5;
	Array a;
	a.push_back("text");
	a.push_back(2.5);
	d["list"] = a;
	EXPECT_TRUE(f->store_var(d));
	EXPECT_TRUE(f->store_var(Variant(int64_t(-7))));
	f->seek(0);
	EXPECT_EQ(f->get_var(), Variant(d));
	EXPECT_EQ(f->get_var(), Variant(int64_t(-7)));
}

TEST(FileAccessTyped, VectorReadsCapAtTheBytesLeft) {
	MemFile m("0123456789");
	m.f->seek(7);
	EXPECT_EQ(m.f->get_buffer(int64_t(10)).size(), 3);
	ErrorCapture capture;
	EXPECT_TRUE(m.f->get_buffer(int64_t(-1)).is_empty());
	EXPECT_TRUE(capture.contains("Length of buffer cannot be smaller than 0."));
}

TEST(FileAccessTyped, TextKeepsPositionAndDropsByteOrderMark) {
	MemFile m("\xEF\xBB\xBFhi\r\nthere");
	m.f->seek(3);
	EXPECT_EQ(to_std(m.f->get_as_text()), "hi\r\nthere");
	EXPECT_EQ(m.f->get_position(), 3u);
	ErrorCapture capture;
	EXPECT_EQ(to_std(m.f->get_as_utf8_string()), "");
	EXPECT_TRUE(capture.contains("r != len"));
}

TEST(FileAccessMemoryFile, WritesStopAtTheEndOfTheBlock) {
	MemFile m(std::string(4, '\0'));
	ErrorCapture capture;
	EXPECT_FALSE(m.f->store_buffer(reinterpret_cast<const uint8_t *>("abcdefghij"), 10));
	EXPECT_TRUE(capture.contains("Writing less data than requested."));
	EXPECT_EQ(m.f->get_position(), 4u);
	EXPECT_EQ(std::string(reinterpret_cast<const char *>(m.bytes.ptr()), 4), "abcd");
	capture.clear();
	m.f->seek(5);
	EXPECT_EQ(m.f->get_position(), 4u);
	EXPECT_FALSE(capture.empty());
}

TEST(FileAccessMemoryFile, OpenFileKeepsItsBytesWhenThePathIsRegisteredAgain) {
	file_test_setup();
	Vector<uint8_t> first;
	first.resize(4);
	memcpy(first.ptrw(), "abcd", 4);
	FileAccessMemory::register_file("mem://x", first);
	Ref<FileAccess> f = FileAccessMemory::create();
	ASSERT_EQ(f->open_internal("mem://x", FileAccess::READ), OK);
	Vector<uint8_t> second;
	second.resize(2);
	memcpy(second.ptrw(), "zz", 2);
	FileAccessMemory::register_file("mem://x", second);
	first = Vector<uint8_t>();
	// The file still reads its own bytes, not freed memory.
	EXPECT_EQ(to_std(f->get_as_text()), "abcd");
	FileAccessMemory::cleanup();
}

TEST_F(FileTest, OpenReportsTheReason) {
	Error err = OK;
	EXPECT_TRUE(FileAccess::open(path("missing"), FileAccess::READ, &err).is_null());
	EXPECT_EQ(err, ERR_FILE_NOT_FOUND);
	EXPECT_TRUE(FileAccess::open(path("missing"), 5, &err).is_null());
	EXPECT_EQ(err, ERR_INVALID_PARAMETER);
	EXPECT_TRUE(FileAccess::open(dir, FileAccess::READ, &err).is_null());
	EXPECT_EQ(err, ERR_FILE_CANT_OPEN);
}

TEST_F(FileTest, WholeFileHelpersAndDigests) {
	write_bytes("a.txt", "\xEF\xBB\xBFhello");
	write_bytes("empty", "");
	Error err = FAILED;
	EXPECT_EQ(FileAccess::get_file_as_bytes(path("empty"), &err).size(), 0);
	EXPECT_EQ(err, OK);
	EXPECT_EQ(to_std(FileAccess::get_file_as_string(path("a.txt"))), "hello");
	EXPECT_EQ(to_std(FileAccess::get_md5(path("empty"))), "d41d8cd98f00b204e9800998ecf8427e");
	EXPECT_EQ(to_std(FileAccess::get_md5(path("nothing"))), "");
	EXPECT_EQ(to_std(FileAccess::get_sha256(path("empty"))), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
	EXPECT_EQ(FileAccess::get_size(path("a.txt")), 8);
	EXPECT_TRUE(FileAccess::exists(path("a.txt")));
	EXPECT_FALSE(FileAccess::exists(dir));
}

TEST_F(FileTest, WriteToAFullDeviceIsReported) {
	Ref<FileAccess> f = FileAccess::open("/dev/full", FileAccess::WRITE);
	ASSERT_TRUE(f.is_valid());
	std::string big(1 << 16, 'x');
	// stdio buffers: the failure shows at the latest when flushed.
	const bool stored = f->store_buffer(reinterpret_cast<const uint8_t *>(big.data()), big.size());
	f->flush();
	EXPECT_TRUE(!stored || f->get_error() == ERR_FILE_CANT_WRITE);
}

TEST_F(FileTest, PermissionsTimesAndAttributes) {
	write_bytes("p", "x");
	EXPECT_EQ(FileAccess::set_unix_permissions(path("p"), 0640), OK);
	EXPECT_EQ(FileAccess::get_unix_permissions(path("p")), 0640u);
	EXPECT_GT(FileAccess::get_modified_time(path("p")), 0u);
	EXPECT_FALSE(FileAccess::get_hidden_attribute(path("p")));
	write_bytes(".h", "x");
	EXPECT_TRUE(FileAccess::get_hidden_attribute(path(".h")));
	const Error xerr = FileAccess::set_extended_attribute_string(path("p"), "vexlo", "ab");
	if (xerr == OK) {
		const PackedByteArray data = FileAccess::get_extended_attribute(path("p"), "vexlo");
		ASSERT_EQ(data.size(), 3);
		EXPECT_EQ(data[2], 0);
		EXPECT_EQ(to_std(FileAccess::get_extended_attribute_string(path("p"), "vexlo")), "ab");
		EXPECT_TRUE(FileAccess::get_extended_attributes_list(path("p")).has("vexlo"));
		EXPECT_EQ(FileAccess::remove_extended_attribute(path("p"), "vexlo"), OK);
	} else {
		// Some file systems (tmpfs without user xattrs) refuse them.
		EXPECT_EQ(xerr, ERR_UNAVAILABLE);
	}
}

TEST_F(FileTest, TemporaryFilesGoAwayUnlessKept) {
	Error err = FAILED;
	String kept_path;
	String gone_path;
	{
		Ref<FileAccess> gone = FileAccess::create_temp(FileAccess::WRITE_READ, "log", ".txt", false, &err);
		ASSERT_EQ(err, OK);
		gone_path = gone->get_path_absolute();
		EXPECT_TRUE(gone_path.get_file().begins_with("log-"));
		EXPECT_TRUE(gone_path.ends_with(".txt"));
		Ref<FileAccess> kept = FileAccess::create_temp(FileAccess::WRITE_READ, "", "", true, &err);
		ASSERT_EQ(err, OK);
		kept_path = kept->get_path_absolute();
	}
	EXPECT_FALSE(FileAccess::exists(gone_path));
	EXPECT_TRUE(FileAccess::exists(kept_path));
	DirAccess::remove_absolute(kept_path);

	ErrorCapture capture;
	EXPECT_TRUE(FileAccess::create_temp(FileAccess::WRITE, "a/b", "", false, &err).is_null());
	EXPECT_EQ(err, ERR_FILE_BAD_PATH);
}
