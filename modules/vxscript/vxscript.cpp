// The script class resource: its tables, the Script interface it answers,
// the class object's own calls and properties (static functions, static
// variables, constants, inner classes), its paths and its source.

#include "modules/vxscript/vxscript.h"

#include "core/error/error_list.h"
#include "core/error/error_macros.h"
#include "core/io/file_access.h"
#include "core/io/resource_loader.h"
#include "core/object/class_db.h"
#include "core/string/ustring.h"
#include "modules/vxscript/vxscript_cache.h"
#include "modules/vxscript/vxscript_language.h"
#include "modules/vxscript/vxscript_rpc_callable.h"

// --- Life -------------------------------------------------------------------------------------

VXScript::VXScript() {
	class_object = this;
	if (VXScriptLanguage *language = VXScriptLanguage::get_singleton()) {
		MutexLock lock(language->mutex);
		language->scripts.add(&script_list_element);
	}
	path = "vxscript://" + String::num_uint64(uint64_t(get_instance_id())) + ".vx";
}

void VXScript::_bind_methods() {
	ClassDB::bind_vararg_method(METHOD_FLAGS_DEFAULT, "new", &VXScript::_new, MethodInfo("new"));
}

void VXScript::_sync_runtime_view() {
	class_object = this;
	base_class = base.ptr();
	// The engine class at the root of the chain: the VM checks an owner
	// against it.
	const VXScript *top = this;
	while (top->base.is_valid()) {
		top = top->base.ptr();
	}
	native_base = top->native.is_valid() ? top->native->get_name() : (native.is_valid() ? native->get_name() : StringName());
}

// --- Script -----------------------------------------------------------------------------------

Ref<Script> VXScript::get_base_script() const {
	return base;
}

bool VXScript::inherits_script(const Ref<Script> &p_script) const {
	const VXScript *other = Object_cast<const VXScript>(p_script.ptr());
	if (other == nullptr) {
		return false;
	}
	for (const VXScript *s = this; s; s = s->base.ptr()) {
		if (s == other) {
			return true;
		}
	}
	return false;
}

StringName VXScript::get_instance_base_type() const {
	if (native.is_valid()) {
		return native->get_name();
	}
	if (base.is_valid() && base->is_valid()) {
		return base->get_instance_base_type();
	}
	return StringName();
}

void VXScript::set_source_code(const String &p_code) {
	if (source != p_code) {
		source = p_code;
	}
}

bool VXScript::has_method(const StringName &p_method) const {
	return member_functions.has(p_method);
}

bool VXScript::has_static_method(const StringName &p_method) const {
	VXScriptFunction *const *function = member_functions.getptr(p_method);
	return function && (*function)->is_static();
}

int VXScript::get_script_method_argument_count(const StringName &p_method, bool *r_is_valid) const {
	VXScriptFunction *const *function = member_functions.getptr(p_method);
	if (function == nullptr) {
		if (r_is_valid) {
			*r_is_valid = false;
		}
		return 0;
	}
	if (r_is_valid) {
		*r_is_valid = true;
	}
	return (*function)->get_argument_count();
}

MethodInfo VXScript::get_method_info(const StringName &p_method) const {
	VXScriptFunction *const *function = member_functions.getptr(p_method);
	if (function == nullptr) {
		return MethodInfo();
	}
	return (*function)->method_info;
}

ScriptLanguage *VXScript::get_language() const {
	return VXScriptLanguage::get_singleton();
}

bool VXScript::has_script_signal(const StringName &p_signal) const {
	if (signals.has(p_signal)) {
		return true;
	}
	return base.is_valid() && base->has_script_signal(p_signal);
}

void VXScript::get_script_signal_list(List<MethodInfo> *r_signals) const {
	for (const KeyValue<StringName, MethodInfo> &E : signals) {
		r_signals->push_back(E.value);
	}
	if (base.is_valid()) {
		base->get_script_signal_list(r_signals);
	}
}

void VXScript::get_script_method_list(List<MethodInfo> *p_list) const {
	for (const VXScript *s = this; s; s = s->base.ptr()) {
		for (const KeyValue<StringName, VXScriptFunction *> &E : s->member_functions) {
			p_list->push_back(E.value->method_info);
		}
	}
}

