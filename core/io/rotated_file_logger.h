#pragma once

// A log file that keeps the previous runs: at start the existing file is
// copied to a time-stamped backup beside it, backups beyond the limit are
// removed (oldest first), and this run writes a fresh file.

#include "core/io/file_access.h"
#include "core/os/logger.h"
#include "core/os/mutex.h"
#include "core/string/ustring.h"

class RotatedFileLogger : public Logger {
	String base_path;
	int max_files = 1;
	Ref<FileAccess> file;
	// Messages arrive on any thread; one write at a time keeps lines whole.
	BinaryMutex write_lock;

	void rotate_file();
	void remove_old_backups();

public:
	void logv(const char *p_format, va_list p_list, bool p_err) override _PRINTF_FORMAT_ATTRIBUTE_2_0;
	bool is_open() const { return file.is_valid(); }

	RotatedFileLogger(const String &p_base_path, int p_max_files = 10);
	~RotatedFileLogger() override;
};
