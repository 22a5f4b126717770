// Environment, folders, locale and what the layer says about the machine.

#include "platform/windows/os_windows.h"
#include "test_support/error_capture.h"
#include "windows_test_support.h"

#include "core/variant/variant.h"

#include <gtest/gtest.h>

TEST(WindowsEnvironment, SetReadAndUnset) {
	OS_Windows os;
	const String name = String::utf8("VEXLO_TEST_\u00c5");
	ASSERT_FALSE(os.has_environment(name));
	os.set_environment(name, String::utf8("v\u00e4lue \u4e2d"));
	EXPECT_TRUE(os.has_environment(name));
	EXPECT_EQ(u8(os.get_environment(name)), "v\u00e4lue \u4e2d");
	// The C runtime's view of the environment is not involved: the system's is.
	wchar_t buffer[64];
	EXPECT_GT(GetEnvironmentVariableW(wide(name.utf16()), buffer, 64), 0u);
	os.unset_environment(name);
	EXPECT_FALSE(os.has_environment(name));
	EXPECT_EQ(os.get_environment(name), String());
}

TEST(WindowsEnvironment, InvalidNamesAndOverlongDefinitionsAreRefused) {
	OS_Windows os;
	{
		ErrorCapture cap;
		os.set_environment("A=B", "x");
		os.set_environment("", "x");
		os.unset_environment("A=B");
		ASSERT_EQ(cap.count(), 3u);
		EXPECT_EQ(cap.errors[0].function, "set_environment");
		EXPECT_EQ(cap.errors[0].error, "Condition \"p_var.is_empty() || p_var.contains_char('=')\" is true.");
		EXPECT_EQ(cap.errors[0].message, "Invalid environment variable name 'A=B', cannot be empty or include '='.");
		EXPECT_EQ(cap.errors[2].function, "unset_environment");
	}
	EXPECT_FALSE(os.has_environment("A"));

	// Name, '=', value and terminator must fit in 32767 units.
	const String long_name = String("N").repeat(16382);
	const String long_value = String("v").repeat(16382);
	{
		ErrorCapture cap;
		os.set_environment(long_name + "N", long_value + "v");
		ASSERT_EQ(cap.count(), 1u);
		EXPECT_EQ(cap.last().error, "Condition \"var.length() + value.length() + 2 > 32767\" is true.");
		EXPECT_EQ(cap.last().message, "Invalid definition for environment variable '" + u8(long_name) + "N', cannot exceed 32767 characters.");
	}
	{
		ErrorCapture cap;
		os.set_environment(long_name, long_value);
		EXPECT_TRUE(cap.empty());
	}
	EXPECT_EQ(os.get_environment(long_name).length(), 16382);
	os.unset_environment(long_name);
}

TEST(WindowsFolders, UserFoldersFollowAppData) {
	OS_Windows os;
	{
		ScopedEnv appdata(L"APPDATA", L"C:\\Users\\tester\\AppData\\Roaming");
		EXPECT_EQ(u8(os.get_config_dir()), "C:/Users/tester/AppData/Roaming");
		EXPECT_EQ(u8(os.get_data_dir()), "C:/Users/tester/AppData/Roaming");
		EXPECT_EQ(u8(os.get_user_data_dir("vexlo\\app_userdata\\Demo")), "C:/Users/tester/AppData/Roaming/vexlo/app_userdata/Demo");
	}
	{
		// Without it the user data folder lands under the working folder.
		ScopedEnv appdata(L"APPDATA", nullptr);
		EXPECT_EQ(u8(os.get_config_dir()), ".");
		EXPECT_EQ(u8(os.get_data_dir()), ".");
		EXPECT_EQ(u8(os.get_user_data_dir("vexlo")), "./vexlo");
	}
	EXPECT_EQ(u8(os.get_engine_dir_name()), "vexlo");
}

TEST(WindowsFolders, TemporaryAndCacheFoldersHaveNoTrailingSeparator) {
	OS_Windows os;
	const String temp = os.get_temp_dir();
	ASSERT_FALSE(temp.is_empty());
	EXPECT_FALSE(temp.ends_with("/"));
	EXPECT_FALSE(temp.contains_char('\\'));
	const DWORD attributes = GetFileAttributesW(wide(temp.utf16()));
	ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
	EXPECT_TRUE(attributes & FILE_ATTRIBUTE_DIRECTORY);
	// The cache folder is LOCALAPPDATA, or the temporary folder without it;
	// the first answer is kept for the life of the process.
	const String cache = os.get_cache_dir();
	EXPECT_FALSE(cache.is_empty());
	EXPECT_FALSE(cache.contains_char('\\'));
	ScopedEnv local(L"LOCALAPPDATA", L"X:\\elsewhere");
	EXPECT_EQ(os.get_cache_dir(), cache);
}

TEST(WindowsFolders, HomePathExpansion) {
	OS_Windows os;
	ScopedEnv profile(L"USERPROFILE", L"C:\\Users\\tester");
	struct Case {
		const char *path;
		const char *expected;
	};
	const Case cases[] = {
		{ "~", "C:\\Users\\tester" },
		{ "~/games", "C:\\Users\\tester/games" },
		{ "~\\games", "C:\\Users\\tester\\games" },
		{ "~other/games", "~other/games" }, // Another user's home is not ours to guess.
		{ "C:/~/x", "C:/~/x" },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.path);
		EXPECT_EQ(u8(os.expand_home_path(c.path)), c.expected);
	}
	ScopedEnv no_profile(L"USERPROFILE", nullptr);
	EXPECT_EQ(u8(os.expand_home_path("~/games")), "~/games");
}

