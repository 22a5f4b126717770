#include "core/string/node_path.h"

#include "core/error/error_macros.h"
#include "core/os/memory.h"
#include "core/templates/hashfuncs.h"

void NodePath::unref() {
	if (data && data->refcount.unref()) {
		memdelete(data);
	}
	data = nullptr;
}

NodePath::Data *NodePath::_make_data(const Vector<StringName> &p_path, const Vector<StringName> &p_subpath, bool p_absolute) {
	Data *d = memnew(Data);
	ERR_FAIL_NULL_V(d, nullptr);
	d->refcount.init(1);
	d->path = p_path;
	d->subpath = p_subpath;
	d->absolute = p_absolute;
	return d;
}

// In-place edits must not show through other copies: give this path its own
// record first. The caches are left behind, the caller rebuilds what it needs.
void NodePath::_make_unique() {
	if (data == nullptr || data->refcount.get() == 1) {
		return;
	}
	Data *d = _make_data(data->path, data->subpath, data->absolute);
	ERR_FAIL_NULL(d);
	unref();
	data = d;
}

void NodePath::_invalidate_path_cache() {
	MutexLock lock(data->cache_mutex);
	data->concatenated_path = StringName();
	data->hash_cache_valid.store(false, std::memory_order_release);
}

bool NodePath::is_absolute() const {
	return data ? data->absolute : false;
}

int NodePath::get_name_count() const {
	return data ? int(data->path.size()) : 0;
}

StringName NodePath::get_name(int p_idx) const {
	ERR_FAIL_NULL_V(data, StringName());
	ERR_FAIL_INDEX_V(p_idx, data->path.size(), StringName());
	return data->path[p_idx];
}

int NodePath::get_subname_count() const {
	return data ? int(data->subpath.size()) : 0;
}

StringName NodePath::get_subname(int p_idx) const {
	ERR_FAIL_NULL_V(data, StringName());
	ERR_FAIL_INDEX_V(p_idx, data->subpath.size(), StringName());
	return data->subpath[p_idx];
}

int NodePath::get_all_names_count() const {
	return get_name_count() + get_subname_count();
}

Vector<StringName> NodePath::get_names() const {
	return data ? data->path : Vector<StringName>();
}

Vector<StringName> NodePath::get_subnames() const {
	return data ? data->subpath : Vector<StringName>();
}

StringName NodePath::_join(const Vector<StringName> &p_names, const char *p_separator) {
	String joined;
	for (int64_t i = 0; i < p_names.size(); i++) {
		if (i > 0) {
			joined += p_separator;
		}
		joined += String(p_names[i]);
	}
	return StringName(joined);
}

StringName NodePath::get_concatenated_names() const {
	ERR_FAIL_NULL_V(data, StringName());
	MutexLock lock(data->cache_mutex);
	if (data->concatenated_path.is_empty()) {
		data->concatenated_path = _join(data->path, "/");
	}
	return data->concatenated_path;
}

StringName NodePath::get_concatenated_subnames() const {
	ERR_FAIL_NULL_V(data, StringName());
	MutexLock lock(data->cache_mutex);
	if (data->concatenated_subpath.is_empty()) {
		data->concatenated_subpath = _join(data->subpath, ":");
	}
	return data->concatenated_subpath;
}

NodePath::operator String() const {
	if (data == nullptr) {
		return String();
	}
	String ret;
	if (data->absolute) {
		ret = "/";
	}
	ret += String(get_concatenated_names());
	const String subpath = get_concatenated_subnames();
	if (!subpath.is_empty()) {
		ret += ":" + subpath;
	}
	return ret;
}

uint32_t NodePath::_compute_hash() const {
	const uint64_t a = get_concatenated_names().hash();
	const uint64_t b = get_concatenated_subnames().hash();
	uint32_t h = hash_one_uint64((a << 32) | b);
	if (!data->absolute) {
		h = ~h;
	}
	return h;
}

