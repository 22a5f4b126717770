// The generator's core: operand encoding, the frame (locals, pooled
// temporaries, blocks), the constant, name and function-pointer tables, and
// the start and end of a function.

#include "modules/vxscript/vxscript_byte_codegen.h"

#include "core/error/error_macros.h"
#include "modules/vxscript/vxscript_data_type_ops.h"
#include "modules/vxscript/vxscript_language.h"

#include <cmath>

using Address = VXScriptCodeGenerator::Address;

uint32_t VXScriptByteCodeGenerator::ConstantHasher::hash(const Variant &p_value) {
	return p_value.hash();
}

bool VXScriptByteCodeGenerator::ConstantComparator::compare(const Variant &p_a, const Variant &p_b) {
	if (p_a.get_type() == Variant::FLOAT && p_b.get_type() == Variant::FLOAT) {
		const double a = p_a;
		const double b = p_b;
		if (std::isnan(a) && std::isnan(b)) {
			return true;
		}
		return a == b && std::signbit(a) == std::signbit(b);
	}
	return p_a.hash_compare(p_b);
}

bool VXScriptByteCodeGenerator::track_local_variables() {
	const VXScriptLanguage *language = VXScriptLanguage::get_singleton();
	return language && language->should_track_locals();
}

bool VXScriptByteCodeGenerator::track_call_stacks() {
	const VXScriptLanguage *language = VXScriptLanguage::get_singleton();
	return language && language->should_track_call_stack();
}

void VXScriptByteCodeGenerator::_set_error(const String &p_message) {
	// The first reason wins: later ones are usually its consequences.
	if (error.is_empty()) {
		error = p_message;
	}
}

// --- Operand words -----------------------------------------------------------

int VXScriptByteCodeGenerator::address_of(const Address &p_address) {
	// An index wider than 24 bits would spill into the area bits and name a
	// slot of another area; the function cannot be encoded at all then.
	const auto checked = [this](uint32_t p_index, int p_area, const char *p_what) -> int {
		if (p_index > uint32_t(VXScriptFunction::ADDR_MASK)) {
			_set_error(vformat("Too many %s in one function (index %d is above the limit of %d).", p_what, int64_t(p_index), int64_t(VXScriptFunction::ADDR_MASK)));
			return VXScriptFunction::ADDR_STACK_NIL;
		}
		return int(p_index) | (p_area << VXScriptFunction::ADDR_BITS);
	};
	switch (p_address.mode) {
		case Address::SELF:
			return VXScriptFunction::ADDR_STACK_SELF;
		case Address::CLASS:
			return VXScriptFunction::ADDR_STACK_CLASS;
		case Address::MEMBER:
			return checked(p_address.address, VXScriptFunction::ADDR_TYPE_MEMBER, "member variables");
		case Address::CONSTANT:
			return checked(p_address.address, VXScriptFunction::ADDR_TYPE_CONSTANT, "constants");
		case Address::LOCAL_VARIABLE:
		case Address::FUNCTION_PARAMETER:
			return checked(p_address.address, VXScriptFunction::ADDR_TYPE_STACK, "local variables");
		case Address::TEMPORARY:
		case Address::NIL:
			break;
	}
	if (p_address.mode == Address::NIL) {
		return VXScriptFunction::ADDR_STACK_NIL;
	}
	return -1;
}

void VXScriptByteCodeGenerator::append(const Address &p_address) {
	if (p_address.mode == Address::TEMPORARY) {
		// The temporary's stack position is known only once every local has
		// been declared: remember the word and fill it in at write_end.
		ERR_FAIL_UNSIGNED_INDEX(p_address.address, (uint32_t)temporaries.size());
		temporaries.write[p_address.address].bytecode_indices.push_back(opcodes.size());
		opcodes.push_back(-1);
		return;
	}
	opcodes.push_back(address_of(p_address));
}

void VXScriptByteCodeGenerator::append_opcode_and_argcount(int p_code, int p_argument_count) {
	opcodes.push_back(p_code);
	opcodes.push_back(p_argument_count);
	instr_args_max = MAX(instr_args_max, p_argument_count);
}

void VXScriptByteCodeGenerator::append_arguments(const Vector<Address> &p_arguments) {
	for (const Address &argument : p_arguments) {
		append(argument);
	}
}

