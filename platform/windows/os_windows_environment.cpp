// Environment, folders and what the engine asks about the machine.

#include "platform/windows/os_windows.h"

#include "core/variant/variant.h"
#include "platform/windows/windows_utils.h"

#include <bcrypt.h>
#include <knownfolders.h>
#include <psapi.h>
#include <shlobj.h>

// --- Environment ---

bool OS_Windows::has_environment(const String &p_var) const {
	return GetEnvironmentVariableW(wide(p_var.utf16()), nullptr, 0) != 0;
}

String OS_Windows::get_environment(const String &p_var) const {
	// 32767 units is the longest value Windows stores.
	static constexpr DWORD VALUE_MAX = 32767;
	wchar_t *value = static_cast<wchar_t *>(memalloc(VALUE_MAX * sizeof(wchar_t)));
	ERR_FAIL_NULL_V(value, String());
	const DWORD length = GetEnvironmentVariableW(wide(p_var.utf16()), value, VALUE_MAX);
	String result;
	if (length >= 1 && length < VALUE_MAX) {
		result = from_wide(value, int(length));
	}
	memfree(value);
	return result;
}

void OS_Windows::set_environment(const String &p_var, const String &p_value) const {
	ERR_FAIL_COND_MSG(p_var.is_empty() || p_var.contains_char('='), String("Invalid environment variable name '") + p_var + "', cannot be empty or include '='.");
	const Char16String var = p_var.utf16();
	const Char16String value = p_value.utf16();
	ERR_FAIL_COND_MSG(var.length() + value.length() + 2 > 32767, String("Invalid definition for environment variable '") + p_var + "', cannot exceed 32767 characters.");
	SetEnvironmentVariableW(wide(var), wide(value));
}

void OS_Windows::unset_environment(const String &p_var) const {
	ERR_FAIL_COND_MSG(p_var.is_empty() || p_var.contains_char('='), String("Invalid environment variable name '") + p_var + "', cannot be empty or include '='.");
	SetEnvironmentVariableW(wide(p_var.utf16()), nullptr);
}

// --- Folders ---

String OS_Windows::get_executable_path() const {
	wchar_t path[4096];
	const DWORD length = GetModuleFileNameW(nullptr, path, 4096);
	return from_wide(path, int(length)).replace("\\", "/");
}

String OS_Windows::get_config_dir() const {
	if (has_environment("APPDATA")) {
		return get_environment("APPDATA").replace("\\", "/");
	}
	return ".";
}

String OS_Windows::get_data_dir() const {
	return get_config_dir();
}

String OS_Windows::get_cache_dir() const {
	static String cache_dir;
	if (cache_dir.is_empty()) {
		if (has_environment("LOCALAPPDATA")) {
			cache_dir = get_environment("LOCALAPPDATA").replace("\\", "/");
		}
		if (cache_dir.is_empty()) {
			cache_dir = get_temp_dir();
		}
	}
	return cache_dir;
}

String OS_Windows::get_temp_dir() const {
	static String temp_dir;
	if (temp_dir.is_empty()) {
		wchar_t buffer[MAX_PATH + 2];
		DWORD length = GetTempPathW(MAX_PATH + 2, buffer);
		if (length > 0 && length < MAX_PATH + 2) {
			temp_dir = from_wide(buffer, int(length));
			// An 8.3 short form is answered in its long form.
			length = GetLongPathNameW(buffer, buffer, MAX_PATH + 2);
			if (length > 0 && length < MAX_PATH + 2) {
				temp_dir = from_wide(buffer, int(length));
			}
		}
		if (temp_dir.is_empty()) {
			temp_dir = get_config_dir();
		}
	}
	String result = temp_dir.replace("\\", "/");
	if (result.ends_with("/")) {
		result = result.left(-1);
	}
	return result;
}

String OS_Windows::get_user_data_dir(const String &p_relative_dir) const {
	return get_data_dir().path_join(p_relative_dir).replace("\\", "/");
}

