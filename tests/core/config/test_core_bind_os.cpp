// The script-facing OS: keyboard names, MIDI without a driver, showing a path
// in the file manager, system fonts for a text, and what the bindings offer.

#include "config_test_env.h"

#include "core/core_bind.h"
#include "core/io/dir_access.h"
#include "core/io/file_access.h"
#include "core/object/method_bind.h"
#include "core/os/os.h"
#include "test_support/error_capture.h"

#ifndef _WIN32
#include "platform/linux/os_linux.h"

#include <sys/stat.h>
#endif

#include <chrono>
#include <thread>

namespace {

struct KeycodeCase {
	Key code;
	const char *text;
};

} // namespace

TEST_F(SettingsTest, OsKeycodeNamesRoundTrip) {
	CoreBind::OS *os = CoreBind::OS::get_singleton();
	const KeycodeCase cases[] = {
		{ KEY_A, "A" },
		{ KEY_ESCAPE, "Escape" },
		{ KEY_SPACE, "Space" },
		{ KEY_F1, "F1" },
		{ KEY_A | KEY_MASK_CTRL, "Ctrl+A" },
		{ KEY_ESCAPE | KEY_MASK_SHIFT | KEY_MASK_ALT, "Alt+Shift+Escape" },
	};
	for (const KeycodeCase &c : cases) {
		SCOPED_TRACE(c.text);
		EXPECT_EQ(to_std(os->get_keycode_string(c.code)), c.text);
		EXPECT_EQ(os->find_keycode_from_string(c.text), c.code);
		// Through the binding, as scripts call them.
		EXPECT_EQ(to_std(String(os->call("get_keycode_string", int64_t(c.code)))), c.text);
		EXPECT_EQ(int64_t(os->call("find_keycode_from_string", String(c.text))), int64_t(c.code));
	}
	// Names are matched without regard to case; unknown names give no key.
	EXPECT_EQ(os->find_keycode_from_string("ctrl+a"), KEY_A | KEY_MASK_CTRL);
	EXPECT_EQ(os->find_keycode_from_string("NoSuchKey"), KEY_NONE);
	EXPECT_EQ(os->find_keycode_from_string(""), KEY_NONE);
}

TEST_F(SettingsTest, OsKeycodeUnicode) {
	CoreBind::OS *os = CoreBind::OS::get_singleton();
	const struct {
		char32_t code;
		bool types;
	} cases[] = {
		{ U'a', true },
		{ U' ', true },
		{ U'\u00e9', true },
		{ char32_t(KEY_ESCAPE), false },
		{ char32_t(KEY_F1), false },
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(int(c.code));
		EXPECT_EQ(os->is_keycode_unicode(c.code), c.types);
		EXPECT_EQ(bool(os->call("is_keycode_unicode", int64_t(c.code))), c.types);
	}
}

TEST_F(SettingsTest, OsMidiWithoutDriverReportsAndAnswersEmpty) {
	CoreBind::OS *os = CoreBind::OS::get_singleton();
	const std::string unsupported = "MIDI input isn't supported on " + to_std(::OS::get_singleton()->get_name()) + ".";
	ErrorCapture capture;
	EXPECT_EQ(os->get_connected_midi_inputs().size(), 0);
	ASSERT_EQ(capture.count(), 1u);
	EXPECT_EQ(capture.last().error, "Method/function failed. Returning: list");
	EXPECT_EQ(capture.last().message, unsupported);

	const char *calls[] = { "open_midi_inputs", "close_midi_inputs" };
	for (const char *name : calls) {
		SCOPED_TRACE(name);
		capture.clear();
		os->call(name);
		ASSERT_EQ(capture.count(), 1u);
		EXPECT_EQ(capture.last().error, unsupported);
	}
}

