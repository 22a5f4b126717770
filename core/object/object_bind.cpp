// What scripts can do with any object: Object's bound methods, variadic
// methods, signals, virtuals and constants, registered once with the class.

#include "core/object/class_db.h"
#include "core/object/message_queue.h"
#include "core/object/object.h"
#include "core/string/node_path.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"

void Object::_set_bind(const StringName &p_name, const Variant &p_value) {
	set(p_name, p_value);
}

Variant Object::_get_bind(const StringName &p_name) const {
	return get(p_name);
}

void Object::_set_indexed_bind(const NodePath &p_name, const Variant &p_value) {
	const NodePath path = p_name.get_as_property_path();
	set_indexed(path.get_subnames(), p_value);
}

Variant Object::_get_indexed_bind(const NodePath &p_name) const {
	const NodePath path = p_name.get_as_property_path();
	return get_indexed(path.get_subnames());
}

Array Object::_get_property_list_bind() const {
	List<PropertyInfo> list;
	get_property_list(&list);
	return property_list_to_array(list);
}

Array Object::_get_method_list_bind() const {
	List<MethodInfo> list;
	get_method_list(&list);
	Array ret;
	ret.set_typed(Variant::DICTIONARY, StringName(), Variant());
	for (const MethodInfo &mi : list) {
		ret.push_back(Dictionary(mi));
	}
	return ret;
}

int64_t Object::_get_instance_id_bind() const {
	return int64_t(uint64_t(get_instance_id()));
}

bool Object::_has_method_bind(const StringName &p_method) const {
	return has_method(p_method);
}

int Object::_get_method_argument_count_bind(const StringName &p_method) const {
	return get_method_argument_count(p_method);
}

// The method name first, then its arguments.
static bool _check_method_argument(const Variant **p_args, int p_argcount, Callable::CallError &r_error) {
	if (p_argcount < 1) {
		r_error.error = Callable::CallError::CALL_TOO_FEW_ARGUMENTS;
		r_error.argument = 0;
		r_error.expected = 1;
		return false;
	}
	if (p_args[0]->get_type() != Variant::STRING_NAME && p_args[0]->get_type() != Variant::STRING) {
		r_error.error = Callable::CallError::CALL_INVALID_ARGUMENT;
		r_error.argument = 0;
		r_error.expected = Variant::STRING_NAME;
		return false;
	}
	return true;
}

Variant Object::_call_bind(const Variant **p_args, int p_argcount, Callable::CallError &r_error) {
	if (!_check_method_argument(p_args, p_argcount, r_error)) {
		return Variant();
	}
	const StringName method = p_args[0]->operator StringName();
	return callp(method, p_argcount > 1 ? p_args + 1 : nullptr, p_argcount - 1, r_error);
}

Variant Object::_call_deferred_bind(const Variant **p_args, int p_argcount, Callable::CallError &r_error) {
	if (!_check_method_argument(p_args, p_argcount, r_error)) {
		return Variant();
	}
	r_error.error = Callable::CallError::CALL_OK;
	const StringName method = p_args[0]->operator StringName();
	CallQueue *queue = MessageQueue::get_current_queue();
	ERR_FAIL_NULL_V_MSG(queue, Variant(), "No message queue exists to defer the call to.");
	queue->push_callablep(Callable(this, method), p_argcount > 1 ? p_args + 1 : nullptr, p_argcount - 1, true);
	return Variant();
}

void Object::_set_deferred(const StringName &p_property, const Variant &p_value) {
	CallQueue *queue = MessageQueue::get_current_queue();
	ERR_FAIL_NULL_MSG(queue, "No message queue exists to defer the assignment to.");
	queue->push_property_set(get_instance_id(), p_property, p_value);
}

