#pragma once

// Building blocks of the operator table: one evaluator triple (full,
// validated, pointer) per supported (operator, left type, right type).

#include "core/variant/variant.h"
#include "core/variant/variant_internal.h"

// Bare value of a table operand in the pointer form.
template <typename T>
struct OpValue {
	static _FORCE_INLINE_ const T &get(const Variant *p_variant) { return *VariantInternal::get<T>(p_variant); }
	static _FORCE_INLINE_ const T &get_ptr(const void *p_ptr) { return *static_cast<const T *>(p_ptr); }
};

// NIL operands carry no value.
template <>
struct OpValue<VariantNil> {
	static _FORCE_INLINE_ VariantNil get(const Variant *) { return VariantNil(); }
	static _FORCE_INLINE_ VariantNil get_ptr(const void *) { return VariantNil(); }
};

// OBJECT operands: the full and validated forms see the live object (null
// once freed); the pointer form sees the bare pointer.
template <>
struct OpValue<Object *> {
	static _FORCE_INLINE_ Object *get(const Variant *p_variant) { return p_variant->get_validated_object(); }
	static _FORCE_INLINE_ Object *get_ptr(const void *p_ptr) { return *static_cast<Object *const *>(p_ptr); }
};

template <typename T>
struct OpResultType {
	static constexpr Variant::Type TYPE = GetTypeInfo<T>::VARIANT_TYPE;
};

// Operations that may fail (zero divisors) answer through this record.
struct OpStatus {
	const char *error = nullptr;
	// The validated and pointer forms report this text instead, when set.
	const char *report = nullptr;
};

// The generic evaluator triple around one operation F(a, b, status) -> R.
template <typename R, typename A, typename B, R (*F)(const A &, const B &, OpStatus &)>
struct OperatorEvaluator {
	static void evaluate(const Variant &p_left, const Variant &p_right, Variant *r_ret, bool &r_valid) {
		OpStatus status;
		R result = F(OpValue<A>::get(&p_left), OpValue<B>::get(&p_right), status);
		if (unlikely(status.error)) {
			*r_ret = Variant(String(status.error));
			r_valid = false;
			return;
		}
		*r_ret = Variant(result);
		r_valid = true;
	}
	static void validated_evaluate(const Variant *p_left, const Variant *p_right, Variant *r_ret) {
		OpStatus status;
		R result = F(OpValue<A>::get(p_left), OpValue<B>::get(p_right), status);
		if (unlikely(status.error)) {
			// No validity flag here: report, and keep a defined result.
			ERR_PRINT(status.report ? status.report : status.error);
		}
		if constexpr (OpResultType<R>::TYPE >= Variant::PACKED_BYTE_ARRAY) {
			// A packed holder may be shared with other values: never write
			// through it, take a new one.
			*r_ret = Variant(result);
		} else {
			*VariantInternal::get<R>(r_ret) = result;
		}
	}
	static void ptr_evaluate(const void *p_left, const void *p_right, void *r_ret) {
		OpStatus status;
		R result = F(OpValue<A>::get_ptr(p_left), OpValue<B>::get_ptr(p_right), status);
		if (unlikely(status.error)) {
			ERR_PRINT(status.report ? status.report : status.error);
		}
		*static_cast<R *>(r_ret) = result;
	}
	static Variant::Type get_return_type() { return OpResultType<R>::TYPE; }
};

void variant_register_operator(Variant::Operator p_op, Variant::Type p_left, Variant::Type p_right, Variant::Type p_return, Variant::OperatorEvaluator p_eval, Variant::ValidatedOperatorEvaluator p_validated, Variant::PTROperatorEvaluator p_ptr);

template <typename Eval>
void register_op(Variant::Operator p_op, Variant::Type p_left, Variant::Type p_right) {
	variant_register_operator(p_op, p_left, p_right, Eval::get_return_type(), &Eval::evaluate, &Eval::validated_evaluate, &Eval::ptr_evaluate);
}

// Registration steps, one unit each.
void register_comparison_operators();
void register_arithmetic_operators();
void register_logic_operators();
void register_containment_operators();
void register_string_format_operators();
