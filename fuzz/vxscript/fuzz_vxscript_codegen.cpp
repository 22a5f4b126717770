// The bytecode generator driven by arbitrary sequences of the compiler's
// requests (locals, temporaries, blocks, operators, calls, loops ...), kept
// in the nesting order the compiler follows. Every sequence must leave the
// generator's bookkeeping valid and end in code that decodes instruction by
// instruction to exactly its length, with every temporary placeholder filled
// and every jump inside the code.

#include "core/string/string_name.h"
#include "core/variant/variant.h"
#include "fuzz/fuzz_support.h"
#include "modules/vxscript/vxscript_byte_codegen.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

using Address = VXScriptCodeGenerator::Address;

class Input {
	const uint8_t *data;
	size_t size;
	size_t pos = 0;

public:
	Input(const uint8_t *p_data, size_t p_size) :
			data(p_data), size(p_size) {}
	bool more() const { return pos < size; }
	// A choice in [0, p_range); one byte reaches the first 256 choices.
	int next(int p_range) { return (pos < size && p_range > 0) ? int(data[pos++]) % p_range : 0; }
};

VXScriptDataType make_type(Input &p_in) {
	VXScriptDataType t;
	static const Variant::Type builtins[] = { Variant::BOOL, Variant::INT, Variant::FLOAT, Variant::STRING, Variant::VECTOR2, Variant::VECTOR2I, Variant::ARRAY, Variant::DICTIONARY, Variant::PACKED_STRING_ARRAY, Variant::OBJECT };
	switch (p_in.next(4)) {
		case 0:
			return t; // Untyped.
		case 1:
			t.kind = VXScriptDataType::NATIVE;
			t.builtin_type = Variant::OBJECT;
			t.native_class = StringName("Object");
			return t;
		default:
			t.kind = VXScriptDataType::BUILTIN;
			t.builtin_type = builtins[p_in.next(10)];
			if (t.builtin_type == Variant::ARRAY && p_in.next(2)) {
				VXScriptDataType element;
				element.kind = VXScriptDataType::BUILTIN;
				element.builtin_type = Variant::INT;
				t.set_container_element_type(0, element);
			}
			return t;
	}
}

enum Construct {
	CONSTRUCT_IF,
	CONSTRUCT_IF_ELSE,
	CONSTRUCT_WHILE,
	CONSTRUCT_FOR_LIST,
	CONSTRUCT_FOR_RANGE,
};

struct Driver {
	VXScriptByteCodeGenerator gen;
	std::vector<Address> values; // Locals, parameters and constants.
	std::vector<size_t> block_marks; // values.size() at each open block.
	std::vector<Construct> constructs;
	std::vector<Address> temporaries;
	int loops = 0;

	Address pick(Input &p_in) {
		const int choice = p_in.next(int(values.size() + temporaries.size()) + 1);
		if (choice == 0) {
			return Address(Address::NIL);
		}
		if (size_t(choice - 1) < values.size()) {
			return values[choice - 1];
		}
		return temporaries[choice - 1 - values.size()];
	}
	// A writable place: a local or a temporary.
	Address pick_target(Input &p_in) {
		std::vector<Address> targets;
		for (const Address &a : values) {
			if (a.mode == Address::LOCAL_VARIABLE || a.mode == Address::FUNCTION_PARAMETER) {
				targets.push_back(a);
			}
		}
		targets.insert(targets.end(), temporaries.begin(), temporaries.end());
		if (targets.empty()) {
			return Address(Address::NIL);
		}
		return targets[p_in.next(int(targets.size()))];
	}
	Vector<Address> pick_args(Input &p_in, int p_max) {
		Vector<Address> args;
		const int count = p_in.next(p_max + 1);
		for (int i = 0; i < count; i++) {
			args.push_back(pick(p_in));
		}
		return args;
	}
	void start_block() {
		gen.start_block();
		block_marks.push_back(values.size());
	}
	void end_block() {
		gen.end_block();
		values.resize(block_marks.back());
		block_marks.pop_back();
	}
	void open(Input &p_in) {
		const Construct c = Construct(p_in.next(5));
		switch (c) {
			case CONSTRUCT_IF:
			case CONSTRUCT_IF_ELSE:
				gen.write_if(pick(p_in));
				break;
			case CONSTRUCT_WHILE:
				gen.start_while_condition();
				gen.write_while(pick(p_in));
				loops++;
				break;
			case CONSTRUCT_FOR_LIST:
			case CONSTRUCT_FOR_RANGE: {
				const bool range = c == CONSTRUCT_FOR_RANGE;
				start_block(); // The hidden loop locals live in a block of their own.
				const VXScriptDataType variable_type = make_type(p_in);
				const Address variable(Address::LOCAL_VARIABLE, gen.add_local(StringName("v"), variable_type), variable_type);
				gen.start_for(VXScriptDataType(), make_type(p_in), range);
				if (range) {
					gen.write_for_range_assignment(pick(p_in), pick(p_in), pick(p_in));
				} else {
					gen.write_for_list_assignment(pick(p_in));
				}
				gen.write_for(variable, p_in.next(2) == 1 && variable_type.kind != VXScriptDataType::ANY, range);
				values.push_back(variable);
				loops++;
			} break;
		}
		constructs.push_back(c);
		start_block();
	}
	void close() {
		end_block();
		const Construct c = constructs.back();
		constructs.pop_back();
		switch (c) {
			case CONSTRUCT_IF:
				gen.write_endif();
				break;
			case CONSTRUCT_IF_ELSE:
				gen.write_else();
				gen.write_assign_null(Address(Address::NIL));
				gen.write_endif();
				break;
			case CONSTRUCT_WHILE:
				gen.write_endwhile();
				loops--;
				break;
			case CONSTRUCT_FOR_LIST:
			case CONSTRUCT_FOR_RANGE:
				gen.write_endfor(c == CONSTRUCT_FOR_RANGE);
				end_block();
				loops--;
				break;
		}
	}

