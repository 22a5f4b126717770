#include "core/io/resource_uid.h"

#include "core/error/error_macros.h"
#include "core/io/dir_access.h"
#include "core/io/file_access.h"
#include "core/math/random_pcg.h"
#include "core/object/class_db.h"
#include "core/os/os.h"

ResourceUID *ResourceUID::singleton = nullptr;

namespace {

constexpr const char *UID_PREFIX = "uid://";
constexpr int UID_PREFIX_LEN = 6;
constexpr uint32_t BASE = 34;
// Each entry of the cache file has at least its uid and its length.
constexpr uint64_t ENTRY_HEADER_SIZE = 8 + 4;

// The 64-bit string hash (h = h * 33 + c over the code points).
uint64_t hash64(const String &p_text) {
	uint64_t h = 5381;
	for (int i = 0; i < p_text.length(); i++) {
		h = h * 33 + uint64_t(uint32_t(p_text[i]));
	}
	return h;
}

uint64_t bytes_left(FileAccess *p_file) {
	const uint64_t length = p_file->get_length();
	const uint64_t position = p_file->get_position();
	return position < length ? length - position : 0;
}

} // namespace

String ResourceUID::uid_text(ID p_id) {
	if (p_id < 0) {
		return "uid://<invalid>";
	}
	// 2^63 - 1 takes 13 digits.
	char32_t digits[16];
	int count = 0;
	uint64_t value = uint64_t(p_id);
	do {
		const uint32_t d = uint32_t(value % BASE);
		digits[count++] = d < 25 ? char32_t('a' + d) : char32_t('0' + (d - 25));
		value /= BASE;
	} while (value != 0);
	char32_t text[UID_PREFIX_LEN + 16 + 1] = {};
	for (int i = 0; i < UID_PREFIX_LEN; i++) {
		text[i] = char32_t(UID_PREFIX[i]);
	}
	for (int i = 0; i < count; i++) {
		text[UID_PREFIX_LEN + i] = digits[count - 1 - i];
	}
	return String(text);
}

ResourceUID::ID ResourceUID::parse_uid_text(const String &p_text) {
	if (!p_text.begins_with(UID_PREFIX) || p_text == "uid://<invalid>") {
		return INVALID_ID;
	}
	uint64_t value = 0;
	for (int i = UID_PREFIX_LEN; i < p_text.length(); i++) {
		const char32_t c = p_text[i];
		// 'z' reads like '0' and '9' one past the last digit: accepted as the
		// registry has always accepted them, though never written.
		uint64_t d;
		if (c >= 'a' && c <= 'z') {
			d = uint64_t(c - 'a');
		} else if (c >= '0' && c <= '9') {
			d = uint64_t(c - '0') + 25;
		} else {
			return INVALID_ID;
		}
		value = value * BASE + d;
	}
	return ID(value & ~(uint64_t(1) << 63));
}

String ResourceUID::id_to_text(ID p_id) const {
	return uid_text(p_id);
}

ResourceUID::ID ResourceUID::text_to_id(const String &p_text) const {
	return parse_uid_text(p_text);
}

ResourceUID::ID ResourceUID::create_id() {
	while (true) {
		ID id = INVALID_ID;
		{
			MutexLock lock(mutex);
			uint8_t bytes[8] = { 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF };
			OS *os = OS::get_singleton();
			const Error err = os ? os->get_entropy(bytes, 8) : ERR_UNAVAILABLE;
			ERR_FAIL_COND_V(err != OK, INVALID_ID);
			uint64_t value = 0;
			for (int i = 7; i >= 0; i--) {
				value = (value << 8) | bytes[i];
			}
			id = ID(value & ~(uint64_t(1) << 63));
			if (!unique_ids.has(id)) {
				return id;
			}
		}
	}
}

