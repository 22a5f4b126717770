// ".image" resource files over arbitrary bytes, read from memory, with one
// registered image loader for the name "raw" (width, height, then RGBA8 bytes,
// checked against what the file holds). Nothing may crash, hang or allocate
// without bound; a load either gives a valid image or an error code.

#include "core/io/file_access_memory.h"
#include "core/io/image.h"
#include "core/io/image_loader.h"
#include "core/io/image_resource_format.h"
#include "core/object/class_db.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/io/fuzz_io_support.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

class FuzzRawImageLoader : public ImageFormatLoader {
	VXCLASS(FuzzRawImageLoader, ImageFormatLoader);

public:
	Error load_image(Ref<Image> p_image, Ref<FileAccess> p_file, uint32_t p_flags, float p_scale) override {
		const int w = p_file->get_8();
		const int h = p_file->get_8();
		if (w == 0 || h == 0) {
			return ERR_FILE_CORRUPT;
		}
		const Vector<uint8_t> bytes = p_file->get_buffer(int64_t(w) * h * 4);
		p_image->set_data(w, h, false, Image::FORMAT_RGBA8, bytes);
		return p_image->is_empty() ? ERR_FILE_CORRUPT : OK;
	}
	void get_recognized_extensions(List<String> *p_extensions) const override { p_extensions->push_back("raw"); }
};

void fuzz_image_resource_setup() {
	fuzz_setup_variant();
	static bool registered = false;
	if (registered) {
		return;
	}
	registered = true;
	if (!ClassDB::class_exists("Image")) {
		ClassDB::register_class<Image>();
	}
	if (!ClassDB::class_exists("ImageFormatLoader")) {
		ClassDB::register_abstract_class<ImageFormatLoader>();
	}
	if (!ClassDB::class_exists("ResourceFormatLoaderImage")) {
		ClassDB::register_class<ResourceFormatLoaderImage>();
	}
	ClassDB::register_class<FuzzRawImageLoader>();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *p_data, size_t p_size) {
	fuzz_image_resource_setup();
	if (p_size > (1 << 20)) {
		return 0;
	}
	const FileAccess::CreateFunc previous = FileAccess::get_create_func(FileAccess::ACCESS_FILESYSTEM);
	FileAccess::make_default(FileAccess::ACCESS_FILESYSTEM, &FileAccessMemory::create);
	Vector<uint8_t> bytes;
	bytes.resize(int64_t(p_size));
	if (p_size) {
		memcpy(bytes.ptrw(), p_data, p_size);
	}
	FileAccessMemory::register_file("fuzz.image", bytes);
	{
		Ref<FuzzRawImageLoader> raw;
		raw.instantiate();
		ImageLoader::add_image_format_loader(raw);
		Ref<ResourceFormatLoaderImage> format;
		format.instantiate();
		Error err = OK;
		Ref<Image> image = format->load("fuzz.image", "", &err);
		fuzz_require((err == OK) == image.is_valid());
		if (image.is_valid()) {
			fuzz_require(image->_validate());
			fuzz_require(!image->is_empty());
		}
		ImageLoader::cleanup();
	}
	FileAccessMemory::cleanup();
	FileAccess::make_default(FileAccess::ACCESS_FILESYSTEM, previous);
	fuzz_release_bindings_at_exit();
	return 0;
}
