#pragma once

// The reading half of the binary resource format that needs no resources:
// the header and its three tables (resource_format_binary_tables.cpp) and the
// property values (resource_format_binary_value_reader.cpp). The loader
// context derives from it and turns object references into resources; on its
// own it reads every reference as nil, which is what the queries and the
// fuzz targets need.
//
// Every count and length in a file is outside input: each is checked against
// the bytes left in the stream before anything is sized from it, and large
// payloads grow as their bytes actually arrive, so a file can't make the
// reader allocate much more than the file holds.

#include "core/error/error_list.h"
#include "core/io/file_access.h"
#include "core/io/resource_format_binary_common.h"
#include "core/string/string_name.h"
#include "core/string/ustring.h"
#include "core/templates/vector.h"

class Variant;

class ResourceBinaryReader {
public:
	struct ExternalEntry {
		String path;
		String type;
		int64_t uid = -1;
	};

	struct InternalEntry {
		String path;
		uint64_t offset = 0;
	};

protected:
	// The byte vector every string read goes through; it grows to the
	// longest string of the file and is reused.
	Vector<uint8_t> str_buf;

	// Bytes between the read position and the end of the stream.
	uint64_t _bytes_left() const;
	// Whether p_count items of at least p_min_size bytes each can still follow.
	bool _fits(uint64_t p_count, uint64_t p_min_size) const;
	// Reads p_len bytes into str_buf (plus a terminating zero); false when
	// the stream holds fewer.
	bool _read_bytes(uint64_t p_len);
	// Decodes str_buf's first p_len bytes as UTF-8 up to the first zero.
	String _decode_str_buf(uint64_t p_len) const;

	// The stream's read (or a length it claimed) ran past its end: records
	// ERR_FILE_CORRUPT with the premature-end report once per reader.
	void _fail_truncated();
	void _fail_corrupt(const String &p_why);

	// Reads the four bytes and the byte-order words up to the versions;
	// false (with error set when the magic is wrong) when it can't.
	bool _open_to_versions(Ref<FileAccess> p_f, uint32_t &r_major, uint32_t &r_minor, bool p_report);

	// Where a stored uid's path would come from: the uid registry. Returns
	// false when the uid is unknown.
	virtual bool _get_uid_path(int64_t p_uid, String &r_path) const;
	virtual String _uid_text(int64_t p_uid) const;

	// Object references inside values. The base reads the kind's payload
	// and gives nil; the loader context resolves them to resources.
	virtual Error _external_path_reference(const String &p_type, const String &p_path, Variant &r_value);
	virtual Error _internal_reference(uint32_t p_index, Variant &r_value);
	virtual Error _external_index_reference(uint32_t p_index, Variant &r_value);

	bool nested_failure_reported = false;
	void _report_nested_failure();

	Error _parse_variant(Variant &r_value, int p_depth);
	Error _parse_object(Variant &r_value);
	Error _parse_node_path(Variant &r_value);
	Error _parse_array(Variant &r_value, int p_depth);
	Error _parse_dictionary(Variant &r_value, int p_depth);
	Error _parse_packed(uint32_t p_code, Variant &r_value);

public:
	String local_path;
	String res_path;
	String type;
	uint32_t ver_format = 0;
	Ref<FileAccess> f;
	uint64_t importmd_ofs = 0;
	int64_t uid = -1;
	Vector<StringName> string_map;
	bool using_named_scene_ids = false;
	bool using_uids = false;
	String script_class;
	Vector<ExternalEntry> external_resources;
	Vector<InternalEntry> internal_resources;
	Error error = OK;
	// Set by the queries: failures are recorded in error but not reported.
	bool quiet = false;

	// Reads the header and, unless p_no_resources, the three tables. With
	// p_keep_uuid_paths the stored external paths stay even for known uids.
	void open(Ref<FileAccess> p_f, bool p_no_resources = false, bool p_keep_uuid_paths = false);
	// The main resource's class, or empty when the file isn't readable.
	String recognize(Ref<FileAccess> p_f);
	String recognize_script_class(Ref<FileAccess> p_f);

	// One unicode string (u32 length, bytes); false with error set when the
	// length runs past the data.
	bool get_unicode_string(String &r_string);
	// A string-table index or an inline string; false with error set for an
	// index outside the table or a length past the data.
	bool get_string_ref(String &r_string);

	// Reads one encoded value at the current position.
	Error parse_variant(Variant &r_value);

	virtual ~ResourceBinaryReader() = default;
};
