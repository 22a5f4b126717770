// Method tables of RID, NodePath, Callable, Signal and Dictionary, with the
// vararg bodies of Callable and Signal. The transform tables are registered
// from here too, between Signal and Dictionary, in start-up order.

#include "core/io/resource.h"
#include "core/variant/variant_call_bind.h"

void register_transform_method_tables();

// ---------------------------------------------------------------------------
// Vararg bodies. Arguments are handed on unchanged; nothing here counts or
// converts them (except the peer id of rpc_id).

static void callable_call(Variant *p_base, const Variant **p_args, int p_argcount, Variant &r_ret, Callable::CallError &r_error) {
	VariantInternal::get_callable(p_base)->callp(p_args, p_argcount, r_ret, r_error);
}

static void callable_call_deferred(Variant *p_base, const Variant **p_args, int p_argcount, Variant &, Callable::CallError &) {
	VariantInternal::get_callable(p_base)->call_deferredp(p_args, p_argcount);
}

static void callable_rpc(Variant *p_base, const Variant **p_args, int p_argcount, Variant &, Callable::CallError &r_error) {
	VariantInternal::get_callable(p_base)->rpcp(0, p_args, p_argcount, r_error);
}

static void callable_rpc_id(Variant *p_base, const Variant **p_args, int p_argcount, Variant &, Callable::CallError &r_error) {
	if (p_argcount == 0) {
		r_error.error = Callable::CallError::CALL_TOO_FEW_ARGUMENTS;
		r_error.expected = 1;
		return;
	}
	if (p_args[0]->get_type() != Variant::INT) {
		// The peer id is not converted: a float or a numeric text is refused.
		r_error.error = Callable::CallError::CALL_INVALID_ARGUMENT;
		r_error.argument = 0;
		r_error.expected = Variant::INT;
		return;
	}
	const int peer = p_args[0]->operator int32_t();
	VariantInternal::get_callable(p_base)->rpcp(peer, p_args + 1, p_argcount - 1, r_error);
}

// The validated and pointer forms have no call error to report through:
// they only make the remote call when the peer id is there and an int.
static void callable_rpc_id_unchecked(Variant *p_base, const Variant **p_args, int p_argcount, Variant &r_ret, Callable::CallError &) {
	if (p_argcount > 0 && p_args[0]->get_type() == Variant::INT) {
		Callable::CallError ce;
		callable_rpc_id(p_base, p_args, p_argcount, r_ret, ce);
	}
}

static void callable_bind(Variant *p_base, const Variant **p_args, int p_argcount, Variant &r_ret, Callable::CallError &) {
	r_ret = VariantInternal::get_callable(p_base)->bindp(p_args, p_argcount);
}

static void signal_emit(Variant *p_base, const Variant **p_args, int p_argcount, Variant &, Callable::CallError &) {
	VariantInternal::get_signal(p_base)->emit(p_args, p_argcount);
}

static Variant::Type rpc_id_argument_type(int) {
	return Variant::INT;
}

// ---------------------------------------------------------------------------

static uint32_t node_path_hash(const NodePath &p_path) {
	return p_path.is_empty() ? 0 : p_path.hash();
}

static void register_rid_methods() {
	bind_builtin<[](const ::RID &r) { return r.is_valid(); }>("is_valid");
	bind_builtin<[](const ::RID &r) { return int64_t(r.get_id()); }>("get_id");
}

static void register_node_path_methods() {
	bind_builtin<&NodePath::is_absolute>("is_absolute");
	bind_builtin<&NodePath::get_name_count>("get_name_count");
	bind_builtin<&NodePath::get_name>("get_name");
	bind_builtin<&NodePath::get_subname_count>("get_subname_count");
	bind_builtin<&node_path_hash>("hash");
	bind_builtin<&NodePath::get_subname>("get_subname");
	bind_builtin<&NodePath::get_concatenated_names>("get_concatenated_names");
	bind_builtin<&NodePath::get_concatenated_subnames>("get_concatenated_subnames");
	bind_builtin<&NodePath::slice>("slice", { INT32_MAX });
	bind_builtin<&NodePath::get_as_property_path>("get_as_property_path");
	bind_builtin<[](const NodePath &p) { return p.is_empty(); }>("is_empty");
}

