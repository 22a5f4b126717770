// The binary format loader plug-in: loads, the queries answered from the
// header and tables alone, and the in-place renaming of dependencies.

#include "core/io/resource_format_binary.h"

#include "core/error/error_macros.h"
#include "core/io/compression.h"
#include "core/io/dir_access.h"
#include "core/io/file_access_compressed.h"
#include "core/io/resource_format_binary_file_swap.h"
#include "core/io/resource_format_binary_loader.h"
#include "core/io/resource_format_binary_saver.h"
#include "core/io/resource_format_binary_writer.h"
#include "core/io/resource_saver.h"
#include "core/io/resource_uid.h"
#include "core/object/class_db.h"
#include "core/templates/sort_array.h"
#include "core/variant/variant.h"

#include <cstring>

namespace {

void sorted_lower(List<String> &p_in, List<String> *p_out) {
	Vector<String> v;
	for (const String &e : p_in) {
		v.push_back(e);
	}
	v.sort();
	for (const String &e : v) {
		p_out->push_back(e.to_lower());
	}
}

// A unicode string read by its stored length and bounded by the data left;
// false when the length runs past it.
bool read_ustring(FileAccess *p_f, String &r_string) {
	const uint32_t len = p_f->get_32();
	const uint64_t left = p_f->get_length() > p_f->get_position() ? p_f->get_length() - p_f->get_position() : 0;
	if (p_f->eof_reached() || len > left) {
		return false;
	}
	Vector<uint8_t> bytes;
	bytes.resize(int64_t(len) + 1);
	if (len && p_f->get_buffer(bytes.ptrw(), len) != len) {
		return false;
	}
	bytes.write[int64_t(len)] = 0;
	r_string = String();
	r_string.parse_utf8(reinterpret_cast<const char *>(bytes.ptr()));
	return true;
}

bool is_relative(const String &p_path) {
	return p_path.find("://") == -1 && p_path.is_relative_path();
}

Ref<ResourceFormatLoaderBinary> loader_singleton;
Ref<ResourceFormatSaverBinary> saver_singleton;

} // namespace

Ref<Resource> ResourceFormatLoaderBinary::load(const String &p_path, const String &p_original_path, Error *r_error, bool p_use_sub_threads, float *r_progress, CacheMode p_cache_mode) {
	if (r_error) {
		*r_error = ERR_FILE_CANT_OPEN;
	}
	Error err = OK;
	Ref<FileAccess> f = FileAccess::open(p_path, FileAccess::READ, &err);
	ERR_FAIL_COND_V_MSG(err != OK, Ref<Resource>(), vformat("Cannot open file '%s'.", p_path));

	ResourceFormatLoaderBinaryContext loader;
	using namespace ResourceLoaderConstants;
	switch (p_cache_mode) {
		case CACHE_MODE_IGNORE:
		case CACHE_MODE_REUSE:
		case CACHE_MODE_REPLACE:
			loader.cache_mode = p_cache_mode;
			loader.cache_mode_for_external = CACHE_MODE_REUSE;
			break;
		case CACHE_MODE_IGNORE_DEEP:
			loader.cache_mode = CACHE_MODE_IGNORE;
			loader.cache_mode_for_external = p_cache_mode;
			break;
		case CACHE_MODE_REPLACE_DEEP:
			loader.cache_mode = CACHE_MODE_REPLACE;
			loader.cache_mode_for_external = p_cache_mode;
			break;
	}
	loader.use_sub_threads = p_use_sub_threads;
	loader.progress = r_progress;
	const String path = !p_original_path.is_empty() ? p_original_path : p_path;
	loader.local_path = ResourceLoader::_localize_load_path(path);
	loader.res_path = loader.local_path;
	loader.open(f);
	if (loader.error != OK) {
		if (r_error) {
			*r_error = loader.error;
		}
		return Ref<Resource>();
	}
	err = loader.load();
	if (r_error) {
		*r_error = err;
	}
	if (err != OK) {
		return Ref<Resource>();
	}
	return loader.resource;
}

