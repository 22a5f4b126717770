#pragma once

// Printing: informational lines, error lines, raw text and "rich" lines with a
// small BBCode dialect turned into ANSI escapes. Lines go to the OS loggers and
// then to every registered print handler; before output is ready, and when a
// thread prints from inside a print, they go straight to the C streams.

#include "core/string/ustring.h"

#include <atomic>

typedef void (*PrintHandlerFunc)(void *p_userdata, const String &p_string, bool p_error, bool p_rich);

// One registered handler. The registrant owns the record and keeps it alive
// and unmoved while it is registered.
struct PrintHandlerList {
	PrintHandlerFunc printfunc = nullptr;
	void *userdata = nullptr;
	PrintHandlerList *next = nullptr;
};

// A record that is already in the list is refused with a report (linking it
// twice would turn the list into a loop). Newest records run first.
void add_print_handler(PrintHandlerList *p_handler);
void remove_print_handler(const PrintHandlerList *p_handler);

// Output switches, both on at load. The first gates print_line() and
// print_rich_line(), the second print_error_text(). Written by the main thread
// (start-up, engine settings), read by every printing thread.
extern std::atomic<bool> print_line_enabled;
extern std::atomic<bool> print_error_enabled;

void print_line(const String &p_string);
void print_raw_text(const String &p_string);
void print_error_text(const String &p_string);
void print_rich_line(const String &p_string);

// The OS verbose flag; false while no OS exists.
bool is_print_verbose_enabled();


// The terminal form of a rich line: BBCode tags replaced by ANSI SGR escapes,
// unknown tags kept as text, and a final reset.
String rich_text_to_ansi(const String &p_string);

// Text form of one print_line() argument.
_FORCE_INLINE_ String print_value_text(const String &p_value) { return p_value; }
_FORCE_INLINE_ String print_value_text(const char *p_value) { return String::utf8(p_value); }
_FORCE_INLINE_ String print_value_text(char32_t p_value) { return String() + p_value; }
_FORCE_INLINE_ String print_value_text(bool p_value) { return p_value ? String("true") : String("false"); }
template <typename T>
	requires std::is_integral_v<T>
_FORCE_INLINE_ String print_value_text(T p_value) {
	if constexpr (std::is_signed_v<T>) {
		return String::num_int64(int64_t(p_value));
	} else {
		return String::num_uint64(uint64_t(p_value));
	}
}
_FORCE_INLINE_ String print_value_text(double p_value) { return String::num(p_value); }
_FORCE_INLINE_ String print_value_text(float p_value) { return String::num(double(p_value)); }
// Anything else that knows its text form (names, paths, ...).
template <typename T>
	requires(!std::is_arithmetic_v<T> && requires(const T &p_v) { String(p_v); })
_FORCE_INLINE_ String print_value_text(const T &p_value) {
	return String(p_value);
}

// The text forms of several values (Variant or anything else with a text
// form) joined by single spaces; empty for no values.
template <typename V>
String stringify_variants(const V *p_values, int p_count) {
	String text;
	for (int i = 0; i < p_count; i++) {
		if (i > 0) {
			text += " ";
		}
		text += print_value_text(p_values[i]);
	}
	return text;
}

// One value that is not text already (a number, a flag, ...).
template <typename T>
	requires(!std::is_convertible_v<const T &, String>)
void print_line(const T &p_value) {
	print_line(print_value_text(p_value));
}

// Several values joined by single spaces, printed as one line.
template <typename T1, typename T2, typename... Rest>
void print_line(const T1 &p_first, const T2 &p_second, const Rest &...p_rest) {
	String text = print_value_text(p_first);
	text += " ";
	text += print_value_text(p_second);
	((text += " ", text += print_value_text(p_rest)), ...);
	print_line(text);
}
