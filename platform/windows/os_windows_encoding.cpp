// Legacy text encodings through the system's code-page conversions.

#include "platform/windows/os_windows.h"

#include "platform/windows/windows_utils.h"

void OS_Windows::_fill_code_pages() {
	// Later entries win: "ISO-2022-JP" and "EUC-JP" are listed twice on purpose.
	static const struct {
		const char *name;
		UINT code_page;
	} code_pages[] = {
#define VX_CODE_PAGE(m_name, m_code_page) { m_name, m_code_page },
#include "platform/windows/windows_code_pages.inc"
#undef VX_CODE_PAGE
	};
	code_page_by_name.insert(String(), CP_ACP);
	for (const auto &entry : code_pages) {
		code_page_by_name.insert(entry.name, entry.code_page);
	}
}

String OS_Windows::multibyte_to_string(const String &p_encoding, const Vector<uint8_t> &p_array) const {
	const UINT *code_page = code_page_by_name.getptr(p_encoding.to_upper());
	ERR_FAIL_NULL_V_MSG(code_page, String(), "Conversion failed: Unknown encoding");
	const char *bytes = reinterpret_cast<const char *>(p_array.ptr());
	const int units = MultiByteToWideChar(*code_page, 0, bytes, int(p_array.size()), nullptr, 0);
	if (units == 0) {
		ERR_FAIL_V_MSG(String(), "Conversion failed: " + system_error_text(GetLastError()));
	}
	Vector<wchar_t> text;
	text.resize(MAX(units, 2));
	if (MultiByteToWideChar(*code_page, 0, bytes, int(p_array.size()), text.ptrw(), units) == 0) {
		ERR_FAIL_V_MSG(String(), "Conversion failed: " + system_error_text(GetLastError()));
	}
	return from_wide(text.ptr(), units);
}

Vector<uint8_t> OS_Windows::string_to_multibyte(const String &p_encoding, const String &p_string) const {
	const UINT *code_page = code_page_by_name.getptr(p_encoding.to_upper());
	ERR_FAIL_NULL_V_MSG(code_page, Vector<uint8_t>(), "Conversion failed: Unknown encoding");
	// The terminator is converted too, so the result ends with an encoded NUL.
	const Char16String text = p_string.utf16();
	const int count = int(text.size());
	const int bytes = WideCharToMultiByte(*code_page, 0, wide(text), count, nullptr, 0, nullptr, nullptr);
	if (bytes == 0) {
		ERR_FAIL_V_MSG(Vector<uint8_t>(), "Conversion failed: " + system_error_text(GetLastError()));
	}
	Vector<uint8_t> result;
	result.resize(bytes);
	if (WideCharToMultiByte(*code_page, 0, wide(text), count, reinterpret_cast<char *>(result.ptrw()), bytes, nullptr, nullptr) == 0) {
		ERR_FAIL_V_MSG(Vector<uint8_t>(), "Conversion failed: " + system_error_text(GetLastError()));
	}
	return result;
}
