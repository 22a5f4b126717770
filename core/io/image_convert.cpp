// Conversion between uncompressed pixel formats. Formats of one storage
// family convert channel by channel without leaving their element type;
// every other pair goes through Color with the codec's rounding.

#include "core/io/image.h"

#include "core/error/error_macros.h"

#include <cstring>

namespace {

enum ConversionFamily {
	FAMILY_NONE,
	FAMILY_U8,
	FAMILY_FLOAT,
	FAMILY_HALF,
	FAMILY_U16,
	FAMILY_U16_INTEGER,
};

struct FamilyMember {
	ConversionFamily family = FAMILY_NONE;
	int channels = 0;
};

FamilyMember family_of(Image::Format p_format) {
	switch (p_format) {
		case Image::FORMAT_L8:
		case Image::FORMAT_R8:
			return { FAMILY_U8, 1 };
		case Image::FORMAT_LA8:
		case Image::FORMAT_RG8:
			return { FAMILY_U8, 2 };
		case Image::FORMAT_RGB8:
			return { FAMILY_U8, 3 };
		case Image::FORMAT_RGBA8:
			return { FAMILY_U8, 4 };
		case Image::FORMAT_RF:
		case Image::FORMAT_RGF:
		case Image::FORMAT_RGBF:
		case Image::FORMAT_RGBAF:
			return { FAMILY_FLOAT, p_format - Image::FORMAT_RF + 1 };
		case Image::FORMAT_RH:
		case Image::FORMAT_RGH:
		case Image::FORMAT_RGBH:
		case Image::FORMAT_RGBAH:
			return { FAMILY_HALF, p_format - Image::FORMAT_RH + 1 };
		case Image::FORMAT_R16:
		case Image::FORMAT_RG16:
		case Image::FORMAT_RGB16:
		case Image::FORMAT_RGBA16:
			return { FAMILY_U16, p_format - Image::FORMAT_R16 + 1 };
		case Image::FORMAT_R16I:
		case Image::FORMAT_RG16I:
		case Image::FORMAT_RGB16I:
		case Image::FORMAT_RGBA16I:
			return { FAMILY_U16_INTEGER, p_format - Image::FORMAT_R16I + 1 };
		default:
			return {};
	}
}

bool is_luminance(Image::Format p_format) {
	return p_format == Image::FORMAT_L8 || p_format == Image::FORMAT_LA8;
}

// The 8-bit family: luminance sources spread L over r, g, b; luminance
// targets take a weighted sum whose weights add up to 65536, so grey stays
// exactly grey. Alpha is 255 where the source has none.
void convert_u8_level(const uint8_t *p_src, uint8_t *p_dst, int64_t p_pixels, Image::Format p_from, Image::Format p_to) {
	const int src_channels = family_of(p_from).channels;
	const int dst_channels = family_of(p_to).channels;
	const bool src_luminance = is_luminance(p_from);
	const bool dst_luminance = is_luminance(p_to);
	const bool src_alpha = p_from == Image::FORMAT_LA8 || p_from == Image::FORMAT_RGBA8;
	const bool dst_alpha = p_to == Image::FORMAT_LA8 || p_to == Image::FORMAT_RGBA8;
	for (int64_t i = 0; i < p_pixels; i++) {
		const uint8_t *s = p_src + i * src_channels;
		uint8_t *d = p_dst + i * dst_channels;
		uint32_t r;
		uint32_t g;
		uint32_t b;
		if (src_luminance) {
			r = g = b = s[0];
		} else {
			r = s[0];
			g = src_channels > 1 ? s[1] : 0;
			b = src_channels > 2 ? s[2] : 0;
		}
		const uint32_t a = src_alpha ? s[src_channels - 1] : 255;
		if (dst_luminance) {
			d[0] = uint8_t((13938u * r + 46869u * g + 4729u * b + 32768u) >> 16);
		} else {
			d[0] = uint8_t(r);
			if (dst_channels > 1 && p_to != Image::FORMAT_LA8) {
				d[1] = uint8_t(g);
			}
			if (dst_channels > 2) {
				d[2] = uint8_t(b);
			}
		}
		if (dst_alpha) {
			d[dst_channels - 1] = uint8_t(a);
		}
	}
}

// The other families: same-named channels copied bit for bit, missing colour
// channels 0, missing alpha the family's one.
template <typename T>
void convert_channels_level(const uint8_t *p_src, uint8_t *p_dst, int64_t p_pixels, int p_src_channels, int p_dst_channels, T p_one) {
	for (int64_t i = 0; i < p_pixels; i++) {
		T in[4] = { T(0), T(0), T(0), p_one };
		memcpy(in, p_src + i * p_src_channels * int64_t(sizeof(T)), sizeof(T) * size_t(p_src_channels));
		memcpy(p_dst + i * p_dst_channels * int64_t(sizeof(T)), in, sizeof(T) * size_t(p_dst_channels));
	}
}

} // namespace