	void step(Input &p_in) {
		switch (p_in.next(24)) {
			case 0: {
				const VXScriptDataType t = make_type(p_in);
				const Address local(Address::LOCAL_VARIABLE, gen.add_local(StringName("l"), t), t);
				if (gen.is_local_dirty(local) || t.kind == VXScriptDataType::BUILTIN) {
					gen.clear_address(local);
				}
				values.push_back(local);
			} break;
			case 1: {
				const VXScriptDataType t = make_type(p_in);
				temporaries.push_back(Address(Address::TEMPORARY, gen.add_temporary(t), t));
			} break;
			case 2:
				if (!temporaries.empty()) {
					gen.pop_temporary();
					temporaries.pop_back();
				}
				break;
			case 3:
				if (constructs.size() < 8) {
					open(p_in);
				}
				break;
			case 4:
				if (!constructs.empty()) {
					close();
				}
				break;
			case 5: {
				static const Variant::Operator ops[] = { Variant::OP_ADD, Variant::OP_SUBTRACT, Variant::OP_MULTIPLY, Variant::OP_DIVIDE, Variant::OP_MODULE, Variant::OP_EQUAL, Variant::OP_LESS, Variant::OP_AND, Variant::OP_IN };
				gen.write_binary_operator(pick_target(p_in), ops[p_in.next(9)], pick(p_in), pick(p_in));
			} break;
			case 6:
				gen.write_unary_operator(pick_target(p_in), p_in.next(2) ? Variant::OP_NEGATE : Variant::OP_NOT, pick(p_in));
				break;
			case 7:
				if (p_in.next(2)) {
					gen.write_assign(pick_target(p_in), pick(p_in));
				} else {
					gen.write_assign_with_conversion(pick_target(p_in), pick(p_in));
				}
				break;
			case 8: {
				static const Variant::Type types[] = { Variant::INT, Variant::VECTOR2, Variant::STRING, Variant::COLOR };
				gen.write_construct(pick_target(p_in), types[p_in.next(4)], pick_args(p_in, 4));
			} break;
			case 9: {
				Vector<Address> args = pick_args(p_in, 4);
				if (p_in.next(2)) {
					gen.write_construct_array(pick_target(p_in), args);
				} else {
					if (args.size() % 2) {
						args.push_back(Address(Address::NIL));
					}
					gen.write_construct_typed_dictionary(pick_target(p_in), make_type(p_in), make_type(p_in), args);
				}
			} break;
			case 10:
				gen.write_call(p_in.next(2) ? pick_target(p_in) : Address(), pick(p_in), StringName("go"), pick_args(p_in, 3));
				break;
			case 11: {
				static const char *names[] = { "absi", "maxi", "print", "clampi" };
				gen.write_call_utility(p_in.next(2) ? pick_target(p_in) : Address(), StringName(names[p_in.next(4)]), pick_args(p_in, 3));
			} break;
			case 12:
				gen.write_call_builtin_type(p_in.next(2) ? pick_target(p_in) : Address(), pick(p_in), Variant::STRING, StringName("begins_with"), pick_args(p_in, 2));
				break;
			case 13:
				if (loops > 0) {
					if (p_in.next(2)) {
						gen.write_break();
					} else {
						gen.write_continue();
					}
				}
				break;
			case 14: {
				const Address target = pick_target(p_in);
				if (p_in.next(2)) {
					gen.write_and_left_operand(pick(p_in));
					gen.write_and_right_operand(pick(p_in));
					gen.write_end_and(target);
				} else {
					gen.write_or_left_operand(pick(p_in));
					gen.write_or_right_operand(pick(p_in));
					gen.write_end_or(target);
				}
			} break;
			case 15:
				gen.start_ternary(pick_target(p_in));
				gen.write_ternary_condition(pick(p_in));
				gen.write_ternary_true_expr(pick(p_in));
				gen.write_ternary_false_expr(pick(p_in));
				gen.end_ternary();
				break;
			case 16: {
				VXScriptDataType t = make_type(p_in);
				if (t.kind == VXScriptDataType::ANY) {
					t.kind = VXScriptDataType::BUILTIN;
				}
				gen.write_type_test(pick_target(p_in), pick(p_in), t);
			} break;
			case 17:
				if (p_in.next(2)) {
					gen.write_get(pick_target(p_in), pick(p_in), pick(p_in));
				} else {
					gen.write_set(pick_target(p_in), pick(p_in), pick(p_in));
				}
				break;
			case 18:
				if (p_in.next(2)) {
					gen.write_get_named(pick_target(p_in), StringName("x"), pick(p_in));
				} else {
					gen.write_set_named(pick_target(p_in), StringName("x"), pick(p_in));
				}
				break;
			case 19:
				gen.clean_temporaries();
				break;
			case 20:
				gen.write_return(pick(p_in), false);
				break;
			case 21:
				gen.write_jump_if_shared(pick(p_in));
				gen.write_assign_null(pick_target(p_in));
				gen.write_end_jump_if_shared();
				break;
			case 22: {
				static const Variant values_pool[] = { Variant(0), Variant(1), Variant(1.0), Variant(-0.0), Variant(String("s")), Variant() };
				const Variant &value = values_pool[p_in.next(6)];
				VXScriptDataType t;
				if (value.get_type() != Variant::NIL) {
					t.kind = VXScriptDataType::BUILTIN;
					t.builtin_type = value.get_type();
				}
				values.push_back(Address(Address::CONSTANT, gen.add_or_get_constant(value), t));
			} break;
			case 23:
				gen.write_await(pick_target(p_in), pick(p_in));
				break;
		}
	}
};

