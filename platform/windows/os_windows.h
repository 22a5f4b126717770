#pragma once

// The OS layer of the Windows programs, over Win32: console and standard
// streams, clocks and frame pacing, environment and folders, processes,
// dynamic libraries, legacy text encodings and system information.

#include "core/os/mutex.h"
#include "core/os/os.h"
#include "core/templates/hash_map.h"

#include <windows.h>

class OS_Windows : public OS {
public:
	// A program this process started (or the process itself), kept until
	// kill() so its exit code can be read after it ended.
	struct ProcessRecord {
		STARTUPINFOEXW startup_info = {};
		PROCESS_INFORMATION process_information = {};
		bool running = true;
		int32_t exit_code = -1;
	};

private:
	uint64_t target_ticks = 0;
	uint64_t ticks_start = 0;
	uint64_t ticks_per_second = 1;
	uint64_t delay_resolution = 1000;
	UINT timer_period = 0;
	HINSTANCE instance_handle = nullptr;
	MainLoop *main_loop = nullptr;
	bool crash_handler_disabled = false;
	HWND main_window = nullptr;

	HashMap<uint64_t, String> temp_libraries; // Keyed by the library handle.
	HashMap<String, UINT> code_page_by_name;

	HashMap<int64_t, ProcessRecord> *process_table = nullptr;
	mutable BinaryMutex process_table_lock;

	void _start_clock();
	void _fill_code_pages();
	void _attach_parent_console();
	void _remove_temp_library(HMODULE p_library);

public:
	// --- Lifecycle (the entry owns the object) ---
	void initialize() override;
	void initialize_joypads() override {}
	void set_main_loop(MainLoop *p_main_loop) override { main_loop = p_main_loop; }
	void delete_main_loop() override;
	void finalize() override;
	void finalize_core() override;
	MainLoop *get_main_loop() const override { return main_loop; }
	// Runs the main loop until it asks to quit; without one it returns at once.
	void run();

	HINSTANCE get_instance_handle() const { return instance_handle; }
	void set_main_window(HWND p_window) { main_window = p_window; }

	bool check_internal_feature_support(const String &p_feature) override;
	Vector<String> get_video_adapter_driver_info() const override { return Vector<String>(); }
	bool get_user_prefers_integrated_gpu() const override;

	// --- Console and standard streams ---
	String read_string_from_stdin(int64_t p_buffer_size) override;
	Vector<uint8_t> read_buffer_from_stdin(int64_t p_buffer_size) override;
	StdHandleType get_stdin_type() const override;
	StdHandleType get_stdout_type() const override;
	StdHandleType get_stderr_type() const override;
	void alert(const String &p_alert, const String &p_title = "ALERT!") override;

	// --- Clocks ---
	DateTimeRecord get_datetime(bool p_utc = false) const override;
	TimeZoneRecord get_time_zone_info() const override;
	double get_unix_time() const override;
	void delay_usec(uint32_t p_usec) const override;
	void add_frame_delay(bool p_can_draw, bool p_wake_for_events) override;
	uint64_t get_ticks_usec() const override;

	// --- Environment, folders and system information ---
	bool has_environment(const String &p_var) const override;
	String get_environment(const String &p_var) const override;
	void set_environment(const String &p_var, const String &p_value) const override;
	void unset_environment(const String &p_var) const override;

	String get_executable_path() const override;
	String get_config_dir() const override;
	String get_data_dir() const override;
	String get_cache_dir() const override;
	String get_temp_dir() const override;
	String get_user_data_dir(const String &p_relative_dir) const override;
	String get_engine_dir_name() const override { return "vexlo"; }
	String get_system_dir(SystemDir p_dir, bool p_shared_storage = true) const override;
	String expand_home_path(const String &p_path) const override;
	int64_t get_embedded_pack_offset() const override;

	String get_name() const override { return "Windows"; }
	String get_distribution_name() const override { return "Windows"; }
	String get_version() const override;
	String get_version_alias() const override;
	String get_model_name() const override;
	String get_processor_name() const override;
	String get_unique_id() const override;
	String get_locale() const override;
	Dictionary get_memory_info() const override;
	Error get_entropy(uint8_t *r_buffer, int p_bytes) override;

	// --- Processes ---
	Error execute(const String &p_path, const List<String> &p_arguments, String *r_pipe = nullptr, int *r_exitcode = nullptr, bool p_read_stderr = false, Mutex *p_pipe_mutex = nullptr, bool p_open_console = false) override;
	Error create_process(const String &p_path, const List<String> &p_arguments, int64_t *r_child_id = nullptr, bool p_open_console = false) override;
	Error kill(const int64_t &p_pid) override;
	int get_process_id() const override;
	bool is_process_running(const int64_t &p_pid) const override;
	int get_process_exit_code(const int64_t &p_pid) const override;
	Error shell_open(const String &p_uri) override;
	Error shell_show_in_file_manager(String p_path, bool p_open_folder = true) override;
	Error set_working_dir(const String &p_dir) override;
	String get_working_dir() const override;

	// --- Dynamic libraries ---
	Error open_dynamic_library(const String &p_path, void *&p_library_handle, LibraryOpenOptions *p_data = nullptr) override;
	Error close_dynamic_library(void *p_library_handle) override;
	Error get_dynamic_library_symbol_handle(void *p_library_handle, const String &p_name, void *&p_symbol_handle, bool p_optional = false) override;

	// --- Text encodings (Windows code pages by name) ---
	String multibyte_to_string(const String &p_encoding, const Vector<uint8_t> &p_array) const override;
	Vector<uint8_t> string_to_multibyte(const String &p_encoding, const String &p_string) const override;

	// --- Certificates and trash ---
	String get_system_ca_certificates() override;
	Error move_to_trash(const String &p_path) override;

	void disable_crash_handler() override { crash_handler_disabled = true; }
	bool is_crash_handler_disabled() const override { return crash_handler_disabled; }

	explicit OS_Windows(HINSTANCE p_instance = nullptr);
	~OS_Windows() override;
};

// "11 (build 22631)", "Server 2022 (build 20348)": the marketing name of a
// Windows version (p_product_type is VER_NT_WORKSTATION for desktops).
String windows_version_alias(DWORD p_major, DWORD p_build, BYTE p_product_type);

// The engine's locale name for a Windows user interface language: the exact
// locale when known, else its language, else "en".
String windows_locale_name(LANGID p_language);
