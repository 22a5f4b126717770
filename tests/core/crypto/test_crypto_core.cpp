#include "core/crypto/crypto_core.h"
#include "core/string/ustring.h"
#include "core/templates/vector.h"

#include "test_support/error_capture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

std::string to_hex(const unsigned char *p_bytes, int p_len) {
	static const char digits[] = "0123456789abcdef";
	std::string s;
	for (int i = 0; i < p_len; i++) {
		s += digits[p_bytes[i] >> 4];
		s += digits[p_bytes[i] & 0xF];
	}
	return s;
}

const uint8_t *bytes(const char *p_text) {
	return reinterpret_cast<const uint8_t *>(p_text);
}

struct DigestVector {
	const char *input;
	const char *md5;
	const char *sha1;
	const char *sha256;
};

// RFC 1321 and FIPS 180 test vectors.
const DigestVector vectors[] = {
	{ "", "d41d8cd98f00b204e9800998ecf8427e", "da39a3ee5e6b4b0d3255bfef95601890afd80709",
			"e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855" },
	{ "abc", "900150983cd24fb0d6963f7d28e17f72", "a9993e364706816aba3e25717850c26c9cd0d89d",
			"ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad" },
	{ "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "8215ef0796a20bcaaae116d3876c664a",
			"84983e441c3bd26ebaae4aa1f95129e5e54670f1", "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1" },
	{ "12345678901234567890123456789012345678901234567890123456789012345678901234567890", "57edf4a22be3c955ac49da2e2107b67a",
			"50abf5706a150990a08b2c5ea40fa0e585554732", "f371bc4a311f2b009eef952dd83ca80e2b60026c8e935592d0f9c308453c813e" },
};

} // namespace

TEST(CryptoCore, OneShotDigestsMatchStandardVectors) {
	for (const DigestVector &v : vectors) {
		SCOPED_TRACE(v.input);
		const int len = int(strlen(v.input));
		unsigned char md5[CryptoCore::MD5_SIZE];
		unsigned char sha1[CryptoCore::SHA1_SIZE];
		unsigned char sha256[CryptoCore::SHA256_SIZE];
		ASSERT_EQ(CryptoCore::md5(bytes(v.input), len, md5), OK);
		ASSERT_EQ(CryptoCore::sha1(bytes(v.input), len, sha1), OK);
		ASSERT_EQ(CryptoCore::sha256(bytes(v.input), len, sha256), OK);
		EXPECT_EQ(to_hex(md5, 16), v.md5);
		EXPECT_EQ(to_hex(sha1, 20), v.sha1);
		EXPECT_EQ(to_hex(sha256, 32), v.sha256);
	}
}

TEST(CryptoCore, NullPointerWithZeroLengthIsTheEmptyInput) {
	unsigned char md5[16];
	unsigned char sha256[32];
	ASSERT_EQ(CryptoCore::md5(nullptr, 0, md5), OK);
	ASSERT_EQ(CryptoCore::sha256(nullptr, 0, sha256), OK);
	EXPECT_EQ(to_hex(md5, 16), vectors[0].md5);
	EXPECT_EQ(to_hex(sha256, 32), vectors[0].sha256);
}

TEST(CryptoCore, InvalidInputIsRefused) {
	unsigned char out[32];
	ErrorCapture cap;
	EXPECT_EQ(CryptoCore::md5(nullptr, 3, out), FAILED);
	EXPECT_EQ(CryptoCore::sha1(bytes("abc"), -1, out), FAILED);
	EXPECT_EQ(CryptoCore::sha256(nullptr, 1, out), FAILED);
	ASSERT_EQ(cap.count(), 3u);
	EXPECT_EQ(cap.last().function, "sha256");
	EXPECT_EQ(cap.last().error, "Condition \"!valid_input(p_src, p_src_len)\" is true. Returning: FAILED");
}

TEST(CryptoCore, ContextsDigestInPiecesAndRestart) {
	const char *text = vectors[3].input;
	const int len = int(strlen(text));
	CryptoCore::MD5Context md5;
	CryptoCore::SHA1Context sha1;
	CryptoCore::SHA256Context sha256;
	// Twice each, to check that a finished context can be started again.
	for (int round = 0; round < 2; round++) {
		ASSERT_EQ(md5.start(), OK);
		ASSERT_EQ(sha1.start(), OK);
		ASSERT_EQ(sha256.start(), OK);
		// Uneven pieces that cross the 64-byte block boundary.
		for (int at = 0; at < len;) {
			const int n = MIN(7 + round * 30, len - at);
			ASSERT_EQ(md5.update(bytes(text) + at, size_t(n)), OK);
			ASSERT_EQ(sha1.update(bytes(text) + at, size_t(n)), OK);
			ASSERT_EQ(sha256.update(bytes(text) + at, size_t(n)), OK);
			at += n;
		}
		ASSERT_EQ(md5.update(nullptr, 0), OK);
		unsigned char a[16], b[20], c[32];
		ASSERT_EQ(md5.finish(a), OK);
		ASSERT_EQ(sha1.finish(b), OK);
		ASSERT_EQ(sha256.finish(c), OK);
		EXPECT_EQ(to_hex(a, 16), vectors[3].md5);
		EXPECT_EQ(to_hex(b, 20), vectors[3].sha1);
		EXPECT_EQ(to_hex(c, 32), vectors[3].sha256);
	}
}

TEST(CryptoCore, ContextUpdateRefusesNullData) {
	CryptoCore::SHA1Context ctx;
	ASSERT_EQ(ctx.start(), OK);
	ErrorCapture cap;
	EXPECT_EQ(ctx.update(nullptr, 4), FAILED);
	ASSERT_EQ(cap.count(), 1u);
	EXPECT_EQ(cap.last().function, "update");
	EXPECT_EQ(cap.last().error, "Condition \"p_src == nullptr && p_len != 0\" is true. Returning: FAILED");
}

TEST(CryptoCore, MillionAs) {
	// FIPS 180 long-message vector, fed through a context in 1000-byte pieces.
	std::string block(1000, 'a');
	CryptoCore::SHA256Context ctx;
	ASSERT_EQ(ctx.start(), OK);
	for (int i = 0; i < 1000; i++) {
		ASSERT_EQ(ctx.update(bytes(block.c_str()), block.size()), OK);
	}
	unsigned char out[32];
	ASSERT_EQ(ctx.finish(out), OK);
	EXPECT_EQ(to_hex(out, 32), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

TEST(CryptoCore, Base64RoundTripAndRefusal) {
	const uint8_t bytes[] = { 0, 1, 2, 253, 254, 255, 'x' };
	const String text = CryptoCore::b64_encode_str(bytes, 7);
	EXPECT_EQ(text, String("AAEC/f7/eA=="));
	Vector<uint8_t> decoded;
	const CharString ascii = text.ascii();
	ASSERT_EQ(CryptoCore::b64_decode(reinterpret_cast<const uint8_t *>(ascii.get_data()), ascii.length(), decoded), OK);
	ASSERT_EQ(decoded.size(), 7);
	EXPECT_EQ(memcmp(decoded.ptr(), bytes, 7), 0);
	const uint8_t bad[] = { '%', '%', '%', '%' };
	EXPECT_EQ(CryptoCore::b64_decode(bad, 4, decoded), ERR_INVALID_DATA);
	EXPECT_TRUE(decoded.is_empty());
	EXPECT_EQ(CryptoCore::b64_encode_str(nullptr, 0), String());
}
