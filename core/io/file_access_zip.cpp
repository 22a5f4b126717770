#include "core/io/file_access_zip.h"

#include "core/error/error_macros.h"
#include "core/variant/variant.h"

#include <minizip/unzip.h>

#include <cstring>

namespace {

// minizip's file operations, routed to FileAccess: archives can lie in
// packs or anywhere else a FileAccess opens. A stream is a heap-held
// reference.

voidpf vexlo_open(voidpf p_opaque, const char *p_fname, int p_mode) {
	if (p_mode & ZLIB_FILEFUNC_MODE_WRITE) {
		return nullptr;
	}
	Ref<FileAccess> f = FileAccess::open(String::utf8(p_fname), FileAccess::READ);
	ERR_FAIL_COND_V(f.is_null(), nullptr);
	Ref<FileAccess> *holder = memnew(Ref<FileAccess>(f));
	return holder;
}

uLong vexlo_read(voidpf p_opaque, voidpf p_stream, void *p_buf, uLong p_size) {
	Ref<FileAccess> *fa = static_cast<Ref<FileAccess> *>(p_stream);
	ERR_FAIL_NULL_V(fa, 0);
	const uint64_t got = (*fa)->get_buffer(static_cast<uint8_t *>(p_buf), p_size);
	return got == uint64_t(-1) ? 0 : uLong(got);
}

uLong vexlo_write(voidpf p_opaque, voidpf p_stream, const void *p_buf, uLong p_size) {
	return 0;
}

long vexlo_tell(voidpf p_opaque, voidpf p_stream) {
	Ref<FileAccess> *fa = static_cast<Ref<FileAccess> *>(p_stream);
	ERR_FAIL_NULL_V(fa, 0);
	return long((*fa)->get_position());
}

long vexlo_seek(voidpf p_opaque, voidpf p_stream, uLong p_offset, int p_origin) {
	Ref<FileAccess> *fa = static_cast<Ref<FileAccess> *>(p_stream);
	ERR_FAIL_NULL_V(fa, 0);
	uint64_t pos = p_offset;
	switch (p_origin) {
		case ZLIB_FILEFUNC_SEEK_CUR:
			pos = (*fa)->get_position() + p_offset;
			break;
		case ZLIB_FILEFUNC_SEEK_END:
			pos = (*fa)->get_length() + p_offset;
			break;
		default:
			break;
	}
	// Positions outside the archive are refused: minizip treats a non-zero
	// answer as a failed seek.
	if (pos > (*fa)->get_length()) {
		return -1;
	}
	(*fa)->seek(pos);
	return 0;
}

int vexlo_close(voidpf p_opaque, voidpf p_stream) {
	Ref<FileAccess> *fa = static_cast<Ref<FileAccess> *>(p_stream);
	ERR_FAIL_NULL_V(fa, 0);
	memdelete(fa);
	return 0;
}

int vexlo_testerror(voidpf p_opaque, voidpf p_stream) {
	Ref<FileAccess> *fa = static_cast<Ref<FileAccess> *>(p_stream);
	ERR_FAIL_NULL_V(fa, 1);
	const Error err = (*fa)->get_error();
	return (err != OK && err != ERR_FILE_EOF) ? 1 : 0;
}

zlib_filefunc_def make_io() {
	zlib_filefunc_def io = {};
	io.zopen_file = vexlo_open;
	io.zread_file = vexlo_read;
	io.zwrite_file = vexlo_write;
	io.ztell_file = vexlo_tell;
	io.zseek_file = vexlo_seek;
	io.zclose_file = vexlo_close;
	io.zerror_file = vexlo_testerror;
	io.opaque = nullptr;
	return io;
}

String zip_key(const String &p_path) {
	return "res://" + PackedData::normalize_path(p_path);
}

} // namespace

ZipArchive *ZipArchive::get_singleton() {
	if (!instance) {
		memnew(ZipArchive);
	}
	return instance;
}

