#pragma once

// The script-facing core classes: thin objects whose bound methods check
// their arguments and forward to the engine service of the same role
// (Engine, threads and locks, log sinks, the OS, Base64 marshalling).

#include "core/object/class_db.h"
#include "core/object/object.h"
#include "core/object/ref_counted.h"
#include "core/os/keyboard.h"
#include "core/os/logger.h"
#include "core/os/mutex.h"
#include "core/os/semaphore.h"
#include "core/os/thread.h"
#include "core/templates/local_vector.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"

#include <atomic>

class ScriptLanguage;

namespace CoreBind {

// --- Engine ---

class Engine : public Object {
	VXCLASS(Engine, Object);

	static Engine *singleton;

protected:
	static void _bind_methods();

public:
	static Engine *get_singleton() { return singleton; }

	void set_physics_ticks_per_second(int p_ips);
	int get_physics_ticks_per_second() const;
	void set_max_physics_steps_per_frame(int p_max_physics_steps);
	int get_max_physics_steps_per_frame() const;
	void set_physics_jitter_fix(double p_threshold);
	double get_physics_jitter_fix() const;
	double get_physics_interpolation_fraction() const;
	void set_max_fps(int p_fps);
	int get_max_fps() const;
	void set_time_scale(double p_scale);
	double get_time_scale();
	int get_frames_drawn();
	double get_frames_per_second() const;
	uint64_t get_physics_frames() const;
	uint64_t get_process_frames() const;
	Dictionary get_version_info() const;
	Dictionary get_author_info() const;
	Array get_copyright_info() const;
	Dictionary get_donor_info() const;
	Dictionary get_license_info() const;
	String get_license_text() const;
	String get_architecture_name() const;
	bool is_in_physics_frame() const;
	bool has_singleton(const StringName &p_name) const;
	Object *get_singleton_object(const StringName &p_name) const;
	void register_singleton(const StringName &p_name, Object *p_object);
	void unregister_singleton(const StringName &p_name);
	PackedStringArray get_singleton_list() const;
	Error register_script_language(Object *p_language);
	Error unregister_script_language(Object *p_language);
	int get_script_language_count();
	Object *get_script_language(int p_index) const;
	Array capture_script_backtraces(bool p_include_variables = false) const;
	bool is_editor_hint() const;
	bool is_embedded_in_editor() const;
	String get_write_movie_path() const;
	void set_print_to_stdout(bool p_enabled);
	bool is_printing_to_stdout() const;
	void set_print_error_messages(bool p_enabled);
	bool is_printing_error_messages() const;

	Engine() { singleton = this; }
	~Engine() override;
};

// --- Threads and locks ---

class Thread : public RefCounted {
	VXCLASS(Thread, RefCounted);

public:
	enum Priority {
		PRIORITY_LOW,
		PRIORITY_NORMAL,
		PRIORITY_HIGH,
		PRIORITY_MAX,
	};

private:
	Variant ret;
	std::atomic<bool> running = false;
	Callable target_callable;
	::Thread thread;

	static void _start_func(void *p_userdata);

protected:
	static void _bind_methods();

public:
	Error start(const Callable &p_callable, Priority p_priority = PRIORITY_NORMAL);
	String get_id() const;
	bool is_started() const { return thread.is_started(); }
	bool is_alive() const { return running.load(std::memory_order_acquire); }
	Variant wait_to_finish();

	static void set_thread_safety_checks_enabled(bool p_enabled);
	static bool is_main_thread() { return ::Thread::is_main_thread(); }
};

class Mutex : public RefCounted {
	VXCLASS(Mutex, RefCounted);

	::Mutex mutex;

protected:
	static void _bind_methods();

public:
	void lock() { mutex.lock(); }
	bool try_lock() { return mutex.try_lock(); }
	void unlock() { mutex.unlock(); }
};

class Semaphore : public RefCounted {
	VXCLASS(Semaphore, RefCounted);

