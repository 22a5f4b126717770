// The annotation table and the parsing of "@name(arguments)".
// What each annotation does is the analyzer's business; the parser only
// applies the few that must take effect while parsing.

#include "modules/vxscript/vxscript_parser_node_aliases.h"

#include "core/error/error_macros.h"
#include "core/object/class_db.h"
#include "core/variant/dictionary.h"

#include <initializer_list>
#include <mutex>

namespace {

using Info = VXScriptParser::AnnotationInfo;

constexpr Variant::Type ARG_STRING = Variant::STRING;
constexpr Variant::Type ARG_FLOAT = Variant::FLOAT;
constexpr Variant::Type ARG_INT = Variant::INT;

// X(name, targets, defaults, vararg, handler, argument types...)
// One type per declared argument: the analyzer converts each written
// argument to its position's type (a vararg annotation's further arguments
// take the last one's) before the handler runs.
#define VXSCRIPT_ANNOTATIONS(X)                                                   \
	X("@tool", Info::SCRIPT, 0, false, TOOL) \
	X("@icon", Info::SCRIPT, 0, false, ICON, ARG_STRING) \
	X("@static_unload", Info::SCRIPT, 0, false, STATIC_UNLOAD) \
	X("@abstract", Info::SCRIPT | Info::CLASS | Info::FUNCTION, 0, false, ABSTRACT) \
	X("@onready", Info::VARIABLE, 0, false, ONREADY) \
	X("@export", Info::VARIABLE, 0, false, EXPORT) \
	X("@export_enum", Info::VARIABLE, 0, true, EXPORT, ARG_STRING) \
	X("@export_file", Info::VARIABLE, 1, true, EXPORT, ARG_STRING) \
	X("@export_file_path", Info::VARIABLE, 1, true, EXPORT, ARG_STRING) \
	X("@export_dir", Info::VARIABLE, 0, false, EXPORT) \
	X("@export_global_file", Info::VARIABLE, 1, true, EXPORT, ARG_STRING) \
	X("@export_global_dir", Info::VARIABLE, 0, false, EXPORT) \
	X("@export_multiline", Info::VARIABLE, 1, true, EXPORT, ARG_STRING) \
	X("@export_placeholder", Info::VARIABLE, 0, false, EXPORT, ARG_STRING) \
	X("@export_range", Info::VARIABLE, 2, true, EXPORT, ARG_FLOAT, ARG_FLOAT, ARG_FLOAT, ARG_STRING) \
	X("@export_exp_easing", Info::VARIABLE, 1, true, EXPORT, ARG_STRING) \
	X("@export_color_no_alpha", Info::VARIABLE, 0, false, EXPORT) \
	X("@export_node_path", Info::VARIABLE, 1, true, EXPORT, ARG_STRING) \
	X("@export_flags", Info::VARIABLE, 0, true, EXPORT, ARG_STRING) \
	X("@export_flags_2d_render", Info::VARIABLE, 0, false, EXPORT) \
	X("@export_flags_2d_physics", Info::VARIABLE, 0, false, EXPORT) \
	X("@export_flags_2d_navigation", Info::VARIABLE, 0, false, EXPORT) \
	X("@export_flags_3d_render", Info::VARIABLE, 0, false, EXPORT) \
	X("@export_flags_3d_physics", Info::VARIABLE, 0, false, EXPORT) \
	X("@export_flags_3d_navigation", Info::VARIABLE, 0, false, EXPORT) \
	X("@export_flags_avoidance", Info::VARIABLE, 0, false, EXPORT) \
	X("@export_storage", Info::VARIABLE, 0, false, EXPORT_STORAGE) \
	X("@export_custom", Info::VARIABLE, 1, false, EXPORT_CUSTOM, ARG_INT, ARG_STRING, ARG_INT) \
	X("@export_tool_button", Info::VARIABLE, 1, false, NOOP, ARG_STRING, ARG_STRING) \
	X("@export_category", Info::STANDALONE, 0, false, NOOP, ARG_STRING) \
	X("@export_group", Info::STANDALONE, 1, false, NOOP, ARG_STRING, ARG_STRING) \
	X("@export_subgroup", Info::STANDALONE, 1, false, NOOP, ARG_STRING, ARG_STRING) \
	X("@warning_ignore", Info::CLASS_LEVEL | Info::STATEMENT, 0, true, NOOP, ARG_STRING) \
	X("@warning_ignore_start", Info::STANDALONE, 0, true, NOOP, ARG_STRING) \
	X("@warning_ignore_restore", Info::STANDALONE, 0, true, NOOP, ARG_STRING) \
	X("@rpc", Info::FUNCTION, 4, false, RPC, ARG_STRING, ARG_STRING, ARG_STRING, ARG_INT)

struct AnnotationTable {
	HashMap<StringName, Info> by_name;
};

AnnotationTable *annotation_table = nullptr;

} // namespace

