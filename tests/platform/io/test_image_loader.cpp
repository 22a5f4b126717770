// The image loader registry, the save and load slots, and ".image" files,
// over real files with a small in-test format ("timg": width, height, then
// RGBA8 bytes).

#include "core/io/image.h"
#include "core/io/image_loader.h"
#include "core/io/image_resource_format.h"
#include "core/object/class_db.h"
#include "core/object/method_bind.h"
#include "core/os/thread.h"
#include "resource_io_env.h"
#include "test_support/error_capture.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {

class TimgLoader : public ImageFormatLoader {
	VXCLASS(TimgLoader, ImageFormatLoader);

public:
	Error result_override = OK;
	int calls = 0;
	String extension = "timg";

	Error load_image(Ref<Image> p_image, Ref<FileAccess> p_file, uint32_t p_flags, float p_scale) override {
		calls++;
		if (result_override != OK) {
			return result_override;
		}
		const int w = p_file->get_8();
		const int h = p_file->get_8();
		if (w == 0 || h == 0) {
			return ERR_FILE_CORRUPT;
		}
		const Vector<uint8_t> bytes = p_file->get_buffer(int64_t(w) * h * 4);
		if (bytes.size() != int64_t(w) * h * 4) {
			return ERR_FILE_CORRUPT;
		}
		p_image->set_data(w, h, false, Image::FORMAT_RGBA8, bytes);
		return OK;
	}
	void get_recognized_extensions(List<String> *p_extensions) const override { p_extensions->push_back(extension); }
};

void image_loader_setup() {
	static bool done = false;
	if (done) {
		return;
	}
	done = true;
	resource_io_test_setup();
	// Classes bind their constants on the main thread only: a helper is main
	// while they register, as in the resource set-up.
	std::thread helper([] {
		Thread::make_main_thread();
		ClassDB::register_class<Image>();
		ClassDB::register_abstract_class<ImageFormatLoader>();
		ClassDB::register_class<ImageFormatLoaderExtension>();
		ClassDB::register_class<ResourceFormatLoaderImage>();
		ClassDB::register_class<TimgLoader>();
		Thread::release_main_thread();
	});
	helper.join();
}

std::string timg(int p_w, int p_h, uint8_t p_fill) {
	std::string bytes;
	bytes.push_back(char(p_w));
	bytes.push_back(char(p_h));
	bytes.append(size_t(p_w) * size_t(p_h) * 4, char(p_fill));
	return bytes;
}

std::string image_file(const std::string &p_name, const std::string &p_payload) {
	std::string bytes = "VXIM";
	const uint32_t n = uint32_t(p_name.size());
	for (int i = 0; i < 4; i++) {
		bytes.push_back(char((n >> (8 * i)) & 0xff));
	}
	return bytes + p_name + p_payload;
}

class ImageLoaderTest : public ResourceIOTest {
protected:
	Ref<TimgLoader> timg_loader;

	void SetUp() override {
		image_loader_setup();
		ResourceIOTest::SetUp();
		timg_loader.instantiate();
		ImageLoader::add_image_format_loader(timg_loader);
	}
	void TearDown() override {
		ImageLoader::cleanup();
		ResourceIOTest::TearDown();
	}
};

} // namespace

TEST_F(ImageLoaderTest, LoadsByExtensionIgnoringCase) {
	write_bytes("pic.TIMG", timg(2, 1, 9));
	Ref<Image> img;
	img.instantiate();
	ASSERT_EQ(img->load(path("pic.TIMG")), OK);
	EXPECT_EQ(img->get_size(), Vector2i(2, 1));
	EXPECT_EQ(img->ptr()[7], 9);
	Ref<Image> from_file = Image::load_from_file(path("pic.TIMG"));
	ASSERT_TRUE(from_file.is_valid());
	EXPECT_EQ(from_file->get_format(), Image::FORMAT_RGBA8);
}

