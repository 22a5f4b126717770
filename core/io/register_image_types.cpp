#include "core/io/register_image_types.h"

#include "core/io/image.h"
#include "core/io/image_loader.h"
#include "core/io/image_resource_format.h"
#include "core/object/class_db.h"

namespace {
Ref<ResourceFormatLoaderImage> image_resource_loader;
} // namespace

void register_image_types() {
	ClassDB::register_class<Image>();
	ClassDB::register_abstract_class<ImageFormatLoader>();
	ClassDB::register_class<ImageFormatLoaderExtension>();
	ClassDB::register_class<ResourceFormatLoaderImage>();
	image_resource_loader.instantiate();
	ResourceLoader::add_resource_format_loader(image_resource_loader);
}

void unregister_image_types() {
	if (image_resource_loader.is_valid()) {
		ResourceLoader::remove_resource_format_loader(image_resource_loader);
		image_resource_loader.unref();
	}
	ImageLoader::cleanup();
}
