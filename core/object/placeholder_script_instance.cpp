#include "core/object/placeholder_script_instance.h"

#include "core/templates/hash_set.h"
#include "core/templates/local_vector.h"

PlaceHolderScriptInstance::PlaceHolderScriptInstance(ScriptLanguage *p_language, Ref<Script> p_script, Object *p_owner) :
		owner(p_owner), language(p_language), script(p_script) {
}

PlaceHolderScriptInstance::~PlaceHolderScriptInstance() {
	if (script.is_valid()) {
		// Lets the script forget its record of this placeholder first.
		script->_placeholder_erased(this);
	}
}

bool PlaceHolderScriptInstance::_default_of(const StringName &p_name, Variant &r_value) const {
	return script.is_valid() && script->get_property_default_value(p_name, r_value);
}

bool PlaceHolderScriptInstance::set_property(const StringName &p_name, const Variant &p_value) {
	if (_fallback()) {
		return false;
	}
	Variant default_value;
	if (values.has(p_name)) {
		if (_default_of(p_name, default_value) && bool(Variant::evaluate(Variant::OP_EQUAL, default_value, p_value))) {
			values.erase(p_name); // Back to the default: nothing to keep.
		} else {
			values[p_name] = p_value;
		}
		return true;
	}
	if (!_default_of(p_name, default_value)) {
		return false;
	}
	if (bool(Variant::evaluate(Variant::OP_NOT_EQUAL, default_value, p_value))) {
		values[p_name] = p_value;
	}
	return true;
}

bool PlaceHolderScriptInstance::get_property(const StringName &p_name, Variant &r_ret) const {
	if (const Variant *value = values.getptr(p_name)) {
		r_ret = *value;
		return true;
	}
	if (const Variant *constant = constants.getptr(p_name)) {
		r_ret = *constant;
		return true;
	}
	if (!_fallback()) {
		Variant default_value;
		if (_default_of(p_name, default_value)) {
			r_ret = default_value;
			return true;
		}
	}
	return false;
}

void PlaceHolderScriptInstance::list_properties(List<PropertyInfo> *p_properties) const {
	for (const PropertyInfo &info : properties) {
		p_properties->push_back(info);
	}
}

Variant::Type PlaceHolderScriptInstance::property_type(const StringName &p_name, bool *r_is_valid) const {
	const Variant *value = values.getptr(p_name);
	if (value == nullptr) {
		value = constants.getptr(p_name);
	}
	if (r_is_valid) {
		*r_is_valid = value != nullptr;
	}
	return value ? value->get_type() : Variant::NIL;
}

void PlaceHolderScriptInstance::property_set_fallback(const StringName &p_name, const Variant &p_value, bool *r_valid) {
	if (_fallback()) {
		values[p_name] = p_value;
		bool known = false;
		for (const PropertyInfo &info : properties) {
			if (info.name == String(p_name)) {
				known = true;
				break;
			}
		}
		if (!known) {
			Object *object = p_value.get_validated_object();
			const bool is_node = object && object->has_ancestry(Object::CLASS_NODE);
			properties.push_back(PropertyInfo(p_value.get_type(), p_name, is_node ? PROPERTY_HINT_NODE_TYPE : PROPERTY_HINT_NONE, String(), PROPERTY_USAGE_STORAGE | PROPERTY_USAGE_SCRIPT_VARIABLE));
		}
	}
	// Stored or not, the property was not handled in the ordinary sense.
	if (r_valid) {
		*r_valid = false;
	}
}

Variant PlaceHolderScriptInstance::property_get_fallback(const StringName &p_name, bool *r_valid) {
	if (_fallback()) {
		const Variant *value = values.getptr(p_name);
		if (value == nullptr) {
			value = constants.getptr(p_name);
		}
		if (value) {
			if (r_valid) {
				*r_valid = true;
			}
			return *value;
		}
	}
	if (r_valid) {
		*r_valid = false;
	}
	return Variant();
}

void PlaceHolderScriptInstance::list_methods(List<MethodInfo> *p_list) const {
	if (_fallback() || script.is_null()) {
		return;
	}
	script->get_script_method_list(p_list);
}

bool PlaceHolderScriptInstance::has_method(const StringName &p_method) const {
	if (_fallback()) {
		return false;
	}
	for (Ref<Script> s = script; s.is_valid(); s = s->get_base_script()) {
		if (s->has_method(p_method)) {
			return true;
		}
	}
	return false;
}

int PlaceHolderScriptInstance::method_argument_count(const StringName &p_method, bool *r_is_valid) const {
	if (r_is_valid) {
		*r_is_valid = false;
	}
	return 0;
}

Variant PlaceHolderScriptInstance::call_method(const StringName &p_method, const Variant **p_args, int p_argcount, Callable::CallError &r_error) {
	r_error.error = Callable::CallError::CALL_METHOD_NOT_FOUND;
	return Variant();
}

void PlaceHolderScriptInstance::update(const List<PropertyInfo> &p_properties, const HashMap<StringName, Variant> &p_values) {
	static constexpr uint32_t LAYOUT_ONLY = PROPERTY_USAGE_GROUP | PROPERTY_USAGE_CATEGORY | PROPERTY_USAGE_SUBGROUP;
	HashSet<StringName> names;
	for (const PropertyInfo &info : p_properties) {
		if (info.usage & LAYOUT_ONLY) {
			continue;
		}
		const StringName name = info.name;
		names.insert(name);
		const Variant *stored = values.getptr(name);
		if (stored == nullptr || (info.type != Variant::NIL && stored->get_type() != info.type)) {
			// A new property, or one whose type changed: take the script's value.
			if (const Variant *adopted = p_values.getptr(name)) {
				values[name] = *adopted;
			}
		}
	}

	properties.clear();
	for (const PropertyInfo &info : p_properties) {
		properties.push_back(info);
	}

	LocalVector<StringName> to_remove;
	for (const KeyValue<StringName, Variant> &E : values) {
		if (!names.has(E.key)) {
			to_remove.push_back(E.key);
		}
		Variant default_value;
		if (_default_of(E.key, default_value) && default_value == E.value) {
			to_remove.push_back(E.key);
		}
	}
	for (const StringName &name : to_remove) {
		values.erase(name);
	}

	if (owner && owner->get_script_instance() == this) {
		owner->notify_property_list_changed();
	}

	constants.clear();
	if (script.is_valid()) {
		script->get_constants(&constants);
	}
}
