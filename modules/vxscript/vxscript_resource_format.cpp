// Reading script files into compiled script objects and writing their
// source back.

#include "modules/vxscript/vxscript_resource_format.h"

#include "core/error/error_list.h"
#include "core/error/error_macros.h"
#include "core/io/dir_access.h"
#include "core/io/file_access.h"
#include "core/object/script_language.h"
#include "modules/vxscript/vxscript.h"
#include "modules/vxscript/vxscript_cache.h"
#include "modules/vxscript/vxscript_language.h"

namespace {

bool is_script_extension(const String &p_path) {
	const String extension = p_path.get_extension().to_lower();
	return extension == "vx" || extension == "vxc";
}

} // namespace

Ref<Resource> ResourceFormatLoaderVXScript::load(const String &p_path, const String &p_original_path, Error *r_error, bool p_use_sub_threads, float *r_progress, CacheMode p_cache_mode) {
	// The path as asked for, before any remapping, names the script.
	const String requested_path = p_original_path.is_empty() ? p_path : p_original_path;
	// The cache holds one object per script path, shared with the scripts
	// that name it; a load that bypasses caches reads the file again into
	// that same object.
	const bool bypass_cache = p_cache_mode == ResourceLoaderConstants::CACHE_MODE_IGNORE || p_cache_mode == ResourceLoaderConstants::CACHE_MODE_IGNORE_DEEP;
	Error err = OK;
	Ref<VXScript> script;
	if (VXScriptCache::get_singleton() != nullptr) {
		script = VXScriptCache::load_full_script(requested_path, err, String(), bypass_cache);
	} else {
		err = ERR_UNCONFIGURED;
	}
	if (err != OK && script.is_valid()) {
		// The script exists but does not compile: it is still handed back,
		// not valid, so that what refers to it loads.
		ERR_PRINT(vformat("Failed to load script \"%s\" with error \"%s\".", requested_path, get_error_text(err)));
	}
	if (r_error) {
		*r_error = script.is_valid() ? OK : err;
	}
	return script;
}

void ResourceFormatLoaderVXScript::get_recognized_extensions(List<String> *p_extensions) const {
	p_extensions->push_back("vx");
	p_extensions->push_back("vxc");
}

bool ResourceFormatLoaderVXScript::handles_type(const String &p_type) const {
	return p_type == "Script" || p_type == "VXScript";
}

void ResourceFormatLoaderVXScript::get_classes_used(const String &p_path, HashSet<StringName> *r_classes) {
	// The engine classes a script names are found through the language's
	// symbol lookup, which this runtime does not carry: nothing to add.
}

String ResourceFormatLoaderVXScript::get_resource_type(const String &p_path) const {
	return is_script_extension(p_path) ? String("VXScript") : String();
}

void ResourceFormatLoaderVXScript::get_dependencies(const String &p_path, List<String> *p_dependencies, bool p_add_types) {
	Ref<FileAccess> file = FileAccess::open(p_path, FileAccess::READ);
	ERR_FAIL_COND_MSG(file.is_null(), "Cannot open file '" + p_path + "'.");
	// Scripts name their dependencies in code, not as resource records.
}

Error ResourceFormatSaverVXScript::save(const Ref<Resource> &p_resource, const String &p_path, uint32_t p_flags) {
	Ref<VXScript> sqscr(Object_cast<VXScript>(p_resource.ptr()));
	ERR_FAIL_COND_V(sqscr.is_null(), ERR_INVALID_PARAMETER);
	const String source = sqscr->get_source_code();

	// Written beside the target and moved over it only once complete: a
	// failed write (a full disk) must not leave the script truncated.
	const String temp_path = p_path + ".saving~";
	Error err = OK;
	{
		Ref<FileAccess> file = FileAccess::open(temp_path, FileAccess::WRITE, &err);
		ERR_FAIL_COND_V_MSG(err, err, "Cannot save VXScript file '" + p_path + "'.");
		file->store_string(source);
		const Error write_error = file->get_error();
		file->close();
		if (write_error != OK && write_error != ERR_FILE_EOF) {
			DirAccess::remove_absolute(temp_path);
			return ERR_CANT_CREATE;
		}
	}
	if (DirAccess::rename_absolute(temp_path, p_path) != OK) {
		DirAccess::remove_absolute(temp_path);
		ERR_FAIL_V_MSG(ERR_CANT_CREATE, "Cannot save VXScript file '" + p_path + "'.");
	}

	if (ScriptServer::is_reload_scripts_on_save_enabled() && VXScriptLanguage::get_singleton()) {
		VXScriptLanguage::get_singleton()->reload_tool_script(Ref<Script>(sqscr.ptr()), true);
	}
	return OK;
}

bool ResourceFormatSaverVXScript::recognize(const Ref<Resource> &p_resource) const {
	return Object_cast<VXScript>(p_resource.ptr()) != nullptr;
}

void ResourceFormatSaverVXScript::get_recognized_extensions(const Ref<Resource> &p_resource, List<String> *p_extensions) const {
	// Binary token files are made by export tools, never saved from here.
	if (Object_cast<VXScript>(p_resource.ptr())) {
		p_extensions->push_back("vx");
	}
}