TEST_F(ImageLoaderTest, FailuresAndTheNextLoader) {
	write_bytes("noext", timg(1, 1, 1));
	write_bytes("pic.timg", timg(1, 1, 1));
	Ref<Image> img;
	img.instantiate();
	ErrorCapture errors;
	EXPECT_EQ(ImageLoader::load_image(path("noext"), img), ERR_FILE_UNRECOGNIZED);
	EXPECT_TRUE(errors.empty());
	EXPECT_NE(ImageLoader::load_image(path("missing.timg"), img), OK);
	ASSERT_EQ(errors.count(), 1u);
	EXPECT_NE(errors.last().message.find("Error opening file"), std::string::npos);
	EXPECT_EQ(ImageLoader::load_image(path("pic.timg"), Ref<Image>()), ERR_INVALID_PARAMETER);

	// A first loader that does not recognise the data hands the same file on.
	Ref<TimgLoader> first;
	first.instantiate();
	first->result_override = ERR_FILE_UNRECOGNIZED;
	ImageLoader::cleanup();
	ImageLoader::add_image_format_loader(first);
	ImageLoader::add_image_format_loader(timg_loader);
	errors.clear();
	EXPECT_EQ(ImageLoader::load_image(path("pic.timg"), img), OK);
	EXPECT_EQ(first->calls, 1);
	EXPECT_EQ(errors.count(), 1u);
	// A loader that finds the file corrupt ends the search.
	first->result_override = ERR_FILE_CORRUPT;
	EXPECT_EQ(ImageLoader::load_image(path("pic.timg"), img), ERR_FILE_CORRUPT);
	EXPECT_EQ(timg_loader->calls, 1);

	errors.clear();
	EXPECT_TRUE(Image::load_from_file(path("noext")).is_null());
	ASSERT_EQ(errors.count(), 1u);
	EXPECT_EQ(errors.last().message, "Failed to load image. Error 15");
}

TEST_F(ImageLoaderTest, RegistryKeepsDuplicatesInOrder) {
	ImageLoader::add_image_format_loader(timg_loader);
	List<String> extensions;
	ImageLoader::get_recognized_extensions(&extensions);
	EXPECT_EQ(extensions.size(), 2);
	ImageLoader::remove_image_format_loader(timg_loader);
	extensions.clear();
	ImageLoader::get_recognized_extensions(&extensions);
	EXPECT_EQ(extensions.size(), 1);
	Ref<TimgLoader> never_added;
	never_added.instantiate();
	ImageLoader::remove_image_format_loader(never_added);
	EXPECT_EQ(ImageLoader::get_image_format_loader("TIMG"), Ref<ImageFormatLoader>(timg_loader));
	EXPECT_TRUE(ImageLoader::get_image_format_loader("png").is_null());
}

TEST_F(ImageLoaderTest, ImageResourceFiles) {
	Ref<ResourceFormatLoaderImage> format;
	format.instantiate();
	ResourceLoader::add_resource_format_loader(format);

	write_bytes("a.image", image_file("TIMG", timg(1, 2, 5)));
	Error err = FAILED;
	Ref<Image> img = ResourceLoader::load(path("a.image"), "", ResourceLoaderConstants::CACHE_MODE_IGNORE, &err);
	ASSERT_EQ(err, OK);
	ASSERT_TRUE(img.is_valid());
	EXPECT_EQ(img->get_size(), Vector2i(1, 2));

	struct Case {
		const char *name;
		std::string bytes;
		Error expected;
	} cases[] = {
		{ "short.image", "VXI", ERR_FILE_UNRECOGNIZED },
		{ "magic.image", image_file("timg", timg(1, 1, 1)).replace(0, 4, "RIFF"), ERR_FILE_UNRECOGNIZED },
		{ "name.image", image_file("png", timg(1, 1, 1)), ERR_FILE_UNRECOGNIZED },
		{ "corrupt.image", image_file("timg", std::string("\x02\x02\x01", 3)), ERR_FILE_CORRUPT },
		// A name length far past the end reads only the bytes that are there.
		{ "long.image", std::string("VXIM\xff\xff\xff\x7f", 8) + "timg", ERR_FILE_CORRUPT },
	};
	for (const Case &c : cases) {
		write_bytes(c.name, c.bytes);
		Error load_err = OK;
		ErrorCapture errors;
		Ref<Resource> res = format->load(path(c.name), "", &load_err);
		EXPECT_TRUE(res.is_null()) << c.name;
		EXPECT_EQ(load_err, c.expected) << c.name;
	}
	Error missing = OK;
	ErrorCapture quiet;
	EXPECT_TRUE(format->load(path("none.image"), "", &missing).is_null());
	EXPECT_EQ(missing, ERR_CANT_OPEN);
	EXPECT_TRUE(quiet.empty());

	EXPECT_TRUE(format->handles_type("Image"));
	EXPECT_FALSE(format->handles_type("image"));
	EXPECT_EQ(format->get_resource_type("x.IMAGE"), String("Image"));
	EXPECT_TRUE(format->get_resource_type("x.png").is_empty());
	ResourceLoader::remove_resource_format_loader(format);
}

