#include "core/io/file_access_memory.h"

#include "core/error/error_macros.h"
#include "core/templates/hash_map.h"
#include "core/variant/variant.h"

#include <cstring>

static HashMap<String, Vector<uint8_t>> *files = nullptr;

void FileAccessMemory::register_file(const String &p_name, const Vector<uint8_t> &p_data) {
	if (!files) {
		files = memnew((HashMap<String, Vector<uint8_t>>));
	}
	files->insert(p_name, p_data);
}

void FileAccessMemory::cleanup() {
	if (files) {
		memdelete(files);
		files = nullptr;
	}
}

bool FileAccessMemory::file_exists(const String &p_name) {
	return files && files->has(fix_path(p_name));
}

Error FileAccessMemory::open_memory(uint8_t *p_data, uint64_t p_len) {
	data = p_data;
	length = p_len;
	pos = 0;
	eof = false;
	held = Vector<uint8_t>();
	return OK;
}

Error FileAccessMemory::open_internal(const String &p_path, int p_mode_flags) {
	ERR_FAIL_NULL_V(files, ERR_FILE_NOT_FOUND);
	const Vector<uint8_t> *found = files->getptr(fix_path(p_path));
	ERR_FAIL_COND_V_MSG(!found, ERR_FILE_NOT_FOUND, vformat("Can't find file '%s'.", p_path));
	// Writes must reach only the registry's copy: give it unique storage,
	// then share that very block with our own reference (no copy-on-write
	// access from here on), so re-registering the path cannot free it.
	Vector<uint8_t> &stored = (*files)[fix_path(p_path)];
	stored.ptrw();
	held = stored;
	data = stored.is_empty() ? reinterpret_cast<uint8_t *>(&length) : const_cast<uint8_t *>(held.ptr());
	length = uint64_t(stored.size());
	pos = 0;
	eof = false;
	return OK;
}

void FileAccessMemory::seek(uint64_t p_position) {
	ERR_FAIL_NULL(data);
	ERR_FAIL_COND(p_position > length);
	pos = p_position;
	eof = false;
}

void FileAccessMemory::seek_end(int64_t p_position) {
	ERR_FAIL_NULL(data);
	ERR_FAIL_COND(int64_t(length) + p_position < 0);
	seek(uint64_t(int64_t(length) + p_position));
}

uint64_t FileAccessMemory::get_position() const {
	ERR_FAIL_NULL_V(data, 0);
	return pos;
}

uint64_t FileAccessMemory::get_length() const {
	ERR_FAIL_NULL_V(data, 0);
	return length;
}

uint64_t FileAccessMemory::get_buffer(uint8_t *p_dst, uint64_t p_length) const {
	if (p_length == 0) {
		return 0;
	}
	ERR_FAIL_NULL_V(p_dst, uint64_t(-1));
	ERR_FAIL_NULL_V(data, uint64_t(-1));
	const uint64_t left = length > pos ? length - pos : 0;
	const uint64_t count = MIN(p_length, left);
	if (count < p_length) {
		eof = true;
	}
	if (count > 0) {
		memcpy(p_dst, data + pos, count);
	}
	pos += count;
	return count;
}

void FileAccessMemory::flush() {
	ERR_FAIL_NULL(data);
}

bool FileAccessMemory::store_buffer(const uint8_t *p_src, uint64_t p_length) {
	if (p_length == 0) {
		return true;
	}
	ERR_FAIL_NULL_V(p_src, false);
	ERR_FAIL_NULL_V(data, false);
	const uint64_t left = length > pos ? length - pos : 0;
	const uint64_t count = MIN(p_length, left);
	if (count > 0) {
		memcpy(data + pos, p_src, count);
	}
	pos += count;
	ERR_FAIL_COND_V_MSG(count < p_length, false, "Writing less data than requested.");
	return true;
}
