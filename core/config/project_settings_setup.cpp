// Start-up: find the game's pack (beside or inside the executable) or its
// project folder, mount it as "res://", read the settings files and the
// override files in the order in which they win, and mount further packs
// at run time.

#include "core/config/project_settings.h"

#include "core/error/error_macros.h"
#include "core/io/compression.h"
#include "core/io/dir_access.h"
#include "core/io/file_access_pack.h"
#include "core/io/resource_uid.h"
#include "core/os/os.h"

namespace {

const char *const TEXT_SETTINGS = "project.vexlo";
const char *const BINARY_SETTINGS = "project.binary";
const char *const OVERRIDE_FILE = "override.cfg";
const char *const PACK_EXTENSION = ".pck";

} // namespace

bool ProjectSettings::_override_disabled() const {
	return bool(get_setting_with_override("application/config/disable_project_settings_override"));
}

Error ProjectSettings::setup(const String &p_path, const String &p_main_pack, bool p_upwards, bool p_ignore_override) {
	const Error err = _setup(p_path, p_main_pack, p_upwards, p_ignore_override);
	if (err == OK && !p_ignore_override && !_override_disabled()) {
		const String custom_settings = get_setting_with_override("application/config/project_settings_override");
		if (!custom_settings.is_empty()) {
			_load_settings_text(custom_settings);
		}
	}

	// Derived whatever the result, so a failed start-up still reports with
	// sound values.
	data_folder_name = bool(get_setting_with_override("application/config/use_hidden_project_data_directory")) ? ".vexlo" : "vexlo";
	Compression::zstd_long_distance_matching = get_setting_with_override("compression/formats/zstd/long_distance_matching");
	Compression::zstd_level = get_setting_with_override("compression/formats/zstd/compression_level");
	Compression::zstd_window_log_size = get_setting_with_override("compression/formats/zstd/window_log_size");
	Compression::zlib_level = get_setting_with_override("compression/formats/zlib/compression_level");
	Compression::gzip_level = get_setting_with_override("compression/formats/gzip/compression_level");

	read_scene_groups_cache();
	loaded = err == OK;
	return err;
}

Error ProjectSettings::_setup(const String &p_path, const String &p_main_pack, bool p_upwards, bool p_ignore_override) {
	(void)p_upwards; // Only the given folder is searched.
	const String res_text = String("res://") + TEXT_SETTINGS;
	const String res_binary = String("res://") + BINARY_SETTINGS;
	const String res_override = String("res://") + OVERRIDE_FILE;

	if (!resource_path.is_empty()) {
		resource_path = resource_path.replace("\\", "/");
		if (resource_path.ends_with("/")) {
			resource_path = resource_path.substr(0, resource_path.length() - 1);
		}
	}

	if (!p_main_pack.is_empty()) {
		const bool ok = mount_resource_pack(p_main_pack, false, 0, true);
		ERR_FAIL_COND_V_MSG(!ok, ERR_CANT_OPEN, vformat("Cannot open resource pack '%s'.", p_main_pack));
		const Error err = _load_settings_text_or_binary(res_text, res_binary);
		if (err != OK || p_ignore_override) {
			return err;
		}
		if (!_override_disabled()) {
			_load_settings_text(p_main_pack.get_base_dir().path_join(OVERRIDE_FILE));
		}
		return OK;
	}

	const String exec_path = OS::get_singleton() ? OS::get_singleton()->get_executable_path().replace("\\", "/") : String();
	if (!exec_path.is_empty()) {
		// The pack embedded in the executable, then one named after it
		// beside it, then in the working folder.
		const String exec_dir = exec_path.get_base_dir();
		const String exec_file = exec_path.get_file();
		const String exec_base = exec_file.get_basename();
		const String candidates[] = {
			exec_path,
			exec_dir.path_join(exec_base + PACK_EXTENSION),
			exec_dir.path_join(exec_file + PACK_EXTENSION),
			exec_base + PACK_EXTENSION,
			exec_file + PACK_EXTENSION,
		};
		for (const String &candidate : candidates) {
			if (!mount_resource_pack(candidate, false, 0, true)) {
				continue;
			}
			// A game running from a pack has no resource path.
			const Error err = _load_settings_text_or_binary(res_text, res_binary);
			if (err == OK && !p_ignore_override && !_override_disabled()) {
				_load_settings_text(res_override);
				_load_settings_text(exec_dir.path_join(OVERRIDE_FILE));
			}
			return err;
		}
	}

	if (!resource_path.is_empty()) {
		const Error err = _load_settings_text_or_binary(res_text, res_binary);
		if (err == OK && !p_ignore_override && !_override_disabled()) {
			_load_settings_text(res_override);
		}
		return err;
	}

	Ref<DirAccess> d = DirAccess::create(DirAccess::ACCESS_FILESYSTEM);
	ERR_FAIL_COND_V_MSG(d.is_null(), ERR_CANT_CREATE, vformat("Cannot create DirAccess for path '%s'.", p_path));
	d->change_dir(p_path);
	const String dir = d->get_current_dir();
	// Set before loading, so "res://" resolves while the files are read.
	resource_path = dir.replace("\\", "/");
	const Error err = _load_settings_text_or_binary(dir.path_join(TEXT_SETTINGS), dir.path_join(BINARY_SETTINGS));
	if (err == OK) {
		if (!p_ignore_override && !_override_disabled()) {
			_load_settings_text(dir.path_join(OVERRIDE_FILE));
		}
		if (resource_path.ends_with("/") && resource_path.length() > 1) {
			resource_path = resource_path.substr(0, resource_path.length() - 1);
		}
	}
	return err;
}

