#pragma once

// Small helpers shared by the Windows layer: UTF-16 strings across the
// system boundary and the text of a system error code.

#include "core/string/ustring.h"
#include "core/templates/vector.h"

#include <windows.h>

// wchar_t is 16 bits on Windows, the same units as the engine's UTF-16 text.
static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows wide characters are UTF-16 units");

inline const wchar_t *wide(const Char16String &p_utf16) {
	return reinterpret_cast<const wchar_t *>(p_utf16.get_data());
}

// Decodes p_len UTF-16 units (or up to the terminator when p_len is -1).
inline String from_wide(const wchar_t *p_text, int p_len = -1) {
	return String::utf16(reinterpret_cast<const char16_t *>(p_text), p_len);
}

// "Error <code>: <system text>" on one line.
String system_error_text(DWORD p_code);

// The path in Windows form ('\\' separators, absolute), with the "\\?\"
// prefix once it is too long for the classic path functions.
String to_native_long_path(const String &p_path);

// Debug symbols of a library loaded from a copy would need a renamed copy of
// their own; this build never makes one. Reports that once per process and
// answers ERR_SKIP, so the original symbol file is used.
Error copy_and_rename_pdb(const String &p_dll_path);
void remove_pdb(const String &p_pdb_path);

// The argument, in double quotes when it holds a space or a character that
// the command interpreter treats specially.
String quote_argument_if_needed(const String &p_argument);
