#pragma once

// The platform layer's abstract base: one object per process, reached through
// OS::get_singleton(). Everything the engine asks of the operating system goes
// through it, and all printing leaves the process through its loggers.

#include "core/error/error_list.h"
#include "core/os/mutex.h"
#include "core/os/time_enums.h"
#include "core/string/ustring.h"
#include "core/templates/list.h"
#include "core/templates/vector.h"
#include "core/typedefs.h"

#include <cstdarg>

class CompositeLogger;
class Dictionary;
class Logger;
class MainLoop;
struct Rect2;
struct Vector2;

class OS {
public:
	struct FrameLimits;

private:
	static OS *singleton;

	String _execpath;
	List<String> _cmdline;
	List<String> _user_args;
	bool low_processor_usage_mode = false;
	int low_processor_usage_mode_sleep_usec = 10000;
	bool _delta_smoothing_enabled = false;
	bool _verbose_stdout = false;
	int _exit_code = 0;
	bool _allow_hidpi = false;
	bool _allow_layered = false;
	bool _stdout_enabled = true;
	bool _stderr_enabled = true;
	bool _writing_movie = false;

	CompositeLogger *_logger = nullptr;

	bool restart_on_exit = false;
	List<String> restart_commandline;

	String _current_rendering_driver_name;
	int _current_rendering_driver_source = 0;
	String _current_rendering_method;
	int _current_rendering_method_source = 0;

	bool _is_benchmarking = false;
	String _benchmark_file;

	bool (*has_server_feature_callback)(const String &p_feature) = nullptr;
	bool _separate_thread_render = false;
	bool _platform_flag = false;

	// The tick the next frame should start at; only add_frame_delay() uses it.
	static inline uint64_t target_ticks = 0;

	uint64_t _dynamic_frame_delay(bool p_can_draw, const FrameLimits &p_limits) const;

	// Routes failure reports into print_error() while an OS exists.
	static bool _err_print_to_os(const char *p_function, const char *p_file, int p_line, const char *p_error, const char *p_message, bool p_editor_notify, ErrorType p_type);

public:
	enum StdHandleType {
		STD_HANDLE_INVALID,
		STD_HANDLE_CONSOLE,
		STD_HANDLE_FILE,
		STD_HANDLE_PIPE,
		STD_HANDLE_UNKNOWN,
	};

	enum SystemDir {
		SYSTEM_DIR_DESKTOP,
		SYSTEM_DIR_DCIM,
		SYSTEM_DIR_DOCUMENTS,
		SYSTEM_DIR_DOWNLOADS,
		SYSTEM_DIR_MOVIES,
		SYSTEM_DIR_MUSIC,
		SYSTEM_DIR_PICTURES,
		SYSTEM_DIR_RINGTONES,
	};

	enum RenderingDriver {
		RENDERING_DRIVER_VULKAN,
		RENDERING_DRIVER_OPENGL3,
		RENDERING_DRIVER_D3D12,
		RENDERING_DRIVER_METAL,
	};

	// Where a rendering driver or method choice came from.
	enum RenderingSource {
		RENDERING_SOURCE_DEFAULT,
		RENDERING_SOURCE_PROJECT_SETTING,
		RENDERING_SOURCE_COMMANDLINE,
		RENDERING_SOURCE_FALLBACK,
	};

	struct DateTimeRecord {
		int64_t year = 0;
		Month month = MONTH_JANUARY;
		uint8_t day = 1;
		Weekday weekday = WEEKDAY_SUNDAY;
		uint8_t hour = 0;
		uint8_t minute = 0;
		uint8_t second = 0;
		bool dst = false; // Daylight-saving time in effect; always false for UTC.
	};

	struct TimeZoneRecord {
		int bias = 0; // Minutes to add to UTC to get local time.
		String name;
	};

	struct LibraryOpenOptions {
		bool add_library_folder = false; // The library's folder joins the dependency search path.
		String *resolved_path = nullptr; // Receives the path actually opened.
		bool copy_to_temporary_file = false;
		const Vector<String> *dependency_paths = nullptr;
	};

	static OS *get_singleton() { return singleton; }

	// Main loops belong to the object model, a layer above this one, which
	// installs how they are freed; delete_main_loop() uses it.
	static inline void (*main_loop_deleter)(MainLoop *p_main_loop) = nullptr;

	// The engine's frame limits, which the frame pacing reads. The engine
	// settings live a layer above this one and install the source; without
	// one there is no fixed delay and no frame-rate cap.
	struct FrameLimits {
		uint32_t frame_delay_msec = 0;
		int max_fps = 0;
	};
	static inline FrameLimits (*frame_limits_source)() = nullptr;

