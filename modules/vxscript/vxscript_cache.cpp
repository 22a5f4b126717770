#include "modules/vxscript/vxscript_cache.h"

#include "core/io/file_access.h"
#include "modules/vxscript/vxscript_analyzer.h"
#include "modules/vxscript/vxscript_parser.h"

VXScriptCache *VXScriptCache::singleton = nullptr;

Mutex &VXScriptCache::lock() {
	static Mutex mutex;
	return mutex;
}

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
	// Analysers raise the scripts they name from any thread: one script's
	// stages never run on two threads at once. The lock is the cache's,
	// recursive, so a stage that raises other scripts nests freely.
	MutexLock guard(VXScriptCache::lock());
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
				if (path.get_extension().to_lower() == "vxc") {
					const Vector<uint8_t> tokens = VXScriptCache::get_binary_tokens(path);
					uint32_t hash = 5381;
					for (int i = 0; i < tokens.size(); i++) {
						hash = (hash * 33) ^ tokens[i];
					}
					source_hash = hash;
					result = parser->parse_binary(tokens, path);
				} else {
					const String source = VXScriptCache::get_source_code(path);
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
	if (analyzer != nullptr) {
		memdelete(analyzer);
		analyzer = nullptr;
	}
	if (parser != nullptr) {
		memdelete(parser);
		parser = nullptr;
	}
	status = EMPTY;
	result = OK;
}

VXScriptParserRef::~VXScriptParserRef() {
	reset();
	VXScriptCache::remove_parser_ref(this);
}

// ---- The cache ----

void VXScriptCache::remove_parser_ref(VXScriptParserRef *p_ref) {
	MutexLock guard(lock());
	if (singleton == nullptr || p_ref->abandoned) {
		return;
	}
	VXScriptParserRef **entry = singleton->parser_refs.getptr(p_ref->path);
	if (entry != nullptr && *entry == p_ref) {
		singleton->parser_refs.erase(p_ref->path);
	}
}

Ref<VXScriptParserRef> VXScriptCache::get_parser_ref(const String &p_path, VXScriptParserRef::Status p_status, Error &r_error, const String &p_owner) {
	ERR_FAIL_NULL_V(singleton, Ref<VXScriptParserRef>());
	MutexLock guard(lock());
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
		singleton->parser_refs.erase(p_path);
		existing = nullptr;
	}
	if (existing != nullptr) {
		ref = Ref<VXScriptParserRef>(*existing);
		(*existing)->unreference();
	} else {
		if (!FileAccess::exists(p_path)) {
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
	MutexLock guard(lock());
	return singleton->parser_refs.has(p_path);
}

void VXScriptCache::abandon_parser_ref(const String &p_path) {
	ERR_FAIL_NULL(singleton);
	MutexLock guard(lock());
	// A worklist instead of recursion: dependency chains can be long.
	LocalVector<String> pending;
	HashSet<String> seen;
	pending.push_back(p_path);
	while (!pending.is_empty()) {
		const String path = pending[pending.size() - 1];
		pending.remove_at(pending.size() - 1);
		if (seen.has(path)) {
			continue;
		}
		seen.insert(path);
		VXScriptParserRef **entry = singleton->parser_refs.getptr(path);
		if (entry != nullptr) {
			(*entry)->abandoned = true;
			singleton->parser_refs.erase(path);
		}
		const HashSet<String> *dependents = singleton->depended_by.getptr(path);
		if (dependents != nullptr) {
			for (const String &dependent : *dependents) {
				pending.push_back(dependent);
			}
		}
	}
}

void VXScriptCache::clear() {
	ERR_FAIL_NULL(singleton);
	MutexLock guard(lock());
	if (singleton->is_cleared) {
		return;
	}
	singleton->is_cleared = true;
	// References stay alive while someone holds them; detached here, their
	// destructors no longer touch the map.
	for (KeyValue<String, VXScriptParserRef *> &E : singleton->parser_refs) {
		E.value->abandoned = true;
	}
	singleton->parser_refs.clear();
	singleton->depended_by.clear();
}

bool VXScriptCache::_validate() {
	ERR_FAIL_NULL_V(singleton, false);
	MutexLock guard(lock());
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
	return true;
}

String VXScriptCache::get_source_code(const String &p_path) {
	Error err = OK;
	const String source = FileAccess::get_file_as_string(p_path, &err);
	return err == OK ? source : String();
}

Vector<uint8_t> VXScriptCache::get_binary_tokens(const String &p_path) {
	Error err = OK;
	const Vector<uint8_t> bytes = FileAccess::get_file_as_bytes(p_path, &err);
	return err == OK ? bytes : Vector<uint8_t>();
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