bool VXScriptParser::tool_annotation(VXScriptParser *p_this, AnnotationNode *p_annotation, Node *p_target, ClassNode *p_class) {
	p_this->_is_tool = true;
	return true;
}

bool VXScriptParser::abstract_annotation(VXScriptParser *p_this, AnnotationNode *p_annotation, Node *p_target, ClassNode *p_class) {
	if (p_target != nullptr && p_target->type == Node::CLASS) {
		ClassNode *target = static_cast<ClassNode *>(p_target);
		if (target->is_abstract) {
			p_this->push_error(R"("@abstract" annotation can only be used once per class.)", p_annotation);
			return false;
		}
		target->is_abstract = true;
		return true;
	}
	if (p_target != nullptr && p_target->type == Node::FUNCTION) {
		FunctionNode *target = static_cast<FunctionNode *>(p_target);
		if (target->is_static) {
			p_this->push_error(R"("@abstract" annotation cannot be applied to static functions.)", p_annotation);
			return false;
		}
		if (target->is_abstract) {
			p_this->push_error(R"("@abstract" annotation can only be used once per function.)", p_annotation);
			return false;
		}
		target->is_abstract = true;
		return true;
	}
	ERR_FAIL_V_MSG(false, R"("@abstract" annotation can only be applied to classes and functions.)");
}

bool VXScriptParser::icon_annotation(VXScriptParser *p_this, AnnotationNode *p_annotation, Node *p_target, ClassNode *p_class) {
	ERR_FAIL_COND_V_MSG(p_target->type != Node::CLASS, false, R"("@icon" annotation can only be applied to classes.)");
	ERR_FAIL_COND_V(p_annotation->resolved_arguments.is_empty(), false);
	ClassNode *target = static_cast<ClassNode *>(p_target);
	const String path = p_annotation->resolved_arguments[0];
	target->icon_path = path;
	if (path.is_empty() || path.is_absolute_path()) {
		target->icon_path_resolved = path.simplify_path();
	} else {
		target->icon_path_resolved = p_this->script_path.get_base_dir().path_join(path).simplify_path();
	}
	return true;
}

bool VXScriptParser::static_unload_annotation(VXScriptParser *p_this, AnnotationNode *p_annotation, Node *p_target, ClassNode *p_class) {
	ERR_FAIL_COND_V_MSG(p_target->type != Node::CLASS, false, vformat(R"("%s" annotation can only be applied to classes.)", p_annotation->name));
	ClassNode *target = static_cast<ClassNode *>(p_target);
	if (target->static_unload) {
		p_this->push_error(vformat(R"("%s" annotation can only be used once per script.)", p_annotation->name), p_annotation);
		return false;
	}
	target->static_unload = true;
	return true;
}

bool VXScriptParser::onready_annotation(VXScriptParser *p_this, AnnotationNode *p_annotation, Node *p_target, ClassNode *p_class) {
	ERR_FAIL_COND_V_MSG(p_target == nullptr || p_target->type != Node::VARIABLE, false, R"("@onready" annotation can only be applied to class variables.)");
	// Ready-time initial values run when the node enters the tree: only
	// nodes ever get there.
	ClassNode *owner = p_class != nullptr ? p_class : p_this->current_class;
	if (owner != nullptr && !ClassDB::is_parent_class(owner->get_datatype().native_type, StringName("Node"))) {
		p_this->push_error(R"("@onready" can only be used in classes that inherit "Node".)", p_annotation);
		return false;
	}
	VariableNode *variable = static_cast<VariableNode *>(p_target);
	if (variable->is_static) {
		p_this->push_error(R"("@onready" annotation cannot be applied to a static variable.)", p_annotation);
		return false;
	}
	if (variable->onready) {
		p_this->push_error(R"("@onready" annotation can only be used once per variable.)", p_annotation);
		return false;
	}
	variable->onready = true;
	if (owner != nullptr) {
		owner->uses_onready = true;
	}
	return true;
}

