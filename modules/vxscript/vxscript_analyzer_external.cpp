// Classes that belong to other scripts: finding the cached parse that owns a
// class node, and reaching other scripts' main classes by path.

#include "modules/vxscript/vxscript_analyzer.h"

#include "core/config/project_settings.h"
#include "core/io/resource_loader.h"
#include "modules/vxscript/vxscript.h"
#include "modules/vxscript/vxscript_language.h"

using DataType = VXScriptParser::DataType;

Ref<VXScriptParserRef> VXScriptAnalyzer::external_parser_for(const ClassNode *p_class, const char *p_context, const Node *p_source) {
	if (p_class == nullptr || parser->has_class(p_class)) {
		return Ref<VXScriptParserRef>();
	}
	const Ref<VXScriptParserRef> *cached = external_parser_cache.getptr(p_class);
	if (cached != nullptr) {
		return *cached;
	}
	// Breadth first through the parses this script depends on, and theirs:
	// a class reached through a base of a base lives two files away.
	Ref<VXScriptParserRef> found;
	LocalVector<Ref<VXScriptParserRef>> pending;
	HashSet<const VXScriptParserRef *> seen;
	for (const KeyValue<String, Ref<VXScriptParserRef>> &E : parser->get_depended_parsers()) {
		pending.push_back(E.value);
	}
	for (uint32_t i = 0; i < pending.size() && found.is_null(); i++) {
		const Ref<VXScriptParserRef> ref = pending[i];
		if (ref.is_null() || seen.has(ref.ptr())) {
			continue;
		}
		seen.insert(ref.ptr());
		if (ref->get_status() == VXScriptParserRef::EMPTY) {
			continue;
		}
		VXScriptParser *other = ref->get_parser();
		if (other->has_class(p_class)) {
			found = ref;
			break;
		}
		for (const KeyValue<String, Ref<VXScriptParserRef>> &E : other->get_depended_parsers()) {
			pending.push_back(E.value);
		}
	}
	if (found.is_null()) {
		push_error(vformat(R"~(Parser bug (please report): Could not find external parser for class "%s". (%s))~", p_class->qualified_name, p_context), p_source);
	}
	external_parser_cache.insert(p_class, found);
	return found;
}

// The main class type of the script at p_path, its inheritance resolved.
// False when the script is missing (r_error stays OK) or fails to resolve
// (r_error holds the failure).
bool VXScriptAnalyzer::head_type_of_script(const String &p_path, DataType &r_type, Error &r_error) {
	r_error = OK;
	if (p_path.simplify_path() == parser->script_path.simplify_path()) {
		r_type = parser->head->get_datatype();
		return true;
	}
	const Ref<VXScriptParserRef> ref = parser->get_depended_parser_for(p_path);
	if (ref.is_null()) {
		return false;
	}
	r_error = ref->raise_status(VXScriptParserRef::INHERITANCE_DONE);
	if (r_error != OK) {
		return false;
	}
	const ClassNode *head = ref->get_parser()->get_tree();
	if (head == nullptr) {
		r_error = ERR_PARSE_ERROR;
		return false;
	}
	r_type = head->get_datatype();
	return true;
}

// Whether p_name is an autoload singleton, and in r_script_path the script of
// this language it runs (empty when none is known): the autoload's own file
// when that is a script; for a scene, the script of its root node, known
// only once the scene is instanced and registered as a global.
bool VXScriptAnalyzer::autoload_singleton_script(const StringName &p_name, String &r_script_path) {
	r_script_path = String();
	const ProjectSettings *settings = ProjectSettings::get_singleton();
	if (settings == nullptr || !settings->is_autoload(p_name)) {
		return false;
	}
	const ProjectSettings::AutoloadInfo info = settings->get_autoload(p_name);
	if (!info.is_singleton) {
		return false;
	}
	const String resource_type = ResourceLoader::get_resource_type(info.path);
	if (resource_type == "VXScript") {
		r_script_path = info.path;
	} else if (resource_type == "PackedScene") {
		VXScriptLanguage *language = VXScriptLanguage::get_singleton();
		if (language != nullptr && language->has_any_global_constant(p_name)) {
			const Object *node = language->get_any_global_constant(p_name);
			if (node != nullptr && node->is_class(StringName("Node"))) {
				const Ref<VXScript> script(node->get_script());
				if (script.is_valid()) {
					r_script_path = script->get_script_path();
				}
			}
		}
	}
	return true;
}
