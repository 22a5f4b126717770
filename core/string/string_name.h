#pragma once

// StringName: an interned name. Every distinct text made into a name is stored
// once in a process-wide table, so two names are equal exactly when they point
// at the same record, and a name carries its hash. Names can be made only
// between StringName::setup() and StringName::teardown().

#include "core/string/ustring.h"

#include "core/os/safe_refcount.h"

#include <atomic>

class StringName {
public:
	struct _Data {
		SafeRefCount refcount;
		// How many of the references are held by static (program-lifetime) names.
		std::atomic<uint32_t> static_count{ 0 };
		String name;
		uint32_t hash = 0;
		_Data *prev = nullptr;
		_Data *next = nullptr;
	};

	static constexpr uint32_t TABLE_BITS = 16;
	static constexpr uint32_t TABLE_LEN = 1 << TABLE_BITS;
	static constexpr uint32_t TABLE_MASK = TABLE_LEN - 1;

private:
	_Data *_data = nullptr;

	template <typename T>
	void _intern(const T &p_name, uint32_t p_hash, bool p_static);

public:
	static void setup();
	static void teardown();
	static bool is_configured();
	// The hash of the empty text (5381).
	static uint32_t get_empty_hash();

	_FORCE_INLINE_ bool is_empty() const { return _data == nullptr; }
	void unref();

	_FORCE_INLINE_ bool operator==(const StringName &p_name) const { return _data == p_name._data; }
	_FORCE_INLINE_ bool operator!=(const StringName &p_name) const { return _data != p_name._data; }
	bool operator==(const String &p_name) const;
	bool operator!=(const String &p_name) const { return !(*this == p_name); }
	bool operator==(const char *p_name) const;
	bool operator!=(const char *p_name) const { return !(*this == p_name); }
	// Orders by record address: stable for a run, not alphabetical.
	_FORCE_INLINE_ bool operator<(const StringName &p_name) const { return _data < p_name._data; }

	_FORCE_INLINE_ uint32_t hash() const { return _data ? _data->hash : get_empty_hash(); }
	_FORCE_INLINE_ const void *data_unique_pointer() const { return _data; }
	int length() const;
	// Indexes 0 to length + 1 are readable (the last two read 0); any other
	// index, and every index of the empty name, stops the program.
	char32_t operator[](int p_index) const;

	operator String() const;
	String get_string() const { return _data ? _data->name : String(); }

	// Alphabetical ordering of the texts, for sorted listings.
	struct AlphCompare {
		_FORCE_INLINE_ bool operator()(const StringName &l, const StringName &r) const { return l.get_string() < r.get_string(); }
	};

	StringName &operator=(const StringName &p_name);
	StringName &operator=(StringName &&p_name);
	StringName(const StringName &p_name);
	StringName(StringName &&p_name) :
			_data(p_name._data) { p_name._data = nullptr; }
	StringName(const char *p_name, bool p_static = false);
	StringName(const String &p_name, bool p_static = false);
	StringName() {}
	~StringName();
};

bool operator==(const String &p_name, const StringName &p_string_name);
bool operator!=(const String &p_name, const StringName &p_string_name);
bool operator==(const char *p_name, const StringName &p_string_name);
bool operator!=(const char *p_name, const StringName &p_string_name);

// Test hook: the number of records currently in the table.
uint32_t string_name_record_count();
