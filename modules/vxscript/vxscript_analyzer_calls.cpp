// Calls: built-in constructors, utility functions, functions of classes,
// engine classes and built-in types, checked against their signatures and
// folded when the callee is a pure constructor of constant arguments.

#include "modules/vxscript/vxscript_analyzer.h"
#include "modules/vxscript/vxscript_utility_functions.h"

#include "core/config/engine.h"
#include "core/object/class_db.h"
#include "core/variant/array.h"

using DataType = VXScriptParser::DataType;
using Member = VXScriptParser::ClassNode::Member;

bool VXScriptAnalyzer::signature_from_method_info(const MethodInfo &p_info, DataType &r_return_type, LocalVector<DataType> &r_par_types, int &r_default_arg_count, uint32_t &r_method_flags) {
	r_return_type = type_from_property_info(p_info.return_val, false);
	r_default_arg_count = p_info.default_arguments.size();
	r_method_flags = p_info.flags;
	for (const PropertyInfo &argument : p_info.arguments) {
		r_par_types.push_back(type_from_property_info(argument, true));
	}
	return true;
}

bool VXScriptAnalyzer::get_function_signature(const Node *p_source, bool p_is_constructor, DataType p_base, const StringName &p_function, DataType &r_return_type, LocalVector<DataType> &r_par_types, int &r_default_arg_count, uint32_t &r_method_flags) {
	r_method_flags = METHOD_FLAG_NORMAL;
	r_default_arg_count = 0;
	StringName function = p_function;
	bool enum_restriction = false;

	if (p_base.kind == DataType::ENUM) {
		if (!p_base.is_meta_type) {
			push_error("Cannot call function on enum value.", p_source);
			return false;
		}
		p_base.kind = DataType::BUILTIN;
		p_base.builtin_type = Variant::DICTIONARY;
		p_base.is_meta_type = false;
		enum_restriction = true;
	}

	if (p_base.kind == DataType::BUILTIN) {
		if (!Variant::has_builtin_method(p_base.builtin_type, function)) {
			return false;
		}
		const MethodInfo info = Variant::get_builtin_method_info(p_base.builtin_type, function);
		signature_from_method_info(info, r_return_type, r_par_types, r_default_arg_count, r_method_flags);
		if (enum_restriction && !(r_method_flags & METHOD_FLAG_STATIC) && !(r_method_flags & METHOD_FLAG_CONST)) {
			push_error(vformat(R"~(Cannot call non-const Dictionary function "%s()" on enum "%s".)~", function, p_base.enum_type), p_source);
		}
		return true;
	}

	const StringName native = p_base.native_type;
	if (native == StringName()) {
		if (p_is_constructor) {
			function = StringName("_init");
			r_method_flags |= METHOD_FLAG_STATIC;
		}
	} else if (class_exists(native)) {
		if (p_is_constructor) {
			if (ClassDB::is_abstract(native)) {
				if (p_base.kind == DataType::CLASS) {
					push_error(vformat(R"~(Class "%s" cannot be constructed as it is based on abstract native class "%s".)~", p_base.class_type != nullptr ? p_base.class_type->qualified_name : String(), native), p_source);
				} else {
					push_error(vformat(R"~(Native class "%s" cannot be constructed as it is abstract.)~", native), p_source);
				}
				return false;
			}
			function = StringName("_init");
			r_method_flags |= METHOD_FLAG_STATIC;
		}
	} else {
		push_error(vformat("Native class %s used in script doesn't exist or isn't exposed.", native), p_source);
		return false;
	}

	const FunctionNode *found = nullptr;
	int steps = 0;
	for (ClassNode *c = p_base.kind == DataType::CLASS ? p_base.class_type : nullptr; c != nullptr && steps++ < 100000; c = c->base_type.kind == DataType::CLASS ? c->base_type.class_type : nullptr) {
		if (c->member_index.has(function)) {
			const Member &member = c->member_by_name(function);
			if (member.type != Member::FUNCTION) {
				push_error(vformat(R"~(Member "%s" is not a function.)~", function), p_source);
				return false;
			}
			resolve_class_member(c, function, p_source);
			found = static_cast<const FunctionNode *>(member.node);
			break;
		}
		resolve_class_inheritance(c, p_source);
	}
	if (found != nullptr) {
		if (found->is_abstract) {
			r_method_flags |= METHOD_FLAG_VIRTUAL_REQUIRED;
		}
		if (p_is_constructor || found->is_static) {
			r_method_flags |= METHOD_FLAG_STATIC;
		}
		for (const VXScriptParser::ParameterNode *parameter : found->parameters) {
			r_par_types.push_back(parameter->get_datatype());
			if (parameter->initializer != nullptr) {
				r_default_arg_count++;
			}
		}
		if (found->rest_parameter != nullptr) {
			r_method_flags |= METHOD_FLAG_VARARG;
		}
		r_return_type = p_is_constructor ? p_base : found->get_datatype();
		r_return_type.is_meta_type = false;
		r_return_type.is_coroutine = found->is_coroutine;
		return true;
	}

	if (p_is_constructor) {
		r_return_type = p_base;
		r_return_type.type_source = DataType::ANNOTATED_EXPLICIT;
		r_return_type.is_meta_type = false;
		r_return_type.is_constant = false;
		return true;
	}
	MethodInfo info;
	if (native != StringName() && ClassDB::get_method_info(native, function, &info)) {
		signature_from_method_info(info, r_return_type, r_par_types, r_default_arg_count, r_method_flags);
		// The class of an engine singleton stands for its one instance, so
		// its methods are called on the class name.
		const Engine *engine = Engine::get_singleton();
		if (engine != nullptr && engine->has_singleton(native)) {
			r_method_flags |= METHOD_FLAG_STATIC;
		}
		return true;
	}
	return false;
}

