#include "core/io/resource_format_binary_file_swap.h"

#include "core/error/error_macros.h"
#include "core/io/compression.h"
#include "core/io/dir_access.h"
#include "core/io/file_access_compressed.h"
#include "core/io/resource_format_binary_common.h"
#include "core/variant/variant.h"

#include <cstring>

namespace ResourceBinaryFileSwap {

String temp_path_for(const String &p_target, const String &p_suffix) {
	return p_target + p_suffix;
}

Error open_rewrite(const String &p_target, const String &p_suffix, Ref<FileAccess> &r_read, Ref<FileAccess> &r_write) {
	const String &p_path = p_target;
	Ref<FileAccess> f = FileAccess::open(p_path, FileAccess::READ);
	ERR_FAIL_COND_V_MSG(f.is_null(), ERR_CANT_OPEN, vformat("Cannot open file '%s'.", p_path));
	const String temp_path = temp_path_for(p_path, p_suffix);

	Ref<FileAccess> fw;
	uint8_t header[4] = {};
	f->get_buffer(header, 4);
	if (memcmp(header, "RSCC", 4) == 0) {
		Ref<FileAccessCompressed> facr;
		facr.instantiate();
		Error err = facr->open_after_magic(f);
		ERR_FAIL_COND_V_MSG(err != OK, err, vformat("Cannot open file '%s'.", p_path));
		f = facr;
		Ref<FileAccessCompressed> facw;
		facw.instantiate();
		facw->set_format("RSCC", Compression::MODE_ZSTD, ResourceBinary::COMPRESSED_BLOCK_SIZE);
		err = facw->open_internal(temp_path, FileAccess::WRITE);
		ERR_FAIL_COND_V_MSG(err, ERR_FILE_CORRUPT, vformat("Cannot create file '%s'.", temp_path));
		fw = facw;
	} else if (memcmp(header, "RSRC", 4) == 0) {
		fw = FileAccess::open(temp_path, FileAccess::WRITE);
		ERR_FAIL_COND_V_MSG(fw.is_null(), ERR_CANT_CREATE, vformat("Cannot create file '%s'.", temp_path));
		fw->store_buffer(reinterpret_cast<const uint8_t *>("RSRC"), 4);
	} else {
		return ERR_FILE_UNRECOGNIZED;
	}
	r_read = f;
	r_write = fw;
	return OK;
}

void discard(Ref<FileAccess> &p_f, const String &p_temp) {
	if (p_f.is_valid()) {
		p_f->close();
		p_f = Ref<FileAccess>();
	}
	if (FileAccess::exists(p_temp)) {
		DirAccess::remove_absolute(p_temp);
	}
}

Error commit(Ref<FileAccess> &p_f, const String &p_temp, const String &p_target) {
	if (p_f.is_valid()) {
		p_f->close();
		p_f = Ref<FileAccess>();
	}
	if (!FileAccess::exists(p_temp)) {
		ERR_FAIL_V_MSG(ERR_CANT_CREATE, vformat("Cannot write file '%s': the temporary file '%s' is missing.", p_target, p_temp));
	}
	const Error err = DirAccess::rename_absolute(p_temp, p_target);
	if (err != OK) {
		DirAccess::remove_absolute(p_temp);
		ERR_FAIL_V_MSG(ERR_CANT_CREATE, vformat("Cannot replace '%s' with its rewritten form '%s'; the file is unchanged.", p_target, p_temp));
	}
	return OK;
}

} // namespace ResourceBinaryFileSwap
