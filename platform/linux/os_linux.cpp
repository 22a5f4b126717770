#include "platform/linux/os_linux.h"
#include "platform/linux/dir_access_unix.h"

#include "core/os/logger.h"
#include "core/os/thread.h"
#include "platform/linux/terminal_logger.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <pthread.h>
#include <pwd.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

OS_Linux::OS_Linux() {
	ticks_start = _monotonic_usec();

	Vector<Logger *> loggers;
	loggers.push_back(memnew(TerminalLogger));
	set_logger(memnew(CompositeLogger(loggers)));

	Thread::PlatformFunctions functions;
	functions.set_name = _set_thread_name;
	Thread::set_platform_functions(functions);
}

OS_Linux::~OS_Linux() {
	Thread::set_platform_functions(Thread::PlatformFunctions());
}

void OS_Linux::initialize() {
	register_unix_file_access();
}

void OS_Linux::delete_main_loop() {
	if (main_loop) {
		ERR_FAIL_NULL_MSG(main_loop_deleter, "No main-loop deleter is installed: the main loop cannot be freed.");
		main_loop_deleter(main_loop);
	}
	main_loop = nullptr;
}

void OS_Linux::finalize() {
	delete_main_loop();
}

// --- Threads ---

Error OS_Linux::_set_thread_name(const String &p_name) {
	// The kernel keeps at most 15 bytes of a thread name.
	CharString name = p_name.utf8();
	char buffer[16];
	strncpy(buffer, name.get_data(), sizeof(buffer) - 1);
	buffer[sizeof(buffer) - 1] = '\0';
	return pthread_setname_np(pthread_self(), buffer) == 0 ? OK : ERR_INVALID_PARAMETER;
}

// --- Features and standard streams ---

bool OS_Linux::check_internal_feature_support(const String &p_feature) {
	return p_feature == "pc";
}

String OS_Linux::read_string_from_stdin(int64_t p_buffer_size) {
	ERR_FAIL_COND_V(p_buffer_size <= 0, String());
	Vector<char> buffer;
	buffer.resize(p_buffer_size + 1);
	if (fgets(buffer.ptrw(), int(MIN(p_buffer_size + 1, int64_t(INT_MAX))), stdin) == nullptr) {
		return String();
	}
	return String::utf8(buffer.ptr());
}

Vector<uint8_t> OS_Linux::read_buffer_from_stdin(int64_t p_buffer_size) {
	Vector<uint8_t> data;
	ERR_FAIL_COND_V(p_buffer_size <= 0, data);
	data.resize(p_buffer_size);
	const size_t count = fread(data.ptrw(), 1, size_t(p_buffer_size), stdin);
	data.resize(int64_t(count));
	return data;
}

static OS::StdHandleType handle_type_of(int p_fd) {
	struct stat st;
	if (fstat(p_fd, &st) != 0) {
		return OS::STD_HANDLE_INVALID;
	}
	if (isatty(p_fd)) {
		return OS::STD_HANDLE_CONSOLE;
	}
	if (S_ISREG(st.st_mode)) {
		return OS::STD_HANDLE_FILE;
	}
	if (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode)) {
		return OS::STD_HANDLE_PIPE;
	}
	return OS::STD_HANDLE_UNKNOWN;
}

OS::StdHandleType OS_Linux::get_stdin_type() const {
	return handle_type_of(STDIN_FILENO);
}

OS::StdHandleType OS_Linux::get_stdout_type() const {
	return handle_type_of(STDOUT_FILENO);
}

OS::StdHandleType OS_Linux::get_stderr_type() const {
	return handle_type_of(STDERR_FILENO);
}

Error OS_Linux::get_entropy(uint8_t *r_buffer, int p_bytes) {
	ERR_FAIL_NULL_V(r_buffer, ERR_INVALID_PARAMETER);
	ERR_FAIL_COND_V(p_bytes < 0, ERR_INVALID_PARAMETER);
	int filled = 0;
	while (filled < p_bytes) {
		const ssize_t got = getrandom(r_buffer + filled, size_t(p_bytes - filled), 0);
		if (got < 0) {
			if (errno == EINTR) {
				continue;
			}
			ERR_FAIL_V_MSG(FAILED, String("Failed to read system entropy: ") + strerror(errno) + ".");
		}
		filled += int(got);
	}
	return OK;
}

