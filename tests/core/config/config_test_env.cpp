#include "config_test_env.h"

#include "core/config/engine.h"
#include "core/io/file_access_pack.h"
#include "core/os/thread.h"
#include "core/register_core_types.h"
#include "test_support/object_setup.h"
#include "test_support/platform_os.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

namespace {

// The executable path is the test's to choose: setup looks for packs
// named after it.
class ConfigTestOS : public PlatformOS {
public:
	String executable;
	String get_executable_path() const override { return executable; }
};

ConfigTestOS *test_os = nullptr;
PackedData *test_packs = nullptr;
DirAccess::CreateFunc resources_dir_access = nullptr;

} // namespace

void config_test_setup() {
	static bool done = false;
	if (done) {
		return;
	}
	done = true;
	setup_names_and_variant_tables();
	Thread::make_main_thread();
	test_os = new ConfigTestOS();
	test_os->initialize();
	memnew(Engine);
	register_core_object_classes();
	register_core_types();
	register_core_singletons();
	resources_dir_access = DirAccess::get_create_func(DirAccess::ACCESS_RESOURCES);
}

void config_test_set_executable(const String &p_path) {
	test_os->executable = p_path;
}

std::string to_std(const String &p_s) {
	return std::string(p_s.utf8().get_data());
}

void SettingsTest::SetUp() {
	config_test_setup();
	// Packs mounted by a test stay with it.
	test_packs = memnew(PackedData);
	DirAccess::make_default(DirAccess::ACCESS_RESOURCES, resources_dir_access);
	config_test_set_executable(String());
	ps = memnew(ProjectSettings);

	std::random_device rd;
	const std::filesystem::path base = std::filesystem::temp_directory_path() / ("vexlo_settings_test_" + std::to_string(rd()) + std::to_string(rd()));
	std::filesystem::create_directories(base);
	dir = String::utf8(base.generic_string().c_str());
}

void SettingsTest::TearDown() {
	memdelete(ps);
	ps = nullptr;
	memdelete(test_packs);
	test_packs = nullptr;
	std::error_code ec;
	std::filesystem::remove_all(dir.utf8().get_data(), ec);
}

void SettingsTest::write_file(const String &p_name, const std::string &p_bytes) const {
	std::ofstream out(path(p_name).utf8().get_data(), std::ios::binary);
	out.write(p_bytes.data(), std::streamsize(p_bytes.size()));
}

std::string SettingsTest::read_file(const String &p_name) const {
	std::ifstream in(path(p_name).utf8().get_data(), std::ios::binary);
	return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool SettingsTest::file_exists(const String &p_name) const {
	return std::filesystem::exists(path(p_name).utf8().get_data());
}
