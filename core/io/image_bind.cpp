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
	ClassDB::bind_method("resize_to_po2", &Image::resize_to_po2, false, INTERPOLATE_BILINEAR);
	ClassDB::bind_method("resize", &Image::resize, INTERPOLATE_BILINEAR);
	ClassDB::bind_method("shrink_x2", &Image::shrink_x2);
	ClassDB::bind_method("crop", &Image::crop);
	ClassDB::bind_method("flip_x", &Image::flip_x);
	ClassDB::bind_method("flip_y", &Image::flip_y);
	ClassDB::bind_method("generate_mipmaps", &Image::generate_mipmaps, false);
	ClassDB::bind_method("clear_mipmaps", &Image::clear_mipmaps);
	ClassDB::bind_static_method(cls, "create", &Image::create_empty);
	ClassDB::bind_static_method(cls, "create_empty", &Image::create_empty);
	ClassDB::bind_static_method(cls, "create_from_data", &Image::create_from_data);
	ClassDB::bind_method("set_data", &Image::set_data);
	ClassDB::bind_method("is_empty", &Image::is_empty);
	ClassDB::bind_method("load", &Image::load);
	ClassDB::bind_static_method(cls, "load_from_file", &Image::load_from_file);
	ClassDB::bind_method("save_png", &Image::save_png);
	ClassDB::bind_method("save_png_to_buffer", &Image::save_png_to_buffer);
	ClassDB::bind_method("save_jpg", &Image::save_jpg, 0.75);
	ClassDB::bind_method("save_jpg_to_buffer", &Image::save_jpg_to_buffer, 0.75);
	ClassDB::bind_method("save_exr", &Image::save_exr, false, false, -1.0);
	ClassDB::bind_method("save_exr_to_buffer", &Image::save_exr_to_buffer, false, false, -1.0);
	ClassDB::bind_method("save_dds", &Image::save_dds);
	ClassDB::bind_method("save_dds_to_buffer", &Image::save_dds_to_buffer);
	ClassDB::bind_method("save_webp", &Image::save_webp, false, 0.75);
	ClassDB::bind_method("save_webp_to_buffer", &Image::save_webp_to_buffer, false, 0.75);
	ClassDB::bind_method("detect_alpha", &Image::detect_alpha);
	ClassDB::bind_method("is_invisible", &Image::is_invisible);
	ClassDB::bind_method("detect_used_channels", &Image::detect_used_channels, COMPRESS_SOURCE_GENERIC);
	ClassDB::bind_method("compress", &Image::compress, COMPRESS_SOURCE_GENERIC, ASTC_FORMAT_4x4);
	ClassDB::bind_method("compress_from_channels", &Image::compress_from_channels, ASTC_FORMAT_4x4);
	ClassDB::bind_method("decompress", &Image::decompress);
	ClassDB::bind_method("is_compressed", &Image::is_compressed);
	ClassDB::bind_method("rotate_90", &Image::rotate_90);
	ClassDB::bind_method("rotate_180", &Image::rotate_180);
	ClassDB::bind_method("fix_alpha_edges", &Image::fix_alpha_edges);
	ClassDB::bind_method("premultiply_alpha", &Image::premultiply_alpha);
	ClassDB::bind_method("srgb_to_linear", &Image::srgb_to_linear);
	ClassDB::bind_method("linear_to_srgb", &Image::linear_to_srgb);
	ClassDB::bind_method("normal_map_to_xy", &Image::normal_map_to_xy);
	ClassDB::bind_method("rgbe_to_srgb", &Image::rgbe_to_srgb);
	ClassDB::bind_method("bump_map_to_normal_map", &Image::bump_map_to_normal_map, 1.0);
	ClassDB::bind_method("compute_image_metrics", &Image::compute_image_metrics);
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
	ClassDB::bind_method("adjust_bcs", &Image::adjust_bcs);
	ClassDB::bind_method("load_png_from_buffer", &Image::load_png_from_buffer);
	ClassDB::bind_method("load_jpg_from_buffer", &Image::load_jpg_from_buffer);
	ClassDB::bind_method("load_webp_from_buffer", &Image::load_webp_from_buffer);
	ClassDB::bind_method("load_tga_from_buffer", &Image::load_tga_from_buffer);
	ClassDB::bind_method("load_bmp_from_buffer", &Image::load_bmp_from_buffer);
	ClassDB::bind_method("load_ktx_from_buffer", &Image::load_ktx_from_buffer);
	ClassDB::bind_method("load_dds_from_buffer", &Image::load_dds_from_buffer);
	ClassDB::bind_method("load_exr_from_buffer", &Image::load_exr_from_buffer);
	ClassDB::bind_method("load_svg_from_buffer", &Image::load_svg_from_buffer, 1.0);
	ClassDB::bind_method("load_svg_from_string", &Image::load_svg_from_string, 1.0);

	// The two-argument exr savers of older scripts.
	ClassDB::bind_compatibility_method("save_exr", &Image::_save_exr_compat, false);
	ClassDB::bind_compatibility_method("save_exr_to_buffer", &Image::_save_exr_to_buffer_compat, false);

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
