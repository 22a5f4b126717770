// Pixel format parameters and the byte layout of an image's level chain.

#include "core/io/image.h"

#include "core/error/error_macros.h"

namespace {

const char *const format_names[Image::FORMAT_MAX] = {
#define VEXLO_IMAGE_FORMAT_NAME(m_name, m_text) m_text,
	VEXLO_IMAGE_FORMATS(VEXLO_IMAGE_FORMAT_NAME)
#undef VEXLO_IMAGE_FORMAT_NAME
};

const uint8_t format_pixel_sizes[Image::FORMAT_MAX] = {
	1, 2, 1, 2, 3, 4, 2, 2, // L8 .. RGB565
	4, 8, 12, 16, // float
	2, 4, 6, 8, // half
	4, // RGBE9995
	1, 1, 1, 1, 1, 1, 1, 1, // DXT1 .. BPTC_RGBFU
	1, 1, 1, 1, 1, 1, 1, 1, 1, 1, // ETC .. DXT5_RA_AS_RG
	1, 1, 1, 1, // ASTC
	2, 4, 6, 8, // 16-bit unsigned normalised
	2, 4, 6, 8, // 16-bit unsigned integer
};

// Size of one level of the given dimensions: each side rounded up to whole
// blocks, so a level smaller than a block still takes one block.
int64_t level_size(int p_width, int p_height, Image::Format p_format) {
	const int block = Image::get_format_block_size(p_format);
	const int64_t w = p_width % block == 0 ? p_width : p_width + block - p_width % block;
	const int64_t h = p_height % block == 0 ? p_height : p_height + block - p_height % block;
	return (w * h * Image::get_format_pixel_size(p_format)) >> Image::get_format_pixel_rshift(p_format);
}

} // namespace

int Image::get_format_pixel_size(Format p_format) {
	return uint32_t(p_format) < uint32_t(FORMAT_MAX) ? format_pixel_sizes[p_format] : 0;
}

int Image::get_format_pixel_rshift(Format p_format) {
	switch (p_format) {
		case FORMAT_DXT1:
		case FORMAT_RGTC_R:
		case FORMAT_ETC:
		case FORMAT_ETC2_R11:
		case FORMAT_ETC2_R11S:
		case FORMAT_ETC2_RGB8:
		case FORMAT_ETC2_RGB8A1:
			return 1;
		case FORMAT_ASTC_8x8:
			return 2;
		default:
			return 0;
	}
}

int Image::get_format_block_size(Format p_format) {
	if (p_format >= FORMAT_DXT1 && p_format <= FORMAT_ASTC_4x4_HDR) {
		return 4;
	}
	if (p_format == FORMAT_ASTC_8x8 || p_format == FORMAT_ASTC_8x8_HDR) {
		return 8;
	}
	return 1;
}

void Image::get_format_min_dimensions(Format p_format, int &r_w, int &r_h) {
	r_w = r_h = get_format_block_size(p_format);
}

bool Image::is_format_compressed(Format p_format) {
	return p_format >= FORMAT_DXT1 && p_format <= FORMAT_ASTC_8x8_HDR;
}

String Image::get_format_name(Format p_format) {
	ERR_FAIL_INDEX_V(p_format, FORMAT_MAX, String());
	return format_names[p_format];
}

int64_t Image::_get_level_size(int p_width, int p_height, Format p_format) {
	return level_size(p_width, p_height, p_format);
}

// The static level walk. With p_mipmaps < 0 it adds every level down to 1x1
// and counts them in r_mipmaps; with p_mipmaps = N >= 0 it adds levels 0..N
// (levels past the end of the chain are 1x1) and reports through r_mm_width /
// r_mm_height the dimensions after N + 1 level steps.
int64_t Image::_get_dst_image_size(int p_width, int p_height, Format p_format, int &r_mipmaps, int p_mipmaps, int *r_mm_width, int *r_mm_height) {
	int64_t total = 0;
	int w = p_width;
	int h = p_height;
	int level = 0;
	while (true) {
		total += level_size(w, h, p_format);
		if (p_mipmaps < 0 && w == 1 && h == 1) {
			break;
		}
		w = MAX(1, w >> 1);
		h = MAX(1, h >> 1);
		if (p_mipmaps >= 0 && level == p_mipmaps) {
			break;
		}
		level++;
	}
	r_mipmaps = level;
	if (r_mm_width) {
		*r_mm_width = w;
	}
	if (r_mm_height) {
		*r_mm_height = h;
	}
	return total;
}

int64_t Image::get_image_data_size(int p_width, int p_height, Format p_format, bool p_mipmaps) {
	int mipmaps = 0;
	return _get_dst_image_size(p_width, p_height, p_format, mipmaps, p_mipmaps ? -1 : 0);
}

int Image::get_image_required_mipmaps(int p_width, int p_height, Format p_format) {
	int mipmaps = 0;
	_get_dst_image_size(p_width, p_height, p_format, mipmaps);
	return mipmaps;
}

Size2i Image::get_image_mipmap_size(int p_width, int p_height, Format p_format, int p_mipmap) {
	int mipmaps = 0;
	int w = 0;
	int h = 0;
	_get_dst_image_size(p_width, p_height, p_format, mipmaps, p_mipmap, &w, &h);
	return Size2i(w, h);
}

int64_t Image::get_image_mipmap_offset(int p_width, int p_height, Format p_format, int p_mipmap) {
	if (p_mipmap <= 0) {
		return 0;
	}
	int mipmaps = 0;
	return _get_dst_image_size(p_width, p_height, p_format, mipmaps, p_mipmap - 1);
}

