#pragma once

// The engine's one way of reporting a failed check. Every check site passes a
// fixed text naming its condition ("Condition \"...\" is true.", "Parameter
// \"...\" is null.", "Method/function failed.") plus an optional message.

#include "core/typedefs.h"

class String;

enum ErrorType {
	ERROR_TYPE_ERROR,
	ERROR_TYPE_WARNING,
	ERROR_TYPE_SCRIPT,
	ERROR_TYPE_SHADER,
};

typedef void (*ErrorHandlerFunc)(void *p_userdata, const char *p_function, const char *p_file, int p_line, const char *p_error, const char *p_message, bool p_editor_notify, ErrorType p_type);

// One registered handler. The registrant owns the record and keeps it alive
// and unmoved while it is registered.
struct ErrorHandlerList {
	ErrorHandlerFunc errfunc = nullptr;
	void *userdata = nullptr;
	ErrorHandlerList *next = nullptr;
};

void add_error_handler(ErrorHandlerList *p_handler);
void remove_error_handler(const ErrorHandlerList *p_handler);

// Set by start-up once the OS exists, cleared first thing at clean-up. While it
// is false reports go straight to stderr and no handler runs. A function
// rather than the flag itself, so this header, included nearly everywhere,
// needs no <atomic>. set_output_ready() returns the previous state.
bool is_output_ready();
bool set_output_ready(bool p_ready);

// The word printed for a report type ("ERROR", "WARNING", ...).
const char *error_type_word(ErrorType p_type);

void err_print_error(const char *p_function, const char *p_file, int p_line, const char *p_error, const char *p_message, bool p_editor_notify = false, ErrorType p_type = ERROR_TYPE_ERROR);
void err_print_error(const char *p_function, const char *p_file, int p_line, const char *p_error, bool p_editor_notify = false, ErrorType p_type = ERROR_TYPE_ERROR);
void err_print_error(const char *p_function, const char *p_file, int p_line, const String &p_error, bool p_editor_notify = false, ErrorType p_type = ERROR_TYPE_ERROR);
void err_print_error(const char *p_function, const char *p_file, int p_line, const String &p_error, const char *p_message, bool p_editor_notify = false, ErrorType p_type = ERROR_TYPE_ERROR);
void err_print_error(const char *p_function, const char *p_file, int p_line, const char *p_error, const String &p_message, bool p_editor_notify = false, ErrorType p_type = ERROR_TYPE_ERROR);
void err_print_error(const char *p_function, const char *p_file, int p_line, const String &p_error, const String &p_message, bool p_editor_notify = false, ErrorType p_type = ERROR_TYPE_ERROR);
void err_print_message(const String &p_message, ErrorType p_type = ERROR_TYPE_ERROR);
void err_print_index_error(const char *p_function, const char *p_file, int p_line, int64_t p_index, int64_t p_size, const char *p_index_str, const char *p_size_str, const char *p_message = "", bool p_editor_notify = false, bool p_fatal = false);
void err_print_index_error(const char *p_function, const char *p_file, int p_line, int64_t p_index, int64_t p_size, const char *p_index_str, const char *p_size_str, const String &p_message, bool p_editor_notify = false, bool p_fatal = false);
void err_flush_stdout();

// Installed while an OS exists: formats a report through the OS loggers and
// returns true, or returns false when it could not.
extern bool (*err_print_to_os)(const char *p_function, const char *p_file, int p_line, const char *p_error, const char *p_message, bool p_editor_notify, ErrorType p_type);

#define FUNCTION_STR __FUNCTION__

// Ends the process at once, visibly as a crash.
#define GENERATE_TRAP() __builtin_trap()

// Index checks: 0 <= index < size.

#define ERR_FAIL_INDEX(m_index, m_size)                                                                         \
	if (unlikely((m_index) < 0 || (m_index) >= (m_size))) {                                                     \
		err_print_index_error(FUNCTION_STR, __FILE__, __LINE__, m_index, m_size, _STR(m_index), _STR(m_size)); \
		return;                                                                                                 \
	} else                                                                                                      \
		((void)0)

