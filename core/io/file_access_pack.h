#pragma once

// Resource packs ("VXPC", format versions 2-4) and the table of everything
// mounted. PackedData keys entries by the MD5 of their normalised path, keeps
// a tree of folder names for listing, the delta patches stacked on entries,
// and an ordered list of pack sources that each recognise one kind of pack.
// FileAccessPack reads one mounted entry; DirAccessPack lists the tree.

#include "core/io/dir_access.h"
#include "core/io/file_access.h"
#include "core/templates/hash_map.h"
#include "core/templates/hash_set.h"
#include "core/templates/hashfuncs.h"
#include "core/templates/list.h"
#include "core/templates/vector.h"

// "VXPC" read as a little-endian 32-bit word.
constexpr uint32_t PACK_HEADER_MAGIC = 0x43505856;
constexpr uint32_t PACK_FORMAT_VERSION = 4;

enum PackFlags : uint32_t {
	PACK_FLAG_ENCRYPTED_DIRECTORY = 1 << 0,
	PACK_FLAG_RELATIVE_FILE_BASE = 1 << 1,
	PACK_FLAG_SPARSE = 1 << 2,
};

enum PackFileFlags : uint32_t {
	PACK_ENTRY_ENCRYPTED = 1 << 0,
	PACK_ENTRY_REMOVAL = 1 << 1,
	PACK_ENTRY_DELTA = 1 << 2,
};

class PackSource;

class PackedData {
	friend class FileAccessPack;
	friend class DirAccessPack;
	friend class PackSource;

public:
	struct PackedFile {
		String pack;
		uint64_t offset = 0;
		uint64_t size = 0;
		uint8_t md5[16] = {};
		PackSource *src = nullptr;
		bool encrypted = false;
		bool bundle = false;
		bool delta = false;
		String salt;
	};

	struct PathMD5 {
		uint64_t a = 0;
		uint64_t b = 0;

		bool operator==(const PathMD5 &p_other) const { return a == p_other.a && b == p_other.b; }
		uint32_t hash() const {
			uint32_t h = hash_murmur3_one_32(uint32_t(a));
			h = hash_murmur3_one_32(uint32_t(b), h);
			return hash_fmix32(h);
		}

		PathMD5() {}
		explicit PathMD5(const Vector<uint8_t> &p_buf);
	};

	struct PackedDir {
		PackedDir *parent = nullptr;
		String name;
		HashMap<String, PackedDir *> subdirs;
		HashSet<String> files;
	};

private:
	static inline PackedData *singleton = nullptr;

	HashMap<PathMD5, PackedFile> files;
	HashMap<PathMD5, Vector<PackedFile>> delta_patches;
	Vector<PackSource *> sources;
	PackedDir *root = nullptr;
	bool disabled = false;

	void _free_packed_dirs(PackedDir *p_dir);
	void _get_file_paths(PackedDir *p_dir, const String &p_parent_dir, HashSet<String> &r_paths) const;
	static PathMD5 _key(const String &p_path);

public:
	static PackedData *get_singleton() { return singleton; }

	// The normalised form every lookup keys on: simplified, without "res://".
	static String normalize_path(const String &p_path);
	// Whether a stored name may enter the table: names that would leave
	// "res://" (a ".." part, an absolute path, a drive, a backslash) may not.
	static bool is_safe_entry_path(const String &p_path);

	void add_pack_source(PackSource *p_source);
	Error add_pack(const String &p_path, bool p_replace_files, uint64_t p_offset);
	void add_entry(const String &p_pkg_path, const String &p_path, uint64_t p_ofs, uint64_t p_size, const uint8_t *p_md5, PackSource *p_src, bool p_replace_files, bool p_encrypted = false, bool p_bundle = false, bool p_delta = false, const String &p_salt = String());
	void remove_entry(const String &p_path);

	Ref<FileAccess> try_open_path(const String &p_path);
	bool has_path(const String &p_path);
	bool has_directory(const String &p_path);
	const PackedFile *get_entry(const String &p_path);
	bool has_delta_patches(const String &p_path);
	Vector<PackedFile> get_delta_patches(const String &p_path) const;
	const uint8_t *get_file_hash(const String &p_path);
	HashSet<String> get_file_paths() const;
	int get_entry_count() const { return int(files.size()); }

