// The registry of the project's global script classes: classes that scripts
// use by name without loading their files first.

#include "core/object/script_language.h"

#include "core/templates/sort_array.h"

RWLock ScriptServer::global_classes_lock;
HashMap<StringName, ScriptServer::GlobalScriptClass> ScriptServer::global_classes;
HashMap<StringName, LocalVector<StringName>> ScriptServer::inheriters_cache;
bool ScriptServer::inheriters_cache_dirty = true;

namespace {

// Code-point order, case-sensitive, a prefix first: "A" < "B" < "a".
struct CodePointOrder {
	bool operator()(const StringName &p_a, const StringName &p_b) const {
		const String a = p_a;
		const String b = p_b;
		const int len = MIN(a.length(), b.length());
		for (int i = 0; i < len; i++) {
			if (a[i] != b[i]) {
				return uint32_t(a[i]) < uint32_t(b[i]);
			}
		}
		return a.length() < b.length();
	}
};

void sort_names(StringName *p_names, int64_t p_count) {
	SortArray<StringName, CodePointOrder> sorter;
	sorter.sort(p_names, p_count);
}

} // namespace

bool ScriptServer::_chain_reaches_locked(const StringName &p_from, const StringName &p_target) {
	// The registry is kept acyclic, but the walk still refuses to loop.
	HashMap<StringName, bool> visited;
	StringName current = p_from;
	while (true) {
		if (current == p_target) {
			return true;
		}
		const GlobalScriptClass *record = global_classes.getptr(current);
		if (record == nullptr || visited.has(current)) {
			return false;
		}
		visited.insert(current, true);
		current = record->base;
	}
}

StringName ScriptServer::_native_base_locked(const StringName &p_class) {
	HashMap<StringName, bool> visited;
	visited.insert(p_class, true);
	StringName base = global_classes[p_class].base;
	while (const GlobalScriptClass *record = global_classes.getptr(base)) {
		ERR_FAIL_COND_V_MSG(visited.has(base), StringName(), "Cyclic inheritance in script class.");
		visited.insert(base, true);
		base = record->base;
	}
	return base;
}

void ScriptServer::add_global_class(const StringName &p_class, const StringName &p_base, const StringName &p_language, const String &p_path, bool p_is_abstract, bool p_is_tool) {
	RWLockWrite lock(global_classes_lock);
	// Walking the new base's whole chain also refuses an update that would
	// make an already registered class descend from itself.
	ERR_FAIL_COND_MSG(p_class == p_base || _chain_reaches_locked(p_base, p_class), "Cyclic inheritance in script class.");
	GlobalScriptClass *existing = global_classes.getptr(p_class);
	if (existing) {
		if (existing->base == p_base && existing->path == p_path && existing->language == p_language) {
			return;
		}
		existing->base = p_base;
		existing->path = p_path;
		existing->language = p_language;
		existing->is_abstract = p_is_abstract;
		existing->is_tool = p_is_tool;
		inheriters_cache_dirty = true;
		return;
	}
	GlobalScriptClass record;
	record.base = p_base;
	record.path = p_path;
	record.language = p_language;
	record.is_abstract = p_is_abstract;
	record.is_tool = p_is_tool;
	global_classes.insert(p_class, record);
	inheriters_cache_dirty = true;
}

void ScriptServer::remove_global_class(const StringName &p_class) {
	RWLockWrite lock(global_classes_lock);
	global_classes.erase(p_class);
	inheriters_cache_dirty = true;
}

void ScriptServer::remove_global_class_by_path(const String &p_path) {
	RWLockWrite lock(global_classes_lock);
	for (const KeyValue<StringName, GlobalScriptClass> &E : global_classes) {
		if (E.value.path == p_path) {
			global_classes.erase(E.key);
			inheriters_cache_dirty = true;
			return;
		}
	}
}

void ScriptServer::global_classes_clear() {
	RWLockWrite lock(global_classes_lock);
	global_classes.clear();
	inheriters_cache.clear();
}

