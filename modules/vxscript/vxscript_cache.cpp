#include "modules/vxscript/vxscript_cache.h"

#include "core/io/file_access.h"
#include "core/io/resource_loader.h"
#include "core/object/worker_thread_pool.h"
#include "modules/vxscript/vxscript.h"
#include "modules/vxscript/vxscript_analyzer.h"
#include "modules/vxscript/vxscript_compiler.h"
#include "modules/vxscript/vxscript_parser.h"

#include <optional>

VXScriptCache *VXScriptCache::singleton = nullptr;

namespace {

// One lock for every cache operation, re-entered freely by the thread that
// holds it: loading one script analyses and compiles it, which loads the
// scripts it names. A plain mutex with a per-thread hold count rather than
// a recursive mutex, because a compile hands the lock to the worker pool,
// which must release it completely while the compiling thread waits there.
BinaryMutex cache_mutex;
thread_local uint32_t cache_hold_count = 0;
thread_local MutexLock<BinaryMutex> *cache_holder = nullptr;

class CacheLock {
	std::optional<MutexLock<BinaryMutex>> holder;

public:
	CacheLock() {
		if (cache_hold_count++ == 0) {
			holder.emplace(cache_mutex);
			cache_holder = &*holder;
		}
	}
	~CacheLock() {
		if (--cache_hold_count == 0) {
			cache_holder = nullptr;
			holder.reset();
		}
	}
	CacheLock(const CacheLock &) = delete;
	CacheLock &operator=(const CacheLock &) = delete;
};

} // namespace

// ---- Parser references ----

VXScriptParser *VXScriptParserRef::get_parser() {
	if (parser == nullptr) {
		parser = memnew(VXScriptParser);
	}
	return parser;
}

VXScriptAnalyzer *VXScriptParserRef::get_analyzer() {
	if (analyzer == nullptr) {
		analyzer = memnew(VXScriptAnalyzer(get_parser()));
	}
	return analyzer;
}

Error VXScriptParserRef::raise_status(Status p_status) {
	// Analysers raise the scripts they name from any thread, also from a
	// reload the cache did not start: one script's stages never run on two
	// threads at once. A stage that raises other scripts nests freely.
	CacheLock guard;
	ERR_FAIL_COND_V(parser == nullptr && status != EMPTY, ERR_BUG);
	if (status > p_status) {
		return OK;
	}
	// The status moves on before its stage runs: a request for the same
	// stage made while it runs (a cycle between scripts) sees it reached.
	while (true) {
		if (result != OK) {
			return result;
		}
		if (p_status <= status) {
			return OK;
		}
		switch (status) {
			case EMPTY: {
				get_parser()->clear();
				status = PARSE_DONE;
				const String remapped = ResourceLoader::remap_path(path);
				if (remapped.get_extension().to_lower() == "vxc") {
					const Vector<uint8_t> tokens = VXScriptCache::get_binary_tokens(remapped);
					uint32_t hash = 5381;
					for (int i = 0; i < tokens.size(); i++) {
						hash = (hash * 33) ^ tokens[i];
					}
					source_hash = hash;
					result = parser->parse_binary(tokens, path);
				} else {
					const String source = VXScriptCache::get_source_code(remapped);
					source_hash = source.hash();
					result = parser->parse(source, path);
				}
			} break;
			case PARSE_DONE:
				status = INHERITANCE_DONE;
				result = get_analyzer()->resolve_inheritance();
				break;
			case INHERITANCE_DONE:
				status = INTERFACE_DONE;
				result = get_analyzer()->resolve_interface();
				break;
			case INTERFACE_DONE:
				status = BODY_DONE;
				result = get_analyzer()->resolve_body();
				break;
			case BODY_DONE:
				return OK;
		}
	}
}