	::Semaphore semaphore;

protected:
	static void _bind_methods();

public:
	void wait() { semaphore.wait(); }
	bool try_wait() { return semaphore.try_wait(); }
	void post(int p_count = 1);
};

// --- Script loggers ---

class Logger : public RefCounted {
	VXCLASS(Logger, RefCounted);

public:
	enum ErrorType {
		ERROR_TYPE_ERROR,
		ERROR_TYPE_WARNING,
		ERROR_TYPE_SCRIPT,
		ERROR_TYPE_SHADER,
	};

protected:
	static void _bind_methods();

public:
	// The two optional script hooks: nothing happens without a script
	// implementation.
	virtual void log_error(const String &p_function, const String &p_file, int p_line, const String &p_code, const String &p_rationale, bool p_editor_notify, int p_error_type, const Array &p_script_backtraces);
	virtual void log_message(const String &p_message, bool p_error);
};

// --- OS ---

class OS : public Object {
	VXCLASS(OS, Object);

public:
	// The bridge from the engine's log chain to the script loggers. The
	// OS's composite logger owns it once installed.
	class LoggerBind : public ::Logger {
		friend class OS;
		// Guards the list: messages arrive on any thread while scripts add
		// and remove loggers.
		::BinaryMutex lock;
		LocalVector<Ref<CoreBind::Logger>> loggers;

		LocalVector<Ref<CoreBind::Logger>> _snapshot();

	public:
		void logv(const char *p_format, va_list p_list, bool p_err) override _PRINTF_FORMAT_ATTRIBUTE_2_0;
		void log_error(const char *p_function, const char *p_file, int p_line, const char *p_code, const char *p_rationale, bool p_editor_notify, ErrorType p_type) override;
		void clear();
		~LoggerBind() override;
	};

private:
	static OS *singleton;
	LoggerBind *logger_bind = nullptr;
	// has_feature answers are cached: scripts ask every frame, from any
	// thread.
	mutable ::Mutex feature_cache_lock;
	mutable HashMap<String, bool> feature_cache;

protected:
	static void _bind_methods();

public:
	static OS *get_singleton() { return singleton; }

	void add_logger(Object *p_logger);
	void remove_logger(Object *p_logger);
	void remove_script_loggers(const ScriptLanguage *p_language);

	enum RenderingDriver {
		RENDERING_DRIVER_VULKAN,
		RENDERING_DRIVER_OPENGL3,
		RENDERING_DRIVER_D3D12,
		RENDERING_DRIVER_METAL,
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

	enum StdHandleType {
		STD_HANDLE_INVALID,
		STD_HANDLE_CONSOLE,
		STD_HANDLE_FILE,
		STD_HANDLE_PIPE,
		STD_HANDLE_UNKNOWN,
	};

