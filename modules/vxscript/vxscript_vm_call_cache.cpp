// Inline caches of script-to-script calls (see vxscript_vm_call_cache.h).

#include "modules/vxscript/vxscript_vm_call_cache.h"

#include "core/object/object.h"
#include "core/object/script_instance.h"

#include <cstring>

VXScriptFunction::CallCache::CallCache(int p_code_size) {
	slot_count = p_code_size;
	slots = static_cast<std::atomic<const Entry *> *>(memalloc(sizeof(std::atomic<const Entry *>) * size_t(p_code_size)));
	for (int i = 0; i < p_code_size; i++) {
		memnew_placement(&slots[i], std::atomic<const Entry *>(nullptr));
	}
}

VXScriptFunction::CallCache::~CallCache() {
	for (const Entry *entry : entries) {
		memdelete(const_cast<Entry *>(entry));
	}
	memfree(slots);
}

void VXScriptFunction::_release_call_cache() {
	CallCache *cache = __atomic_load_n(&_call_cache, __ATOMIC_ACQUIRE);
	if (cache) {
		memdelete(cache);
		_call_cache = nullptr;
	}
}

namespace {

VXScriptFunction *resolve(VXScriptClassRuntime *p_script, const StringName &p_name) {
	for (VXScriptClassRuntime *script = p_script; script; script = script->base_class) {
		if (VXScriptFunction *function = script->find_member_function(p_name)) {
			return function;
		}
	}
	return nullptr;
}

VXScriptFunction::CallCache *cache_of(VXScriptFunction *p_function) {
	VXScriptFunction::CallCache *cache = __atomic_load_n(&p_function->_call_cache, __ATOMIC_ACQUIRE);
	if (cache) {
		return cache;
	}
	VXScriptFunction::CallCache *fresh = memnew(VXScriptFunction::CallCache(p_function->_code_size));
	VXScriptFunction::CallCache *expected = nullptr;
	if (__atomic_compare_exchange_n(&p_function->_call_cache, &expected, fresh, false, __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE)) {
		return fresh;
	}
	memdelete(fresh); // Another thread was first.
	return expected;
}

} // namespace

namespace vxscript_vm {

bool find_and_cache_call(VXScriptFunction *p_caller, int p_ip, ScriptInstance *instance, const StringName &p_name, VXScriptFunction *&r_function, VXScriptInstanceRuntime *&r_instance) {
	const void *type = dynamic_type_of(instance);
	// Resolve as the by-name path would, then remember the answer when the
	// slot is empty or its entry went stale.
	VXScriptInstanceRuntime *runtime = dynamic_cast<VXScriptInstanceRuntime *>(instance);
	if (!runtime || !runtime->script) {
		return false;
	}
	VXScriptFunction *function = resolve(runtime->script, p_name);
	if (!function) {
		return false;
	}
	VXScriptFunction::CallCache *cache = cache_of(p_caller);
	const VXScriptFunction::CallCache::Entry *current = cache->slots[p_ip].load(std::memory_order_acquire);
	// A slot is filled once, and refilled only when its script was reloaded:
	// a call site meeting several receiver types keeps the first and sends
	// the others down the by-name path, so entries never pile up. (A stale
	// entry's script is compared by address only: it may be gone.)
	if (!current || (current->script == runtime->script && current->epoch != runtime->script->reload_epoch)) {
		VXScriptFunction::CallCache::Entry *entry = memnew(VXScriptFunction::CallCache::Entry);
		entry->instance_type = type;
		entry->runtime_offset = reinterpret_cast<char *>(runtime) - reinterpret_cast<char *>(instance);
		entry->script = runtime->script;
		entry->epoch = runtime->script->reload_epoch;
		entry->function = function;
		{
			MutexLock lock(cache->retired_mutex);
			cache->entries.push_back(entry);
		}
		cache->slots[p_ip].store(entry, std::memory_order_release);
	}
	r_function = function;
	r_instance = runtime;
	return true;
}

} // namespace vxscript_vm