ZipArchive::ZipArchive() {
	instance = this;
}

ZipArchive::~ZipArchive() {
	if (instance == this) {
		instance = nullptr;
	}
}

bool ZipArchive::try_open_pack(const String &p_path, bool p_replace_files, uint64_t p_offset) {
	ERR_FAIL_COND_V_MSG(p_offset != 0, false, "Invalid PCK data. Note that loading files with a non-zero offset isn't supported with ZIP archives.");
	const String ext = p_path.get_extension().to_lower();
	if (ext != "zip" && ext != "pcz") {
		return false;
	}
	zlib_filefunc_def io = make_io();
	unzFile zfile = unzOpen2(p_path.utf8().get_data(), &io);
	ERR_FAIL_NULL_V(zfile, false);
	unz_global_info64 gi;
	if (unzGetGlobalInfo64(zfile, &gi) != UNZ_OK) {
		unzClose(zfile);
		ERR_FAIL_V(false);
	}
	const int pkg_num = packages.size();
	packages.push_back(p_path);
	const uint8_t md5[16] = {};
	for (uint64_t i = 0; i < gi.number_entry; i++) {
		char filename_inzip[256];
		unz_file_info64 info;
		// An unreadable record is skipped, not the end of the listing.
		if (unzGetCurrentFileInfo64(zfile, &info, filename_inzip, sizeof(filename_inzip), nullptr, 0, nullptr, 0) == UNZ_OK) {
			filename_inzip[sizeof(filename_inzip) - 1] = 0;
			const String name = String::utf8(filename_inzip);
			unz64_file_pos file_pos;
			if (name.ends_with("/")) {
				// Folder records: the folders come from the files' paths.
			} else if (!PackedData::is_safe_entry_path(name)) {
				WARN_PRINT(vformat("Zip archive '%s': skipping entry with unsafe path '%s'.", p_path, name));
			} else if (unzGetFilePos64(zfile, &file_pos) == UNZ_OK) {
				File f;
				f.package = pkg_num;
				f.pos_in_dir = file_pos.pos_in_zip_directory;
				f.num_of_file = file_pos.num_of_file;
				const String fname = zip_key(name);
				files[fname] = f;
				PackedData::get_singleton()->add_entry(p_path, fname, 1, 0, md5, this, p_replace_files, false, false, false, String());
			}
		} else {
			ERR_PRINT(vformat("Zip archive '%s': entry %d is unreadable, skipped.", p_path, int64_t(i)));
		}
		if (i + 1 < gi.number_entry && unzGoToNextFile(zfile) != UNZ_OK) {
			ERR_PRINT(vformat("Zip archive '%s': the listing ends early at entry %d.", p_path, int64_t(i)));
			break;
		}
	}
	unzClose(zfile);
	return true;
}

Ref<FileAccess> ZipArchive::get_file(const String &p_path, PackedData::PackedFile *p_file) {
	Ref<FileAccess> f(memnew(FileAccessZip));
	f->open_internal(p_path, FileAccess::READ);
	return f;
}

bool ZipArchive::file_exists(const String &p_name) const {
	return files.has(zip_key(p_name));
}

void *ZipArchive::get_file_handle(const String &p_file) const {
	const File *file = files.getptr(zip_key(p_file));
	ERR_FAIL_NULL_V_MSG(file, nullptr, vformat("File '%s' doesn't exist.", p_file));
	const String &pkg = packages[file->package];
	zlib_filefunc_def io = make_io();
	unzFile pkg_file = unzOpen2(pkg.utf8().get_data(), &io);
	ERR_FAIL_NULL_V_MSG(pkg_file, nullptr, vformat("Cannot open file '%s'.", pkg));
	unz64_file_pos pos;
	pos.pos_in_zip_directory = file->pos_in_dir;
	pos.num_of_file = file->num_of_file;
	if (unzGoToFilePos64(pkg_file, &pos) != UNZ_OK || unzOpenCurrentFile(pkg_file) != UNZ_OK) {
		unzClose(pkg_file);
		ERR_FAIL_V(nullptr);
	}
	return pkg_file;
}

