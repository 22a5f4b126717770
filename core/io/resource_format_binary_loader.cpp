// Loading the resources of one binary resource file. All dependency loads are
// started before the first block is read, so with sub-threads they run while
// the file is parsed; a value that refers to one collects it then.
//
// The class named by a block is outside input: it must be a registered
// Resource class before anything is instantiated, so a file can't make the
// reader create (and run the constructor of) an arbitrary object.

#include "core/io/resource_format_binary_loader.h"

#include "core/error/error_macros.h"
#include "core/io/missing_resource.h"
#include "core/io/resource_uid.h"
#include "core/object/class_db.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"
#include "core/variant/variant.h"

bool ResourceFormatLoaderBinaryContext::_get_uid_path(int64_t p_uid, String &r_path) const {
	ResourceUID *uids = ResourceUID::get_singleton();
	if (!uids || !uids->has_id(p_uid)) {
		return false;
	}
	r_path = uids->get_id_path(p_uid);
	return true;
}

String ResourceFormatLoaderBinaryContext::_uid_text(int64_t p_uid) const {
	return ResourceUID::uid_text(p_uid);
}

Error ResourceFormatLoaderBinaryContext::_external_path_reference(const String &p_type, const String &p_path, Variant &r_value) {
	String path = p_path;
	if (path.find("://") == -1 && path.is_relative_path()) {
		path = ResourceLoader::_localize_load_path(local_path.get_base_dir().path_join(path));
	}
	if (const String *mapped = remaps.getptr(path)) {
		path = *mapped;
	}
	const Ref<Resource> res = ResourceLoader::load(path, p_type, cache_mode_for_external);
	if (res.is_null()) {
		WARN_PRINT(vformat("Couldn't load resource: %s.", path));
		r_value = Variant();
	} else {
		r_value = res;
	}
	return OK;
}

Error ResourceFormatLoaderBinaryContext::_internal_reference(uint32_t p_index, Variant &r_value) {
	String path;
	if (using_named_scene_ids) {
		ERR_FAIL_INDEX_V(int64_t(p_index), internal_resources.size(), ERR_PARSE_ERROR);
		path = internal_resources[p_index].path;
	} else {
		path = res_path + "::" + itos(p_index);
	}
	// Only resources already read: a reference to a later entry (a cycle in
	// a damaged file) can't reach a block that isn't filled yet.
	if (const Ref<Resource> *res = internal_index_cache.getptr(path)) {
		r_value = *res;
	} else {
		WARN_PRINT(vformat("Couldn't load resource (no cache): %s.", path));
		r_value = Variant();
	}
	return OK;
}

Error ResourceFormatLoaderBinaryContext::_external_index_reference(uint32_t p_index, Variant &r_value) {
	r_value = Variant();
	if (p_index >= uint32_t(external_resources.size())) {
		WARN_PRINT("Broken external resource! (index out of size)");
		return OK;
	}
	if (p_index >= uint32_t(external_tokens.size()) || external_tokens[p_index].is_null()) {
		return OK;
	}
	Error err = OK;
	const Ref<Resource> res = ResourceLoader::_load_complete_locking(*external_tokens.write[p_index].ptr(), &err);
	if (res.is_valid()) {
		r_value = res;
		return OK;
	}
	if (ResourceLoader::is_clearing_tasks()) {
		return OK;
	}
	const ExternalEntry &er = external_resources[p_index];
	if (ResourceLoader::get_abort_on_missing_resources()) {
		error = ERR_FILE_MISSING_DEPENDENCIES;
		ERR_FAIL_V_MSG(error, vformat("Can't load dependency: '%s'.", er.path));
	}
	ResourceLoader::report_dependency_error(local_path, er.path, er.type);
	return OK;
}

