#pragma once

// The engine's one interface to folders. Implementations supply listing,
// moving between folders and single-folder operations; the base builds
// recursive creation, file and tree copies, recursive removal and temporary
// folders on top of them. The path prefix ("res://", "user://", plain) picks
// the implementation through a table of factories.

#include "core/error/error_list.h"
#include "core/object/ref_counted.h"
#include "core/string/ustring.h"

class DirAccess : public RefCounted {
	VXCLASS(DirAccess, RefCounted);

public:
	enum AccessType : int32_t {
		ACCESS_RESOURCES,
		ACCESS_USERDATA,
		ACCESS_FILESYSTEM,
		ACCESS_MAX,
	};

	typedef Ref<DirAccess> (*CreateFunc)();

private:
	AccessType _access_type = ACCESS_FILESYSTEM;
	bool include_navigational = false;
	bool include_hidden = false;
	bool is_temp = false;
	bool keep_temp = false;
	String temp_path;

	static inline CreateFunc create_func[ACCESS_MAX] = {};

	Error _copy_dir(Ref<DirAccess> &p_target_da, const String &p_to, int p_chmod_flags, bool p_copy_links);
	void _delete_temp();

	// Script-facing forms (dir_access_bind.cpp).
	static Variant _open_bind(const String &p_path);
	static Variant _create_temp_bind(const String &p_prefix, bool p_keep);
	static Error _get_open_error_bind();
	PackedStringArray _get_contents(bool p_directories);
	static PackedStringArray _get_contents_at(const String &p_path, bool p_directories);
	static PackedStringArray _get_files_at(const String &p_path) { return _get_contents_at(p_path, false); }
	static PackedStringArray _get_directories_at(const String &p_path) { return _get_contents_at(p_path, true); }
	Error _copy_bind(const String &p_from, const String &p_to, int p_chmod_flags) { return copy(p_from, p_to, p_chmod_flags); }
	Error _make_dir_recursive_bind(const String &p_dir) { return make_dir_recursive(p_dir); }
	bool _current_is_dir_bind() const { return current_is_dir(); }
	String _get_current_dir_bind(bool p_include_drive) const { return get_current_dir(p_include_drive); }

protected:
	static void _bind_methods();
	String _get_root_path() const;
	virtual String _get_root_string() const;

public:
	virtual String resolve_path(const String &p_path) const;

	virtual Error list_dir_begin() = 0;
	virtual String get_next_entry() = 0;
	virtual bool current_is_dir() const = 0;
	virtual bool current_is_hidden() const = 0;
	virtual void list_dir_end() = 0;

	virtual int get_drive_count() = 0;
	virtual String get_drive_name(int p_drive) = 0;
	virtual String get_drive_label(int p_drive) { return String(); }
	virtual int get_current_drive();
	virtual bool drives_are_shortcuts() { return false; }

	virtual Error change_dir(const String &p_dir) = 0;
	virtual String get_current_dir(bool p_include_drive = true) const = 0;
	virtual Error make_dir(const String &p_dir) = 0;
	virtual Error make_dir_recursive(const String &p_dir);
	virtual Error remove_contents_recursive();

	virtual bool file_exists(const String &p_file) = 0;
	virtual bool dir_exists(const String &p_dir) = 0;
	virtual bool is_readable(const String &p_dir) { return true; }
	virtual bool is_writable(const String &p_dir) { return true; }
	virtual uint64_t get_space_left() = 0;

	// Copies one file. The two paths are compared as files, not as strings:
	// a source and destination that name the same file (hard links, "./x"
	// and "x") would otherwise truncate the source before reading it.
	virtual Error copy(const String &p_from, const String &p_to, int p_chmod_flags = -1);
	virtual Error rename(const String &p_from, const String &p_to) = 0;
	virtual Error remove(const String &p_name) = 0;

	virtual bool is_link(const String &p_file) = 0;
	virtual String read_link(const String &p_file) = 0;
	virtual Error create_link(const String &p_source, const String &p_target) = 0;

	virtual String get_filesystem_type() const = 0;
	virtual bool is_case_sensitive(const String &p_path) const { return true; }
	virtual bool is_bundle(const String &p_file) const { return false; }
	// Whether two paths name the same file or folder; implementations that
	// can ask the system (device and inode) answer better than string
	// equality.
	virtual bool is_equivalent(const String &p_path_a, const String &p_path_b) const { return p_path_a == p_path_b; }

	String get_root_prefix() const;
	AccessType get_access_type() const { return _access_type; }
	void set_access_type(AccessType p_access) { _access_type = p_access; }
	String get_root_folder() const;
	// The path made absolute against this accessor's current folder and
	// simplified; no prefix is resolved.
	String get_full_path_of(const String &p_path) const;

	Error copy_dir(const String &p_from, String p_to, int p_chmod_flags = -1, bool p_copy_links = false);

	// Filtered listing: skips "." and ".." and hidden entries unless asked.
	String get_next();
	PackedStringArray get_files() { return _get_contents(false); }
	PackedStringArray get_directories() { return _get_contents(true); }
	void set_include_navigational(bool p_enable) { include_navigational = p_enable; }
	bool get_include_navigational() const { return include_navigational; }
	void set_include_hidden(bool p_enable) { include_hidden = p_enable; }
	bool get_include_hidden() const { return include_hidden; }

	static Ref<DirAccess> create(AccessType p_access);
	static Ref<DirAccess> create_for_path(const String &p_path);
	static Ref<DirAccess> open(const String &p_path, Error *r_error = nullptr);
	static bool exists(const String &p_dir);
	static String get_full_path(const String &p_path, AccessType p_access);
	static Ref<DirAccess> create_temp(const String &p_prefix = "", bool p_keep = false, Error *r_error = nullptr);
	static void make_default(AccessType p_access, CreateFunc p_func);
	static CreateFunc get_create_func(AccessType p_access);
	static Error get_open_error();

	static Error make_dir_absolute(const String &p_dir);
	static Error make_dir_recursive_absolute(const String &p_dir);
	static bool dir_exists_absolute(const String &p_dir);
	static Error copy_absolute(const String &p_from, const String &p_to, int p_chmod_flags = -1);
	static Error rename_absolute(const String &p_from, const String &p_to);
	static Error remove_absolute(const String &p_path);

	~DirAccess() override;
};
