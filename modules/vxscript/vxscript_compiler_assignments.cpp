// Assignments: a store, except that members with setters are written
// through the setter (but not from inside it), engine properties of the
// base class are written by name, and an assignment into a chain of
// subscripts writes every modified copy back into its container, level by
// level, because values of non-shared types are copies. Shared values
// (objects, arrays, dictionaries) were modified in place and are skipped,
// at compile time when the type is known, at run time otherwise.

#include "modules/vxscript/vxscript_compiler.h"

#include "core/templates/list.h"
#include "modules/vxscript/vxscript.h"

using Address = VXScriptCompiler::Address;
using P = VXScriptParser;

namespace {

void pop_if_temporary(VXScriptCodeGenerator *p_generator, const Address &p_address) {
	if (p_address.mode == Address::TEMPORARY) {
		p_generator->pop_temporary();
	}
}

// Where an identifier assignment ends up when it is not a plain slot.
struct MemberTarget {
	StringName class_property; // An engine property of the base class.
	bool is_member_property = false;
	bool is_static = false;
	Address slot; // The member slot (instance members).
	Address class_operand; // The declaring class (static variables).
	int static_index = 0;
	VXScriptDataType static_type;
	StringName setter;
	bool has_setter = false;
	bool in_setter = false;

	bool uses_setter() const { return has_setter && !in_setter; }
};

struct SetChainEntry {
	bool is_named = false;
	Address base;
	Address key;
	StringName name;
};

bool is_known_shared(const VXScriptDataType &p_type) {
	return p_type.kind != VXScriptDataType::ANY && Variant::is_type_shared(p_type.kind == VXScriptDataType::BUILTIN ? p_type.builtin_type : Variant::OBJECT);
}

} // namespace

// Looks p_name up as a script member, then as a static variable of the
// class or a base; true when found.
static bool find_member_target(VXScriptCompiler::CodeGenContext &p_context, VXScript *p_script, const StringName &p_name, MemberTarget &r_target) {
	if (!p_script) {
		return false;
	}
	if (const VXScript::MemberInfo *member = p_script->get_member_indices().getptr(p_name)) {
		r_target.is_member_property = true;
		r_target.slot = Address(Address::MEMBER, member->index, member->data_type);
		r_target.setter = member->setter;
	} else {
		for (VXScript *scr = p_script; scr; scr = scr->get_base().ptr()) {
			const VXScript::MemberInfo *info = scr->get_static_variable_indices().getptr(p_name);
			if (!info) {
				continue;
			}
			r_target.is_member_property = true;
			r_target.is_static = true;
			r_target.class_operand = p_context.add_constant(Variant(static_cast<Object *>(scr)));
			r_target.static_index = info->index;
			r_target.static_type = info->data_type;
			r_target.setter = info->setter;
			break;
		}
	}
	if (!r_target.is_member_property) {
		return false;
	}
	r_target.has_setter = r_target.setter != StringName();
	r_target.in_setter = r_target.has_setter && r_target.setter == p_context.function_name;
	return true;
}

// Stores p_value into a member or static variable target, through its
// setter where it has one.
static void store_member_target(VXScriptCompiler::CodeGenContext &p_context, const MemberTarget &p_target, const Address &p_value, bool p_use_conversion) {
	VXScriptCodeGenerator *gen = p_context.generator;
	if (p_target.uses_setter()) {
		Vector<Address> args;
		args.push_back(p_value);
		gen->write_call(Address(), Address(p_target.is_static ? Address::CLASS : Address::SELF), p_target.setter, args);
	} else if (p_target.is_static) {
		const Address temp = p_context.add_temporary(p_target.static_type);
		if (p_use_conversion) {
			gen->write_assign_with_conversion(temp, p_value);
		} else {
			gen->write_assign(temp, p_value);
		}
		gen->write_set_static_variable(temp, p_target.class_operand, p_target.static_index);
		gen->pop_temporary();
	} else if (p_use_conversion) {
		gen->write_assign_with_conversion(p_target.slot, p_value);
	} else {
		gen->write_assign(p_target.slot, p_value);
	}
}

