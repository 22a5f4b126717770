#include "windows_test_support.h"

#include "core/templates/vector.h"

#include <shellapi.h>

ScratchDir::ScratchDir(const String &p_name) {
	wchar_t temp[MAX_PATH + 1];
	const DWORD length = GetTempPathW(MAX_PATH + 1, temp);
	path = from_wide(temp, int(length)).replace("\\", "/").path_join(p_name + "_" + itos(GetCurrentProcessId()));
	CreateDirectoryW(wide(path.utf16()), nullptr);
}

ScratchDir::~ScratchDir() {
	// The shell removes a folder with its contents; the list ends with two NULs.
	std::wstring from = reinterpret_cast<const wchar_t *>(path.replace("/", "\\").utf16().get_data());
	from.push_back(L'\0');
	SHFILEOPSTRUCTW operation = {};
	operation.wFunc = FO_DELETE;
	operation.pFrom = from.c_str();
	operation.fFlags = FOF_NOCONFIRMATION | FOF_NOERRORUI | FOF_SILENT;
	SHFileOperationW(&operation);
}

String test_program_dir() {
	wchar_t path[4096];
	const DWORD length = GetModuleFileNameW(nullptr, path, 4096);
	return from_wide(path, int(length)).replace("\\", "/").get_base_dir();
}

String engine_bin_dir() {
	return test_program_dir().get_base_dir().path_join("bin");
}

RawRun run_raw(const String &p_command_line) {
	RawRun run;
	SECURITY_ATTRIBUTES sa = { sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE };
	HANDLE read_end = nullptr;
	HANDLE write_end = nullptr;
	if (!CreatePipe(&read_end, &write_end, &sa, 0)) {
		return run;
	}
	SetHandleInformation(read_end, HANDLE_FLAG_INHERIT, 0);
	STARTUPINFOW startup = {};
	startup.cb = sizeof(startup);
	startup.dwFlags = STARTF_USESTDHANDLES;
	startup.hStdOutput = write_end;
	startup.hStdError = write_end;
	startup.hStdInput = INVALID_HANDLE_VALUE;
	PROCESS_INFORMATION info = {};
	Char16String line = p_command_line.utf16();
	run.started = CreateProcessW(nullptr, const_cast<wchar_t *>(wide(line)), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr, &startup, &info);
	CloseHandle(write_end);
	if (run.started) {
		char buffer[4096];
		DWORD read = 0;
		while (ReadFile(read_end, buffer, sizeof(buffer), &read, nullptr) && read > 0) {
			run.output.append(buffer, read);
		}
		WaitForSingleObject(info.hProcess, INFINITE);
		GetExitCodeProcess(info.hProcess, &run.exit_code);
		CloseHandle(info.hProcess);
		CloseHandle(info.hThread);
	}
	CloseHandle(read_end);
	return run;
}
