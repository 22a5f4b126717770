// Saving and decoding through the codec slots that format modules fill, and
// loading files through the image loader registry.

#include "core/io/image.h"

#include "core/error/error_macros.h"
#include "core/io/image_loader.h"
#include "core/io/resource_uid.h"

Image::Image(const uint8_t *p_mem_png_jpg, int p_len) {
	// PNG, then JPEG, then WebP: the first loader that decodes the bytes wins.
	const ImageMemLoadFunc loaders[3] = { _png_mem_loader_func, _jpg_mem_loader_func, _webp_mem_loader_func };
	for (ImageMemLoadFunc loader : loaders) {
		if (loader == nullptr || !is_empty()) {
			continue;
		}
		copy_internals_from(loader(p_mem_png_jpg, p_len));
	}
}

Error Image::save_png(const String &p_path) const {
	if (save_png_func == nullptr) {
		return ERR_UNAVAILABLE;
	}
	return save_png_func(p_path, Ref<Image>(const_cast<Image *>(this)));
}

Error Image::save_jpg(const String &p_path, float p_quality) const {
	if (save_jpg_func == nullptr) {
		return ERR_UNAVAILABLE;
	}
	return save_jpg_func(p_path, Ref<Image>(const_cast<Image *>(this)), p_quality);
}

Error Image::save_exr(const String &p_path, bool p_grayscale, bool p_clamp_negative, float p_max_value) const {
	if (save_exr_func == nullptr) {
		return ERR_UNAVAILABLE;
	}
	return save_exr_func(p_path, Ref<Image>(const_cast<Image *>(this)), p_grayscale, p_clamp_negative, p_max_value);
}

Error Image::_save_exr_compat(const String &p_path, bool p_grayscale) const {
	return save_exr(p_path, p_grayscale, false, -1.0f);
}

Error Image::save_dds(const String &p_path) const {
	if (save_dds_func == nullptr) {
		return ERR_UNAVAILABLE;
	}
	return save_dds_func(p_path, Ref<Image>(const_cast<Image *>(this)));
}

Error Image::save_webp(const String &p_path, bool p_lossy, float p_quality) const {
	if (save_webp_func == nullptr) {
		return ERR_UNAVAILABLE;
	}
	ERR_FAIL_COND_V_MSG(p_lossy && !(0.0f <= p_quality && p_quality <= 1.0f), ERR_INVALID_PARAMETER, vformat("The WebP lossy quality was set to %f, which is not valid. WebP lossy quality must be between 0.0 and 1.0 (inclusive).", p_quality));
	return save_webp_func(p_path, Ref<Image>(const_cast<Image *>(this)), p_lossy, p_quality);
}

Vector<uint8_t> Image::save_png_to_buffer() const {
	if (save_png_buffer_func == nullptr) {
		return Vector<uint8_t>();
	}
	return save_png_buffer_func(Ref<Image>(const_cast<Image *>(this)));
}

Vector<uint8_t> Image::save_jpg_to_buffer(float p_quality) const {
	if (save_jpg_buffer_func == nullptr) {
		return Vector<uint8_t>();
	}
	return save_jpg_buffer_func(Ref<Image>(const_cast<Image *>(this)), p_quality);
}

Vector<uint8_t> Image::save_exr_to_buffer(bool p_grayscale, bool p_clamp_negative, float p_max_value) const {
	if (save_exr_buffer_func == nullptr) {
		return Vector<uint8_t>();
	}
	return save_exr_buffer_func(Ref<Image>(const_cast<Image *>(this)), p_grayscale, p_clamp_negative, p_max_value);
}

Vector<uint8_t> Image::_save_exr_to_buffer_compat(bool p_grayscale) const {
	return save_exr_to_buffer(p_grayscale, false, -1.0f);
}

Vector<uint8_t> Image::save_dds_to_buffer() const {
	if (save_dds_buffer_func == nullptr) {
		return Vector<uint8_t>();
	}
	return save_dds_buffer_func(Ref<Image>(const_cast<Image *>(this)));
}

Vector<uint8_t> Image::save_webp_to_buffer(bool p_lossy, float p_quality) const {
	if (save_webp_buffer_func == nullptr) {
		return Vector<uint8_t>();
	}
	ERR_FAIL_COND_V_MSG(p_lossy && !(0.0f <= p_quality && p_quality <= 1.0f), Vector<uint8_t>(), vformat("The WebP lossy quality was set to %f, which is not valid. WebP lossy quality must be between 0.0 and 1.0 (inclusive).", p_quality));
	return save_webp_buffer_func(Ref<Image>(const_cast<Image *>(this)), p_lossy, p_quality);
}

