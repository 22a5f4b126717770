// The Windows file accessor on real files in a scratch folder: path
// resolution, device names, opens and their failures, read-write direction
// changes, save-and-swap, per-path queries and extended attributes.

#include "platform/windows/file_access_windows.h"
#include "platform/windows/os_windows.h"
#include "test_support/error_capture.h"
#include "windows_test_support.h"

#include "core/io/dir_access.h"

#include <gtest/gtest.h>

namespace {

class WindowsFileAccess : public ::testing::Test {
protected:
	OS_Windows os;
	ScratchDir scratch{ "vexlo_file_access" };

	void SetUp() override { os.initialize(); }
	void TearDown() override {
		FileAccess::set_save_and_swap(false);
		os.finalize();
		os.finalize_core();
	}

	String at(const String &p_name) const { return scratch.get().path_join(p_name); }

	void write_file(const String &p_name, const char *p_text) {
		Ref<FileAccess> f = FileAccess::open(at(p_name), FileAccess::WRITE);
		ASSERT_TRUE(f.is_valid());
		f->store_string(p_text);
	}

	String read_file(const String &p_name) {
		Ref<FileAccess> f = FileAccess::open(at(p_name), FileAccess::READ);
		return f.is_valid() ? f->get_as_text() : String("<missing>");
	}

	int count_entries() {
		Ref<DirAccess> d = DirAccess::open(scratch.get());
		int n = 0;
		d->list_dir_begin();
		for (String e = d->get_next(); !e.is_empty(); e = d->get_next()) {
			n++;
		}
		return n;
	}
};

Ref<FileAccessWindows> make_accessor() {
	Ref<FileAccess> f = FileAccess::create(FileAccess::ACCESS_FILESYSTEM);
	return Ref<FileAccessWindows>(dynamic_cast<FileAccessWindows *>(f.ptr()));
}

} // namespace

TEST_F(WindowsFileAccess, FactoriesAreInstalledByTheOSLayer) {
	for (FileAccess::AccessType type : { FileAccess::ACCESS_RESOURCES, FileAccess::ACCESS_USERDATA, FileAccess::ACCESS_FILESYSTEM }) {
		Ref<FileAccess> f = FileAccess::create(type);
		ASSERT_TRUE(f.is_valid());
		EXPECT_NE(dynamic_cast<FileAccessWindows *>(f.ptr()), nullptr);
		EXPECT_EQ(f->get_access_type(), type);
	}
}

TEST_F(WindowsFileAccess, ResolvesToLongSystemPaths) {
	Ref<FileAccessWindows> f = make_accessor();
	const String cwd = windows_engine_path(windows_current_directory());
	struct Case {
		const char *given;
		String expected;
	} cases[] = {
		{ "C:/game/icon.png", "\\\\?\\C:\\game\\icon.png" },
		{ "C:\\game\\x\\..\\icon.png", "\\\\?\\C:\\game\\icon.png" },
		{ "\\\\server\\share\\a.txt", "\\\\server\\share\\a.txt" },
		{ "a/../b.txt", "\\\\?\\" + cwd.path_join("b.txt").replace("/", "\\") },
	};
	for (const Case &c : cases) {
		EXPECT_EQ(f->fix_path(c.given), c.expected) << c.given;
	}
}

TEST_F(WindowsFileAccess, DeviceNamesAreReserved) {
	struct Case {
		const char *path;
		bool reserved;
	} cases[] = {
		{ "CON", true }, { "C:/x/con.txt", true }, { "Com1.log", true }, { "C:/x/nul.txt", true },
		{ "C:/x/file.", true }, { "C:/x/trailing ", true }, { "lpt\u00b2", true }, { "COM\u00b9.dat", true },
		{ "console.txt", false }, { "C:/x/", false }, { "com10", false }, { "lptx.txt", false },
	};
	for (const Case &c : cases) {
		EXPECT_EQ(FileAccessWindows::is_path_reserved(String::utf8(c.path)), c.reserved) << c.path;
	}
	Ref<FileAccessWindows> f = make_accessor();
	EXPECT_EQ(f->open_internal(at("nul.txt"), FileAccess::WRITE), ERR_INVALID_PARAMETER);
	EXPECT_EQ(f->open_internal(at("file."), FileAccess::WRITE), ERR_INVALID_PARAMETER);
	EXPECT_FALSE(f->file_exists(at("nul.txt")));
	EXPECT_EQ(FileAccess::get_size(at("con")), 0);
	EXPECT_EQ(count_entries(), 0); // Nothing was created.
}