	// --- Printing (to the loggers) ---
	void print(const char *p_format, ...) __attribute__((format(printf, 2, 3)));
	void print_rich(const char *p_format, ...) __attribute__((format(printf, 2, 3)));
	void printerr(const char *p_format, ...) __attribute__((format(printf, 2, 3)));
	void print_error(const char *p_function, const char *p_file, int p_line, const char *p_code, const char *p_rationale, bool p_editor_notify = false, ErrorType p_type = ERROR_TYPE_ERROR);
	void set_logger(CompositeLogger *p_logger);
	void add_logger(Logger *p_logger);
	CompositeLogger *get_logger() const { return _logger; }

	// --- Platform-independent state and algorithms ---
	uint64_t get_ticks_msec() const { return get_ticks_usec() / 1000; }

	bool has_feature(const String &p_feature);
	void set_server_feature_hook(bool (*p_hook)(const String &p_feature)) { has_server_feature_callback = p_hook; }

	String get_locale_language() const;

	void set_delta_smoothing(bool p_enabled) { _delta_smoothing_enabled = p_enabled; }
	bool is_delta_smoothing_enabled() const { return _delta_smoothing_enabled; }
	bool is_stdout_verbose() const { return _verbose_stdout; }
	void set_verbose_stdout(bool p_enabled) { _verbose_stdout = p_enabled; }
	void set_stdout_enabled(bool p_enabled) { _stdout_enabled = p_enabled; }
	void set_stderr_enabled(bool p_enabled) { _stderr_enabled = p_enabled; }
	bool is_stdout_enabled() const { return _stdout_enabled; }
	bool is_stderr_enabled() const { return _stderr_enabled; }

	void set_allow_hidpi(bool p_allow) { _allow_hidpi = p_allow; }
	bool is_hidpi_allowed() const { return _allow_hidpi; }
	void set_allow_layered(bool p_allow) { _allow_layered = p_allow; }
	bool is_layered_allowed() const { return _allow_layered; }
	void set_writing_movie(bool p_writing) { _writing_movie = p_writing; }
	bool is_writing_movie() const { return _writing_movie; }

	void set_restart_on_exit(bool p_restart, const List<String> &p_restart_arguments);
	bool is_restart_on_exit_set() const { return restart_on_exit; }
	List<String> get_restart_on_exit_arguments() const { return restart_commandline; }

	void set_current_rendering_driver_name(const String &p_driver_name, int p_source = RENDERING_SOURCE_DEFAULT);
	String get_current_rendering_driver_name() const { return _current_rendering_driver_name; }
	int get_current_rendering_driver_source() const { return _current_rendering_driver_source; }
	void set_current_rendering_method(const String &p_name, int p_source = RENDERING_SOURCE_DEFAULT);
	String get_current_rendering_method() const { return _current_rendering_method; }
	int get_current_rendering_method_source() const { return _current_rendering_method_source; }

	void set_separate_thread_rendering(bool p_enabled) { _separate_thread_render = p_enabled; }
	bool is_separate_thread_rendering_enabled() const { return _separate_thread_render; }

	// A folder name (or, with p_allow_paths, a relative path) that every file
	// system accepts.
	static String get_safe_dir_name(const String &p_dir_name, bool p_allow_paths = false);

	bool is_command_key_meta() const { return false; }

	void set_benchmarking(bool p_benchmarking) { _is_benchmarking = p_benchmarking; }
	bool is_benchmarking() const { return _is_benchmarking; }
	void set_benchmark_file(const String &p_file) { _benchmark_file = p_file; }
	String get_benchmark_file() const { return _benchmark_file; }

	// --- Virtual interface ---
	virtual void initialize() = 0;
	virtual void initialize_joypads() = 0;
	virtual void set_main_loop(MainLoop *p_main_loop) = 0;
	virtual void delete_main_loop() = 0;
	virtual void finalize() = 0;
	virtual void finalize_core() = 0;

	virtual void set_cmdline(const char *p_execpath, const List<String> &p_args, const List<String> &p_user_args);

	virtual bool check_internal_feature_support(const String &p_feature) = 0;
	virtual Vector<String> get_video_adapter_driver_info() const = 0;
	virtual bool get_user_prefers_integrated_gpu() const { return false; }

