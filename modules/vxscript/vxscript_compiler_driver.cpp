// The compiler's driver: one compile turns an analysed class tree into the
// class objects of a file. Two passes over the class tree: the first fills
// every class's tables (bases before derived classes, outer classes before
// inner ones), the second generates the code of every class. A hot
// recompile then retargets the lambdas that callables still hold and
// carries live instances over to the new member layout.

#include "modules/vxscript/vxscript_compiler.h"

#include "core/error/error_list.h"
#include "core/error/error_macros.h"
#include "core/object/class_db.h"
#include "modules/vxscript/vxscript.h"
#include "modules/vxscript/vxscript_cache.h"
#include "modules/vxscript/vxscript_instance.h"
#include "modules/vxscript/vxscript_language.h"

using ClassNode = VXScriptParser::ClassNode;
using DataType = VXScriptParser::DataType;

// Compiled code addresses a member or static slot with 24 bits; a larger
// index would spill into the bits that name the address space.
static constexpr int MAX_SLOT_INDEX = (1 << 24) - 1;

namespace {

// Finds class objects for the type conversion: the file's own classes by
// qualified name through the script being compiled, other files' classes
// through the script cache.
class DriverClassFinder : public VXScriptCompiler::ClassFinder {
	VXScript *main_script;

public:
	explicit DriverClassFinder(VXScript *p_main_script) :
			main_script(p_main_script) {}

	Object *find_local_class(const String &p_qualified_name) override {
		return main_script->find_class(p_qualified_name);
	}

	Object *find_external_class(const String &p_path, const String &p_qualified_name, const String &p_dependent, Error &r_error, Ref<RefCounted> &r_script_ref) override {
		r_error = OK;
		if (VXScriptCache::get_singleton() == nullptr) {
			r_error = ERR_UNCONFIGURED;
			return nullptr;
		}
		// Shallow: the other script may be compiling right now (scripts that
		// name each other), and a class skeleton is all a type needs. The
		// cache compiles it fully once this script has compiled.
		const Ref<VXScript> script = VXScriptCache::load_shallow_script(p_path, r_error, p_dependent);
		if (r_error != OK || script.is_null()) {
			if (r_error == OK) {
				r_error = ERR_CANT_OPEN;
			}
			return nullptr;
		}
		r_script_ref = script;
		return script->find_class(p_qualified_name);
	}
};

// Escapes what would break the markup of an editor hint; quotes stay.
String _escape_hint_text(const String &p_text) {
	return p_text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;");
}

// A declared type as a property description: what the property list and
// the editor see of a member, a signal argument or a static variable. Script
// members are stored and shown like engine properties.
PropertyInfo _datatype_property_info(const DataType &p_type, const StringName &p_name) {
	PropertyInfo info = p_type.to_property_info(String(p_name));
	info.name = p_name;
	info.usage = PROPERTY_USAGE_DEFAULT;
	return info;
}

MethodInfo _signal_method_info(const VXScriptParser::SignalNode *p_signal) {
	MethodInfo info;
	info.name = p_signal->identifier ? String(p_signal->identifier->name) : String();
	for (const VXScriptParser::ParameterNode *parameter : p_signal->parameters) {
		info.arguments.push_back(_datatype_property_info(parameter->get_datatype(), parameter->identifier ? parameter->identifier->name : StringName()));
	}
	return info;
}

Dictionary _enum_dictionary(const VXScriptParser::EnumNode *p_enum) {
	Dictionary values;
	for (const VXScriptParser::EnumNode::Value &value : p_enum->values) {
		if (value.identifier) {
			values[String(value.identifier->name)] = value.value;
		}
	}
	return values;
}

StringName _class_display_name(const ClassNode *p_class) {
	if (p_class->identifier) {
		return p_class->identifier->name;
	}
	return StringName(p_class->qualified_name);
}

} // namespace

// --- The driver --------------------------------------------------------------------------

