#include "core/io/resource_format_binary_file_swap.h"

#include "core/error/error_macros.h"
#include "core/io/dir_access.h"
#include "core/variant/variant.h"

namespace ResourceBinaryFileSwap {

String temp_path_for(const String &p_target, const String &p_suffix) {
	return p_target + p_suffix;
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
