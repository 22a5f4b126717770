#include "core/core_bind.h"

#include "core/config/engine.h"
#include "core/config/project_settings.h"
#include "core/crypto/crypto_core.h"
#include "core/io/file_access.h"
#include "core/io/marshalls.h"
#include "core/object/script_backtrace.h"
#include "core/object/script_instance.h"
#include "core/object/script_language.h"
#include "core/os/os.h"
#include "core/string/print_string.h"

#include <cstdio>

// A required object argument is tested first; its report names it.
#define ERR_FAIL_REQUIRED(m_arg, m_name)                                                 \
	if (unlikely((m_arg) == nullptr)) {                                                  \
		err_print_error(FUNCTION_STR, __FILE__, __LINE__, "Required object \"" m_name "\" is null."); \
		return;                                                                          \
	} else                                                                               \
		((void)0)
#define ERR_FAIL_REQUIRED_V(m_arg, m_name, m_ret)                                        \
	if (unlikely((m_arg) == nullptr)) {                                                  \
		err_print_error(FUNCTION_STR, __FILE__, __LINE__, "Required object \"" m_name "\" is null."); \
		return m_ret;                                                                    \
	} else                                                                               \
		((void)0)

namespace CoreBind {

// ============================== Engine ==============================

Engine *Engine::singleton = nullptr;

Engine::~Engine() {
	if (singleton == this) {
		singleton = nullptr;
	}
}

void Engine::set_physics_ticks_per_second(int p_ips) { ::Engine::get_singleton()->set_physics_ticks_per_second(p_ips); }
int Engine::get_physics_ticks_per_second() const { return ::Engine::get_singleton()->get_physics_ticks_per_second(); }
void Engine::set_max_physics_steps_per_frame(int p_max_physics_steps) { ::Engine::get_singleton()->set_max_physics_steps_per_frame(p_max_physics_steps); }
int Engine::get_max_physics_steps_per_frame() const { return ::Engine::get_singleton()->get_max_physics_steps_per_frame(); }
void Engine::set_physics_jitter_fix(double p_threshold) { ::Engine::get_singleton()->set_physics_jitter_fix(p_threshold); }
double Engine::get_physics_jitter_fix() const { return ::Engine::get_singleton()->get_physics_jitter_fix(); }
double Engine::get_physics_interpolation_fraction() const { return ::Engine::get_singleton()->get_physics_interpolation_fraction(); }
void Engine::set_max_fps(int p_fps) { ::Engine::get_singleton()->set_max_fps(p_fps); }
int Engine::get_max_fps() const { return ::Engine::get_singleton()->get_max_fps(); }
void Engine::set_time_scale(double p_scale) { ::Engine::get_singleton()->set_time_scale(p_scale); }
double Engine::get_time_scale() { return ::Engine::get_singleton()->get_time_scale(); }
int Engine::get_frames_drawn() { return int(::Engine::get_singleton()->get_frames_drawn()); }
double Engine::get_frames_per_second() const { return ::Engine::get_singleton()->get_frames_per_second(); }
uint64_t Engine::get_physics_frames() const { return ::Engine::get_singleton()->get_physics_frames(); }
uint64_t Engine::get_process_frames() const { return ::Engine::get_singleton()->get_process_frames(); }
Dictionary Engine::get_version_info() const { return ::Engine::get_singleton()->get_version_info(); }
Dictionary Engine::get_author_info() const { return ::Engine::get_singleton()->get_author_info(); }
Array Engine::get_copyright_info() const { return ::Engine::get_singleton()->get_copyright_info(); }
Dictionary Engine::get_donor_info() const { return ::Engine::get_singleton()->get_donor_info(); }
Dictionary Engine::get_license_info() const { return ::Engine::get_singleton()->get_license_info(); }
String Engine::get_license_text() const { return ::Engine::get_singleton()->get_license_text(); }
String Engine::get_architecture_name() const { return ::Engine::get_singleton()->get_architecture_name(); }
bool Engine::is_in_physics_frame() const { return ::Engine::get_singleton()->is_in_physics_frame(); }
bool Engine::has_singleton(const StringName &p_name) const { return ::Engine::get_singleton()->has_singleton(p_name); }
bool Engine::is_editor_hint() const { return false; }
bool Engine::is_embedded_in_editor() const { return ::Engine::get_singleton()->is_embedded_in_editor(); }
String Engine::get_write_movie_path() const { return ::Engine::get_singleton()->get_write_movie_path(); }
void Engine::set_print_to_stdout(bool p_enabled) { ::Engine::get_singleton()->set_print_to_stdout(p_enabled); }
bool Engine::is_printing_to_stdout() const { return ::Engine::get_singleton()->is_printing_to_stdout(); }
void Engine::set_print_error_messages(bool p_enabled) { ::Engine::get_singleton()->set_print_error_messages(p_enabled); }
bool Engine::is_printing_error_messages() const { return ::Engine::get_singleton()->is_printing_error_messages(); }

// A script may free an object it registered; the engine's table keeps its
// id and answers null, with a report, once the object is gone.
Object *Engine::get_singleton_object(const StringName &p_name) const {
	return ::Engine::get_singleton()->get_singleton_object(p_name);
}

void Engine::register_singleton(const StringName &p_name, Object *p_object) {
	ERR_FAIL_REQUIRED(p_object, "rp_instance");
	ERR_FAIL_COND_MSG(has_singleton(p_name), vformat("Singleton already registered: '%s'.", String(p_name)));
	ERR_FAIL_COND_MSG(!String(p_name).is_valid_ascii_identifier(), vformat("Singleton name is not a valid identifier: '%s'.", String(p_name)));
	::Engine::Singleton s(p_name, p_object, p_name);
	s.user_created = true;
	::Engine::get_singleton()->add_singleton(s);
}

void Engine::unregister_singleton(const StringName &p_name) {
	ERR_FAIL_COND_MSG(!has_singleton(p_name), vformat("Attempt to remove unregistered singleton: '%s'.", String(p_name)));
	ERR_FAIL_COND_MSG(!::Engine::get_singleton()->is_singleton_user_created(p_name), vformat("Attempt to remove non-user created singleton: '%s'.", String(p_name)));
	::Engine::get_singleton()->remove_singleton(p_name);
}

PackedStringArray Engine::get_singleton_list() const {
	List<::Engine::Singleton> singletons;
	::Engine::get_singleton()->get_singletons(&singletons);
	PackedStringArray names;
	for (const ::Engine::Singleton &s : singletons) {
		names.push_back(s.name);
	}
	return names;
}

Error Engine::register_script_language(Object *p_language) {
	ScriptLanguage *language = dynamic_cast<ScriptLanguage *>(p_language);
	ERR_FAIL_REQUIRED_V(language, "rp_language", ERR_INVALID_PARAMETER);
	return ScriptServer::register_language(language);
}

Error Engine::unregister_script_language(Object *p_language) {
	ScriptLanguage *language = dynamic_cast<ScriptLanguage *>(p_language);
	ERR_FAIL_REQUIRED_V(language, "rp_language", ERR_INVALID_PARAMETER);
	return ScriptServer::unregister_language(language);
}

int Engine::get_script_language_count() {
	return ScriptServer::get_language_count();
}

Object *Engine::get_script_language(int p_index) const {
	return dynamic_cast<Object *>(ScriptServer::get_language(p_index));
}

Array Engine::capture_script_backtraces(bool p_include_variables) const {
	const Vector<Ref<ScriptBacktrace>> captured = ScriptServer::capture_script_backtraces(p_include_variables);
	Array backtraces;
	backtraces.set_typed(Variant::OBJECT, ScriptBacktrace::get_class_static(), Variant());
	backtraces.resize(captured.size());
	for (int i = 0; i < captured.size(); i++) {
		backtraces[i] = captured[i];
	}
	return backtraces;
}

void Engine::_bind_methods() {
	ClassDB::bind_method("set_physics_ticks_per_second", &Engine::set_physics_ticks_per_second);
	ClassDB::bind_method("get_physics_ticks_per_second", &Engine::get_physics_ticks_per_second);
	ClassDB::bind_method("set_max_physics_steps_per_frame", &Engine::set_max_physics_steps_per_frame);
	ClassDB::bind_method("get_max_physics_steps_per_frame", &Engine::get_max_physics_steps_per_frame);
	ClassDB::bind_method("set_physics_jitter_fix", &Engine::set_physics_jitter_fix);
	ClassDB::bind_method("get_physics_jitter_fix", &Engine::get_physics_jitter_fix);
	ClassDB::bind_method("get_physics_interpolation_fraction", &Engine::get_physics_interpolation_fraction);
	ClassDB::bind_method("set_max_fps", &Engine::set_max_fps);
	ClassDB::bind_method("get_max_fps", &Engine::get_max_fps);
	ClassDB::bind_method("set_time_scale", &Engine::set_time_scale);
	ClassDB::bind_method("get_time_scale", &Engine::get_time_scale);
	ClassDB::bind_method("get_frames_drawn", &Engine::get_frames_drawn);
	ClassDB::bind_method("get_frames_per_second", &Engine::get_frames_per_second);
	ClassDB::bind_method("get_physics_frames", &Engine::get_physics_frames);
	ClassDB::bind_method("get_process_frames", &Engine::get_process_frames);
	ClassDB::bind_method("get_version_info", &Engine::get_version_info);
	ClassDB::bind_method("get_author_info", &Engine::get_author_info);
	ClassDB::bind_method("get_copyright_info", &Engine::get_copyright_info);
	ClassDB::bind_method("get_donor_info", &Engine::get_donor_info);
	ClassDB::bind_method("get_license_info", &Engine::get_license_info);
	ClassDB::bind_method("get_license_text", &Engine::get_license_text);
	ClassDB::bind_method("get_architecture_name", &Engine::get_architecture_name);
	ClassDB::bind_method("is_in_physics_frame", &Engine::is_in_physics_frame);
	ClassDB::bind_method("has_singleton", &Engine::has_singleton);
	ClassDB::bind_method("get_singleton", &Engine::get_singleton_object);
	ClassDB::bind_method("register_singleton", &Engine::register_singleton);
	ClassDB::bind_method("unregister_singleton", &Engine::unregister_singleton);
	ClassDB::bind_method("get_singleton_list", &Engine::get_singleton_list);
	ClassDB::bind_method("register_script_language", &Engine::register_script_language);
	ClassDB::bind_method("unregister_script_language", &Engine::unregister_script_language);
	ClassDB::bind_method("get_script_language_count", &Engine::get_script_language_count);
	ClassDB::bind_method("get_script_language", &Engine::get_script_language);
	ClassDB::bind_method("capture_script_backtraces", &Engine::capture_script_backtraces, false);
	ClassDB::bind_method("is_editor_hint", &Engine::is_editor_hint);
	ClassDB::bind_method("is_embedded_in_editor", &Engine::is_embedded_in_editor);
	ClassDB::bind_method("get_write_movie_path", &Engine::get_write_movie_path);
	ClassDB::bind_method("set_print_to_stdout", &Engine::set_print_to_stdout);
	ClassDB::bind_method("is_printing_to_stdout", &Engine::is_printing_to_stdout);
	ClassDB::bind_method("set_print_error_messages", &Engine::set_print_error_messages);
	ClassDB::bind_method("is_printing_error_messages", &Engine::is_printing_error_messages);

	ADD_PROPERTY(PropertyInfo(Variant::BOOL, "print_error_messages"), "set_print_error_messages", "is_printing_error_messages");
	ADD_PROPERTY(PropertyInfo(Variant::BOOL, "print_to_stdout"), "set_print_to_stdout", "is_printing_to_stdout");
	ADD_PROPERTY(PropertyInfo(Variant::INT, "physics_ticks_per_second"), "set_physics_ticks_per_second", "get_physics_ticks_per_second");
	ADD_PROPERTY(PropertyInfo(Variant::INT, "max_physics_steps_per_frame"), "set_max_physics_steps_per_frame", "get_max_physics_steps_per_frame");
	ADD_PROPERTY(PropertyInfo(Variant::INT, "max_fps"), "set_max_fps", "get_max_fps");
	ADD_PROPERTY(PropertyInfo(Variant::FLOAT, "time_scale"), "set_time_scale", "get_time_scale");
	ADD_PROPERTY(PropertyInfo(Variant::FLOAT, "physics_jitter_fix"), "set_physics_jitter_fix", "get_physics_jitter_fix");
}

// ============================== Thread ==============================

namespace {

// Carries one reference to the Thread object across the hand-over, so it
// outlives a script that drops its reference right after start().
struct ThreadStart {
	Ref<Thread> thread;
};

} // namespace

Error Thread::start(const Callable &p_callable, Priority p_priority) {
	ERR_FAIL_COND_V_MSG(is_started(), ERR_ALREADY_IN_USE, "Thread already started.");
	ERR_FAIL_COND_V(!p_callable.is_valid(), ERR_INVALID_PARAMETER);
	if (uint32_t(p_priority) >= uint32_t(PRIORITY_MAX)) {
		err_print_index_error(FUNCTION_STR, __FILE__, __LINE__, int64_t(int(p_priority)), PRIORITY_MAX, "p_priority", "PRIORITY_MAX");
		return ERR_INVALID_PARAMETER;
	}

	ret = Variant();
	target_callable = p_callable;
	running.store(true, std::memory_order_release);

	ThreadStart *ud = memnew(ThreadStart);
	ud->thread = Ref<Thread>(this);
	::Thread::Settings settings;
	settings.priority = ::Thread::Priority(p_priority);
	thread.start(_start_func, ud, settings);
	return OK;
}

void Thread::_start_func(void *p_userdata) {
	ThreadStart *ud = static_cast<ThreadStart *>(p_userdata);
	Ref<Thread> local = ud->thread;
	memdelete(ud);

	const Callable target = local->target_callable;
	// This thread's own id: the starting thread may still be storing it in
	// the Thread object.
	const String id = itos(int64_t(::Thread::get_caller_id()));
	if (!target.is_valid()) {
		local->running.store(false, std::memory_order_release);
		ERR_FAIL_MSG(vformat("Could not call function '%s' on previously freed instance to start thread %s.", String(target.get_method()), id));
	}

	::Thread::set_node_access_allowed(true);
	const String name = target.is_custom() ? String(target) : String(target.get_method());
	::Thread::set_node_access_allowed(false);
	::Thread::set_name(name);

	// No reference is held while the target runs: a script object that
	// holds the Thread and is reachable from the target must not form a
	// cycle with it.
	const ObjectID thread_id = local->get_instance_id();
	local = Ref<Thread>();

	Callable::CallError ce;
	Variant result;
	target.callp(nullptr, 0, result, ce);

	Ref<Thread> back(ObjectDB::get_instance<Thread>(thread_id));
	if (back.is_valid()) {
		back->ret = result;
		back->running.store(false, std::memory_order_release);
	}
	if (ce.error != Callable::CallError::CALL_OK) {
		ERR_FAIL_MSG(vformat("Could not call function '%s' to start thread %s: %s.", name, id, Variant::get_callable_error_text(target, nullptr, 0, ce)));
	}
}

String Thread::get_id() const {
	return itos(int64_t(thread.get_id()));
}

Variant Thread::wait_to_finish() {
	ERR_FAIL_COND_V_MSG(!is_started(), Variant(), "Thread must have been started to wait for its completion.");
	thread.wait_to_finish();
	const Variant result = ret;
	target_callable = Callable();
	return result;
}

void Thread::set_thread_safety_checks_enabled(bool p_enabled) {
	ERR_FAIL_COND_MSG(::Thread::is_main_thread(), "This call is forbidden on the main thread.");
	::Thread::set_node_access_allowed(!p_enabled);
}

void Thread::_bind_methods() {
	ClassDB::bind_method("start", &Thread::start, PRIORITY_NORMAL);
	ClassDB::bind_method("get_id", &Thread::get_id);
	ClassDB::bind_method("is_started", &Thread::is_started);
	ClassDB::bind_method("is_alive", &Thread::is_alive);
	ClassDB::bind_method("wait_to_finish", &Thread::wait_to_finish);
	ClassDB::bind_static_method("Thread", "set_thread_safety_checks_enabled", &Thread::set_thread_safety_checks_enabled);
	ClassDB::bind_static_method("Thread", "is_main_thread", &Thread::is_main_thread);
	BIND_ENUM_CONSTANT(Priority, PRIORITY_LOW);
	BIND_ENUM_CONSTANT(Priority, PRIORITY_NORMAL);
	BIND_ENUM_CONSTANT(Priority, PRIORITY_HIGH);
}

void Mutex::_bind_methods() {
	ClassDB::bind_method("lock", &Mutex::lock);
	ClassDB::bind_method("try_lock", &Mutex::try_lock);
	ClassDB::bind_method("unlock", &Mutex::unlock);
}

void Semaphore::post(int p_count) {
	ERR_FAIL_COND(p_count <= 0);
	semaphore.post(uint32_t(p_count));
}

void Semaphore::_bind_methods() {
	ClassDB::bind_method("wait", &Semaphore::wait);
	ClassDB::bind_method("try_wait", &Semaphore::try_wait);
	ClassDB::bind_method("post", &Semaphore::post, 1);
}

// ============================== Logger ==============================

namespace {

// Calls a script's implementation of an optional hook, if it has one.
void call_script_hook(Object *p_object, const StringName &p_method, const Variant **p_args, int p_argcount) {
	ScriptInstance *si = p_object->get_script_instance();
	if (!si || !si->has_method(p_method)) {
		return;
	}
	Callable::CallError ce;
	si->call_method(p_method, p_args, p_argcount, ce);
}

} // namespace

void Logger::log_error(const String &p_function, const String &p_file, int p_line, const String &p_code, const String &p_rationale, bool p_editor_notify, int p_error_type, const Array &p_script_backtraces) {
	const Variant args[] = { p_function, p_file, p_line, p_code, p_rationale, p_editor_notify, p_error_type, p_script_backtraces };
	const Variant *argptrs[] = { &args[0], &args[1], &args[2], &args[3], &args[4], &args[5], &args[6], &args[7] };
	static const StringName method("_log_error");
	call_script_hook(this, method, argptrs, 8);
}

void Logger::log_message(const String &p_message, bool p_error) {
	const Variant args[] = { p_message, p_error };
	const Variant *argptrs[] = { &args[0], &args[1] };
	static const StringName method("_log_message");
	call_script_hook(this, method, argptrs, 2);
}

void Logger::_bind_methods() {
	BIND_ENUM_CONSTANT(ErrorType, ERROR_TYPE_ERROR);
	BIND_ENUM_CONSTANT(ErrorType, ERROR_TYPE_WARNING);
	BIND_ENUM_CONSTANT(ErrorType, ERROR_TYPE_SCRIPT);
	BIND_ENUM_CONSTANT(ErrorType, ERROR_TYPE_SHADER);
}

// ============================== OS ==============================

OS *OS::singleton = nullptr;

// Delivery walks a copy: a hook may add or remove loggers while a message
// is delivered, and other threads may log meanwhile.
LocalVector<Ref<CoreBind::Logger>> OS::LoggerBind::_snapshot() {
	MutexLock guard(lock);
	return loggers;
}

void OS::LoggerBind::logv(const char *p_format, va_list p_list, bool p_err) {
	if (!should_log(p_err)) {
		return;
	}
	const LocalVector<Ref<CoreBind::Logger>> targets = _snapshot();
	if (targets.is_empty()) {
		return;
	}

	constexpr int STATIC_BUF_SIZE = 1024;
	char static_buf[STATIC_BUF_SIZE] = {};
	char *buf = static_buf;
	// The first formatting consumes its argument list; a longer text is
	// formatted again from a fresh copy.
	va_list list_copy;
	va_copy(list_copy, p_list);
	int len = vsnprintf(buf, STATIC_BUF_SIZE, p_format, p_list);
	if (len < 0) {
		// Nothing was formatted: there is nothing to deliver.
		va_end(list_copy);
		return;
	}
	if (len >= STATIC_BUF_SIZE) {
		buf = static_cast<char *>(memalloc(size_t(len) + 1));
		len = vsnprintf(buf, size_t(len) + 1, p_format, list_copy);
		if (len < 0) {
			len = 0;
		}
	}
	va_end(list_copy);

	const String text = String::utf8(buf, len);
	for (const Ref<CoreBind::Logger> &logger : targets) {
		logger->log_message(text, p_err);
	}
	if (buf != static_buf) {
		memfree(buf);
	}
}

void OS::LoggerBind::log_error(const char *p_function, const char *p_file, int p_line, const char *p_code, const char *p_rationale, bool p_editor_notify, ErrorType p_type) {
	if (!should_log(true)) {
		return;
	}
	const LocalVector<Ref<CoreBind::Logger>> targets = _snapshot();
	if (targets.is_empty()) {
		return;
	}
	// The engine's log chain carries no backtraces yet: an empty typed list.
	Array backtraces;
	backtraces.set_typed(Variant::OBJECT, ScriptBacktrace::get_class_static(), Variant());
	const String function = String::utf8(p_function);
	const String file = String::utf8(p_file);
	const String code = String::utf8(p_code);
	const String rationale = String::utf8(p_rationale);
	for (const Ref<CoreBind::Logger> &logger : targets) {
		logger->log_error(function, file, p_line, code, rationale, p_editor_notify, int(p_type), backtraces);
	}
}

void OS::LoggerBind::clear() {
	MutexLock guard(lock);
	loggers.clear();
}

OS::LoggerBind::~LoggerBind() {
	clear();
}

OS::~OS() {
	if (logger_bind) {
		// The composite logger owns the bridge; only its list goes.
		logger_bind->clear();
	}
	if (singleton == this) {
		singleton = nullptr;
	}
}

void OS::add_logger(Object *p_logger_object) {
	const Ref<CoreBind::Logger> p_logger(Object_cast<CoreBind::Logger>(p_logger_object));
	ERR_FAIL_REQUIRED(p_logger.ptr(), "rp_logger");
	if (!logger_bind) {
		logger_bind = memnew(LoggerBind);
		::OS::get_singleton()->add_logger(logger_bind);
	}
	// Reports are delivered to the loggers too: never report under the lock.
	logger_bind->lock.lock();
	const bool present = logger_bind->loggers.find(p_logger) != -1;
	if (!present) {
		logger_bind->loggers.push_back(p_logger);
	}
	logger_bind->lock.unlock();
	ERR_FAIL_COND_MSG(present, "Could not add logger, as it has already been added.");
}

void OS::remove_logger(Object *p_logger_object) {
	const Ref<CoreBind::Logger> p_logger(Object_cast<CoreBind::Logger>(p_logger_object));
	ERR_FAIL_REQUIRED(p_logger.ptr(), "rp_logger");
	if (logger_bind) {
		logger_bind->lock.lock();
	}
	const bool missing = !logger_bind || logger_bind->loggers.find(p_logger) == -1;
	if (missing) {
		if (logger_bind) {
			logger_bind->lock.unlock();
		}
		ERR_FAIL_COND_MSG(!logger_bind || missing, "Could not remove logger, as it hasn't been added.");
	}
	logger_bind->loggers.erase(p_logger);
	logger_bind->lock.unlock();
}

void OS::remove_script_loggers(const ScriptLanguage *p_language) {
	if (!logger_bind) {
		return;
	}
	MutexLock guard(logger_bind->lock);
	for (int64_t i = int64_t(logger_bind->loggers.size()) - 1; i >= 0; i--) {
		ScriptInstance *si = logger_bind->loggers[i]->get_script_instance();
		if (si && si->get_language() == p_language) {
			logger_bind->loggers.remove_at(uint32_t(i));
		}
	}
}

bool OS::has_feature(const String &p_feature) const {
	{
		MutexLock guard(feature_cache_lock);
		if (const bool *cached = feature_cache.getptr(p_feature)) {
			return *cached;
		}
	}
	const bool answer = ::OS::get_singleton()->has_feature(p_feature);
	MutexLock guard(feature_cache_lock);
	feature_cache[p_feature] = answer;
	return answer;
}

namespace {

// The platform delay takes 32-bit microseconds: longer waits go in chunks.
void delay_in_chunks(uint64_t p_usec) {
	while (p_usec > 0) {
		const uint32_t chunk = p_usec > UINT32_MAX ? UINT32_MAX : uint32_t(p_usec);
		::OS::get_singleton()->delay_usec(chunk);
		p_usec -= chunk;
	}
}

List<String> to_list(const PackedStringArray &p_arguments) {
	List<String> list;
	for (const String &argument : p_arguments) {
		list.push_back(argument);
	}
	return list;
}

PackedStringArray to_packed(const List<String> &p_list) {
	PackedStringArray packed;
	for (const String &item : p_list) {
		packed.push_back(item);
	}
	return packed;
}

PackedStringArray to_packed(const Vector<String> &p_vector) {
	PackedStringArray packed;
	for (const String &item : p_vector) {
		packed.push_back(item);
	}
	return packed;
}

} // namespace

// The milliseconds are multiplied in 64 bits: a 32-bit product wrapped for
// waits past 71 minutes.
void OS::delay_msec(int p_msec) const {
	ERR_FAIL_COND_MSG(p_msec < 0, vformat("Can't sleep for %d milliseconds. The delay provided must be greater than or equal to 0 milliseconds.", p_msec));
	delay_in_chunks(uint64_t(p_msec) * 1000);
}

void OS::delay_usec(int p_usec) const {
	ERR_FAIL_COND_MSG(p_usec < 0, vformat("Can't sleep for %d microseconds. The delay provided must be greater than or equal to 0 microseconds.", p_usec));
	delay_in_chunks(uint64_t(p_usec));
}

PackedByteArray OS::get_entropy(int p_bytes) {
	PackedByteArray bytes;
	ERR_FAIL_COND_V(p_bytes < 0, PackedByteArray());
	bytes.resize(p_bytes);
	const Error err = ::OS::get_singleton()->get_entropy(bytes.ptrw(), p_bytes);
	ERR_FAIL_COND_V(err != OK, PackedByteArray());
	return bytes;
}

String OS::get_system_ca_certificates() { return ::OS::get_singleton()->get_system_ca_certificates(); }
PackedStringArray OS::get_connected_midi_inputs() { return to_packed(::OS::get_singleton()->get_connected_midi_inputs()); }
void OS::open_midi_inputs() { ::OS::get_singleton()->open_midi_inputs(); }
void OS::close_midi_inputs() { ::OS::get_singleton()->close_midi_inputs(); }
void OS::alert(const String &p_alert, const String &p_title) { ::OS::get_singleton()->alert(p_alert, p_title); }

void OS::crash(const String &p_message) {
	CRASH_NOW_MSG(p_message);
}

void OS::set_low_processor_usage_mode(bool p_enabled) { ::OS::get_singleton()->set_low_processor_usage_mode(p_enabled); }
bool OS::is_in_low_processor_usage_mode() const { return ::OS::get_singleton()->is_in_low_processor_usage_mode(); }
void OS::set_low_processor_usage_mode_sleep_usec(int p_usec) { ::OS::get_singleton()->set_low_processor_usage_mode_sleep_usec(p_usec); }
int OS::get_low_processor_usage_mode_sleep_usec() const { return ::OS::get_singleton()->get_low_processor_usage_mode_sleep_usec(); }
void OS::set_delta_smoothing(bool p_enabled) { ::OS::get_singleton()->set_delta_smoothing(p_enabled); }
bool OS::is_delta_smoothing_enabled() const { return ::OS::get_singleton()->is_delta_smoothing_enabled(); }
PackedStringArray OS::get_system_fonts() const { return to_packed(::OS::get_singleton()->get_system_fonts()); }
String OS::get_system_font_path(const String &p_font_name, int p_weight, int p_stretch, bool p_italic) const { return ::OS::get_singleton()->get_system_font_path(p_font_name, p_weight, p_stretch, p_italic); }
PackedStringArray OS::get_system_font_path_for_text(const String &p_font_name, const String &p_text, const String &p_locale, const String &p_script, int p_weight, int p_stretch, bool p_italic) const {
	return to_packed(::OS::get_singleton()->get_system_font_path_for_text(p_font_name, p_text, p_locale, p_script, p_weight, p_stretch, p_italic));
}
String OS::read_string_from_stdin(int64_t p_buffer_size) { return ::OS::get_singleton()->read_string_from_stdin(p_buffer_size); }
PackedByteArray OS::read_buffer_from_stdin(int64_t p_buffer_size) { return ::OS::get_singleton()->read_buffer_from_stdin(p_buffer_size); }
OS::StdHandleType OS::get_stdin_type() const { return StdHandleType(::OS::get_singleton()->get_stdin_type()); }
OS::StdHandleType OS::get_stdout_type() const { return StdHandleType(::OS::get_singleton()->get_stdout_type()); }
OS::StdHandleType OS::get_stderr_type() const { return StdHandleType(::OS::get_singleton()->get_stderr_type()); }

int OS::execute(const String &p_path, const PackedStringArray &p_arguments, Array r_output, bool p_read_stderr, bool p_open_console) {
	String pipe;
	int exitcode = 0;
	const Error err = ::OS::get_singleton()->execute(p_path, to_list(p_arguments), &pipe, &exitcode, p_read_stderr, nullptr, p_open_console);
	// The shared default stands for "no output wanted" and is never filled.
	if (!::ClassDB::is_default_array_argument(r_output)) {
		r_output.push_back(pipe);
	}
	return err != OK ? -1 : exitcode;
}

Dictionary OS::execute_with_pipe(const String &p_path, const PackedStringArray &p_arguments, bool p_blocking) {
	return ::OS::get_singleton()->execute_with_pipe(p_path, to_list(p_arguments), p_blocking);
}

int OS::create_process(const String &p_path, const PackedStringArray &p_arguments, bool p_open_console) {
	int64_t pid = -1;
	const Error err = ::OS::get_singleton()->create_process(p_path, to_list(p_arguments), &pid, p_open_console);
	return err != OK ? -1 : int(pid);
}

int OS::create_instance(const PackedStringArray &p_arguments) {
	int64_t pid = -1;
	const Error err = ::OS::get_singleton()->create_instance(to_list(p_arguments), &pid);
	return err != OK ? -1 : int(pid);
}

Error OS::open_with_program(const String &p_program_path, const PackedStringArray &p_paths) { return ::OS::get_singleton()->open_with_program(p_program_path, to_list(p_paths)); }
Error OS::kill(int p_pid) { return ::OS::get_singleton()->kill(p_pid); }
bool OS::is_process_running(int p_pid) const { return ::OS::get_singleton()->is_process_running(p_pid); }
int OS::get_process_exit_code(int p_pid) const { return ::OS::get_singleton()->get_process_exit_code(p_pid); }
String OS::get_distribution_name() const { return ::OS::get_singleton()->get_distribution_name(); }
String OS::get_version() const { return ::OS::get_singleton()->get_version(); }
String OS::get_version_alias() const { return ::OS::get_singleton()->get_version_alias(); }
PackedStringArray OS::get_video_adapter_driver_info() const { return to_packed(::OS::get_singleton()->get_video_adapter_driver_info()); }
void OS::set_restart_on_exit(bool p_restart, const PackedStringArray &p_restart_arguments) { ::OS::get_singleton()->set_restart_on_exit(p_restart, to_list(p_restart_arguments)); }
bool OS::is_restart_on_exit_set() const { return ::OS::get_singleton()->is_restart_on_exit_set(); }
PackedStringArray OS::get_restart_on_exit_arguments() const { return to_packed(::OS::get_singleton()->get_restart_on_exit_arguments()); }
String OS::get_model_name() const { return ::OS::get_singleton()->get_model_name(); }
bool OS::is_userfs_persistent() const { return ::OS::get_singleton()->is_userfs_persistent(); }
String OS::get_system_dir(int p_dir, bool p_shared_storage) const { return ::OS::get_singleton()->get_system_dir(::OS::SystemDir(p_dir), p_shared_storage); }
void OS::set_use_file_access_save_and_swap(bool p_enable) { FileAccess::set_save_and_swap(p_enable); }
Error OS::set_thread_name(const String &p_name) { return ::Thread::set_name(p_name); }
uint64_t OS::get_thread_caller_id() const { return ::Thread::get_caller_id(); }
uint64_t OS::get_main_thread_id() const { return ::Thread::get_main_id(); }
bool OS::is_sandboxed() const { return ::OS::get_singleton()->is_sandboxed(); }
bool OS::request_permission(const String &p_name) { return ::OS::get_singleton()->request_permission(p_name); }
bool OS::request_permissions() { return ::OS::get_singleton()->request_permissions(); }
PackedStringArray OS::get_granted_permissions() const { return to_packed(::OS::get_singleton()->get_granted_permissions()); }
void OS::revoke_granted_permissions() { ::OS::get_singleton()->revoke_granted_permissions(); }

uint64_t OS::get_ticks_msec() const { return ::OS::get_singleton()->get_ticks_msec(); }
uint64_t OS::get_ticks_usec() const { return ::OS::get_singleton()->get_ticks_usec(); }
String OS::get_name() const { return ::OS::get_singleton()->get_name(); }
String OS::get_executable_path() const { return ::OS::get_singleton()->get_executable_path(); }

PackedStringArray OS::get_cmdline_args() {
	PackedStringArray args;
	for (const String &arg : ::OS::get_singleton()->get_cmdline_args()) {
		args.push_back(arg);
	}
	return args;
}

PackedStringArray OS::get_cmdline_user_args() {
	PackedStringArray args;
	for (const String &arg : ::OS::get_singleton()->get_cmdline_user_args()) {
		args.push_back(arg);
	}
	return args;
}

bool OS::has_environment(const String &p_var) const { return ::OS::get_singleton()->has_environment(p_var); }
String OS::get_environment(const String &p_var) const { return ::OS::get_singleton()->get_environment(p_var); }
void OS::set_environment(const String &p_var, const String &p_value) const { ::OS::get_singleton()->set_environment(p_var, p_value); }
void OS::unset_environment(const String &p_var) const { ::OS::get_singleton()->unset_environment(p_var); }
int OS::get_processor_count() const { return ::OS::get_singleton()->get_processor_count(); }
String OS::get_processor_name() const { return ::OS::get_singleton()->get_processor_name(); }
String OS::get_user_data_dir() const { return ::OS::get_singleton()->get_user_data_dir(String()); }
String OS::get_data_dir() const { return ::OS::get_singleton()->get_data_dir(); }
String OS::get_config_dir() const { return ::OS::get_singleton()->get_config_dir(); }
String OS::get_cache_dir() const { return ::OS::get_singleton()->get_cache_dir(); }
String OS::get_temp_dir() const { return ::OS::get_singleton()->get_temp_dir(); }
String OS::get_unique_id() const { return ::OS::get_singleton()->get_unique_id(); }
String OS::get_locale() const { return ::OS::get_singleton()->get_locale(); }
String OS::get_locale_language() const { return ::OS::get_singleton()->get_locale().left(3).replace("_", ""); }
int OS::get_process_id() const { return ::OS::get_singleton()->get_process_id(); }
bool OS::is_stdout_verbose() const { return ::OS::get_singleton()->is_stdout_verbose(); }
bool OS::is_debug_build() const { return false; }
int OS::get_exit_code() const { return ::OS::get_singleton()->get_exit_code(); }
void OS::set_exit_code(int p_code) { ::OS::get_singleton()->set_exit_code(p_code); }
Error OS::shell_open(const String &p_uri) {
	if (p_uri.begins_with("res://")) {
		WARN_PRINT("Attempting to open an URL with the \"res://\" protocol. Use `ProjectSettings.globalize_path()` to convert a Vexlo-specific path to a system path before opening it with `OS.shell_open()`.");
	} else if (p_uri.begins_with("user://")) {
		WARN_PRINT("Attempting to open an URL with the \"user://\" protocol. Use `ProjectSettings.globalize_path()` to convert a Vexlo-specific path to a system path before opening it with `OS.shell_open()`.");
	}
	return ::OS::get_singleton()->shell_open(p_uri);
}
Error OS::shell_show_in_file_manager(const String &p_path, bool p_open_folder) {
	if (p_path.begins_with("res://")) {
		WARN_PRINT("Attempting to explore file path with the \"res://\" protocol. Use `ProjectSettings.globalize_path()` to convert a Vexlo-specific path to a system path before opening it with `OS.shell_show_in_file_manager()`.");
	} else if (p_path.begins_with("user://")) {
		WARN_PRINT("Attempting to explore file path with the \"user://\" protocol. Use `ProjectSettings.globalize_path()` to convert a Vexlo-specific path to a system path before opening it with `OS.shell_show_in_file_manager()`.");
	}
	return ::OS::get_singleton()->shell_show_in_file_manager(p_path, p_open_folder);
}
String OS::get_keycode_string(Key p_code) const { return key_code_to_text(p_code); }
bool OS::is_keycode_unicode(char32_t p_unicode) const { return key_code_has_character(Key(p_unicode)); }
Key OS::find_keycode_from_string(const String &p_code) const { return key_code_from_text(p_code); }
Error OS::move_to_trash(const String &p_path) const { return ::OS::get_singleton()->move_to_trash(p_path); }
uint64_t OS::get_static_memory_usage() const { return ::OS::get_singleton()->get_static_memory_usage(); }
uint64_t OS::get_static_memory_peak_usage() const { return ::OS::get_singleton()->get_static_memory_peak_usage(); }
Dictionary OS::get_memory_info() const { return ::OS::get_singleton()->get_memory_info(); }

void OS::_bind_methods() {
	ClassDB::bind_method("get_entropy", &OS::get_entropy);
	ClassDB::bind_method("get_system_ca_certificates", &OS::get_system_ca_certificates);
	ClassDB::bind_method("get_connected_midi_inputs", &OS::get_connected_midi_inputs);
	ClassDB::bind_method("open_midi_inputs", &OS::open_midi_inputs);
	ClassDB::bind_method("close_midi_inputs", &OS::close_midi_inputs);
	ClassDB::bind_method("alert", &OS::alert, "Alert!");
	ClassDB::bind_method("crash", &OS::crash);
	ClassDB::bind_method("set_low_processor_usage_mode", &OS::set_low_processor_usage_mode);
	ClassDB::bind_method("is_in_low_processor_usage_mode", &OS::is_in_low_processor_usage_mode);
	ClassDB::bind_method("set_low_processor_usage_mode_sleep_usec", &OS::set_low_processor_usage_mode_sleep_usec);
	ClassDB::bind_method("get_low_processor_usage_mode_sleep_usec", &OS::get_low_processor_usage_mode_sleep_usec);
	ClassDB::bind_method("set_delta_smoothing", &OS::set_delta_smoothing);
	ClassDB::bind_method("is_delta_smoothing_enabled", &OS::is_delta_smoothing_enabled);
	ClassDB::bind_method("get_processor_count", &OS::get_processor_count);
	ClassDB::bind_method("get_processor_name", &OS::get_processor_name);
	ClassDB::bind_method("get_system_fonts", &OS::get_system_fonts);
	ClassDB::bind_method("get_system_font_path", &OS::get_system_font_path, 400, 100, false);
	ClassDB::bind_method("get_system_font_path_for_text", &OS::get_system_font_path_for_text, String(), String(), 400, 100, false);
	ClassDB::bind_method("get_executable_path", &OS::get_executable_path);
	ClassDB::bind_method("read_string_from_stdin", &OS::read_string_from_stdin, int64_t(1024));
	ClassDB::bind_method("read_buffer_from_stdin", &OS::read_buffer_from_stdin, int64_t(1024));
	ClassDB::bind_method("get_stdin_type", &OS::get_stdin_type);
	ClassDB::bind_method("get_stdout_type", &OS::get_stdout_type);
	ClassDB::bind_method("get_stderr_type", &OS::get_stderr_type);
	ClassDB::bind_method("execute", &OS::execute, ClassDB::get_default_array_argument(), false, false);
	ClassDB::bind_method("execute_with_pipe", &OS::execute_with_pipe, true);
	ClassDB::bind_method("create_process", &OS::create_process, false);
	ClassDB::bind_method("create_instance", &OS::create_instance);
	ClassDB::bind_method("open_with_program", &OS::open_with_program);
	ClassDB::bind_method("kill", &OS::kill);
	ClassDB::bind_method("shell_open", &OS::shell_open);
	ClassDB::bind_method("shell_show_in_file_manager", &OS::shell_show_in_file_manager, true);
	ClassDB::bind_method("is_process_running", &OS::is_process_running);
	ClassDB::bind_method("get_process_exit_code", &OS::get_process_exit_code);
	ClassDB::bind_method("get_process_id", &OS::get_process_id);
	ClassDB::bind_method("has_environment", &OS::has_environment);
	ClassDB::bind_method("get_environment", &OS::get_environment);
	ClassDB::bind_method("set_environment", &OS::set_environment);
	ClassDB::bind_method("unset_environment", &OS::unset_environment);
	ClassDB::bind_method("get_name", &OS::get_name);
	ClassDB::bind_method("get_distribution_name", &OS::get_distribution_name);
	ClassDB::bind_method("get_version", &OS::get_version);
	ClassDB::bind_method("get_version_alias", &OS::get_version_alias);
	ClassDB::bind_method("get_cmdline_args", &OS::get_cmdline_args);
	ClassDB::bind_method("get_cmdline_user_args", &OS::get_cmdline_user_args);
	ClassDB::bind_method("get_video_adapter_driver_info", &OS::get_video_adapter_driver_info);
	ClassDB::bind_method("set_restart_on_exit", &OS::set_restart_on_exit, PackedStringArray());
	ClassDB::bind_method("is_restart_on_exit_set", &OS::is_restart_on_exit_set);
	ClassDB::bind_method("get_restart_on_exit_arguments", &OS::get_restart_on_exit_arguments);
	ClassDB::bind_method("delay_usec", &OS::delay_usec);
	ClassDB::bind_method("delay_msec", &OS::delay_msec);
	ClassDB::bind_method("get_locale", &OS::get_locale);
	ClassDB::bind_method("get_locale_language", &OS::get_locale_language);
	ClassDB::bind_method("get_model_name", &OS::get_model_name);
	ClassDB::bind_method("is_userfs_persistent", &OS::is_userfs_persistent);
	ClassDB::bind_method("is_stdout_verbose", &OS::is_stdout_verbose);
	ClassDB::bind_method("is_debug_build", &OS::is_debug_build);
	ClassDB::bind_method("get_static_memory_usage", &OS::get_static_memory_usage);
	ClassDB::bind_method("get_static_memory_peak_usage", &OS::get_static_memory_peak_usage);
	ClassDB::bind_method("get_memory_info", &OS::get_memory_info);
	ClassDB::bind_method("move_to_trash", &OS::move_to_trash);
	ClassDB::bind_method("get_user_data_dir", &OS::get_user_data_dir);
	ClassDB::bind_method("get_system_dir", &OS::get_system_dir, true);
	ClassDB::bind_method("get_config_dir", &OS::get_config_dir);
	ClassDB::bind_method("get_data_dir", &OS::get_data_dir);
	ClassDB::bind_method("get_cache_dir", &OS::get_cache_dir);
	ClassDB::bind_method("get_temp_dir", &OS::get_temp_dir);
	ClassDB::bind_method("get_unique_id", &OS::get_unique_id);
	ClassDB::bind_method("get_keycode_string", &OS::get_keycode_string);
	ClassDB::bind_method("is_keycode_unicode", &OS::is_keycode_unicode);
	ClassDB::bind_method("find_keycode_from_string", &OS::find_keycode_from_string);
	ClassDB::bind_method("set_use_file_access_save_and_swap", &OS::set_use_file_access_save_and_swap);
	ClassDB::bind_method("set_thread_name", &OS::set_thread_name);
	ClassDB::bind_method("get_thread_caller_id", &OS::get_thread_caller_id);
	ClassDB::bind_method("get_main_thread_id", &OS::get_main_thread_id);
	ClassDB::bind_method("has_feature", &OS::has_feature);
	ClassDB::bind_method("is_sandboxed", &OS::is_sandboxed);
	ClassDB::bind_method("request_permission", &OS::request_permission);
	ClassDB::bind_method("request_permissions", &OS::request_permissions);
	ClassDB::bind_method("get_granted_permissions", &OS::get_granted_permissions);
	ClassDB::bind_method("revoke_granted_permissions", &OS::revoke_granted_permissions);
	ClassDB::bind_method("add_logger", &OS::add_logger);
	ClassDB::bind_method("remove_logger", &OS::remove_logger);
	// Engine-specific additions, after the common interface.
	ClassDB::bind_method("get_ticks_msec", &OS::get_ticks_msec);
	ClassDB::bind_method("get_ticks_usec", &OS::get_ticks_usec);
	ClassDB::bind_method("get_exit_code", &OS::get_exit_code);
	ClassDB::bind_method("set_exit_code", &OS::set_exit_code);

	ADD_PROPERTY(PropertyInfo(Variant::BOOL, "low_processor_usage_mode"), "set_low_processor_usage_mode", "is_in_low_processor_usage_mode");
	ADD_PROPERTY(PropertyInfo(Variant::INT, "low_processor_usage_mode_sleep_usec"), "set_low_processor_usage_mode_sleep_usec", "get_low_processor_usage_mode_sleep_usec");
	ADD_PROPERTY(PropertyInfo(Variant::BOOL, "delta_smoothing"), "set_delta_smoothing", "is_delta_smoothing_enabled");
	// The recorded defaults: the values live in the platform OS.
	ClassDB::set_property_default_value(get_class_static(), "low_processor_usage_mode", false);
	ClassDB::set_property_default_value(get_class_static(), "low_processor_usage_mode_sleep_usec", 6900);

	BIND_ENUM_CONSTANT(RenderingDriver, RENDERING_DRIVER_VULKAN);
	BIND_ENUM_CONSTANT(RenderingDriver, RENDERING_DRIVER_OPENGL3);
	BIND_ENUM_CONSTANT(RenderingDriver, RENDERING_DRIVER_D3D12);
	BIND_ENUM_CONSTANT(RenderingDriver, RENDERING_DRIVER_METAL);

	BIND_ENUM_CONSTANT(SystemDir, SYSTEM_DIR_DESKTOP);
	BIND_ENUM_CONSTANT(SystemDir, SYSTEM_DIR_DCIM);
	BIND_ENUM_CONSTANT(SystemDir, SYSTEM_DIR_DOCUMENTS);
	BIND_ENUM_CONSTANT(SystemDir, SYSTEM_DIR_DOWNLOADS);
	BIND_ENUM_CONSTANT(SystemDir, SYSTEM_DIR_MOVIES);
	BIND_ENUM_CONSTANT(SystemDir, SYSTEM_DIR_MUSIC);
	BIND_ENUM_CONSTANT(SystemDir, SYSTEM_DIR_PICTURES);
	BIND_ENUM_CONSTANT(SystemDir, SYSTEM_DIR_RINGTONES);

	BIND_ENUM_CONSTANT(StdHandleType, STD_HANDLE_INVALID);
	BIND_ENUM_CONSTANT(StdHandleType, STD_HANDLE_CONSOLE);
	BIND_ENUM_CONSTANT(StdHandleType, STD_HANDLE_FILE);
	BIND_ENUM_CONSTANT(StdHandleType, STD_HANDLE_PIPE);
	BIND_ENUM_CONSTANT(StdHandleType, STD_HANDLE_UNKNOWN);

	ClassDB::bind_compatibility_method("read_string_from_stdin", &OS::_read_string_from_stdin_compat_sized);
	ClassDB::bind_compatibility_method("read_buffer_from_stdin", &OS::_read_buffer_from_stdin_compat_sized);
	ClassDB::bind_compatibility_method("read_string_from_stdin", &OS::_read_string_from_stdin_compat);
	ClassDB::bind_compatibility_method("execute_with_pipe", &OS::_execute_with_pipe_compat);
}

// ============================== Marshalls ==============================

Marshalls *Marshalls::singleton = nullptr;

Marshalls::~Marshalls() {
	if (singleton == this) {
		singleton = nullptr;
	}
}

String Marshalls::variant_to_base64(const Variant &p_var, bool p_full_objects) {
	int len = 0;
	Error err = encode_variant(p_var, nullptr, len, p_full_objects);
	ERR_FAIL_COND_V_MSG(err != OK, "", "Error when trying to encode Variant.");
	Vector<uint8_t> buffer;
	buffer.resize(len);
	err = encode_variant(p_var, buffer.ptrw(), len, p_full_objects);
	ERR_FAIL_COND_V_MSG(err != OK, "", "Error when trying to encode Variant.");
	String ret = CryptoCore::b64_encode_str(buffer.ptr(), buffer.size());
	ERR_FAIL_COND_V(ret.is_empty(), ret);
	return ret;
}

Variant Marshalls::base64_to_variant(const String &p_str, bool p_allow_objects) {
	const CharString cstr = p_str.ascii();
	Vector<uint8_t> buf;
	const Error decoded = CryptoCore::b64_decode(reinterpret_cast<const uint8_t *>(cstr.get_data()), cstr.length(), buf);
	ERR_FAIL_COND_V(decoded != OK, Variant());
	Variant v;
	const Error err = decode_variant(v, buf.ptr(), buf.size(), nullptr, p_allow_objects);
	ERR_FAIL_COND_V_MSG(err != OK, Variant(), "Error when trying to decode Variant.");
	return v;
}

String Marshalls::raw_to_base64(const Vector<uint8_t> &p_arr) {
	String ret = CryptoCore::b64_encode_str(p_arr.ptr(), p_arr.size());
	ERR_FAIL_COND_V(ret.is_empty(), ret);
	return ret;
}

Vector<uint8_t> Marshalls::base64_to_raw(const String &p_str) {
	const CharString cstr = p_str.ascii();
	Vector<uint8_t> buf;
	const Error decoded = CryptoCore::b64_decode(reinterpret_cast<const uint8_t *>(cstr.get_data()), cstr.length(), buf);
	ERR_FAIL_COND_V(decoded != OK, Vector<uint8_t>());
	return buf;
}

String Marshalls::utf8_to_base64(const String &p_str) {
	if (p_str.is_empty()) {
		return String();
	}
	const CharString cstr = p_str.utf8();
	String ret = CryptoCore::b64_encode_str(reinterpret_cast<const uint8_t *>(cstr.get_data()), cstr.length());
	ERR_FAIL_COND_V(ret.is_empty(), ret);
	return ret;
}

String Marshalls::base64_to_utf8(const String &p_str) {
	const CharString cstr = p_str.ascii();
	Vector<uint8_t> buf;
	const Error decoded = CryptoCore::b64_decode(reinterpret_cast<const uint8_t *>(cstr.get_data()), cstr.length(), buf);
	ERR_FAIL_COND_V(decoded != OK, String());
	return String::utf8(reinterpret_cast<const char *>(buf.ptr()), buf.size());
}

void Marshalls::_bind_methods() {
	ClassDB::bind_method("variant_to_base64", &Marshalls::variant_to_base64, false);
	ClassDB::bind_method("base64_to_variant", &Marshalls::base64_to_variant, false);
	ClassDB::bind_method("raw_to_base64", &Marshalls::raw_to_base64);
	ClassDB::bind_method("base64_to_raw", &Marshalls::base64_to_raw);
	ClassDB::bind_method("utf8_to_base64", &Marshalls::utf8_to_base64);
	ClassDB::bind_method("base64_to_utf8", &Marshalls::base64_to_utf8);
}

} // namespace CoreBind
