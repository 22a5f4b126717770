#include "core/os/os.h"
#include "core/io/dir_access.h"

#include "core/config/project_settings.h"
#include "core/os/logger.h"
#include "core/os/memory.h"
#include "core/variant/variant.h"

#include <cstdio>
#include <thread>

OS *OS::singleton = nullptr;

bool OS::_err_print_to_os(const char *p_function, const char *p_file, int p_line, const char *p_error, const char *p_message, bool p_editor_notify, ErrorType p_type) {
	OS *os = singleton;
	if (os == nullptr) {
		return false;
	}
	os->print_error(p_function, p_file, p_line, p_error, p_message, p_editor_notify, p_type);
	return true;
}

OS::OS() {
	singleton = this;
	// The pacing target is a tick of this object's clock.
	target_ticks = 0;
	Vector<Logger *> loggers;
	loggers.push_back(memnew(StdLogger));
	set_logger(memnew(CompositeLogger(loggers)));
	// From here on failure reports leave through the loggers.
	err_print_to_os = _err_print_to_os;
}

OS::~OS() {
	if (err_print_to_os == _err_print_to_os) {
		err_print_to_os = nullptr;
	}
	if (_logger) {
		memdelete(_logger);
		_logger = nullptr;
	}
	if (singleton == this) {
		singleton = nullptr;
	}
}

// --- Printing ---

void OS::print(const char *p_format, ...) {
	if (!_stdout_enabled || _logger == nullptr) {
		return;
	}
	va_list args;
	va_start(args, p_format);
	_logger->logv(p_format, args, false);
	va_end(args);
}

void OS::print_rich(const char *p_format, ...) {
	if (!_stdout_enabled || _logger == nullptr) {
		return;
	}
	va_list args;
	va_start(args, p_format);
	_logger->logv(p_format, args, false);
	va_end(args);
}

void OS::printerr(const char *p_format, ...) {
	if (!_stderr_enabled || _logger == nullptr) {
		return;
	}
	va_list args;
	va_start(args, p_format);
	_logger->logv(p_format, args, true);
	va_end(args);
}

void OS::print_error(const char *p_function, const char *p_file, int p_line, const char *p_code, const char *p_rationale, bool p_editor_notify, ErrorType p_type) {
	if (!_stderr_enabled || _logger == nullptr) {
		return;
	}
	_logger->log_error(p_function, p_file, p_line, p_code, p_rationale, p_editor_notify, p_type);
}

void OS::set_logger(CompositeLogger *p_logger) {
	if (_logger) {
		memdelete(_logger);
	}
	_logger = p_logger;
}

void OS::add_logger(Logger *p_logger) {
	ERR_FAIL_NULL(p_logger);
	if (_logger == nullptr) {
		Vector<Logger *> loggers;
		loggers.push_back(p_logger);
		_logger = memnew(CompositeLogger(loggers));
	} else {
		_logger->add_logger(p_logger);
	}
}

void OS::alert(const String &p_alert, const String &p_title) {
	fprintf(stderr, "%s: %s\n", p_title.utf8().get_data(), p_alert.utf8().get_data());
}

// --- State ---

void OS::set_cmdline(const char *p_execpath, const List<String> &p_args, const List<String> &p_user_args) {
	_execpath = p_execpath ? String::utf8(p_execpath) : String();
	_cmdline = p_args;
	_user_args = p_user_args;
}

void OS::set_restart_on_exit(bool p_restart, const List<String> &p_restart_arguments) {
	restart_on_exit = p_restart;
	restart_commandline = p_restart_arguments;
}

void OS::set_current_rendering_driver_name(const String &p_driver_name, int p_source) {
	_current_rendering_driver_name = p_driver_name;
	_current_rendering_driver_source = p_source;
}

void OS::set_current_rendering_method(const String &p_name, int p_source) {
	_current_rendering_method = p_name;
	_current_rendering_method_source = p_source;
}

