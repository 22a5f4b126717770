// How a script class lets go of what it holds: its compiled functions, its
// inner classes (which may outlive it), the suspended calls waiting on it,
// and the function pointers that lambda callables keep into its code. Hot
// reload retargets those pointers instead of leaving them dangling.

#include "modules/vxscript/vxscript.h"

#include "core/error/error_macros.h"
#include "core/string/print_string.h"
#include "core/templates/rb_set.h"
#include "modules/vxscript/vxscript_language.h"

static VXScript *_owning_script(VXScriptFunction *p_function) {
	if (p_function == nullptr || p_function->script == nullptr) {
		return nullptr;
	}
	return dynamic_cast<VXScript *>(p_function->script);
}

VXScript::UpdatableFuncPtr::UpdatableFuncPtr(VXScriptFunction *p_function) {
	ptr = p_function;
	if (p_function == nullptr) {
		return;
	}
	script = _owning_script(p_function);
	ERR_FAIL_NULL(script);
	MutexLock lock(script->function_pointers_mutex);
	list_element = script->updatable_function_pointers.push_back(this);
}

VXScript::UpdatableFuncPtr::~UpdatableFuncPtr() {
	if (ptr == nullptr && script == nullptr) {
		// Made from no function: nothing was registered.
		return;
	}
	ERR_FAIL_NULL(script);
	if (list_element) {
		MutexLock lock(script->function_pointers_mutex);
		list_element->erase();
		list_element = nullptr;
	}
}

void VXScript::recurse_replace_function_ptrs(const HashMap<VXScriptFunction *, VXScriptFunction *> &p_replacements) const {
	MutexLock lock(function_pointers_mutex);
	for (UpdatableFuncPtr *pointer : updatable_function_pointers) {
		VXScriptFunction *const *replacement = p_replacements.getptr(pointer->ptr);
		pointer->ptr = replacement ? *replacement : nullptr;
	}
	// Inner classes under the outer class's lock: the order is always outer
	// before inner, so two retargets never wait on each other.
	for (const KeyValue<StringName, Ref<VXScript>> &E : subclasses) {
		E.value->recurse_replace_function_ptrs(p_replacements);
	}
}

int VXScript::get_updatable_function_pointer_count() {
	MutexLock lock(function_pointers_mutex);
	return updatable_function_pointers.size();
}

void VXScript::save_orphaned_subclasses() {
	struct Orphan {
		ObjectID id;
		String qualified_name;
	};
	Vector<Orphan> orphans;
	for (KeyValue<StringName, Ref<VXScript>> &E : subclasses) {
		E.value->outer = nullptr;
		orphans.push_back({ E.value->get_instance_id(), E.value->fully_qualified_name });
	}
	subclasses.clear();
	constants.clear();

	VXScriptLanguage *language = VXScriptLanguage::get_singleton();
	if (language == nullptr) {
		return;
	}
	// An inner class still held elsewhere (by an instance, a data type, a
	// variable) stays alive; a later compile of the same file takes it back
	// by name instead of making a second class object.
	for (const Orphan &orphan : orphans) {
		if (ObjectDB::get_instance(orphan.id)) {
			language->add_orphan_subclass(orphan.qualified_name, orphan.id);
		}
	}
}

void VXScript::clear() {
	clearing = true;
	{
		MutexLock lock(function_pointers_mutex);
		for (UpdatableFuncPtr *pointer : updatable_function_pointers) {
			pointer->ptr = nullptr;
		}
	}

	// Functions can appear under more than one name; each is deleted once.
	RBSet<VXScriptFunction *> to_delete;
	for (KeyValue<StringName, VXScriptFunction *> &E : member_functions) {
		to_delete.insert(E.value);
	}
	member_functions.clear();
	_function_table_changed();

	// Data types that name a script hold it; dropping them breaks the loops
	// of classes that name each other.
	for (KeyValue<StringName, MemberInfo> &E : member_indices) {
		E.value.data_type.script_ref.unref();
	}
	member_indices.clear();
	static_variables.clear();
	for (KeyValue<StringName, MemberInfo> &E : static_variable_indices) {
		E.value.data_type.script_ref.unref();
	}
	static_variable_indices.clear();

	VXScriptFunction **owned[] = { &implicit_initializer, &implicit_ready, &static_initializer };
	for (VXScriptFunction **function : owned) {
		if (*function) {
			to_delete.insert(*function);
			*function = nullptr;
		}
	}
	// "_init" was one of member_functions and is gone with them.
	initializer = nullptr;

	save_orphaned_subclasses();

	for (VXScriptFunction *function : to_delete) {
		memdelete(function);
	}
}

void VXScript::clear_pending_function_states() {
	cut_off_pending_states();
}

VXScript::~VXScript() {
	if (!destructing) {
		destructing = true;
		if (is_print_verbose_enabled()) {
			MutexLock lock(function_pointers_mutex);
			const int count = updatable_function_pointers.size();
			if (count > 0) {
				print_line(vformat("VXScript: %d orphaned lambdas becoming invalid at destruction of script '%s'.", count, fully_qualified_name));
			}
		}
		if (!clearing) {
			clear();
		}
		clear_pending_function_states();
		if (VXScriptLanguage *language = VXScriptLanguage::get_singleton()) {
			MutexLock lock(language->mutex);
			script_list_element.remove_from_list();
		}
	}
	script_list_element.remove_from_list();
	// Pointers still registered outlive the class: they hold null and must
	// not unregister from a freed list.
	MutexLock lock(function_pointers_mutex);
	for (UpdatableFuncPtr *pointer : updatable_function_pointers) {
		pointer->list_element = nullptr;
		pointer->script = nullptr;
		pointer->ptr = nullptr;
	}
	updatable_function_pointers.clear();
}
