// Array: sharing, typing, read-only state, element operations, comparison,
// hashing, copying and assignment.

#include "core/variant/array.h"

#include "core/io/resource.h"

#include "core/math/random_pcg.h"
#include "core/object/object.h"
#include "core/object/ref_counted.h"
#include "core/templates/hashfuncs.h"
#include "core/variant/array_private.h"
#include "core/variant/variant_internal.h"

// Sharing.

void Array::_ref(const Array &p_from) const {
	ArrayPrivate *_fp = p_from._p;
	ERR_FAIL_NULL(_fp);
	if (_fp == _p) {
		return;
	}
	const bool success = _fp->refcount.ref();
	ERR_FAIL_COND(!success);
	_unref();
	_p = _fp;
}

void Array::_unref() const {
	if (!_p) {
		return;
	}
	if (_p->refcount.unref()) {
		_p->free_released = [](ReleasedContainer *p_block) {
			ArrayPrivate *block = static_cast<ArrayPrivate *>(p_block);
			if (block->read_only) {
				memdelete(block->read_only);
			}
			memdelete(block);
		};
		release_container(_p);
	}
	_p = nullptr;
}

Array::Array() {
	_p = memnew(ArrayPrivate);
}

Array::Array(const Array &p_from) {
	_p = nullptr;
	_ref(p_from);
}

Array::Array(std::initializer_list<Variant> p_init) {
	_p = memnew(ArrayPrivate);
	_p->array.resize(int64_t(p_init.size()));
	Variant *w = _p->array.ptrw();
	int64_t i = 0;
	for (const Variant &element : p_init) {
		w[i++] = element;
	}
}

Array::Array(const Array &p_base, uint32_t p_type, const StringName &p_class_name, const Variant &p_script) {
	_p = memnew(ArrayPrivate);
	set_typed(p_type, p_class_name, p_script);
	assign(p_base);
}

Array::~Array() {
	_unref();
}

void Array::operator=(const Array &p_array) {
	if (this == &p_array) {
		return;
	}
	_ref(p_array);
}

const void *Array::id() const {
	return _p;
}

bool Array::shares_data_with(const Array &p_other) const {
	return _p == p_other._p;
}

// Iteration and access.

Array::ConstIterator Array::begin() const {
	return ConstIterator(_p->array.ptr());
}

Array::ConstIterator Array::end() const {
	return ConstIterator(_p->array.ptr() + _p->array.size());
}

const Variant *Array::ptr() const {
	return _p->array.ptr();
}

int Array::size() const {
	return int(_p->array.size());
}

bool Array::is_empty() const {
	return _p->array.is_empty();
}

// Out-of-range access must never read or write outside the elements: it
// reports and answers with a Nil of its own.
static Variant &_out_of_range_slot() {
	static thread_local Variant slot;
	slot = Variant();
	return slot;
}

static const Variant &_nil_value() {
	static const Variant nil;
	return nil;
}

Variant &Array::operator[](int p_idx) {
	ERR_FAIL_INDEX_V(p_idx, int(_p->array.size()), _out_of_range_slot());
	if (unlikely(_p->read_only)) {
		*_p->read_only = _p->array[p_idx];
		return *_p->read_only;
	}
	return _p->array.write[p_idx];
}

const Variant &Array::operator[](int p_idx) const {
	ERR_FAIL_INDEX_V(p_idx, int(_p->array.size()), _nil_value());
	return _p->array[p_idx];
}

const Variant &Array::get(int p_idx) const {
	return operator[](p_idx);
}

void Array::set(int p_idx, const Variant &p_value) {
	ERR_FAIL_COND_MSG(_p->read_only, "Array is in read-only state.");
	Variant value = p_value;
	ERR_FAIL_COND(!_p->typed.validate(value, "set"));
	ERR_FAIL_INDEX(p_idx, int(_p->array.size()));
	_p->array.write[p_idx] = value;
}

// Typing and read-only state.

void Array::set_typed(const ContainerTypeInfo &p_element_type) {
	set_typed(p_element_type.builtin_type, p_element_type.class_name, p_element_type.script);
}