void VXScriptParserRef::reset() {
	// The fields are cleared before anything is destroyed: destroying a
	// parser releases the references it holds, which may come back here.
	VXScriptAnalyzer *old_analyzer = analyzer;
	VXScriptParser *old_parser = parser;
	analyzer = nullptr;
	parser = nullptr;
	status = EMPTY;
	result = OK;
	source_hash = 0;
	if (old_analyzer != nullptr) {
		memdelete(old_analyzer);
	}
	if (old_parser != nullptr) {
		memdelete(old_parser);
	}
}

VXScriptParserRef::~VXScriptParserRef() {
	reset();
	VXScriptCache::remove_parser_ref(this);
}

// ---- The cache ----

void VXScriptCache::remove_parser_ref(VXScriptParserRef *p_ref) {
	if (singleton == nullptr) {
		return;
	}
	// Always under the lock, also for a detached reference: the flag is
	// written under it, and eviction looks detached references up by id
	// under it, so none may finish dying while it is looked at.
	CacheLock guard;
	if (p_ref->abandoned) {
		return;
	}
	VXScriptParserRef **entry = singleton->parser_refs.getptr(p_ref->path);
	if (entry != nullptr && *entry == p_ref) {
		singleton->parser_refs.erase(p_ref->path);
	}
}

Ref<VXScriptParserRef> VXScriptCache::get_parser_ref(const String &p_path, VXScriptParserRef::Status p_status, Error &r_error, const String &p_owner) {
	ERR_FAIL_NULL_V(singleton, Ref<VXScriptParserRef>());
	CacheLock guard;
	if (!p_owner.is_empty() && p_owner != p_path) {
		singleton->depends_on[p_owner].insert(p_path);
		singleton->depended_by[p_path].insert(p_owner);
	}
	Ref<VXScriptParserRef> ref;
	VXScriptParserRef **existing = singleton->parser_refs.getptr(p_path);
	if (existing != nullptr && !(*existing)->reference()) {
		// Its last holder is releasing it on another thread right now. That
		// says nothing about the script: detach the dying reference (its
		// destructor then leaves the map alone) and parse afresh, rather
		// than failing a load of a perfectly good file.
		(*existing)->abandoned = true;
		singleton->abandoned_parser_refs[p_path].push_back((*existing)->get_instance_id());
		singleton->parser_refs.erase(p_path);
		existing = nullptr;
	}
	if (existing != nullptr) {
		ref = Ref<VXScriptParserRef>(*existing);
		(*existing)->unreference();
	} else {
		if (!FileAccess::exists(ResourceLoader::remap_path(p_path))) {
			r_error = ERR_FILE_NOT_FOUND;
			return Ref<VXScriptParserRef>();
		}
		ref.instantiate();
		ref->path = p_path;
		singleton->parser_refs[p_path] = ref.ptr();
	}
	r_error = ref->raise_status(p_status);
	return ref;
}

bool VXScriptCache::has_parser_ref(const String &p_path) {
	ERR_FAIL_NULL_V(singleton, false);
	CacheLock guard;
	return singleton->parser_refs.has(p_path);
}

void VXScriptCache::abandon_parser_ref(const String &p_path) {
	ERR_FAIL_NULL(singleton);
	CacheLock guard;
	_abandon_parser_ref_locked(p_path);
}

void VXScriptCache::_abandon_parser_ref_locked(const String &p_path) {
	// A worklist instead of recursion: dependency chains can be long. A
	// path's dependents are taken out before they are visited, so a cycle
	// ends.
	LocalVector<String> pending;
	pending.push_back(p_path);
	while (!pending.is_empty()) {
		const String path = pending[pending.size() - 1];
		pending.remove_at(pending.size() - 1);
		VXScriptParserRef **entry = singleton->parser_refs.getptr(path);
		if (entry != nullptr) {
			(*entry)->abandoned = true;
			singleton->abandoned_parser_refs[path].push_back((*entry)->get_instance_id());
			singleton->parser_refs.erase(path);
		}
		HashSet<String> *dependents = singleton->depended_by.getptr(path);
		if (dependents != nullptr) {
			const HashSet<String> owners = *dependents;
			singleton->depended_by.erase(path);
			for (const String &dependent : owners) {
				pending.push_back(dependent);
			}
		}
	}
}