String OS_Windows::get_system_dir(SystemDir p_dir, bool p_shared_storage) const {
	static const KNOWNFOLDERID *const folders[] = {
		&FOLDERID_Desktop, // SYSTEM_DIR_DESKTOP
		&FOLDERID_Pictures, // SYSTEM_DIR_DCIM
		&FOLDERID_Documents, // SYSTEM_DIR_DOCUMENTS
		&FOLDERID_Downloads, // SYSTEM_DIR_DOWNLOADS
		&FOLDERID_Videos, // SYSTEM_DIR_MOVIES
		&FOLDERID_Music, // SYSTEM_DIR_MUSIC
		&FOLDERID_Pictures, // SYSTEM_DIR_PICTURES
		&FOLDERID_Music, // SYSTEM_DIR_RINGTONES
	};
	HRESULT res = E_INVALIDARG;
	PWSTR path = nullptr;
	if (int(p_dir) >= 0 && int(p_dir) < int(std::size(folders))) {
		res = SHGetKnownFolderPath(*folders[p_dir], 0, nullptr, &path);
	}
	if (res != S_OK) {
		CoTaskMemFree(path);
	}
	ERR_FAIL_COND_V(res != S_OK, String());
	const String result = from_wide(path).replace("\\", "/");
	CoTaskMemFree(path);
	return result;
}

String OS_Windows::expand_home_path(const String &p_path) const {
	if (p_path.begins_with("~/") || p_path.begins_with("~\\") || p_path == "~") {
		const String profile = get_environment("USERPROFILE");
		if (!profile.is_empty()) {
			return profile + p_path.substr(1);
		}
	}
	return p_path;
}

int64_t OS_Windows::get_embedded_pack_offset() const {
	// A pack appended to the executable lives in a section named "pck".
	const Char16String path = get_executable_path().utf16();
	FILE *f = _wfopen(wide(path), L"rb");
	if (f == nullptr) {
		return 0;
	}
	auto read_at = [f](int64_t p_offset, void *r_data, size_t p_size) {
		return _fseeki64(f, p_offset, SEEK_SET) == 0 && fread(r_data, 1, p_size, f) == p_size;
	};
	int64_t result = 0;
	uint32_t pe_offset = 0;
	uint32_t signature = 0;
	if (read_at(0x3C, &pe_offset, 4) && read_at(pe_offset, &signature, 4) && signature == 0x4550) {
		const int64_t header = int64_t(pe_offset) + 4;
		uint16_t section_count = 0;
		uint16_t optional_size = 0;
		if (read_at(header + 2, &section_count, 2) && read_at(header + 16, &optional_size, 2)) {
			const int64_t table = header + 20 + optional_size;
			for (int i = 0; i < section_count; i++) {
				char name[8];
				if (!read_at(table + i * 40, name, 8)) {
					break;
				}
				if (name[0] == 'p' && name[1] == 'c' && name[2] == 'k' && name[3] == '\0') {
					uint32_t offset = 0;
					if (read_at(table + i * 40 + 20, &offset, 4)) {
						result = offset;
					}
					break;
				}
			}
		}
	}
	fclose(f);
	return result;
}

// --- System information ---

typedef LONG(WINAPI *RtlGetVersionFunc)(OSVERSIONINFOEXW *);

static bool read_os_version(OSVERSIONINFOEXW *r_info) {
	HMODULE ntdll = GetModuleHandleA("ntdll.dll");
	if (ntdll == nullptr) {
		return false;
	}
	RtlGetVersionFunc rtl_get_version = reinterpret_cast<RtlGetVersionFunc>(reinterpret_cast<void *>(GetProcAddress(ntdll, "RtlGetVersion")));
	if (rtl_get_version == nullptr) {
		return false;
	}
	*r_info = {};
	r_info->dwOSVersionInfoSize = sizeof(OSVERSIONINFOEXW);
	return rtl_get_version(r_info) == 0;
}