#define ERR_FAIL_INDEX_MSG(m_index, m_size, m_msg)                                                                     \
	if (unlikely((m_index) < 0 || (m_index) >= (m_size))) {                                                            \
		err_print_index_error(FUNCTION_STR, __FILE__, __LINE__, m_index, m_size, _STR(m_index), _STR(m_size), m_msg); \
		return;                                                                                                        \
	} else                                                                                                             \
		((void)0)

#define ERR_FAIL_INDEX_V(m_index, m_size, m_retval)                                                             \
	if (unlikely((m_index) < 0 || (m_index) >= (m_size))) {                                                     \
		err_print_index_error(FUNCTION_STR, __FILE__, __LINE__, m_index, m_size, _STR(m_index), _STR(m_size)); \
		return m_retval;                                                                                        \
	} else                                                                                                      \
		((void)0)

#define ERR_FAIL_INDEX_V_MSG(m_index, m_size, m_retval, m_msg)                                                         \
	if (unlikely((m_index) < 0 || (m_index) >= (m_size))) {                                                            \
		err_print_index_error(FUNCTION_STR, __FILE__, __LINE__, m_index, m_size, _STR(m_index), _STR(m_size), m_msg); \
		return m_retval;                                                                                               \
	} else                                                                                                             \
		((void)0)

#define ERR_FAIL_UNSIGNED_INDEX(m_index, m_size)                                                                \
	if (unlikely((m_index) >= (m_size))) {                                                                      \
		err_print_index_error(FUNCTION_STR, __FILE__, __LINE__, m_index, m_size, _STR(m_index), _STR(m_size)); \
		return;                                                                                                 \
	} else                                                                                                      \
		((void)0)

#define ERR_FAIL_UNSIGNED_INDEX_V(m_index, m_size, m_retval)                                                    \
	if (unlikely((m_index) >= (m_size))) {                                                                      \
		err_print_index_error(FUNCTION_STR, __FILE__, __LINE__, m_index, m_size, _STR(m_index), _STR(m_size)); \
		return m_retval;                                                                                        \
	} else                                                                                                      \
		((void)0)

#define CRASH_BAD_INDEX(m_index, m_size)                                                                                          \
	if (unlikely((m_index) < 0 || (m_index) >= (m_size))) {                                                                       \
		err_print_index_error(FUNCTION_STR, __FILE__, __LINE__, m_index, m_size, _STR(m_index), _STR(m_size), "", false, true); \
		err_flush_stdout();                                                                                                       \
		GENERATE_TRAP();                                                                                                          \
	} else                                                                                                                        \
		((void)0)

#define CRASH_BAD_UNSIGNED_INDEX(m_index, m_size)                                                                                 \
	if (unlikely((m_index) >= (m_size))) {                                                                                        \
		err_print_index_error(FUNCTION_STR, __FILE__, __LINE__, m_index, m_size, _STR(m_index), _STR(m_size), "", false, true); \
		err_flush_stdout();                                                                                                       \
		GENERATE_TRAP();                                                                                                          \
	} else                                                                                                                        \
		((void)0)

// Null checks.

#define ERR_FAIL_NULL(m_param)                                                                          \
	if (unlikely(m_param == nullptr)) {                                                                 \
		err_print_error(FUNCTION_STR, __FILE__, __LINE__, "Parameter \"" _STR(m_param) "\" is null."); \
		return;                                                                                         \
	} else                                                                                              \
		((void)0)

#define ERR_FAIL_NULL_MSG(m_param, m_msg)                                                                      \
	if (unlikely(m_param == nullptr)) {                                                                        \
		err_print_error(FUNCTION_STR, __FILE__, __LINE__, "Parameter \"" _STR(m_param) "\" is null.", m_msg); \
		return;                                                                                                \
	} else                                                                                                     \
		((void)0)

#define ERR_FAIL_NULL_V(m_param, m_retval)                                                              \
	if (unlikely(m_param == nullptr)) {                                                                 \
		err_print_error(FUNCTION_STR, __FILE__, __LINE__, "Parameter \"" _STR(m_param) "\" is null."); \
		return m_retval;                                                                                \
	} else                                                                                              \
		((void)0)

