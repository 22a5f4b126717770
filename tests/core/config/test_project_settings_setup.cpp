// Start-up: a project folder or a pack named after the executable, the
// order in which settings sources win, and packs mounted later.

#include "config_test_env.h"

#include "core/io/compression.h"
#include "core/io/file_access.h"
#include "core/io/pck_packer.h"
#include "core/io/file_access_pack.h"
#include "test_support/error_capture.h"

namespace {

Vector<uint8_t> bytes_of(const char *p_text) {
	Vector<uint8_t> bytes;
	const CharString utf8 = String::utf8(p_text).utf8();
	bytes.resize(utf8.length());
	memcpy(bytes.ptrw(), utf8.get_data(), utf8.length());
	return bytes;
}

} // namespace

TEST_F(SettingsTest, SetupFindsTheProjectFolderAndAppliesOverrides) {
	write_file("project.vexlo", "config_version=5\n[application]\nconfig/name=\"Folder\"\nrun/max_fps=30\n[game]\nlevel=1\nfrom_override=0\n");
	write_file("override.cfg", "[game]\nfrom_override=1\n");
	ASSERT_EQ(ps->setup(dir, String()), OK);
	EXPECT_TRUE(ps->is_loaded());
	EXPECT_EQ(to_std(ps->get_resource_path()), to_std(dir));
	EXPECT_EQ(to_std(ps->get_setting("application/config/name")), "Folder");
	EXPECT_EQ(int(ps->get_setting("game/from_override")), 1);
	EXPECT_EQ(to_std(ps->get_data_folder_name()), ".vexlo");
	// Files reach the project through "res://" now.
	EXPECT_TRUE(FileAccess::exists("res://override.cfg"));
}

TEST_F(SettingsTest, SetupRefusesANewerConfigVersion) {
	write_file("project.vexlo", "config_version=6\n");
	ErrorCapture capture;
	EXPECT_EQ(ps->setup(dir, String()), ERR_FILE_CANT_OPEN);
	EXPECT_FALSE(ps->is_loaded());
	EXPECT_TRUE(capture.contains("is from a more recent and incompatible version of the engine"));
	EXPECT_TRUE(capture.contains("Couldn't load file '" + to_std(path("project.vexlo")) + "', error code 12."));
}

TEST_F(SettingsTest, SetupWithoutProjectFileLeavesTheFolderAndFails) {
	ErrorCapture capture;
	EXPECT_EQ(ps->setup(dir, String()), ERR_FILE_NOT_FOUND);
	EXPECT_FALSE(ps->is_loaded());
	EXPECT_EQ(to_std(ps->get_resource_path()), to_std(dir));
	EXPECT_TRUE(capture.empty());
}

TEST_F(SettingsTest, DisabledOverrideAndHiddenDataFolderSwitches) {
	write_file("project.vexlo", "[application]\nconfig/disable_project_settings_override=true\nconfig/use_hidden_project_data_directory=false\n[game]\nv=0\n");
	write_file("override.cfg", "[game]\nv=1\n");
	ASSERT_EQ(ps->setup(dir, String()), OK);
	EXPECT_EQ(int(ps->get_setting("game/v")), 0);
	EXPECT_EQ(to_std(ps->get_data_folder_name()), "vexlo");
	EXPECT_EQ(to_std(ps->get_data_folder_path()), "res://vexlo");
}

