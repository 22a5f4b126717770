#include "core/io/file_access_compressed.h"

#include "core/error/error_macros.h"
#include "core/variant/variant.h"

#include <cstring>

void FileAccessCompressed::set_format(const String &p_magic, int32_t p_mode, uint32_t p_block_size) {
	magic = (p_magic + "    ").substr(0, 4);
	cmode = p_mode;
	block_size = p_block_size;
}

uint32_t FileAccessCompressed::_block_length(uint32_t p_block) const {
	return p_block + 1 == read_block_count ? uint32_t(read_total % block_size) : block_size;
}

bool FileAccessCompressed::_load_block(uint32_t p_block) const {
	const ReadBlock &rb = read_blocks[p_block];
	const uint32_t expected = _block_length(p_block);
	const uint64_t got = f->get_buffer(comp_buffer.ptrw(), rb.csize);
	read_block = p_block;
	read_block_size = 0;
	// Every block must decode to exactly its size: a short block would
	// leave stale bytes of the previous one in the buffer.
	ERR_FAIL_COND_V_MSG(got != rb.csize, false, "Compressed file is corrupt.");
	const int64_t r = Compression::decompress(buffer.ptrw(), expected, comp_buffer.ptr(), rb.csize, Compression::Mode(cmode));
	ERR_FAIL_COND_V_MSG(r != int64_t(expected), false, "Compressed file is corrupt.");
	read_block_size = expected;
	return true;
}

Error FileAccessCompressed::open_after_magic(Ref<FileAccess> p_base) {
	f = p_base;
	cmode = int32_t(f->get_32());
	block_size = f->get_32();
	if (block_size == 0) {
		const String path = f->get_path();
		f = Ref<FileAccess>();
		ERR_FAIL_V_MSG(ERR_FILE_CORRUPT, vformat("Can't open compressed file '%s' with block size 0, it is corrupted.", path));
	}
	read_total = f->get_32();
	// The header is outside input: the block size, the table and every
	// compressed size are checked against limits and the base file's length
	// before anything is allocated from them.
	const uint64_t base_length = f->get_length();
	const uint64_t table_start = f->get_position();
	if (block_size > max_block_size || f->eof_reached()) {
		f = Ref<FileAccess>();
		ERR_FAIL_V_MSG(ERR_FILE_CORRUPT, "Compressed file is corrupt: bad header.");
	}
	const uint64_t bc = read_total / block_size + 1;
	if (table_start > base_length || bc > (base_length - table_start) / 4) {
		f = Ref<FileAccess>();
		ERR_FAIL_V_MSG(ERR_FILE_CORRUPT, "Compressed file is corrupt: block table exceeds the file.");
	}
	uint64_t acc_ofs = table_start + bc * 4;
	uint32_t max_bs = 0;
	read_blocks.resize(int64_t(bc));
	for (uint64_t i = 0; i < bc; i++) {
		ReadBlock rb;
		rb.offset = acc_ofs;
		rb.csize = f->get_32();
		acc_ofs += rb.csize;
		max_bs = MAX(max_bs, rb.csize);
		read_blocks.write[int64_t(i)] = rb;
	}
	if (acc_ofs > base_length || f->eof_reached()) {
		f = Ref<FileAccess>();
		read_blocks.clear();
		ERR_FAIL_V_MSG(ERR_FILE_CORRUPT, "Compressed file is corrupt: blocks exceed the file.");
	}
	comp_buffer.resize(MAX(max_bs, 1u));
	buffer.resize(block_size);
	read_eof = false;
	at_end = false;
	read_block_count = uint32_t(bc);
	read_pos = 0;
	if (!_load_block(0)) {
		f = Ref<FileAccess>();
		return ERR_FILE_CORRUPT;
	}
	return OK;
}

Error FileAccessCompressed::open_internal(const String &p_path, int p_mode_flags) {
	ERR_FAIL_COND_V(p_mode_flags == READ_WRITE, ERR_UNAVAILABLE);
	close();
	Error err = OK;
	f = FileAccess::open(p_path, p_mode_flags, &err);
	if (err != OK) {
		f = Ref<FileAccess>();
		return err;
	}
	if (p_mode_flags & WRITE) {
		// Writing needs a block size; without a format the default applies.
		if (block_size == 0) {
			block_size = 4096;
		}
		buffer.clear();
		writing = true;
		write_pos = 0;
		write_max = 0;
		buffer.resize(256);
		return OK;
	}
	char rmagic[5] = {};
	f->get_buffer(reinterpret_cast<uint8_t *>(rmagic), 4);
	if (String(rmagic, 4) != magic) {
		f = Ref<FileAccess>();
		return ERR_FILE_UNRECOGNIZED;
	}
	const Error open_err = open_after_magic(f);
	if (open_err != OK) {
		f = Ref<FileAccess>();
		return open_err;
	}
	return OK;
}

