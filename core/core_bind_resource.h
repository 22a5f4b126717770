#pragma once

// The script-facing "ResourceLoader" and "ResourceSaver": stateless fronts
// of the engine's loader and saver that fill in defaults, turn lists into
// packed string arrays, report failed loads and check object arguments.

#include "core/io/resource_loader.h"
#include "core/io/resource_saver.h"
#include "core/object/class_db.h"
#include "core/object/object.h"
#include "core/variant/array.h"

namespace CoreBind {

class ResourceLoader : public Object {
	VXCLASS(ResourceLoader, Object);

	static ResourceLoader *singleton;

protected:
	static void _bind_methods();

public:
	enum ThreadLoadStatus {
		THREAD_LOAD_INVALID_RESOURCE,
		THREAD_LOAD_IN_PROGRESS,
		THREAD_LOAD_FAILED,
		THREAD_LOAD_LOADED,
	};

	enum CacheMode {
		CACHE_MODE_IGNORE,
		CACHE_MODE_REUSE,
		CACHE_MODE_REPLACE,
		CACHE_MODE_IGNORE_DEEP,
		CACHE_MODE_REPLACE_DEEP,
	};

	static ResourceLoader *get_singleton() { return singleton; }

	Error load_threaded_request(const String &p_path, const String &p_type_hint = "", bool p_use_sub_threads = false, CacheMode p_cache_mode = CACHE_MODE_REUSE);
	ThreadLoadStatus load_threaded_get_status(const String &p_path, Array r_progress = ::ClassDB::get_default_array_argument());
	Ref<Resource> load_threaded_get(const String &p_path);
	Ref<Resource> load(const String &p_path, const String &p_type_hint = "", CacheMode p_cache_mode = CACHE_MODE_REUSE);
	PackedStringArray get_recognized_extensions_for_type(const String &p_type);
	void add_resource_format_loader(Object *p_format_loader, bool p_at_front = false);
	void remove_resource_format_loader(Object *p_format_loader);
	void set_abort_on_missing_resources(bool p_abort);
	PackedStringArray get_dependencies(const String &p_path);
	bool has_cached(const String &p_path);
	Ref<Resource> get_cached_ref(const String &p_path);
	bool exists(const String &p_path, const String &p_type_hint = "");
	int64_t get_resource_uid(const String &p_path);
	PackedStringArray list_directory(const String &p_directory);

	ResourceLoader() { singleton = this; }
	~ResourceLoader() override;
};

class ResourceSaver : public Object {
	VXCLASS(ResourceSaver, Object);

	static ResourceSaver *singleton;

protected:
	static void _bind_methods();

public:
	enum SaverFlags {
		FLAG_NONE = 0,
		FLAG_RELATIVE_PATHS = 1,
		FLAG_BUNDLE_RESOURCES = 2,
		FLAG_CHANGE_PATH = 4,
		FLAG_OMIT_EDITOR_PROPERTIES = 8,
		FLAG_SAVE_BIG_ENDIAN = 16,
		FLAG_COMPRESS = 32,
		FLAG_REPLACE_SUBRESOURCE_PATHS = 64,
	};

	static ResourceSaver *get_singleton() { return singleton; }

	Error save(Object *p_resource, const String &p_path = "", int64_t p_flags = FLAG_NONE);
	Error set_uid(const String &p_path, int64_t p_uid);
	PackedStringArray get_recognized_extensions(Object *p_resource);
	void add_resource_format_saver(Object *p_format_saver, bool p_at_front = false);
	void remove_resource_format_saver(Object *p_format_saver);
	int64_t get_resource_id_for_path(const String &p_path, bool p_generate = false);

	ResourceSaver() { singleton = this; }
	~ResourceSaver() override;
};

} // namespace CoreBind