	void set_disabled(bool p_disabled) { disabled = p_disabled; }
	bool is_disabled() const { return disabled; }
	void clear();

	PackedData();
	~PackedData();
};

class PackSource {
public:
	virtual bool try_open_pack(const String &p_path, bool p_replace_files, uint64_t p_offset) = 0;
	virtual Ref<FileAccess> get_file(const String &p_path, PackedData::PackedFile *p_file) = 0;
	virtual ~PackSource() {}
};

class PackedSourcePCK : public PackSource {
public:
	bool try_open_pack(const String &p_path, bool p_replace_files, uint64_t p_offset) override;
	Ref<FileAccess> get_file(const String &p_path, PackedData::PackedFile *p_file) override;
};

class PackedSourceDirectory : public PackSource {
	void directory_scan(Ref<DirAccess> &p_da, const String &p_dir, bool p_replace_files);

public:
	bool try_open_pack(const String &p_path, bool p_replace_files, uint64_t p_offset) override;
	Ref<FileAccess> get_file(const String &p_path, PackedData::PackedFile *p_file) override;
};

class FileAccessPack : public FileAccess {
	VXCLASS(FileAccessPack, FileAccess);

	PackedData::PackedFile pf;
	String path;
	mutable uint64_t pos = 0;
	mutable bool eof = false;
	uint64_t off = 0;
	Ref<FileAccess> f;

	Error open_internal(const String &p_path, int p_mode_flags) override;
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
	bool is_open() const override;
	String get_path() const override { return path; }
	String get_path_absolute() const override { return path; }

	void seek(uint64_t p_position) override;
	void seek_end(int64_t p_position = 0) override;
	uint64_t get_position() const override { return pos; }
	uint64_t get_length() const override { return pf.size; }
	bool eof_reached() const override { return eof; }

	using FileAccess::get_buffer;
	using FileAccess::store_buffer;
	uint64_t get_buffer(uint8_t *p_dst, uint64_t p_length) const override;
	void set_big_endian(bool p_big_endian) override;
	Error get_error() const override { return eof ? ERR_FILE_EOF : OK; }
	Error resize(int64_t p_length) override { return ERR_UNAVAILABLE; }
	void flush() override;
	bool store_buffer(const uint8_t *p_src, uint64_t p_length) override;
	bool file_exists(const String &p_name) override { return false; }
	void close() override { f = Ref<FileAccess>(); }

	FileAccessPack(const String &p_path, const PackedData::PackedFile &p_file);
	FileAccessPack() {}
};

class DirAccessPack : public DirAccess {
	VXCLASS(DirAccessPack, DirAccess);

	PackedData::PackedDir *current = nullptr;
	List<String> list_dirs;
	List<String> list_files;
	bool cdir = false;

	PackedData::PackedDir *_find_dir(const String &p_dir) const;

public:
	Error list_dir_begin() override;
	String get_next_entry() override;
	bool current_is_dir() const override { return cdir; }
	bool current_is_hidden() const override { return false; }
	void list_dir_end() override;

	int get_drive_count() override { return 0; }
	String get_drive_name(int p_drive) override { return String(); }

	Error change_dir(const String &p_dir) override;
	String get_current_dir(bool p_include_drive = true) const override;

	bool file_exists(const String &p_file) override;
	bool dir_exists(const String &p_dir) override;
	Error make_dir(const String &p_dir) override { return ERR_UNAVAILABLE; }
	Error rename(const String &p_from, const String &p_to) override { return ERR_UNAVAILABLE; }
	Error remove(const String &p_name) override { return ERR_UNAVAILABLE; }
	uint64_t get_space_left() override { return 0; }

	bool is_link(const String &p_file) override { return false; }
	String read_link(const String &p_file) override { return p_file; }
	Error create_link(const String &p_source, const String &p_target) override { return FAILED; }

	String get_filesystem_type() const override { return "PCK"; }

	static Ref<DirAccess> create_pack() {
		return Ref<DirAccess>(memnew(DirAccessPack));
	}

	DirAccessPack();
};
