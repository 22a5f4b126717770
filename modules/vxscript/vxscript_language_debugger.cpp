// What the debugger asks the language while a script thread is stopped:
// the error, the call stack level by level (line, function, source, locals,
// members, instance), the globals and expressions evaluated at a level; and
// the two ways the runtime stops in the debugger.
//
// Every query reads the calling thread's own stack: the debugger's break
// loop runs on the thread that stopped.

#include "modules/vxscript/vxscript_language.h"

#include "core/config/engine.h"
#include "core/core_constants.h"
#include "core/error/error_macros.h"
#include "core/math/expression.h"
#include "core/debugger/engine_debugger.h"
#include "core/debugger/script_debugger.h"
#include "core/object/class_db.h"
#include "core/os/thread.h"
#include "core/variant/variant_parser.h"
#include "modules/vxscript/vxscript.h"
#include "modules/vxscript/vxscript_function.h"
#include "modules/vxscript/vxscript_instance.h"
#include "modules/vxscript/vxscript_native_class.h"

VXScriptLanguage::DebugBreakFunc VXScriptLanguage::debug_break_func = nullptr;

String VXScriptLanguage::_get_debug_text(bool p_file) const {
	MutexLock lock(debug_texts_mutex);
	const DebugTexts *texts = debug_texts.getptr(Thread::get_caller_id());
	if (texts == nullptr) {
		return String();
	}
	return p_file ? texts->file : texts->error;
}

void VXScriptLanguage::_set_debug_text(bool p_file, const String &p_text) {
	const Thread::ID id = Thread::get_caller_id();
	MutexLock lock(debug_texts_mutex);
	DebugTexts *texts = debug_texts.getptr(id);
	if (texts == nullptr) {
		if (p_text.is_empty()) {
			return;
		}
		texts = &debug_texts.insert(id, DebugTexts())->value;
	}
	(p_file ? texts->file : texts->error) = p_text;
	if (texts->file.is_empty() && texts->error.is_empty()) {
		debug_texts.erase(id);
	}
}

void VXScriptLanguage::thread_exit() {
	MutexLock lock(debug_texts_mutex);
	debug_texts.erase(Thread::get_caller_id());
}

// The break goes to the installed hook, else to the engine's script
// debugger when one is active; false when neither takes it.
bool VXScriptLanguage::_break_into_debugger(bool p_allow_continue, bool p_is_error) {
	if (debug_break_func) {
		debug_break_func(this, p_allow_continue, p_is_error);
		return true;
	}
	if (EngineDebugger::is_active()) {
		EngineDebugger::get_script_debugger()->debug(this, p_allow_continue, p_is_error);
		return true;
	}
	return false;
}

bool VXScriptLanguage::enter_debugger(const String &p_error, bool p_allow_continue) {
	if (debug_break_func == nullptr && !EngineDebugger::is_active()) {
		return false;
	}
	debug_parse_error_line = -1;
	_set_debug_text(true, String());
	_set_debug_text(false, p_error);
	_break_into_debugger(p_allow_continue, p_error != "Breakpoint");
	// The texts describe the break only while it lasts.
	_set_debug_text(true, String());
	_set_debug_text(false, String());
	return true;
}

bool VXScriptLanguage::enter_debugger_for_load_error(const String &p_file, int p_line, const String &p_error) {
	if ((debug_break_func == nullptr && !EngineDebugger::is_active()) || Thread::get_caller_id() != Thread::get_main_id()) {
		return false;
	}
	debug_parse_error_line = p_line;
	_set_debug_text(true, p_file);
	_set_debug_text(false, p_error);
	_break_into_debugger(false, true);
	// The line stays: the queries keep describing the load error's single
	// level until the next normal break on this thread.
	_set_debug_text(true, String());
	_set_debug_text(false, String());
	return true;
}

String VXScriptLanguage::debug_get_error() const {
	return _get_debug_text(false);
}

int VXScriptLanguage::debug_get_stack_level_count() const {
	if (debug_parse_error_line >= 0) {
		return 1;
	}
	return int(_call_stack_size);
}

int VXScriptLanguage::debug_get_stack_level_line(int p_level) const {
	if (debug_parse_error_line >= 0) {
		return debug_parse_error_line;
	}
	ERR_FAIL_INDEX_V(p_level, (int)_call_stack_size, -1);
	const CallStackLevel *level = const_cast<VXScriptLanguage *>(this)->_get_stack_level(p_level);
	return level && level->line ? *level->line : -1;
}

String VXScriptLanguage::debug_get_stack_level_function(int p_level) const {
	if (debug_parse_error_line >= 0) {
		return String();
	}
	ERR_FAIL_INDEX_V(p_level, (int)_call_stack_size, String());
	const CallStackLevel *level = const_cast<VXScriptLanguage *>(this)->_get_stack_level(p_level);
	return level && level->function ? String(level->function->get_name()) : String();
}

String VXScriptLanguage::debug_get_stack_level_source(int p_level) const {
	if (debug_parse_error_line >= 0) {
		return _get_debug_text(true);
	}
	ERR_FAIL_INDEX_V(p_level, (int)_call_stack_size, String());
	const CallStackLevel *level = const_cast<VXScriptLanguage *>(this)->_get_stack_level(p_level);
	return level && level->function ? String(level->function->get_source()) : String();
}

