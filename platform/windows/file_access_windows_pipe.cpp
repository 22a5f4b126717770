#include "platform/windows/file_access_windows_pipe.h"

#include "core/error/error_macros.h"
#include "platform/windows/windows_utils.h"

#include <windows.h>

String FileAccessWindowsPipe::pipe_name(const String &p_path) {
	return "\\\\.\\pipe\\LOCAL\\" + p_path.replace("pipe://", "").replace("/", "_");
}

Error FileAccessWindowsPipe::open_internal(const String &p_path, int p_mode_flags) {
	close();
	source_path = p_path;
	ERR_FAIL_COND_V_MSG(fd[0] != nullptr || fd[1] != nullptr, ERR_ALREADY_IN_USE, "Pipe is already in use.");
	path = pipe_name(p_path);
	const Char16String name = path.utf16();

	// A pipe of that name already served by someone: connect to it.
	HANDLE h = CreateFileW(wide(name), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
	if (h == INVALID_HANDLE_VALUE) {
		// Otherwise serve it, one client at a time.
		h = CreateNamedPipeW(wide(name), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_NOWAIT, 1, 4096, 4096, 0, nullptr);
		if (h == INVALID_HANDLE_VALUE) {
			last_error = ERR_FILE_CANT_OPEN;
			return last_error;
		}
		// Returns at once on a non-blocking pipe; the client arrives later.
		ConnectNamedPipe(h, nullptr);
	}
	fd[0] = h;
	fd[1] = h;
	last_error = OK;
	return OK;
}

Error FileAccessWindowsPipe::open_existing(void *p_read, void *p_write, bool p_blocking) {
	close();
	source_path = String();
	ERR_FAIL_COND_V_MSG(fd[0] != nullptr || fd[1] != nullptr, ERR_ALREADY_IN_USE, "Pipe is already in use.");
	fd[0] = p_read;
	fd[1] = p_write;
	if (!p_blocking) {
		DWORD mode = PIPE_READMODE_BYTE | PIPE_NOWAIT;
		SetNamedPipeHandleState(fd[0], &mode, nullptr, nullptr);
		SetNamedPipeHandleState(fd[1], &mode, nullptr, nullptr);
	}
	last_error = OK;
	return OK;
}

void FileAccessWindowsPipe::close() {
	if (fd[0] == nullptr) {
		return;
	}
	if (fd[1] != nullptr && fd[1] != fd[0]) {
		CloseHandle(fd[1]);
	}
	CloseHandle(fd[0]);
	fd[0] = nullptr;
	fd[1] = nullptr;
}

FileAccessWindowsPipe::~FileAccessWindowsPipe() {
	close();
}

uint64_t FileAccessWindowsPipe::get_length() const {
	ERR_FAIL_COND_V_MSG(fd[0] == nullptr, -1, "Pipe must be opened before use.");
	DWORD buf_rem = 0;
	ERR_FAIL_COND_V(!PeekNamedPipe(fd[0], nullptr, 0, nullptr, &buf_rem, nullptr), 0);
	return buf_rem;
}

uint64_t FileAccessWindowsPipe::get_buffer(uint8_t *p_dst, uint64_t p_length) const {
	ERR_FAIL_COND_V_MSG(fd[0] == nullptr, -1, "Pipe must be opened before use.");
	ERR_FAIL_COND_V(!p_dst && p_length > 0, -1);
	// One system call moves at most a 32-bit count; a larger request would
	// be silently cut, so it is refused.
	ERR_FAIL_COND_V(p_length > UINT32_MAX, uint64_t(-1));
	DWORD read = 0;
	const bool ok = ReadFile(fd[0], p_dst, DWORD(p_length), &read, nullptr);
	last_error = (ok && read == p_length) ? OK : ERR_FILE_CANT_READ;
	return read;
}

bool FileAccessWindowsPipe::store_buffer(const uint8_t *p_src, uint64_t p_length) {
	ERR_FAIL_COND_V_MSG(fd[1] == nullptr, false, "Pipe must be opened before use.");
	ERR_FAIL_COND_V(!p_src && p_length > 0, false);
	ERR_FAIL_COND_V(p_length > UINT32_MAX, false);
	DWORD written = 0;
	const bool ok = WriteFile(fd[1], p_src, DWORD(p_length), &written, nullptr);
	if (!ok || written != p_length) {
		last_error = ERR_FILE_CANT_WRITE;
		return false;
	}
	last_error = OK;
	return true;
}