// Entries of a member table ordered by slot.
static Vector<const VXScript::MemberInfo *> _members_by_index(const HashMap<StringName, VXScript::MemberInfo> &p_table, const HashSet<StringName> *p_only) {
	Vector<const VXScript::MemberInfo *> result;
	for (const KeyValue<StringName, VXScript::MemberInfo> &E : p_table) {
		if (p_only == nullptr || p_only->has(E.key)) {
			result.push_back(&E.value);
		}
	}
	// Insertion sort: tables are small and this keeps equal slots stable.
	for (int i = 1; i < result.size(); i++) {
		const VXScript::MemberInfo *item = result[i];
		int j = i - 1;
		while (j >= 0 && result[j]->index > item->index) {
			result.write[j + 1] = result[j];
			j--;
		}
		result.write[j + 1] = item;
	}
	return result;
}

void VXScript::get_script_property_list(List<PropertyInfo> *p_list) const {
	for (const VXScript *s = this; s; s = s->base.ptr()) {
		for (const MemberInfo *member : _members_by_index(s->member_indices, &s->own_members)) {
			p_list->push_back(member->property_info);
		}
	}
}

void VXScript::get_constants(HashMap<StringName, Variant> *p_constants) {
	if (p_constants == nullptr) {
		return;
	}
	for (const KeyValue<StringName, Variant> &E : constants) {
		(*p_constants)[E.key] = E.value;
	}
}

void VXScript::get_members(HashSet<StringName> *p_members) {
	if (p_members == nullptr) {
		return;
	}
	for (const StringName &name : own_members) {
		p_members->insert(name);
	}
}

bool VXScript::has_instances() const {
	VXScriptLanguage *language = VXScriptLanguage::get_singleton();
	if (language) {
		MutexLock lock(language->mutex);
		return !instances.is_empty();
	}
	return !instances.is_empty();
}

// --- The class object's calls and properties -------------------------------------------------

Variant VXScript::call_by_name(const StringName &p_method, const Variant **p_args, int p_argcount, Callable::CallError &r_error) {
	for (VXScript *s = this; s; s = s->base.ptr()) {
		if (!s->valid) {
			continue;
		}
		VXScriptFunction *const *function = s->member_functions.getptr(p_method);
		if (function == nullptr) {
			continue;
		}
		ERR_FAIL_COND_V_MSG(!(*function)->is_static(), Variant(), "Can't call non-static function '" + String(p_method) + "' in script.");
		return (*function)->call(nullptr, p_args, p_argcount, r_error);
	}
	Variant result = Script::call_by_name(p_method, p_args, p_argcount, r_error);
	if (r_error.error == Callable::CallError::CALL_METHOD_NOT_FOUND) {
		// "new" of a class that did not compile must fail: the engine class's
		// own "new" would hand back a bare object without the script.
		static const StringName new_name("new");
		if (native.is_valid() && p_method != new_name) {
			r_error.error = Callable::CallError::CALL_OK;
			return native->callp(p_method, p_args, p_argcount, r_error);
		}
		r_error.error = Callable::CallError::CALL_METHOD_NOT_FOUND;
		return Variant();
	}
	return result;
}

bool VXScript::get_by_name(const StringName &p_name, Variant &r_ret) const {
	VXScriptLanguage *language = VXScriptLanguage::get_singleton();
	static const StringName script_source("script/source");
	const StringName &source_name = language ? language->get_hook_name(VXScriptLanguage::HOOK_SCRIPT_SOURCE) : script_source;
	if (p_name == source_name) {
		r_ret = get_source_code();
		return true;
	}
	for (const VXScript *s = this; s; s = s->base.ptr()) {
		if (const Variant *constant = s->constants.getptr(p_name)) {
			r_ret = *constant;
			return true;
		}
		if (const MemberInfo *member = s->static_variable_indices.getptr(p_name)) {
			if (s->valid && member->getter != StringName()) {
				Callable::CallError ce;
				Variant value = const_cast<VXScript *>(this)->callp(member->getter, nullptr, 0, ce);
				r_ret = ce.error == Callable::CallError::CALL_OK ? value : Variant();
				return true;
			}
			ERR_FAIL_INDEX_V(member->index, s->static_variables.size(), false);
			r_ret = s->static_variables[member->index];
			return true;
		}
		if (s->valid) {
			VXScriptFunction *const *function = s->member_functions.getptr(p_name);
			if (function && (*function)->is_static()) {
				VXScript *owner = const_cast<VXScript *>(s);
				r_ret = s->make_method_callable(owner, p_name);
				return true;
			}
		}
		if (const Ref<VXScript> *inner = s->subclasses.getptr(p_name)) {
			r_ret = *inner;
			return true;
		}
	}
	return false;
}

