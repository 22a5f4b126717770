// The analyzer's frame: construction, the staged entry points and the walks
// that visit a class and then the classes declared inside it.

#include "modules/vxscript/vxscript_analyzer.h"

#include "core/object/class_db.h"

VXScriptAnalyzer::VXScriptAnalyzer(VXScriptParser *p_parser) :
		parser(p_parser) {
}

bool VXScriptAnalyzer::class_exists(const StringName &p_class) {
	return ClassDB::class_exists(p_class) && ClassDB::is_class_exposed(p_class);
}

void VXScriptAnalyzer::push_error(const String &p_message, const Node *p_origin) {
	parser->push_error(p_message, p_origin);
}

VXScriptAnalyzer::DepthGuard::DepthGuard(VXScriptAnalyzer *p_analyzer, const Node *p_node) :
		analyzer(p_analyzer) {
	ok = ++analyzer->depth <= MAX_DEPTH;
	if (!ok && !analyzer->depth_reported) {
		// One report per statement: every level above would otherwise add
		// its own copy while the walk unwinds.
		analyzer->depth_reported = true;
		analyzer->push_error(vformat("Code is nested too deeply (more than %d levels).", VXScriptParser::MAX_NESTING_DEPTH), p_node);
	}
}

// ---- Entry points ----

Error VXScriptAnalyzer::resolve_inheritance() {
	return resolve_class_inheritance(parser->head, true);
}

Error VXScriptAnalyzer::resolve_interface() {
	resolve_class_interface(parser->head, true);
	return parser->errors.is_empty() ? OK : ERR_PARSE_ERROR;
}

Error VXScriptAnalyzer::resolve_body() {
	resolve_class_body(parser->head, true);
	return parser->errors.is_empty() ? OK : ERR_PARSE_ERROR;
}

Error VXScriptAnalyzer::resolve_dependencies() {
	for (const KeyValue<String, Ref<VXScriptParserRef>> &E : parser->get_depended_parsers()) {
		if (E.value.is_null()) {
			return ERR_PARSE_ERROR;
		}
		E.value->raise_status(VXScriptParserRef::INHERITANCE_DONE);
	}
	return parser->errors.is_empty() ? OK : ERR_PARSE_ERROR;
}

Error VXScriptAnalyzer::analyze() {
	parser->errors.clear();
	if (parser->head == nullptr) {
		return ERR_PARSE_ERROR;
	}
	Error err = resolve_class_inheritance(parser->head);
	if (err != OK) {
		return err;
	}
	Error first_error = OK;
	for (const ClassNode::Member &member : parser->head->members) {
		if (member.type != ClassNode::Member::CLASS) {
			continue;
		}
		ClassNode *inner = static_cast<ClassNode *>(member.node);
		err = resolve_class_inheritance(inner);
		if (err == OK) {
			err = resolve_class_inheritance(inner, true);
		}
		if (err != OK && first_error == OK) {
			first_error = err;
		}
	}
	if (first_error != OK) {
		return first_error;
	}
	resolve_interface();
	err = resolve_body();
	if (err != OK) {
		return err;
	}
	return resolve_dependencies();
}

// ---- Class walks ----

// A class of another script goes to that script's own analyzer; one error
// here stands for whatever went wrong there.
void VXScriptAnalyzer::delegate_class_stage(ClassNode *p_class, const Node *p_source, bool p_body) {
	const Ref<VXScriptParserRef> ref = external_parser_for(p_class, p_body ? "Trying to resolve class body" : "Trying to resolve class interface", p_source);
	if (ref.is_null()) {
		return;
	}
	const Error err = ref->raise_status(VXScriptParserRef::PARSE_DONE);
	if (err != OK) {
		push_error(vformat(R"~(Could not parse script "%s": %s.)~", p_class->get_datatype().script_path, error_texts[err]), p_source);
		return;
	}
	VXScriptParser *other = ref->get_parser();
	const uint32_t errors_before = other->get_errors().size();
	if (p_body) {
		ref->get_analyzer()->resolve_class_body(p_class, static_cast<const Node *>(nullptr));
	} else {
		ref->get_analyzer()->resolve_class_interface(p_class, static_cast<const Node *>(nullptr));
	}
	if (other->get_errors().size() > errors_before) {
		push_error(vformat(R"~(Could not resolve class "%s".)~", p_class->qualified_name), p_source);
	}
}

void VXScriptAnalyzer::resolve_class_interface(ClassNode *p_class, const Node *p_source) {
	if (p_class == nullptr || p_class->interface_resolved) {
		return;
	}
	if (!parser->has_class(p_class)) {
		delegate_class_stage(p_class, p_source, false);
		return;
	}
	p_class->interface_resolved = true;
	if (resolve_class_inheritance(p_class) != OK) {
		return;
	}
	if (p_class->base_type.kind == DataType::CLASS && p_class->base_type.class_type != nullptr) {
		resolve_class_interface(p_class->base_type.class_type, p_class);
	}
	for (int i = 0; i < int(p_class->members.size()); i++) {
		resolve_class_member(p_class, i);
	}
}

void VXScriptAnalyzer::resolve_class_interface(ClassNode *p_class, bool p_recursive) {
	DepthGuard guard(this, p_class);
	if (!guard.ok) {
		return;
	}
	resolve_class_interface(p_class, static_cast<const Node *>(nullptr));
	if (!p_recursive) {
		return;
	}
	for (const ClassNode::Member &member : p_class->members) {
		if (member.type == ClassNode::Member::CLASS) {
			resolve_class_interface(static_cast<ClassNode *>(member.node), true);
		}
	}
}

void VXScriptAnalyzer::resolve_class_body(ClassNode *p_class, const Node *p_source) {
	if (p_class == nullptr || p_class->body_resolved) {
		return;
	}
	if (!parser->has_class(p_class)) {
		delegate_class_stage(p_class, p_source, true);
		return;
	}
	p_class->body_resolved = true;
	resolve_class_interface(p_class, p_source);
	if (p_class->base_type.kind == DataType::CLASS && p_class->base_type.class_type != nullptr) {
		resolve_class_body(p_class->base_type.class_type, p_class);
	}
	resolve_class_body_members(p_class);
}

void VXScriptAnalyzer::resolve_class_body(ClassNode *p_class, bool p_recursive) {
	DepthGuard guard(this, p_class);
	if (!guard.ok) {
		return;
	}
	resolve_class_body(p_class, static_cast<const Node *>(nullptr));
	if (!p_recursive) {
		return;
	}
	for (const ClassNode::Member &member : p_class->members) {
		if (member.type == ClassNode::Member::CLASS) {
			resolve_class_body(static_cast<ClassNode *>(member.node), true);
		}
	}
}
