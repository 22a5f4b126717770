// What each class extends: the base named by the extends clause (an engine
// class, a class in scope, a constant holding a class, nested names), with
// cycles and names that hide global names reported.

#include "modules/vxscript/vxscript_analyzer.h"

#include "core/object/class_db.h"
#include "core/object/script_language.h"

using DataType = VXScriptParser::DataType;

void VXScriptAnalyzer::get_class_node_current_scope_classes(ClassNode *p_node, LocalVector<ClassNode *> &r_list) {
	// Iterative so that long chains of bases and outer classes cost no stack:
	// the class, then its bases depth first (each with its outer classes),
	// then its own outer classes.
	LocalVector<ClassNode *> pending;
	pending.push_back(p_node);
	while (!pending.is_empty()) {
		ClassNode *c = pending[pending.size() - 1];
		pending.remove_at(pending.size() - 1);
		if (c == nullptr || r_list.find(c) >= 0) {
			continue;
		}
		r_list.push_back(c);
		// Pushed in reverse: the base is visited before the outer class.
		if (c->outer != nullptr) {
			pending.push_back(c->outer);
		}
		if (c->base_type.kind == DataType::CLASS && c->base_type.class_type != nullptr) {
			pending.push_back(c->base_type.class_type);
		}
	}
}

void VXScriptAnalyzer::check_class_name(ClassNode *p_class) {
	const StringName name = p_class->identifier->name;
	if (VXScriptParser::get_builtin_type(name) < Variant::VARIANT_MAX) {
		push_error(vformat(R"~(Class "%s" hides a built-in type.)~", name), p_class->identifier);
	} else if (class_exists(name)) {
		push_error(vformat(R"~(Class "%s" hides a native class.)~", name), p_class->identifier);
	} else if (ScriptServer::is_global_class(name) && (ScriptServer::get_global_class_path(name).simplify_path() != parser->script_path.simplify_path() || p_class != parser->head)) {
		push_error(vformat(R"~(Class "%s" hides a global script class.)~", name), p_class->identifier);
	}
}

// Looks the first extends name up among the classes visible from p_class.
bool VXScriptAnalyzer::find_base_in_scope(ClassNode *p_class, IdentifierNode *p_name, DataType &r_base, Error &r_error) {
	LocalVector<ClassNode *> scope;
	get_class_node_current_scope_classes(p_class, scope);
	const StringName name = p_name->name;
	for (ClassNode *c : scope) {
		if (c->identifier != nullptr && c->identifier->name == name) {
			if (!is_set(c->get_datatype())) {
				const Error err = resolve_class_inheritance(c, p_name);
				if (err != OK) {
					r_error = err;
					return true;
				}
			}
			r_base = c->get_datatype();
			return true;
		}
		if (!c->member_index.has(name)) {
			continue;
		}
		resolve_class_member(c, name, p_name);
		const ClassNode::Member &member = c->member_by_name(name);
		const DataType member_type = member.node != nullptr ? member.node->get_datatype() : DataType();
		if (member.type == ClassNode::Member::CLASS) {
			r_base = member_type;
		} else if (member.type == ClassNode::Member::CONSTANT) {
			if (member_type.kind == DataType::SCRIPT || member_type.kind == DataType::CLASS) {
				r_base = member_type;
			} else {
				push_error(vformat(R"~(Constant "%s" is not a preloaded script or class.)~", name), p_name);
				r_error = ERR_PARSE_ERROR;
			}
		} else {
			push_error(vformat(R"~(Cannot use %s "%s" in extends chain.)~", ClassNode::Member::get_kind_name(member.type), name), p_name);
			r_error = ERR_PARSE_ERROR;
		}
		return true;
	}
	return false;
}

