#include "core/io/rotated_file_logger.h"

#include "core/io/dir_access.h"
#include "core/os/memory.h"
#include "core/os/time.h"
#include "core/templates/rb_set.h"

#include <cstdio>

RotatedFileLogger::RotatedFileLogger(const String &p_base_path, int p_max_files) :
		base_path(p_base_path.simplify_path()),
		max_files(p_max_files > 0 ? p_max_files : 1) {
	rotate_file();
}

RotatedFileLogger::~RotatedFileLogger() {
	file = Ref<FileAccess>();
}

void RotatedFileLogger::remove_old_backups() {
	const String prefix = base_path.get_file().get_basename();
	const String extension = base_path.get_extension();
	Ref<DirAccess> da = DirAccess::open(base_path.get_base_dir());
	if (da.is_null()) {
		return;
	}

	// Stamps sort in time order, so the first names are the oldest.
	RBSet<String> backups;
	da->list_dir_begin();
	for (String name = da->get_next_entry(); !name.is_empty(); name = da->get_next_entry()) {
		if (!da->current_is_dir() && name.begins_with(prefix) && name.get_extension() == extension && name != base_path.get_file()) {
			backups.insert(name);
		}
	}
	da->list_dir_end();

	const int keep = max_files - 1;
	int excess = backups.size() - keep;
	for (const String &name : backups) {
		if (excess-- <= 0) {
			break;
		}
		da->remove(name);
	}
}

void RotatedFileLogger::rotate_file() {
	file = Ref<FileAccess>();

	if (FileAccess::exists(base_path)) {
		if (max_files > 1) {
			const String stamp = Time::get_singleton() ? Time::get_singleton()->get_datetime_string_from_system().replace(":", ".") : String();
			String backup_name = base_path.get_basename() + stamp;
			if (!base_path.get_extension().is_empty()) {
				backup_name += "." + base_path.get_extension();
			}
			Ref<DirAccess> da = DirAccess::open(base_path.get_base_dir());
			if (da.is_valid()) {
				da->copy(base_path, backup_name);
			}
			remove_old_backups();
		}
	} else {
		Ref<DirAccess> da = DirAccess::create(DirAccess::ACCESS_USERDATA);
		if (da.is_valid()) {
			da->make_dir_recursive(base_path.get_base_dir());
		}
	}

	file = FileAccess::open(base_path, FileAccess::WRITE);
	ERR_FAIL_COND_MSG(file.is_null(), "Failed to open log file for writing: " + base_path);
}

void RotatedFileLogger::logv(const char *p_format, va_list p_list, bool p_err) {
	if (!should_log(p_err) || file.is_null()) {
		return;
	}

	constexpr int STATIC_BUF_SIZE = 512;
	char static_buf[STATIC_BUF_SIZE];
	char *buf = static_buf;
	// The first pass consumes its argument list; a longer text is
	// formatted again from a fresh copy.
	va_list list_copy;
	va_copy(list_copy, p_list);
	int len = vsnprintf(buf, STATIC_BUF_SIZE, p_format, p_list);
	if (len < 0) {
		va_end(list_copy);
		return;
	}
	if (len >= STATIC_BUF_SIZE) {
		buf = static_cast<char *>(memalloc(size_t(len) + 1));
		len = vsnprintf(buf, size_t(len) + 1, p_format, list_copy);
		if (len < 0) {
			len = 0;
		}
	}
	va_end(list_copy);

	// Colour codes are for terminals, not for the file.
	len = int(strip_ansi_escapes(buf, size_t(len)));
	const String text = String::utf8(buf, len);
	if (buf != static_buf) {
		memfree(buf);
	}

	MutexLock guard(write_lock);
	file->store_string(text);
	if (p_err || flush_stdout_on_print) {
		file->flush();
	}
}
