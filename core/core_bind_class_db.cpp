#include "core/core_bind_class_db.h"

#include "core/object/method_bind.h"
#include "core/object/ref_counted.h"

namespace CoreBind {
namespace Special {

namespace {

PackedStringArray names_of(const LocalVector<StringName> &p_names) {
	PackedStringArray names;
	names.resize(int64_t(p_names.size()));
	for (uint32_t i = 0; i < p_names.size(); i++) {
		names.set(int64_t(i), p_names[i]);
	}
	return names;
}

template <typename T>
PackedStringArray names_of(const List<T> &p_names) {
	PackedStringArray names;
	names.resize(p_names.size());
	int64_t i = 0;
	for (const T &name : p_names) {
		names.set(i++, name);
	}
	return names;
}

Array dictionary_array() {
	Array list;
	list.set_typed(Variant::DICTIONARY, StringName(), Variant());
	return list;
}

} // namespace

PackedStringArray ClassDB::get_class_list() const {
	LocalVector<StringName> classes;
	::ClassDB::get_class_list(classes);
	return names_of(classes);
}

PackedStringArray ClassDB::get_inheriters_from_class(const StringName &p_class) const {
	LocalVector<StringName> classes;
	::ClassDB::get_inheriters_from_class(p_class, classes);
	return names_of(classes);
}

StringName ClassDB::get_parent_class(const StringName &p_class) const { return ::ClassDB::get_parent_class(p_class); }
bool ClassDB::class_exists(const StringName &p_class) const { return ::ClassDB::class_exists(p_class); }
bool ClassDB::is_parent_class(const StringName &p_class, const StringName &p_inherits) const { return ::ClassDB::is_parent_class(p_class, p_inherits); }
bool ClassDB::can_instantiate(const StringName &p_class) const { return ::ClassDB::can_instantiate(p_class); }

Variant ClassDB::instantiate(const StringName &p_class) const {
	Object *object = ::ClassDB::instantiate(p_class);
	if (!object) {
		return Variant();
	}
	// A counted object belongs to the value returned; any other to the
	// caller, who frees it.
	if (RefCounted *counted = Object_cast<RefCounted>(object)) {
		return Variant(Ref<RefCounted>(counted));
	}
	return Variant(object);
}

ClassDB::APIType ClassDB::class_get_api_type(const StringName &p_class) const {
	return APIType(::ClassDB::get_api_type(p_class));
}

bool ClassDB::class_has_signal(const StringName &p_class, const StringName &p_signal) const {
	return ::ClassDB::has_signal(p_class, p_signal);
}

Dictionary ClassDB::class_get_signal(const StringName &p_class, const StringName &p_signal) const {
	MethodInfo signal;
	if (::ClassDB::get_signal(p_class, p_signal, &signal)) {
		return signal;
	}
	return Dictionary();
}

Array ClassDB::class_get_signal_list(const StringName &p_class, bool p_no_inheritance) const {
	List<MethodInfo> signals;
	::ClassDB::get_signal_list(p_class, &signals, p_no_inheritance);
	Array list = dictionary_array();
	for (const MethodInfo &signal : signals) {
		list.push_back(Dictionary(signal));
	}
	return list;
}

Array ClassDB::class_get_property_list(const StringName &p_class, bool p_no_inheritance) const {
	List<PropertyInfo> properties;
	::ClassDB::get_property_list(p_class, &properties, p_no_inheritance);
	Array list = dictionary_array();
	for (const PropertyInfo &property : properties) {
		list.push_back(Dictionary(property));
	}
	return list;
}

StringName ClassDB::class_get_property_getter(const StringName &p_class, const StringName &p_property) {
	return ::ClassDB::get_property_getter(p_class, p_property);
}

StringName ClassDB::class_get_property_setter(const StringName &p_class, const StringName &p_property) {
	return ::ClassDB::get_property_setter(p_class, p_property);
}

Variant ClassDB::class_get_property(Object *p_object, const StringName &p_property) const {
	if (unlikely(!p_object)) {
		err_print_error(FUNCTION_STR, __FILE__, __LINE__, "Required object \"rp_object\" is null.");
		return Variant();
	}
	Variant value;
	::ClassDB::get_property(p_object, p_property, value);
	return value;
}

Error ClassDB::class_set_property(Object *p_object, const StringName &p_property, const Variant &p_value) const {
	if (unlikely(!p_object)) {
		err_print_error(FUNCTION_STR, __FILE__, __LINE__, "Required object \"rp_object\" is null.");
		return ERR_INVALID_PARAMETER;
	}
	bool valid = false;
	if (!::ClassDB::set_property(p_object, p_property, p_value, &valid)) {
		return ERR_UNAVAILABLE;
	}
	return valid ? OK : ERR_INVALID_DATA;
}

Variant ClassDB::class_get_property_default_value(const StringName &p_class, const StringName &p_property) const {
	bool valid = false;
	const Variant value = ::ClassDB::get_property_default_value(p_class, p_property, &valid);
	return valid ? value : Variant();
}

bool ClassDB::class_has_method(const StringName &p_class, const StringName &p_method, bool p_no_inheritance) const {
	return ::ClassDB::has_method(p_class, p_method, p_no_inheritance);
}

int ClassDB::class_get_method_argument_count(const StringName &p_class, const StringName &p_method, bool p_no_inheritance) const {
	bool valid = false;
	const int count = ::ClassDB::get_method_argument_count(p_class, p_method, &valid, p_no_inheritance);
	return valid ? count : 0;
}

Array ClassDB::class_get_method_list(const StringName &p_class, bool p_no_inheritance) const {
	List<MethodInfo> methods;
	::ClassDB::get_method_list(p_class, &methods, p_no_inheritance);
	Array list = dictionary_array();
	for (const MethodInfo &method : methods) {
		list.push_back(Dictionary(method));
	}
	return list;
}

Variant ClassDB::class_call_static(const Variant **p_arguments, int p_argcount, Callable::CallError &r_call_error) {
	if (p_argcount < 2) {
		r_call_error.error = Callable::CallError::CALL_TOO_FEW_ARGUMENTS;
		return Variant();
	}
	for (int i = 0; i < 2; i++) {
		const Variant::Type type = p_arguments[i]->get_type();
		if (type != Variant::STRING && type != Variant::STRING_NAME) {
			r_call_error.error = Callable::CallError::CALL_INVALID_ARGUMENT;
			return Variant();
		}
	}
	const StringName class_name = *p_arguments[0];
	const StringName method = *p_arguments[1];
	MethodBind *bind = ::ClassDB::get_method(class_name, method);
	ERR_FAIL_NULL_V_MSG(bind, Variant(), "Cannot find static method.");
	// The report names the type code; the answer is a true nil.
	if (unlikely(!bind->is_static())) {
		err_print_error(FUNCTION_STR, __FILE__, __LINE__, "Condition \"!bind->is_static()\" is true. Returning: Variant::NIL", "Method is not static.");
		return Variant();
	}
	return bind->call(nullptr, p_arguments + 2, p_argcount - 2, r_call_error);
}

PackedStringArray ClassDB::class_get_integer_constant_list(const StringName &p_class, bool p_no_inheritance) const {
	List<String> constants;
	::ClassDB::get_integer_constant_list(p_class, &constants, p_no_inheritance);
	return names_of(constants);
}

bool ClassDB::class_has_integer_constant(const StringName &p_class, const StringName &p_name) const {
	bool found = false;
	::ClassDB::get_integer_constant(p_class, p_name, &found);
	return found;
}

int64_t ClassDB::class_get_integer_constant(const StringName &p_class, const StringName &p_name) const {
	bool found = false;
	const int64_t value = ::ClassDB::get_integer_constant(p_class, p_name, &found);
	ERR_FAIL_COND_V(!found, 0);
	return value;
}

bool ClassDB::class_has_enum(const StringName &p_class, const StringName &p_name, bool p_no_inheritance) const {
	return ::ClassDB::has_enum(p_class, p_name, p_no_inheritance);
}

PackedStringArray ClassDB::class_get_enum_list(const StringName &p_class, bool p_no_inheritance) const {
	List<StringName> enums;
	::ClassDB::get_enum_list(p_class, &enums, p_no_inheritance);
	return names_of(enums);
}

PackedStringArray ClassDB::class_get_enum_constants(const StringName &p_class, const StringName &p_enum, bool p_no_inheritance) const {
	List<StringName> constants;
	::ClassDB::get_enum_constants(p_class, p_enum, &constants, p_no_inheritance);
	return names_of(constants);
}

StringName ClassDB::class_get_integer_constant_enum(const StringName &p_class, const StringName &p_name, bool p_no_inheritance) const {
	return ::ClassDB::get_integer_constant_enum(p_class, p_name, p_no_inheritance);
}

bool ClassDB::is_class_enum_bitfield(const StringName &p_class, const StringName &p_enum, bool p_no_inheritance) const {
	return ::ClassDB::is_enum_bitfield(p_class, p_enum, p_no_inheritance);
}

bool ClassDB::is_class_enabled(const StringName &p_class) const {
	return ::ClassDB::is_class_enabled(p_class);
}

void ClassDB::_bind_methods() {
	::ClassDB::bind_method("get_class_list", &ClassDB::get_class_list);
	::ClassDB::bind_method("get_inheriters_from_class", &ClassDB::get_inheriters_from_class);
	::ClassDB::bind_method("get_parent_class", &ClassDB::get_parent_class);
	::ClassDB::bind_method("class_exists", &ClassDB::class_exists);
	::ClassDB::bind_method("is_parent_class", &ClassDB::is_parent_class);
	::ClassDB::bind_method("can_instantiate", &ClassDB::can_instantiate);
	::ClassDB::bind_method("instantiate", &ClassDB::instantiate);
	::ClassDB::bind_method("class_get_api_type", &ClassDB::class_get_api_type);
	::ClassDB::bind_method("class_has_signal", &ClassDB::class_has_signal);
	::ClassDB::bind_method("class_get_signal", &ClassDB::class_get_signal);
	::ClassDB::bind_method("class_get_signal_list", &ClassDB::class_get_signal_list, false);
	::ClassDB::bind_method("class_get_property_list", &ClassDB::class_get_property_list, false);
	::ClassDB::bind_method("class_get_property_getter", &ClassDB::class_get_property_getter);
	::ClassDB::bind_method("class_get_property_setter", &ClassDB::class_get_property_setter);
	::ClassDB::bind_method("class_get_property", &ClassDB::class_get_property);
	::ClassDB::bind_method("class_set_property", &ClassDB::class_set_property);
	::ClassDB::bind_method("class_get_property_default_value", &ClassDB::class_get_property_default_value);
	::ClassDB::bind_method("class_has_method", &ClassDB::class_has_method, false);
	::ClassDB::bind_method("class_get_method_argument_count", &ClassDB::class_get_method_argument_count, false);
	::ClassDB::bind_method("class_get_method_list", &ClassDB::class_get_method_list, false);
	::ClassDB::bind_vararg_method(METHOD_FLAGS_DEFAULT, "class_call_static", &ClassDB::class_call_static, MethodInfo("class_call_static", PropertyInfo(Variant::STRING_NAME, "class"), PropertyInfo(Variant::STRING_NAME, "method")));
	::ClassDB::bind_method("class_get_integer_constant_list", &ClassDB::class_get_integer_constant_list, false);
	::ClassDB::bind_method("class_has_integer_constant", &ClassDB::class_has_integer_constant);
	::ClassDB::bind_method("class_get_integer_constant", &ClassDB::class_get_integer_constant);
	::ClassDB::bind_method("class_has_enum", &ClassDB::class_has_enum, false);
	::ClassDB::bind_method("class_get_enum_list", &ClassDB::class_get_enum_list, false);
	::ClassDB::bind_method("class_get_enum_constants", &ClassDB::class_get_enum_constants, false);
	::ClassDB::bind_method("class_get_integer_constant_enum", &ClassDB::class_get_integer_constant_enum, false);
	::ClassDB::bind_method("is_class_enum_bitfield", &ClassDB::is_class_enum_bitfield, false);
	::ClassDB::bind_method("is_class_enabled", &ClassDB::is_class_enabled);

	::ClassDB::bind_integer_constant(get_class_static(), "APIType", "API_CORE", API_CORE);
	::ClassDB::bind_integer_constant(get_class_static(), "APIType", "API_EDITOR", API_EDITOR);
	::ClassDB::bind_integer_constant(get_class_static(), "APIType", "API_EXTENSION", API_EXTENSION);
	::ClassDB::bind_integer_constant(get_class_static(), "APIType", "API_EDITOR_EXTENSION", API_EDITOR_EXTENSION);
	::ClassDB::bind_integer_constant(get_class_static(), "APIType", "API_NONE", API_NONE);
}

} // namespace Special
} // namespace CoreBind