Error VXScriptAnalyzer::resolve_class_inheritance(ClassNode *p_class, const Node *p_source) {
	if (p_class == nullptr) {
		return ERR_PARSE_ERROR;
	}
	const bool own = parser->has_class(p_class);
	if (p_source == nullptr && own) {
		p_source = p_class;
	}
	if (p_class->base_type.kind == DataType::RESOLVING) {
		push_error(vformat(R"~(Could not resolve class "%s": Cyclic reference.)~", metatype_to_instance_type(p_class->get_datatype()).to_string()), p_source);
		return ERR_PARSE_ERROR;
	}
	if (p_class->base_type.type_source != DataType::UNDETECTED) {
		return OK;
	}
	if (!own) {
		// Another script's class: its own analyzer resolves it, and its
		// detailed errors stay in its own parser.
		const Ref<VXScriptParserRef> ref = external_parser_for(p_class, "Trying to resolve class inheritance", p_source);
		if (ref.is_null()) {
			return ERR_PARSE_ERROR;
		}
		const Error err = ref->raise_status(VXScriptParserRef::PARSE_DONE);
		if (err != OK) {
			push_error(vformat(R"~(Could not parse script "%s": %s.)~", p_class->get_datatype().script_path, error_texts[err]), p_source);
			return ERR_PARSE_ERROR;
		}
		VXScriptParser *other = ref->get_parser();
		const uint32_t errors_before = other->get_errors().size();
		ref->get_analyzer()->resolve_class_inheritance(p_class);
		if (other->get_errors().size() > errors_before) {
			push_error(vformat(R"~(Could not resolve inheritance for class "%s".)~", p_class->qualified_name), p_source);
			return ERR_PARSE_ERROR;
		}
		return OK;
	}

	DepthGuard guard(this, p_class);
	if (!guard.ok) {
		return ERR_PARSE_ERROR;
	}

	// The current class is switched for the work below and put back on
	// every path out, failures included, so that later lookups in the
	// caller still see their own scope.
	struct CurrentClassRestore {
		VXScriptParser *parser;
		ClassNode *saved;
		~CurrentClassRestore() { parser->current_class = saved; }
	} restore{ parser, parser->current_class };
	parser->current_class = p_class;

	if (p_class->identifier != nullptr) {
		check_class_name(p_class);
	}

	p_class->base_type = DataType();
	p_class->base_type.kind = DataType::RESOLVING;

	DataType own_type;
	own_type.kind = DataType::CLASS;
	own_type.type_source = DataType::ANNOTATED_EXPLICIT;
	own_type.is_constant = true;
	own_type.is_meta_type = true;
	own_type.builtin_type = Variant::OBJECT;
	own_type.class_type = p_class;
	own_type.script_path = parser->script_path;
	p_class->set_datatype(own_type);

	DataType result;
	if (!p_class->has_extends) {
		result = make_native_type(StringName("RefCounted"), false);
		result.type_source = DataType::ANNOTATED_INFERRED;
	} else {
		DataType base;
		int first_nested = 0;
		if (!p_class->extends_path.is_empty()) {
			String path = p_class->extends_path;
			if (path.is_relative_path()) {
				path = parser->script_path.get_base_dir().path_join(path).simplify_path();
				p_class->extends_path = path;
			}
			Error err = OK;
			if (!head_type_of_script(path, base, err)) {
				if (err == OK) {
					push_error(vformat(R"~(Could not resolve super class path "%s".)~", path), p_class);
					return ERR_PARSE_ERROR;
				}
				push_error(vformat(R"~(Could not resolve super class inheritance from "%s".)~", path), p_class);
				return err;
			}
		} else if (p_class->extends_names.is_empty()) {
			push_error("Could not resolve an empty super class path.", p_class);
			return ERR_PARSE_ERROR;
		} else {
			first_nested = 1;
			IdentifierNode *first = p_class->extends_names[0];
			const StringName name = first->name;
			if (ScriptServer::is_global_class(name)) {
				Error err = OK;
				if (!head_type_of_script(ScriptServer::get_global_class_path(name), base, err)) {
					if (err == OK) {
						push_error(vformat(R"~(Could not resolve super class "%s".)~", name), first);
						return ERR_PARSE_ERROR;
					}
					push_error(vformat(R"~(Could not resolve super class inheritance from "%s".)~", name), first);
					return err;
				}
			} else if (class_exists(name)) {
				base = make_native_type(name, false);
			} else {
				Error err = OK;
				if (!find_base_in_scope(p_class, first, base, err)) {
					push_error(vformat(R"~(Could not find base class "%s".)~", name), first);
					return ERR_PARSE_ERROR;
				}
				if (err != OK) {
					return err;
				}
			}
		}
		for (int i = first_nested; i < int(p_class->extends_names.size()); i++) {
			IdentifierNode *nested = p_class->extends_names[i];
			if (base.kind != DataType::CLASS) {
				push_error(vformat(R"~(Cannot get nested types for extension from non-VXScript type "%s".)~", base.to_string()), nested);
				return ERR_PARSE_ERROR;
			}
			reduce_identifier_from_base(nested, &base);
			const DataType nested_type = nested->get_datatype();
			if (!is_set(nested_type)) {
				push_error(vformat(R"~(Could not find nested type "%s".)~", nested->name), nested);
				return ERR_PARSE_ERROR;
			}
			if (nested_type.kind != DataType::SCRIPT && nested_type.kind != DataType::CLASS) {
				push_error(vformat(R"~(Identifier "%s" is not a preloaded script or class.)~", nested->name), nested);
				return ERR_PARSE_ERROR;
			}
			base = nested_type;
		}
		result = base;
	}

	if (!is_set(result) || result.type_source == DataType::UNDETECTED) {
		push_error(vformat(R"~(Could not resolve inheritance for class "%s".)~", p_class->identifier != nullptr ? String(p_class->identifier->name) : String("<main>")), p_class);
		return ERR_PARSE_ERROR;
	}

	// A base chain that comes back to this class is a cycle. Bases are
	// stored only once resolved, so the walk ends.
	int steps = 0;
	for (ClassNode *c = result.class_type; c != nullptr && steps++ < 100000; c = c->base_type.kind == DataType::CLASS ? c->base_type.class_type : nullptr) {
		if (c == p_class || c->qualified_name == p_class->qualified_name) {
			push_error("Cyclic inheritance.", p_class);
			return ERR_PARSE_ERROR;
		}
	}

	result.is_meta_type = false;
	result.is_constant = false;
	p_class->base_type = result;
	own_type.native_type = result.native_type;
	p_class->set_datatype(own_type);

	resolve_annotations(p_class, p_class->outer);
	return OK;
}

Error VXScriptAnalyzer::resolve_class_inheritance(ClassNode *p_class, bool p_recursive) {
	Error err = resolve_class_inheritance(p_class);
	if (err != OK || !p_recursive) {
		return err;
	}
	DepthGuard guard(this, p_class);
	if (!guard.ok) {
		return ERR_PARSE_ERROR;
	}
	Error first = OK;
	for (const ClassNode::Member &member : p_class->members) {
		if (member.type != ClassNode::Member::CLASS) {
			continue;
		}
		err = resolve_class_inheritance(static_cast<ClassNode *>(member.node), true);
		if (err != OK && first == OK) {
			first = err;
		}
	}
	return first;
}
