#include "core/io/file_access.h"

#include "core/config/project_settings.h"
#include "core/error/error_macros.h"
#include "core/io/dir_access.h"
#include "core/io/file_access_pack.h"
#include "core/io/io_paths.h"
#include "core/os/os.h"
#include "core/variant/variant.h"

#include <chrono>
#include <ctime>

namespace {

thread_local Error last_file_open_error = OK;

// The per-user data folder "user://" stands for; empty without an OS, which
// makes "user://" paths resolve by dropping the prefix.
String user_data_dir() {
	OS *os = OS::get_singleton();
	return os ? os->get_user_data_dir(String()) : String();
}

} // namespace

String io_user_data_dir() {
	return user_data_dir();
}

String io_temp_dir() {
	OS *os = OS::get_singleton();
	return os ? os->get_temp_dir() : String(".");
}

// A stamp for temporary names: local date and time as 14 digits, then the
// engine's microsecond ticks, so two names made in one second still differ.
String io_temp_stamp() {
	OS *os = OS::get_singleton();
	uint64_t ticks = 0;
	int64_t year = 1970;
	int month = 1, day = 1, hour = 0, minute = 0, second = 0;
	if (os) {
		const OS::DateTimeRecord dt = os->get_datetime(false);
		year = dt.year;
		month = int(dt.month);
		day = dt.day;
		hour = dt.hour;
		minute = dt.minute;
		second = dt.second;
		ticks = os->get_ticks_usec();
	} else {
		const std::time_t now = std::time(nullptr);
		const std::tm *tm = std::gmtime(&now);
		if (tm) {
			year = tm->tm_year + 1900;
			month = tm->tm_mon + 1;
			day = tm->tm_mday;
			hour = tm->tm_hour;
			minute = tm->tm_min;
			second = tm->tm_sec;
		}
		ticks = uint64_t(std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch()).count());
	}
	char buf[64];
	snprintf(buf, sizeof(buf), "%04d%02d%02d%02d%02d%02d", int(year), month, day, hour, minute, second);
	return String(buf) + String::num_uint64(ticks);
}

Ref<FileAccess> FileAccess::create(AccessType p_access) {
	ERR_FAIL_UNSIGNED_INDEX_V(uint32_t(p_access), uint32_t(ACCESS_MAX), Ref<FileAccess>());
	ERR_FAIL_NULL_V(create_func[p_access], Ref<FileAccess>());
	Ref<FileAccess> fa = create_func[p_access]();
	if (fa.is_valid()) {
		fa->_set_access_type(p_access);
	}
	return fa;
}

Ref<FileAccess> FileAccess::create_for_path(const String &p_path) {
	if (p_path.begins_with("res://") || p_path.begins_with("uid://")) {
		return create(ACCESS_RESOURCES);
	}
	if (p_path.begins_with("user://")) {
		return create(ACCESS_USERDATA);
	}
	if (p_path.begins_with("pipe://")) {
		return create(ACCESS_PIPE);
	}
	return create(ACCESS_FILESYSTEM);
}

FileAccess::CreateFunc FileAccess::get_create_func(AccessType p_access) {
	ERR_FAIL_UNSIGNED_INDEX_V(uint32_t(p_access), uint32_t(ACCESS_MAX), nullptr);
	return create_func[p_access];
}

void FileAccess::make_default(AccessType p_access, CreateFunc p_func) {
	ERR_FAIL_UNSIGNED_INDEX(uint32_t(p_access), uint32_t(ACCESS_MAX));
	create_func[p_access] = p_func;
}

String FileAccess::fix_path(const String &p_path) const {
	const String r = p_path.replace("\\", "/");
	switch (access_type) {
		case ACCESS_RESOURCES:
			// The project folder once settings exist; before that (tools,
			// tests) the working folder, so "res://" is dropped.
			if (r.begins_with("res://") && ProjectSettings::get_singleton()) {
				return ProjectSettings::get_singleton()->globalize_path(r);
			}
			if (r.begins_with("res://")) {
				return r.replace("res://", "");
			}
			return r;
		case ACCESS_USERDATA:
			if (r.begins_with("user://")) {
				const String data_dir = user_data_dir();
				if (!data_dir.is_empty()) {
					return r.replace("user:/", data_dir);
				}
				return r.replace("user://", "");
			}
			return r;
		default:
			return r;
	}
}

