// Dispatch to the block compressors and decompressors that codec modules
// register, and the analyses that decide how to compress: used channels,
// alpha kind, signedness, stored components.

#include "core/io/image.h"

#include "core/error/error_macros.h"

#include <cstring>

Error Image::decompress() {
	void (*decompressor)(Image *) = nullptr;
	if ((format >= FORMAT_DXT1 && format <= FORMAT_RGTC_RG) || format == FORMAT_DXT5_RA_AS_RG) {
		decompressor = _image_decompress_bc_func;
	} else if (format >= FORMAT_BPTC_RGBA && format <= FORMAT_BPTC_RGBFU) {
		decompressor = _image_decompress_bptc_func;
	} else if (format == FORMAT_ETC) {
		decompressor = _image_decompress_etc1_func;
	} else if (format >= FORMAT_ETC2_R11 && format <= FORMAT_ETC2_RA_AS_RG) {
		decompressor = _image_decompress_etc2_func;
	} else if (format >= FORMAT_ASTC_4x4 && format <= FORMAT_ASTC_8x8_HDR) {
		decompressor = _image_decompress_astc_func;
	}
	if (decompressor == nullptr) {
		return ERR_UNAVAILABLE;
	}
	decompressor(this);
	// A hook that failed leaves the image compressed: that is no success.
	return is_compressed() ? ERR_UNAVAILABLE : OK;
}

bool Image::has_decompressor(const String &p_format_tag) {
	if (p_format_tag == "astc") {
		return _image_decompress_astc_func != nullptr;
	}
	if (p_format_tag == "bptc") {
		return _image_decompress_bptc_func != nullptr;
	}
	if (p_format_tag == "etc2") {
		return _image_decompress_etc2_func != nullptr;
	}
	if (p_format_tag == "s3tc") {
		return _image_decompress_bc_func != nullptr;
	}
	return false;
}

Error Image::compress(CompressMode p_mode, CompressSource p_source, ASTCFormat p_astc_format) {
	if (unlikely(uint32_t(p_mode) >= uint32_t(COMPRESS_MAX))) {
		err_print_index_error(FUNCTION_STR, __FILE__, __LINE__, int64_t(p_mode), COMPRESS_MAX, "p_mode", "COMPRESS_MAX", "Invalid compress mode.");
		return ERR_INVALID_PARAMETER;
	}
	if (unlikely(uint32_t(p_source) >= uint32_t(COMPRESS_SOURCE_MAX))) {
		err_print_index_error(FUNCTION_STR, __FILE__, __LINE__, int64_t(p_source), COMPRESS_SOURCE_MAX, "p_source", "COMPRESS_SOURCE_MAX", "Invalid compress source.");
		return ERR_INVALID_PARAMETER;
	}
	return _compress_from_channels(p_mode, detect_used_channels(p_source), p_astc_format, 0);
}

Error Image::compress_from_channels(CompressMode p_mode, UsedChannels p_channels, ASTCFormat p_astc_format) {
	return _compress_from_channels(p_mode, p_channels, p_astc_format, 0);
}

Error Image::_compress_from_channels(CompressMode p_mode, UsedChannels p_channels, ASTCFormat p_astc_format, uint32_t p_bptc_option) {
	ERR_FAIL_COND_V(data.is_empty(), ERR_INVALID_DATA);

	const bool gpu = _compress_with_gpu_setting_func == nullptr || _compress_with_gpu_setting_func();
	if (gpu) {
		if (p_mode == COMPRESS_S3TC && _image_compress_bc_gpu_func != nullptr) {
			if (_image_compress_bc_gpu_func(this, p_channels) == OK) {
				return OK;
			}
		} else if (p_mode == COMPRESS_BPTC && format >= FORMAT_RF && format <= FORMAT_RGBE9995 && _image_compress_bptc_gpu_func != nullptr) {
			if (_image_compress_bptc_gpu_func(this, p_channels, p_bptc_option) == OK) {
				return OK;
			}
		}
	}

	switch (p_mode) {
		case COMPRESS_S3TC:
			ERR_FAIL_NULL_V(_image_compress_bc_func, ERR_UNAVAILABLE);
			_image_compress_bc_func(this, p_channels);
			return OK;
		case COMPRESS_ETC:
			ERR_FAIL_NULL_V(_image_compress_etc1_func, ERR_UNAVAILABLE);
			_image_compress_etc1_func(this);
			return OK;
		case COMPRESS_ETC2:
			ERR_FAIL_NULL_V(_image_compress_etc2_func, ERR_UNAVAILABLE);
			_image_compress_etc2_func(this, p_channels);
			return OK;
		case COMPRESS_BPTC:
			ERR_FAIL_NULL_V(_image_compress_bptc_func, ERR_UNAVAILABLE);
			_image_compress_bptc_func(this, p_channels, p_bptc_option);
			return OK;
		case COMPRESS_ASTC:
			ERR_FAIL_NULL_V(_image_compress_astc_func, ERR_UNAVAILABLE);
			_image_compress_astc_func(this, p_astc_format);
			return OK;
		case COMPRESS_MAX:
			ERR_FAIL_V(ERR_INVALID_PARAMETER);
	}
	// A mode past the enumeration would otherwise report success without
	// compressing anything.
	ERR_FAIL_V_MSG(ERR_INVALID_PARAMETER, vformat("Invalid compress mode (%d).", int(p_mode)));
}

