#include "platform/linux/file_access_unix.h"

#include "core/error/error_macros.h"
#include "core/os/os.h"
#include "core/variant/variant.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

Error error_from_errno(int p_errno, Error p_default) {
	switch (p_errno) {
		case ENOENT:
		case ENOTDIR:
			return ERR_FILE_NOT_FOUND;
		case EACCES:
		case EPERM:
		case EROFS:
			return ERR_FILE_NO_PERMISSION;
		case ENAMETOOLONG:
		case EINVAL:
			return ERR_FILE_BAD_PATH;
		case EISDIR:
			return ERR_FILE_CANT_OPEN;
		case ENOMEM:
			return ERR_OUT_OF_MEMORY;
		case EBUSY:
			return ERR_BUSY;
		case EEXIST:
			return ERR_ALREADY_EXISTS;
		case ENOSPC:
		case EFBIG:
		case EDQUOT:
			return ERR_FILE_CANT_WRITE;
		default:
			return p_default;
	}
}

// Extended attributes are kept under the "user." namespace, the one an
// ordinary process may write.
CharString xattr_name(const String &p_name) {
	return ("user." + p_name).utf8();
}

} // namespace

String FileAccessUnix::fix_path(const String &p_path) const {
	String r = FileAccess::fix_path(p_path);
	if (OS::get_singleton() && r.is_relative_path()) {
		// Relative paths are taken from the working folder.
		r = OS::get_singleton()->get_working_dir().path_join(r);
	}
	return r;
}

void FileAccessUnix::check_errors(bool p_write) const {
	ERR_FAIL_NULL_MSG(f, "File must be opened before use.");
	last_error = OK;
	if (ferror(f)) {
		last_error = p_write ? ERR_FILE_CANT_WRITE : ERR_FILE_CANT_READ;
		clearerr(f);
	} else if (feof(f)) {
		last_error = ERR_FILE_EOF;
	}
}

Error FileAccessUnix::open_internal(const String &p_path, int p_mode_flags) {
	close();
	path_src = p_path;
	path = fix_path(p_path);

	const char *mode;
	switch (p_mode_flags) {
		case READ:
			mode = "rb";
			break;
		case WRITE:
			mode = "wb";
			break;
		case READ_WRITE:
			mode = "rb+";
			break;
		case WRITE_READ:
			mode = "wb+";
			break;
		default:
			return ERR_INVALID_PARAMETER;
	}

	const CharString cs = path.utf8();
	struct stat st = {};
	if (stat(cs.get_data(), &st) == 0 && S_ISDIR(st.st_mode)) {
		return ERR_FILE_CANT_OPEN;
	}
	f = fopen(cs.get_data(), mode);
	if (!f) {
		last_error = error_from_errno(errno, ERR_FILE_CANT_OPEN);
		return last_error;
	}
	// Descriptors must not leak into child processes.
	fcntl(fileno(f), F_SETFD, FD_CLOEXEC);
	flags = p_mode_flags;
	last_error = OK;
	return OK;
}

void FileAccessUnix::close() {
	if (!f) {
		return;
	}
	const bool failed = fclose(f) != 0;
	f = nullptr;
	if (failed && (flags & WRITE)) {
		last_error = ERR_FILE_CANT_WRITE;
		ERR_PRINT(vformat("Failed to close '%s': data may not have been written.", path));
	}
}

FileAccessUnix::~FileAccessUnix() {
	close();
}

void FileAccessUnix::seek(uint64_t p_position) {
	ERR_FAIL_NULL_MSG(f, "File must be opened before use.");
	if (fseeko(f, off_t(p_position), SEEK_SET)) {
		check_errors();
		return;
	}
	last_error = OK;
}

void FileAccessUnix::seek_end(int64_t p_position) {
	ERR_FAIL_NULL_MSG(f, "File must be opened before use.");
	if (fseeko(f, off_t(p_position), SEEK_END)) {
		check_errors();
		return;
	}
	last_error = OK;
}

uint64_t FileAccessUnix::get_position() const {
	ERR_FAIL_NULL_V_MSG(f, 0, "File must be opened before use.");
	const off_t pos = ftello(f);
	if (pos < 0) {
		check_errors();
		ERR_FAIL_V(0);
	}
	return uint64_t(pos);
}

uint64_t FileAccessUnix::get_length() const {
	ERR_FAIL_NULL_V_MSG(f, 0, "File must be opened before use.");
	struct stat st = {};
	if (fstat(fileno(f), &st) != 0) {
		return 0;
	}
	if (!S_ISREG(st.st_mode)) {
		return 0;
	}
	if (flags & WRITE) {
		// Buffered writes not yet flushed are part of the length too.
		fflush(f);
		fstat(fileno(f), &st);
	}
	return uint64_t(st.st_size);
}

