// The standard streams of a GUI program: attachment to the parent's console,
// what each stream is connected to, standard input and alerts.

#include "platform/windows/os_windows.h"

#include "platform/windows/windows_utils.h"

#include <cstdio>
#include <io.h>

void OS_Windows::_attach_parent_console() {
	// Redirections made by the parent (files, pipes) must survive attaching.
	const HANDLE std_in = GetStdHandle(STD_INPUT_HANDLE);
	const HANDLE std_out = GetStdHandle(STD_OUTPUT_HANDLE);
	const HANDLE std_err = GetStdHandle(STD_ERROR_HANDLE);
	if (!AttachConsole(ATTACH_PARENT_PROCESS)) {
		return;
	}
	if (std_in) {
		SetStdHandle(STD_INPUT_HANDLE, std_in);
	}
	if (std_out) {
		SetStdHandle(STD_OUTPUT_HANDLE, std_out);
	}
	if (std_err) {
		SetStdHandle(STD_ERROR_HANDLE, std_err);
	}

	// C streams with no system handle behind them are reopened on the console.
	struct StreamInfo {
		DWORD std_handle;
		FILE *stream;
		const char *device;
		const char *mode;
	};
	const StreamInfo streams[] = {
		{ STD_INPUT_HANDLE, stdin, "CONIN$", "r" },
		{ STD_OUTPUT_HANDLE, stdout, "CONOUT$", "w" },
		{ STD_ERROR_HANDLE, stderr, "CONOUT$", "w" },
	};
	for (const StreamInfo &s : streams) {
		if (GetStdHandle(s.std_handle) == INVALID_HANDLE_VALUE) {
			continue;
		}
		const int fd = _fileno(s.stream);
		if (fd < 0 || _get_osfhandle(fd) < 0) {
			FILE *reopened = nullptr;
			if (freopen_s(&reopened, s.device, s.mode, s.stream) == 0) {
				setvbuf(s.stream, nullptr, _IONBF, 0);
			}
		}
	}
}

// What a standard handle is connected to; the console case is decided by the
// caller, since standard input needs more than the handle to know.
static OS::StdHandleType std_handle_kind(DWORD p_std_handle, bool *r_console_like) {
	*r_console_like = false;
	const HANDLE handle = GetStdHandle(p_std_handle);
	if (handle == nullptr || handle == INVALID_HANDLE_VALUE) {
		return OS::STD_HANDLE_INVALID;
	}
	SetLastError(NO_ERROR);
	const DWORD type = GetFileType(handle) & ~DWORD(FILE_TYPE_REMOTE);
	if (type == FILE_TYPE_DISK) {
		return OS::STD_HANDLE_FILE;
	}
	if (type == FILE_TYPE_PIPE) {
		return OS::STD_HANDLE_PIPE;
	}
	if (type == FILE_TYPE_UNKNOWN && GetLastError() != NO_ERROR) {
		return OS::STD_HANDLE_UNKNOWN;
	}
	DWORD mode = 0;
	if (!GetConsoleMode(handle, &mode) && GetLastError() == ERROR_INVALID_HANDLE) {
		return OS::STD_HANDLE_UNKNOWN;
	}
	*r_console_like = true;
	return OS::STD_HANDLE_CONSOLE;
}

OS::StdHandleType OS_Windows::get_stdout_type() const {
	bool console_like;
	return std_handle_kind(STD_OUTPUT_HANDLE, &console_like);
}

OS::StdHandleType OS_Windows::get_stderr_type() const {
	bool console_like;
	return std_handle_kind(STD_ERROR_HANDLE, &console_like);
}

// A GUI program started from a console shares it with the shell, which reads
// the same input: the program owns standard input only when a console
// launcher started it (or when it is alone on the console).
static bool started_through_console_launcher(const String &p_executable) {
	static const char *const suffixes[] = { ".console.exe", "_console.exe", " console.exe", "console.exe" };
	const String exe = p_executable.to_lower();
	const String dir = exe.get_base_dir();
	const String base = exe.get_file().get_basename();

	DWORD ids[256];
	const DWORD count = GetConsoleProcessList(ids, 256);
	if (count == 0) {
		return true;
	}
	bool found_self = false;
	bool found_launcher = false;
	for (DWORD i = 0; i < MIN(count, DWORD(256)); i++) {
		HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, ids[i]);
		if (process == nullptr) {
			continue;
		}
		wchar_t path[MAX_PATH];
		DWORD size = MAX_PATH;
		if (!QueryFullProcessImageNameW(process, 0, path, &size)) {
			CloseHandle(process);
			continue;
		}
		const String image = from_wide(path, int(size)).replace("\\", "/").to_lower();
		if (image == exe) {
			found_self = true;
		}
		for (const char *suffix : suffixes) {
			if (image == dir.path_join(base + suffix)) {
				found_launcher = true;
			}
		}
		CloseHandle(process);
		if (found_self && found_launcher) {
			return true;
		}
	}
	return !found_self;
}

OS::StdHandleType OS_Windows::get_stdin_type() const {
	bool console_like;
	const StdHandleType kind = std_handle_kind(STD_INPUT_HANDLE, &console_like);
	if (!console_like) {
		return kind;
	}
	return started_through_console_launcher(get_executable_path()) ? STD_HANDLE_CONSOLE : STD_HANDLE_INVALID;
}

String OS_Windows::read_string_from_stdin(int64_t p_buffer_size) {
	if (p_buffer_size <= 0 || get_stdin_type() == STD_HANDLE_INVALID) {
		return String();
	}
	Vector<uint8_t> buffer;
	buffer.resize(p_buffer_size);
	DWORD read = 0;
	if (!ReadFile(GetStdHandle(STD_INPUT_HANDLE), buffer.ptrw(), DWORD(MIN(p_buffer_size, int64_t(MAXDWORD))), &read, nullptr)) {
		return String();
	}
	String text = String::utf8(reinterpret_cast<const char *>(buffer.ptr()), int(read)).replace("\r\n", "\n");
	while (text.ends_with("\n")) {
		text = text.left(-1);
	}
	return text;
}

Vector<uint8_t> OS_Windows::read_buffer_from_stdin(int64_t p_buffer_size) {
	Vector<uint8_t> buffer;
	if (p_buffer_size <= 0) {
		return buffer;
	}
	buffer.resize(p_buffer_size);
	DWORD read = 0;
	if (!ReadFile(GetStdHandle(STD_INPUT_HANDLE), buffer.ptrw(), DWORD(MIN(p_buffer_size, int64_t(MAXDWORD))), &read, nullptr)) {
		return Vector<uint8_t>();
	}
	buffer.resize(int64_t(read));
	return buffer;
}

void OS_Windows::alert(const String &p_alert, const String &p_title) {
	const Char16String text = p_alert.utf16();
	const Char16String title = p_title.utf16();
	MessageBoxW(nullptr, wide(text), wide(title), MB_OK | MB_ICONEXCLAMATION | MB_TASKMODAL);
}
