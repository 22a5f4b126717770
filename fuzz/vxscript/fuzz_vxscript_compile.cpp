// Whole scripts compiled under arbitrary text: reload must end with a valid
// class or a reported error, never crash or hang, and a class that compiled
// must keep its table invariants (member slots dense and inside the member
// array, static slots inside the static array, inner classes pointing back)
// with every function record consistent. Static initializers are not run:
// scripting is off, as in the editor, so no script code executes.

#include "core/core_constants.h"
#include "core/object/class_db.h"
#include "core/object/ref_counted.h"
#include "core/object/script_language.h"
#include "core/os/thread.h"
#include "core/string/string_name.h"
#include "core/variant/variant.h"
#include "fuzz/fuzz_support.h"
#include "modules/vxscript/register_types.h"
#include "modules/vxscript/vxscript.h"
#include "modules/vxscript/vxscript_language.h"
#include "modules/vxscript/vxscript_utility_functions.h"

#include <cstddef>
#include <cstdint>
#include <thread>

namespace {

void setup_compile_environment() {
	fuzz_setup_variant();
	static bool ready = false;
	if (ready) {
		return;
	}
	ready = true;
	if (!ClassDB::class_exists(StringName("VXScript"))) {
		// Classes bind on the main thread; a helper is main for the moment.
		std::thread helper([] {
			Thread::make_main_thread();
			if (!ClassDB::class_exists(StringName("RefCounted"))) {
				ClassDB::register_class<Object>();
				ClassDB::register_class<RefCounted>();
			}
			register_vxscript_runtime_types();
			Thread::release_main_thread();
		});
		helper.join();
	}
	if (CoreConstants::get_global_constant_count() == 0) {
		CoreConstants::register_global_constants();
	}
	if (VXScriptLanguage::get_singleton() == nullptr) {
		memnew(VXScriptLanguage); // Lives for the process.
	}
	// The language's own functions: the analyzer runs the constant ones on
	// constant arguments while it checks a script.
	if (!VXScriptUtilityFunctions::function_exists(StringName("len"))) {
		VXScriptUtilityFunctions::register_functions();
	}
	ScriptServer::set_scripting_enabled(false);
}

void check_class(const VXScript *p_script, int p_depth) {
	fuzz_require(p_depth < 512);
	fuzz_require(p_script->_validate());
	for (const KeyValue<StringName, VXScriptFunction *> &E : p_script->get_member_functions()) {
		fuzz_require(E.value != nullptr && E.value->_validate());
	}
	for (const KeyValue<StringName, Ref<VXScript>> &E : p_script->get_subclasses()) {
		check_class(E.value.ptr(), p_depth + 1);
	}
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *p_data, size_t p_size) {
	setup_compile_environment();
	String text;
	text.parse_utf8(reinterpret_cast<const char *>(p_data), int(p_size));

	Ref<VXScript> script;
	script.instantiate();
	script->set_source_code(text);
	const Error err = script->reload();
	fuzz_require((err == OK) == script->is_valid());
	if (err == OK) {
		check_class(script.ptr(), 0);
	}
	// The same object again, keeping state: a recompile over the first
	// result must hold the same invariants.
	const Error again = script->reload(true);
	fuzz_require(again == err);
	if (again == OK) {
		check_class(script.ptr(), 0);
	}
	return 0;
}