// --- Working folder and environment ---

Error OS_Linux::set_working_dir(const String &p_dir) {
	return chdir(p_dir.utf8().get_data()) == 0 ? OK : ERR_CANT_OPEN;
}

String OS_Linux::get_working_dir() const {
	char buffer[PATH_MAX];
	if (getcwd(buffer, sizeof(buffer)) == nullptr) {
		return ".";
	}
	return String::utf8(buffer);
}

bool OS_Linux::has_environment(const String &p_var) const {
	return getenv(p_var.utf8().get_data()) != nullptr;
}

String OS_Linux::get_environment(const String &p_var) const {
	const char *value = getenv(p_var.utf8().get_data());
	return value ? String::utf8(value) : String();
}

void OS_Linux::set_environment(const String &p_var, const String &p_value) const {
	ERR_FAIL_COND_MSG(p_var.is_empty() || p_var.contains_char('='), String("Invalid environment variable name '") + p_var + "', cannot be empty or include '='.");
	setenv(p_var.utf8().get_data(), p_value.utf8().get_data(), 1);
}

void OS_Linux::unset_environment(const String &p_var) const {
	ERR_FAIL_COND_MSG(p_var.is_empty() || p_var.contains_char('='), String("Invalid environment variable name '") + p_var + "', cannot be empty or include '='.");
	unsetenv(p_var.utf8().get_data());
}

// --- System identity ---

// The value of a KEY=value line of /etc/os-release, unquoted.
static String read_os_release(const char *p_key) {
	FILE *f = fopen("/etc/os-release", "r");
	if (f == nullptr) {
		return String();
	}
	const size_t key_len = strlen(p_key);
	char line[512];
	String result;
	while (fgets(line, sizeof(line), f)) {
		if (strncmp(line, p_key, key_len) == 0 && line[key_len] == '=') {
			result = String::utf8(line + key_len + 1).strip_edges().unquote();
			break;
		}
	}
	fclose(f);
	return result;
}

String OS_Linux::get_distribution_name() const {
	const String name = read_os_release("NAME");
	return name.is_empty() ? get_name() : name;
}

String OS_Linux::get_version() const {
	const String version = read_os_release("VERSION_ID");
	if (!version.is_empty()) {
		return version;
	}
	struct utsname info;
	return uname(&info) == 0 ? String::utf8(info.release) : String();
}

String OS_Linux::get_processor_name() const {
	FILE *f = fopen("/proc/cpuinfo", "r");
	if (f == nullptr) {
		return String();
	}
	char line[512];
	String result;
	while (fgets(line, sizeof(line), f)) {
		if (strncmp(line, "model name", 10) == 0) {
			const char *colon = strchr(line, ':');
			if (colon) {
				result = String::utf8(colon + 1).strip_edges();
			}
			break;
		}
	}
	fclose(f);
	return result;
}

String OS_Linux::get_unique_id() const {
	// The machine id is stable across boots and unique per installation.
	for (const char *path : { "/etc/machine-id", "/var/lib/dbus/machine-id" }) {
		FILE *f = fopen(path, "r");
		if (f == nullptr) {
			continue;
		}
		char line[128] = {};
		const bool read_ok = fgets(line, sizeof(line), f) != nullptr;
		fclose(f);
		if (read_ok) {
			const String id = String::utf8(line).strip_edges();
			if (!id.is_empty()) {
				return id;
			}
		}
	}
	return String();
}

String OS_Linux::get_executable_path() const {
	char buffer[PATH_MAX];
	const ssize_t len = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
	if (len <= 0) {
		return OS::get_executable_path();
	}
	buffer[len] = '\0';
	return String::utf8(buffer);
}

// --- Clocks ---

uint64_t OS_Linux::_monotonic_usec() const {
	struct timespec ts;
	clock_gettime(CLOCK_MONOTONIC, &ts);
	return uint64_t(ts.tv_sec) * 1000000 + uint64_t(ts.tv_nsec) / 1000;
}

uint64_t OS_Linux::get_ticks_usec() const {
	return _monotonic_usec() - ticks_start;
}