void VXScriptLanguage::debug_get_stack_level_locals(int p_level, List<String> *p_locals, List<Variant> *p_values, int p_max_subitems, int p_max_depth) {
	if (debug_parse_error_line >= 0) {
		return;
	}
	ERR_FAIL_INDEX(p_level, (int)_call_stack_size);
	const CallStackLevel *level = _get_stack_level(p_level);
	if (level == nullptr || level->function == nullptr) {
		return;
	}
	const VXScriptFunction *function = level->function;
	List<Pair<StringName, int>> locals;
	function->debug_get_stack_member_state(level->line ? *level->line : 0, &locals);
	for (const Pair<StringName, int> &local : locals) {
		p_locals->push_back(local.first);
		// A named constant has no slot of its own worth showing.
		if (const Variant *constant = function->named_values.getptr(local.first)) {
			p_values->push_back(*constant);
		} else if (level->stack && local.second >= 0 && local.second < function->get_max_stack_size()) {
			p_values->push_back(level->stack[local.second]);
		} else {
			p_values->push_back(Variant());
		}
	}
}

void VXScriptLanguage::debug_get_stack_level_members(int p_level, List<String> *p_members, List<Variant> *p_values, int p_max_subitems, int p_max_depth) {
	if (debug_parse_error_line >= 0) {
		return;
	}
	ERR_FAIL_INDEX(p_level, (int)_call_stack_size);
	const CallStackLevel *level = _get_stack_level(p_level);
	const VXScriptInstanceRuntime *instance = level ? level->instance : nullptr;
	const ScriptInstance *script_instance = dynamic_cast<const ScriptInstance *>(instance);
	if (script_instance == nullptr) {
		return;
	}
	Ref<VXScript> scr(Object_cast<VXScript>(script_instance->get_script()));
	ERR_FAIL_COND(scr.is_null());
	for (const KeyValue<StringName, VXScript::MemberInfo> &E : scr->get_member_indices()) {
		p_members->push_back(E.key);
		// The slot lies inside the member array by the instance's invariant;
		// a broken one shows nil rather than reading past the array.
		const int index = E.value.index;
		p_values->push_back(index >= 0 && index < instance->members.size() ? instance->members[index] : Variant());
	}
}

ScriptInstance *VXScriptLanguage::debug_get_stack_level_instance(int p_level) {
	if (debug_parse_error_line >= 0) {
		return nullptr;
	}
	ERR_FAIL_INDEX_V(p_level, (int)_call_stack_size, nullptr);
	const CallStackLevel *level = _get_stack_level(p_level);
	// Instances of this language are script instances too; anything else
	// the interpreter ran on has nothing to show.
	return level ? dynamic_cast<ScriptInstance *>(level->instance) : nullptr;
}

void VXScriptLanguage::debug_get_globals(List<String> *p_globals, List<Variant> *p_values, int p_max_subitems, int p_max_depth) {
	List<Pair<String, Variant>> public_constants;
	get_public_constants(&public_constants);
	const Engine *engine = Engine::get_singleton();
	const int core_constant_count = CoreConstants::get_global_constant_count();

	for (const KeyValue<StringName, int> &E : global_indices) {
		const StringName &name = E.key;
		if (E.value < 0 || E.value >= global_values.size()) {
			continue;
		}
		const Variant &value = global_values[E.value];
		if (ClassDB::class_exists(name) && ClassDB::is_class_exposed(name)) {
			continue;
		}
		if (engine && engine->has_singleton(name)) {
			continue;
		}
		bool skip = false;
		for (const Pair<String, Variant> &constant : public_constants) {
			if (constant.first == String(name)) {
				skip = true;
				break;
			}
		}
		if (skip) {
			continue;
		}
		// A freed object is still listed: it is no class handle any more.
		bool freed = false;
		const Object *object = value.get_type() == Variant::OBJECT ? value.get_validated_object_with_check(freed) : nullptr;
		if (object && !freed && Object_cast<VXScriptNativeClass>(const_cast<Object *>(object))) {
			continue;
		}
		for (int i = 0; i < core_constant_count; i++) {
			if (name == StringName(CoreConstants::get_global_constant_name(i))) {
				skip = true;
				break;
			}
		}
		if (skip) {
			continue;
		}
		p_globals->push_back(name);
		p_values->push_back(value);
	}
}

String VXScriptLanguage::debug_parse_stack_level_expression(int p_level, const String &p_expression, int p_max_subitems, int p_max_depth) {
	List<String> names;
	List<Variant> values;
	debug_get_stack_level_locals(p_level, &names, &values, p_max_subitems, p_max_depth);

	Vector<String> input_names;
	for (const String &name : names) {
		input_names.push_back(name);
	}
	Array inputs;
	for (const Variant &value : values) {
		inputs.push_back(value);
	}

	Ref<Expression> expression;
	expression.instantiate();
	if (expression->parse(p_expression, input_names) != OK) {
		return String();
	}
	ScriptInstance *instance = debug_get_stack_level_instance(p_level);
	if (instance == nullptr) {
		return String();
	}
	const Variant result = expression->execute(inputs, instance->get_owner(), true, false);
	String text;
	VariantWriter::write_to_string(result, text);
	return text;
}
