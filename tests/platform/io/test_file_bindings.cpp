// The script API of the file classes reached through ClassDB, as a script
// would call it.

#include "core/io/file_access.h"
#include "core/io/pck_packer.h"
#include "core/io/register_file_types.h"
#include "core/object/class_db.h"
#include "core/variant/variant.h"

#include "file_test_env.h"
#include "test_support/error_capture.h"
#include "test_support/object_setup.h"

#include "core/io/dir_access.h"
#include "core/os/thread.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

class BindingTest : public FileTest {
protected:
	void SetUp() override {
		FileTest::SetUp();

	}
};

} // namespace

TEST_F(BindingTest, FileAccessConstantsAndStaticMethods) {
	EXPECT_EQ(ClassDB::get_integer_constant("FileAccess", "WRITE_READ"), 7);
	EXPECT_EQ(ClassDB::get_integer_constant("FileAccess", "UNIX_SET_USER_ID"), 2048);
	EXPECT_FALSE(ClassDB::has_integer_constant("FileAccess", "SKIP_PACK"));
	for (const char *m : { "open", "get_open_error", "store_var", "get_csv_line", "get_extended_attributes_list", "create_temp" }) {
		EXPECT_TRUE(ClassDB::has_method("FileAccess", m)) << m;
	}
	for (const char *m : { "copy", "make_dir_recursive", "get_files_at", "create_temp" }) {
		EXPECT_TRUE(ClassDB::has_method("DirAccess", m)) << m;
	}
}

TEST_F(BindingTest, PackerThroughTheObjectModel) {
	Object *obj = ClassDB::instantiate("PCKPacker");
	ASSERT_NE(obj, nullptr);
	Ref<PCKPacker> pk(Object_cast<PCKPacker>(obj));
	ErrorCapture capture;
	EXPECT_EQ(int64_t(pk->call("pck_start", path("s.pck"))), int64_t(OK));
	PackedByteArray data;
	data.push_back(7);
	EXPECT_EQ(int64_t(pk->call("add_file_from_buffer", "x.bin", data)), int64_t(OK));
	EXPECT_EQ(int64_t(pk->call("flush")), int64_t(OK));
	// Header padded to 128, one byte padded to 160, then count and one entry.
	EXPECT_EQ(FileAccess::get_size(path("s.pck")), 160 + 4 + 4 + 8 + 8 + 8 + 16 + 4);
	for (const CapturedError &e : capture.errors) {
		ADD_FAILURE() << e.error << " " << e.message;
	}
}