void ResourceFormatLoaderBinary::get_recognized_extensions_for_type(const String &p_type, List<String> *p_extensions) const {
	if (p_type.is_empty()) {
		get_recognized_extensions(p_extensions);
		return;
	}
	if (p_type == "VXExtension") {
		return;
	}
	List<String> extensions;
	ClassDB::list_resource_extensions_for_class(p_type, &extensions);
	sorted_lower(extensions, p_extensions);
}

void ResourceFormatLoaderBinary::get_recognized_extensions(List<String> *p_extensions) const {
	List<String> extensions;
	ClassDB::list_resource_extensions(&extensions);
	sorted_lower(extensions, p_extensions);
}

bool ResourceFormatLoaderBinary::handles_type(const String &p_type) const {
	return true;
}

void ResourceFormatLoaderBinary::get_dependencies(const String &p_path, List<String> *p_dependencies, bool p_add_types) {
	Ref<FileAccess> f = FileAccess::open(p_path, FileAccess::READ);
	ERR_FAIL_COND_MSG(f.is_null(), vformat("Cannot open file '%s'.", p_path));

	ResourceFormatLoaderBinaryContext loader;
	loader.local_path = ResourceLoader::_localize_load_path(p_path);
	loader.res_path = loader.local_path;
	loader.open(f, false, true);
	if (loader.error != OK) {
		return;
	}
	for (const ResourceBinaryReader::ExternalEntry &er : loader.external_resources) {
		String dep;
		String fallback_path;
		if (er.uid != -1) {
			dep = ResourceUID::uid_text(er.uid);
			fallback_path = er.path;
		} else {
			dep = er.path;
		}
		if (p_add_types && !er.type.is_empty()) {
			dep += "::" + er.type;
		}
		if (!fallback_path.is_empty()) {
			if (!p_add_types) {
				dep += "::"; // the path is always the third part
			}
			dep += "::" + fallback_path;
		}
		p_dependencies->push_back(dep);
	}
}

void ResourceFormatLoaderBinary::get_classes_used(const String &p_path, HashSet<StringName> *r_classes) {
	Ref<FileAccess> f = FileAccess::open(p_path, FileAccess::READ);
	ERR_FAIL_COND_MSG(f.is_null(), vformat("Cannot open file '%s'.", p_path));

	ResourceFormatLoaderBinaryContext loader;
	loader.local_path = ResourceLoader::_localize_load_path(p_path);
	loader.res_path = loader.local_path;
	loader.open(f, false, true);
	if (loader.error != OK) {
		return;
	}
	loader.quiet = true;
	for (const ResourceBinaryReader::InternalEntry &ir : loader.internal_resources) {
		if (loader.f.is_null() || ir.offset > loader.f->get_length()) {
			break;
		}
		loader.f->seek(ir.offset);
		String t;
		if (!loader.get_unicode_string(t)) {
			break;
		}
		if (!t.is_empty() && ClassDB::class_exists(t)) {
			r_classes->insert(t);
		}
	}
}

String ResourceFormatLoaderBinary::get_resource_type(const String &p_path) const {
	Ref<FileAccess> f = FileAccess::open(p_path, FileAccess::READ);
	if (f.is_null()) {
		return String();
	}
	ResourceFormatLoaderBinaryContext loader;
	loader.local_path = ResourceLoader::_localize_load_path(p_path);
	loader.res_path = loader.local_path;
	return loader.recognize(f);
}

String ResourceFormatLoaderBinary::get_resource_script_class(const String &p_path) const {
	Ref<FileAccess> f = FileAccess::open(p_path, FileAccess::READ);
	if (f.is_null()) {
		return String();
	}
	ResourceFormatLoaderBinaryContext loader;
	loader.local_path = ResourceLoader::_localize_load_path(p_path);
	loader.res_path = loader.local_path;
	return loader.recognize_script_class(f);
}

int64_t ResourceFormatLoaderBinary::get_resource_uid(const String &p_path) const {
	if (!ClassDB::has_resource_extension(p_path.get_extension().to_lower())) {
		return -1;
	}
	Ref<FileAccess> f = FileAccess::open(p_path, FileAccess::READ);
	if (f.is_null()) {
		return -1;
	}
	ResourceFormatLoaderBinaryContext loader;
	loader.local_path = ResourceLoader::_localize_load_path(p_path);
	loader.res_path = loader.local_path;
	loader.quiet = true;
	loader.open(f, true);
	if (loader.error != OK) {
		return -1;
	}
	return loader.uid;
}