void VXScriptAnalyzer::validate_call_arguments(const LocalVector<DataType> &p_par_types, int p_default_args_count, bool p_is_vararg, VXScriptParser::CallNode *p_call) {
	const int n = int(p_call->arguments.size());
	const int p = int(p_par_types.size());
	if (n < p - p_default_args_count) {
		push_error(vformat(R"~(Too few arguments for "%s()" call. Expected at least %d but received %d.)~", p_call->function_name, int64_t(p - p_default_args_count), int64_t(n)), p_call);
	}
	if (!p_is_vararg && n > p) {
		push_error(vformat(R"~(Too many arguments for "%s()" call. Expected at most %d but received %d.)~", p_call->function_name, int64_t(p), int64_t(n)), p_call->arguments[p]);
	}
	for (int i = 0; i < n && i < p; i++) {
		ExpressionNode *argument = p_call->arguments[i];
		if (argument == nullptr) {
			continue;
		}
		const DataType &parameter = p_par_types[i];
		if (parameter.is_hard_type() && argument->is_constant) {
			fit_constant_to_type(argument, parameter, "pass", false);
		}
		const DataType type = argument->get_datatype();
		if (!type.is_variant() && type.is_hard_type() && parameter.is_hard_type() && !parameter.is_variant() &&
				!check_type_compatibility(parameter, type, true) && !check_type_compatibility(type, parameter)) {
			push_error(vformat(R"~(Invalid argument for "%s()" function: argument %d should be "%s" but is "%s".)~", p_call->function_name, int64_t(i + 1), parameter.to_string(), type.to_string()), argument);
		}
	}
}

