// Array operations driven by an order or a Callable: sorting, binary search,
// map, filter, reduce, any, all, the custom searches and slicing.
//
// A Callable may change the Array while it runs. Elements are therefore
// handed to it as private copies, loops re-check the current size before
// every step, and the custom sort works on a private copy of the elements
// that is stored back once sorted: nothing ever reads or writes storage the
// Array no longer holds.

#include "core/templates/sort_array.h"
#include "core/variant/array.h"
#include "core/variant/array_private.h"
#include "core/variant/variant_internal.h"

namespace {

struct VariantLess {
	_FORCE_INLINE_ bool operator()(const Variant &p_l, const Variant &p_r) const {
		// Numbers and texts compare directly, exactly as their "<" entries in
		// the operator table do; everything else goes through the table.
		const Variant::Type lt = p_l.get_type();
		const Variant::Type rt = p_r.get_type();
		if (lt == Variant::INT) {
			if (rt == Variant::INT) {
				return *VariantInternal::get_int(&p_l) < *VariantInternal::get_int(&p_r);
			}
			if (rt == Variant::FLOAT) {
				return double(*VariantInternal::get_int(&p_l)) < *VariantInternal::get_float(&p_r);
			}
		} else if (lt == Variant::FLOAT) {
			if (rt == Variant::FLOAT) {
				return *VariantInternal::get_float(&p_l) < *VariantInternal::get_float(&p_r);
			}
			if (rt == Variant::INT) {
				return *VariantInternal::get_float(&p_l) < double(*VariantInternal::get_int(&p_r));
			}
		} else if (lt == Variant::STRING && rt == Variant::STRING) {
			return *VariantInternal::get_string(&p_l) < *VariantInternal::get_string(&p_r);
		}
		return evaluate_less(p_l, p_r);
	}

	static bool evaluate_less(const Variant &p_l, const Variant &p_r) {
		bool valid = false;
		Variant res;
		Variant::evaluate(Variant::OP_LESS, p_l, p_r, res, valid);
		return valid && res.booleanize();
	}
};

// Calls p_callable with copies of the arguments.
bool call_with(const Callable &p_callable, const Variant **p_args, int p_argcount, Variant &r_ret, Callable::CallError &r_ce) {
	r_ce = Callable::CallError();
	p_callable.callp(p_args, p_argcount, r_ret, r_ce);
	return r_ce.error == Callable::CallError::CALL_OK;
}

} // namespace

bool CallableComparator::operator()(const Variant &p_l, const Variant &p_r) const {
	const Variant *args[2] = { &p_l, &p_r };
	Callable::CallError err;
	Variant res;
	func->callp(args, 2, res, err);
	ERR_FAIL_COND_V_MSG(err.error != Callable::CallError::CALL_OK, false, "Error calling compare method: " + Variant::get_callable_error_text(*func, args, 2, err));
	return res.booleanize();
}

void Array::sort() {
	ERR_FAIL_COND_MSG(_p->read_only, "Array is in read-only state.");
	if (_p->array.is_empty()) {
		return;
	}
	SortArray<Variant, VariantLess> sorter;
	sorter.sort(_p->array.ptrw(), _p->array.size());
}

void Array::sort_custom(const Callable &p_callable) {
	ERR_FAIL_COND_MSG(_p->read_only, "Array is in read-only state.");
	if (_p->array.is_empty()) {
		return;
	}
	// The comparator may change this Array: sort a private copy that it
	// cannot reach, then store the result.
	Vector<Variant> elements = _p->array;
	Variant *data = elements.ptrw();
	const int64_t count = elements.size();
	SortArray<Variant, CallableComparator, true> sorter;
	sorter.compare.func = &p_callable;
	sorter.sort(data, count);
	if (likely(!_p->read_only)) {
		_p->array = elements;
	}
}