namespace {

struct ExportHint {
	const char *name;
	PropertyHint hint;
	Variant::Type type; // NIL: any type.
};

// The property hint each "@export" variant gives and the type of variable
// it fits.
constexpr ExportHint export_hints[] = {
	{ "@export", PROPERTY_HINT_NONE, Variant::NIL },
	{ "@export_enum", PROPERTY_HINT_ENUM, Variant::NIL },
	{ "@export_file", PROPERTY_HINT_FILE, Variant::STRING },
	{ "@export_file_path", PROPERTY_HINT_FILE_PATH, Variant::STRING },
	{ "@export_dir", PROPERTY_HINT_DIR, Variant::STRING },
	{ "@export_global_file", PROPERTY_HINT_GLOBAL_FILE, Variant::STRING },
	{ "@export_global_dir", PROPERTY_HINT_GLOBAL_DIR, Variant::STRING },
	{ "@export_multiline", PROPERTY_HINT_MULTILINE_TEXT, Variant::STRING },
	{ "@export_placeholder", PROPERTY_HINT_PLACEHOLDER_TEXT, Variant::STRING },
	{ "@export_range", PROPERTY_HINT_RANGE, Variant::FLOAT },
	{ "@export_exp_easing", PROPERTY_HINT_EXP_EASING, Variant::FLOAT },
	{ "@export_color_no_alpha", PROPERTY_HINT_COLOR_NO_ALPHA, Variant::COLOR },
	{ "@export_node_path", PROPERTY_HINT_NODE_PATH_VALID_TYPES, Variant::NODE_PATH },
	{ "@export_flags", PROPERTY_HINT_FLAGS, Variant::INT },
	{ "@export_flags_2d_render", PROPERTY_HINT_LAYERS_2D_RENDER, Variant::INT },
	{ "@export_flags_2d_physics", PROPERTY_HINT_LAYERS_2D_PHYSICS, Variant::INT },
	{ "@export_flags_2d_navigation", PROPERTY_HINT_LAYERS_2D_NAVIGATION, Variant::INT },
	{ "@export_flags_3d_render", PROPERTY_HINT_LAYERS_3D_RENDER, Variant::INT },
	{ "@export_flags_3d_physics", PROPERTY_HINT_LAYERS_3D_PHYSICS, Variant::INT },
	{ "@export_flags_3d_navigation", PROPERTY_HINT_LAYERS_3D_NAVIGATION, Variant::INT },
	{ "@export_flags_avoidance", PROPERTY_HINT_LAYERS_AVOIDANCE, Variant::INT },
};

// The packed arrays whose elements are values of p_type.
void packed_arrays_of(Variant::Type p_type, LocalVector<Variant::Type> &r_types) {
	switch (p_type) {
		case Variant::INT:
			r_types.push_back(Variant::PACKED_BYTE_ARRAY);
			r_types.push_back(Variant::PACKED_INT32_ARRAY);
			r_types.push_back(Variant::PACKED_INT64_ARRAY);
			break;
		case Variant::FLOAT:
			r_types.push_back(Variant::PACKED_FLOAT32_ARRAY);
			r_types.push_back(Variant::PACKED_FLOAT64_ARRAY);
			break;
		case Variant::STRING:
			r_types.push_back(Variant::PACKED_STRING_ARRAY);
			break;
		case Variant::VECTOR2:
			r_types.push_back(Variant::PACKED_VECTOR2_ARRAY);
			break;
		case Variant::VECTOR3:
			r_types.push_back(Variant::PACKED_VECTOR3_ARRAY);
			break;
		case Variant::VECTOR4:
			r_types.push_back(Variant::PACKED_VECTOR4_ARRAY);
			break;
		case Variant::COLOR:
			r_types.push_back(Variant::PACKED_COLOR_ARRAY);
			break;
		default:
			break;
	}
}

} // namespace

