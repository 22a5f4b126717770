#pragma once

// The OS layer of this machine, over POSIX and Linux's /proc. Clocks,
// environment, locale, folders (XDG), processes, dynamic libraries and the
// terminal logger.

#include "core/os/mutex.h"
#include "core/os/os.h"
#include "core/templates/hash_map.h"

class OS_Linux : public OS {
	uint64_t ticks_start = 0;
	MainLoop *main_loop = nullptr;
	bool crash_handler_disabled = false;

	// Exit codes of child processes already reaped by is_process_running().
	mutable BinaryMutex process_lock;
	mutable HashMap<int64_t, int> exited_processes;

	// The desktop's opener for addresses and folders.
	String desktop_opener = "xdg-open";

	static Error _set_thread_name(const String &p_name);
	uint64_t _monotonic_usec() const;
	String _home_dir() const;
	String _xdg_dir(const char *p_variable, const char *p_home_fallback) const;

public:
	void initialize() override;
	void initialize_joypads() override {}
	void set_main_loop(MainLoop *p_main_loop) override { main_loop = p_main_loop; }
	void delete_main_loop() override;
	void finalize() override;
	void finalize_core() override {}
	MainLoop *get_main_loop() const override { return main_loop; }

	bool check_internal_feature_support(const String &p_feature) override;
	Vector<String> get_video_adapter_driver_info() const override { return Vector<String>(); }

	// Legacy encodings through iconv; the encoding name is any name iconv knows.
	String multibyte_to_string(const String &p_encoding, const Vector<uint8_t> &p_array) const override;
	Vector<uint8_t> string_to_multibyte(const String &p_encoding, const String &p_string) const override;

	String read_string_from_stdin(int64_t p_buffer_size) override;
	Vector<uint8_t> read_buffer_from_stdin(int64_t p_buffer_size) override;
	StdHandleType get_stdin_type() const override;
	StdHandleType get_stdout_type() const override;
	StdHandleType get_stderr_type() const override;

	Error get_entropy(uint8_t *r_buffer, int p_bytes) override;

	// Through fontconfig; the script name is not used (fontconfig selects by
	// language and coverage).
	Vector<String> get_system_font_path_for_text(const String &p_font_name, const String &p_text, const String &p_locale = String(), const String &p_script = String(), int p_weight = 400, int p_stretch = 100, bool p_italic = false) const override;

	Error open_dynamic_library(const String &p_path, void *&p_library_handle, LibraryOpenOptions *p_data = nullptr) override;
	Error close_dynamic_library(void *p_library_handle) override;
	Error get_dynamic_library_symbol_handle(void *p_library_handle, const String &p_name, void *&p_symbol_handle, bool p_optional = false) override;

	String get_executable_path() const override;
	Error execute(const String &p_path, const List<String> &p_arguments, String *r_pipe = nullptr, int *r_exitcode = nullptr, bool p_read_stderr = false, Mutex *p_pipe_mutex = nullptr, bool p_open_console = false) override;
	Error create_process(const String &p_path, const List<String> &p_arguments, int64_t *r_child_id = nullptr, bool p_open_console = false) override;
	Error kill(const int64_t &p_pid) override;
	int get_process_id() const override;
	bool is_process_running(const int64_t &p_pid) const override;
	int get_process_exit_code(const int64_t &p_pid) const override;

	Error shell_open(const String &p_uri) override;
	Error shell_show_in_file_manager(String p_path, bool p_open_folder = true) override;
	// Replaces the desktop opener program (tests run a recorder instead of
	// opening windows).
	void set_desktop_opener(const String &p_program) { desktop_opener = p_program; }
	Error move_to_trash(const String &p_path) override;
	Error set_working_dir(const String &p_dir) override;
	String get_working_dir() const override;

	bool has_environment(const String &p_var) const override;
	String get_environment(const String &p_var) const override;
	void set_environment(const String &p_var, const String &p_value) const override;
	void unset_environment(const String &p_var) const override;

	String get_name() const override { return "Linux"; }
	String get_distribution_name() const override;
	String get_version() const override;

	DateTimeRecord get_datetime(bool p_utc = false) const override;
	TimeZoneRecord get_time_zone_info() const override;
	double get_unix_time() const override;
	void delay_usec(uint32_t p_usec) const override;
	uint64_t get_ticks_usec() const override;

	void disable_crash_handler() override { crash_handler_disabled = true; }
	bool is_crash_handler_disabled() const override { return crash_handler_disabled; }

	String get_locale() const override;

	String get_data_dir() const override;
	String get_config_dir() const override;
	String get_cache_dir() const override;
	String get_temp_dir() const override;
	String get_user_data_dir(const String &p_relative_dir) const override;
	String expand_home_path(const String &p_path) const override;

	Dictionary get_memory_info() const override;

	String get_processor_name() const override;
	String get_unique_id() const override;

	OS_Linux();
	~OS_Linux() override;
};