uint32_t NodePath::hash() const {
	if (data == nullptr) {
		return 0;
	}
	if (!data->hash_cache_valid.load(std::memory_order_acquire)) {
		// Racing threads compute the same value; either store is fine.
		data->hash_cache.store(_compute_hash(), std::memory_order_relaxed);
		data->hash_cache_valid.store(true, std::memory_order_release);
	}
	return data->hash_cache.load(std::memory_order_relaxed);
}

bool NodePath::operator==(const NodePath &p_path) const {
	if (data == p_path.data) {
		return true;
	}
	if (data == nullptr || p_path.data == nullptr) {
		return false;
	}
	if (data->hash_cache_valid.load(std::memory_order_acquire) && p_path.data->hash_cache_valid.load(std::memory_order_acquire)) {
		if (data->hash_cache.load(std::memory_order_relaxed) != p_path.data->hash_cache.load(std::memory_order_relaxed)) {
			return false;
		}
	}
	if (data->absolute != p_path.data->absolute) {
		return false;
	}
	// Element-wise: interned names compare by record.
	return data->path == p_path.data->path && data->subpath == p_path.data->subpath;
}

bool NodePath::operator!=(const NodePath &p_path) const {
	return !(*this == p_path);
}

void NodePath::operator=(const NodePath &p_path) {
	if (this == &p_path || data == p_path.data) {
		return;
	}
	unref();
	if (p_path.data) {
		p_path.data->refcount.ref();
		data = p_path.data;
	}
}

void NodePath::operator=(NodePath &&p_path) {
	if (this == &p_path) {
		return;
	}
	unref();
	data = p_path.data;
	p_path.data = nullptr;
}

NodePath::NodePath(const NodePath &p_path) {
	if (p_path.data) {
		// The source holds a reference, so the count cannot be zero here.
		p_path.data->refcount.ref();
		data = p_path.data;
	}
}

NodePath::NodePath(const Vector<StringName> &p_path, bool p_absolute) {
	if (p_path.is_empty() && !p_absolute) {
		return;
	}
	data = _make_data(p_path, Vector<StringName>(), p_absolute);
}

NodePath::NodePath(const Vector<StringName> &p_path, const Vector<StringName> &p_subpath, bool p_absolute) {
	if (p_path.is_empty() && p_subpath.is_empty() && !p_absolute) {
		return;
	}
	data = _make_data(p_path, p_subpath, p_absolute);
}

NodePath::~NodePath() {
	unref();
}

NodePath NodePath::slice(int p_begin, int p_end) const {
	const int name_count = get_name_count();
	const int total_count = get_all_names_count();

	int begin = CLAMP(p_begin, -total_count, total_count);
	if (begin < 0) {
		begin += total_count;
	}
	int end = CLAMP(p_end, -total_count, total_count);
	if (end < 0) {
		end += total_count;
	}
	const int sub_begin = MAX(begin - name_count, 0);
	const int sub_end = MAX(end - name_count, 0);

	const Vector<StringName> names = get_names().slice(begin, end);
	const Vector<StringName> sub_names = get_subnames().slice(sub_begin, sub_end);
	const bool absolute = is_absolute() && begin == 0;
	return NodePath(names, sub_names, absolute);
}

NodePath NodePath::get_as_property_path() const {
	if (data == nullptr || data->path.is_empty()) {
		return *this;
	}
	String path_text;
	for (int64_t i = 0; i < data->path.size(); i++) {
		if (i > 0) {
			path_text += "/";
		}
		path_text += String(data->path[i]);
	}
	Vector<StringName> new_path = data->subpath;
	new_path.insert(0, StringName(path_text));
	return NodePath(Vector<StringName>(), new_path, false);
}

