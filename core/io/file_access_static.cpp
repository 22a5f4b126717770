// Whole-file helpers, digests and path queries of FileAccess. A path that a
// mounted pack holds (file or folder) is answered from the pack and never
// reaches the operating system.

#include "core/crypto/crypto_core.h"
#include "core/error/error_macros.h"
#include "core/io/file_access.h"
#include "core/io/file_access_pack.h"
#include "core/variant/variant.h"

namespace {

bool is_pack_path(const String &p_path) {
	PackedData *pd = PackedData::get_singleton();
	if (!pd || pd->is_disabled()) {
		return false;
	}
	return pd->has_path(p_path) || pd->has_directory(p_path);
}

} // namespace

Vector<uint8_t> FileAccess::get_file_as_bytes(const String &p_path, Error *r_error) {
	Ref<FileAccess> f = open(p_path, READ, r_error);
	if (f.is_null()) {
		if (!r_error) {
			ERR_FAIL_V_MSG(Vector<uint8_t>(), vformat("Can't open file from path '%s'.", p_path));
		}
		return Vector<uint8_t>();
	}
	// get_buffer caps the allocation by what is really there and shrinks to
	// the bytes read, so a stated length never hands out unread memory.
	return f->get_buffer(int64_t(MIN(f->get_length(), uint64_t(INT64_MAX))));
}

String FileAccess::get_file_as_string(const String &p_path, Error *r_error) {
	Error err = OK;
	const Vector<uint8_t> bytes = get_file_as_bytes(p_path, &err);
	if (r_error) {
		*r_error = err;
		if (err != OK) {
			return String();
		}
	} else if (err != OK) {
		ERR_FAIL_V_MSG(String(), vformat("Can't get file as string from path '%s'.", p_path));
	}
	const uint8_t *p = bytes.ptr();
	int64_t n = bytes.size();
	if (n >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF) {
		p += 3;
		n -= 3;
	}
	String s;
	if (n > 0) {
		s.parse_utf8(reinterpret_cast<const char *>(p), int(n));
	}
	return s;
}

template <typename Ctx, int SIZE>
static bool digest_file(Ctx &p_ctx, const Ref<FileAccess> &p_file) {
	uint8_t step[32768];
	while (true) {
		const uint64_t n = p_file->get_buffer(step, sizeof(step));
		if (n == 0 || n == uint64_t(-1)) {
			break;
		}
		p_ctx.update(step, n);
		if (n < 4096) {
			break;
		}
	}
	return true;
}

String FileAccess::get_md5(const String &p_file) {
	Ref<FileAccess> f = open(p_file, READ);
	if (f.is_null()) {
		return String();
	}
	CryptoCore::MD5Context ctx;
	ctx.start();
	digest_file<CryptoCore::MD5Context, 16>(ctx, f);
	unsigned char hash[16];
	ctx.finish(hash);
	return String::hex_encode_buffer(hash, 16);
}

String FileAccess::get_sha256(const String &p_file) {
	Ref<FileAccess> f = open(p_file, READ);
	if (f.is_null()) {
		return String();
	}
	CryptoCore::SHA256Context ctx;
	ctx.start();
	digest_file<CryptoCore::SHA256Context, 32>(ctx, f);
	unsigned char hash[32];
	ctx.finish(hash);
	return String::hex_encode_buffer(hash, 32);
}

String FileAccess::get_multiple_md5(const Vector<String> &p_file) {
	CryptoCore::MD5Context ctx;
	ctx.start();
	for (const String &path : p_file) {
		Ref<FileAccess> f = open(path, READ);
		ERR_CONTINUE(f.is_null());
		digest_file<CryptoCore::MD5Context, 16>(ctx, f);
	}
	unsigned char hash[16];
	ctx.finish(hash);
	return String::hex_encode_buffer(hash, 16);
}

// One path query: pack paths answer m_pack, a path no implementation serves
// reports and answers m_fail, the rest ask the implementation.
#define FILE_PATH_QUERY(m_pack, m_fail, m_call)                                                       \
	if (is_pack_path(p_file)) {                                                                       \
		return m_pack;                                                                                \
	}                                                                                                 \
	Ref<FileAccess> fa = create_for_path(p_file);                                                     \
	ERR_FAIL_COND_V_MSG(fa.is_null(), m_fail, vformat("Cannot create FileAccess for path '%s'.", p_file)); \
	return fa->m_call;