bool VXScript::set_by_name(const StringName &p_name, const Variant &p_value) {
	VXScriptLanguage *language = VXScriptLanguage::get_singleton();
	static const StringName script_source("script/source");
	const StringName &source_name = language ? language->get_hook_name(VXScriptLanguage::HOOK_SCRIPT_SOURCE) : script_source;
	if (p_name == source_name) {
		set_source_code(p_value.operator String());
		reload(true);
		return true;
	}
	for (VXScript *s = this; s; s = s->base.ptr()) {
		MemberInfo *member = s->static_variable_indices.getptr(p_name);
		if (member == nullptr) {
			continue;
		}
		Variant value = p_value;
		if (!member->data_type.is_type(value)) {
			// A value of another type is converted once, through the
			// declared built-in type's constructor; one that still does not
			// fit is refused and the slot keeps its value.
			Callable::CallError ce;
			const Variant *args[1] = { &p_value };
			Variant converted;
			Variant::construct(member->data_type.builtin_type, converted, args, 1, ce);
			if (ce.error != Callable::CallError::CALL_OK || !member->data_type.is_type(converted)) {
				return false;
			}
			value = converted;
		}
		if (s->valid && member->setter != StringName()) {
			Callable::CallError ce;
			const Variant *args[1] = { &value };
			callp(member->setter, args, 1, ce);
			return ce.error == Callable::CallError::CALL_OK;
		}
		ERR_FAIL_INDEX_V(member->index, s->static_variables.size(), false);
		s->static_variables.write[member->index] = value;
		return true;
	}
	return false;
}

void VXScript::get_property_list_by_name(List<PropertyInfo> *p_list, bool p_reversed) const {
	(void)p_reversed;
	p_list->push_back(PropertyInfo(Variant::STRING, "script/source", PROPERTY_HINT_NONE, "", PROPERTY_USAGE_STORAGE | PROPERTY_USAGE_INTERNAL));
	Vector<const VXScript *> chain;
	for (const VXScript *s = this; s; s = s->base.ptr()) {
		chain.push_back(s);
	}
	for (int i = chain.size() - 1; i >= 0; i--) {
		for (const MemberInfo *member : _members_by_index(chain[i]->static_variable_indices, nullptr)) {
			p_list->push_back(member->property_info);
		}
	}
}

// --- Paths ------------------------------------------------------------------------------------

void VXScript::set_path(const String &p_path, bool p_take_over) {
	if (outer == nullptr) {
		Script::set_path(p_path, p_take_over);
	}
	const String old_path = path;
	path = p_path;
	path_valid = true;
	const String old_prefix = canonicalize_path(old_path);
	if (!old_prefix.is_empty() && fully_qualified_name.begins_with(old_prefix)) {
		fully_qualified_name = canonicalize_path(p_path) + fully_qualified_name.substr(old_prefix.length());
	}
	if (outer == nullptr) {
		// The cache keys its entries by path: a moved script must be found
		// under its new path, and its old parse no longer stands for it.
		VXScriptCache::rename_script(old_path, p_path);
	}
	for (KeyValue<StringName, Ref<VXScript>> &E : subclasses) {
		E.value->set_path(p_path, p_take_over);
	}
}

void VXScript::set_path_cache(const String &p_path) {
	if (outer == nullptr) {
		Script::set_path_cache(p_path);
	}
	path = p_path;
	path_valid = true;
	for (KeyValue<StringName, Ref<VXScript>> &E : subclasses) {
		E.value->set_path_cache(p_path);
	}
}

