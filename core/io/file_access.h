#pragma once

// The one interface through which the engine reads and writes byte streams:
// operating-system files, entries of mounted packs, in-memory files, pipes.
// Callers ask open() for a path and a mode and get a reference-counted object;
// the path's prefix picks the implementation, and mounted packs answer reads
// of their entries before the file system is asked. Implementations supply raw
// byte transfer and positioning; the typed, endian-aware reads and writes are
// built here on top of those (file_access_typed.cpp).

#include "core/error/error_list.h"
#include "core/object/ref_counted.h"
#include "core/string/ustring.h"
#include "core/templates/vector.h"

class Variant;

class FileAccess : public RefCounted {
	VXCLASS(FileAccess, RefCounted);

public:
	enum AccessType : int32_t {
		ACCESS_RESOURCES,
		ACCESS_USERDATA,
		ACCESS_FILESYSTEM,
		ACCESS_PIPE,
		ACCESS_MAX,
	};

	enum ModeFlags : int32_t {
		READ = 1,
		WRITE = 2,
		READ_WRITE = 3,
		WRITE_READ = 7,
		SKIP_PACK = 16,
	};

	enum CompressionMode : int32_t {
		COMPRESSION_FASTLZ = 0,
		COMPRESSION_DEFLATE = 1,
		COMPRESSION_ZSTD = 2,
		COMPRESSION_GZIP = 3,
		COMPRESSION_BROTLI = 4,
	};

	enum UnixPermissionFlags : int32_t {
		UNIX_EXECUTE_OTHER = 1,
		UNIX_WRITE_OTHER = 2,
		UNIX_READ_OTHER = 4,
		UNIX_EXECUTE_GROUP = 8,
		UNIX_WRITE_GROUP = 16,
		UNIX_READ_GROUP = 32,
		UNIX_EXECUTE_OWNER = 64,
		UNIX_WRITE_OWNER = 128,
		UNIX_READ_OWNER = 256,
		UNIX_RESTRICTED_DELETE = 512,
		UNIX_SET_GROUP_ID = 1024,
		UNIX_SET_USER_ID = 2048,
	};

	typedef Ref<FileAccess> (*CreateFunc)();
	// Called with the target when a save-and-swap could not replace it.
	typedef void (*CloseFailNotify)(const String &p_target);

private:
	bool big_endian = false;
	AccessType access_type = ACCESS_FILESYSTEM;
	bool is_temp_file = false;
	bool temp_keep_after_use = false;
	String temp_path;

	static inline CreateFunc create_func[ACCESS_MAX] = {};
	static inline bool save_and_swap = false;
	static inline CloseFailNotify close_fail_notify = nullptr;

	// Script-facing forms (file_access_bind.cpp).
	static Variant _open_bind(const String &p_path, ModeFlags p_mode);
	static Variant _create_temp_bind(int p_mode, const String &p_prefix, const String &p_extension, bool p_keep);
	static PackedByteArray _get_file_as_bytes_bind(const String &p_path);
	static String _get_file_as_string_bind(const String &p_path);
	static Error _get_open_error_bind();
	static Variant _open_encrypted_bind(const String &p_path, ModeFlags p_mode, const Vector<uint8_t> &p_key, const Vector<uint8_t> &p_iv);
	static Variant _open_encrypted_pass_bind(const String &p_path, ModeFlags p_mode, const String &p_pass);
	static Variant _open_compressed_bind(const String &p_path, ModeFlags p_mode, CompressionMode p_compress_mode);
	String _get_as_text_compat(bool p_skip_cr) const;

protected:
	static void _bind_methods();

public:
	bool real_is_double = false;