bool VXScriptAnalyzer::reduce_builtin_constructor_call(VXScriptParser::CallNode *p_call, Variant::Type p_type) {
	const StringName type_name = Variant::get_type_name(p_type);
	bool all_constant = true;
	for (ExpressionNode *argument : p_call->arguments) {
		if (argument == nullptr || !argument->is_constant) {
			all_constant = false;
		}
	}
	const auto signature_text = [&]() {
		String text = String(type_name) + "(";
		for (int i = 0; i < int(p_call->arguments.size()); i++) {
			if (i > 0) {
				text += ", ";
			}
			text += p_call->arguments[i] != nullptr ? p_call->arguments[i]->get_datatype().to_string() : String("Variant");
		}
		return text + ")";
	};
	if (all_constant && !Variant::is_type_shared(p_type)) {
		LocalVector<const Variant *> args;
		for (ExpressionNode *argument : p_call->arguments) {
			args.push_back(&argument->reduced_value);
		}
		Variant value;
		Callable::CallError error;
		Variant::construct(p_type, value, args.is_empty() ? nullptr : args.ptr(), int(args.size()), error);
		if (error.error != Callable::CallError::CALL_OK) {
			switch (error.error) {
				case Callable::CallError::CALL_INVALID_ARGUMENT:
					push_error(vformat(R"~(Invalid argument for "%s()" constructor: argument %d should be "%s" but is "%s".)~", type_name, int64_t(error.argument + 1), Variant::get_type_name(Variant::Type(error.expected)), p_call->arguments[error.argument]->get_datatype().to_string()), p_call->arguments[error.argument]);
					break;
				case Callable::CallError::CALL_TOO_MANY_ARGUMENTS:
					push_error(vformat(R"~(Too many arguments for "%s()" constructor. Received %d but expected %d.)~", type_name, int64_t(args.size()), int64_t(error.expected)), p_call);
					break;
				case Callable::CallError::CALL_TOO_FEW_ARGUMENTS:
					push_error(vformat(R"~(Too few arguments for "%s()" constructor. Received %d but expected %d.)~", type_name, int64_t(args.size()), int64_t(error.expected)), p_call);
					break;
				default:
					push_error(vformat(R"~(No constructor of "%s" matches the signature "%s".)~", type_name, signature_text()), p_call->callee);
					break;
			}
		} else {
			p_call->is_constant = true;
			p_call->reduced_value = value;
		}
		DataType type = make_builtin_type(p_type);
		p_call->set_datatype(type);
		return true;
	}
	const int n = int(p_call->arguments.size());
	if (n == 1 && p_call->arguments[0] != nullptr) {
		// One untyped argument, or one of the type itself: decided when
		// the script runs, or a copy.
		const DataType argument = p_call->arguments[0]->get_datatype();
		if (!argument.is_hard_type() || argument.is_variant() || (argument.kind == DataType::BUILTIN && argument.builtin_type == p_type)) {
			p_call->set_datatype(make_builtin_type(p_type));
			return true;
		}
	}
	List<MethodInfo> constructors;
	Variant::get_constructor_list(p_type, &constructors);
	for (const MethodInfo &constructor : constructors) {
		const int count = constructor.arguments.size();
		if (count - int(constructor.default_arguments.size()) > n || count < n) {
			continue;
		}
		bool match = true;
		for (int i = 0; i < n; i++) {
			const DataType parameter = type_from_property_info(constructor.arguments[i], true);
			const DataType argument = p_call->arguments[i] != nullptr ? p_call->arguments[i]->get_datatype() : make_variant_type();
			if (is_set(argument) && !check_type_compatibility(parameter, argument, true)) {
				match = false;
				break;
			}
		}
		if (!match) {
			continue;
		}
		for (int i = 0; i < n; i++) {
			if (p_call->arguments[i] != nullptr && p_call->arguments[i]->is_constant) {
				fit_constant_to_type(p_call->arguments[i], type_from_property_info(constructor.arguments[i], true), "pass", false);
			}
		}
		p_call->set_datatype(make_builtin_type(p_type));
		return true;
	}
	push_error(vformat(R"~(No constructor of "%s" matches the signature "%s".)~", type_name, signature_text()), p_call);
	p_call->set_datatype(make_builtin_type(p_type));
	return true;
}

