// How an image comes to hold pixels: the validating initialisations, the
// factories, copying, the stored "data" dictionary and XPM text.

#include "core/io/image.h"

#include "core/error/error_macros.h"
#include "core/templates/hash_map.h"
#include "core/variant/dictionary.h"

bool Image::_check_dimensions_and_format(int p_width, int p_height, Format p_format, const char *p_function) {
	if (unlikely(p_width <= 0)) {
		err_print_error(p_function, __FILE__, __LINE__, "Condition \"p_width <= 0\" is true.", vformat("The Image width specified (%d pixels) must be greater than 0 pixels.", p_width));
		return false;
	}
	if (unlikely(p_height <= 0)) {
		err_print_error(p_function, __FILE__, __LINE__, "Condition \"p_height <= 0\" is true.", vformat("The Image height specified (%d pixels) must be greater than 0 pixels.", p_height));
		return false;
	}
	if (unlikely(p_width > MAX_WIDTH)) {
		err_print_error(p_function, __FILE__, __LINE__, "Condition \"p_width > MAX_WIDTH\" is true.", vformat("The Image width specified (%d pixels) cannot be greater than %d pixels.", p_width, MAX_WIDTH));
		return false;
	}
	if (unlikely(p_height > MAX_HEIGHT)) {
		err_print_error(p_function, __FILE__, __LINE__, "Condition \"p_height > MAX_HEIGHT\" is true.", vformat("The Image height specified (%d pixels) cannot be greater than %d pixels.", p_height, MAX_HEIGHT));
		return false;
	}
	// The true product: both sides may be up to 2^24.
	if (unlikely(int64_t(p_width) * int64_t(p_height) > MAX_PIXELS)) {
		err_print_error(p_function, __FILE__, __LINE__, "Condition \"p_width * p_height > MAX_PIXELS\" is true.", vformat("Too many pixels for Image. Maximum is %dx%d = %d pixels.", MAX_WIDTH, MAX_HEIGHT, MAX_PIXELS));
		return false;
	}
	if (unlikely(uint32_t(p_format) >= uint32_t(FORMAT_MAX))) {
		err_print_index_error(p_function, __FILE__, __LINE__, int64_t(p_format), FORMAT_MAX, "p_format", "FORMAT_MAX", vformat("The Image format specified (%d) is out of range. See Image's Format enum.", int(p_format)));
		return false;
	}
	return true;
}

void Image::initialize_data(int p_width, int p_height, bool p_use_mipmaps, Format p_format) {
	if (!_check_dimensions_and_format(p_width, p_height, p_format, "initialize_data")) {
		return;
	}
	const int64_t size = get_image_data_size(p_width, p_height, p_format, p_use_mipmaps);
	Vector<uint8_t> new_data;
	ERR_FAIL_COND(new_data.resize_initialized(size) != OK);
	data = new_data;
	width = p_width;
	height = p_height;
	mipmaps = p_use_mipmaps;
	format = p_format;
}

void Image::initialize_data(int p_width, int p_height, bool p_use_mipmaps, Format p_format, const Vector<uint8_t> &p_data) {
	if (!_check_dimensions_and_format(p_width, p_height, p_format, "initialize_data")) {
		return;
	}
	const int64_t size = get_image_data_size(p_width, p_height, p_format, p_use_mipmaps);
	if (unlikely(p_data.size() != size)) {
		String description = get_format_name(p_format) + " ";
		if (!p_use_mipmaps) {
			description += "without mipmaps";
		} else {
			const int count = get_image_required_mipmaps(p_width, p_height, p_format);
			description += count == 1 ? String("with 1 mipmap") : vformat("with %d mipmaps", count);
		}
		const String expected = vformat("%dx%dx%d (%s)", p_width, p_height, get_format_pixel_size(p_format), description);
		err_print_error("initialize_data", __FILE__, __LINE__, "Method/function failed.", vformat("Expected Image data size of %s = %d bytes, got %d bytes instead.", expected, size, int64_t(p_data.size())));
		return;
	}
	width = p_width;
	height = p_height;
	format = p_format;
	mipmaps = p_use_mipmaps;
	data = p_data;
}

