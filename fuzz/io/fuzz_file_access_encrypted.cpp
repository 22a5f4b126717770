// The encrypted-file reader over arbitrary bytes, with a fixed key and with
// and without the magic. It must never crash or allocate from an unchecked
// length; what opens holds exactly the stored length.

#include "core/io/file_access_encrypted.h"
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
	// The seeds are encrypted with the key 0, 1, ..., 31.
	Vector<uint8_t> key;
	for (int i = 0; i < 32; i++) {
		key.push_back(uint8_t(i));
	}
	Vector<uint8_t> bytes;
	bytes.resize(int64_t(p_size));
	if (p_size) {
		memcpy(bytes.ptrw(), p_data, p_size);
	}
	for (bool magic : { true, false }) {
		Ref<FileAccessMemory> base(memnew(FileAccessMemory));
		base->open_memory(bytes.ptrw(), uint64_t(bytes.size()));
		Ref<FileAccessEncrypted> fae(memnew(FileAccessEncrypted));
		if (fae->open_and_parse(base, key, FileAccessEncrypted::ENCRYPTED_MODE_READ, magic) == OK) {
			require(fae->get_length() <= p_size);
			const Vector<uint8_t> all = fae->get_buffer(int64_t(fae->get_length()) + 1);
			require(uint64_t(all.size()) == fae->get_length());
		}
	}
	// After the first objects exist: the bindings must still be there
	// when the handler runs.
	fuzz_release_bindings_at_exit();
	return 0;
}