void VXScriptCache::_reset_abandoned_refs(const Vector<ObjectID> &p_ids) {
	for (const ObjectID &id : p_ids) {
		VXScriptParserRef *ref = Object_cast<VXScriptParserRef>(ObjectDB::get_instance(id));
		// Only a reference that still has holders can be reset; one whose
		// count reached zero is being destroyed and frees its tree itself.
		if (ref != nullptr && ref->reference()) {
			ref->reset();
			if (ref->unreference()) {
				memdelete(ref);
			}
		}
	}
}

// ---- Script objects ----

Ref<VXScript> VXScriptCache::find_cached_script(const String &p_path) {
	ERR_FAIL_NULL_V(singleton, Ref<VXScript>());
	CacheLock guard;
	if (const Ref<VXScript> *full = singleton->full_scripts.getptr(p_path)) {
		return *full;
	}
	if (const Ref<VXScript> *shallow = singleton->shallow_scripts.getptr(p_path)) {
		return *shallow;
	}
	return Ref<VXScript>();
}

void VXScriptCache::register_shallow_script(const String &p_path, const Ref<VXScript> &p_script) {
	ERR_FAIL_NULL(singleton);
	CacheLock guard;
	if (p_path.is_empty() || singleton->full_scripts.has(p_path) || singleton->shallow_scripts.has(p_path)) {
		return;
	}
	singleton->shallow_scripts[p_path] = p_script;
}

Ref<VXScript> VXScriptCache::load_shallow_script(const String &p_path, Error &r_error, const String &p_owner) {
	ERR_FAIL_NULL_V(singleton, Ref<VXScript>());
	CacheLock guard;
	if (!p_owner.is_empty() && p_owner != p_path) {
		singleton->depends_on[p_owner].insert(p_path);
	}
	if (const Ref<VXScript> *full = singleton->full_scripts.getptr(p_path)) {
		return *full;
	}
	if (const Ref<VXScript> *shallow = singleton->shallow_scripts.getptr(p_path)) {
		return *shallow;
	}

	const String remapped = ResourceLoader::remap_path(p_path);
	Ref<VXScript> script;
	script.instantiate();
	script->set_path_cache(p_path);
	if (remapped.get_extension().to_lower() == "vxc") {
		const Vector<uint8_t> tokens = get_binary_tokens(remapped);
		if (tokens.is_empty()) {
			r_error = ERR_FILE_CANT_READ;
		}
		script->set_binary_tokens_source(tokens);
	} else {
		r_error = script->load_source_code(remapped);
	}
	if (r_error != OK) {
		// Nothing is cached: the next request reads the file again.
		return Ref<VXScript>();
	}

	// The parse lets other scripts name this one's classes before it is
	// compiled; a script that fails to parse is cached all the same, without
	// skeleton, with the parse error for this caller.
	const Ref<VXScriptParserRef> ref = get_parser_ref(p_path, VXScriptParserRef::PARSE_DONE, r_error);
	if (r_error == OK && ref.is_valid()) {
		VXScriptCompiler::create_class_scripts(script.ptr(), ref->get_parser()->get_tree(), true);
	}
	singleton->shallow_scripts[p_path] = script;
	return script;
}

bool VXScriptCache::_can_wait_for_full_load(const String &p_path) {
	const Thread::ID self = Thread::get_caller_id();
	String path = p_path;
	// Follow who waits for whom; meeting this thread again means the
	// compile of p_path, directly or not, waits for this thread.
	for (uint32_t steps = 0; steps <= singleton->threads_waiting.size(); steps++) {
		const Thread::ID *loader = singleton->full_loads_in_progress.getptr(path);
		if (loader == nullptr) {
			return true;
		}
		if (*loader == self) {
			return false;
		}
		const String *next = singleton->threads_waiting.getptr(*loader);
		if (next == nullptr) {
			return true;
		}
		path = *next;
	}
	return false;
}