TEST(WindowsFolders, ExecutableAndSystemFolders) {
	OS_Windows os;
	const String exe = os.get_executable_path();
	EXPECT_TRUE(exe.ends_with("/test_platform.exe")) << u8(exe);
	EXPECT_FALSE(exe.contains_char('\\'));
	// A program without a "pck" section carries no pack.
	EXPECT_EQ(os.get_embedded_pack_offset(), 0);
	const String documents = os.get_system_dir(OS::SYSTEM_DIR_DOCUMENTS);
	EXPECT_FALSE(documents.is_empty());
	EXPECT_FALSE(documents.contains_char('\\'));
	ErrorCapture cap;
	EXPECT_EQ(os.get_system_dir(OS::SystemDir(99)), String());
	ASSERT_EQ(cap.count(), 1u);
	EXPECT_EQ(cap.last().error, "Condition \"res != ((HRESULT)0x00000000)\" is true. Returning: String()");
}

TEST(WindowsSystemInfo, VersionAliasNamesTheRelease) {
	struct Case {
		DWORD major;
		DWORD build;
		BYTE product_type;
		const char *expected;
	};
	const Case cases[] = {
		{ 10, 22631, VER_NT_WORKSTATION, "11 (build 22631)" },
		{ 10, 20347, VER_NT_WORKSTATION, "10 (build 20347)" },
		{ 10, 19045, VER_NT_WORKSTATION, "10 (build 19045)" },
		{ 6, 9600, VER_NT_WORKSTATION, "Unknown (build 9600)" },
		{ 10, 26100, VER_NT_SERVER, "Server 2025 (build 26100)" },
		{ 10, 20348, VER_NT_SERVER, "Server 2022 (build 20348)" },
		{ 10, 17763, VER_NT_DOMAIN_CONTROLLER, "Server 2019 (build 17763)" },
		{ 10, 14393, VER_NT_SERVER, "Server 2016 (build 14393)" },
		{ 6, 9600, VER_NT_SERVER, "Unknown (build 9600)" },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.expected);
		EXPECT_EQ(u8(windows_version_alias(c.major, c.build, c.product_type)), c.expected);
	}
	OS_Windows os;
	const String version = os.get_version();
	EXPECT_EQ(version.split(".").size(), 3) << u8(version);
	EXPECT_EQ(u8(os.get_name()), "Windows");
	EXPECT_EQ(u8(os.get_distribution_name()), "Windows");
}

TEST(WindowsSystemInfo, LocaleFromTheInterfaceLanguage) {
	struct Case {
		LANGID language;
		const char *expected;
	};
	const Case cases[] = {
		{ MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), "en_US" },
		{ MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN_SWISS), "de_CH" },
		// A country the table lacks falls back to the language.
		{ MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN_LIECHTENSTEIN), "de" },
		{ MAKELANGID(LANG_LITHUANIAN, SUBLANG_LITHUANIAN_LITHUANIA), "lt" },
		// A language the table lacks falls back to English.
		{ MAKELANGID(LANG_ARMENIAN, SUBLANG_ARMENIAN_ARMENIA), "en" },
		// The old codes are the names used for these.
		{ MAKELANGID(LANG_HEBREW, SUBLANG_HEBREW_ISRAEL), "iw_IL" },
		{ MAKELANGID(LANG_INDONESIAN, SUBLANG_INDONESIAN_INDONESIA), "in_ID" },
		{ MAKELANGID(LANG_NORWEGIAN, SUBLANG_NORWEGIAN_NYNORSK), "no_NO_NY" },
		{ MAKELANGID(LANG_CHINESE, SUBLANG_CHINESE_TRADITIONAL), "zh_TW" },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.expected);
		EXPECT_EQ(u8(windows_locale_name(c.language)), c.expected);
	}
	OS_Windows os;
	EXPECT_EQ(u8(os.get_locale()), u8(windows_locale_name(GetUserDefaultUILanguage())));
}

TEST(WindowsSystemInfo, MemoryAndEntropy) {
	OS_Windows os;
	const Dictionary info = os.get_memory_info();
	EXPECT_GT(int64_t(info["physical"]), 0);
	EXPECT_GT(int64_t(info["stack"]), 0);
	EXPECT_TRUE(info.has("free"));
	EXPECT_TRUE(info.has("available"));

	uint8_t a[64] = {};
	uint8_t b[64] = {};
	ASSERT_EQ(os.get_entropy(a, 64), OK);
	ASSERT_EQ(os.get_entropy(b, 64), OK);
	EXPECT_NE(memcmp(a, b, 64), 0);
	EXPECT_EQ(os.get_entropy(a, 0), OK);
}

TEST(WindowsSystemInfo, MachineIdentity) {
	OS_Windows os;
	// The hardware profile's GUID in braces.
	const String id = os.get_unique_id();
	EXPECT_EQ(id.length(), 38) << u8(id);
	EXPECT_TRUE(id.begins_with("{") && id.ends_with("}")) << u8(id);
	EXPECT_EQ(os.get_unique_id(), id);
	// Read from the registry and stripped of surrounding blanks.
	const String cpu = os.get_processor_name();
	EXPECT_FALSE(cpu.is_empty());
	EXPECT_EQ(cpu, cpu.strip_edges());
	EXPECT_FALSE(os.get_model_name().is_empty());
}
