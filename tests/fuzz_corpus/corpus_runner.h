#pragma once

// Runs a fuzz target's entry function over every file of its seed corpus
// (fuzz/<area>/corpus/<target>/), so the seeds are checked in every test run,
// not only in fuzzing sessions.
//
// A test file includes the fuzz source with its entry renamed:
//   #define LLVMFuzzerTestOneInput fuzz_entry_name
//   #include "fuzz/<area>/<target>.cpp"
//   #undef LLVMFuzzerTestOneInput

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

typedef int (*FuzzEntry)(const uint8_t *p_data, size_t p_size);

// The source tree: $VEXLO_SOURCE_DIR, else the tree this program was built
// from, else the nearest folder above this program that holds core/ and fuzz/.
inline std::filesystem::path fuzz_source_root() {
	namespace fs = std::filesystem;
	if (const char *env = getenv("VEXLO_SOURCE_DIR")) {
		return fs::path(env);
	}
#ifdef VEXLO_BUILT_FROM_SOURCE_DIR
	if (fs::is_directory(fs::path(VEXLO_BUILT_FROM_SOURCE_DIR) / "fuzz")) {
		return fs::path(VEXLO_BUILT_FROM_SOURCE_DIR);
	}
#endif
	std::error_code ec;
	fs::path p = fs::read_symlink("/proc/self/exe", ec).parent_path();
	while (!ec && !p.empty()) {
		if (fs::is_directory(p / "core") && fs::is_directory(p / "fuzz")) {
			return p;
		}
		if (p == p.root_path()) {
			break;
		}
		p = p.parent_path();
	}
	return fs::path();
}

inline void run_fuzz_corpus(const char *p_area, const char *p_target, FuzzEntry p_entry) {
	namespace fs = std::filesystem;
	const fs::path root = fuzz_source_root();
	ASSERT_FALSE(root.empty()) << "Source tree not found; set VEXLO_SOURCE_DIR.";
	const fs::path dir = root / "fuzz" / p_area / "corpus" / p_target;
	ASSERT_TRUE(fs::is_directory(dir)) << dir;

	std::vector<fs::path> files;
	for (const fs::directory_entry &e : fs::directory_iterator(dir)) {
		if (e.is_regular_file()) {
			files.push_back(e.path());
		}
	}
	std::sort(files.begin(), files.end());
	ASSERT_FALSE(files.empty()) << dir;
	for (const fs::path &f : files) {
		std::ifstream in(f, std::ios::binary);
		const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
		EXPECT_EQ(p_entry(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size()), 0) << f;
	}
}
