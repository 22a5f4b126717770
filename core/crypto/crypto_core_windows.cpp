#include "core/crypto/crypto_core.h"

#include "core/error/error_macros.h"
#include "core/os/memory.h"

// Windows hashes through the system's cryptography primitives (BCrypt), which
// give the same digests as the library used elsewhere.
#include <windows.h>

#include <bcrypt.h>

namespace {

// The state of one digest: the provider is opened per context so contexts
// never share anything and may live on any thread.
struct HashState {
	BCRYPT_ALG_HANDLE algorithm = nullptr;
	BCRYPT_HASH_HANDLE hash = nullptr;
};

void close_hash(HashState *p_state) {
	if (p_state->hash) {
		BCryptDestroyHash(p_state->hash);
		p_state->hash = nullptr;
	}
}

void *new_state(LPCWSTR p_algorithm) {
	HashState *state = static_cast<HashState *>(memalloc(sizeof(HashState)));
	ERR_FAIL_NULL_V_MSG(state, nullptr, "Could not allocate the hashing state.");
	new (state) HashState;
	if (!BCRYPT_SUCCESS(BCryptOpenAlgorithmProvider(&state->algorithm, p_algorithm, nullptr, 0))) {
		memfree(state);
		ERR_FAIL_V_MSG(nullptr, "Could not open the system's hashing provider.");
	}
	return state;
}

void free_state(void *p_state) {
	if (p_state) {
		HashState *state = static_cast<HashState *>(p_state);
		close_hash(state);
		BCryptCloseAlgorithmProvider(state->algorithm, 0);
		memfree(state);
	}
}

Error start_hash(void *p_state) {
	HashState *state = static_cast<HashState *>(p_state);
	// Starting again discards whatever was hashed so far.
	close_hash(state);
	return BCRYPT_SUCCESS(BCryptCreateHash(state->algorithm, &state->hash, nullptr, 0, nullptr, 0, 0)) ? OK : FAILED;
}

// BCrypt takes 32-bit lengths: longer inputs go in slices.
Error update_hash(void *p_state, const uint8_t *p_src, size_t p_len) {
	HashState *state = static_cast<HashState *>(p_state);
	if (state->hash == nullptr) {
		return FAILED;
	}
	while (p_len > 0) {
		const ULONG slice = ULONG(p_len > 0x40000000u ? 0x40000000u : p_len);
		if (!BCRYPT_SUCCESS(BCryptHashData(state->hash, const_cast<PUCHAR>(p_src), slice, 0))) {
			return FAILED;
		}
		p_src += slice;
		p_len -= slice;
	}
	return OK;
}

Error finish_hash(void *p_state, unsigned char *r_hash, ULONG p_size) {
	HashState *state = static_cast<HashState *>(p_state);
	if (state->hash == nullptr) {
		return FAILED;
	}
	const bool ok = BCRYPT_SUCCESS(BCryptFinishHash(state->hash, r_hash, p_size, 0));
	close_hash(state);
	return ok ? OK : FAILED;
}

Error one_shot(LPCWSTR p_algorithm, const uint8_t *p_src, int p_src_len, unsigned char *r_hash, ULONG p_size) {
	void *state = new_state(p_algorithm);
	if (state == nullptr) {
		return FAILED;
	}
	Error err = start_hash(state);
	if (err == OK) {
		err = update_hash(state, p_src, size_t(p_src_len));
	}
	if (err == OK) {
		err = finish_hash(state, r_hash, p_size);
	}
	free_state(state);
	return err;
}

// A negative count or a missing buffer with a non-zero count is a caller error.
bool valid_input(const uint8_t *p_src, int p_src_len) {
	return p_src_len >= 0 && (p_src != nullptr || p_src_len == 0);
}

} // namespace

// One context class per digest; only the algorithm and the size differ.
#define VX_HASH_CONTEXT(m_class, m_algorithm, m_size)                                   \
	CryptoCore::m_class::m_class() {                                                    \
		ctx = new_state(m_algorithm);                                                   \
	}                                                                                   \
	CryptoCore::m_class::~m_class() {                                                   \
		free_state(ctx);                                                                \
	}                                                                                   \
	Error CryptoCore::m_class::start() {                                                \
		ERR_FAIL_NULL_V(ctx, FAILED);                                                   \
		return start_hash(ctx);                                                         \
	}                                                                                   \
	Error CryptoCore::m_class::update(const uint8_t *p_src, size_t p_len) {             \
		ERR_FAIL_NULL_V(ctx, FAILED);                                                   \
		ERR_FAIL_COND_V(p_src == nullptr && p_len != 0, FAILED);                        \
		return update_hash(ctx, p_src, p_len);                                          \
	}                                                                                   \
	Error CryptoCore::m_class::finish(unsigned char r_hash[m_size]) {                   \
		ERR_FAIL_NULL_V(ctx, FAILED);                                                   \
		return finish_hash(ctx, r_hash, m_size);                                        \
	}

VX_HASH_CONTEXT(MD5Context, BCRYPT_MD5_ALGORITHM, MD5_SIZE)
VX_HASH_CONTEXT(SHA1Context, BCRYPT_SHA1_ALGORITHM, SHA1_SIZE)
VX_HASH_CONTEXT(SHA256Context, BCRYPT_SHA256_ALGORITHM, SHA256_SIZE)

#undef VX_HASH_CONTEXT

Error CryptoCore::md5(const uint8_t *p_src, int p_src_len, unsigned char r_hash[MD5_SIZE]) {
	ERR_FAIL_COND_V(!valid_input(p_src, p_src_len), FAILED);
	return one_shot(BCRYPT_MD5_ALGORITHM, p_src, p_src_len, r_hash, MD5_SIZE);
}

Error CryptoCore::sha1(const uint8_t *p_src, int p_src_len, unsigned char r_hash[SHA1_SIZE]) {
	ERR_FAIL_COND_V(!valid_input(p_src, p_src_len), FAILED);
	return one_shot(BCRYPT_SHA1_ALGORITHM, p_src, p_src_len, r_hash, SHA1_SIZE);
}

Error CryptoCore::sha256(const uint8_t *p_src, int p_src_len, unsigned char r_hash[SHA256_SIZE]) {
	ERR_FAIL_COND_V(!valid_input(p_src, p_src_len), FAILED);
	return one_shot(BCRYPT_SHA256_ALGORITHM, p_src, p_src_len, r_hash, SHA256_SIZE);
}