bool VXScriptAnalyzer::reduce_script_utility_call(VXScriptParser::CallNode *p_call, bool p_all_constant, bool p_is_root) {
	const StringName name = p_call->function_name;
	if (!VXScriptUtilityFunctions::function_exists(name)) {
		return false;
	}
	const MethodInfo info = VXScriptUtilityFunctions::get_function_info(name);
	if (!p_is_root && info.return_val.type == Variant::NIL && !(info.return_val.usage & PROPERTY_USAGE_NIL_IS_VARIANT)) {
		push_error(vformat(R"~(Cannot get return value of call to "%s()" because it returns "void".)~", name), p_call);
	}
	const VXScriptUtilityFunctions::FunctionPtr function = VXScriptUtilityFunctions::get_function(name);
	if (p_all_constant && VXScriptUtilityFunctions::is_function_constant(name) && function != nullptr) {
		// A constant function of constant arguments runs now: its value
		// is known, and so are its failures, reported as the engine words
		// them.
		LocalVector<const Variant *> args;
		for (ExpressionNode *argument : p_call->arguments) {
			args.push_back(&argument->reduced_value);
		}
		Variant value;
		Callable::CallError error;
		// The function bodies trust their callers for the argument count
		// (compiled calls are checked before they run): a wrong count is
		// refused here, in the words the function would have used.
		const int given = int(p_call->arguments.size());
		const int declared = int(info.arguments.size());
		const int required = declared - int(info.default_arguments.size());
		if (!(info.flags & METHOD_FLAG_VARARG) && given > declared) {
			error.error = Callable::CallError::CALL_TOO_MANY_ARGUMENTS;
			error.expected = declared;
		} else if (given < required) {
			error.error = Callable::CallError::CALL_TOO_FEW_ARGUMENTS;
			error.expected = required;
		} else {
			function(&value, args.is_empty() ? nullptr : args.ptr(), given, error);
		}
		switch (error.error) {
			case Callable::CallError::CALL_OK:
				p_call->is_constant = true;
				p_call->reduced_value = value;
				break;
			case Callable::CallError::CALL_METHOD_NOT_FOUND:
				push_error(vformat(R"~(Invalid call for function "%s".)~", name), p_call);
				break;
			case Callable::CallError::CALL_INVALID_ARGUMENT: {
				const int index = error.argument;
				const Node *at = index >= 0 && index < int(p_call->arguments.size()) ? static_cast<const Node *>(p_call->arguments[index]) : static_cast<const Node *>(p_call);
				if (value.get_type() == Variant::STRING && !String(value).is_empty()) {
					push_error(vformat(R"~(Invalid argument for "%s()" function: %s)~", name, String(value)), at);
				} else {
					const String given_type = index >= 0 && index < int(p_call->arguments.size()) ? p_call->arguments[index]->get_datatype().to_string() : String();
					push_error(vformat(R"~(Invalid argument for "%s()" function: argument %d should be "%s" but is "%s".)~", name, int64_t(index + 1), Variant::get_type_name(Variant::Type(error.expected)), given_type), at);
				}
			} break;
			case Callable::CallError::CALL_TOO_MANY_ARGUMENTS:
				push_error(vformat(R"~(Too many arguments for "%s()" call. Expected at most %d but received %d.)~", name, int64_t(error.expected), int64_t(p_call->arguments.size())), p_call);
				break;
			case Callable::CallError::CALL_TOO_FEW_ARGUMENTS:
				push_error(vformat(R"~(Too few arguments for "%s()" call. Expected at least %d but received %d.)~", name, int64_t(error.expected), int64_t(p_call->arguments.size())), p_call);
				break;
			default:
				break;
		}
	} else {
		LocalVector<DataType> parameters;
		DataType unused_return;
		int defaults = 0;
		uint32_t flags = 0;
		signature_from_method_info(info, unused_return, parameters, defaults, flags);
		validate_call_arguments(parameters, defaults, (flags & METHOD_FLAG_VARARG) != 0, p_call);
	}
	p_call->set_datatype(type_from_property_info(info.return_val, false));
	return true;
}

