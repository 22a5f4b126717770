#pragma once

// Image files are decoded by pluggable format loaders, kept in registration
// order and chosen by file extension (case ignored). Format modules add
// theirs as they start; scripts plug in through ImageFormatLoaderExtension.

#include "core/io/file_access.h"
#include "core/io/image.h"
#include "core/templates/list.h"

class ImageFormatLoader : public RefCounted {
	VXCLASS(ImageFormatLoader, RefCounted);

	friend class ImageLoader;

protected:
	static void _bind_methods();

public:
	enum LoaderFlags {
		FLAG_NONE = 0,
		FLAG_FORCE_LINEAR = 1,
		FLAG_CONVERT_COLORS = 2,
	};

	// Decodes the file from its current position. ERR_FILE_UNRECOGNIZED lets
	// the registry try the next loader.
	virtual Error load_image(Ref<Image> p_image, Ref<FileAccess> p_fileaccess, uint32_t p_flags = FLAG_NONE, float p_scale = 1.0) = 0;
	virtual void get_recognized_extensions(List<String> *p_extensions) const = 0;
	bool recognize(const String &p_extension) const;
};

// A loader written as a script or an extension: "_get_recognized_extensions"
// and "_load_image" are its two operations.
class ImageFormatLoaderExtension : public ImageFormatLoader {
	VXCLASS(ImageFormatLoaderExtension, ImageFormatLoader);

	bool _call_hook(const StringName &p_hook, const Variant **p_args, int p_argcount, Variant &r_ret) const;

protected:
	static void _bind_methods();

public:
	Error load_image(Ref<Image> p_image, Ref<FileAccess> p_fileaccess, uint32_t p_flags = FLAG_NONE, float p_scale = 1.0) override;
	void get_recognized_extensions(List<String> *p_extensions) const override;

	void add_format_loader();
	void remove_format_loader();
};

class ImageLoader {
	static Vector<Ref<ImageFormatLoader>> &loaders();

	friend class ResourceFormatLoaderImage;

public:
	static Error load_image(const String &p_file, Ref<Image> p_image, Ref<FileAccess> p_custom = Ref<FileAccess>(), uint32_t p_flags = ImageFormatLoader::FLAG_NONE, float p_scale = 1.0);
	static void get_recognized_extensions(List<String> *p_extensions);
	static Ref<ImageFormatLoader> get_image_format_loader(const String &p_extension);
	static void add_image_format_loader(const Ref<ImageFormatLoader> &p_loader);
	static void remove_image_format_loader(const Ref<ImageFormatLoader> &p_loader);
	static void cleanup();
};
