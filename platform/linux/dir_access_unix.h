#pragma once

// DirAccess over POSIX: readdir listings, statvfs free space, symbolic
// links. Each accessor keeps its own absolute current folder; nothing
// changes the process's working folder.

#include "core/io/dir_access.h"

#include <dirent.h>

class DirAccessUnix : public DirAccess {
	VXCLASS(DirAccessUnix, DirAccess);

	DIR *dir_stream = nullptr;
	bool _cisdir = false;
	bool _cishidden = false;
	String current_dir;
	// What a relative "res://" path is anchored to: the working folder when
	// the accessor was made (the project folder in this build).
	String base_dir;

	// The absolute file-system path of p_path: prefixes resolved, relative
	// paths taken from the current folder.
	String _abs(const String &p_path) const;

public:
	Error list_dir_begin() override;
	String get_next_entry() override;
	bool current_is_dir() const override { return _cisdir; }
	bool current_is_hidden() const override { return _cishidden; }
	void list_dir_end() override;

	int get_drive_count() override { return 0; }
	String get_drive_name(int p_drive) override { return String(); }

	Error change_dir(const String &p_dir) override;
	String get_current_dir(bool p_include_drive = true) const override;
	Error make_dir(const String &p_dir) override;

	bool file_exists(const String &p_file) override;
	bool dir_exists(const String &p_dir) override;
	uint64_t get_space_left() override;

	Error rename(const String &p_path, const String &p_new_path) override;
	Error remove(const String &p_path) override;

	bool is_link(const String &p_file) override;
	String read_link(const String &p_file) override;
	Error create_link(const String &p_source, const String &p_target) override;

	String get_filesystem_type() const override { return String(); }
	bool is_equivalent(const String &p_path_a, const String &p_path_b) const override;

	static Ref<DirAccess> create() { return Ref<DirAccess>(memnew(DirAccessUnix)); }

	DirAccessUnix();
	~DirAccessUnix() override;
};

// Fills the file and folder factory tables with this platform's accessors.
void register_unix_file_access();
