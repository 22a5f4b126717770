#include "core/io/file_access_patched.h"

#include "core/error/error_macros.h"
#include "core/io/delta_encoding.h"
#include "core/io/file_access_pack.h"
#include "core/variant/variant.h"

Error FileAccessPatched::open_base(Ref<FileAccess> p_old_file) {
	close();
	if (p_old_file.is_null() || !p_old_file->is_open()) {
		last_error = ERR_FILE_CANT_OPEN;
		return last_error;
	}
	old_file = p_old_file;
	return OK;
}

Error FileAccessPatched::_apply_patch() const {
	ERR_FAIL_COND_V(!is_open(), FAILED);
	const String path = old_file->get_path();
	const Vector<PackedData::PackedFile> patches = PackedData::get_singleton() ? PackedData::get_singleton()->get_delta_patches(path) : Vector<PackedData::PackedFile>();
	Vector<uint8_t> current = old_file->get_buffer(int64_t(old_file->get_length()));
	for (int i = 0; i < patches.size(); i++) {
		const PackedData::PackedFile &patch = patches[i];
		ERR_FAIL_COND_V(patch.bundle, FAILED);
		Error err = OK;
		Ref<FileAccess> f = FileAccess::open(patch.pack, READ, &err);
		ERR_FAIL_COND_V(f.is_null(), err);
		f->seek(patch.offset);
		if (f->get_error() != OK) {
			return f->get_error();
		}
		const Vector<uint8_t> delta = f->get_buffer(int64_t(patch.size));
		if (delta.is_empty()) {
			return ERR_FILE_CANT_READ;
		}
		Vector<uint8_t> next;
		err = DeltaEncoding::decode_delta(current, delta, next);
		ERR_FAIL_COND_V_MSG(err != OK, err, vformat("Failed to apply delta patch (%d of %d) to \"%s\".", i + 1, patches.size(), path));
		current = next;
	}
	patched_data = current;
	patched_file = Ref<FileAccessMemory>(memnew(FileAccessMemory));
	// An empty result still needs a valid pointer: the memory file is
	// "open" only over non-null bytes.
	static uint8_t empty_byte = 0;
	return patched_file->open_memory(patched_data.is_empty() ? &empty_byte : patched_data.ptrw(), uint64_t(patched_data.size()));
}

bool FileAccessPatched::_try_apply() const {
	if (last_error != OK) {
		return false;
	}
	if (patched_file.is_null()) {
		last_error = _apply_patch();
	}
	return last_error == OK;
}

void FileAccessPatched::seek(uint64_t p_position) {
	if (_try_apply()) {
		patched_file->seek(p_position);
	}
}

void FileAccessPatched::seek_end(int64_t p_position) {
	if (_try_apply()) {
		patched_file->seek_end(p_position);
	}
}

uint64_t FileAccessPatched::get_position() const {
	return _try_apply() ? patched_file->get_position() : 0;
}

uint64_t FileAccessPatched::get_length() const {
	return _try_apply() ? patched_file->get_length() : 0;
}

bool FileAccessPatched::eof_reached() const {
	return _try_apply() ? patched_file->eof_reached() : true;
}

uint64_t FileAccessPatched::get_buffer(uint8_t *p_dst, uint64_t p_length) const {
	return _try_apply() ? patched_file->get_buffer(p_dst, p_length) : 0;
}

Error FileAccessPatched::get_error() const {
	if (last_error != OK) {
		return last_error;
	}
	return patched_file.is_valid() ? patched_file->get_error() : OK;
}

void FileAccessPatched::flush() {
	if (_try_apply()) {
		patched_file->flush();
	}
}

bool FileAccessPatched::store_buffer(const uint8_t *p_src, uint64_t p_length) {
	return _try_apply() && patched_file->store_buffer(p_src, p_length);
}

bool FileAccessPatched::file_exists(const String &p_name) {
	ERR_FAIL_COND_V(old_file.is_null(), false);
	return old_file->file_exists(p_name);
}

void FileAccessPatched::close() {
	old_file = Ref<FileAccess>();
	patched_file = Ref<FileAccessMemory>();
	patched_data.clear();
	last_error = OK;
}
