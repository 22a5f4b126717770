#include "core/error/error_macros.h"

#include "core/os/global_lock.h"
#include "core/os/os.h"
#include "core/string/ustring.h"

#include <atomic>
#include <cstdio>

static ErrorHandlerList *error_handler_list = nullptr;
static thread_local bool error_print_in_progress = false;

static std::atomic<bool> output_ready = false;

bool is_output_ready() {
	return output_ready.load(std::memory_order_acquire);
}

bool set_output_ready(bool p_ready) {
	return output_ready.exchange(p_ready);
}

const char *error_type_word(ErrorType p_type) {
	switch (p_type) {
		case ERROR_TYPE_ERROR:
			return "ERROR";
		case ERROR_TYPE_WARNING:
			return "WARNING";
		case ERROR_TYPE_SCRIPT:
			return "SCRIPT ERROR";
		case ERROR_TYPE_SHADER:
			return "SHADER ERROR";
	}
	return "UNKNOWN ERROR";
}

static void unlink_error_handler(const ErrorHandlerList *p_handler) {
	if (error_handler_list == p_handler) {
		error_handler_list = error_handler_list->next;
		return;
	}
	for (ErrorHandlerList *l = error_handler_list; l != nullptr; l = l->next) {
		if (l->next == p_handler) {
			l->next = p_handler->next;
			return;
		}
	}
}

void add_error_handler(ErrorHandlerList *p_handler) {
	// Unlink first so a record is never in the list twice (that would make a loop).
	global_lock();
	unlink_error_handler(p_handler);
	global_unlock();

	global_lock();
	p_handler->next = error_handler_list;
	error_handler_list = p_handler;
	global_unlock();
}

void remove_error_handler(const ErrorHandlerList *p_handler) {
	global_lock();
	unlink_error_handler(p_handler);
	global_unlock();
}

static void err_print_to_stderr(const char *p_function, const char *p_file, int p_line, const char *p_details, ErrorType p_type, bool p_reentrance) {
	if (p_reentrance) {
		fprintf(stderr, "While attempting to print an error, another error was printed:\n");
	}
	fprintf(stderr, "%s: %s\n", error_type_word(p_type), p_details);
	if (p_function && p_file) {
		fprintf(stderr, "   at: %s (%s:%i)\n", p_function, p_file, p_line);
	}
}

// The platform OS installs this when it comes up: it formats the report
// through the OS loggers. Null while no OS exists.
bool (*err_print_to_os)(const char *p_function, const char *p_file, int p_line, const char *p_error, const char *p_message, bool p_editor_notify, ErrorType p_type) = nullptr;

void err_print_error(const char *p_function, const char *p_file, int p_line, const char *p_error, const char *p_message, bool p_editor_notify, ErrorType p_type) {
	if (p_error == nullptr) {
		p_error = "";
	}
	if (p_message == nullptr) {
		p_message = "";
	}
	const char *details = p_message[0] != '\0' ? p_message : p_error;

	if (!is_output_ready()) {
		err_print_to_stderr(p_function, p_file, p_line, details, p_type, false);
		return;
	}
	if (error_print_in_progress) {
		err_print_to_stderr(p_function, p_file, p_line, details, p_type, true);
		return;
	}

	error_print_in_progress = true;
	if (err_print_to_os == nullptr || !err_print_to_os(p_function, p_file, p_line, p_error, p_message, p_editor_notify, p_type)) {
		err_print_to_stderr(p_function, p_file, p_line, details, p_type, false);
	}

	global_lock();
	for (ErrorHandlerList *l = error_handler_list; l != nullptr; l = l->next) {
		l->errfunc(l->userdata, p_function, p_file, p_line, p_error, p_message, p_editor_notify, p_type);
	}
	global_unlock();
	error_print_in_progress = false;
}

void err_print_error(const char *p_function, const char *p_file, int p_line, const char *p_error, bool p_editor_notify, ErrorType p_type) {
	err_print_error(p_function, p_file, p_line, p_error, "", p_editor_notify, p_type);
}

// String forms: the UTF-8 copies live until the report (handlers included) is done.

void err_print_error(const char *p_function, const char *p_file, int p_line, const String &p_error, bool p_editor_notify, ErrorType p_type) {
	err_print_error(p_function, p_file, p_line, p_error.utf8().get_data(), "", p_editor_notify, p_type);
}

void err_print_error(const char *p_function, const char *p_file, int p_line, const String &p_error, const char *p_message, bool p_editor_notify, ErrorType p_type) {
	err_print_error(p_function, p_file, p_line, p_error.utf8().get_data(), p_message, p_editor_notify, p_type);
}

void err_print_error(const char *p_function, const char *p_file, int p_line, const char *p_error, const String &p_message, bool p_editor_notify, ErrorType p_type) {
	err_print_error(p_function, p_file, p_line, p_error, p_message.utf8().get_data(), p_editor_notify, p_type);
}

void err_print_error(const char *p_function, const char *p_file, int p_line, const String &p_error, const String &p_message, bool p_editor_notify, ErrorType p_type) {
	err_print_error(p_function, p_file, p_line, p_error.utf8().get_data(), p_message.utf8().get_data(), p_editor_notify, p_type);
}

void err_print_message(const String &p_message, ErrorType p_type) {
	const CharString message = p_message.utf8();
	const char *word = error_type_word(p_type);

	if (!is_output_ready()) {
		fprintf(stderr, "%s: %s\n", word, message.get_data());
		return;
	}
	if (error_print_in_progress) {
		fprintf(stderr, "While attempting to print an error, another error was printed:\n");
		fprintf(stderr, "%s: %s\n", word, message.get_data());
		return;
	}

	error_print_in_progress = true;
	if (OS *os = OS::get_singleton()) {
		os->printerr("%s: %s\n", word, message.get_data());
	} else {
		fprintf(stderr, "%s: %s\n", word, message.get_data());
	}

	global_lock();
	for (ErrorHandlerList *l = error_handler_list; l != nullptr; l = l->next) {
		l->errfunc(l->userdata, "", "", 0, message.get_data(), "", false, p_type);
	}
	global_unlock();
	error_print_in_progress = false;
}

void err_print_index_error(const char *p_function, const char *p_file, int p_line, int64_t p_index, int64_t p_size, const char *p_index_str, const char *p_size_str, const char *p_message, bool p_editor_notify, bool p_fatal) {
	String text = p_fatal ? "FATAL: " : "";
	text += "Index ";
	text += p_index_str;
	text += " = ";
	text += String::num_int64(p_index);
	text += " is out of bounds (";
	text += p_size_str;
	text += " = ";
	text += String::num_int64(p_size);
	text += ").";
	err_print_error(p_function, p_file, p_line, text.utf8().get_data(), p_message, p_editor_notify, ERROR_TYPE_ERROR);
}

void err_print_index_error(const char *p_function, const char *p_file, int p_line, int64_t p_index, int64_t p_size, const char *p_index_str, const char *p_size_str, const String &p_message, bool p_editor_notify, bool p_fatal) {
	err_print_index_error(p_function, p_file, p_line, p_index, p_size, p_index_str, p_size_str, p_message.utf8().get_data(), p_editor_notify, p_fatal);
}

void err_flush_stdout() {
	fflush(stdout);
}
