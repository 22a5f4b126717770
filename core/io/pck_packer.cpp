#include "core/io/pck_packer.h"

#include "core/crypto/crypto_core.h"
#include "core/error/error_macros.h"
#include "core/io/file_access_encrypted.h"
#include "core/io/file_access_pack.h"
#include "core/object/class_db.h"
#include "core/string/print_string.h"
#include "core/variant/variant.h"

#include <cstring>

static String normalized_target(const String &p_path) {
	return p_path.simplify_path().trim_prefix("res://");
}

bool PCKPacker::_store(bool p_ok) {
	if (!p_ok) {
		write_failed = true;
	}
	return p_ok;
}

bool PCKPacker::_pad(int p_alignment) {
	const uint64_t pos = file->get_position();
	const int pad = (p_alignment - int(pos % uint64_t(p_alignment))) % p_alignment;
	bool ok = true;
	for (int i = 0; i < pad; i++) {
		ok = ok && file->store_8(0);
	}
	return _store(ok);
}

Error PCKPacker::pck_start(const String &p_pck_path, int p_alignment, const String &p_key, bool p_encrypt_directory) {
	// A leading sign passes the hexadecimal check but is not a key digit.
	ERR_FAIL_COND_V_MSG(p_key.is_empty() || !p_key.is_valid_hex_number(false) || p_key.length() != 64 || p_key[0] == '+' || p_key[0] == '-', ERR_CANT_CREATE, "Invalid Encryption Key (must be 64 characters long).");
	ERR_FAIL_COND_V_MSG(p_alignment <= 0, ERR_CANT_CREATE, "Invalid alignment, must be greater then 0.");

	const String _key = p_key.to_lower();
	key.resize(32);
	for (int i = 0; i < 32; i++) {
		auto nibble = [](char32_t c) -> int { return c >= 'a' ? c - 'a' + 10 : c - '0'; };
		key.write[i] = uint8_t((nibble(_key[i * 2]) << 4) | nibble(_key[i * 2 + 1]));
	}
	enc_dir = p_encrypt_directory;

	file = FileAccess::open(p_pck_path, FileAccess::WRITE);
	ERR_FAIL_COND_V_MSG(file.is_null(), ERR_CANT_CREATE, vformat("Can't open file to write: '%s'.", p_pck_path));

	alignment = p_alignment;
	write_failed = false;
	_store(file->store_32(PACK_HEADER_MAGIC));
	_store(file->store_32(PACK_FORMAT_VERSION));
	_store(file->store_32(4));
	_store(file->store_32(7));
	_store(file->store_32(2));
	uint32_t pack_flags = PACK_FLAG_RELATIVE_FILE_BASE;
	if (enc_dir) {
		pack_flags |= PACK_FLAG_ENCRYPTED_DIRECTORY;
	}
	_store(file->store_32(pack_flags));
	file_base_ofs = file->get_position();
	_store(file->store_64(0));
	dir_base_ofs = file->get_position();
	_store(file->store_64(0));
	for (int i = 0; i < 16; i++) {
		_store(file->store_32(0));
	}
	_pad(alignment);
	file_base = file->get_position();
	file->seek(file_base_ofs);
	_store(file->store_64(file_base));
	file->seek(file_base);
	files.clear();
	if (write_failed) {
		file = Ref<FileAccess>();
		ERR_FAIL_V_MSG(ERR_FILE_CANT_WRITE, vformat("Can't write the pack header to '%s'.", p_pck_path));
	}
	return OK;
}

Error PCKPacker::_add_file(const String &p_target_path, const String &p_source_path, const Vector<uint8_t> &p_data, bool p_encrypt) {
	ERR_FAIL_COND_V_MSG(file.is_null(), ERR_INVALID_PARAMETER, "File must be opened before use.");

	File pf;
	pf.path = normalized_target(p_target_path);
	pf.src_path = p_source_path;
	pf.ofs = file->get_position();
	pf.size = uint64_t(p_data.size());
	CryptoCore::md5(p_data.ptr(), int(p_data.size()), pf.md5);
	pf.encrypted = p_encrypt;

	if (p_encrypt) {
		Ref<FileAccessEncrypted> fae(memnew(FileAccessEncrypted));
		const Error err = fae->open_and_parse(file, key, FileAccessEncrypted::ENCRYPTED_MODE_WRITE, false);
		ERR_FAIL_COND_V(err != OK, ERR_CANT_CREATE);
		fae->store_buffer(p_data.ptr(), uint64_t(p_data.size()));
		// Closing writes the stream (digest, length, vector, ciphertext).
		fae->close();
		if (file->get_error() != OK && file->get_error() != ERR_FILE_EOF) {
			write_failed = true;
			ERR_FAIL_V_MSG(ERR_FILE_CANT_WRITE, vformat("Can't write '%s' into the pack.", p_source_path));
		}
	} else if (!p_data.is_empty() && !_store(file->store_buffer(p_data.ptr(), uint64_t(p_data.size())))) {
		ERR_FAIL_V_MSG(ERR_FILE_CANT_WRITE, vformat("Can't write '%s' into the pack.", p_source_path));
	}
	if (!_pad(alignment)) {
		ERR_FAIL_V_MSG(ERR_FILE_CANT_WRITE, vformat("Can't write '%s' into the pack.", p_source_path));
	}
	files.push_back(pf);
	return OK;
}

