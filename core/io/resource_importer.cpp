#include "core/io/resource_importer.h"

#include "core/io/config_file.h"
#include "core/io/file_access.h"
#include "core/io/resource_loader_uid.h"
#include "core/object/class_db.h"
#include "core/object/script_instance.h"
#include "core/os/os.h"
#include "core/string/print_string.h"
#include "core/templates/sort_array.h"
#include "core/variant/variant_parser.h"

// Importers.

void ResourceImporter::_bind_methods() {
	BIND_ENUM_CONSTANT(ImportOrder, IMPORT_ORDER_DEFAULT);
	BIND_ENUM_CONSTANT(ImportOrder, IMPORT_ORDER_SCENE);
}

void ResourceImporter::get_build_dependencies(const String &p_path, HashSet<String> *r_dependencies) {
	ScriptInstance *instance = get_script_instance();
	if (!instance) {
		return;
	}
	const Variant path = p_path;
	const Variant *args[1] = { &path };
	Callable::CallError ce;
	const Variant ret = instance->call_method("_get_build_dependencies", args, 1, ce);
	if (ce.error != Callable::CallError::CALL_OK) {
		return;
	}
	const PackedStringArray dependencies = ret;
	for (const String &dependency : dependencies) {
		r_dependencies->insert(dependency);
	}
}

// The importer loader.

ResourceFormatImporter *ResourceFormatImporter::singleton = nullptr;

ResourceFormatImporter::ResourceFormatImporter() {
	// The first one made (at start-up) stays the process-wide one.
	if (singleton == nullptr) {
		singleton = this;
	}
}

ResourceFormatImporter::~ResourceFormatImporter() {
	if (singleton == this) {
		singleton = nullptr;
	}
}

namespace {
// The names of the block-compression families images may decompress here;
// no decompressor is part of the runtime yet, so no fallback is ever kept.
bool can_decompress(const String &p_family) {
	(void)p_family;
	return false;
}
} // namespace

// Reads the remap part of path + ".import". Companions come from the project
// folder, so their values are read with objects refused.
Error ResourceFormatImporter::_get_path_and_type(const String &p_path, ImportRemapRecord &r_record, bool p_load, bool *r_valid) const {
	Error err = OK;
	Ref<FileAccess> file = FileAccess::open(p_path + ".import", FileAccess::READ, &err);
	if (file.is_null()) {
		if (r_valid) {
			*r_valid = false;
		}
		return err == OK ? ERR_FILE_CANT_OPEN : err;
	}
	if (r_valid) {
		*r_valid = true;
	}

	VariantParser::StreamString stream;
	stream.text = file->get_as_utf8_string();
	int line = 0;
	String error_text;
	bool path_found = false;
	bool fallback_found = false;
	String fallback_path;

	while (true) {
		VariantParser::Tag tag;
		String key;
		Variant value;
		err = VariantParser::parse_tag_or_assignment(&stream, line, error_text, tag, key, value, nullptr, true, VariantParser::PARSE_UNTRUSTED);
		if (err == ERR_FILE_EOF) {
			if (p_load && !path_found && fallback_found) {
				if (is_print_verbose_enabled()) {
					print_line(vformat("No natively supported texture format found for %s, using decompressable format %s.", p_path, fallback_path));
				}
				r_record.path = fallback_path;
			}
			return OK;
		}
		if (err != OK) {
			ERR_PRINT(vformat("ResourceFormatImporter::load - %s.import:%d error: %s.", p_path, line, error_text));
			return err;
		}

		if (!key.is_empty()) {
			if (key.begins_with("path.") && !path_found && r_record.path.is_empty()) {
				const String feature = key.get_slicec('.', 1);
				if (OS::get_singleton() && OS::get_singleton()->has_feature(feature)) {
					r_record.path = value;
					path_found = true;
				} else if (p_load && !fallback_found && can_decompress(feature)) {
					fallback_path = value;
					fallback_found = true;
				}
			} else if (key == "path" && !path_found) {
				r_record.path = value;
				path_found = true;
			} else if (key == "type") {
				const Variant::Type type = value.get_type();
				r_record.type = (type == Variant::STRING || type == Variant::STRING_NAME) ? String(value) : String();
			} else if (key == "importer") {
				r_record.importer = value;
			} else if (key == "uid") {
				r_record.uid = resource_loader_text_to_uid(value);
			} else if (key == "group_file") {
				r_record.group_file = value;
			} else if (key == "metadata") {
				r_record.metadata = value;
			} else if (key == "valid") {
				if (r_valid) {
					*r_valid = value.booleanize();
				}
			}
			continue;
		}
		if (tag.name != "remap") {
			break;
		}
	}

	if (!path_found && p_load && fallback_found) {
		if (is_print_verbose_enabled()) {
			print_line(vformat("No natively supported texture format found for %s, using decompressable format %s.", p_path, fallback_path));
		}
		r_record.path = fallback_path;
		return OK;
	}
	if (r_record.type.is_empty()) {
		return ERR_FILE_CORRUPT;
	}
	if (!r_record.path.is_empty()) {
		return OK;
	}
	if (r_record.importer.is_empty()) {
		return ERR_FILE_CORRUPT;
	}
	// An importer that writes no file leaves the path empty on purpose.
	Ref<ResourceImporter> importer = find_importer_by_name(r_record.importer);
	if (importer.is_valid() && importer->get_save_extension().is_empty()) {
		return OK;
	}
	return ERR_FILE_CORRUPT;
}

