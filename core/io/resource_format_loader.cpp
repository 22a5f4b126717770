#include "core/io/resource_loader.h"

#include "core/io/file_access.h"
#include "core/io/resource_loader_uid.h"
#include "core/object/class_db.h"
#include "core/object/script_instance.h"

#include <atomic>

namespace {
// The missing-"_load" report is printed once per process, whichever loader
// reaches it first.
std::atomic<bool> missing_load_reported{ false };

void append_list(const Variant &p_value, List<String> *p_list) {
	const PackedStringArray list = p_value;
	for (const String &entry : list) {
		p_list->push_back(entry);
	}
}
} // namespace

void ResourceFormatLoader::rearm_missing_load_report() {
	missing_load_reported.store(false);
}

bool ResourceFormatLoader::_call_hook(const StringName &p_hook, const Variant **p_args, int p_argcount, Variant &r_ret) const {
	return call_script_override(get_script_instance(), p_hook, p_args, p_argcount, r_ret);
}

void ResourceFormatLoader::_bind_methods() {
	using namespace ResourceLoaderConstants;
	ClassDB::bind_integer_constant(get_class_static(), "CacheMode", "CACHE_MODE_IGNORE", CACHE_MODE_IGNORE);
	ClassDB::bind_integer_constant(get_class_static(), "CacheMode", "CACHE_MODE_REUSE", CACHE_MODE_REUSE);
	ClassDB::bind_integer_constant(get_class_static(), "CacheMode", "CACHE_MODE_REPLACE", CACHE_MODE_REPLACE);
	ClassDB::bind_integer_constant(get_class_static(), "CacheMode", "CACHE_MODE_IGNORE_DEEP", CACHE_MODE_IGNORE_DEEP);
	ClassDB::bind_integer_constant(get_class_static(), "CacheMode", "CACHE_MODE_REPLACE_DEEP", CACHE_MODE_REPLACE_DEEP);
}

Ref<Resource> ResourceFormatLoader::load(const String &p_path, const String &p_original_path, Error *r_error, bool p_use_sub_threads, float *r_progress, CacheMode p_cache_mode) {
	(void)r_progress; // The hook path never reports progress.
	const Variant path = p_path;
	const Variant original = p_original_path;
	const Variant sub_threads = p_use_sub_threads;
	const Variant mode = int64_t(p_cache_mode);
	const Variant *args[4] = { &path, &original, &sub_threads, &mode };
	Variant ret;
	if (_call_hook("_load", args, 4, ret)) {
		if (ret.get_type() == Variant::INT) {
			if (r_error) {
				*r_error = Error(int64_t(ret));
			}
			return Ref<Resource>();
		}
		if (r_error) {
			*r_error = OK;
		}
		return Ref<Resource>(ret);
	}
	if (!missing_load_reported.exchange(true)) {
		ERR_PRINT("Required virtual method " + get_class() + "::_load must be overridden before calling.");
	}
	return Ref<Resource>();
}

bool ResourceFormatLoader::exists(const String &p_path) const {
	const Variant path = p_path;
	const Variant *args[1] = { &path };
	Variant ret;
	if (_call_hook("_exists", args, 1, ret)) {
		return ret.booleanize();
	}
	return FileAccess::exists(p_path);
}

void ResourceFormatLoader::get_recognized_extensions(List<String> *p_extensions) const {
	Variant ret;
	if (_call_hook("_get_recognized_extensions", nullptr, 0, ret)) {
		append_list(ret, p_extensions);
	}
}

void ResourceFormatLoader::get_recognized_extensions_for_type(const String &p_type, List<String> *p_extensions) const {
	if (!p_type.is_empty() && !handles_type(p_type)) {
		return;
	}
	get_recognized_extensions(p_extensions);
}

bool ResourceFormatLoader::recognize_path(const String &p_path, const String &p_for_type) const {
	const Variant path = p_path;
	const Variant type = StringName(p_for_type);
	const Variant *args[2] = { &path, &type };
	Variant ret;
	if (_call_hook("_recognize_path", args, 2, ret)) {
		return ret.booleanize();
	}

	List<String> extensions;
	if (p_for_type.is_empty()) {
		get_recognized_extensions(&extensions);
	} else {
		get_recognized_extensions_for_type(p_for_type, &extensions);
	}
	// A suffix compare, so extensions of several parts ("tar.gz") match too.
	for (const String &extension : extensions) {
		const String suffix = extension.begins_with(".") ? extension : "." + extension;
		const int from = MAX(0, p_path.length() - suffix.length());
		if (p_path.substr(from).nocasecmp_to(suffix) == 0) {
			return true;
		}
	}
	return false;
}

bool ResourceFormatLoader::handles_type(const String &p_type) const {
	const Variant type = StringName(p_type);
	const Variant *args[1] = { &type };
	Variant ret;
	if (_call_hook("_handles_type", args, 1, ret)) {
		return ret.booleanize();
	}
	return false;
}

void ResourceFormatLoader::get_classes_used(const String &p_path, HashSet<StringName> *r_classes) {
	const Variant path = p_path;
	const Variant *args[1] = { &path };
	Variant ret;
	if (_call_hook("_get_classes_used", args, 1, ret)) {
		const PackedStringArray classes = ret;
		for (const String &name : classes) {
			r_classes->insert(StringName(name));
		}
		return;
	}
	const String type = get_resource_type(p_path);
	if (!type.is_empty()) {
		r_classes->insert(StringName(type));
	}
}

String ResourceFormatLoader::get_resource_type(const String &p_path) const {
	const Variant path = p_path;
	const Variant *args[1] = { &path };
	Variant ret;
	if (_call_hook("_get_resource_type", args, 1, ret)) {
		return ret;
	}
	return String();
}

String ResourceFormatLoader::get_resource_script_class(const String &p_path) const {
	const Variant path = p_path;
	const Variant *args[1] = { &path };
	Variant ret;
	if (_call_hook("_get_resource_script_class", args, 1, ret)) {
		return ret;
	}
	return String();
}

bool ResourceFormatLoader::keeps_uid_in_file() const {
	const ScriptInstance *instance = get_script_instance();
	return instance && instance->has_method("_get_resource_uid");
}

int64_t ResourceFormatLoader::get_resource_uid(const String &p_path) const {
	if (keeps_uid_in_file()) {
		const Variant path = p_path;
		const Variant *args[1] = { &path };
		Variant ret;
		if (_call_hook("_get_resource_uid", args, 1, ret)) {
			return int64_t(ret);
		}
		return -1;
	}
	Ref<FileAccess> file = FileAccess::open(p_path + ".uid", FileAccess::READ);
	if (file.is_null()) {
		return -1;
	}
	return resource_loader_text_to_uid(file->get_line());
}

void ResourceFormatLoader::get_dependencies(const String &p_path, List<String> *p_dependencies, bool p_add_types) {
	const Variant path = p_path;
	const Variant add_types = p_add_types;
	const Variant *args[2] = { &path, &add_types };
	Variant ret;
	if (_call_hook("_get_dependencies", args, 2, ret)) {
		append_list(ret, p_dependencies);
	}
}

Error ResourceFormatLoader::rename_dependencies(const String &p_path, const HashMap<String, String> &p_map) {
	Dictionary map;
	for (const KeyValue<String, String> &entry : p_map) {
		map[entry.key] = entry.value;
	}
	const Variant path = p_path;
	const Variant map_value = map;
	const Variant *args[2] = { &path, &map_value };
	Variant ret;
	if (_call_hook("_rename_dependencies", args, 2, ret)) {
		return Error(int64_t(ret));
	}
	return OK;
}
