#pragma once

// Inline caches of script-to-script method calls by name. The by-name path
// (the object's method dispatch, then the script instance walking its
// script chain) costs several hash lookups per call; a call instruction
// that keeps meeting receivers of one script type remembers which function
// record the name resolved to and calls it directly.
//
// An entry is valid for a receiver whose script instance has the same
// dynamic type (compared by its virtual table), whose script is the cached
// script, and while that script's reload epoch is unchanged: a reload or a
// cleared function table raises the epoch and the entry is ignored.

#include "modules/vxscript/vxscript_function.h"

#include "core/os/mutex.h"
#include "core/templates/local_vector.h"

#include <atomic>
#include <cstddef>

class Object;
class ScriptInstance;

struct VXScriptFunction::CallCache {
	struct Entry {
		const void *instance_type = nullptr;
		ptrdiff_t runtime_offset = 0;
		VXScriptClassRuntime *script = nullptr;
		uint32_t epoch = 0;
		VXScriptFunction *function = nullptr;
	};

	// One slot per code word; only call instructions' slots are used.
	std::atomic<const Entry *> *slots = nullptr;
	int slot_count = 0;
	// Entries are immutable once published and freed only with the cache,
	// so a reader never sees one freed under it.
	BinaryMutex retired_mutex;
	LocalVector<const Entry *> entries;

	explicit CallCache(int p_code_size);
	~CallCache();
};

namespace vxscript_vm {

// The function a call by name on p_object would run, with the instance it
// would run on, when the object carries a script instance of this runtime.
// Consults and fills the cache slot at p_ip. False: take the by-name path.
bool find_cached_call(VXScriptFunction *p_caller, int p_ip, Object *p_object, const StringName &p_name, VXScriptFunction *&r_function, VXScriptInstanceRuntime *&r_instance);

} // namespace vxscript_vm
