// The Windows folder accessor on a scratch folder: its own current folder,
// confinement to its root, listing, creation, renames (letter case too),
// removal, drives and identity queries.

#include "platform/windows/dir_access_windows.h"
#include "platform/windows/file_access_windows.h"
#include "platform/windows/os_windows.h"
#include "test_support/error_capture.h"
#include "windows_test_support.h"

#include "core/io/file_access.h"

#include <gtest/gtest.h>

namespace {

class WindowsDirAccess : public ::testing::Test {
protected:
	OS_Windows os;
	ScratchDir scratch{ "vexlo_dir_access" };

	void SetUp() override { os.initialize(); }
	void TearDown() override {
		os.finalize();
		os.finalize_core();
	}

	String at(const String &p_name) const { return scratch.get().path_join(p_name); }

	void touch(const String &p_name, const char *p_text = "x") {
		Ref<FileAccess> f = FileAccess::open(at(p_name), FileAccess::WRITE);
		ASSERT_TRUE(f.is_valid());
		f->store_string(p_text);
	}

	Ref<DirAccess> open_scratch() {
		Ref<DirAccess> d = DirAccess::create(DirAccess::ACCESS_FILESYSTEM);
		EXPECT_EQ(d->change_dir(scratch.get()), OK);
		return d;
	}

	// The raw entries of the current folder, in the system's order.
	static Vector<String> raw_listing(Ref<DirAccess> p_dir) {
		Vector<String> names;
		EXPECT_EQ(p_dir->list_dir_begin(), OK);
		for (String e = p_dir->get_next_entry(); !e.is_empty(); e = p_dir->get_next_entry()) {
			names.push_back(e);
		}
		return names;
	}
};

} // namespace

TEST_F(WindowsDirAccess, FactoriesAndCurrentFolder) {
	for (DirAccess::AccessType type : { DirAccess::ACCESS_RESOURCES, DirAccess::ACCESS_USERDATA, DirAccess::ACCESS_FILESYSTEM }) {
		Ref<DirAccess> d = DirAccess::create(type);
		ASSERT_TRUE(d.is_valid());
		EXPECT_NE(dynamic_cast<DirAccessWindows *>(d.ptr()), nullptr);
	}
	Ref<DirAccess> d = DirAccess::create(DirAccess::ACCESS_FILESYSTEM);
	const String cwd = windows_engine_path(windows_current_directory());
	EXPECT_EQ(d->get_current_dir(), cwd);
	EXPECT_FALSE(d->get_current_dir().contains("\\"));
	EXPECT_EQ(d->get_current_dir(false), cwd.substr(cwd.find(":") + 1));
}

TEST_F(WindowsDirAccess, ChangeDirKeepsTheProcessFolder) {
	ASSERT_EQ(DirAccess::make_dir_absolute(at("sub")), OK);
	const String before = windows_current_directory();
	Ref<DirAccess> d = open_scratch();
	EXPECT_EQ(d->change_dir("sub"), OK);
	EXPECT_EQ(d->get_current_dir(), at("sub"));
	EXPECT_EQ(d->change_dir(".."), OK);
	EXPECT_EQ(d->get_current_dir(), scratch.get());
	EXPECT_EQ(d->change_dir("missing"), ERR_INVALID_PARAMETER);
	EXPECT_EQ(d->get_current_dir(), scratch.get());
	EXPECT_EQ(windows_current_directory(), before);
}

