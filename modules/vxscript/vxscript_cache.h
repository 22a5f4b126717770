#pragma once

// Parse state and script objects shared between scripts. Per script path:
// one parser reference, raised stage by stage (parsed, inheritance,
// interface, body) so that scripts naming each other, even in cycles,
// resolve each other's classes; and one script object, first shallow (its
// class skeleton, nothing compiled) and then full (compiled in place).

#include "core/object/object_id.h"
#include "core/object/ref_counted.h"
#include "core/os/condition_variable.h"
#include "core/os/mutex.h"
#include "core/os/thread.h"
#include "core/templates/hash_map.h"
#include "core/templates/hash_set.h"
#include "core/templates/vector.h"

class VXScript;
class VXScriptAnalyzer;
class VXScriptParser;

class VXScriptParserRef : public RefCounted {
	VXCLASS(VXScriptParserRef, RefCounted);

public:
	enum Status {
		EMPTY,
		PARSE_DONE,
		INHERITANCE_DONE,
		INTERFACE_DONE,
		BODY_DONE,
	};

private:
	friend class VXScriptCache;
	VXScriptParser *parser = nullptr;
	VXScriptAnalyzer *analyzer = nullptr;
	Status status = EMPTY;
	Error result = OK;
	String path;
	uint32_t source_hash = 0;
	bool abandoned = false;

public:
	Status get_status() const { return status; }
	String get_path() const { return path; }
	uint32_t get_source_hash() const { return source_hash; }
	VXScriptParser *get_parser();
	VXScriptAnalyzer *get_analyzer();
	// Runs the stages below p_status that have not run; each runs once, under
	// the cache lock.
	Error raise_status(Status p_status);
	void reset();

	VXScriptParserRef() {}
	~VXScriptParserRef() override;
};

class VXScriptCache {
	static VXScriptCache *singleton;

	HashMap<String, VXScriptParserRef *> parser_refs;
	// References detached from parser_refs that may still be alive, so that
	// evicting or clearing can still free their trees.
	HashMap<String, Vector<ObjectID>> abandoned_parser_refs;
	HashMap<String, Ref<VXScript>> shallow_scripts;
	HashMap<String, Ref<VXScript>> full_scripts;
	// Compiled scripts that hold static data, kept alive by class name.
	HashMap<String, Ref<VXScript>> static_scripts;
	HashMap<String, HashSet<String>> depends_on;
	HashMap<String, HashSet<String>> depended_by;
	// Full loads under way, by path, with the thread that compiles. A
	// compile may let other threads into the cache while it waits in the
	// worker pool; they wait for it instead of compiling the same object.
	HashMap<String, Thread::ID> full_loads_in_progress;
	// The path each waiting thread waits for, to see waits that would close
	// a cycle.
	HashMap<Thread::ID, String> threads_waiting;
	ConditionVariable full_load_finished;
	bool is_cleared = false;

	friend class VXScriptParserRef;
	friend class VXScript;
	static void remove_parser_ref(VXScriptParserRef *p_ref);
	static void _abandon_parser_ref_locked(const String &p_path);
	static void _reset_abandoned_refs(const Vector<ObjectID> &p_ids);
	// Whether this thread may wait for the full load of p_path that another
	// thread runs: not when that thread (or one it waits for) waits for
	// this one.
	static bool _can_wait_for_full_load(const String &p_path);

public:
	static Ref<VXScriptParserRef> get_parser_ref(const String &p_path, VXScriptParserRef::Status p_status, Error &r_error, const String &p_owner = String());
	static bool has_parser_ref(const String &p_path);
	// Detaches the path's parse, and those of every script whose parse
	// depends on it, so that the next request parses the file again.
	static void abandon_parser_ref(const String &p_path);

	static Ref<VXScript> load_shallow_script(const String &p_path, Error &r_error, const String &p_owner = String());
	static Ref<VXScript> load_full_script(const String &p_path, Error &r_error, const String &p_owner = String(), bool p_update_from_disk = false);
	static Ref<VXScript> find_cached_script(const String &p_path);
	// Records p_owner as compiled and fully loads what it depends on; the
	// last failure among them, or OK.
	static Error compile_dependencies(const String &p_owner);
	static void rename_script(const String &p_from, const String &p_to);
	static void evict_script(const String &p_path);
	static void add_static_script(const Ref<VXScript> &p_script);
	static void erase_static_script(const String &p_fully_qualified_name);
	// For a reload that the cache did not start: the script becomes the
	// path's shallow script unless the path already has one.
	static void register_shallow_script(const String &p_path, const Ref<VXScript> &p_script);

	static void clear();
	// Invariants of the maps (every entry live, attached and under its own
	// path; dependency records mirrored; no path both shallow and full);
	// false with an engine error report.
	static bool _validate();
	// How many threads wait for another thread's full load right now.
	static int _get_full_load_waiter_count();

	static String get_source_code(const String &p_path);
	static Vector<uint8_t> get_binary_tokens(const String &p_path);

	static VXScriptCache *get_singleton() { return singleton; }

	VXScriptCache();
	~VXScriptCache();
};
