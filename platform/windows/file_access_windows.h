#pragma once

// FileAccess over the C runtime's wide-path streams, for "res://", "user://"
// and plain paths on Windows. Every path handed to the system is absolute,
// uses backslashes and carries the "\\?\" long-path prefix (shares excepted),
// so the 260-character limit never applies. Device names (CON, nul.txt, ...)
// are refused: opening them would talk to a device, not a file.
//
// With save-and-swap on, a WRITE open writes a temporary file beside the
// target and swaps it over the target on close, so a crash mid-write never
// leaves a half-written file behind.

#include "core/io/file_access.h"
#include "core/templates/hash_set.h"

#include <cstdio>

class FileAccessWindows : public FileAccess {
	VXCLASS(FileAccessWindows, FileAccess);

	FILE *f = nullptr;
	int open_mode = 0;
	mutable int last_op = 0; // On read-write streams: 0 none, 1 read, 2 write.
	mutable Error last_error = OK;
	String path; // System path of the open stream (the temporary file while swapping).
	String source_path; // As the caller passed it.
	String target_path; // Final path of a save-and-swap write; empty otherwise.

	static inline HashSet<String> *reserved_names = nullptr;

	void check_errors(bool p_write = false) const;
	void _close();

protected:
	uint64_t _get_modified_time(const String &p_file) override;
	uint64_t _get_access_time(const String &p_file) override;
	int64_t _get_size(const String &p_file) override;
	uint32_t _get_unix_permissions(const String &p_file) override { return 0; }
	Error _set_unix_permissions(const String &p_file, uint32_t p_permissions) override { return ERR_UNAVAILABLE; }
	bool _get_hidden_attribute(const String &p_file) override;
	Error _set_hidden_attribute(const String &p_file, bool p_hidden) override;
	bool _get_read_only_attribute(const String &p_file) override;
	Error _set_read_only_attribute(const String &p_file, bool p_ro) override;
	Vector<uint8_t> _get_extended_attribute(const String &p_file, const String &p_attribute_name) override;
	Error _set_extended_attribute(const String &p_file, const String &p_attribute_name, const Vector<uint8_t> &p_data) override;
	Error _remove_extended_attribute(const String &p_file, const String &p_attribute_name) override;
	PackedStringArray _get_extended_attributes_list(const String &p_file) override;

public:
	// Engine path to the long system path ("\\?\C:\dir\file").
	String fix_path(const String &p_path) const override;
	// Whether the file part names a device (con, com1.log, lpt², "name.").
	static bool is_path_reserved(const String &p_path);

	Error open_internal(const String &p_path, int p_mode_flags) override;
	bool is_open() const override { return f != nullptr; }
	String get_path() const override { return source_path; }
	String get_path_absolute() const override;

	void seek(uint64_t p_position) override;
	void seek_end(int64_t p_position = 0) override;
	uint64_t get_position() const override;
	uint64_t get_length() const override;
	bool eof_reached() const override;

	using FileAccess::get_buffer;
	using FileAccess::store_buffer;
	uint64_t get_buffer(uint8_t *p_dst, uint64_t p_length) const override;
	Error get_error() const override { return last_error; }
	Error resize(int64_t p_length) override;
	void flush() override;
	bool store_buffer(const uint8_t *p_src, uint64_t p_length) override;
	bool file_exists(const String &p_name) override;
	void close() override { _close(); }

	static Ref<FileAccess> create() { return Ref<FileAccess>(memnew(FileAccessWindows)); }
	static void initialize();
	static void finalize();

	~FileAccessWindows() override;
};

// The long system path of an already base-resolved engine path: absolute
// against the process's working folder, simplified, backslashed, prefixed.
String windows_long_path(const String &p_path, const String &p_relative_to);
// A system path back in engine form: no "\\?\", '/' separators.
String windows_engine_path(const String &p_system_path);
// The process's working folder as the system reports it.
String windows_current_directory();
// Creates an empty file named p_path + a counter + ".tmp" that did not exist
// before, and returns its name; "" when the system refuses.
String windows_unique_temp_beside(const String &p_path);
