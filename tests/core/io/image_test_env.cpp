#include "image_test_env.h"

#include "core/object/class_db.h"

void resource_test_setup();

void image_test_setup() {
	static bool done = false;
	if (done) {
		return;
	}
	done = true;
	resource_test_setup();
	ClassDB::register_class<Image>();
}

Ref<Image> image_from_bytes(int p_width, int p_height, Image::Format p_format, std::initializer_list<uint8_t> p_bytes, bool p_mipmaps) {
	Vector<uint8_t> bytes;
	for (uint8_t b : p_bytes) {
		bytes.push_back(b);
	}
	return Image::create_from_data(p_width, p_height, p_mipmaps, p_format, bytes);
}