void Array::set_typed(uint32_t p_type, const StringName &p_class_name, const Variant &p_script) {
	ERR_FAIL_COND_MSG(_p->read_only, "Array is in read-only state.");
	ERR_FAIL_COND_MSG(_p->array.size() > 0, "Type can only be set when array is empty.");
	ERR_FAIL_COND_MSG(_p->refcount.get() > 1, "Type can only be set when array has no more than one user.");
	ERR_FAIL_COND_MSG(_p->typed.type != Variant::NIL, "Type can only be set once.");
	// An element type must be a real type: a tag beyond the last type would
	// later produce Variants with an invalid type.
	ERR_FAIL_COND_MSG(p_type >= Variant::VARIANT_MAX, vformat("Invalid element type %d.", (int64_t)p_type));
	ERR_FAIL_COND_MSG(p_class_name != StringName() && p_type != Variant::OBJECT, "Class names can only be set for type OBJECT");
	const Variant script_value = ContainerTypeValidate::script_from_variant(p_script);
	Ref<RefCounted> script(script_value);
	ERR_FAIL_COND_MSG(script.is_valid() && p_class_name == StringName(), "Script class can only be set together with base class name");

	_p->typed.type = Variant::Type(p_type);
	_p->typed.class_name = p_class_name;
	_p->typed.script = script_value;
	_p->typed.location = "TypedArray";
}

bool Array::is_typed() const {
	return _p->typed.type != Variant::NIL;
}

bool Array::is_same_typed(const Array &p_other) const {
	return _p->typed == p_other._p->typed;
}

ContainerTypeInfo Array::get_element_type() const {
	ContainerTypeInfo info;
	info.builtin_type = _p->typed.type;
	info.class_name = _p->typed.class_name;
	info.script = _p->typed.script;
	return info;
}

uint32_t Array::get_typed_builtin() const {
	return _p->typed.type;
}

StringName Array::get_typed_class_name() const {
	return _p->typed.class_name;
}

Variant Array::get_typed_script() const {
	Object *script = _p->typed.get_script_object();
	return Variant(script); // An object value, even when there is none.
}

const ContainerTypeValidate &Array::get_type_validator() const {
	return _p->typed;
}

void Array::make_read_only() {
	if (_p->read_only == nullptr) {
		_p->read_only = memnew(Variant);
	}
}

bool Array::is_read_only() const {
	return _p->read_only != nullptr;
}

Array Array::new_read_only() {
	Array array;
	array.make_read_only();
	return array;
}

// Element operations.

void Array::clear() {
	ERR_FAIL_COND_MSG(_p->read_only, "Array is in read-only state.");
	_p->array.clear();
}

void Array::push_back(const Variant &p_value) {
	ERR_FAIL_COND_MSG(_p->read_only, "Array is in read-only state.");
	Variant value = p_value;
	ERR_FAIL_COND(!_p->typed.validate(value, "push_back"));
	_p->array.push_back(std::move(value));
}

void Array::push_front(const Variant &p_value) {
	ERR_FAIL_COND_MSG(_p->read_only, "Array is in read-only state.");
	Variant value = p_value;
	ERR_FAIL_COND(!_p->typed.validate(value, "push_front"));
	_p->array.insert(0, std::move(value));
}

Error Array::insert(int p_pos, const Variant &p_value) {
	ERR_FAIL_COND_V_MSG(_p->read_only, ERR_LOCKED, "Array is in read-only state.");
	Variant value = p_value;
	ERR_FAIL_COND_V(!_p->typed.validate(value, "insert"), ERR_INVALID_PARAMETER);

	if (p_pos < 0) {
		p_pos += size(); // Counted from the end, once.
	}
	ERR_FAIL_INDEX_V_MSG(p_pos, _p->array.size() + 1, ERR_INVALID_PARAMETER, vformat("The calculated index %d is out of bounds (the array has %d elements). Leaving the array untouched.", p_pos, _p->array.size()));
	return _p->array.insert(p_pos, std::move(value));
}

Variant Array::pop_back() {
	ERR_FAIL_COND_V_MSG(_p->read_only, Variant(), "Array is in read-only state.");
	if (!_p->array.is_empty()) {
		const int64_t n = _p->array.size() - 1;
		const Variant ret = _p->array.get(n);
		_p->array.resize(n);
		return ret;
	}
	return Variant();
}