ResourceUID::ID ResourceUID::create_id_for_path(const String &p_path) {
	const String project_name = project_name_func ? project_name_func() : String();
	const String md5 = FileAccess::get_md5(p_path);
	const uint64_t seed = hash64(project_name) * hash64(p_path.to_lower()) * hash64(md5);
	RandomPCG generator(seed, RandomPCG::DEFAULT_STREAM);
	while (true) {
		const uint64_t low = generator.rand();
		const uint64_t high = generator.rand();
		const ID id = ID(((high << 32) | low) & ~(uint64_t(1) << 63));
		MutexLock lock(mutex);
		if (!unique_ids.has(id)) {
			return id;
		}
	}
}

bool ResourceUID::has_id(ID p_id) const {
	MutexLock lock(mutex);
	return unique_ids.has(p_id);
}

void ResourceUID::add_id(ID p_id, const String &p_path) {
	MutexLock lock(mutex);
	ERR_FAIL_COND(unique_ids.has(p_id));
	Entry entry;
	entry.path = p_path.utf8();
	if (use_path_table) {
		path_ids[entry.path] = p_id;
	}
	unique_ids[p_id] = entry;
	changed = true;
	populated = true;
}

void ResourceUID::set_id(ID p_id, const String &p_path) {
	MutexLock lock(mutex);
	ERR_FAIL_COND(!unique_ids.has(p_id));
	Entry &entry = unique_ids[p_id];
	const CharString bytes = p_path.utf8();
	if (entry.path == bytes) {
		return;
	}
	entry.path = bytes;
	entry.saved_to_cache = false;
	if (use_path_table) {
		path_ids[bytes] = p_id;
	}
	changed = true;
}

String ResourceUID::get_id_path(ID p_id) const {
	ERR_FAIL_COND_V_MSG(p_id == INVALID_ID, String(), "Invalid UID.");
	MutexLock lock(mutex);
	const Entry *entry = unique_ids.getptr(p_id);
	if (entry == nullptr) {
		if (populated) {
			ERR_PRINT(vformat("Unrecognized UID: \"%s\".", uid_text(p_id)));
		}
		return String();
	}
	return String::utf8(entry->path.get_data(), entry->path.length());
}

void ResourceUID::remove_id(ID p_id) {
	MutexLock lock(mutex);
	ERR_FAIL_COND(!unique_ids.has(p_id));
	if (use_path_table) {
		path_ids.erase(unique_ids[p_id].path);
	}
	unique_ids.erase(p_id);
}

ResourceUID::ID ResourceUID::lookup_path_id(const String &p_path) const {
	MutexLock lock(mutex);
	const ID *id = path_ids.getptr(p_path.utf8());
	return id ? *id : INVALID_ID;
}

void ResourceUID::clear() {
	MutexLock lock(mutex);
	cache_entries = 0;
	path_ids.clear();
	unique_ids.clear();
	changed = false;
}

void ResourceUID::set_use_path_table(bool p_enable) {
	MutexLock lock(mutex);
	use_path_table = p_enable;
	path_ids.clear();
	if (p_enable) {
		for (const KeyValue<ID, Entry> &E : unique_ids) {
			path_ids[E.value.path] = E.key;
		}
	}
}

String ResourceUID::uid_to_path(const String &p_uid) {
	ERR_FAIL_NULL_V(singleton, String());
	return singleton->get_id_path(parse_uid_text(p_uid));
}

String ResourceUID::path_to_uid(const String &p_path) {
	ERR_FAIL_NULL_V(singleton, p_path);
	const ID id = path_uid_func ? path_uid_func(p_path) : singleton->lookup_path_id(p_path);
	return id == INVALID_ID ? p_path : uid_text(id);
}

String ResourceUID::ensure_path(const String &p_uid_or_path) {
	if (p_uid_or_path.begins_with(UID_PREFIX)) {
		return uid_to_path(p_uid_or_path);
	}
	return p_uid_or_path;
}