bool VXScriptAnalyzer::reduce_utility_call(VXScriptParser::CallNode *p_call, bool p_all_constant, bool p_is_root) {
	const StringName name = p_call->function_name;
	if (!Variant::has_utility_function(name)) {
		return false;
	}
	const MethodInfo info = Variant::get_utility_function_info(name);
	LocalVector<DataType> parameters;
	DataType return_type;
	int defaults = 0;
	uint32_t flags = 0;
	signature_from_method_info(info, return_type, parameters, defaults, flags);
	validate_call_arguments(parameters, defaults, Variant::is_utility_function_vararg(name), p_call);
	if (!p_is_root && info.return_val.type == Variant::NIL && !(info.return_val.usage & PROPERTY_USAGE_NIL_IS_VARIANT)) {
		push_error(vformat(R"~(Cannot get return value of call to "%s()" because it returns "void".)~", name), p_call);
	}
	// Pure math functions of constant arguments fold; the others (printing,
	// random numbers, ...) must run when the script runs.
	if (p_all_constant && Variant::get_utility_function_category(name) == Variant::UTILITY_CATEGORY_MATH) {
		LocalVector<const Variant *> args;
		for (ExpressionNode *argument : p_call->arguments) {
			args.push_back(&argument->reduced_value);
		}
		Variant value;
		Callable::CallError error;
		Variant::call_utility_function(name, &value, args.is_empty() ? nullptr : args.ptr(), int(args.size()), error);
		if (error.error == Callable::CallError::CALL_OK) {
			p_call->is_constant = true;
			p_call->reduced_value = value;
		}
	}
	p_call->set_datatype(return_type);
	return true;
}

