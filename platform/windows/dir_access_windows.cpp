#include "platform/windows/dir_access_windows.h"

#include "core/error/error_macros.h"
#include "core/os/global_lock.h"
#include "core/os/os.h"
#include "platform/windows/file_access_windows.h"
#include "platform/windows/file_access_windows_pipe.h"
#include "platform/windows/windows_file_access_install.h"
#include "platform/windows/windows_utils.h"

#include <windows.h>
#include <winternl.h>

struct DirAccessWindows::FindState {
	HANDLE find_handle = INVALID_HANDLE_VALUE;
	WIN32_FIND_DATAW find_data = {};
};

void register_windows_file_access() {
	FileAccess::make_default(FileAccess::ACCESS_RESOURCES, &FileAccessWindows::create);
	FileAccess::make_default(FileAccess::ACCESS_USERDATA, &FileAccessWindows::create);
	FileAccess::make_default(FileAccess::ACCESS_FILESYSTEM, &FileAccessWindows::create);
	FileAccess::make_default(FileAccess::ACCESS_PIPE, &FileAccessWindowsPipe::create);
	DirAccess::make_default(DirAccess::ACCESS_RESOURCES, &DirAccessWindows::create);
	DirAccess::make_default(DirAccess::ACCESS_USERDATA, &DirAccessWindows::create);
	DirAccess::make_default(DirAccess::ACCESS_FILESYSTEM, &DirAccessWindows::create);
	FileAccessWindows::initialize();
}

void unregister_windows_file_access() {
	FileAccessWindows::finalize();
}