int VXScriptByteCodeGenerator::get_name_map_pos(const StringName &p_identifier) {
	if (RBMap<StringName, int>::Element *E = name_map.find(p_identifier)) {
		return E->value();
	}
	const int pos = name_map.size();
	name_map.insert(p_identifier, pos);
	return pos;
}

int VXScriptByteCodeGenerator::get_constant_pos(const Variant &p_constant) {
	if (HashMap<Variant, int, ConstantHasher, ConstantComparator>::Iterator E = constant_map.find(p_constant)) {
		return E->value;
	}
	const int pos = constant_map.size();
	constant_map.insert(p_constant, pos);
	return pos;
}

uint32_t VXScriptByteCodeGenerator::add_or_get_constant(const Variant &p_constant) {
	return get_constant_pos(p_constant);
}

uint32_t VXScriptByteCodeGenerator::add_or_get_name(const StringName &p_name) {
	return get_name_map_pos(p_name);
}

uint32_t VXScriptByteCodeGenerator::add_local_constant(const StringName &p_name, const Variant &p_constant) {
	const int index = get_constant_pos(p_constant);
	local_constants[p_name] = index;
	return index;
}

// --- Locals, parameters and blocks ---------------------------------------------

void VXScriptByteCodeGenerator::add_stack_identifier(const StringName &p_id, int p_stackpos) {
	if (track_local_variables()) {
		block_identifiers[p_id] = p_stackpos;
		VXScriptFunction::StackDebug sd;
		sd.added = true;
		sd.line = current_line;
		sd.identifier = p_id;
		sd.pos = p_stackpos;
		stack_debug.push_back(sd);
	}
	stack_identifiers[p_id] = p_stackpos;
}

uint32_t VXScriptByteCodeGenerator::add_local(const StringName &p_name, const VXScriptDataType &p_type) {
	const int stack_pos = locals.size() + VXScriptFunction::FIXED_ADDRESSES_MAX;
	locals.push_back(StackSlot(p_type.kind == VXScriptDataType::BUILTIN ? p_type.builtin_type : Variant::NIL, VXScriptDataTypeOps::can_contain_object(p_type)));
	max_locals = MAX(max_locals, int(locals.size()));
	add_stack_identifier(p_name, stack_pos);
	return stack_pos;
}

uint32_t VXScriptByteCodeGenerator::add_parameter(const StringName &p_name, bool p_is_optional, const VXScriptDataType &p_type) {
	ERR_FAIL_NULL_V_MSG(function, 0, "Compiler bug: parameter declared before the function was started.");
	function->argument_count++;
	function->argument_types.push_back(p_type);
	if (p_is_optional) {
		function->_default_arg_count++;
	}
	return add_local(p_name, p_type);
}

void VXScriptByteCodeGenerator::push_stack_identifiers() {
	stack_identifiers_counts.push_back(locals.size());
	stack_id_stack.push_back(stack_identifiers);
	if (track_local_variables()) {
		block_identifier_stack.push_back(block_identifiers);
		block_identifiers.clear();
	}
}

void VXScriptByteCodeGenerator::pop_stack_identifiers() {
	ERR_FAIL_COND_MSG(stack_identifiers_counts.is_empty(), "Compiler bug: block closed that was never opened.");
	const int current_locals = stack_identifiers_counts.back()->get();
	stack_identifiers_counts.pop_back();
	stack_identifiers = stack_id_stack.back()->get();
	stack_id_stack.pop_back();

	// The slots of the block's locals keep their last values until a later
	// local reuses them; the compiler asks is_local_dirty() to clear those.
	for (int i = current_locals; i < locals.size(); i++) {
		dirty_locals.insert(i + VXScriptFunction::FIXED_ADDRESSES_MAX);
	}
	locals.resize(current_locals);

	if (track_local_variables()) {
		for (const KeyValue<StringName, int> &E : block_identifiers) {
			VXScriptFunction::StackDebug sd;
			sd.added = false;
			sd.identifier = E.key;
			sd.line = current_line;
			sd.pos = E.value;
			stack_debug.push_back(sd);
		}
		if (!block_identifier_stack.is_empty()) {
			block_identifiers = block_identifier_stack.back()->get();
			block_identifier_stack.pop_back();
		}
	}
}

