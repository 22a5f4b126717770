// Match patterns: each pattern computes whether the value fits it and folds
// the answer into a running boolean (the branch's test, or the enclosing
// array or dictionary pattern's). Every structural test sits behind a type
// test through a short-circuit "and", so a value of the wrong type simply
// does not match; it never raises an error.

#include "modules/vxscript/vxscript_compiler.h"

using Address = VXScriptCompiler::Address;
using P = VXScriptParser;

static VXScriptDataType builtin(Variant::Type p_type) {
	VXScriptDataType type;
	type.kind = VXScriptDataType::BUILTIN;
	type.builtin_type = p_type;
	return type;
}

static void pop_if_temporary(VXScriptCodeGenerator *p_generator, const Address &p_address) {
	if (p_address.mode == Address::TEMPORARY) {
		p_generator->pop_temporary();
	}
}

// Alternatives are tried only while none matched; elements of a structure
// only while the structure still fits.
static void open_pattern(VXScriptCodeGenerator *p_gen, const Address &p_previous, bool p_is_first, bool p_is_nested) {
	if (p_is_nested) {
		p_gen->write_and_left_operand(p_previous);
	} else if (!p_is_first) {
		p_gen->write_or_left_operand(p_previous);
	}
}

// Folds the pattern's result p_result into p_previous and releases it.
static void close_pattern(VXScriptCodeGenerator *p_gen, const Address &p_previous, const Address &p_result, bool p_is_first, bool p_is_nested) {
	if (p_is_nested) {
		p_gen->write_and_right_operand(p_result);
		p_gen->write_end_and(p_previous);
	} else if (!p_is_first) {
		p_gen->write_or_right_operand(p_result);
		p_gen->write_end_or(p_previous);
	} else {
		p_gen->write_assign(p_previous, p_result);
	}
	p_gen->pop_temporary();
}

// The closing of a pattern that always matches (a bind, a wildcard).
static void close_true(VXScriptCompiler::CodeGenContext &p_context, const Address &p_previous, bool p_is_first, bool p_is_nested) {
	VXScriptCodeGenerator *gen = p_context.generator;
	if (p_is_first && !p_is_nested) {
		gen->write_assign_true(p_previous);
		return;
	}
	const Address true_value = p_context.add_constant(true);
	if (p_is_nested) {
		gen->write_and_right_operand(true_value);
		gen->write_end_and(p_previous);
	} else {
		gen->write_or_right_operand(true_value);
		gen->write_end_or(p_previous);
	}
}

// The length test shared by array and dictionary patterns: at least the
// listed count with a rest marker, exactly that count without.
static void write_length_test(VXScriptCompiler::CodeGenContext &p_context, const Address &p_value, const Address &p_result, int p_listed, bool p_rest_used) {
	VXScriptCodeGenerator *gen = p_context.generator;
	const Address required = p_context.add_constant(int64_t(p_rest_used ? p_listed - 1 : p_listed));
	const Address length = p_context.add_temporary(builtin(Variant::INT));
	Vector<Address> len_args;
	len_args.push_back(p_value);
	gen->write_call_script_utility(length, StringName("len"), len_args);
	const Address fits = p_context.add_temporary(builtin(Variant::BOOL));
	gen->write_binary_operator(fits, p_rest_used ? Variant::OP_GREATER_EQUAL : Variant::OP_EQUAL, length, required);
	gen->write_and_right_operand(fits);
	gen->write_end_and(p_result);
	gen->pop_temporary();
	gen->pop_temporary();
}

