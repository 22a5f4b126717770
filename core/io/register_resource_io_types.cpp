#include "core/io/register_resource_io_types.h"

#include "core/io/resource_importer.h"
#include "core/io/resource_loader.h"
#include "core/io/resource_saver.h"
#include "core/object/class_db.h"

namespace {
Ref<ResourceFormatImporter> importer_loader;
Ref<ResourceFormatImporterSaver> importer_saver;

bool loader_is_thread_loading() {
	return ResourceLoader::is_within_load();
}

Ref<Resource> loader_load(const String &p_path, const String &p_type_hint, int p_cache_mode) {
	return ResourceLoader::load(p_path, p_type_hint, ResourceLoader::CacheMode(p_cache_mode));
}
} // namespace

void register_resource_io_types() {
	ClassDB::register_class<ResourceFormatLoader>();
	ClassDB::register_class<ResourceFormatSaver>();
	ClassDB::register_abstract_class<ResourceImporter>();

	ResourceLoaderHooks::is_thread_loading = &loader_is_thread_loading;
	ResourceLoaderHooks::emit_changed_during_load = &ResourceLoader::emit_changed_during_load;
	ResourceLoaderHooks::connect_changed_during_load = &ResourceLoader::connect_changed_during_load;
	ResourceLoaderHooks::disconnect_changed_during_load = &ResourceLoader::disconnect_changed_during_load;
	ResourceLoaderHooks::remap_path = &ResourceLoader::remap_path;
	ResourceLoaderHooks::load = &loader_load;

	ResourceLoader::on_core_init();
	importer_loader.instantiate();
	ResourceLoader::add_resource_format_loader(importer_loader);
	importer_saver.instantiate();
	ResourceSaver::add_resource_format_saver(importer_saver);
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
	ResourceLoader::on_core_shutdown();
	ResourceLoaderHooks::is_thread_loading = nullptr;
	ResourceLoaderHooks::emit_changed_during_load = nullptr;
	ResourceLoaderHooks::connect_changed_during_load = nullptr;
	ResourceLoaderHooks::disconnect_changed_during_load = nullptr;
	ResourceLoaderHooks::remap_path = nullptr;
	ResourceLoaderHooks::load = nullptr;
}