Image::UsedChannels Image::detect_used_channels(CompressSource p_source) const {
	ERR_FAIL_COND_V(data.is_empty(), USED_CHANNELS_RGBA);
	ERR_FAIL_COND_V(is_compressed(), USED_CHANNELS_RGBA);
	if (p_source == COMPRESS_SOURCE_NORMAL) {
		return USED_CHANNELS_RG;
	}
	switch (format) {
		case FORMAT_R8:
		case FORMAT_RF:
		case FORMAT_RH:
		case FORMAT_R16:
		case FORMAT_R16I:
			return USED_CHANNELS_R;
		case FORMAT_L8:
			return USED_CHANNELS_L;
		default:
			break;
	}
	const bool has_alpha_channel = format == FORMAT_RGBA8 || format == FORMAT_RGBA4444 || format == FORMAT_RGBAF || format == FORMAT_RGBAH || format == FORMAT_RGBA16 || format == FORMAT_RGBA16I;
	if (int64_t(width) * height == 0) {
		return USED_CHANNELS_L;
	}

	bool r_used = false;
	bool g_used = false;
	bool b_used = false;
	bool translucent = false;
	bool coloured = false;
	const uint8_t *pixels = data.ptr();
	const int64_t count = int64_t(width) * height;
	for (int64_t i = 0; i < count; i++) {
		const Color c = _get_color_at_ofs(pixels, uint32_t(i));
		r_used = r_used || double(c.r) > 0.001;
		g_used = g_used || double(c.g) > 0.001;
		b_used = b_used || double(c.b) > 0.001;
		translucent = translucent || double(c.a) < 0.999;
		coloured = coloured || !(c.r == c.g && c.g == c.b);
		if (r_used && g_used && b_used && coloured) {
			if (!has_alpha_channel) {
				return translucent ? USED_CHANNELS_RGBA : USED_CHANNELS_RGB;
			}
			if (translucent) {
				return USED_CHANNELS_RGBA;
			}
		}
	}

	if (!coloured) {
		return translucent ? USED_CHANNELS_LA : USED_CHANNELS_L;
	}
	if (translucent) {
		return USED_CHANNELS_RGBA;
	}
	if (b_used) {
		return USED_CHANNELS_RGB;
	}
	if (g_used) {
		return p_source == COMPRESS_SOURCE_SRGB ? USED_CHANNELS_RGB : USED_CHANNELS_RG;
	}
	return p_source == COMPRESS_SOURCE_SRGB ? USED_CHANNELS_RGB : USED_CHANNELS_R;
}

void Image::convert_to_used_channels() {
	switch (detect_used_channels(COMPRESS_SOURCE_GENERIC)) {
		case USED_CHANNELS_L:
			convert(FORMAT_L8);
			break;
		case USED_CHANNELS_LA:
			convert(FORMAT_LA8);
			break;
		case USED_CHANNELS_R:
			convert(FORMAT_R8);
			break;
		case USED_CHANNELS_RG:
			convert(FORMAT_RG8);
			break;
		case USED_CHANNELS_RGB:
			convert(FORMAT_RGB8);
			break;
		case USED_CHANNELS_RGBA:
			convert(FORMAT_RGBA8);
			break;
	}
}

