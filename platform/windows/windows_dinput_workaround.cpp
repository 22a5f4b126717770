#include "platform/windows/windows_dinput_workaround.h"

#include "core/string/ustring.h"

// These headers declare C functions without saying so; hidsdi.h brings the
// HID types that hidpi.h needs first.
extern "C" {
#include <hidsdi.h>

#include <hidpi.h>
}

#include <cstring>

namespace {

typedef FARPROC(WINAPI *GetProcAddressFunc)(HMODULE, LPCSTR);
typedef BOOLEAN(WINAPI *HidDGetProductStringFunc)(HANDLE, PVOID, ULONG);

// The entries the import tables held before the patch.
GetProcAddressFunc system_get_proc_address = nullptr;
HidDGetProductStringFunc system_hidd_get_product_string = nullptr;

// Replaces one imported function of p_module by p_replacement and returns the
// entry it held, or null when the module or the import is missing.
void *replace_import(const char *p_module, const char *p_library, const char *p_function, void *p_replacement) {
	HMODULE module = LoadLibraryA(p_module); // Stays loaded: its table now points at us.
	if (module == nullptr) {
		return nullptr;
	}
	uint8_t *base = reinterpret_cast<uint8_t *>(module);
	const IMAGE_DOS_HEADER *dos = reinterpret_cast<const IMAGE_DOS_HEADER *>(base);
	const IMAGE_NT_HEADERS *nt = reinterpret_cast<const IMAGE_NT_HEADERS *>(base + dos->e_lfanew);
	const IMAGE_DATA_DIRECTORY &imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
	if (imports.VirtualAddress == 0) {
		return nullptr;
	}
	const String library = String(p_library).to_lower();
	const String function = String(p_function).to_lower();
	for (const IMAGE_IMPORT_DESCRIPTOR *desc = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR *>(base + imports.VirtualAddress); desc->Name != 0; desc++) {
		if (String(reinterpret_cast<const char *>(base + desc->Name)).to_lower() != library || desc->OriginalFirstThunk == 0) {
			continue;
		}
		const IMAGE_THUNK_DATA *names = reinterpret_cast<const IMAGE_THUNK_DATA *>(base + desc->OriginalFirstThunk);
		IMAGE_THUNK_DATA *addresses = reinterpret_cast<IMAGE_THUNK_DATA *>(base + desc->FirstThunk);
		for (; names->u1.AddressOfData != 0; names++, addresses++) {
			if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) {
				continue;
			}
			const IMAGE_IMPORT_BY_NAME *by_name = reinterpret_cast<const IMAGE_IMPORT_BY_NAME *>(base + names->u1.AddressOfData);
			if (String(reinterpret_cast<const char *>(by_name->Name)).to_lower() != function) {
				continue;
			}
			DWORD protection = 0;
			if (!VirtualProtect(&addresses->u1.Function, sizeof(addresses->u1.Function), PAGE_READWRITE, &protection)) {
				return nullptr;
			}
			void *previous = reinterpret_cast<void *>(addresses->u1.Function);
			addresses->u1.Function = reinterpret_cast<ULONGLONG>(p_replacement);
			VirtualProtect(&addresses->u1.Function, sizeof(addresses->u1.Function), protection, &protection);
			return previous;
		}
	}
	return nullptr;
}

} // namespace

FARPROC WINAPI dinput_replacement_get_proc_address(HMODULE p_module, LPCSTR p_name) {
	// Names below 0x10000 are ordinals, not strings.
	if (reinterpret_cast<uintptr_t>(p_name) >= 0x10000 && strcmp(p_name, "HidD_GetProductString") == 0) {
		return reinterpret_cast<FARPROC>(reinterpret_cast<void *>(dinput_replacement_hidd_get_product_string));
	}
	return system_get_proc_address ? system_get_proc_address(p_module, p_name) : nullptr;
}

BOOLEAN WINAPI dinput_replacement_hidd_get_product_string(HANDLE p_device, PVOID r_buffer, ULONG p_buffer_length) {
	PHIDP_PREPARSED_DATA data = nullptr;
	if (HidD_GetPreparsedData(p_device, &data)) {
		HIDP_CAPS caps;
		const NTSTATUS status = HidP_GetCaps(data, &caps);
		HidD_FreePreparsedData(data);
		// Generic desktop joysticks, game pads and multi-axis controllers.
		if (status == HIDP_STATUS_SUCCESS && caps.UsagePage == 1 && (caps.Usage == 4 || caps.Usage == 5 || caps.Usage == 8)) {
			return system_hidd_get_product_string ? system_hidd_get_product_string(p_device, r_buffer, p_buffer_length) : HidD_GetProductString(p_device, r_buffer, p_buffer_length);
		}
	}
	static const wchar_t unknown[] = L"Unknown HID Device";
	if (p_buffer_length >= sizeof(unknown)) {
		memcpy(r_buffer, unknown, sizeof(unknown));
		return TRUE;
	}
	return FALSE;
}

void install_dinput_workaround() {
	// Once per process: patching again would save our own replacement as the
	// system's function and make it call itself.
	static bool installed = false;
	if (installed) {
		return;
	}
	installed = true;
	system_get_proc_address = reinterpret_cast<GetProcAddressFunc>(replace_import("dinput8.dll", "kernel32.dll", "GetProcAddress", reinterpret_cast<void *>(dinput_replacement_get_proc_address)));
	system_hidd_get_product_string = reinterpret_cast<HidDGetProductStringFunc>(replace_import("dinput8.dll", "hid.dll", "HidD_GetProductString", reinterpret_cast<void *>(dinput_replacement_hidd_get_product_string)));
}
