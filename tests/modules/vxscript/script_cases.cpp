#include "script_cases.h"

#include "core/string/char_string.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace fs = std::filesystem;

static fs::path source_root() {
	if (const char *env = getenv("VEXLO_SOURCE_DIR")) {
		return fs::path(env);
	}
#ifdef VEXLO_BUILT_FROM_SOURCE_DIR
	return fs::path(VEXLO_BUILT_FROM_SOURCE_DIR);
#else
	return fs::current_path();
#endif
}

std::string vxscript_case_dir(const char *p_folder) {
	return (source_root() / "tests" / "modules" / "vxscript" / "scripts" / p_folder).string();
}

std::string read_case_file(const std::string &p_path) {
	std::ifstream in(p_path, std::ios::binary);
	return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

String utf8_to_string(const std::string &p_bytes) {
	return String::utf8(p_bytes.data(), int(p_bytes.size()));
}

std::string string_to_utf8(const String &p_text) {
	const CharString cs = p_text.utf8();
	return std::string(cs.get_data(), size_t(cs.length()));
}

void run_script_cases(const char *p_folder, const char *p_suffix, const std::function<std::string(const String &)> &p_dump) {
	const fs::path dir = vxscript_case_dir(p_folder);
	ASSERT_TRUE(fs::is_directory(dir)) << dir;
	std::vector<fs::path> scripts;
	for (const fs::directory_entry &e : fs::directory_iterator(dir)) {
		if (e.is_regular_file() && e.path().extension() == ".vx") {
			scripts.push_back(e.path());
		}
	}
	std::sort(scripts.begin(), scripts.end());
	ASSERT_FALSE(scripts.empty()) << dir;
	const bool update = getenv("VXSCRIPT_UPDATE_EXPECTED") != nullptr;
	for (const fs::path &script : scripts) {
		fs::path expected_path = script;
		expected_path.replace_extension(p_suffix);
		const std::string actual = p_dump(utf8_to_string(read_case_file(script.string())));
		const bool exists = fs::exists(expected_path);
		const std::string expected = exists ? read_case_file(expected_path.string()) : std::string();
		if (update && (!exists || expected != actual)) {
			std::ofstream out(expected_path, std::ios::binary);
			out << actual;
			continue;
		}
		EXPECT_TRUE(exists) << "missing " << expected_path;
		EXPECT_EQ(expected, actual) << "case " << script.filename();
	}
}
