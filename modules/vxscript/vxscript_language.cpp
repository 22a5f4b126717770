// The language singleton: identity, globals, start and finish, the call
// stack of each thread and the registry of orphaned inner classes.

#include "modules/vxscript/vxscript_language.h"

#include "modules/vxscript/vxscript.h"

#include "core/config/engine.h"
#include "core/core_constants.h"
#include "core/object/script.h"
#include "core/error/error_macros.h"
#include "core/math/math_defs.h"
#include "core/object/class_db.h"
#include "modules/vxscript/vxscript_function.h"
#include "modules/vxscript/vxscript_native_class.h"

#include <cmath>
#include <limits>

VXScriptLanguage *VXScriptLanguage::singleton = nullptr;

thread_local VXScriptLanguage::CallStackLevel *VXScriptLanguage::_call_stack = nullptr;
thread_local uint32_t VXScriptLanguage::_call_stack_size = 0;
thread_local uint32_t VXScriptLanguage::_call_stack_refused = 0;
thread_local int VXScriptLanguage::debug_parse_error_line = 0;

StringName VXScriptLanguage::get_script_path_name(const VXScriptClassRuntime *p_script) {
	// Functions made outside any script class (tests, generated helpers)
	// have no source path.
	const VXScript *script = dynamic_cast<const VXScript *>(p_script);
	return script ? StringName(script->get_script_path()) : StringName();
}

String VXScriptLanguage::get_name() const {
	return "VXScript";
}

String VXScriptLanguage::get_type() const {
	return "VXScript";
}

String VXScriptLanguage::get_extension() const {
	return "vx";
}

bool VXScriptLanguage::handles_global_class_type(const String &p_type) const {
	return p_type == "VXScript";
}

void VXScriptLanguage::reload_tool_script(const Ref<Script> &p_script, bool p_soft_reload) {
	Array scripts;
	scripts.push_back(p_script);
	reload_scripts(scripts, p_soft_reload);
}

// --- Globals ---------------------------------------------------------------------------

void VXScriptLanguage::add_global(const StringName &p_name, const Variant &p_value) {
	if (HashMap<StringName, int>::Iterator E = global_indices.find(p_name)) {
		// Overwrite in place: compiled code already holds this index.
		global_values.write[E->value] = p_value;
		return;
	}
	if (!free_global_slots.is_empty()) {
		const int index = free_global_slots[free_global_slots.size() - 1];
		global_indices[p_name] = index;
		global_values.write[index] = p_value;
		free_global_slots.resize(free_global_slots.size() - 1);
		_refresh_global_values_data();
		return;
	}
	global_indices[p_name] = global_values.size();
	global_values.push_back(p_value);
	_refresh_global_values_data();
}

void VXScriptLanguage::remove_global(const StringName &p_name) {
	HashMap<StringName, int>::Iterator E = global_indices.find(p_name);
	if (!E) {
		return;
	}
	free_global_slots.push_back(E->value);
	global_values.write[E->value] = 0;
	global_indices.erase(p_name);
	_refresh_global_values_data();
}

Variant VXScriptLanguage::get_global_by_name(const StringName &p_name) const {
	if (HashMap<StringName, int>::ConstIterator E = global_indices.find(p_name)) {
		if (E->value >= 0 && E->value < global_values.size()) {
			return global_values[E->value];
		}
	}
	return Variant();
}

int VXScriptLanguage::ensure_native_class_global(const StringName &p_class) {
	if (HashMap<StringName, int>::Iterator E = global_indices.find(p_class)) {
		return E->value;
	}
	if (!ClassDB::class_exists(p_class)) {
		return -1;
	}
	Ref<VXScriptNativeClass> native_class;
	native_class.instantiate(p_class);
	add_global(p_class, native_class);
	return global_indices[p_class];
}

void VXScriptLanguage::add_global_constant(const StringName &p_variable, const Variant &p_value) {
	add_global(p_variable, p_value);
}

void VXScriptLanguage::add_named_global_constant(const StringName &p_name, const Variant &p_value) {
	named_globals[p_name] = p_value;
}

void VXScriptLanguage::remove_named_global_constant(const StringName &p_name) {
	ERR_FAIL_COND(!named_globals.has(p_name));
	named_globals.erase(p_name);
}

bool VXScriptLanguage::has_any_global_constant(const StringName &p_name) const {
	return named_globals.has(p_name) || global_indices.has(p_name);
}

Variant VXScriptLanguage::get_any_global_constant(const StringName &p_name) {
	if (HashMap<StringName, Variant>::Iterator E = named_globals.find(p_name)) {
		return E->value;
	}
	if (HashMap<StringName, int>::Iterator E = global_indices.find(p_name)) {
		if (E->value < global_values.size()) {
			return global_values[E->value];
		}
	}
	ERR_FAIL_V_MSG(Variant(), vformat("Could not find any global constant with name: %s.", p_name));
}

// --- Orphaned inner classes --------------------------------------------------------------

void VXScriptLanguage::add_orphan_subclass(const String &p_qualified_name, const ObjectID &p_subclass) {
	orphaned_subclasses[p_qualified_name] = p_subclass;
}

