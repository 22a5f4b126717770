// The bytecode interpreter: entry (argument checks and conversion, the frame
// as one block on the machine stack), threaded dispatch through a table of
// label addresses, and the common exit. Every handler ends by jumping
// straight to the next instruction's handler; there is no central loop.
//
// Failures inside script code are silent by design: a failing instruction
// jumps to the common exit, the function returns what was set so far (nil),
// and the caller's call error stays CALL_OK.

#include "modules/vxscript/vxscript_function.h"
#include "modules/vxscript/vxscript_function_state.h"

#include "core/debugger/engine_debugger.h"
#include "core/error/error_macros.h"
#include "core/object/class_db.h"
#include "core/object/method_bind.h"
#include "core/object/object.h"
#include "core/os/mutex.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"
#include "core/variant/variant_internal.h"
#include "modules/vxscript/vxscript_lambda_callable.h"
#include "modules/vxscript/vxscript_language.h"
#include "modules/vxscript/vxscript_vm_call_cache.h"
#include "modules/vxscript/vxscript_vm_support.h"

#include <new>

namespace {

thread_local int call_depth = 0;
// Frame address of the outermost interpreter call running on this thread:
// the stack in use below it is measured against the byte budget.
thread_local uintptr_t stack_origin = 0;

// Serialises the first run of every generic operator, which patches its
// cache words in the shared code.
BinaryMutex &operator_patch_mutex() {
	static BinaryMutex mutex;
	return mutex;
}

// The kinds of a learned generic operator that run inline, without the
// evaluator call. Stored above the result type in the cached result word.
enum OperatorKind {
	OP_KIND_EVALUATOR,
	OP_KIND_INT_ADD,
	OP_KIND_INT_SUB,
	OP_KIND_INT_MUL,
	OP_KIND_INT_DIV,
	OP_KIND_INT_MOD,
	OP_KIND_INT_EQ,
	OP_KIND_INT_NE,
	OP_KIND_INT_LT,
	OP_KIND_INT_LE,
	OP_KIND_INT_GT,
	OP_KIND_INT_GE,
	OP_KIND_FLOAT_ADD,
	OP_KIND_FLOAT_SUB,
	OP_KIND_FLOAT_MUL,
	OP_KIND_FLOAT_DIV,
	OP_KIND_FLOAT_LT,
	OP_KIND_FLOAT_LE,
	OP_KIND_FLOAT_GT,
	OP_KIND_FLOAT_GE,
};

int operator_kind(Variant::Operator p_op, Variant::Type p_a, Variant::Type p_b) {
	if (p_a == Variant::INT && p_b == Variant::INT) {
		switch (p_op) {
			case Variant::OP_ADD: return OP_KIND_INT_ADD;
			case Variant::OP_SUBTRACT: return OP_KIND_INT_SUB;
			case Variant::OP_MULTIPLY: return OP_KIND_INT_MUL;
			case Variant::OP_DIVIDE: return OP_KIND_INT_DIV;
			case Variant::OP_MODULE: return OP_KIND_INT_MOD;
			case Variant::OP_EQUAL: return OP_KIND_INT_EQ;
			case Variant::OP_NOT_EQUAL: return OP_KIND_INT_NE;
			case Variant::OP_LESS: return OP_KIND_INT_LT;
			case Variant::OP_LESS_EQUAL: return OP_KIND_INT_LE;
			case Variant::OP_GREATER: return OP_KIND_INT_GT;
			case Variant::OP_GREATER_EQUAL: return OP_KIND_INT_GE;
			default: return OP_KIND_EVALUATOR;
		}
	}
	if (p_a == Variant::FLOAT && p_b == Variant::FLOAT) {
		switch (p_op) {
			case Variant::OP_ADD: return OP_KIND_FLOAT_ADD;
			case Variant::OP_SUBTRACT: return OP_KIND_FLOAT_SUB;
			case Variant::OP_MULTIPLY: return OP_KIND_FLOAT_MUL;
			case Variant::OP_DIVIDE: return OP_KIND_FLOAT_DIV;
			case Variant::OP_LESS: return OP_KIND_FLOAT_LT;
			case Variant::OP_LESS_EQUAL: return OP_KIND_FLOAT_LE;
			case Variant::OP_GREATER: return OP_KIND_FLOAT_GT;
			case Variant::OP_GREATER_EQUAL: return OP_KIND_FLOAT_GE;
			default: return OP_KIND_EVALUATOR;
		}
	}
	return OP_KIND_EVALUATOR;
}

_FORCE_INLINE_ int64_t wrap_add(int64_t a, int64_t b) { return int64_t(uint64_t(a) + uint64_t(b)); }
_FORCE_INLINE_ int64_t wrap_sub(int64_t a, int64_t b) { return int64_t(uint64_t(a) - uint64_t(b)); }
_FORCE_INLINE_ int64_t wrap_mul(int64_t a, int64_t b) { return int64_t(uint64_t(a) * uint64_t(b)); }

// Types whose values own no storage: a slot holding one is overwritten by
// constructing in place, without the general assignment's release step.
_FORCE_INLINE_ bool is_plain_value(Variant::Type p_type) {
	return p_type <= Variant::FLOAT;
}

// Moves p_value into the slot; fresh frames are all nil, so most first
// writes take the in-place path.
_FORCE_INLINE_ void move_into(Variant *p_dst, Variant &&p_value) {
	if (is_plain_value(p_dst->get_type())) {
		memnew_placement(p_dst, Variant(std::move(p_value)));
	} else {
		*p_dst = std::move(p_value);
	}
}

_FORCE_INLINE_ void copy_into(Variant *p_dst, const Variant &p_value) {
	if (is_plain_value(p_dst->get_type())) {
		memnew_placement(p_dst, Variant(p_value));
	} else {
		*p_dst = p_value;
	}
}

_FORCE_INLINE_ void set_int(Variant *p_dst, int64_t p_value) {
	if (likely(p_dst->get_type() == Variant::INT)) {
		*VariantInternal::get_int(p_dst) = p_value;
	} else if (is_plain_value(p_dst->get_type())) {
		memnew_placement(p_dst, Variant(p_value));
	} else {
		*p_dst = p_value;
	}
}

_FORCE_INLINE_ void set_float(Variant *p_dst, double p_value) {
	if (likely(p_dst->get_type() == Variant::FLOAT)) {
		*VariantInternal::get_float(p_dst) = p_value;
	} else if (is_plain_value(p_dst->get_type())) {
		memnew_placement(p_dst, Variant(p_value));
	} else {
		*p_dst = p_value;
	}
}

_FORCE_INLINE_ void set_bool(Variant *p_dst, bool p_value) {
	if (likely(p_dst->get_type() == Variant::BOOL)) {
		*VariantInternal::get_bool(p_dst) = p_value;
	} else if (is_plain_value(p_dst->get_type())) {
		memnew_placement(p_dst, Variant(p_value));
	} else {
		*p_dst = p_value;
	}
}

// Variant truth with the common bool case inline.
_FORCE_INLINE_ bool truth(const Variant *p_value) {
	return p_value->get_type() == Variant::BOOL ? *VariantInternal::get_bool(p_value) : p_value->booleanize();
}

// Runs a validated evaluator into p_dst, which must end up holding the
// result type. When the destination changes type and is also an operand,
// resetting it first would destroy the operand: evaluate into a local.
void run_evaluator(Variant::ValidatedOperatorEvaluator p_eval, Variant::Type p_result, const Variant *p_a, const Variant *p_b, Variant *p_dst) {
	if (p_dst->get_type() == p_result) {
		p_eval(p_a, p_b, p_dst);
		return;
	}
	if (p_dst == p_a || p_dst == p_b) {
		Variant result;
		VariantInternal::initialize(&result, p_result);
		p_eval(p_a, p_b, &result);
		*p_dst = std::move(result);
		return;
	}
	VariantInternal::initialize(p_dst, p_result);
	p_eval(p_a, p_b, p_dst);
}

// First run of a generic operator (or one learned from two nil operands):
// look the evaluator up, run it, and publish the cache for later runs.
// False when no evaluator exists for the operand types.
bool learn_operator(int32_t *p_instr, const Variant *p_a, const Variant *p_b, Variant *p_dst) {
	const Variant::Operator op = Variant::Operator(p_instr[4]);
	MutexLock lock(operator_patch_mutex());
	Variant::ValidatedOperatorEvaluator eval = Variant::get_validated_operator_evaluator(op, p_a->get_type(), p_b->get_type());
	if (!eval) {
		return false;
	}
	const Variant::Type result = Variant::get_operator_return_type(op, p_a->get_type(), p_b->get_type());
	run_evaluator(eval, result, p_a, p_b, p_dst);
	if (__atomic_load_n(&p_instr[5], __ATOMIC_ACQUIRE) == 0) {
		const uint64_t bits = uint64_t(reinterpret_cast<uintptr_t>(eval));
		p_instr[6] = int32_t(result) | (operator_kind(op, p_a->get_type(), p_b->get_type()) << 8);
		p_instr[7] = int32_t(uint32_t(bits & 0xFFFFFFFFu));
		p_instr[8] = int32_t(uint32_t(bits >> 32));
		// The signature goes last: a reader that sees it sees the rest.
		const int32_t signature = (int32_t(p_a->get_type()) << 8) | int32_t(p_b->get_type());
		__atomic_store_n(&p_instr[5], signature, __ATOMIC_RELEASE);
	}
	return true;
}

_FORCE_INLINE_ Variant::ValidatedOperatorEvaluator cached_evaluator(const int32_t *p_instr) {
	const uint64_t bits = uint64_t(uint32_t(p_instr[7])) | (uint64_t(uint32_t(p_instr[8])) << 32);
	return reinterpret_cast<Variant::ValidatedOperatorEvaluator>(uintptr_t(bits));
}

// The validated evaluators of the integer operations typed code uses most,
// recognised by address so that they run inline instead of through the
// indirect call; each inline form writes what its evaluator writes (the
// payload of the pre-typed destination).
struct InlineIntEvaluators {
	Variant::ValidatedOperatorEvaluator add, sub, mul, less, less_equal, greater, greater_equal, equal, not_equal;
};

const InlineIntEvaluators &inline_int_evaluators() {
	static const InlineIntEvaluators evaluators = {
		Variant::get_validated_operator_evaluator(Variant::OP_ADD, Variant::INT, Variant::INT),
		Variant::get_validated_operator_evaluator(Variant::OP_SUBTRACT, Variant::INT, Variant::INT),
		Variant::get_validated_operator_evaluator(Variant::OP_MULTIPLY, Variant::INT, Variant::INT),
		Variant::get_validated_operator_evaluator(Variant::OP_LESS, Variant::INT, Variant::INT),
		Variant::get_validated_operator_evaluator(Variant::OP_LESS_EQUAL, Variant::INT, Variant::INT),
		Variant::get_validated_operator_evaluator(Variant::OP_GREATER, Variant::INT, Variant::INT),
		Variant::get_validated_operator_evaluator(Variant::OP_GREATER_EQUAL, Variant::INT, Variant::INT),
		Variant::get_validated_operator_evaluator(Variant::OP_EQUAL, Variant::INT, Variant::INT),
		Variant::get_validated_operator_evaluator(Variant::OP_NOT_EQUAL, Variant::INT, Variant::INT),
	};
	return evaluators;
}

// A value of an object, dictionary, array or packed array kind.
_FORCE_INLINE_ bool is_shared_kind(Variant::Type p_type) {
	return p_type == Variant::OBJECT || p_type >= Variant::DICTIONARY;
}

} // namespace

