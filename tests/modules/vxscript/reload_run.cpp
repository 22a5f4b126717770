#include "reload_run.h"

#include "analysis_dump.h"
#include "script_cases.h"
#include "test_support/error_capture.h"

#include "core/io/file_access.h"
#include "core/object/ref_counted.h"
#include "core/variant/array.h"
#include "modules/vxscript/vxscript.h"
#include "modules/vxscript/vxscript_language.h"
#include "modules/vxscript/vxscript_utility_functions.h"

#include <gtest/gtest.h>

namespace {

std::string line_of(const Variant &p_value) {
	return string_to_utf8(Variant::get_type_name(p_value.get_type()) + " " + p_value.stringify()) + "\n";
}

std::string reported(const CapturedError &p_error) {
	return p_error.message.empty() ? p_error.error : p_error.message;
}

} // namespace

TestLanguageScope::TestLanguageScope() {
	setup_analyzer_environment();
	if (VXScriptLanguage::get_singleton() == nullptr) {
		made = memnew(VXScriptLanguage);
	}
}

TestLanguageScope::~TestLanguageScope() {
	if (made) {
		memdelete(made);
	}
}

std::string reload_and_run(const String &p_source) {
	return reload_and_run_at_path(p_source, String());
}

std::string reload_and_run_at_path(const String &p_source, const String &p_path) {
	TestLanguageScope language;
	VXScriptUtilityFunctions::register_functions();
	std::string out;
	{
		Ref<VXScript> script;
		script.instantiate();
		if (!p_path.is_empty()) {
			script->set_path(p_path);
		}
		script->set_source_code(p_source);
		ErrorCapture capture;
		const Error err = script->reload();
		if (err != OK) {
			out += "reload error " + std::to_string(int(err)) + "\n";
			for (const CapturedError &e : capture.errors) {
				out += reported(e) + "\n";
			}
			VXScriptUtilityFunctions::unregister_functions();
			return out;
		}
		for (const CapturedError &e : capture.errors) {
			out += "reload report: " + reported(e) + "\n";
		}
		capture.clear();

		Ref<RefCounted> owner;
		owner.instantiate();
		owner->set_script(script);
		if (owner->get_script_instance() == nullptr) {
			out += "no instance\n";
		} else {
			Callable::CallError call_error;
			const Variant result = owner->callp(StringName("run"), nullptr, 0, call_error);
			if (call_error.error != Callable::CallError::CALL_OK) {
				out += "call error " + std::to_string(int(call_error.error)) + "\n";
			}
			if (result.get_type() == Variant::ARRAY) {
				const Array values = result;
				for (int i = 0; i < values.size(); i++) {
					out += line_of(values[i]);
				}
			} else {
				out += line_of(result);
			}
		}
		for (const CapturedError &e : capture.errors) {
			out += "runtime error: " + reported(e) + "\n";
		}
		owner->set_script(Variant());
	}
	VXScriptUtilityFunctions::unregister_functions();
	return out;
}

String write_script_file(const String &p_folder, const String &p_name, const String &p_text) {
	const String path = p_folder.path_join(p_name);
	Ref<FileAccess> f = FileAccess::open(path, FileAccess::WRITE);
	EXPECT_TRUE(f.is_valid()) << "cannot write a test script";
	if (f.is_valid()) {
		f->store_string(p_text);
	}
	return path;
}
