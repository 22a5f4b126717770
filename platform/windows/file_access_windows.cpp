#include "platform/windows/file_access_windows.h"

#include "core/error/error_macros.h"
#include "core/os/os.h"
#include "core/string/print_string.h"
#include "platform/windows/windows_utils.h"

#include <cerrno>
#include <io.h>
#include <share.h>
#include <windows.h>

String windows_current_directory() {
	const DWORD size = GetCurrentDirectoryW(0, nullptr);
	if (size == 0) {
		return String();
	}
	Vector<wchar_t> buffer;
	buffer.resize(size + 1);
	const DWORD got = GetCurrentDirectoryW(size + 1, buffer.ptrw());
	return got == 0 ? String() : from_wide(buffer.ptr(), int(got));
}

String windows_engine_path(const String &p_system_path) {
	return p_system_path.trim_prefix("\\\\?\\").replace("\\", "/");
}

String windows_long_path(const String &p_path, const String &p_relative_to) {
	String r = p_path;
	if (r.is_relative_path()) {
		r = windows_engine_path(p_relative_to).path_join(r);
	}
	r = r.simplify_path().replace("/", "\\");
	if (!r.is_network_share_path() && !r.begins_with("\\\\?\\")) {
		r = "\\\\?\\" + r;
	}
	return r;
}