namespace {

// Releases the global lock on every way out of a scope.
struct GlobalLockScope {
	GlobalLockScope() { global_lock(); }
	~GlobalLockScope() { global_unlock(); }
};

HANDLE open_for_query(const String &p_system_path) {
	return CreateFileW(wide(p_system_path.utf16()), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// Volume serial number and 128-bit file id of an open file; the classic
// 64-bit index when the system does not know the newer query.
bool file_identity(HANDLE p_handle, uint64_t &r_volume, uint8_t (&r_id)[16]) {
	FILE_ID_INFO info;
	if (GetFileInformationByHandleEx(p_handle, FileIdInfo, &info, sizeof(info))) {
		r_volume = info.VolumeSerialNumber;
		memcpy(r_id, &info.FileId, 16);
		return true;
	}
	BY_HANDLE_FILE_INFORMATION classic;
	if (GetFileInformationByHandle(p_handle, &classic)) {
		r_volume = classic.dwVolumeSerialNumber;
		memset(r_id, 0, 16);
		memcpy(r_id, &classic.nFileIndexLow, 4);
		memcpy(r_id + 4, &classic.nFileIndexHigh, 4);
		return true;
	}
	return false;
}

} // namespace

String DirAccessWindows::confinement_root() const {
	// The root folder in engine form without a closing '/', so that the root
	// itself compares equal to the current folder the system reports.
	String root = windows_engine_path(get_root_path());
	while (root.ends_with("/") && !root.ends_with(":/") && root.length() > 1) {
		root = root.substr(0, root.length() - 1);
	}
	return root;
}

DirAccessWindows::DirAccessWindows() {
	find_state = memnew(FindState);
	current_directory = windows_current_directory();
	change_dir(".");
}

DirAccessWindows::~DirAccessWindows() {
	list_dir_end();
	memdelete(find_state);
}

String DirAccessWindows::resolve_path(const String &p_path) const {
	const String given = windows_engine_path(p_path);
	String r = DirAccess::resolve_path(given);
	if (r.ends_with(":")) {
		r += "/";
	}
	if (r.is_relative_path() && given.contains("://")) {
		// Without a project folder setting, "res://" is the working folder
		// of the process, not this accessor's current folder.
		return windows_long_path(r, windows_current_directory());
	}
	return windows_long_path(r, current_directory);
}

Error DirAccessWindows::list_dir_begin() {
	entry_is_dir = false;
	entry_is_hidden = false;
	list_dir_end();
	const String pattern = current_directory + "\\*";
	find_state->find_handle = FindFirstFileExW(wide(pattern.utf16()), FindExInfoStandard, &find_state->find_data, FindExSearchNameMatch, nullptr, 0);
	return find_state->find_handle == INVALID_HANDLE_VALUE ? ERR_CANT_OPEN : OK;
}

String DirAccessWindows::get_next_entry() {
	if (find_state->find_handle == INVALID_HANDLE_VALUE) {
		return String();
	}
	// One entry is read ahead: return it and fetch the next.
	entry_is_dir = find_state->find_data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY;
	entry_is_hidden = find_state->find_data.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN;
	const String name = from_wide(find_state->find_data.cFileName);
	if (!FindNextFileW(find_state->find_handle, &find_state->find_data)) {
		FindClose(find_state->find_handle);
		find_state->find_handle = INVALID_HANDLE_VALUE;
	}
	return name;
}

void DirAccessWindows::list_dir_end() {
	if (find_state && find_state->find_handle != INVALID_HANDLE_VALUE) {
		FindClose(find_state->find_handle);
		find_state->find_handle = INVALID_HANDLE_VALUE;
	}
}

void DirAccessWindows::update_drives() {
	drives.clear();
	const DWORD mask = GetLogicalDrives();
	for (int i = 0; i < 26; i++) {
		if (!(mask & (1u << i))) {
			continue;
		}
		DriveEntry entry;
		const char32_t letter[3] = { char32_t(U'A' + i), U':', 0 };
		entry.drive = String() + letter;
		const Char16String root = (entry.drive + "\\").utf16();
		if (GetDriveTypeW(wide(root)) == DRIVE_REMOTE) {
			// Asking a remote volume may wait on the network.
			entry.label = "<network>";
		} else {
			Vector<wchar_t> name;
			name.resize(4096);
			if (GetVolumeInformationW(wide(root), name.ptrw(), 4096, nullptr, nullptr, nullptr, nullptr, 0)) {
				entry.label = from_wide(name.ptr());
			}
		}
		drives.push_back(entry);
	}
}

int DirAccessWindows::get_drive_count() {
	if (drives.is_empty()) {
		update_drives();
	}
	return drives.size();
}

String DirAccessWindows::get_drive_name(int p_drive) {
	if (drives.is_empty()) {
		update_drives();
	}
	return p_drive >= 0 && p_drive < drives.size() ? drives[p_drive].drive : String();
}

String DirAccessWindows::get_drive_label(int p_drive) {
	if (drives.is_empty()) {
		update_drives();
	}
	return p_drive >= 0 && p_drive < drives.size() ? drives[p_drive].label : String();
}

Error DirAccessWindows::change_dir(const String &p_dir) {
	// The system validates and normalises the folder through the process's
	// working folder, which is shared: hold the lock while it is borrowed.
	GlobalLockScope lock;
	const String target = resolve_path(p_dir);
	const String previous = windows_current_directory();

	SetCurrentDirectoryW(wide(current_directory.utf16()));
	bool worked = SetCurrentDirectoryW(wide(target.utf16()));

	const String root = confinement_root();
	if (!root.is_empty()) {
		// Inside means the root itself or below it: a plain text prefix
		// would also let "<root>2" (a sibling folder) through.
		const String now = windows_engine_path(windows_current_directory());
		if (now != root && !now.begins_with(root + "/")) {
			worked = false;
		}
	}
	if (worked) {
		current_directory = windows_current_directory();
	}
	SetCurrentDirectoryW(wide(previous.utf16()));
	return worked ? OK : ERR_INVALID_PARAMETER;
}

String DirAccessWindows::get_current_dir(bool p_include_drive) const {
	const String cdir = windows_engine_path(current_directory);
	const String root = confinement_root();
	if (!root.is_empty()) {
		String rest = cdir;
		const int at = rest.find(root);
		if (at >= 0) {
			rest = rest.substr(0, at) + rest.substr(at + root.length());
		}
		return get_root_prefix() + (rest.begins_with("/") ? rest.substr(1) : rest);
	}
	if (p_include_drive) {
		return cdir;
	}
	const int colon = cdir.find(":");
	if (get_root_prefix().is_empty() && colon >= 0) {
		return cdir.substr(colon + 1);
	}
	return cdir;
}

Error DirAccessWindows::make_dir(const String &p_dir) {
	GlobalLockScope lock;
	if (FileAccessWindows::is_path_reserved(p_dir)) {
		return ERR_INVALID_PARAMETER;
	}
	if (CreateDirectoryW(wide(resolve_path(p_dir).utf16()), nullptr)) {
		return OK;
	}
	const DWORD error = GetLastError();
	return (error == ERROR_ALREADY_EXISTS || error == ERROR_ACCESS_DENIED) ? ERR_ALREADY_EXISTS : ERR_CANT_CREATE;
}

bool DirAccessWindows::file_exists(const String &p_file) {
	GlobalLockScope lock;
	const DWORD attributes = GetFileAttributesW(wide(resolve_path(p_file).utf16()));
	return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool DirAccessWindows::dir_exists(const String &p_dir) {
	GlobalLockScope lock;
	const DWORD attributes = GetFileAttributesW(wide(resolve_path(p_dir).utf16()));
	return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool DirAccessWindows::is_link(const String &p_file) {
	const DWORD attributes = GetFileAttributesW(wide(resolve_path(p_file).utf16()));
	return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

uint64_t DirAccessWindows::get_space_left() {
	String p = resolve_path(current_directory);
	if (!p.ends_with("\\")) {
		p += "\\";
	}
	ULARGE_INTEGER available;
	if (!GetDiskFreeSpaceExW(wide(p.utf16()), &available, nullptr, nullptr)) {
		return 0;
	}
	return available.QuadPart;
}

Error DirAccessWindows::rename(const String &p_from, const String &p_to) {
	const String from = resolve_path(p_from);
	const String to = resolve_path(p_to);
	if (from.to_lower() == to.to_lower()) {
		if (dir_exists(from)) {
			return MoveFileW(wide(from.utf16()), wide(to.utf16())) ? OK : FAILED;
		}
		// A file whose name changes only in letter case: the system keeps
		// the old spelling on a direct move, so go through a temporary name.
		const String temp = windows_unique_temp_beside(from);
		if (temp.is_empty()) {
			return FAILED;
		}
		if (!ReplaceFileW(wide(temp.utf16()), wide(from.utf16()), nullptr, 0, nullptr, nullptr)) {
			DeleteFileW(wide(temp.utf16()));
			return FAILED;
		}
		return MoveFileW(wide(temp.utf16()), wide(to.utf16())) ? OK : FAILED;
	}
	if (file_exists(to) && remove(to) != OK) {
		return FAILED;
	}
	return MoveFileW(wide(from.utf16()), wide(to.utf16())) ? OK : FAILED;
}

Error DirAccessWindows::remove(const String &p_name) {
	const Char16String p = resolve_path(p_name).utf16();
	const DWORD attributes = GetFileAttributesW(wide(p));
	if (attributes == INVALID_FILE_ATTRIBUTES) {
		return FAILED;
	}
	if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
		return RemoveDirectoryW(wide(p)) ? OK : FAILED;
	}
	return DeleteFileW(wide(p)) ? OK : FAILED;
}

String DirAccessWindows::read_link(const String &p_file) {
	const String p = resolve_path(p_file);
	HANDLE h = CreateFileW(wide(p.utf16()), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
	if (h == INVALID_HANDLE_VALUE) {
		return p;
	}
	const DWORD length = GetFinalPathNameByHandleW(h, nullptr, 0, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
	if (length == 0) {
		CloseHandle(h);
		return p;
	}
	Vector<wchar_t> buffer;
	buffer.resize(length + 1);
	const DWORD got = GetFinalPathNameByHandleW(h, buffer.ptrw(), length + 1, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
	CloseHandle(h);
	if (got == 0 || got > length) {
		return p;
	}
	return windows_engine_path(from_wide(buffer.ptr(), int(got)));
}

Error DirAccessWindows::create_link(const String &p_source, const String &p_target) {
	const String source = resolve_path(p_source);
	const String target = resolve_path(p_target);
	const DWORD attributes = GetFileAttributesW(wide(source.utf16()));
	DWORD flags = SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE;
	if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
		flags |= SYMBOLIC_LINK_FLAG_DIRECTORY;
	}
	return CreateSymbolicLinkW(wide(target.utf16()), wide(source.utf16()), flags) ? OK : FAILED;
}

String DirAccessWindows::get_filesystem_type() const {
	const String path = current_directory.trim_prefix("\\\\?\\");
	if (path.is_network_share_path()) {
		return "Network Share";
	}
	const int unit_end = path.find(":");
	ERR_FAIL_COND_V(unit_end == -1, String());
	const String unit = path.substr(0, unit_end + 1) + "\\";
	wchar_t volume_name[100];
	wchar_t fs_name[10];
	DWORD serial = 0;
	DWORD max_component = 0;
	DWORD fs_flags = 0;
	const bool ok = GetVolumeInformationW(wide(unit.utf16()), volume_name, 100, &serial, &max_component, &fs_flags, fs_name, 10);
	if (!ok) {
		ERR_FAIL_V("");
	}
	return from_wide(fs_name).to_upper();
}

bool DirAccessWindows::is_case_sensitive(const String &p_path) const {
	HANDLE h = open_for_query(resolve_path(p_path));
	if (h == INVALID_HANDLE_VALUE) {
		return false;
	}
	// The per-directory flag is only answered by the native query, which is
	// looked up at run time: older systems lack it.
	typedef LONG(WINAPI * QueryFunc)(HANDLE, IO_STATUS_BLOCK *, void *, ULONG, int);
	const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
	QueryFunc query = ntdll ? reinterpret_cast<QueryFunc>(reinterpret_cast<void *>(GetProcAddress(ntdll, "NtQueryInformationFile"))) : nullptr;
	constexpr int FILE_CASE_SENSITIVE_INFORMATION = 71;
	ULONG flags = 0;
	IO_STATUS_BLOCK status = {};
	const bool ok = query && query(h, &status, &flags, sizeof(flags), FILE_CASE_SENSITIVE_INFORMATION) >= 0;
	CloseHandle(h);
	return ok && (flags & 1);
}

bool DirAccessWindows::is_equivalent(const String &p_path_a, const String &p_path_b) const {
	HANDLE a = open_for_query(resolve_path(p_path_a));
	if (a == INVALID_HANDLE_VALUE) {
		return DirAccess::is_equivalent(p_path_a, p_path_b);
	}
	uint64_t volume_a = 0;
	uint8_t id_a[16];
	const bool ok_a = file_identity(a, volume_a, id_a);
	CloseHandle(a);
	HANDLE b = open_for_query(resolve_path(p_path_b));
	if (b == INVALID_HANDLE_VALUE) {
		return DirAccess::is_equivalent(p_path_a, p_path_b);
	}
	uint64_t volume_b = 0;
	uint8_t id_b[16];
	const bool ok_b = file_identity(b, volume_b, id_b);
	CloseHandle(b);
	if (!ok_a || !ok_b) {
		return DirAccess::is_equivalent(p_path_a, p_path_b);
	}
	return volume_a == volume_b && memcmp(id_a, id_b, 16) == 0;
}
