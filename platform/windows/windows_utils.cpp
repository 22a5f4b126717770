#include "platform/windows/windows_utils.h"

#include "core/error/error_macros.h"

#include <atomic>

String system_error_text(DWORD p_code) {
	LPWSTR text = nullptr;
	const DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
			nullptr, p_code, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<LPWSTR>(&text), 0, nullptr);
	String message;
	if (text) {
		message = from_wide(text, int(length));
		LocalFree(text);
	}
	return ("Error " + String::num_uint64(p_code) + ": " + message).replace("\r", "").replace("\n", "");
}

Error copy_and_rename_pdb(const String &p_dll_path) {
	static std::atomic<bool> reported = false;
	if (!reported.exchange(true)) {
		WARN_PRINT("Renaming PDB files is only available in debug builds. If your libraries use PDB files, then the original ones will be used.");
	}
	return ERR_SKIP;
}

void remove_pdb(const String &p_pdb_path) {
	// Nothing was copied, so there is nothing to remove.
}

String to_native_long_path(const String &p_path) {
	String path = p_path;
	if (path.is_relative_path()) {
		const DWORD size = GetCurrentDirectoryW(0, nullptr);
		Vector<wchar_t> cwd;
		cwd.resize(size + 1);
		const DWORD length = GetCurrentDirectoryW(size + 1, cwd.ptrw());
		String base = from_wide(cwd.ptr(), int(length));
		if (base.begins_with("\\\\?\\")) {
			base = base.substr(4);
		}
		path = base.replace("\\", "/").path_join(path);
	}
	path = path.simplify_path().replace("/", "\\");
	// Past 259 characters the classic path functions fail: the "\\?\" form
	// lifts the limit (network shares have their own form and keep theirs).
	if (path.length() >= MAX_PATH - 1 && !path.is_network_share_path() && !path.begins_with("\\\\?\\")) {
		path = "\\\\?\\" + path;
	}
	return path;
}

String quote_argument_if_needed(const String &p_argument) {
	static const char special[] = " !&'()+,;=[]^`{}~";
	for (const char *c = special; *c; c++) {
		if (p_argument.contains_char(*c)) {
			return "\"" + p_argument + "\"";
		}
	}
	return p_argument;
}
