#pragma once

// The process-wide registry of resource uids: 63-bit numbers that name a
// resource independently of its path, so references survive moves and
// renames. It maps each uid to the path it stands for, writes uids as
// "uid://" text (base 34) and reads them back, creates new ones (random, or
// derived from a file's contents) and keeps the mapping in "uid_cache.bin".
//
// "uid_cache.bin": a little-endian u32 entry count, then per entry an s64
// uid, a u32 byte length and that many bytes of UTF-8 path.

#include "core/object/object.h"
#include "core/os/mutex.h"
#include "core/string/char_string.h"
#include "core/templates/hash_map.h"

class FileAccess;

class ResourceUID : public Object {
	VXCLASS(ResourceUID, Object);

public:
	typedef int64_t ID;
	static constexpr ID INVALID_ID = -1;

private:
	struct Entry {
		CharString path;
		bool saved_to_cache = false;
	};

	static ResourceUID *singleton;

	mutable Mutex mutex;
	HashMap<ID, Entry> unique_ids;
	HashMap<CharString, ID> path_ids;
	bool use_path_table = false;
	uint32_t cache_entries = 0;
	bool changed = false;
	bool populated = false;

	ID _create_id_locked_draw();

protected:
	static void _bind_methods();

public:
	// Where the project's data folder would be without project settings.
	static constexpr const char *DEFAULT_DATA_FOLDER = "res://.vexlo";

	// The name mixed into create_id_for_path; the project settings install
	// theirs (the "application/config/name" setting). Null: no name.
	static inline String (*project_name_func)() = nullptr;
	// The project data folder ("res://" + its name); null: the default one.
	static inline String (*data_folder_func)() = nullptr;

	static ResourceUID *get_singleton() { return singleton; }

	String id_to_text(ID p_id) const;
	ID text_to_id(const String &p_text) const;
	static String uid_text(ID p_id);
	static ID parse_uid_text(const String &p_text);

	ID create_id();
	ID create_id_for_path(const String &p_path);
	bool has_id(ID p_id) const;
	void add_id(ID p_id, const String &p_path);
	void set_id(ID p_id, const String &p_path);
	String get_id_path(ID p_id) const;
	void remove_id(ID p_id);
	ID lookup_path_id(const String &p_path) const;
	void clear();

	// Maintains the reverse (path to uid) table; start-up turns it on
	// before the first cache load.
	void set_use_path_table(bool p_enable);

	static String uid_to_path(const String &p_uid);
	static String path_to_uid(const String &p_path);
	static String ensure_path(const String &p_uid_or_path);
	// Path to uid for path_to_uid; the loader installs its own (which makes
	// the path project-local first). Null: the path table as it is.
	static inline ID (*path_uid_func)(const String &p_path) = nullptr;

	static String get_cache_file();
	Error load_from_cache(bool p_reset);
	// The same, from an open file (read from its current position).
	Error load_from_file(FileAccess *p_file, bool p_reset);
	Error save_to_cache();
	Error save_to_file(FileAccess *p_file);
	Error update_cache();
	static String get_path_from_cache(FileAccess *p_cache_file, const String &p_uid_string);

	uint32_t get_cache_entry_count() const;
	bool is_changed() const;

	ResourceUID();
	~ResourceUID() override;
};