TEST_F(WindowsFileAccess, OpenFailures) {
	write_file("present.txt", "x");
	Ref<FileAccessWindows> f = make_accessor();
	EXPECT_EQ(f->open_internal("C:", FileAccess::READ), ERR_FILE_CANT_OPEN);
	EXPECT_EQ(f->open_internal("C:/", FileAccess::READ), ERR_FILE_CANT_OPEN);
	EXPECT_EQ(f->open_internal(scratch.get(), FileAccess::READ), ERR_FILE_CANT_OPEN);
	EXPECT_EQ(f->open_internal(at("missing.txt"), FileAccess::READ), ERR_FILE_NOT_FOUND);
	EXPECT_EQ(f->get_error(), ERR_FILE_NOT_FOUND);
	EXPECT_EQ(f->open_internal(at("present.txt"), 5), ERR_INVALID_PARAMETER);
	EXPECT_FALSE(f->is_open());
}

TEST_F(WindowsFileAccess, PathsAndTransfers) {
	Ref<FileAccessWindows> f = make_accessor();
	ASSERT_EQ(f->open_internal(at("data.bin"), FileAccess::WRITE_READ), OK);
	EXPECT_EQ(f->get_path(), at("data.bin"));
	EXPECT_EQ(f->get_path_absolute(), at("data.bin"));
	f->store_32(0x01020304);
	f->store_string("tail");
	// Reading right after writing needs the flush in between.
	f->seek(0);
	EXPECT_EQ(f->get_32(), 0x01020304u);
	EXPECT_EQ(f->get_position(), 4u);
	f->store_8('T'); // Write after a read: the stream is repositioned first.
	f->seek(4);
	EXPECT_EQ(f->get_8(), 'T');
	EXPECT_EQ(f->get_length(), 8u);
	EXPECT_EQ(f->get_position(), 5u); // get_length leaves the position alone.

	// Reading to the end, then writing, appends without a repositioning call.
	uint8_t rest[16];
	EXPECT_EQ(f->get_buffer(rest, sizeof(rest)), 3u);
	EXPECT_EQ(f->get_error(), ERR_FILE_EOF);
	EXPECT_TRUE(f->eof_reached());
	EXPECT_TRUE(f->store_buffer(reinterpret_cast<const uint8_t *>("!!"), 2));
	f->seek_end(-2);
	EXPECT_EQ(f->get_8(), '!');

	EXPECT_EQ(f->resize(2), OK);
	EXPECT_EQ(f->get_length(), 2u);
	EXPECT_EQ(f->resize(-1), ERR_INVALID_PARAMETER);
	f->close();
	EXPECT_EQ(FileAccess::get_size(at("data.bin")), 2);
}

TEST_F(WindowsFileAccess, ClosedAccessorReportsAndAnswersNeutrally) {
	Ref<FileAccessWindows> f = make_accessor();
	ErrorCapture cap;
	uint8_t b = 0;
	EXPECT_EQ(f->get_buffer(&b, 1), uint64_t(-1));
	EXPECT_FALSE(f->store_buffer(&b, 1));
	EXPECT_EQ(f->get_position(), 0u);
	EXPECT_EQ(f->get_length(), 0u);
	EXPECT_EQ(f->resize(1), FAILED);
	f->seek(1);
	f->flush();
	f->close(); // Does nothing.
	EXPECT_EQ(cap.count(), 7u);
	EXPECT_TRUE(cap.contains("Parameter \"f\" is null."));
	EXPECT_TRUE(cap.contains("File must be opened before use."));

	cap.clear();
	ASSERT_EQ(f->open_internal(at("x.bin"), FileAccess::WRITE), OK);
	EXPECT_EQ(f->get_buffer(nullptr, 4), uint64_t(-1));
	EXPECT_FALSE(f->store_buffer(nullptr, 4));
	EXPECT_TRUE(cap.contains("Condition \"!p_dst && p_length > 0\" is true. Returning: -1"));
	EXPECT_TRUE(cap.contains("Condition \"!p_src && p_length > 0\" is true. Returning: false"));
}

