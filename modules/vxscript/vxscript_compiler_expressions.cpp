// Expressions: every expression node becomes generator requests and the
// address at which its value will be found when the emitted code runs.
// Nothing here writes bytecode; the generator picks the instruction forms.
//
// Temporaries are a stack: each pop releases the most recently added one,
// so a branch allocates its result before compiling its operands and pops
// its operand temporaries (in reverse of their allocation) right after the
// instruction that reads them. A TEMPORARY result is the caller's to pop.

#include "modules/vxscript/vxscript_compiler.h"

#include "core/config/project_settings.h"
#include "core/error/error_macros.h"
#include "core/io/resource_loader.h"
#include "core/object/class_db.h"
#include "core/object/script_language.h"
#include "core/string/node_path.h"
#include "modules/vxscript/vxscript.h"
#include "modules/vxscript/vxscript_language.h"

using Address = VXScriptCompiler::Address;
using P = VXScriptParser;

static void pop_if_temporary(VXScriptCodeGenerator *p_generator, const Address &p_address) {
	if (p_address.mode == Address::TEMPORARY) {
		p_generator->pop_temporary();
	}
}

Address VXScriptCompiler::_fail(Error &r_error, const String &p_message, const P::Node *p_node) {
	_record_error(p_message, p_node);
	r_error = ERR_COMPILATION_FAILED;
	return Address();
}

VXScript *VXScriptCompiler::_context_script(const CodeGenContext &p_context) {
	return static_cast<VXScript *>(p_context.script);
}

VXScriptDataType VXScriptCompiler::_node_runtime_type(const CodeGenContext &p_context, const P::Node *p_node, bool p_handle_metatype) {
	const VXScript *script = _context_script(p_context);
	return _to_runtime_type(p_node->get_datatype(), script ? script->path : String(), p_handle_metatype);
}

StringName VXScriptCompiler::_native_class_of(const VXScript *p_script) {
	// The last class of the chain that records an engine class is the root.
	StringName native;
	for (const VXScript *scr = p_script; scr; scr = scr->base.ptr()) {
		if (scr->native.is_valid()) {
			native = scr->native->get_name();
		}
	}
	return native;
}

