// The evaluator of Expression: a recursive walk over the parsed tree. Every
// value is a Variant and every operation is delegated to Variant, the utility
// functions and the object model. The parser bounds the tree's depth, which
// bounds this recursion.

#include "core/math/expression.h"

#include "core/error/error_macros.h"
#include "core/object/object.h"
#include "core/templates/local_vector.h"
#include "core/variant/dictionary.h"

namespace {

// Evaluates a list of argument nodes into values and pointers to them.
struct ArgumentValues {
	LocalVector<Variant> values;
	LocalVector<const Variant *> pointers;
};

} // namespace

static bool evaluate_arguments(Expression *p_self, const Array &p_inputs, Object *p_instance, const Vector<Expression::ENode *> &p_nodes, ArgumentValues &r_args, bool p_const_calls_only, String &r_error_str) {
	r_args.values.resize(p_nodes.size());
	r_args.pointers.resize(p_nodes.size());
	for (int i = 0; i < p_nodes.size(); i++) {
		if (p_self->execute_node(p_inputs, p_instance, p_nodes[i], r_args.values[i], p_const_calls_only, r_error_str)) {
			return false;
		}
		r_args.pointers[i] = &r_args.values[i];
	}
	return true;
}

bool Expression::execute_node(const Array &p_inputs, Object *p_instance, const ENode *p_node, Variant &r_ret, bool p_const_calls_only, String &r_error_str) {
	switch (p_node->type) {
		case ENode::TYPE_INPUT: {
			const int index = static_cast<const InputNode *>(p_node)->index;
			if (index < 0 || index >= p_inputs.size()) {
				r_error_str = vformat("Invalid input %d (not passed) in expression", index);
				return true;
			}
			r_ret = p_inputs[index];
		} break;
		case ENode::TYPE_CONSTANT:
			r_ret = static_cast<const ConstantNode *>(p_node)->value;
			break;
		case ENode::TYPE_SELF:
			if (!p_instance) {
				r_error_str = "self can't be used because instance is null (not passed)";
				return true;
			}
			r_ret = Variant(p_instance);
			break;
		case ENode::TYPE_OPERATOR: {
			const OperatorNode *op = static_cast<const OperatorNode *>(p_node);
			Variant a;
			if (execute_node(p_inputs, p_instance, op->operands[0], a, p_const_calls_only, r_error_str)) {
				return true;
			}
			Variant b;
			if (op->operands[1] && execute_node(p_inputs, p_instance, op->operands[1], b, p_const_calls_only, r_error_str)) {
				return true;
			}
			bool valid = true;
			Variant::evaluate(op->op, a, b, r_ret, valid);
			if (!valid) {
				r_error_str = vformat("Invalid operands to operator %s, %s and %s.", Variant::get_operator_name(op->op), Variant::get_type_name(a.get_type()), Variant::get_type_name(b.get_type()));
				return true;
			}
		} break;
		case ENode::TYPE_INDEX: {
			const IndexNode *index = static_cast<const IndexNode *>(p_node);
			Variant base;
			if (execute_node(p_inputs, p_instance, index->base, base, p_const_calls_only, r_error_str)) {
				return true;
			}
			Variant key;
			if (execute_node(p_inputs, p_instance, index->index, key, p_const_calls_only, r_error_str)) {
				return true;
			}
			bool valid = false;
			r_ret = base.get(key, &valid);
			if (!valid) {
				r_error_str = vformat("Invalid index of type %s for base type %s", Variant::get_type_name(key.get_type()), Variant::get_type_name(base.get_type()));
				return true;
			}
		} break;
		case ENode::TYPE_NAMED_INDEX: {
			const NamedIndexNode *index = static_cast<const NamedIndexNode *>(p_node);
			Variant base;
			if (execute_node(p_inputs, p_instance, index->base, base, p_const_calls_only, r_error_str)) {
				return true;
			}
			bool valid = false;
			r_ret = base.get_named(index->name, valid);
			if (!valid) {
				r_error_str = vformat("Invalid named index '%s' for base type %s", String(index->name), Variant::get_type_name(base.get_type()));
				return true;
			}
		} break;
		case ENode::TYPE_ARRAY: {
			const ArrayNode *array = static_cast<const ArrayNode *>(p_node);
			Array arr;
			arr.resize(array->elements.size());
			for (int i = 0; i < array->elements.size(); i++) {
				Variant value;
				if (execute_node(p_inputs, p_instance, array->elements[i], value, p_const_calls_only, r_error_str)) {
					return true;
				}
				arr[i] = value;
			}
			r_ret = arr;
		} break;
		case ENode::TYPE_DICTIONARY: {
			const DictionaryNode *dictionary = static_cast<const DictionaryNode *>(p_node);
			Dictionary d;
			for (int i = 0; i + 1 < dictionary->entries.size(); i += 2) {
				Variant key;
				if (execute_node(p_inputs, p_instance, dictionary->entries[i], key, p_const_calls_only, r_error_str)) {
					return true;
				}
				Variant value;
				if (execute_node(p_inputs, p_instance, dictionary->entries[i + 1], value, p_const_calls_only, r_error_str)) {
					return true;
				}
				d[key] = value;
			}
			r_ret = d;
		} break;
		case ENode::TYPE_CONSTRUCTOR: {
			const ConstructorNode *constructor = static_cast<const ConstructorNode *>(p_node);
			ArgumentValues args;
			if (!evaluate_arguments(this, p_inputs, p_instance, constructor->arguments, args, p_const_calls_only, r_error_str)) {
				return true;
			}
			Callable::CallError ce;
			Variant::construct(constructor->data_type, r_ret, args.pointers.ptr(), int(args.pointers.size()), ce);
			if (ce.error != Callable::CallError::CALL_OK) {
				r_error_str = vformat("Invalid arguments to construct '%s'", Variant::get_type_name(constructor->data_type));
				return true;
			}
		} break;
		case ENode::TYPE_BUILTIN_FUNC: {
			const BuiltinFuncNode *bifunc = static_cast<const BuiltinFuncNode *>(p_node);
			ArgumentValues args;
			if (!evaluate_arguments(this, p_inputs, p_instance, bifunc->arguments, args, p_const_calls_only, r_error_str)) {
				return true;
			}
			Callable::CallError ce;
			Variant::call_utility_function(bifunc->func, &r_ret, args.pointers.ptr(), int(args.pointers.size()), ce);
			if (ce.error != Callable::CallError::CALL_OK) {
				r_error_str = "Builtin call failed: " + Variant::get_call_error_text(bifunc->func, args.pointers.ptr(), int(args.pointers.size()), ce);
				return true;
			}
		} break;
		case ENode::TYPE_CALL: {
			const CallNode *call = static_cast<const CallNode *>(p_node);
			Variant base;
			if (execute_node(p_inputs, p_instance, call->base, base, p_const_calls_only, r_error_str)) {
				return true;
			}
			ArgumentValues args;
			if (!evaluate_arguments(this, p_inputs, p_instance, call->arguments, args, p_const_calls_only, r_error_str)) {
				return true;
			}
			Callable::CallError ce;
			if (p_const_calls_only) {
				base.callp_const(call->method, args.pointers.ptr(), int(args.pointers.size()), r_ret, ce);
			} else {
				base.callp(call->method, args.pointers.ptr(), int(args.pointers.size()), r_ret, ce);
			}
			if (ce.error != Callable::CallError::CALL_OK) {
				r_error_str = vformat("On call to '%s':", String(call->method));
				return true;
			}
		} break;
	}
	return false;
}

Variant Expression::execute(const Array &p_inputs, Object *p_base, bool p_show_error, bool p_const_calls_only) {
	ERR_FAIL_COND_V_MSG(error_set, Variant(), vformat("There was previously a parse error: %s.", error_text));

	execution_failed = false;
	Variant output;
	String error_txt;
	const bool failed = execute_node(p_inputs, p_base, root, output, p_const_calls_only, error_txt);
	if (failed) {
		execution_failed = true;
		error_text = error_txt;
		ERR_FAIL_COND_V_MSG(p_show_error, Variant(), error_text);
	}
	return output;
}
