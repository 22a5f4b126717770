#include "core/input/controller_mapping.h"

#include "core/error/error_macros.h"
#include "core/string/print_string.h"
#include "core/variant/variant.h"

namespace ControllerMap {

static const char *const button_names[JOY_BUTTON_SDL_MAX] = {
	"a", "b", "x", "y", "back", "guide", "start", "leftstick", "rightstick",
	"leftshoulder", "rightshoulder", "dpup", "dpdown", "dpleft", "dpright",
	"misc1", "paddle1", "paddle2", "paddle3", "paddle4", "touchpad",
	"misc2", "misc3", "misc4", "misc5", "misc6"
};

static const char *const axis_names[JOY_AXIS_SDL_MAX] = {
	"leftx", "lefty", "rightx", "righty", "lefttrigger", "righttrigger"
};

int target_button_count() {
	return JOY_BUTTON_SDL_MAX;
}

const char *target_button_name(int p_button) {
	ERR_FAIL_INDEX_V(p_button, JOY_BUTTON_SDL_MAX, "");
	return button_names[p_button];
}

int target_axis_count() {
	return JOY_AXIS_SDL_MAX;
}

const char *target_axis_name(int p_axis) {
	ERR_FAIL_INDEX_V(p_axis, JOY_AXIS_SDL_MAX, "");
	return axis_names[p_axis];
}

static int find_name(const String &p_name, const char *const *p_names, int p_count) {
	for (int i = 0; i < p_count; i++) {
		if (p_name == p_names[i]) {
			return i;
		}
	}
	return -1;
}

bool parse_mapping(const String &p_line, Mapping &r_mapping) {
	const Vector<String> entry = p_line.split(",");
	if (entry.size() < 2) {
		return false;
	}

	Mapping mapping;
	mapping.uid = entry[0];
	mapping.name = entry[1];

	for (int idx = 2; idx < entry.size(); idx++) {
		const String &field = entry[idx];
		if (field.is_empty()) {
			continue;
		}

		// Only the text before the first ':' and between the first and the
		// second one count; a field without ':' has an empty source.
		String output = field.get_slicec(':', 0).replace(" ", "");
		String input = field.get_slicec(':', 1).replace(" ", "");
		if (output.is_empty() || input.length() < 2) {
			continue;
		}
		if (output == "platform" || output == "hint") {
			continue;
		}

		AxisRange output_range = AXIS_FULL;
		if (output[0] == '+' || output[0] == '-') {
			ERR_CONTINUE_MSG(output.length() < 2, vformat("Invalid output entry \"%s\" in mapping:\n%s", field, p_line));
			output_range = output[0] == '+' ? AXIS_POSITIVE_HALF : AXIS_NEGATIVE_HALF;
			output = output.substr(1);
		}

		int32_t input_range = AXIS_FULL;
		if (input[0] == '+') {
			input_range = AXIS_POSITIVE_HALF;
			input = input.substr(1);
		} else if (input[0] == '-') {
			input_range = AXIS_NEGATIVE_HALF;
			input = input.substr(1);
		}
		const bool invert = input.length() > 0 && input[input.length() - 1] == '~';
		if (invert) {
			input = input.substr(0, input.length() - 1);
		}

		Binding binding;
		binding.output_range = output_range;
		binding.invert = invert;

		const int button = find_name(output, button_names, JOY_BUTTON_SDL_MAX);
		const int axis = button < 0 ? find_name(output, axis_names, JOY_AXIS_SDL_MAX) : -1;
		if (button >= 0) {
			binding.output_kind = BINDING_BUTTON;
			binding.output_index = button;
		} else if (axis >= 0) {
			binding.output_kind = BINDING_AXIS;
			binding.output_index = axis;
		} else {
			// Newer database releases add targets this engine does not know:
			// not an error, the rest of the line still applies.
			if (is_print_verbose_enabled()) {
				print_line(vformat("Unrecognized output string \"%s\" in mapping:\n%s", output, p_line));
			}
			continue;
		}

		// A sign or "~" alone leaves nothing to read.
		const char32_t kind = input.is_empty() ? char32_t(0) : input[0];
		if (kind == 'b') {
			binding.input_kind = BINDING_BUTTON;
			binding.input_index = int32_t(input.substr(1).to_int());
			binding.input_range = input_range;
		} else if (kind == 'a') {
			binding.input_kind = BINDING_AXIS;
			binding.input_index = int32_t(input.substr(1).to_int());
			binding.input_range = input_range;
		} else if (kind == 'h') {
			ERR_CONTINUE_MSG(input.length() != 4 || input[2] != '.', vformat("Invalid had input \"%s\" in mapping:\n%s", input, p_line));
			binding.input_kind = BINDING_HAT;
			binding.input_index = int32_t(input.substr(1, 1).to_int());
			binding.input_range = int32_t(input.substr(3, 1).to_int());
		} else {
			ERR_CONTINUE_MSG(true, vformat("Unrecognized input string \"%s\" in mapping:\n%s", input, p_line));
		}
		mapping.bindings.push_back(binding);
	}

	r_mapping = mapping;
	return true;
}

MappedEvent map_button(const Mapping &p_mapping, int p_button) {
	MappedEvent event;
	for (const Binding &binding : p_mapping.bindings) {
		if (binding.input_kind != BINDING_BUTTON || binding.input_index != p_button) {
			continue;
		}
		if (binding.output_kind == BINDING_BUTTON) {
			event.kind = BINDING_BUTTON;
			event.index = binding.output_index;
			return event;
		}
		if (binding.output_kind == BINDING_AXIS) {
			event.kind = BINDING_AXIS;
			event.index = binding.output_index;
			event.value = binding.output_range == AXIS_NEGATIVE_HALF ? -1.0f : 1.0f;
			return event;
		}
		ERR_PRINT_ONCE("Joypad button mapping error.");
	}
	return event;
}

MappedEvent map_axis(const Mapping &p_mapping, int p_axis, float p_value, AxisRange &r_output_range) {
	MappedEvent event;
	r_output_range = AXIS_FULL;
	for (const Binding &binding : p_mapping.bindings) {
		if (binding.input_kind != BINDING_AXIS || binding.input_index != p_axis) {
			continue;
		}
		const float value = binding.invert ? -p_value : p_value;
		const bool applies = binding.input_range == AXIS_FULL ||
				(binding.input_range == AXIS_POSITIVE_HALF && value >= 0.0f) ||
				(binding.input_range == AXIS_NEGATIVE_HALF && value < 0.0f);
		if (!applies) {
			continue;
		}

		// The value moved into 0..1 over the part of the raw axis read.
		float shifted = value;
		if (binding.input_range == AXIS_FULL) {
			shifted = (value + 1.0f) / 2.0f;
		} else if (binding.input_range == AXIS_NEGATIVE_HALF) {
			shifted = value + 1.0f;
		}

		if (binding.output_kind == BINDING_BUTTON) {
			event.kind = BINDING_BUTTON;
			event.index = binding.output_index;
			if (binding.input_range == AXIS_POSITIVE_HALF) {
				event.value = shifted;
			} else if (binding.input_range == AXIS_NEGATIVE_HALF) {
				event.value = 1.0f - shifted;
			} else {
				event.value = shifted * 2.0f - 1.0f;
			}
			return event;
		}
		if (binding.output_kind == BINDING_AXIS) {
			event.kind = BINDING_AXIS;
			event.index = binding.output_index;
			r_output_range = binding.output_range;
			if (int32_t(binding.output_range) == binding.input_range) {
				event.value = value;
			} else if (binding.output_range == AXIS_POSITIVE_HALF) {
				event.value = shifted;
			} else if (binding.output_range == AXIS_NEGATIVE_HALF) {
				event.value = shifted - 1.0f;
			} else {
				event.value = shifted * 2.0f - 1.0f;
			}
			return event;
		}
		ERR_PRINT_ONCE("Joypad axis mapping error.");
	}
	return event;
}

void map_hat(const Mapping &p_mapping, int p_hat, MappedEvent r_table[4]) {
	for (const Binding &binding : p_mapping.bindings) {
		if (binding.input_kind != BINDING_HAT || binding.input_index != p_hat) {
			continue;
		}
		int slot = -1;
		switch (binding.input_range) {
			case HAT_UP:
				slot = 0;
				break;
			case HAT_RIGHT:
				slot = 1;
				break;
			case HAT_DOWN:
				slot = 2;
				break;
			case HAT_LEFT:
				slot = 3;
				break;
			default:
				ERR_PRINT_ONCE("Joypad button mapping error.");
				continue;
		}
		MappedEvent &entry = r_table[slot];
		entry.kind = binding.output_kind;
		if (binding.output_kind == BINDING_BUTTON) {
			entry.index = binding.output_index;
		} else if (binding.output_kind == BINDING_AXIS) {
			entry.index = binding.output_index;
			entry.value = binding.output_range == AXIS_NEGATIVE_HALF ? -1.0f : 1.0f;
		} else {
			ERR_PRINT_ONCE("Joypad button mapping error.");
		}
	}
}

} // namespace ControllerMap
