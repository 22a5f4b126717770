#include "core/io/dir_access.h"

#include "core/config/project_settings.h"
#include "core/error/error_macros.h"
#include "core/io/file_access.h"
#include "core/io/io_paths.h"
#include "core/templates/list.h"
#include "core/variant/variant.h"


namespace {

thread_local Error last_dir_open_error = OK;

} // namespace

String DirAccess::get_root_prefix() const {
	switch (_access_type) {
		case ACCESS_RESOURCES:
			return "res://";
		case ACCESS_USERDATA:
			return "user://";
		default:
			return String();
	}
}

String DirAccess::get_root_folder() const {
	switch (_access_type) {
		case ACCESS_RESOURCES:
			// The project folder; without settings (or for a game running
			// from a pack) the working folder.
			return ProjectSettings::get_singleton() ? ProjectSettings::get_singleton()->get_resource_path() : String();
		case ACCESS_USERDATA:
			return io_user_data_dir();
		default:
			return String();
	}
}

String DirAccess::_get_root_path() const {
	return get_root_folder();
}

String DirAccess::_get_root_string() const {
	return get_root_prefix();
}

String DirAccess::resolve_path(const String &p_path) const {
	const String r = p_path;
	if (_access_type == ACCESS_RESOURCES && r.begins_with("res://")) {
		if (ProjectSettings::get_singleton()) {
			return ProjectSettings::get_singleton()->globalize_path(r);
		}
		return r.substr(6);
	}
	if (_access_type == ACCESS_USERDATA && r.begins_with("user://")) {
		const String data_dir = io_user_data_dir();
		return data_dir.is_empty() ? r.substr(7) : data_dir + r.substr(6);
	}
	return r;
}

int DirAccess::get_current_drive() {
	const String path = get_current_dir().to_lower();
	for (int i = 0; i < get_drive_count(); i++) {
		const String d = get_drive_name(i).to_lower();
		if (path.begins_with(d)) {
			return i;
		}
	}
	return 0;
}

Error DirAccess::make_dir_recursive(const String &p_dir) {
	if (p_dir.is_empty()) {
		return OK;
	}
	String full_dir = p_dir.is_relative_path() ? get_current_dir().path_join(p_dir) : p_dir;
	full_dir = full_dir.replace("\\", "/");

	String base;
	if (full_dir.begins_with("res://")) {
		base = "res://";
	} else if (full_dir.begins_with("user://")) {
		base = "user://";
	} else if (full_dir.begins_with("/")) {
		base = "/";
	} else if (full_dir.contains(":/")) {
		base = full_dir.substr(0, full_dir.find(":/") + 2);
	} else {
		ERR_FAIL_V(ERR_INVALID_PARAMETER);
	}
	const String rest = full_dir.replace_first(base, "").simplify_path();
	const Vector<String> subdirs = rest.split("/");
	String curpath = base;
	for (const String &part : subdirs) {
		curpath = curpath.path_join(part);
		const Error err = make_dir(curpath);
		if (err != OK && err != ERR_ALREADY_EXISTS) {
			ERR_FAIL_V_MSG(err, vformat("Could not create directory: '%s'.", curpath));
		}
	}
	return OK;
}

Error DirAccess::remove_contents_recursive() {
	List<String> dirs;
	List<String> files;
	list_dir_begin();
	String n = get_next_entry();
	while (!n.is_empty()) {
		if (n != "." && n != "..") {
			if (current_is_dir() && !is_link(n)) {
				dirs.push_back(n);
			} else {
				files.push_back(n);
			}
		}
		n = get_next_entry();
	}
	list_dir_end();

	for (const String &d : dirs) {
		Error err = change_dir(d);
		if (err != OK) {
			return err;
		}
		err = remove_contents_recursive();
		if (err != OK) {
			change_dir("..");
			return err;
		}
		err = change_dir("..");
		if (err != OK) {
			return err;
		}
		err = remove(get_current_dir().path_join(d));
		if (err != OK) {
			return err;
		}
	}
	for (const String &f : files) {
		const Error err = remove(get_current_dir().path_join(f));
		if (err != OK) {
			return err;
		}
	}
	return OK;
}

