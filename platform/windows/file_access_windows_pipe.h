#pragma once

// FileAccess over a Windows pipe: "pipe://name" opens the local named pipe
// "\\.\pipe\LOCAL\name" (the first opener creates it and serves, the next
// one connects), and the OS layer wraps a child process's standard streams
// through open_existing(). A pipe has no position, length or attributes;
// those answer fixed values.

#include "core/io/file_access.h"

class FileAccessWindowsPipe : public FileAccess {
	VXCLASS(FileAccessWindowsPipe, FileAccess);

	void *fd[2] = { nullptr, nullptr }; // Read side, write side (system handles).
	mutable Error last_error = OK;
	String path;
	String source_path;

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
	// The system name of a "pipe://" path.
	static String pipe_name(const String &p_path);

	Error open_internal(const String &p_path, int p_mode_flags) override;
	// Takes ownership of the handles; p_write may be null for a stream that
	// is only read. Non-blocking reads answer 0 bytes when nothing waits.
	Error open_existing(void *p_read, void *p_write, bool p_blocking);

	bool is_open() const override { return fd[0] != nullptr || fd[1] != nullptr; }
	String get_path() const override { return source_path; }
	String get_path_absolute() const override { return source_path; }

	void seek(uint64_t p_position) override {}
	void seek_end(int64_t p_position = 0) override {}
	uint64_t get_position() const override { return 0; }
	// Bytes waiting to be read.
	uint64_t get_length() const override;
	bool eof_reached() const override { return false; }

	using FileAccess::get_buffer;
	using FileAccess::store_buffer;
	uint64_t get_buffer(uint8_t *p_dst, uint64_t p_length) const override;
	Error get_error() const override { return last_error; }
	Error resize(int64_t p_length) override { return ERR_UNAVAILABLE; }
	void flush() override {}
	bool store_buffer(const uint8_t *p_src, uint64_t p_length) override;
	bool file_exists(const String &p_name) override { return false; }
	void close() override;

	static Ref<FileAccess> create() { return Ref<FileAccess>(memnew(FileAccessWindowsPipe)); }

	~FileAccessWindowsPipe() override;
};