#define ERR_FAIL_NULL_V_MSG(m_param, m_retval, m_msg)                                                          \
	if (unlikely(m_param == nullptr)) {                                                                        \
		err_print_error(FUNCTION_STR, __FILE__, __LINE__, "Parameter \"" _STR(m_param) "\" is null.", m_msg); \
		return m_retval;                                                                                       \
	} else                                                                                                     \
		((void)0)

// Condition checks.

#define ERR_FAIL_COND(m_cond)                                                                          \
	if (unlikely(m_cond)) {                                                                            \
		err_print_error(FUNCTION_STR, __FILE__, __LINE__, "Condition \"" _STR(m_cond) "\" is true."); \
		return;                                                                                        \
	} else                                                                                             \
		((void)0)

#define ERR_FAIL_COND_MSG(m_cond, m_msg)                                                                      \
	if (unlikely(m_cond)) {                                                                                   \
		err_print_error(FUNCTION_STR, __FILE__, __LINE__, "Condition \"" _STR(m_cond) "\" is true.", m_msg); \
		return;                                                                                               \
	} else                                                                                                    \
		((void)0)

#define ERR_FAIL_COND_V(m_cond, m_retval)                                                                                         \
	if (unlikely(m_cond)) {                                                                                                       \
		err_print_error(FUNCTION_STR, __FILE__, __LINE__, "Condition \"" _STR(m_cond) "\" is true. Returning: " _STR(m_retval)); \
		return m_retval;                                                                                                          \
	} else                                                                                                                        \
		((void)0)

#define ERR_FAIL_COND_V_MSG(m_cond, m_retval, m_msg)                                                                                     \
	if (unlikely(m_cond)) {                                                                                                              \
		err_print_error(FUNCTION_STR, __FILE__, __LINE__, "Condition \"" _STR(m_cond) "\" is true. Returning: " _STR(m_retval), m_msg); \
		return m_retval;                                                                                                                 \
	} else                                                                                                                               \
		((void)0)

#define ERR_CONTINUE(m_cond)                                                                                       \
	if (unlikely(m_cond)) {                                                                                        \
		err_print_error(FUNCTION_STR, __FILE__, __LINE__, "Condition \"" _STR(m_cond) "\" is true. Continuing."); \
		continue;                                                                                                  \
	} else                                                                                                         \
		((void)0)

#define ERR_CONTINUE_MSG(m_cond, m_msg)                                                                                   \
	if (unlikely(m_cond)) {                                                                                               \
		err_print_error(FUNCTION_STR, __FILE__, __LINE__, "Condition \"" _STR(m_cond) "\" is true. Continuing.", m_msg); \
		continue;                                                                                                         \
	} else                                                                                                                \
		((void)0)

#define ERR_BREAK(m_cond)                                                                                        \
	if (unlikely(m_cond)) {                                                                                      \
		err_print_error(FUNCTION_STR, __FILE__, __LINE__, "Condition \"" _STR(m_cond) "\" is true. Breaking."); \
		break;                                                                                                   \
	} else                                                                                                       \
		((void)0)

#define ERR_BREAK_MSG(m_cond, m_msg)                                                                                    \
	if (unlikely(m_cond)) {                                                                                             \
		err_print_error(FUNCTION_STR, __FILE__, __LINE__, "Condition \"" _STR(m_cond) "\" is true. Breaking.", m_msg); \
		break;                                                                                                          \
	} else                                                                                                              \
		((void)0)

#define CRASH_COND(m_cond)                                                                                    \
	if (unlikely(m_cond)) {                                                                                   \
		err_print_error(FUNCTION_STR, __FILE__, __LINE__, "FATAL: Condition \"" _STR(m_cond) "\" is true."); \
		err_flush_stdout();                                                                                   \
		GENERATE_TRAP();                                                                                      \
	} else                                                                                                    \
		((void)0)

