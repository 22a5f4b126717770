#include "core/string/string_name.h"

#include "core/error/error_macros.h"
#include "core/os/memory.h"
#include "core/os/mutex.h"
#include "core/string/print_string.h"
#include "core/templates/paged_allocator.h"

#include <cstring>

// The table, its chains and the record pool are guarded by one exclusive lock,
// taken for lookups too. Copying a name takes no lock (conditional increment);
// releasing takes it only when the count reaches zero.
static StringName::_Data *name_table[StringName::TABLE_LEN];
static BinaryMutex name_table_mutex;
static std::atomic<bool> configured = false;
static uint32_t name_record_count = 0; // Guarded by name_table_mutex.

// Records come from pages of 4096; the pool only grows while the program runs.
static PagedAllocator<StringName::_Data> name_pool(4096);

static StringName::_Data *alloc_record() {
	return name_pool.alloc();
}

static void free_record(StringName::_Data *p_data) {
	name_pool.free(p_data);
}

bool StringName::is_configured() {
	return configured.load(std::memory_order_acquire);
}

uint32_t StringName::get_empty_hash() {
	static const uint32_t empty_hash = String::hash("");
	return empty_hash;
}

void StringName::setup() {
	ERR_FAIL_COND(configured);
	MutexLock lock(name_table_mutex);
	for (uint32_t i = 0; i < TABLE_LEN; i++) {
		name_table[i] = nullptr;
	}
	name_record_count = 0;
	configured.store(true, std::memory_order_release);
}

void StringName::teardown() {
	MutexLock lock(name_table_mutex);
	uint32_t lost_strings = 0;
	const bool verbose = is_print_verbose_enabled();
	for (uint32_t i = 0; i < TABLE_LEN; i++) {
		while (name_table[i]) {
			_Data *d = name_table[i];
			const uint32_t static_count = d->static_count.load();
			const uint32_t refcount = d->refcount.get();
			if (int64_t(static_count) != int64_t(refcount)) {
				lost_strings++;
				if (verbose) {
					print_line(String("Orphan StringName: ") + d->name + " (static: " + itos(static_count) + ", total: " + itos(refcount) + ")");
				}
			}
			name_table[i] = d->next;
			free_record(d);
		}
	}
	name_record_count = 0;
	if (lost_strings && verbose) {
		print_line(String("StringName: ") + itos(lost_strings) + " unclaimed string names at exit.");
	}
	configured.store(false, std::memory_order_release);
}

uint32_t string_name_record_count() {
	MutexLock lock(name_table_mutex);
	return name_record_count;
}

void StringName::unref() {
	ERR_FAIL_COND(!configured);
	if (_data == nullptr) {
		return;
	}
	if (_data->refcount.unref()) {
		// A static name released to zero points at a bug in its owner.
		if (report_leaks_at_exit && _data->static_count.load() != 0) {
			err_print_error(FUNCTION_STR, __FILE__, __LINE__, String("BUG: Unreferenced static string to 0: ") + _data->name);
		}
		MutexLock lock(name_table_mutex);
		if (_data->prev) {
			_data->prev->next = _data->next;
		} else {
			name_table[_data->hash & TABLE_MASK] = _data->next;
		}
		if (_data->next) {
			_data->next->prev = _data->prev;
		}
		name_record_count--;
		free_record(_data);
	}
	_data = nullptr;
}

static _FORCE_INLINE_ bool record_text_equals(const StringName::_Data *p_data, const String &p_name) {
	return p_data->name == p_name;
}

static _FORCE_INLINE_ bool record_text_equals(const StringName::_Data *p_data, const char *p_name) {
	// One code point per byte, as the C-string construction of String reads it.
	const char32_t *s = p_data->name.get_data();
	const uint8_t *c = reinterpret_cast<const uint8_t *>(p_name);
	while (*s != 0 && *c != 0 && *s == char32_t(*c)) {
		s++;
		c++;
	}
	return *s == 0 && *c == 0;
}

template <typename T>
void StringName::_intern(const T &p_name, uint32_t p_hash, bool p_static) {
	const uint32_t idx = p_hash & TABLE_MASK;
	MutexLock lock(name_table_mutex);

	for (_Data *d = name_table[idx]; d != nullptr; d = d->next) {
		if (d->hash == p_hash && record_text_equals(d, p_name)) {
			if (!d->refcount.ref()) {
				break; // Dying: make a fresh record; the old one is about to leave.
			}
			if (p_static) {
				d->static_count.fetch_add(1);
			}
			_data = d;
			return;
		}
	}

	_Data *d = alloc_record();
	d->name = String(p_name);
	d->refcount.init(1);
	d->static_count.store(p_static ? 1 : 0);
	d->hash = p_hash;
	d->prev = nullptr;
	d->next = name_table[idx];
	if (name_table[idx]) {
		name_table[idx]->prev = d;
	}
	name_table[idx] = d;
	name_record_count++;
	_data = d;
}

StringName::StringName(const char *p_name, bool p_static) {
	ERR_FAIL_COND(!configured);
	if (p_name == nullptr || p_name[0] == 0) {
		return;
	}
	_intern(p_name, String::hash(p_name), p_static);
}

StringName::StringName(const String &p_name, bool p_static) {
	ERR_FAIL_COND(!configured);
	if (p_name.is_empty()) {
		return;
	}
	_intern(p_name, p_name.hash(), p_static);
}

StringName::StringName(const StringName &p_name) {
	ERR_FAIL_COND(!configured);
	if (p_name._data && p_name._data->refcount.ref()) {
		_data = p_name._data;
	}
}

StringName &StringName::operator=(const StringName &p_name) {
	if (this == &p_name || _data == p_name._data) {
		return *this;
	}
	unref();
	_data = nullptr;
	// After teardown the other record may already be freed: leave this empty.
	if (p_name._data && configured.load(std::memory_order_acquire) && p_name._data->refcount.ref()) {
		_data = p_name._data;
	}
	return *this;
}

StringName &StringName::operator=(StringName &&p_name) {
	if (this == &p_name) {
		return *this;
	}
	if (_data == p_name._data) {
		// Same record: drop the moved-from reference instead of ours.
		p_name.unref();
		return *this;
	}
	unref();
	_data = p_name._data;
	p_name._data = nullptr;
	return *this;
}

StringName::~StringName() {
	if (likely(configured.load(std::memory_order_acquire)) && _data) {
		unref();
	}
}

bool StringName::operator==(const String &p_name) const {
	if (_data == nullptr) {
		return p_name.is_empty();
	}
	return _data->name == p_name;
}

bool StringName::operator==(const char *p_name) const {
	if (_data == nullptr) {
		return p_name == nullptr || p_name[0] == 0;
	}
	if (p_name == nullptr) {
		return false;
	}
	return record_text_equals(_data, p_name);
}

int StringName::length() const {
	return _data ? _data->name.length() : 0;
}

char32_t StringName::operator[](int p_index) const {
	if (_data) {
		return _data->name[p_index];
	}
	CRASH_BAD_INDEX(p_index, 0);
	return 0;
}

StringName::operator String() const {
	return _data ? _data->name : String();
}

bool operator==(const String &p_name, const StringName &p_string_name) {
	return p_string_name == p_name;
}

bool operator!=(const String &p_name, const StringName &p_string_name) {
	return p_string_name != p_name;
}

bool operator==(const char *p_name, const StringName &p_string_name) {
	return p_string_name == p_name;
}

bool operator!=(const char *p_name, const StringName &p_string_name) {
	return p_string_name != p_name;
}