Image::AlphaMode Image::detect_alpha() const {
	if (data.is_empty()) {
		return ALPHA_NONE;
	}
	if (format == FORMAT_DXT3 || format == FORMAT_DXT5) {
		return ALPHA_BLEND;
	}
	if (format != FORMAT_LA8 && format != FORMAT_RGBA8) {
		return ALPHA_NONE;
	}
	const int stride = format == FORMAT_LA8 ? 2 : 4;
	const int64_t level_size = MIN(get_image_data_size(width, height, format, false), int64_t(data.size()));
	const uint8_t *p = data.ptr();
	bool bit = false;
	for (int64_t i = stride - 1; i < level_size; i += stride) {
		const uint8_t a = p[i];
		if (a < 2) {
			bit = true;
		} else if (a < 254) {
			return ALPHA_BLEND;
		}
	}
	return bit ? ALPHA_BIT : ALPHA_NONE;
}

bool Image::detect_signed(bool p_include_mips) const {
	ERR_FAIL_COND_V(is_compressed(), false);
	const bool half = format >= FORMAT_RH && format <= FORMAT_RGBAH;
	const bool single = format >= FORMAT_RF && format <= FORMAT_RGBAF;
	if (!half && !single) {
		return false;
	}
	const int64_t bytes = p_include_mips ? int64_t(data.size()) : MIN(int64_t(width) * height * get_format_pixel_size(format), int64_t(data.size()));
	const uint8_t *p = data.ptr();
	if (half) {
		for (int64_t i = 0; i + 1 < bytes; i += 2) {
			uint16_t v;
			memcpy(&v, p + i, sizeof(v));
			if ((v & 0x8000u) && (v & 0x7fffu)) {
				return true;
			}
		}
	} else {
		for (int64_t i = 0; i + 3 < bytes; i += 4) {
			uint32_t v;
			memcpy(&v, p + i, sizeof(v));
			if ((v & 0x80000000u) && (v & 0x7fffffffu)) {
				return true;
			}
		}
	}
	return false;
}

uint32_t Image::get_format_component_mask(Format p_format) {
	switch (p_format) {
		case FORMAT_R8:
		case FORMAT_RF:
		case FORMAT_RH:
		case FORMAT_RGTC_R:
		case FORMAT_ETC2_R11:
		case FORMAT_ETC2_R11S:
		case FORMAT_R16:
		case FORMAT_R16I:
			return 1;
		case FORMAT_RG8:
		case FORMAT_RGF:
		case FORMAT_RGH:
		case FORMAT_RGTC_RG:
		case FORMAT_ETC2_RG11:
		case FORMAT_ETC2_RG11S:
		case FORMAT_ETC2_RA_AS_RG:
		case FORMAT_DXT5_RA_AS_RG:
		case FORMAT_RG16:
		case FORMAT_RG16I:
			return 3;
		case FORMAT_L8:
		case FORMAT_RGB8:
		case FORMAT_RGB565:
		case FORMAT_RGBF:
		case FORMAT_RGBH:
		case FORMAT_RGBE9995:
		case FORMAT_DXT1:
		case FORMAT_BPTC_RGBF:
		case FORMAT_BPTC_RGBFU:
		case FORMAT_ETC:
		case FORMAT_ETC2_RGB8:
		case FORMAT_RGB16:
		case FORMAT_RGB16I:
			return 7;
		case FORMAT_LA8:
		case FORMAT_RGBA8:
		case FORMAT_RGBA4444:
		case FORMAT_RGBAF:
		case FORMAT_RGBAH:
		case FORMAT_DXT3:
		case FORMAT_DXT5:
		case FORMAT_BPTC_RGBA:
		case FORMAT_ETC2_RGBA8:
		case FORMAT_ETC2_RGB8A1:
		case FORMAT_ASTC_4x4:
		case FORMAT_ASTC_4x4_HDR:
		case FORMAT_ASTC_8x8:
		case FORMAT_ASTC_8x8_HDR:
		case FORMAT_RGBA16:
		case FORMAT_RGBA16I:
			return 15;
		case FORMAT_MAX:
			break;
	}
	ERR_FAIL_V_MSG(15, "Unhandled format.");
}