String VXScriptParser::get_annotation_type_error(const StringName &p_name, const LocalVector<Variant::Type> &p_types, const DataType &p_given) {
	LocalVector<String> names;
	for (const Variant::Type type : p_types) {
		const String name = Variant::get_type_name(type);
		names.push_back(name);
		names.push_back("Array[" + name + "]");
		LocalVector<Variant::Type> packed;
		packed_arrays_of(type, packed);
		for (const Variant::Type packed_type : packed) {
			names.push_back(Variant::get_type_name(packed_type));
		}
	}
	String list;
	for (uint32_t i = 0; i < names.size(); i++) {
		if (i > 0) {
			list += names.size() == 2 ? " or " : (i + 1 == names.size() ? ", or " : ", ");
		}
		list += "\"" + names[i] + "\"";
	}
	return vformat(R"("%s" annotation requires a variable of type %s, but type "%s" was given instead.)", p_name, list, p_given.to_string());
}

// The export checks every variant shares; false (with the message) when
// the variable cannot be exported by this annotation.
bool VXScriptParser::can_export(VXScriptParser *p_this, AnnotationNode *p_annotation, VariableNode *p_variable) {
	if (p_variable->is_static) {
		p_this->push_error(vformat(R"(Annotation "%s" cannot be applied to a static variable.)", p_annotation->name), p_annotation);
		return false;
	}
	if (p_variable->exported) {
		p_this->push_error(vformat(R"(Annotation "%s" cannot be used with another "@export" annotation.)", p_annotation->name), p_annotation);
		return false;
	}
	return true;
}

bool VXScriptParser::export_annotation(VXScriptParser *p_this, AnnotationNode *p_annotation, Node *p_target, ClassNode *p_class) {
	ERR_FAIL_COND_V_MSG(p_target == nullptr || p_target->type != Node::VARIABLE, false, vformat(R"("%s" annotation can only be applied to variables.)", p_annotation->name));
	const ExportHint *found = nullptr;
	for (const ExportHint &entry : export_hints) {
		if (p_annotation->name == StringName(entry.name)) {
			found = &entry;
			break;
		}
	}
	ERR_FAIL_NULL_V(found, false);
	VariableNode *variable = static_cast<VariableNode *>(p_target);
	if (!can_export(p_this, p_annotation, variable)) {
		return false;
	}
	const DataType type = variable->get_datatype();
	if (found->type != Variant::NIL && type.is_hard_type() && !type.is_variant()) {
		// The hint describes values of one type: the variable must hold
		// them, alone or as the elements of an array.
		bool fits = type.kind == DataType::BUILTIN && type.builtin_type == found->type;
		if (!fits && type.kind == DataType::BUILTIN && type.builtin_type == Variant::ARRAY && type.has_container_element_type(0)) {
			const DataType element = type.get_container_element_type(0);
			fits = element.kind == DataType::BUILTIN && element.builtin_type == found->type;
		}
		if (!fits && type.kind == DataType::BUILTIN) {
			LocalVector<Variant::Type> packed;
			packed_arrays_of(found->type, packed);
			for (const Variant::Type packed_type : packed) {
				fits = fits || type.builtin_type == packed_type;
			}
		}
		if (!fits) {
			LocalVector<Variant::Type> expected;
			expected.push_back(found->type);
			p_this->push_error(get_annotation_type_error(p_annotation->name, expected, type), p_annotation);
			return false;
		}
	}
	variable->exported = true;
	PropertyInfo info = type.to_property_info(String(variable->identifier->name));
	if (found->hint != PROPERTY_HINT_NONE) {
		String hint_string;
		for (int i = 0; i < int(p_annotation->resolved_arguments.size()); i++) {
			if (i > 0) {
				hint_string += ",";
			}
			hint_string += String(p_annotation->resolved_arguments[i]);
		}
		info.hint = found->hint;
		info.hint_string = hint_string;
	}
	info.usage = PROPERTY_USAGE_DEFAULT;
	variable->export_info = info;
	return true;
}

