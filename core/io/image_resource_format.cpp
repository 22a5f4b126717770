#include "core/io/image_resource_format.h"

#include "core/error/error_macros.h"
#include "core/io/file_access.h"
#include "core/io/image_loader.h"

Ref<Resource> ResourceFormatLoaderImage::load(const String &p_path, const String &p_original_path, Error *r_error, bool p_use_sub_threads, float *r_progress, CacheMode p_cache_mode) {
	(void)p_original_path;
	(void)p_use_sub_threads;
	(void)r_progress;
	(void)p_cache_mode;
	auto set_error = [&](Error p_error) {
		if (r_error) {
			*r_error = p_error;
		}
	};

	Ref<FileAccess> f = FileAccess::open(p_path, FileAccess::READ);
	if (f.is_null()) {
		set_error(ERR_CANT_OPEN);
		return Ref<Resource>();
	}

	uint8_t header[4] = { 0, 0, 0, 0 };
	f->get_buffer(header, 4);
	const bool unrecognized = header[0] != 'V' || header[1] != 'X' || header[2] != 'I' || header[3] != 'M';
	if (unrecognized) {
		set_error(ERR_FILE_UNRECOGNIZED);
		ERR_FAIL_V(Ref<Resource>());
	}

	const String extension = f->get_pascal_string();

	// Exactly one loader is asked: the first that recognises the name.
	Ref<ImageFormatLoader> loader;
	const Vector<Ref<ImageFormatLoader>> loaders = ImageLoader::loaders();
	for (int i = 0; i < loaders.size(); i++) {
		if (loaders[i]->recognize(extension)) {
			loader = loaders[i];
			break;
		}
	}
	if (loader.is_null()) {
		set_error(ERR_FILE_UNRECOGNIZED);
		ERR_FAIL_V(Ref<Resource>());
	}

	Ref<Image> image;
	image.instantiate();
	const Error err = loader->load_image(image, f, ImageFormatLoader::FLAG_NONE, 1.0f);
	set_error(err);
	if (err != OK) {
		return Ref<Resource>();
	}
	return image;
}

void ResourceFormatLoaderImage::get_recognized_extensions(List<String> *p_extensions) const {
	p_extensions->push_back("image");
}

bool ResourceFormatLoaderImage::handles_type(const String &p_type) const {
	return p_type == "Image";
}

String ResourceFormatLoaderImage::get_resource_type(const String &p_path) const {
	return p_path.get_extension().to_lower() == "image" ? String("Image") : String();
}