Variant Array::pop_front() {
	ERR_FAIL_COND_V_MSG(_p->read_only, Variant(), "Array is in read-only state.");
	if (!_p->array.is_empty()) {
		const Variant ret = _p->array.get(0);
		_p->array.remove_at(0);
		return ret;
	}
	return Variant();
}

Variant Array::pop_at(int p_pos) {
	ERR_FAIL_COND_V_MSG(_p->read_only, Variant(), "Array is in read-only state.");
	if (_p->array.is_empty()) {
		return Variant();
	}
	if (p_pos < 0) {
		p_pos += size();
	}
	ERR_FAIL_INDEX_V_MSG(p_pos, _p->array.size(), Variant(), vformat("The calculated index %s is out of bounds (the array has %s elements). Leaving the array untouched and returning `null`.", p_pos, _p->array.size()));
	const Variant ret = _p->array.get(p_pos);
	_p->array.remove_at(p_pos);
	return ret;
}

void Array::remove_at(int p_pos) {
	ERR_FAIL_COND_MSG(_p->read_only, "Array is in read-only state.");
	if (p_pos < 0) {
		p_pos += size();
	}
	ERR_FAIL_INDEX_MSG(p_pos, _p->array.size(), vformat("The calculated index %d is out of bounds (the array has %d elements). Leaving the array untouched.", p_pos, _p->array.size()));
	_p->array.remove_at(p_pos);
}

void Array::erase(const Variant &p_value) {
	ERR_FAIL_COND_MSG(_p->read_only, "Array is in read-only state.");
	Variant value = p_value;
	ERR_FAIL_COND(!_p->typed.validate(value, "erase"));
	for (int64_t i = 0; i < _p->array.size(); i++) {
		if (_p->array[i] == value) {
			_p->array.remove_at(i);
			return;
		}
	}
}

void Array::fill(const Variant &p_value) {
	ERR_FAIL_COND_MSG(_p->read_only, "Array is in read-only state.");
	Variant value = p_value;
	ERR_FAIL_COND(!_p->typed.validate(value, "fill"));
	const int64_t n = _p->array.size();
	if (n == 0) {
		return;
	}
	Variant *w = _p->array.ptrw();
	for (int64_t i = 0; i < n; i++) {
		w[i] = value;
	}
}

Error Array::resize(int p_new_size) {
	ERR_FAIL_COND_V_MSG(_p->read_only, ERR_LOCKED, "Array is in read-only state.");
	const Variant::Type variant_type = _p->typed.type;
	const int old_size = int(_p->array.size());
	const Error err = _p->array.resize(p_new_size);
	if (err == OK && variant_type != Variant::NIL && variant_type != Variant::OBJECT) {
		Variant *w = _p->array.ptrw();
		for (int i = old_size; i < p_new_size; i++) {
			VariantInternal::initialize(&w[i], variant_type);
		}
	}
	return err;
}

Error Array::reserve(int p_new_size) {
	ERR_FAIL_COND_V_MSG(_p->read_only, ERR_LOCKED, "Array is in read-only state.");
	return _p->array.reserve(p_new_size);
}

Variant Array::front() const {
	ERR_FAIL_COND_V_MSG(_p->array.is_empty(), Variant(), "Can't take value from empty array.");
	return _p->array[0];
}

Variant Array::back() const {
	ERR_FAIL_COND_V_MSG(_p->array.is_empty(), Variant(), "Can't take value from empty array.");
	return _p->array[_p->array.size() - 1];
}

Variant Array::pick_random() const {
	ERR_FAIL_COND_V_MSG(_p->array.is_empty(), Variant(), "Can't take value from empty array.");
	return _p->array[int64_t(uint64_t(Math::rand()) % uint64_t(_p->array.size()))];
}

// Search. Matching: semantic equality, plus String and StringName with the
// same text.

