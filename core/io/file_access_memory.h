#pragma once

// A FileAccess over bytes already in memory, so code written against the
// file interface can parse a buffer without touching the disk. Also a
// process-wide registry of named byte vectors that can be opened by path.

#include "core/io/file_access.h"

class FileAccessMemory : public FileAccess {
	VXCLASS(FileAccessMemory, FileAccess);

	uint8_t *data = nullptr;
	uint64_t length = 0;
	mutable uint64_t pos = 0;
	// Set by a read that came up short: the end is reached only once a
	// read asked for bytes that were not there, so the base get_line keeps
	// the last byte of an unterminated line.
	mutable bool eof = false;
	// A vector opened by path is held here, so re-registering the path
	// cannot free the bytes under an open file.
	Vector<uint8_t> held;

	uint64_t _get_modified_time(const String &p_file) override { return 0; }
	uint64_t _get_access_time(const String &p_file) override { return 0; }
	int64_t _get_size(const String &p_file) override { return -1; }
	uint32_t _get_unix_permissions(const String &p_file) override { return 0; }
	Error _set_unix_permissions(const String &p_file, uint32_t p_permissions) override { return FAILED; }
	bool _get_hidden_attribute(const String &p_file) override { return false; }
	Error _set_hidden_attribute(const String &p_file, bool p_hidden) override { return ERR_UNAVAILABLE; }
	bool _get_read_only_attribute(const String &p_file) override { return false; }
	Error _set_read_only_attribute(const String &p_file, bool p_ro) override { return ERR_UNAVAILABLE; }

public:
	static void register_file(const String &p_name, const Vector<uint8_t> &p_data);
	static void cleanup();
	static Ref<FileAccess> create() { return Ref<FileAccess>(memnew(FileAccessMemory)); }

	virtual Error open_memory(uint8_t *p_data, uint64_t p_len);
	Error open_internal(const String &p_path, int p_mode_flags) override;
	bool is_open() const override { return data != nullptr; }

	void seek(uint64_t p_position) override;
	void seek_end(int64_t p_position) override;
	uint64_t get_position() const override;
	uint64_t get_length() const override;
	bool eof_reached() const override { return eof; }
	using FileAccess::get_buffer;
	using FileAccess::store_buffer;
	uint64_t get_buffer(uint8_t *p_dst, uint64_t p_length) const override;
	Error get_error() const override { return eof ? ERR_FILE_EOF : OK; }
	Error resize(int64_t p_length) override { return ERR_UNAVAILABLE; }
	void flush() override;
	bool store_buffer(const uint8_t *p_src, uint64_t p_length) override;
	bool file_exists(const String &p_name) override;
	void close() override {}
};