void Image::convert(Format p_new_format) {
	if (unlikely(uint32_t(p_new_format) >= uint32_t(FORMAT_MAX))) {
		err_print_index_error(FUNCTION_STR, __FILE__, __LINE__, int64_t(p_new_format), FORMAT_MAX, "p_new_format", "FORMAT_MAX", vformat("The Image format specified (%d) is out of range. See Image's Format enum.", int(p_new_format)));
		return;
	}
	ERR_FAIL_COND_MSG(Image::is_format_compressed(format) || Image::is_format_compressed(p_new_format), "Cannot convert to (or from) compressed formats. Use compress() and decompress() instead.");
	if (data.is_empty() || p_new_format == format) {
		return;
	}

	const int levels = mipmaps ? get_mipmap_count() + 1 : 1;
	Ref<Image> new_img = create_empty(width, height, mipmaps, p_new_format);
	ERR_FAIL_COND(new_img->is_empty());

	const FamilyMember from = family_of(format);
	const FamilyMember to = family_of(p_new_format);
	const uint8_t *src = data.ptr();
	uint8_t *dst = new_img->data.ptrw();

	for (int level = 0; level < levels; level++) {
		int64_t src_ofs = 0;
		int64_t src_size = 0;
		int level_w = 0;
		int level_h = 0;
		get_mipmap_byte_range_and_dimensions(level, src_ofs, src_size, level_w, level_h);
		const int64_t dst_ofs = new_img->get_mipmap_offset(level);
		const int64_t pixels = int64_t(level_w) * level_h;
		const uint8_t *s = src + src_ofs;
		uint8_t *d = dst + dst_ofs;

		if (from.family != FAMILY_NONE && from.family == to.family) {
			switch (from.family) {
				case FAMILY_U8:
					convert_u8_level(s, d, pixels, format, p_new_format);
					break;
				case FAMILY_FLOAT:
					convert_channels_level<float>(s, d, pixels, from.channels, to.channels, 1.0f);
					break;
				case FAMILY_HALF:
					convert_channels_level<uint16_t>(s, d, pixels, from.channels, to.channels, uint16_t(0x3c00));
					break;
				case FAMILY_U16:
					convert_channels_level<uint16_t>(s, d, pixels, from.channels, to.channels, uint16_t(65535));
					break;
				case FAMILY_U16_INTEGER:
					convert_channels_level<uint16_t>(s, d, pixels, from.channels, to.channels, uint16_t(1));
					break;
				case FAMILY_NONE:
					break;
			}
		} else {
			for (int64_t i = 0; i < pixels; i++) {
				new_img->_set_color_at_ofs(d, uint32_t(i), _get_color_at_ofs(s, uint32_t(i)));
			}
		}
	}

	_copy_internals_from(*new_img.ptr());
}

void Image::normal_map_to_xy() {
	convert(FORMAT_RGBA8);
	if (format == FORMAT_RGBA8 && !data.is_empty()) {
		uint8_t *w = data.ptrw();
		const int64_t count = data.size() / 4;
		for (int64_t i = 0; i < count; i++) {
			uint8_t *p = w + i * 4;
			const uint8_t red = p[0];
			const uint8_t green = p[1];
			p[0] = green;
			p[1] = green;
			p[2] = green;
			p[3] = red;
		}
	}
	convert(FORMAT_LA8);
}
