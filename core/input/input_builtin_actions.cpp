#include "core/input/input_map.h"

#include "core/os/os.h"
#include "core/templates/hash_set.h"

// The built-in actions the GUI controls react to, in table order: a base
// name, or a base name, "." and the feature tag of the systems whose variant
// it is. The display name is empty for variants and for the three actions
// shown as their key.
#define BUILTIN_ACTIONS(ROW, KEYE, JOYB, JOYA) \
	ROW("ui_accept", "Accept", KEYE(KEY_ENTER), KEYE(KEY_KP_ENTER), KEYE(KEY_SPACE)) \
	ROW("ui_select", "Select", JOYB(JOY_BUTTON_Y), KEYE(KEY_SPACE)) \
	ROW("ui_cancel", "Cancel", KEYE(KEY_ESCAPE)) \
	ROW("ui_close_dialog", "Close Dialog", KEYE(KEY_ESCAPE)) \
	ROW("ui_close_dialog.macos", "", KEYE(KEY_MASK_META | KEY_W), KEYE(KEY_ESCAPE)) \
	ROW("ui_focus_next", "Focus Next", KEYE(KEY_TAB)) \
	ROW("ui_focus_prev", "Focus Prev", KEYE(KEY_MASK_SHIFT | KEY_TAB)) \
	ROW("ui_left", "Left", KEYE(KEY_LEFT), JOYB(JOY_BUTTON_DPAD_LEFT), JOYA(JOY_AXIS_LEFT_X, -1.0f)) \
	ROW("ui_right", "Right", KEYE(KEY_RIGHT), JOYB(JOY_BUTTON_DPAD_RIGHT), JOYA(JOY_AXIS_LEFT_X, 1.0f)) \
	ROW("ui_up", "Up", KEYE(KEY_UP), JOYB(JOY_BUTTON_DPAD_UP), JOYA(JOY_AXIS_LEFT_Y, -1.0f)) \
	ROW("ui_down", "Down", KEYE(KEY_DOWN), JOYB(JOY_BUTTON_DPAD_DOWN), JOYA(JOY_AXIS_LEFT_Y, 1.0f)) \
	ROW("ui_page_up", "Page Up", KEYE(KEY_PAGEUP)) \
	ROW("ui_page_down", "Page Down", KEYE(KEY_PAGEDOWN)) \
	ROW("ui_home", "Home", KEYE(KEY_HOME)) \
	ROW("ui_end", "End", KEYE(KEY_END)) \
	ROW("ui_accessibility_drag_and_drop", "Accessibility: Keyboard Drag and Drop") \
	ROW("ui_cut", "Cut", KEYE(KEY_MASK_CMD_OR_CTRL | KEY_X), KEYE(KEY_MASK_SHIFT | KEY_DELETE)) \
	ROW("ui_copy", "Copy", KEYE(KEY_MASK_CMD_OR_CTRL | KEY_C), KEYE(KEY_MASK_CMD_OR_CTRL | KEY_INSERT)) \
	ROW("ui_focus_mode", "Toggle Tab Focus Mode", KEYE(KEY_MASK_CTRL | KEY_M)) \
	ROW("ui_paste", "Paste", KEYE(KEY_MASK_CMD_OR_CTRL | KEY_V), KEYE(KEY_MASK_SHIFT | KEY_INSERT)) \
	ROW("ui_undo", "Undo", KEYE(KEY_MASK_CMD_OR_CTRL | KEY_Z)) \
	ROW("ui_redo", "Redo", KEYE(KEY_MASK_CMD_OR_CTRL | KEY_MASK_SHIFT | KEY_Z), KEYE(KEY_MASK_CMD_OR_CTRL | KEY_Y)) \
	ROW("ui_text_completion_query", "Completion Query", KEYE(KEY_MASK_CTRL | KEY_SPACE)) \
	ROW("ui_text_completion_accept", "", KEYE(KEY_TAB), KEYE(KEY_ENTER), KEYE(KEY_KP_ENTER)) \
	ROW("ui_text_completion_replace", "", KEYE(KEY_MASK_SHIFT | KEY_TAB), KEYE(KEY_MASK_SHIFT | KEY_ENTER), KEYE(KEY_MASK_SHIFT | KEY_KP_ENTER)) \
	ROW("ui_text_newline", "New Line", KEYE(KEY_ENTER), KEYE(KEY_KP_ENTER), KEYE(KEY_MASK_SHIFT | KEY_ENTER), KEYE(KEY_MASK_SHIFT | KEY_KP_ENTER)) \
	ROW("ui_text_newline_blank", "New Blank Line", KEYE(KEY_MASK_CMD_OR_CTRL | KEY_ENTER), KEYE(KEY_MASK_CMD_OR_CTRL | KEY_KP_ENTER)) \
	ROW("ui_text_newline_above", "New Line Above", KEYE(KEY_MASK_CMD_OR_CTRL | KEY_MASK_SHIFT | KEY_ENTER), KEYE(KEY_MASK_CMD_OR_CTRL | KEY_MASK_SHIFT | KEY_KP_ENTER)) \
	ROW("ui_text_indent", "Indent", KEYE(KEY_TAB)) \
	ROW("ui_text_dedent", "Dedent", KEYE(KEY_MASK_SHIFT | KEY_TAB)) \
	ROW("ui_text_backspace", "Backspace", KEYE(KEY_BACKSPACE), KEYE(KEY_MASK_SHIFT | KEY_BACKSPACE)) \
	ROW("ui_text_backspace_word", "Backspace Word", KEYE(KEY_MASK_CMD_OR_CTRL | KEY_BACKSPACE)) \
	ROW("ui_text_backspace_word.macos", "", KEYE(KEY_MASK_ALT | KEY_BACKSPACE)) \
	ROW("ui_text_backspace_all_to_left", "Backspace all to Left") \
	ROW("ui_text_backspace_all_to_left.macos", "", KEYE(KEY_MASK_CMD_OR_CTRL | KEY_BACKSPACE)) \
	ROW("ui_text_delete", "Delete", KEYE(KEY_DELETE)) \
	ROW("ui_text_delete_word", "Delete Word", KEYE(KEY_MASK_CMD_OR_CTRL | KEY_DELETE)) \
	ROW("ui_text_delete_word.macos", "", KEYE(KEY_MASK_ALT | KEY_DELETE)) \
	ROW("ui_text_delete_all_to_right", "Delete all to Right") \
	ROW("ui_text_delete_all_to_right.macos", "", KEYE(KEY_MASK_CMD_OR_CTRL | KEY_DELETE)) \
	ROW("ui_text_caret_left", "Caret Left", KEYE(KEY_LEFT)) \
	ROW("ui_text_caret_word_left", "Caret Word Left", KEYE(KEY_MASK_CMD_OR_CTRL | KEY_LEFT)) \
	ROW("ui_text_caret_word_left.macos", "", KEYE(KEY_MASK_ALT | KEY_LEFT)) \
	ROW("ui_text_caret_right", "Caret Right", KEYE(KEY_RIGHT)) \
	ROW("ui_text_caret_word_right", "Caret Word Right", KEYE(KEY_MASK_CMD_OR_CTRL | KEY_RIGHT)) \
	ROW("ui_text_caret_word_right.macos", "", KEYE(KEY_MASK_ALT | KEY_RIGHT)) \
	ROW("ui_text_caret_up", "Caret Up", KEYE(KEY_UP)) \
	ROW("ui_text_caret_down", "Caret Down", KEYE(KEY_DOWN)) \
	ROW("ui_text_caret_line_start", "Caret Line Start", KEYE(KEY_HOME)) \
	ROW("ui_text_caret_line_start.macos", "", KEYE(KEY_MASK_CTRL | KEY_A), KEYE(KEY_MASK_CMD_OR_CTRL | KEY_LEFT), KEYE(KEY_HOME)) \
	ROW("ui_text_caret_line_end", "Caret Line End", KEYE(KEY_END)) \
	ROW("ui_text_caret_line_end.macos", "", KEYE(KEY_MASK_CTRL | KEY_E), KEYE(KEY_MASK_CMD_OR_CTRL | KEY_RIGHT), KEYE(KEY_END)) \
	ROW("ui_text_caret_page_up", "Caret Page Up", KEYE(KEY_PAGEUP)) \
	ROW("ui_text_caret_page_down", "Caret Page Down", KEYE(KEY_PAGEDOWN)) \
	ROW("ui_text_caret_document_start", "Caret Document Start", KEYE(KEY_MASK_CMD_OR_CTRL | KEY_HOME)) \
	ROW("ui_text_caret_document_start.macos", "", KEYE(KEY_MASK_CMD_OR_CTRL | KEY_UP), KEYE(KEY_MASK_CMD_OR_CTRL | KEY_HOME)) \
	ROW("ui_text_caret_document_end", "Caret Document End", KEYE(KEY_MASK_CMD_OR_CTRL | KEY_END)) \
	ROW("ui_text_caret_document_end.macos", "", KEYE(KEY_MASK_CMD_OR_CTRL | KEY_DOWN), KEYE(KEY_MASK_CMD_OR_CTRL | KEY_END)) \
	ROW("ui_text_caret_add_below", "Caret Add Below", KEYE(KEY_MASK_CMD_OR_CTRL | KEY_MASK_SHIFT | KEY_DOWN)) \
	ROW("ui_text_caret_add_below.macos", "", KEYE(KEY_MASK_CMD_OR_CTRL | KEY_MASK_SHIFT | KEY_L)) \
	ROW("ui_text_caret_add_above", "Caret Add Above", KEYE(KEY_MASK_CMD_OR_CTRL | KEY_MASK_SHIFT | KEY_UP)) \
	ROW("ui_text_caret_add_above.macos", "", KEYE(KEY_MASK_CMD_OR_CTRL | KEY_MASK_SHIFT | KEY_O)) \
	ROW("ui_text_scroll_up", "Scroll Up", KEYE(KEY_MASK_CMD_OR_CTRL | KEY_UP)) \
	ROW("ui_text_scroll_up.macos", "", KEYE(KEY_MASK_CMD_OR_CTRL | KEY_MASK_ALT | KEY_UP)) \
	ROW("ui_text_scroll_down", "Scroll Down", KEYE(KEY_MASK_CMD_OR_CTRL | KEY_DOWN)) \
	ROW("ui_text_scroll_down.macos", "", KEYE(KEY_MASK_CMD_OR_CTRL | KEY_MASK_ALT | KEY_DOWN)) \
	ROW("ui_text_select_all", "Select All", KEYE(KEY_MASK_CMD_OR_CTRL | KEY_A)) \
	ROW("ui_text_select_word_under_caret", "Select Word Under Caret", KEYE(KEY_MASK_ALT | KEY_G)) \
	ROW("ui_text_select_word_under_caret.macos", "", KEYE(KEY_MASK_CTRL | KEY_MASK_META | KEY_G)) \
	ROW("ui_text_add_selection_for_next_occurrence", "Add Selection for Next Occurrence", KEYE(KEY_MASK_CMD_OR_CTRL | KEY_D)) \
	ROW("ui_text_skip_selection_for_next_occurrence", "Skip Selection for Next Occurrence", KEYE(KEY_MASK_CMD_OR_CTRL | KEY_MASK_ALT | KEY_D)) \
	ROW("ui_text_clear_carets_and_selection", "Clear Carets and Selection", KEYE(KEY_ESCAPE)) \
	ROW("ui_text_toggle_insert_mode", "Toggle Insert Mode", KEYE(KEY_INSERT)) \
	ROW("ui_menu", "", KEYE(KEY_MENU)) \
	ROW("ui_text_submit", "Submit Text", KEYE(KEY_ENTER), KEYE(KEY_KP_ENTER)) \
	ROW("ui_unicode_start", "Start Unicode Character Input", KEYE(KEY_MASK_CTRL | KEY_MASK_SHIFT | KEY_U)) \
	ROW("ui_graph_duplicate", "Duplicate Nodes", KEYE(KEY_MASK_CMD_OR_CTRL | KEY_D)) \
	ROW("ui_graph_delete", "Delete Nodes", KEYE(KEY_DELETE)) \
	ROW("ui_graph_follow_left", "Follow Input Port Connection", KEYE(KEY_MASK_CMD_OR_CTRL | KEY_LEFT)) \
	ROW("ui_graph_follow_left.macos", "", KEYE(KEY_MASK_ALT | KEY_LEFT)) \
	ROW("ui_graph_follow_right", "Follow Output Port Connection", KEYE(KEY_MASK_CMD_OR_CTRL | KEY_RIGHT)) \
	ROW("ui_graph_follow_right.macos", "", KEYE(KEY_MASK_ALT | KEY_RIGHT)) \
	ROW("ui_filedialog_delete", "Delete", KEYE(KEY_DELETE)) \
	ROW("ui_filedialog_up_one_level", "Go Up One Level", KEYE(KEY_BACKSPACE)) \
	ROW("ui_filedialog_refresh", "Refresh", KEYE(KEY_F5)) \
	ROW("ui_filedialog_show_hidden", "Show Hidden", KEYE(KEY_H)) \
	ROW("ui_filedialog_find", "Find", KEYE(KEY_MASK_CMD_OR_CTRL | KEY_F)) \
	ROW("ui_filedialog_focus_path", "Focus Path", KEYE(KEY_MASK_CMD_OR_CTRL | KEY_L)) \
	ROW("ui_filedialog_focus_path.macos", "", KEYE(KEY_MASK_CMD_OR_CTRL | KEY_G), KEYE(KEY_MASK_CMD_OR_CTRL | KEY_L)) \
	ROW("ui_swap_input_direction", "Swap Input Direction", KEYE(KEY_MASK_CMD_OR_CTRL | KEY_QUOTELEFT)) \
	ROW("ui_colorpicker_delete_preset", "ColorPicker: Delete Preset", JOYB(JOY_BUTTON_X), KEYE(KEY_DELETE)) \

