#pragma once

// Writes a resource pack (format version 4): start a pack, add files from
// disk or from bytes and removal entries, then flush, which writes the
// directory. File data is written as it is added.

#include "core/io/file_access.h"
#include "core/object/ref_counted.h"

class PCKPacker : public RefCounted {
	VXCLASS(PCKPacker, RefCounted);

	struct File {
		String path;
		String src_path;
		uint64_t ofs = 0;
		uint64_t size = 0;
		bool encrypted = false;
		bool removal = false;
		bool delta = false;
		uint8_t md5[16] = {};
	};

	Ref<FileAccess> file;
	int alignment = 0;
	Vector<uint8_t> key;
	bool enc_dir = false;
	uint64_t file_base = 0;
	uint64_t file_base_ofs = 0;
	uint64_t dir_base_ofs = 0;
	Vector<File> files;
	// A write that failed since pck_start: the pack is incomplete and
	// flush reports it instead of claiming success.
	bool write_failed = false;

	bool _pad(int p_alignment);
	bool _store(bool p_ok);
	Error _add_file(const String &p_target_path, const String &p_source_path, const Vector<uint8_t> &p_data, bool p_encrypt);

protected:
	static void _bind_methods();

public:
	Error pck_start(const String &p_pck_path, int p_alignment = 32, const String &p_key = "0000000000000000000000000000000000000000000000000000000000000000", bool p_encrypt_directory = false);
	Error add_file(const String &p_target_path, const String &p_source_path, bool p_encrypt = false);
	Error add_file_from_buffer(const String &p_target_path, const Vector<uint8_t> &p_data, bool p_encrypt = false);
	Error add_file_removal(const String &p_target_path);
	// A delta patch (made by DeltaEncoding::encode_delta) for the same path
	// in packs mounted earlier; engine use, not bound.
	Error add_file_delta(const String &p_target_path, const Vector<uint8_t> &p_patch);
	Error flush(bool p_verbose = false);

	~PCKPacker() override;
};
