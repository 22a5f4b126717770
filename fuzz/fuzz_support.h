#pragma once

// Shared set-up of the fuzz targets.
//
// Hostile input is expected to provoke reports, millions of times per run;
// printed, they drown the fuzzer's own output (and its speed). The reports
// still travel the whole path (message formatting, the error-handler and
// print-handler lists) and end in handlers that drop them.

#include "core/error/error_macros.h"
#include "core/object/class_db.h"
#include "core/string/print_string.h"
#include "core/string/string_name.h"
#include "core/string/ustring.h"
#include "core/variant/variant.h"

#include <cstdio>
#include <cstdlib>

namespace fuzz_support_detail {

inline void drop_error(void *, const char *, const char *, int, const char *, const char *, bool, ErrorType) {}
inline void drop_print(void *, const String &, bool, bool) {}
inline bool drop_error_output(const char *, const char *, int, const char *, const char *, bool, ErrorType) {
	return true; // Handled: nothing reaches the standard streams.
}

#ifndef _WIN32
inline ssize_t discard_write(void *, const char *, size_t p_size) {
	return ssize_t(p_size);
}
#endif

} // namespace fuzz_support_detail

// A property every input must keep: a broken one names its line (stderr,
// so also in a corpus test's output) and stops the run as a crash, which
// libFuzzer records with the input that caused it.
inline void fuzz_require_at(bool p_condition, const char *p_file, int p_line) {
	if (!p_condition) {
		fprintf(stderr, "fuzz check failed at %s:%d\n", p_file, p_line);
		__builtin_trap();
	}
}
#define fuzz_require(m_cond) fuzz_require_at((m_cond), __FILE__, __LINE__)

// Idempotent; every target calls it first thing for each input.
inline void fuzz_drop_reports() {
	static bool installed = false;
	if (installed) {
		return;
	}
	installed = true;
	using namespace fuzz_support_detail;
	static ErrorHandlerList errors;
	errors.errfunc = drop_error;
	add_error_handler(&errors);
	static PrintHandlerList prints;
	prints.printfunc = drop_print;
	add_print_handler(&prints);
	err_print_to_os = drop_error_output;
	// Without an OS, printed lines fall back to the C stream stderr. Point that
	// stream at a sink: libFuzzer keeps the FILE it took at start-up and the
	// sanitizers write to descriptor 2, so their output is untouched.
	// (Fuzzing runs on Linux; the seed corpora also run as tests on Windows,
	// where the stream is left alone.)
#ifndef _WIN32
	cookie_io_functions_t sink = {};
	sink.write = discard_write;
	if (FILE *discard = fopencookie(nullptr, "w", sink)) {
		stderr = discard;
	}
#endif
	set_output_ready(true);
#ifdef VEXLO_FUZZ_TARGET
	// Classes bind their methods the first time one of their objects is made;
	// release the bindings at exit as the engine's shutdown does, so the leak
	// check sees only real leaks. Calling the clean-up now, on empty tables,
	// creates those tables before the exit hook is registered, so they are
	// destroyed after it runs.
	ClassDB::cleanup_defaults();
	ClassDB::cleanup();
	atexit([] {
		ClassDB::cleanup_defaults();
		ClassDB::cleanup();
	});
#endif
}

// Interned names, for targets that need nothing more of the engine.
inline void fuzz_setup_names() {
	fuzz_drop_reports();
	if (!StringName::is_configured()) {
		StringName::setup();
	}
}

// Interned names and the Variant tables (operators, methods, members,
// constructors, utility functions), once per process.
inline void fuzz_setup_variant() {
	fuzz_setup_names();
	// Once per process, also when a test program that runs several targets'
	// seeds (or its own environment) registered them already.
	static bool registered = false;
	if (!registered) {
		registered = true;
		if (Variant::get_utility_function_count() == 0) {
			Variant::register_types();
		}
	}
}
