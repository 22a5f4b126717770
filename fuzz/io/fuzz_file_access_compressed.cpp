// The block-compressed file reader over arbitrary bytes. It must never
// crash, hang or allocate from an unchecked header; every block it hands
// out decodes to exactly its size, and reads stay within the stated length.

#include "core/io/file_access_compressed.h"
#include "core/io/file_access_memory.h"
#include "core/string/string_name.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/io/fuzz_io_support.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

static void require(bool p_condition) {
	if (!p_condition) {
		__builtin_trap();
	}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *p_data, size_t p_size) {
	fuzz_drop_reports();
	if (!StringName::is_configured()) {
		StringName::setup();
	}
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
	FileAccessMemory::register_file("fuzz.gcmp", bytes);
	{
		Ref<FileAccessCompressed> f(memnew(FileAccessCompressed));
		f->set_format("GCMP", 2, 4096);
		// Keep the fuzzer's blocks small so that it explores the format,
		// not the allocator.
		const uint32_t saved_limit = FileAccessCompressed::max_block_size;
		FileAccessCompressed::max_block_size = 1 << 16;
		if (f->open_internal("fuzz.gcmp", FileAccess::READ) == OK) {
			const uint64_t length = f->get_length();
			uint8_t chunk[1000];
			uint64_t total = 0;
			while (true) {
				const uint64_t got = f->get_buffer(chunk, sizeof(chunk));
				if (got == 0 || got == uint64_t(-1)) {
					break;
				}
				total += got;
				require(total <= length);
			}
			if (length > 0) {
				f->seek(length / 2);
				f->get_8();
				f->seek(0);
				f->get_line();
			}
		}
		FileAccessCompressed::max_block_size = saved_limit;
	}
	FileAccessMemory::cleanup();
	FileAccess::make_default(FileAccess::ACCESS_FILESYSTEM, previous);
	// After the first objects exist: the bindings must still be there
	// when the handler runs.
	fuzz_release_bindings_at_exit();
	return 0;
}