Error DirAccess::copy(const String &p_from, const String &p_to, int p_chmod_flags) {
	ERR_FAIL_COND_V_MSG(p_from == p_to, ERR_INVALID_PARAMETER, "Source and destination path are equal.");
	// Opening the destination truncates it: when both name one file on disk
	// the source would be emptied before it is read.
	ERR_FAIL_COND_V_MSG(file_exists(p_to) && is_equivalent(p_from, p_to), ERR_INVALID_PARAMETER, "Source and destination path are equal.");

	Error err = OK;
	{
		Ref<FileAccess> fsrc = FileAccess::open(p_from, FileAccess::READ, &err);
		ERR_FAIL_COND_V_MSG(err != OK, err, vformat("Failed to open '%s'.", p_from));
		Ref<FileAccess> fdst = FileAccess::open(p_to, FileAccess::WRITE, &err);
		ERR_FAIL_COND_V_MSG(err != OK, err, vformat("Failed to open '%s'.", p_to));

		fsrc->seek_end(0);
		uint64_t size = fsrc->get_position();
		fsrc->seek(0);
		if (size > 0) {
			const uint64_t buffer_size = MIN(size, uint64_t(65536));
			Vector<uint8_t> buffer;
			ERR_FAIL_COND_V(buffer.resize(int64_t(buffer_size)) != OK, ERR_OUT_OF_MEMORY);
			while (size > 0) {
				if (fsrc->get_error() != OK) {
					err = fsrc->get_error();
					break;
				}
				if (fdst->get_error() != OK) {
					err = fdst->get_error();
					break;
				}
				const uint64_t want = MIN(size, buffer_size);
				const uint64_t got = fsrc->get_buffer(buffer.ptrw(), want);
				if (got == 0 || got == uint64_t(-1)) {
					err = FAILED;
					break;
				}
				if (!fdst->store_buffer(buffer.ptr(), got)) {
					err = ERR_FILE_CANT_WRITE;
					break;
				}
				size -= got;
			}
		}
	}
	if (err == OK && p_chmod_flags != -1) {
		const Error perm = FileAccess::set_unix_permissions(p_to, uint32_t(p_chmod_flags));
		if (perm != ERR_UNAVAILABLE) {
			err = perm;
		}
	}
	return err;
}

Error DirAccess::_copy_dir(Ref<DirAccess> &p_target_da, const String &p_to, int p_chmod_flags, bool p_copy_links) {
	List<String> dirs;
	const String curdir = get_current_dir();
	list_dir_begin();
	String n = get_next_entry();
	while (!n.is_empty()) {
		if (n != "." && n != "..") {
			if (p_copy_links && is_link(curdir.path_join(n))) {
				if (p_target_da->create_link(read_link(curdir.path_join(n)), p_to + n) != OK) {
					ERR_PRINT(vformat("Failed to copy symlink \"%s\".", n));
				}
			} else if (current_is_dir()) {
				dirs.push_back(n);
			} else {
				const String rel_path = n;
				if (!rel_path.is_relative_path()) {
					list_dir_end();
					ERR_FAIL_V_MSG(ERR_BUG, vformat("BUG: \"%s\" is not a relative path.", n));
				}
				const Error err = copy(curdir.path_join(n), p_to + rel_path, p_chmod_flags);
				if (err != OK) {
					list_dir_end();
					ERR_FAIL_V_MSG(err, vformat("Failed to copy file \"%s\".", n));
				}
			}
		}
		n = get_next_entry();
	}
	list_dir_end();

	for (const String &rel_path : dirs) {
		const String target_dir = p_to + rel_path;
		if (!p_target_da->dir_exists(target_dir)) {
			const Error err = p_target_da->make_dir(target_dir);
			ERR_FAIL_COND_V_MSG(err != OK, err, vformat("Cannot create directory '%s'.", target_dir));
		}
		Error err = change_dir(rel_path);
		ERR_FAIL_COND_V_MSG(err != OK, err, vformat("Cannot change current directory to '%s'.", rel_path));
		err = _copy_dir(p_target_da, p_to + rel_path + "/", p_chmod_flags, p_copy_links);
		if (err) {
			change_dir("..");
			ERR_FAIL_V_MSG(err, "Failed to copy recursively.");
		}
		err = change_dir("..");
		ERR_FAIL_COND_V_MSG(err != OK, err, "Failed to go back.");
	}
	return OK;
}