TEST_F(SettingsTest, CompatibilityRewriteFollowsTheFirstVersionFeature) {
	struct Case {
		const char *features;
		bool parented;
	};
	const Case cases[] = {
		{ "PackedStringArray(\"4.4\")", true },
		{ "PackedStringArray(\"4.6\")", false },
		{ "PackedStringArray(\"5.0\")", false },
		{ "PackedStringArray(\"Forward Plus\", \"4.2\")", true },
		{ "PackedStringArray(\"1.2.3\", \"4.6\")", false },
	};
	for (const Case &c : cases) {
		ps->set_setting("animation/compatibility/default_parent_skeleton_in_mesh_instance_3d", false);
		write_file("project.vexlo", std::string("[application]\nconfig/features=") + c.features + "\n");
		ASSERT_EQ(ps->_load_settings_text(path("project.vexlo")), OK);
		// The rewrite belongs to the text-or-binary step of setup.
		ASSERT_EQ(ps->setup(dir, String()), OK) << c.features;
		EXPECT_EQ(bool(ps->get_setting("animation/compatibility/default_parent_skeleton_in_mesh_instance_3d")), c.parented) << c.features;
	}
}

TEST_F(SettingsTest, BinaryProjectFileWinsAndSkipsTheRewrite) {
	write_file("project.vexlo", "[application]\nconfig/name=\"Text\"\n");
	ps->set_setting("application/config/name", "Binary");
	PackedStringArray features;
	features.push_back("4.4");
	ps->set_setting("application/config/features", features);
	ASSERT_EQ(ps->save_custom(path("project.binary")), OK);
	ps->set_setting("application/config/name", "");
	ps->set_setting("application/config/features", PackedStringArray());

	ASSERT_EQ(ps->setup(dir, String()), OK);
	EXPECT_EQ(to_std(ps->get_setting("application/config/name")), "Binary");
	EXPECT_FALSE(bool(ps->get_setting("animation/compatibility/default_parent_skeleton_in_mesh_instance_3d")));
}

TEST_F(SettingsTest, PackNamedAfterTheExecutableIsMountedAndOverridesLayer) {
	Ref<PCKPacker> packer;
	packer.instantiate();
	ASSERT_EQ(packer->pck_start(path("game.pck")), OK);
	ASSERT_EQ(packer->add_file_from_buffer("res://project.vexlo", bytes_of("config_version=5\n[game]\nsource=\"pack\"\nlayer=0\nbeside=0\n")), OK);
	ASSERT_EQ(packer->add_file_from_buffer("res://override.cfg", bytes_of("[game]\nlayer=1\nbeside=1\n")), OK);
	ASSERT_EQ(packer->flush(), OK);
	write_file("game", "not a pack");
	write_file("override.cfg", "[game]\nbeside=2\n");
	config_test_set_executable(path("game"));

	ASSERT_EQ(ps->setup(".", String()), OK);
	EXPECT_TRUE(ps->is_pack_mounted());
	EXPECT_TRUE(ps->get_resource_path().is_empty());
	EXPECT_EQ(to_std(ps->get_setting("game/source")), "pack");
	EXPECT_EQ(int(ps->get_setting("game/layer")), 1);
	// The file beside the executable comes last and wins.
	EXPECT_EQ(int(ps->get_setting("game/beside")), 2);
	// Without a project folder, "res://" is stripped.
	EXPECT_EQ(to_std(ps->globalize_path("res://x")), "x");
	EXPECT_EQ(to_std(ps->localize_path("/abs/x")), "/abs/x");
}

TEST_F(SettingsTest, LoadResourcePackRefusesTheResourceRoot) {
	EXPECT_FALSE(ps->load_resource_pack("res://"));
	EXPECT_FALSE(ps->is_pack_mounted());
	EXPECT_FALSE(ps->load_resource_pack(path("missing.pck")));
}

TEST_F(SettingsTest, SetupCopiesTheCompressionSettings) {
	write_file("project.vexlo", "[compression]\nformats/zstd/compression_level=9\nformats/zlib/compression_level=4\n");
	const int zstd = Compression::zstd_level;
	const int zlib = Compression::zlib_level;
	ASSERT_EQ(ps->setup(dir, String()), OK);
	EXPECT_EQ(Compression::zstd_level, 9);
	EXPECT_EQ(Compression::zlib_level, 4);
	Compression::zstd_level = zstd;
	Compression::zlib_level = zlib;
}