Address VXScriptCompiler::_compile_expression(CodeGenContext &p_context, Error &r_error, const P::ExpressionNode *p_expression, bool p_root, bool p_initializer) {
	if (!p_expression) {
		return _fail(r_error, "Compiler bug (please report): Unexpected node in parse tree while parsing expression.", nullptr);
	}
	VXScriptCodeGenerator *gen = p_context.generator;
	const P::DataType datatype = p_expression->get_datatype();

	// A value the analyzer folded is a constant, except a class used as a
	// value: that must stay a reference to the live class object.
	if (p_expression->is_constant && !(datatype.is_meta_type && datatype.kind == P::DataType::CLASS)) {
		return p_context.add_constant(p_expression->reduced_value);
	}

	switch (p_expression->type) {
		case P::Node::IDENTIFIER:
			return _compile_identifier(p_context, r_error, static_cast<const P::IdentifierNode *>(p_expression), p_initializer);
		case P::Node::LITERAL:
			return p_context.add_constant(static_cast<const P::LiteralNode *>(p_expression)->value);
		case P::Node::SELF: {
			if (p_context.function_node && p_context.function_node->is_static) {
				return _fail(r_error, "'self' not present in static function.", p_expression);
			}
			return Address(Address::SELF);
		}
		case P::Node::ARRAY: {
			const P::ArrayNode *array = static_cast<const P::ArrayNode *>(p_expression);
			const VXScriptDataType type = _node_runtime_type(p_context, p_expression);
			const Address result = p_context.add_temporary(type);
			Vector<Address> values;
			for (const P::ExpressionNode *element : array->elements) {
				const Address value = _compile_expression(p_context, r_error, element);
				if (r_error) {
					return Address();
				}
				values.push_back(value);
			}
			if (type.has_container_element_type(0)) {
				gen->write_construct_typed_array(result, type.get_container_element_type(0), values);
			} else {
				gen->write_construct_array(result, values);
			}
			for (int i = 0; i < values.size(); i++) {
				pop_if_temporary(gen, values[i]);
			}
			return result;
		}
		case P::Node::DICTIONARY: {
			const P::DictionaryNode *dict = static_cast<const P::DictionaryNode *>(p_expression);
			const VXScriptDataType type = _node_runtime_type(p_context, p_expression);
			const Address result = p_context.add_temporary(type);
			Vector<Address> entries;
			for (const P::DictionaryNode::Pair &pair : dict->elements) {
				// `{name = value}` names its key: the key is the name itself,
				// never a variable that happens to have that name.
				Address key;
				if (dict->style == P::DictionaryNode::LUA_TABLE) {
					key = p_context.add_constant(StringName(pair.key->reduced_value.operator String()));
				} else {
					key = _compile_expression(p_context, r_error, pair.key);
					if (r_error) {
						return Address();
					}
				}
				entries.push_back(key);
				const Address value = _compile_expression(p_context, r_error, pair.value);
				if (r_error) {
					return Address();
				}
				entries.push_back(value);
			}
			if (type.has_container_element_types()) {
				gen->write_construct_typed_dictionary(result, type.get_container_element_type_or_variant(0), type.get_container_element_type_or_variant(1), entries);
			} else {
				gen->write_construct_dictionary(result, entries);
			}
			for (int i = 0; i < entries.size(); i++) {
				pop_if_temporary(gen, entries[i]);
			}
			return result;
		}
		case P::Node::CAST: {
			const P::CastNode *cast = static_cast<const P::CastNode *>(p_expression);
			const VXScriptDataType cast_type = _node_runtime_type(p_context, p_expression, false);
			if (cast_type.kind == VXScriptDataType::ANY) {
				// Casting to no type changes nothing.
				return _compile_expression(p_context, r_error, cast->operand);
			}
			const Address result = p_context.add_temporary(cast_type);
			const Address source = _compile_expression(p_context, r_error, cast->operand);
			if (r_error) {
				return Address();
			}
			gen->write_cast(result, source, cast_type);
			pop_if_temporary(gen, source);
			return result;
		}
		case P::Node::CALL:
			return _compile_call(p_context, r_error, static_cast<const P::CallNode *>(p_expression), p_root, p_initializer);
		case P::Node::GET_NODE: {
			const P::GetNodeNode *get_node = static_cast<const P::GetNodeNode *>(p_expression);
			const Address path = p_context.add_constant(NodePath(get_node->full_path));
			const Address result = p_context.add_temporary(_node_runtime_type(p_context, p_expression));
			Vector<Address> args;
			args.push_back(path);
			// Without the engine's "get_node" bind the call goes by name; the
			// validated form must never be given a null bind.
			MethodBind *get_node_method = ClassDB::get_method(StringName("Node"), StringName("get_node"));
			if (get_node_method) {
				gen->write_call_method_bind_validated(result, Address(Address::SELF), get_node_method, args);
			} else {
				gen->write_call(result, Address(Address::SELF), StringName("get_node"), args);
			}
			return result;
		}
		case P::Node::PRELOAD:
			return p_context.add_constant(static_cast<const P::PreloadNode *>(p_expression)->reduced_value);
		case P::Node::AWAIT: {
			const P::AwaitNode *await = static_cast<const P::AwaitNode *>(p_expression);
			const Address result = p_context.add_temporary(_node_runtime_type(p_context, p_expression));
			const P::ExpressionNode *previous = awaited_expression;
			awaited_expression = await->to_await;
			const Address operand = _compile_expression(p_context, r_error, await->to_await);
			awaited_expression = previous;
			if (r_error) {
				return Address();
			}
			gen->write_await(result, operand);
			pop_if_temporary(gen, operand);
			return result;
		}
		case P::Node::BINARY_OPERATOR: {
			const P::BinaryOpNode *binary = static_cast<const P::BinaryOpNode *>(p_expression);
			const Address result = p_context.add_temporary(_node_runtime_type(p_context, p_expression));
			if (binary->operation == P::BinaryOpNode::OP_LOGIC_AND || binary->operation == P::BinaryOpNode::OP_LOGIC_OR) {
				// The right operand's code is jumped over when the left one
				// already decides.
				const bool is_and = binary->operation == P::BinaryOpNode::OP_LOGIC_AND;
				const Address left = _compile_expression(p_context, r_error, binary->left_operand);
				if (r_error) {
					return Address();
				}
				if (is_and) {
					gen->write_and_left_operand(left);
				} else {
					gen->write_or_left_operand(left);
				}
				const Address right = _compile_expression(p_context, r_error, binary->right_operand);
				if (r_error) {
					return Address();
				}
				if (is_and) {
					gen->write_and_right_operand(right);
					gen->write_end_and(result);
				} else {
					gen->write_or_right_operand(right);
					gen->write_end_or(result);
				}
				pop_if_temporary(gen, right);
				pop_if_temporary(gen, left);
				return result;
			}
			const Address left = _compile_expression(p_context, r_error, binary->left_operand);
			if (r_error) {
				return Address();
			}
			const Address right = _compile_expression(p_context, r_error, binary->right_operand);
			if (r_error) {
				return Address();
			}
			gen->write_binary_operator(result, binary->variant_op, left, right);
			pop_if_temporary(gen, right);
			pop_if_temporary(gen, left);
			return result;
		}
		case P::Node::UNARY_OPERATOR: {
			const P::UnaryOpNode *unary = static_cast<const P::UnaryOpNode *>(p_expression);
			const Address result = p_context.add_temporary(_node_runtime_type(p_context, p_expression));
			const Address operand = _compile_expression(p_context, r_error, unary->operand);
			if (r_error) {
				return Address();
			}
			gen->write_unary_operator(result, unary->variant_op, operand);
			pop_if_temporary(gen, operand);
			return result;
		}
		case P::Node::TERNARY_OPERATOR: {
			// Each value is compiled after the instruction before it, so only
			// the chosen one runs.
			const P::TernaryOpNode *ternary = static_cast<const P::TernaryOpNode *>(p_expression);
			const Address result = p_context.add_temporary(_node_runtime_type(p_context, p_expression));
			gen->start_ternary(result);
			const Address condition = _compile_expression(p_context, r_error, ternary->condition);
			if (r_error) {
				return Address();
			}
			gen->write_ternary_condition(condition);
			pop_if_temporary(gen, condition);
			const Address true_value = _compile_expression(p_context, r_error, ternary->true_expr);
			if (r_error) {
				return Address();
			}
			gen->write_ternary_true_expr(true_value);
			pop_if_temporary(gen, true_value);
			const Address false_value = _compile_expression(p_context, r_error, ternary->false_expr);
			if (r_error) {
				return Address();
			}
			gen->write_ternary_false_expr(false_value);
			pop_if_temporary(gen, false_value);
			gen->end_ternary();
			return result;
		}
		case P::Node::TYPE_TEST: {
			const P::TypeTestNode *test = static_cast<const P::TypeTestNode *>(p_expression);
			const Address result = p_context.add_temporary(_node_runtime_type(p_context, p_expression));
			const Address operand = _compile_expression(p_context, r_error, test->operand);
			const VXScriptDataType test_type = _to_runtime_type(test->test_datatype, _context_script(p_context) ? _context_script(p_context)->path : String(), false);
			if (r_error) {
				return Address();
			}
			if (test_type.kind == VXScriptDataType::ANY) {
				gen->write_assign_true(result); // Everything is a value of no type.
			} else {
				gen->write_type_test(result, operand, test_type);
			}
			pop_if_temporary(gen, operand);
			return result;
		}
		case P::Node::ASSIGNMENT:
			return _compile_assignment(p_context, r_error, static_cast<const P::AssignmentNode *>(p_expression), p_initializer);
		case P::Node::LAMBDA:
			return _compile_lambda(p_context, r_error, static_cast<const P::LambdaNode *>(p_expression), p_initializer);
		case P::Node::SUBSCRIPT:
			return _compile_subscript(p_context, r_error, static_cast<const P::SubscriptNode *>(p_expression));
		default:
			return _fail(r_error, "Compiler bug (please report): Unexpected node in parse tree while parsing expression.", p_expression);
	}
}

