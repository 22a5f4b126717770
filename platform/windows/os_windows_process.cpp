// Starting, watching and ending other programs; the working folder; handing
// files and addresses to the shell.

#include "platform/windows/os_windows.h"

#include "core/templates/local_vector.h"
#include "platform/windows/windows_utils.h"

#include <direct.h>
#include <process.h>
#include <shellapi.h>

namespace {

String command_line(const String &p_path, const List<String> &p_arguments) {
	// A bare program name stays relative, so CreateProcessW searches for it.
	const String path = p_path.is_absolute_path() ? to_native_long_path(p_path) : p_path;
	String line = quote_argument_if_needed(path);
	for (const String &argument : p_arguments) {
		line += " " + quote_argument_if_needed(argument);
	}
	return line;
}

// The child starts in our working folder; past the classic path limit it
// gets the folder's short form, which CreateProcessW accepts.
Vector<wchar_t> child_working_dir() {
	const DWORD size = GetCurrentDirectoryW(0, nullptr);
	Vector<wchar_t> dir;
	dir.resize(size + 1);
	const DWORD length = GetCurrentDirectoryW(size + 1, dir.ptrw());
	if (length >= MAX_PATH - 1) {
		const DWORD short_size = GetShortPathNameW(dir.ptr(), nullptr, 0);
		if (short_size > 0) {
			Vector<wchar_t> short_dir;
			short_dir.resize(short_size + 1);
			if (GetShortPathNameW(dir.ptr(), short_dir.ptrw(), short_size + 1) > 0) {
				return short_dir;
			}
		}
	}
	return dir;
}

// Child output arrives in the system's ANSI code page; text that does not
// convert is taken as UTF-8.
void append_pipe_output(const char *p_bytes, int p_count, String *r_pipe, Mutex *p_pipe_mutex) {
	String text;
	const int units = MultiByteToWideChar(CP_ACP, 0, p_bytes, p_count, nullptr, 0);
	if (units > 0) {
		Vector<wchar_t> wide_text;
		wide_text.resize(units);
		if (MultiByteToWideChar(CP_ACP, 0, p_bytes, p_count, wide_text.ptrw(), units) > 0) {
			text = from_wide(wide_text.ptr(), units);
		}
	}
	if (text.is_empty()) {
		text = String::utf8(p_bytes, p_count);
	}
	if (p_pipe_mutex) {
		p_pipe_mutex->lock();
	}
	*r_pipe += text;
	if (p_pipe_mutex) {
		p_pipe_mutex->unlock();
	}
}

} // namespace

