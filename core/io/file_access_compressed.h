#pragma once

// A FileAccess storing its content as independently compressed blocks of a
// fixed size, so a reader seeks by decompressing only the block it lands
// in. Writing keeps the whole content in memory and writes it on close.
// The 4-byte magic is a setting: "GCMP" by default, "GCPF" for files made
// through open_compressed, "RSCC" for binary resources.

#include "core/io/compression.h"
#include "core/io/file_access.h"

class FileAccessCompressed : public FileAccess {
	VXCLASS(FileAccessCompressed, FileAccess);

	struct ReadBlock {
		uint32_t csize = 0;
		uint64_t offset = 0;
	};

	int32_t cmode = Compression::MODE_ZSTD;
	bool writing = false;
	uint64_t write_pos = 0;
	uint64_t write_max = 0;
	uint32_t block_size = 0;

	mutable bool read_eof = false;
	mutable bool at_end = false;
	mutable Vector<uint8_t> comp_buffer;
	mutable uint32_t read_block = 0;
	uint32_t read_block_count = 0;
	mutable uint32_t read_block_size = 0;
	mutable uint64_t read_pos = 0;
	Vector<ReadBlock> read_blocks;
	uint64_t read_total = 0;

	String magic = "GCMP";
	mutable Vector<uint8_t> buffer;
	Ref<FileAccess> f;

	// Decompresses block p_block into buffer; false (with a report) when
	// the block does not decode to exactly its size.
	bool _load_block(uint32_t p_block) const;
	uint32_t _block_length(uint32_t p_block) const;

	uint64_t _get_modified_time(const String &p_file) override;
	uint64_t _get_access_time(const String &p_file) override;
	int64_t _get_size(const String &p_file) override;
	uint32_t _get_unix_permissions(const String &p_file) override;
	Error _set_unix_permissions(const String &p_file, uint32_t p_permissions) override;
	bool _get_hidden_attribute(const String &p_file) override;
	Error _set_hidden_attribute(const String &p_file, bool p_hidden) override;
	bool _get_read_only_attribute(const String &p_file) override;
	Error _set_read_only_attribute(const String &p_file, bool p_ro) override;

public:
	// Largest block size a reader accepts: a stored block size is outside
	// input and sizes an allocation. Files this engine writes use 4096.
	static inline uint32_t max_block_size = 1 << 24;

	void set_format(const String &p_magic, int32_t p_mode, uint32_t p_block_size);
	Error open_after_magic(Ref<FileAccess> p_base);

	Error open_internal(const String &p_path, int p_mode_flags) override;
	bool is_open() const override { return f.is_valid(); }
	String get_path() const override;
	String get_path_absolute() const override;

	void seek(uint64_t p_position) override;
	void seek_end(int64_t p_position = 0) override;
	uint64_t get_position() const override;
	uint64_t get_length() const override;
	bool eof_reached() const override;

	using FileAccess::get_buffer;
	using FileAccess::store_buffer;
	uint64_t get_buffer(uint8_t *p_dst, uint64_t p_length) const override;
	Error get_error() const override { return read_eof ? ERR_FILE_EOF : OK; }
	Error resize(int64_t p_length) override { return ERR_UNAVAILABLE; }
	void flush() override;
	bool store_buffer(const uint8_t *p_src, uint64_t p_length) override;
	bool file_exists(const String &p_name) override;
	void close() override;

	~FileAccessCompressed() override;
};
