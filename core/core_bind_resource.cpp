#include "core/core_bind_resource.h"

#include "core/io/resource.h"
#include "core/object/class_db.h"

namespace CoreBind {

namespace {

PackedStringArray packed(const List<String> &p_list) {
	PackedStringArray names;
	for (const String &name : p_list) {
		names.push_back(name);
	}
	return names;
}

void report_required(const char *p_function, const char *p_text) {
	err_print_error(p_function, __FILE__, __LINE__, p_text);
}

} // namespace

// ============================== ResourceLoader ==============================

ResourceLoader *ResourceLoader::singleton = nullptr;

ResourceLoader::~ResourceLoader() {
	if (singleton == this) {
		singleton = nullptr;
	}
}

Error ResourceLoader::load_threaded_request(const String &p_path, const String &p_type_hint, bool p_use_sub_threads, CacheMode p_cache_mode) {
	return ::ResourceLoader::load_threaded_request(p_path, p_type_hint, p_use_sub_threads, ResourceLoaderConstants::CacheMode(p_cache_mode));
}

ResourceLoader::ThreadLoadStatus ResourceLoader::load_threaded_get_status(const String &p_path, Array r_progress) {
	// The shared default array is never written: the caller passed none.
	if (::ClassDB::is_default_array_argument(r_progress)) {
		return ThreadLoadStatus(::ResourceLoader::load_threaded_get_status(p_path));
	}
	float progress = 0.0f;
	const ThreadLoadStatus status = ThreadLoadStatus(::ResourceLoader::load_threaded_get_status(p_path, &progress));
	r_progress.resize(1);
	r_progress[0] = progress;
	return status;
}

Ref<Resource> ResourceLoader::load_threaded_get(const String &p_path) {
	Error error = OK;
	return ::ResourceLoader::load_threaded_get(p_path, &error);
}

Ref<Resource> ResourceLoader::load(const String &p_path, const String &p_type_hint, CacheMode p_cache_mode) {
	Error err = OK;
	Ref<Resource> ret = ::ResourceLoader::load(p_path, p_type_hint, ResourceLoaderConstants::CacheMode(p_cache_mode), &err);
	ERR_FAIL_COND_V_MSG(err != OK, ret, vformat("Error loading resource: '%s'.", p_path));
	return ret;
}

PackedStringArray ResourceLoader::get_recognized_extensions_for_type(const String &p_type) {
	List<String> extensions;
	::ResourceLoader::get_recognized_extensions_for_type(p_type, &extensions);
	return packed(extensions);
}

void ResourceLoader::add_resource_format_loader(Object *p_format_loader, bool p_at_front) {
	if (!p_format_loader) {
		report_required(FUNCTION_STR, "Required object \"rp_format_loader\" is null.");
		return;
	}
	::ResourceLoader::add_resource_format_loader(Ref<ResourceFormatLoader>(Object_cast<ResourceFormatLoader>(p_format_loader)), p_at_front);
}

void ResourceLoader::remove_resource_format_loader(Object *p_format_loader) {
	if (!p_format_loader) {
		report_required(FUNCTION_STR, "Required object \"rp_format_loader\" is null.");
		return;
	}
	::ResourceLoader::remove_resource_format_loader(Ref<ResourceFormatLoader>(Object_cast<ResourceFormatLoader>(p_format_loader)));
}

void ResourceLoader::set_abort_on_missing_resources(bool p_abort) {
	::ResourceLoader::set_abort_on_missing_resources(p_abort);
}

PackedStringArray ResourceLoader::get_dependencies(const String &p_path) {
	List<String> dependencies;
	::ResourceLoader::get_dependencies(p_path, &dependencies);
	return packed(dependencies);
}

bool ResourceLoader::has_cached(const String &p_path) {
	return ResourceCache::has(::ResourceLoader::_localize_load_path(p_path));
}

Ref<Resource> ResourceLoader::get_cached_ref(const String &p_path) {
	return ResourceCache::get_ref(::ResourceLoader::_localize_load_path(p_path));
}

bool ResourceLoader::exists(const String &p_path, const String &p_type_hint) {
	return ::ResourceLoader::exists(p_path, p_type_hint);
}

int64_t ResourceLoader::get_resource_uid(const String &p_path) {
	return ::ResourceLoader::get_resource_uid(p_path);
}

PackedStringArray ResourceLoader::list_directory(const String &p_directory) {
	return ::ResourceLoader::list_directory(p_directory);
}

void ResourceLoader::_bind_methods() {
	::ClassDB::bind_method("load_threaded_request", &ResourceLoader::load_threaded_request, "", false, CACHE_MODE_REUSE);
	::ClassDB::bind_method("load_threaded_get_status", &ResourceLoader::load_threaded_get_status, ::ClassDB::get_default_array_argument());
	::ClassDB::bind_method("load_threaded_get", &ResourceLoader::load_threaded_get);
	::ClassDB::bind_method("load", &ResourceLoader::load, "", CACHE_MODE_REUSE);
	::ClassDB::bind_method("get_recognized_extensions_for_type", &ResourceLoader::get_recognized_extensions_for_type);
	::ClassDB::bind_method("add_resource_format_loader", &ResourceLoader::add_resource_format_loader, false);
	::ClassDB::bind_method("remove_resource_format_loader", &ResourceLoader::remove_resource_format_loader);
	::ClassDB::bind_method("set_abort_on_missing_resources", &ResourceLoader::set_abort_on_missing_resources);
	::ClassDB::bind_method("get_dependencies", &ResourceLoader::get_dependencies);
	::ClassDB::bind_method("has_cached", &ResourceLoader::has_cached);
	::ClassDB::bind_method("get_cached_ref", &ResourceLoader::get_cached_ref);
	::ClassDB::bind_method("exists", &ResourceLoader::exists, "");
	::ClassDB::bind_method("get_resource_uid", &ResourceLoader::get_resource_uid);
	::ClassDB::bind_method("list_directory", &ResourceLoader::list_directory);

	BIND_ENUM_CONSTANT(ThreadLoadStatus, THREAD_LOAD_INVALID_RESOURCE);
	BIND_ENUM_CONSTANT(ThreadLoadStatus, THREAD_LOAD_IN_PROGRESS);
	BIND_ENUM_CONSTANT(ThreadLoadStatus, THREAD_LOAD_FAILED);
	BIND_ENUM_CONSTANT(ThreadLoadStatus, THREAD_LOAD_LOADED);
	BIND_ENUM_CONSTANT(CacheMode, CACHE_MODE_IGNORE);
	BIND_ENUM_CONSTANT(CacheMode, CACHE_MODE_REUSE);
	BIND_ENUM_CONSTANT(CacheMode, CACHE_MODE_REPLACE);
	BIND_ENUM_CONSTANT(CacheMode, CACHE_MODE_IGNORE_DEEP);
	BIND_ENUM_CONSTANT(CacheMode, CACHE_MODE_REPLACE_DEEP);
}

// ============================== ResourceSaver ==============================

ResourceSaver *ResourceSaver::singleton = nullptr;

ResourceSaver::~ResourceSaver() {
	if (singleton == this) {
		singleton = nullptr;
	}
}

Error ResourceSaver::save(Object *p_resource, const String &p_path, int64_t p_flags) {
	// A null resource is the engine saver's to report.
	return ::ResourceSaver::save(Ref<Resource>(Object_cast<Resource>(p_resource)), p_path, uint32_t(p_flags));
}

Error ResourceSaver::set_uid(const String &p_path, int64_t p_uid) {
	return ::ResourceSaver::set_uid(p_path, p_uid);
}

PackedStringArray ResourceSaver::get_recognized_extensions(Object *p_resource) {
	Resource *resource = Object_cast<Resource>(p_resource);
	if (!resource) {
		report_required(FUNCTION_STR, "Required object \"rp_resource\" is null.");
		return PackedStringArray();
	}
	List<String> extensions;
	::ResourceSaver::get_recognized_extensions(Ref<Resource>(resource), &extensions);
	return packed(extensions);
}

void ResourceSaver::add_resource_format_saver(Object *p_format_saver, bool p_at_front) {
	if (!p_format_saver) {
		report_required(FUNCTION_STR, "Required object \"rp_format_saver\" is null.");
		return;
	}
	::ResourceSaver::add_resource_format_saver(Ref<ResourceFormatSaver>(Object_cast<ResourceFormatSaver>(p_format_saver)), p_at_front);
}

void ResourceSaver::remove_resource_format_saver(Object *p_format_saver) {
	if (!p_format_saver) {
		report_required(FUNCTION_STR, "Required object \"rp_format_saver\" is null.");
		return;
	}
	::ResourceSaver::remove_resource_format_saver(Ref<ResourceFormatSaver>(Object_cast<ResourceFormatSaver>(p_format_saver)));
}

int64_t ResourceSaver::get_resource_id_for_path(const String &p_path, bool p_generate) {
	return ::ResourceSaver::get_resource_id_for_path(p_path, p_generate);
}

void ResourceSaver::_bind_methods() {
	::ClassDB::bind_method("save", &ResourceSaver::save, "", FLAG_NONE);
	::ClassDB::bind_method("set_uid", &ResourceSaver::set_uid);
	::ClassDB::bind_method("get_recognized_extensions", &ResourceSaver::get_recognized_extensions);
	::ClassDB::bind_method("add_resource_format_saver", &ResourceSaver::add_resource_format_saver, false);
	::ClassDB::bind_method("remove_resource_format_saver", &ResourceSaver::remove_resource_format_saver);
	::ClassDB::bind_method("get_resource_id_for_path", &ResourceSaver::get_resource_id_for_path, false);

	BIND_BITFIELD_FLAG(SaverFlags, FLAG_NONE);
	BIND_BITFIELD_FLAG(SaverFlags, FLAG_RELATIVE_PATHS);
	BIND_BITFIELD_FLAG(SaverFlags, FLAG_BUNDLE_RESOURCES);
	BIND_BITFIELD_FLAG(SaverFlags, FLAG_CHANGE_PATH);
	BIND_BITFIELD_FLAG(SaverFlags, FLAG_OMIT_EDITOR_PROPERTIES);
	BIND_BITFIELD_FLAG(SaverFlags, FLAG_SAVE_BIG_ENDIAN);
	BIND_BITFIELD_FLAG(SaverFlags, FLAG_COMPRESS);
	BIND_BITFIELD_FLAG(SaverFlags, FLAG_REPLACE_SUBRESOURCE_PATHS);
}

} // namespace CoreBind
