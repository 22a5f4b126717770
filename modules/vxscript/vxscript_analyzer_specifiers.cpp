// Types written in source (after ":", "->", "as", "is"): what the dotted
// names and collection element types denote.

#include "modules/vxscript/vxscript_analyzer.h"

#include "core/core_constants.h"
#include "core/object/class_db.h"
#include "core/object/script_language.h"

using DataType = VXScriptParser::DataType;

static DataType fallback_type() {
	DataType type;
	type.kind = DataType::VARIANT;
	type.type_source = DataType::INFERRED;
	return type;
}

DataType VXScriptAnalyzer::resolve_datatype(TypeNode *p_type) {
	if (p_type == nullptr) {
		return fallback_type();
	}
	const DataType own = p_type->get_datatype();
	if (own.kind == DataType::RESOLVING) {
		push_error("Could not resolve datatype: Cyclic reference.", p_type);
		return fallback_type();
	}
	if (own.type_source != DataType::UNDETECTED) {
		return own;
	}
	DepthGuard guard(this, p_type);
	if (!guard.ok) {
		p_type->set_datatype(fallback_type());
		return fallback_type();
	}

	DataType marker;
	marker.kind = DataType::RESOLVING;
	p_type->set_datatype(marker);

	DataType result;
	result.type_source = DataType::ANNOTATED_EXPLICIT;
	const DataType resolved = resolve_datatype_chain(p_type, result);
	// Failures are stored too: the marker left in place would make the next
	// reader of this type node report a cyclic reference that is not there.
	p_type->set_datatype(resolved);
	return resolved;
}

