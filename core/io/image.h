#pragma once

// One picture in memory: level 0 of width x height pixels in one of 47 pixel
// formats, optionally followed by every smaller mipmap level down to 1x1,
// all in one copy-on-write byte buffer with nothing between levels.
//
// Operations check their arguments first and leave the image unchanged when
// a check fails. Pixel work on uncompressed formats goes through the colour
// codec (_get_color_at_ofs / _set_color_at_ofs) or through typed kernels;
// block-compressed data is only ever moved, compressed or decompressed
// through the codec slots that format modules fill.

#include "core/io/resource.h"
#include "core/math/color.h"
#include "core/math/math_defs.h"
#include "core/math/rect2i.h"
#include "core/math/vector2i.h"

using Size2i = Vector2i;
using Point2i = Vector2i;

class Image;

typedef Error (*SavePNGFunc)(const String &p_path, const Ref<Image> &p_img);
typedef Vector<uint8_t> (*SavePNGBufferFunc)(const Ref<Image> &p_img);
typedef Error (*SaveJPGFunc)(const String &p_path, const Ref<Image> &p_img, float p_quality);
typedef Vector<uint8_t> (*SaveJPGBufferFunc)(const Ref<Image> &p_img, float p_quality);
typedef Error (*SaveWebPFunc)(const String &p_path, const Ref<Image> &p_img, bool p_lossy, float p_quality);
typedef Vector<uint8_t> (*SaveWebPBufferFunc)(const Ref<Image> &p_img, bool p_lossy, float p_quality);
typedef Error (*SaveEXRFunc)(const String &p_path, const Ref<Image> &p_img, bool p_grayscale, bool p_clamp_negative, float p_max_value);
typedef Vector<uint8_t> (*SaveEXRBufferFunc)(const Ref<Image> &p_img, bool p_grayscale, bool p_clamp_negative, float p_max_value);
typedef Error (*SaveDDSFunc)(const String &p_path, const Ref<Image> &p_img);
typedef Vector<uint8_t> (*SaveDDSBufferFunc)(const Ref<Image> &p_img);
typedef Ref<Image> (*ImageMemLoadFunc)(const uint8_t *p_data, int p_size);
typedef Ref<Image> (*ScalableImageMemLoadFunc)(const uint8_t *p_data, int p_size, float p_scale);

