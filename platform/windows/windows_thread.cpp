#include "platform/windows/windows_thread.h"

#include "core/os/thread.h"
#include "platform/windows/windows_utils.h"

namespace {

typedef HRESULT(WINAPI *SetThreadDescriptionFunc)(HANDLE, PCWSTR);
SetThreadDescriptionFunc set_thread_description = nullptr;

} // namespace

Error windows_set_thread_name(const String &p_name) {
	if (set_thread_description == nullptr) {
		return ERR_INVALID_PARAMETER;
	}
	const Char16String name = p_name.utf16();
	const HRESULT res = set_thread_description(GetCurrentThread(), p_name.is_empty() ? L"" : wide(name));
	return FAILED(res) ? ERR_INVALID_PARAMETER : OK;
}

void install_windows_thread_naming() {
	// kernel32 stays loaded for the life of the process.
	HMODULE kernel32 = LoadLibraryW(L"kernel32.dll");
	set_thread_description = kernel32 ? reinterpret_cast<SetThreadDescriptionFunc>(reinterpret_cast<void *>(GetProcAddress(kernel32, "SetThreadDescription"))) : nullptr;
	Thread::PlatformFunctions functions;
	functions.set_name = windows_set_thread_name;
	Thread::set_platform_functions(functions);
}
