// The global class name of a script file, and the engine class it finally
// extends, read from the class header alone.

#include "modules/vxscript/vxscript_language.h"

#include "core/io/file_access.h"
#include "core/templates/local_vector.h"
#include "modules/vxscript/vxscript_parser.h"

namespace {

// Parsers live until the walk ends: the class nodes met on the way point
// into them.
class ParserStore {
	LocalVector<VXScriptParser *> parsers;

public:
	VXScriptParser *make() {
		VXScriptParser *parser = memnew(VXScriptParser);
		parsers.push_back(parser);
		return parser;
	}
	~ParserStore() {
		for (VXScriptParser *parser : parsers) {
			memdelete(parser);
		}
	}
};

String read_source(const String &p_path, Error &r_error) {
	Ref<FileAccess> file = FileAccess::open(p_path, FileAccess::READ, &r_error);
	if (r_error != OK || file.is_null()) {
		if (r_error == OK) {
			r_error = ERR_FILE_CANT_OPEN;
		}
		return String();
	}
	return file->get_as_utf8_string();
}

// An extends path is relative to the file that names it.
String resolve_path(const String &p_path, const String &p_from_file) {
	if (p_path.is_relative_path()) {
		return p_from_file.get_base_dir().path_join(p_path).simplify_path();
	}
	return p_path;
}

const VXScriptParser::ClassNode *find_inner_class(const VXScriptParser::ClassNode *p_class, const StringName &p_name) {
	for (const VXScriptParser::ClassNode::Member &member : p_class->members) {
		if (member.type != VXScriptParser::ClassNode::Member::CLASS || !member.node) {
			continue;
		}
		const VXScriptParser::ClassNode *inner = static_cast<const VXScriptParser::ClassNode *>(member.node);
		if (inner->identifier && inner->identifier->name == p_name) {
			return inner;
		}
	}
	return nullptr;
}

} // namespace

String VXScriptLanguage::get_global_class_name(const String &p_path, String *r_base_type, String *r_icon_path, bool *r_is_abstract, bool *r_is_tool) const {
	Vector<String> visited;
	return _get_global_class_name(p_path, r_base_type, r_icon_path, r_is_abstract, r_is_tool, visited);
}

String VXScriptLanguage::_get_global_class_name(const String &p_path, String *r_base_type, String *r_icon_path, bool *r_is_abstract, bool *r_is_tool, Vector<String> &r_visited) const {
	if (r_visited.has(p_path)) {
		return String(); // A loop of files extending each other.
	}
	r_visited.push_back(p_path);

	Error err = OK;
	const String source = read_source(p_path, err);
	if (err != OK) {
		return String();
	}
	ParserStore parsers;
	VXScriptParser *parser = parsers.make();
	parser->parse(source, p_path, false, false);
	const VXScriptParser::ClassNode *c = parser->get_tree();
	if (!c) {
		return String();
	}

	if (r_base_type) {
		const VXScriptParser::ClassNode *subclass = c;
		String current_path = p_path;
		while (subclass) {
			if (!subclass->has_extends) {
				*r_base_type = "RefCounted";
				break;
			}
			if (subclass->extends_path.is_empty()) {
				if (subclass->extends_names.size() == 1) {
					*r_base_type = subclass->extends_names[0]->name;
				}
				break; // A dotted name without a path is left alone.
			}
			const String base_path = resolve_path(subclass->extends_path, current_path);
			if (subclass->extends_names.is_empty()) {
				_get_global_class_name(base_path, r_base_type, nullptr, nullptr, nullptr, r_visited);
				break;
			}

			// An inner class of another file: open it under the resolved path
			// (not relative to the working folder) and count the visit, so
			// two files whose inner classes extend each other end the walk.
			String key = base_path;
			for (const VXScriptParser::IdentifierNode *name : subclass->extends_names) {
				key += "::" + String(name->name);
			}
			if (r_visited.has(key)) {
				break;
			}
			r_visited.push_back(key);
			const String base_source = read_source(base_path, err);
			if (err != OK || base_source.is_empty()) {
				break;
			}
			VXScriptParser *base_parser = parsers.make();
			if (base_parser->parse(base_source, base_path) != OK || !base_parser->get_tree()) {
				break;
			}
			const VXScriptParser::ClassNode *inner = base_parser->get_tree();
			for (const VXScriptParser::IdentifierNode *name : subclass->extends_names) {
				inner = find_inner_class(inner, name->name);
				if (!inner) {
					break;
				}
			}
			subclass = inner;
			current_path = base_path;
		}
	}
	if (r_icon_path) {
		*r_icon_path = c->icon_path;
	}
	if (r_is_abstract) {
		*r_is_abstract = c->is_abstract;
	}
	if (r_is_tool) {
		*r_is_tool = parser->is_tool();
	}
	return c->identifier ? String(c->identifier->name) : String();
}
