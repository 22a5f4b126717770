// Base64 gives the same text and bytes whichever system library does the work.

#include "core/crypto/crypto_core.h"
#include "core/string/ustring.h"
#include "core/templates/vector.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const uint8_t *bytes(const char *p_text) {
	return reinterpret_cast<const uint8_t *>(p_text);
}

} // namespace

TEST(CryptoBase64, StandardVectorsRoundTrip) {
	// RFC 4648, section 10.
	const struct {
		const char *plain;
		const char *encoded;
	} cases[] = {
		{ "f", "Zg==" },
		{ "fo", "Zm8=" },
		{ "foo", "Zm9v" },
		{ "foob", "Zm9vYg==" },
		{ "fooba", "Zm9vYmE=" },
		{ "foobar", "Zm9vYmFy" },
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(c.plain);
		const String encoded = CryptoCore::b64_encode_str(bytes(c.plain), int(strlen(c.plain)));
		EXPECT_EQ(std::string(encoded.utf8().get_data()), c.encoded);
		Vector<uint8_t> decoded;
		ASSERT_EQ(CryptoCore::b64_decode(bytes(c.encoded), int(strlen(c.encoded)), decoded), OK);
		EXPECT_EQ(std::string(reinterpret_cast<const char *>(decoded.ptr()), size_t(decoded.size())), c.plain);
	}
}

TEST(CryptoBase64, LongInputIsOneLine) {
	// Encoders that wrap lines would break text formats that hold the value.
	std::string plain(300, '\0');
	for (size_t i = 0; i < plain.size(); i++) {
		plain[i] = char(i * 7);
	}
	const String encoded = CryptoCore::b64_encode_str(bytes(plain.data()), int(plain.size()));
	EXPECT_EQ(encoded.length(), 400);
	EXPECT_FALSE(encoded.contains_char('\n'));
	EXPECT_FALSE(encoded.contains_char('\r'));
	const CharString text = encoded.ascii();
	Vector<uint8_t> decoded;
	ASSERT_EQ(CryptoCore::b64_decode(bytes(text.get_data()), text.length(), decoded), OK);
	EXPECT_EQ(std::string(reinterpret_cast<const char *>(decoded.ptr()), size_t(decoded.size())), plain);
}

TEST(CryptoBase64, EmptyAndInvalidInput) {
	EXPECT_EQ(CryptoCore::b64_encode_str(nullptr, 0), String());
	Vector<uint8_t> decoded;
	EXPECT_EQ(CryptoCore::b64_decode(nullptr, 0, decoded), OK);
	EXPECT_TRUE(decoded.is_empty());
	EXPECT_EQ(CryptoCore::b64_decode(bytes("%%%"), 3, decoded), ERR_INVALID_DATA);
	EXPECT_TRUE(decoded.is_empty());
	EXPECT_EQ(CryptoCore::b64_decode(bytes("Zm9v!"), 5, decoded), ERR_INVALID_DATA);
	EXPECT_TRUE(decoded.is_empty());
}