TEST_F(ImageLoaderTest, SaveAndBufferSlots) {
	Ref<Image> img = Image::create_empty(1, 1, false, Image::FORMAT_RGBA8);
	ErrorCapture errors;
	EXPECT_EQ(img->save_jpg(path("x.jpg")), ERR_UNAVAILABLE);
	EXPECT_TRUE(img->save_jpg_to_buffer().is_empty());
	EXPECT_EQ(img->save_webp(path("x.webp"), true, 1.5f), ERR_UNAVAILABLE);
	EXPECT_TRUE(errors.empty());

	static float seen_quality = 0.0f;
	Image::save_webp_func = [](const String &, const Ref<Image> &, bool, float p_quality) -> Error {
		seen_quality = p_quality;
		return OK;
	};
	EXPECT_EQ(img->save_webp(path("x.webp"), true, 1.5f), ERR_INVALID_PARAMETER);
	EXPECT_EQ(errors.count(), 1u);
	EXPECT_EQ(img->save_webp(path("x.webp"), false, 1.5f), OK);
	EXPECT_EQ(seen_quality, 1.5f);
	Image::save_webp_func = nullptr;

	errors.clear();
	EXPECT_EQ(img->load_png_from_buffer(Vector<uint8_t>()), ERR_INVALID_PARAMETER);
	EXPECT_EQ(errors.last().error, "Condition \"buffer_size == 0\" is true. Returning: ERR_INVALID_PARAMETER");
	Vector<uint8_t> one;
	one.push_back(1);
	EXPECT_EQ(img->load_tga_from_buffer(one), ERR_UNAVAILABLE);
	EXPECT_EQ(errors.last().error, "Parameter \"_tga_mem_loader_func\" is null.");

	Image::_png_mem_loader_func = [](const uint8_t *p_data, int p_size) -> Ref<Image> {
		if (p_size != 1) {
			return Ref<Image>();
		}
		Ref<Image> decoded = Image::create_empty(3, 3, false, Image::FORMAT_L8);
		decoded->fill(Color(p_data[0] / 255.0f, 0, 0));
		return decoded;
	};
	EXPECT_EQ(img->load_png_from_buffer(one), OK);
	EXPECT_EQ(img->get_size(), Vector2i(3, 3));
	Vector<uint8_t> two;
	two.resize(2);
	EXPECT_EQ(img->load_png_from_buffer(two), ERR_PARSE_ERROR);
	EXPECT_EQ(img->get_size(), Vector2i(3, 3));
	const uint8_t raw[1] = { 255 };
	Ref<Image> decoded(memnew(Image(raw, 1)));
	EXPECT_EQ(decoded->get_size(), Vector2i(3, 3));
	Image::_png_mem_loader_func = nullptr;

	// The string form hands its UTF-8 bytes and the scale to the SVG slot;
	// empty text is refused before the slot runs.
	static float seen_scale = 0.0f;
	static int seen_size = 0;
	Image::_svg_scalable_mem_loader_func = [](const uint8_t *, int p_size, float p_scale) -> Ref<Image> {
		seen_scale = p_scale;
		seen_size = p_size;
		return Image::create_empty(2, 1, false, Image::FORMAT_RGBA8);
	};
	errors.clear();
	seen_size = -1;
	EXPECT_EQ(img->load_svg_from_string(""), ERR_INVALID_PARAMETER);
	EXPECT_EQ(errors.last().error, "Condition \"buffer_size == 0\" is true. Returning: ERR_INVALID_PARAMETER");
	EXPECT_EQ(seen_size, -1);
	EXPECT_EQ(img->load_svg_from_string(String::utf8("<svg>\xc3\xa9</svg>")), OK);
	EXPECT_EQ(seen_size, 13);
	EXPECT_EQ(seen_scale, 1.0f);
	EXPECT_EQ(img->get_size(), Vector2i(2, 1));
	Image::_svg_scalable_mem_loader_func = nullptr;
}