// The work of resolve_datatype once the node is marked. Returns the final
// type; failures return the fallback after reporting.
DataType VXScriptAnalyzer::resolve_datatype_chain(TypeNode *p_type, DataType &r_result) {
	if (p_type->type_chain.is_empty()) {
		r_result.kind = DataType::BUILTIN;
		r_result.builtin_type = Variant::NIL;
		return r_result;
	}
	IdentifierNode *first = p_type->type_chain[0];
	const StringName first_name = first->name;
	const int chain_size = int(p_type->type_chain.size());
	bool nested_done = false;

	if (first->suite != nullptr && first->suite->has_local(first_name)) {
		const SuiteNode::Local &local = first->suite->get_local(first_name);
		if (local.type != SuiteNode::Local::CONSTANT) {
			push_error(vformat(R"~(Local %s "%s" cannot be used as a type.)~", local.get_name(), first_name), first);
			return fallback_type();
		}
		const DataType local_type = local.get_datatype();
		if (!is_set(local_type)) {
			push_error(vformat(R"~(Local constant "%s" is not resolved at this point.)~", first_name), first);
			return fallback_type();
		}
		if (!local_type.is_meta_type) {
			push_error(vformat(R"~(Local constant "%s" is not a valid type.)~", first_name), first);
			return fallback_type();
		}
		r_result = local_type;
	} else if (first_name == StringName("Variant")) {
		if (chain_size == 2) {
			const StringName enum_name = p_type->type_chain[1]->name;
			const StringName full("Variant." + String(enum_name));
			if (CoreConstants::is_global_enum(full)) {
				return make_global_enum_type(enum_name, StringName("Variant"), true);
			}
			push_error(vformat(R"~(Name "%s" is not a nested type of "Variant".)~", enum_name), p_type->type_chain[1]);
			return fallback_type();
		}
		if (chain_size > 2) {
			push_error("Variant only contains enum types, which do not have nested types.", p_type->type_chain[2]);
			return fallback_type();
		}
		r_result.kind = DataType::VARIANT;
	} else if (VXScriptParser::get_builtin_type(first_name) < Variant::VARIANT_MAX) {
		const Variant::Type builtin = VXScriptParser::get_builtin_type(first_name);
		if (chain_size == 2) {
			const StringName enum_name = p_type->type_chain[1]->name;
			if (Variant::has_enum(builtin, enum_name)) {
				return make_builtin_enum_type(enum_name, builtin, true);
			}
			push_error(vformat(R"~(Name "%s" is not a nested type of "%s".)~", enum_name, first_name), p_type->type_chain[1]);
			return fallback_type();
		}
		if (chain_size > 2) {
			push_error("Built-in types only contain enum types, which do not have nested types.", p_type->type_chain[2]);
			return fallback_type();
		}
		r_result.kind = DataType::BUILTIN;
		r_result.builtin_type = builtin;
		if (builtin == Variant::ARRAY || builtin == Variant::DICTIONARY) {
			const int slots = builtin == Variant::ARRAY ? 1 : 2;
			for (int i = 0; i < slots; i++) {
				TypeNode *element_node = i < int(p_type->container_types.size()) ? p_type->container_types[i] : nullptr;
				const DataType element = metatype_to_instance_type(resolve_datatype(element_node));
				if (element.kind != DataType::VARIANT) {
					r_result.set_container_element_type(i, element);
				}
			}
		}
	} else if (class_exists(first_name)) {
		r_result = make_native_type(first_name, false);
		r_result.is_constant = false;
	} else if (ScriptServer::is_global_class(first_name)) {
		const String path = ScriptServer::get_global_class_path(first_name);
		Error err = OK;
		if (!head_type_of_script(path, r_result, err)) {
			push_error(vformat(R"~(Could not parse global class "%s" from "%s".)~", first_name, path), p_type);
			return fallback_type();
		}
	} else if (String autoload_script; autoload_singleton_script(first_name, autoload_script)) {
		// Only an autoload whose script is known names a type; a plain
		// scene autoload leaves the variable untyped, without complaint.
		if (autoload_script.is_empty()) {
			return fallback_type();
		}
		Error err = OK;
		if (!head_type_of_script(autoload_script, r_result, err)) {
			if (err == OK) {
				push_error(vformat(R"~(The referenced autoload "%s" (from "%s") could not be loaded.)~", first_name, autoload_script), p_type);
			} else {
				push_error(vformat(R"~(Could not parse singleton "%s" from "%s".)~", first_name, autoload_script), p_type);
			}
			return fallback_type();
		}
	} else if (parser->current_class != nullptr && ClassDB::has_enum(parser->current_class->base_type.native_type, first_name)) {
		r_result = make_native_enum_type(first_name, parser->current_class->base_type.native_type, true);
	} else if (CoreConstants::is_global_enum(first_name)) {
		if (chain_size > 1) {
			push_error("Enums cannot contain nested types.", p_type->type_chain[1]);
			return fallback_type();
		}
		r_result = make_global_enum_type(first_name, StringName(), true);
		nested_done = true;
	} else {
		LocalVector<ClassNode *> scope;
		get_class_node_current_scope_classes(parser->current_class != nullptr ? parser->current_class : parser->head, scope);
		for (ClassNode *c : scope) {
			if (c->identifier != nullptr && c->identifier->name == first_name) {
				r_result = c->get_datatype();
				if (!is_set(r_result)) {
					resolve_class_inheritance(c, first);
					r_result = c->get_datatype();
				}
				break;
			}
			if (!c->member_index.has(first_name)) {
				continue;
			}
			resolve_class_member(c, first_name, p_type);
			const ClassNode::Member &member = c->member_by_name(first_name);
			const DataType member_type = member.node != nullptr ? member.node->get_datatype() : member.enum_value.identifier->get_datatype();
			if (member.type == ClassNode::Member::CLASS || member.type == ClassNode::Member::ENUM) {
				r_result = member_type;
			} else if (member.type == ClassNode::Member::CONSTANT && member_type.is_meta_type) {
				r_result = member_type;
			} else {
				push_error(vformat(R"~("%s" is a %s but does not contain a type.)~", first_name, ClassNode::Member::get_kind_name(member.type)), p_type);
				return fallback_type();
			}
			break;
		}
	}

	if (!is_set(r_result)) {
		push_error(vformat(R"~(Could not find type "%s" in the current scope.)~", first_name), p_type);
		return fallback_type();
	}

	if (chain_size > 1 && !nested_done) {
		if (r_result.kind == DataType::CLASS) {
			for (int i = 1; i < chain_size; i++) {
				IdentifierNode *nested = p_type->type_chain[i];
				DataType base = r_result;
				reduce_identifier_from_base(nested, &base);
				const DataType nested_type = nested->get_datatype();
				if (!is_set(nested_type)) {
					push_error(vformat(R"~(Could not find type "%s" under base "%s".)~", nested->name, base.to_string()), p_type->type_chain[1]);
					return fallback_type();
				}
				if (!nested_type.is_meta_type) {
					push_error(vformat(R"~(Member "%s" under base "%s" is not a valid type.)~", nested->name, base.to_string()), p_type->type_chain[1]);
					return fallback_type();
				}
				r_result = nested_type;
			}
		} else if (r_result.kind == DataType::NATIVE) {
			const StringName enum_name = p_type->type_chain[1]->name;
			if (!ClassDB::has_enum(r_result.native_type, enum_name)) {
				push_error(vformat(R"~(Could not find type "%s" in "%s".)~", enum_name, first_name), p_type->type_chain[1]);
				return fallback_type();
			}
			if (chain_size > 2) {
				push_error("Enums cannot contain nested types.", p_type->type_chain[2]);
				return fallback_type();
			}
			r_result = make_native_enum_type(enum_name, r_result.native_type, true);
		} else {
			push_error(vformat(R"~(Could not find nested type "%s" under base "%s".)~", p_type->type_chain[1]->name, r_result.to_string()), p_type->type_chain[1]);
			return fallback_type();
		}
	}

	if (!p_type->container_types.is_empty()) {
		if (r_result.kind == DataType::BUILTIN && r_result.builtin_type == Variant::ARRAY) {
			if (p_type->container_types.size() != 1) {
				push_error("Typed arrays require exactly one collection element type.", p_type);
				return fallback_type();
			}
		} else if (r_result.kind == DataType::BUILTIN && r_result.builtin_type == Variant::DICTIONARY) {
			if (p_type->container_types.size() != 2) {
				push_error("Typed dictionaries require exactly two collection element types.", p_type);
				return fallback_type();
			}
		} else {
			push_error("Only arrays and dictionaries can specify collection element types.", p_type);
			return fallback_type();
		}
	}
	return r_result;
}
