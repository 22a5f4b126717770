#include "core/crypto/crypto_core.h"

#include "core/error/error_macros.h"
#include "core/os/memory.h"

#include <mbedtls/md5.h>
#include <mbedtls/sha1.h>
#include <mbedtls/sha256.h>
#include <mbedtls/version.h>

// Mbed TLS 3 dropped the "_ret" suffix of the 2.x functions that report errors.
#if MBEDTLS_VERSION_MAJOR >= 3
#define VX_MD5_STARTS mbedtls_md5_starts
#define VX_MD5_UPDATE mbedtls_md5_update
#define VX_MD5_FINISH mbedtls_md5_finish
#define VX_MD5 mbedtls_md5
#define VX_SHA1_STARTS mbedtls_sha1_starts
#define VX_SHA1_UPDATE mbedtls_sha1_update
#define VX_SHA1_FINISH mbedtls_sha1_finish
#define VX_SHA1 mbedtls_sha1
#define VX_SHA256_STARTS mbedtls_sha256_starts
#define VX_SHA256_UPDATE mbedtls_sha256_update
#define VX_SHA256_FINISH mbedtls_sha256_finish
#define VX_SHA256 mbedtls_sha256
#else
#define VX_MD5_STARTS mbedtls_md5_starts_ret
#define VX_MD5_UPDATE mbedtls_md5_update_ret
#define VX_MD5_FINISH mbedtls_md5_finish_ret
#define VX_MD5 mbedtls_md5_ret
#define VX_SHA1_STARTS mbedtls_sha1_starts_ret
#define VX_SHA1_UPDATE mbedtls_sha1_update_ret
#define VX_SHA1_FINISH mbedtls_sha1_finish_ret
#define VX_SHA1 mbedtls_sha1_ret
#define VX_SHA256_STARTS mbedtls_sha256_starts_ret
#define VX_SHA256_UPDATE mbedtls_sha256_update_ret
#define VX_SHA256_FINISH mbedtls_sha256_finish_ret
#define VX_SHA256 mbedtls_sha256_ret
#endif

namespace {

// The library state lives in a block from Memory; a failed allocation leaves
// the context without state and every later step answers FAILED.
template <typename T, void (*INIT)(T *)>
T *new_state() {
	T *state = static_cast<T *>(memalloc(sizeof(T)));
	ERR_FAIL_NULL_V_MSG(state, nullptr, "Could not allocate the hashing state.");
	INIT(state);
	return state;
}

template <typename T, void (*FREE)(T *)>
void free_state(void *p_state) {
	if (p_state) {
		FREE(static_cast<T *>(p_state));
		memfree(p_state);
	}
}

// Mbed TLS takes size_t lengths; a negative count or a missing buffer with a
// non-zero count is a caller error.
bool valid_input(const uint8_t *p_src, int p_src_len) {
	return p_src_len >= 0 && (p_src != nullptr || p_src_len == 0);
}

// Mbed TLS never reads the pointer of an empty input, but give it a valid one.
const unsigned char *input_ptr(const uint8_t *p_src) {
	static const unsigned char empty = 0;
	return p_src ? p_src : &empty;
}

} // namespace

// MD5

CryptoCore::MD5Context::MD5Context() {
	ctx = new_state<mbedtls_md5_context, mbedtls_md5_init>();
}

CryptoCore::MD5Context::~MD5Context() {
	free_state<mbedtls_md5_context, mbedtls_md5_free>(ctx);
}

Error CryptoCore::MD5Context::start() {
	ERR_FAIL_NULL_V(ctx, FAILED);
	return VX_MD5_STARTS(static_cast<mbedtls_md5_context *>(ctx)) == 0 ? OK : FAILED;
}

Error CryptoCore::MD5Context::update(const uint8_t *p_src, size_t p_len) {
	ERR_FAIL_NULL_V(ctx, FAILED);
	ERR_FAIL_COND_V(p_src == nullptr && p_len != 0, FAILED);
	return VX_MD5_UPDATE(static_cast<mbedtls_md5_context *>(ctx), input_ptr(p_src), p_len) == 0 ? OK : FAILED;
}