	// Path attributes, answered by the implementation serving the path.
	virtual uint32_t _get_unix_permissions(const String &p_file) = 0;
	virtual Error _set_unix_permissions(const String &p_file, uint32_t p_permissions) = 0;
	virtual bool _get_hidden_attribute(const String &p_file) = 0;
	virtual Error _set_hidden_attribute(const String &p_file, bool p_hidden) = 0;
	virtual bool _get_read_only_attribute(const String &p_file) = 0;
	virtual Error _set_read_only_attribute(const String &p_file, bool p_ro) = 0;
	virtual Vector<uint8_t> _get_extended_attribute(const String &p_file, const String &p_attribute_name) { return Vector<uint8_t>(); }
	virtual Error _set_extended_attribute(const String &p_file, const String &p_attribute_name, const Vector<uint8_t> &p_data) { return ERR_UNAVAILABLE; }
	virtual Error _remove_extended_attribute(const String &p_file, const String &p_attribute_name) { return ERR_UNAVAILABLE; }
	virtual PackedStringArray _get_extended_attributes_list(const String &p_file) { return PackedStringArray(); }

	virtual String fix_path(const String &p_path) const;
	virtual Error open_internal(const String &p_path, int p_mode_flags) = 0;
	virtual uint64_t _get_modified_time(const String &p_file) = 0;
	virtual uint64_t _get_access_time(const String &p_file) = 0;
	virtual int64_t _get_size(const String &p_file) = 0;
	virtual void _set_access_type(AccessType p_access) { access_type = p_access; }

	virtual bool is_open() const = 0;
	virtual String get_path() const { return String(); }
	virtual String get_path_absolute() const { return String(); }

	virtual void seek(uint64_t p_position) = 0;
	virtual void seek_end(int64_t p_position = 0) = 0;
	virtual uint64_t get_position() const = 0;
	virtual uint64_t get_length() const = 0;
	virtual bool eof_reached() const = 0;

	virtual uint8_t get_8() const;
	virtual uint16_t get_16() const;
	virtual uint32_t get_32() const;
	virtual uint64_t get_64() const;
	virtual float get_half() const;
	virtual float get_float() const;
	virtual double get_double() const;
	virtual float get_real() const;

	// Reads up to p_length bytes; the count read, or uint64_t(-1) when the
	// stream can't be read at all.
	virtual uint64_t get_buffer(uint8_t *p_dst, uint64_t p_length) const = 0;
	virtual String get_line() const;
	virtual String get_token() const;
	virtual PackedStringArray get_csv_line(const String &p_delim = ",") const;
	virtual String get_as_utf8_string() const;

	virtual void set_big_endian(bool p_big_endian) { big_endian = p_big_endian; }
	bool is_big_endian() const { return big_endian; }

	virtual Error get_error() const = 0;
	virtual Error resize(int64_t p_length) = 0;
	virtual void flush() = 0;

	virtual bool store_8(uint8_t p_dest);
	virtual bool store_16(uint16_t p_dest);
	virtual bool store_32(uint32_t p_dest);
	virtual bool store_64(uint64_t p_dest);
	virtual bool store_half(float p_dest);
	virtual bool store_float(float p_dest);
	virtual bool store_double(double p_dest);
	virtual bool store_real(float p_real);

	virtual bool store_string(const String &p_string);
	virtual bool store_line(const String &p_line);
	virtual bool store_csv_line(const PackedStringArray &p_values, const String &p_delim = ",");
	virtual bool store_pascal_string(const String &p_string);
	virtual String get_pascal_string();

	virtual bool store_buffer(const uint8_t *p_src, uint64_t p_length) = 0;

	virtual void close() = 0;
	virtual bool file_exists(const String &p_name) = 0;
	virtual Error reopen(const String &p_path, int p_mode_flags) { return open_internal(p_path, p_mode_flags); }

	// Script-facing vector and value forms, usable by engine callers too.
	PackedByteArray get_buffer(int64_t p_length) const;
	bool store_buffer(const PackedByteArray &p_buffer);
	Variant get_var(bool p_allow_objects = false) const;
	bool store_var(const Variant &p_var, bool p_full_objects = false);
	String get_as_text() const;