namespace {

enum BuiltinEventKind {
	BUILTIN_KEY,
	BUILTIN_JOY_BUTTON,
	BUILTIN_JOY_AXIS,
};

struct BuiltinEvent {
	BuiltinEventKind kind;
	int64_t code;
	float value;
};

struct BuiltinRow {
	const char *key;
	const char *display_name;
	BuiltinEvent events[4];
	int count;
};

#define BUILTIN_KEYE(m_code) BuiltinEvent{ BUILTIN_KEY, int64_t(m_code), 0.0f }
#define BUILTIN_JOYB(m_button) BuiltinEvent{ BUILTIN_JOY_BUTTON, int64_t(m_button), 0.0f }
#define BUILTIN_JOYA(m_axis, m_value) BuiltinEvent{ BUILTIN_JOY_AXIS, int64_t(m_axis), m_value }
template <typename... Events>
constexpr int count_events(Events...) {
	return int(sizeof...(Events));
}

#define BUILTIN_COUNT(...) count_events(__VA_ARGS__)
#define BUILTIN_ROW(m_key, m_display, ...) BuiltinRow{ m_key, m_display, { __VA_ARGS__ }, BUILTIN_COUNT(__VA_ARGS__) },

const BuiltinRow builtin_rows[] = {
	BUILTIN_ACTIONS(BUILTIN_ROW, BUILTIN_KEYE, BUILTIN_JOYB, BUILTIN_JOYA)
};

constexpr int BUILTIN_ROW_COUNT = int(sizeof(builtin_rows) / sizeof(builtin_rows[0]));

Ref<InputEvent> make_builtin_event(const BuiltinEvent &p_event) {
	switch (p_event.kind) {
		case BUILTIN_KEY:
			return InputEventKey::create_reference(Key(p_event.code));
		case BUILTIN_JOY_BUTTON:
			return InputEventJoypadButton::make_joypad_button_event(JoyButton(p_event.code), InputMap::ANY_DEVICE);
		case BUILTIN_JOY_AXIS:
			return InputEventJoypadMotion::make_joypad_motion_event(JoyAxis(p_event.code), p_event.value, InputMap::ANY_DEVICE);
	}
	return Ref<InputEvent>();
}

bool has_feature(const String &p_tag) {
	return OS::get_singleton() && OS::get_singleton()->has_feature(p_tag);
}

} // namespace