int Array::bsearch(const Variant &p_value, bool p_before) const {
	Variant value = p_value;
	ERR_FAIL_COND_V(!_p->typed.validate(value, "binary search"), -1);
	const VariantLess less;
	const Variant *data = _p->array.ptr();
	int lo = 0;
	int hi = size();
	if (p_before) {
		while (lo < hi) {
			const int mid = (lo + hi) / 2;
			if (less(data[mid], value)) {
				lo = mid + 1;
			} else {
				hi = mid;
			}
		}
	} else {
		while (lo < hi) {
			const int mid = (lo + hi) / 2;
			if (less(value, data[mid])) {
				hi = mid;
			} else {
				lo = mid + 1;
			}
		}
	}
	return lo;
}

int Array::bsearch_custom(const Variant &p_value, const Callable &p_callable, bool p_before) const {
	Variant value = p_value;
	ERR_FAIL_COND_V(!_p->typed.validate(value, "custom binary search"), -1);
	// A snapshot of the elements: the comparator may change the Array, and
	// the snapshot keeps the searched elements alive and in place.
	const Vector<Variant> elements = _p->array;
	const Variant *data = elements.ptr();
	CallableComparator less;
	less.func = &p_callable;
	int lo = 0;
	int hi = int(elements.size());
	if (p_before) {
		while (lo < hi) {
			const int mid = (lo + hi) / 2;
			if (less(data[mid], value)) {
				lo = mid + 1;
			} else {
				hi = mid;
			}
		}
	} else {
		while (lo < hi) {
			const int mid = (lo + hi) / 2;
			if (less(value, data[mid])) {
				hi = mid;
			} else {
				lo = mid + 1;
			}
		}
	}
	return lo;
}

Array Array::filter(const Callable &p_callable) const {
	Array new_arr;
	new_arr.resize(size());
	new_arr._p->typed = _p->typed;
	int accepted_count = 0;

	for (int i = 0; i < size() && i < new_arr.size(); i++) {
		const Variant element = _p->array[i];
		const Variant *argptrs[1] = { &element };
		Variant result;
		Callable::CallError ce;
		if (!call_with(p_callable, argptrs, 1, result, ce)) {
			ERR_FAIL_V_MSG(Array(), vformat("Error calling method from 'filter': %s.", Variant::get_callable_error_text(p_callable, argptrs, 1, ce)));
		}
		if (result.booleanize()) {
			new_arr._p->array.write[accepted_count] = element;
			accepted_count++;
		}
	}

	new_arr.resize(accepted_count);
	return new_arr;
}

Array Array::map(const Callable &p_callable) const {
	Array new_arr;
	new_arr.resize(size());

	for (int i = 0; i < size() && i < new_arr.size(); i++) {
		const Variant element = _p->array[i];
		const Variant *argptrs[1] = { &element };
		Callable::CallError ce;
		Variant result;
		if (!call_with(p_callable, argptrs, 1, result, ce)) {
			ERR_FAIL_V_MSG(Array(), vformat("Error calling method from 'map': %s.", Variant::get_callable_error_text(p_callable, argptrs, 1, ce)));
		}
		new_arr._p->array.write[i] = result;
	}
	return new_arr;
}

Variant Array::reduce(const Callable &p_callable, const Variant &p_accum) const {
	int start = 0;
	Variant ret = p_accum;
	if (ret == Variant() && size() > 0) {
		ret = _p->array[0];
		start = 1;
	}

	for (int i = start; i < size(); i++) {
		const Variant element = _p->array[i];
		const Variant accum = ret;
		const Variant *argptrs[2] = { &accum, &element };
		Callable::CallError ce;
		Variant result;
		if (!call_with(p_callable, argptrs, 2, result, ce)) {
			ERR_FAIL_V_MSG(Variant(), vformat("Error calling method from 'reduce': %s.", Variant::get_callable_error_text(p_callable, argptrs, 2, ce)));
		}
		ret = result;
	}
	return ret;
}

bool Array::any(const Callable &p_callable) const {
	for (int i = 0; i < size(); i++) {
		const Variant element = _p->array[i];
		const Variant *argptrs[1] = { &element };
		Callable::CallError ce;
		Variant result;
		if (!call_with(p_callable, argptrs, 1, result, ce)) {
			ERR_FAIL_V_MSG(false, vformat("Error calling method from 'any': %s.", Variant::get_callable_error_text(p_callable, argptrs, 1, ce)));
		}
		if (result.booleanize()) {
			return true;
		}
	}
	return false;
}