bool ScriptServer::is_global_class(const StringName &p_class) {
	RWLockRead lock(global_classes_lock);
	return global_classes.has(p_class);
}

String ScriptServer::get_global_class_path(const String &p_class) {
	RWLockRead lock(global_classes_lock);
	ERR_FAIL_COND_V(!global_classes.has(p_class), String());
	return global_classes[p_class].path;
}

StringName ScriptServer::get_global_class_base(const String &p_class) {
	RWLockRead lock(global_classes_lock);
	ERR_FAIL_COND_V(!global_classes.has(p_class), String());
	return global_classes[p_class].base;
}

StringName ScriptServer::get_global_class_native_base(const String &p_class) {
	RWLockRead lock(global_classes_lock);
	ERR_FAIL_COND_V(!global_classes.has(p_class), String());
	return _native_base_locked(p_class);
}

StringName ScriptServer::get_global_class_language(const StringName &p_class) {
	RWLockRead lock(global_classes_lock);
	ERR_FAIL_COND_V(!global_classes.has(p_class), StringName());
	return global_classes[p_class].language;
}

bool ScriptServer::is_global_class_abstract(const String &p_class) {
	RWLockRead lock(global_classes_lock);
	ERR_FAIL_COND_V(!global_classes.has(p_class), false);
	return global_classes[p_class].is_abstract;
}

bool ScriptServer::is_global_class_tool(const String &p_class) {
	RWLockRead lock(global_classes_lock);
	ERR_FAIL_COND_V(!global_classes.has(p_class), false);
	return global_classes[p_class].is_tool;
}

void ScriptServer::get_global_class_list(List<StringName> *r_global_classes) {
	LocalVector<StringName> names;
	{
		RWLockRead lock(global_classes_lock);
		names.reserve(global_classes.size());
		for (const KeyValue<StringName, GlobalScriptClass> &E : global_classes) {
			names.push_back(E.key);
		}
	}
	sort_names(names.ptr(), names.size());
	for (const StringName &name : names) {
		r_global_classes->push_back(name);
	}
}

void ScriptServer::_rebuild_inheriters_locked() {
	inheriters_cache.clear();
	for (const KeyValue<StringName, GlobalScriptClass> &E : global_classes) {
		if (!inheriters_cache.has(E.value.base)) {
			inheriters_cache.insert(E.value.base, LocalVector<StringName>());
		}
		inheriters_cache[E.value.base].push_back(E.key);
	}
	for (KeyValue<StringName, LocalVector<StringName>> &E : inheriters_cache) {
		sort_names(E.value.ptr(), E.value.size());
	}
	inheriters_cache_dirty = false;
}

void ScriptServer::get_inheriters_list(const StringName &p_base_type, List<StringName> *r_classes) {
	// The cache is rebuilt on demand, so even a query writes.
	RWLockWrite lock(global_classes_lock);
	if (inheriters_cache_dirty) {
		_rebuild_inheriters_locked();
	}
	const LocalVector<StringName> *inheriters = inheriters_cache.getptr(p_base_type);
	if (inheriters) {
		for (const StringName &name : *inheriters) {
			r_classes->push_back(name);
		}
	}
}

void ScriptServer::_indirect_inheriters_locked(const StringName &p_base, List<StringName> *r_classes, HashMap<StringName, bool> &r_visited) {
	const LocalVector<StringName> *inheriters = inheriters_cache.getptr(p_base);
	if (inheriters == nullptr) {
		return;
	}
	for (const StringName &name : *inheriters) {
		if (r_visited.has(name)) {
			continue;
		}
		r_visited.insert(name, true);
		r_classes->push_back(name);
		_indirect_inheriters_locked(name, r_classes, r_visited);
	}
}

void ScriptServer::get_indirect_inheriters_list(const StringName &p_base_type, List<StringName> *r_classes) {
	RWLockWrite lock(global_classes_lock);
	if (inheriters_cache_dirty) {
		_rebuild_inheriters_locked();
	}
	HashMap<StringName, bool> visited;
	visited.insert(p_base_type, true);
	_indirect_inheriters_locked(p_base_type, r_classes, visited);
}