String ResourceUID::get_cache_file() {
	const String folder = data_folder_func ? data_folder_func() : String(DEFAULT_DATA_FOLDER);
	return folder.path_join("uid_cache.bin");
}

Error ResourceUID::load_from_cache(bool p_reset) {
	Ref<FileAccess> f = FileAccess::open(get_cache_file(), FileAccess::READ);
	if (f.is_null()) {
		return ERR_CANT_OPEN;
	}
	return load_from_file(f.ptr(), p_reset);
}

Error ResourceUID::load_from_file(FileAccess *p_file, bool p_reset) {
	ERR_FAIL_NULL_V(p_file, ERR_INVALID_PARAMETER);
	MutexLock lock(mutex);
	if (p_reset) {
		path_ids.clear();
		unique_ids.clear();
	}
	ERR_FAIL_COND_V_MSG(bytes_left(p_file) < 4, ERR_FILE_CORRUPT, "The uid cache has no entry count.");
	const uint32_t count = p_file->get_32();
	for (uint32_t i = 0; i < count; i++) {
		// Every length comes from the file: measured against the bytes that
		// are really there before anything is allocated for it.
		ERR_FAIL_COND_V_MSG(bytes_left(p_file) < ENTRY_HEADER_SIZE, ERR_FILE_CORRUPT, vformat("The uid cache ends inside entry %d of %d.", int64_t(i), int64_t(count)));
		const ID id = ID(p_file->get_64());
		const uint32_t len = p_file->get_32();
		ERR_FAIL_COND_V_MSG(uint64_t(len) > bytes_left(p_file), ERR_FILE_CORRUPT, vformat("The uid cache names a path of %d bytes where %d remain.", int64_t(len), int64_t(bytes_left(p_file))));
		ERR_FAIL_COND_V_MSG(len >= uint32_t(INT32_MAX), ERR_FILE_CORRUPT, "The uid cache names a path too long to hold.");
		Entry entry;
		ERR_FAIL_COND_V(entry.path.resize(int(len) + 1) != OK, ERR_FILE_CORRUPT);
		const uint64_t rl = p_file->get_buffer(reinterpret_cast<uint8_t *>(entry.path.ptrw()), len);
		ERR_FAIL_COND_V(rl != len, ERR_FILE_CORRUPT);
		entry.path.ptrw()[len] = 0;
		entry.saved_to_cache = true;
		if (use_path_table) {
			path_ids[entry.path] = id;
		}
		unique_ids[id] = entry;
	}
	cache_entries = count;
	changed = false;
	populated = true;
	return OK;
}

Error ResourceUID::save_to_cache() {
	const String cache_file = get_cache_file();
	if (!FileAccess::exists(cache_file)) {
		Ref<DirAccess> dir = DirAccess::create(DirAccess::ACCESS_RESOURCES);
		if (dir.is_valid()) {
			dir->make_dir_recursive(cache_file.get_base_dir());
		}
	}
	Ref<FileAccess> f = FileAccess::open(cache_file, FileAccess::WRITE);
	if (f.is_null()) {
		return ERR_CANT_OPEN;
	}
	return save_to_file(f.ptr());
}

Error ResourceUID::save_to_file(FileAccess *p_file) {
	ERR_FAIL_NULL_V(p_file, ERR_INVALID_PARAMETER);
	MutexLock lock(mutex);
	p_file->store_32(uint32_t(unique_ids.size()));
	for (KeyValue<ID, Entry> &E : unique_ids) {
		p_file->store_64(uint64_t(E.key));
		const uint32_t len = uint32_t(E.value.path.length());
		p_file->store_32(len);
		p_file->store_buffer(reinterpret_cast<const uint8_t *>(E.value.path.get_data()), len);
		E.value.saved_to_cache = true;
	}
	cache_entries = uint32_t(unique_ids.size());
	changed = false;
	return OK;
}