class Image : public Resource {
	VXCLASS(Image, Resource);

public:
	enum {
		MAX_WIDTH = (1 << 24),
		MAX_HEIGHT = (1 << 24),
		MAX_PIXELS = 268435456,
	};

#define VEXLO_IMAGE_FORMATS(X)                        \
	X(FORMAT_L8, "Lum8")                              \
	X(FORMAT_LA8, "LumAlpha8")                        \
	X(FORMAT_R8, "Red8")                              \
	X(FORMAT_RG8, "RedGreen")                         \
	X(FORMAT_RGB8, "RGB8")                            \
	X(FORMAT_RGBA8, "RGBA8")                          \
	X(FORMAT_RGBA4444, "RGBA4444")                    \
	X(FORMAT_RGB565, "RGBA5551")                      \
	X(FORMAT_RF, "RFloat")                            \
	X(FORMAT_RGF, "RGFloat")                          \
	X(FORMAT_RGBF, "RGBFloat")                        \
	X(FORMAT_RGBAF, "RGBAFloat")                      \
	X(FORMAT_RH, "RHalf")                             \
	X(FORMAT_RGH, "RGHalf")                           \
	X(FORMAT_RGBH, "RGBHalf")                         \
	X(FORMAT_RGBAH, "RGBAHalf")                       \
	X(FORMAT_RGBE9995, "RGBE9995")                    \
	X(FORMAT_DXT1, "DXT1 RGB8")                       \
	X(FORMAT_DXT3, "DXT3 RGBA8")                      \
	X(FORMAT_DXT5, "DXT5 RGBA8")                      \
	X(FORMAT_RGTC_R, "RGTC Red8")                     \
	X(FORMAT_RGTC_RG, "RGTC RedGreen8")               \
	X(FORMAT_BPTC_RGBA, "BPTC_RGBA")                  \
	X(FORMAT_BPTC_RGBF, "BPTC_RGBF")                  \
	X(FORMAT_BPTC_RGBFU, "BPTC_RGBFU")                \
	X(FORMAT_ETC, "ETC")                              \
	X(FORMAT_ETC2_R11, "ETC2_R11")                    \
	X(FORMAT_ETC2_R11S, "ETC2_R11S")                  \
	X(FORMAT_ETC2_RG11, "ETC2_RG11")                  \
	X(FORMAT_ETC2_RG11S, "ETC2_RG11S")                \
	X(FORMAT_ETC2_RGB8, "ETC2_RGB8")                  \
	X(FORMAT_ETC2_RGBA8, "ETC2_RGBA8")                \
	X(FORMAT_ETC2_RGB8A1, "ETC2_RGB8A1")              \
	X(FORMAT_ETC2_RA_AS_RG, "ETC2_RA_AS_RG")          \
	X(FORMAT_DXT5_RA_AS_RG, "FORMAT_DXT5_RA_AS_RG")   \
	X(FORMAT_ASTC_4x4, "ASTC_4x4")                    \
	X(FORMAT_ASTC_4x4_HDR, "ASTC_4x4_HDR")            \
	X(FORMAT_ASTC_8x8, "ASTC_8x8")                    \
	X(FORMAT_ASTC_8x8_HDR, "ASTC_8x8_HDR")            \
	X(FORMAT_R16, "R16")                              \
	X(FORMAT_RG16, "RG16")                            \
	X(FORMAT_RGB16, "RGB16")                          \
	X(FORMAT_RGBA16, "RGBA16")                        \
	X(FORMAT_R16I, "R16Int")                          \
	X(FORMAT_RG16I, "RG16Int")                        \
	X(FORMAT_RGB16I, "RGB16Int")                      \
	X(FORMAT_RGBA16I, "RGBA16Int")

	enum Format : int32_t {
#define VEXLO_IMAGE_FORMAT_ENUM(m_name, m_text) m_name,
		VEXLO_IMAGE_FORMATS(VEXLO_IMAGE_FORMAT_ENUM)
#undef VEXLO_IMAGE_FORMAT_ENUM
				FORMAT_MAX
	};

	enum Interpolation {
		INTERPOLATE_NEAREST,
		INTERPOLATE_BILINEAR,
		INTERPOLATE_CUBIC,
		INTERPOLATE_TRILINEAR,
		INTERPOLATE_LANCZOS,
	};

	enum AlphaMode {
		ALPHA_NONE,
		ALPHA_BIT,
		ALPHA_BLEND,
	};

	enum CompressMode {
		COMPRESS_S3TC,
		COMPRESS_ETC,
		COMPRESS_ETC2,
		COMPRESS_BPTC,
		COMPRESS_ASTC,
		COMPRESS_MAX,
	};

	enum UsedChannels {
		USED_CHANNELS_L,
		USED_CHANNELS_LA,
		USED_CHANNELS_R,
		USED_CHANNELS_RG,
		USED_CHANNELS_RGB,
		USED_CHANNELS_RGBA,
	};

	enum CompressSource {
		COMPRESS_SOURCE_GENERIC,
		COMPRESS_SOURCE_SRGB,
		COMPRESS_SOURCE_NORMAL,
		COMPRESS_SOURCE_MAX,
	};

	enum ASTCFormat {
		ASTC_FORMAT_4x4,
		ASTC_FORMAT_8x8,
	};

	enum RoughnessChannel : int32_t {
		ROUGHNESS_CHANNEL_RED,
		ROUGHNESS_CHANNEL_GREEN,
		ROUGHNESS_CHANNEL_BLUE,
		ROUGHNESS_CHANNEL_ALPHA,
		ROUGHNESS_CHANNEL_GRAYSCALE,
	};