bool VXScriptParser::export_storage_annotation(VXScriptParser *p_this, AnnotationNode *p_annotation, Node *p_target, ClassNode *p_class) {
	ERR_FAIL_COND_V_MSG(p_target == nullptr || p_target->type != Node::VARIABLE, false, vformat(R"("%s" annotation can only be applied to variables.)", p_annotation->name));
	VariableNode *variable = static_cast<VariableNode *>(p_target);
	if (!can_export(p_this, p_annotation, variable)) {
		return false;
	}
	variable->exported = true;
	variable->export_info = variable->get_datatype().to_property_info(String(variable->identifier->name));
	variable->export_info.usage |= PROPERTY_USAGE_STORAGE;
	return true;
}

bool VXScriptParser::export_custom_annotation(VXScriptParser *p_this, AnnotationNode *p_annotation, Node *p_target, ClassNode *p_class) {
	ERR_FAIL_COND_V_MSG(p_target == nullptr || p_target->type != Node::VARIABLE, false, vformat(R"("%s" annotation can only be applied to variables.)", p_annotation->name));
	ERR_FAIL_COND_V_MSG(p_annotation->resolved_arguments.size() < 2, false, R"(Annotation "@export_custom" requires 2 arguments.)");
	VariableNode *variable = static_cast<VariableNode *>(p_target);
	if (!can_export(p_this, p_annotation, variable)) {
		return false;
	}
	variable->exported = true;
	variable->export_info.type = variable->get_datatype().builtin_type;
	variable->export_info.hint = PropertyHint(int(p_annotation->resolved_arguments[0]));
	variable->export_info.hint_string = String(p_annotation->resolved_arguments[1]);
	if (p_annotation->resolved_arguments.size() > 2) {
		variable->export_info.usage = uint32_t(int64_t(p_annotation->resolved_arguments[2]));
	}
	return true;
}

bool VXScriptParser::rpc_annotation(VXScriptParser *p_this, AnnotationNode *p_annotation, Node *p_target, ClassNode *p_class) {
	ERR_FAIL_COND_V_MSG(p_target == nullptr || p_target->type != Node::FUNCTION, false, vformat(R"("%s" annotation can only be applied to functions.)", p_annotation->name));
	FunctionNode *function = static_cast<FunctionNode *>(p_target);
	if (function->rpc_config.get_type() != Variant::NIL) {
		p_this->push_error("RPC annotations can only be used once per function.", p_annotation);
		return false;
	}
	Dictionary config;
	config["rpc_mode"] = 2; // Only the authority may call, unless told.
	int locality = 0;
	int permission = 0;
	int transfer = 0;
	for (int i = 0; i < int(p_annotation->resolved_arguments.size()); i++) {
		const Variant &argument = p_annotation->resolved_arguments[i];
		if (i == 3) {
			config["channel"] = int64_t(argument);
			continue;
		}
		const String word = argument;
		if (word == "call_local" || word == "call_remote") {
			config["call_local"] = word == "call_local";
			locality++;
		} else if (word == "any_peer" || word == "authority") {
			config["rpc_mode"] = word == "any_peer" ? 1 : 2;
			permission++;
		} else if (word == "reliable" || word == "unreliable" || word == "unreliable_ordered") {
			config["transfer_mode"] = word == "reliable" ? 2 : (word == "unreliable" ? 0 : 1);
			transfer++;
		} else {
			p_this->push_error(R"(Invalid RPC argument. Must be one of: "call_local"/"call_remote" (local calls), "any_peer"/"authority" (permission), "reliable"/"unreliable"/"unreliable_ordered" (transfer mode).)", p_annotation);
		}
	}
	if (locality >= 2) {
		p_this->push_error(R"(Invalid RPC config. The locality ("call_local"/"call_remote") must be specified no more than once.)", p_annotation);
	} else if (permission >= 2) {
		p_this->push_error(R"(Invalid RPC config. The permission ("any_peer"/"authority") must be specified no more than once.)", p_annotation);
	} else if (transfer >= 2) {
		p_this->push_error(R"(Invalid RPC config. The transfer mode ("reliable"/"unreliable"/"unreliable_ordered") must be specified no more than once.)", p_annotation);
	}
	function->rpc_config = config;
	return true;
}

