// Shared libraries: found where asked or beside the executable, optionally
// loaded from a hidden copy so the file itself stays replaceable.

#include "platform/windows/os_windows.h"

#include "platform/windows/windows_utils.h"

// Libraries are loaded before and after the file accessors are installed:
// the few file operations here go to the system directly.
static bool file_exists(const String &p_path) {
	const DWORD attributes = GetFileAttributesW(wide(to_native_long_path(p_path).utf16()));
	return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

static void remove_file(const String &p_path) {
	const Char16String path = to_native_long_path(p_path).utf16();
	// A hidden or read-only copy must be made writable before it can go.
	SetFileAttributesW(wide(path), FILE_ATTRIBUTE_NORMAL);
	DeleteFileW(wide(path));
}

Error OS_Windows::open_dynamic_library(const String &p_path, void *&p_library_handle, LibraryOpenOptions *p_data) {
	String path = p_path.replace("\\", "/");
	if (!file_exists(path)) {
		path = get_executable_path().get_base_dir().path_join(p_path.replace("\\", "/").get_file());
	}
	ERR_FAIL_COND_V(!file_exists(path), ERR_FILE_NOT_FOUND);

	const bool from_copy = p_data && p_data->copy_to_temporary_file;
	String load_path = path;
	if (from_copy) {
		// The copy lies beside the library, under its name with a tilde in front.
		load_path = path.get_base_dir().path_join("~" + path.get_file());
		if (file_exists(load_path)) {
			remove_file(load_path);
		}
		const bool copied = CopyFileW(wide(to_native_long_path(path).utf16()), wide(to_native_long_path(load_path).utf16()), FALSE);
		ERR_FAIL_COND_V_MSG(!copied, ERR_CANT_CREATE, "Error copying library: " + path);
		const Char16String native_copy = to_native_long_path(load_path).utf16();
		const DWORD attributes = GetFileAttributesW(wide(native_copy));
		SetFileAttributesW(wide(native_copy), (attributes == INVALID_FILE_ATTRIBUTES ? 0 : attributes) | FILE_ATTRIBUTE_HIDDEN);
		const Error pdb_error = copy_and_rename_pdb(load_path);
		if (pdb_error != OK && pdb_error != ERR_SKIP) {
			WARN_PRINT("Failed to rename the PDB file. The original PDB file for '" + path + "' will be loaded.");
		}
	}

	const Char16String file = to_native_long_path(load_path).utf16();
	const Char16String folder = to_native_long_path(load_path.get_base_dir()).utf16();
	DLL_DIRECTORY_COOKIE cookie = nullptr;
	if (p_data && p_data->add_library_folder) {
		cookie = AddDllDirectory(wide(folder));
	}
	p_library_handle = reinterpret_cast<void *>(LoadLibraryExW(wide(file), nullptr, (p_data && p_data->add_library_folder) ? LOAD_LIBRARY_SEARCH_DEFAULT_DIRS : 0));
	const DWORD load_error = GetLastError();
	if (cookie) {
		RemoveDllDirectory(cookie);
	}

	if (p_library_handle == nullptr && from_copy) {
		remove_file(load_path);
	}
	ERR_FAIL_NULL_V_MSG(p_library_handle, ERR_CANT_OPEN, "Can't open dynamic library: " + p_path + ". Error: " + system_error_text(load_error) + ".");

	if (p_data && p_data->resolved_path) {
		*p_data->resolved_path = path;
	}
	if (from_copy) {
		temp_libraries[reinterpret_cast<uint64_t>(p_library_handle)] = load_path;
	}
	return OK;
}

void OS_Windows::_remove_temp_library(HMODULE p_library) {
	const uint64_t key = reinterpret_cast<uint64_t>(p_library);
	if (temp_libraries.has(key)) {
		remove_file(temp_libraries[key]);
		remove_pdb(temp_libraries[key].get_basename() + ".pdb");
		temp_libraries.erase(key);
	}
}

Error OS_Windows::close_dynamic_library(void *p_library_handle) {
	if (!FreeLibrary(static_cast<HMODULE>(p_library_handle))) {
		return FAILED;
	}
	_remove_temp_library(static_cast<HMODULE>(p_library_handle));
	return OK;
}

Error OS_Windows::get_dynamic_library_symbol_handle(void *p_library_handle, const String &p_name, void *&p_symbol_handle, bool p_optional) {
	p_symbol_handle = reinterpret_cast<void *>(GetProcAddress(static_cast<HMODULE>(p_library_handle), p_name.utf8().get_data()));
	if (p_symbol_handle == nullptr) {
		if (!p_optional) {
			ERR_FAIL_V_MSG(ERR_CANT_RESOLVE, "Can't resolve symbol " + p_name + ", error: \"" + system_error_text(GetLastError()) + "\".");
		}
		return ERR_CANT_RESOLVE;
	}
	return OK;
}