bool FileAccessUnix::eof_reached() const {
	return last_error == ERR_FILE_EOF;
}

uint64_t FileAccessUnix::get_buffer(uint8_t *p_dst, uint64_t p_length) const {
	ERR_FAIL_NULL_V_MSG(f, uint64_t(-1), "File must be opened before use.");
	ERR_FAIL_COND_V(!p_dst && p_length > 0, uint64_t(-1));
	const uint64_t read = fread(p_dst, 1, p_length, f);
	check_errors();
	return read;
}

uint8_t FileAccessUnix::get_8() const {
	ERR_FAIL_NULL_V_MSG(f, 0, "File must be opened before use.");
	const int c = getc_unlocked(f);
	if (c == EOF) {
		check_errors();
		return 0;
	}
	last_error = OK;
	return uint8_t(c);
}

Error FileAccessUnix::resize(int64_t p_length) {
	ERR_FAIL_NULL_V_MSG(f, FAILED, "File must be opened before use.");
	fflush(f);
	if (ftruncate(fileno(f), off_t(p_length)) != 0) {
		return error_from_errno(errno, FAILED);
	}
	return OK;
}

void FileAccessUnix::flush() {
	ERR_FAIL_NULL_MSG(f, "File must be opened before use.");
	if (fflush(f) != 0) {
		last_error = ERR_FILE_CANT_WRITE;
	}
}

bool FileAccessUnix::store_buffer(const uint8_t *p_src, uint64_t p_length) {
	ERR_FAIL_NULL_V_MSG(f, false, "File must be opened before use.");
	ERR_FAIL_COND_V(!p_src && p_length > 0, false);
	if (p_length == 0) {
		return true;
	}
	const bool ok = fwrite(p_src, 1, p_length, f) == p_length;
	if (!ok) {
		last_error = ERR_FILE_CANT_WRITE;
		clearerr(f);
	}
	return ok;
}

bool FileAccessUnix::file_exists(const String &p_path) {
	const CharString cs = fix_path(p_path).utf8();
	struct stat st = {};
	if (stat(cs.get_data(), &st) != 0) {
		return false;
	}
	return S_ISREG(st.st_mode) || S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) || S_ISSOCK(st.st_mode);
}

uint64_t FileAccessUnix::_get_modified_time(const String &p_file) {
	struct stat st = {};
	if (stat(fix_path(p_file).utf8().get_data(), &st) != 0) {
		return 0;
	}
	return uint64_t(st.st_mtime);
}

uint64_t FileAccessUnix::_get_access_time(const String &p_file) {
	struct stat st = {};
	if (stat(fix_path(p_file).utf8().get_data(), &st) != 0) {
		return 0;
	}
	return uint64_t(st.st_atime);
}

int64_t FileAccessUnix::_get_size(const String &p_file) {
	struct stat st = {};
	if (stat(fix_path(p_file).utf8().get_data(), &st) != 0) {
		return -1;
	}
	return int64_t(st.st_size);
}

uint32_t FileAccessUnix::_get_unix_permissions(const String &p_file) {
	struct stat st = {};
	if (stat(fix_path(p_file).utf8().get_data(), &st) != 0) {
		return 0;
	}
	return uint32_t(st.st_mode & 07777);
}

Error FileAccessUnix::_set_unix_permissions(const String &p_file, uint32_t p_permissions) {
	if (chmod(fix_path(p_file).utf8().get_data(), mode_t(p_permissions & 07777)) != 0) {
		return error_from_errno(errno, FAILED);
	}
	return OK;
}

bool FileAccessUnix::_get_hidden_attribute(const String &p_file) {
	return fix_path(p_file).get_file().begins_with(".");
}

Error FileAccessUnix::_set_hidden_attribute(const String &p_file, bool p_hidden) {
	// Hidden is a naming convention here, not an attribute that can be set.
	return ERR_UNAVAILABLE;
}

bool FileAccessUnix::_get_read_only_attribute(const String &p_file) {
	return false;
}

Error FileAccessUnix::_set_read_only_attribute(const String &p_file, bool p_ro) {
	return ERR_UNAVAILABLE;
}

Vector<uint8_t> FileAccessUnix::_get_extended_attribute(const String &p_file, const String &p_attribute_name) {
	const CharString path_cs = fix_path(p_file).utf8();
	const CharString name = xattr_name(p_attribute_name);
	Vector<uint8_t> data;
	const ssize_t size = getxattr(path_cs.get_data(), name.get_data(), nullptr, 0);
	if (size <= 0) {
		return data;
	}
	data.resize(size);
	const ssize_t got = getxattr(path_cs.get_data(), name.get_data(), data.ptrw(), size_t(size));
	data.resize(got > 0 ? got : 0);
	return data;
}

