#pragma once

// Registers the input classes (events, InputMap, Shortcut, Input) with the
// class registry; the engine's start-up calls it with the other core types.
void register_input_types();
void unregister_input_types();
