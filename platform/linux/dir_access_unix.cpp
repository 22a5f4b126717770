#include "platform/linux/dir_access_unix.h"

#include "core/error/error_macros.h"
#include "core/io/file_access.h"
#include "core/os/os.h"
#include "platform/linux/file_access_unix.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

void register_unix_file_access() {
	FileAccess::make_default(FileAccess::ACCESS_RESOURCES, &FileAccessUnix::create);
	FileAccess::make_default(FileAccess::ACCESS_USERDATA, &FileAccessUnix::create);
	FileAccess::make_default(FileAccess::ACCESS_FILESYSTEM, &FileAccessUnix::create);
	FileAccess::make_default(FileAccess::ACCESS_PIPE, &FileAccessUnixPipe::create);
	DirAccess::make_default(DirAccess::ACCESS_RESOURCES, &DirAccessUnix::create);
	DirAccess::make_default(DirAccess::ACCESS_USERDATA, &DirAccessUnix::create);
	DirAccess::make_default(DirAccess::ACCESS_FILESYSTEM, &DirAccessUnix::create);
}

DirAccessUnix::DirAccessUnix() {
	char buf[PATH_MAX];
	current_dir = getcwd(buf, sizeof(buf)) ? String::utf8(buf) : String("/");
	base_dir = current_dir;
}

DirAccessUnix::~DirAccessUnix() {
	list_dir_end();
}

String DirAccessUnix::_abs(const String &p_path) const {
	const String given = p_path.replace("\\", "/");
	String p = resolve_path(given);
	if (p.begins_with("res://") || p.begins_with("user://")) {
		p = p.substr(p.find("://") + 3);
	}
	if (p.is_relative_path() && given.contains("://")) {
		p = base_dir.path_join(p);
	} else if (p.is_relative_path()) {
		// A "res://" or "user://" accessor resolves to a relative folder
		// when its root is the working folder: anchor it there.
		p = current_dir.path_join(p);
	}
	return p.simplify_path();
}

Error DirAccessUnix::list_dir_begin() {
	list_dir_end();
	dir_stream = opendir(current_dir.utf8().get_data());
	return dir_stream ? OK : ERR_CANT_OPEN;
}

String DirAccessUnix::get_next_entry() {
	if (!dir_stream) {
		return String();
	}
	dirent *entry = readdir(dir_stream);
	if (!entry) {
		list_dir_end();
		return String();
	}
	const String fname = String::utf8(entry->d_name);
	_cishidden = fname != "." && fname != ".." && fname.begins_with(".");
	if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) {
		// Links (and file systems without types) are asked through stat,
		// so a link to a folder lists as a folder.
		struct stat st = {};
		_cisdir = stat(current_dir.path_join(fname).utf8().get_data(), &st) == 0 && S_ISDIR(st.st_mode);
	} else {
		_cisdir = entry->d_type == DT_DIR;
	}
	return fname;
}

void DirAccessUnix::list_dir_end() {
	if (dir_stream) {
		closedir(dir_stream);
	}
	dir_stream = nullptr;
	_cisdir = false;
}

Error DirAccessUnix::change_dir(const String &p_dir) {
	const String target = _abs(p_dir);
	// "res://" and "user://" accessors stay below their root.
	const AccessType type = get_access_type();
	if (type != ACCESS_FILESYSTEM) {
		const String root = _abs(get_root_prefix());
		if (target != root && !target.begins_with(root.ends_with("/") ? root : root + "/")) {
			return ERR_INVALID_PARAMETER;
		}
	}
	struct stat st = {};
	if (stat(target.utf8().get_data(), &st) != 0 || !S_ISDIR(st.st_mode)) {
		return ERR_INVALID_PARAMETER;
	}
	current_dir = target;
	return OK;
}

String DirAccessUnix::get_current_dir(bool p_include_drive) const {
	const AccessType type = get_access_type();
	if (type != ACCESS_FILESYSTEM) {
		const String root = _abs(get_root_prefix());
		if (current_dir.begins_with(root)) {
			return get_root_prefix() + current_dir.substr(root.length()).trim_prefix("/");
		}
	}
	return current_dir;
}

Error DirAccessUnix::make_dir(const String &p_dir) {
	const String p = _abs(p_dir);
	if (mkdir(p.utf8().get_data(), 0777) == 0) {
		return OK;
	}
	return errno == EEXIST ? ERR_ALREADY_EXISTS : ERR_CANT_CREATE;
}

bool DirAccessUnix::file_exists(const String &p_file) {
	struct stat st = {};
	return stat(_abs(p_file).utf8().get_data(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool DirAccessUnix::dir_exists(const String &p_dir) {
	struct stat st = {};
	return stat(_abs(p_dir).utf8().get_data(), &st) == 0 && S_ISDIR(st.st_mode);
}

uint64_t DirAccessUnix::get_space_left() {
	struct statvfs vfs = {};
	if (statvfs(current_dir.utf8().get_data(), &vfs) != 0) {
		return 0;
	}
	return uint64_t(vfs.f_bavail) * uint64_t(vfs.f_frsize);
}

Error DirAccessUnix::rename(const String &p_path, const String &p_new_path) {
	return ::rename(_abs(p_path).utf8().get_data(), _abs(p_new_path).utf8().get_data()) == 0 ? OK : FAILED;
}

Error DirAccessUnix::remove(const String &p_path) {
	const CharString p = _abs(p_path).utf8();
	struct stat st = {};
	if (lstat(p.get_data(), &st) != 0) {
		return FAILED;
	}
	const int r = S_ISDIR(st.st_mode) ? rmdir(p.get_data()) : unlink(p.get_data());
	return r == 0 ? OK : FAILED;
}

bool DirAccessUnix::is_link(const String &p_file) {
	struct stat st = {};
	return lstat(_abs(p_file).utf8().get_data(), &st) == 0 && S_ISLNK(st.st_mode);
}

String DirAccessUnix::read_link(const String &p_file) {
	char buf[PATH_MAX + 1];
	const ssize_t len = readlink(_abs(p_file).utf8().get_data(), buf, PATH_MAX);
	if (len <= 0) {
		return p_file;
	}
	buf[len] = 0;
	return String::utf8(buf);
}

Error DirAccessUnix::create_link(const String &p_source, const String &p_target) {
	// The link's text is kept as given: a relative source stays relative to
	// the link's own folder.
	const String source = p_source.is_relative_path() ? p_source : _abs(p_source);
	return symlink(source.utf8().get_data(), _abs(p_target).utf8().get_data()) == 0 ? OK : FAILED;
}

bool DirAccessUnix::is_equivalent(const String &p_path_a, const String &p_path_b) const {
	struct stat a = {};
	struct stat b = {};
	if (stat(_abs(p_path_a).utf8().get_data(), &a) != 0 || stat(_abs(p_path_b).utf8().get_data(), &b) != 0) {
		return _abs(p_path_a) == _abs(p_path_b);
	}
	return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}