Ref<FileAccess> FileAccess::open(const String &p_path, int p_mode_flags, Error *r_error) {
	if (!(p_mode_flags & WRITE) && !(p_mode_flags & SKIP_PACK) && PackedData::get_singleton() && !PackedData::get_singleton()->is_disabled()) {
		Ref<FileAccess> packed = PackedData::get_singleton()->try_open_path(p_path);
		if (packed.is_valid()) {
			if (r_error) {
				*r_error = OK;
			}
			return packed;
		}
	}
	Ref<FileAccess> f = create_for_path(p_path);
	if (f.is_null()) {
		if (r_error) {
			*r_error = ERR_CANT_CREATE;
		}
		return Ref<FileAccess>();
	}
	const Error err = f->open_internal(p_path, p_mode_flags & ~SKIP_PACK);
	if (r_error) {
		*r_error = err;
	}
	if (err != OK) {
		return Ref<FileAccess>();
	}
	return f;
}

bool FileAccess::exists(const String &p_name) {
	if (PackedData::get_singleton() && !PackedData::get_singleton()->is_disabled() && PackedData::get_singleton()->has_path(p_name)) {
		return true;
	}
	Ref<FileAccess> f = create_for_path(p_name);
	if (f.is_null()) {
		return false;
	}
	return f->file_exists(p_name);
}

Ref<FileAccess> FileAccess::create_temp(int p_mode_flags, const String &p_prefix, const String &p_extension, bool p_keep, Error *r_error) {
	const String prefix_text = "Error while creating temporary file";
	Error dummy;
	Error &err_out = r_error ? *r_error : dummy;
	if (!p_prefix.is_empty() && !p_prefix.is_valid_filename()) {
		err_out = ERR_FILE_BAD_PATH;
		ERR_FAIL_V_MSG(Ref<FileAccess>(), vformat("%s: \"%s\" is not a valid prefix.", prefix_text, p_prefix));
	}
	if (!p_extension.is_empty() && !p_extension.is_valid_filename()) {
		err_out = ERR_FILE_BAD_PATH;
		ERR_FAIL_V_MSG(Ref<FileAccess>(), vformat("%s: \"%s\" is not a valid extension.", prefix_text, p_extension));
	}
	const String dir = io_temp_dir();
	const String ext = p_extension.trim_prefix(".");
	String path;
	for (uint64_t i = 0;; i++) {
		String name = io_temp_stamp();
		if (i > 0) {
			name += String::num_uint64(i);
		}
		if (!p_prefix.is_empty()) {
			name = p_prefix + "-" + name;
		}
		if (!ext.is_empty()) {
			name += "." + ext;
		}
		path = dir.path_join(name);
		// A name taken by a file or a folder is skipped.
		if (!DirAccess::exists(path) && !FileAccess::exists(path)) {
			break;
		}
	}
	Error err = OK;
	{
		Ref<FileAccess> created = open(path, WRITE, &err);
		if (err != OK) {
			err_out = err;
			ERR_FAIL_V_MSG(Ref<FileAccess>(), vformat("%s: could not create \"%s\".", prefix_text, path));
		}
		created->flush();
	}
	Ref<FileAccess> f = open(path, p_mode_flags, &err);
	if (err != OK) {
		err_out = err;
		ERR_FAIL_V_MSG(Ref<FileAccess>(), vformat("%s: could not open \"%s\".", prefix_text, path));
	}
	f->is_temp_file = true;
	f->temp_keep_after_use = p_keep;
	f->temp_path = f->get_path_absolute();
	err_out = OK;
	return f;
}

Error FileAccess::get_open_error() {
	return last_file_open_error;
}

void FileAccess::set_open_error(Error p_error) {
	last_file_open_error = p_error;
}

FileAccess::~FileAccess() {
	if (is_temp_file && !temp_keep_after_use && !temp_path.is_empty() && exists(temp_path)) {
		DirAccess::remove_absolute(temp_path);
	}
}
