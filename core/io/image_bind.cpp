// The script interface of Image.

#include "core/io/image.h"

#include "core/object/class_db.h"

Ref<Resource> Image::_duplicate(const DuplicateRequest &p_request) const {
	// An image holds no sub-resources: a copy shares the bytes until one of
	// the two writes.
	(void)p_request;
	return snapshot_of_self();
}

void Image::_bind_methods() {
	const StringName cls = get_class_static();
	ClassDB::bind_method("get_width", &Image::get_width);
	ClassDB::bind_method("get_height", &Image::get_height);
	ClassDB::bind_method("get_size", &Image::get_size);
	ClassDB::bind_method("has_mipmaps", &Image::has_mipmaps);
	ClassDB::bind_method("get_format", &Image::get_format);
	ClassDB::bind_method("get_data", &Image::get_data);
	ClassDB::bind_method("get_data_size", &Image::get_data_size);
	ClassDB::bind_method("convert", &Image::convert);
	ClassDB::bind_method("get_mipmap_count", &Image::get_mipmap_count);
	ClassDB::bind_method("get_mipmap_offset", &Image::get_mipmap_offset);
	ClassDB::bind_method("shrink_x2", &Image::shrink_x2);
	ClassDB::bind_method("generate_mipmaps", &Image::generate_mipmaps, false);
	ClassDB::bind_static_method(cls, "create", &Image::create_empty);
	ClassDB::bind_static_method(cls, "create_empty", &Image::create_empty);
	ClassDB::bind_static_method(cls, "create_from_data", &Image::create_from_data);
	ClassDB::bind_method("set_data", &Image::set_data);
	ClassDB::bind_method("is_empty", &Image::is_empty);
	ClassDB::bind_method("is_compressed", &Image::is_compressed);
	ClassDB::bind_method("normal_map_to_xy", &Image::normal_map_to_xy);
	ClassDB::bind_method("blit_rect", &Image::blit_rect);
	ClassDB::bind_method("blit_rect_mask", &Image::blit_rect_mask);
	ClassDB::bind_method("blend_rect", &Image::blend_rect);
	ClassDB::bind_method("blend_rect_mask", &Image::blend_rect_mask);
	ClassDB::bind_method("fill", &Image::fill);
	ClassDB::bind_method("fill_rect", &Image::fill_rect);
	ClassDB::bind_method("get_used_rect", &Image::get_used_rect);
	ClassDB::bind_method("get_region", &Image::get_region);
	ClassDB::bind_method("copy_from", &Image::copy_internals_from);
	ClassDB::bind_method("_set_data", &Image::_set_data);
	ClassDB::bind_method("_get_data", &Image::_get_data);
	ClassDB::bind_method("get_pixelv", &Image::get_pixelv);
	ClassDB::bind_method("get_pixel", &Image::get_pixel);
	ClassDB::bind_method("set_pixelv", &Image::set_pixelv);
	ClassDB::bind_method("set_pixel", &Image::set_pixel);

	ADD_PROPERTY(PropertyInfo(Variant::DICTIONARY, "data", PROPERTY_HINT_NONE, "", PROPERTY_USAGE_STORAGE), "_set_data", "_get_data");

	BIND_CONSTANT(MAX_WIDTH);
	BIND_CONSTANT(MAX_HEIGHT);

#define VEXLO_IMAGE_FORMAT_BIND(m_name, m_text) BIND_ENUM_CONSTANT(Format, m_name);
	VEXLO_IMAGE_FORMATS(VEXLO_IMAGE_FORMAT_BIND)
#undef VEXLO_IMAGE_FORMAT_BIND
	BIND_ENUM_CONSTANT(Format, FORMAT_MAX);

	BIND_ENUM_CONSTANT(Interpolation, INTERPOLATE_NEAREST);
	BIND_ENUM_CONSTANT(Interpolation, INTERPOLATE_BILINEAR);
	BIND_ENUM_CONSTANT(Interpolation, INTERPOLATE_CUBIC);
	BIND_ENUM_CONSTANT(Interpolation, INTERPOLATE_TRILINEAR);
	BIND_ENUM_CONSTANT(Interpolation, INTERPOLATE_LANCZOS);

	BIND_ENUM_CONSTANT(AlphaMode, ALPHA_NONE);
	BIND_ENUM_CONSTANT(AlphaMode, ALPHA_BIT);
	BIND_ENUM_CONSTANT(AlphaMode, ALPHA_BLEND);

	BIND_ENUM_CONSTANT(CompressMode, COMPRESS_S3TC);
	BIND_ENUM_CONSTANT(CompressMode, COMPRESS_ETC);
	BIND_ENUM_CONSTANT(CompressMode, COMPRESS_ETC2);
	BIND_ENUM_CONSTANT(CompressMode, COMPRESS_BPTC);
	BIND_ENUM_CONSTANT(CompressMode, COMPRESS_ASTC);
	BIND_ENUM_CONSTANT(CompressMode, COMPRESS_MAX);

	BIND_ENUM_CONSTANT(UsedChannels, USED_CHANNELS_L);
	BIND_ENUM_CONSTANT(UsedChannels, USED_CHANNELS_LA);
	BIND_ENUM_CONSTANT(UsedChannels, USED_CHANNELS_R);
	BIND_ENUM_CONSTANT(UsedChannels, USED_CHANNELS_RG);
	BIND_ENUM_CONSTANT(UsedChannels, USED_CHANNELS_RGB);
	BIND_ENUM_CONSTANT(UsedChannels, USED_CHANNELS_RGBA);

	BIND_ENUM_CONSTANT(CompressSource, COMPRESS_SOURCE_GENERIC);
	BIND_ENUM_CONSTANT(CompressSource, COMPRESS_SOURCE_SRGB);
	BIND_ENUM_CONSTANT(CompressSource, COMPRESS_SOURCE_NORMAL);

	BIND_ENUM_CONSTANT(ASTCFormat, ASTC_FORMAT_4x4);
	BIND_ENUM_CONSTANT(ASTCFormat, ASTC_FORMAT_8x8);
}