Error ResourceFormatLoaderBinaryContext::load() {
	if (error != OK) {
		return error;
	}

	external_tokens.resize(external_resources.size());
	for (int64_t i = 0; i < external_resources.size(); i++) {
		String path = external_resources[i].path;
		if (const String *mapped = remaps.getptr(path)) {
			path = *mapped;
		}
		if (path.find("://") == -1 && path.is_relative_path()) {
			path = ResourceLoader::_localize_load_path(res_path.get_base_dir().path_join(external_resources[i].path));
		}
		external_resources.write[i].path = path;
		const ExternalEntry &er = external_resources[i];
		external_tokens.write[i] = ResourceLoader::_load_start(path, er.type, use_sub_threads ? ResourceLoader::LOAD_ON_POOL_SUBTASKS : ResourceLoader::LOAD_ON_CALLER_THREAD, cache_mode_for_external);
		if (external_tokens[i].is_null()) {
			if (ResourceLoader::get_abort_on_missing_resources()) {
				error = ERR_FILE_MISSING_DEPENDENCIES;
				ERR_FAIL_V_MSG(error, vformat("Can't load dependency: '%s'.", path));
			}
			ResourceLoader::report_dependency_error(local_path, path, er.type);
		}
	}

	const int64_t count = internal_resources.size();
	for (int64_t i = 0; i < count; i++) {
		const bool main = i == count - 1;
		String path;
		String id;
		if (!main) {
			path = internal_resources[i].path;
			if (path.begins_with("local://")) {
				id = path.substr(8);
				path = res_path + "::" + id;
				internal_resources.write[i].path = path;
			}
			if (cache_mode == ResourceLoaderConstants::CACHE_MODE_REUSE) {
				const Ref<Resource> cached = ResourceCache::get_ref(path);
				if (cached.is_valid()) {
					error = OK;
					internal_index_cache[path] = cached;
					continue;
				}
			}
		} else if (cache_mode != ResourceLoaderConstants::CACHE_MODE_IGNORE && !ResourceCache::has(res_path)) {
			path = res_path;
		}

		if (f.is_null() || internal_resources[i].offset > f->get_length()) {
			_fail_corrupt(vformat("resource block %d lies outside the file.", i));
			return error;
		}
		f->seek(internal_resources[i].offset);
		String t;
		if (!get_unicode_string(t)) {
			return error;
		}

		Ref<Resource> res;
		MissingResource *missing_resource = nullptr;
		bool fresh = false;
		if (main) {
			res = ResourceLoader::get_ref_override(local_path);
			fresh = res.is_valid();
		}
		if (res.is_null() && cache_mode == ResourceLoaderConstants::CACHE_MODE_REPLACE) {
			const Ref<Resource> cached = ResourceCache::get_ref(path);
			if (cached.is_valid() && cached->get_class() == t) {
				cached->reset_state();
				res = cached;
			}
		}
		if (res.is_null()) {
			if (!ClassDB::class_exists(t)) {
				if (!ResourceLoader::is_creating_missing_when_class_absent()) {
					error = ERR_FILE_CORRUPT;
					ERR_FAIL_V_MSG(ERR_FILE_CORRUPT, vformat("'%s': Resource of unrecognized type in file: '%s'.", local_path, t));
				}
				// A stand-in that keeps the class name and every property,
				// so saving it again writes the same data back.
				missing_resource = memnew(MissingResource);
				missing_resource->set_original_class(t);
				missing_resource->set_recording_properties(true);
				res = Ref<Resource>(missing_resource);
				fresh = true;
			} else if (!ClassDB::is_parent_class(t, "Resource")) {
				error = ERR_FILE_CORRUPT;
				ERR_FAIL_V_MSG(ERR_FILE_CORRUPT, vformat("'%s': Resource type in resource field not a resource, type is: %s.", local_path, t));
			}
		}
		if (res.is_null()) {
			Object *obj = ClassDB::instantiate(t);
			if (!obj) {
				error = ERR_FILE_CORRUPT;
				ERR_FAIL_V_MSG(ERR_FILE_CORRUPT, vformat("'%s': Resource of unrecognized type in file: '%s'.", local_path, t));
			}
			Resource *r = Object_cast<Resource>(obj);
			if (!r) {
				const String obj_class = obj->get_class();
				error = ERR_FILE_CORRUPT;
				memdelete(obj);
				ERR_FAIL_V_MSG(ERR_FILE_CORRUPT, vformat("'%s': Resource type in resource field not a resource, type is: %s.", local_path, obj_class));
			}
			res = Ref<Resource>(r);
			fresh = true;
		}
		if (fresh) {
			if (!path.is_empty()) {
				if (cache_mode != ResourceLoaderConstants::CACHE_MODE_IGNORE) {
					res->set_path(path, cache_mode == ResourceLoaderConstants::CACHE_MODE_REPLACE);
				} else {
					res->set_path_cache(path);
				}
			}
			res->set_scene_unique_id(id);
		}
		if (!main) {
			internal_index_cache[path] = res;
		}

		const uint32_t pc = f->get_32();
		if (f->eof_reached() || !_fits(pc, 8)) {
			_fail_truncated();
			return error;
		}
		Dictionary missing_resource_properties;
		for (uint32_t j = 0; j < pc; j++) {
			String name;
			if (!get_string_ref(name)) {
				return error;
			}
			if (name.is_empty()) {
				error = ERR_FILE_CORRUPT;
				ERR_FAIL_V(ERR_FILE_CORRUPT);
			}
			Variant value;
			error = parse_variant(value);
			if (error != OK) {
				return error;
			}
			// A resource whose class is missing, inside a resource whose
			// class exists, is kept aside to be saved back as it was.
			if (value.get_type() == Variant::OBJECT && !missing_resource && ResourceLoader::is_creating_missing_when_class_absent() && Object_cast<MissingResource>(value.get_validated_object())) {
				missing_resource_properties[name] = value;
				continue;
			}
			// The file stores no element types: a typed property gets a
			// typed copy.
			if (value.get_type() == Variant::ARRAY) {
				bool valid = false;
				const Variant current = res->get(name, &valid);
				if (valid && current.get_type() == Variant::ARRAY) {
					const Array set_array = value;
					const Array cur = current;
					if (!set_array.is_same_typed(cur)) {
						value = Array(set_array, cur.get_typed_builtin(), cur.get_typed_class_name(), cur.get_typed_script());
					}
				}
			} else if (value.get_type() == Variant::DICTIONARY) {
				bool valid = false;
				const Variant current = res->get(name, &valid);
				if (valid && current.get_type() == Variant::DICTIONARY) {
					const Dictionary set_dict = value;
					const Dictionary cur = current;
					if (!set_dict.is_same_typed(cur)) {
						value = Dictionary(set_dict, cur.get_typed_key_builtin(), cur.get_typed_key_class_name(), cur.get_typed_key_script(),
								cur.get_typed_value_builtin(), cur.get_typed_value_class_name(), cur.get_typed_value_script());
					}
				}
			}
			res->set(name, value);
		}
		if (missing_resource) {
			missing_resource->set_recording_properties(false);
		}
		if (!missing_resource_properties.is_empty()) {
			res->set_meta("_missing_resources", missing_resource_properties);
		}

		if (progress) {
			*progress = float(i + 1) / float(count);
		}
		resource_cache.push_back(res);

		if (main) {
			f = Ref<FileAccess>();
			resource = res;
			resource->set_translation_remapped(translation_remapped);
			error = OK;
			return OK;
		}
	}
	return ERR_FILE_EOF;
}