Error VXScriptCompiler::compile(const VXScriptParser *p_parser, VXScript *p_script, bool p_keep_state) {
	err_line = -1;
	err_column = -1;
	error = "";
	parser = p_parser;
	main_script = p_script;
	ERR_FAIL_NULL_V(p_parser, ERR_INVALID_PARAMETER);
	ERR_FAIL_NULL_V(p_script, ERR_INVALID_PARAMETER);
	const ClassNode *root = p_parser->get_tree();
	ERR_FAIL_NULL_V_MSG(root, ERR_INVALID_DATA, "Compiler bug (please report): compiling a script that has no parse tree.");

	DriverClassFinder finder(p_script);
	ClassFinder *previous_finder = class_finder;
	if (class_finder == nullptr) {
		class_finder = &finder;
	}
	struct RestoreFinder {
		ClassFinder *&slot;
		ClassFinder *value;
		~RestoreFinder() { slot = value; }
	} restore_finder{ class_finder, previous_finder };

	const ScriptReplacementInfo old_info = _collect_script_replacement_info(p_script);

	create_class_scripts(p_script, root, p_keep_state);
	p_script->outer = nullptr;

	Error err = _populate_class_members(p_script, root, p_keep_state);
	if (err != OK) {
		return err;
	}
	err = _compile_class_code(p_script, root, p_keep_state);
	if (err != OK) {
		return err;
	}

	const ScriptReplacementInfo new_info = _collect_script_replacement_info(p_script);
	HashMap<VXScriptFunction *, VXScriptFunction *> replacements;
	_get_function_ptr_replacements(replacements, old_info, &new_info);
	p_script->recurse_replace_function_ptrs(replacements);

	// Instances that lived through the recompile get members laid out as
	// the new code indexes them.
	for (KeyValue<VXScript *, HashMap<StringName, int>> &E : old_member_slots) {
		err = _carry_instances_over(E.key);
		if (err != OK) {
			return err;
		}
	}

	if (VXScriptCache::get_singleton() == nullptr) {
		return OK;
	}
	// Static data lives as long as the class: the cache keeps the script
	// alive unless the script asked for its statics to go with it.
	if (any_static_data && !root->static_unload) {
		VXScriptCache::add_static_script(Ref<VXScript>(p_script));
	}
	// The scripts met on the way were only loaded shallow; now that this
	// one is compiled (and so answers a cycle back to it), they compile.
	err = VXScriptCache::compile_dependencies(p_script->path);
	if (err != OK) {
		_record_error("Failed to compile depended scripts.", nullptr);
	}
	return err;
}

void VXScriptCompiler::create_class_scripts(VXScript *p_script, const ClassNode *p_class, bool p_keep_state) {
	ERR_FAIL_NULL(p_script);
	ERR_FAIL_NULL(p_class);
	p_script->fully_qualified_name = p_class->qualified_name;
	p_script->local_name = p_class->identifier ? p_class->identifier->name : StringName();
	p_script->global_name = (p_class->outer == nullptr && p_class->identifier) ? p_class->identifier->name : StringName();
	p_script->icon_path = p_class->icon_path;

	HashMap<StringName, Ref<VXScript>> old_subclasses;
	if (p_keep_state) {
		old_subclasses = p_script->subclasses;
	}
	p_script->subclasses.clear();

	VXScriptLanguage *language = VXScriptLanguage::get_singleton();
	for (const ClassNode::Member &member : p_class->members) {
		if (member.type != ClassNode::Member::CLASS) {
			continue;
		}
		const ClassNode *inner_node = static_cast<const ClassNode *>(member.node);
		const StringName name = inner_node->identifier->name;
		Ref<VXScript> inner;
		if (const Ref<VXScript> *old = old_subclasses.getptr(name)) {
			inner = *old;
		} else if (language) {
			inner = Ref<VXScript>(Object_cast<VXScript>(language->get_orphan_subclass(inner_node->qualified_name)));
		}
		if (inner.is_null()) {
			inner.instantiate();
		}
		inner->outer = p_script;
		inner->path = p_script->path;
		p_script->subclasses[name] = inner;
		create_class_scripts(inner.ptr(), inner_node, p_keep_state);
	}
}

// Empties every table of a class before it is filled again. Old values are
// destroyed only after the class no longer refers to them, since destroying
// one (a constant holding an object, a function) may run code that looks at
// the class.
static void _reset_class_tables(VXScript *p_script, HashMap<StringName, VXScriptFunction *> &r_old_functions, HashMap<StringName, Variant> &r_old_constants, Vector<VXScriptFunction *> &r_old_implicit) {
	r_old_constants = p_script->get_constants_map();
	r_old_functions = p_script->get_member_functions();
	VXScriptFunction *implicit[] = { p_script->get_implicit_initializer(), p_script->get_implicit_ready(), p_script->get_static_initializer() };
	for (VXScriptFunction *function : implicit) {
		if (function) {
			r_old_implicit.push_back(function);
		}
	}
}