	enum Validate3DError {
		VALIDATE_3D_OK,
		VALIDATE_3D_ERR_IMAGE_EMPTY,
		VALIDATE_3D_ERR_MISSING_IMAGES,
		VALIDATE_3D_ERR_TOO_MANY_IMAGES,
		VALIDATE_3D_ERR_IMAGE_SIZE_MISMATCH,
		VALIDATE_3D_ERR_IMAGE_FORMAT_MISMATCH,
		VALIDATE_3D_ERR_IMAGE_HAS_MIPMAPS,
	};

	// Codec slots, filled by format modules as they start (empty: the codec
	// is not available and what needs it answers ERR_UNAVAILABLE).
	static inline SavePNGFunc save_png_func = nullptr;
	static inline SaveJPGFunc save_jpg_func = nullptr;
	static inline SaveEXRFunc save_exr_func = nullptr;
	static inline SaveWebPFunc save_webp_func = nullptr;
	static inline SaveDDSFunc save_dds_func = nullptr;
	static inline SavePNGBufferFunc save_png_buffer_func = nullptr;
	static inline SaveJPGBufferFunc save_jpg_buffer_func = nullptr;
	static inline SaveEXRBufferFunc save_exr_buffer_func = nullptr;
	static inline SaveWebPBufferFunc save_webp_buffer_func = nullptr;
	static inline SaveDDSBufferFunc save_dds_buffer_func = nullptr;

	static inline ImageMemLoadFunc _png_mem_loader_func = nullptr;
	static inline ImageMemLoadFunc _png_mem_unpacker_func = nullptr;
	static inline ImageMemLoadFunc _jpg_mem_loader_func = nullptr;
	static inline ImageMemLoadFunc _webp_mem_loader_func = nullptr;
	static inline ImageMemLoadFunc _tga_mem_loader_func = nullptr;
	static inline ImageMemLoadFunc _bmp_mem_loader_func = nullptr;
	static inline ScalableImageMemLoadFunc _svg_scalable_mem_loader_func = nullptr;
	static inline ImageMemLoadFunc _ktx_mem_loader_func = nullptr;
	static inline ImageMemLoadFunc _dds_mem_loader_func = nullptr;
	static inline ImageMemLoadFunc _exr_mem_loader_func = nullptr;

	// Block compression, filled by codec modules; the GPU slots are tried
	// first when the project asks for GPU compression.
	static inline void (*_image_compress_bc_func)(Image *, UsedChannels) = nullptr;
	static inline void (*_image_compress_etc1_func)(Image *) = nullptr;
	static inline void (*_image_compress_etc2_func)(Image *, UsedChannels) = nullptr;
	static inline void (*_image_compress_bptc_func)(Image *, UsedChannels, uint32_t) = nullptr;
	static inline void (*_image_compress_astc_func)(Image *, ASTCFormat) = nullptr;
	static inline Error (*_image_compress_bc_gpu_func)(Image *, UsedChannels) = nullptr;
	static inline Error (*_image_compress_bptc_gpu_func)(Image *, UsedChannels, uint32_t) = nullptr;
	static inline void (*_image_decompress_bc_func)(Image *) = nullptr;
	static inline void (*_image_decompress_bptc_func)(Image *) = nullptr;
	static inline void (*_image_decompress_etc1_func)(Image *) = nullptr;
	static inline void (*_image_decompress_etc2_func)(Image *) = nullptr;
	static inline void (*_image_decompress_astc_func)(Image *) = nullptr;
	// Answers the project setting that switches the GPU slots on; unset, the
	// setting's default (on) holds.
	static inline bool (*_compress_with_gpu_setting_func)() = nullptr;