void VXScriptAnalyzer::reduce_call(VXScriptParser::CallNode *p_call, bool p_is_await, bool p_is_root) {
	bool all_constant = true;
	for (ExpressionNode *argument : p_call->arguments) {
		reduce_expression(argument);
		if (argument == nullptr || !argument->is_constant) {
			all_constant = false;
		}
	}
	const StringName name = p_call->function_name;
	DataType base;
	bool is_self = false;
	bool meta_base = false;

	if (p_call->is_super) {
		if (current_lambda != nullptr) {
			push_error("Cannot use `super()` inside a lambda.", p_call);
		}
		base = parser->current_class != nullptr ? parser->current_class->base_type : make_variant_type();
		is_self = true;
	} else if (p_call->callee == nullptr) {
		p_call->set_datatype(make_variant_type());
		return;
	} else if (p_call->callee->type == Node::IDENTIFIER) {
		const Variant::Type builtin = VXScriptParser::get_builtin_type(name);
		if (builtin < Variant::VARIANT_MAX) {
			p_call->callee->reduced = true;
			reduce_builtin_constructor_call(p_call, builtin);
			return;
		}
		if (name == StringName("Object")) {
			push_error(R"~(Invalid constructor "Object()", use "Object.new()" instead.)~", p_call);
			p_call->set_datatype(make_variant_type());
			return;
		}
		IdentifierNode *callee = static_cast<IdentifierNode *>(p_call->callee);
		if (callee->source != IdentifierNode::UNDEFINED_SOURCE) {
			// A local or parameter holding a callable.
			reduce_expression(callee);
			const DataType callee_type = callee->get_datatype();
			if (callee_type.kind == DataType::BUILTIN && callee_type.builtin_type == Variant::CALLABLE) {
				push_error(vformat(R"~(Name "%s" is a Callable. You can call it with "%s.call()" instead.)~", name, name), p_call->callee);
			} else if (is_set(callee_type) && !callee_type.is_variant()) {
				push_error(vformat(R"~(Name "%s" called as a function but is a "%s".)~", name, callee_type.to_string()), p_call->callee);
			}
			p_call->set_datatype(make_variant_type());
			return;
		}
		// Utility functions are found before the class's own functions, as
		// the compiler finds them: a method of the same name never runs
		// from a bare call, so it must not type one.
		if (name == StringName("range")) {
			// The language's own range(): up to three integers, an Array of
			// them. Loops check its argument count where it is iterated.
			p_call->callee->reduced = true;
			p_call->callee->set_datatype(make_builtin_type(Variant::CALLABLE));
			p_call->set_datatype(make_builtin_type(Variant::ARRAY));
			return;
		}
		if (reduce_script_utility_call(p_call, all_constant, p_is_root || p_is_await) || reduce_utility_call(p_call, all_constant, p_is_root || p_is_await)) {
			p_call->callee->reduced = true;
			p_call->callee->set_datatype(make_builtin_type(Variant::CALLABLE));
			return;
		}
		p_call->callee->reduced = true;
		base = parser->current_class != nullptr ? metatype_to_instance_type(parser->current_class->get_datatype()) : make_variant_type();
		is_self = true;
	} else if (p_call->callee->type == Node::SUBSCRIPT && static_cast<VXScriptParser::SubscriptNode *>(p_call->callee)->is_attribute) {
		VXScriptParser::SubscriptNode *subscript = static_cast<VXScriptParser::SubscriptNode *>(p_call->callee);
		subscript->reduced = true;
		if (subscript->base != nullptr && subscript->base->type == Node::IDENTIFIER && !subscript->base->reduced) {
			subscript->base->reduced = true;
			reduce_identifier(static_cast<IdentifierNode *>(subscript->base), true);
			if (subscript->base->get_datatype().kind == DataType::UNRESOLVED) {
				subscript->base->set_datatype(make_variant_type());
			}
		} else {
			reduce_expression(subscript->base);
		}
		base = subscript->base != nullptr ? subscript->base->get_datatype() : make_variant_type();
		meta_base = base.is_meta_type;
		is_self = subscript->base != nullptr && subscript->base->type == Node::SELF;
		subscript->set_datatype(make_builtin_type(Variant::CALLABLE));
	} else {
		reduce_expression(p_call->callee);
		p_call->set_datatype(make_variant_type());
		return;
	}

	if (base.is_variant()) {
		p_call->set_datatype(make_variant_type());
		return;
	}

	const bool is_constructor = meta_base && name == StringName("new") && base.kind != DataType::BUILTIN && base.kind != DataType::ENUM;
	if (is_constructor && base.kind == DataType::CLASS && base.class_type != nullptr && base.class_type->is_abstract) {
		push_error(vformat(R"~(Cannot construct abstract class "%s".)~", base.to_string()), p_call);
	}
	const Node *callee_node = p_call->callee != nullptr ? static_cast<const Node *>(p_call->callee) : p_call;
	DataType return_type;
	LocalVector<DataType> parameters;
	int defaults = 0;
	uint32_t flags = 0;
	const bool found = get_function_signature(p_call, is_constructor, base, is_constructor ? StringName("_init") : name, return_type, parameters, defaults, flags);
	if (!found) {
		IdentifierNode *name_node = nullptr;
		if (!p_call->is_super && p_call->callee != nullptr) {
			if (p_call->callee->type == Node::IDENTIFIER) {
				name_node = static_cast<IdentifierNode *>(p_call->callee);
			} else if (p_call->callee->type == Node::SUBSCRIPT) {
				name_node = static_cast<VXScriptParser::SubscriptNode *>(p_call->callee)->attribute;
			}
		}
		if (base.kind == DataType::ENUM && meta_base) {
			if (base.builtin_type == Variant::DICTIONARY) {
				push_error(vformat(R"~(Enums only have Dictionary built-in methods. Function "%s()" does not exist for enum "%s".)~", name, base.enum_type), callee_node);
			} else {
				push_error(vformat(R"~(The native enum "%s" does not behave like Dictionary and does not have methods of its own.)~", base.enum_type), callee_node);
			}
		} else {
			bool named_value = false;
			if (name_node != nullptr) {
				// A member of another kind under that name explains better.
				DataType member_base = base;
				name_node->set_datatype(DataType());
				reduce_identifier_from_base(name_node, &member_base);
				const DataType name_type = name_node->get_datatype();
				if (is_set(name_type) && !name_type.is_variant()) {
					named_value = true;
					if (name_type.kind == DataType::BUILTIN && name_type.builtin_type == Variant::CALLABLE) {
						push_error(vformat(R"~(Name "%s" is a Callable. You can call it with "%s.call()" instead.)~", name, name), callee_node);
					} else {
						push_error(vformat(R"~(Name "%s" called as a function but is a "%s".)~", name, name_type.to_string()), callee_node);
					}
				}
			}
			if (!named_value) {
				if (is_self) {
					push_error(vformat(R"~(Function "%s()" not found in base %s.)~", name, p_call->is_super ? base.to_string() : String("self")), p_call->is_super ? static_cast<const Node *>(p_call) : callee_node);
				} else if (base.is_hard_type()) {
					if (base.kind == DataType::BUILTIN) {
						push_error(vformat(R"~(Function "%s()" not found in base %s.)~", name, base.to_string()), callee_node);
					} else if (!p_call->is_super && meta_base) {
						push_error(vformat(R"~(Static function "%s()" not found in base "%s".)~", name, base.to_string()), p_call);
					}
				}
			}
		}
		p_call->set_datatype(make_variant_type());
		return;
	}

	p_call->is_static = (flags & METHOD_FLAG_STATIC) != 0;
	if (p_call->is_super) {
		if (flags & METHOD_FLAG_VIRTUAL) {
			push_error(vformat(R"~(Cannot call the parent class' virtual function "%s()" because it hasn't been defined.)~", name), p_call);
		} else if (flags & METHOD_FLAG_VIRTUAL_REQUIRED) {
			push_error(vformat(R"~(Cannot call the parent class' abstract function "%s()" because it hasn't been defined.)~", name), p_call);
		}
	}
	// Literal arguments take the element types of their parameters.
	for (uint32_t i = 0; i < p_call->arguments.size() && i < parameters.size(); i++) {
		if (parameters[i].is_hard_type()) {
			type_container_literal(p_call->arguments[i], parameters[i]);
		}
	}
	validate_call_arguments(parameters, defaults, (flags & METHOD_FLAG_VARARG) != 0, p_call);

	const bool method_static = (flags & METHOD_FLAG_STATIC) != 0;
	if (base.kind == DataType::ENUM && !is_self) {
		// An enum's methods are those of its Dictionary value.
	} else if (!is_self) {
		if (meta_base && !method_static) {
			push_error(vformat(R"~(Cannot call non-static function "%s()" on the class "%s" directly. Make an instance instead.)~", name, base.to_string()), p_call);
		}
	} else if (static_context && !method_static) {
		FunctionNode *function = parser->current_function;
		while (function != nullptr && function->lambda != nullptr) {
			function = function->lambda->parent_function;
		}
		if (function != nullptr && function->identifier != nullptr) {
			push_error(vformat(R"~(Cannot call non-static function "%s()" from the static function "%s()".)~", name, function->identifier->name), p_call);
		} else {
			push_error(vformat(R"~(Cannot call non-static function "%s()" from a static variable initializer.)~", name), p_call);
		}
	} else if (!method_static) {
		mark_lambda_use_self();
	}

	if (!p_is_root && !p_is_await) {
		if (return_type.is_hard_type() && return_type.kind == DataType::BUILTIN && return_type.builtin_type == Variant::NIL) {
			push_error(vformat(R"~(Cannot get return value of call to "%s()" because it returns "void".)~", name), p_call);
		}
		if (return_type.is_coroutine) {
			push_error(vformat(R"~(Function "%s()" is a coroutine, so it must be called with "await".)~", name), p_call);
		}
	}
	p_call->set_datatype(return_type);
}