Error VXScriptCompiler::_populate_class_members(VXScript *p_script, const ClassNode *p_class, bool p_keep_state) {
	if (prepared_classes.has(p_script)) {
		return OK;
	}
	if (classes_in_preparation.has(p_script)) {
		_record_error(vformat(R"(Cyclic class reference for "%s".)", _class_display_name(p_class)), p_class);
		return ERR_PARSE_ERROR;
	}
	classes_in_preparation.insert(p_script);

	// Remember the layout live instances were built with.
	if (p_script->has_instances() && !old_member_slots.has(p_script)) {
		HashMap<StringName, int> &slots = old_member_slots[p_script];
		HashMap<StringName, VXScriptDataType> &types = old_member_types[p_script];
		for (const KeyValue<StringName, VXScript::MemberInfo> &E : p_script->member_indices) {
			slots[E.key] = E.value.index;
			types[E.key] = E.value.data_type;
		}
	}

	{
		p_script->clearing = true;
		p_script->clear_pending_function_states();
		p_script->native.unref();
		p_script->base.unref();
		p_script->own_members.clear();

		HashMap<StringName, VXScriptFunction *> old_functions;
		HashMap<StringName, Variant> old_constants;
		Vector<VXScriptFunction *> old_implicit;
		_reset_class_tables(p_script, old_functions, old_constants, old_implicit);
		p_script->constants.clear();
		p_script->member_functions.clear();
		p_script->static_variables.clear();
		p_script->member_indices.clear();
		p_script->static_variable_indices.clear();
		p_script->signals.clear();
		p_script->initializer = nullptr;
		p_script->implicit_initializer = nullptr;
		p_script->implicit_ready = nullptr;
		p_script->static_initializer = nullptr;
		p_script->rpc_config = Dictionary();
		p_script->lambda_info.clear();
		p_script->_sync_runtime_view();
		p_script->_function_table_changed();

		old_constants.clear();
		for (KeyValue<StringName, VXScriptFunction *> &E : old_functions) {
			memdelete(E.value);
		}
		for (VXScriptFunction *function : old_implicit) {
			memdelete(function);
		}
		p_script->clearing = false;
	}

	p_script->tool = parser->is_tool();
	p_script->abstract = p_class->is_abstract;

	if (p_script->local_name != StringName() && ClassDB::class_exists(p_script->local_name) && ClassDB::is_class_exposed(p_script->local_name)) {
		_record_error(vformat(R"(The class "%s" shadows a native class)", p_script->local_name), p_class);
		return ERR_ALREADY_EXISTS;
	}

	const VXScriptDataType base_type = _to_runtime_type(p_class->base_type, p_script->path, false);
	if (base_type.native_class == StringName()) {
		_record_error(vformat(R"(Parser bug (please report): Empty native type in base class "%s")", p_script->path), p_class);
		return ERR_BUG;
	}

	// An engine class registered after the language started has no global
	// slot yet; it gets one now instead of being read past the table.
	VXScriptLanguage *language = VXScriptLanguage::get_singleton();
	if (language) {
		const int native_index = language->ensure_native_class_global(base_type.native_class);
		if (native_index >= 0 && native_index < language->get_global_array_size()) {
			p_script->native = Ref<VXScriptNativeClass>(language->get_global_array()[native_index]);
		}
	}
	if (p_script->native.is_null()) {
		_record_error("Compiler bug (please report): script native type is null.", nullptr);
		return ERR_BUG;
	}

	switch (base_type.kind) {
		case VXScriptDataType::NATIVE:
			break;
		case VXScriptDataType::SCRIPT:
		case VXScriptDataType::CLASS: {
			VXScript *base = Object_cast<VXScript>(base_type.script_type);
			if (base == nullptr) {
				_record_error("Compiler bug (please report): base script type is null.", nullptr);
				return ERR_BUG;
			}
			const ClassNode *base_node = p_class->base_type.class_type;
			if (main_script->has_class(base)) {
				if (base_node == nullptr) {
					_record_error("Compiler bug (please report): base script type is null.", nullptr);
					return ERR_BUG;
				}
				const Error err = _populate_class_members(base, base_node, p_keep_state);
				if (err != OK) {
					return err;
				}
			} else if (!base->is_valid()) {
				// A base in another file that has not compiled yet: its tables
				// are filled from its own (cached) tree.
				if (base_node == nullptr) {
					_record_error(vformat(R"(Could not find class "%s" in "%s".)", base->fully_qualified_name, base->path), nullptr);
					return ERR_COMPILATION_FAILED;
				}
				const Error err = _populate_class_members(base, base_node, p_keep_state);
				if (err != OK) {
					_record_error(vformat(R"(Could not populate class members of base class "%s" in "%s".)", base->fully_qualified_name, base->path), nullptr);
					return err;
				}
			}
			p_script->base = Ref<VXScript>(base);
			p_script->member_indices = base->member_indices;
			p_script->rpc_config = base->rpc_config.duplicate();
		} break;
		default:
			_record_error("Parser bug (please report): invalid inheritance.", nullptr);
			return ERR_BUG;
	}
	p_script->_sync_runtime_view();

	for (const ClassNode::Member &member : p_class->members) {
		switch (member.type) {
			case ClassNode::Member::CONSTANT: {
				const VXScriptParser::ConstantNode *constant = static_cast<const VXScriptParser::ConstantNode *>(member.node);
				p_script->constants[constant->identifier->name] = constant->initializer ? constant->initializer->reduced_value : Variant();
			} break;
			case ClassNode::Member::FUNCTION: {
				const VXScriptParser::FunctionNode *function = static_cast<const VXScriptParser::FunctionNode *>(member.node);
				if (function->rpc_config.get_type() != Variant::NIL) {
					p_script->rpc_config[function->identifier->name] = function->rpc_config;
				}
			} break;
			case ClassNode::Member::SIGNAL: {
				const VXScriptParser::SignalNode *signal = static_cast<const VXScriptParser::SignalNode *>(member.node);
				p_script->signals[signal->identifier->name] = _signal_method_info(signal);
			} break;
			case ClassNode::Member::VARIABLE: {
				const VXScriptParser::VariableNode *variable = static_cast<const VXScriptParser::VariableNode *>(member.node);
				const StringName name = variable->identifier->name;
				VXScript::MemberInfo info;
				switch (variable->accessor_style) {
					case VXScriptParser::VariableNode::ACCESSORS_INLINE:
						if (variable->setter) {
							info.setter = StringName("@" + String(name) + "_setter");
						}
						if (variable->getter) {
							info.getter = StringName("@" + String(name) + "_getter");
						}
						break;
					case VXScriptParser::VariableNode::ACCESSORS_NAMED:
						if (variable->setter_name) {
							info.setter = variable->setter_name->name;
						}
						if (variable->getter_name) {
							info.getter = variable->getter_name->name;
						}
						break;
					case VXScriptParser::VariableNode::ACCESSORS_NONE:
						break;
				}
				const DataType declared = variable->get_datatype();
				info.data_type = _to_runtime_type(declared, p_script->path, true);
				info.property_info = _datatype_property_info(declared, name);
				if (variable->exported) {
					// The export annotation says how the editor shows and
					// stores it; an untyped variable takes its type from it.
					if (info.data_type.kind == VXScriptDataType::ANY) {
						info.property_info.type = variable->export_info.type;
						info.property_info.class_name = variable->export_info.class_name;
					}
					info.property_info.hint = variable->export_info.hint;
					info.property_info.hint_string = variable->export_info.hint_string;
					info.property_info.usage = variable->export_info.usage;
				} else if (declared.kind == DataType::ENUM && !declared.is_meta_type) {
					String hint;
					for (const KeyValue<StringName, int64_t> &value : declared.enum_values) {
						if (!hint.is_empty()) {
							hint += ",";
						}
						hint += _escape_hint_text(String(value.key).capitalize()) + ":" + _escape_hint_text(itos(value.value));
					}
					info.property_info.hint = PROPERTY_HINT_ENUM;
					info.property_info.hint_string = hint;
				}
				info.property_info.usage |= PROPERTY_USAGE_SCRIPT_VARIABLE;

				if (variable->is_static) {
					info.index = p_script->static_variable_indices.size();
					if (info.index > MAX_SLOT_INDEX) {
						_record_error(vformat(R"(Too many static variables in class "%s".)", _class_display_name(p_class)), variable);
						return ERR_COMPILATION_FAILED;
					}
					p_script->static_variable_indices[name] = info;
				} else {
					info.index = p_script->member_indices.size();
					if (info.index > MAX_SLOT_INDEX) {
						_record_error(vformat(R"(Too many member variables in class "%s".)", _class_display_name(p_class)), variable);
						return ERR_COMPILATION_FAILED;
					}
					p_script->member_indices[name] = info;
					p_script->own_members.insert(name);
				}
			} break;
			case ClassNode::Member::ENUM: {
				const VXScriptParser::EnumNode *enum_node = static_cast<const VXScriptParser::EnumNode *>(member.node);
				p_script->constants[enum_node->identifier->name] = _enum_dictionary(enum_node);
			} break;
			case ClassNode::Member::ENUM_VALUE:
				if (member.enum_value.identifier) {
					p_script->constants[member.enum_value.identifier->name] = member.enum_value.value;
				}
				break;
			case ClassNode::Member::GROUP: {
				const VXScriptParser::AnnotationNode *annotation = static_cast<const VXScriptParser::AnnotationNode *>(member.node);
				const String group_name = annotation->resolved_arguments.size() > 0 ? String(annotation->resolved_arguments[0]) : String();
				const String prefix = annotation->resolved_arguments.size() > 1 ? String(annotation->resolved_arguments[1]) : String();
				const StringName key = StringName(vformat("@group_%d_%s", int64_t(p_script->own_members.size()), group_name));
				VXScript::MemberInfo info;
				// A base class may have opened a group under the same key; the
				// group then keeps the base's slot instead of taking one past
				// the end of the member array.
				if (const VXScript::MemberInfo *inherited = p_script->member_indices.getptr(key)) {
					info.index = inherited->index;
				} else {
					info.index = p_script->member_indices.size();
				}
				uint32_t usage = PROPERTY_USAGE_GROUP;
				if (annotation->name == StringName("@export_category")) {
					usage = PROPERTY_USAGE_CATEGORY;
				} else if (annotation->name == StringName("@export_subgroup")) {
					usage = PROPERTY_USAGE_SUBGROUP;
				}
				info.property_info = PropertyInfo(Variant::NIL, group_name, PROPERTY_HINT_NONE, prefix, usage);
				p_script->member_indices[key] = info;
				p_script->own_members.insert(key);
			} break;
			case ClassNode::Member::CLASS:
			case ClassNode::Member::UNDEFINED:
				break;
		}
	}

	p_script->static_variables.resize(p_script->static_variable_indices.size());

	prepared_classes.insert(p_script);
	classes_in_preparation.erase(p_script);

	for (const ClassNode::Member &member : p_class->members) {
		if (member.type != ClassNode::Member::CLASS) {
			continue;
		}
		const ClassNode *inner_node = static_cast<const ClassNode *>(member.node);
		const StringName name = inner_node->identifier->name;
		Ref<VXScript> *inner = p_script->subclasses.getptr(name);
		ERR_FAIL_NULL_V_MSG(inner, ERR_BUG, "Compiler bug (please report): inner class object missing.");
		if (!classes_in_preparation.has(inner->ptr())) {
			const Error err = _populate_class_members(inner->ptr(), inner_node, p_keep_state);
			if (err != OK) {
				return err;
			}
		}
		p_script->constants[name] = *inner;
	}
	return OK;
}

