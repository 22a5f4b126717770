#include "core/string/print_string.h"

#include "core/error/error_macros.h"
#include "core/math/color.h"
#include "core/os/global_lock.h"
#include "core/os/os.h"
#include "core/string/char_utils.h"

#include <cstdio>
#include <cstring>

static PrintHandlerList *print_handler_list = nullptr;
// Set while this thread is inside a print (handlers included), so a print made
// from a logger or a handler cannot recurse into them.
static thread_local bool line_print_in_progress = false;

std::atomic<bool> print_line_enabled = true;
std::atomic<bool> print_error_enabled = true;

static bool unlink_print_handler(const PrintHandlerList *p_handler) {
	if (print_handler_list == p_handler) {
		print_handler_list = print_handler_list->next;
		return true;
	}
	for (PrintHandlerList *l = print_handler_list; l != nullptr; l = l->next) {
		if (l->next == p_handler) {
			l->next = p_handler->next;
			return true;
		}
	}
	return false;
}

void add_print_handler(PrintHandlerList *p_handler) {
	ERR_FAIL_NULL(p_handler);
	ERR_FAIL_NULL(p_handler->printfunc);
	global_lock();
	// Linking a record a second time would make it point back into the list
	// and every later print would walk in circles.
	bool already_registered = false;
	for (const PrintHandlerList *l = print_handler_list; l != nullptr; l = l->next) {
		if (l == p_handler) {
			already_registered = true;
			break;
		}
	}
	if (!already_registered) {
		p_handler->next = print_handler_list;
		print_handler_list = p_handler;
	}
	global_unlock();
	ERR_FAIL_COND_MSG(already_registered, "This print handler is already registered.");
}

void remove_print_handler(const PrintHandlerList *p_handler) {
	global_lock();
	const PrintHandlerList *l = unlink_print_handler(p_handler) ? p_handler : nullptr;
	global_unlock();
	ERR_FAIL_NULL(l);
}

static void print_to_c_stream(const String &p_string, bool p_error, bool p_notice) {
	FILE *stream = p_error ? stderr : stdout;
	if (p_notice) {
		fprintf(stream, "While attempting to print an error, another error was printed:\n");
	}
	fprintf(stream, "%s\n", p_string.utf8().get_data());
}

enum class PrintTarget {
	OUT,
	ERR,
	RICH,
	RAW,
};

// Hands the text to the OS loggers, which drop it when their own output is
// off. Without an OS the C streams stand in for them.
static void print_to_os(PrintTarget p_target, const String &p_printed) {
	OS *os = OS::get_singleton();
	if (os == nullptr) {
		print_to_c_stream(p_printed, p_target == PrintTarget::ERR, false);
		return;
	}
	const CharString utf8 = p_printed.utf8();
	switch (p_target) {
		case PrintTarget::OUT:
			os->print("%s\n", utf8.get_data());
			break;
		case PrintTarget::ERR:
			os->printerr("%s\n", utf8.get_data());
			break;
		case PrintTarget::RICH:
			os->print_rich("%s\n", utf8.get_data());
			break;
		case PrintTarget::RAW:
			os->print("%s", utf8.get_data());
			break;
	}
}

// The steps shared by every print: fallback before output is ready or on
// re-entrance, else the OS and then the handlers (not for raw text).
static void print_common(PrintTarget p_target, const String &p_printed, const String &p_handed) {
	const bool error = p_target == PrintTarget::ERR;
	if (!is_output_ready()) {
		print_to_c_stream(p_printed, error, false);
		return;
	}
	if (line_print_in_progress) {
		print_to_c_stream(p_printed, error, true);
		return;
	}

	line_print_in_progress = true;
	print_to_os(p_target, p_printed);

	if (p_target != PrintTarget::RAW) {
		const bool rich = p_target == PrintTarget::RICH;
		global_lock();
		for (PrintHandlerList *l = print_handler_list; l != nullptr; l = l->next) {
			l->printfunc(l->userdata, p_handed, error, rich);
		}
		global_unlock();
	}
	line_print_in_progress = false;
}

void print_line(const String &p_string) {
	if (!print_line_enabled.load(std::memory_order_relaxed)) {
		return;
	}
	print_common(PrintTarget::OUT, p_string, p_string);
}

void print_raw_text(const String &p_string) {
	print_common(PrintTarget::RAW, p_string, p_string);
}

void print_error_text(const String &p_string) {
	if (!print_error_enabled.load(std::memory_order_relaxed)) {
		return;
	}
	print_common(PrintTarget::ERR, p_string, p_string);
}

void print_rich_line(const String &p_string) {
	if (!print_line_enabled.load(std::memory_order_relaxed)) {
		return;
	}
	print_common(PrintTarget::RICH, rich_text_to_ansi(p_string), p_string);
}

bool is_print_verbose_enabled() {
	const OS *os = OS::get_singleton();
	return os != nullptr && os->is_stdout_verbose();
}

// --- Rich text ---

struct AnsiColor {
	const char *name;
	const char *fg;
	const char *bg;
	const char *both;
};