	static inline Vector<uint8_t> (*webp_lossy_packer)(const Ref<Image> &p_image, float p_quality) = nullptr;
	static inline Vector<uint8_t> (*webp_lossless_packer)(const Ref<Image> &p_image) = nullptr;
	static inline Ref<Image> (*webp_unpacker)(const Vector<uint8_t> &p_buffer) = nullptr;
	static inline Vector<uint8_t> (*png_packer)(const Ref<Image> &p_image) = nullptr;
	static inline Ref<Image> (*png_unpacker)(const Vector<uint8_t> &p_buffer) = nullptr;
	static inline Vector<uint8_t> (*basis_universal_packer)(const Ref<Image> &p_image, UsedChannels p_channels) = nullptr;
	static inline Ref<Image> (*basis_universal_unpacker)(const Vector<uint8_t> &p_buffer) = nullptr;
	static inline Ref<Image> (*basis_universal_unpacker_ptr)(const uint8_t *p_data, int p_size) = nullptr;

private:
	Format format = FORMAT_L8;
	Vector<uint8_t> data;
	int width = 0;
	int height = 0;
	bool mipmaps = false;

	void _copy_internals_from(const Image &p_image) {
		format = p_image.format;
		width = p_image.width;
		height = p_image.height;
		mipmaps = p_image.mipmaps;
		data = p_image.data;
	}

	// Shared by both initialisations: the size, limit and format checks with
	// their reports. False when the image must stay as it is.
	static bool _check_dimensions_and_format(int p_width, int p_height, Format p_format, const char *p_function);
	Ref<Image> snapshot_of_self() const;
	bool _can_rotate(const char *p_function) const;
	void _apply_srgb_table(const uint8_t *p_table);
	void _resize_trilinear(const Ref<Image> &p_result, int p_width, int p_height);
	void _initialize_from_xpm(const char **p_xpm, int p_line_count);

protected:
	static void _bind_methods();
	Ref<Resource> _duplicate(const DuplicateRequest &p_request) const override;

public:
	// Level walks.
	static int64_t _get_level_size(int p_width, int p_height, Format p_format);
	static int64_t _get_dst_image_size(int p_width, int p_height, Format p_format, int &r_mipmaps, int p_mipmaps = -1, int *r_mm_width = nullptr, int *r_mm_height = nullptr);

	int get_width() const { return width; }
	int get_height() const { return height; }
	Size2i get_size() const { return Size2i(width, height); }
	bool has_mipmaps() const { return mipmaps; }
	int get_mipmap_count() const;
	Format get_format() const { return format; }
	bool is_empty() const { return data.is_empty(); }
	bool is_compressed() const { return is_format_compressed(format); }
	Vector<uint8_t> get_data() const { return data; }
	int64_t get_data_size() const { return data.size(); }
	const uint8_t *ptr() const { return data.ptr(); }
	uint8_t *ptrw() { return data.ptrw(); }

	int64_t get_mipmap_offset(int p_mipmap) const;
	void get_mipmap_byte_range(int p_mipmap, int64_t &r_ofs, int64_t &r_size) const;
	void get_mipmap_byte_range_and_dimensions(int p_mipmap, int64_t &r_ofs, int64_t &r_size, int &r_w, int &r_h) const;
	bool is_size_po2() const;

	static int get_format_pixel_size(Format p_format);
	static int get_format_pixel_rshift(Format p_format);
	static int get_format_block_size(Format p_format);
	static void get_format_min_dimensions(Format p_format, int &r_w, int &r_h);
	static bool is_format_compressed(Format p_format);
	static String get_format_name(Format p_format);

	static int64_t get_image_data_size(int p_width, int p_height, Format p_format, bool p_mipmaps = false);
	static int get_image_required_mipmaps(int p_width, int p_height, Format p_format);
	static Size2i get_image_mipmap_size(int p_width, int p_height, Format p_format, int p_mipmap);
	static int64_t get_image_mipmap_offset(int p_width, int p_height, Format p_format, int p_mipmap);
	static int64_t get_image_mipmap_offset_and_dimensions(int p_width, int p_height, Format p_format, int p_mipmap, int &r_w, int &r_h);