String OS_Windows::get_version() const {
	OSVERSIONINFOEXW info;
	if (!read_os_version(&info)) {
		return String();
	}
	return itos(info.dwMajorVersion) + "." + itos(info.dwMinorVersion) + "." + itos(info.dwBuildNumber);
}

String windows_version_alias(DWORD p_major, DWORD p_build, BYTE p_product_type) {
	String name;
	if (p_product_type == VER_NT_WORKSTATION) {
		name = p_major == 10 ? (p_build > 20347 ? "11" : "10") : "Unknown";
	} else if (p_major == 10) {
		if (p_build > 26099) {
			name = "Server 2025";
		} else if (p_build > 20347) {
			name = "Server 2022";
		} else if (p_build > 17762) {
			name = "Server 2019";
		} else {
			name = "Server 2016";
		}
	} else {
		name = "Unknown";
	}
	return name + " (build " + itos(p_build) + ")";
}

String OS_Windows::get_version_alias() const {
	OSVERSIONINFOEXW info;
	if (!read_os_version(&info)) {
		return String();
	}
	return windows_version_alias(info.dwMajorVersion, info.dwBuildNumber, info.wProductType);
}

// A string value of a key under HKEY_LOCAL_MACHINE, stripped; empty when
// missing. r_opened tells whether the key itself could be opened.
static String read_machine_string(const wchar_t *p_key, const wchar_t *p_value, bool *r_opened) {
	HKEY key;
	*r_opened = RegOpenKeyExW(HKEY_LOCAL_MACHINE, p_key, 0, KEY_QUERY_VALUE, &key) == ERROR_SUCCESS;
	if (!*r_opened) {
		return String();
	}
	wchar_t buffer[128] = {};
	DWORD size = sizeof(buffer) - sizeof(wchar_t);
	String result;
	if (RegQueryValueExW(key, p_value, nullptr, nullptr, reinterpret_cast<LPBYTE>(buffer), &size) == ERROR_SUCCESS) {
		result = from_wide(buffer).strip_edges();
	}
	RegCloseKey(key);
	return result;
}

String OS_Windows::get_model_name() const {
	bool opened;
	const String product = read_machine_string(L"Hardware\\Description\\System\\BIOS", L"SystemProductName", &opened);
	if (!opened) {
		return OS::get_model_name();
	}
	if (!product.is_empty() && product.to_lower() != "system product name") {
		return product;
	}
	const String board = read_machine_string(L"Hardware\\Description\\System\\BIOS", L"BaseBoardProduct", &opened);
	if (!board.is_empty() && board.to_lower() != "base board product") {
		return board;
	}
	return OS::get_model_name();
}

String OS_Windows::get_processor_name() const {
	bool opened;
	const String name = read_machine_string(L"Hardware\\Description\\System\\CentralProcessor\\0", L"ProcessorNameString", &opened);
	if (name.is_empty()) {
		ERR_FAIL_V_MSG("", "Couldn't get the CPU model name. Returning an empty string.");
	}
	return name;
}

String OS_Windows::get_unique_id() const {
	HW_PROFILE_INFOA info;
	ERR_FAIL_COND_V(!GetCurrentHwProfileA(&info), "");
	return String::utf8(info.szHwProfileGuid, strnlen(info.szHwProfileGuid, HW_PROFILE_GUIDLEN));
}

// The user interface language as the engine's locale names.
struct LocaleRow {
	const char *name;
	uint16_t primary;
	uint16_t sub;
};

static const LocaleRow locale_rows[] = {
#define VX_LOCALE(m_name, m_primary, m_sub) { m_name, m_primary, m_sub },
#include "platform/windows/windows_locales.inc"
#undef VX_LOCALE
};

String windows_locale_name(LANGID p_language) {
	const uint16_t primary = PRIMARYLANGID(p_language);
	const uint16_t sub = SUBLANGID(p_language);
	const char *neutral = nullptr;
	for (const LocaleRow &row : locale_rows) {
		if (row.primary != primary) {
			continue;
		}
		if (row.sub == 0) {
			neutral = row.name;
		}
		if (row.sub == sub) {
			return String(row.name).replace("-", "_");
		}
	}
	return String(neutral ? neutral : "en").replace("-", "_");
}

