// The uid cache reader ("uid_cache.bin") over arbitrary bytes. It must never
// crash or size an allocation from a length the file cannot back. A cache
// that loads registers what it announced, and the lookup by uid text over
// the same bytes ends without reading past them.

#include "core/io/file_access_memory.h"
#include "core/io/resource_uid.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/io/fuzz_io_support.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *p_data, size_t p_size) {
	fuzz_setup_variant();
	if (p_size > (1 << 18)) {
		return 0;
	}
	// The reader never writes through the buffer it reads.
	uint8_t *bytes = const_cast<uint8_t *>(p_data);
	ResourceUID *uids = memnew(ResourceUID);
	fuzz_release_bindings_at_exit();
	uids->set_use_path_table(true);
	{
		Ref<FileAccessMemory> f;
		f.instantiate();
		f->open_memory(bytes, p_size);
		if (uids->load_from_file(f.ptr(), true) == OK) {
			fuzz_require(p_size >= 4);
			const uint32_t announced = uint32_t(p_data[0]) | uint32_t(p_data[1]) << 8 | uint32_t(p_data[2]) << 16 | uint32_t(p_data[3]) << 24;
			fuzz_require(uids->get_cache_entry_count() == announced);
			fuzz_require(!uids->is_changed());
		}
	}
	{
		Ref<FileAccessMemory> f;
		f.instantiate();
		f->open_memory(bytes, p_size);
		ResourceUID::get_path_from_cache(f.ptr(), "uid://b");
	}
	memdelete(uids);
	return 0;
}