Error OS_Windows::execute(const String &p_path, const List<String> &p_arguments, String *r_pipe, int *r_exitcode, bool p_read_stderr, Mutex *p_pipe_mutex, bool p_open_console) {
	const String line = command_line(p_path, p_arguments);
	Char16String line_utf16 = line.utf16();
	Vector<wchar_t> cwd = child_working_dir();

	STARTUPINFOEXW startup = {};
	startup.StartupInfo.cb = sizeof(STARTUPINFOEXW);
	PROCESS_INFORMATION info = {};
	HANDLE pipe[2] = { nullptr, nullptr };
	Vector<uint8_t> attribute_buffer;
	bool inherit = false;
	DWORD flags = (p_open_console ? CREATE_NEW_CONSOLE : CREATE_NO_WINDOW) | NORMAL_PRIORITY_CLASS;

	if (r_pipe) {
		SECURITY_ATTRIBUTES sa = { sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE };
		ERR_FAIL_COND_V(!CreatePipe(&pipe[0], &pipe[1], &sa, 0), ERR_CANT_FORK);
		startup.StartupInfo.dwFlags |= STARTF_USESTDHANDLES;
		startup.StartupInfo.hStdOutput = pipe[1];
		if (p_read_stderr) {
			startup.StartupInfo.hStdError = pipe[1];
		}
		// The child inherits the pipe's write end and nothing else.
		SIZE_T attribute_size = 0;
		InitializeProcThreadAttributeList(nullptr, 1, 0, &attribute_size);
		attribute_buffer.resize(int64_t(attribute_size));
		startup.lpAttributeList = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(attribute_buffer.ptrw());
		const bool initialized = InitializeProcThreadAttributeList(startup.lpAttributeList, 1, 0, &attribute_size);
		if (!initialized || !UpdateProcThreadAttribute(startup.lpAttributeList, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, &pipe[1], sizeof(HANDLE), nullptr, nullptr)) {
			CloseHandle(pipe[0]);
			CloseHandle(pipe[1]);
			if (initialized) {
				DeleteProcThreadAttributeList(startup.lpAttributeList);
			}
			ERR_FAIL_V(ERR_CANT_FORK);
		}
		inherit = true;
		flags |= EXTENDED_STARTUPINFO_PRESENT;
	}

	const int ret = CreateProcessW(nullptr, const_cast<wchar_t *>(wide(line_utf16)), nullptr, nullptr, inherit, flags, nullptr, cwd.ptr(), &startup.StartupInfo, &info);
	if (ret == 0 && r_pipe) {
		CloseHandle(pipe[0]);
		CloseHandle(pipe[1]);
		DeleteProcThreadAttributeList(startup.lpAttributeList);
	}
	ERR_FAIL_COND_V_MSG(ret == 0, ERR_CANT_FORK, "Could not create child process: " + line);

	if (r_pipe) {
		CloseHandle(pipe[1]);
		// Whole lines are handed over as they come, so a reader on another
		// thread sees complete lines while the child runs.
		static constexpr DWORD CHUNK = 4096;
		LocalVector<char> pending;
		char chunk[CHUNK];
		DWORD read = 0;
		while (ReadFile(pipe[0], chunk, CHUNK, &read, nullptr) && read > 0) {
			const uint32_t kept = pending.size();
			pending.resize(kept + read);
			memcpy(pending.ptr() + kept, chunk, read);
			for (int64_t i = int64_t(pending.size()) - 1; i >= int64_t(kept); i--) {
				if (pending[uint32_t(i)] == '\n') {
					append_pipe_output(pending.ptr(), int(i + 1), r_pipe, p_pipe_mutex);
					const uint32_t rest = pending.size() - uint32_t(i + 1);
					memmove(pending.ptr(), pending.ptr() + i + 1, rest);
					pending.resize(rest);
					break;
				}
			}
		}
		if (pending.size() > 0) {
			append_pipe_output(pending.ptr(), int(pending.size()), r_pipe, p_pipe_mutex);
		}
		CloseHandle(pipe[0]);
	}

	WaitForSingleObject(info.hProcess, INFINITE);
	if (r_exitcode) {
		DWORD code = 0;
		GetExitCodeProcess(info.hProcess, &code);
		*r_exitcode = int(code);
	}
	CloseHandle(info.hProcess);
	CloseHandle(info.hThread);
	if (r_pipe) {
		DeleteProcThreadAttributeList(startup.lpAttributeList);
	}
	return OK;
}

Error OS_Windows::create_process(const String &p_path, const List<String> &p_arguments, int64_t *r_child_id, bool p_open_console) {
	const String line = command_line(p_path, p_arguments);
	Char16String line_utf16 = line.utf16();
	Vector<wchar_t> cwd = child_working_dir();

	ProcessRecord record;
	record.startup_info.StartupInfo.cb = sizeof(STARTUPINFOW);
	const DWORD flags = (p_open_console ? CREATE_NEW_CONSOLE : CREATE_NO_WINDOW) | NORMAL_PRIORITY_CLASS;
	const int ret = CreateProcessW(nullptr, const_cast<wchar_t *>(wide(line_utf16)), nullptr, nullptr, false, flags, nullptr, cwd.ptr(), &record.startup_info.StartupInfo, &record.process_information);
	ERR_FAIL_COND_V_MSG(ret == 0, ERR_CANT_FORK, "Could not create child process: " + line);

	const int64_t pid = int64_t(record.process_information.dwProcessId);
	if (r_child_id) {
		*r_child_id = pid;
	}
	MutexLock lock(process_table_lock);
	if (process_table) {
		process_table->insert(pid, record);
	} else {
		// Started before initialize(): nothing will watch it.
		CloseHandle(record.process_information.hProcess);
		CloseHandle(record.process_information.hThread);
	}
	return OK;
}