	virtual String read_string_from_stdin(int64_t p_buffer_size) = 0;
	virtual Vector<uint8_t> read_buffer_from_stdin(int64_t p_buffer_size) = 0;
	virtual StdHandleType get_stdin_type() const { return STD_HANDLE_UNKNOWN; }
	virtual StdHandleType get_stdout_type() const { return STD_HANDLE_UNKNOWN; }
	virtual StdHandleType get_stderr_type() const { return STD_HANDLE_UNKNOWN; }

	virtual Error get_entropy(uint8_t *r_buffer, int p_bytes) = 0;
	virtual String get_system_ca_certificates() { return String(); }

	// The largest rectangle of the image's proportions inside the area,
	// centred on it.
	virtual Rect2 calculate_fit_rect(const Vector2 &p_area_size, const Vector2 &p_image_size) const;

	// Writes "title: text" to standard error, bypassing the loggers and switches.
	virtual void alert(const String &p_alert, const String &p_title = "ALERT!");

	virtual Error open_dynamic_library(const String &p_path, void *&p_library_handle, LibraryOpenOptions *p_data = nullptr) { return ERR_UNAVAILABLE; }
	virtual Error close_dynamic_library(void *p_library_handle) { return ERR_UNAVAILABLE; }
	virtual Error get_dynamic_library_symbol_handle(void *p_library_handle, const String &p_name, void *&p_symbol_handle, bool p_optional = false) { return ERR_UNAVAILABLE; }

	virtual void set_low_processor_usage_mode(bool p_enabled) { low_processor_usage_mode = p_enabled; }
	virtual bool is_in_low_processor_usage_mode() const { return low_processor_usage_mode; }
	virtual void set_low_processor_usage_mode_sleep_usec(int p_usec) { low_processor_usage_mode_sleep_usec = p_usec; }
	virtual int get_low_processor_usage_mode_sleep_usec() const { return low_processor_usage_mode_sleep_usec; }

	virtual Vector<String> get_system_fonts() const { return Vector<String>(); }
	virtual String get_system_font_path(const String &p_font_name, int p_weight = 400, int p_stretch = 100, bool p_italic = false) const { return String(); }
	virtual Vector<String> get_system_font_path_for_text(const String &p_font_name, const String &p_text, const String &p_locale = String(), const String &p_script = String(), int p_weight = 400, int p_stretch = 100, bool p_italic = false) const { return Vector<String>(); }

	virtual String get_executable_path() const { return _execpath; }
	// Runs a program and waits for it. With r_pipe its standard output (and,
	// with p_read_stderr, its standard error) is appended there, under
	// p_pipe_mutex when one is given.
	virtual Error execute(const String &p_path, const List<String> &p_arguments, String *r_pipe = nullptr, int *r_exitcode = nullptr, bool p_read_stderr = false, Mutex *p_pipe_mutex = nullptr, bool p_open_console = false) = 0;
	// Starts a program with pipes to its standard streams: "stdio", "stderr"
	// and "pid" on success, empty on failure or where unsupported.
	virtual Dictionary execute_with_pipe(const String &p_path, const List<String> &p_arguments, bool p_blocking = true);
	virtual Error create_process(const String &p_path, const List<String> &p_arguments, int64_t *r_child_id = nullptr, bool p_open_console = false) = 0;
	virtual Error create_instance(const List<String> &p_arguments, int64_t *r_child_id = nullptr) { return create_process(get_executable_path(), p_arguments, r_child_id); }
	virtual Error open_with_program(const String &p_program_path, const List<String> &p_paths) { return create_process(p_program_path, p_paths); }
	virtual Error kill(const int64_t &p_pid) = 0;
	virtual int get_process_id() const { return -1; }
	virtual bool is_process_running(const int64_t &p_pid) const = 0;
	virtual int get_process_exit_code(const int64_t &p_pid) const = 0;
	// MIDI input. No MIDI driver exists on this build's platforms, so
	// these report that the platform has no MIDI input.
	virtual Vector<String> get_connected_midi_inputs();
	virtual void open_midi_inputs();
	virtual void close_midi_inputs();
	virtual void vibrate_handheld(int p_duration_ms = 500, float p_amplitude = -1.0) {}

	virtual Error shell_open(const String &p_uri) { return ERR_UNAVAILABLE; }
	// Opens the folder holding a file (or the folder itself) through
	// shell_open as a "file://" address; the open-folder flag is for
	// platforms whose file manager can select a file.
	virtual Error shell_show_in_file_manager(String p_path, bool p_open_folder = true);
	virtual Error set_working_dir(const String &p_dir) { return ERR_CANT_OPEN; }
	virtual String get_working_dir() const { return "."; }

