#pragma once

// A FileAccess presenting the plain content of an encrypted stream kept in
// another, already open file: optional magic "VXEC", the MD5 of the plain
// content, its length, a 16-byte initialisation vector, then the content
// under AES-256-CFB. The whole content lives in memory: reading decrypts
// and verifies at open, writing encrypts on close.

#include "core/io/file_access.h"

class FileAccessEncrypted : public FileAccess {
	VXCLASS(FileAccessEncrypted, FileAccess);

public:
	enum EncryptedMode {
		ENCRYPTED_MODE_READ,
		ENCRYPTED_MODE_WRITE,
	};

	static constexpr uint32_t ENCRYPTED_HEADER_MAGIC = 0x43455856; // "VXEC"

private:
	Vector<uint8_t> iv;
	Vector<uint8_t> key;
	bool writing = false;
	Ref<FileAccess> file;
	uint64_t base = 0;
	uint64_t length = 0;
	Vector<uint8_t> data;
	mutable uint64_t pos = 0;
	mutable bool eofed = false;
	bool use_magic = true;

	uint64_t _get_modified_time(const String &p_file) override;
	uint64_t _get_access_time(const String &p_file) override;
	int64_t _get_size(const String &p_file) override;
	uint32_t _get_unix_permissions(const String &p_file) override;
	Error _set_unix_permissions(const String &p_file, uint32_t p_permissions) override;
	bool _get_hidden_attribute(const String &p_file) override;
	Error _set_hidden_attribute(const String &p_file, bool p_hidden) override;
	bool _get_read_only_attribute(const String &p_file) override;
	Error _set_read_only_attribute(const String &p_file, bool p_ro) override;

public:
	Error open_and_parse(Ref<FileAccess> p_base, const Vector<uint8_t> &p_key, EncryptedMode p_mode, bool p_with_magic = true, const Vector<uint8_t> &p_iv = Vector<uint8_t>());
	Error open_and_parse_password(Ref<FileAccess> p_base, const String &p_key, EncryptedMode p_mode);

	Error open_internal(const String &p_path, int p_mode_flags) override { return OK; }
	bool is_open() const override { return file.is_valid(); }
	String get_path() const override;
	String get_path_absolute() const override;

	void seek(uint64_t p_position) override;
	void seek_end(int64_t p_position = 0) override;
	uint64_t get_position() const override { return pos; }
	uint64_t get_length() const override { return uint64_t(data.size()); }
	bool eof_reached() const override { return eofed; }

	using FileAccess::get_buffer;
	using FileAccess::store_buffer;
	uint64_t get_buffer(uint8_t *p_dst, uint64_t p_length) const override;
	Error get_error() const override { return eofed ? ERR_FILE_EOF : OK; }
	Error resize(int64_t p_length) override { return ERR_UNAVAILABLE; }
	void flush() override;
	bool store_buffer(const uint8_t *p_src, uint64_t p_length) override;
	bool file_exists(const String &p_name) override;
	void close() override;

	// Releases the shared random generator; run at core shutdown.
	static void deinitialize();

	~FileAccessEncrypted() override;
};

// The build's 32-byte key for encrypted pack directories and entries: the
// build option VEXLO_ENCRYPTION_KEY (64 hexadecimal digits), all zero bytes
// when none was given.
const uint8_t *pack_encryption_key();