int64_t Image::get_image_mipmap_offset_and_dimensions(int p_width, int p_height, Format p_format, int p_mipmap, int &r_w, int &r_h) {
	if (p_mipmap <= 0) {
		r_w = p_width;
		r_h = p_height;
		return 0;
	}
	int mipmaps = 0;
	return _get_dst_image_size(p_width, p_height, p_format, mipmaps, p_mipmap - 1, &r_w, &r_h);
}

int Image::get_mipmap_count() const {
	return mipmaps ? get_image_required_mipmaps(width, height, format) : 0;
}

// The member walk differs from the static one only in keeping each side at
// least one block, which changes the reported dimensions of the smallest
// levels of compressed formats, never the offsets.
void Image::get_mipmap_byte_range_and_dimensions(int p_mipmap, int64_t &r_ofs, int64_t &r_size, int &r_w, int &r_h) const {
	const int block = get_format_block_size(format);
	int w = width;
	int h = height;
	int64_t ofs = 0;
	for (int i = 0; i < p_mipmap; i++) {
		ofs += level_size(w, h, format);
		w = MAX(block, w >> 1);
		h = MAX(block, h >> 1);
	}
	r_ofs = ofs;
	r_size = p_mipmap < 0 ? 0 : level_size(w, h, format);
	r_w = p_mipmap < 0 ? width : w;
	r_h = p_mipmap < 0 ? height : h;
}

void Image::get_mipmap_byte_range(int p_mipmap, int64_t &r_ofs, int64_t &r_size) const {
	int w = 0;
	int h = 0;
	get_mipmap_byte_range_and_dimensions(p_mipmap, r_ofs, r_size, w, h);
}

int64_t Image::get_mipmap_offset(int p_mipmap) const {
	ERR_FAIL_INDEX_V(p_mipmap, get_mipmap_count() + 1, -1);
	if (uint32_t(format) >= uint32_t(FORMAT_MAX)) {
		return 0;
	}
	int64_t ofs = 0;
	int64_t size = 0;
	get_mipmap_byte_range(p_mipmap, ofs, size);
	return ofs;
}

bool Image::is_size_po2() const {
	auto po2 = [](int p_v) { return p_v > 0 && (p_v & (p_v - 1)) == 0; };
	return po2(width) && po2(height);
}

Image::Validate3DError Image::validate_3d_image(Format p_format, int p_width, int p_height, int p_depth, bool p_mipmaps, const Vector<Ref<Image>> &p_images) {
	// A negative depth would walk to indexes before the list.
	if (p_depth < 0) {
		return p_images.is_empty() ? VALIDATE_3D_OK : VALIDATE_3D_ERR_TOO_MANY_IMAGES;
	}
	int w = p_width;
	int h = p_height;
	int d = p_depth;
	int64_t offset = 0;
	while (true) {
		for (int i = 0; i < d; i++) {
			const int64_t index = offset + i;
			if (index >= p_images.size()) {
				return VALIDATE_3D_ERR_MISSING_IMAGES;
			}
			const Ref<Image> &img = p_images[index];
			if (img.is_null() || img->is_empty()) {
				return VALIDATE_3D_ERR_IMAGE_EMPTY;
			}
			if (img->get_format() != p_format) {
				return VALIDATE_3D_ERR_IMAGE_FORMAT_MISMATCH;
			}
			if (img->get_width() != w || img->get_height() != h) {
				return VALIDATE_3D_ERR_IMAGE_SIZE_MISMATCH;
			}
			if (img->has_mipmaps()) {
				return VALIDATE_3D_ERR_IMAGE_HAS_MIPMAPS;
			}
		}
		offset += d;
		if (!p_mipmaps || (w == 1 && h == 1 && d == 1)) {
			break;
		}
		w = MAX(1, w >> 1);
		h = MAX(1, h >> 1);
		d = MAX(1, d >> 1);
	}
	return offset == p_images.size() ? VALIDATE_3D_OK : VALIDATE_3D_ERR_TOO_MANY_IMAGES;
}

String Image::get_3d_image_validation_error_text(Validate3DError p_error) {
	switch (p_error) {
		case VALIDATE_3D_OK:
			return "Ok";
		case VALIDATE_3D_ERR_IMAGE_EMPTY:
			return "Empty Image found";
		case VALIDATE_3D_ERR_MISSING_IMAGES:
			return "Missing Images";
		case VALIDATE_3D_ERR_TOO_MANY_IMAGES:
			return "Too many Images";
		case VALIDATE_3D_ERR_IMAGE_SIZE_MISMATCH:
			return "Image size mismatch";
		case VALIDATE_3D_ERR_IMAGE_FORMAT_MISMATCH:
			return "Image format mismatch";
		case VALIDATE_3D_ERR_IMAGE_HAS_MIPMAPS:
			return "Image has included mipmaps";
	}
	return String();
}

bool Image::_validate() const {
	if (data.is_empty()) {
		return true;
	}
	ERR_FAIL_COND_V(width < 1 || width > MAX_WIDTH, false);
	ERR_FAIL_COND_V(height < 1 || height > MAX_HEIGHT, false);
	ERR_FAIL_COND_V(int64_t(width) * height > MAX_PIXELS, false);
	ERR_FAIL_COND_V(uint32_t(format) >= uint32_t(FORMAT_MAX), false);
	ERR_FAIL_COND_V(data.size() != get_image_data_size(width, height, format, mipmaps), false);
	return true;
}