void VXScriptByteCodeGenerator::start_block() {
	push_stack_identifiers();
}

void VXScriptByteCodeGenerator::end_block() {
	pop_stack_identifiers();
}

bool VXScriptByteCodeGenerator::is_local_dirty(const Address &p_address) const {
	ERR_FAIL_COND_V(p_address.mode != Address::LOCAL_VARIABLE, false);
	return dirty_locals.has(p_address.address);
}

void VXScriptByteCodeGenerator::clear_address(const Address &p_address) {
	if (p_address.type.kind != VXScriptDataType::BUILTIN) {
		write_assign_null(p_address);
	} else {
		switch (p_address.type.builtin_type) {
			case Variant::NIL:
			case Variant::OBJECT:
				write_assign_null(p_address);
				break;
			case Variant::BOOL:
				write_assign_false(p_address);
				break;
			case Variant::ARRAY:
				if (p_address.type.has_container_element_type(0)) {
					write_construct_typed_array(p_address, p_address.type.get_container_element_type(0), Vector<Address>());
				} else {
					write_construct(p_address, Variant::ARRAY, Vector<Address>());
				}
				break;
			case Variant::DICTIONARY:
				if (p_address.type.has_container_element_types()) {
					write_construct_typed_dictionary(p_address, p_address.type.get_container_element_type_or_variant(0), p_address.type.get_container_element_type_or_variant(1), Vector<Address>());
				} else {
					write_construct(p_address, Variant::DICTIONARY, Vector<Address>());
				}
				break;
			default:
				write_construct(p_address, p_address.type.builtin_type, Vector<Address>());
				break;
		}
	}
	if (p_address.mode == Address::LOCAL_VARIABLE) {
		dirty_locals.erase(p_address.address);
	}
}

// --- Temporaries -------------------------------------------------------------------

// Value types live in slots typed once, so validated instructions may write
// into them directly; reference-counted values are never kept in a typed
// slot and share the untyped pool.
static Variant::Type pooled_type(const VXScriptDataType &p_type) {
	if (p_type.kind != VXScriptDataType::BUILTIN) {
		return Variant::NIL;
	}
	switch (p_type.builtin_type) {
		case Variant::OBJECT:
		case Variant::DICTIONARY:
		case Variant::ARRAY:
		case Variant::PACKED_BYTE_ARRAY:
		case Variant::PACKED_INT32_ARRAY:
		case Variant::PACKED_INT64_ARRAY:
		case Variant::PACKED_FLOAT32_ARRAY:
		case Variant::PACKED_FLOAT64_ARRAY:
		case Variant::PACKED_STRING_ARRAY:
		case Variant::PACKED_VECTOR2_ARRAY:
		case Variant::PACKED_VECTOR3_ARRAY:
		case Variant::PACKED_COLOR_ARRAY:
		case Variant::PACKED_VECTOR4_ARRAY:
		case Variant::VARIANT_MAX:
			return Variant::NIL;
		default:
			return p_type.builtin_type;
	}
}

uint32_t VXScriptByteCodeGenerator::add_temporary(const VXScriptDataType &p_type) {
	const Variant::Type temp_type = pooled_type(p_type);
	if (!temporaries_pool.has(temp_type)) {
		temporaries_pool[temp_type] = List<int>();
	}
	List<int> &pool = temporaries_pool[temp_type];
	if (pool.is_empty()) {
		StackSlot new_temp(temp_type, VXScriptDataTypeOps::can_contain_object(p_type));
		const int idx = temporaries.size();
		pool.push_back(idx);
		temporaries.push_back(new_temp);
	}
	const int slot = pool.front()->get();
	pool.pop_front();
	// The untyped pool serves packed arrays and objects alike: a slot made
	// for a value that holds no object may be reused for one that does, and
	// must then be nulled at the end of the statement like any other.
	if (VXScriptDataTypeOps::can_contain_object(p_type)) {
		temporaries.write[slot].can_contain_object = true;
	}
	used_temporaries.push_back(slot);
	return slot;
}

