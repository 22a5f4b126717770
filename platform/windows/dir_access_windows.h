#pragma once

// DirAccess on Windows. Each accessor keeps its own current folder in system
// form; the process's working folder is set only for a moment, under the
// global lock, to let the system validate and normalise a change of folder.
// Accessors of "res://" and "user://" are held inside their root folder.

#include "core/io/dir_access.h"
#include "core/templates/vector.h"

class DirAccessWindows : public DirAccess {
	VXCLASS(DirAccessWindows, DirAccess);

public:
	struct DriveEntry {
		String drive; // "C:"
		String label; // Volume label, "<network>" for a remote drive.
	};

private:
	struct FindState; // Keeps <windows.h> out of this header.
	FindState *find_state = nullptr;
	String current_directory; // System form, as the system reports it.
	Vector<DriveEntry> drives;
	bool entry_is_dir = false;
	bool entry_is_hidden = false;

	void update_drives();
	String get_root_path() const { return _get_root_path(); }
	String confinement_root() const;

public:
	String resolve_path(const String &p_path) const override;

	Error list_dir_begin() override;
	String get_next_entry() override;
	bool current_is_dir() const override { return entry_is_dir; }
	bool current_is_hidden() const override { return entry_is_hidden; }
	void list_dir_end() override;

	int get_drive_count() override;
	String get_drive_name(int p_drive) override;
	String get_drive_label(int p_drive) override;

	Error change_dir(const String &p_dir) override;
	String get_current_dir(bool p_include_drive = true) const override;
	Error make_dir(const String &p_dir) override;

	bool file_exists(const String &p_file) override;
	bool dir_exists(const String &p_dir) override;
	uint64_t get_space_left() override;

	Error rename(const String &p_from, const String &p_to) override;
	Error remove(const String &p_name) override;

	bool is_link(const String &p_file) override;
	String read_link(const String &p_file) override;
	Error create_link(const String &p_source, const String &p_target) override;

	String get_filesystem_type() const override;
	bool is_case_sensitive(const String &p_path) const override;
	bool is_equivalent(const String &p_path_a, const String &p_path_b) const override;

	static Ref<DirAccess> create() { return Ref<DirAccess>(memnew(DirAccessWindows)); }

	DirAccessWindows();
	~DirAccessWindows() override;
};
