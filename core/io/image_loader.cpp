#include "core/io/image_loader.h"

#include "core/error/error_macros.h"
#include "core/io/resource_uid.h"
#include "core/object/class_db.h"
#include "core/object/script_instance.h"

bool ImageFormatLoader::recognize(const String &p_extension) const {
	// Asked every time: a script loader may change its answer.
	List<String> extensions;
	get_recognized_extensions(&extensions);
	for (const String &extension : extensions) {
		if (extension.nocasecmp_to(p_extension) == 0) {
			return true;
		}
	}
	return false;
}

void ImageFormatLoader::_bind_methods() {
	BIND_BITFIELD_FLAG(LoaderFlags, FLAG_NONE);
	BIND_BITFIELD_FLAG(LoaderFlags, FLAG_FORCE_LINEAR);
	BIND_BITFIELD_FLAG(LoaderFlags, FLAG_CONVERT_COLORS);
}

bool ImageFormatLoaderExtension::_call_hook(const StringName &p_hook, const Variant **p_args, int p_argcount, Variant &r_ret) const {
	return call_script_override(get_script_instance(), p_hook, p_args, p_argcount, r_ret);
}

Error ImageFormatLoaderExtension::load_image(Ref<Image> p_image, Ref<FileAccess> p_fileaccess, uint32_t p_flags, float p_scale) {
	const Variant image = p_image;
	const Variant file = p_fileaccess;
	const Variant flags = int64_t(p_flags);
	const Variant scale = p_scale;
	const Variant *args[4] = { &image, &file, &flags, &scale };
	Variant ret;
	if (!_call_hook("_load_image", args, 4, ret)) {
		return ERR_UNAVAILABLE;
	}
	return Error(int64_t(ret));
}

void ImageFormatLoaderExtension::get_recognized_extensions(List<String> *p_extensions) const {
	Variant ret;
	if (!_call_hook("_get_recognized_extensions", nullptr, 0, ret)) {
		return;
	}
	const PackedStringArray extensions = ret;
	for (int i = 0; i < extensions.size(); i++) {
		p_extensions->push_back(extensions[i]);
	}
}

void ImageFormatLoaderExtension::add_format_loader() {
	ImageLoader::add_image_format_loader(Ref<ImageFormatLoader>(this));
}

void ImageFormatLoaderExtension::remove_format_loader() {
	ImageLoader::remove_image_format_loader(Ref<ImageFormatLoader>(this));
}

void ImageFormatLoaderExtension::_bind_methods() {
	const StringName cls = get_class_static();
	ClassDB::add_virtual_method(cls, MethodInfo(PropertyInfo(Variant::PACKED_STRING_ARRAY, ""), "_get_recognized_extensions"));
	ClassDB::add_virtual_method(cls, MethodInfo(PropertyInfo(Variant::INT, ""), "_load_image", PropertyInfo(Variant::OBJECT, "image"), PropertyInfo(Variant::OBJECT, "fileaccess"), PropertyInfo(Variant::INT, "flags"), PropertyInfo(Variant::FLOAT, "scale")));
	ClassDB::bind_method("add_format_loader", &ImageFormatLoaderExtension::add_format_loader);
	ClassDB::bind_method("remove_format_loader", &ImageFormatLoaderExtension::remove_format_loader);
}

Vector<Ref<ImageFormatLoader>> &ImageLoader::loaders() {
	static Vector<Ref<ImageFormatLoader>> list;
	return list;
}

Error ImageLoader::load_image(const String &p_file, Ref<Image> p_image, Ref<FileAccess> p_custom, uint32_t p_flags, float p_scale) {
	ERR_FAIL_COND_V_MSG(p_image.is_null(), ERR_INVALID_PARAMETER, "Can't load an image: invalid Image object.");
	const String path = ResourceUID::ensure_path(p_file);

	Ref<FileAccess> f = p_custom;
	if (f.is_null()) {
		Error err = OK;
		f = FileAccess::open(path, FileAccess::READ, &err);
		ERR_FAIL_COND_V_MSG(f.is_null(), err, vformat("Error opening file '%s'.", path));
	}

	const String extension = path.get_extension();
	// A copy: a loader may add or remove loaders while it runs.
	const Vector<Ref<ImageFormatLoader>> list = loaders();
	for (int i = 0; i < list.size(); i++) {
		if (!list[i]->recognize(extension)) {
			continue;
		}
		const Error err = list[i]->load_image(p_image, f, p_flags, p_scale);
		if (err != OK) {
			ERR_PRINT(vformat("Error loading image: '%s'.", path));
		}
		if (err != ERR_FILE_UNRECOGNIZED) {
			return err;
		}
	}
	return ERR_FILE_UNRECOGNIZED;
}

void ImageLoader::get_recognized_extensions(List<String> *p_extensions) {
	const Vector<Ref<ImageFormatLoader>> list = loaders();
	for (int i = 0; i < list.size(); i++) {
		list[i]->get_recognized_extensions(p_extensions);
	}
}

Ref<ImageFormatLoader> ImageLoader::get_image_format_loader(const String &p_extension) {
	const Vector<Ref<ImageFormatLoader>> list = loaders();
	for (int i = 0; i < list.size(); i++) {
		if (list[i]->recognize(p_extension)) {
			return list[i];
		}
	}
	return Ref<ImageFormatLoader>();
}

void ImageLoader::add_image_format_loader(const Ref<ImageFormatLoader> &p_loader) {
	loaders().push_back(p_loader);
}

void ImageLoader::remove_image_format_loader(const Ref<ImageFormatLoader> &p_loader) {
	Vector<Ref<ImageFormatLoader>> &list = loaders();
	for (int i = 0; i < list.size(); i++) {
		if (list[i] == p_loader) {
			list.remove_at(i);
			return;
		}
	}
}

void ImageLoader::cleanup() {
	while (!loaders().is_empty()) {
		remove_image_format_loader(loaders()[0]);
	}
}
