// The compiled function record outside the interpreter: the opcode tables
// expanded from the shared list, table caching, tear-down, the index
// accessors and the debugger's view of the locals in scope.

#include "modules/vxscript/vxscript_function.h"

#include "core/error/error_macros.h"
#include "core/templates/local_vector.h"

namespace {

struct OpcodeInfo {
	const char *name;
	int length;
	bool variable;
};

const OpcodeInfo opcode_info[VXScriptFunction::OPCODE_MAX] = {
#define VXSCRIPT_OPCODE(m_name, m_length, m_variable) { "OPCODE_" #m_name, m_length, m_variable != 0 },
	VXSCRIPT_OPCODE_LIST
#undef VXSCRIPT_OPCODE
};

} // namespace

const char *VXScriptFunction::get_opcode_name(int p_opcode) {
	ERR_FAIL_INDEX_V(p_opcode, OPCODE_MAX, "<invalid opcode>");
	return opcode_info[p_opcode].name;
}

bool VXScriptFunction::is_variable_length_opcode(int p_opcode) {
	ERR_FAIL_INDEX_V(p_opcode, OPCODE_MAX, false);
	return opcode_info[p_opcode].variable;
}

int VXScriptFunction::get_instruction_length(const int32_t *p_code, int p_ip) {
	const int opcode = p_code[p_ip];
	ERR_FAIL_INDEX_V(opcode, OPCODE_MAX, 1);
	const OpcodeInfo &info = opcode_info[opcode];
	return info.variable ? info.length + p_code[p_ip + 1] : info.length;
}

template <typename T>
static void _cache_table(Vector<T> &p_table, int &r_count, const T *&r_ptr) {
	r_count = p_table.size();
	r_ptr = r_count ? p_table.ptr() : nullptr;
}

void VXScriptFunction::update_table_pointers() {
	_code_size = code.size();
	// The generic operator patches its cache words inside the code: the code
	// must not share storage with any other copy.
	_code_ptr = _code_size ? code.ptrw() : nullptr;
	// Entry j of default_arguments is where a call missing j trailing
	// arguments starts, entry 0 included: one more entry than defaults.
	_default_arg_count = default_arguments.is_empty() ? 0 : default_arguments.size() - 1;
	_default_arg_ptr = default_arguments.is_empty() ? nullptr : default_arguments.ptr();
	_constant_count = constants.size();
	_constants_ptr = _constant_count ? constants.ptrw() : nullptr;
	_global_names_count = global_names.size();
	_global_names_ptr = _global_names_count ? global_names.ptrw() : nullptr;
	_cache_table(operator_funcs, _operator_funcs_count, _operator_funcs_ptr);
	_cache_table(setters, _setters_count, _setters_ptr);
	_cache_table(getters, _getters_count, _getters_ptr);
	_cache_table(keyed_setters, _keyed_setters_count, _keyed_setters_ptr);
	_cache_table(keyed_getters, _keyed_getters_count, _keyed_getters_ptr);
	_cache_table(indexed_setters, _indexed_setters_count, _indexed_setters_ptr);
	_cache_table(indexed_getters, _indexed_getters_count, _indexed_getters_ptr);
	_cache_table(builtin_methods, _builtin_methods_count, _builtin_methods_ptr);
	_cache_table(constructors, _constructors_count, _constructors_ptr);
	_cache_table(utilities, _utilities_count, _utilities_ptr);
	_cache_table(script_utilities, _script_utilities_count, _script_utilities_ptr);
	_methods_count = methods.size();
	_methods_ptr = _methods_count ? methods.ptr() : nullptr;
	_lambdas_count = lambdas.size();
	_lambdas_ptr = _lambdas_count ? lambdas.ptr() : nullptr;
}

Variant VXScriptFunction::get_constant(int p_idx) const {
	ERR_FAIL_INDEX_V(p_idx, constants.size(), "<errconst>");
	return constants[p_idx];
}

StringName VXScriptFunction::get_global_name(int p_idx) const {
	ERR_FAIL_INDEX_V(p_idx, global_names.size(), "<errgname>");
	return global_names[p_idx];
}

void VXScriptFunction::debug_get_stack_member_state(int p_line, List<Pair<StringName, int>> *r_stackvars) const {
	if (stack_debug.is_empty()) {
		return;
	}

	struct ScopedVariable {
		int order = 0;
		LocalVector<int> positions;
	};
	HashMap<StringName, ScopedVariable> sdmap;
	int order = 0;

	for (const StackDebug &sd : stack_debug) {
		if (sd.line >= p_line) {
			break;
		}
		if (sd.added) {
			ScopedVariable *variable = sdmap.getptr(sd.identifier);
			if (!variable) {
				ScopedVariable fresh;
				fresh.order = order++;
				fresh.positions.push_back(sd.pos);
				sdmap.insert(sd.identifier, fresh);
			} else {
				variable->positions.push_back(sd.pos);
			}
		} else {
			ERR_CONTINUE(!sdmap.has(sd.identifier));
			ScopedVariable &variable = sdmap[sd.identifier];
			variable.positions.remove_at(variable.positions.size() - 1);
			if (variable.positions.is_empty()) {
				sdmap.erase(sd.identifier);
			}
		}
	}

	struct Entry {
		StringName identifier;
		int order = 0;
		int pos = 0;
		bool operator<(const Entry &p_other) const { return order < p_other.order; }
	};
	LocalVector<Entry> entries;
	for (const KeyValue<StringName, ScopedVariable> &E : sdmap) {
		entries.push_back(Entry{ E.key, E.value.order, E.value.positions[E.value.positions.size() - 1] });
	}
	entries.sort();
	for (const Entry &entry : entries) {
		r_stackvars->push_back(Pair<StringName, int>(entry.identifier, entry.pos));
	}
}

VXScriptFunction::~VXScriptFunction() {
	// Leave the script's table only when the entry is this record: a newer
	// function of the same name (a reload) must stay reachable.
	if (script) {
		VXScriptFunction **entry = script->member_functions.getptr(name);
		if (entry && *entry == this) {
			script->member_functions.erase(name);
			script->reload_epoch++;
		}
	}
	// First to last, reading the table afresh each time.
	while (!lambdas.is_empty()) {
		VXScriptFunction *lambda = lambdas[0];
		lambdas.remove_at(0);
		memdelete(lambda);
	}
	_release_call_cache();
}

