#pragma once

// Zip archives ("zip", "pcz") mounted as packs: ZipArchive is the pack
// source, FileAccessZip reads one entry. Parsing and inflation are
// minizip's, reading the archive through FileAccess. The Windows build has
// no minizip; its twin (file_access_zip_windows.cpp) refuses archives.

#include "core/io/file_access_pack.h"
#include "core/templates/hash_map.h"

class ZipArchive : public PackSource {
public:
	struct File {
		int package = -1;
		uint64_t pos_in_dir = 0;
		uint64_t num_of_file = 0;
	};

private:
	Vector<String> packages;
	// Keyed by the normalised path ("res://" and the simplified name), the
	// same form pack lookups use.
	HashMap<String, File> files;

	static inline ZipArchive *instance = nullptr;

public:
	static ZipArchive *get_singleton();

	bool try_open_pack(const String &p_path, bool p_replace_files, uint64_t p_offset) override;
	Ref<FileAccess> get_file(const String &p_path, PackedData::PackedFile *p_file) override;

	// A minizip handle positioned on the entry with the entry open, or null.
	void *get_file_handle(const String &p_file) const;
	void close_handle(void *p_file) const;
	bool file_exists(const String &p_name) const;

	ZipArchive();
	~ZipArchive() override;
};

class FileAccessZip : public FileAccess {
	VXCLASS(FileAccessZip, FileAccess);

	void *zfile = nullptr;
	String path;
	uint64_t uncompressed_size = 0;
	mutable bool at_eof = false;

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
	Error open_internal(const String &p_path, int p_mode_flags) override;
	bool is_open() const override { return zfile != nullptr; }

	void seek(uint64_t p_position) override;
	void seek_end(int64_t p_position = 0) override;
	uint64_t get_position() const override;
	uint64_t get_length() const override { return uncompressed_size; }
	bool eof_reached() const override;

	using FileAccess::get_buffer;
	using FileAccess::store_buffer;
	uint64_t get_buffer(uint8_t *p_dst, uint64_t p_length) const override;
	Error get_error() const override;
	Error resize(int64_t p_length) override { return ERR_UNAVAILABLE; }
	void flush() override;
	bool store_buffer(const uint8_t *p_src, uint64_t p_length) override;
	bool file_exists(const String &p_name) override { return false; }
	void close() override;

	~FileAccessZip() override;
};
