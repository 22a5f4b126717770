#include "platform/linux/os_linux.h"

// Child processes and dynamic libraries.

#include "core/io/dir_access.h"

#include <cerrno>
#include <cstring>
#include <dlfcn.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

// --- Dynamic libraries ---

Error OS_Linux::open_dynamic_library(const String &p_path, void *&p_library_handle, LibraryOpenOptions *p_data) {
	String path = p_path;
	if (access(path.utf8().get_data(), F_OK) != 0) {
		// Try the file of the same name beside the executable.
		const String beside = get_executable_path().get_base_dir().path_join(p_path.get_file());
		ERR_FAIL_COND_V_MSG(access(beside.utf8().get_data(), F_OK) != 0, ERR_FILE_NOT_FOUND, String("File not found: ") + p_path + ".");
		path = beside;
	}
	p_library_handle = dlopen(path.utf8().get_data(), RTLD_NOW);
	if (p_library_handle == nullptr) {
		const char *error = dlerror();
		ERR_FAIL_V_MSG(ERR_CANT_OPEN, String("Can't open dynamic library: ") + p_path + ". Error: " + String::utf8(error ? error : "") + ".");
	}
	if (p_data != nullptr && p_data->resolved_path != nullptr) {
		*p_data->resolved_path = path;
	}
	return OK;
}

Error OS_Linux::close_dynamic_library(void *p_library_handle) {
	ERR_FAIL_NULL_V(p_library_handle, ERR_INVALID_PARAMETER);
	return dlclose(p_library_handle) == 0 ? OK : FAILED;
}

Error OS_Linux::get_dynamic_library_symbol_handle(void *p_library_handle, const String &p_name, void *&p_symbol_handle, bool p_optional) {
	ERR_FAIL_NULL_V(p_library_handle, ERR_INVALID_PARAMETER);
	dlerror(); // Clear a stale error: a symbol's value may legitimately be null.
	p_symbol_handle = dlsym(p_library_handle, p_name.utf8().get_data());
	const char *error = dlerror();
	if (error != nullptr) {
		if (p_optional) {
			return ERR_CANT_RESOLVE;
		}
		ERR_FAIL_V_MSG(ERR_CANT_RESOLVE, String("Can't resolve symbol ") + p_name + ". Error: " + String::utf8(error) + ".");
	}
	return OK;
}

// --- Processes ---

// The argument vector of a program: the path, then the arguments. The UTF-8
// copies in r_storage must outlive the vector.
static Vector<char *> make_argv(const String &p_path, const List<String> &p_arguments, Vector<CharString> &r_storage) {
	r_storage.push_back(p_path.utf8());
	for (const String &arg : p_arguments) {
		r_storage.push_back(arg.utf8());
	}
	Vector<char *> argv;
	for (int i = 0; i < r_storage.size(); i++) {
		argv.push_back(const_cast<char *>(r_storage[i].get_data()));
	}
	argv.push_back(nullptr);
	return argv;
}

// Length of the longest prefix of p_data made of whole UTF-8 sequences: a
// sequence cut by the end of a read waits for the next read.
static int complete_utf8_length(const char *p_data, int p_len) {
	for (int back = 1; back <= MIN(3, p_len); back++) {
		const uint8_t c = uint8_t(p_data[p_len - back]);
		if ((c & 0xC0) == 0x80) {
			continue; // Continuation byte: keep looking for the lead byte.
		}
		const int needed = (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 1;
		return needed > back ? p_len - back : p_len;
	}
	return p_len;
}

Error OS_Linux::execute(const String &p_path, const List<String> &p_arguments, String *r_pipe, int *r_exitcode, bool p_read_stderr, Mutex *p_pipe_mutex, bool p_open_console) {
	Vector<CharString> storage;
	Vector<char *> argv = make_argv(p_path, p_arguments, storage);

	int fds[2] = { -1, -1 };
	if (r_pipe) {
		ERR_FAIL_COND_V_MSG(pipe(fds) != 0, ERR_CANT_OPEN, String("Could not create a pipe for: ") + p_path + ".");
	}
	posix_spawn_file_actions_t actions;
	posix_spawn_file_actions_init(&actions);
	if (r_pipe) {
		posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
		if (p_read_stderr) {
			posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
		}
		posix_spawn_file_actions_addclose(&actions, fds[0]);
		posix_spawn_file_actions_addclose(&actions, fds[1]);
	}

	pid_t pid = 0;
	const int err = posix_spawnp(&pid, storage[0].get_data(), &actions, nullptr, argv.ptrw(), environ);
	posix_spawn_file_actions_destroy(&actions);
	if (r_pipe) {
		close(fds[1]);
	}
	if (err != 0) {
		if (r_pipe) {
			close(fds[0]);
		}
		ERR_FAIL_V_MSG(ERR_CANT_FORK, String("Could not create child process: ") + p_path + ": " + strerror(err) + ".");
	}

	if (r_pipe) {
		char buffer[4096];
		int pending = 0; // Bytes of an unfinished UTF-8 sequence at the buffer's start.
		while (true) {
			const ssize_t got = read(fds[0], buffer + pending, sizeof(buffer) - pending);
			if (got < 0 && errno == EINTR) {
				continue;
			}
			if (got <= 0) {
				break;
			}
			const int available = pending + int(got);
			const int whole = complete_utf8_length(buffer, available);
			if (p_pipe_mutex) {
				p_pipe_mutex->lock();
			}
			*r_pipe += String::utf8(buffer, whole);
			if (p_pipe_mutex) {
				p_pipe_mutex->unlock();
			}
			pending = available - whole;
			memmove(buffer, buffer + whole, pending);
		}
		if (pending > 0) {
			// Output that ends inside a sequence: decode what there is.
			if (p_pipe_mutex) {
				p_pipe_mutex->lock();
			}
			*r_pipe += String::utf8(buffer, pending);
			if (p_pipe_mutex) {
				p_pipe_mutex->unlock();
			}
		}
		close(fds[0]);
	}

	int status = 0;
	while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
	}
	if (r_exitcode) {
		*r_exitcode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
	}
	return OK;
}