Error PCKPacker::add_file_from_buffer(const String &p_target_path, const Vector<uint8_t> &p_data, bool p_encrypt) {
	return _add_file(p_target_path, "<PackedByteArray>", p_data, p_encrypt);
}

Error PCKPacker::add_file(const String &p_target_path, const String &p_source_path, bool p_encrypt) {
	ERR_FAIL_COND_V_MSG(file.is_null(), ERR_INVALID_PARAMETER, "File must be opened before use.");
	Error err = OK;
	Ref<FileAccess> f = FileAccess::open(p_source_path, FileAccess::READ, &err);
	if (f.is_null()) {
		return ERR_FILE_CANT_OPEN;
	}
	f = Ref<FileAccess>();
	const Vector<uint8_t> data = FileAccess::get_file_as_bytes(p_source_path, &err);
	if (err != OK) {
		return ERR_FILE_CANT_READ;
	}
	return _add_file(p_target_path, p_source_path, data, p_encrypt);
}

Error PCKPacker::add_file_delta(const String &p_target_path, const Vector<uint8_t> &p_patch) {
	const Error err = _add_file(p_target_path, "<delta>", p_patch, false);
	if (err == OK) {
		files.write[files.size() - 1].delta = true;
	}
	return err;
}

Error PCKPacker::add_file_removal(const String &p_target_path) {
	ERR_FAIL_COND_V_MSG(file.is_null(), ERR_INVALID_PARAMETER, "File must be opened before use.");
	File pf;
	pf.path = normalized_target(p_target_path);
	pf.ofs = file->get_position();
	pf.removal = true;
	files.push_back(pf);
	return OK;
}

Error PCKPacker::flush(bool p_verbose) {
	ERR_FAIL_COND_V_MSG(file.is_null(), ERR_INVALID_PARAMETER, "File must be opened before use.");

	_pad(alignment);
	const uint64_t dir_offset = file->get_position();
	file->seek(dir_base_ofs);
	_store(file->store_64(dir_offset));
	file->seek(dir_offset);
	_store(file->store_32(uint32_t(files.size())));

	// With an encrypted directory the entries go through one encrypted
	// stream; the count before it stays in the clear.
	Ref<FileAccess> out = file;
	Ref<FileAccessEncrypted> fae;
	if (enc_dir) {
		fae = Ref<FileAccessEncrypted>(memnew(FileAccessEncrypted));
		const Error err = fae->open_and_parse(file, key, FileAccessEncrypted::ENCRYPTED_MODE_WRITE, false);
		ERR_FAIL_COND_V(err != OK, ERR_CANT_CREATE);
		out = fae;
	}

	for (int i = 0; i < files.size(); i++) {
		const File &pf = files[i];
		const CharString utf8 = pf.path.utf8();
		const uint32_t string_len = uint32_t(utf8.length());
		const uint32_t pad = (4 - string_len % 4) % 4;
		_store(out->store_32(string_len + pad));
		_store(out->store_buffer(reinterpret_cast<const uint8_t *>(utf8.get_data()), string_len));
		for (uint32_t j = 0; j < pad; j++) {
			_store(out->store_8(0));
		}
		_store(out->store_64(pf.ofs - file_base));
		_store(out->store_64(pf.size));
		_store(out->store_buffer(pf.md5, 16));
		uint32_t flags = 0;
		if (pf.encrypted) {
			flags |= PACK_ENTRY_ENCRYPTED;
		}
		if (pf.removal) {
			flags |= PACK_ENTRY_REMOVAL;
		}
		if (pf.delta) {
			flags |= PACK_ENTRY_DELTA;
		}
		_store(out->store_32(flags));
		if (p_verbose) {
			const int count = files.size();
			print_line(vformat("[%d/%d - %d%%] PCKPacker flush: %s -> %s", i + 1, count, int(float(i + 1) / float(count) * 100.0f), pf.src_path, pf.path));
		}
	}
	if (fae.is_valid()) {
		fae->close();
	}
	file->flush();
	const bool failed = write_failed || (file->get_error() != OK && file->get_error() != ERR_FILE_EOF);
	file = Ref<FileAccess>();
	ERR_FAIL_COND_V_MSG(failed, ERR_FILE_CANT_WRITE, "Can't write the pack: the output is incomplete.");
	return OK;
}

PCKPacker::~PCKPacker() {
	if (file.is_valid()) {
		flush(false);
	}
}

void PCKPacker::_bind_methods() {
	ClassDB::bind_method("pck_start", &PCKPacker::pck_start, 32, String("0000000000000000000000000000000000000000000000000000000000000000"), false);
	ClassDB::bind_method("add_file", &PCKPacker::add_file, false);
	ClassDB::bind_method("add_file_from_buffer", &PCKPacker::add_file_from_buffer, false);
	ClassDB::bind_method("add_file_removal", &PCKPacker::add_file_removal);
	ClassDB::bind_method("flush", &PCKPacker::flush, false);
}