int Array::find(const Variant &p_value, int p_from) const {
	if (_p->array.is_empty()) {
		return -1;
	}
	Variant value = p_value;
	ERR_FAIL_COND_V(!_p->typed.validate(value, "find"), -1);
	if (p_from < 0) {
		return -1;
	}
	const int n = size();
	for (int i = p_from; i < n; i++) {
		if (StringLikeVariantComparator::compare(_p->array[i], value)) {
			return i;
		}
	}
	return -1;
}

int Array::rfind(const Variant &p_value, int p_from) const {
	if (_p->array.is_empty()) {
		return -1;
	}
	Variant value = p_value;
	ERR_FAIL_COND_V(!_p->typed.validate(value, "rfind"), -1);
	const int n = size();
	if (p_from < 0) {
		p_from = n + p_from;
	}
	if (p_from < 0 || p_from >= n) {
		p_from = n - 1;
	}
	for (int i = p_from; i >= 0; i--) {
		if (StringLikeVariantComparator::compare(_p->array[i], value)) {
			return i;
		}
	}
	return -1;
}

int Array::count(const Variant &p_value) const {
	Variant value = p_value;
	ERR_FAIL_COND_V(!_p->typed.validate(value, "count"), 0);
	int amount = 0;
	for (int64_t i = 0; i < _p->array.size(); i++) {
		if (StringLikeVariantComparator::compare(_p->array[i], value)) {
			amount++;
		}
	}
	return amount;
}

bool Array::has(const Variant &p_value) const {
	Variant value = p_value;
	ERR_FAIL_COND_V(!_p->typed.validate(value, "use 'has'"), false);
	if (_p->array.is_empty()) {
		return false;
	}
	return find(value, 0) != -1;
}

// Reordering.

void Array::shuffle() {
	ERR_FAIL_COND_MSG(_p->read_only, "Array is in read-only state.");
	const int n = size();
	if (n < 2) {
		return;
	}
	Variant *data = _p->array.ptrw();
	for (int i = n - 1; i >= 1; i--) {
		const int j = int(Math::rand() % uint32_t(i + 1));
		SWAP(data[i], data[j]);
	}
}

void Array::reverse() {
	ERR_FAIL_COND_MSG(_p->read_only, "Array is in read-only state.");
	const int n = size();
	if (n < 2) {
		return;
	}
	Variant *data = _p->array.ptrw();
	for (int i = 0; i < n / 2; i++) {
		SWAP(data[i], data[n - 1 - i]);
	}
}

// Smallest and largest by the operator table's order; NIL when two elements
// cannot be compared.

static Variant _array_extreme(const Vector<Variant> &p_array, Variant::Operator p_op) {
	if (p_array.is_empty()) {
		return Variant();
	}
	int64_t best = 0;
	for (int64_t i = 1; i < p_array.size(); i++) {
		bool valid;
		Variant result;
		Variant::evaluate(p_op, p_array[i], p_array[best], result, valid);
		if (!valid) {
			return Variant();
		}
		if (result.booleanize()) {
			best = i;
		}
	}
	return p_array[best];
}

Variant Array::min() const {
	return _array_extreme(_p->array, Variant::OP_LESS);
}

Variant Array::max() const {
	return _array_extreme(_p->array, Variant::OP_GREATER);
}

// Comparison and hashing.

bool Array::recursive_equal(const Array &p_array, int p_recursion_count) const {
	if (_p == p_array._p) {
		return true;
	}
	const Vector<Variant> &a1 = _p->array;
	const Vector<Variant> &a2 = p_array._p->array;
	const int64_t size = a1.size();
	if (size != a2.size()) {
		return false;
	}
	if (unlikely(p_recursion_count > 100)) {
		ERR_FAIL_V_MSG(true, "Max recursion reached");
	}
	p_recursion_count++;
	for (int64_t i = 0; i < size; i++) {
		if (!a1[i].hash_compare(a2[i], p_recursion_count, false)) {
			return false;
		}
	}
	return true;
}

bool Array::operator==(const Array &p_array) const {
	return recursive_equal(p_array, 0);
}

bool Array::operator!=(const Array &p_array) const {
	return !recursive_equal(p_array, 0);
}