TEST_F(WindowsFileAccess, SaveAndSwapWritesATemporaryFileFirst) {
	write_file("save.dat", "old");
	FileAccess::set_save_and_swap(true);
	{
		Ref<FileAccessWindows> f = make_accessor();
		ASSERT_EQ(f->open_internal(at("save.dat"), FileAccess::WRITE), OK);
		EXPECT_EQ(f->get_path(), at("save.dat"));
		const String temp = f->get_path_absolute();
		EXPECT_TRUE(temp.begins_with(at("save.dat")));
		EXPECT_TRUE(temp.ends_with(".tmp"));
		f->store_string("new content");
		// Until the close, readers see the old file.
		FileAccess::set_save_and_swap(false);
		EXPECT_EQ(read_file("save.dat"), "old");
		FileAccess::set_save_and_swap(true);
		f->close();
		EXPECT_FALSE(FileAccess::exists(temp));
	}
	EXPECT_EQ(read_file("save.dat"), "new content");
	// A target that did not exist is created by the swap.
	write_file("fresh.dat", "made");
	EXPECT_EQ(read_file("fresh.dat"), "made");
	EXPECT_EQ(count_entries(), 2);
}

namespace {
String failed_swap_target;
void remember_failed_swap(const String &p_target) {
	failed_swap_target = p_target;
}
} // namespace

TEST_F(WindowsFileAccess, FailedSwapKeepsTheTargetAndTheNewData) {
	write_file("locked.dat", "old");
	// A read-only target can be neither replaced nor moved onto.
	ASSERT_EQ(FileAccess::set_read_only_attribute(at("locked.dat"), true), OK);
	FileAccess::set_save_and_swap(true);
	FileAccess::set_close_fail_notify(&remember_failed_swap);
	failed_swap_target = String();
	String temp;
	{
		ErrorCapture cap;
		Ref<FileAccessWindows> f = make_accessor();
		ASSERT_EQ(f->open_internal(at("locked.dat"), FileAccess::WRITE), OK);
		temp = f->get_path_absolute();
		f->store_string("new");
		f->close();
		EXPECT_FALSE(f->is_open());
		ASSERT_EQ(cap.count(), 1u);
		EXPECT_EQ(cap.last().function, "_close");
		EXPECT_EQ(cap.last().error, "Condition \"rename_error\" is true.");
		EXPECT_NE(cap.last().message.find("Safe save failed."), std::string::npos);
	}
	FileAccess::set_close_fail_notify(nullptr);
	EXPECT_EQ(failed_swap_target.replace("\\", "/").trim_prefix("//?/"), at("locked.dat"));
	FileAccess::set_save_and_swap(false);
	EXPECT_EQ(read_file("locked.dat"), "old");
	Ref<FileAccess> kept = FileAccess::open(temp, FileAccess::READ);
	ASSERT_TRUE(kept.is_valid());
	EXPECT_EQ(kept->get_as_text(), "new");
	kept->close();
	FileAccess::set_read_only_attribute(at("locked.dat"), false);
}

TEST_F(WindowsFileAccess, WithoutSaveAndSwapTheTargetIsWrittenInPlace) {
	Ref<FileAccessWindows> f = make_accessor();
	ASSERT_EQ(f->open_internal(at("inplace.dat"), FileAccess::WRITE), OK);
	EXPECT_EQ(f->get_path_absolute(), at("inplace.dat"));
	f->store_string("abc");
	f->flush();
	EXPECT_EQ(FileAccess::get_size(at("inplace.dat")), 3);
}

TEST_F(WindowsFileAccess, TimesAndSizes) {
	write_file("t.txt", "12345");
	EXPECT_TRUE(DirAccess::make_dir_absolute(at("sub")) == OK);
	const uint64_t modified = FileAccess::get_modified_time(at("t.txt"));
	EXPECT_NEAR(double(modified), double(time(nullptr)), 120.0);
	EXPECT_GT(FileAccess::get_access_time(at("t.txt")), 0u);
	// Folders answer too, with or without a trailing separator.
	const uint64_t dir_time = FileAccess::get_modified_time(at("sub"));
	EXPECT_GT(dir_time, 0u);
	EXPECT_EQ(FileAccess::get_modified_time(at("sub") + "\\"), dir_time);
	EXPECT_EQ(FileAccess::get_modified_time(at("missing")), 0u);

	EXPECT_EQ(FileAccess::get_size(at("t.txt")), 5);
	ErrorCapture cap;
	EXPECT_EQ(FileAccess::get_size(at("sub")), -1);
	EXPECT_TRUE(cap.contains(("Failed to get size for: " + at("sub")).utf8().get_data()));
	EXPECT_TRUE(cap.contains("Method/function failed. Returning: -1"));
	cap.clear();
	EXPECT_EQ(FileAccess::get_access_time(at("missing")), 0u);
	EXPECT_TRUE(cap.contains("Failed to get access time for: "));
}