#define CRASH_COND_MSG(m_cond, m_msg)                                                                                \
	if (unlikely(m_cond)) {                                                                                          \
		err_print_error(FUNCTION_STR, __FILE__, __LINE__, "FATAL: Condition \"" _STR(m_cond) "\" is true.", m_msg); \
		err_flush_stdout();                                                                                          \
		GENERATE_TRAP();                                                                                             \
	} else                                                                                                           \
		((void)0)

// Unconditional failures. Written as do { } while (false), not as the
// if/else of the checks above: without optimisation the compiler cannot see
// that "if (true) { ... return; }" always returns when a local with a
// destructor is in scope, and warns that control reaches the end of a
// function ending in one of these.

#define ERR_FAIL()                                                                    \
	do {                                                                              \
		err_print_error(FUNCTION_STR, __FILE__, __LINE__, "Method/function failed."); \
		return;                                                                       \
	} while (false)

#define ERR_FAIL_MSG(m_msg)                                                                  \
	do {                                                                                     \
		err_print_error(FUNCTION_STR, __FILE__, __LINE__, "Method/function failed.", m_msg); \
		return;                                                                              \
	} while (false)

#define ERR_FAIL_V(m_retval)                                                                                     \
	do {                                                                                                         \
		err_print_error(FUNCTION_STR, __FILE__, __LINE__, "Method/function failed. Returning: " _STR(m_retval)); \
		return m_retval;                                                                                         \
	} while (false)

#define ERR_FAIL_V_MSG(m_retval, m_msg)                                                                                 \
	do {                                                                                                                \
		err_print_error(FUNCTION_STR, __FILE__, __LINE__, "Method/function failed. Returning: " _STR(m_retval), m_msg); \
		return m_retval;                                                                                                \
	} while (false)

#define CRASH_NOW()                                                                          \
	do {                                                                                     \
		err_print_error(FUNCTION_STR, __FILE__, __LINE__, "FATAL: Method/function failed."); \
		err_flush_stdout();                                                                  \
		GENERATE_TRAP();                                                                     \
	} while (false)

#define CRASH_NOW_MSG(m_msg)                                                                        \
	do {                                                                                            \
		err_print_error(FUNCTION_STR, __FILE__, __LINE__, "FATAL: Method/function failed.", m_msg); \
		err_flush_stdout();                                                                         \
		GENERATE_TRAP();                                                                            \
	} while (false)

// Plain reports that do not change control flow.

#define ERR_PRINT(m_msg) err_print_error(FUNCTION_STR, __FILE__, __LINE__, m_msg)

#define ERR_PRINT_ONCE(m_msg)                                          \
	if (true) {                                                        \
		static bool first_print = true;                                \
		if (first_print) {                                             \
			err_print_error(FUNCTION_STR, __FILE__, __LINE__, m_msg); \
			first_print = false;                                       \
		}                                                              \
	} else                                                             \
		((void)0)

#define WARN_PRINT(m_msg) err_print_error(FUNCTION_STR, __FILE__, __LINE__, m_msg, false, ERROR_TYPE_WARNING)

#define WARN_PRINT_ONCE(m_msg)                                                                     \
	if (true) {                                                                                    \
		static bool first_print = true;                                                            \
		if (first_print) {                                                                         \
			err_print_error(FUNCTION_STR, __FILE__, __LINE__, m_msg, false, ERROR_TYPE_WARNING); \
			first_print = false;                                                                   \
		}                                                                                          \
	} else                                                                                         \
		((void)0)

#define WARN_DEPRECATED_MSG(m_msg) WARN_PRINT_ONCE(String("This method has been deprecated and will be removed in the future.") + " " + (m_msg))

// Internal invariants, checked in development builds only.
#ifdef DEV_ENABLED
#define DEV_ASSERT(m_cond)                                                                                           \
	if (unlikely(!(m_cond))) {                                                                                       \
		err_print_error(FUNCTION_STR, __FILE__, __LINE__, "FATAL: DEV_ASSERT failed  \"" _STR(m_cond) "\" is false."); \
		err_flush_stdout();                                                                                          \
		GENERATE_TRAP();                                                                                             \
	} else                                                                                                           \
		((void)0)
#else
#define DEV_ASSERT(m_cond)
#endif