// What scripts see of Image: the method table in registration order with its
// defaults, the stored property, the constants and the older exr savers.
TEST_F(ImageLoaderTest, ScriptInterfaceRegistration) {
	const char *expected[] = { "get_width", "get_height", "get_size", "has_mipmaps", "get_format", "get_data", "get_data_size", "convert", "get_mipmap_count", "get_mipmap_offset", "resize_to_po2", "resize", "shrink_x2", "crop", "flip_x", "flip_y", "generate_mipmaps", "clear_mipmaps", "create", "create_empty", "create_from_data", "set_data", "is_empty", "load", "load_from_file", "save_png", "save_png_to_buffer", "save_jpg", "save_jpg_to_buffer", "save_exr", "save_exr_to_buffer", "save_dds", "save_dds_to_buffer", "save_webp", "save_webp_to_buffer", "detect_alpha", "is_invisible", "detect_used_channels", "compress", "compress_from_channels", "decompress", "is_compressed", "rotate_90", "rotate_180", "fix_alpha_edges", "premultiply_alpha", "srgb_to_linear", "linear_to_srgb", "normal_map_to_xy", "rgbe_to_srgb", "bump_map_to_normal_map", "compute_image_metrics", "blit_rect", "blit_rect_mask", "blend_rect", "blend_rect_mask", "fill", "fill_rect", "get_used_rect", "get_region", "copy_from", "_set_data", "_get_data", "get_pixelv", "get_pixel", "set_pixelv", "set_pixel", "adjust_bcs", "load_png_from_buffer", "load_jpg_from_buffer", "load_webp_from_buffer", "load_tga_from_buffer", "load_bmp_from_buffer", "load_ktx_from_buffer", "load_dds_from_buffer", "load_exr_from_buffer", "load_svg_from_buffer", "load_svg_from_string" };
	List<MethodInfo> methods;
	ClassDB::get_method_list("Image", &methods, true);
	ASSERT_EQ(methods.size(), int(std::size(expected)));
	int i = 0;
	for (const MethodInfo &mi : methods) {
		EXPECT_EQ(mi.name, expected[i]) << i;
		i++;
	}

	// Trailing defaults, by method: the argument count and the defaults.
	struct Defaults {
		const char *method;
		int arguments;
		std::vector<Variant> defaults;
	};
	const Defaults cases[] = {
		{ "resize", 3, { Variant(int64_t(Image::INTERPOLATE_BILINEAR)) } },
		{ "resize_to_po2", 2, { Variant(false), Variant(int64_t(Image::INTERPOLATE_BILINEAR)) } },
		{ "generate_mipmaps", 1, { Variant(false) } },
		{ "save_jpg", 2, { Variant(0.75) } },
		{ "save_jpg_to_buffer", 1, { Variant(0.75) } },
		{ "save_exr", 4, { Variant(false), Variant(false), Variant(-1.0) } },
		{ "save_exr_to_buffer", 3, { Variant(false), Variant(false), Variant(-1.0) } },
		{ "save_webp", 3, { Variant(false), Variant(0.75) } },
		{ "save_webp_to_buffer", 2, { Variant(false), Variant(0.75) } },
		{ "detect_used_channels", 1, { Variant(int64_t(Image::COMPRESS_SOURCE_GENERIC)) } },
		{ "compress", 3, { Variant(int64_t(Image::COMPRESS_SOURCE_GENERIC)), Variant(int64_t(Image::ASTC_FORMAT_4x4)) } },
		{ "compress_from_channels", 3, { Variant(int64_t(Image::ASTC_FORMAT_4x4)) } },
		{ "bump_map_to_normal_map", 1, { Variant(1.0) } },
		{ "load_svg_from_buffer", 2, { Variant(1.0) } },
		{ "load_svg_from_string", 2, { Variant(1.0) } },
		{ "create", 4, {} },
		{ "compute_image_metrics", 2, {} },
		{ "rotate_90", 1, {} },
	};
	for (const Defaults &c : cases) {
		SCOPED_TRACE(c.method);
		MethodBind *bind = ClassDB::get_method("Image", c.method);
		ASSERT_NE(bind, nullptr);
		EXPECT_EQ(bind->get_argument_count(), c.arguments);
		ASSERT_EQ(bind->get_default_argument_count(), int(c.defaults.size()));
		for (size_t k = 0; k < c.defaults.size(); k++) {
			const int arg = c.arguments - int(c.defaults.size()) + int(k);
			EXPECT_EQ(bind->get_default_argument(arg), c.defaults[k]) << k;
		}
	}
	for (const char *name : { "create", "create_empty", "create_from_data", "load_from_file" }) {
		EXPECT_TRUE(ClassDB::get_method("Image", name)->is_static()) << name;
	}
	EXPECT_FALSE(ClassDB::get_method("Image", "load")->is_static());

	// The older exr savers sit in the compatibility list, beside the current ones.
	EXPECT_EQ(ClassDB::get_compatibility_bind_hashes("Image", "save_exr").size(), 1);
	EXPECT_EQ(ClassDB::get_compatibility_bind_hashes("Image", "save_exr_to_buffer").size(), 1);
	EXPECT_TRUE(ClassDB::get_compatibility_bind_hashes("Image", "save_jpg").is_empty());
	{
		// The older form passes clamp_negative false and max_value -1.
		static bool seen_gray = false, seen_clamp = true;
		static float seen_max = 0.0f;
		Image::save_exr_func = [](const String &, const Ref<Image> &, bool p_gray, bool p_clamp, float p_max) -> Error {
			seen_gray = p_gray;
			seen_clamp = p_clamp;
			seen_max = p_max;
			return OK;
		};
		MethodBind *old_exr = ClassDB::get_method_by_hash("Image", "save_exr", ClassDB::get_compatibility_bind_hashes("Image", "save_exr")[0]);
		ASSERT_NE(old_exr, nullptr);
		EXPECT_EQ(old_exr->get_argument_count(), 2);
		Ref<Image> img = Image::create_empty(1, 1, false, Image::FORMAT_RGBAF);
		Variant exr_path(path("old.exr")), gray(true);
		const Variant *exr_args[] = { &exr_path, &gray };
		Callable::CallError exr_ce;
		EXPECT_EQ(int(old_exr->call(img.ptr(), exr_args, 2, exr_ce)), int(OK));
		EXPECT_TRUE(seen_gray);
		EXPECT_FALSE(seen_clamp);
		EXPECT_EQ(seen_max, -1.0f);
		Image::save_exr_func = nullptr;
	}

	PropertyInfo data;
	ASSERT_TRUE(ClassDB::get_property_info("Image", "data", &data, true));
	EXPECT_EQ(data.type, Variant::DICTIONARY);
	EXPECT_EQ(data.usage, uint32_t(PROPERTY_USAGE_STORAGE));
	EXPECT_EQ(ClassDB::get_property_setter("Image", "data"), StringName("_set_data"));
	EXPECT_EQ(ClassDB::get_property_getter("Image", "data"), StringName("_get_data"));

	EXPECT_EQ(ClassDB::get_integer_constant("Image", "MAX_WIDTH"), 16777216);
	EXPECT_EQ(ClassDB::get_integer_constant("Image", "MAX_HEIGHT"), 16777216);
	EXPECT_FALSE(ClassDB::has_integer_constant("Image", "MAX_PIXELS"));
	EXPECT_FALSE(ClassDB::has_integer_constant("Image", "COMPRESS_SOURCE_MAX"));
	EXPECT_EQ(ClassDB::get_integer_constant("Image", "FORMAT_MAX"), 47);
	EXPECT_EQ(ClassDB::get_integer_constant_enum("Image", "FORMAT_MAX"), StringName("Format"));
	EXPECT_EQ(ClassDB::get_integer_constant("Image", "FORMAT_RGBA16I"), 46);
	EXPECT_EQ(ClassDB::get_integer_constant("Image", "INTERPOLATE_LANCZOS"), 4);
	EXPECT_EQ(ClassDB::get_integer_constant("Image", "ASTC_FORMAT_8x8"), 1);
	EXPECT_FALSE(ClassDB::has_integer_constant("Image", "CLOCKWISE", true));

	List<StringName> enums;
	ClassDB::get_enum_list("Image", &enums, true);
	const char *enum_order[] = { "Format", "Interpolation", "AlphaMode", "CompressMode", "UsedChannels", "CompressSource", "ASTCFormat" };
	ASSERT_EQ(enums.size(), int(std::size(enum_order)));
	i = 0;
	for (const StringName &e : enums) {
		EXPECT_EQ(e, StringName(enum_order[i])) << i;
		i++;
	}
	List<StringName> formats;
	ClassDB::get_enum_constants("Image", "Format", &formats, true);
	ASSERT_EQ(formats.size(), 48);
	EXPECT_EQ(formats.front()->get(), StringName("FORMAT_L8"));
	EXPECT_EQ(formats.back()->get(), StringName("FORMAT_MAX"));

	// Two script arguments resize bilinearly, like the three-argument call.
	Ref<Image> a = Image::create_empty(4, 4, false, Image::FORMAT_L8);
	for (int y = 0; y < 4; y++) {
		for (int x = 0; x < 4; x++) {
			a->set_pixel(x, y, Color((x * 60 + y * 3) / 255.0f, 0, 0));
		}
	}
	Ref<Image> b = Image::create_from_data(4, 4, false, Image::FORMAT_L8, a->get_data());
	Variant width(3), height(2);
	const Variant *args[] = { &width, &height };
	Callable::CallError ce;
	ClassDB::get_method("Image", "resize")->call(a.ptr(), args, 2, ce);
	EXPECT_EQ(ce.error, Callable::CallError::CALL_OK);
	b->resize(3, 2, Image::INTERPOLATE_BILINEAR);
	EXPECT_EQ(a->get_data(), b->get_data());
}