bool VXScriptParser::noop_annotation(VXScriptParser *p_this, AnnotationNode *p_annotation, Node *p_target, ClassNode *p_class) {
	return true;
}

const VXScriptParser::AnnotationInfo *VXScriptParser::get_annotation_info(const StringName &p_name) {
	// Filled exactly once even when loader threads start parsing together;
	// read-only afterwards.
	static std::once_flag filled;
	std::call_once(filled, [] {
		annotation_table = memnew(AnnotationTable);
#define VXS_REGISTER_ANNOTATION(m_name, m_targets, m_defaults, m_vararg, m_handler, ...) \
	{                                                                                         \
		Info info;                                                                            \
		info.name = StringName(m_name);                                                       \
		info.target_kind = uint32_t(m_targets);                                               \
		for (const Variant::Type argument_type : std::initializer_list<Variant::Type>{__VA_ARGS__}) { \
			info.argument_types.push_back(argument_type);                                     \
		}                                                                                     \
		info.argument_count = int(info.argument_types.size());                                \
		info.default_count = m_defaults;                                                      \
		info.is_vararg = m_vararg;                                                            \
		info.apply = VXS_HANDLER_##m_handler;                                                 \
		annotation_table->by_name.insert(info.name, info);                                    \
	}
#define VXS_HANDLER_TOOL &VXScriptParser::tool_annotation
#define VXS_HANDLER_NOOP &VXScriptParser::noop_annotation
#define VXS_HANDLER_RPC &VXScriptParser::rpc_annotation
#define VXS_HANDLER_EXPORT &VXScriptParser::export_annotation
#define VXS_HANDLER_EXPORT_STORAGE &VXScriptParser::export_storage_annotation
#define VXS_HANDLER_EXPORT_CUSTOM &VXScriptParser::export_custom_annotation
#define VXS_HANDLER_ONREADY &VXScriptParser::onready_annotation
#define VXS_HANDLER_ABSTRACT &VXScriptParser::abstract_annotation
#define VXS_HANDLER_ICON &VXScriptParser::icon_annotation
#define VXS_HANDLER_STATIC_UNLOAD &VXScriptParser::static_unload_annotation
		VXSCRIPT_ANNOTATIONS(VXS_REGISTER_ANNOTATION)
#undef VXS_HANDLER_TOOL
#undef VXS_HANDLER_NOOP
#undef VXS_HANDLER_RPC
#undef VXS_HANDLER_EXPORT
#undef VXS_HANDLER_EXPORT_STORAGE
#undef VXS_HANDLER_EXPORT_CUSTOM
#undef VXS_HANDLER_ONREADY
#undef VXS_HANDLER_ABSTRACT
#undef VXS_HANDLER_ICON
#undef VXS_HANDLER_STATIC_UNLOAD
#undef VXS_REGISTER_ANNOTATION
	});
	return annotation_table->by_name.getptr(p_name);
}

void VXScriptParser::get_annotation_list(List<MethodInfo> *r_annotations) {
	get_annotation_info(StringName()); // Fills the table on first use.
	for (const KeyValue<StringName, Info> &E : annotation_table->by_name) {
		MethodInfo info;
		info.name = E.key;
		if (E.value.is_vararg) {
			info.flags |= METHOD_FLAG_VARARG;
		}
		r_annotations->push_back(info);
	}
}

bool VXScriptParser::AnnotationNode::applies_to(uint32_t p_target_kinds) const {
	return info != nullptr && (info->target_kind & p_target_kinds) != 0;
}

bool VXScriptParser::AnnotationNode::apply(VXScriptParser *p_this, Node *p_target, ClassNode *p_class) {
	if (is_applied) {
		return true;
	}
	is_applied = true;
	ERR_FAIL_NULL_V(info, false);
	return info->apply(p_this, this, p_target, p_class);
}