Ref<Resource> ResourceFormatImporter::load(const String &p_path, const String &p_original_path, Error *r_error, bool p_use_sub_threads, float *r_progress, CacheMode p_cache_mode) {
	(void)p_original_path;
	ImportRemapRecord record;
	const Error err = _get_path_and_type(p_path, record, true);
	if (err != OK) {
		if (r_error) {
			*r_error = err;
		}
		return Ref<Resource>();
	}
	// A companion naming its own source would load itself forever.
	if (record.path.simplify_path() == p_path.simplify_path()) {
		if (r_error) {
			*r_error = ERR_CYCLIC_LINK;
		}
		ERR_FAIL_V_MSG(Ref<Resource>(), vformat("The import file of '%s' names its own source as the imported file.", p_path));
	}
	return ResourceLoader::_load(record.path, p_path, record.type, p_cache_mode, r_error, p_use_sub_threads, r_progress);
}

Ref<Resource> ResourceFormatImporter::load_remapped(const String &p_path, Error *r_error, bool p_use_sub_threads, float *r_progress, CacheMode p_cache_mode, bool p_silence_errors) {
	ImportRemapRecord record;
	const Error err = _get_path_and_type(p_path, record, true);
	if (err != OK) {
		if (r_error) {
			*r_error = err;
		}
		return Ref<Resource>();
	}
	if (p_silence_errors && !record.path.is_empty() && !FileAccess::exists(record.path)) {
		return Ref<Resource>();
	}
	if (record.path.simplify_path() == p_path.simplify_path()) {
		if (r_error) {
			*r_error = ERR_CYCLIC_LINK;
		}
		ERR_FAIL_V_MSG(Ref<Resource>(), vformat("The import file of '%s' names its own source as the imported file.", p_path));
	}
	return ResourceLoader::_load(record.path, p_path, record.type, p_cache_mode, r_error, p_use_sub_threads, r_progress);
}

bool ResourceFormatImporter::exists(const String &p_path) const {
	return FileAccess::exists(p_path + ".import");
}

bool ResourceFormatImporter::recognize_path(const String &p_path, const String &) const {
	return FileAccess::exists(p_path + ".import");
}

void ResourceFormatImporter::get_recognized_extensions(List<String> *p_extensions) const {
	get_recognized_extensions_for_type(String(), p_extensions);
}

void ResourceFormatImporter::get_recognized_extensions_for_type(const String &p_type, List<String> *p_extensions) const {
	HashSet<String> seen;
	for (const Ref<ResourceImporter> &importer : importers) {
		if (!p_type.is_empty()) {
			const String type = importer->get_resource_type();
			if (type.is_empty() || !ClassDB::is_parent_class(type, p_type)) {
				continue;
			}
		}
		List<String> extensions;
		importer->get_recognized_extensions(&extensions);
		for (const String &extension : extensions) {
			if (!seen.has(extension)) {
				seen.insert(extension);
				p_extensions->push_back(extension);
			}
		}
	}
}

void ResourceFormatImporter::get_classes_used(const String &p_path, HashSet<StringName> *r_classes) {
	ImportRemapRecord record;
	if (_get_path_and_type(p_path, record, false) == OK) {
		ResourceLoader::get_classes_used(record.path, r_classes);
	}
}

String ResourceFormatImporter::get_resource_type(const String &p_path) const {
	ImportRemapRecord record;
	return _get_path_and_type(p_path, record, false) == OK ? record.type : String();
}

String ResourceFormatImporter::get_resource_script_class(const String &p_path) const {
	ImportRemapRecord record;
	if (_get_path_and_type(p_path, record, false) != OK) {
		return String();
	}
	return ResourceLoader::get_resource_script_class(record.path);
}