#ifndef _WIN32
// Not on Windows: there the call opens Explorer windows.
TEST_F(SettingsTest, OsShowInFileManagerWarnsOnVirtualPaths) {
	CoreBind::OS *os = CoreBind::OS::get_singleton();
	// Nothing is opened: the opener is a program that does nothing.
	static_cast<OS_Linux *>(::OS::get_singleton())->set_desktop_opener("/bin/true");
	const struct {
		const char *path;
		const char *warning;
	} cases[] = {
		{ "res://icon.png", "Attempting to explore file path with the \"res://\" protocol. Use `ProjectSettings.globalize_path()` to convert a Vexlo-specific path to a system path before opening it with `OS.shell_show_in_file_manager()`." },
		{ "user://saves", "Attempting to explore file path with the \"user://\" protocol. Use `ProjectSettings.globalize_path()` to convert a Vexlo-specific path to a system path before opening it with `OS.shell_show_in_file_manager()`." },
		{ "RES://icon.png", nullptr },
		{ "/tmp", nullptr },
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(c.path);
		ErrorCapture capture;
		os->shell_show_in_file_manager(c.path);
		if (c.warning) {
			ASSERT_EQ(capture.count(), 1u);
			EXPECT_EQ(capture.last().type, ERROR_TYPE_WARNING);
			EXPECT_EQ(capture.last().error, c.warning);
		} else {
			EXPECT_TRUE(capture.empty());
		}
	}
	static_cast<OS_Linux *>(::OS::get_singleton())->set_desktop_opener("xdg-open");
}

// The opener receives the folder as one argument, exactly as given; a
// recording script stands in for xdg-open so no window opens.
TEST_F(SettingsTest, OsShowInFileManagerOpensTheContainingFolder) {
	OS_Linux *platform = static_cast<OS_Linux *>(::OS::get_singleton());
	const String record = path("opened.txt");
	const String opener = path("opener.sh");
	// Written to a side file first and renamed, so the test never reads a
	// half-written record.
	write_file("opener.sh", "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > '" + to_std(record) + ".part'\nmv '" + to_std(record) + ".part' '" + to_std(record) + "'\n");
	ASSERT_EQ(chmod(to_std(opener).c_str(), 0755), 0);
	platform->set_desktop_opener(opener);

	const String odd = path("a dir #1 %20 -x");
	ASSERT_EQ(DirAccess::make_dir_recursive_absolute(odd), OK);
	write_file("a dir #1 %20 -x/save.dat", "x");
	write_file("plain.txt", "x");

	const struct {
		String given;
		String opened;
	} cases[] = {
		{ dir, dir },
		{ path("plain.txt"), dir },
		{ "file://" + path("plain.txt"), dir },
		{ odd.path_join("save.dat"), odd },
		{ odd, odd },
		{ path("missing/nothing.txt"), path("missing") },
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(to_std(c.given));
		DirAccess::remove_absolute(record);
		ASSERT_EQ(CoreBind::OS::get_singleton()->shell_show_in_file_manager(c.given), OK);
		// Hand-shake on the record the child writes last.
		const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
		while (!file_exists("opened.txt") && std::chrono::steady_clock::now() < deadline) {
			std::this_thread::yield();
		}
		EXPECT_EQ(read_file("opened.txt"), "1|" + to_std(c.opened) + "|");
	}

	// A relative path is resolved against the working folder.
	const String previous = platform->get_working_dir();
	ASSERT_EQ(platform->set_working_dir(dir), OK);
	DirAccess::remove_absolute(record);
	EXPECT_EQ(platform->shell_show_in_file_manager("plain.txt"), OK);
	const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
	while (!file_exists("opened.txt") && std::chrono::steady_clock::now() < deadline) {
		std::this_thread::yield();
	}
	platform->set_working_dir(previous);
	EXPECT_EQ(read_file("opened.txt"), "1|" + to_std(dir) + "|");

	EXPECT_EQ(platform->shell_show_in_file_manager(""), ERR_INVALID_PARAMETER);
	platform->set_desktop_opener("xdg-open");
}
#endif