Variant VXScriptFunction::_get_default_variant_for_data_type(const VXScriptDataType &p_data_type) {
	if (p_data_type.kind != VXScriptDataType::BUILTIN) {
		return Variant();
	}
	if (p_data_type.builtin_type == Variant::ARRAY) {
		Array array;
		if (p_data_type.has_container_element_types()) {
			const VXScriptDataType &element = p_data_type.container_element_types[0];
			array.set_typed(element.builtin_type, element.native_class, element.script_type ? Variant(element.script_type) : Variant());
		}
		return array;
	}
	if (p_data_type.builtin_type == Variant::DICTIONARY) {
		Dictionary dictionary;
		if (p_data_type.has_container_element_types()) {
			const VXScriptDataType key = p_data_type.get_container_element_type_or_variant(0);
			const VXScriptDataType value = p_data_type.get_container_element_type_or_variant(1);
			dictionary.set_typed(key.builtin_type, key.native_class, key.script_type ? Variant(key.script_type) : Variant(),
					value.builtin_type, value.native_class, value.script_type ? Variant(value.script_type) : Variant());
		}
		return dictionary;
	}
	Callable::CallError ce;
	Variant variant;
	Variant::construct(p_data_type.builtin_type, variant, nullptr, 0, ce);
	ERR_FAIL_COND_V(ce.error != Callable::CallError::CALL_OK, Variant());
	return variant;
}

// Converts one argument into its typed parameter slot (placement into raw
// frame memory). False refuses the call with an invalid-argument error.
static bool _convert_argument(const VXScriptDataType &p_type, const Variant &p_arg, Variant *r_slot) {
	if (p_type.kind == VXScriptDataType::ANY || p_type.is_type(p_arg)) {
		memnew_placement(r_slot, Variant(p_arg));
		return true;
	}
	if (!p_type.is_type(p_arg, true)) {
		return false;
	}
	if (p_type.kind != VXScriptDataType::BUILTIN) {
		memnew_placement(r_slot, Variant(p_arg));
		return true;
	}
	if (p_type.builtin_type == Variant::DICTIONARY) {
		const VXScriptDataType key = p_type.get_container_element_type_or_variant(0);
		const VXScriptDataType value = p_type.get_container_element_type_or_variant(1);
		memnew_placement(r_slot, Variant(Dictionary(p_arg.operator Dictionary(), key.builtin_type, key.native_class, key.script_type ? Variant(key.script_type) : Variant(),
										 value.builtin_type, value.native_class, value.script_type ? Variant(value.script_type) : Variant())));
		return true;
	}
	if (p_type.builtin_type == Variant::ARRAY && p_type.has_container_element_types()) {
		const VXScriptDataType &element = p_type.container_element_types[0];
		memnew_placement(r_slot, Variant(Array(p_arg.operator Array(), element.builtin_type, element.native_class, element.script_type ? Variant(element.script_type) : Variant())));
		return true;
	}
	Callable::CallError ce;
	Variant converted;
	const Variant *arg = &p_arg;
	Variant::construct(p_type.builtin_type, converted, &arg, 1, ce);
	if (ce.error != Callable::CallError::CALL_OK) {
		return false;
	}
	memnew_placement(r_slot, Variant(std::move(converted)));
	return true;
}