TEST_F(WindowsFileAccess, HiddenAndReadOnlyAttributes) {
	write_file("a.txt", "a");
	EXPECT_FALSE(FileAccess::get_hidden_attribute(at("a.txt")));
	EXPECT_EQ(FileAccess::set_hidden_attribute(at("a.txt"), true), OK);
	EXPECT_TRUE(FileAccess::get_hidden_attribute(at("a.txt")));
	EXPECT_EQ(FileAccess::set_read_only_attribute(at("a.txt"), true), OK);
	EXPECT_TRUE(FileAccess::get_read_only_attribute(at("a.txt")));
	EXPECT_TRUE(FileAccess::get_hidden_attribute(at("a.txt"))); // Other bits kept.
	EXPECT_EQ(FileAccess::set_read_only_attribute(at("a.txt"), false), OK);
	EXPECT_FALSE(FileAccess::get_read_only_attribute(at("a.txt")));
	EXPECT_EQ(FileAccess::get_unix_permissions(at("a.txt")), 0u);
	EXPECT_EQ(FileAccess::set_unix_permissions(at("a.txt"), 0644), ERR_UNAVAILABLE);

	ErrorCapture cap;
	EXPECT_FALSE(FileAccess::get_hidden_attribute(at("missing")));
	EXPECT_EQ(FileAccess::set_read_only_attribute(at("missing"), true), FAILED);
	EXPECT_TRUE(cap.contains(("Failed to get attributes for: " + at("missing")).utf8().get_data()));
	EXPECT_TRUE(cap.contains("Condition \"attrib == ((DWORD)-1)\" is true. Returning: FAILED"));
}

TEST_F(WindowsFileAccess, ExtendedAttributesAreAlternateStreams) {
	write_file("x.txt", "main");
	if (FileAccess::set_extended_attribute(at("x.txt"), "probe", PackedByteArray()) != OK) {
		GTEST_SKIP() << "This file system keeps no alternate data streams (Wine's does not).";
	}
	EXPECT_EQ(FileAccess::remove_extended_attribute(at("x.txt"), "probe"), OK);
	EXPECT_EQ(FileAccess::set_extended_attribute(at("x.txt"), "tag", PackedByteArray()), OK);
	EXPECT_TRUE(FileAccess::get_extended_attribute(at("x.txt"), "tag").is_empty());
	PackedByteArray big;
	for (int i = 0; i < 10000; i++) {
		big.push_back(uint8_t(i * 7));
	}
	EXPECT_EQ(FileAccess::set_extended_attribute(at("x.txt"), "big", big), OK);
	EXPECT_EQ(FileAccess::get_extended_attribute(at("x.txt"), "big"), big);
	// Writing again truncates the stream.
	EXPECT_EQ(FileAccess::set_extended_attribute(at("x.txt"), "big", PackedByteArray({ 1, 2 })), OK);
	EXPECT_EQ(FileAccess::get_extended_attribute(at("x.txt"), "big"), PackedByteArray({ 1, 2 }));
	EXPECT_TRUE(FileAccess::get_extended_attribute(at("x.txt"), "absent").is_empty());
	EXPECT_EQ(read_file("x.txt"), "main"); // The main stream is untouched.

	const PackedStringArray names = FileAccess::get_extended_attributes_list(at("x.txt"));
	if (names.is_empty()) {
		GTEST_SKIP() << "This system keeps alternate data streams but does not list them (Wine).";
	}
	EXPECT_TRUE(names.has("tag"));
	EXPECT_TRUE(names.has("big"));
	EXPECT_EQ(names.size(), 2);
	EXPECT_EQ(FileAccess::remove_extended_attribute(at("x.txt"), "big"), OK);
	EXPECT_EQ(FileAccess::get_extended_attributes_list(at("x.txt")), PackedStringArray({ "tag" }));
}

TEST_F(WindowsFileAccess, EmptyExtendedAttributeNamesFail) {
	write_file("x.txt", "main");
	ErrorCapture cap;
	EXPECT_TRUE(FileAccess::get_extended_attribute(at("x.txt"), "").is_empty());
	EXPECT_EQ(FileAccess::set_extended_attribute(at("x.txt"), "", PackedByteArray()), FAILED);
	EXPECT_EQ(FileAccess::remove_extended_attribute(at("x.txt"), ""), FAILED);
	EXPECT_TRUE(cap.contains("Condition \"p_attribute_name.is_empty()\" is true. Returning: PackedByteArray()"));
	EXPECT_TRUE(cap.contains("Condition \"p_attribute_name.is_empty()\" is true. Returning: FAILED"));
}
