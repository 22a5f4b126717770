// Moving files to the desktop's trash in the freedesktop.org layout that
// file managers share: the file goes to $XDG_DATA_HOME/Trash/files
// (default ~/.local/share/Trash) and a ".trashinfo" record beside it in
// Trash/info says where it came from and when, so file managers can
// restore it.

#include "platform/linux/os_linux.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

String trash_home() {
	const char *data_home = getenv("XDG_DATA_HOME");
	if (data_home && data_home[0] == '/') {
		return String::utf8(data_home).path_join("Trash");
	}
	const char *home = getenv("HOME");
	if (!home || home[0] != '/') {
		return String();
	}
	return String::utf8(home).path_join(".local/share/Trash");
}

bool make_dirs(const String &p_path) {
	String built;
	for (const String &part : p_path.split("/", false)) {
		built += "/" + part;
		if (mkdir(built.utf8().get_data(), 0700) != 0 && errno != EEXIST) {
			return false;
		}
	}
	return true;
}

} // namespace

Error OS_Linux::move_to_trash(const String &p_path) {
	String path = p_path;
	if (path.is_relative_path()) {
		path = get_working_dir().path_join(path);
	}
	path = path.simplify_path();
	if (path.ends_with("/") && path.length() > 1) {
		path = path.substr(0, path.length() - 1);
	}
	struct stat st;
	ERR_FAIL_COND_V_MSG(lstat(path.utf8().get_data(), &st) != 0, ERR_FILE_NOT_FOUND, "File or folder to move to the trash does not exist: '" + path + "'.");

	const String trash = trash_home();
	ERR_FAIL_COND_V_MSG(trash.is_empty(), ERR_UNAVAILABLE, "No home folder to hold the trash.");
	const String files_dir = trash.path_join("files");
	const String info_dir = trash.path_join("info");
	ERR_FAIL_COND_V_MSG(!make_dirs(files_dir) || !make_dirs(info_dir), ERR_CANT_CREATE, "Could not create the trash folders in '" + trash + "'.");

	char stamp[32] = {};
	const time_t now = time(nullptr);
	struct tm local_time;
	localtime_r(&now, &local_time);
	strftime(stamp, sizeof(stamp), "%Y-%m-%dT%H:%M:%S", &local_time);
	const String record = "[Trash Info]\nPath=" + path.uri_encode().replace("%2F", "/") + "\nDeletionDate=" + String(stamp) + "\n";

	// The info record is created exclusively first: it reserves the name,
	// so two trashed files of one name never overwrite each other.
	const String base_name = path.get_file();
	for (int attempt = 1; attempt < 10000; attempt++) {
		const String name = attempt == 1 ? base_name : base_name + "." + itos(attempt);
		const String info_path = info_dir.path_join(name + ".trashinfo");
		const int fd = open(info_path.utf8().get_data(), O_WRONLY | O_CREAT | O_EXCL, 0600);
		if (fd < 0) {
			if (errno == EEXIST) {
				continue;
			}
			ERR_FAIL_V_MSG(ERR_CANT_CREATE, "Could not write the trash record '" + info_path + "'.");
		}
		const CharString bytes = record.utf8();
		const bool written = write(fd, bytes.get_data(), size_t(bytes.length())) == ssize_t(bytes.length());
		close(fd);
		const String target = files_dir.path_join(name);
		if (!written || rename(path.utf8().get_data(), target.utf8().get_data()) != 0) {
			// Another file system, or no right to move it: the file stays
			// where it is and so does no record of it.
			unlink(info_path.utf8().get_data());
			ERR_FAIL_V_MSG(FAILED, "Could not move '" + path + "' to the trash.");
		}
		return OK;
	}
	ERR_FAIL_V_MSG(ERR_ALREADY_EXISTS, "The trash holds too many files named '" + base_name + "'.");
}
