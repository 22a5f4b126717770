#pragma once

// The map type of Variant: a handle to a shared block of entries kept in
// insertion order. Copying a handle shares the block; keys and values may be
// typed, and the Dictionary may be made read-only for good.

#include "core/typedefs.h"

#include <cstdint>
#include <initializer_list>
#include <utility>

class Variant;
class DictionaryPrivate;
class StringName;
class Array;
struct ContainerTypeInfo;
struct ContainerTypeValidate;

template <typename T>
class Vector;

class Dictionary {
	mutable DictionaryPrivate *_p = nullptr;

	void _ref(const Dictionary &p_from) const;
	void _unref() const;

public:
	// Walk over the entries in insertion order.
	struct ConstIterator {
		const std::pair<const Variant *, const Variant *> operator*() const;
		ConstIterator &operator++();
		bool operator==(const ConstIterator &p_other) const { return element == p_other.element; }
		bool operator!=(const ConstIterator &p_other) const { return element != p_other.element; }
		explicit ConstIterator(const void *p_element) :
				element(p_element) {}

	private:
		const void *element = nullptr;
	};

	ConstIterator begin() const;
	ConstIterator end() const;

	Vector<Variant> get_key_list_vector() const;
	Vector<Variant> get_key_vector() const;
	Variant get_key_at_index(int p_index) const;
	Variant get_key_by_index(int p_index) const;
	Variant get_value_at_index(int p_index) const;
	Variant get_value_by_index(int p_index) const;

	Variant &operator[](const Variant &p_key);
	const Variant &operator[](const Variant &p_key) const;

	const Variant *getptr(const Variant &p_key) const;
	Variant *getptr(const Variant &p_key);

	Variant get_valid(const Variant &p_key) const;
	Variant get(const Variant &p_key, const Variant &p_default) const;
	Variant get_or_add(const Variant &p_key, const Variant &p_default);
	bool set(const Variant &p_key, const Variant &p_value);

	int size() const;
	bool is_empty() const;
	void clear();
	void sort();
	void merge(const Dictionary &p_dictionary, bool p_overwrite = false);
	Dictionary merged(const Dictionary &p_dictionary, bool p_overwrite = false) const;

	bool has(const Variant &p_key) const;
	bool has_all(const Array &p_keys) const;
	Variant find_key(const Variant &p_value) const;

	bool erase(const Variant &p_key);

	bool operator==(const Dictionary &p_dictionary) const;
	bool operator!=(const Dictionary &p_dictionary) const;
	bool recursive_equal(const Dictionary &p_dictionary, int p_recursion_count) const;

	uint32_t hash() const;
	uint32_t recursive_hash(int p_recursion_count) const;
	void operator=(const Dictionary &p_dictionary);

	void assign(const Dictionary &p_dictionary);
	const Variant *next(const Variant *p_key = nullptr) const;

	Array keys() const;
	Array values() const;

	Dictionary duplicate(bool p_deep = false) const;
	Dictionary recursive_duplicate(bool p_deep, int p_recursion_count) const;
	Dictionary recursive_duplicate(bool p_deep, int p_deep_subresources_mode, int p_recursion_count) const;
	void reserve(int p_new_capacity);

	void set_typed(const ContainerTypeInfo &p_key_type, const ContainerTypeInfo &p_value_type);
	void set_typed(uint32_t p_key_type, const StringName &p_key_class_name, const Variant &p_key_script, uint32_t p_value_type, const StringName &p_value_class_name, const Variant &p_value_script);

	bool is_typed() const;
	bool is_typed_key() const;
	bool is_typed_value() const;
	bool is_same_typed(const Dictionary &p_other) const;
	bool is_same_typed_key(const Dictionary &p_other) const;
	bool is_same_typed_value(const Dictionary &p_other) const;

	ContainerTypeInfo get_key_type_info() const;
	ContainerTypeInfo get_value_type_info() const;
	uint32_t get_typed_key_builtin() const;
	uint32_t get_typed_value_builtin() const;
	StringName get_typed_key_class_name() const;
	StringName get_typed_value_class_name() const;
	Variant get_typed_key_script() const;
	Variant get_typed_value_script() const;
	const ContainerTypeValidate &get_key_type_validator() const;
	const ContainerTypeValidate &get_value_type_validator() const;

	void make_read_only();
	bool is_read_only() const;

	const void *id() const;
	bool shares_data_with(const Dictionary &p_other) const { return _p == p_other._p; }

	Dictionary(const Dictionary &p_base, uint32_t p_key_type, const StringName &p_key_class_name, const Variant &p_key_script, uint32_t p_value_type, const StringName &p_value_class_name, const Variant &p_value_script);
	Dictionary(const Dictionary &p_from);
	Dictionary(std::initializer_list<std::pair<Variant, Variant>> p_init);
	Dictionary();
	~Dictionary();
};