NodePath NodePath::rel_path_to(const NodePath &p_np) const {
	ERR_FAIL_COND_V(!is_absolute(), NodePath());
	ERR_FAIL_COND_V(!p_np.is_absolute(), NodePath());

	const Vector<StringName> src_dirs = get_names();
	const Vector<StringName> dst_dirs = p_np.get_names();

	int64_t common_parent = 0;
	while (common_parent < src_dirs.size() && common_parent < dst_dirs.size() && src_dirs[common_parent] == dst_dirs[common_parent]) {
		common_parent++;
	}

	Vector<StringName> relpath;
	relpath.resize(src_dirs.size() + dst_dirs.size() + 1);
	StringName *w = relpath.ptrw();
	int64_t filled = 0;
	const StringName up("..");
	for (int64_t i = common_parent; i < src_dirs.size(); i++) {
		w[filled++] = up;
	}
	for (int64_t i = common_parent; i < dst_dirs.size(); i++) {
		w[filled++] = dst_dirs[i];
	}
	if (filled == 0) {
		w[filled++] = StringName(".");
	}
	relpath.resize(filled);
	return NodePath(relpath, p_np.get_subnames(), false);
}

void NodePath::resolve_dots() {
	if (data == nullptr) {
		return;
	}
	_make_unique();
	const StringName dot(".");
	const StringName dot_dot("..");
	Vector<StringName> &path = data->path;
	int64_t i = 0;
	while (i < path.size() && path.size() != 1) {
		if (path[i] == dot) {
			path.remove_at(i);
		} else if (i == 0) {
			i = 1;
		} else if (path[i] == dot_dot && path[i - 1] != dot && path[i - 1] != dot_dot) {
			path.remove_at(i);
			path.remove_at(i - 1);
			if (path.is_empty()) {
				path.push_back(dot);
				break;
			}
			i--;
		} else {
			i++;
		}
	}
	_invalidate_path_cache();
}

NodePath NodePath::get_dots_resolved() const {
	NodePath simplified = *this;
	simplified.resolve_dots();
	return simplified;
}

void NodePath::add_leading_dot() {
	if (data == nullptr || data->path.is_empty() || data->path[0] == ".") {
		return;
	}
	_make_unique();
	data->path.insert(0, StringName("."));
	_invalidate_path_cache();
}

NodePath::NodePath(const String &p_path) {
	if (p_path.is_empty()) {
		return;
	}

	String path = p_path;
	Vector<StringName> subpath;
	const bool absolute = path[0] == '/';

	const int subpath_pos = path.find_char(':');
	if (subpath_pos != -1) {
		const int len = path.length();
		int from = subpath_pos + 1;
		for (int i = from; i <= len; i++) {
			if (i == len || path[i] == ':') {
				const String str = path.substr(from, i - from);
				if (str.is_empty()) {
					if (i == len) {
						continue; // A trailing ':' is allowed.
					}
					ERR_FAIL_MSG(String("Invalid NodePath '") + p_path + "'.");
				}
				subpath.push_back(StringName(str));
				from = i + 1;
			}
		}
		path = path.substr(0, subpath_pos);
	}

	const int len = path.length();
	const int start = absolute ? 1 : 0;

	// Count the names first so the vector is sized once.
	int name_count = 0;
	bool last_was_slash = true;
	for (int i = start; i < len; i++) {
		if (path[i] == '/') {
			last_was_slash = true;
		} else {
			if (last_was_slash) {
				name_count++;
			}
			last_was_slash = false;
		}
	}

	if (name_count == 0 && !absolute && subpath.is_empty()) {
		return;
	}

	Vector<StringName> names;
	if (name_count > 0) {
		names.resize(name_count);
		StringName *w = names.ptrw();
		int idx = 0;
		int from = start;
		last_was_slash = true;
		for (int i = start; i <= len; i++) {
			if (i == len || path[i] == '/') {
				if (!last_was_slash) {
					w[idx++] = StringName(path.substr(from, i - from));
				}
				from = i + 1;
				last_was_slash = true;
			} else {
				last_was_slash = false;
			}
		}
	}
	data = _make_data(names, subpath, absolute);
}