void Image::set_data(int p_width, int p_height, bool p_use_mipmaps, Format p_format, const Vector<uint8_t> &p_data) {
	initialize_data(p_width, p_height, p_use_mipmaps, p_format, p_data);
}

Image::Image(int p_width, int p_height, bool p_use_mipmaps, Format p_format) {
	mipmaps = p_use_mipmaps;
	initialize_data(p_width, p_height, p_use_mipmaps, p_format);
}

Image::Image(int p_width, int p_height, bool p_use_mipmaps, Format p_format, const Vector<uint8_t> &p_data) {
	mipmaps = p_use_mipmaps;
	initialize_data(p_width, p_height, p_use_mipmaps, p_format, p_data);
}

Image::Image(const char **p_xpm, int p_line_count) {
	_initialize_from_xpm(p_xpm, p_line_count);
}

Ref<Image> Image::create_empty(int p_width, int p_height, bool p_use_mipmaps, Format p_format) {
	Ref<Image> image;
	image.instantiate();
	image->initialize_data(p_width, p_height, p_use_mipmaps, p_format);
	return image;
}

Ref<Image> Image::create_from_data(int p_width, int p_height, bool p_use_mipmaps, Format p_format, const Vector<uint8_t> &p_data) {
	Ref<Image> image;
	image.instantiate();
	image->initialize_data(p_width, p_height, p_use_mipmaps, p_format, p_data);
	return image;
}

void Image::copy_internals_from(const Ref<Image> &p_image) {
	ERR_FAIL_COND_MSG(p_image.is_null(), "Cannot copy image internals: invalid Image object.");
	_copy_internals_from(*p_image.ptr());
}

Dictionary Image::_get_data() const {
	Dictionary d;
	d["width"] = width;
	d["height"] = height;
	d["format"] = get_format_name(format);
	d["mipmaps"] = mipmaps;
	d["data"] = data;
	return d;
}

void Image::_set_data(const Dictionary &p_data) {
	ERR_FAIL_COND(!p_data.has("width"));
	ERR_FAIL_COND(!p_data.has("height"));
	ERR_FAIL_COND(!p_data.has("format"));
	ERR_FAIL_COND(!p_data.has("mipmaps"));
	ERR_FAIL_COND(!p_data.has("data"));

	const int dwidth = p_data["width"];
	const int dheight = p_data["height"];
	const String dformat = p_data["format"];
	const bool dmipmaps = p_data["mipmaps"];
	const Vector<uint8_t> ddata = p_data["data"];

	Format ddformat = FORMAT_MAX;
	for (int i = 0; i < FORMAT_MAX; i++) {
		if (dformat == get_format_name(Format(i))) {
			ddformat = Format(i);
			break;
		}
	}
	ERR_FAIL_COND(ddformat == FORMAT_MAX);

	initialize_data(dwidth, dheight, dmipmaps, ddformat, ddata);
}

namespace {

int xpm_hex_digit(char32_t p_c) {
	if (p_c >= '0' && p_c <= '9') {
		return int(p_c - '0');
	}
	if (p_c >= 'a' && p_c <= 'f') {
		return int(p_c - 'a' + 10);
	}
	if (p_c >= 'A' && p_c <= 'F') {
		return int(p_c - 'A' + 10);
	}
	return -1;
}

// Reads one colour line after its key: blanks, "c", blanks, "#", then up to
// six hex digits. False when the line does not have that shape.
bool xpm_parse_colour(const char *p_line, int p_key_length, int &r_red, int &r_green, int &r_blue) {
	const char *c = p_line;
	for (int i = 0; i < p_key_length; i++) {
		if (*c == 0) {
			return false;
		}
		c++;
	}
	while (*c == ' ' || *c == '\t') {
		c++;
	}
	if (*c != 'c') {
		return false;
	}
	c++;
	while (*c == ' ' || *c == '\t') {
		c++;
	}
	if (*c != '#') {
		return false;
	}
	c++;
	int components[3] = { 0, 0, 0 };
	for (int i = 0; i < 6; i++) {
		const int digit = xpm_hex_digit(char32_t(uint8_t(c[i])));
		if (digit < 0) {
			break;
		}
		components[i / 2] += (i % 2 == 0) ? digit * 16 : digit;
	}
	r_red = components[0];
	r_green = components[1];
	r_blue = components[2];
	return true;
}

uint8_t xpm_component_byte(float p_value) {
	const float v = p_value * 255.0f;
	if (!(v > 0.0f)) { // Below zero and NaN.
		return 0;
	}
	return v > 255.0f ? 255 : uint8_t(v);
}

} // namespace