	AccessType get_access_type() const { return access_type; }

	// Largest value length get_var() accepts, and the limit of any single
	// allocation sized from a stored length (text, values).
	static constexpr uint64_t MAX_STORED_LENGTH = uint64_t(1) << 31;

	static Ref<FileAccess> create(AccessType p_access);
	static Ref<FileAccess> create_for_path(const String &p_path);
	static CreateFunc get_create_func(AccessType p_access);
	static void make_default(AccessType p_access, CreateFunc p_func);

	static Ref<FileAccess> open(const String &p_path, int p_mode_flags, Error *r_error = nullptr);
	static bool exists(const String &p_name);
	static Ref<FileAccess> create_temp(int p_mode_flags, const String &p_prefix = "", const String &p_extension = "", bool p_keep = false, Error *r_error = nullptr);
	static Error get_open_error();
	// An encrypted file ("VXEC" form) over p_path, with a 32-byte key or a
	// password. Every mode that writes (WRITE_READ and READ_WRITE included)
	// opens the encrypted stream for writing: reading back a stream that
	// opening has just truncated would only lose its data.
	static Ref<FileAccess> open_encrypted(const String &p_path, int p_mode_flags, const Vector<uint8_t> &p_key, const Vector<uint8_t> &p_iv = Vector<uint8_t>(), Error *r_error = nullptr);
	static Ref<FileAccess> open_encrypted_with_pass(const String &p_path, int p_mode_flags, const String &p_pass, Error *r_error = nullptr);
	// A block-compressed file ("GCPF", 4096-byte blocks) over p_path.
	static Ref<FileAccess> open_compressed(const String &p_path, int p_mode_flags, CompressionMode p_compress_mode, Error *r_error = nullptr);
	static void set_open_error(Error p_error);

	// Save-and-swap: writes go to a temporary file that replaces the target
	// on close, on systems whose accessors support it. Off at start.
	static void set_save_and_swap(bool p_enable) { save_and_swap = p_enable; }
	static bool is_save_and_swap_enabled() { return save_and_swap; }
	static void set_close_fail_notify(CloseFailNotify p_notify) { close_fail_notify = p_notify; }
	static CloseFailNotify get_close_fail_notify() { return close_fail_notify; }

	// Whole-file helpers and path queries (file_access_static.cpp).
	static Vector<uint8_t> get_file_as_bytes(const String &p_path, Error *r_error = nullptr);
	static String get_file_as_string(const String &p_path, Error *r_error = nullptr);
	static String get_md5(const String &p_file);
	static String get_sha256(const String &p_file);
	static String get_multiple_md5(const Vector<String> &p_file);

	static uint64_t get_modified_time(const String &p_file);
	static uint64_t get_access_time(const String &p_file);
	static int64_t get_size(const String &p_file);
	static uint32_t get_unix_permissions(const String &p_file);
	static Error set_unix_permissions(const String &p_file, uint32_t p_permissions);
	static bool get_hidden_attribute(const String &p_file);
	static Error set_hidden_attribute(const String &p_file, bool p_hidden);
	static bool get_read_only_attribute(const String &p_file);
	static Error set_read_only_attribute(const String &p_file, bool p_ro);
	static PackedByteArray get_extended_attribute(const String &p_file, const String &p_attribute_name);
	static String get_extended_attribute_string(const String &p_file, const String &p_attribute_name);
	static Error set_extended_attribute(const String &p_file, const String &p_attribute_name, const PackedByteArray &p_data);
	static Error set_extended_attribute_string(const String &p_file, const String &p_attribute_name, const String &p_data);
	static Error remove_extended_attribute(const String &p_file, const String &p_attribute_name);
	static PackedStringArray get_extended_attributes_list(const String &p_file);

	// Removes a temporary file; the implementation's destructor closes first.
	~FileAccess() override;
};