Error OS_Linux::create_process(const String &p_path, const List<String> &p_arguments, int64_t *r_child_id, bool p_open_console) {
	Vector<CharString> utf8_args;
	Vector<char *> argv = make_argv(p_path, p_arguments, utf8_args);

	pid_t pid = 0;
	const int err = posix_spawnp(&pid, utf8_args[0].get_data(), nullptr, nullptr, argv.ptrw(), environ);
	ERR_FAIL_COND_V_MSG(err != 0, ERR_CANT_FORK, String("Could not create child process: ") + p_path + ": " + strerror(err) + ".");
	if (r_child_id) {
		*r_child_id = pid;
	}
	return OK;
}

Error OS_Linux::kill(const int64_t &p_pid) {
	ERR_FAIL_COND_V(p_pid <= 0, ERR_INVALID_PARAMETER);
	if (::kill(pid_t(p_pid), SIGKILL) != 0) {
		return FAILED;
	}
	// Reap it so it does not linger as a zombie; harmless if it is not our child.
	int status = 0;
	if (waitpid(pid_t(p_pid), &status, 0) == pid_t(p_pid)) {
		MutexLock lock(process_lock);
		exited_processes.insert(p_pid, WIFEXITED(status) ? WEXITSTATUS(status) : -1);
	}
	return OK;
}

int OS_Linux::get_process_id() const {
	return int(getpid());
}

bool OS_Linux::is_process_running(const int64_t &p_pid) const {
	if (p_pid <= 0) {
		return false;
	}
	{
		MutexLock lock(process_lock);
		if (exited_processes.has(p_pid)) {
			return false;
		}
	}
	int status = 0;
	const pid_t result = waitpid(pid_t(p_pid), &status, WNOHANG);
	if (result == 0) {
		return true;
	}
	if (result == pid_t(p_pid)) {
		MutexLock lock(process_lock);
		exited_processes.insert(p_pid, WIFEXITED(status) ? WEXITSTATUS(status) : -1);
		return false;
	}
	// Not our child: ask whether it exists at all.
	return ::kill(pid_t(p_pid), 0) == 0;
}

int OS_Linux::get_process_exit_code(const int64_t &p_pid) const {
	if (is_process_running(p_pid)) {
		return -1;
	}
	MutexLock lock(process_lock);
	const int *code = exited_processes.getptr(p_pid);
	return code ? *code : -1;
}

Error OS_Linux::shell_open(const String &p_uri) {
	// The desktop's own opener decides which program handles the address.
	List<String> args;
	args.push_back(p_uri);
	return create_process(desktop_opener, args);
}

Error OS_Linux::shell_show_in_file_manager(String p_path, bool p_open_folder) {
	// Without D-Bus there is no way to ask the file manager to select a file,
	// so the folder holding it is opened. The folder goes to the opener as a
	// plain absolute path, never through a shell and never as a "file://"
	// address, so spaces, '%', '#' and a leading '-' reach it unchanged and
	// cannot be read as escapes, fragments or options.
	p_path = p_path.trim_prefix("file://");
	if (p_path.is_empty()) {
		return ERR_INVALID_PARAMETER;
	}
	if (p_path.is_relative_path()) {
		p_path = get_working_dir().path_join(p_path);
	}
	p_path = p_path.simplify_path();
	if (!DirAccess::dir_exists_absolute(p_path)) {
		p_path = p_path.get_base_dir();
	}
	List<String> args;
	args.push_back(p_path);
	return create_process(desktop_opener, args);
}
