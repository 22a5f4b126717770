#pragma once

// NodePath: the parsed path to a node, optionally followed by sub-names that
// address a property of it ("Sprite/Arm:position:x"). Copies share one
// reference-counted record; the operations that change a path in place detach
// it first, so other copies never see the change.

#include "core/os/mutex.h"
#include "core/string/string_name.h"
#include "core/templates/vector.h"

#include <atomic>

class NodePath {
	struct Data {
		SafeRefCount refcount;
		Vector<StringName> path;
		Vector<StringName> subpath;
		// Filled on first use. Copies on several threads may ask at once, so
		// the two names are guarded by cache_mutex and the hash is atomic.
		StringName concatenated_path;
		StringName concatenated_subpath;
		bool absolute = false;
		std::atomic<bool> hash_cache_valid{ false };
		std::atomic<uint32_t> hash_cache{ 0 };
		BinaryMutex cache_mutex;
	};

	mutable Data *data = nullptr;

	void unref();
	void _make_unique();
	void _invalidate_path_cache();
	static Data *_make_data(const Vector<StringName> &p_path, const Vector<StringName> &p_subpath, bool p_absolute);
	static StringName _join(const Vector<StringName> &p_names, const char *p_separator);
	uint32_t _compute_hash() const;

public:
	bool is_absolute() const;
	int get_name_count() const;
	StringName get_name(int p_idx) const;
	int get_subname_count() const;
	StringName get_subname(int p_idx) const;
	int get_all_names_count() const;
	Vector<StringName> get_names() const;
	Vector<StringName> get_subnames() const;
	StringName get_concatenated_names() const;
	StringName get_concatenated_subnames() const;

	NodePath slice(int p_begin, int p_end = INT32_MAX) const;
	NodePath rel_path_to(const NodePath &p_np) const;
	NodePath get_as_property_path() const;

	void resolve_dots();
	NodePath get_dots_resolved() const;
	void add_leading_dot();

	uint32_t hash() const;
	_FORCE_INLINE_ bool is_empty() const { return data == nullptr; }

	operator String() const;

	bool operator==(const NodePath &p_path) const;
	bool operator!=(const NodePath &p_path) const;
	void operator=(const NodePath &p_path);
	void operator=(NodePath &&p_path);

	NodePath(const Vector<StringName> &p_path, bool p_absolute);
	NodePath(const Vector<StringName> &p_path, const Vector<StringName> &p_subpath, bool p_absolute);
	NodePath(const NodePath &p_path);
	NodePath(NodePath &&p_path) :
			data(p_path.data) { p_path.data = nullptr; }
	NodePath(const String &p_path);
	NodePath(const char *p_path) :
			NodePath(String(p_path)) {}
	NodePath() {}
	~NodePath();
};