void ZipArchive::close_handle(void *p_file) const {
	ERR_FAIL_NULL(p_file);
	unzCloseCurrentFile(static_cast<unzFile>(p_file));
	unzClose(static_cast<unzFile>(p_file));
}

// --- FileAccessZip ---

Error FileAccessZip::open_internal(const String &p_path, int p_mode_flags) {
	close();
	ERR_FAIL_COND_V(p_mode_flags & WRITE, FAILED);
	path = p_path;
	zfile = ZipArchive::get_singleton()->get_file_handle(p_path);
	ERR_FAIL_NULL_V(zfile, FAILED);
	unz_file_info64 info;
	const int err = unzGetCurrentFileInfo64(static_cast<unzFile>(zfile), &info, nullptr, 0, nullptr, 0, nullptr, 0);
	ERR_FAIL_COND_V(err != UNZ_OK, FAILED);
	uncompressed_size = info.uncompressed_size;
	at_eof = false;
	return OK;
}

void FileAccessZip::close() {
	if (zfile) {
		ZipArchive::get_singleton()->close_handle(zfile);
		zfile = nullptr;
	}
}

FileAccessZip::~FileAccessZip() {
	close();
}

void FileAccessZip::seek(uint64_t p_position) {
	ERR_FAIL_NULL(zfile);
	unzFile z = static_cast<unzFile>(zfile);
	const uint64_t target = MIN(p_position, uncompressed_size);
	uint64_t pos = uint64_t(unztell64(z));
	if (target < pos) {
		// An entry can't seek backwards: reopen it and read forward.
		unzCloseCurrentFile(z);
		ERR_FAIL_COND(unzOpenCurrentFile(z) != UNZ_OK);
		pos = 0;
	}
	uint8_t skip[4096];
	while (pos < target) {
		const int want = int(MIN(uint64_t(sizeof(skip)), target - pos));
		const int got = unzReadCurrentFile(z, skip, unsigned(want));
		if (got <= 0) {
			break;
		}
		pos += uint64_t(got);
	}
	at_eof = false;
}

void FileAccessZip::seek_end(int64_t p_position) {
	ERR_FAIL_NULL(zfile);
	seek(uint64_t(int64_t(get_length()) + p_position));
}

uint64_t FileAccessZip::get_position() const {
	ERR_FAIL_NULL_V(zfile, 0);
	return uint64_t(unztell64(static_cast<unzFile>(zfile)));
}

bool FileAccessZip::eof_reached() const {
	ERR_FAIL_NULL_V(zfile, true);
	return at_eof;
}

Error FileAccessZip::get_error() const {
	if (!zfile) {
		return ERR_UNCONFIGURED;
	}
	return at_eof ? ERR_FILE_EOF : OK;
}

uint64_t FileAccessZip::get_buffer(uint8_t *p_dst, uint64_t p_length) const {
	ERR_FAIL_COND_V(!p_dst && p_length > 0, uint64_t(-1));
	ERR_FAIL_NULL_V(zfile, uint64_t(-1));
	unzFile z = static_cast<unzFile>(zfile);
	at_eof = unzeof(z);
	if (at_eof) {
		return 0;
	}
	uint64_t total = 0;
	while (total < p_length) {
		const unsigned want = unsigned(MIN(p_length - total, uint64_t(1) << 30));
		const int got = unzReadCurrentFile(z, p_dst + total, want);
		ERR_FAIL_COND_V(got < 0, total);
		if (got == 0) {
			break;
		}
		total += uint64_t(got);
	}
	if (total < p_length) {
		at_eof = true;
	}
	return total;
}

void FileAccessZip::flush() {
	ERR_FAIL();
}

bool FileAccessZip::store_buffer(const uint8_t *p_src, uint64_t p_length) {
	ERR_FAIL_V(false);
}
