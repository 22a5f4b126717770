// Encrypted files: the stream layout, keys and passwords, damaged streams,
// encrypted opens, encrypted pack entries and directories, and encrypted
// configuration files.

#include "core/io/config_file.h"
#include "core/io/file_access_encrypted.h"
#include "core/io/file_access_pack.h"
#include "core/io/pck_packer.h"

#include "file_test_env.h"
#include "test_support/error_capture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

Vector<uint8_t> key_of(uint8_t p_fill, int p_size = 32) {
	Vector<uint8_t> key;
	key.resize(p_size);
	for (int i = 0; i < p_size; i++) {
		key.write[i] = uint8_t(p_fill + i);
	}
	return key;
}

Vector<uint8_t> bytes_of(const std::string &p_s) {
	Vector<uint8_t> v;
	v.resize(int64_t(p_s.size()));
	if (!p_s.empty()) {
		memcpy(v.ptrw(), p_s.data(), p_s.size());
	}
	return v;
}

std::string to_std(const String &p_s) {
	return std::string(p_s.utf8().get_data());
}

class EncryptedTest : public FileTest {
protected:
	Error write_stream(const String &p_name, const std::string &p_content, const Vector<uint8_t> &p_key, bool p_magic = true) {
		Ref<FileAccess> base = FileAccess::open(path(p_name), FileAccess::WRITE);
		Ref<FileAccessEncrypted> fae(memnew(FileAccessEncrypted));
		const Error err = fae->open_and_parse(base, p_key, FileAccessEncrypted::ENCRYPTED_MODE_WRITE, p_magic);
		if (err == OK) {
			fae->store_buffer(reinterpret_cast<const uint8_t *>(p_content.data()), p_content.size());
		}
		return err;
	}
	Error read_stream(const String &p_name, const Vector<uint8_t> &p_key, std::string *r_content, bool p_magic = true) {
		Ref<FileAccess> base = FileAccess::open(path(p_name), FileAccess::READ);
		Ref<FileAccessEncrypted> fae(memnew(FileAccessEncrypted));
		const Error err = fae->open_and_parse(base, p_key, FileAccessEncrypted::ENCRYPTED_MODE_READ, p_magic);
		if (err == OK && r_content) {
			r_content->assign(size_t(fae->get_length()), '\0');
			fae->get_buffer(reinterpret_cast<uint8_t *>(r_content->data()), r_content->size());
		}
		return err;
	}
};

} // namespace

TEST_F(EncryptedTest, StreamSizesAndRoundTrips) {
	struct Case {
		size_t length;
		size_t stream_size;
	} cases[] = { { 0, 44 }, { 16, 60 }, { 17, 76 }, { 1000, 44 + 1008 } };
	for (const Case &c : cases) {
		const std::string content(c.length, 'k');
		ASSERT_EQ(write_stream("e.bin", content, key_of(1)), OK);
		EXPECT_EQ(read_bytes("e.bin").size(), c.stream_size) << c.length;
		EXPECT_EQ(read_bytes("e.bin").substr(0, 4), "VXEC");
		std::string back;
		ASSERT_EQ(read_stream("e.bin", key_of(1), &back), OK) << c.length;
		EXPECT_EQ(back, content);
	}
	// A fresh vector each time: the same content encrypts differently.
	write_stream("a.bin", "same", key_of(1));
	write_stream("b.bin", "same", key_of(1));
	EXPECT_NE(read_bytes("a.bin"), read_bytes("b.bin"));
}

TEST_F(EncryptedTest, DamagedStreamsAndWrongKeysAreRefused) {
	ASSERT_EQ(write_stream("e.bin", std::string(40, 'z'), key_of(1)), OK);
	const std::string good = read_bytes("e.bin");
	ErrorCapture capture;
	EXPECT_EQ(read_stream("e.bin", key_of(2), nullptr), ERR_FILE_CORRUPT);
	EXPECT_TRUE(capture.contains("The MD5 sum of the decrypted file does not match the expected value."));
	struct Case {
		const char *name;
		std::string bytes;
		Error error;
	} cases[] = {
		{ "flipped digest", std::string(good).replace(4, 1, 1, char(good[4] ^ 1)), ERR_FILE_CORRUPT },
		{ "cut ciphertext", good.substr(0, good.size() - 20), ERR_FILE_CORRUPT },
		{ "missing padding tail", good.substr(0, good.size() - 3), ERR_FILE_CORRUPT },
		{ "huge length", good.substr(0, 20) + std::string("\xFF\xFF\xFF\xFF\xFF\xFF\xFF\x7F", 8) + good.substr(28), ERR_FILE_CORRUPT },
		{ "wrong magic", "VXED" + good.substr(4), ERR_FILE_UNRECOGNIZED },
	};
	for (const Case &c : cases) {
		write_bytes("d.bin", c.bytes);
		EXPECT_EQ(read_stream("d.bin", key_of(1), nullptr), c.error) << c.name;
	}
	EXPECT_EQ(write_stream("k.bin", "x", key_of(1, 31)), ERR_INVALID_PARAMETER);
	EXPECT_EQ(read_stream("e.bin", key_of(1, 33), nullptr), ERR_INVALID_PARAMETER);
	// Written without the magic, read with it.
	ASSERT_EQ(write_stream("n.bin", "abc", key_of(1), false), OK);
	EXPECT_EQ(read_stream("n.bin", key_of(1), nullptr, true), ERR_FILE_UNRECOGNIZED);
	std::string back;
	EXPECT_EQ(read_stream("n.bin", key_of(1), &back, false), OK);
	EXPECT_EQ(back, "abc");
}