namespace {

// Seconds since 1970 from a FILETIME; 0 before 1970.
constexpr uint64_t UNIX_EPOCH_TICKS = 116444736000000000ULL;

uint64_t ticks_of(const FILETIME &p_time) {
	return (uint64_t(p_time.dwHighDateTime) << 32) | uint64_t(p_time.dwLowDateTime);
}

// Resolved path with a trailing backslash dropped: CreateFileW refuses
// "dir\" where it accepts "dir".
String strip_trailing_separator(const String &p_path) {
	if (p_path.ends_with("\\") && p_path != "\\") {
		return p_path.substr(0, p_path.length() - 1);
	}
	return p_path;
}

HANDLE open_for_attributes(const String &p_path) {
	return CreateFileW(wide(p_path.utf16()), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// A name that does not exist yet beside p_path, created empty so that no
// other writer takes it; "" when the system refuses for another reason.
String create_unique_temp(const String &p_path) {
	uint64_t counter = OS::get_singleton() ? OS::get_singleton()->get_ticks_usec() : uint64_t(GetTickCount64()) * 1000;
	while (true) {
		const String candidate = p_path + itos(int64_t(counter)) + ".tmp";
		HANDLE h = CreateFileW(wide(candidate.utf16()), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
		if (h != INVALID_HANDLE_VALUE) {
			CloseHandle(h);
			return candidate;
		}
		const DWORD error = GetLastError();
		if (error != ERROR_FILE_EXISTS && error != ERROR_SHARING_VIOLATION) {
			return String();
		}
		counter++;
	}
}

} // namespace

String windows_unique_temp_beside(const String &p_path) {
	return create_unique_temp(p_path);
}

void FileAccessWindows::initialize() {
	if (!reserved_names) {
		reserved_names = memnew(HashSet<String>);
	}
	static const char *const plain[] = { "con", "prn", "aux", "nul" };
	for (const char *name : plain) {
		reserved_names->insert(name);
	}
	for (int i = 0; i <= 9; i++) {
		reserved_names->insert("com" + itos(i));
		reserved_names->insert("lpt" + itos(i));
	}
	// The superscript digits one, two and three name the same devices.
	static const char32_t *const superscripts[] = { U"\u00B9", U"\u00B2", U"\u00B3" };
	for (const char32_t *digit : superscripts) {
		reserved_names->insert(String("com") + digit);
		reserved_names->insert(String("lpt") + digit);
	}
	// Many streams stay open at once (packs, resources, caches).
	_setmaxstdio(8192);
	if (is_print_verbose_enabled()) {
		print_line(vformat("Maximum number of file handles: %d", _getmaxstdio()));
	}
}

void FileAccessWindows::finalize() {
	if (reserved_names) {
		memdelete(reserved_names);
		reserved_names = nullptr;
	}
}

bool FileAccessWindows::is_path_reserved(const String &p_path) {
	String file = p_path.replace("\\", "/").get_file().to_lower();
	if (file.ends_with(".") || file.ends_with(" ")) {
		return true;
	}
	const int dot = file.find(".");
	if (dot >= 0) {
		file = file.substr(0, dot);
	}
	return reserved_names && reserved_names->has(file);
}

String FileAccessWindows::fix_path(const String &p_path) const {
	return windows_long_path(FileAccess::fix_path(p_path), windows_current_directory());
}

String FileAccessWindows::get_path_absolute() const {
	return windows_engine_path(path);
}

Error FileAccessWindows::open_internal(const String &p_path, int p_mode_flags) {
	if (is_path_reserved(p_path)) {
		return ERR_INVALID_PARAMETER;
	}
	_close();
	source_path = p_path;
	path = fix_path(p_path);

	const wchar_t *mode;
	switch (p_mode_flags) {
		case READ:
			mode = L"rb";
			break;
		case WRITE:
			mode = L"wb";
			break;
		case READ_WRITE:
			mode = L"rb+";
			break;
		case WRITE_READ:
			mode = L"wb+";
			break;
		default:
			return ERR_INVALID_PARAMETER;
	}

	if (path.ends_with(":\\") || path.ends_with(":")) {
		return ERR_FILE_CANT_OPEN;
	}
	const DWORD attributes = GetFileAttributesW(wide(path.utf16()));
	if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
		return ERR_FILE_CANT_OPEN;
	}

	const bool swap = is_save_and_swap_enabled();
	if (swap && p_mode_flags == WRITE) {
		const String temp = create_unique_temp(path);
		if (temp.is_empty()) {
			last_error = ERR_FILE_CANT_WRITE;
			target_path = String();
			return FAILED;
		}
		target_path = path;
		path = temp;
	}

	// With save-and-swap on, nobody else may change a file while it is read
	// nor touch one while it is written.
	int share = _SH_DENYNO;
	if (swap) {
		share = p_mode_flags == READ ? _SH_DENYWR : _SH_DENYRW;
	}
	f = _wfsopen(wide(path.utf16()), mode, share);
	if (!f) {
		last_error = errno == ENOENT ? ERR_FILE_NOT_FOUND : ERR_FILE_CANT_OPEN;
		if (!target_path.is_empty()) {
			// The empty temporary file would only be litter.
			DeleteFileW(wide(path.utf16()));
		}
		target_path = String();
		return last_error;
	}
	last_error = OK;
	last_op = 0;
	open_mode = p_mode_flags;
	return OK;
}

void FileAccessWindows::_close() {
	if (!f) {
		return;
	}
	fclose(f);
	f = nullptr;
	if (target_path.is_empty()) {
		return;
	}
	const Char16String temp = path.utf16();
	const Char16String target = target_path.utf16();
	bool rename_error = true;
	// Antivirus scanners and indexers hold fresh files for a moment; wait
	// them out rather than fail the save.
	for (int attempt = 0; attempt < 1000 && rename_error; attempt++) {
		if (ReplaceFileW(wide(target), wide(temp), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS | REPLACEFILE_IGNORE_ACL_ERRORS, nullptr, nullptr) || MoveFileW(wide(temp), wide(target))) {
			rename_error = false;
		} else if (OS::get_singleton()) {
			OS::get_singleton()->delay_usec(1000);
		} else {
			Sleep(1);
		}
	}
	if (rename_error && get_close_fail_notify()) {
		get_close_fail_notify()(target_path);
	}
	target_path = String();
	ERR_FAIL_COND_MSG(rename_error, "Safe save failed. This may be a permissions problem, but also may happen because you are running a paranoid antivirus. If this is the case, please switch to Windows Defender or disable the 'safe save' option in editor settings. This makes it work, but increases the risk of file corruption in a crash.");
}

FileAccessWindows::~FileAccessWindows() {
	_close();
}

void FileAccessWindows::check_errors(bool p_write) const {
	ERR_FAIL_NULL(f);
	last_error = OK;
	if (ferror(f)) {
		last_error = p_write ? ERR_FILE_CANT_WRITE : ERR_FILE_CANT_READ;
	}
	if (!p_write && feof(f)) {
		last_error = ERR_FILE_EOF;
	}
}

void FileAccessWindows::seek(uint64_t p_position) {
	ERR_FAIL_NULL(f);
	if (_fseeki64(f, int64_t(p_position), SEEK_SET) != 0) {
		check_errors();
	}
	last_op = 0;
}

void FileAccessWindows::seek_end(int64_t p_position) {
	ERR_FAIL_NULL(f);
	if (_fseeki64(f, p_position, SEEK_END) != 0) {
		check_errors();
	}
	last_op = 0;
}

uint64_t FileAccessWindows::get_position() const {
	ERR_FAIL_NULL_V_MSG(f, 0, "File must be opened before use.");
	const int64_t position = _ftelli64(f);
	if (position < 0) {
		check_errors();
	}
	return uint64_t(position);
}

uint64_t FileAccessWindows::get_length() const {
	ERR_FAIL_NULL_V(f, 0);
	const int64_t position = _ftelli64(f);
	_fseeki64(f, 0, SEEK_END);
	const int64_t length = _ftelli64(f);
	_fseeki64(f, position, SEEK_SET);
	return length < 0 ? 0 : uint64_t(length);
}

bool FileAccessWindows::eof_reached() const {
	// Without a stream there is nothing left to read.
	return f ? feof(f) != 0 : true;
}

uint64_t FileAccessWindows::get_buffer(uint8_t *p_dst, uint64_t p_length) const {
	ERR_FAIL_NULL_V(f, -1);
	ERR_FAIL_COND_V(!p_dst && p_length > 0, -1);
	if (open_mode == READ_WRITE || open_mode == WRITE_READ) {
		// The runtime needs a flush between a write and a read.
		if (last_op == 2) {
			fflush(f);
		}
		last_op = 1;
	}
	const uint64_t read = fread(p_dst, 1, size_t(p_length), f);
	check_errors();
	return read;
}

bool FileAccessWindows::store_buffer(const uint8_t *p_src, uint64_t p_length) {
	ERR_FAIL_NULL_V(f, false);
	ERR_FAIL_COND_V(!p_src && p_length > 0, false);
	if (open_mode == READ_WRITE || open_mode == WRITE_READ) {
		// ...and a positioning call between a read and a write, except
		// after a read that hit the end (the stream is then at rest).
		if (last_op == 1 && last_error != ERR_FILE_EOF) {
			_fseeki64(f, 0, SEEK_CUR);
		}
		last_op = 2;
	}
	const uint64_t written = fwrite(p_src, 1, size_t(p_length), f);
	check_errors(true);
	return written == p_length;
}

Error FileAccessWindows::resize(int64_t p_length) {
	ERR_FAIL_NULL_V_MSG(f, FAILED, "File must be opened before use.");
	// Buffered bytes past the new end must not come back on the next flush.
	fflush(f);
	const errno_t result = _chsize_s(_fileno(f), p_length);
	switch (result) {
		case 0:
			return OK;
		case EBADF:
		case EACCES:
			return ERR_FILE_CANT_OPEN;
		case EINVAL:
			return ERR_INVALID_PARAMETER;
		case ENOSPC:
			return ERR_OUT_OF_MEMORY;
		default:
			return FAILED;
	}
}

void FileAccessWindows::flush() {
	ERR_FAIL_NULL(f);
	fflush(f);
	if (last_op == 2) {
		last_op = 0;
	}
}

bool FileAccessWindows::file_exists(const String &p_name) {
	if (is_path_reserved(p_name)) {
		return false;
	}
	const DWORD attributes = GetFileAttributesW(wide(fix_path(p_name).utf16()));
	return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

uint64_t FileAccessWindows::_get_modified_time(const String &p_file) {
	if (is_path_reserved(p_file)) {
		return 0;
	}
	HANDLE h = open_for_attributes(strip_trailing_separator(fix_path(p_file)));
	if (h == INVALID_HANDLE_VALUE) {
		return 0;
	}
	FILETIME created, written;
	const bool ok = GetFileTime(h, &created, nullptr, &written);
	CloseHandle(h);
	if (!ok) {
		return 0;
	}
	uint64_t t = ticks_of(written);
	if (t == 0) {
		t = ticks_of(created);
	}
	return t >= UNIX_EPOCH_TICKS ? (t - UNIX_EPOCH_TICKS) / 10000000 : 0;
}

uint64_t FileAccessWindows::_get_access_time(const String &p_file) {
	if (is_path_reserved(p_file)) {
		return 0;
	}
	HANDLE h = open_for_attributes(strip_trailing_separator(fix_path(p_file)));
	uint64_t t = 0;
	if (h != INVALID_HANDLE_VALUE) {
		FILETIME created, accessed;
		if (GetFileTime(h, &created, &accessed, nullptr)) {
			t = ticks_of(accessed);
			if (t == 0) {
				t = ticks_of(created);
			}
		}
		CloseHandle(h);
	}
	if (t < UNIX_EPOCH_TICKS) {
		ERR_FAIL_V_MSG(0, "Failed to get access time for: " + p_file);
	}
	return (t - UNIX_EPOCH_TICKS) / 10000000;
}

int64_t FileAccessWindows::_get_size(const String &p_file) {
	if (is_path_reserved(p_file)) {
		return 0;
	}
	const String p = strip_trailing_separator(fix_path(p_file));
	const DWORD attributes = GetFileAttributesW(wide(p.utf16()));
	HANDLE h = open_for_attributes(p);
	LARGE_INTEGER size;
	bool ok = false;
	if (h != INVALID_HANDLE_VALUE) {
		if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
			ok = GetFileSizeEx(h, &size);
		}
		CloseHandle(h);
	}
	if (!ok) {
		ERR_FAIL_V_MSG(-1, "Failed to get size for: " + p_file);
	}
	return int64_t(size.QuadPart);
}

bool FileAccessWindows::_get_hidden_attribute(const String &p_file) {
	const DWORD attrib = GetFileAttributesW(wide(fix_path(p_file).utf16()));
	ERR_FAIL_COND_V_MSG(attrib == ((DWORD)-1), false, "Failed to get attributes for: " + p_file);
	return attrib & FILE_ATTRIBUTE_HIDDEN;
}

bool FileAccessWindows::_get_read_only_attribute(const String &p_file) {
	const DWORD attrib = GetFileAttributesW(wide(fix_path(p_file).utf16()));
	ERR_FAIL_COND_V_MSG(attrib == ((DWORD)-1), false, "Failed to get attributes for: " + p_file);
	return attrib & FILE_ATTRIBUTE_READONLY;
}

static Error set_attribute_bit(const String &p_file, const String &p_system_path, DWORD p_bit, bool p_on) {
	const Char16String system_path = p_system_path.utf16();
	DWORD attrib = GetFileAttributesW(wide(system_path));
	ERR_FAIL_COND_V_MSG(attrib == ((DWORD)-1), FAILED, "Failed to get attributes for: " + p_file);
	attrib = p_on ? (attrib | p_bit) : (attrib & ~p_bit);
	const bool ok = SetFileAttributesW(wide(system_path), attrib);
	ERR_FAIL_COND_V_MSG(!ok, FAILED, "Failed to set attributes for: " + p_file);
	return OK;
}

Error FileAccessWindows::_set_hidden_attribute(const String &p_file, bool p_hidden) {
	return set_attribute_bit(p_file, fix_path(p_file), FILE_ATTRIBUTE_HIDDEN, p_hidden);
}

Error FileAccessWindows::_set_read_only_attribute(const String &p_file, bool p_ro) {
	return set_attribute_bit(p_file, fix_path(p_file), FILE_ATTRIBUTE_READONLY, p_ro);
}

// Extended attributes are NTFS alternate data streams: "<path>:<name>".

Vector<uint8_t> FileAccessWindows::_get_extended_attribute(const String &p_file, const String &p_attribute_name) {
	ERR_FAIL_COND_V(p_attribute_name.is_empty(), PackedByteArray());
	const String stream = fix_path(p_file) + ":" + p_attribute_name;
	HANDLE h = CreateFileW(wide(stream.utf16()), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
	if (h == INVALID_HANDLE_VALUE) {
		return Vector<uint8_t>();
	}
	constexpr int64_t STEP = 4096;
	Vector<uint8_t> data;
	int64_t total = 0;
	while (true) {
		data.resize(total + STEP);
		DWORD read = 0;
		if (!ReadFile(h, data.ptrw() + total, DWORD(STEP), &read, nullptr) || read == 0) {
			break;
		}
		total += read;
	}
	data.resize(total);
	CloseHandle(h);
	return data;
}

Error FileAccessWindows::_set_extended_attribute(const String &p_file, const String &p_attribute_name, const Vector<uint8_t> &p_data) {
	ERR_FAIL_COND_V(p_attribute_name.is_empty(), FAILED);
	// One call moves at most 4 GiB; a larger attribute is refused rather
	// than silently cut.
	ERR_FAIL_COND_V(uint64_t(p_data.size()) > UINT32_MAX, FAILED);
	const String stream = fix_path(p_file) + ":" + p_attribute_name;
	HANDLE h = CreateFileW(wide(stream.utf16()), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
	if (h == INVALID_HANDLE_VALUE) {
		return FAILED;
	}
	bool ok = true;
	DWORD written = 0;
	if (!p_data.is_empty()) {
		ok = WriteFile(h, p_data.ptr(), DWORD(p_data.size()), &written, nullptr);
	}
	CloseHandle(h);
	ERR_FAIL_COND_V_MSG(!ok || written != p_data.size(), FAILED, "Failed to set extended attributes for: " + p_file);
	return OK;
}

Error FileAccessWindows::_remove_extended_attribute(const String &p_file, const String &p_attribute_name) {
	ERR_FAIL_COND_V(p_attribute_name.is_empty(), FAILED);
	const String stream = fix_path(p_file) + ":" + p_attribute_name;
	return DeleteFileW(wide(stream.utf16())) ? OK : FAILED;
}

PackedStringArray FileAccessWindows::_get_extended_attributes_list(const String &p_file) {
	PackedStringArray names;
	HANDLE h = CreateFileW(wide(fix_path(p_file).utf16()), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
	if (h == INVALID_HANDLE_VALUE) {
		return names;
	}
	constexpr DWORD BUFFER_SIZE = 65536;
	Vector<uint8_t> buffer;
	buffer.resize(BUFFER_SIZE);
	memset(buffer.ptrw(), 0, BUFFER_SIZE);
	bool ok = GetFileInformationByHandleEx(h, FileStreamInfo, buffer.ptrw(), BUFFER_SIZE);
	if (!ok) {
		// Some systems (Wine among them) answer only the native query, which
		// fills the same entries.
		typedef LONG(WINAPI * QueryFunc)(HANDLE, void *, void *, ULONG, int);
		const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
		QueryFunc query = ntdll ? reinterpret_cast<QueryFunc>(reinterpret_cast<void *>(GetProcAddress(ntdll, "NtQueryInformationFile"))) : nullptr;
		constexpr int FILE_STREAM_INFORMATION = 22;
		uint64_t status_block[2] = {};
		ok = query && query(h, status_block, buffer.ptrw(), BUFFER_SIZE, FILE_STREAM_INFORMATION) >= 0;
	}
	CloseHandle(h);
	if (!ok) {
		return names;
	}
	const uint8_t *base = buffer.ptr();
	uint64_t offset = 0;
	while (offset + sizeof(FILE_STREAM_INFO) <= BUFFER_SIZE) {
		const FILE_STREAM_INFO *entry = reinterpret_cast<const FILE_STREAM_INFO *>(base + offset);
		const uint64_t name_bytes = entry->StreamNameLength;
		const uint64_t name_start = offset + offsetof(FILE_STREAM_INFO, StreamName);
		// The system fills the buffer, but a length running past it would
		// read foreign memory: stop there.
		if (name_start + name_bytes > BUFFER_SIZE) {
			break;
		}
		if (name_bytes > 0) {
			String name = from_wide(entry->StreamName, int(name_bytes / 2));
			if (name.ends_with(":$DATA")) {
				name = name.trim_prefix(":").trim_suffix(":$DATA");
				if (!name.is_empty()) {
					names.push_back(name);
				}
			}
		}
		if (entry->NextEntryOffset == 0) {
			break;
		}
		offset += entry->NextEntryOffset;
	}
	return names;
}
