// The script-visible face of FileAccess: bound methods, the big_endian
// property and the constant groups. Script-facing opens store their error as
// the calling thread's last open error.

#include "core/io/file_access.h"
#include "core/io/file_access_compressed.h"
#include "core/io/file_access_encrypted.h"
#include "core/object/class_db.h"
#include "core/variant/variant.h"

Variant FileAccess::_open_bind(const String &p_path, ModeFlags p_mode) {
	Error err = OK;
	Ref<FileAccess> f = open(p_path, int(p_mode) & ~SKIP_PACK, &err);
	set_open_error(err);
	return err == OK ? Variant(f.ptr()) : Variant();
}

Variant FileAccess::_create_temp_bind(int p_mode, const String &p_prefix, const String &p_extension, bool p_keep) {
	Error err = OK;
	Ref<FileAccess> f = create_temp(p_mode, p_prefix, p_extension, p_keep, &err);
	set_open_error(err);
	return err == OK ? Variant(f.ptr()) : Variant();
}

PackedByteArray FileAccess::_get_file_as_bytes_bind(const String &p_path) {
	Error err = OK;
	PackedByteArray data = get_file_as_bytes(p_path, &err);
	set_open_error(err);
	return data;
}

String FileAccess::_get_file_as_string_bind(const String &p_path) {
	Error err = OK;
	String text = get_file_as_string(p_path, &err);
	set_open_error(err);
	return text;
}

// WRITE_READ truncates the file on open: reading that back would give
// nothing, so every mode with the write bit writes the encrypted stream.
// READ_WRITE does not truncate, and keeps the read mode it always had.
static FileAccessEncrypted::EncryptedMode encrypted_mode_for(int p_mode_flags) {
	return (p_mode_flags == FileAccess::WRITE || p_mode_flags == FileAccess::WRITE_READ) ? FileAccessEncrypted::ENCRYPTED_MODE_WRITE : FileAccessEncrypted::ENCRYPTED_MODE_READ;
}

Ref<FileAccess> FileAccess::open_encrypted(const String &p_path, int p_mode_flags, const Vector<uint8_t> &p_key, const Vector<uint8_t> &p_iv, Error *r_error) {
	Error err = OK;
	Ref<FileAccess> f = open(p_path, p_mode_flags, &err);
	if (err == OK) {
		Ref<FileAccessEncrypted> fae(memnew(FileAccessEncrypted));
		err = fae->open_and_parse(f, p_key, encrypted_mode_for(p_mode_flags), true, p_iv);
		if (err == OK) {
			f = fae;
		}
	}
	if (r_error) {
		*r_error = err;
	}
	return err == OK ? f : Ref<FileAccess>();
}

Ref<FileAccess> FileAccess::open_encrypted_with_pass(const String &p_path, int p_mode_flags, const String &p_pass, Error *r_error) {
	Error err = OK;
	Ref<FileAccess> f = open(p_path, p_mode_flags, &err);
	if (err == OK) {
		Ref<FileAccessEncrypted> fae(memnew(FileAccessEncrypted));
		err = fae->open_and_parse_password(f, p_pass, encrypted_mode_for(p_mode_flags));
		if (err == OK) {
			f = fae;
		}
	}
	if (r_error) {
		*r_error = err;
	}
	return err == OK ? f : Ref<FileAccess>();
}

Variant FileAccess::_open_encrypted_bind(const String &p_path, ModeFlags p_mode, const Vector<uint8_t> &p_key, const Vector<uint8_t> &p_iv) {
	Error err = OK;
	Ref<FileAccess> f = open_encrypted(p_path, int(p_mode), p_key, p_iv, &err);
	set_open_error(err);
	return err == OK ? Variant(f.ptr()) : Variant();
}

Variant FileAccess::_open_encrypted_pass_bind(const String &p_path, ModeFlags p_mode, const String &p_pass) {
	Error err = OK;
	Ref<FileAccess> f = open_encrypted_with_pass(p_path, int(p_mode), p_pass, &err);
	set_open_error(err);
	return err == OK ? Variant(f.ptr()) : Variant();
}

Ref<FileAccess> FileAccess::open_compressed(const String &p_path, int p_mode_flags, CompressionMode p_compress_mode, Error *r_error) {
	Ref<FileAccessCompressed> fac(memnew(FileAccessCompressed));
	fac->set_format("GCPF", int32_t(p_compress_mode), 4096);
	const Error err = fac->open_internal(p_path, p_mode_flags);
	if (r_error) {
		*r_error = err;
	}
	return err == OK ? Ref<FileAccess>(fac) : Ref<FileAccess>();
}