void VXScriptByteCodeGenerator::pop_temporary() {
	ERR_FAIL_COND(used_temporaries.is_empty());
	const int slot_idx = used_temporaries.back()->get();
	if (temporaries[slot_idx].can_contain_object && !temporaries_pending_clear_set.has(slot_idx)) {
		temporaries_pending_clear.push_back(slot_idx);
		temporaries_pending_clear_set.insert(slot_idx);
	}
	temporaries_pool[temporaries[slot_idx].type].push_back(slot_idx);
	used_temporaries.pop_back();
}

void VXScriptByteCodeGenerator::clean_temporaries() {
	// Null the object-holding temporaries of the statement, so no reference
	// outlives it in a frame slot.
	for (const int slot : temporaries_pending_clear) {
		if (temporaries[slot].can_contain_object) {
			clear_address(Address(Address::TEMPORARY, slot));
		}
	}
	temporaries_pending_clear.clear();
	temporaries_pending_clear_set.clear();
}

VXScriptByteCodeGenerator::CallTarget VXScriptByteCodeGenerator::get_call_target(const Address &p_target, Variant::Type p_type) {
	if (p_target.mode == Address::NIL) {
		VXScriptDataType type;
		if (p_type != Variant::NIL) {
			type.kind = VXScriptDataType::BUILTIN;
			type.builtin_type = p_type;
		}
		const uint32_t addr = add_temporary(type);
		return CallTarget(Address(Address::TEMPORARY, addr, type), true, this);
	}
	return CallTarget(p_target, false, this);
}

// --- Parameters and default values ---------------------------------------------

void VXScriptByteCodeGenerator::start_parameters() {
	if (function->_default_arg_count > 0) {
		append(VXScriptFunction::OPCODE_JUMP_TO_DEF_ARGUMENT);
		function->default_arguments.push_back(opcodes.size());
	}
}

void VXScriptByteCodeGenerator::write_assign_default_parameter(const Address &p_dst, const Address &p_src, bool p_use_conversion) {
	if (p_use_conversion) {
		write_assign_with_conversion(p_dst, p_src);
	} else {
		write_assign(p_dst, p_src);
	}
	function->default_arguments.push_back(opcodes.size());
}

void VXScriptByteCodeGenerator::end_parameters() {
	// Entry j of the reversed list is where a call with j trailing arguments
	// missing starts: 0 is the body, the last one the first default value.
	function->default_arguments.reverse();
}

// --- Function start and end ------------------------------------------------------

void VXScriptByteCodeGenerator::write_start(VXScriptClassRuntime *p_script, const StringName &p_function_name, bool p_static, Variant p_rpc_config, const VXScriptDataType &p_return_type) {
	function = memnew(VXScriptFunction);
	function->name = p_function_name;
	function->script = p_script;
	function->source = VXScriptLanguage::get_script_path_name(p_script);
	function->_static = p_static;
	function->return_type = p_return_type;
	function->rpc_config = p_rpc_config;
	function->argument_count = 0;
}

void VXScriptByteCodeGenerator::set_initial_line(int p_line) {
	function->initial_line = p_line;
}

template <typename T>
static void fill_table(const HashMap<T, int> &p_map, Vector<T> &r_table) {
	r_table.resize(p_map.size());
	if (p_map.is_empty()) {
		return;
	}
	T *write = r_table.ptrw();
	for (const KeyValue<T, int> &E : p_map) {
		write[E.value] = E.key;
	}
}

