#include "core/object/script_language.h"

#include "core/object/class_db.h"
#include "core/object/script_backtrace.h"
#include "core/os/thread.h"
#include "core/templates/sort_array.h"

ScriptLanguage *ScriptServer::_languages[MAX_LANGUAGES] = {};
int ScriptServer::_language_count = 0;
bool ScriptServer::languages_ready = false;
Mutex ScriptServer::languages_mutex;
thread_local bool ScriptServer::thread_entered = false;
bool ScriptServer::scripting_enabled = true;
bool ScriptServer::reload_scripts_on_save = false;
std::atomic<bool> ScriptServer::program_exiting{ false };

Array CodeCompletionOption::get_option_characteristics(const String &p_base) {
	if (!matches_dirty) {
		return charac;
	}
	clear_characteristics();
	if (p_base.is_empty() || matches.is_empty()) {
		// Without matched runs there is nothing to rank by but the location.
		matches_dirty = false;
		charac.push_back(location);
		return charac;
	}
	charac.push_back(matches.size());
	charac.push_back(matches[0].first == 0 ? 0 : 1);
	// Compare the matched characters of the display text with the typed
	// text in order, stopping when either runs out.
	int mismatches = 0;
	int typed = 0;
	const int display_length = display.length();
	const int base_length = p_base.length();
	for (int m = 0; m < matches.size() && typed < base_length; m++) {
		const Pair<int, int> &run = matches[m];
		for (int i = run.first; i < run.first + run.second && typed < base_length; i++) {
			if (i < 0 || i >= display_length) {
				break;
			}
			if (display[i] != p_base[typed]) {
				mismatches++;
			}
			typed++;
		}
	}
	charac.push_back(mismatches);
	charac.push_back(location);
	charac.push_back(matches[0].first);
	matches_dirty = false;
	return charac;
}

Array CodeCompletionOption::get_option_cached_characteristics() const {
	if (matches_dirty) {
		WARN_PRINT("Characteristics are not up to date.");
	}
	return charac;
}

void CodeCompletionOption::clear_characteristics() {
	charac = Array();
	charac.set_typed(Variant::INT, StringName(), Variant());
}

void ScriptLanguage::list_core_type_names(List<String> *p_core_type_names) {
	static const char *const names[] = {
		"String", "Vector2", "Vector2i", "Rect2", "Rect2i", "Vector3", "Vector3i", "Transform2D", "Vector4", "Vector4i",
		"Plane", "Quaternion", "AABB", "Basis", "Transform3D", "Projection", "Color", "StringName", "NodePath", "RID",
		"Callable", "Signal", "Dictionary", "Array", "PackedByteArray", "PackedInt32Array", "PackedInt64Array",
		"PackedFloat32Array", "PackedFloat64Array", "PackedStringArray", "PackedVector2Array", "PackedVector3Array",
		"PackedColorArray", "PackedVector4Array"
	};
	for (const char *name : names) {
		p_core_type_names->push_back(name);
	}
}

void ScriptLanguage::_bind_methods() {
	BIND_ENUM_CONSTANT(ScriptNameCasing, SCRIPT_NAME_CASING_AUTO);
	BIND_ENUM_CONSTANT(ScriptNameCasing, SCRIPT_NAME_CASING_PASCAL_CASE);
	BIND_ENUM_CONSTANT(ScriptNameCasing, SCRIPT_NAME_CASING_SNAKE_CASE);
	BIND_ENUM_CONSTANT(ScriptNameCasing, SCRIPT_NAME_CASING_KEBAB_CASE);
	BIND_ENUM_CONSTANT(ScriptNameCasing, SCRIPT_NAME_CASING_CAMEL_CASE);
}

