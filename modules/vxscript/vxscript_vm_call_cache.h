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

#include "core/object/object.h"

#include <atomic>
#include <cstddef>
#include <cstring>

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

// The miss path of find_cached_call: resolves by name and fills the slot.
bool find_and_cache_call(VXScriptFunction *p_caller, int p_ip, ScriptInstance *p_instance, const StringName &p_name, VXScriptFunction *&r_function, VXScriptInstanceRuntime *&r_instance);

// The dynamic type of a polymorphic object, as its virtual table pointer:
// equal pointers mean equal types, so the offset found by a dynamic cast
// for one instance holds for every instance with the same table.
_FORCE_INLINE_ const void *dynamic_type_of(const ScriptInstance *p_instance) {
	const void *table = nullptr;
	memcpy(&table, static_cast<const void *>(p_instance), sizeof(table));
	return table;
}

// The function a call by name on p_object would run, with the instance it
// would run on, when the object carries a script instance of this runtime.
// Consults and fills the cache slot at p_ip. False: take the by-name path.
// The hit is inline: it runs on every script-to-script call.
_FORCE_INLINE_ bool find_cached_call(VXScriptFunction *p_caller, int p_ip, Object *p_object, const StringName &p_name, VXScriptFunction *&r_function, VXScriptInstanceRuntime *&r_instance) {
	ScriptInstance *instance = p_object->get_script_instance();
	if (!instance) {
		return false;
	}
	const VXScriptFunction::CallCache *cache = __atomic_load_n(&p_caller->_call_cache, __ATOMIC_ACQUIRE);
	if (likely(cache)) {
		const VXScriptFunction::CallCache::Entry *entry = cache->slots[p_ip].load(std::memory_order_acquire);
		if (likely(entry && entry->instance_type == dynamic_type_of(instance))) {
			VXScriptInstanceRuntime *runtime = reinterpret_cast<VXScriptInstanceRuntime *>(reinterpret_cast<char *>(instance) + entry->runtime_offset);
			if (likely(runtime->script == entry->script && entry->script->reload_epoch == entry->epoch)) {
				r_function = entry->function;
				r_instance = runtime;
				return true;
			}
		}
	}
	return find_and_cache_call(p_caller, p_ip, instance, p_name, r_function, r_instance);
}

} // namespace vxscript_vm