static void register_callable_methods() {
	bind_builtin_static<&Callable::create, Variant::CALLABLE>("create");
	bind_builtin<&Callable::callv>("callv");
	bind_builtin<[](const Callable &c) { return c.is_null(); }>("is_null");
	bind_builtin<[](const Callable &c) { return c.is_custom(); }>("is_custom");
	bind_builtin<[](const Callable &c) { return c.is_standard(); }>("is_standard");
	bind_builtin<&Callable::is_valid>("is_valid");
	bind_builtin<&Callable::get_object>("get_object");
	bind_builtin<[](const Callable &c) { return int64_t(uint64_t(c.get_object_id())); }>("get_object_id");
	bind_builtin<&Callable::get_method>("get_method");
	bind_builtin<[](const Callable &c) { return c.get_argument_count(); }>("get_argument_count");
	bind_builtin<&Callable::get_bound_arguments_count>("get_bound_arguments_count");
	bind_builtin<&Callable::get_bound_arguments>("get_bound_arguments");
	bind_builtin<&Callable::get_unbound_arguments_count>("get_unbound_arguments_count");
	bind_builtin<&Callable::hash>("hash");
	bind_builtin<&Callable::bindv, Variant::CALLABLE, BIND_FORCE_NOT_CONST>("bindv");
	bind_builtin<&Callable::unbind>("unbind");

	bind_builtin_vararg<callable_call, Callable, Variant>("call", true);
	bind_builtin_vararg<callable_call_deferred, Callable, void>("call_deferred", true);
	bind_builtin_vararg<callable_rpc, Callable, void>("rpc", true);
	bind_builtin_vararg<callable_rpc_id, Callable, void>("rpc_id", true, rpc_id_argument_type, 1, { "peer_id" });
	// rpc_id's validated and pointer forms drop the checks' reports.
	BuiltinMethodInfo *rpc_id = builtin_method_info[Variant::CALLABLE].getptr(StringName("rpc_id"));
	if (rpc_id != nullptr) {
		rpc_id->validated_call = BuiltinVarargBind<callable_rpc_id_unchecked, Callable, void>::validated_call;
		rpc_id->ptrcall = BuiltinVarargBind<callable_rpc_id_unchecked, Callable, void>::ptrcall;
	}
	bind_builtin_vararg<callable_bind, Callable, Callable>("bind", true);
}

static void register_signal_methods() {
	bind_builtin<&Signal::is_null>("is_null");
	bind_builtin<&Signal::get_object>("get_object");
	bind_builtin<[](const Signal &s) { return int64_t(uint64_t(s.get_object_id())); }>("get_object_id");
	bind_builtin<&Signal::get_name>("get_name");
	bind_builtin<[](Signal &s, const Callable &p_callable, uint32_t p_flags) { return uint32_t(s.connect(p_callable, p_flags)); }>("connect", { 0 });
	bind_builtin<&Signal::disconnect>("disconnect");
	bind_builtin<&Signal::is_connected>("is_connected");
	bind_builtin<&Signal::get_connections>("get_connections");
	bind_builtin<&Signal::has_connections>("has_connections");
	bind_builtin_vararg<signal_emit, Signal, void>("emit", true);
}

// The mode selects which resources inside are copied too.
static Dictionary dictionary_duplicate_deep(const Dictionary &p_self, int64_t p_deep_subresources_mode) {
	ERR_FAIL_INDEX_V(p_deep_subresources_mode, int64_t(Resource::RESOURCE_DEEP_DUPLICATE_MAX), Dictionary());
	return p_self.recursive_duplicate(true, int(p_deep_subresources_mode), 0);
}

static void register_dictionary_methods() {
	bind_builtin<&Dictionary::size>("size");
	bind_builtin<&Dictionary::is_empty>("is_empty");
	bind_builtin<&Dictionary::clear>("clear");
	bind_builtin<&Dictionary::assign>("assign");
	bind_builtin<&Dictionary::sort>("sort");
	bind_builtin<&Dictionary::merge>("merge", { false });
	bind_builtin<&Dictionary::merged>("merged", { false });
	bind_builtin<&Dictionary::has>("has");
	bind_builtin<&Dictionary::has_all>("has_all");
	bind_builtin<&Dictionary::find_key>("find_key");
	bind_builtin<&Dictionary::erase>("erase");
	bind_builtin<&Dictionary::hash>("hash");
	bind_builtin<&Dictionary::keys>("keys");
	bind_builtin<&Dictionary::values>("values");
	bind_builtin<&Dictionary::duplicate>("duplicate", { false });
	bind_builtin<&dictionary_duplicate_deep>("duplicate_deep", { 1 });
	bind_builtin<&Dictionary::get>("get", { Variant() });
	bind_builtin<&Dictionary::get_or_add>("get_or_add", { Variant() });
	bind_builtin<&Dictionary::set>("set");
	bind_builtin<&Dictionary::is_typed>("is_typed");
	bind_builtin<&Dictionary::is_typed_key>("is_typed_key");
	bind_builtin<&Dictionary::is_typed_value>("is_typed_value");
	bind_builtin<&Dictionary::is_same_typed>("is_same_typed");
	bind_builtin<&Dictionary::is_same_typed_key>("is_same_typed_key");
	bind_builtin<&Dictionary::is_same_typed_value>("is_same_typed_value");
	bind_builtin<&Dictionary::get_typed_key_builtin>("get_typed_key_builtin");
	bind_builtin<&Dictionary::get_typed_value_builtin>("get_typed_value_builtin");
	bind_builtin<&Dictionary::get_typed_key_class_name>("get_typed_key_class_name");
	bind_builtin<&Dictionary::get_typed_value_class_name>("get_typed_value_class_name");
	bind_builtin<&Dictionary::get_typed_key_script>("get_typed_key_script");
	bind_builtin<&Dictionary::get_typed_value_script>("get_typed_value_script");
	bind_builtin<&Dictionary::make_read_only>("make_read_only");
	bind_builtin<&Dictionary::is_read_only>("is_read_only");
	bind_builtin<&Dictionary::recursive_equal>("recursive_equal");
}

void register_misc_method_tables() {
	register_rid_methods();
	register_node_path_methods();
	register_callable_methods();
	register_signal_methods();
	register_transform_method_tables();
	register_dictionary_methods();
}
