// Gettext catalogues over arbitrary bytes: PO text, or MO when the first four
// bytes are the MO magic. Reading must never crash, hang or allocate what the
// file does not hold; it gives a translation or reports why not.

#include "core/io/file_access_memory.h"
#include "core/io/translation_loader_po.h"
#include "fuzz/string/translation_fuzz_setup.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *p_data, size_t p_size) {
	if (p_size > (1 << 16)) {
		return 0;
	}
	FuzzTranslationServer owner;
	Vector<uint8_t> bytes;
	bytes.resize(int64_t(p_size));
	if (p_size) {
		memcpy(bytes.ptrw(), p_data, p_size);
	}
	Ref<FileAccessMemory> f;
	f.instantiate();
	f->open_memory(bytes.ptrw(), bytes.size());
	Error err = OK;
	const Ref<Translation> t = TranslationLoaderPO::load_translation(f, &err);
	fuzz_require(t.is_valid() == (err == OK));
	if (t.is_valid()) {
		t->get_message_count();
		t->get_plural_message("a", "b", 3);
	}
	return 0;
}
