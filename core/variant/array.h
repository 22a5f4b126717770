#pragma once

// The list type of Variant: a handle to a shared, reference-counted block of
// elements. Copying a handle shares the block; an Array may be typed (every
// element must satisfy its element type) and may be made read-only for good.

#include "core/error/error_list.h"
#include "core/typedefs.h"

#include <climits>
#include <cstdint>
#include <initializer_list>

class Variant;
class ArrayPrivate;
class Object;
class StringName;
class Callable;
class String;
struct ContainerTypeInfo;
struct ContainerTypeValidate;

template <typename T>
class Vector;

class Array {
	mutable ArrayPrivate *_p = nullptr;
	void _ref(const Array &p_from) const;
	void _unref() const;

public:
	// Read view of the elements.
	struct ConstIterator {
		_FORCE_INLINE_ const Variant &operator*() const { return *element_ptr; }
		_FORCE_INLINE_ const Variant *operator->() const { return element_ptr; }
		ConstIterator &operator++(); // Defined with Variant (variant.h).
		_FORCE_INLINE_ bool operator==(const ConstIterator &p_other) const { return element_ptr == p_other.element_ptr; }
		_FORCE_INLINE_ bool operator!=(const ConstIterator &p_other) const { return element_ptr != p_other.element_ptr; }
		_FORCE_INLINE_ explicit ConstIterator(const Variant *p_element_ptr) :
				element_ptr(p_element_ptr) {}
		ConstIterator() {}

	private:
		const Variant *element_ptr = nullptr;
	};

	ConstIterator begin() const;
	ConstIterator end() const;

	// Elements as one contiguous run (null when empty).
	const Variant *ptr() const;

	Variant &operator[](int p_idx);
	const Variant &operator[](int p_idx) const;

	void set(int p_idx, const Variant &p_value);
	const Variant &get(int p_idx) const;

	int size() const;
	bool is_empty() const;
	void clear();

	bool recursive_equal(const Array &p_array, int p_recursion_count) const;
	bool operator==(const Array &p_array) const;
	bool operator!=(const Array &p_array) const;

	uint32_t hash() const;
	uint32_t recursive_hash(int p_recursion_count) const;
	void operator=(const Array &p_array);

	void assign(const Array &p_array);
	void push_back(const Variant &p_value);
	_FORCE_INLINE_ void append(const Variant &p_value) { push_back(p_value); }
	void append_array(const Array &p_array);
	Error resize(int p_new_size);
	Error reserve(int p_new_size);

	Error insert(int p_pos, const Variant &p_value);
	void remove_at(int p_pos);
	void fill(const Variant &p_value);

	Variant front() const;
	Variant back() const;
	Variant pick_random() const;

	void sort();
	void sort_custom(const Callable &p_callable);
	void shuffle();
	int bsearch(const Variant &p_value, bool p_before = true) const;
	int bsearch_custom(const Variant &p_value, const Callable &p_callable, bool p_before = true) const;
	void reverse();

	int find(const Variant &p_value, int p_from = 0) const;
	int find_custom(const Callable &p_callable, int p_from = 0) const;
	int rfind(const Variant &p_value, int p_from = -1) const;
	int rfind_custom(const Callable &p_callable, int p_from = -1) const;
	int count(const Variant &p_value) const;
	bool has(const Variant &p_value) const;

	void erase(const Variant &p_value);

	void push_front(const Variant &p_value);
	Variant pop_back();
	Variant pop_front();
	Variant pop_at(int p_pos);

	Array duplicate(bool p_deep = false) const;
	Array recursive_duplicate(bool p_deep, int p_recursion_count) const;
	// p_deep_subresources_mode selects the resources inside that are copied
	// too (Resource::DeepDuplicateMode); an outermost call ends the shared
	// resource duplication context.
	Array recursive_duplicate(bool p_deep, int p_deep_subresources_mode, int p_recursion_count) const;

	Array slice(int p_begin, int p_end = INT_MAX, int p_step = 1, bool p_deep = false) const;
	Array filter(const Callable &p_callable) const;
	Array map(const Callable &p_callable) const;
	Variant reduce(const Callable &p_callable, const Variant &p_accum) const;
	bool any(const Callable &p_callable) const;
	bool all(const Callable &p_callable) const;

	bool operator<(const Array &p_array) const;
	bool operator<=(const Array &p_array) const;
	bool operator>(const Array &p_array) const;
	bool operator>=(const Array &p_array) const;

	Variant min() const;
	Variant max() const;

	const void *id() const;

	void set_typed(const ContainerTypeInfo &p_element_type);
	void set_typed(uint32_t p_type, const StringName &p_class_name, const Variant &p_script);

	bool is_typed() const;
	bool is_same_typed(const Array &p_other) const;
	bool is_same_instance(const Array &p_other) const { return shares_data_with(p_other); }
	bool shares_data_with(const Array &p_other) const;

	ContainerTypeInfo get_element_type() const;
	uint32_t get_typed_builtin() const;
	StringName get_typed_class_name() const;
	Variant get_typed_script() const;
	const ContainerTypeValidate &get_type_validator() const;

	void make_read_only();
	bool is_read_only() const;
	static Array new_read_only();

	Array(const Array &p_base, uint32_t p_type, const StringName &p_class_name, const Variant &p_script);
	Array(const Array &p_from);
	Array(std::initializer_list<Variant> p_init);
	Array();
	~Array();
};
