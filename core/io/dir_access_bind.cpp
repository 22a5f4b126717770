// The script-visible face of DirAccess. Script-facing opens store their
// error as the calling thread's last open error.

#include "core/io/dir_access.h"
#include "core/object/class_db.h"
#include "core/variant/variant.h"

void dir_access_set_open_error(Error p_error);

Variant DirAccess::_open_bind(const String &p_path) {
	Error err = OK;
	Ref<DirAccess> da = open(p_path, &err);
	dir_access_set_open_error(err);
	return err == OK ? Variant(da.ptr()) : Variant();
}

Variant DirAccess::_create_temp_bind(const String &p_prefix, bool p_keep) {
	Error err = OK;
	Ref<DirAccess> da = create_temp(p_prefix, p_keep, &err);
	dir_access_set_open_error(err);
	return err == OK ? Variant(da.ptr()) : Variant();
}

Error DirAccess::_get_open_error_bind() {
	return get_open_error();
}

void DirAccess::_bind_methods() {
	const StringName cls = get_class_static();
	ClassDB::bind_static_method(cls, "open", &DirAccess::_open_bind);
	ClassDB::bind_static_method(cls, "get_open_error", &DirAccess::_get_open_error_bind);
	ClassDB::bind_static_method(cls, "create_temp", &DirAccess::_create_temp_bind, String(), false);

	ClassDB::bind_method("list_dir_begin", &DirAccess::list_dir_begin);
	ClassDB::bind_method("get_next", &DirAccess::get_next);
	ClassDB::bind_method("current_is_dir", &DirAccess::_current_is_dir_bind);
	ClassDB::bind_method("list_dir_end", &DirAccess::list_dir_end);
	ClassDB::bind_method("get_files", &DirAccess::get_files);
	ClassDB::bind_static_method(cls, "get_files_at", &DirAccess::_get_files_at);
	ClassDB::bind_method("get_directories", &DirAccess::get_directories);
	ClassDB::bind_static_method(cls, "get_directories_at", &DirAccess::_get_directories_at);
	ClassDB::bind_method("get_current_drive", &DirAccess::get_current_drive);
	ClassDB::bind_method("change_dir", &DirAccess::change_dir);
	ClassDB::bind_method("get_current_dir", &DirAccess::_get_current_dir_bind, true);
	ClassDB::bind_method("make_dir", &DirAccess::make_dir);
	ClassDB::bind_static_method(cls, "make_dir_absolute", &DirAccess::make_dir_absolute);
	ClassDB::bind_method("make_dir_recursive", &DirAccess::_make_dir_recursive_bind);
	ClassDB::bind_static_method(cls, "make_dir_recursive_absolute", &DirAccess::make_dir_recursive_absolute);
	ClassDB::bind_method("file_exists", &DirAccess::file_exists);
	ClassDB::bind_method("dir_exists", &DirAccess::dir_exists);
	ClassDB::bind_static_method(cls, "dir_exists_absolute", &DirAccess::dir_exists_absolute);
	ClassDB::bind_method("get_space_left", &DirAccess::get_space_left);
	ClassDB::bind_method("copy", &DirAccess::_copy_bind, -1);
	ClassDB::bind_static_method(cls, "copy_absolute", &DirAccess::copy_absolute, -1);
	ClassDB::bind_method("rename", &DirAccess::rename);
	ClassDB::bind_static_method(cls, "rename_absolute", &DirAccess::rename_absolute);
	ClassDB::bind_method("remove", &DirAccess::remove);
	ClassDB::bind_static_method(cls, "remove_absolute", &DirAccess::remove_absolute);
	ClassDB::bind_method("is_link", &DirAccess::is_link);
	ClassDB::bind_method("read_link", &DirAccess::read_link);
	ClassDB::bind_method("create_link", &DirAccess::create_link);
	ClassDB::bind_method("set_include_navigational", &DirAccess::set_include_navigational);
	ClassDB::bind_method("get_include_navigational", &DirAccess::get_include_navigational);
	ClassDB::bind_method("set_include_hidden", &DirAccess::set_include_hidden);
	ClassDB::bind_method("get_include_hidden", &DirAccess::get_include_hidden);
	ClassDB::bind_method("get_filesystem_type", &DirAccess::get_filesystem_type);
	ClassDB::bind_method("is_case_sensitive", &DirAccess::is_case_sensitive);
	ClassDB::bind_method("is_equivalent", &DirAccess::is_equivalent);

	ADD_PROPERTY(PropertyInfo(Variant::BOOL, "include_navigational"), "set_include_navigational", "get_include_navigational");
	ADD_PROPERTY(PropertyInfo(Variant::BOOL, "include_hidden"), "set_include_hidden", "get_include_hidden");
}
