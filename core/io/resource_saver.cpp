#include "core/io/resource_saver.h"

#include "core/io/resource_loader.h"
#include "core/object/class_db.h"
#include "core/object/script.h"
#include "core/object/script_instance.h"
#include "core/object/script_language.h"
#include "core/templates/local_vector.h"

// Format saver defaults.

bool ResourceFormatSaver::_call_hook(const StringName &p_hook, const Variant **p_args, int p_argcount, Variant &r_ret) const {
	return call_script_override(get_script_instance(), p_hook, p_args, p_argcount, r_ret);
}

Error ResourceFormatSaver::save(const Ref<Resource> &p_resource, const String &p_path, uint32_t p_flags) {
	const Variant resource = p_resource;
	const Variant path = p_path;
	const Variant flags = int64_t(p_flags);
	const Variant *args[3] = { &resource, &path, &flags };
	Variant ret;
	if (_call_hook("_save", args, 3, ret)) {
		return Error(int64_t(ret));
	}
	return ERR_METHOD_NOT_FOUND;
}

Error ResourceFormatSaver::set_uid(const String &p_path, int64_t p_uid) {
	const Variant path = p_path;
	const Variant uid = p_uid;
	const Variant *args[2] = { &path, &uid };
	Variant ret;
	if (_call_hook("_set_uid", args, 2, ret)) {
		return Error(int64_t(ret));
	}
	return ERR_FILE_UNRECOGNIZED;
}

bool ResourceFormatSaver::recognize(const Ref<Resource> &p_resource) const {
	const Variant resource = p_resource;
	const Variant *args[1] = { &resource };
	Variant ret;
	if (_call_hook("_recognize", args, 1, ret)) {
		return ret.booleanize();
	}
	return false;
}

void ResourceFormatSaver::get_recognized_extensions(const Ref<Resource> &p_resource, List<String> *p_extensions) const {
	const Variant resource = p_resource;
	const Variant *args[1] = { &resource };
	Variant ret;
	if (_call_hook("_get_recognized_extensions", args, 1, ret)) {
		const PackedStringArray list = ret;
		for (const String &extension : list) {
			p_extensions->push_back(extension);
		}
	}
}

bool ResourceFormatSaver::recognize_path(const Ref<Resource> &p_resource, const String &p_path) const {
	const Variant resource = p_resource;
	const Variant path = p_path;
	const Variant *args[2] = { &resource, &path };
	Variant ret;
	if (_call_hook("_recognize_path", args, 2, ret)) {
		return ret.booleanize();
	}
	// Only the last dot-separated part counts, unlike the loaders' suffix test.
	const String extension = p_path.get_extension();
	List<String> extensions;
	get_recognized_extensions(p_resource, &extensions);
	for (const String &entry : extensions) {
		if (entry.nocasecmp_to(extension) == 0) {
			return true;
		}
	}
	return false;
}

// Front end.

Ref<ResourceFormatSaver> ResourceSaver::savers[ResourceSaver::MAX_SAVERS];
int ResourceSaver::saver_count = 0;
ResourceSaver::SaveCallback ResourceSaver::save_callback = nullptr;
ResourceSaver::ResourceIdProvider ResourceSaver::resource_id_provider = nullptr;

namespace {
// Without a project folder the local form is the simplified path, with
// "res://" in front of a relative one.
String localize_save_path(const String &p_path) {
	if (p_path.find("://") == -1 && p_path.is_relative_path()) {
		return "res://" + p_path.simplify_path();
	}
	return p_path.simplify_path();
}
} // namespace

Error ResourceSaver::save(const Ref<Resource> &p_resource, const String &p_path, uint32_t p_flags) {
	if (unlikely(p_resource.is_null())) {
		// Reported as a required object, the way tools recognise it.
		err_print_error(FUNCTION_STR, __FILE__, __LINE__, "Required object \"rp_resource\" is null.", vformat("Can't save empty resource to path '%s'.", p_path));
		return ERR_INVALID_PARAMETER;
	}
	const String path = p_path.is_empty() ? p_resource->get_path() : p_path;
	ERR_FAIL_COND_V_MSG(path.is_empty(), ERR_INVALID_PARAMETER, "Can't save resource to empty path. Provide non-empty path or a Resource with non-empty resource_path.");

	Error result = ERR_FILE_UNRECOGNIZED;
	for (int i = 0; i < saver_count; i++) {
		if (!savers[i]->recognize(p_resource) || !savers[i]->recognize_path(p_resource, path)) {
			continue;
		}
		const String old_path = p_resource->get_path();
		const String local_path = localize_save_path(path);
		if (p_flags & FLAG_CHANGE_PATH) {
			p_resource->set_path(local_path);
		}
		result = savers[i]->save(p_resource, path, p_flags);
		if (result == OK) {
			if (p_flags & FLAG_CHANGE_PATH) {
				p_resource->set_path(old_path);
			}
			if (save_callback && path.begins_with("res://")) {
				save_callback(p_resource, path);
			}
			return OK;
		}
	}
	return result;
}

