// The readers of ".import" companions and ".remap" files over arbitrary
// text, served from memory. They must never crash, hang or make objects;
// a companion that reads must answer the loader's queries consistently.

#include "core/io/file_access_memory.h"
#include "core/io/resource_importer.h"
#include "core/io/resource_loader.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/io/fuzz_io_support.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *p_data, size_t p_size) {
	fuzz_drop_reports();
	fuzz_setup_variant();
	if (p_size > (1 << 16)) {
		return 0;
	}
	const FileAccess::CreateFunc previous = FileAccess::get_create_func(FileAccess::ACCESS_FILESYSTEM);
	FileAccess::make_default(FileAccess::ACCESS_FILESYSTEM, &FileAccessMemory::create);
	Vector<uint8_t> bytes;
	bytes.resize(int64_t(p_size));
	if (p_size) {
		memcpy(bytes.ptrw(), p_data, p_size);
	}
	FileAccessMemory::register_file("/src.png.import", bytes);
	FileAccessMemory::register_file("/src.png.remap", bytes);
	{
		Ref<ResourceFormatImporter> importer(memnew(ResourceFormatImporter));
		for (bool load : { false, true }) {
			ResourceFormatImporter::ImportRemapRecord record;
			bool valid = false;
			const Error err = importer->_get_path_and_type("/src.png", record, load, &valid);
			fuzz_require(valid || err != OK);
			if (err == OK && !load) {
				fuzz_require(importer->get_internal_resource_path("/src.png") == record.path);
				fuzz_require(importer->get_resource_uid("/src.png") == record.uid);
				fuzz_require(importer->get_resource_type("/src.png") == record.type);
			}
		}
		List<String> paths;
		importer->get_internal_resource_path_list("/src.png", &paths);
		importer->import_settings_match("/src.png");

		// A ".remap" file gives its "path" value or leaves the path alone.
		const String remapped = ResourceLoader::_path_remap("/src.png");
		fuzz_require(!remapped.is_empty() || p_size > 0);
	}
	FileAccessMemory::cleanup();
	FileAccess::make_default(FileAccess::ACCESS_FILESYSTEM, previous);
	fuzz_release_bindings_at_exit();
	return 0;
}
