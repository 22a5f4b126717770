// Image operations over images built from arbitrary (width, height, mipmaps,
// format, data), then driven through conversion, resizing, cropping, mipmaps,
// rotation and rectangle work chosen by the input. Nothing may crash or read
// outside the pixels, and every image that holds data must keep its layout
// invariants after every step.
//
// Input: width, height (1..32 each, from one byte), format byte, flags byte
// (bit 0 mipmaps, bit 1 fit the data to the exact size), then the pixel bytes
// up to a separator 0xFF 0xFF, then the operations, three bytes each.

#include "core/io/image.h"
#include "core/object/class_db.h"
#include "core/variant/dictionary.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/io/fuzz_io_support.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

void check(const Ref<Image> &p_image) {
	fuzz_require(p_image->_validate());
	if (!p_image->is_empty()) {
		fuzz_require(p_image->get_data_size() == Image::get_image_data_size(p_image->get_width(), p_image->get_height(), p_image->get_format(), p_image->has_mipmaps()));
	}
}

void apply(const Ref<Image> &p_image, uint8_t p_op, uint8_t p_a, uint8_t p_b) {
	const int a = int(p_a % 40) - 4;
	const int b = int(p_b % 40) - 4;
	switch (p_op % 24) {
		case 0:
			p_image->convert(Image::Format(p_a % 50));
			break;
		case 1:
			p_image->resize(a, b, Image::Interpolation(p_op / 24 % 6));
			break;
		case 2:
			p_image->crop_from_point(a, b, int(p_a % 9), int(p_b % 9));
			break;
		case 3:
			p_image->generate_mipmaps(p_a & 1);
			break;
		case 4:
			p_image->shrink_x2();
			break;
		case 5:
			p_image->rotate_90(ClockDirection(p_a & 1));
			break;
		case 6:
			p_image->rotate_180();
			break;
		case 7:
			p_image->flip_x();
			p_image->flip_y();
			break;
		case 8:
			p_image->clear_mipmaps();
			break;
		case 9:
			p_image->fill_rect(Rect2i(a, b, int(p_a) - 128, int(p_b) - 128), Color(1, 0.5f, 0.25f, 0.5f));
			break;
		case 10:
			p_image->blit_rect(p_image, Rect2i(a, b, int(p_b % 20) - 2, int(p_a % 20) - 2), Point2i(b, a));
			break;
		case 11:
			p_image->blend_rect(p_image->get_region(Rect2i(b, a, 5, 5)), Rect2i(0, 0, 5, 5), Point2i(a, b));
			break;
		case 12:
			(void)p_image->get_pixel(a, b);
			p_image->set_pixel(b, a, Color(0.25f, 1.5f, -1, 0.75f));
			break;
		case 13:
			p_image->adjust_bcs(p_a / 64.0f, p_b / 64.0f, 1.0f);
			break;
		case 14:
			p_image->srgb_to_linear();
			p_image->linear_to_srgb();
			break;
		case 15:
			p_image->bump_map_to_normal_map(p_a / 32.0f);
			break;
		case 16:
			p_image->normal_map_to_xy();
			break;
		case 17:
			p_image->fix_alpha_edges();
			p_image->premultiply_alpha();
			p_image->is_invisible();
			break;
		case 18:
			p_image->detect_used_channels(Image::CompressSource(p_a % 4));
			p_image->detect_alpha();
			p_image->detect_signed(p_b & 1);
			break;
		case 19:
			p_image->resize_to_po2(p_a & 1, Image::Interpolation(p_b % 5));
			break;
		case 20: {
			Ref<Image> copy;
			copy.instantiate();
			copy->_set_data(p_image->_get_data());
			check(copy);
		} break;
		case 21:
			p_image->copy_mipmap_level(p_a % 8);
			break;
		case 22:
			p_image->generate_mipmap_roughness(Image::RoughnessChannel(p_a % 6), p_image->get_region(Rect2i(0, 0, 3, 3)));
			break;
		case 23:
			p_image->compute_image_metrics(p_image, p_a & 1);
			p_image->renormalize_normal_map();
			break;
	}
}

void fuzz_image_setup() {
	fuzz_setup_variant();
	static bool registered = false;
	if (!registered) {
		registered = true;
		if (!ClassDB::class_exists("Image")) {
			ClassDB::register_class<Image>();
		}
	}
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *p_data, size_t p_size) {
	fuzz_image_setup();
	if (p_size < 4 || p_size > (1 << 16)) {
		return 0;
	}
	const int width = p_data[0] % 32 + 1;
	const int height = p_data[1] % 32 + 1;
	const Image::Format format = Image::Format(p_data[2] % 48);
	const bool mipmaps = p_data[3] & 1;
	const bool fit = p_data[3] & 2;

	size_t pos = 4;
	size_t end = pos;
	while (end + 1 < p_size && !(p_data[end] == 0xff && p_data[end + 1] == 0xff)) {
		end++;
	}
	if (end + 1 >= p_size) {
		end = p_size;
	}
	Vector<uint8_t> bytes;
	bytes.resize(int64_t(end - pos));
	if (end > pos) {
		memcpy(bytes.ptrw(), p_data + pos, end - pos);
	}
	if (fit) {
		const int64_t need = Image::get_image_data_size(width, height, format, mipmaps);
		const int64_t had = bytes.size();
		bytes.resize(need);
		for (int64_t i = had; i < need; i++) {
			bytes.ptrw()[i] = uint8_t(i * 31);
		}
	}
	Ref<Image> image = Image::create_from_data(width, height, mipmaps, format, bytes);
	check(image);
	for (pos = end + 2; pos + 2 < p_size; pos += 3) {
		apply(image, p_data[pos], p_data[pos + 1], p_data[pos + 2]);
		check(image);
		// Keep each run small: enlargements compound.
		if (image->get_data_size() > (1 << 22)) {
			break;
		}
	}
	fuzz_release_bindings_at_exit();
	return 0;
}