Address VXScriptCompiler::_compile_assignment(CodeGenContext &p_context, Error &r_error, const P::AssignmentNode *p_assignment, bool p_initializer) {
	VXScriptCodeGenerator *gen = p_context.generator;
	VXScript *script = _context_script(p_context);
	const bool compound = p_assignment->operation != P::AssignmentNode::OP_NONE;
	const bool conversion = p_assignment->use_conversion_assign;

	if (p_assignment->assignee->type == P::Node::IDENTIFIER) {
		const P::IdentifierNode *identifier = static_cast<const P::IdentifierNode *>(p_assignment->assignee);
		const StringName &name = identifier->name;

		if (_is_class_member_property(p_context, name)) {
			// An engine property of the base class, written by name.
			const Address value = _compile_expression(p_context, r_error, p_assignment->assigned_value, false, p_initializer);
			if (r_error) {
				return Address();
			}
			if (compound) {
				const Address op_result = p_context.add_temporary(_node_runtime_type(p_context, p_assignment));
				const Address current = p_context.add_temporary(_node_runtime_type(p_context, p_assignment->assignee));
				gen->write_get_member(current, name);
				gen->write_binary_operator(op_result, p_assignment->variant_op, current, value);
				gen->pop_temporary();
				gen->write_set_member(op_result, name);
				gen->pop_temporary();
			} else {
				gen->write_set_member(value, name);
			}
			pop_if_temporary(gen, value);
			return Address();
		}

		MemberTarget target;
		Address target_address;
		bool is_member = false;
		if (!_is_local_name(p_context, name)) {
			is_member = find_member_target(p_context, script, name, target);
		}
		if (is_member) {
			target_address = target.slot;
		} else {
			target_address = _compile_expression(p_context, r_error, p_assignment->assignee, false, p_initializer);
			if (r_error) {
				return Address();
			}
		}

		const Address assigned = _compile_expression(p_context, r_error, p_assignment->assigned_value, false, p_initializer);
		if (r_error) {
			return Address();
		}

		Address to_store = assigned;
		if (compound) {
			// The current value is read as an expression: through the getter
			// when the member has one.
			const Address op_result = p_context.add_temporary(_node_runtime_type(p_context, p_assignment));
			const Address current = _compile_expression(p_context, r_error, p_assignment->assignee, false, p_initializer);
			if (r_error) {
				return Address();
			}
			gen->write_binary_operator(op_result, p_assignment->variant_op, current, assigned);
			pop_if_temporary(gen, current);
			to_store = op_result;
		}

		if (is_member) {
			store_member_target(p_context, target, to_store, conversion);
		} else if (conversion) {
			gen->write_assign_with_conversion(target_address, to_store);
		} else {
			gen->write_assign(target_address, to_store);
		}

		pop_if_temporary(gen, to_store);
		if (compound) {
			pop_if_temporary(gen, assigned);
		}
		pop_if_temporary(gen, target_address);
		return Address();
	}

	if (p_assignment->assignee->type != P::Node::SUBSCRIPT) {
		return _fail(r_error, "Compiler bug (please report): Expected the assignee to be an identifier here.", p_assignment);
	}

	// The chain, assignee first and innermost subscript last.
	const P::SubscriptNode *assignee = static_cast<const P::SubscriptNode *>(p_assignment->assignee);
	Vector<const P::SubscriptNode *> chain;
	chain.push_back(assignee);
	while (chain[chain.size() - 1]->base->type == P::Node::SUBSCRIPT) {
		chain.push_back(static_cast<const P::SubscriptNode *>(chain[chain.size() - 1]->base));
	}
	const P::ExpressionNode *root = chain[chain.size() - 1]->base;

	MemberTarget target;
	bool root_is_member = false;
	if (root->type == P::Node::IDENTIFIER) {
		const StringName &name = static_cast<const P::IdentifierNode *>(root)->name;
		if (_is_class_member_property(p_context, name)) {
			target.class_property = name;
		} else if (!_is_local_name(p_context, name)) {
			root_is_member = find_member_target(p_context, script, name, target);
		}
	}

	const Address root_value = _compile_expression(p_context, r_error, root, false, p_initializer);
	if (r_error) {
		return Address();
	}

	// A member with a setter is never modified in place: work on a copy and
	// hand the copy to the setter at the end.
	Address container = root_value;
	bool copied_root = false;
	if (!is_known_shared(root_value.type) && root_value.mode == Address::MEMBER && root_is_member && target.uses_setter()) {
		container = p_context.add_temporary(root_value.type);
		gen->write_assign(container, root_value);
		copied_root = true;
	}

	// Read every level between the root and the assignee; remember how to
	// write each one back.
	List<SetChainEntry> set_chain;
	for (int i = chain.size() - 1; i > 0; i--) {
		const P::SubscriptNode *level = chain[i];
		const Address value = p_context.add_temporary(_node_runtime_type(p_context, level));
		SetChainEntry entry;
		entry.base = container;
		if (level->is_attribute) {
			entry.is_named = true;
			entry.name = level->attribute->name;
			gen->write_get_named(value, entry.name, container);
		} else {
			entry.key = _compile_expression(p_context, r_error, level->index, false, p_initializer);
			if (r_error) {
				return Address();
			}
			gen->write_get(value, entry.key, container);
		}
		set_chain.push_front(entry);
		container = value;
	}

	const Address assigned = _compile_expression(p_context, r_error, p_assignment->assigned_value, false, p_initializer);
	if (r_error) {
		return Address();
	}
	Address key;
	if (!assignee->is_attribute) {
		key = _compile_expression(p_context, r_error, assignee->index, false, p_initializer);
		if (r_error) {
			return Address();
		}
	}

	Address to_store = assigned;
	if (compound) {
		const Address op_result = p_context.add_temporary(_node_runtime_type(p_context, p_assignment));
		const Address current = p_context.add_temporary(_node_runtime_type(p_context, assignee));
		if (assignee->is_attribute) {
			gen->write_get_named(current, assignee->attribute->name, container);
		} else {
			gen->write_get(current, key, container);
		}
		gen->write_binary_operator(op_result, p_assignment->variant_op, current, assigned);
		gen->pop_temporary();
		pop_if_temporary(gen, assigned);
		to_store = op_result;
	}

	if (assignee->is_attribute) {
		gen->write_set_named(container, assignee->attribute->name, to_store);
	} else {
		gen->write_set(container, key, to_store);
	}
	pop_if_temporary(gen, key);
	pop_if_temporary(gen, to_store);

	// Write back, nearest level first.
	Address stored = container;
	for (const SetChainEntry &entry : set_chain) {
		const bool known = stored.type.kind != VXScriptDataType::ANY;
		if (!known || !is_known_shared(stored.type)) {
			if (!known) {
				gen->write_jump_if_shared(stored);
			}
			if (entry.is_named) {
				gen->write_set_named(entry.base, entry.name, stored);
			} else {
				gen->write_set(entry.base, entry.key, stored);
			}
			if (!known) {
				gen->write_end_jump_if_shared();
			}
		}
		if (!entry.is_named) {
			pop_if_temporary(gen, entry.key);
		}
		pop_if_temporary(gen, stored);
		stored = entry.base;
	}

	// Then into the root itself, when it is a property or member that was
	// not modified in place.
	const bool root_known = stored.type.kind != VXScriptDataType::ANY;
	if (!root_known || !is_known_shared(stored.type)) {
		if (target.class_property != StringName()) {
			if (!root_known) {
				gen->write_jump_if_shared(stored);
			}
			gen->write_set_member(stored, target.class_property);
			if (!root_known) {
				gen->write_end_jump_if_shared();
			}
		} else if (root_is_member) {
			if (!root_known) {
				gen->write_jump_if_shared(stored);
			}
			if (target.uses_setter() || target.is_static) {
				store_member_target(p_context, target, stored, false);
			} else if (stored.mode != Address::MEMBER || stored.address != target.slot.address) {
				gen->write_assign(target.slot, stored);
			}
			if (!root_known) {
				gen->write_end_jump_if_shared();
			}
		}
	}
	(void)copied_root;
	pop_if_temporary(gen, stored);
	return Address();
}
