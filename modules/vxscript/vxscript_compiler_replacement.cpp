// Pairing the lambdas of a class tree before and after a recompile. A
// callable made from an old lambda keeps calling its counterpart at the same
// place in the new code when the two can be called the same way; otherwise
// its function becomes null rather than pointing at freed code.

#include "modules/vxscript/vxscript_compiler.h"

#include "core/error/error_macros.h"
#include "modules/vxscript/vxscript.h"

using FunctionReplacementInfo = VXScriptCompiler::FunctionReplacementInfo;
using ScriptReplacementInfo = VXScriptCompiler::ScriptReplacementInfo;
using Replacements = HashMap<VXScriptFunction *, VXScriptFunction *>;

static int _default_argument_count(const VXScriptFunction *p_function) {
	// The prologue table has one entry more than there are defaults: the
	// jump past the prologue when every argument was given.
	return p_function->default_arguments.size() > 0 ? p_function->default_arguments.size() - 1 : 0;
}

FunctionReplacementInfo VXScriptCompiler::_get_function_replacement_info(VXScriptFunction *p_lambda) {
	FunctionReplacementInfo info;
	info.function = p_lambda;
	info.script = dynamic_cast<VXScript *>(p_lambda->script);
	info.argument_count = p_lambda->get_argument_count();
	info.default_argument_count = _default_argument_count(p_lambda);
	info.nested = _collect_lambda_replacement_infos(p_lambda);
	ERR_FAIL_NULL_V(info.script, info);
	if (const VXScript::LambdaInfo *extra = info.script->get_lambda_info().getptr(p_lambda)) {
		info.capture_count = extra->capture_count;
		info.use_self = extra->use_self;
	}
	return info;
}

List<FunctionReplacementInfo> VXScriptCompiler::_collect_lambda_replacement_infos(VXScriptFunction *p_function) {
	List<FunctionReplacementInfo> result;
	for (VXScriptFunction *lambda : p_function->lambdas) {
		result.push_back(_get_function_replacement_info(lambda));
	}
	return result;
}

ScriptReplacementInfo VXScriptCompiler::_collect_script_replacement_info(VXScript *p_script) {
	ScriptReplacementInfo info;
	if (p_script->get_implicit_initializer()) {
		info.implicit_initializer = _collect_lambda_replacement_infos(p_script->get_implicit_initializer());
	}
	if (p_script->get_implicit_ready()) {
		info.implicit_ready = _collect_lambda_replacement_infos(p_script->get_implicit_ready());
	}
	if (p_script->get_static_initializer()) {
		info.static_initializer = _collect_lambda_replacement_infos(p_script->get_static_initializer());
	}
	for (const KeyValue<StringName, VXScriptFunction *> &E : p_script->get_member_functions()) {
		info.member_functions[E.key] = _collect_lambda_replacement_infos(E.value);
	}
	for (const KeyValue<StringName, Ref<VXScript>> &E : p_script->get_subclasses()) {
		info.inner_classes[E.key] = _collect_script_replacement_info(E.value.ptr());
	}
	return info;
}

bool VXScriptCompiler::_replacement_infos_match(const FunctionReplacementInfo &p_old, const FunctionReplacementInfo *p_new) {
	if (p_new == nullptr || p_old.capture_count != p_new->capture_count || p_old.use_self != p_new->use_self) {
		return false;
	}
	// A call that passes what the old lambda required must still fit.
	const int old_required = p_old.argument_count - p_old.default_argument_count;
	const int new_required = p_new->argument_count - p_new->default_argument_count;
	return new_required <= old_required && p_new->argument_count >= old_required;
}

void VXScriptCompiler::_get_function_ptr_replacements(Replacements &r_replacements, const FunctionReplacementInfo &p_old, const FunctionReplacementInfo *p_new) {
	ERR_FAIL_COND(r_replacements.has(p_old.function));
	if (p_new && !_replacement_infos_match(p_old, p_new)) {
		p_new = nullptr;
	}
	r_replacements[p_old.function] = p_new ? p_new->function : nullptr;
	_get_function_ptr_replacements(r_replacements, p_old.nested, p_new ? &p_new->nested : nullptr);
}

void VXScriptCompiler::_get_function_ptr_replacements(Replacements &r_replacements, const List<FunctionReplacementInfo> &p_old, const List<FunctionReplacementInfo> *p_new) {
	// Lambdas pair by position only while the list keeps its length: an
	// added or removed lambda shifts every position after it.
	const bool paired = p_new && p_new->size() == p_old.size();
	const List<FunctionReplacementInfo>::Element *new_element = paired ? p_new->front() : nullptr;
	for (const List<FunctionReplacementInfo>::Element *E = p_old.front(); E; E = E->next()) {
		_get_function_ptr_replacements(r_replacements, E->get(), new_element ? &new_element->get() : nullptr);
		if (new_element) {
			new_element = new_element->next();
		}
	}
}

void VXScriptCompiler::_get_function_ptr_replacements(Replacements &r_replacements, const ScriptReplacementInfo &p_old, const ScriptReplacementInfo *p_new) {
	_get_function_ptr_replacements(r_replacements, p_old.implicit_initializer, p_new ? &p_new->implicit_initializer : nullptr);
	_get_function_ptr_replacements(r_replacements, p_old.implicit_ready, p_new ? &p_new->implicit_ready : nullptr);
	_get_function_ptr_replacements(r_replacements, p_old.static_initializer, p_new ? &p_new->static_initializer : nullptr);
	for (const KeyValue<StringName, List<FunctionReplacementInfo>> &E : p_old.member_functions) {
		_get_function_ptr_replacements(r_replacements, E.value, p_new ? p_new->member_functions.getptr(E.key) : nullptr);
	}
	for (const KeyValue<StringName, ScriptReplacementInfo> &E : p_old.inner_classes) {
		_get_function_ptr_replacements(r_replacements, E.value, p_new ? p_new->inner_classes.getptr(E.key) : nullptr);
	}
}