Error DirAccess::copy_dir(const String &p_from, String p_to, int p_chmod_flags, bool p_copy_links) {
	ERR_FAIL_COND_V_MSG(!dir_exists(p_from), ERR_FILE_NOT_FOUND, "Source directory doesn't exist.");

	Ref<DirAccess> target_da = DirAccess::create_for_path(p_to);
	ERR_FAIL_COND_V_MSG(target_da.is_null(), ERR_CANT_CREATE, vformat("Cannot create DirAccess for path '%s'.", p_to));

	// A destination inside the source would be copied into itself without
	// end: walk up from the destination (or its nearest existing folder)
	// and refuse when one of its folders is the source.
	{
		const String from_full = get_full_path_of(p_from);
		String probe = target_da->get_full_path_of(p_to);
		while (!probe.is_empty()) {
			if (target_da->dir_exists(probe) && is_equivalent(from_full, probe)) {
				ERR_FAIL_V_MSG(ERR_INVALID_PARAMETER, vformat("Cannot copy directory '%s' into itself ('%s').", p_from, p_to));
			}
			const String parent = probe.get_base_dir();
			if (parent == probe) {
				break;
			}
			probe = parent;
		}
	}

	if (!target_da->dir_exists(p_to)) {
		const Error err = target_da->make_dir_recursive(p_to);
		ERR_FAIL_COND_V_MSG(err != OK, err, vformat("Cannot create directory '%s'.", p_to));
	}
	if (!p_to.ends_with("/")) {
		p_to = p_to + "/";
	}

	const String curdir = get_current_dir();
	change_dir(p_from);
	const Error err = _copy_dir(target_da, p_to, p_chmod_flags, p_copy_links);
	change_dir(curdir);
	return err;
}

String DirAccess::get_full_path_of(const String &p_path) const {
	String p = p_path.replace("\\", "/");
	if (p.is_relative_path()) {
		p = get_current_dir().path_join(p);
	}
	return p.simplify_path();
}

String DirAccess::get_next() {
	String next = get_next_entry();
	while (!next.is_empty() && ((!include_navigational && (next == "." || next == "..")) || (!include_hidden && current_is_hidden()))) {
		next = get_next_entry();
	}
	return next;
}

PackedStringArray DirAccess::_get_contents(bool p_directories) {
	PackedStringArray ret;
	list_dir_begin();
	String s = get_next();
	while (!s.is_empty()) {
		if (current_is_dir() == p_directories) {
			ret.push_back(s);
		}
		s = get_next();
	}
	list_dir_end();
	ret.sort();
	return ret;
}

PackedStringArray DirAccess::_get_contents_at(const String &p_path, bool p_directories) {
	Ref<DirAccess> da = open(p_path);
	if (da.is_null()) {
		return PackedStringArray();
	}
	return da->_get_contents(p_directories);
}

Ref<DirAccess> DirAccess::create(AccessType p_access) {
	ERR_FAIL_UNSIGNED_INDEX_V(uint32_t(p_access), uint32_t(ACCESS_MAX), Ref<DirAccess>());
	if (!create_func[p_access]) {
		return Ref<DirAccess>();
	}
	Ref<DirAccess> da = create_func[p_access]();
	if (da.is_valid()) {
		da->_access_type = p_access;
		if (p_access == ACCESS_RESOURCES) {
			da->change_dir("res://");
		} else if (p_access == ACCESS_USERDATA) {
			da->change_dir("user://");
		}
	}
	return da;
}

Ref<DirAccess> DirAccess::create_for_path(const String &p_path) {
	if (p_path.begins_with("res://")) {
		return create(ACCESS_RESOURCES);
	}
	if (p_path.begins_with("user://")) {
		return create(ACCESS_USERDATA);
	}
	return create(ACCESS_FILESYSTEM);
}

Ref<DirAccess> DirAccess::open(const String &p_path, Error *r_error) {
	Ref<DirAccess> da = create_for_path(p_path);
	ERR_FAIL_COND_V_MSG(da.is_null(), Ref<DirAccess>(), vformat("Cannot create DirAccess for path '%s'.", p_path));
	const Error err = da->change_dir(p_path);
	if (r_error) {
		*r_error = err;
	}
	return err == OK ? da : Ref<DirAccess>();
}

bool DirAccess::exists(const String &p_dir) {
	Ref<DirAccess> da = create_for_path(p_dir);
	return da.is_valid() && da->change_dir(p_dir) == OK;
}

String DirAccess::get_full_path(const String &p_path, AccessType p_access) {
	Ref<DirAccess> d = create(p_access);
	if (d.is_null()) {
		return p_path;
	}
	d->change_dir(p_path);
	return d->get_current_dir();
}

