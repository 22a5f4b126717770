// Base64 through the system's encoder (CryptBinaryToString and
// CryptStringToBinary), which writes and reads the same standard padded
// form as the library used elsewhere.

#include "core/crypto/crypto_core.h"

#include "core/error/error_macros.h"
#include "core/string/ustring.h"
#include "core/templates/vector.h"

#include <windows.h>

#include <wincrypt.h>

String CryptoCore::b64_encode_str(const uint8_t *p_src, int p_src_len) {
	ERR_FAIL_COND_V(p_src_len < 0 || (p_src == nullptr && p_src_len > 0), String());
	if (p_src_len == 0) {
		return String();
	}
	const DWORD flags = CRYPT_STRING_BASE64 | CRYPT_STRING_NOCRLF;
	DWORD capacity = 0;
	ERR_FAIL_COND_V(!CryptBinaryToStringA(p_src, DWORD(p_src_len), flags, nullptr, &capacity), String());
	Vector<char> out;
	ERR_FAIL_COND_V(out.resize(int64_t(capacity) + 1) != OK, String());
	DWORD written = capacity;
	ERR_FAIL_COND_V(!CryptBinaryToStringA(p_src, DWORD(p_src_len), flags, out.ptrw(), &written), String());
	// Some systems count the terminator in the length they return.
	return String(out.ptr(), int(strnlen(out.ptr(), written)));
}

Error CryptoCore::b64_decode(const uint8_t *p_src, int p_src_len, Vector<uint8_t> &r_dst) {
	r_dst.clear();
	ERR_FAIL_COND_V(p_src_len < 0 || (p_src == nullptr && p_src_len > 0), ERR_INVALID_PARAMETER);
	if (p_src_len == 0) {
		return OK;
	}
	const LPCSTR text = reinterpret_cast<LPCSTR>(p_src);
	DWORD needed = 0;
	if (!CryptStringToBinaryA(text, DWORD(p_src_len), CRYPT_STRING_BASE64, nullptr, &needed, nullptr, nullptr)) {
		return ERR_INVALID_DATA;
	}
	if (needed == 0) {
		return OK;
	}
	ERR_FAIL_COND_V(r_dst.resize(int64_t(needed)) != OK, ERR_OUT_OF_MEMORY);
	DWORD written = needed;
	if (!CryptStringToBinaryA(text, DWORD(p_src_len), CRYPT_STRING_BASE64, r_dst.ptrw(), &written, nullptr, nullptr)) {
		r_dst.clear();
		return ERR_INVALID_DATA;
	}
	r_dst.resize(int64_t(written));
	return OK;
}