Object *VXScriptLanguage::get_orphan_subclass(const String &p_qualified_name) {
	HashMap<String, ObjectID>::Iterator E = orphaned_subclasses.find(p_qualified_name);
	if (!E) {
		return nullptr;
	}
	const ObjectID id = E->value;
	orphaned_subclasses.erase(p_qualified_name);
	Object *obj = ObjectDB::get_instance(id);
	if (obj && obj->get_class_name() == StringName("VXScript")) {
		return obj;
	}
	return nullptr;
}

// --- Start and finish --------------------------------------------------------------------

void VXScriptLanguage::set_settings(int p_max_call_stack, bool p_track_call_stacks, bool p_track_local_variables) {
	max_call_stack = uint32_t(CLAMP(p_max_call_stack, MAX_CALL_STACK_MIN, MAX_CALL_STACK_MAX));
	track_call_stacks = p_track_call_stacks;
	track_local_variables = p_track_local_variables;
}

void VXScriptLanguage::init() {
	// Engine constants first: their indices are the lowest and stable for a
	// build.
	for (int i = 0; i < CoreConstants::get_global_constant_count(); i++) {
		add_global(StringName(CoreConstants::get_global_constant_name(i)), CoreConstants::get_global_constant_value(i));
	}

	add_global(StringName("PI"), Math_PI);
	add_global(StringName("TAU"), Math_TAU);
	add_global(StringName("INF"), std::numeric_limits<double>::infinity());
	add_global(StringName("NAN"), std::numeric_limits<double>::quiet_NaN());

	// Engine classes, each through its script-side handle; a name already
	// taken (by a constant) keeps its value.
	LocalVector<StringName> class_list;
	ClassDB::get_class_list(class_list);
	for (const StringName &class_name : class_list) {
		if (global_indices.has(class_name)) {
			continue;
		}
		Ref<VXScriptNativeClass> native_class;
		native_class.instantiate(class_name);
		add_global(class_name, native_class);
	}
	// Engine singletons last: a singleton named like its class replaces the
	// class handle, so scripts reach the one instance by that name.
	if (Engine *engine = Engine::get_singleton()) {
		List<Engine::Singleton> singletons;
		engine->get_singletons(&singletons);
		for (const Engine::Singleton &singleton_record : singletons) {
			add_global(singleton_record.name, singleton_record.ptr);
		}
	}
}

void VXScriptLanguage::finish() {
	if (is_finishing) {
		return;
	}
	is_finishing = true;
	// The script cache and the scripts' reference loops are cleared here
	// once they exist. The lists only lose their links: their elements
	// belong to their owners.
	{
		MutexLock lock(mutex);
		functions.clear();
	}
	is_finishing = false;
}

// --- Call stack -------------------------------------------------------------------------------

void VXScriptLanguage::enter_function(CallStackLevel *p_level, VXScriptInstanceRuntime *p_instance, VXScriptFunction *p_function, Variant *p_stack, int *p_ip, int *p_line) {
	if (!track_call_stacks) {
		return;
	}
	if (_call_stack_size >= max_call_stack) {
		// Nothing is pushed, so the matching exit must pop nothing. Calls
		// nest, so the refused entries are always the innermost ones and
		// their exits come first.
		set_debug_error_text(vformat("Stack overflow (stack size: %s). Check for infinite recursion in your script.", int64_t(max_call_stack)));
		_call_stack_refused++;
		return;
	}
	ERR_FAIL_NULL(p_level);
	p_level->stack = p_stack;
	p_level->function = p_function;
	p_level->instance = p_instance;
	p_level->ip = p_ip;
	p_level->line = p_line;
	p_level->previous = _call_stack;
	_call_stack = p_level;
	_call_stack_size++;
}

void VXScriptLanguage::exit_function() {
	if (!track_call_stacks) {
		return;
	}
	if (_call_stack_refused > 0) {
		_call_stack_refused--;
		return;
	}
	if (_call_stack_size == 0) {
		ERR_PRINT("Stack underflow! (Engine Bug)");
		return;
	}
	_call_stack = _call_stack->previous;
	_call_stack_size--;
}

VXScriptLanguage::CallStackLevel *VXScriptLanguage::_get_stack_level(int p_level) {
	ERR_FAIL_INDEX_V(p_level, (int)_call_stack_size, nullptr);
	CallStackLevel *level = _call_stack;
	for (int i = 0; i < p_level && level; i++) {
		level = level->previous;
	}
	return level;
}

// --- Life -------------------------------------------------------------------------------------

VXScriptLanguage::VXScriptLanguage() {
	ERR_FAIL_COND(singleton);
	singleton = this;

	static const char *const hooks[HOOK_MAX] = {
		"_init",
		"_static_init",
		"_notification",
		"_set",
		"_get",
		"_get_property_list",
		"_validate_property",
		"_property_can_revert",
		"_property_get_revert",
		"script/source",
	};
	for (int i = 0; i < HOOK_MAX; i++) {
		hook_names[i] = StringName(hooks[i]);
	}

	debug_parse_error_line = -1;
	_set_debug_text(true, String());
	set_settings(MAX_CALL_STACK_DEFAULT, false, false);
}

VXScriptLanguage::~VXScriptLanguage() {
	if (singleton == this) {
		singleton = nullptr;
	}
}