VXScriptFunction *VXScriptByteCodeGenerator::write_end() {
	ERR_FAIL_NULL_V_MSG(function, nullptr, "Compiler bug: function ended that was never started.");
	append_opcode(VXScriptFunction::OPCODE_END);

	for (int i = 0; i < temporaries.size(); i++) {
		const int stack_index = i + max_locals + VXScriptFunction::FIXED_ADDRESSES_MAX;
		if (stack_index > VXScriptFunction::ADDR_MASK) {
			_set_error(vformat("Too many local variables and temporaries in one function (stack slot %d is above the limit of %d).", stack_index, int64_t(VXScriptFunction::ADDR_MASK)));
			break;
		}
		for (const int bytecode_index : temporaries[i].bytecode_indices) {
			opcodes.write[bytecode_index] = stack_index;
		}
		if (temporaries[i].type != Variant::NIL) {
			function->temporary_slots.push_back(Pair<int, Variant::Type>(stack_index, temporaries[i].type));
		}
	}

	if (!error.is_empty()) {
		// Never hand out code whose words would point into the wrong area.
		memdelete(function);
		function = nullptr;
		ended = true;
		return nullptr;
	}

	function->constants.resize(constant_map.size());
	if (constant_map.size()) {
		Variant *write = function->constants.ptrw();
		for (const KeyValue<Variant, int> &K : constant_map) {
			write[K.value] = K.key;
		}
		for (const KeyValue<StringName, int> &K : local_constants) {
			function->named_values.insert(K.key, function->constants[K.value]);
		}
	}

	function->global_names.resize(name_map.size());
	if (name_map.size()) {
		StringName *write = function->global_names.ptrw();
		for (const KeyValue<StringName, int> &E : name_map) {
			write[E.value] = E.key;
		}
	}

	function->code = opcodes;

	fill_table(operator_func_map, function->operator_funcs);
	fill_table(setters_map, function->setters);
	fill_table(getters_map, function->getters);
	fill_table(keyed_setters_map, function->keyed_setters);
	fill_table(keyed_getters_map, function->keyed_getters);
	fill_table(indexed_setters_map, function->indexed_setters);
	fill_table(indexed_getters_map, function->indexed_getters);
	fill_table(builtin_method_map, function->builtin_methods);
	fill_table(constructors_map, function->constructors);
	fill_table(utilities_map, function->utilities);
	fill_table(script_utilities_map, function->script_utilities);
	fill_table(method_bind_map, function->methods);
	fill_table(lambdas_map, function->lambdas);

	if (track_local_variables()) {
		for (const VXScriptFunction::StackDebug &sd : stack_debug) {
			function->stack_debug.push_back(sd);
		}
	}

	function->stack_size = VXScriptFunction::FIXED_ADDRESSES_MAX + max_locals + temporaries.size();
	function->instruction_args_size = instr_args_max;

	// Counts and raw pointers of every table, the default-argument entries
	// included (their count is one less than the entries).
	function->update_table_pointers();

	ended = true;
	return function;
}

bool VXScriptByteCodeGenerator::_validate() const {
	Vector<int> seen;
	seen.resize(temporaries.size());
	seen.fill(0);
	for (const int index : used_temporaries) {
		ERR_FAIL_INDEX_V(index, temporaries.size(), false);
		seen.write[index]++;
	}
	for (const KeyValue<Variant::Type, List<int>> &pool : temporaries_pool) {
		for (const int index : pool.value) {
			ERR_FAIL_INDEX_V(index, temporaries.size(), false);
			ERR_FAIL_COND_V_MSG(temporaries[index].type != pool.key, false, "A temporary sits in the pool of another type.");
			seen.write[index]++;
		}
	}
	for (int i = 0; i < seen.size(); i++) {
		ERR_FAIL_COND_V_MSG(seen[i] != 1, false, vformat("Temporary %d is in use or pooled %d times.", i, seen[i]));
		if (!ended) {
			for (const int position : temporaries[i].bytecode_indices) {
				ERR_FAIL_INDEX_V(position, opcodes.size(), false);
				ERR_FAIL_COND_V_MSG(opcodes[position] != -1, false, "A temporary placeholder was overwritten.");
			}
		}
	}
	ERR_FAIL_COND_V(stack_id_stack.size() != stack_identifiers_counts.size(), false);
	ERR_FAIL_COND_V(locals.size() > max_locals, false);
	for (const int count : stack_identifiers_counts) {
		ERR_FAIL_COND_V(count > locals.size(), false);
	}
	for (const KeyValue<StringName, int> &E : stack_identifiers) {
		ERR_FAIL_COND_V(E.value < VXScriptFunction::FIXED_ADDRESSES_MAX || E.value >= VXScriptFunction::FIXED_ADDRESSES_MAX + max_locals, false);
	}
	for (const int slot : temporaries_pending_clear) {
		ERR_FAIL_INDEX_V(slot, temporaries.size(), false);
		ERR_FAIL_COND_V(!temporaries_pending_clear_set.has(slot), false);
	}
	return true;
}

VXScriptByteCodeGenerator::~VXScriptByteCodeGenerator() {
	// A compile that gave up on the function leaves nothing behind.
	if (!ended && function != nullptr) {
		memdelete(function);
	}
}