bool is_jump(int p_opcode, int &r_word) {
	switch (p_opcode) {
		case VXScriptFunction::OPCODE_JUMP:
			r_word = 1;
			return true;
		case VXScriptFunction::OPCODE_JUMP_IF:
		case VXScriptFunction::OPCODE_JUMP_IF_NOT:
		case VXScriptFunction::OPCODE_JUMP_IF_SHARED:
			r_word = 2;
			return true;
		default:
			if (p_opcode >= VXScriptFunction::OPCODE_ITERATE_BEGIN && p_opcode <= VXScriptFunction::OPCODE_ITERATE_RANGE) {
				r_word = -1; // The last word of the instruction.
				return true;
			}
			return false;
	}
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *p_data, size_t p_size) {
	fuzz_setup_variant();
	Input in(p_data, p_size);
	Driver d;
	d.gen.write_start(nullptr, StringName("f"), false, Variant(), make_type(in));
	const int parameters = in.next(4);
	for (int i = 0; i < parameters; i++) {
		const VXScriptDataType t = make_type(in);
		d.values.push_back(Address(Address::FUNCTION_PARAMETER, d.gen.add_parameter(StringName("p"), i > 0 && in.next(2), t), t));
	}
	d.gen.start_parameters();
	d.gen.end_parameters();
	d.start_block();
	for (int steps = 0; in.more() && steps < 2000; steps++) {
		d.step(in);
		fuzz_require(d.gen._validate());
	}
	while (!d.constructs.empty()) {
		d.close();
	}
	while (!d.temporaries.empty()) {
		d.gen.pop_temporary();
		d.temporaries.pop_back();
	}
	d.gen.clean_temporaries();
	d.end_block();
	fuzz_require(d.gen._validate());

	VXScriptFunction *f = d.gen.write_end();
	fuzz_require(f != nullptr);
	const int size = f->_code_size;
	fuzz_require(size > 0 && f->_code_ptr[size - 1] == VXScriptFunction::OPCODE_END);
	int ip = 0;
	while (ip < size) {
		const int opcode = f->_code_ptr[ip];
		fuzz_require(opcode >= 0 && opcode < VXScriptFunction::OPCODE_MAX);
		const int length = VXScriptFunction::get_instruction_length(f->_code_ptr, ip);
		fuzz_require(length > 0 && ip + length <= size);
		for (int w = 1; w < length; w++) {
			fuzz_require(f->_code_ptr[ip + w] != -1); // No placeholder left.
		}
		int jump_word = 0;
		if (is_jump(opcode, jump_word)) {
			const int target = f->_code_ptr[ip + (jump_word < 0 ? length - 1 : jump_word)];
			fuzz_require(target >= 0 && target <= size);
		}
		ip += length;
	}
	fuzz_require(ip == size);
	fuzz_require(f->stack_size >= VXScriptFunction::FIXED_ADDRESSES_MAX);
	// The record's own check: every address inside its area, every table
	// index inside its table.
	fuzz_require(f->_validate());
	memdelete(f);
	return 0;
}
