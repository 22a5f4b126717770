#include "file_test_env.h"

#include "core/string/string_name.h"
#include "core/variant/variant.h"
#include "platform/linux/dir_access_unix.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

void file_test_setup() {
	static bool done = false;
	if (!done) {
		done = true;
		if (!StringName::is_configured()) {
			StringName::setup();
		}
		Variant::register_types();
		register_unix_file_access();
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
