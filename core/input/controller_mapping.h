#pragma once

// Game-controller mappings in the text form of the community SDL
// game-controller database: one line per controller model,
// "GUID,Name,target:source,...", turning a model's raw button, axis and hat
// numbers into the engine's standard layout of JoyButton and JoyAxis values.
// Parsing and lookup are pure functions of one mapping, so the Input
// singleton only has to keep the list and its lock.

#include "core/os/input_enums.h"
#include "core/string/ustring.h"
#include "core/templates/vector.h"

namespace ControllerMap {

enum BindingKind : int32_t {
	BINDING_BUTTON = 0,
	BINDING_AXIS = 1,
	BINDING_HAT = 2,
	BINDING_NONE = 3,
};

// Which part of an axis a binding reads or writes.
enum AxisRange : int32_t {
	AXIS_NEGATIVE_HALF = -1,
	AXIS_FULL = 0,
	AXIS_POSITIVE_HALF = 1,
};

enum HatDirection : int32_t {
	HAT_UP = 1,
	HAT_RIGHT = 2,
	HAT_DOWN = 4,
	HAT_LEFT = 8,
};

struct Binding {
	BindingKind input_kind = BINDING_NONE;
	int32_t input_index = 0;
	// For an axis source its AxisRange; for a hat source its direction bit.
	int32_t input_range = AXIS_FULL;
	bool invert = false;
	BindingKind output_kind = BINDING_NONE;
	int32_t output_index = 0;
	AxisRange output_range = AXIS_FULL;
};

struct Mapping {
	String uid;
	String name;
	Vector<Binding> bindings;
};

// What one raw report becomes: a button or axis of the standard layout with
// its value, or nothing (kind none, index -1).
struct MappedEvent {
	BindingKind kind = BINDING_NONE;
	int32_t index = -1;
	float value = 0.0f;
};

// Parses one line. False, with nothing filled, for a line with fewer than two
// fields; otherwise the mapping with every well-formed pair (malformed pairs
// are reported one by one and skipped).
bool parse_mapping(const String &p_line, Mapping &r_mapping);

MappedEvent map_button(const Mapping &p_mapping, int p_button);
// r_output_range receives the output range of an axis binding (full when
// none applies).
MappedEvent map_axis(const Mapping &p_mapping, int p_axis, float p_value, AxisRange &r_output_range);
// r_table holds the up, right, down and left entries, filled with defaults by
// the caller; the hat's bindings overwrite the directions they name.
void map_hat(const Mapping &p_mapping, int p_hat, MappedEvent r_table[4]);

// Target names in value order: position = JoyButton / JoyAxis value.
int target_button_count();
const char *target_button_name(int p_button);
int target_axis_count();
const char *target_axis_name(int p_axis);

// The compiled-in rows, in table order, ended by nullptr.
extern const char *const builtin_rows[];

} // namespace ControllerMap