void FileAccessCompressed::close() {
	if (f.is_null()) {
		return;
	}
	if (writing) {
		const CharString m = magic.ascii();
		bool ok = f->store_buffer(reinterpret_cast<const uint8_t *>(m.get_data()), 4);
		ok = ok && f->store_32(uint32_t(cmode)) && f->store_32(block_size) && f->store_32(uint32_t(write_max));
		const uint64_t bc = write_max / block_size + 1;
		for (uint64_t i = 0; i < bc; i++) {
			ok = ok && f->store_32(0);
		}
		Vector<uint32_t> block_sizes;
		const uint64_t largest = bc > 1 ? block_size : write_max % block_size;
		const int64_t bound = Compression::get_max_compressed_buffer_size(int64_t(largest), Compression::Mode(cmode));
		Vector<uint8_t> cblock;
		bool compressed = bound >= 0 && cblock.resize(MAX(bound, int64_t(1))) == OK;
		for (uint64_t i = 0; compressed && i < bc; i++) {
			const uint64_t bl = (i == bc - 1) ? write_max % block_size : block_size;
			const int64_t s = Compression::compress(cblock.ptrw(), buffer.ptr() + i * block_size, int64_t(bl), Compression::Mode(cmode));
			if (s < 0) {
				compressed = false;
				break;
			}
			ok = ok && f->store_buffer(cblock.ptr(), uint64_t(s));
			block_sizes.push_back(uint32_t(s));
		}
		if (!compressed) {
			ERR_PRINT("FileAccessCompressed: Error compressing data.");
		} else {
			f->seek(16);
			for (uint32_t s : block_sizes) {
				ok = ok && f->store_32(s);
			}
			f->seek_end();
			ok = ok && f->store_buffer(reinterpret_cast<const uint8_t *>(m.get_data()), 4);
			f->flush();
			ok = ok && f->get_error() == OK;
			if (!ok) {
				ERR_PRINT(vformat("FileAccessCompressed: Can't write '%s'.", f->get_path()));
			}
		}
		buffer.clear();
		writing = false;
	} else {
		comp_buffer.clear();
		read_blocks.clear();
		buffer.clear();
	}
	f = Ref<FileAccess>();
}

FileAccessCompressed::~FileAccessCompressed() {
	close();
}

String FileAccessCompressed::get_path() const {
	return f.is_valid() ? f->get_path() : String();
}

String FileAccessCompressed::get_path_absolute() const {
	return f.is_valid() ? f->get_path_absolute() : String();
}

void FileAccessCompressed::seek(uint64_t p_position) {
	ERR_FAIL_COND_MSG(f.is_null(), "File must be opened before use.");
	if (writing) {
		ERR_FAIL_COND(p_position > write_max);
		write_pos = p_position;
		return;
	}
	ERR_FAIL_COND(p_position > read_total);
	if (p_position == read_total) {
		at_end = true;
		return;
	}
	at_end = false;
	read_eof = false;
	const uint32_t block_idx = uint32_t(p_position / block_size);
	if (block_idx != read_block || read_block_size == 0) {
		f->seek(read_blocks[block_idx].offset);
		_load_block(block_idx);
	}
	read_pos = p_position % block_size;
}

void FileAccessCompressed::seek_end(int64_t p_position) {
	ERR_FAIL_COND_MSG(f.is_null(), "File must be opened before use.");
	seek(uint64_t(int64_t(writing ? write_max : read_total) + p_position));
}

uint64_t FileAccessCompressed::get_position() const {
	ERR_FAIL_COND_V_MSG(f.is_null(), 0, "File must be opened before use.");
	if (writing) {
		return write_pos;
	}
	return at_end ? read_total : uint64_t(read_block) * block_size + read_pos;
}

uint64_t FileAccessCompressed::get_length() const {
	ERR_FAIL_COND_V_MSG(f.is_null(), 0, "File must be opened before use.");
	return writing ? write_max : read_total;
}