Error ProjectSettings::_load_settings_text_or_binary(const String &p_text_path, const String &p_bin_path) {
	Error err = _load_settings_binary(p_bin_path);
	if (err == OK) {
		return OK;
	}
	if (err != ERR_FILE_NOT_FOUND) {
		ERR_PRINT(vformat("Couldn't load file '%s', error code %d.", p_bin_path, err));
	}

	err = _load_settings_text(p_text_path);
	if (err == ERR_FILE_NOT_FOUND) {
		return err;
	}
	if (err != OK) {
		ERR_PRINT(vformat("Couldn't load file '%s', error code %d.", p_text_path, err));
		return err;
	}

	// Projects last saved by 4.5 or earlier kept skeletons parented by
	// default; the first "major.minor" feature entry says which.
	const Vector<String> features = PackedStringArray(get_setting("application/config/features"));
	for (const String &feature : features) {
		if (!feature.contains(".") || feature.get_slice_count(".") != 2) {
			continue;
		}
		const int major = feature.get_slicec('.', 0).to_int();
		const int minor = feature.get_slicec('.', 1).to_int();
		if (major == 4 && minor <= 5) {
			set_setting("animation/compatibility/default_parent_skeleton_in_mesh_instance_3d", true);
		}
		break;
	}
	return OK;
}

bool ProjectSettings::mount_resource_pack(const String &p_pack, bool p_replace_files, int p_offset, bool p_main_pack) {
	PackedData *packs = PackedData::get_singleton();
	if (!packs || packs->is_disabled() || p_pack == "res://") {
		return false;
	}

	if (!p_main_pack && !pack_mounted && !resource_path.is_empty()) {
		// Keep the project folder's files reachable once other packs are
		// layered on top of it.
		packs->add_pack_source(memnew(PackedSourceDirectory));
		packs->add_pack("res://", false, 0);
		DirAccess::make_default(DirAccess::ACCESS_RESOURCES, &DirAccessPack::create_pack);
		pack_mounted = true;
	}

	if (packs->add_pack(p_pack, p_replace_files, uint64_t(p_offset)) != OK) {
		return false;
	}

	if (loaded) {
		// The new pack may declare global classes and resource ids.
		reload_global_class_list();
		if (ResourceUID::get_singleton()) {
			ResourceUID::get_singleton()->load_from_cache(false);
		}
	}
	if (!pack_mounted) {
		DirAccess::make_default(DirAccess::ACCESS_RESOURCES, &DirAccessPack::create_pack);
		pack_mounted = true;
	}
	return true;
}

bool ProjectSettings::load_resource_pack(const String &p_pack, bool p_replace_files, int p_offset) {
	return mount_resource_pack(p_pack, p_replace_files, p_offset, false);
}
