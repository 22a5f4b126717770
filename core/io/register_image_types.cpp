#include "core/io/register_image_types.h"

#include "core/config/project_settings.h"
#include "core/io/image.h"
#include "core/io/image_loader.h"
#include "core/io/image_resource_format.h"
#include "core/object/class_db.h"

namespace {
Ref<ResourceFormatLoaderImage> image_resource_loader;

// Read on every compression request: the project may change it at run time.
// Until the rendering server defines it, its default (on) holds.
bool compress_with_gpu() {
	const ProjectSettings *settings = ProjectSettings::get_singleton();
	const StringName name = "rendering/textures/vram_compression/compress_with_gpu";
	if (!settings || !settings->has_setting(name)) {
		return true;
	}
	return settings->get_setting_with_override(name);
}
} // namespace

void register_image_types() {
	ClassDB::register_class<Image>();
	ClassDB::register_abstract_class<ImageFormatLoader>();
	ClassDB::register_class<ImageFormatLoaderExtension>();
	ClassDB::register_class<ResourceFormatLoaderImage>();
	Image::_compress_with_gpu_setting_func = &compress_with_gpu;
	image_resource_loader.instantiate();
	ResourceLoader::add_resource_format_loader(image_resource_loader);
}

void unregister_image_types() {
	if (image_resource_loader.is_valid()) {
		ResourceLoader::remove_resource_format_loader(image_resource_loader);
		image_resource_loader.unref();
	}
	ImageLoader::cleanup();
	Image::_compress_with_gpu_setting_func = nullptr;
}