String OS::get_locale_language() const {
	return get_locale().left(3).remove_char('_');
}

// --- Feature tags ---

bool OS::has_feature(const String &p_feature) {
	// Exact, case-sensitive comparisons, cheapest first: callers may ask every frame.
	if (p_feature == get_os_identifier()) {
		return true;
	}
	if (p_feature == "movie") {
		return _writing_movie;
	}
	if (p_feature == "template" || p_feature == "template_release" || p_feature == "release" || p_feature == "single") {
		return true;
	}
#if defined(__x86_64__) || defined(_M_X64)
	if (p_feature == "64" || p_feature == "x86_64" || p_feature == "x86") {
		return true;
	}
#elif defined(__aarch64__)
	if (p_feature == "64" || p_feature == "arm64" || p_feature == "arm") {
		return true;
	}
#endif
	if (p_feature == "threads") {
		return true;
	}
	if (p_feature == "nothreads") {
		return false;
	}
	if (check_internal_feature_support(p_feature)) {
		return true;
	}
	if (has_server_feature_callback && has_server_feature_callback(p_feature)) {
		return true;
	}
	// Last, the project's own tags (fed through "_custom_features").
	return ProjectSettings::get_singleton() && ProjectSettings::get_singleton()->has_custom_feature_tag(p_feature);
}

// --- Folders ---

String OS::get_safe_dir_name(const String &p_dir_name, bool p_allow_paths) {
	Vector<String> invalid_chars = String(": * ? \" < > |").split(" ");
	String safe_dir_name;
	if (p_allow_paths) {
		// Dir separators are allowed, but disallow ".." to avoid going up the filesystem.
		invalid_chars.push_back("..");
		safe_dir_name = p_dir_name.replace("\\", "/").replace("//", "/").strip_edges();
	} else {
		invalid_chars.push_back("/");
		invalid_chars.push_back("\\");
		safe_dir_name = p_dir_name.strip_edges();
		// These directory names are invalid.
		if (safe_dir_name == ".") {
			safe_dir_name = "dot";
		} else if (safe_dir_name == "..") {
			safe_dir_name = "twodots";
		}
	}
	for (int i = 0; i < invalid_chars.size(); i++) {
		safe_dir_name = safe_dir_name.replace(invalid_chars[i], "-");
	}
	// Trailing periods are not allowed in folder names on every file system.
	return safe_dir_name.rstrip(".");
}

// --- Frame pacing ---

static OS::FrameLimits current_frame_limits() {
	return OS::frame_limits_source ? OS::frame_limits_source() : OS::FrameLimits();
}

uint64_t OS::_dynamic_frame_delay(bool p_can_draw, const FrameLimits &p_limits) const {
	uint64_t dynamic_delay = 0;
	if (is_in_low_processor_usage_mode() || !p_can_draw) {
		dynamic_delay = uint64_t(MAX(0, get_low_processor_usage_mode_sleep_usec()));
	}
	if (p_limits.max_fps > 0) {
		dynamic_delay = MAX(dynamic_delay, uint64_t(1000000 / p_limits.max_fps));
	}
	return dynamic_delay;
}

uint64_t OS::get_frame_delay(bool p_can_draw) const {
	const FrameLimits limits = current_frame_limits();
	return uint64_t(limits.frame_delay_msec) * 1000 + _dynamic_frame_delay(p_can_draw, limits);
}