	static Validate3DError validate_3d_image(Format p_format, int p_width, int p_height, int p_depth, bool p_mipmaps, const Vector<Ref<Image>> &p_images);
	static String get_3d_image_validation_error_text(Validate3DError p_error);

	// Creation and storage.
	Image() = default;
	Image(int p_width, int p_height, bool p_use_mipmaps, Format p_format);
	Image(int p_width, int p_height, bool p_use_mipmaps, Format p_format, const Vector<uint8_t> &p_data);
	Image(const uint8_t *p_mem_png_jpg, int p_len = -1);
	Image(const char **p_xpm, int p_line_count);

	static Ref<Image> create_empty(int p_width, int p_height, bool p_use_mipmaps, Format p_format);
	static Ref<Image> create_from_data(int p_width, int p_height, bool p_use_mipmaps, Format p_format, const Vector<uint8_t> &p_data);

	void initialize_data(int p_width, int p_height, bool p_use_mipmaps, Format p_format);
	void initialize_data(int p_width, int p_height, bool p_use_mipmaps, Format p_format, const Vector<uint8_t> &p_data);
	void set_data(int p_width, int p_height, bool p_use_mipmaps, Format p_format, const Vector<uint8_t> &p_data);
	void copy_internals_from(const Ref<Image> &p_image);

	Dictionary _get_data() const;
	void _set_data(const Dictionary &p_data);

	// Pixels and the colour codec.
	Color get_pixel(int p_x, int p_y) const;
	Color get_pixelv(const Point2i &p_point) const { return get_pixel(p_point.x, p_point.y); }
	void set_pixel(int p_x, int p_y, const Color &p_color);
	void set_pixelv(const Point2i &p_point, const Color &p_color) { set_pixel(p_point.x, p_point.y, p_color); }
	Color _get_color_at_ofs(const uint8_t *p_ptr, uint32_t p_ofs) const;
	void _set_color_at_ofs(uint8_t *p_ptr, uint32_t p_ofs, const Color &p_color);
	void fill(const Color &p_color);
	static void _spread_first_pixel(uint8_t *p_first, int p_size, int p_count);
	void convert_rg_to_ra_rgba8();
	void convert_ra_rgba8_to_rg();
	void convert_rgba8_to_bgra8();

	// Rectangles on level 0.
	void fill_rect(const Rect2i &p_rect, const Color &p_color);
	void blit_rect(const Ref<Image> &p_src, const Rect2i &p_src_rect, const Point2i &p_dest);
	void blit_rect_mask(const Ref<Image> &p_src, const Ref<Image> &p_mask, const Rect2i &p_src_rect, const Point2i &p_dest);
	void blend_rect(const Ref<Image> &p_src, const Rect2i &p_src_rect, const Point2i &p_dest);
	void blend_rect_mask(const Ref<Image> &p_src, const Ref<Image> &p_mask, const Rect2i &p_src_rect, const Point2i &p_dest);
	Ref<Image> get_region(const Rect2i &p_region) const;
	Rect2i get_used_rect() const;

	// Rotation, flipping, cropping.
	void clear_mipmaps();
	void rotate_90(ClockDirection p_direction);
	void rotate_180();
	void flip_x();
	void flip_y();
	void crop_from_point(int p_x, int p_y, int p_width, int p_height);
	void crop(int p_width, int p_height);

	// Colour adjustments.
	void srgb_to_linear();
	void linear_to_srgb();
	Ref<Image> rgbe_to_srgb();
	void adjust_bcs(float p_brightness, float p_contrast, float p_saturation);
	void bump_map_to_normal_map(float p_bump_scale = 1.0);
	void renormalize_normal_map();

