// Blocks and statements: a scope for the block's locals, a line mark before
// every statement (run-time errors and the debugger follow statements), and
// one code shape per statement kind. Loops over a bare range() call count
// without building an Array; a match is a chain of tests with else jumps.

#include "modules/vxscript/vxscript_compiler.h"

#include "modules/vxscript/vxscript.h"

using Address = VXScriptCompiler::Address;
using P = VXScriptParser;

static void pop_if_temporary(VXScriptCodeGenerator *p_generator, const Address &p_address) {
	if (p_address.mode == Address::TEMPORARY) {
		p_generator->pop_temporary();
	}
}

static VXScriptDataType int_type() {
	VXScriptDataType type;
	type.kind = VXScriptDataType::BUILTIN;
	type.builtin_type = Variant::INT;
	return type;
}

Error VXScriptCompiler::_compile_block(CodeGenContext &p_context, const P::SuiteNode *p_block, bool p_add_locals, bool p_release_locals) {
	VXScriptCodeGenerator *gen = p_context.generator;
	gen->clean_temporaries();
	p_context.start_block();

	Vector<Address> block_locals;
	if (p_add_locals) {
		block_locals = _declare_block_locals(p_context, p_block);
	}

	for (const P::Node *statement : p_block->statements) {
		gen->write_newline(statement->start_line);
		const Error err = _compile_statement(p_context, statement, p_block);
		if (err) {
			return err;
		}
		gen->clean_temporaries();
	}

	if (p_add_locals && p_release_locals) {
		_release_block_locals(p_context, block_locals);
	}
	p_context.end_block();
	return OK;
}

Error VXScriptCompiler::_compile_statement(CodeGenContext &p_context, const P::Node *p_statement, const P::SuiteNode *p_block) {
	VXScriptCodeGenerator *gen = p_context.generator;
	Error err = OK;

	switch (p_statement->type) {
		case P::Node::ASSERT:
		case P::Node::BREAKPOINT:
		case P::Node::PASS:
			return OK; // The line mark is all they leave.
		case P::Node::BREAK:
			gen->write_break();
			return OK;
		case P::Node::CONTINUE:
			gen->write_continue();
			return OK;

		case P::Node::CONSTANT: {
			const P::ConstantNode *constant = static_cast<const P::ConstantNode *>(p_statement);
			if (!constant->initializer || !constant->initializer->is_constant) {
				_record_error("Local constant must have a constant value as initializer.", constant->initializer ? static_cast<const P::Node *>(constant->initializer) : constant);
				return ERR_PARSE_ERROR;
			}
			p_context.add_local_constant(constant->identifier->name, constant->initializer->reduced_value);
			return OK;
		}

		case P::Node::VARIABLE: {
			const P::VariableNode *variable = static_cast<const P::VariableNode *>(p_statement);
			const Address *slot = p_context.locals.getptr(variable->identifier->name);
			if (!slot) {
				_record_error("Compiler bug (please report): local variable was not declared.", variable);
				return ERR_BUG;
			}
			const Address local = *slot;
			if (variable->initializer) {
				const Address value = _compile_expression(p_context, err, variable->initializer);
				if (err) {
					return err;
				}
				if (variable->convert_on_assign) {
					gen->write_assign_with_conversion(local, value);
				} else {
					gen->write_assign(local, value);
				}
				pop_if_temporary(gen, value);
			} else if (local.type.kind == VXScriptDataType::BUILTIN || gen->is_local_dirty(local) || p_block->is_in_loop) {
				// A loop runs the declaration again: the variable starts empty
				// on every pass, as it does in a reused stack slot.
				gen->clear_address(local);
			}
			return OK;
		}

		case P::Node::IF: {
			const P::IfNode *if_node = static_cast<const P::IfNode *>(p_statement);
			const Address condition = _compile_expression(p_context, err, if_node->condition);
			if (err) {
				return err;
			}
			gen->write_if(condition);
			pop_if_temporary(gen, condition);
			err = _compile_block(p_context, if_node->true_block);
			if (err) {
				return err;
			}
			if (if_node->false_block) {
				gen->write_else();
				err = _compile_block(p_context, if_node->false_block);
				if (err) {
					return err;
				}
			}
			gen->write_endif();
			return OK;
		}

		case P::Node::WHILE: {
			const P::WhileNode *while_node = static_cast<const P::WhileNode *>(p_statement);
			p_context.start_block();
			gen->start_while_condition();
			const Address condition = _compile_expression(p_context, err, while_node->condition);
			if (err) {
				return err;
			}
			gen->write_while(condition);
			pop_if_temporary(gen, condition);
			const Vector<Address> body_locals = _declare_block_locals(p_context, while_node->loop);
			err = _compile_block(p_context, while_node->loop, false, true);
			if (err) {
				return err;
			}
			gen->write_endwhile();
			_release_block_locals(p_context, body_locals);
			p_context.end_block();
			return OK;
		}

		case P::Node::FOR:
			return _compile_for(p_context, static_cast<const P::ForNode *>(p_statement));

		case P::Node::MATCH:
			return _compile_match(p_context, static_cast<const P::MatchNode *>(p_statement));

		case P::Node::RETURN: {
			const P::ReturnNode *return_node = static_cast<const P::ReturnNode *>(p_statement);
			Address value;
			if (return_node->return_value) {
				value = _compile_expression(p_context, err, return_node->return_value);
				if (err) {
					return err;
				}
			}
			if (return_node->void_return) {
				// The expression ran for its effects; a void function gives nil.
				gen->write_return(p_context.add_constant(Variant()), false);
			} else {
				gen->write_return(value, return_node->use_return_conversion);
			}
			pop_if_temporary(gen, value);
			return OK;
		}

		default:
			break;
	}

	if (p_statement->is_expression()) {
		const Address value = _compile_expression(p_context, err, static_cast<const P::ExpressionNode *>(p_statement), true);
		if (err) {
			return err;
		}
		pop_if_temporary(gen, value);
		return OK;
	}

	_record_error("Compiler bug (please report): unexpected node in parse tree while parsing statement.", p_statement);
	return ERR_INVALID_DATA;
}

