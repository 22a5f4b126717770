#pragma once

// The engine's hashing primitives over Mbed TLS. Callers never see the
// library's types: each context keeps its state in a block of its own.

#include "core/error/error_list.h"
#include "core/typedefs.h"

class String;
template <typename T>
class Vector;

class CryptoCore {
public:
	static constexpr int MD5_SIZE = 16;
	static constexpr int SHA1_SIZE = 20;
	static constexpr int SHA256_SIZE = 32;

	// Incremental digests: start(), any number of update() calls, finish().
	// A context can be started again after finish(). Every step returns OK, or
	// FAILED when the hashing library refuses (or the state could not be
	// allocated); a failed context must be started again before use.
	class MD5Context {
		void *ctx = nullptr;

	public:
		Error start();
		Error update(const uint8_t *p_src, size_t p_len);
		Error finish(unsigned char r_hash[MD5_SIZE]);

		MD5Context();
		~MD5Context();
		MD5Context(const MD5Context &) = delete;
		MD5Context &operator=(const MD5Context &) = delete;
	};

	class SHA1Context {
		void *ctx = nullptr;

	public:
		Error start();
		Error update(const uint8_t *p_src, size_t p_len);
		Error finish(unsigned char r_hash[SHA1_SIZE]);

		SHA1Context();
		~SHA1Context();
		SHA1Context(const SHA1Context &) = delete;
		SHA1Context &operator=(const SHA1Context &) = delete;
	};

	class SHA256Context {
		void *ctx = nullptr;

	public:
		Error start();
		Error update(const uint8_t *p_src, size_t p_len);
		Error finish(unsigned char r_hash[SHA256_SIZE]);

		SHA256Context();
		~SHA256Context();
		SHA256Context(const SHA256Context &) = delete;
		SHA256Context &operator=(const SHA256Context &) = delete;
	};

	// One-shot digests of p_src_len bytes (a null p_src with length 0 is the
	// empty input). Return OK, or FAILED when the input is invalid or the
	// hashing library reports an error.
	static Error md5(const uint8_t *p_src, int p_src_len, unsigned char r_hash[MD5_SIZE]);
	static Error sha1(const uint8_t *p_src, int p_src_len, unsigned char r_hash[SHA1_SIZE]);
	static Error sha256(const uint8_t *p_src, int p_src_len, unsigned char r_hash[SHA256_SIZE]);

	// Standard Base64 (RFC 4648, padded). Decoding fails with
	// ERR_INVALID_DATA on text that is not Base64.
	static String b64_encode_str(const uint8_t *p_src, int p_src_len);
	static Error b64_decode(const uint8_t *p_src, int p_src_len, Vector<uint8_t> &r_dst);
};