Error ScriptServer::register_language(ScriptLanguage *p_language) {
	MutexLock lock(languages_mutex);
	ERR_FAIL_NULL_V(p_language, ERR_INVALID_PARAMETER);
	ERR_FAIL_COND_V_MSG(_language_count >= MAX_LANGUAGES, ERR_UNAVAILABLE, "Script languages limit has been reach, cannot register more.");
	for (int i = 0; i < _language_count; i++) {
		const ScriptLanguage *other_language = _languages[i];
		ERR_FAIL_COND_V_MSG(other_language->get_extension() == p_language->get_extension(), ERR_ALREADY_EXISTS, "A script language with extension '" + p_language->get_extension() + "' is already registered.");
		ERR_FAIL_COND_V_MSG(other_language->get_name() == p_language->get_name(), ERR_ALREADY_EXISTS, "A script language with name '" + p_language->get_name() + "' is already registered.");
		ERR_FAIL_COND_V_MSG(other_language->get_type() == p_language->get_type(), ERR_ALREADY_EXISTS, "A script language with type '" + p_language->get_type() + "' is already registered.");
	}
	_languages[_language_count++] = p_language;
	// Engine threads bracket their work with the languages from now on.
	Thread::script_thread_enter = &ScriptServer::thread_enter;
	Thread::script_thread_exit = &ScriptServer::thread_exit;
	if (languages_ready) {
		p_language->init();
	}
	return OK;
}

Error ScriptServer::unregister_language(const ScriptLanguage *p_language) {
	MutexLock lock(languages_mutex);
	for (int i = 0; i < _language_count; i++) {
		if (_languages[i] == p_language) {
			_language_count--;
			if (i < _language_count) {
				SWAP(_languages[i], _languages[_language_count]);
			}
			_languages[_language_count] = nullptr;
			return OK;
		}
	}
	return ERR_DOES_NOT_EXIST;
}

ScriptLanguage *ScriptServer::get_language(int p_idx) {
	MutexLock lock(languages_mutex);
	ERR_FAIL_INDEX_V(p_idx, _language_count, nullptr);
	return _languages[p_idx];
}

ScriptLanguage *ScriptServer::get_language_for_extension(const String &p_extension) {
	MutexLock lock(languages_mutex);
	for (int i = 0; i < _language_count; i++) {
		if (_languages[i] != nullptr && _languages[i]->get_extension() == p_extension) {
			return _languages[i];
		}
	}
	return nullptr;
}

bool ScriptServer::are_languages_initialized() {
	MutexLock lock(languages_mutex);
	return languages_ready;
}

// The distinct languages in table order, taken under the lock so that their
// init and finish can run without it.
static LocalVector<ScriptLanguage *> snapshot_languages(ScriptLanguage *const *p_languages, int p_count) {
	LocalVector<ScriptLanguage *> result;
	for (int i = 0; i < p_count; i++) {
		ScriptLanguage *language = p_languages[i];
		if (language != nullptr && result.find(language) == -1) {
			result.push_back(language);
		}
	}
	return result;
}

void ScriptServer::init_languages() {
	global_classes_clear();
	LocalVector<ScriptLanguage *> languages;
	{
		MutexLock lock(languages_mutex);
		languages = snapshot_languages(_languages, _language_count);
	}
	for (ScriptLanguage *language : languages) {
		language->init();
	}
	MutexLock lock(languages_mutex);
	languages_ready = true;
}

void ScriptServer::finish_languages() {
	LocalVector<ScriptLanguage *> languages;
	{
		MutexLock lock(languages_mutex);
		languages = snapshot_languages(_languages, _language_count);
	}
	for (ScriptLanguage *language : languages) {
		language->finish();
	}
	{
		MutexLock lock(languages_mutex);
		languages_ready = false;
	}
	global_classes_clear();
}

void ScriptServer::thread_enter() {
	if (thread_entered) {
		return;
	}
	MutexLock lock(languages_mutex);
	if (!languages_ready) {
		return;
	}
	for (int i = 0; i < _language_count; i++) {
		_languages[i]->thread_enter();
	}
	thread_entered = true;
}

void ScriptServer::thread_exit() {
	if (!thread_entered) {
		return;
	}
	MutexLock lock(languages_mutex);
	if (!languages_ready) {
		return;
	}
	for (int i = 0; i < _language_count; i++) {
		_languages[i]->thread_exit();
	}
	thread_entered = false;
}

Vector<Ref<ScriptBacktrace>> ScriptServer::capture_script_backtraces(bool p_include_variables) {
	Vector<Ref<ScriptBacktrace>> result;
	if (program_exiting) {
		return result;
	}
	MutexLock lock(languages_mutex);
	if (!languages_ready) {
		return result;
	}
	result.resize(_language_count);
	for (int i = 0; i < _language_count; i++) {
		result.write[i] = Ref<ScriptBacktrace>(memnew(ScriptBacktrace(_languages[i], p_include_variables)));
	}
	return result;
}