// X PixMap text: a header line "width height colours chars-per-pixel", one
// line per colour, then one line per row. Magenta is the transparent colour.
// Reading stops at the end of the given lines and never writes into an image
// that failed to initialise.
void Image::_initialize_from_xpm(const char **p_xpm, int p_line_count) {
	mipmaps = false;
	if (p_xpm == nullptr || p_line_count <= 0 || p_xpm[0] == nullptr) {
		return;
	}

	const String header = String::utf8(p_xpm[0]).replace("\t", " ");
	const Vector<String> pieces = header.split(" ");
	auto piece = [&](int p_index) -> int { return p_index < pieces.size() ? int(pieces[p_index].to_int()) : 0; };
	const int size_width = piece(0);
	const int size_height = piece(1);
	const int colormap_size = piece(2);
	const int pixelchars = piece(3);
	ERR_FAIL_COND(colormap_size > 32766);
	ERR_FAIL_COND(pixelchars > 5);
	ERR_FAIL_COND(size_width > 32767);
	ERR_FAIL_COND(size_height > 32767);
	if (pixelchars <= 0) {
		return;
	}

	HashMap<String, Color> colormap;
	bool has_alpha = false;
	int line = 1;
	for (int i = 0; i < colormap_size; i++, line++) {
		if (line >= p_line_count || p_xpm[line] == nullptr) {
			return;
		}
		const char *text = p_xpm[line];
		if (strnlen(text, pixelchars) < size_t(pixelchars)) {
			continue;
		}
		int red = 0;
		int green = 0;
		int blue = 0;
		if (!xpm_parse_colour(text, pixelchars, red, green, blue)) {
			continue;
		}
		const String key = String::utf8(text, pixelchars);
		if (red == 255 && green == 0 && blue == 255) {
			colormap[key] = Color(0, 0, 0, 0);
			has_alpha = true;
		} else {
			colormap[key] = Color(float(red / 255.0), float(green / 255.0), float(blue / 255.0), 1.0f);
		}
	}

	initialize_data(size_width, size_height, false, has_alpha ? FORMAT_RGBA8 : FORMAT_RGB8);
	if (data.is_empty()) {
		return;
	}
	const int pixel_size = has_alpha ? 4 : 3;
	uint8_t *w = data.ptrw();
	for (int y = 0; y < size_height; y++, line++) {
		if (line >= p_line_count || p_xpm[line] == nullptr) {
			return;
		}
		const char *row = p_xpm[line];
		const size_t row_length = strlen(row);
		for (int x = 0; x < size_width; x++) {
			const size_t start = size_t(x) * size_t(pixelchars);
			const Color *colorptr = nullptr;
			if (start + size_t(pixelchars) <= row_length) {
				colorptr = colormap.getptr(String::utf8(row + start, pixelchars));
			}
			ERR_FAIL_NULL(colorptr);
			uint8_t *pixel = w + (int64_t(y) * size_width + x) * pixel_size;
			for (int c = 0; c < pixel_size; c++) {
				pixel[c] = xpm_component_byte((*colorptr)[c]);
			}
		}
	}
}