Error VXScriptCompiler::_compile_for(CodeGenContext &p_context, const P::ForNode *p_for) {
	VXScriptCodeGenerator *gen = p_context.generator;
	Error err = OK;

	p_context.start_block();
	const Address iterator = p_context.add_local(p_for->variable->name, _node_runtime_type(p_context, p_for->variable));

	// Only the bare name: a method called "range" on an object is a list.
	const P::CallNode *range_call = nullptr;
	if (p_for->list && p_for->list->type == P::Node::CALL) {
		const P::CallNode *call = static_cast<const P::CallNode *>(p_for->list);
		if (!call->is_super && call->callee && call->callee->type == P::Node::IDENTIFIER && static_cast<const P::IdentifierNode *>(call->callee)->name == StringName("range")) {
			range_call = call;
		}
	}
	const bool is_range = range_call != nullptr;

	gen->start_for(iterator.type, _node_runtime_type(p_context, p_for->list), is_range);

	if (!is_range) {
		const Address list = _compile_expression(p_context, err, p_for->list);
		if (err) {
			return err;
		}
		gen->write_for_list_assignment(list);
		pop_if_temporary(gen, list);
	} else {
		const int count = range_call->arguments.size();
		if (count < 1 || count > 3) {
			_record_error("Analyzer bug: Wrong \"range()\" argument count.", range_call);
			return ERR_BUG;
		}
		Vector<Address> args;
		for (const P::ExpressionNode *argument : range_call->arguments) {
			const Address value = _compile_expression(p_context, err, argument);
			if (err) {
				return err;
			}
			args.push_back(value);
		}
		const Address zero = p_context.add_constant(int64_t(0));
		const Address one = p_context.add_constant(int64_t(1));
		switch (count) {
			case 1:
				gen->write_for_range_assignment(zero, args[0], one);
				break;
			case 2:
				gen->write_for_range_assignment(args[0], args[1], one);
				break;
			default:
				gen->write_for_range_assignment(args[0], args[1], args[2]);
				break;
		}
		for (int i = 0; i < args.size(); i++) {
			pop_if_temporary(gen, args[i]);
		}
	}

	gen->write_for(iterator, p_for->use_conversion_assign, is_range);

	const Vector<Address> body_locals = _declare_block_locals(p_context, p_for->loop);
	err = _compile_block(p_context, p_for->loop, false, true);
	if (err) {
		return err;
	}
	gen->write_endfor(is_range);
	_release_block_locals(p_context, body_locals);
	p_context.end_block();
	return OK;
}

Error VXScriptCompiler::_compile_match(CodeGenContext &p_context, const P::MatchNode *p_match) {
	VXScriptCodeGenerator *gen = p_context.generator;
	Error err = OK;

	p_context.start_block();
	const Address value_local = p_context.add_local(StringName("@match_value"), _node_runtime_type(p_context, p_match->test));
	const Address value = _compile_expression(p_context, err, p_match->test);
	if (err) {
		return err;
	}
	gen->write_assign(value_local, value);
	pop_if_temporary(gen, value);

	// The type number is computed once for every pattern to compare with.
	const Address type_local = p_context.add_local(StringName("@match_type"), int_type());
	Vector<Address> typeof_args;
	typeof_args.push_back(value_local);
	gen->write_call_utility(type_local, StringName("typeof"), typeof_args);

	for (uint32_t i = 0; i < p_match->branches.size(); i++) {
		const P::MatchBranchNode *branch = p_match->branches[i];
		if (i > 0) {
			gen->write_else();
		}
		p_context.start_block();
		const Vector<Address> branch_locals = _declare_block_locals(p_context, branch->block);
		gen->write_newline(branch->start_line);

		const Address test = p_context.add_temporary();
		for (uint32_t j = 0; j < branch->patterns.size(); j++) {
			_compile_match_pattern(p_context, err, branch->patterns[j], value_local, type_local, test, j == 0, false);
			if (err) {
				return err;
			}
		}

		// The guard runs only when a pattern matched.
		if (branch->guard_body && !branch->guard_body->statements.is_empty() && branch->guard_body->statements[0]->is_expression()) {
			gen->write_and_left_operand(test);
			const Address guard = _compile_expression(p_context, err, static_cast<const P::ExpressionNode *>(branch->guard_body->statements[0]));
			if (err) {
				return err;
			}
			gen->write_and_right_operand(guard);
			gen->write_end_and(test);
			pop_if_temporary(gen, guard);
		}

		gen->write_if(test);
		gen->pop_temporary();

		err = _compile_block(p_context, branch->block, false, true);
		if (err) {
			return err;
		}
		_release_block_locals(p_context, branch_locals);
		p_context.end_block();
	}

	for (uint32_t i = 0; i < p_match->branches.size(); i++) {
		gen->write_endif();
	}
	p_context.end_block();
	return OK;
}
