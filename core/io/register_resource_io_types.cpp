#include "core/io/register_resource_io_types.h"

#include "core/io/json_resource_format.h"
#include "core/io/resource_importer.h"
#include "core/io/resource_loader.h"
#include "core/io/resource_saver.h"
#include "core/io/resource_uid.h"
#include "core/object/class_db.h"
#include "core/variant/variant_parser.h"

namespace {
Ref<ResourceFormatImporter> importer_loader;
Ref<ResourceFormatImporterSaver> importer_saver;
Ref<ResourceFormatLoaderJSON> json_loader;
Ref<ResourceFormatSaverJSON> json_saver;

bool loader_is_thread_loading() {
	return ResourceLoader::is_within_load();
}

Ref<Resource> loader_load(const String &p_path, const String &p_type_hint, int p_cache_mode) {
	return ResourceLoader::load(p_path, p_type_hint, ResourceLoader::CacheMode(p_cache_mode));
}

// Resource("path") in trusted text loads through the loader.
Variant text_resource_load(const String &p_path) {
	Ref<Resource> res = ResourceLoader::load(p_path);
	return res.is_valid() ? Variant(res) : Variant();
}

Variant (*previous_text_load)(const String &) = nullptr;
} // namespace

void register_resource_io_types() {
	ClassDB::register_class<ResourceFormatLoader>();
	ClassDB::register_class<ResourceFormatSaver>();
	ClassDB::register_abstract_class<ResourceImporter>();
	ClassDB::register_class<ResourceFormatImporter>();
	ClassDB::register_class<ResourceFormatImporterSaver>();
	ClassDB::register_class<ResourceFormatLoaderJSON>();
	ClassDB::register_class<ResourceFormatSaverJSON>();

	ResourceLoaderHooks::is_thread_loading = &loader_is_thread_loading;
	ResourceLoaderHooks::emit_changed_during_load = &ResourceLoader::emit_changed_during_load;
	ResourceLoaderHooks::connect_changed_during_load = &ResourceLoader::connect_changed_during_load;
	ResourceLoaderHooks::disconnect_changed_during_load = &ResourceLoader::disconnect_changed_during_load;
	ResourceLoaderHooks::remap_path = &ResourceLoader::remap_path;
	ResourceLoaderHooks::load = &loader_load;
	ResourceUID::path_uid_func = &ResourceLoader::get_resource_uid;
	if (previous_text_load == nullptr) {
		previous_text_load = VariantParser::resource_load_func;
	}
	VariantParser::resource_load_func = &text_resource_load;

	ResourceLoader::on_core_init();
	importer_loader.instantiate();
	ResourceLoader::add_resource_format_loader(importer_loader);
	importer_saver.instantiate();
	ResourceSaver::add_resource_format_saver(importer_saver);
	json_saver.instantiate();
	ResourceSaver::add_resource_format_saver(json_saver);
	json_loader.instantiate();
	ResourceLoader::add_resource_format_loader(json_loader);
}

void unregister_resource_io_types() {
	ResourceLoader::clear_load_tasks();
	if (importer_loader.is_valid()) {
		ResourceLoader::remove_resource_format_loader(importer_loader);
		importer_loader.unref();
	}
	if (importer_saver.is_valid()) {
		ResourceSaver::remove_resource_format_saver(importer_saver);
		importer_saver.unref();
	}
	if (json_loader.is_valid()) {
		ResourceLoader::remove_resource_format_loader(json_loader);
		json_loader.unref();
	}
	if (json_saver.is_valid()) {
		ResourceSaver::remove_resource_format_saver(json_saver);
		json_saver.unref();
	}
	ResourceLoader::on_core_shutdown();
	ResourceLoaderHooks::is_thread_loading = nullptr;
	ResourceLoaderHooks::emit_changed_during_load = nullptr;
	ResourceLoaderHooks::connect_changed_during_load = nullptr;
	ResourceLoaderHooks::disconnect_changed_during_load = nullptr;
	ResourceLoaderHooks::remap_path = nullptr;
	ResourceLoaderHooks::load = nullptr;
	ResourceUID::path_uid_func = nullptr;
	if (previous_text_load) {
		VariantParser::resource_load_func = previous_text_load;
	}
}