Ref<DirAccess> DirAccess::create_temp(const String &p_prefix, bool p_keep, Error *r_error) {
	const String prefix_text = "Error while creating temporary directory";
	Error dummy;
	Error &err_out = r_error ? *r_error : dummy;
	if (!p_prefix.is_empty() && !p_prefix.is_valid_filename()) {
		err_out = ERR_FILE_BAD_PATH;
		ERR_FAIL_V_MSG(Ref<DirAccess>(), vformat("%s: \"%s\" is not a valid prefix.", prefix_text, p_prefix));
	}
	Ref<DirAccess> da = open(io_temp_dir(), &err_out);
	if (da.is_null()) {
		return Ref<DirAccess>();
	}
	String name;
	for (uint64_t i = 0;; i++) {
		name = io_temp_stamp();
		if (i > 0) {
			name += String::num_uint64(i);
		}
		if (!p_prefix.is_empty()) {
			name = p_prefix + "-" + name;
		}
		if (!name.is_valid_filename()) {
			err_out = ERR_FILE_BAD_PATH;
			return Ref<DirAccess>();
		}
		// Tested inside the temporary folder, where the folder will be made.
		if (!da->dir_exists(name) && !da->file_exists(name)) {
			break;
		}
	}
	Error err = da->make_dir(name);
	if (err != OK) {
		err_out = err;
		ERR_FAIL_V_MSG(Ref<DirAccess>(), vformat("%s: could not create \"%s\".", prefix_text, name));
	}
	err = da->change_dir(name);
	if (err != OK) {
		err_out = err;
		return Ref<DirAccess>();
	}
	da->is_temp = true;
	da->keep_temp = p_keep;
	da->temp_path = da->get_current_dir();
	err_out = OK;
	return da;
}

void DirAccess::_delete_temp() {
	if (!is_temp || keep_temp || !exists(temp_path)) {
		return;
	}
	Ref<DirAccess> da = open(temp_path);
	if (da.is_null()) {
		return;
	}
	if (da->remove_contents_recursive() == OK) {
		remove_absolute(temp_path);
	}
}

DirAccess::~DirAccess() {
	_delete_temp();
}

void DirAccess::make_default(AccessType p_access, CreateFunc p_func) {
	ERR_FAIL_UNSIGNED_INDEX(uint32_t(p_access), uint32_t(ACCESS_MAX));
	create_func[p_access] = p_func;
}

DirAccess::CreateFunc DirAccess::get_create_func(AccessType p_access) {
	ERR_FAIL_UNSIGNED_INDEX_V(uint32_t(p_access), uint32_t(ACCESS_MAX), nullptr);
	return create_func[p_access];
}

Error DirAccess::get_open_error() {
	return last_dir_open_error;
}

// The *_absolute helpers make a throw-away accessor for the path.
Error DirAccess::make_dir_absolute(const String &p_dir) {
	Ref<DirAccess> d = create_for_path(p_dir);
	ERR_FAIL_COND_V(d.is_null(), ERR_CANT_CREATE);
	return d->make_dir(p_dir);
}

Error DirAccess::make_dir_recursive_absolute(const String &p_dir) {
	Ref<DirAccess> d = create_for_path(p_dir);
	ERR_FAIL_COND_V(d.is_null(), ERR_CANT_CREATE);
	return d->make_dir_recursive(p_dir);
}

bool DirAccess::dir_exists_absolute(const String &p_dir) {
	Ref<DirAccess> d = create_for_path(p_dir);
	return d.is_valid() && d->dir_exists(p_dir);
}

Error DirAccess::copy_absolute(const String &p_from, const String &p_to, int p_chmod_flags) {
	Ref<DirAccess> d = create_for_path(p_to);
	ERR_FAIL_COND_V(d.is_null(), ERR_CANT_CREATE);
	return d->copy(p_from, p_to, p_chmod_flags);
}

Error DirAccess::rename_absolute(const String &p_from, const String &p_to) {
	Ref<DirAccess> d = create_for_path(p_from);
	ERR_FAIL_COND_V(d.is_null(), ERR_CANT_CREATE);
	return d->rename(p_from, p_to);
}

Error DirAccess::remove_absolute(const String &p_path) {
	Ref<DirAccess> d = create_for_path(p_path);
	ERR_FAIL_COND_V(d.is_null(), ERR_CANT_CREATE);
	return d->remove(p_path);
}

void dir_access_set_open_error(Error p_error) {
	last_dir_open_error = p_error;
}