Variant FileAccess::_open_compressed_bind(const String &p_path, ModeFlags p_mode, CompressionMode p_compress_mode) {
	Error err = OK;
	Ref<FileAccess> f = open_compressed(p_path, int(p_mode), p_compress_mode, &err);
	set_open_error(err);
	return err == OK ? Variant(f.ptr()) : Variant();
}

Error FileAccess::_get_open_error_bind() {
	return get_open_error();
}

String FileAccess::_get_as_text_compat(bool p_skip_cr) const {
	const String text = get_as_text();
	return p_skip_cr ? text.replace("\r", "") : text;
}

void FileAccess::_bind_methods() {
	const StringName cls = get_class_static();
	ClassDB::bind_static_method(cls, "open", &FileAccess::_open_bind);
	ClassDB::bind_static_method(cls, "open_encrypted", &FileAccess::_open_encrypted_bind, Vector<uint8_t>());
	ClassDB::bind_static_method(cls, "open_encrypted_with_pass", &FileAccess::_open_encrypted_pass_bind);
	ClassDB::bind_static_method(cls, "open_compressed", &FileAccess::_open_compressed_bind, COMPRESSION_FASTLZ);
	ClassDB::bind_static_method(cls, "get_open_error", &FileAccess::_get_open_error_bind);
	ClassDB::bind_static_method(cls, "create_temp", &FileAccess::_create_temp_bind, String(), String(), false);
	ClassDB::bind_static_method(cls, "get_file_as_bytes", &FileAccess::_get_file_as_bytes_bind);
	ClassDB::bind_static_method(cls, "get_file_as_string", &FileAccess::_get_file_as_string_bind);

	ClassDB::bind_method("resize", &FileAccess::resize);
	ClassDB::bind_method("flush", &FileAccess::flush);
	ClassDB::bind_method("get_path", &FileAccess::get_path);
	ClassDB::bind_method("get_path_absolute", &FileAccess::get_path_absolute);
	ClassDB::bind_method("is_open", &FileAccess::is_open);
	ClassDB::bind_method("seek", &FileAccess::seek);
	ClassDB::bind_method("seek_end", &FileAccess::seek_end, int64_t(0));
	ClassDB::bind_method("get_position", &FileAccess::get_position);
	ClassDB::bind_method("get_length", &FileAccess::get_length);
	ClassDB::bind_method("eof_reached", &FileAccess::eof_reached);
	ClassDB::bind_method("get_8", &FileAccess::get_8);
	ClassDB::bind_method("get_16", &FileAccess::get_16);
	ClassDB::bind_method("get_32", &FileAccess::get_32);
	ClassDB::bind_method("get_64", &FileAccess::get_64);
	ClassDB::bind_method("get_half", &FileAccess::get_half);
	ClassDB::bind_method("get_float", &FileAccess::get_float);
	ClassDB::bind_method("get_double", &FileAccess::get_double);
	ClassDB::bind_method("get_real", &FileAccess::get_real);
	ClassDB::bind_method("get_buffer", static_cast<PackedByteArray (FileAccess::*)(int64_t) const>(&FileAccess::get_buffer));
	ClassDB::bind_method("get_line", &FileAccess::get_line);
	ClassDB::bind_method("get_csv_line", &FileAccess::get_csv_line, String(","));
	ClassDB::bind_method("get_as_text", &FileAccess::get_as_text);
	ClassDB::bind_static_method(cls, "get_md5", &FileAccess::get_md5);
	ClassDB::bind_static_method(cls, "get_sha256", &FileAccess::get_sha256);
	ClassDB::bind_method("is_big_endian", &FileAccess::is_big_endian);
	ClassDB::bind_method("set_big_endian", &FileAccess::set_big_endian);
	ClassDB::bind_method("get_error", &FileAccess::get_error);
	ClassDB::bind_method("get_var", &FileAccess::get_var, false);
	ClassDB::bind_method("store_8", &FileAccess::store_8);
	ClassDB::bind_method("store_16", &FileAccess::store_16);
	ClassDB::bind_method("store_32", &FileAccess::store_32);
	ClassDB::bind_method("store_64", &FileAccess::store_64);
	ClassDB::bind_method("store_half", &FileAccess::store_half);
	ClassDB::bind_method("store_float", &FileAccess::store_float);
	ClassDB::bind_method("store_double", &FileAccess::store_double);
	ClassDB::bind_method("store_real", &FileAccess::store_real);
	ClassDB::bind_method("store_buffer", static_cast<bool (FileAccess::*)(const PackedByteArray &)>(&FileAccess::store_buffer));
	ClassDB::bind_method("store_line", &FileAccess::store_line);
	ClassDB::bind_method("store_csv_line", &FileAccess::store_csv_line, String(","));
	ClassDB::bind_method("store_string", &FileAccess::store_string);
	ClassDB::bind_method("store_var", &FileAccess::store_var, false);
	ClassDB::bind_method("store_pascal_string", &FileAccess::store_pascal_string);
	ClassDB::bind_method("get_pascal_string", &FileAccess::get_pascal_string);
	ClassDB::bind_method("close", &FileAccess::close);
	ClassDB::bind_static_method(cls, "file_exists", &FileAccess::exists);
	ClassDB::bind_static_method(cls, "get_modified_time", &FileAccess::get_modified_time);
	ClassDB::bind_static_method(cls, "get_access_time", &FileAccess::get_access_time);
	ClassDB::bind_static_method(cls, "get_size", &FileAccess::get_size);
	ClassDB::bind_static_method(cls, "get_unix_permissions", &FileAccess::get_unix_permissions);
	ClassDB::bind_static_method(cls, "set_unix_permissions", &FileAccess::set_unix_permissions);
	ClassDB::bind_static_method(cls, "get_hidden_attribute", &FileAccess::get_hidden_attribute);
	ClassDB::bind_static_method(cls, "set_hidden_attribute", &FileAccess::set_hidden_attribute);
	ClassDB::bind_static_method(cls, "set_read_only_attribute", &FileAccess::set_read_only_attribute);
	ClassDB::bind_static_method(cls, "get_read_only_attribute", &FileAccess::get_read_only_attribute);
	ClassDB::bind_static_method(cls, "get_extended_attribute", &FileAccess::get_extended_attribute);
	ClassDB::bind_static_method(cls, "get_extended_attribute_string", &FileAccess::get_extended_attribute_string);
	ClassDB::bind_static_method(cls, "set_extended_attribute", &FileAccess::set_extended_attribute);
	ClassDB::bind_static_method(cls, "set_extended_attribute_string", &FileAccess::set_extended_attribute_string);
	ClassDB::bind_static_method(cls, "remove_extended_attribute", &FileAccess::remove_extended_attribute);
	ClassDB::bind_static_method(cls, "get_extended_attributes_list", &FileAccess::get_extended_attributes_list);

	ADD_PROPERTY(PropertyInfo(Variant::BOOL, "big_endian"), "set_big_endian", "is_big_endian");

	BIND_ENUM_CONSTANT(ModeFlags, READ);
	BIND_ENUM_CONSTANT(ModeFlags, WRITE);
	BIND_ENUM_CONSTANT(ModeFlags, READ_WRITE);
	BIND_ENUM_CONSTANT(ModeFlags, WRITE_READ);

	BIND_ENUM_CONSTANT(CompressionMode, COMPRESSION_FASTLZ);
	BIND_ENUM_CONSTANT(CompressionMode, COMPRESSION_DEFLATE);
	BIND_ENUM_CONSTANT(CompressionMode, COMPRESSION_ZSTD);
	BIND_ENUM_CONSTANT(CompressionMode, COMPRESSION_GZIP);
	BIND_ENUM_CONSTANT(CompressionMode, COMPRESSION_BROTLI);

	BIND_BITFIELD_FLAG(UnixPermissionFlags, UNIX_READ_OWNER);
	BIND_BITFIELD_FLAG(UnixPermissionFlags, UNIX_WRITE_OWNER);
	BIND_BITFIELD_FLAG(UnixPermissionFlags, UNIX_EXECUTE_OWNER);
	BIND_BITFIELD_FLAG(UnixPermissionFlags, UNIX_READ_GROUP);
	BIND_BITFIELD_FLAG(UnixPermissionFlags, UNIX_WRITE_GROUP);
	BIND_BITFIELD_FLAG(UnixPermissionFlags, UNIX_EXECUTE_GROUP);
	BIND_BITFIELD_FLAG(UnixPermissionFlags, UNIX_READ_OTHER);
	BIND_BITFIELD_FLAG(UnixPermissionFlags, UNIX_WRITE_OTHER);
	BIND_BITFIELD_FLAG(UnixPermissionFlags, UNIX_EXECUTE_OTHER);
	BIND_BITFIELD_FLAG(UnixPermissionFlags, UNIX_SET_USER_ID);
	BIND_BITFIELD_FLAG(UnixPermissionFlags, UNIX_SET_GROUP_ID);
	BIND_BITFIELD_FLAG(UnixPermissionFlags, UNIX_RESTRICTED_DELETE);

	ClassDB::bind_compatibility_method("get_as_text", &FileAccess::_get_as_text_compat, false);
}