Error ResourceUID::update_cache() {
	{
		MutexLock lock(mutex);
		if (!changed) {
			return OK;
		}
		if (cache_entries != 0) {
			Ref<FileAccess> f;
			bool appended = false;
			for (KeyValue<ID, Entry> &E : unique_ids) {
				if (E.value.saved_to_cache) {
					continue;
				}
				if (f.is_null()) {
					f = FileAccess::open(get_cache_file(), FileAccess::READ_WRITE);
					if (f.is_null()) {
						return ERR_CANT_OPEN;
					}
					f->seek_end();
				}
				f->store_64(uint64_t(E.key));
				const uint32_t len = uint32_t(E.value.path.length());
				f->store_32(len);
				f->store_buffer(reinterpret_cast<const uint8_t *>(E.value.path.get_data()), len);
				E.value.saved_to_cache = true;
				cache_entries++;
				appended = true;
			}
			if (appended) {
				f->seek(0);
				f->store_32(cache_entries);
			}
			changed = false;
			return OK;
		}
	}
	return save_to_cache();
}

String ResourceUID::get_path_from_cache(FileAccess *p_cache_file, const String &p_uid_string) {
	ERR_FAIL_NULL_V(p_cache_file, String());
	const ID id = parse_uid_text(p_uid_string);
	if (id == INVALID_ID) {
		return String();
	}
	const uint32_t count = p_cache_file->get_32();
	for (uint32_t i = 0; i < count; i++) {
		const ID entry_id = ID(p_cache_file->get_64());
		const uint32_t len = p_cache_file->get_32();
		ERR_FAIL_COND_V(p_cache_file->eof_reached(), String());
		ERR_FAIL_COND_V_MSG(uint64_t(len) > bytes_left(p_cache_file) || len >= uint32_t(INT32_MAX), String(), "The uid cache names a path longer than the file.");
		if (entry_id == id) {
			CharString cs;
			ERR_FAIL_COND_V(cs.resize(int(len) + 1) != OK, String());
			const uint64_t rl = p_cache_file->get_buffer(reinterpret_cast<uint8_t *>(cs.ptrw()), len);
			ERR_FAIL_COND_V(rl != len, String());
			cs.ptrw()[len] = 0;
			return String::utf8(cs.get_data(), int(len));
		}
		p_cache_file->seek(p_cache_file->get_position() + len);
	}
	return String();
}

uint32_t ResourceUID::get_cache_entry_count() const {
	MutexLock lock(mutex);
	return cache_entries;
}

bool ResourceUID::is_changed() const {
	MutexLock lock(mutex);
	return changed;
}

void ResourceUID::_bind_methods() {
	ClassDB::bind_method("id_to_text", &ResourceUID::id_to_text);
	ClassDB::bind_method("text_to_id", &ResourceUID::text_to_id);
	ClassDB::bind_method("create_id", &ResourceUID::create_id);
	ClassDB::bind_method("create_id_for_path", &ResourceUID::create_id_for_path);
	ClassDB::bind_method("has_id", &ResourceUID::has_id);
	ClassDB::bind_method("add_id", &ResourceUID::add_id);
	ClassDB::bind_method("set_id", &ResourceUID::set_id);
	ClassDB::bind_method("get_id_path", &ResourceUID::get_id_path);
	ClassDB::bind_method("remove_id", &ResourceUID::remove_id);
	ClassDB::bind_static_method("ResourceUID", "uid_to_path", &ResourceUID::uid_to_path);
	ClassDB::bind_static_method("ResourceUID", "path_to_uid", &ResourceUID::path_to_uid);
	ClassDB::bind_static_method("ResourceUID", "ensure_path", &ResourceUID::ensure_path);
	BIND_CONSTANT(INVALID_ID);
}

ResourceUID::ResourceUID() {
	ERR_FAIL_COND(singleton != nullptr);
	singleton = this;
}

ResourceUID::~ResourceUID() {
	if (singleton == this) {
		singleton = nullptr;
	}
}