Ref<VXScript> VXScriptCache::load_full_script(const String &p_path, Error &r_error, const String &p_owner, bool p_update_from_disk) {
	ERR_FAIL_NULL_V(singleton, Ref<VXScript>());
	CacheLock guard;
	if (!p_owner.is_empty() && p_owner != p_path) {
		singleton->depends_on[p_owner].insert(p_path);
	}
	r_error = OK;
	Ref<VXScript> script;

	// The compile below may let other threads in while it waits in the
	// worker pool. One compiling the same path is waited for: two threads
	// never reload one script object. A thread that this compile itself
	// waits for (or this very thread, in a cycle of loads) gets the object
	// as it stands, as a cycle within one thread does.
	//
	// A compile records its script as full before its static initialisers
	// run (so that dependencies naming it back end the cycle); another
	// thread still waits for the whole load rather than take a script whose
	// statics are not set yet.
	while (true) {
		const bool in_progress = singleton->full_loads_in_progress.has(p_path);
		const bool can_wait = in_progress && _can_wait_for_full_load(p_path);
		if (!can_wait) {
			if (const Ref<VXScript> *full = singleton->full_scripts.getptr(p_path)) {
				script = *full;
				if (!p_update_from_disk) {
					return script;
				}
			}
			if (!in_progress) {
				break;
			}
			return script.is_valid() ? script : find_cached_script(p_path);
		}
		const Thread::ID self = Thread::get_caller_id();
		singleton->threads_waiting[self] = p_path;
		singleton->full_load_finished.wait(*cache_holder);
		singleton->threads_waiting.erase(self);
	}

	singleton->full_loads_in_progress[p_path] = Thread::get_caller_id();
	if (script.is_null()) {
		script = load_shallow_script(p_path, r_error);
		if (script.is_null()) {
			singleton->full_loads_in_progress.erase(p_path);
			singleton->full_load_finished.notify_all();
			return script;
		}
	}

	bool compile = true;
	if (p_update_from_disk) {
		const String remapped = ResourceLoader::remap_path(p_path);
		if (remapped.get_extension().to_lower() == "vxc") {
			const Vector<uint8_t> tokens = get_binary_tokens(remapped);
			if (tokens.is_empty()) {
				r_error = ERR_FILE_CANT_READ;
				compile = false; // The object keeps its former tokens.
			} else {
				script->set_binary_tokens_source(tokens);
			}
		} else {
			r_error = script->load_source_code(remapped);
			compile = r_error == OK;
		}
	}
	if (compile) {
		// While the reload waits inside the worker pool, the pool lets go of
		// the cache lock so the threads it waits for can use the cache.
		const uint32_t zone = WorkerThreadPool::_thread_enter_unlock_allowance_zone(cache_holder);
		r_error = script->reload(true);
		if (zone != UINT32_MAX) {
			WorkerThreadPool::_thread_exit_unlock_allowance_zone(zone);
		}
	}

	singleton->full_scripts[p_path] = script;
	singleton->shallow_scripts.erase(p_path);
	// Into the resource cache under its path, displacing whatever is there.
	script->set_path_cache(String());
	script->set_path(p_path, true);

	singleton->full_loads_in_progress.erase(p_path);
	singleton->full_load_finished.notify_all();
	return script;
}

Error VXScriptCache::compile_dependencies(const String &p_owner) {
	ERR_FAIL_NULL_V(singleton, ERR_UNCONFIGURED);
	CacheLock guard;
	// Recorded as full before its dependencies load: a dependency that
	// names this script back gets it at once, which ends the cycle. A path
	// with no script gets no entry, or a later full load would return
	// nothing and call that success.
	const Ref<VXScript> script = find_cached_script(p_owner);
	if (script.is_valid()) {
		singleton->full_scripts[p_owner] = script;
		singleton->shallow_scripts.erase(p_owner);
	}
	HashSet<String> dependencies;
	if (const HashSet<String> *recorded = singleton->depends_on.getptr(p_owner)) {
		dependencies = *recorded;
	}
	Error result = OK;
	for (const String &path : dependencies) {
		Error err = OK;
		load_full_script(path, err);
		if (err != OK) {
			result = err;
		}
	}
	singleton->depends_on.erase(p_owner);
	return result;
}

