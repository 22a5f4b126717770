#pragma once

// Parse state shared between scripts: one parser reference per script path,
// raised stage by stage (parsed, inheritance, interface, body) so that
// scripts naming each other, even in cycles, resolve each other's classes.
//
// The compiled script objects (shallow and full scripts) join this cache
// once the script resource exists; until then it holds parses only.

#include "core/object/ref_counted.h"
#include "core/os/mutex.h"
#include "core/templates/hash_map.h"
#include "core/templates/hash_set.h"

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
	HashMap<String, HashSet<String>> depends_on;
	HashMap<String, HashSet<String>> depended_by;
	bool is_cleared = false;

	// One lock for every cache operation. Recursive: raising one script's
	// stage analyses it, which raises the scripts it names.
	static Mutex &lock();

	friend class VXScriptParserRef;
	static void remove_parser_ref(VXScriptParserRef *p_ref);

public:
	static Ref<VXScriptParserRef> get_parser_ref(const String &p_path, VXScriptParserRef::Status p_status, Error &r_error, const String &p_owner = String());
	static bool has_parser_ref(const String &p_path);
	// Detaches the path's parse, and those of every script whose parse
	// depends on it, so that the next request parses the file again.
	static void abandon_parser_ref(const String &p_path);
	static void clear();
	// Invariants of the maps (every entry live, attached and under its own
	// path; dependency records mirrored); false with an engine error report.
	static bool _validate();

	static String get_source_code(const String &p_path);
	static Vector<uint8_t> get_binary_tokens(const String &p_path);

	static VXScriptCache *get_singleton() { return singleton; }

	VXScriptCache();
	~VXScriptCache();
};
