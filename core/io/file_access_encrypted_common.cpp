// The parts of encrypted files that need no cipher: positioning, memory
// reads and writes, and the queries forwarded to the base file.

#include "core/error/error_macros.h"
#include "core/io/file_access_encrypted.h"

#include <cstring>

#ifndef VEXLO_ENCRYPTION_KEY
#define VEXLO_ENCRYPTION_KEY ""
#endif

const uint8_t *pack_encryption_key() {
	static uint8_t key[32] = {};
	static bool decoded = false;
	if (!decoded) {
		decoded = true;
		const char *hex = VEXLO_ENCRYPTION_KEY;
		if (strlen(hex) == 64) {
			auto nibble = [](char c) -> int {
				if (c >= '0' && c <= '9') {
					return c - '0';
				}
				if (c >= 'a' && c <= 'f') {
					return c - 'a' + 10;
				}
				if (c >= 'A' && c <= 'F') {
					return c - 'A' + 10;
				}
				return 0;
			};
			for (int i = 0; i < 32; i++) {
				key[i] = uint8_t((nibble(hex[2 * i]) << 4) | nibble(hex[2 * i + 1]));
			}
		}
	}
	return key;
}

String FileAccessEncrypted::get_path() const {
	return file.is_valid() ? file->get_path() : String();
}

String FileAccessEncrypted::get_path_absolute() const {
	return file.is_valid() ? file->get_path_absolute() : String();
}

void FileAccessEncrypted::seek(uint64_t p_position) {
	pos = MIN(p_position, get_length());
	eofed = false;
}

void FileAccessEncrypted::seek_end(int64_t p_position) {
	seek(uint64_t(int64_t(get_length()) + p_position));
}

uint64_t FileAccessEncrypted::get_buffer(uint8_t *p_dst, uint64_t p_length) const {
	ERR_FAIL_COND_V_MSG(writing, uint64_t(-1), "File has not been opened in read mode.");
	if (p_length == 0) {
		return 0;
	}
	ERR_FAIL_NULL_V(p_dst, uint64_t(-1));
	const uint64_t to_copy = MIN(p_length, get_length() - pos);
	if (to_copy) {
		memcpy(p_dst, data.ptr() + pos, to_copy);
	}
	pos += to_copy;
	if (to_copy < p_length) {
		eofed = true;
	}
	return to_copy;
}

bool FileAccessEncrypted::store_buffer(const uint8_t *p_src, uint64_t p_length) {
	ERR_FAIL_COND_V_MSG(!writing, false, "File has not been opened in write mode.");
	if (p_length == 0) {
		return true;
	}
	ERR_FAIL_NULL_V(p_src, false);
	if (pos + p_length >= uint64_t(data.size())) {
		ERR_FAIL_COND_V(data.resize(int64_t(pos + p_length)) != OK, false);
	}
	memcpy(data.ptrw() + pos, p_src, p_length);
	pos += p_length;
	return true;
}

void FileAccessEncrypted::flush() {
	ERR_FAIL_COND_MSG(!writing, "File has not been opened in write mode.");
}

bool FileAccessEncrypted::file_exists(const String &p_name) {
	return FileAccess::open(p_name, READ).is_valid();
}

uint64_t FileAccessEncrypted::_get_modified_time(const String &p_file) {
	return file.is_valid() ? FileAccess::get_modified_time(p_file) : 0;
}

uint64_t FileAccessEncrypted::_get_access_time(const String &p_file) {
	return file.is_valid() ? FileAccess::get_access_time(p_file) : 0;
}

int64_t FileAccessEncrypted::_get_size(const String &p_file) {
	return file.is_valid() ? FileAccess::get_size(p_file) : -1;
}

uint32_t FileAccessEncrypted::_get_unix_permissions(const String &p_file) {
	return file.is_valid() ? file->_get_unix_permissions(p_file) : 0;
}

Error FileAccessEncrypted::_set_unix_permissions(const String &p_file, uint32_t p_permissions) {
	return file.is_valid() ? file->_set_unix_permissions(p_file, p_permissions) : FAILED;
}

bool FileAccessEncrypted::_get_hidden_attribute(const String &p_file) {
	return file.is_valid() && file->_get_hidden_attribute(p_file);
}

Error FileAccessEncrypted::_set_hidden_attribute(const String &p_file, bool p_hidden) {
	return file.is_valid() ? file->_set_hidden_attribute(p_file, p_hidden) : FAILED;
}

bool FileAccessEncrypted::_get_read_only_attribute(const String &p_file) {
	return file.is_valid() && file->_get_read_only_attribute(p_file);
}

Error FileAccessEncrypted::_set_read_only_attribute(const String &p_file, bool p_ro) {
	return file.is_valid() ? file->_set_read_only_attribute(p_file, p_ro) : FAILED;
}

FileAccessEncrypted::~FileAccessEncrypted() {
	close();
}

Error FileAccessEncrypted::open_and_parse_password(Ref<FileAccess> p_base, const String &p_key, EncryptedMode p_mode) {
	// The key is the 32 ASCII characters of the password's hexadecimal MD5.
	const CharString md5 = p_key.md5_text().utf8();
	Vector<uint8_t> key;
	key.resize(32);
	for (int i = 0; i < 32; i++) {
		key.write[i] = uint8_t(md5[i]);
	}
	return open_and_parse(p_base, key, p_mode);
}