Error ResourceSaver::set_uid(const String &p_path, int64_t p_uid) {
	ERR_FAIL_COND_V_MSG(p_path.is_empty(), ERR_INVALID_PARAMETER, "Can't update UID to empty path. Provide non-empty path.");
	Error result = ERR_FILE_UNRECOGNIZED;
	for (int i = 0; i < saver_count; i++) {
		result = savers[i]->set_uid(p_path, p_uid);
		if (result == OK) {
			break;
		}
	}
	return result;
}

void ResourceSaver::get_recognized_extensions(const Ref<Resource> &p_resource, List<String> *p_extensions) {
	ERR_FAIL_COND_MSG(p_resource.is_null(), "It's not a reference to a valid Resource object.");
	for (int i = 0; i < saver_count; i++) {
		savers[i]->get_recognized_extensions(p_resource, p_extensions);
	}
}

void ResourceSaver::add_resource_format_saver(const Ref<ResourceFormatSaver> &p_format_saver, bool p_at_front) {
	ERR_FAIL_COND_MSG(p_format_saver.is_null(), "It's not a reference to a valid ResourceFormatSaver object.");
	ERR_FAIL_COND(saver_count >= MAX_SAVERS);
	if (p_at_front) {
		for (int i = saver_count; i > 0; i--) {
			savers[i] = savers[i - 1];
		}
		savers[0] = p_format_saver;
	} else {
		savers[saver_count] = p_format_saver;
	}
	saver_count++;
}

void ResourceSaver::remove_resource_format_saver(const Ref<ResourceFormatSaver> &p_format_saver) {
	ERR_FAIL_COND_MSG(p_format_saver.is_null(), "It's not a reference to a valid ResourceFormatSaver object.");
	int i = 0;
	for (; i < saver_count; i++) {
		if (savers[i] == p_format_saver) {
			break;
		}
	}
	ERR_FAIL_COND(i >= saver_count);
	for (; i < saver_count - 1; i++) {
		savers[i] = savers[i + 1];
	}
	savers[saver_count - 1].unref();
	saver_count--;
}

Ref<ResourceFormatSaver> ResourceSaver::get_saver(int p_index) {
	ERR_FAIL_INDEX_V(p_index, saver_count, Ref<ResourceFormatSaver>());
	return savers[p_index];
}

int64_t ResourceSaver::get_resource_id_for_path(const String &p_path, bool p_generate) {
	if (resource_id_provider) {
		return resource_id_provider(p_path, p_generate);
	}
	return -1;
}

namespace {
bool has_saver_with_script(const Ref<ResourceFormatSaver> *p_savers, int p_count, const String &p_script_path) {
	for (int i = 0; i < p_count; i++) {
		ScriptInstance *instance = p_savers[i]->get_script_instance();
		Script *script = instance ? Object_cast<Script>(instance->get_script()) : nullptr;
		if (script && script->get_path() == p_script_path) {
			return true;
		}
	}
	return false;
}
} // namespace

bool ResourceSaver::add_custom_resource_format_saver(const String &p_script_path) {
	if (has_saver_with_script(savers, saver_count, p_script_path)) {
		return false;
	}
	Ref<Resource> res = ResourceLoader::load(p_script_path, "", ResourceLoaderConstants::CACHE_MODE_REUSE);
	ERR_FAIL_COND_V(res.is_null(), false);
	// Spelled out: the literal would be ambiguous between the name types.
	if (!res->is_class(StringName("Script"))) {
		err_print_error(FUNCTION_STR, __FILE__, __LINE__, "Condition \"!res->is_class(\"Script\")\" is true. Returning: false");
		return false;
	}
	Ref<Script> script = res;
	const StringName base_type = script->get_instance_base_type();
	const bool valid_type = ClassDB::is_parent_class(base_type, "ResourceFormatSaver");
	ERR_FAIL_COND_V_MSG(!valid_type, false, vformat("Failed to add a custom resource saver, script '%s' does not inherit 'ResourceFormatSaver'.", p_script_path));
	Object *obj = ClassDB::instantiate(base_type);
	ERR_FAIL_NULL_V_MSG(obj, false, vformat("Failed to add a custom resource saver, cannot instantiate '%s'.", base_type));
	Ref<ResourceFormatSaver> custom_saver(Object_cast<ResourceFormatSaver>(obj));
	if (custom_saver.is_null()) {
		memdelete(obj);
		return false;
	}
	custom_saver->set_script(script);
	add_resource_format_saver(custom_saver);
	return true;
}

void ResourceSaver::add_custom_savers() {
	List<StringName> classes;
	ScriptServer::get_global_class_list(&classes);
	for (const StringName &name : classes) {
		if (ScriptServer::get_global_class_native_base(name) == ResourceFormatSaver::get_class_static()) {
			const String path = ScriptServer::get_global_class_path(name);
			if (!has_saver_with_script(savers, saver_count, path)) {
				add_custom_resource_format_saver(path);
			}
		}
	}
}

void ResourceSaver::remove_custom_savers() {
	LocalVector<Ref<ResourceFormatSaver>> scripted;
	for (int i = 0; i < saver_count; i++) {
		if (savers[i]->get_script_instance()) {
			scripted.push_back(savers[i]);
		}
	}
	for (const Ref<ResourceFormatSaver> &saver : scripted) {
		remove_resource_format_saver(saver);
	}
}
