#pragma once

// Registers Object, RefCounted and WeakRef with their bindings. Bindings are
// made on the main thread only; test programs whose own thread is not the
// main one (so that their thread tests can claim it) register from a helper
// thread that is main for the moment.
void register_core_object_classes();

// Interned names and the Variant tables, once per program: what the engine's
// start-up prepares before anything else. Idempotent.
void setup_names_and_variant_tables();
