#include "test_script.h"

bool TestScriptInstance::set_property(const StringName &p_name, const Variant &p_value) {
	Variant *value = properties.getptr(p_name);
	if (value == nullptr) {
		return false;
	}
	*value = p_value;
	return true;
}

bool TestScriptInstance::get_property(const StringName &p_name, Variant &r_ret) const {
	const Variant *value = properties.getptr(p_name);
	if (value == nullptr) {
		return false;
	}
	r_ret = *value;
	return true;
}

void TestScriptInstance::list_properties(List<PropertyInfo> *p_properties) const {
	for (const KeyValue<StringName, Variant> &kv : properties) {
		p_properties->push_back(PropertyInfo(kv.value.get_type(), kv.key));
	}
}

Variant::Type TestScriptInstance::property_type(const StringName &p_name, bool *r_is_valid) const {
	const Variant *value = properties.getptr(p_name);
	if (r_is_valid) {
		*r_is_valid = value != nullptr;
	}
	return value ? value->get_type() : Variant::NIL;
}

void TestScriptInstance::list_methods(List<MethodInfo> *p_list) const {
	if (script->method != StringName()) {
		p_list->push_back(MethodInfo(String(script->method)));
	}
}

bool TestScriptInstance::has_method(const StringName &p_method) const {
	return script->method != StringName() && p_method == script->method;
}

int TestScriptInstance::method_argument_count(const StringName &p_method, bool *r_is_valid) const {
	return script->get_script_method_argument_count(p_method, r_is_valid);
}

Variant TestScriptInstance::call_method(const StringName &p_method, const Variant **, int p_argcount, Callable::CallError &r_error) {
	if (!has_method(p_method)) {
		r_error.error = Callable::CallError::CALL_METHOD_NOT_FOUND;
		return Variant();
	}
	if (p_argcount < script->method_argument_count) {
		r_error.error = Callable::CallError::CALL_TOO_FEW_ARGUMENTS;
		r_error.expected = script->method_argument_count;
		return Variant();
	}
	r_error.error = Callable::CallError::CALL_OK;
	return "script:" + String(p_method);
}

void TestScriptInstance::notify(int p_notification, bool p_reversed) {
	notifications.emplace_back(p_notification, p_reversed);
}

String TestScriptInstance::to_text(bool *r_valid) {
	*r_valid = !script->text.is_empty();
	return script->text;
}

Object *TestScriptInstance::get_script() const {
	return script;
}

ScriptInstance *TestScript::instance_create(Object *p_this) {
	TestScriptInstance *instance = memnew(TestScriptInstance);
	instance->owner = p_this;
	instance->script = this;
	instance->properties = properties;
	last_instance = instance;
	return instance;
}

int TestScript::get_script_method_argument_count(const StringName &p_method, bool *r_is_valid) const {
	const bool valid = method != StringName() && p_method == method;
	if (r_is_valid) {
		*r_is_valid = valid;
	}
	return valid ? method_argument_count : 0;
}

bool TestScript::has_script_signal(const StringName &p_signal) const {
	for (int64_t i = 0; i < signals.size(); i++) {
		if (signals[i] == p_signal) {
			return true;
		}
	}
	return false;
}

void TestScript::get_script_signal_list(List<MethodInfo> *r_signals) const {
	for (int64_t i = 0; i < signals.size(); i++) {
		r_signals->push_back(MethodInfo(String(signals[i])));
	}
}