static const AnsiColor ansi_colors[] = {
	{ "black", "\u001b[30m", "\u001b[40m", "\u001b[30;40m" },
	{ "red", "\u001b[91m", "\u001b[101m", "\u001b[91;101m" },
	{ "green", "\u001b[92m", "\u001b[102m", "\u001b[92;102m" },
	{ "lime", "\u001b[92m", "\u001b[102m", "\u001b[92;102m" },
	{ "yellow", "\u001b[93m", "\u001b[103m", "\u001b[93;103m" },
	{ "blue", "\u001b[94m", "\u001b[104m", "\u001b[94;104m" },
	{ "magenta", "\u001b[95m", "\u001b[105m", "\u001b[95;105m" },
	{ "pink", "\u001b[38;5;218m", "\u001b[48;5;218m", "\u001b[38;5;218;48;5;218m" },
	{ "purple", "\u001b[38;5;98m", "\u001b[48;5;98m", "\u001b[38;5;98;48;5;98m" },
	{ "cyan", "\u001b[96m", "\u001b[106m", "\u001b[96;106m" },
	{ "white", "\u001b[97m", "\u001b[107m", "\u001b[97;107m" },
	{ "orange", "\u001b[38;5;208m", "\u001b[48;5;208m", "\u001b[38;5;208;48;5;208m" },
	{ "gray", "\u001b[90m", "\u001b[100m", "\u001b[90;100m" },
};

struct RichTag {
	const char *tag;
	const char *replacement;
};

static const RichTag rich_tags[] = {
	{ "b", "\u001b[1m" },
	{ "/b", "\u001b[22m" },
	{ "i", "\u001b[3m" },
	{ "/i", "\u001b[23m" },
	{ "u", "\u001b[4m" },
	{ "/u", "\u001b[24m" },
	{ "s", "\u001b[9m" },
	{ "/s", "\u001b[29m" },
	{ "indent", "    " },
	{ "/indent", "" },
	{ "code", "\u001b[2m" },
	{ "/code", "\u001b[22m" },
	{ "url", "" },
	{ "/url", "" },
	{ "center", "\n\t\t\t" },
	{ "/center", "" },
	{ "right", "\n\t\t\t\t\t\t" },
	{ "/right", "" },
	{ "/color", "\u001b[39m" },
	{ "/bgcolor", "\u001b[49m" },
	{ "/fgcolor", "\u001b[39;49m" },
};

enum class ColorSlot {
	FG,
	BG,
	BOTH,
};

static String color_escape(const String &p_color, ColorSlot p_slot) {
	for (const AnsiColor &c : ansi_colors) {
		if (p_color == c.name) {
			return String(p_slot == ColorSlot::FG ? c.fg : (p_slot == ColorSlot::BG ? c.bg : c.both));
		}
	}
	// Anything else is a colour code or name; unreadable text gives opaque black.
	const Color color = Color::from_string(p_color, Color(0, 0, 0, 1));
	const float rgb[3] = { color.r, color.g, color.b };
	String channels;
	for (int c = 0; c < 3; c++) {
		if (c > 0) {
			channels += ";";
		}
		// Truncated toward zero, as the %d of the formatter does.
		channels += itos(int64_t(rgb[c] * 255.0f));
	}
	switch (p_slot) {
		case ColorSlot::FG:
			return String("\u001b[38;2;") + channels + "m";
		case ColorSlot::BG:
			return String("\u001b[48;2;") + channels + "m";
		case ColorSlot::BOTH:
			break;
	}
	return String("\u001b[38;2;") + channels + ";48;2;" + channels + "m";
}

// The replacement of a known tag into r_out; false for an unlisted tag.
static bool rich_tag_replacement(const String &p_tag, String &r_out) {
	for (const RichTag &t : rich_tags) {
		if (p_tag == t.tag) {
			r_out = String(t.replacement);
			return true;
		}
	}
	static const struct {
		const char *prefix;
		ColorSlot slot;
	} color_prefixes[] = {
		{ "color=", ColorSlot::FG },
		{ "bgcolor=", ColorSlot::BG },
		{ "fgcolor=", ColorSlot::BOTH },
	};
	for (const auto &p : color_prefixes) {
		if (p_tag.begins_with(p.prefix)) {
			r_out = color_escape(p_tag.substr(int(strlen(p.prefix))), p.slot);
			return true;
		}
	}
	return false;
}

String rich_text_to_ansi(const String &p_string) {
	String out;
	const int len = p_string.length();
	int pos = 0;
	while (pos <= len) {
		int brk_pos = p_string.find_char('[', pos);
		if (brk_pos < 0) {
			brk_pos = len;
		}
		const String plain = pos < brk_pos ? p_string.substr(pos, brk_pos - pos) : String();
		if (brk_pos == len) {
			out += plain;
			break;
		}
		const int brk_end = p_string.find_char(']', brk_pos + 1);
		if (brk_end < 0) {
			out += plain;
			out += p_string.substr(brk_pos);
			break;
		}
		out += plain;
		const String tag = p_string.substr(brk_pos + 1, brk_end - brk_pos - 1);
		String replacement;
		if (rich_tag_replacement(tag, replacement)) {
			out += replacement;
			pos = brk_end + 1;
		} else {
			// Unlisted: keep the bracket and let the tag's text follow as plain text.
			out += "[";
			pos = brk_pos + 1;
		}
	}
	out += "\u001b[0m";
	return out;
}