void VXScriptCache::rename_script(const String &p_from, const String &p_to) {
	if (singleton == nullptr || p_from == p_to || p_from.is_empty()) {
		return;
	}
	CacheLock guard;
	if (singleton->is_cleared) {
		return;
	}
	_abandon_parser_ref_locked(p_from);
	if (const Ref<VXScript> *shallow = singleton->shallow_scripts.getptr(p_from)) {
		const Ref<VXScript> moved = *shallow;
		singleton->shallow_scripts.erase(p_from);
		singleton->shallow_scripts[p_to] = moved;
	}
	if (const Ref<VXScript> *full = singleton->full_scripts.getptr(p_from)) {
		const Ref<VXScript> moved = *full;
		singleton->full_scripts.erase(p_from);
		singleton->full_scripts[p_to] = moved;
	}
}

void VXScriptCache::evict_script(const String &p_path) {
	if (singleton == nullptr) {
		return;
	}
	CacheLock guard;
	if (singleton->is_cleared) {
		return;
	}
	if (const Vector<ObjectID> *ids = singleton->abandoned_parser_refs.getptr(p_path)) {
		const Vector<ObjectID> copy = *ids;
		singleton->abandoned_parser_refs.erase(p_path);
		_reset_abandoned_refs(copy);
	}
	if (VXScriptParserRef **entry = singleton->parser_refs.getptr(p_path)) {
		(*entry)->reset();
	}
	_abandon_parser_ref_locked(p_path);
	singleton->depends_on.erase(p_path);
	singleton->shallow_scripts.erase(p_path);
	singleton->full_scripts.erase(p_path);
}

void VXScriptCache::add_static_script(const Ref<VXScript> &p_script) {
	ERR_FAIL_COND_MSG(p_script.is_null(), "Trying to cache empty script as static.");
	ERR_FAIL_COND_MSG(!p_script->is_valid(), "Trying to cache non-compiled script as static.");
	ERR_FAIL_NULL(singleton);
	// Under the lock: a reload that the cache did not start compiles on the
	// caller's thread, beside loads through the cache.
	CacheLock guard;
	singleton->static_scripts[p_script->get_fully_qualified_name()] = p_script;
}

void VXScriptCache::erase_static_script(const String &p_fully_qualified_name) {
	ERR_FAIL_NULL(singleton);
	CacheLock guard;
	singleton->static_scripts.erase(p_fully_qualified_name);
}

void VXScriptCache::clear() {
	if (singleton == nullptr) {
		return;
	}
	CacheLock guard;
	if (singleton->is_cleared) {
		return;
	}
	singleton->is_cleared = true;
	singleton->depended_by.clear();
	for (const KeyValue<String, Vector<ObjectID>> &E : singleton->abandoned_parser_refs) {
		_reset_abandoned_refs(E.value);
	}
	singleton->abandoned_parser_refs.clear();
	// Scripts that name each other hold each other's parses: resetting every
	// reference frees the trees and with them those holds. References stay
	// alive while someone holds them; detached here, their destructors no
	// longer touch the map.
	LocalVector<Ref<VXScriptParserRef>> held;
	for (KeyValue<String, VXScriptParserRef *> &E : singleton->parser_refs) {
		E.value->abandoned = true;
		if (E.value->reference()) {
			Ref<VXScriptParserRef> ref(E.value);
			E.value->unreference();
			held.push_back(ref);
		}
	}
	singleton->parser_refs.clear();
	for (Ref<VXScriptParserRef> &ref : held) {
		ref->reset();
	}
	held.clear();
	singleton->shallow_scripts.clear();
	singleton->full_scripts.clear();
	singleton->static_scripts.clear();
}

