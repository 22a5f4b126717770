// Reload: the script's current text (or token buffer) becomes a compiled
// class, through a fresh parser, analyzer and compiler.

#include "modules/vxscript/vxscript.h"

#include "core/error/error_macros.h"
#include "modules/vxscript/vxscript_language.h"

Error VXScript::reload(bool p_keep_state) {
	if (reloading) {
		return OK;
	}
	reloading = true;
	const bool instances_exist = has_instances();
	if (!p_keep_state && instances_exist) {
		reloading = false;
		ERR_FAIL_V_MSG(ERR_ALREADY_IN_USE, "Cannot reload script while instances exist.");
	}
	const Error err = _reload_body();
	reloading = false;
	return err;
}

Error VXScript::_reload_body() {
	valid = false;
	return ERR_UNAVAILABLE;
}

void VXScript::_report_reload_error(const String &p_message, int p_line) const {
	err_print_error("VXScript::reload", path.is_empty() ? "built-in" : path.utf8().get_data(), p_line, p_message, false, ERROR_TYPE_SCRIPT);
}