namespace {

enum class OrderResult {
	LESS,
	GREATER,
	NEITHER, // Neither element is less than the other: the scan moves on.
	ABORTED, // The depth limit was hit: the whole ordering answers false.
};

OrderResult order_arrays(const Array &p_a, const Array &p_b, int p_depth);

// One three-way step of the lexicographic scan. Leaves ask "a < b" and, only
// when that fails, "b < a", exactly the two questions the scan is defined by;
// nested Arrays are compared once, in both directions at the same time.
// Reusing one answer for both directions relies on every leaf less-than being
// asymmetric (never both a < b and b < a), which holds for every type in the
// operator table (NaN and types without a less-than answer false both ways).
OrderResult order_elements(const Variant &p_a, const Variant &p_b, int p_depth) {
	if (p_a.get_type() == Variant::ARRAY && p_b.get_type() == Variant::ARRAY) {
		return order_arrays(*VariantInternal::get_array(&p_a), *VariantInternal::get_array(&p_b), p_depth);
	}
	if (p_a < p_b) {
		return OrderResult::LESS;
	}
	if (p_b < p_a) {
		return OrderResult::GREATER;
	}
	return OrderResult::NEITHER;
}

// Comparing each level once keeps equal nested Arrays linear in their size
// (asking a < b and then b < a at every level doubles the work per level),
// and the depth limit stops Arrays that contain themselves.
OrderResult order_arrays(const Array &p_a, const Array &p_b, int p_depth) {
	if (p_a.id() == p_b.id()) {
		return OrderResult::NEITHER; // Nothing is less than itself.
	}
	if (unlikely(p_depth > 100)) {
		ERR_FAIL_V_MSG(OrderResult::ABORTED, "Max recursion reached");
	}
	const int a_len = p_a.size();
	const int b_len = p_b.size();
	const int min_cmp = MIN(a_len, b_len);
	for (int i = 0; i < min_cmp; i++) {
		const OrderResult r = order_elements(p_a[i], p_b[i], p_depth + 1);
		if (r != OrderResult::NEITHER) {
			return r;
		}
	}
	if (a_len < b_len) {
		return OrderResult::LESS;
	}
	return a_len > b_len ? OrderResult::GREATER : OrderResult::NEITHER;
}

} // namespace

bool Array::operator<(const Array &p_array) const {
	return order_arrays(*this, p_array, 0) == OrderResult::LESS;
}

bool Array::operator<=(const Array &p_array) const {
	return !operator>(p_array);
}

bool Array::operator>(const Array &p_array) const {
	return p_array < *this;
}

bool Array::operator>=(const Array &p_array) const {
	return !operator<(p_array);
}

uint32_t Array::hash() const {
	return recursive_hash(0);
}

uint32_t Array::recursive_hash(int p_recursion_count) const {
	if (unlikely(p_recursion_count > 100)) {
		ERR_FAIL_V_MSG(0, "Max recursion reached");
	}
	uint32_t h = hash_murmur3_one_32(Variant::ARRAY);
	p_recursion_count++;
	for (int64_t i = 0; i < _p->array.size(); i++) {
		h = hash_murmur3_one_32(_p->array[i].recursive_hash(p_recursion_count), h);
	}
	return hash_fmix32(h);
}

// Copies and assignment.

Array Array::duplicate(bool p_deep) const {
	return recursive_duplicate(p_deep, 0);
}

Array Array::recursive_duplicate(bool p_deep, int p_recursion_count) const {
	return recursive_duplicate(p_deep, 0, p_recursion_count);
}

Array Array::recursive_duplicate(bool p_deep, int p_deep_subresources_mode, int p_recursion_count) const {
	Array new_arr;
	new_arr._p->typed = _p->typed;

	if (p_recursion_count > 100) {
		ERR_FAIL_V_MSG(new_arr, "Max recursion reached");
	}

	if (p_deep) {
		const bool outermost = p_recursion_count == 0;
		p_recursion_count++;
		const int element_count = size();
		new_arr.resize(element_count);
		Variant *w = new_arr._p->array.ptrw();
		for (int i = 0; i < element_count; i++) {
			w[i] = _p->array[i].recursive_duplicate(true, p_deep_subresources_mode, p_recursion_count);
		}
		if (outermost) {
			// Every resource met inside shared one copy context.
			Resource::end_variant_duplication();
		}
	} else {
		new_arr._p->array = _p->array;
	}
	return new_arr;
}

