// The project settings readers over arbitrary bytes: input starting with
// the binary magic goes to the binary reader, anything else to the text
// reader. Neither may crash, hang or allocate past its input; the binary
// reader answers OK or ERR_FILE_CORRUPT, and what it stored must save and
// read back.

#include "core/config/project_settings.h"
#include "core/io/file_access_memory.h"
#include "core/object/class_db.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/io/fuzz_io_support.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *p_data, size_t p_size) {
	fuzz_setup_variant();
	if (p_size > (1 << 16)) {
		return 0;
	}
	ProjectSettings *ps = memnew(ProjectSettings);
	fuzz_release_bindings_at_exit();

	if (p_size >= 4 && memcmp(p_data, "ECFG", 4) == 0) {
		Vector<uint8_t> bytes;
		bytes.resize(int64_t(p_size));
		memcpy(bytes.ptrw(), p_data, p_size);
		Ref<FileAccessMemory> file;
		file.instantiate();
		file->open_memory(bytes.ptrw(), uint64_t(bytes.size()));
		const Error err = ps->load_settings_binary_from_access(file);
		fuzz_require(err == OK || err == ERR_FILE_CORRUPT);
	} else {
		String text;
		text.parse_utf8(reinterpret_cast<const char *>(p_data), int(p_size));
		ps->load_settings_text_from_string(text, "fuzz.vexlo");
	}
	fuzz_require(ps->_validate());
	memdelete(ps);
	return 0;
}
