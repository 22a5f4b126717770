// The utility functions that show the calling thread's script call stack,
// and the stack report the language gives the engine. Levels exist only
// while the language tracks call stacks; otherwise the stack is empty.

#include "modules/vxscript/vxscript_utility_functions.h"
#include "modules/vxscript/vxscript_vm_stack.h"

#include "core/string/print_string.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"
#include "modules/vxscript/vxscript_language.h"

Vector<ScriptLanguage::StackInfo> vxscript_vm::get_current_stack_info() {
	Vector<ScriptLanguage::StackInfo> result;
	VXScriptLanguage *language = VXScriptLanguage::get_singleton();
	if (!language) {
		return result;
	}
	const int count = int(language->get_call_stack_size());
	if (count <= 0) {
		return result;
	}
	result.resize(count);
	// The count and the chain agree by the interpreter's invariant; the walk
	// still stops at the chain's end so it never indexes past the array.
	VXScriptLanguage::CallStackLevel *level = language->_get_stack_level(0);
	for (int i = 0; i < count && level; i++, level = level->previous) {
		ScriptLanguage::StackInfo &entry = result.write[i];
		entry.line = level->line ? *level->line : 0;
		if (level->function) {
			entry.func = String(level->function->get_name());
			const StringName path = VXScriptLanguage::get_script_path_name(level->function->script);
			entry.file = path != StringName() ? String(path) : String(level->function->get_source());
		}
	}
	return result;
}

bool vxscript_vm::has_any_global_constant(const StringName &p_name) {
	VXScriptLanguage *language = VXScriptLanguage::get_singleton();
	if (!language) {
		return false;
	}
	return language->get_named_globals_map().has(p_name) || language->get_global_map().has(p_name);
}

namespace vxscript_utility {

void print_debug(Variant *r_ret, const Variant **p_args, int p_argcount, Callable::CallError &r_error) {
	(void)r_ret;
	(void)r_error;
	String text;
	for (int i = 0; i < p_argcount; i++) {
		text += p_args[i]->stringify();
	}
	const Vector<ScriptLanguage::StackInfo> stack = vxscript_vm::get_current_stack_info();
	if (!stack.is_empty()) {
		text += "\n   At: " + stack[0].file + ":" + itos(stack[0].line) + ":" + stack[0].func + "()";
	}
	print_line(text);
}

void print_stack(Variant *r_ret, const Variant **p_args, int p_argcount, Callable::CallError &r_error) {
	(void)r_ret;
	(void)p_args;
	(void)p_argcount;
	(void)r_error;
	const Vector<ScriptLanguage::StackInfo> stack = vxscript_vm::get_current_stack_info();
	for (int i = 0; i < stack.size(); i++) {
		print_line("Frame " + itos(i) + " - " + stack[i].file + ":" + itos(stack[i].line) + " in function '" + stack[i].func + "'");
	}
}

void get_stack(Variant *r_ret, const Variant **p_args, int p_argcount, Callable::CallError &r_error) {
	(void)p_args;
	(void)p_argcount;
	(void)r_error;
	Array frames;
	frames.set_typed(Variant::DICTIONARY, StringName(), Variant());
	for (const ScriptLanguage::StackInfo &info : vxscript_vm::get_current_stack_info()) {
		Dictionary frame;
		frame["source"] = info.file;
		frame["function"] = info.func;
		frame["line"] = info.line;
		frames.push_back(frame);
	}
	*r_ret = frames;
}

} // namespace vxscript_utility