TEST_F(WindowsDirAccess, UserDataAccessorStaysInsideItsRoot) {
	ScopedEnv appdata(L"APPDATA", wide(scratch.get().replace("/", "\\").utf16()));
	Ref<DirAccess> d = DirAccess::create(DirAccess::ACCESS_USERDATA);
	const String root = d->get_root_folder();
	if (root.is_empty() || !root.begins_with(scratch.get())) {
		GTEST_SKIP() << "The user data folder is not under the scratch folder here.";
	}
	ASSERT_EQ(DirAccess::make_dir_recursive_absolute(root.path_join("levels")), OK);
	// A sibling whose name merely starts with the root's is outside it.
	const String sibling = root.trim_suffix("/") + "_sibling";
	ASSERT_EQ(DirAccess::make_dir_absolute(sibling), OK);
	ASSERT_EQ(d->change_dir(root), OK);
	EXPECT_EQ(d->get_current_dir(), "user://");
	EXPECT_EQ(d->change_dir(".."), ERR_INVALID_PARAMETER);
	EXPECT_EQ(d->get_current_dir(), "user://");
	EXPECT_EQ(d->change_dir(sibling), ERR_INVALID_PARAMETER);
	EXPECT_EQ(d->change_dir("user://levels"), OK);
	EXPECT_EQ(d->get_current_dir(), "user://levels");
	EXPECT_EQ(d->change_dir("../.."), ERR_INVALID_PARAMETER);
	EXPECT_EQ(d->get_current_dir(), "user://levels");
	DirAccess::remove_absolute(sibling);
}

TEST_F(WindowsDirAccess, ResourcePathsStayAnchoredToTheWorkingFolder) {
	Ref<DirAccess> d = DirAccess::create(DirAccess::ACCESS_RESOURCES);
	const String cwd = windows_engine_path(windows_current_directory());
	ASSERT_EQ(d->change_dir(scratch.get()), OK);
	EXPECT_EQ(d->resolve_path("res://levels/a.txt"), "\\\\?\\" + cwd.path_join("levels/a.txt").replace("/", "\\"));
	EXPECT_EQ(d->resolve_path("levels"), "\\\\?\\" + at("levels").replace("/", "\\"));
	// A bare drive is its root.
	EXPECT_EQ(d->resolve_path("C:"), "\\\\?\\C:\\");
}

TEST_F(WindowsDirAccess, ListingReadsAheadAndEnds) {
	Ref<DirAccess> d = open_scratch();
	EXPECT_EQ(raw_listing(d), Vector<String>({ ".", "..", }));
	EXPECT_EQ(d->get_next_entry(), ""); // Still nothing after the end.

	touch("file.txt");
	ASSERT_EQ(d->make_dir("folder"), OK);
	touch("hidden.txt");
	ASSERT_EQ(FileAccess::set_hidden_attribute(at("hidden.txt"), true), OK);
	ASSERT_EQ(d->list_dir_begin(), OK);
	int seen = 0;
	for (String e = d->get_next_entry(); !e.is_empty(); e = d->get_next_entry()) {
		if (e == "folder") {
			EXPECT_TRUE(d->current_is_dir());
			seen++;
		} else if (e == "file.txt") {
			EXPECT_FALSE(d->current_is_dir());
			EXPECT_FALSE(d->current_is_hidden());
			seen++;
		} else if (e == "hidden.txt") {
			EXPECT_TRUE(d->current_is_hidden());
			seen++;
		}
	}
	EXPECT_EQ(seen, 3);
	// The script-facing listing drops navigation and hidden entries.
	EXPECT_EQ(d->get_files(), PackedStringArray({ "file.txt" }));
	EXPECT_EQ(d->get_directories(), PackedStringArray({ "folder" }));

	ASSERT_EQ(d->change_dir("folder"), OK);
	d->list_dir_end();
	EXPECT_EQ(d->get_next_entry(), "");
}

TEST_F(WindowsDirAccess, MakeDirAndExistence) {
	Ref<DirAccess> d = open_scratch();
	EXPECT_EQ(d->make_dir("a"), OK);
	EXPECT_EQ(d->make_dir("a"), ERR_ALREADY_EXISTS);
	EXPECT_EQ(d->make_dir("nul"), ERR_INVALID_PARAMETER);
	EXPECT_EQ(d->make_dir("x/con.txt"), ERR_INVALID_PARAMETER);
	EXPECT_EQ(d->make_dir("no/such/parent"), ERR_CANT_CREATE);
	EXPECT_EQ(d->make_dir_recursive("b/c/d"), OK);
	touch("f.txt");
	EXPECT_TRUE(d->dir_exists("b/c/d"));
	EXPECT_FALSE(d->file_exists("b/c/d"));
	EXPECT_TRUE(d->file_exists("f.txt"));
	EXPECT_TRUE(d->file_exists(at("f.txt")));
	EXPECT_FALSE(d->dir_exists("f.txt"));
	EXPECT_FALSE(d->file_exists("missing"));
	EXPECT_FALSE(d->is_link("f.txt"));
	EXPECT_GT(d->get_space_left(), 0u);
}