const InputMap::BuiltinTable &InputMap::get_builtin_table() {
	if (!builtin_table.is_empty()) {
		return builtin_table;
	}
	for (int i = 0; i < BUILTIN_ROW_COUNT; i++) {
		const BuiltinRow &row = builtin_rows[i];
		List<Ref<InputEvent>> events;
		for (int e = 0; e < row.count; e++) {
			events.push_back(make_builtin_event(row.events[e]));
		}
		builtin_table.insert(row.key, events);
	}
	return builtin_table;
}

const InputMap::BuiltinTable &InputMap::get_effective_builtin_table() {
	if (!effective_builtin_table.is_empty()) {
		return effective_builtin_table;
	}
	const BuiltinTable &builtins = get_builtin_table();

	// Base names with a variant for a feature this system has: their base
	// rows give way.
	HashSet<String> overridden;
	for (const KeyValue<String, List<Ref<InputEvent>>> &E : builtins) {
		const String tag = E.key.get_slice_count(".") > 1 ? E.key.get_slicec('.', 1) : String();
		if (!tag.is_empty() && has_feature(tag)) {
			overridden.insert(E.key.get_slicec('.', 0));
		}
	}
	for (const KeyValue<String, List<Ref<InputEvent>>> &E : builtins) {
		const String name = E.key.get_slicec('.', 0);
		const String tag = E.key.get_slice_count(".") > 1 ? E.key.get_slicec('.', 1) : String();
		if (overridden.has(name)) {
			if (tag.is_empty() || !has_feature(tag)) {
				continue;
			}
		} else if (!tag.is_empty() && !has_feature(tag)) {
			continue;
		}
		// A later applicable variant replaces an earlier one in place.
		effective_builtin_table[name] = E.value;
	}
	return effective_builtin_table;
}

void InputMap::load_builtin_actions() {
	const BuiltinTable builtins = get_effective_builtin_table();
	for (const KeyValue<String, List<Ref<InputEvent>>> &E : builtins) {
		const StringName name = E.key;
		add_action(name);
		for (const List<Ref<InputEvent>>::Element *I = E.value.front(); I; I = I->next()) {
			// Joypad defaults come only through the project settings.
			if (Object_cast<InputEventKey>(I->get().ptr())) {
				action_add_event(name, I->get());
			}
		}
	}
}

String InputMap::builtin_action_display_name(const String &p_name) const {
	const String name = p_name.get_slicec('.', 0);
	for (int i = 0; i < BUILTIN_ROW_COUNT; i++) {
		if (builtin_rows[i].display_name[0] != '\0' && name == builtin_rows[i].key) {
			return builtin_rows[i].display_name;
		}
	}
	return p_name;
}