void Object::_bind_methods() {
	ClassDB::bind_method("get_class", &Object::_get_class_bind);
	ClassDB::bind_method("is_class", &Object::_is_class_bind);
	ClassDB::bind_method("set", &Object::_set_bind);
	ClassDB::bind_method("get", &Object::_get_bind);
	ClassDB::bind_method("set_indexed", &Object::_set_indexed_bind);
	ClassDB::bind_method("get_indexed", &Object::_get_indexed_bind);
	ClassDB::bind_method("get_property_list", &Object::_get_property_list_bind);
	ClassDB::bind_method("get_method_list", &Object::_get_method_list_bind);
	ClassDB::bind_method("property_can_revert", &Object::property_can_revert);
	ClassDB::bind_method("property_get_revert", &Object::property_get_revert);
	ClassDB::bind_method("notification", &Object::_notification_bind, false);
	ClassDB::bind_method("to_string", &Object::_to_string_bind);
	ClassDB::bind_method("get_instance_id", &Object::_get_instance_id_bind);
	ClassDB::bind_method("set_script", &Object::set_script);
	ClassDB::bind_method("get_script", &Object::get_script);
	ClassDB::bind_method("set_meta", &Object::set_meta);
	ClassDB::bind_method("remove_meta", &Object::remove_meta);
	ClassDB::bind_method("get_meta", &Object::get_meta, Variant());
	ClassDB::bind_method("has_meta", &Object::has_meta);
	ClassDB::bind_method("get_meta_list", &Object::get_meta_list);
	ClassDB::bind_method("add_user_signal", &Object::_add_user_signal, Array());
	ClassDB::bind_method("has_user_signal", &Object::has_user_signal);
	ClassDB::bind_method("remove_user_signal", &Object::_remove_user_signal);

	ClassDB::bind_vararg_method(METHOD_FLAGS_DEFAULT, "emit_signal", &Object::_emit_signal, MethodInfo(PropertyInfo(Variant::INT, ""), "emit_signal", PropertyInfo(Variant::STRING_NAME, "signal")), Vector<Variant>(), false);
	ClassDB::bind_vararg_method(METHOD_FLAGS_DEFAULT, "call", &Object::_call_bind, MethodInfo("call", PropertyInfo(Variant::STRING_NAME, "method")));
	ClassDB::bind_vararg_method(METHOD_FLAGS_DEFAULT, "call_deferred", &Object::_call_deferred_bind, MethodInfo("call_deferred", PropertyInfo(Variant::STRING_NAME, "method")), Vector<Variant>(), false);

	ClassDB::bind_method("set_deferred", &Object::_set_deferred);
	ClassDB::bind_method("callv", &Object::callv);
	ClassDB::bind_method("has_method", &Object::_has_method_bind);
	ClassDB::bind_method("get_method_argument_count", &Object::_get_method_argument_count_bind);
	ClassDB::bind_method("has_signal", &Object::has_signal);
	ClassDB::bind_method("get_signal_list", &Object::_get_signal_list);
	ClassDB::bind_method("get_signal_connection_list", &Object::_get_signal_connection_list);
	ClassDB::bind_method("get_incoming_connections", &Object::_get_incoming_connections);
	ClassDB::bind_method("connect", &Object::_connect_bind, 0);
	ClassDB::bind_method("disconnect", &Object::disconnect);
	ClassDB::bind_method("is_connected", &Object::is_connected);
	ClassDB::bind_method("has_connections", &Object::has_connections);
	ClassDB::bind_method("set_block_signals", &Object::set_block_signals);
	ClassDB::bind_method("is_blocking_signals", &Object::is_blocking_signals);
	ClassDB::bind_method("notify_property_list_changed", &Object::notify_property_list_changed);
	ClassDB::bind_method("set_message_translation", &Object::set_message_translation);
	ClassDB::bind_method("can_translate_messages", &Object::can_translate_messages);
	ClassDB::bind_method("tr", &Object::_tr_bind, StringName());
	ClassDB::bind_method("tr_n", &Object::_tr_n_bind, StringName());
	ClassDB::bind_method("get_translation_domain", &Object::get_translation_domain);
	ClassDB::bind_method("set_translation_domain", &Object::set_translation_domain);
	ClassDB::bind_method("is_queued_for_deletion", &Object::is_queued_for_deletion);
	ClassDB::bind_method("cancel_free", &Object::cancel_free);

	ClassDB::add_virtual_method("Object", MethodInfo("free"), false);

	ADD_SIGNAL(MethodInfo("script_changed"));
	ADD_SIGNAL(MethodInfo("property_list_changed"));

	ClassDB::add_virtual_method(get_class_static(), MethodInfo("_init"));
	ClassDB::add_virtual_method(get_class_static(), MethodInfo(PropertyInfo(Variant::STRING, ""), "_to_string"));
	ClassDB::add_virtual_method(get_class_static(), MethodInfo("_notification", PropertyInfo(Variant::INT, "what")));
	ClassDB::add_virtual_method(get_class_static(), MethodInfo(PropertyInfo(Variant::BOOL, ""), "_set", PropertyInfo(Variant::STRING_NAME, "property"), PropertyInfo(Variant::NIL, "value", PROPERTY_HINT_NONE, "", PROPERTY_USAGE_DEFAULT | PROPERTY_USAGE_NIL_IS_VARIANT)));

	BIND_CONSTANT(NOTIFICATION_POSTINITIALIZE);
	BIND_CONSTANT(NOTIFICATION_PREDELETE);
	BIND_CONSTANT(NOTIFICATION_EXTENSION_RELOADED);

	BIND_BITFIELD_FLAG(ConnectFlags, CONNECT_DEFERRED);
	BIND_BITFIELD_FLAG(ConnectFlags, CONNECT_PERSIST);
	BIND_BITFIELD_FLAG(ConnectFlags, CONNECT_ONE_SHOT);
	BIND_BITFIELD_FLAG(ConnectFlags, CONNECT_REFERENCE_COUNTED);
	BIND_BITFIELD_FLAG(ConnectFlags, CONNECT_APPEND_SOURCE_OBJECT);

	// Older callers compare class names as text.
	ClassDB::bind_compatibility_method("is_class", &Object::_is_class_compat);
}