TEST_F(WindowsDirAccess, RenameAndRemove) {
	Ref<DirAccess> d = open_scratch();
	touch("a.txt", "first");
	// A change of letter case only goes through a temporary name.
	EXPECT_EQ(d->rename("a.txt", "A.TXT"), OK);
	EXPECT_EQ(raw_listing(d), Vector<String>({ ".", "..", "A.TXT" }));

	// Onto an existing file: the target is replaced.
	touch("b.txt", "second");
	EXPECT_EQ(d->rename("b.txt", "A.TXT"), OK);
	EXPECT_FALSE(d->file_exists("b.txt"));
	EXPECT_EQ(FileAccess::get_file_as_string(at("A.TXT")), "second");

	ASSERT_EQ(d->make_dir("dir"), OK);
	EXPECT_EQ(d->rename("dir", "DIR"), OK);
	EXPECT_TRUE(d->dir_exists("DIR"));
	EXPECT_EQ(d->rename("missing.txt", "other.txt"), FAILED);

	touch("DIR/inner.txt");
	EXPECT_EQ(d->remove("DIR"), FAILED); // Not empty.
	EXPECT_EQ(d->remove("DIR/inner.txt"), OK);
	EXPECT_EQ(d->remove("DIR"), OK);
	EXPECT_EQ(d->remove("missing"), FAILED);
}

TEST_F(WindowsDirAccess, LinksAndIdentity) {
	Ref<DirAccess> d = open_scratch();
	touch("one.txt");
	touch("two.txt");
	EXPECT_TRUE(d->is_equivalent("one.txt", at("one.txt")));
	EXPECT_TRUE(d->is_equivalent("one.txt", "ONE.TXT"));
	EXPECT_FALSE(d->is_equivalent("one.txt", "two.txt"));
	// Missing files compare as text.
	EXPECT_TRUE(d->is_equivalent("gone.txt", "gone.txt"));
	EXPECT_FALSE(d->is_equivalent("gone.txt", "GONE.txt"));
	const String hard_link = at("hard.txt").replace("/", "\\");
	if (CreateHardLinkW(wide(hard_link.utf16()), wide(at("one.txt").replace("/", "\\").utf16()), nullptr)) {
		EXPECT_TRUE(d->is_equivalent("one.txt", "hard.txt"));
	}

	// A missing path reads back as the resolved system path.
	EXPECT_EQ(d->read_link("nowhere"), "\\\\?\\" + at("nowhere").replace("/", "\\"));
	EXPECT_EQ(d->read_link("one.txt"), at("one.txt"));
	if (d->create_link("one.txt", "link.txt") == OK && d->file_exists("link.txt")) {
		EXPECT_TRUE(d->is_link("link.txt"));
		EXPECT_EQ(d->read_link("link.txt"), at("one.txt"));
	}
	// Wine makes the link but cannot follow a long-path target: that part
	// only runs where the system can.
	EXPECT_FALSE(d->is_case_sensitive("."));
}

TEST_F(WindowsDirAccess, DrivesAndFileSystem) {
	Ref<DirAccess> d = open_scratch();
	const int count = d->get_drive_count();
	ASSERT_GT(count, 0);
	bool has_c = false;
	for (int i = 0; i < count; i++) {
		const String name = d->get_drive_name(i);
		EXPECT_EQ(name.length(), 2);
		EXPECT_TRUE(name.ends_with(":"));
		has_c = has_c || name == "C:";
	}
	EXPECT_TRUE(has_c);
	EXPECT_EQ(d->get_drive_name(count), "");
	EXPECT_EQ(d->get_drive_name(-1), "");
	EXPECT_EQ(d->get_drive_label(26), "");
	EXPECT_EQ(d->get_drive_label(-1), "");
	EXPECT_FALSE(d->get_filesystem_type().is_empty());
	EXPECT_EQ(d->get_filesystem_type(), d->get_filesystem_type().to_upper());
}