bool VXScriptCache::_validate() {
	ERR_FAIL_NULL_V(singleton, false);
	CacheLock guard;
	for (const KeyValue<String, VXScriptParserRef *> &E : singleton->parser_refs) {
		ERR_FAIL_NULL_V(E.value, false);
		ERR_FAIL_COND_V_MSG(E.value->abandoned, false, "An abandoned parse is still in the map.");
		ERR_FAIL_COND_V_MSG(E.value->path != E.key, false, "A parse is filed under another path.");
	}
	for (const KeyValue<String, HashSet<String>> &E : singleton->depended_by) {
		for (const String &owner : E.value) {
			const HashSet<String> *forward = singleton->depends_on.getptr(owner);
			ERR_FAIL_COND_V_MSG(forward == nullptr || !forward->has(E.key), false, "A dependency is recorded one way only.");
		}
	}
	for (const KeyValue<String, Ref<VXScript>> &E : singleton->full_scripts) {
		ERR_FAIL_COND_V_MSG(E.value.is_null(), false, "A full script entry holds no script.");
		ERR_FAIL_COND_V_MSG(singleton->shallow_scripts.has(E.key), false, "A script is cached both shallow and full.");
	}
	for (const KeyValue<String, Ref<VXScript>> &E : singleton->shallow_scripts) {
		ERR_FAIL_COND_V_MSG(E.value.is_null(), false, "A shallow script entry holds no script.");
	}
	return true;
}

int VXScriptCache::_get_full_load_waiter_count() {
	ERR_FAIL_NULL_V(singleton, 0);
	CacheLock guard;
	return int(singleton->threads_waiting.size());
}

String VXScriptCache::get_source_code(const String &p_path) {
	Error err = OK;
	Ref<FileAccess> file = FileAccess::open(p_path, FileAccess::READ, &err);
	ERR_FAIL_COND_V(err != OK || file.is_null(), String());
	const uint64_t length = file->get_length();
	// A length no buffer can hold is refused rather than wrapped.
	ERR_FAIL_COND_V(length >= uint64_t(INT32_MAX), String());
	Vector<uint8_t> buffer;
	buffer.resize(int(length) + 1);
	const uint64_t read = file->get_buffer(buffer.ptrw(), length);
	ERR_FAIL_COND_V(read != length, String());
	buffer.write[int(length)] = 0;
	String text;
	if (text.parse_utf8(reinterpret_cast<const char *>(buffer.ptr()), int(length)) != OK) {
		ERR_FAIL_V_MSG(String(), "Script '" + p_path + "' contains invalid unicode (UTF-8), so it was not loaded. Please ensure that scripts are saved in valid UTF-8 unicode.");
	}
	return text;
}

Vector<uint8_t> VXScriptCache::get_binary_tokens(const String &p_path) {
	Error err = OK;
	Ref<FileAccess> file = FileAccess::open(p_path, FileAccess::READ, &err);
	ERR_FAIL_COND_V_MSG(err != OK || file.is_null(), Vector<uint8_t>(), "Failed to open binary VXScript file '" + p_path + "'.");
	const uint64_t length = file->get_length();
	ERR_FAIL_COND_V_MSG(length >= uint64_t(INT32_MAX), Vector<uint8_t>(), "Failed to read binary VXScript file '" + p_path + "'.");
	Vector<uint8_t> buffer;
	buffer.resize(int(length));
	const uint64_t read = file->get_buffer(buffer.ptrw(), length);
	ERR_FAIL_COND_V_MSG(read != length, Vector<uint8_t>(), "Failed to read binary VXScript file '" + p_path + "'.");
	return buffer;
}

VXScriptCache::VXScriptCache() {
	singleton = this;
}

VXScriptCache::~VXScriptCache() {
	if (!is_cleared) {
		clear();
	}
	singleton = nullptr;
}
