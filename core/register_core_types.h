#pragma once

// The core's start-up and shutdown: script-visible classes, the settings
// the core reads, and the named singletons scripts reach. Other areas keep
// their own register_<area>_types(); these call the core's.

// Registers the core classes with ClassDB (file classes among them) and
// creates the core's singleton objects; run once on the main thread, after
// the Engine and before the project settings are loaded.
void register_core_types();

// Defines the settings the core reads; run once the store exists.
void register_core_settings();

// Publishes the core singletons under their script names (Engine table).
void register_core_singletons();

// Deletes what register_core_types created, in reverse order.
void unregister_core_types();
