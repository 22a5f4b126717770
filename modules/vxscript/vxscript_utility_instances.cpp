// The utility functions that reach resources and script instances:
// "load", and "inst_to_dict" / "dict_to_inst", which turn an instance of a
// script class declared in a script file into a dictionary of plain values
// and back.

#include "modules/vxscript/vxscript_utility_functions.h"

#include "core/io/resource_loader.h"
#include "core/object/object.h"
#include "core/string/node_path.h"
#include "core/variant/dictionary.h"
#include "modules/vxscript/vxscript.h"
#include "modules/vxscript/vxscript_instance.h"
#include "modules/vxscript/vxscript_language.h"

namespace vxscript_utility {

namespace {

void fail(Variant *r_ret, Callable::CallError &r_error, const String &p_message, Variant::Type p_expected) {
	*r_ret = p_message;
	r_error.error = Callable::CallError::CALL_INVALID_ARGUMENT;
	r_error.argument = 0;
	r_error.expected = p_expected;
}

} // namespace

void load(Variant *r_ret, const Variant **p_args, int p_argcount, Callable::CallError &r_error) {
	(void)p_argcount;
	const String path = p_args[0]->operator String();
	// A failed load is reported by the loader; the script gets a null object.
	const Ref<Resource> resource = ResourceLoader::load(path, String(), ResourceLoaderConstants::CACHE_MODE_REUSE);
	*r_ret = resource.is_valid() ? Variant(resource) : Variant(static_cast<Object *>(nullptr));
}

void inst_to_dict(Variant *r_ret, const Variant **p_args, int p_argcount, Callable::CallError &r_error) {
	(void)p_argcount;
	const Variant &arg = *p_args[0];
	Object *object = nullptr;
	if (arg.get_type() == Variant::OBJECT) {
		const ObjectID id = arg.operator ObjectID();
		object = id.is_null() ? nullptr : ObjectDB::get_instance(id);
	}
	if (object == nullptr) {
		*r_ret = Variant();
		return;
	}
	ScriptInstance *script_instance = object->get_script_instance();
	VXScriptInstance *instance = dynamic_cast<VXScriptInstance *>(script_instance);
	if (script_instance == nullptr || instance == nullptr || script_instance->get_language() != VXScriptLanguage::get_singleton()) {
		fail(r_ret, r_error, "Not a script with an instance.", Variant::OBJECT);
		return;
	}
	VXScript *script = Object_cast<VXScript>(instance->get_script());
	if (script == nullptr) {
		fail(r_ret, r_error, "Not based on a script.", Variant::OBJECT);
		return;
	}
	const String path = script->get_script_path();
	Vector<StringName> nested;
	for (const VXScript *s = script; s->get_outer(); s = s->get_outer()) {
		nested.push_back(s->get_local_name());
	}
	nested.reverse();
	if (!path.is_resource_file()) {
		fail(r_ret, r_error, "Not based on a resource file.", Variant::OBJECT);
		return;
	}

	Dictionary d;
	d["@subpath"] = NodePath(nested, false);
	d["@path"] = path;
	for (const KeyValue<StringName, VXScript::MemberInfo> &E : script->get_member_indices()) {
		const Variant key = E.key;
		if (d.has(key)) {
			continue;
		}
		const int index = E.value.index;
		d[key] = index >= 0 && index < instance->members.size() ? instance->members[index] : Variant();
	}
	*r_ret = d;
}

void dict_to_inst(Variant *r_ret, const Variant **p_args, int p_argcount, Callable::CallError &r_error) {
	(void)p_argcount;
	const Dictionary d = p_args[0]->get_type() == Variant::DICTIONARY ? p_args[0]->operator Dictionary() : Dictionary();
	if (!d.has("@path")) {
		fail(r_ret, r_error, "Invalid instance dictionary format (missing @path).", Variant::DICTIONARY);
		return;
	}
	const Ref<Resource> resource = ResourceLoader::load(d["@path"].operator String(), String(), ResourceLoaderConstants::CACHE_MODE_REUSE);
	if (resource.is_null() || Object_cast<Script>(resource.ptr()) == nullptr) {
		fail(r_ret, r_error, "Invalid instance dictionary format (can't load script at @path).", Variant::DICTIONARY);
		return;
	}
	VXScript *script = Object_cast<VXScript>(resource.ptr());
	if (script == nullptr) {
		fail(r_ret, r_error, "Invalid instance dictionary format (invalid script at @path).", Variant::DICTIONARY);
		return;
	}
	if (d.has("@subpath")) {
		const Variant &subpath_value = d["@subpath"];
		NodePath subpath;
		if (subpath_value.get_type() == Variant::NODE_PATH) {
			subpath = subpath_value;
		} else if (subpath_value.get_type() == Variant::STRING) {
			subpath = NodePath(subpath_value.operator String());
		}
		for (int i = 0; i < subpath.get_name_count(); i++) {
			const Ref<VXScript> *inner = script->get_subclasses().getptr(subpath.get_name(i));
			if (inner == nullptr || inner->is_null()) {
				fail(r_ret, r_error, "Invalid instance dictionary (invalid subclasses).", Variant::DICTIONARY);
				return;
			}
			script = inner->ptr();
		}
	}

	// Members get their declared initial values; "_init" does not run, its
	// arguments are unknown here.
	const Variant object = script->_new(nullptr, -1, r_error);
	if (r_error.error != Callable::CallError::CALL_OK) {
		*r_ret = "Cannot instantiate VXScript class.";
		return;
	}
	*r_ret = object;
	Object *owner = object.get_validated_object();
	VXScriptInstance *instance = owner ? dynamic_cast<VXScriptInstance *>(owner->get_script_instance()) : nullptr;
	if (instance == nullptr || instance->get_vxscript() == nullptr) {
		return;
	}
	for (const KeyValue<StringName, VXScript::MemberInfo> &E : instance->get_vxscript()->get_member_indices()) {
		const Variant key = E.key;
		if (!d.has(key)) {
			continue;
		}
		const int index = E.value.index;
		if (index < 0 || index >= instance->members.size()) {
			continue;
		}
		// The dictionary comes from outside: compiled code trusts a typed
		// member's type, so a value that does not fit is converted or
		// refused (the member keeps its initial value), never stored as is.
		store_typed_member(E.value.data_type, d[key], instance->members.write[index]);
	}
}

} // namespace vxscript_utility
