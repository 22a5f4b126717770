// The header and the three tables of a binary resource file, and the string
// readers every other part of the reader goes through.

#include "core/error/error_macros.h"
#include "core/io/file_access_compressed.h"
#include "core/io/resource_format_binary_reader.h"
#include "core/variant/variant.h"

#include <cstring>

namespace {

// Strings and payloads up to this size are read in one piece; larger ones
// grow by this much as their bytes arrive, because the stream's length
// (a compressed stream's claimed one) can overstate the data behind it.
constexpr uint64_t READ_CHUNK = 1 << 20;

} // namespace

namespace ResourceBinary {

bool is_version_supported(uint32_t p_format_version, uint32_t p_major) {
	return p_format_version <= FORMAT_VERSION && p_major <= ENGINE_VERSION_MAJOR;
}

String version_error_message(const String &p_path, uint32_t p_format_version, uint32_t p_major, uint32_t p_minor) {
	return vformat("File '%s' can't be loaded, as it uses a format version (%d) or engine version (%d.%d) which are not supported by your engine version (%s).",
			p_path, int64_t(p_format_version), int64_t(p_major), int64_t(p_minor), vformat("%d.%d", int64_t(ENGINE_VERSION_MAJOR), int64_t(ENGINE_VERSION_MINOR)));
}

} // namespace ResourceBinary

uint64_t ResourceBinaryReader::_bytes_left() const {
	if (f.is_null()) {
		return 0;
	}
	const uint64_t len = f->get_length();
	const uint64_t pos = f->get_position();
	return pos < len ? len - pos : 0;
}

bool ResourceBinaryReader::_fits(uint64_t p_count, uint64_t p_min_size) const {
	// p_min_size is small, so the division can't lose a fitting count.
	return p_count <= _bytes_left() / (p_min_size ? p_min_size : 1);
}

bool ResourceBinaryReader::_read_bytes(uint64_t p_len) {
	// Text is decoded with 32-bit lengths: longer is corrupt, whatever follows.
	if (f.is_null() || p_len >= FileAccess::MAX_STORED_LENGTH || p_len > _bytes_left()) {
		return false;
	}
	uint64_t done = 0;
	while (done < p_len) {
		const uint64_t step = MIN(p_len - done, READ_CHUNK);
		if (uint64_t(str_buf.size()) < done + step + 1) {
			if (str_buf.resize(int64_t(done + step + 1)) != OK) {
				return false;
			}
		}
		if (f->get_buffer(str_buf.ptrw() + done, step) != step) {
			return false;
		}
		done += step;
	}
	if (str_buf.is_empty()) {
		str_buf.resize(1);
	}
	str_buf.write[int64_t(p_len)] = 0;
	return true;
}

String ResourceBinaryReader::_decode_str_buf(uint64_t p_len) const {
	const char *text = reinterpret_cast<const char *>(str_buf.ptr());
	const void *nul = memchr(text, 0, size_t(p_len));
	const int64_t n = nul ? static_cast<const char *>(nul) - text : int64_t(p_len);
	String s;
	s.parse_utf8(text, int(n));
	return s;
}

void ResourceBinaryReader::_fail_truncated() {
	if (error == OK) {
		error = ERR_FILE_CORRUPT;
		if (!quiet) {
			ERR_PRINT(vformat("Premature end of file (EOF): '%s'.", local_path));
		}
	}
}

void ResourceBinaryReader::_fail_corrupt(const String &p_why) {
	if (error == OK) {
		error = ERR_FILE_CORRUPT;
		if (!quiet) {
			ERR_PRINT(vformat("Corrupt binary resource file '%s': %s", local_path, p_why));
		}
	}
}

bool ResourceBinaryReader::get_unicode_string(String &r_string) {
	const uint32_t len = f.is_valid() ? f->get_32() : 0;
	if (f.is_null() || f->eof_reached() || !_read_bytes(len)) {
		_fail_truncated();
		return false;
	}
	r_string = len ? _decode_str_buf(len) : String();
	return true;
}

bool ResourceBinaryReader::get_string_ref(String &r_string) {
	const uint32_t id = f.is_valid() ? f->get_32() : 0;
	if (f.is_null() || f->eof_reached()) {
		_fail_truncated();
		return false;
	}
	if (id & 0x80000000) {
		const uint32_t len = id & 0x7FFFFFFF;
		if (!_read_bytes(len)) {
			_fail_truncated();
			return false;
		}
		r_string = len ? _decode_str_buf(len) : String();
		return true;
	}
	if (id >= uint32_t(string_map.size())) {
		_fail_corrupt(vformat("string table index %d is outside the table of %d names.", int64_t(id), int64_t(string_map.size())));
		return false;
	}
	r_string = string_map[id];
	return true;
}

bool ResourceBinaryReader::_get_uid_path(int64_t p_uid, String &r_path) const {
	return false;
}

String ResourceBinaryReader::_uid_text(int64_t p_uid) const {
	return itos(p_uid);
}

