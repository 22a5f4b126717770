// The cipher side of encrypted files, over Mbed TLS: AES-256-CFB128 and a
// CTR-DRBG for fresh initialisation vectors. The Windows build has no Mbed
// TLS; its twin (file_access_encrypted_windows.cpp) refuses to open.

#include "core/crypto/crypto_core.h"
#include "core/error/error_macros.h"
#include "core/io/file_access_encrypted.h"
#include "core/os/mutex.h"
#include "core/variant/variant.h"

#include <mbedtls/aes.h>
#include <mbedtls/ctr_drbg.h>
#include <mbedtls/entropy.h>

#include <cstring>

namespace {

// One generator for the process, made on first use; creation and draws
// share one lock.
struct SharedRandom {
	mbedtls_entropy_context entropy;
	mbedtls_ctr_drbg_context drbg;
};

SharedRandom *shared_random = nullptr;
BinaryMutex shared_random_lock;

Error draw_iv(uint8_t *r_iv) {
	MutexLock lock(shared_random_lock);
	if (!shared_random) {
		SharedRandom *r = memnew(SharedRandom);
		mbedtls_entropy_init(&r->entropy);
		mbedtls_ctr_drbg_init(&r->drbg);
		if (mbedtls_ctr_drbg_seed(&r->drbg, mbedtls_entropy_func, &r->entropy, nullptr, 0) != 0) {
			mbedtls_ctr_drbg_free(&r->drbg);
			mbedtls_entropy_free(&r->entropy);
			memdelete(r);
			ERR_FAIL_V_MSG(FAILED, "Failed to initialize random number generator.");
		}
		shared_random = r;
	}
	return mbedtls_ctr_drbg_random(&shared_random->drbg, r_iv, 16) == 0 ? OK : FAILED;
}

// CFB-128 in place over p_len bytes, starting at offset 0 of a copy of the
// vector; both directions use the encryption key schedule.
bool cfb(const Vector<uint8_t> &p_key, const Vector<uint8_t> &p_iv, uint8_t *p_data, size_t p_len, bool p_encrypt) {
	mbedtls_aes_context ctx;
	mbedtls_aes_init(&ctx);
	bool ok = mbedtls_aes_setkey_enc(&ctx, p_key.ptr(), 256) == 0;
	uint8_t iv[16];
	memcpy(iv, p_iv.ptr(), 16);
	size_t offset = 0;
	if (ok && p_len > 0) {
		ok = mbedtls_aes_crypt_cfb128(&ctx, p_encrypt ? MBEDTLS_AES_ENCRYPT : MBEDTLS_AES_DECRYPT, p_len, &offset, iv, p_data, p_data) == 0;
	}
	mbedtls_aes_free(&ctx);
	return ok;
}

} // namespace

void FileAccessEncrypted::deinitialize() {
	MutexLock lock(shared_random_lock);
	if (shared_random) {
		mbedtls_ctr_drbg_free(&shared_random->drbg);
		mbedtls_entropy_free(&shared_random->entropy);
		memdelete(shared_random);
		shared_random = nullptr;
	}
}

Error FileAccessEncrypted::open_and_parse(Ref<FileAccess> p_base, const Vector<uint8_t> &p_key, EncryptedMode p_mode, bool p_with_magic, const Vector<uint8_t> &p_iv) {
	ERR_FAIL_COND_V_MSG(file.is_valid(), ERR_ALREADY_IN_USE, vformat("Can't open file while another file from path '%s' is open.", file->get_path_absolute()));
	ERR_FAIL_COND_V(p_key.size() != 32, ERR_INVALID_PARAMETER);
	ERR_FAIL_COND_V(p_base.is_null(), ERR_INVALID_PARAMETER);

	pos = 0;
	eofed = false;
	use_magic = p_with_magic;

	if (p_mode == ENCRYPTED_MODE_WRITE) {
		ERR_FAIL_COND_V(!p_iv.is_empty() && p_iv.size() != 16, ERR_INVALID_PARAMETER);
		if (!p_iv.is_empty()) {
			iv = p_iv;
		} else {
			iv.resize(16);
			const Error err = draw_iv(iv.ptrw());
			if (err != OK) {
				return err;
			}
		}
		data.clear();
		writing = true;
		file = p_base;
		key = p_key;
		return OK;
	}
	if (p_mode != ENCRYPTED_MODE_READ) {
		return OK;
	}

	writing = false;
	key = p_key;
	if (use_magic && p_base->get_32() != ENCRYPTED_HEADER_MAGIC) {
		return ERR_FILE_UNRECOGNIZED;
	}
	uint8_t md5d[16];
	p_base->get_buffer(md5d, 16);
	length = p_base->get_64();
	iv.resize(16);
	p_base->get_buffer(iv.ptrw(), 16);
	base = p_base->get_position();
	// The stored length is outside input: it must fit in what the base
	// file still holds before anything is allocated from it.
	const uint64_t base_length = p_base->get_length();
	ERR_FAIL_COND_V(p_base->eof_reached() || base > base_length || length > base_length - base, ERR_FILE_CORRUPT);
	const uint64_t padded = (length + 15) & ~uint64_t(15);
	ERR_FAIL_COND_V(padded < length, ERR_FILE_CORRUPT);
	ERR_FAIL_COND_V(data.resize(int64_t(padded)) != OK, ERR_OUT_OF_MEMORY);
	if (padded > 0 && p_base->get_buffer(data.ptrw(), padded) != padded) {
		data.clear();
		return ERR_FILE_CORRUPT;
	}
	if (!cfb(key, iv, data.ptrw(), size_t(padded), false)) {
		data.clear();
		return ERR_BUG;
	}
	data.resize(int64_t(length));

	uint8_t hash[16];
	ERR_FAIL_COND_V(CryptoCore::md5(data.ptr(), int(data.size()), hash) != OK, ERR_BUG);
	if (memcmp(hash, md5d, 16) != 0) {
		data.clear();
		ERR_FAIL_V_MSG(ERR_FILE_CORRUPT, "The MD5 sum of the decrypted file does not match the expected value. It could be that the file is corrupt, or that the provided decryption key is invalid.");
	}
	file = p_base;
	return OK;
}

void FileAccessEncrypted::close() {
	if (file.is_null()) {
		return;
	}
	if (writing) {
		uint8_t hash[16];
		if (CryptoCore::md5(data.ptr(), int(data.size()), hash) != OK) {
			ERR_PRINT("Can't compute the digest of the encrypted file.");
			file = Ref<FileAccess>();
			return;
		}
		const uint64_t len = uint64_t(data.size());
		const uint64_t padded = (len + 15) & ~uint64_t(15);
		Vector<uint8_t> padded_data = data;
		padded_data.resize(int64_t(padded));
		// Zero padding up to the block size: at most 15 bytes.
		for (uint64_t i = len; i < padded; i++) {
			padded_data.write[int64_t(i)] = 0;
		}
		bool ok = true;
		if (use_magic) {
			ok = file->store_32(ENCRYPTED_HEADER_MAGIC);
		}
		ok = ok && file->store_buffer(hash, 16) && file->store_64(len) && file->store_buffer(iv.ptr(), 16);
		ok = ok && cfb(key, iv, padded_data.ptrw(), size_t(padded), true);
		ok = ok && (padded == 0 || file->store_buffer(padded_data.ptr(), padded));
		if (!ok) {
			ERR_PRINT(vformat("Can't write the encrypted file '%s'.", file->get_path()));
		}
		data.clear();
	}
	file = Ref<FileAccess>();
}
