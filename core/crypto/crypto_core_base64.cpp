// Base64 through Mbed TLS, for text formats that carry bytes.

#include "core/crypto/crypto_core.h"
#include "core/string/ustring.h"
#include "core/templates/vector.h"

#include <mbedtls/base64.h>

String CryptoCore::b64_encode_str(const uint8_t *p_src, int p_src_len) {
	ERR_FAIL_COND_V(p_src_len < 0 || (p_src == nullptr && p_src_len > 0), String());
	if (p_src_len == 0) {
		return String();
	}
	// Four characters per three bytes, and the terminator.
	const size_t capacity = (size_t(p_src_len) + 2) / 3 * 4 + 1;
	Vector<uint8_t> out;
	ERR_FAIL_COND_V(out.resize(int64_t(capacity)) != OK, String());
	size_t written = 0;
	const int ret = mbedtls_base64_encode(out.ptrw(), capacity, &written, p_src, size_t(p_src_len));
	ERR_FAIL_COND_V(ret != 0, String());
	return String(reinterpret_cast<const char *>(out.ptr()), int(written));
}

Error CryptoCore::b64_decode(const uint8_t *p_src, int p_src_len, Vector<uint8_t> &r_dst) {
	r_dst.clear();
	ERR_FAIL_COND_V(p_src_len < 0 || (p_src == nullptr && p_src_len > 0), ERR_INVALID_PARAMETER);
	if (p_src_len == 0) {
		return OK;
	}
	size_t needed = 0;
	int ret = mbedtls_base64_decode(nullptr, 0, &needed, p_src, size_t(p_src_len));
	if (ret == MBEDTLS_ERR_BASE64_INVALID_CHARACTER) {
		return ERR_INVALID_DATA;
	}
	if (needed == 0) {
		return OK;
	}
	ERR_FAIL_COND_V(r_dst.resize(int64_t(needed)) != OK, ERR_OUT_OF_MEMORY);
	size_t written = 0;
	ret = mbedtls_base64_decode(r_dst.ptrw(), needed, &written, p_src, size_t(p_src_len));
	if (ret != 0) {
		r_dst.clear();
		return ERR_INVALID_DATA;
	}
	r_dst.resize(int64_t(written));
	return OK;
}
