#pragma once

// The file targets make objects, whose classes bind their methods once per
// process; those bindings are released at exit as the engine's shutdown
// does, so the leak check at the end of a run sees only real leaks. Call
// it after objects were made: exit handlers run in reverse order of
// registration, and the class table must outlive this one.

#include "core/object/class_db.h"

#include <cstdlib>

inline void fuzz_release_bindings_at_exit() {
	static bool registered = false;
	if (registered) {
		return;
	}
	registered = true;
	atexit([] {
		ClassDB::cleanup_defaults();
		ClassDB::cleanup();
	});
}