void Array::assign(const Array &p_array) {
	const ContainerTypeValidate &typed = _p->typed;
	const ContainerTypeValidate &source_typed = p_array._p->typed;

	if (typed == source_typed || typed.type == Variant::NIL || (source_typed.type == Variant::OBJECT && typed.accepts_all_of(source_typed))) {
		// Same or compatible types: share the buffer.
		_p->array = p_array._p->array;
		return;
	}

	const Variant *source = p_array._p->array.ptr();
	const int size = p_array._p->array.size();

	if ((source_typed.type == Variant::NIL && typed.type == Variant::OBJECT) || (source_typed.type == Variant::OBJECT && source_typed.accepts_all_of(typed))) {
		// Only objects, or nulls, may pass: check each one.
		for (int i = 0; i < size; i++) {
			const Variant &element = source[i];
			if (element.get_type() != Variant::NIL && (element.get_type() != Variant::OBJECT || !typed.validate_object(element, "assign"))) {
				ERR_FAIL_MSG(vformat("Unable to convert array index %d from \"%s\" to \"%s\".", i, Variant::get_type_name(element.get_type()), Variant::get_type_name(typed.type)));
			}
		}
		_p->array = p_array._p->array;
		return;
	}
	if (typed.type == Variant::OBJECT || source_typed.type == Variant::OBJECT) {
		ERR_FAIL_MSG(vformat("Cannot assign contents of \"Array[%s]\" to \"Array[%s]\".", Variant::get_type_name(source_typed.type), Variant::get_type_name(typed.type)));
	}

	Vector<Variant> array;
	array.resize(size);
	Variant *data = array.ptrw();

	if (source_typed.type == Variant::NIL && typed.type != Variant::OBJECT) {
		// From an untyped array: copy, or convert each element.
		for (int i = 0; i < size; i++) {
			const Variant *value = source + i;
			if (value->get_type() == typed.type) {
				data[i] = *value;
				continue;
			}
			if (!Variant::can_convert_strict(value->get_type(), typed.type)) {
				ERR_FAIL_MSG(vformat("Unable to convert array index %d from \"%s\" to \"%s\".", i, Variant::get_type_name(value->get_type()), Variant::get_type_name(typed.type)));
			}
			Callable::CallError ce;
			Variant::construct(typed.type, data[i], &value, 1, ce);
			ERR_FAIL_COND_MSG(ce.error, vformat("Unable to convert array index %d from \"%s\" to \"%s\".", i, Variant::get_type_name(value->get_type()), Variant::get_type_name(typed.type)));
		}
	} else if (Variant::can_convert_strict(source_typed.type, typed.type)) {
		// Between convertible element types: convert each element.
		for (int i = 0; i < size; i++) {
			const Variant *value = source + i;
			Callable::CallError ce;
			Variant::construct(typed.type, data[i], &value, 1, ce);
			ERR_FAIL_COND_MSG(ce.error, vformat("Unable to convert array index %d from \"%s\" to \"%s\".", i, Variant::get_type_name(value->get_type()), Variant::get_type_name(typed.type)));
		}
	} else {
		ERR_FAIL_MSG(vformat("Cannot assign contents of \"Array[%s]\" to \"Array[%s]\".", Variant::get_type_name(source_typed.type), Variant::get_type_name(typed.type)));
	}

	_p->array = array;
}

void Array::append_array(const Array &p_array) {
	ERR_FAIL_COND_MSG(_p->read_only, "Array is in read-only state.");

	if (!is_typed() || _p->typed.accepts_all_of(p_array._p->typed)) {
		_p->array.append_array(p_array._p->array);
		return;
	}

	Vector<Variant> validated_array = p_array._p->array;
	Variant *write = validated_array.ptrw();
	for (int i = 0; i < int(validated_array.size()); ++i) {
		ERR_FAIL_COND(!_p->typed.validate(write[i], "append_array"));
	}
	_p->array.append_array(validated_array);
}