Address VXScriptCompiler::_compile_match_pattern(CodeGenContext &p_context, Error &r_error, const P::PatternNode *p_pattern, const Address &p_value_addr, const Address &p_type_addr, const Address &p_previous_test, bool p_is_first, bool p_is_nested) {
	VXScriptCodeGenerator *gen = p_context.generator;

	switch (p_pattern->pattern_type) {
		case P::PatternNode::PT_LITERAL: {
			open_pattern(gen, p_previous_test, p_is_first, p_is_nested);
			const Variant::Type literal_type = p_pattern->literal->value.get_type();
			const Address type_constant = p_context.add_constant(int64_t(literal_type));
			const Address result = p_context.add_temporary(builtin(Variant::BOOL));
			gen->write_binary_operator(result, Variant::OP_EQUAL, p_type_addr, type_constant);
			// Text matches text: a String literal matches a StringName value
			// and the other way round.
			if (literal_type == Variant::STRING || literal_type == Variant::STRING_NAME) {
				const Address other = p_context.add_constant(int64_t(literal_type == Variant::STRING ? Variant::STRING_NAME : Variant::STRING));
				const Address other_test = p_context.add_temporary(builtin(Variant::BOOL));
				gen->write_binary_operator(other_test, Variant::OP_EQUAL, p_type_addr, other);
				gen->write_binary_operator(result, Variant::OP_OR, result, other_test);
				gen->pop_temporary();
			}
			gen->write_and_left_operand(result);
			const Address literal = _compile_expression(p_context, r_error, p_pattern->literal);
			if (r_error) {
				return Address();
			}
			const Address equal = p_context.add_temporary(builtin(Variant::BOOL));
			gen->write_binary_operator(equal, Variant::OP_EQUAL, p_value_addr, literal);
			gen->write_and_right_operand(equal);
			gen->write_end_and(result);
			gen->pop_temporary();
			pop_if_temporary(gen, literal);
			close_pattern(gen, p_previous_test, result, p_is_first, p_is_nested);
			return p_previous_test;
		}

		case P::PatternNode::PT_EXPRESSION: {
			open_pattern(gen, p_previous_test, p_is_first, p_is_nested);
			const Address string_type = p_context.add_constant(int64_t(Variant::STRING));
			const Address string_name_type = p_context.add_constant(int64_t(Variant::STRING_NAME));
			const Address result = p_context.add_temporary(builtin(Variant::BOOL));
			const Address equal = p_context.add_temporary(builtin(Variant::BOOL));
			const Address x = p_context.add_temporary(builtin(Variant::BOOL));
			const Address y = p_context.add_temporary(builtin(Variant::BOOL));
			const Address expr_type = p_context.add_temporary();

			const Address expression = _compile_expression(p_context, r_error, p_pattern->expression);
			if (r_error) {
				return Address();
			}
			Vector<Address> typeof_args;
			typeof_args.push_back(expression);
			gen->write_call_utility(expr_type, StringName("typeof"), typeof_args);

			// The types fit when equal, or when one is String and the other
			// StringName.
			gen->write_binary_operator(result, Variant::OP_EQUAL, p_type_addr, expr_type);
			gen->write_binary_operator(x, Variant::OP_EQUAL, p_type_addr, string_type);
			gen->write_binary_operator(y, Variant::OP_EQUAL, expr_type, string_name_type);
			gen->write_binary_operator(x, Variant::OP_AND, x, y);
			gen->write_binary_operator(result, Variant::OP_OR, result, x);
			gen->write_binary_operator(x, Variant::OP_EQUAL, p_type_addr, string_name_type);
			gen->write_binary_operator(y, Variant::OP_EQUAL, expr_type, string_type);
			gen->write_binary_operator(x, Variant::OP_AND, x, y);
			gen->write_binary_operator(result, Variant::OP_OR, result, x);

			// Three pops release the newest three (the expression's own
			// temporary among them when it has one); no temporary is added
			// before the last read below, so the slots keep their values.
			gen->pop_temporary();
			gen->pop_temporary();
			gen->pop_temporary();
			gen->write_and_left_operand(result);
			gen->write_binary_operator(equal, Variant::OP_EQUAL, p_value_addr, expression);
			gen->write_and_right_operand(equal);
			gen->write_end_and(result);
			pop_if_temporary(gen, expression);
			gen->pop_temporary();
			close_pattern(gen, p_previous_test, result, p_is_first, p_is_nested);
			return p_previous_test;
		}

		case P::PatternNode::PT_BIND: {
			open_pattern(gen, p_previous_test, p_is_first, p_is_nested);
			const Address *local = p_context.locals.getptr(p_pattern->bind->name);
			if (!local) {
				return _fail(r_error, "Compiler bug (please report): pattern bind was not declared.", p_pattern);
			}
			gen->write_assign(*local, p_value_addr);
			close_true(p_context, p_previous_test, p_is_first, p_is_nested);
			return p_previous_test;
		}

		case P::PatternNode::PT_WILDCARD:
			open_pattern(gen, p_previous_test, p_is_first, p_is_nested);
			close_true(p_context, p_previous_test, p_is_first, p_is_nested);
			return p_previous_test;

		case P::PatternNode::PT_REST:
			return p_previous_test;

		case P::PatternNode::PT_ARRAY: {
			open_pattern(gen, p_previous_test, p_is_first, p_is_nested);
			const Address result = p_context.add_temporary(builtin(Variant::BOOL));
			gen->write_binary_operator(result, Variant::OP_EQUAL, p_type_addr, p_context.add_constant(int64_t(Variant::ARRAY)));
			gen->write_and_left_operand(result);
			write_length_test(p_context, p_value_addr, result, p_pattern->array.size(), p_pattern->rest_used);

			const Address element = p_context.add_temporary();
			const Address element_type = p_context.add_temporary();
			for (uint32_t i = 0; i < p_pattern->array.size(); i++) {
				const P::PatternNode *sub = p_pattern->array[i];
				if (sub->pattern_type == P::PatternNode::PT_REST) {
					break; // Elements after the rest marker are not tested.
				}
				gen->write_and_left_operand(result);
				gen->write_get(element, p_context.add_constant(int64_t(i)), p_value_addr);
				Vector<Address> typeof_args;
				typeof_args.push_back(element);
				gen->write_call_utility(element_type, StringName("typeof"), typeof_args);
				_compile_match_pattern(p_context, r_error, sub, element, element_type, result, false, true);
				if (r_error) {
					return Address();
				}
				gen->write_and_right_operand(result);
				gen->write_end_and(result);
			}
			gen->pop_temporary();
			gen->pop_temporary();
			close_pattern(gen, p_previous_test, result, p_is_first, p_is_nested);
			return p_previous_test;
		}

		case P::PatternNode::PT_DICTIONARY: {
			open_pattern(gen, p_previous_test, p_is_first, p_is_nested);
			const Address result = p_context.add_temporary(builtin(Variant::BOOL));
			gen->write_binary_operator(result, Variant::OP_EQUAL, p_type_addr, p_context.add_constant(int64_t(Variant::DICTIONARY)));
			gen->write_and_left_operand(result);
			write_length_test(p_context, p_value_addr, result, p_pattern->dictionary.size(), p_pattern->rest_used);

			const Address element = p_context.add_temporary();
			const Address element_type = p_context.add_temporary();
			for (const P::PatternNode::Pair &entry : p_pattern->dictionary) {
				if (entry.value_pattern && entry.value_pattern->pattern_type == P::PatternNode::PT_REST) {
					break;
				}
				gen->write_and_left_operand(result);
				const Address key = _compile_expression(p_context, r_error, entry.key);
				if (r_error) {
					return Address();
				}
				Vector<Address> has_args;
				has_args.push_back(key);
				gen->write_call(result, p_value_addr, StringName("has"), has_args);
				if (entry.value_pattern) {
					gen->write_and_left_operand(result);
					gen->write_get(element, key, p_value_addr);
					Vector<Address> typeof_args;
					typeof_args.push_back(element);
					gen->write_call_utility(element_type, StringName("typeof"), typeof_args);
					_compile_match_pattern(p_context, r_error, entry.value_pattern, element, element_type, result, false, true);
					if (r_error) {
						return Address();
					}
					gen->write_and_right_operand(result);
					gen->write_end_and(result);
				}
				gen->write_and_right_operand(result);
				gen->write_end_and(result);
				pop_if_temporary(gen, key);
			}
			gen->pop_temporary();
			gen->pop_temporary();
			close_pattern(gen, p_previous_test, result, p_is_first, p_is_nested);
			return p_previous_test;
		}
	}

	_record_error("Compiler bug (please report): Reaching the end of pattern compilation without matching a pattern.", p_pattern);
	r_error = ERR_COMPILATION_FAILED;
	return p_previous_test;
}
