#pragma once

// FileAccess over POSIX stdio, for "res://", "user://" and plain paths.
// Modes: READ "rb", WRITE "wb", READ_WRITE "rb+", WRITE_READ "wb+"; failures
// are translated from errno. Attributes: permissions and times through
// stat, hidden means a leading dot, extended attributes live under "user.".

#include "core/io/file_access.h"

#include <cstdio>

class FileAccessUnix : public FileAccess {
	VXCLASS(FileAccessUnix, FileAccess);

	FILE *f = nullptr;
	int flags = 0;
	mutable Error last_error = OK;
	String path;
	String path_src;

	void check_errors(bool p_write = false) const;

protected:
	uint64_t _get_modified_time(const String &p_file) override;
	uint64_t _get_access_time(const String &p_file) override;
	int64_t _get_size(const String &p_file) override;
	uint32_t _get_unix_permissions(const String &p_file) override;
	Error _set_unix_permissions(const String &p_file, uint32_t p_permissions) override;
	bool _get_hidden_attribute(const String &p_file) override;
	Error _set_hidden_attribute(const String &p_file, bool p_hidden) override;
	bool _get_read_only_attribute(const String &p_file) override;
	Error _set_read_only_attribute(const String &p_file, bool p_ro) override;
	Vector<uint8_t> _get_extended_attribute(const String &p_file, const String &p_attribute_name) override;
	Error _set_extended_attribute(const String &p_file, const String &p_attribute_name, const Vector<uint8_t> &p_data) override;
	Error _remove_extended_attribute(const String &p_file, const String &p_attribute_name) override;
	PackedStringArray _get_extended_attributes_list(const String &p_file) override;

public:
	String fix_path(const String &p_path) const override;
	Error open_internal(const String &p_path, int p_mode_flags) override;
	bool is_open() const override { return f != nullptr; }
	String get_path() const override { return path_src; }
	String get_path_absolute() const override { return path; }

	void seek(uint64_t p_position) override;
	void seek_end(int64_t p_position = 0) override;
	uint64_t get_position() const override;
	uint64_t get_length() const override;
	bool eof_reached() const override;

	using FileAccess::get_buffer;
	using FileAccess::store_buffer;
	uint64_t get_buffer(uint8_t *p_dst, uint64_t p_length) const override;
	// One byte straight from the stream buffer: line and token reading call
	// this per byte.
	uint8_t get_8() const override;
	Error get_error() const override { return last_error; }
	Error resize(int64_t p_length) override;
	void flush() override;
	bool store_buffer(const uint8_t *p_src, uint64_t p_length) override;
	bool file_exists(const String &p_path) override;
	void close() override;

	static Ref<FileAccess> create() { return Ref<FileAccess>(memnew(FileAccessUnix)); }

	~FileAccessUnix() override;
};

// "pipe://name": a FIFO in the system's temporary folder, created when
// missing; reads and writes go straight to the descriptor.
class FileAccessUnixPipe : public FileAccess {
	VXCLASS(FileAccessUnixPipe, FileAccess);

	int fd[2] = { -1, -1 };
	mutable Error last_error = OK;
	String path;
	String path_src;

protected:
	uint64_t _get_modified_time(const String &p_file) override { return 0; }
	uint64_t _get_access_time(const String &p_file) override { return 0; }
	int64_t _get_size(const String &p_file) override { return -1; }
	uint32_t _get_unix_permissions(const String &p_file) override { return 0; }
	Error _set_unix_permissions(const String &p_file, uint32_t p_permissions) override { return ERR_UNAVAILABLE; }
	bool _get_hidden_attribute(const String &p_file) override { return false; }
	Error _set_hidden_attribute(const String &p_file, bool p_hidden) override { return ERR_UNAVAILABLE; }
	bool _get_read_only_attribute(const String &p_file) override { return false; }
	Error _set_read_only_attribute(const String &p_file, bool p_ro) override { return ERR_UNAVAILABLE; }

public:
	// The FIFO's file-system path for a "pipe://" path.
	static String pipe_path(const String &p_path);

	Error open_internal(const String &p_path, int p_mode_flags) override;
	bool is_open() const override { return fd[0] >= 0 || fd[1] >= 0; }
	String get_path() const override { return path_src; }
	String get_path_absolute() const override { return path; }

	void seek(uint64_t p_position) override { last_error = ERR_UNAVAILABLE; }
	void seek_end(int64_t p_position = 0) override { last_error = ERR_UNAVAILABLE; }
	uint64_t get_position() const override { return 0; }
	uint64_t get_length() const override { return 0; }
	bool eof_reached() const override { return last_error == ERR_FILE_EOF; }

	using FileAccess::get_buffer;
	using FileAccess::store_buffer;
	uint64_t get_buffer(uint8_t *p_dst, uint64_t p_length) const override;
	Error get_error() const override { return last_error; }
	Error resize(int64_t p_length) override { return ERR_UNAVAILABLE; }
	void flush() override {}
	bool store_buffer(const uint8_t *p_src, uint64_t p_length) override;
	bool file_exists(const String &p_path) override { return false; }
	void close() override;

	static Ref<FileAccess> create() { return Ref<FileAccess>(memnew(FileAccessUnixPipe)); }

	~FileAccessUnixPipe() override;
};