bool Array::all(const Callable &p_callable) const {
	for (int i = 0; i < size(); i++) {
		const Variant element = _p->array[i];
		const Variant *argptrs[1] = { &element };
		Callable::CallError ce;
		Variant result;
		if (!call_with(p_callable, argptrs, 1, result, ce)) {
			ERR_FAIL_V_MSG(false, vformat("Error calling method from 'all': %s.", Variant::get_callable_error_text(p_callable, argptrs, 1, ce)));
		}
		if (!result.booleanize()) {
			return false;
		}
	}
	return true;
}

int Array::find_custom(const Callable &p_callable, int p_from) const {
	int ret = -1;
	if (p_from < 0 || size() == 0 || p_from >= size()) {
		return ret;
	}
	for (int i = p_from; i < size(); i++) {
		const Variant element = _p->array[i];
		const Variant *argptrs[1] = { &element };
		Callable::CallError ce;
		Variant res;
		if (!call_with(p_callable, argptrs, 1, res, ce)) {
			ERR_FAIL_V_MSG(ret, vformat("Error calling method from 'find_custom': %s.", Variant::get_callable_error_text(p_callable, argptrs, 1, ce)));
		}
		ERR_FAIL_COND_V_MSG(res.get_type() != Variant::Type::BOOL, ret, "Error on method from 'find_custom': Return type of callable must be boolean.");
		if (res.operator bool()) {
			return i;
		}
	}
	return ret;
}

int Array::rfind_custom(const Callable &p_callable, int p_from) const {
	if (_p->array.is_empty()) {
		return -1;
	}
	if (p_from < 0) {
		p_from = size() + p_from;
	}
	if (p_from < 0 || p_from >= size()) {
		p_from = size() - 1;
	}
	for (int i = p_from; i >= 0; i--) {
		// The Callable may have shrunk the Array: never look past its end.
		if (i >= size()) {
			i = size();
			continue;
		}
		const Variant element = _p->array[i];
		const Variant *argptrs[1] = { &element };
		Callable::CallError ce;
		Variant res;
		if (!call_with(p_callable, argptrs, 1, res, ce)) {
			ERR_FAIL_V_MSG(-1, vformat("Error calling method from 'rfind_custom': %s.", Variant::get_callable_error_text(p_callable, argptrs, 1, ce)));
		}
		ERR_FAIL_COND_V_MSG(res.get_type() != Variant::Type::BOOL, -1, "Error on method from 'rfind_custom': Return type of callable must be boolean.");
		if (res.operator bool()) {
			return i;
		}
	}
	return -1;
}

Array Array::slice(int p_begin, int p_end, int p_step, bool p_deep) const {
	Array result;
	result._p->typed = _p->typed;

	ERR_FAIL_COND_V_MSG(p_step == 0, result, "Slice step cannot be zero.");

	const int s = size();
	if (s == 0 || (p_begin < -s && p_step < 0) || (p_begin >= s && p_step > 0)) {
		return result;
	}

	int begin = CLAMP(p_begin, -s, s - 1);
	if (begin < 0) {
		begin += s;
	}
	int end = CLAMP(p_end, -s - 1, s);
	if (end < 0) {
		end += s;
	}

	ERR_FAIL_COND_V_MSG(p_step > 0 && begin > end, result, "Slice step is positive, but bounds are decreasing.");
	ERR_FAIL_COND_V_MSG(p_step < 0 && begin < end, result, "Slice step is negative, but bounds are increasing.");

	const int result_size = (end - begin) / p_step + (((end - begin) % p_step != 0) ? 1 : 0);
	result.resize(result_size);

	for (int src_idx = begin, dest_idx = 0; dest_idx < result_size; ++dest_idx) {
		result._p->array.write[dest_idx] = p_deep ? get(src_idx).duplicate(true) : get(src_idx);
		src_idx += p_step;
	}
	return result;
}