VXScript *VXScript::get_root_script() {
	VXScript *root = this;
	while (root->outer) {
		root = root->outer;
	}
	return root;
}

String VXScript::get_script_path() const {
	if (!path_valid && !get_path().is_empty()) {
		return get_path();
	}
	return path;
}

String VXScript::get_debug_path() const {
	const String resource_path = get_path();
	const bool built_in = resource_path.is_empty() || resource_path.contains("::") || resource_path.begins_with("local://");
	if (built_in && !get_name().is_empty()) {
		return vformat("%s(%s)", get_name(), get_script_path());
	}
	return get_script_path();
}

StringName VXScript::debug_get_member_by_index(int p_index) const {
	for (const KeyValue<StringName, MemberInfo> &E : member_indices) {
		if (E.value.index == p_index) {
			return E.key;
		}
	}
	return "<error>";
}

StringName VXScript::debug_get_static_var_by_index(int p_index) const {
	for (const KeyValue<StringName, MemberInfo> &E : static_variable_indices) {
		if (E.value.index == p_index) {
			return E.key;
		}
	}
	return "<error>";
}

void VXScript::set_binary_tokens_source(const Vector<uint8_t> &p_binary_tokens) {
	binary_tokens = p_binary_tokens;
}

String VXScript::canonicalize_path(const String &p_path) {
	if (p_path.get_extension() == "vxc") {
		return p_path.get_basename() + ".vx";
	}
	return p_path;
}

VXScript *VXScript::find_class(const String &p_qualified_name) {
	const int separator = p_qualified_name.find("::");
	const String first = separator < 0 ? p_qualified_name : p_qualified_name.substr(0, separator);

	Vector<String> names;
	VXScript *current = nullptr;
	if (first.is_empty() || first == String(global_name)) {
		names = p_qualified_name.split("::");
		current = this;
	} else if (p_qualified_name.begins_with(get_root_script()->path)) {
		names = p_qualified_name.substr(get_root_script()->path.length()).split("::");
		current = get_root_script();
	} else if (const Ref<VXScript> *inner = subclasses.getptr(first)) {
		names = p_qualified_name.split("::");
		current = inner->ptr();
	} else {
		return outer ? outer->find_class(p_qualified_name) : nullptr;
	}

	for (int i = 1; i < names.size(); i++) {
		const Ref<VXScript> *inner = current->subclasses.getptr(names[i]);
		if (inner == nullptr) {
			return nullptr;
		}
		current = inner->ptr();
	}
	return current;
}

bool VXScript::has_class(const VXScript *p_script) {
	ERR_FAIL_NULL_V(p_script, false);
	const String &qualified = p_script->fully_qualified_name;
	const int separator = qualified.find("::");
	const String first = separator < 0 ? qualified : qualified.substr(0, separator);
	if (fully_qualified_name.is_empty() && first.is_empty()) {
		return p_script == this;
	}
	if (qualified.begins_with(fully_qualified_name)) {
		return find_class(qualified.substr(fully_qualified_name.length())) == p_script;
	}
	return false;
}

Error VXScript::load_source_code(const String &p_path) {
	if (p_path.is_empty() || p_path.begins_with("vxscript://")) {
		return OK;
	}
	const int separator = p_path.find("::");
	const String resource_part = separator < 0 ? p_path : p_path.substr(0, separator);
	if (ResourceLoader::get_resource_type(resource_part) == "PackedScene") {
		return OK;
	}

	Error err = OK;
	Ref<FileAccess> file = FileAccess::open(p_path, FileAccess::READ, &err);
	if (err != OK || file.is_null()) {
		if (err == OK) {
			err = ERR_CANT_OPEN;
		}
		const String name = (int)err > 48 ? String("(invalid error code)") : String(get_error_text(err));
		ERR_FAIL_V_MSG(err, "Attempt to open script '" + p_path + "' resulted in error '" + name + "'.");
	}

	const uint64_t length = file->get_length();
	Vector<uint8_t> buffer;
	// One more byte for the terminator; a length beyond what a Vector can
	// hold is refused rather than wrapped.
	ERR_FAIL_COND_V(length >= uint64_t(INT32_MAX), ERR_CANT_OPEN);
	buffer.resize(int(length) + 1);
	const uint64_t read = file->get_buffer(buffer.ptrw(), length);
	ERR_FAIL_COND_V(read != length, ERR_CANT_OPEN);
	buffer.write[int(length)] = 0;

	String text;
	if (text.parse_utf8((const char *)buffer.ptr(), int(length)) != OK) {
		ERR_FAIL_V_MSG(ERR_INVALID_DATA, "Script '" + p_path + "' contains invalid unicode (UTF-8), so it was not loaded. Please ensure that scripts are saved in valid UTF-8 unicode.");
	}

	source = text;
	path = p_path;
	path_valid = true;
	return OK;
}