// --- Identifiers --------------------------------------------------------------------------

Address VXScriptCompiler::_compile_identifier(CodeGenContext &p_context, Error &r_error, const P::IdentifierNode *p_identifier, bool p_initializer) {
	VXScriptCodeGenerator *gen = p_context.generator;
	VXScript *script = _context_script(p_context);
	const StringName &name = p_identifier->name;

	switch (p_identifier->source) {
		case P::IdentifierNode::FUNCTION_PARAMETER:
		case P::IdentifierNode::LOCAL_VARIABLE:
		case P::IdentifierNode::LOCAL_CONSTANT:
		case P::IdentifierNode::LOCAL_ITERATOR:
		case P::IdentifierNode::LOCAL_BIND: {
			if (const Address *parameter = p_context.parameters.getptr(name)) {
				return *parameter;
			}
			// A member initializer runs in the implicit initializer, whose
			// locals are not the ones the name was resolved against.
			if (!p_initializer) {
				if (const Address *local = p_context.locals.getptr(name)) {
					return *local;
				}
			}
		} break;

		case P::IdentifierNode::MEMBER_VARIABLE:
		case P::IdentifierNode::MEMBER_FUNCTION:
		case P::IdentifierNode::MEMBER_SIGNAL:
		case P::IdentifierNode::INHERITED_VARIABLE: {
			if (_is_class_member_property(p_context, name)) {
				const Address temp = p_context.add_temporary(_node_runtime_type(p_context, p_identifier));
				gen->write_get_member(temp, name);
				return temp;
			}
			if (script && (!p_context.function_node || !p_context.function_node->is_static)) {
				if (const VXScript::MemberInfo *member = script->member_indices.getptr(name)) {
					// Inside its own getter a member is read directly, otherwise
					// the getter would call itself.
					if (member->getter != StringName() && member->getter != p_context.function_name) {
						const Address temp = p_context.add_temporary(member->data_type);
						gen->write_call_self(temp, member->getter, Vector<Address>());
						return temp;
					}
					return Address(Address::MEMBER, member->index, member->data_type);
				}
			}
			// A method or signal named without a call is a Callable or Signal.
			for (const P::ClassNode *cls = p_context.class_node; cls; cls = cls->base_type.class_type) {
				if (!cls->member_index.has(name)) {
					continue;
				}
				const P::ClassNode::Member &member = cls->member_by_name(name);
				if (member.type != P::ClassNode::Member::FUNCTION && member.type != P::ClassNode::Member::SIGNAL) {
					continue;
				}
				bool is_static = false;
				if (member.type == P::ClassNode::Member::FUNCTION) {
					is_static = static_cast<const P::FunctionNode *>(member.node)->is_static;
				}
				const Address temp = p_context.add_temporary();
				gen->write_get_named(temp, name, Address(is_static ? Address::CLASS : Address::SELF));
				return temp;
			}
			const StringName native = _native_class_of(script);
			if (native != StringName() && (name == StringName("free") || ClassDB::has_signal(native, name) || ClassDB::has_method(native, name))) {
				const Address temp = p_context.add_temporary();
				gen->write_get_named(temp, name, Address(Address::SELF));
				return temp;
			}
		} break;

		case P::IdentifierNode::MEMBER_CONSTANT:
		case P::IdentifierNode::MEMBER_CLASS: {
			// The class and its bases first, then each enclosing class.
			for (const VXScript *owner = script; owner; owner = owner->outer) {
				StringName native;
				for (const VXScript *scr = owner; scr; scr = scr->base.ptr()) {
					if (const Variant *value = scr->constants.getptr(name)) {
						return p_context.add_constant(*value);
					}
					if (scr->native.is_valid()) {
						native = scr->native->get_name();
					}
				}
				if (native != StringName() && ClassDB::has_integer_constant(native, name)) {
					bool valid = false;
					const int64_t value = ClassDB::get_integer_constant(native, name, &valid);
					if (valid) {
						return p_context.add_constant(value);
					}
				}
			}
		} break;

		case P::IdentifierNode::STATIC_VARIABLE: {
			for (VXScript *scr = script; scr; scr = scr->base.ptr()) {
				const VXScript::MemberInfo *info = scr->static_variable_indices.getptr(name);
				if (!info) {
					continue;
				}
				const Address temp = p_context.add_temporary(info->data_type);
				if (info->getter == StringName() || info->getter == p_context.function_name) {
					const Address class_operand = p_context.add_constant(Variant(static_cast<Object *>(scr)));
					gen->write_get_static_variable(temp, class_operand, info->index);
				} else {
					gen->write_call(temp, Address(Address::CLASS), info->getter, Vector<Address>());
				}
				return temp;
			}
		} break;

		case P::IdentifierNode::UNDEFINED_SOURCE:
		case P::IdentifierNode::NATIVE_CLASS:
			return _compile_global_identifier(p_context, r_error, p_identifier);
	}

	return _fail(r_error, "Identifier not found: " + String(name), p_identifier);
}