Error OS_Windows::kill(const int64_t &p_pid) {
	{
		MutexLock lock(process_table_lock);
		if (process_table && process_table->has(p_pid)) {
			const PROCESS_INFORMATION info = (*process_table)[p_pid].process_information;
			process_table->erase(p_pid);
			const bool terminated = TerminateProcess(info.hProcess, 0);
			CloseHandle(info.hProcess);
			if (info.hThread) {
				CloseHandle(info.hThread);
			}
			return terminated ? OK : FAILED;
		}
	}
	HANDLE process = OpenProcess(PROCESS_TERMINATE, false, DWORD(p_pid));
	if (process == nullptr) {
		return FAILED;
	}
	const bool terminated = TerminateProcess(process, 0);
	CloseHandle(process);
	return terminated ? OK : FAILED;
}

int OS_Windows::get_process_id() const {
	return _getpid();
}

bool OS_Windows::is_process_running(const int64_t &p_pid) const {
	MutexLock lock(process_table_lock);
	if (process_table == nullptr || !process_table->has(p_pid)) {
		return false;
	}
	ProcessRecord &record = (*process_table)[p_pid];
	if (!record.running) {
		return false;
	}
	DWORD code = 0;
	if (!GetExitCodeProcess(record.process_information.hProcess, &code)) {
		return false;
	}
	if (code == STILL_ACTIVE) {
		return true;
	}
	record.running = false;
	record.exit_code = int32_t(code);
	return false;
}

int OS_Windows::get_process_exit_code(const int64_t &p_pid) const {
	MutexLock lock(process_table_lock);
	if (process_table == nullptr || !process_table->has(p_pid)) {
		return -1;
	}
	ProcessRecord &record = (*process_table)[p_pid];
	if (!record.running) {
		return record.exit_code;
	}
	DWORD code = 0;
	if (!GetExitCodeProcess(record.process_information.hProcess, &code) || code == STILL_ACTIVE) {
		return -1;
	}
	record.running = false;
	record.exit_code = int32_t(code);
	return record.exit_code;
}

// The shell's answer (a pseudo-handle, above 32 on success) as an Error.
static Error shell_result(HINSTANCE p_result) {
	const INT_PTR code = reinterpret_cast<INT_PTR>(p_result);
	if (code > 32) {
		return OK;
	}
	switch (code) {
		case 0:
		case SE_ERR_OOM:
			return ERR_OUT_OF_MEMORY;
		case SE_ERR_FNF:
		case SE_ERR_DLLNOTFOUND:
			return ERR_FILE_NOT_FOUND;
		case SE_ERR_PNF:
			return ERR_FILE_BAD_PATH;
		case SE_ERR_ACCESSDENIED:
			return ERR_UNAUTHORIZED;
		case ERROR_BAD_FORMAT:
			return ERR_FILE_CORRUPT;
		default:
			return FAILED;
	}
}

Error OS_Windows::shell_open(const String &p_uri) {
	return shell_result(ShellExecuteW(nullptr, nullptr, wide(p_uri.utf16()), nullptr, nullptr, SW_SHOWNORMAL));
}

Error OS_Windows::shell_show_in_file_manager(String p_path, bool p_open_folder) {
	const DWORD attributes = GetFileAttributesW(wide(p_path.utf16()));
	const bool open_folder = p_open_folder && attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
	const bool quoted = (p_path.begins_with("\"") && p_path.ends_with("\"")) || (p_path.begins_with("'") && p_path.ends_with("'"));
	if (!quoted) {
		p_path = "\"" + p_path + "\"";
	}
	p_path = to_native_long_path(p_path);
	const String parameters = open_folder ? p_path : "/select," + p_path;
	return shell_result(ShellExecuteW(nullptr, nullptr, L"explorer.exe", wide(parameters.utf16()), nullptr, SW_SHOWNORMAL));
}

Error OS_Windows::set_working_dir(const String &p_dir) {
	return _wchdir(wide(p_dir.utf16())) == 0 ? OK : ERR_CANT_OPEN;
}

String OS_Windows::get_working_dir() const {
	const DWORD size = GetCurrentDirectoryW(0, nullptr);
	Vector<wchar_t> buffer;
	buffer.resize(size + 1);
	const DWORD length = GetCurrentDirectoryW(size + 1, buffer.ptrw());
	String dir = from_wide(buffer.ptr(), int(length));
	if (dir.begins_with("\\\\?\\")) {
		dir = dir.substr(4);
	}
	return dir.replace("\\", "/");
}