Error VXScriptCompiler::_compile_accessor(VXScript *p_script, const ClassNode *p_class, const VXScriptParser::VariableNode *p_variable, bool p_is_setter) {
	const VXScriptParser::FunctionNode *accessor = p_is_setter ? p_variable->setter : p_variable->getter;
	if (accessor == nullptr) {
		return OK;
	}
	Error err = OK;
	_compile_function(err, p_script, p_class, accessor);
	return err;
}

Error VXScriptCompiler::_compile_class_code(VXScript *p_script, const ClassNode *p_class, bool p_keep_state) {
	for (const ClassNode::Member &member : p_class->members) {
		if (member.type == ClassNode::Member::FUNCTION) {
			Error err = OK;
			_compile_function(err, p_script, p_class, static_cast<const VXScriptParser::FunctionNode *>(member.node));
			if (err != OK) {
				return err;
			}
		} else if (member.type == ClassNode::Member::VARIABLE) {
			const VXScriptParser::VariableNode *variable = static_cast<const VXScriptParser::VariableNode *>(member.node);
			if (variable->accessor_style == VXScriptParser::VariableNode::ACCESSORS_INLINE) {
				Error err = _compile_accessor(p_script, p_class, variable, true);
				if (err != OK) {
					return err;
				}
				err = _compile_accessor(p_script, p_class, variable, false);
				if (err != OK) {
					return err;
				}
			}
		}
	}

	{
		Error err = OK;
		VXScriptFunction *function = _compile_function(err, p_script, p_class, nullptr);
		if (err != OK) {
			return err;
		}
		if (function && p_script->implicit_initializer == nullptr) {
			p_script->implicit_initializer = function;
		}
	}
	if (p_class->uses_onready) {
		Error err = OK;
		VXScriptFunction *function = _compile_function(err, p_script, p_class, nullptr, true);
		if (err != OK) {
			return err;
		}
		if (function && p_script->implicit_ready == nullptr) {
			p_script->implicit_ready = function;
		}
	}
	if (p_class->has_static_data) {
		Error err = OK;
		p_script->static_initializer = _build_static_initializer(err, p_script, p_class);
		if (err != OK) {
			return err;
		}
	}

	bool nested_static_data = false;
	for (const ClassNode::Member &member : p_class->members) {
		if (member.type != ClassNode::Member::CLASS) {
			continue;
		}
		const ClassNode *inner_node = static_cast<const ClassNode *>(member.node);
		Ref<VXScript> *inner = p_script->subclasses.getptr(inner_node->identifier->name);
		ERR_FAIL_NULL_V_MSG(inner, ERR_BUG, "Compiler bug (please report): inner class object missing.");
		const Error err = _compile_class_code(inner->ptr(), inner_node, p_keep_state);
		if (err != OK) {
			return err;
		}
		nested_static_data = nested_static_data || any_static_data;
	}
	any_static_data = p_class->has_static_data || nested_static_data;

	VXScriptFunction *const *init = p_script->member_functions.getptr(StringName("_init"));
	p_script->initializer = init ? *init : nullptr;
	p_script->init_static_defaults();
	p_script->_sync_runtime_view();
	p_script->_function_table_changed();
	p_script->valid = true;
	return OK;
}

