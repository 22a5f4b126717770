// The Windows build has no minizip (no MinGW package): zip archives are not
// mounted there, and an attempt says so.

#include "core/error/error_macros.h"
#include "core/io/file_access_zip.h"
#include "core/variant/variant.h"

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
	const String ext = p_path.get_extension().to_lower();
	if (ext == "zip" || ext == "pcz") {
		ERR_PRINT(vformat("Zip archives are not available in this build: '%s' is not mounted.", p_path));
	}
	return false;
}

Ref<FileAccess> ZipArchive::get_file(const String &p_path, PackedData::PackedFile *p_file) {
	return Ref<FileAccess>();
}

bool ZipArchive::file_exists(const String &p_name) const {
	return false;
}

void *ZipArchive::get_file_handle(const String &p_file) const {
	return nullptr;
}

void ZipArchive::close_handle(void *p_file) const {}

Error FileAccessZip::open_internal(const String &p_path, int p_mode_flags) {
	ERR_FAIL_V_MSG(ERR_UNAVAILABLE, "Zip archives are not available in this build.");
}

void FileAccessZip::close() {}

FileAccessZip::~FileAccessZip() {}

void FileAccessZip::seek(uint64_t p_position) {}

void FileAccessZip::seek_end(int64_t p_position) {}

uint64_t FileAccessZip::get_position() const {
	return 0;
}

bool FileAccessZip::eof_reached() const {
	return true;
}

Error FileAccessZip::get_error() const {
	return ERR_UNCONFIGURED;
}

uint64_t FileAccessZip::get_buffer(uint8_t *p_dst, uint64_t p_length) const {
	return uint64_t(-1);
}

void FileAccessZip::flush() {}

bool FileAccessZip::store_buffer(const uint8_t *p_src, uint64_t p_length) {
	return false;
}