bool FileAccessCompressed::eof_reached() const {
	ERR_FAIL_COND_V_MSG(f.is_null(), false, "File must be opened before use.");
	return !writing && read_eof;
}

uint64_t FileAccessCompressed::get_buffer(uint8_t *p_dst, uint64_t p_length) const {
	if (p_length == 0) {
		return 0;
	}
	ERR_FAIL_NULL_V(p_dst, uint64_t(-1));
	ERR_FAIL_COND_V_MSG(f.is_null(), uint64_t(-1), "File must be opened before use.");
	ERR_FAIL_COND_V_MSG(writing, uint64_t(-1), "File has not been opened in read mode.");
	if (at_end) {
		read_eof = true;
		return 0;
	}
	uint64_t dst_idx = 0;
	while (true) {
		const uint64_t avail = read_block_size > read_pos ? read_block_size - read_pos : 0;
		const uint64_t n = MIN(avail, p_length - dst_idx);
		if (n) {
			memcpy(p_dst + dst_idx, buffer.ptr() + read_pos, n);
		}
		read_pos += n;
		dst_idx += n;
		if (dst_idx == p_length) {
			return dst_idx;
		}
		if (read_block + 1 >= read_block_count) {
			at_end = true;
			read_eof = true;
			return dst_idx;
		}
		// Blocks lie one after another: the base file is already there.
		f->seek(read_blocks[read_block + 1].offset);
		if (!_load_block(read_block + 1)) {
			read_eof = true;
			at_end = true;
			return dst_idx;
		}
		read_pos = 0;
	}
}

void FileAccessCompressed::flush() {
	ERR_FAIL_COND_MSG(f.is_null(), "File must be opened before use.");
	ERR_FAIL_COND_MSG(!writing, "File has not been opened in write mode.");
}

bool FileAccessCompressed::store_buffer(const uint8_t *p_src, uint64_t p_length) {
	ERR_FAIL_COND_V_MSG(f.is_null(), false, "File must be opened before use.");
	ERR_FAIL_COND_V_MSG(!writing, false, "File has not been opened in write mode.");
	ERR_FAIL_COND_V(!p_src && p_length > 0, false);
	// The format records the length in 32 bits.
	ERR_FAIL_COND_V_MSG(write_pos + p_length > UINT32_MAX, false, "Compressed files hold at most 4 GiB.");
	write_max = MAX(write_max, write_pos + p_length);
	if (write_max > uint64_t(buffer.size())) {
		uint64_t size = 256;
		while (size < write_max) {
			size <<= 1;
		}
		ERR_FAIL_COND_V(buffer.resize(int64_t(size)) != OK, false);
	}
	if (p_length) {
		memcpy(buffer.ptrw() + write_pos, p_src, p_length);
	}
	write_pos += p_length;
	return true;
}

bool FileAccessCompressed::file_exists(const String &p_name) {
	return FileAccess::open(p_name, READ).is_valid();
}

uint64_t FileAccessCompressed::_get_modified_time(const String &p_file) {
	return f.is_valid() ? FileAccess::get_modified_time(p_file) : 0;
}

uint64_t FileAccessCompressed::_get_access_time(const String &p_file) {
	return f.is_valid() ? FileAccess::get_access_time(p_file) : 0;
}

int64_t FileAccessCompressed::_get_size(const String &p_file) {
	return f.is_valid() ? FileAccess::get_size(p_file) : -1;
}

uint32_t FileAccessCompressed::_get_unix_permissions(const String &p_file) {
	return f.is_valid() ? f->_get_unix_permissions(p_file) : 0;
}

Error FileAccessCompressed::_set_unix_permissions(const String &p_file, uint32_t p_permissions) {
	return f.is_valid() ? f->_set_unix_permissions(p_file, p_permissions) : FAILED;
}

bool FileAccessCompressed::_get_hidden_attribute(const String &p_file) {
	return f.is_valid() && f->_get_hidden_attribute(p_file);
}

Error FileAccessCompressed::_set_hidden_attribute(const String &p_file, bool p_hidden) {
	return f.is_valid() ? f->_set_hidden_attribute(p_file, p_hidden) : FAILED;
}

bool FileAccessCompressed::_get_read_only_attribute(const String &p_file) {
	return f.is_valid() && f->_get_read_only_attribute(p_file);
}

Error FileAccessCompressed::_set_read_only_attribute(const String &p_file, bool p_ro) {
	return f.is_valid() ? f->_set_read_only_attribute(p_file, p_ro) : FAILED;
}