// --- Static data ------------------------------------------------------------------------------

Error VXScript::_static_init() {
	if (valid && static_initializer) {
		Callable::CallError ce;
		static_initializer->call(nullptr, nullptr, 0, ce);
		if (ce.error != Callable::CallError::CALL_OK) {
			return ERR_CANT_CREATE;
		}
	}
	Error first_error = OK;
	for (KeyValue<StringName, Ref<VXScript>> &E : subclasses) {
		const Error err = E.value->_static_init();
		if (err != OK && first_error == OK) {
			first_error = err;
		}
	}
	return first_error;
}

void VXScript::init_static_defaults() {
	for (const KeyValue<StringName, MemberInfo> &E : static_variable_indices) {
		const VXScriptDataType &type = E.value.data_type;
		if (type.kind != VXScriptDataType::BUILTIN) {
			continue;
		}
		ERR_CONTINUE(E.value.index < 0 || E.value.index >= static_variables.size());
		static_variables.write[E.value.index] = VXScriptFunction::_get_default_variant_for_data_type(type);
	}
}

// --- Invariants -------------------------------------------------------------------------------

bool VXScript::_validate() const {
	const int member_count = member_indices.size();
	Vector<bool> used;
	used.resize(member_count);
	used.fill(false);
	for (const KeyValue<StringName, MemberInfo> &E : member_indices) {
		ERR_FAIL_COND_V_MSG(E.value.index < 0 || E.value.index >= member_count, false, "VXScript bug (please report): member '" + String(E.key) + "' has a slot outside the member array.");
		ERR_FAIL_COND_V_MSG(used[E.value.index], false, "VXScript bug (please report): two members share slot " + itos(E.value.index) + ".");
		used.write[E.value.index] = true;
	}
	for (const StringName &name : own_members) {
		ERR_FAIL_COND_V_MSG(!member_indices.has(name), false, "VXScript bug (please report): own member '" + String(name) + "' has no slot.");
	}
	if (base.is_valid()) {
		for (const KeyValue<StringName, MemberInfo> &E : base->member_indices) {
			const MemberInfo *mine = member_indices.getptr(E.key);
			ERR_FAIL_COND_V_MSG(mine == nullptr || mine->index != E.value.index, false, "VXScript bug (please report): inherited member '" + String(E.key) + "' lost its base slot.");
		}
	}
	for (const KeyValue<StringName, MemberInfo> &E : static_variable_indices) {
		ERR_FAIL_COND_V_MSG(E.value.index < 0 || E.value.index >= static_variables.size(), false, "VXScript bug (please report): static variable '" + String(E.key) + "' has a slot outside the static array.");
	}
	for (const KeyValue<StringName, Ref<VXScript>> &E : subclasses) {
		ERR_FAIL_COND_V_MSG(E.value.is_null() || E.value->outer != this, false, "VXScript bug (please report): inner class '" + String(E.key) + "' does not point back to its enclosing class.");
	}
	ERR_FAIL_COND_V_MSG(base_class != base.ptr(), false, "VXScript bug (please report): run-time base out of step.");
	return true;
}

Callable VXScript::make_method_callable(Object *p_owner, const StringName &p_name) const {
	if (rpc_config.has(p_name)) {
		return Callable(memnew(VXScriptRPCCallable(p_owner, p_name)));
	}
	return Callable(p_owner, p_name);
}