uint64_t FileAccess::get_modified_time(const String &p_file) {
	FILE_PATH_QUERY(0, 0, _get_modified_time(p_file));
}

uint64_t FileAccess::get_access_time(const String &p_file) {
	FILE_PATH_QUERY(0, 0, _get_access_time(p_file));
}

int64_t FileAccess::get_size(const String &p_file) {
	PackedData *pd = PackedData::get_singleton();
	if (is_pack_path(p_file)) {
		const PackedData::PackedFile *entry = pd->get_entry(p_file);
		return (entry && entry->offset != 0) ? int64_t(entry->size) : -1;
	}
	Ref<FileAccess> fa = create_for_path(p_file);
	ERR_FAIL_COND_V_MSG(fa.is_null(), -1, "Cannot create FileAccess for path '" + p_file + "'.");
	return fa->_get_size(p_file);
}

uint32_t FileAccess::get_unix_permissions(const String &p_file) {
	FILE_PATH_QUERY(0, 0, _get_unix_permissions(p_file));
}

Error FileAccess::set_unix_permissions(const String &p_file, uint32_t p_permissions) {
	FILE_PATH_QUERY(ERR_UNAVAILABLE, ERR_CANT_CREATE, _set_unix_permissions(p_file, p_permissions));
}

bool FileAccess::get_hidden_attribute(const String &p_file) {
	FILE_PATH_QUERY(false, false, _get_hidden_attribute(p_file));
}

Error FileAccess::set_hidden_attribute(const String &p_file, bool p_hidden) {
	FILE_PATH_QUERY(ERR_UNAVAILABLE, ERR_CANT_CREATE, _set_hidden_attribute(p_file, p_hidden));
}

bool FileAccess::get_read_only_attribute(const String &p_file) {
	FILE_PATH_QUERY(false, false, _get_read_only_attribute(p_file));
}

Error FileAccess::set_read_only_attribute(const String &p_file, bool p_ro) {
	FILE_PATH_QUERY(ERR_UNAVAILABLE, ERR_CANT_CREATE, _set_read_only_attribute(p_file, p_ro));
}

PackedByteArray FileAccess::get_extended_attribute(const String &p_file, const String &p_attribute_name) {
	FILE_PATH_QUERY(PackedByteArray(), PackedByteArray(), _get_extended_attribute(p_file, p_attribute_name));
}

String FileAccess::get_extended_attribute_string(const String &p_file, const String &p_attribute_name) {
	const PackedByteArray data = get_extended_attribute(p_file, p_attribute_name);
	// Text attributes are stored with their terminating zero byte.
	int64_t n = data.size();
	while (n > 0 && data[n - 1] == 0) {
		n--;
	}
	String s;
	if (n > 0) {
		s.parse_utf8(reinterpret_cast<const char *>(data.ptr()), int(n));
	}
	return s;
}

Error FileAccess::set_extended_attribute(const String &p_file, const String &p_attribute_name, const PackedByteArray &p_data) {
	FILE_PATH_QUERY(ERR_UNAVAILABLE, ERR_CANT_CREATE, _set_extended_attribute(p_file, p_attribute_name, p_data));
}

Error FileAccess::set_extended_attribute_string(const String &p_file, const String &p_attribute_name, const String &p_data) {
	PackedByteArray data;
	if (!p_data.is_empty()) {
		const CharString cs = p_data.utf8();
		data.resize(cs.length() + 1);
		memcpy(data.ptrw(), cs.get_data(), size_t(cs.length() + 1));
	}
	return set_extended_attribute(p_file, p_attribute_name, data);
}

Error FileAccess::remove_extended_attribute(const String &p_file, const String &p_attribute_name) {
	FILE_PATH_QUERY(ERR_UNAVAILABLE, ERR_CANT_CREATE, _remove_extended_attribute(p_file, p_attribute_name));
}

PackedStringArray FileAccess::get_extended_attributes_list(const String &p_file) {
	FILE_PATH_QUERY(PackedStringArray(), PackedStringArray(), _get_extended_attributes_list(p_file));
}

#undef FILE_PATH_QUERY
