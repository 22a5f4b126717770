// The pack reader over arbitrary bytes, mounted from memory. It must never
// crash, hang or allocate without bound; a refused pack must leave nothing
// mounted, and every entry of an accepted one must read within its bounds.

#include "core/io/file_access_memory.h"
#include "core/io/file_access_pack.h"
#include "core/string/string_name.h"
#include "core/variant/variant.h"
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
	// Plain paths are served from memory for this input only.
	const FileAccess::CreateFunc previous = FileAccess::get_create_func(FileAccess::ACCESS_FILESYSTEM);
	const FileAccess::CreateFunc previous_res = FileAccess::get_create_func(FileAccess::ACCESS_RESOURCES);
	FileAccess::make_default(FileAccess::ACCESS_FILESYSTEM, &FileAccessMemory::create);
	FileAccess::make_default(FileAccess::ACCESS_RESOURCES, &FileAccessMemory::create);
	Vector<uint8_t> bytes;
	bytes.resize(int64_t(p_size));
	if (p_size) {
		memcpy(bytes.ptrw(), p_data, p_size);
	}
	FileAccessMemory::register_file("fuzz.pck", bytes);
	{
		PackedData packed;
		const Error err = packed.add_pack("fuzz.pck", false, 0);
		if (err != OK) {
			require(packed.get_entry_count() == 0);
			require(packed.get_file_paths().is_empty());
		}
		for (const String &path : packed.get_file_paths()) {
			const PackedData::PackedFile *entry = packed.get_entry(path);
			if (!entry) {
				continue; // Delta-only paths are listed but not opened.
			}
			for (const String &part : path.split("/")) {
				require(part != "..");
			}
			Ref<FileAccess> f = FileAccess::open("res://" + path, FileAccess::READ);
			if (f.is_null()) {
				continue;
			}
			const Vector<uint8_t> data = f->get_buffer(int64_t(f->get_length()));
			require(uint64_t(data.size()) <= entry->size);
			f->get_line();
		}
	}
	FileAccessMemory::cleanup();
	FileAccess::make_default(FileAccess::ACCESS_FILESYSTEM, previous);
	FileAccess::make_default(FileAccess::ACCESS_RESOURCES, previous_res);
	// After the first objects exist: the bindings must still be there
	// when the handler runs.
	fuzz_release_bindings_at_exit();
	return 0;
}