void OS_Linux::delay_usec(uint32_t p_usec) const {
	struct timespec requested = { time_t(p_usec / 1000000), long((p_usec % 1000000) * 1000) };
	struct timespec remaining;
	// Sleep the whole time even when a signal interrupts.
	while (nanosleep(&requested, &remaining) == -1 && errno == EINTR) {
		requested = remaining;
	}
}

double OS_Linux::get_unix_time() const {
	struct timespec ts;
	clock_gettime(CLOCK_REALTIME, &ts);
	return double(ts.tv_sec) + double(ts.tv_nsec) / 1000000000.0;
}

OS::DateTimeRecord OS_Linux::get_datetime(bool p_utc) const {
	const time_t now = time(nullptr);
	struct tm lt;
	if (p_utc) {
		gmtime_r(&now, &lt);
	} else {
		localtime_r(&now, &lt);
	}
	DateTimeRecord ret;
	ret.year = int64_t(lt.tm_year) + 1900;
	ret.month = Month(lt.tm_mon + 1);
	ret.day = uint8_t(lt.tm_mday);
	ret.weekday = Weekday(lt.tm_wday);
	ret.hour = uint8_t(lt.tm_hour);
	ret.minute = uint8_t(lt.tm_min);
	// A leap second (60) is folded into 59: the engine's times have no leap seconds.
	ret.second = uint8_t(MIN(lt.tm_sec, 59));
	ret.dst = !p_utc && lt.tm_isdst > 0;
	return ret;
}

OS::TimeZoneRecord OS_Linux::get_time_zone_info() const {
	const time_t now = time(nullptr);
	struct tm lt;
	localtime_r(&now, &lt);
	TimeZoneRecord ret;
	ret.bias = int(lt.tm_gmtoff / 60);
	ret.name = String::utf8(lt.tm_zone ? lt.tm_zone : "");
	return ret;
}

// --- Locale and folders ---

String OS_Linux::get_locale() const {
	// The usual POSIX precedence for the language of messages.
	const char *names[] = { "LC_ALL", "LC_MESSAGES", "LANG" };
	String locale;
	for (const char *name : names) {
		const char *value = getenv(name);
		if (value && value[0]) {
			locale = String::utf8(value);
			break;
		}
	}
	// "en_US.UTF-8@euro" -> "en_US".
	const int cut = MIN(locale.find_char('.') == -1 ? locale.length() : locale.find_char('.'), locale.find_char('@') == -1 ? locale.length() : locale.find_char('@'));
	locale = locale.left(cut);
	if (locale.is_empty() || locale == "C" || locale == "POSIX") {
		return "en";
	}
	return locale;
}

String OS_Linux::_home_dir() const {
	const char *home = getenv("HOME");
	if (home && home[0]) {
		return String::utf8(home);
	}
	struct passwd pwd;
	struct passwd *result = nullptr;
	char buffer[4096];
	if (getpwuid_r(getuid(), &pwd, buffer, sizeof(buffer), &result) == 0 && result && result->pw_dir) {
		return String::utf8(result->pw_dir);
	}
	return String();
}

String OS_Linux::_xdg_dir(const char *p_variable, const char *p_home_fallback) const {
	// The XDG base-directory rules: an unset, empty or relative value is ignored.
	const char *value = getenv(p_variable);
	if (value && value[0] == '/') {
		return String::utf8(value);
	}
	const String home = _home_dir();
	if (home.is_empty()) {
		return ".";
	}
	return home.path_join(p_home_fallback);
}

String OS_Linux::get_data_dir() const {
	return _xdg_dir("XDG_DATA_HOME", ".local/share");
}

String OS_Linux::get_config_dir() const {
	return _xdg_dir("XDG_CONFIG_HOME", ".config");
}

String OS_Linux::get_cache_dir() const {
	return _xdg_dir("XDG_CACHE_HOME", ".cache");
}

String OS_Linux::get_temp_dir() const {
	const char *tmpdir = getenv("TMPDIR");
	if (tmpdir && tmpdir[0] == '/') {
		return String::utf8(tmpdir);
	}
	return "/tmp";
}

String OS_Linux::get_user_data_dir(const String &p_relative_dir) const {
	return get_data_dir().path_join(p_relative_dir).replace("\\", "/");
}

String OS_Linux::expand_home_path(const String &p_path) const {
	if (p_path == "~" || p_path.begins_with("~/")) {
		return _home_dir() + p_path.substr(1);
	}
	return p_path;
}