TEST_F(SettingsTest, OsNewBindingsCarryTheirDefaults) {
	const struct {
		const char *name;
		Vector<Variant> defaults;
	} cases[] = {
		{ "get_connected_midi_inputs", {} },
		{ "open_midi_inputs", {} },
		{ "close_midi_inputs", {} },
		{ "get_system_font_path_for_text", { String(), String(), 400, 100, false } },
		{ "shell_show_in_file_manager", { true } },
		{ "get_keycode_string", {} },
		{ "is_keycode_unicode", {} },
		{ "find_keycode_from_string", {} },
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(c.name);
		MethodBind *bind = ClassDB::get_method("OS", c.name);
		ASSERT_NE(bind, nullptr);
		EXPECT_EQ(bind->get_default_arguments(), c.defaults);
	}
}

TEST_F(SettingsTest, OsEnumerationsAndPropertyDefaults) {
	const struct {
		const char *enumeration;
		const char *constant;
		int64_t value;
	} constants[] = {
		{ "RenderingDriver", "RENDERING_DRIVER_VULKAN", 0 },
		{ "RenderingDriver", "RENDERING_DRIVER_METAL", 3 },
		{ "SystemDir", "SYSTEM_DIR_DESKTOP", 0 },
		{ "SystemDir", "SYSTEM_DIR_RINGTONES", 7 },
		{ "StdHandleType", "STD_HANDLE_UNKNOWN", 4 },
	};
	for (const auto &c : constants) {
		SCOPED_TRACE(c.constant);
		bool found = false;
		EXPECT_EQ(ClassDB::get_integer_constant("OS", c.constant, &found), c.value);
		EXPECT_TRUE(found);
		EXPECT_EQ(ClassDB::get_integer_constant_enum("OS", c.constant), StringName(c.enumeration));
	}
	// The defaults of a class the engine keeps a singleton of are read from
	// that singleton, which stays in place (a temporary second instance
	// would leave the class without one).
	CoreBind::OS *const os = CoreBind::OS::get_singleton();
	ASSERT_NE(os, nullptr);
	bool valid = false;
	EXPECT_EQ(int64_t(ClassDB::get_property_default_value("OS", "low_processor_usage_mode_sleep_usec", &valid)), 6900);
	EXPECT_TRUE(valid);
	EXPECT_FALSE(bool(ClassDB::get_property_default_value("OS", "low_processor_usage_mode", &valid)));
	EXPECT_TRUE(valid);
	EXPECT_EQ(CoreBind::OS::get_singleton(), os);
}

#ifndef _WIN32
// fontconfig's own configuration package brings at least one font (DejaVu),
// so a Latin text always finds a file.
TEST_F(SettingsTest, OsSystemFontPathForText) {
	CoreBind::OS *os = CoreBind::OS::get_singleton();
	const PackedStringArray latin = os->get_system_font_path_for_text("sans-serif", "Hello");
	ASSERT_EQ(latin.size(), 1);
	EXPECT_TRUE(FileAccess::exists(latin[0])) << to_std(latin[0]);

	// Through the binding, with every default, the same answer.
	const PackedStringArray bound = os->call("get_system_font_path_for_text", String("sans-serif"), String("Hello"));
	EXPECT_EQ(bound, latin);

	const struct {
		const char *font;
		String text;
		const char *locale;
	} nothing[] = {
		{ "sans-serif", String(), "" },
		// A private-use code point of the last plane: no font draws it.
		{ "sans-serif", String(U"\U0010FFFD"), "" },
	};
	for (const auto &c : nothing) {
		SCOPED_TRACE(to_std(c.text));
		EXPECT_EQ(os->get_system_font_path_for_text(c.font, c.text, c.locale).size(), 0);
	}

	// Out-of-range weights and stretches, an unknown family and a locale
	// still give a drawable file rather than a failure.
	const PackedStringArray odd = os->get_system_font_path_for_text("No Such Family", "Hello", "en_US", "Latn", 5000, -3, true);
	ASSERT_EQ(odd.size(), 1);
	EXPECT_TRUE(FileAccess::exists(odd[0]));
}
#endif