String OS_Windows::get_locale() const {
	return windows_locale_name(GetUserDefaultUILanguage());
}

Dictionary OS_Windows::get_memory_info() const {
	Dictionary meminfo = OS::get_memory_info();
	PERFORMANCE_INFORMATION info;
	if (GetPerformanceInfo(&info, sizeof(info))) {
		const int64_t page = int64_t(info.PageSize);
		if (info.PhysicalTotal) {
			meminfo["physical"] = page * int64_t(info.PhysicalTotal);
		}
		if (info.PhysicalAvailable) {
			meminfo["free"] = page * int64_t(info.PhysicalAvailable);
		}
		if (info.CommitLimit) {
			meminfo["available"] = page * int64_t(info.CommitLimit);
		}
	}
	typedef void(WINAPI * StackLimitsFunc)(PULONG_PTR, PULONG_PTR);
	StackLimitsFunc stack_limits = reinterpret_cast<StackLimitsFunc>(reinterpret_cast<void *>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "GetCurrentThreadStackLimits")));
	if (stack_limits) {
		ULONG_PTR low = 0;
		ULONG_PTR high = 0;
		stack_limits(&low, &high);
		if (high > low) {
			meminfo["stack"] = int64_t(high - low);
		}
	}
	return meminfo;
}

Error OS_Windows::get_entropy(uint8_t *r_buffer, int p_bytes) {
	ERR_FAIL_NULL_V(r_buffer, ERR_INVALID_PARAMETER);
	ERR_FAIL_COND_V(p_bytes < 0, ERR_INVALID_PARAMETER);
	const NTSTATUS status = BCryptGenRandom(nullptr, r_buffer, ULONG(p_bytes), BCRYPT_USE_SYSTEM_PREFERRED_RNG);
	ERR_FAIL_COND_V(status, FAILED);
	return OK;
}

bool OS_Windows::get_user_prefers_integrated_gpu() const {
	// The per-application GPU choice the user made in the system settings,
	// stored under the application's identity or its full path.
	Vector<wchar_t> identity;
	identity.resize(32768);
	typedef LONG(WINAPI * AppModelIdFunc)(UINT32 *, PWSTR);
	AppModelIdFunc app_model_id = reinterpret_cast<AppModelIdFunc>(reinterpret_cast<void *>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "GetCurrentApplicationUserModelId")));
	UINT32 length = 32768;
	bool have_identity = app_model_id && app_model_id(&length, identity.ptrw()) == ERROR_SUCCESS;
	if (!have_identity) {
		const DWORD path_length = GetModuleFileNameW(nullptr, identity.ptrw(), 32768);
		have_identity = path_length > 0 && path_length < 32768;
	}
	if (!have_identity) {
		return false;
	}
	HKEY key;
	if (RegOpenKeyExW(HKEY_CURRENT_USER, L"SOFTWARE\\Microsoft\\DirectX\\UserGpuPreferences", 0, KEY_READ, &key) != ERROR_SUCCESS) {
		return false;
	}
	DWORD size = 0;
	bool integrated = false;
	if (RegGetValueW(key, nullptr, identity.ptr(), RRF_RT_REG_SZ, nullptr, nullptr, &size) == ERROR_SUCCESS && size > sizeof(wchar_t)) {
		Vector<wchar_t> value;
		value.resize(size / sizeof(wchar_t) + 1);
		if (RegGetValueW(key, nullptr, identity.ptr(), RRF_RT_REG_SZ, nullptr, value.ptrw(), &size) == ERROR_SUCCESS) {
			const Vector<String> parts = from_wide(value.ptr()).split(";", false);
			for (const String &part : parts) {
				if (part == "GpuPreference=1") {
					integrated = true;
				}
			}
		}
	}
	RegCloseKey(key);
	return integrated;
}