int64_t ResourceFormatImporter::get_resource_uid(const String &p_path) const {
	ImportRemapRecord record;
	return _get_path_and_type(p_path, record, false) == OK ? record.uid : -1;
}

Variant ResourceFormatImporter::get_resource_metadata(const String &p_path) const {
	ImportRemapRecord record;
	return _get_path_and_type(p_path, record, false) == OK ? record.metadata : Variant();
}

void ResourceFormatImporter::get_dependencies(const String &p_path, List<String> *p_dependencies, bool p_add_types) {
	ImportRemapRecord record;
	if (_get_path_and_type(p_path, record, false) == OK) {
		ResourceLoader::get_dependencies(record.path, p_dependencies, p_add_types);
	}
}

bool ResourceFormatImporter::is_import_current(const String &p_path) const {
	ImportRemapRecord record;
	bool valid = true;
	_get_path_and_type(p_path, record, false, &valid);
	return valid;
}

String ResourceFormatImporter::get_import_group_path(const String &p_path) const {
	ImportRemapRecord record;
	bool valid = true;
	_get_path_and_type(p_path, record, false, &valid);
	return valid ? record.group_file : String();
}

String ResourceFormatImporter::get_internal_resource_path(const String &p_path) const {
	ImportRemapRecord record;
	return _get_path_and_type(p_path, record, false) == OK ? record.path : String();
}

void ResourceFormatImporter::get_internal_resource_path_list(const String &p_path, List<String> *r_paths) const {
	Error err = OK;
	Ref<FileAccess> file = FileAccess::open(p_path + ".import", FileAccess::READ, &err);
	if (file.is_null()) {
		return;
	}
	VariantParser::StreamString stream;
	stream.text = file->get_as_utf8_string();
	int line = 0;
	String error_text;
	while (true) {
		VariantParser::Tag tag;
		String key;
		Variant value;
		err = VariantParser::parse_tag_or_assignment(&stream, line, error_text, tag, key, value, nullptr, true, VariantParser::PARSE_UNTRUSTED);
		if (err == ERR_FILE_EOF) {
			return;
		}
		if (err != OK) {
			ERR_PRINT(vformat("ResourceFormatImporter::get_internal_resource_path_list - %s.import:%d error: %s.", p_path, line, error_text));
			return;
		}
		if (!key.is_empty()) {
			if (key == "path" || key.begins_with("path.")) {
				r_paths->push_back(value);
			}
			continue;
		}
		if (tag.name != "remap") {
			return;
		}
	}
}

Error ResourceFormatImporter::read_import_info(const String &p_path, StringName &r_type, int64_t &r_uid, String &r_group_file) const {
	ImportRemapRecord record;
	const Error err = _get_path_and_type(p_path, record, false);
	if (err != OK) {
		r_type = StringName();
		r_uid = -1;
		r_group_file = String();
		return err;
	}
	r_type = StringName(record.type);
	r_uid = record.uid;
	r_group_file = record.group_file;
	return OK;
}

// Registry.

bool ResourceFormatImporter::_recognizes(const Ref<ResourceImporter> &p_importer, const String &p_file) {
	List<String> extensions;
	p_importer->get_recognized_extensions(&extensions);
	for (const String &extension : extensions) {
		if (p_file.right(extension.length()).nocasecmp_to(extension) == 0) {
			return true;
		}
	}
	return false;
}

Ref<ResourceImporter> ResourceFormatImporter::find_importer_by_name(const String &p_name) const {
	for (const Ref<ResourceImporter> &importer : importers) {
		if (importer->get_importer_name() == p_name) {
			return importer;
		}
	}
	return Ref<ResourceImporter>();
}

Ref<ResourceImporter> ResourceFormatImporter::get_importer_by_file(const String &p_file) const {
	Ref<ResourceImporter> best;
	float priority = 0.0f;
	for (const Ref<ResourceImporter> &importer : importers) {
		if (_recognizes(importer, p_file) && importer->get_priority() > priority) {
			priority = importer->get_priority();
			best = importer;
		}
	}
	return best;
}

void ResourceFormatImporter::find_importers_for_path(const String &p_file, Vector<Ref<ResourceImporter>> *r_importers) const {
	for (const Ref<ResourceImporter> &importer : importers) {
		if (_recognizes(importer, p_file)) {
			r_importers->push_back(importer);
		}
	}
}

void ResourceFormatImporter::get_importers(List<Ref<ResourceImporter>> *r_importers) const {
	for (const Ref<ResourceImporter> &importer : importers) {
		r_importers->push_back(importer);
	}
}

