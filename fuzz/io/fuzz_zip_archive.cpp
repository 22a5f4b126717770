// The zip reader over arbitrary bytes, mounted from memory as a pack. It
// must never crash or hang; names that would leave "res://" never mount.

#include "core/io/file_access_memory.h"
#include "core/io/file_access_zip.h"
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
	FileAccessMemory::register_file("fuzz.zip", bytes);
	{
		PackedData packed;
		packed.add_pack_source(memnew(ZipArchive));
		packed.add_pack("fuzz.zip", false, 0);
		for (const String &path : packed.get_file_paths()) {
			for (const String &part : path.split("/")) {
				require(part != "..");
			}
			Ref<FileAccess> f = FileAccess::open("res://" + path, FileAccess::READ);
			if (f.is_valid() && f->is_open()) {
				uint8_t buf[4096];
				uint64_t total = 0;
				while (total < (1 << 22)) {
					const uint64_t got = f->get_buffer(buf, sizeof(buf));
					if (got == 0 || got == uint64_t(-1)) {
						break;
					}
					total += got;
				}
			}
		}
	}
	FileAccessMemory::cleanup();
	FileAccess::make_default(FileAccess::ACCESS_FILESYSTEM, previous);
	fuzz_release_bindings_at_exit();
	return 0;
}