	virtual bool has_environment(const String &p_var) const = 0;
	virtual String get_environment(const String &p_var) const = 0;
	virtual void set_environment(const String &p_var, const String &p_value) const = 0;
	virtual void unset_environment(const String &p_var) const = 0;
	virtual void load_shell_environment() const {}

	virtual String get_name() const = 0;
	virtual String get_os_identifier() const { return get_name().to_lower(); }
	virtual String get_distribution_name() const = 0;
	virtual String get_version() const = 0;
	virtual String get_version_alias() const { return get_version(); }
	virtual List<String> get_cmdline_args() const { return _cmdline; }
	virtual List<String> get_cmdline_user_args() const { return _user_args; }
	virtual List<String> get_platform_default_args() const { return List<String>(); }
	virtual String get_model_name() const { return "GenericDevice"; }

	virtual MainLoop *get_main_loop() const = 0;
	virtual void yield_to_platform() {}

	virtual DateTimeRecord get_datetime(bool p_utc = false) const = 0;
	virtual TimeZoneRecord get_time_zone_info() const = 0;
	virtual double get_unix_time() const { return 0.0; }

	virtual void delay_usec(uint32_t p_usec) const = 0;
	// Paces the main loop: called once at the end of every iteration. The base
	// ignores p_wake_for_events.
	virtual void add_frame_delay(bool p_can_draw, bool p_wake_for_events);
	// Microseconds the main loop should wait after a frame.
	virtual uint64_t get_frame_delay(bool p_can_draw) const;
	virtual uint64_t get_ticks_usec() const = 0;

	virtual bool is_userfs_persistent() const { return true; }
	virtual void raise_platform_flag() { _platform_flag = true; }
	virtual bool is_platform_flag_raised() const { return _platform_flag; }

	virtual String multibyte_to_string(const String &p_encoding, const Vector<uint8_t> &p_array) const { return String(); }
	virtual Vector<uint8_t> string_to_multibyte(const String &p_encoding, const String &p_string) const { return Vector<uint8_t>(); }

	virtual void disable_crash_handler() {}
	virtual bool is_crash_handler_disabled() const { return false; }
	virtual void initialize_debugging() {}

	virtual uint64_t get_static_memory_usage() const;
	virtual uint64_t get_static_memory_peak_usage() const;
	// "physical", "free", "available" and "stack", in bytes; -1 for a value
	// the platform does not know.
	virtual Dictionary get_memory_info() const;

	virtual String get_locale() const { return "en"; }
	virtual int64_t get_embedded_pack_offset() const { return 0; }

	virtual String get_engine_dir_name() const { return "vexlo"; }
	virtual String get_data_dir() const { return "."; }
	virtual String get_config_dir() const { return "."; }
	virtual String get_cache_dir() const { return "."; }
	virtual String get_temp_dir() const { return "."; }
	virtual String get_bundle_resource_dir() const { return "."; }
	virtual String get_native_icon_path() const { return String(); }
	virtual String get_platform_extra_text() const { return String(); }
	// The per-user data folder for a folder name relative to the platform's
	// data folder.
	virtual String get_user_data_dir(const String &p_relative_dir) const { return "."; }
	virtual String get_system_dir(SystemDir p_dir, bool p_shared_storage = true) const { return "."; }
	virtual String expand_home_path(const String &p_path) const { return p_path; }
	virtual Error move_to_trash(const String &p_path) { return FAILED; }

	virtual int get_exit_code() const { return _exit_code; }
	virtual void set_exit_code(int p_code) { _exit_code = p_code; }

	virtual int get_processor_count() const;
	virtual String get_processor_name() const { return String(); }
	virtual int get_default_thread_pool_size() const { return get_processor_count(); }
	virtual String get_unique_id() const { return String(); }
	virtual bool is_sandboxed() const { return false; }

	virtual bool request_permission(const String &p_name) { return true; }
	virtual bool request_permissions() { return true; }
	virtual Vector<String> get_granted_permissions() const { return Vector<String>(); }
	virtual void revoke_granted_permissions() {}

	// Start-up and shut-down phases are bracketed by these; they record nothing.
	virtual void begin_measure(const String &p_context, const String &p_what) {}
	virtual void end_measure(const String &p_context, const String &p_what) {}
	virtual void dump_measurements() {}

	virtual int get_preferred_texture_format() const { return 0; }
	virtual void load_platform_extensions() {}
	virtual String get_platform_string(int p_kind) const;

	OS();
	virtual ~OS();
	OS(const OS &) = delete;
	OS &operator=(const OS &) = delete;
};
