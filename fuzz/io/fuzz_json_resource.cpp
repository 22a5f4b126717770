// The JSON resource loader over arbitrary file contents, served from memory:
// it must never crash or hang, and it must load exactly the texts that the
// JSON reader accepts, with the same data.

#include "core/io/file_access_memory.h"
#include "core/io/json.h"
#include "core/io/json_resource_format.h"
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
	FileAccessMemory::register_file("/data.json", bytes);
	{
		Ref<ResourceFormatLoaderJSON> loader(memnew(ResourceFormatLoaderJSON));
		Error err = OK;
		Ref<JSON> loaded = loader->load("/data.json", "", &err);
		Ref<JSON> direct(memnew(JSON));
		const Error direct_err = direct->parse(FileAccess::get_file_as_string("/data.json"));
		fuzz_require(loaded.is_valid() == (direct_err == OK));
		fuzz_require(err == direct_err);
		if (loaded.is_valid()) {
			fuzz_require(loaded->get_parsed_text().is_empty());
			fuzz_require(JSON::stringify(loaded->get_data()) == JSON::stringify(direct->get_data()));
		}
	}
	FileAccessMemory::cleanup();
	FileAccess::make_default(FileAccess::ACCESS_FILESYSTEM, previous);
	fuzz_release_bindings_at_exit();
	return 0;
}