// --- Live instances across a recompile -------------------------------------------------------

Error VXScriptCompiler::_carry_instances_over(VXScript *p_script) {
	const HashMap<StringName, int> *old_slots = old_member_slots.getptr(p_script);
	const HashMap<StringName, VXScriptDataType> *old_types = old_member_types.getptr(p_script);
	if (old_slots == nullptr || old_types == nullptr) {
		return OK;
	}
	VXScriptLanguage *language = VXScriptLanguage::get_singleton();
	Vector<VXScriptInstance *> live;
	if (language) {
		MutexLock lock(language->mutex);
		for (SelfList<VXScriptInstance> *E = p_script->instances.first(); E; E = E->next()) {
			live.push_back(E->self());
		}
	}
	for (VXScriptInstance *instance : live) {
		// Each value follows its name to the new slot when its declared type
		// still admits it; every other slot starts from its type's default,
		// so new code never indexes past the array nor meets a value of a
		// type it does not expect.
		Vector<Variant> members;
		members.resize(p_script->member_indices.size());
		for (const KeyValue<StringName, VXScript::MemberInfo> &E : p_script->member_indices) {
			ERR_CONTINUE(E.value.index < 0 || E.value.index >= members.size());
			Variant value = VXScriptFunction::_get_default_variant_for_data_type(E.value.data_type);
			const int *old_slot = old_slots->getptr(E.key);
			if (old_slot && *old_slot >= 0 && *old_slot < instance->members.size()) {
				const Variant &old_value = instance->members[*old_slot];
				if (E.value.data_type.kind == VXScriptDataType::ANY || E.value.data_type.is_type(old_value)) {
					value = old_value;
				}
			}
			members.write[E.value.index] = value;
		}
		instance->members = members;
	}
	return OK;
}