Error FileAccessUnix::_set_extended_attribute(const String &p_file, const String &p_attribute_name, const Vector<uint8_t> &p_data) {
	const CharString path_cs = fix_path(p_file).utf8();
	const CharString name = xattr_name(p_attribute_name);
	if (setxattr(path_cs.get_data(), name.get_data(), p_data.ptr(), size_t(p_data.size()), 0) != 0) {
		return errno == ENOTSUP ? ERR_UNAVAILABLE : error_from_errno(errno, FAILED);
	}
	return OK;
}

Error FileAccessUnix::_remove_extended_attribute(const String &p_file, const String &p_attribute_name) {
	const CharString path_cs = fix_path(p_file).utf8();
	const CharString name = xattr_name(p_attribute_name);
	if (removexattr(path_cs.get_data(), name.get_data()) != 0) {
		return errno == ENOTSUP ? ERR_UNAVAILABLE : error_from_errno(errno, FAILED);
	}
	return OK;
}

PackedStringArray FileAccessUnix::_get_extended_attributes_list(const String &p_file) {
	PackedStringArray ret;
	const CharString path_cs = fix_path(p_file).utf8();
	const ssize_t size = listxattr(path_cs.get_data(), nullptr, 0);
	if (size <= 0) {
		return ret;
	}
	Vector<char> names;
	names.resize(size);
	const ssize_t got = listxattr(path_cs.get_data(), names.ptrw(), size_t(size));
	for (ssize_t i = 0; i < got;) {
		const String name = String::utf8(names.ptr() + i);
		i += ssize_t(strlen(names.ptr() + i)) + 1;
		if (name.begins_with("user.")) {
			ret.push_back(name.substr(5));
		}
	}
	return ret;
}

// --- FileAccessUnixPipe ---

String FileAccessUnixPipe::pipe_path(const String &p_path) {
	const String name = p_path.trim_prefix("pipe://").replace("/", "_");
	const String dir = OS::get_singleton() ? OS::get_singleton()->get_temp_dir() : String("/tmp");
	return dir.path_join(name);
}

Error FileAccessUnixPipe::open_internal(const String &p_path, int p_mode_flags) {
	close();
	path_src = p_path;
	path = pipe_path(p_path);
	const CharString cs = path.utf8();
	struct stat st = {};
	if (stat(cs.get_data(), &st) != 0) {
		if (mkfifo(cs.get_data(), 0600) != 0) {
			last_error = ERR_FILE_CANT_OPEN;
			return last_error;
		}
	} else if (!S_ISFIFO(st.st_mode)) {
		last_error = ERR_FILE_CANT_OPEN;
		return last_error;
	}
	const int oflags = (p_mode_flags & WRITE) ? ((p_mode_flags & READ) ? O_RDWR : O_WRONLY) : O_RDONLY;
	// Opening blocks until the other end is there, as a pipe should.
	const int handle = ::open(cs.get_data(), oflags | O_CLOEXEC);
	if (handle < 0) {
		last_error = ERR_FILE_CANT_OPEN;
		return last_error;
	}
	fd[0] = handle;
	last_error = OK;
	return OK;
}

void FileAccessUnixPipe::close() {
	if (fd[0] >= 0) {
		::close(fd[0]);
	}
	fd[0] = -1;
	fd[1] = -1;
}

FileAccessUnixPipe::~FileAccessUnixPipe() {
	close();
}

uint64_t FileAccessUnixPipe::get_buffer(uint8_t *p_dst, uint64_t p_length) const {
	ERR_FAIL_COND_V_MSG(fd[0] < 0, uint64_t(-1), "Pipe must be opened before use.");
	ERR_FAIL_COND_V(!p_dst && p_length > 0, uint64_t(-1));
	uint64_t got = 0;
	while (got < p_length) {
		const ssize_t r = ::read(fd[0], p_dst + got, p_length - got);
		if (r < 0 && errno == EINTR) {
			continue;
		}
		if (r <= 0) {
			last_error = r == 0 ? ERR_FILE_EOF : ERR_FILE_CANT_READ;
			return got;
		}
		got += uint64_t(r);
	}
	last_error = OK;
	return got;
}

bool FileAccessUnixPipe::store_buffer(const uint8_t *p_src, uint64_t p_length) {
	ERR_FAIL_COND_V_MSG(fd[0] < 0, false, "Pipe must be opened before use.");
	ERR_FAIL_COND_V(!p_src && p_length > 0, false);
	uint64_t put = 0;
	while (put < p_length) {
		const ssize_t w = ::write(fd[0], p_src + put, p_length - put);
		if (w < 0 && errno == EINTR) {
			continue;
		}
		if (w <= 0) {
			last_error = ERR_FILE_CANT_WRITE;
			return false;
		}
		put += uint64_t(w);
	}
	return true;
}
