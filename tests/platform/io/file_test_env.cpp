#include "file_test_env.h"

#include "core/io/pck_packer.h"
#include "core/io/register_file_types.h"
#include "core/os/thread.h"
#include "core/string/string_name.h"
#include "core/variant/variant.h"
#include "platform/linux/dir_access_unix.h"
#include "test_support/object_setup.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

void file_test_setup() {
	static bool done = false;
	if (!done) {
		done = true;
		if (!StringName::is_configured()) {
			StringName::setup();
		}
		Variant::register_types();
		register_unix_file_access();
		register_core_object_classes();
		// Classes bind on the main thread, the first time one of their
		// objects is made; this program's main thread belongs to its thread
		// tests, so a helper is main for the moment, before any file test
		// makes an object on another thread.
		std::thread helper([] {
			Thread::make_main_thread();
			register_file_types();
			FileAccess::create(FileAccess::ACCESS_FILESYSTEM);
			DirAccess::create(DirAccess::ACCESS_FILESYSTEM);
			Ref<PCKPacker> pk;
			pk.instantiate();
			Thread::release_main_thread();
		});
		helper.join();
	}
}

void FileTest::SetUp() {
	file_test_setup();
	char tmpl[] = "/tmp/vexlo_file_test_XXXXXX";
	ASSERT_NE(mkdtemp(tmpl), nullptr);
	dir = String::utf8(tmpl);
}

void FileTest::TearDown() {
	std::error_code ec;
	std::filesystem::remove_all(dir.utf8().get_data(), ec);
}

void FileTest::write_bytes(const String &p_name, const std::string &p_bytes) const {
	std::ofstream out(path(p_name).utf8().get_data(), std::ios::binary);
	out.write(p_bytes.data(), std::streamsize(p_bytes.size()));
}

std::string FileTest::read_bytes(const String &p_name) const {
	std::ifstream in(path(p_name).utf8().get_data(), std::ios::binary);
	return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