bool ResourceFormatLoaderBinary::keeps_uid_in_file() const {
	return true;
}

Error ResourceFormatLoaderBinary::rename_dependencies(const String &p_path, const HashMap<String, String> &p_map) {
	const String dir = p_path.get_base_dir();
	const String temp_path = ResourceBinaryFileSwap::temp_path_for(p_path, ".depren");
	Ref<FileAccess> f;
	Ref<FileAccess> fw;
	const Error open_err = ResourceBinaryFileSwap::open_rewrite(p_path, ".depren", f, fw);
	if (open_err == ERR_FILE_UNRECOGNIZED) {
		ERR_FAIL_V_MSG(ERR_FILE_UNRECOGNIZED, vformat("Unrecognized binary resource file '%s'.", p_path));
	}
	if (open_err != OK) {
		return open_err;
	}

	const bool big_endian = f->get_32() != 0;
	const bool use_real64 = f->get_32() != 0;
	f->set_big_endian(big_endian);
	fw->store_32(big_endian ? 1 : 0);
	fw->store_32(use_real64 ? 1 : 0);
	fw->set_big_endian(big_endian);

	const uint32_t ver_major = f->get_32();
	const uint32_t ver_minor = f->get_32();
	const uint32_t ver_format = f->get_32();
	if (f->eof_reached()) {
		ResourceBinaryFileSwap::discard(fw, temp_path);
		ERR_FAIL_V_MSG(ERR_FILE_CORRUPT, vformat("Premature end of file (EOF): '%s'.", p_path));
	}

	if (ver_format == 0) {
		// Too old to patch: load it with the renames applied and save it anew.
		ResourceBinaryFileSwap::discard(fw, temp_path);
		WARN_PRINT(vformat("This file is old, so it can't refactor dependencies, opening and resaving '%s'.", p_path));
		Error err = OK;
		f = FileAccess::open(p_path, FileAccess::READ, &err);
		ERR_FAIL_COND_V_MSG(err != OK, ERR_FILE_CANT_OPEN, vformat("Cannot open file '%s'.", p_path));
		ResourceFormatLoaderBinaryContext loader;
		loader.local_path = ResourceLoader::_localize_load_path(p_path);
		loader.res_path = loader.local_path;
		loader.remaps = p_map;
		loader.open(f);
		if (loader.error != OK || loader.load() != OK) {
			return ERR_FILE_CORRUPT;
		}
		const Ref<Resource> res = loader.resource;
		ERR_FAIL_COND_V(res.is_null(), ERR_FILE_CORRUPT);
		ERR_FAIL_NULL_V(ResourceFormatSaverBinary::singleton, ERR_UNAVAILABLE);
		return ResourceFormatSaverBinary::singleton->save(res, p_path, 0);
	}

	if (!ResourceBinary::is_version_supported(ver_format, ver_major)) {
		ResourceBinaryFileSwap::discard(fw, temp_path);
		ERR_FAIL_V_MSG(ERR_FILE_UNRECOGNIZED, ResourceBinary::version_error_message(p_path, ver_format, ver_major, ver_minor));
	}

	// Copies one string; a length past the data ends the rewrite below.
	bool ok = true;
	auto copy_string = [&]() {
		String s;
		ok = ok && read_ustring(f.ptr(), s);
		if (ok) {
			ResourceBinaryWriter::save_unicode_string(fw.ptr(), s);
		}
	};

	fw->store_32(ver_major);
	fw->store_32(ver_minor);
	fw->store_32(ver_format);
	copy_string(); // type

	// The import metadata offset moves with the tables; its field is patched
	// at the end, where it lies in the rewritten file.
	const uint64_t md_at = fw->get_position();
	const uint64_t importmd_ofs = f->get_64();
	fw->store_64(0);

	const uint32_t flags = f->get_32();
	const uint64_t uid_field = f->get_64();
	fw->store_32(flags);
	fw->store_64(uid_field);
	if (flags & HEADER_FLAG_HAS_SCRIPT_CLASS) {
		copy_string();
	}
	for (uint32_t i = 0; i < ResourceBinary::RESERVED_FIELDS; i++) {
		fw->store_32(0);
		f->get_32();
	}

	const uint32_t string_table_size = f->get_32();
	fw->store_32(string_table_size);
	for (uint32_t i = 0; i < string_table_size && ok; i++) {
		copy_string();
	}

	const uint32_t ext_resources_size = f->get_32();
	fw->store_32(ext_resources_size);
	for (uint32_t i = 0; i < ext_resources_size && ok; i++) {
		String type;
		String path;
		ok = read_ustring(f.ptr(), type) && read_ustring(f.ptr(), path);
		if (!ok) {
			break;
		}
		if (flags & HEADER_FLAG_UIDS) {
			const int64_t uid = int64_t(f->get_64());
			ResourceUID *uids = ResourceUID::get_singleton();
			if (uid != -1 && uids && uids->has_id(uid)) {
				path = uids->get_id_path(uid);
			}
		}
		// Relative means no scheme and not absolute: "uid://", "user://"
		// and absolute paths stay as they are.
		const bool relative = is_relative(path);
		if (relative) {
			path = dir.path_join(path).simplify_path();
		}
		if (const String *mapped = p_map.getptr(path)) {
			path = *mapped;
		}
		const String full_path = path;
		if (relative) {
			path = dir.path_to_file(full_path);
		}
		ResourceBinaryWriter::save_unicode_string(fw.ptr(), type);
		ResourceBinaryWriter::save_unicode_string(fw.ptr(), path);
		if (flags & HEADER_FLAG_UIDS) {
			fw->store_64(uint64_t(ResourceSaver::get_resource_id_for_path(full_path, false)));
		}
	}

	const int64_t size_diff = int64_t(fw->get_position()) - int64_t(f->get_position());

	const uint32_t int_resources_size = f->get_32();
	fw->store_32(int_resources_size);
	for (uint32_t i = 0; i < int_resources_size && ok; i++) {
		copy_string();
		const uint64_t offset = f->get_64();
		fw->store_64(uint64_t(int64_t(offset) + size_diff));
	}
	if (!ok || f->eof_reached()) {
		ResourceBinaryFileSwap::discard(fw, temp_path);
		ERR_FAIL_V_MSG(ERR_FILE_CORRUPT, vformat("Premature end of file (EOF): '%s'.", p_path));
	}

	// The blocks are copied as they are.
	uint8_t chunk[4096];
	while (true) {
		const uint64_t got = f->get_buffer(chunk, sizeof(chunk));
		if (got == 0 || got == uint64_t(-1)) {
			break;
		}
		fw->store_buffer(chunk, got);
		if (got < sizeof(chunk)) {
			break;
		}
	}
	f = Ref<FileAccess>();

	const bool write_failed = fw->get_error() != OK && fw->get_error() != ERR_FILE_EOF;
	fw->seek(md_at);
	fw->store_64(importmd_ofs ? uint64_t(int64_t(importmd_ofs) + size_diff) : 0);
	if (write_failed) {
		ResourceBinaryFileSwap::discard(fw, temp_path);
		return ERR_CANT_CREATE;
	}
	return ResourceBinaryFileSwap::commit(fw, temp_path, p_path);
}

void register_resource_format_binary_types() {
	ClassDB::register_class<ResourceFormatLoaderBinary>();
	ClassDB::register_class<ResourceFormatSaverBinary>();
	if (!ClassDB::has_resource_extension("res")) {
		ClassDB::add_resource_extension("res", "Resource");
	}
	if (saver_singleton.is_null()) {
		saver_singleton.instantiate();
		ResourceSaver::add_resource_format_saver(saver_singleton);
	}
	if (loader_singleton.is_null()) {
		loader_singleton.instantiate();
		ResourceLoader::add_resource_format_loader(loader_singleton);
	}
}

void unregister_resource_format_binary_types() {
	if (loader_singleton.is_valid()) {
		ResourceLoader::remove_resource_format_loader(loader_singleton);
		loader_singleton = Ref<ResourceFormatLoaderBinary>();
	}
	if (saver_singleton.is_valid()) {
		ResourceSaver::remove_resource_format_saver(saver_singleton);
		saver_singleton = Ref<ResourceFormatSaverBinary>();
	}
}