TEST_F(EncryptedTest, PasswordsAndSecondOpen) {
	{
		Error err = FAILED;
		Ref<FileAccess> f = FileAccess::open_encrypted_with_pass(path("p.bin"), FileAccess::WRITE, "secret", &err);
		ASSERT_EQ(err, OK);
		f->store_string("by password");
	}
	// The key is the 32 ASCII hex digits of the password's MD5.
	const CharString md5 = String("secret").md5_text().utf8();
	Vector<uint8_t> key;
	for (int i = 0; i < 32; i++) {
		key.push_back(uint8_t(md5[i]));
	}
	std::string back;
	ASSERT_EQ(read_stream("p.bin", key, &back), OK);
	EXPECT_EQ(back, "by password");

	Ref<FileAccess> base = FileAccess::open(path("p.bin"), FileAccess::READ);
	Ref<FileAccessEncrypted> fae(memnew(FileAccessEncrypted));
	ASSERT_EQ(fae->open_and_parse(base, key, FileAccessEncrypted::ENCRYPTED_MODE_READ), OK);
	ErrorCapture capture;
	EXPECT_EQ(fae->open_and_parse(base, key, FileAccessEncrypted::ENCRYPTED_MODE_READ), ERR_ALREADY_IN_USE);
	EXPECT_EQ(to_std(fae->get_as_text()), "by password");
	fae->seek(1000);
	EXPECT_EQ(fae->get_position(), fae->get_length());
}

TEST_F(EncryptedTest, WriteReadOpenWritesInsteadOfLosingTheFile) {
	{
		Ref<FileAccess> f = FileAccess::open_encrypted(path("w.bin"), FileAccess::WRITE_READ, key_of(3));
		ASSERT_TRUE(f.is_valid());
		EXPECT_TRUE(f->store_string("kept"));
	}
	Error err = FAILED;
	Ref<FileAccess> r = FileAccess::open_encrypted(path("w.bin"), FileAccess::READ_WRITE, key_of(3), Vector<uint8_t>(), &err);
	ASSERT_EQ(err, OK);
	EXPECT_EQ(to_std(r->get_as_text()), "kept");
	EXPECT_TRUE(FileAccess::open_encrypted(path("none.bin"), FileAccess::READ, key_of(3), Vector<uint8_t>(), &err).is_null());
	EXPECT_EQ(err, ERR_FILE_NOT_FOUND);
}

TEST_F(EncryptedTest, EncryptedPackEntriesAndDirectory) {
	// The packer's key is the build's key, all zero unless the build says
	// otherwise.
	String hex;
	for (int i = 0; i < 32; i++) {
		hex += String::num_int64(pack_encryption_key()[i], 16).lpad(2, "0");
	}
	PackedData packed;
	{
		PCKPacker pk;
		ASSERT_EQ(pk.pck_start(path("enc.pck"), 32, hex, true), OK);
		ASSERT_EQ(pk.add_file_from_buffer("secret.txt", bytes_of(std::string(17, 's')), true), OK);
		ASSERT_EQ(pk.add_file_from_buffer("plain.txt", bytes_of("plain")), OK);
		ASSERT_EQ(pk.flush(), OK);
	}
	const std::string raw = read_bytes("enc.pck");
	// Flags 3: relative file base and encrypted directory. The 17-byte
	// entry takes 40 + 32 bytes before padding.
	EXPECT_EQ(raw[20], 3);
	EXPECT_EQ(raw.find("secret.txt"), std::string::npos);
	ASSERT_EQ(packed.add_pack(path("enc.pck"), false, 0), OK);
	EXPECT_EQ(to_std(FileAccess::get_file_as_string("res://secret.txt")), std::string(17, 's'));
	EXPECT_EQ(to_std(FileAccess::get_file_as_string("res://plain.txt")), "plain");
	EXPECT_EQ(FileAccess::get_size("res://secret.txt"), 17);
}

TEST_F(EncryptedTest, EncryptedConfigFiles) {
	Ref<ConfigFile> cf(memnew(ConfigFile));
	cf->set_value("s", "k", "v");
	ASSERT_EQ(cf->save_encrypted(path("c.bin"), key_of(9)), OK);
	ASSERT_EQ(cf->save_encrypted_pass(path("p.bin"), "pw"), OK);
	Ref<ConfigFile> back(memnew(ConfigFile));
	ASSERT_EQ(back->load_encrypted(path("c.bin"), key_of(9)), OK);
	EXPECT_EQ(back->get_value("s", "k"), Variant("v"));
	Ref<ConfigFile> back2(memnew(ConfigFile));
	ASSERT_EQ(back2->load_encrypted_pass(path("p.bin"), "pw"), OK);
	EXPECT_EQ(back2->get_value("s", "k"), Variant("v"));
	ErrorCapture capture;
	EXPECT_EQ(back2->load_encrypted_pass(path("p.bin"), "wrong"), ERR_FILE_CORRUPT);
	EXPECT_EQ(cf->save_encrypted(path("x.bin"), key_of(9, 5)), ERR_INVALID_PARAMETER);
}