void OS::add_frame_delay(bool p_can_draw, bool p_wake_for_events) {
	const FrameLimits limits = current_frame_limits();
	// In steps a 32-bit sleep can hold: a delay above 71 minutes must not wrap
	// into a short one.
	uint64_t fixed_delay = uint64_t(limits.frame_delay_msec) * 1000;
	while (fixed_delay > 0) {
		const uint32_t step = uint32_t(MIN(fixed_delay, uint64_t(UINT32_MAX)));
		delay_usec(step);
		fixed_delay -= step;
	}

	const uint64_t dynamic_delay = _dynamic_frame_delay(p_can_draw, limits);
	if (dynamic_delay == 0) {
		return;
	}

	// Aim at a steady cadence rather than a fixed sleep after each frame.
	target_ticks += dynamic_delay;
	uint64_t now = get_ticks_usec();
	if (now < target_ticks) {
		delay_usec(uint32_t(target_ticks - now));
	}

	// Keep the target within one delay of now, so a long stall is not made up
	// with a burst of frames, nor a fast run with a long sleep. The lower bound
	// stops at 0 in the first moments after start-up.
	now = get_ticks_usec();
	target_ticks = MAX(target_ticks, now > dynamic_delay ? now - dynamic_delay : 0);
	target_ticks = MIN(target_ticks, now + dynamic_delay);
}

// --- Memory and processors ---

uint64_t OS::get_static_memory_usage() const {
	return Memory::get_usage_bytes();
}

uint64_t OS::get_static_memory_peak_usage() const {
	return Memory::get_peak_usage_bytes();
}

Dictionary OS::execute_with_pipe(const String &p_path, const List<String> &p_arguments, bool p_blocking) {
	return Dictionary();
}

Dictionary OS::get_memory_info() const {
	Dictionary meminfo;
	meminfo["physical"] = -1;
	meminfo["free"] = -1;
	meminfo["available"] = -1;
	meminfo["stack"] = -1;
	return meminfo;
}

int OS::get_processor_count() const {
	// A function-local static is initialised once, safely against concurrent
	// first calls.
	static const int count = MAX(1, int(std::thread::hardware_concurrency()));
	return count;
}

// --- Geometry ---

Rect2 OS::calculate_fit_rect(const Vector2 &p_area_size, const Vector2 &p_image_size) const {
	// Written so that NaN sizes fail too.
	ERR_FAIL_COND_V_MSG(!(p_image_size.x > 0 && p_image_size.y > 0), Rect2(), "The image size must be positive to fit the image into an area.");
	// Scale by the tighter of the two axes, so the image never spills out of
	// the area whatever the two aspect ratios are.
	const float scale_x = p_area_size.x / p_image_size.x;
	const float scale_y = p_area_size.y / p_image_size.y;
	Rect2 rect;
	if (scale_y <= scale_x) {
		rect.size.y = p_area_size.y;
		rect.size.x = p_image_size.x * p_area_size.y / p_image_size.y;
		rect.position.x = (p_area_size.x - rect.size.x) * 0.5f;
	} else {
		rect.size.x = p_area_size.x;
		rect.size.y = p_image_size.y * p_area_size.x / p_image_size.x;
		rect.position.y = (p_area_size.y - rect.size.y) * 0.5f;
	}
	return rect;
}

String OS::get_platform_string(int p_kind) const {
	switch (p_kind) {
		case 0:
			return "Open in File Manager";
		case 1:
			return "Show in File Manager";
	}
	ERR_FAIL_V_MSG("", String("Couldn't find a string for platform string: ") + String::num_int64(p_kind) + ".");
	return String(); // Not reached; some builds cannot see that the line above returns.
}

Error OS::shell_show_in_file_manager(String p_path, bool p_open_folder) {
	p_path = p_path.trim_prefix("file://");
	if (!DirAccess::dir_exists_absolute(p_path)) {
		p_path = p_path.get_base_dir();
	}
	return shell_open("file://" + p_path);
}

Vector<String> OS::get_connected_midi_inputs() {
	Vector<String> list;
	ERR_FAIL_V_MSG(list, vformat("MIDI input isn't supported on %s.", get_name()));
}

void OS::open_midi_inputs() {
	ERR_PRINT(vformat("MIDI input isn't supported on %s.", get_name()));
}

void OS::close_midi_inputs() {
	ERR_PRINT(vformat("MIDI input isn't supported on %s.", get_name()));
}
