// Controller mapping lines from the environment or from scripts: any text
// must parse to a mapping (or be refused) without a crash, and every lookup
// through it must name a button or axis of the standard layout, or nothing.

#include "core/input/controller_mapping.h"
#include "fuzz/fuzz_support.h"

#include <cstddef>
#include <cstdint>

static void check(const ControllerMap::MappedEvent &p_event) {
	using namespace ControllerMap;
	if (p_event.kind == BINDING_BUTTON) {
		fuzz_require(p_event.index >= 0 && p_event.index < JOY_BUTTON_SDL_MAX);
	} else if (p_event.kind == BINDING_AXIS) {
		fuzz_require(p_event.index >= 0 && p_event.index < JOY_AXIS_SDL_MAX);
	} else {
		fuzz_require(p_event.index == -1 || p_event.kind == BINDING_HAT);
	}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *p_data, size_t p_size) {
	fuzz_setup_names();
	if (p_size > (1 << 14)) {
		return 0;
	}
	String line;
	line.parse_utf8(reinterpret_cast<const char *>(p_data), int(p_size));

	ControllerMap::Mapping mapping;
	if (!ControllerMap::parse_mapping(line, mapping)) {
		return 0;
	}
	for (const ControllerMap::Binding &binding : mapping.bindings) {
		fuzz_require(binding.output_kind == ControllerMap::BINDING_BUTTON || binding.output_kind == ControllerMap::BINDING_AXIS);
	}
	static const float values[] = { -1.0f, -0.5f, 0.0f, 0.5f, 1.0f };
	for (int i = 0; i < 16; i++) {
		check(ControllerMap::map_button(mapping, i));
		for (float value : values) {
			ControllerMap::AxisRange range;
			check(ControllerMap::map_axis(mapping, i, value, range));
		}
		ControllerMap::MappedEvent table[4];
		ControllerMap::map_hat(mapping, i, table);
	}
	return 0;
}