void ResourceFormatImporter::add_importer(const Ref<ResourceImporter> &p_importer, bool p_first_priority) {
	ERR_FAIL_COND(p_importer.is_null());
	if (p_first_priority) {
		importers.insert(0, p_importer);
	} else {
		importers.push_back(p_importer);
	}
}

int ResourceFormatImporter::get_import_order(const String &p_path) const {
	int order = 0;
	bool threaded = false;
	String name;
	get_import_order_and_importer(p_path, order, threaded, name);
	return order;
}

Error ResourceFormatImporter::get_import_order_and_importer(const String &p_path, int &r_order, bool &r_threaded, String &r_importer) const {
	r_order = 0;
	r_importer = String();
	r_threaded = false;
	Ref<ResourceImporter> importer;
	if (FileAccess::exists(p_path + ".import")) {
		ImportRemapRecord record;
		if (_get_path_and_type(p_path, record, false) == OK) {
			importer = find_importer_by_name(record.importer);
		}
	} else {
		importer = get_importer_by_file(p_path);
	}
	if (importer.is_null()) {
		return ERR_INVALID_PARAMETER;
	}
	r_order = importer->get_import_order();
	r_importer = importer->get_importer_name();
	r_threaded = importer->supports_threaded_import();
	return OK;
}

bool ResourceFormatImporter::import_settings_match(const String &p_path) const {
	ImportRemapRecord record;
	bool valid = true;
	_get_path_and_type(p_path, record, false, &valid);
	if (!valid) {
		return false;
	}
	const Dictionary metadata = record.metadata.get_type() == Variant::DICTIONARY ? Dictionary(record.metadata) : Dictionary();
	for (const Ref<ResourceImporter> &importer : importers) {
		if (importer->get_importer_name() == record.importer && !importer->import_settings_match(p_path, metadata)) {
			return false;
		}
	}
	return true;
}

String ResourceFormatImporter::import_settings_digest() const {
	Vector<Ref<ResourceImporter>> sorted = importers;
	struct ByName {
		bool operator()(const Ref<ResourceImporter> &p_a, const Ref<ResourceImporter> &p_b) const {
			return p_a->get_importer_name() < p_b->get_importer_name();
		}
	};
	sorted.sort_custom<ByName>();
	String text;
	for (const Ref<ResourceImporter> &importer : sorted) {
		text += ":" + importer->get_importer_name() + ":" + importer->import_settings_text();
	}
	return text.md5_text();
}

String ResourceFormatImporter::import_data_base_path(const String &p_file) const {
	// The project keeps imported files in its hidden data folder.
	return String("res://.vexlo/imported").path_join(p_file.get_file() + "-" + p_file.md5_text());
}

void ResourceFormatImporter::get_build_dependencies(const String &p_path, HashSet<String> *r_dependencies) {
	if (!exists(p_path)) {
		return;
	}
	Vector<Ref<ResourceImporter>> found;
	find_importers_for_path(p_path, &found);
	for (const Ref<ResourceImporter> &importer : found) {
		importer->get_build_dependencies(p_path, r_dependencies);
	}
}

// The importer saver.

Error ResourceFormatImporterSaver::set_uid(const String &p_path, int64_t p_uid) {
	// The companion is read with objects refused, as the loader reads it,
	// and written back whole with the new uid.
	Error err = OK;
	Ref<FileAccess> file = FileAccess::open(p_path + ".import", FileAccess::READ, &err);
	if (file.is_null()) {
		return err == OK ? ERR_FILE_CANT_OPEN : err;
	}
	VariantParser::StreamString stream;
	stream.text = file->get_as_utf8_string();
	file.unref();

	Ref<ConfigFile> config;
	config.instantiate();
	int line = 0;
	String error_text;
	String section;
	while (true) {
		VariantParser::Tag tag;
		String key;
		Variant value;
		err = VariantParser::parse_tag_or_assignment(&stream, line, error_text, tag, key, value, nullptr, true, VariantParser::PARSE_UNTRUSTED);
		if (err == ERR_FILE_EOF) {
			break;
		}
		if (err != OK) {
			ERR_PRINT(vformat("ConfigFile parse error at %s.import:%d: %s.", p_path, line, error_text));
			return err;
		}
		if (key.is_empty()) {
			section = tag.name;
		} else {
			config->set_value(section, key, value);
		}
	}
	config->set_value("remap", "uid", resource_loader_uid_to_text(p_uid));
	config->save(p_path + ".import");
	return OK;
}