bool ResourceBinaryReader::_open_to_versions(Ref<FileAccess> p_f, uint32_t &r_major, uint32_t &r_minor, bool p_report) {
	error = OK;
	f = p_f;
	if (f.is_null()) {
		error = ERR_FILE_CANT_OPEN;
		return false;
	}
	uint8_t header[4] = {};
	f->get_buffer(header, 4);
	if (memcmp(header, "RSCC", 4) == 0) {
		Ref<FileAccessCompressed> fac;
		fac.instantiate();
		const Error err = fac->open_after_magic(f);
		if (err != OK) {
			error = err;
			f = Ref<FileAccess>();
			if (p_report) {
				ERR_PRINT(vformat("Failed to open binary resource file: '%s'.", local_path));
			}
			return false;
		}
		f = fac;
	} else if (memcmp(header, "RSRC", 4) != 0) {
		error = ERR_FILE_UNRECOGNIZED;
		f = Ref<FileAccess>();
		if (p_report) {
			ERR_PRINT(vformat("Unrecognized binary resource file: '%s'.", local_path));
		}
		return false;
	}

	// The byte-order word and the real64 word are little-endian in every file.
	const bool big_endian = f->get_32() != 0;
	f->get_32();
	f->set_big_endian(big_endian);
	r_major = f->get_32();
	r_minor = f->get_32();
	ver_format = f->get_32();
	if (f->eof_reached()) {
		if (p_report) {
			_fail_truncated();
		} else {
			error = ERR_FILE_CORRUPT;
		}
		f = Ref<FileAccess>();
		return false;
	}
	return true;
}

void ResourceBinaryReader::open(Ref<FileAccess> p_f, bool p_no_resources, bool p_keep_uuid_paths) {
	uint32_t major = 0;
	uint32_t minor = 0;
	if (!_open_to_versions(p_f, major, minor, true)) {
		return;
	}
	if (!ResourceBinary::is_version_supported(ver_format, major)) {
		// Stays OK: the load that follows finds empty tables.
		f = Ref<FileAccess>();
		ERR_PRINT(ResourceBinary::version_error_message(local_path, ver_format, major, minor));
		return;
	}

	if (!get_unicode_string(type)) {
		f = Ref<FileAccess>();
		return;
	}
	importmd_ofs = f->get_64();
	const uint32_t flags = f->get_32();
	using_named_scene_ids = flags & HEADER_FLAG_NAMED_SCENE_IDS;
	using_uids = flags & HEADER_FLAG_UIDS;
	f->real_is_double = (flags & HEADER_FLAG_REAL_IS_DOUBLE) != 0;
	const uint64_t stored_uid = f->get_64();
	uid = using_uids ? int64_t(stored_uid) : -1;
	if ((flags & HEADER_FLAG_HAS_SCRIPT_CLASS) && !get_unicode_string(script_class)) {
		f = Ref<FileAccess>();
		return;
	}
	for (uint32_t i = 0; i < ResourceBinary::RESERVED_FIELDS; i++) {
		f->get_32();
	}
	if (f->eof_reached()) {
		_fail_truncated();
		f = Ref<FileAccess>();
		return;
	}
	if (p_no_resources) {
		return;
	}

	// Each table's count is checked against the smallest size of its entries
	// before anything is sized from it.
	const uint32_t string_count = f->get_32();
	if (f->eof_reached() || !_fits(string_count, 4)) {
		_fail_truncated();
		f = Ref<FileAccess>();
		return;
	}
	string_map.resize(int64_t(string_count));
	for (uint32_t i = 0; i < string_count; i++) {
		String s;
		if (!get_unicode_string(s)) {
			f = Ref<FileAccess>();
			return;
		}
		string_map.write[int64_t(i)] = s;
	}

	const uint32_t ext_count = f->get_32();
	if (f->eof_reached() || !_fits(ext_count, using_uids ? 16 : 8)) {
		_fail_truncated();
		f = Ref<FileAccess>();
		return;
	}
	for (uint32_t i = 0; i < ext_count; i++) {
		ExternalEntry er;
		if (!get_unicode_string(er.type) || !get_unicode_string(er.path)) {
			f = Ref<FileAccess>();
			return;
		}
		er.uid = using_uids ? int64_t(f->get_64()) : -1;
		if (!p_keep_uuid_paths && er.uid != -1) {
			String uid_path;
			if (_get_uid_path(er.uid, uid_path)) {
				er.path = uid_path;
			} else {
				WARN_PRINT(vformat("'%s': In external resource #%d, invalid UID: '%s' - using text path instead: '%s'.", res_path, int64_t(i), _uid_text(er.uid), er.path));
			}
		}
		external_resources.push_back(er);
	}

	const uint32_t int_count = f->get_32();
	if (f->eof_reached() || !_fits(int_count, 12)) {
		_fail_truncated();
		f = Ref<FileAccess>();
		return;
	}
	for (uint32_t i = 0; i < int_count; i++) {
		InternalEntry ir;
		if (!get_unicode_string(ir.path)) {
			f = Ref<FileAccess>();
			return;
		}
		ir.offset = f->get_64();
		internal_resources.push_back(ir);
	}

	if (f->eof_reached()) {
		_fail_truncated();
		f = Ref<FileAccess>();
	}
}

String ResourceBinaryReader::recognize(Ref<FileAccess> p_f) {
	uint32_t major = 0;
	uint32_t minor = 0;
	if (!_open_to_versions(p_f, major, minor, false)) {
		return String();
	}
	if (!ResourceBinary::is_version_supported(ver_format, major)) {
		f = Ref<FileAccess>();
		return String();
	}
	String result;
	// A query answers quietly: no report, just nothing recognised.
	quiet = true;
	const bool read = get_unicode_string(result);
	quiet = false;
	return read ? result : String();
}

String ResourceBinaryReader::recognize_script_class(Ref<FileAccess> p_f) {
	uint32_t major = 0;
	uint32_t minor = 0;
	if (!_open_to_versions(p_f, major, minor, false)) {
		return String();
	}
	if (!ResourceBinary::is_version_supported(ver_format, major)) {
		f = Ref<FileAccess>();
		return String();
	}
	quiet = true;
	String discarded;
	String result;
	bool read = get_unicode_string(discarded);
	if (read) {
		f->get_64();
		const uint32_t flags = f->get_32();
		f->get_64();
		read = (flags & HEADER_FLAG_HAS_SCRIPT_CLASS) && get_unicode_string(result);
	}
	quiet = false;
	return read ? result : String();
}