Address VXScriptCompiler::_compile_global_identifier(CodeGenContext &p_context, Error &r_error, const P::IdentifierNode *p_identifier) {
	const StringName &name = p_identifier->name;
	VXScriptLanguage *language = VXScriptLanguage::get_singleton();

	if (language) {
		// An engine class registered after the language filled its table
		// gets its handle now, so the name never indexes past the table.
		if (p_identifier->source == P::IdentifierNode::NATIVE_CLASS) {
			language->ensure_native_class_global(name);
		}
		if (const int *index = language->get_global_map().getptr(name)) {
			// An autoload that is a singleton exists only once the game runs:
			// it is fetched then, never baked in.
			ProjectSettings *settings = ProjectSettings::get_singleton();
			if (settings && settings->is_autoload(name) && settings->get_autoload(name).is_singleton) {
				const Address temp = p_context.add_temporary(_node_runtime_type(p_context, p_identifier));
				p_context.generator->write_store_global(temp, *index);
				return temp;
			}
			if (*index >= 0 && *index < language->get_global_array_size()) {
				return p_context.add_constant(language->get_global_array()[*index]);
			}
			// A global registered after the table was filled: never read past it.
			return _fail(r_error, "Compiler bug (please report): global \"" + String(name) + "\" has no value.", p_identifier);
		}
	}

	if (ScriptServer::is_global_class(name)) {
		// The file's own class by its global name is the class being compiled.
		const P::ClassNode *root = parser ? parser->get_tree() : nullptr;
		if (root && root->identifier && root->identifier->name == name) {
			VXScript *main = main_script;
			if (!main) {
				main = _context_script(p_context);
				while (main && main->outer) {
					main = main->outer;
				}
			}
			return p_context.add_constant(Variant(static_cast<Object *>(main)));
		}
		const String path = ScriptServer::get_global_class_path(name);
		if (ResourceLoader::get_resource_type(path) == "VXScript") {
			// Shallow: the class may well be compiling right now (a cycle
			// through global names); its full load waits for this compile.
			Object *found = nullptr;
			Ref<RefCounted> script_ref;
			Error load_error = OK;
			if (class_finder) {
				const VXScript *current = _context_script(p_context);
				found = class_finder->find_external_class(path, path, current ? current->path : String(), load_error, script_ref);
			}
			if (!found || load_error != OK) {
				return _fail(r_error, "Can't load global class " + String(name), p_identifier);
			}
			return p_context.add_constant(Variant(found));
		}
		Ref<Resource> resource = ResourceLoader::load(path, String(), ResourceLoaderConstants::CACHE_MODE_REUSE);
		if (resource.is_null()) {
			return _fail(r_error, "Can't load global class " + String(name) + ", cyclic reference?", p_identifier);
		}
		return p_context.add_constant(resource);
	}

	return _fail(r_error, "Identifier not found: " + String(name), p_identifier);
}