Error CryptoCore::MD5Context::finish(unsigned char r_hash[MD5_SIZE]) {
	ERR_FAIL_NULL_V(ctx, FAILED);
	return VX_MD5_FINISH(static_cast<mbedtls_md5_context *>(ctx), r_hash) == 0 ? OK : FAILED;
}

// SHA-1

CryptoCore::SHA1Context::SHA1Context() {
	ctx = new_state<mbedtls_sha1_context, mbedtls_sha1_init>();
}

CryptoCore::SHA1Context::~SHA1Context() {
	free_state<mbedtls_sha1_context, mbedtls_sha1_free>(ctx);
}

Error CryptoCore::SHA1Context::start() {
	ERR_FAIL_NULL_V(ctx, FAILED);
	return VX_SHA1_STARTS(static_cast<mbedtls_sha1_context *>(ctx)) == 0 ? OK : FAILED;
}

Error CryptoCore::SHA1Context::update(const uint8_t *p_src, size_t p_len) {
	ERR_FAIL_NULL_V(ctx, FAILED);
	ERR_FAIL_COND_V(p_src == nullptr && p_len != 0, FAILED);
	return VX_SHA1_UPDATE(static_cast<mbedtls_sha1_context *>(ctx), input_ptr(p_src), p_len) == 0 ? OK : FAILED;
}

Error CryptoCore::SHA1Context::finish(unsigned char r_hash[SHA1_SIZE]) {
	ERR_FAIL_NULL_V(ctx, FAILED);
	return VX_SHA1_FINISH(static_cast<mbedtls_sha1_context *>(ctx), r_hash) == 0 ? OK : FAILED;
}

// SHA-256

CryptoCore::SHA256Context::SHA256Context() {
	ctx = new_state<mbedtls_sha256_context, mbedtls_sha256_init>();
}

CryptoCore::SHA256Context::~SHA256Context() {
	free_state<mbedtls_sha256_context, mbedtls_sha256_free>(ctx);
}

Error CryptoCore::SHA256Context::start() {
	ERR_FAIL_NULL_V(ctx, FAILED);
	return VX_SHA256_STARTS(static_cast<mbedtls_sha256_context *>(ctx), 0) == 0 ? OK : FAILED;
}

Error CryptoCore::SHA256Context::update(const uint8_t *p_src, size_t p_len) {
	ERR_FAIL_NULL_V(ctx, FAILED);
	ERR_FAIL_COND_V(p_src == nullptr && p_len != 0, FAILED);
	return VX_SHA256_UPDATE(static_cast<mbedtls_sha256_context *>(ctx), input_ptr(p_src), p_len) == 0 ? OK : FAILED;
}

Error CryptoCore::SHA256Context::finish(unsigned char r_hash[SHA256_SIZE]) {
	ERR_FAIL_NULL_V(ctx, FAILED);
	return VX_SHA256_FINISH(static_cast<mbedtls_sha256_context *>(ctx), r_hash) == 0 ? OK : FAILED;
}

// One-shot digests.

Error CryptoCore::md5(const uint8_t *p_src, int p_src_len, unsigned char r_hash[MD5_SIZE]) {
	ERR_FAIL_COND_V(!valid_input(p_src, p_src_len), FAILED);
	return VX_MD5(input_ptr(p_src), size_t(p_src_len), r_hash) == 0 ? OK : FAILED;
}

Error CryptoCore::sha1(const uint8_t *p_src, int p_src_len, unsigned char r_hash[SHA1_SIZE]) {
	ERR_FAIL_COND_V(!valid_input(p_src, p_src_len), FAILED);
	return VX_SHA1(input_ptr(p_src), size_t(p_src_len), r_hash) == 0 ? OK : FAILED;
}

Error CryptoCore::sha256(const uint8_t *p_src, int p_src_len, unsigned char r_hash[SHA256_SIZE]) {
	ERR_FAIL_COND_V(!valid_input(p_src, p_src_len), FAILED);
	return VX_SHA256(input_ptr(p_src), size_t(p_src_len), r_hash, 0) == 0 ? OK : FAILED;
}