	PackedByteArray get_entropy(int p_bytes);
	String get_system_ca_certificates();
	// Virtual so that a platform-specific binding can answer MIDI itself.
	virtual PackedStringArray get_connected_midi_inputs();
	virtual void open_midi_inputs();
	virtual void close_midi_inputs();
	void alert(const String &p_alert, const String &p_title = "Alert!");
	void crash(const String &p_message);
	void set_low_processor_usage_mode(bool p_enabled);
	bool is_in_low_processor_usage_mode() const;
	void set_low_processor_usage_mode_sleep_usec(int p_usec);
	int get_low_processor_usage_mode_sleep_usec() const;
	void set_delta_smoothing(bool p_enabled);
	bool is_delta_smoothing_enabled() const;
	PackedStringArray get_system_fonts() const;
	String get_system_font_path(const String &p_font_name, int p_weight = 400, int p_stretch = 100, bool p_italic = false) const;
	PackedStringArray get_system_font_path_for_text(const String &p_font_name, const String &p_text, const String &p_locale = String(), const String &p_script = String(), int p_weight = 400, int p_stretch = 100, bool p_italic = false) const;
	String read_string_from_stdin(int64_t p_buffer_size = 1024);
	PackedByteArray read_buffer_from_stdin(int64_t p_buffer_size = 1024);
	StdHandleType get_stdin_type() const;
	StdHandleType get_stdout_type() const;
	StdHandleType get_stderr_type() const;
	int execute(const String &p_path, const PackedStringArray &p_arguments, Array r_output = ::ClassDB::get_default_array_argument(), bool p_read_stderr = false, bool p_open_console = false);
	Dictionary execute_with_pipe(const String &p_path, const PackedStringArray &p_arguments, bool p_blocking = true);
	// The forms older native extensions were built against.
	String _read_string_from_stdin_compat_sized(int64_t p_buffer_size) { return read_string_from_stdin(p_buffer_size); }
	PackedByteArray _read_buffer_from_stdin_compat_sized(int64_t p_buffer_size) { return read_buffer_from_stdin(p_buffer_size); }
	String _read_string_from_stdin_compat() { return read_string_from_stdin(1024); }
	Dictionary _execute_with_pipe_compat(const String &p_path, const PackedStringArray &p_arguments) { return execute_with_pipe(p_path, p_arguments, true); }
	int create_process(const String &p_path, const PackedStringArray &p_arguments, bool p_open_console = false);
	int create_instance(const PackedStringArray &p_arguments);
	Error open_with_program(const String &p_program_path, const PackedStringArray &p_paths);
	Error kill(int p_pid);
	bool is_process_running(int p_pid) const;
	int get_process_exit_code(int p_pid) const;
	String get_distribution_name() const;
	String get_version() const;
	String get_version_alias() const;
	PackedStringArray get_video_adapter_driver_info() const;
	void set_restart_on_exit(bool p_restart, const PackedStringArray &p_restart_arguments = PackedStringArray());
	bool is_restart_on_exit_set() const;
	PackedStringArray get_restart_on_exit_arguments() const;
	String get_model_name() const;
	bool is_userfs_persistent() const;
	String get_system_dir(int p_dir, bool p_shared_storage = true) const;
	void set_use_file_access_save_and_swap(bool p_enable);
	Error set_thread_name(const String &p_name);
	uint64_t get_thread_caller_id() const;
	uint64_t get_main_thread_id() const;
	bool is_sandboxed() const;
	bool request_permission(const String &p_name);
	bool request_permissions();
	PackedStringArray get_granted_permissions() const;
	void revoke_granted_permissions();

	bool has_feature(const String &p_feature) const;
	void delay_msec(int p_msec) const;
	void delay_usec(int p_usec) const;
	uint64_t get_ticks_msec() const;
	uint64_t get_ticks_usec() const;
	String get_name() const;
	String get_executable_path() const;
	PackedStringArray get_cmdline_args();
	PackedStringArray get_cmdline_user_args();
	bool has_environment(const String &p_var) const;
	String get_environment(const String &p_var) const;
	void set_environment(const String &p_var, const String &p_value) const;
	void unset_environment(const String &p_var) const;
	int get_processor_count() const;
	String get_processor_name() const;
	String get_user_data_dir() const;
	String get_data_dir() const;
	String get_config_dir() const;
	String get_cache_dir() const;
	String get_temp_dir() const;
	String get_unique_id() const;
	String get_locale() const;
	String get_locale_language() const;
	int get_process_id() const;
	bool is_stdout_verbose() const;
	bool is_debug_build() const;
	int get_exit_code() const;
	void set_exit_code(int p_code);
	Error shell_open(const String &p_uri);
	Error shell_show_in_file_manager(const String &p_path, bool p_open_folder = true);
	String get_keycode_string(Key p_code) const;
	bool is_keycode_unicode(char32_t p_unicode) const;
	Key find_keycode_from_string(const String &p_code) const;
	Error move_to_trash(const String &p_path) const;
	uint64_t get_static_memory_usage() const;
	uint64_t get_static_memory_peak_usage() const;
	Dictionary get_memory_info() const;

	OS() { singleton = this; }
	~OS() override;
};

// --- Marshalls ---

class Marshalls : public Object {
	VXCLASS(Marshalls, Object);

	static Marshalls *singleton;

protected:
	static void _bind_methods();

public:
	static Marshalls *get_singleton() { return singleton; }

	String variant_to_base64(const Variant &p_var, bool p_full_objects = false);
	Variant base64_to_variant(const String &p_str, bool p_allow_objects = false);
	String raw_to_base64(const Vector<uint8_t> &p_arr);
	Vector<uint8_t> base64_to_raw(const String &p_str);
	String utf8_to_base64(const String &p_str);
	String base64_to_utf8(const String &p_str);

	Marshalls() { singleton = this; }
	~Marshalls() override;
};

} // namespace CoreBind