VXScriptParser::AnnotationNode *VXScriptParser::parse_annotation(uint32_t p_valid_targets) {
	AnnotationNode *annotation = alloc_node<AnnotationNode>();
	annotation->name = StringName(previous.literal);

	bool valid = true;
	annotation->info = get_annotation_info(annotation->name);
	if (annotation->info == nullptr) {
		valid = false;
		if (annotation->name == StringName("@deprecated")) {
			push_error(R"("@deprecated" annotation does not exist. Use "## @deprecated: Reason here." instead.)");
		} else if (annotation->name == StringName("@experimental")) {
			push_error(R"("@experimental" annotation does not exist. Use "## @experimental: Reason here." instead.)");
		} else if (annotation->name == StringName("@tutorial")) {
			push_error(R"("@tutorial" annotation does not exist. Use "## @tutorial(Title): https://example.com/manual" instead.)");
		} else {
			push_error(vformat(R"(Unrecognized annotation: "%s".)", annotation->name));
		}
	} else if ((annotation->info->target_kind & p_valid_targets) == 0) {
		valid = false;
		if (annotation->info->target_kind & AnnotationInfo::SCRIPT) {
			push_error(vformat(R"(Annotation "%s" must be at the top of the script, before "extends" and "class_name".)", annotation->name));
		} else {
			push_error(vformat(R"(Annotation "%s" is not allowed in this level.)", annotation->name));
		}
	}

	if (check(Token::PARENTHESIS_OPEN)) {
		// Also for an invalid annotation, so parsing goes on after it.
		push_multiline(true);
		advance();
		do {
			if (check(Token::PARENTHESIS_CLOSE)) {
				break; // Allow trailing comma.
			}
			ExpressionNode *argument = parse_expression(false);
			if (argument == nullptr) {
				push_error("Expected expression as the annotation argument.");
				valid = false;
			} else {
				annotation->arguments.push_back(argument);
			}
		} while (match(Token::COMMA) && !is_at_end());
		pop_multiline();
		consume(Token::PARENTHESIS_CLOSE, R"*(Expected ")" after annotation arguments.)*");
	}
	complete_extents(annotation);
	match(Token::NEWLINE); // Newline after annotation is optional.

	if (valid) {
		valid = validate_annotation_arguments(annotation);
	}
	return valid ? annotation : nullptr;
}

bool VXScriptParser::validate_annotation_arguments(AnnotationNode *p_annotation) {
	const AnnotationInfo *info = get_annotation_info(p_annotation->name);
	ERR_FAIL_COND_V_MSG(info == nullptr, false, vformat(R"(Annotation "%s" not found to validate.)", p_annotation->name));

	const int given = int(p_annotation->arguments.size());
	if (!info->is_vararg && given > info->argument_count) {
		push_error(vformat(R"(Annotation "%s" requires at most %d arguments, but %d were given.)", p_annotation->name, info->argument_count, given));
		return false;
	}
	const int required = info->argument_count - info->default_count;
	if (given < required) {
		push_error(vformat(R"(Annotation "%s" requires at least %d arguments, but %d were given.)", p_annotation->name, required, given));
		return false;
	}

	// These take effect while parsing, so their arguments must already be
	// plain strings.
	if (p_annotation->name == StringName("@icon") || p_annotation->name == StringName("@warning_ignore_start") || p_annotation->name == StringName("@warning_ignore_restore")) {
		for (int i = 0; i < given; i++) {
			ExpressionNode *argument = p_annotation->arguments[i];
			if (argument->type != Node::LITERAL || static_cast<LiteralNode *>(argument)->value.get_type() != Variant::STRING) {
				push_error(vformat(R"(Argument %d of annotation "%s" must be a string literal.)", i + 1, p_annotation->name), argument);
				return false;
			}
			p_annotation->resolved_arguments.push_back(static_cast<LiteralNode *>(argument)->value);
		}
		p_annotation->is_resolved = true;
	}
	return true;
}

void VXScriptParser::clear_unused_annotations() {
	for (AnnotationNode *annotation : annotation_stack) {
		push_error(vformat(R"(Annotation "%s" does not precede a valid target, so it will have no effect.)", annotation->name), annotation);
	}
	annotation_stack.clear();
}