// The loaders take a 32-bit size: a buffer of 2^31 bytes or more is refused
// rather than passed on truncated.
Error Image::_load_from_buffer(const Vector<uint8_t> &p_array, ImageMemLoadFunc p_loader) {
	ERR_FAIL_COND_V_MSG(p_array.size() > INT32_MAX, ERR_INVALID_PARAMETER, "Image buffers of 2 GiB or more cannot be decoded.");
	const int buffer_size = int(p_array.size());
	ERR_FAIL_COND_V(buffer_size == 0, ERR_INVALID_PARAMETER);
	ERR_FAIL_NULL_V(p_loader, ERR_INVALID_PARAMETER);
	const Ref<Image> image = p_loader(p_array.ptr(), buffer_size);
	ERR_FAIL_COND_V(image.is_null(), ERR_PARSE_ERROR);
	_copy_internals_from(*image.ptr());
	return OK;
}

Error Image::load_png_from_buffer(const Vector<uint8_t> &p_array) {
	return _load_from_buffer(p_array, _png_mem_loader_func);
}

Error Image::load_jpg_from_buffer(const Vector<uint8_t> &p_array) {
	return _load_from_buffer(p_array, _jpg_mem_loader_func);
}

Error Image::load_webp_from_buffer(const Vector<uint8_t> &p_array) {
	return _load_from_buffer(p_array, _webp_mem_loader_func);
}

Error Image::load_tga_from_buffer(const Vector<uint8_t> &p_array) {
	ERR_FAIL_NULL_V_MSG(_tga_mem_loader_func, ERR_UNAVAILABLE, "The TGA module isn't enabled. Recompile the Vexlo editor or export template binary with the `module_tga_enabled=yes` SCons option.");
	return _load_from_buffer(p_array, _tga_mem_loader_func);
}

Error Image::load_bmp_from_buffer(const Vector<uint8_t> &p_array) {
	ERR_FAIL_NULL_V_MSG(_bmp_mem_loader_func, ERR_UNAVAILABLE, "The BMP module isn't enabled. Recompile the Vexlo editor or export template binary with the `module_bmp_enabled=yes` SCons option.");
	return _load_from_buffer(p_array, _bmp_mem_loader_func);
}

Error Image::load_dds_from_buffer(const Vector<uint8_t> &p_array) {
	ERR_FAIL_NULL_V_MSG(_dds_mem_loader_func, ERR_UNAVAILABLE, "The DDS module isn't enabled. Recompile the Vexlo editor or export template binary with the `module_dds_enabled=yes` SCons option.");
	return _load_from_buffer(p_array, _dds_mem_loader_func);
}

Error Image::load_ktx_from_buffer(const Vector<uint8_t> &p_array) {
	ERR_FAIL_NULL_V_MSG(_ktx_mem_loader_func, ERR_UNAVAILABLE, "The KTX module isn't enabled. Recompile the Vexlo editor or export template binary with the `module_ktx_enabled=yes` SCons option.");
	return _load_from_buffer(p_array, _ktx_mem_loader_func);
}

Error Image::load_exr_from_buffer(const Vector<uint8_t> &p_array) {
	ERR_FAIL_NULL_V_MSG(_exr_mem_loader_func, ERR_UNAVAILABLE, "The TinyEXR module isn't enabled. Recompile the Vexlo editor or export template binary with the `tinyexr_export_templates=yes` SCons option.");
	return _load_from_buffer(p_array, _exr_mem_loader_func);
}

Error Image::load_svg_from_buffer(const Vector<uint8_t> &p_array, float p_scale) {
	ERR_FAIL_NULL_V_MSG(_svg_scalable_mem_loader_func, ERR_UNAVAILABLE, "The SVG module isn't enabled. Recompile the Vexlo editor or export template binary with the `module_svg_enabled=yes` SCons option.");
	ERR_FAIL_COND_V_MSG(p_array.size() > INT32_MAX, ERR_INVALID_PARAMETER, "Image buffers of 2 GiB or more cannot be decoded.");
	const int buffer_size = int(p_array.size());
	ERR_FAIL_COND_V(buffer_size == 0, ERR_INVALID_PARAMETER);
	const Ref<Image> image = _svg_scalable_mem_loader_func(p_array.ptr(), buffer_size, p_scale);
	ERR_FAIL_COND_V(image.is_null(), ERR_PARSE_ERROR);
	_copy_internals_from(*image.ptr());
	return OK;
}

Error Image::load_svg_from_string(const String &p_svg_str, float p_scale) {
	const CharString utf8 = p_svg_str.utf8();
	Vector<uint8_t> bytes;
	bytes.resize(utf8.length());
	if (utf8.length() > 0) {
		memcpy(bytes.ptrw(), utf8.get_data(), size_t(utf8.length()));
	}
	return load_svg_from_buffer(bytes, p_scale);
}

Error Image::load(const String &p_path) {
	return ImageLoader::load_image(ResourceUID::ensure_path(p_path), Ref<Image>(this));
}

Ref<Image> Image::load_from_file(const String &p_path) {
	Ref<Image> image;
	image.instantiate();
	const Error err = ImageLoader::load_image(ResourceUID::ensure_path(p_path), image);
	ERR_FAIL_COND_V_MSG(err != OK, Ref<Image>(), vformat("Failed to load image. Error %d", int(err)));
	return image;
}