	// Compression hooks and channel detection.
	Error decompress();
	static bool has_decompressor(const String &p_format_tag);
	Error compress(CompressMode p_mode, CompressSource p_source = COMPRESS_SOURCE_GENERIC, ASTCFormat p_astc_format = ASTC_FORMAT_4x4);
	Error compress_from_channels(CompressMode p_mode, UsedChannels p_channels, ASTCFormat p_astc_format = ASTC_FORMAT_4x4);
	Error _compress_from_channels(CompressMode p_mode, UsedChannels p_channels, ASTCFormat p_astc_format, uint32_t p_bptc_option);
	UsedChannels detect_used_channels(CompressSource p_source = COMPRESS_SOURCE_GENERIC) const;
	void convert_to_used_channels();
	AlphaMode detect_alpha() const;
	bool detect_signed(bool p_include_mips = true) const;
	static uint32_t get_format_component_mask(Format p_format);

	// Saving and loading through the codec slots and the loader registry.
	Error load(const String &p_path);
	static Ref<Image> load_from_file(const String &p_path);
	Error save_png(const String &p_path) const;
	Error save_jpg(const String &p_path, float p_quality = 0.75) const;
	Error save_exr(const String &p_path, bool p_grayscale = false, bool p_clamp_negative = false, float p_max_value = -1.0) const;
	Error save_dds(const String &p_path) const;
	Error save_webp(const String &p_path, bool p_lossy = false, float p_quality = 0.75) const;
	Vector<uint8_t> save_png_to_buffer() const;
	Vector<uint8_t> save_jpg_to_buffer(float p_quality = 0.75) const;
	Vector<uint8_t> save_exr_to_buffer(bool p_grayscale = false, bool p_clamp_negative = false, float p_max_value = -1.0) const;
	Vector<uint8_t> save_dds_to_buffer() const;
	Vector<uint8_t> save_webp_to_buffer(bool p_lossy = false, float p_quality = 0.75) const;
	Error _save_exr_compat(const String &p_path, bool p_grayscale) const;
	Vector<uint8_t> _save_exr_to_buffer_compat(bool p_grayscale) const;
	Error _load_from_buffer(const Vector<uint8_t> &p_array, ImageMemLoadFunc p_loader);
	Error load_png_from_buffer(const Vector<uint8_t> &p_array);
	Error load_jpg_from_buffer(const Vector<uint8_t> &p_array);
	Error load_webp_from_buffer(const Vector<uint8_t> &p_array);
	Error load_tga_from_buffer(const Vector<uint8_t> &p_array);
	Error load_bmp_from_buffer(const Vector<uint8_t> &p_array);
	Error load_dds_from_buffer(const Vector<uint8_t> &p_array);
	Error load_ktx_from_buffer(const Vector<uint8_t> &p_array);
	Error load_exr_from_buffer(const Vector<uint8_t> &p_array);
	Error load_svg_from_buffer(const Vector<uint8_t> &p_array, float p_scale = 1.0);
	Error load_svg_from_string(const String &p_svg_str, float p_scale = 1.0);

	// Alpha and roughness.
	void fix_alpha_edges();
	void premultiply_alpha();
	bool is_invisible() const;
	Error generate_mipmap_roughness(RoughnessChannel p_roughness_channel, const Ref<Image> &p_normal_map);

	// Comparison.
	Dictionary compute_image_metrics(const Ref<Image> &p_compared_image, bool p_luma_metric = true);

	// Format conversion.
	void convert(Format p_new_format);
	void normal_map_to_xy();

	// Resizing.
	void resize(int p_width, int p_height, Interpolation p_interpolation = INTERPOLATE_BILINEAR);
	void resize_to_po2(bool p_square = false, Interpolation p_interpolation = INTERPOLATE_BILINEAR);

	// Mipmaps.
	Error generate_mipmaps(bool p_renormalize = false);
	void shrink_x2();
	Ref<Image> copy_mipmap_level(int p_level) const;

	// Invariants of a non-empty image: limits, format range, exact byte
	// count. Reports the first broken one and returns false.
	bool _validate() const;
};

// The shared-exponent packing of RGBE9995 pixels (the inverse of
// Color::from_rgbe9995), also used by the mipmap averager.
uint32_t pack_rgbe9995(const Color &p_color);