// --- Subscripts ----------------------------------------------------------------------------

Address VXScriptCompiler::_compile_subscript(CodeGenContext &p_context, Error &r_error, const P::SubscriptNode *p_subscript) {
	VXScriptCodeGenerator *gen = p_context.generator;
	const Address result = p_context.add_temporary(_node_runtime_type(p_context, p_subscript));
	const Address base = _compile_expression(p_context, r_error, p_subscript->base);
	if (r_error) {
		return Address();
	}

	Address index;
	if (p_subscript->is_attribute) {
		const StringName &name = p_subscript->attribute->name;
		const VXScript *script = _context_script(p_context);
		if (p_subscript->base->type == P::Node::SELF && script) {
			const VXScript::MemberInfo *member = script->member_indices.getptr(name);
			if (member && member->getter == StringName()) {
				// `self.x` of a plain member is the slot itself.
				gen->pop_temporary();
				return Address(Address::MEMBER, member->index, _node_runtime_type(p_context, p_subscript));
			}
		}
		gen->write_get_named(result, name, base);
	} else if (p_subscript->index->is_constant && p_subscript->index->reduced_value.get_type() == Variant::STRING_NAME) {
		gen->write_get_named(result, p_subscript->index->reduced_value, base);
	} else {
		index = _compile_expression(p_context, r_error, p_subscript->index);
		if (r_error) {
			return Address();
		}
		gen->write_get(result, index, base);
	}
	pop_if_temporary(gen, index);
	pop_if_temporary(gen, base);
	return result;
}

// --- Lambdas -------------------------------------------------------------------------------

Address VXScriptCompiler::_compile_lambda(CodeGenContext &p_context, Error &r_error, const P::LambdaNode *p_lambda, bool p_initializer) {
	VXScriptCodeGenerator *gen = p_context.generator;
	VXScript *script = _context_script(p_context);
	const Address result = p_context.add_temporary(_node_runtime_type(p_context, p_lambda));

	Vector<Address> captures;
	for (const P::IdentifierNode *capture : p_lambda->captures) {
		const Address value = _compile_expression(p_context, r_error, capture, false, p_initializer);
		if (r_error) {
			return Address();
		}
		captures.push_back(value);
	}

	VXScriptFunction *function = _compile_function(r_error, script, p_context.class_node, p_lambda->function, false, true);
	if (r_error || !function) {
		if (!r_error) {
			r_error = ERR_COMPILATION_FAILED;
		}
		return Address();
	}

	VXScript::LambdaInfo info;
	info.capture_count = captures.size();
	info.use_self = p_lambda->use_self;
	script->lambda_info.insert(function, info);

	gen->write_lambda(result, function, captures, p_lambda->use_self);
	for (int i = 0; i < captures.size(); i++) {
		pop_if_temporary(gen, captures[i]);
	}
	return result;
}