Variant VXScriptFunction::call(VXScriptInstanceRuntime *p_instance, const Variant **p_args, int p_argcount, Callable::CallError &r_err, SuspendedFrame *p_state) {
	if (unlikely(!_code_ptr)) {
		return _get_default_variant_for_data_type(return_type);
	}
	r_err.error = Callable::CallError::CALL_OK;

	// Refusals for depth and stack: silent, as the default of the return type.
	const uintptr_t frame_address = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
	const size_t frame_size = get_frame_size();
	if (call_depth == 0) {
		stack_origin = frame_address;
	}
	VXScriptLanguage *const language = VXScriptLanguage::get_singleton();
	const bool tracking = language && language->should_track_call_stack();
	if (unlikely(call_depth >= MAX_CALL_DEPTH || (stack_origin > frame_address ? stack_origin - frame_address : 0) + frame_size > MAX_STACK_BYTES)) {
		// Silent for the caller; the debugger finds the reason here.
		if (tracking) {
			language->set_debug_error_text(vformat("Stack overflow (stack size: %s). Check for infinite recursion in your script.", int64_t(call_depth)));
		}
		return _get_default_variant_for_data_type(return_type);
	}
	int defarg = 0;
	int ip = 0;
	int line = initial_line;
	uint8_t *frame;
	Variant *stack;
	Variant **instruction_args;
	if (p_state) {
		// A resumption runs on the state's saved block, which the caller
		// (the state's resume) keeps alive; its values are ours from here on
		// and are released at the exit like a fresh frame's.
		frame = p_state->saved_stack.ptrw();
		stack = reinterpret_cast<Variant *>(frame);
		instruction_args = instruction_args_size ? reinterpret_cast<Variant **>(frame + sizeof(Variant) * stack_size) : nullptr;
		p_state->saved_slot_count = 0;
		ip = p_state->resume_position;
		line = p_state->current_line;
		defarg = p_state->omitted_argument_count;
		p_instance = p_state->instance;
		goto fixed_slots;
	}

	if (p_argcount != argument_count) {
		if (p_argcount > argument_count) {
			if (vararg_index < 0) {
				r_err.error = Callable::CallError::CALL_TOO_MANY_ARGUMENTS;
				r_err.expected = argument_count;
				return _get_default_variant_for_data_type(return_type);
			}
		} else {
			defarg = argument_count - p_argcount;
			if (p_argcount < argument_count - _default_arg_count) {
				r_err.error = Callable::CallError::CALL_TOO_FEW_ARGUMENTS;
				r_err.expected = argument_count - _default_arg_count;
				return _get_default_variant_for_data_type(return_type);
			}
		}
	}

	// The frame: one block on the machine stack, never on the heap.
	frame = static_cast<uint8_t *>(__builtin_alloca(frame_size));
	stack = reinterpret_cast<Variant *>(frame);
	{
	const int passed = MIN(p_argcount, argument_count);
	const VXScriptDataType *arg_types = argument_types.ptr();
	const int typed_count = argument_types.size();
	for (int i = 0; i < passed; i++) {
		// Parameters without a descriptor are untyped.
		if (i >= typed_count) {
			memnew_placement(&stack[FIXED_ADDRESSES_MAX + i], Variant(*p_args[i]));
			continue;
		}
		// Untyped parameters and exact plain builtin types are the common
		// case: copied without the general type check.
		const VXScriptDataType &type = arg_types[i];
		if (type.kind == VXScriptDataType::ANY || (type.kind == VXScriptDataType::BUILTIN && p_args[i]->get_type() == type.builtin_type && type.builtin_type != Variant::ARRAY && type.builtin_type != Variant::DICTIONARY)) {
			memnew_placement(&stack[FIXED_ADDRESSES_MAX + i], Variant(*p_args[i]));
			continue;
		}
		if (!_convert_argument(type, *p_args[i], &stack[FIXED_ADDRESSES_MAX + i])) {
			for (int j = 0; j < i; j++) {
				stack[FIXED_ADDRESSES_MAX + j].~Variant();
			}
			r_err.error = Callable::CallError::CALL_INVALID_ARGUMENT;
			r_err.argument = i;
			r_err.expected = arg_types[i].builtin_type;
			return _get_default_variant_for_data_type(return_type);
		}
	}
	for (int i = FIXED_ADDRESSES_MAX + passed; i < stack_size; i++) {
		memnew_placement(&stack[i], Variant);
	}
	if (vararg_index >= 0) {
		Array rest;
		if (p_argcount > argument_count) {
			rest.resize(p_argcount - argument_count);
			for (int i = 0; i < p_argcount - argument_count; i++) {
				rest.set(i, *p_args[argument_count + i]);
			}
		}
		stack[vararg_index] = rest;
	}
	instruction_args = instruction_args_size ? reinterpret_cast<Variant **>(frame + sizeof(Variant) * stack_size) : nullptr;
	for (const Pair<int, Variant::Type> &temporary : temporary_slots) {
		VariantInternal::initialize(&stack[temporary.first], temporary.second);
	}
	}

fixed_slots:

	VXScriptClassRuntime *current_script = p_instance ? p_instance->script : script;
	if (p_instance && p_instance->owner) {
		memnew_placement(&stack[ADDR_STACK_SELF], Variant(p_instance->owner));
	} else {
		memnew_placement(&stack[ADDR_STACK_SELF], Variant);
	}
	if (current_script && current_script->class_object) {
		memnew_placement(&stack[ADDR_STACK_CLASS], Variant(current_script->class_object));
	} else {
		memnew_placement(&stack[ADDR_STACK_CLASS], Variant);
	}
	memnew_placement(&stack[ADDR_STACK_NIL], Variant);

	call_depth++;

	Variant *variant_addresses[ADDR_TYPE_MAX + 1] = { stack, _constants_ptr, p_instance ? p_instance->members.ptrw() : nullptr, nullptr };
	int32_t *const code = _code_ptr;
	Variant retvalue;
	// Set when the call ends by suspending at an await: a resumption then
	// leaves the chain's completion signal to the call that finally returns.
	bool suspended = false;
	// The debugger reads the position of every running call through a
	// pointer. Handing out ip's own address would keep it out of a register
	// in every handler, so a copy is published instead, refreshed wherever
	// control can leave this function (calls, construction) or the line
	// changes.
	int published_ip = 0;
	VXScriptLanguage::CallStackLevel call_level;
	if (tracking) {
		language->enter_function(&call_level, p_instance, this, stack, &published_ip, &line);
	}

	static const StringName free_name("free");
	const InlineIntEvaluators &int_evaluators = inline_int_evaluators();
	// The last call receiver found alive, and the object table's release
	// count read just before (see the call instructions). The call starts
	// with its own owner: whoever called a method on it found it alive, and
	// nothing has run since.
	ObjectID validated_receiver = p_instance && p_instance->owner ? p_instance->owner->get_instance_id() : ObjectID();
	uint64_t validated_releases = ObjectDB::get_release_count();
	static const StringName completed_name("completed");
	static const StringName signal_callback_name("_signal_callback");
	static const void *const dispatch_table[OPCODE_MAX] = {
#define VXSCRIPT_OPCODE(m_name, m_length, m_variable) &&L_##m_name,
		VXSCRIPT_OPCODE_LIST
#undef VXSCRIPT_OPCODE
	};

#define DISPATCH() goto *dispatch_table[code[ip]]
#define OPCODE(m_name) L_##m_name:
// Resolves the address word at ip + m_ofs; a space without a base (members
// in a call without instance) ends the call.
static_assert(VXScriptFunction::ADDR_TYPE_STACK == 0, "frame addresses are the ones below the first space bit");
// Most operands live in the frame (space 0, which is never null): those
// skip the table load and its null test.
#define GET_VARIANT_PTR(m_v, m_ofs)                                            \
	Variant *m_v;                                                              \
	{                                                                          \
		const int32_t _address = code[ip + (m_ofs)];                           \
		if (likely(uint32_t(_address) < (1u << ADDR_BITS))) {                  \
			m_v = stack + _address;                                            \
		} else {                                                               \
			Variant *_base = variant_addresses[uint32_t(_address) >> ADDR_BITS]; \
			if (unlikely(!_base)) {                                            \
				goto exit_function;                                            \
			}                                                                  \
			m_v = _base + (_address & ADDR_MASK);                              \
		}                                                                      \
	}
// Variable-length instructions: the N addresses into the argument table,
// then ip moves to the first trailing word.
#define LOAD_INSTRUCTION_ARGS()                                                \
	published_ip = ip;                                                         \
	const int instr_arg_count = code[ip + 1];                                  \
	for (int _i = 0; _i < instr_arg_count; _i++) {                             \
		GET_VARIANT_PTR(_v, _i + 2);                                           \
		instruction_args[_i] = _v;                                             \
	}                                                                          \
	const int32_t *const trailing = &code[ip + 2 + instr_arg_count];
#define ADVANCE_VARIABLE(m_trailing_words) ip += 2 + instr_arg_count + (m_trailing_words)
#define ARGS() (const_cast<const Variant **>(instruction_args))

	DISPATCH();

	OPCODE(OPERATOR) {
		GET_VARIANT_PTR(a, 1);
		GET_VARIANT_PTR(b, 2);
		GET_VARIANT_PTR(dst, 3);
		int32_t *instr = &code[ip];
		const int32_t signature = (int32_t(a->get_type()) << 8) | int32_t(b->get_type());
		const int32_t cached = __atomic_load_n(&instr[5], __ATOMIC_ACQUIRE);
		if (likely(cached == signature && signature != 0)) {
			const int32_t result_word = instr[6];
			switch (result_word >> 8) {
				case OP_KIND_INT_ADD: set_int(dst, wrap_add(*VariantInternal::get_int(a), *VariantInternal::get_int(b))); break;
				case OP_KIND_INT_SUB: set_int(dst, wrap_sub(*VariantInternal::get_int(a), *VariantInternal::get_int(b))); break;
				case OP_KIND_INT_MUL: set_int(dst, wrap_mul(*VariantInternal::get_int(a), *VariantInternal::get_int(b))); break;
				case OP_KIND_INT_DIV:
				case OP_KIND_INT_MOD: {
					const int64_t divisor = *VariantInternal::get_int(b);
					// Zero and -1 divisors take the evaluator's guarded path.
					if (divisor == 0 || divisor == -1) {
						run_evaluator(cached_evaluator(instr), Variant::INT, a, b, dst);
					} else {
						const int64_t dividend = *VariantInternal::get_int(a);
						set_int(dst, (result_word >> 8) == OP_KIND_INT_DIV ? dividend / divisor : dividend % divisor);
					}
				} break;
				case OP_KIND_INT_EQ: set_bool(dst, *VariantInternal::get_int(a) == *VariantInternal::get_int(b)); break;
				case OP_KIND_INT_NE: set_bool(dst, *VariantInternal::get_int(a) != *VariantInternal::get_int(b)); break;
				case OP_KIND_INT_LT: set_bool(dst, *VariantInternal::get_int(a) < *VariantInternal::get_int(b)); break;
				case OP_KIND_INT_LE: set_bool(dst, *VariantInternal::get_int(a) <= *VariantInternal::get_int(b)); break;
				case OP_KIND_INT_GT: set_bool(dst, *VariantInternal::get_int(a) > *VariantInternal::get_int(b)); break;
				case OP_KIND_INT_GE: set_bool(dst, *VariantInternal::get_int(a) >= *VariantInternal::get_int(b)); break;
				case OP_KIND_FLOAT_ADD: set_float(dst, *VariantInternal::get_float(a) + *VariantInternal::get_float(b)); break;
				case OP_KIND_FLOAT_SUB: set_float(dst, *VariantInternal::get_float(a) - *VariantInternal::get_float(b)); break;
				case OP_KIND_FLOAT_MUL: set_float(dst, *VariantInternal::get_float(a) * *VariantInternal::get_float(b)); break;
				case OP_KIND_FLOAT_DIV: set_float(dst, *VariantInternal::get_float(a) / *VariantInternal::get_float(b)); break;
				case OP_KIND_FLOAT_LT: set_bool(dst, *VariantInternal::get_float(a) < *VariantInternal::get_float(b)); break;
				case OP_KIND_FLOAT_LE: set_bool(dst, *VariantInternal::get_float(a) <= *VariantInternal::get_float(b)); break;
				case OP_KIND_FLOAT_GT: set_bool(dst, *VariantInternal::get_float(a) > *VariantInternal::get_float(b)); break;
				case OP_KIND_FLOAT_GE: set_bool(dst, *VariantInternal::get_float(a) >= *VariantInternal::get_float(b)); break;
				default:
					run_evaluator(cached_evaluator(instr), Variant::Type(result_word & 0xFF), a, b, dst);
					break;
			}
		} else if (cached == 0) {
			if (!learn_operator(instr, a, b, dst)) {
				goto exit_function;
			}
		} else {
			// The operand types changed since the cache was learned.
			bool valid = false;
			Variant result;
			Variant::evaluate(Variant::Operator(instr[4]), *a, *b, result, valid);
			*dst = std::move(result);
		}
		ip += 9;
	}
	DISPATCH();

	OPCODE(OPERATOR_VALIDATED) {
		GET_VARIANT_PTR(a, 1);
		GET_VARIANT_PTR(b, 2);
		GET_VARIANT_PTR(dst, 3);
		const Variant::ValidatedOperatorEvaluator evaluator = _operator_funcs_ptr[code[ip + 4]];
		if (evaluator == int_evaluators.add) {
			*VariantInternal::get_int(dst) = wrap_add(*VariantInternal::get_int(a), *VariantInternal::get_int(b));
		} else if (evaluator == int_evaluators.sub) {
			*VariantInternal::get_int(dst) = wrap_sub(*VariantInternal::get_int(a), *VariantInternal::get_int(b));
		} else if (evaluator == int_evaluators.less) {
			*VariantInternal::get_bool(dst) = *VariantInternal::get_int(a) < *VariantInternal::get_int(b);
		} else if (evaluator == int_evaluators.mul) {
			*VariantInternal::get_int(dst) = wrap_mul(*VariantInternal::get_int(a), *VariantInternal::get_int(b));
		} else if (evaluator == int_evaluators.less_equal) {
			*VariantInternal::get_bool(dst) = *VariantInternal::get_int(a) <= *VariantInternal::get_int(b);
		} else if (evaluator == int_evaluators.greater) {
			*VariantInternal::get_bool(dst) = *VariantInternal::get_int(a) > *VariantInternal::get_int(b);
		} else if (evaluator == int_evaluators.greater_equal) {
			*VariantInternal::get_bool(dst) = *VariantInternal::get_int(a) >= *VariantInternal::get_int(b);
		} else if (evaluator == int_evaluators.equal) {
			*VariantInternal::get_bool(dst) = *VariantInternal::get_int(a) == *VariantInternal::get_int(b);
		} else if (evaluator == int_evaluators.not_equal) {
			*VariantInternal::get_bool(dst) = *VariantInternal::get_int(a) != *VariantInternal::get_int(b);
		} else {
			evaluator(a, b, dst);
		}
		ip += 5;
	}
	DISPATCH();

	OPCODE(TYPE_TEST_BUILTIN) {
		GET_VARIANT_PTR(dst, 1);
		GET_VARIANT_PTR(value, 2);
		const bool result = value->get_type() == Variant::Type(code[ip + 3]);
		*dst = result;
		ip += 4;
	}
	DISPATCH();

	OPCODE(TYPE_TEST_ARRAY) {
		GET_VARIANT_PTR(dst, 1);
		GET_VARIANT_PTR(value, 2);
		GET_VARIANT_PTR(script_operand, 3);
		const bool result = vxscript_vm::array_type_matches(value, uint32_t(code[ip + 4]), _global_names_ptr[code[ip + 5]], script_operand);
		*dst = result;
		ip += 6;
	}
	DISPATCH();

	OPCODE(TYPE_TEST_DICTIONARY) {
		GET_VARIANT_PTR(dst, 1);
		GET_VARIANT_PTR(value, 2);
		GET_VARIANT_PTR(key_script, 3);
		GET_VARIANT_PTR(value_script, 4);
		const bool result = vxscript_vm::dictionary_type_matches(value, uint32_t(code[ip + 5]), _global_names_ptr[code[ip + 6]], key_script,
				uint32_t(code[ip + 7]), _global_names_ptr[code[ip + 8]], value_script);
		*dst = result;
		ip += 9;
	}
	DISPATCH();

	OPCODE(TYPE_TEST_NATIVE) {
		GET_VARIANT_PTR(dst, 1);
		GET_VARIANT_PTR(value, 2);
		bool freed = false;
		Object *object = vxscript_vm::live_object(value, freed);
		if (freed) {
			goto exit_function;
		}
		const bool result = object && ClassDB::is_parent_class(object->get_class_name(), _global_names_ptr[code[ip + 3]]);
		*dst = result;
		ip += 4;
	}
	DISPATCH();

	OPCODE(TYPE_TEST_SCRIPT) {
		GET_VARIANT_PTR(dst, 1);
		GET_VARIANT_PTR(value, 2);
		GET_VARIANT_PTR(script_operand, 3);
		bool freed = false;
		Object *object = vxscript_vm::live_object(value, freed);
		if (freed) {
			goto exit_function;
		}
		const bool result = vxscript_vm::object_has_script(object, script_operand);
		*dst = result;
		ip += 4;
	}
	DISPATCH();

	OPCODE(SET_KEYED) {
		GET_VARIANT_PTR(target, 1);
		GET_VARIANT_PTR(key, 2);
		GET_VARIANT_PTR(value, 3);
		bool valid = false;
		target->set(*key, *value, &valid);
		ip += 4;
	}
	DISPATCH();

	OPCODE(SET_KEYED_VALIDATED) {
		GET_VARIANT_PTR(target, 1);
		GET_VARIANT_PTR(key, 2);
		GET_VARIANT_PTR(value, 3);
		bool valid = false;
		_keyed_setters_ptr[code[ip + 4]](target, key, value, &valid);
		ip += 5;
	}
	DISPATCH();

	OPCODE(SET_INDEXED_VALIDATED) {
		GET_VARIANT_PTR(target, 1);
		GET_VARIANT_PTR(index, 2);
		GET_VARIANT_PTR(value, 3);
		bool oob = false;
		_indexed_setters_ptr[code[ip + 4]](target, *VariantInternal::get_int(index), value, &oob);
		ip += 5;
	}
	DISPATCH();

	OPCODE(GET_KEYED) {
		GET_VARIANT_PTR(source, 1);
		GET_VARIANT_PTR(key, 2);
		GET_VARIANT_PTR(dst, 3);
		vxscript_vm::get_keyed(source, key, dst);
		ip += 4;
	}
	DISPATCH();

	OPCODE(GET_KEYED_VALIDATED) {
		GET_VARIANT_PTR(source, 1);
		GET_VARIANT_PTR(key, 2);
		GET_VARIANT_PTR(dst, 3);
		bool valid = false;
		_keyed_getters_ptr[code[ip + 4]](source, key, dst, &valid);
		ip += 5;
	}
	DISPATCH();

	OPCODE(GET_INDEXED_VALIDATED) {
		GET_VARIANT_PTR(source, 1);
		GET_VARIANT_PTR(index, 2);
		GET_VARIANT_PTR(dst, 3);
		bool oob = false;
		_indexed_getters_ptr[code[ip + 4]](source, *VariantInternal::get_int(index), dst, &oob);
		ip += 5;
	}
	DISPATCH();

	OPCODE(SET_NAMED) {
		GET_VARIANT_PTR(target, 1);
		GET_VARIANT_PTR(value, 2);
		bool valid = false;
		target->set_named(_global_names_ptr[code[ip + 3]], *value, valid);
		ip += 4;
	}
	DISPATCH();

	OPCODE(SET_NAMED_VALIDATED) {
		GET_VARIANT_PTR(target, 1);
		GET_VARIANT_PTR(value, 2);
		_setters_ptr[code[ip + 3]](target, value);
		ip += 4;
	}
	DISPATCH();

	OPCODE(GET_NAMED) {
		GET_VARIANT_PTR(source, 1);
		GET_VARIANT_PTR(dst, 2);
		bool valid = false;
		Variant result = source->get_named(_global_names_ptr[code[ip + 3]], valid);
		*dst = std::move(result);
		ip += 4;
	}
	DISPATCH();

	OPCODE(GET_NAMED_VALIDATED) {
		GET_VARIANT_PTR(source, 1);
		GET_VARIANT_PTR(dst, 2);
		_getters_ptr[code[ip + 3]](source, dst);
		ip += 4;
	}
	DISPATCH();

	OPCODE(SET_MEMBER) {
		GET_VARIANT_PTR(value, 1);
		if (unlikely(!p_instance || !p_instance->owner)) {
			goto exit_function;
		}
		bool valid = false;
		ClassDB::set_property(p_instance->owner, _global_names_ptr[code[ip + 2]], *value, &valid);
		ip += 3;
	}
	DISPATCH();

	OPCODE(GET_MEMBER) {
		GET_VARIANT_PTR(dst, 1);
		if (unlikely(!p_instance || !p_instance->owner)) {
			goto exit_function;
		}
		ClassDB::get_property(p_instance->owner, _global_names_ptr[code[ip + 2]], *dst);
		ip += 3;
	}
	DISPATCH();

	OPCODE(SET_STATIC_VARIABLE) {
		GET_VARIANT_PTR(value, 1);
		GET_VARIANT_PTR(class_operand, 2);
		// Code from the compiler always names a script class and an index
		// inside its table; anything else ends the call.
		VXScriptClassRuntime *owner_script = dynamic_cast<VXScriptClassRuntime *>(class_operand->get_validated_object());
		const int index = code[ip + 3];
		if (unlikely(!owner_script || index < 0 || index >= owner_script->static_variables.size())) {
			goto exit_function;
		}
		owner_script->static_variables.write[index] = *value;
		ip += 4;
	}
	DISPATCH();

	OPCODE(GET_STATIC_VARIABLE) {
		GET_VARIANT_PTR(dst, 1);
		GET_VARIANT_PTR(class_operand, 2);
		VXScriptClassRuntime *owner_script = dynamic_cast<VXScriptClassRuntime *>(class_operand->get_validated_object());
		const int index = code[ip + 3];
		if (unlikely(!owner_script || index < 0 || index >= owner_script->static_variables.size())) {
			goto exit_function;
		}
		*dst = owner_script->static_variables[index];
		ip += 4;
	}
	DISPATCH();

	OPCODE(ASSIGN) {
		GET_VARIANT_PTR(dst, 1);
		GET_VARIANT_PTR(src, 2);
		if (dst != src) {
			copy_into(dst, *src);
		}
		ip += 3;
	}
	DISPATCH();

	OPCODE(ASSIGN_NULL) {
		GET_VARIANT_PTR(dst, 1);
		*dst = Variant();
		ip += 2;
	}
	DISPATCH();

	OPCODE(ASSIGN_TRUE) {
		GET_VARIANT_PTR(dst, 1);
		*dst = true;
		ip += 2;
	}
	DISPATCH();

	OPCODE(ASSIGN_FALSE) {
		GET_VARIANT_PTR(dst, 1);
		*dst = false;
		ip += 2;
	}
	DISPATCH();

	OPCODE(ASSIGN_TYPED_BUILTIN) {
		GET_VARIANT_PTR(dst, 1);
		GET_VARIANT_PTR(src, 2);
		const Variant::Type type = Variant::Type(code[ip + 3]);
		if (src->get_type() == type) {
			*dst = *src;
		} else {
			// A failed conversion leaves the type's default, never a value
			// of another type that validated code would misread.
			vxscript_vm::construct_from(type, dst, src);
		}
		ip += 4;
	}
	DISPATCH();

	OPCODE(ASSIGN_TYPED_ARRAY) {
		GET_VARIANT_PTR(dst, 1);
		GET_VARIANT_PTR(src, 2);
		GET_VARIANT_PTR(script_operand, 3);
		if (!vxscript_vm::array_type_matches(src, uint32_t(code[ip + 4]), _global_names_ptr[code[ip + 5]], script_operand)) {
			goto exit_function;
		}
		*dst = *src;
		ip += 6;
	}
	DISPATCH();

	OPCODE(ASSIGN_TYPED_DICTIONARY) {
		GET_VARIANT_PTR(dst, 1);
		GET_VARIANT_PTR(src, 2);
		GET_VARIANT_PTR(key_script, 3);
		GET_VARIANT_PTR(value_script, 4);
		if (!vxscript_vm::dictionary_type_matches(src, uint32_t(code[ip + 5]), _global_names_ptr[code[ip + 6]], key_script,
					uint32_t(code[ip + 7]), _global_names_ptr[code[ip + 8]], value_script)) {
			goto exit_function;
		}
		*dst = *src;
		ip += 9;
	}
	DISPATCH();

	OPCODE(ASSIGN_TYPED_NATIVE)
	OPCODE(ASSIGN_TYPED_SCRIPT) {
		GET_VARIANT_PTR(dst, 1);
		GET_VARIANT_PTR(src, 2);
		*dst = *src;
		ip += 4;
	}
	DISPATCH();

	OPCODE(CAST_TO_BUILTIN) {
		GET_VARIANT_PTR(src, 1);
		GET_VARIANT_PTR(dst, 2);
		vxscript_vm::construct_from(Variant::Type(code[ip + 3]), dst, src);
		ip += 4;
	}
	DISPATCH();

	OPCODE(CAST_TO_NATIVE) {
		GET_VARIANT_PTR(src, 1);
		GET_VARIANT_PTR(dst, 2);
		GET_VARIANT_PTR(class_operand, 3);
		if (src->get_type() == Variant::OBJECT) {
			bool freed = false;
			Object *object = vxscript_vm::live_object(src, freed);
			// A freed object is never read: the cast gives nil.
			if (freed || (object && !ClassDB::is_parent_class(object->get_class_name(), vxscript_vm::native_class_name(class_operand)))) {
				*dst = Variant();
			} else {
				*dst = *src;
			}
		} else {
			*dst = *src;
		}
		ip += 4;
	}
	DISPATCH();

	OPCODE(CAST_TO_SCRIPT) {
		GET_VARIANT_PTR(src, 1);
		GET_VARIANT_PTR(dst, 2);
		GET_VARIANT_PTR(script_operand, 3);
		bool freed = false;
		Object *object = vxscript_vm::live_object(src, freed);
		if (object && vxscript_vm::object_has_script(object, script_operand)) {
			*dst = *src;
		} else {
			*dst = Variant();
		}
		ip += 4;
	}
	DISPATCH();

	OPCODE(CONSTRUCT) {
		LOAD_INSTRUCTION_ARGS();
		const int argc = trailing[0];
		Callable::CallError ce;
		Variant result;
		Variant::construct(Variant::Type(trailing[1]), result, ARGS(), argc, ce);
		*instruction_args[argc] = std::move(result);
		ADVANCE_VARIABLE(2);
	}
	DISPATCH();

	OPCODE(CONSTRUCT_VALIDATED) {
		LOAD_INSTRUCTION_ARGS();
		const int argc = trailing[0];
		_constructors_ptr[trailing[1]](instruction_args[argc], ARGS());
		ADVANCE_VARIABLE(2);
	}
	DISPATCH();

	OPCODE(CONSTRUCT_ARRAY) {
		LOAD_INSTRUCTION_ARGS();
		const int argc = trailing[0];
		Array array;
		array.resize(argc);
		for (int i = 0; i < argc; i++) {
			array.set(i, *instruction_args[i]);
		}
		Variant *dst = instruction_args[argc];
		*dst = Variant();
		*dst = array;
		ADVANCE_VARIABLE(1);
	}
	DISPATCH();

	OPCODE(CONSTRUCT_TYPED_ARRAY) {
		LOAD_INSTRUCTION_ARGS();
		const int argc = trailing[0];
		Array array;
		array.set_typed(uint32_t(trailing[1]), _global_names_ptr[trailing[2]], *instruction_args[argc + 1]);
		array.resize(argc);
		for (int i = 0; i < argc; i++) {
			array.set(i, *instruction_args[i]);
		}
		Variant *dst = instruction_args[argc];
		*dst = Variant();
		*dst = array;
		ADVANCE_VARIABLE(3);
	}
	DISPATCH();

	OPCODE(CONSTRUCT_DICTIONARY) {
		LOAD_INSTRUCTION_ARGS();
		const int pairs = trailing[0];
		Dictionary dictionary;
		dictionary.reserve(pairs);
		for (int i = 0; i < pairs; i++) {
			dictionary[*instruction_args[i * 2]] = *instruction_args[i * 2 + 1];
		}
		Variant *dst = instruction_args[pairs * 2];
		*dst = Variant();
		*dst = dictionary;
		ADVANCE_VARIABLE(1);
	}
	DISPATCH();

	OPCODE(CONSTRUCT_TYPED_DICTIONARY) {
		LOAD_INSTRUCTION_ARGS();
		const int pairs = trailing[0];
		Dictionary dictionary;
		dictionary.set_typed(uint32_t(trailing[1]), _global_names_ptr[trailing[2]], *instruction_args[pairs * 2 + 1],
				uint32_t(trailing[3]), _global_names_ptr[trailing[4]], *instruction_args[pairs * 2 + 2]);
		dictionary.reserve(pairs);
		for (int i = 0; i < pairs; i++) {
			dictionary.set(*instruction_args[i * 2], *instruction_args[i * 2 + 1]);
		}
		Variant *dst = instruction_args[pairs * 2];
		*dst = Variant();
		*dst = dictionary;
		ADVANCE_VARIABLE(5);
	}
	DISPATCH();

	OPCODE(CALL)
	OPCODE(CALL_RETURN)
	OPCODE(CALL_ASYNC) {
		const bool has_return = code[ip] != OPCODE_CALL;
		LOAD_INSTRUCTION_ARGS();
		const int argc = trailing[0];
		Variant *base = instruction_args[argc];
		const StringName &method = _global_names_ptr[trailing[1]];
		Callable::CallError ce;
		Variant result;
		Object *receiver = nullptr;
		if (base->get_type() == Variant::OBJECT) {
			// The receiver met last in this call, while no object has been
			// released since it was found alive, is alive still: recursion
			// and repeated calls on one object ask the object table once.
			const Variant::ObjData *data = VariantInternal::get_obj_data(base);
			const uint64_t releases = ObjectDB::get_release_count();
			if (data->id == validated_receiver && releases == validated_releases && validated_receiver.is_valid()) {
				receiver = data->obj;
			} else {
				receiver = base->get_validated_object();
				if (receiver) {
					validated_receiver = data->id;
					validated_releases = releases;
				}
			}
		}
		VXScriptFunction *callee = nullptr;
		VXScriptInstanceRuntime *callee_instance = nullptr;
		// Script methods run directly when the call site has seen this
		// receiver type before; "free" always takes the object's own path.
		if (receiver && method != free_name && vxscript_vm::find_cached_call(this, ip, receiver, method, callee, callee_instance)) {
			Variant direct = callee->call(callee_instance, ARGS(), argc, ce);
			if (has_return) {
				move_into(instruction_args[argc + 1], std::move(direct));
			}
		} else {
			base->callp(method, ARGS(), argc, result, ce);
			if (has_return) {
				move_into(instruction_args[argc + 1], std::move(result));
			}
		}
		ADVANCE_VARIABLE(2);
	}
	DISPATCH();

	OPCODE(CALL_UTILITY) {
		LOAD_INSTRUCTION_ARGS();
		const int argc = trailing[0];
		Callable::CallError ce;
		Variant result;
		Variant::call_utility_function(_global_names_ptr[trailing[1]], &result, ARGS(), argc, ce);
		*instruction_args[argc] = std::move(result);
		ADVANCE_VARIABLE(2);
	}
	DISPATCH();

	OPCODE(CALL_UTILITY_VALIDATED) {
		LOAD_INSTRUCTION_ARGS();
		const int argc = trailing[0];
		_utilities_ptr[trailing[1]](instruction_args[argc], ARGS(), argc);
		ADVANCE_VARIABLE(2);
	}
	DISPATCH();

	OPCODE(CALL_SCRIPT_UTILITY) {
		LOAD_INSTRUCTION_ARGS();
		const int argc = trailing[0];
		Callable::CallError ce;
		Variant *dst = instruction_args[argc];
		const Variant::Type dst_type = dst->get_type();
		_script_utilities_ptr[trailing[1]](dst, ARGS(), argc, ce);
		if (unlikely(ce.error != Callable::CallError::CALL_OK) && dst->get_type() != dst_type) {
			// A failed call leaves its message in the destination. Validated
			// instructions trust a typed temporary's type, so such a slot gets
			// its type's default instead.
			vxscript_vm::restore_typed_temporary(temporary_slots, stack, stack_size, dst);
		}
		ADVANCE_VARIABLE(2);
	}
	DISPATCH();

	OPCODE(CALL_BUILTIN_TYPE_VALIDATED) {
		LOAD_INSTRUCTION_ARGS();
		const int argc = trailing[0];
		_builtin_methods_ptr[trailing[1]](instruction_args[argc], ARGS(), argc, instruction_args[argc + 1]);
		ADVANCE_VARIABLE(2);
	}
	DISPATCH();

	OPCODE(CALL_SELF_BASE) {
		LOAD_INSTRUCTION_ARGS();
		const int argc = trailing[0];
		Callable::CallError ce;
		Variant result;
		vxscript_vm::call_self_base(current_script, p_instance, _global_names_ptr[trailing[1]], ARGS(), argc, &result, ce);
		if (ce.error != Callable::CallError::CALL_OK) {
			vxscript_vm::check_call_error_argument(ce, ARGS(), argc);
			goto exit_function;
		}
		*instruction_args[argc] = std::move(result);
		ADVANCE_VARIABLE(2);
	}
	DISPATCH();

	OPCODE(CALL_METHOD_BIND)
	OPCODE(CALL_METHOD_BIND_RET) {
		const bool has_return = code[ip] == OPCODE_CALL_METHOD_BIND_RET;
		LOAD_INSTRUCTION_ARGS();
		const int argc = trailing[0];
		bool freed = false;
		Object *object = vxscript_vm::live_object(instruction_args[argc], freed);
		// A null or freed base is never touched: the call ends.
		if (unlikely(!object)) {
			goto exit_function;
		}
		Callable::CallError ce;
		Variant result = _methods_ptr[trailing[1]]->call(object, ARGS(), argc, ce);
		if (has_return) {
			*instruction_args[argc + 1] = std::move(result);
		}
		ADVANCE_VARIABLE(2);
	}
	DISPATCH();

	OPCODE(CALL_BUILTIN_STATIC) {
		LOAD_INSTRUCTION_ARGS();
		const int argc = trailing[2];
		Callable::CallError ce;
		Variant result;
		Variant::call_static(Variant::Type(trailing[0]), _global_names_ptr[trailing[1]], ARGS(), argc, result, ce);
		*instruction_args[argc] = std::move(result);
		ADVANCE_VARIABLE(3);
	}
	DISPATCH();

	OPCODE(CALL_NATIVE_STATIC) {
		LOAD_INSTRUCTION_ARGS();
		const int argc = trailing[1];
		Callable::CallError ce;
		Variant result = _methods_ptr[trailing[0]]->call(nullptr, ARGS(), argc, ce);
		if (ce.error != Callable::CallError::CALL_OK) {
			vxscript_vm::check_call_error_argument(ce, ARGS(), argc);
			goto exit_function;
		}
		*instruction_args[argc] = std::move(result);
		ADVANCE_VARIABLE(2);
	}
	DISPATCH();

	OPCODE(CALL_NATIVE_STATIC_VALIDATED_RETURN) {
		LOAD_INSTRUCTION_ARGS();
		const int argc = trailing[0];
		_methods_ptr[trailing[1]]->validated_call(nullptr, ARGS(), instruction_args[argc]);
		ADVANCE_VARIABLE(2);
	}
	DISPATCH();

	OPCODE(CALL_NATIVE_STATIC_VALIDATED_NO_RETURN) {
		LOAD_INSTRUCTION_ARGS();
		const int argc = trailing[0];
		*instruction_args[argc] = Variant();
		_methods_ptr[trailing[1]]->validated_call(nullptr, ARGS(), nullptr);
		ADVANCE_VARIABLE(2);
	}
	DISPATCH();

	OPCODE(CALL_METHOD_BIND_VALIDATED_RETURN)
	OPCODE(CALL_METHOD_BIND_VALIDATED_NO_RETURN) {
		const bool has_return = code[ip] == OPCODE_CALL_METHOD_BIND_VALIDATED_RETURN;
		LOAD_INSTRUCTION_ARGS();
		const int argc = trailing[0];
		bool freed = false;
		Object *object = vxscript_vm::live_object(instruction_args[argc], freed);
		if (unlikely(!object)) {
			goto exit_function;
		}
		if (has_return) {
			_methods_ptr[trailing[1]]->validated_call(object, ARGS(), instruction_args[argc + 1]);
		} else {
			*instruction_args[argc + 1] = Variant();
			_methods_ptr[trailing[1]]->validated_call(object, ARGS(), nullptr);
		}
		ADVANCE_VARIABLE(2);
	}
	DISPATCH();

	OPCODE(AWAIT) {
		GET_VARIANT_PTR(awaited, 1);
		Variant value = *awaited;
		if (value.get_type() == Variant::OBJECT) {
			bool freed = false;
			Object *object = vxscript_vm::live_object(&value, freed);
			if (freed) {
				goto exit_function;
			}
			// Awaiting a suspended call waits for the whole chain's end.
			if (VXScriptFunctionState *awaited_state = Object_cast<VXScriptFunctionState>(object)) {
				value = Signal(awaited_state, completed_name);
			}
		}
		if (value.get_type() != Variant::SIGNAL) {
			GET_VARIANT_PTR(resume_dst, 3);
			*resume_dst = std::move(value);
			ip += 4;
			// A plain goto: leaving this scope destroys its values, which an
			// indirect jump from here would skip.
			goto await_plain_value;
		}
		{
			Ref<VXScriptFunctionState> new_state;
			new_state.instantiate();
			new_state->function = this;
			SuspendedFrame &saved = new_state->state;
			saved.saved_stack.resize(int64_t(get_frame_size()));
			Variant *saved_slots = reinterpret_cast<Variant *>(saved.saved_stack.ptrw());
			for (int i = FIXED_ADDRESSES_MAX; i < stack_size; i++) {
				memnew_placement(&saved_slots[i], Variant(stack[i]));
			}
			saved.saved_slot_count = stack_size;
			saved.resume_position = ip + 2;
			saved.current_line = line;
			{
				MutexLock lock(VXScriptFunctionState::get_pending_mutex());
				if (current_script) {
					current_script->pending_states.add(&new_state->script_link);
				}
				if (p_instance) {
					saved.instance = p_instance;
					p_instance->pending_states.add(&new_state->instance_link);
				}
			}
			saved.omitted_argument_count = defarg;
			saved.completion_signal = p_state ? p_state->completion_signal : Signal(new_state.ptr(), completed_name);
			retvalue = new_state;

			const Signal signal = value;
			Object *source = signal.get_object();
			if (!source || source->connect(signal.get_name(), Callable(new_state.ptr(), signal_callback_name).bind(retvalue), Object::CONNECT_ONE_SHOT) != OK) {
				goto exit_function;
			}
			suspended = true;
		}
		goto exit_function;
	}
await_plain_value:
	DISPATCH();

	OPCODE(AWAIT_RESUME) {
		// Reached by a resumed call only; anything else has no value to take.
		if (unlikely(!p_state)) {
			goto exit_function;
		}
		GET_VARIANT_PTR(resume_dst, 1);
		*resume_dst = p_state->resume_value;
		ip += 2;
	}
	DISPATCH();

	OPCODE(CREATE_LAMBDA) {
		LOAD_INSTRUCTION_ARGS();
		const int captures_count = trailing[0];
		Vector<Variant> captures;
		captures.resize(captures_count);
		for (int i = 0; i < captures_count; i++) {
			captures.write[i] = *instruction_args[i];
		}
		VXScriptLambdaCallable *callable = memnew(VXScriptLambdaCallable(current_script, _lambdas_ptr[trailing[1]], captures));
		*instruction_args[captures_count] = Callable(callable);
		ADVANCE_VARIABLE(2);
	}
	DISPATCH();

	OPCODE(CREATE_SELF_LAMBDA) {
		LOAD_INSTRUCTION_ARGS();
		if (unlikely(!p_instance || !p_instance->owner)) {
			goto exit_function;
		}
		const int captures_count = trailing[0];
		Vector<Variant> captures;
		captures.resize(captures_count);
		for (int i = 0; i < captures_count; i++) {
			captures.write[i] = *instruction_args[i];
		}
		VXScriptFunction *lambda = _lambdas_ptr[trailing[1]];
		// A reference-counted owner is kept alive by the lambda.
		RefCounted *counted = dynamic_cast<RefCounted *>(p_instance->owner);
		VXScriptLambdaSelfCallable *callable = counted
				? memnew(VXScriptLambdaSelfCallable(Ref<RefCounted>(counted), lambda, captures))
				: memnew(VXScriptLambdaSelfCallable(p_instance->owner, lambda, captures));
		*instruction_args[captures_count] = Callable(callable);
		ADVANCE_VARIABLE(2);
	}
	DISPATCH();

	OPCODE(JUMP) {
		ip = code[ip + 1];
	}
	DISPATCH();

	OPCODE(JUMP_IF) {
		GET_VARIANT_PTR(condition, 1);
		ip = truth(condition) ? code[ip + 2] : ip + 3;
	}
	DISPATCH();

	OPCODE(JUMP_IF_NOT) {
		GET_VARIANT_PTR(condition, 1);
		ip = truth(condition) ? ip + 3 : code[ip + 2];
	}
	DISPATCH();

	OPCODE(JUMP_TO_DEF_ARGUMENT) {
		ip = _default_arg_ptr[defarg];
	}
	DISPATCH();

	OPCODE(JUMP_IF_SHARED) {
		GET_VARIANT_PTR(value, 1);
		ip = is_shared_kind(value->get_type()) ? code[ip + 2] : ip + 3;
	}
	DISPATCH();

	OPCODE(RETURN) {
		GET_VARIANT_PTR(value, 1);
		copy_into(&retvalue, *value);
		goto exit_function;
	}

	OPCODE(RETURN_TYPED_BUILTIN) {
		GET_VARIANT_PTR(value, 1);
		if (likely(value->get_type() == Variant::Type(code[ip + 2]))) {
			copy_into(&retvalue, *value);
		} else {
			vxscript_vm::return_typed_builtin(value, Variant::Type(code[ip + 2]), retvalue);
		}
		goto exit_function;
	}

	OPCODE(RETURN_TYPED_ARRAY) {
		GET_VARIANT_PTR(value, 1);
		GET_VARIANT_PTR(script_operand, 2);
		if (vxscript_vm::array_type_matches(value, uint32_t(code[ip + 3]), _global_names_ptr[code[ip + 4]], script_operand)) {
			retvalue = *value;
		}
		goto exit_function;
	}

	OPCODE(RETURN_TYPED_DICTIONARY) {
		GET_VARIANT_PTR(value, 1);
		GET_VARIANT_PTR(key_script, 2);
		GET_VARIANT_PTR(value_script, 3);
		if (vxscript_vm::dictionary_type_matches(value, uint32_t(code[ip + 4]), _global_names_ptr[code[ip + 5]], key_script,
					uint32_t(code[ip + 6]), _global_names_ptr[code[ip + 7]], value_script)) {
			retvalue = *value;
		}
		goto exit_function;
	}

	OPCODE(RETURN_TYPED_NATIVE) {
		GET_VARIANT_PTR(value, 1);
		GET_VARIANT_PTR(class_operand, 2);
		if (value->get_type() == Variant::NIL) {
			retvalue = *value;
		} else if (value->get_type() == Variant::OBJECT) {
			bool freed = false;
			Object *object = vxscript_vm::live_object(value, freed);
			// A freed object returns nil: it is never read.
			if (!freed && (!object || ClassDB::is_parent_class(object->get_class_name(), vxscript_vm::native_class_name(class_operand)))) {
				retvalue = *value;
			}
		}
		goto exit_function;
	}

	OPCODE(RETURN_TYPED_SCRIPT) {
		GET_VARIANT_PTR(value, 1);
		GET_VARIANT_PTR(script_operand, 2);
		if (value->get_type() == Variant::NIL) {
			retvalue = *value;
		} else if (value->get_type() == Variant::OBJECT) {
			bool freed = false;
			Object *object = vxscript_vm::live_object(value, freed);
			if (!freed && (!object || vxscript_vm::object_has_script(object, script_operand))) {
				retvalue = *value;
			}
		}
		goto exit_function;
	}

#include "modules/vxscript/vxscript_vm_iterate.inc"

	OPCODE(STORE_GLOBAL) {
		GET_VARIANT_PTR(dst, 1);
		const int index = code[ip + 2];
		if (unlikely(!language || index < 0 || index >= language->get_global_array_size())) {
			goto exit_function;
		}
		*dst = language->get_global_array()[index];
		ip += 3;
	}
	DISPATCH();

	OPCODE(STORE_NAMED_GLOBAL) {
		GET_VARIANT_PTR(dst, 1);
		const Variant *value = language ? language->get_named_globals_map().getptr(_global_names_ptr[code[ip + 2]]) : nullptr;
		if (!value) {
			goto exit_function;
		}
		*dst = *value;
		ip += 3;
	}
	DISPATCH();

	// Type adjustment: types up to ARRAY keep a slot that already has the
	// type; OBJECT and the packed arrays are always made fresh.
#define VXSCRIPT_TYPE_ADJUST_HANDLER(m_type)                                                   \
	OPCODE(TYPE_ADJUST_##m_type) {                                                             \
		GET_VARIANT_PTR(slot, 1);                                                              \
		if (Variant::m_type == Variant::OBJECT || Variant::m_type >= Variant::PACKED_BYTE_ARRAY || \
				slot->get_type() != Variant::m_type) {                                         \
			VariantInternal::initialize(slot, Variant::m_type);                                \
		}                                                                                      \
		ip += 2;                                                                               \
	}                                                                                          \
	DISPATCH();
	VXSCRIPT_ADJUST_TYPES(VXSCRIPT_TYPE_ADJUST_HANDLER)
#undef VXSCRIPT_TYPE_ADJUST_HANDLER

	OPCODE(ASSERT) {
		ip += 3;
	}
	DISPATCH();

	OPCODE(BREAKPOINT) {
		ip += 1;
	}
	DISPATCH();

	OPCODE(LINE) {
		published_ip = ip;
		line = code[ip + 1];
		ip += 2;
		if (unlikely(EngineDebugger::is_active())) {
			vxscript_vm::debugger_line(this, line);
		}
	}
	DISPATCH();

	OPCODE(END) {
		goto exit_function;
	}

exit_function:
	if (p_state && !suspended && p_state->completion_signal.get_object()) {
		const Variant *completion_arg = &retvalue;
		p_state->completion_signal.emit(&completion_arg, 1);
	}
	if (tracking) {
		language->exit_function();
	}
	for (int i = 0; i < stack_size; i++) {
		stack[i].~Variant();
	}
	call_depth--;
	return retvalue;

#undef DISPATCH
#undef OPCODE
#undef GET_VARIANT_PTR
#undef LOAD_INSTRUCTION_ARGS
#undef ADVANCE_VARIABLE
#undef ARGS
}
