// Setting definitions: the one way every subsystem declares a setting with
// its default and flags, and the core settings the constructor defines.

#include "core/config/project_settings.h"

#include "core/io/compression.h"
#include "core/math/vector2i.h"
#include "core/variant/dictionary.h"

// The accessibility bridge driver's registered name, offered with "dummy".
#define ACCESSIBILITY_DRIVER_NAME "bridge"
#define ENGINE_ISSUE_TRACKER_URL "https://vexlo.dev/issues"

Variant define_global_setting(const String &p_name, const Variant &p_default, bool p_restart_if_changed, bool p_ignore_value_in_docs, bool p_basic, bool p_internal) {
	ProjectSettings *ps = ProjectSettings::get_singleton();
	if (!ps->has_setting(p_name)) {
		ps->set(StringName(p_name), p_default);
	}
	const Variant value = ps->get_setting_with_override(p_name);
	// The last definition of a name wins for the initial value and flags;
	// the built-in order is handed out once.
	ps->set_initial_value(p_name, p_default);
	ps->set_builtin_order(p_name);
	ps->set_as_basic(p_name, p_basic);
	ps->set_restart_if_changed(p_name, p_restart_if_changed);
	ps->set_ignore_value_in_docs(p_name, p_ignore_value_in_docs);
	ps->set_as_internal(p_name, p_internal);
	return value;
}

Variant define_global_setting_with_hint(const PropertyInfo &p_info, const Variant &p_default, bool p_restart_if_changed, bool p_ignore_value_in_docs, bool p_basic, bool p_internal) {
	const Variant value = define_global_setting(p_info.name, p_default, p_restart_if_changed, p_ignore_value_in_docs, p_basic, p_internal);
	ProjectSettings::get_singleton()->set_custom_property_info(p_info);
	return value;
}

ProjectSettings::ProjectSettings() {
	CRASH_COND_MSG(singleton != nullptr, "Instantiating a new ProjectSettings singleton is not supported.");
	singleton = this;

	enum : uint32_t {
		F0 = 0,
		FB = 1,
		FR = 2,
		FI = 4,
	};
	constexpr Variant::Type DEFAULT_TYPE = Variant::NIL;
	constexpr uint32_t NONE = PROPERTY_HINT_NONE;

	// One definition per row, with its property information when the row
	// has one; NO_INFO rows pass their hint through unused.
#define INFO true
#define NO_INFO false
#define CORE_SETTING(m_key, m_default, m_flags, m_info, m_hint, m_hint_string, m_type)                                                      \
	{                                                                                                                                        \
		const Variant def = Variant(m_default);                                                                                              \
		define_global_setting(m_key, def, (m_flags) & FR, false, (m_flags) & FB, (m_flags) & FI);                                           \
		if (m_info) {                                                                                                                        \
			set_custom_property_info(PropertyInfo((m_type) == DEFAULT_TYPE ? def.get_type() : Variant::Type(m_type), m_key, m_hint, m_hint_string)); \
		}                                                                                                                                    \
	}
	// Defined later by start-up: the information is written directly.
#define CORE_INFO_ONLY(m_key, m_type, m_hint, m_hint_string) \
	custom_property_info[StringName(m_key)] = PropertyInfo(m_type, m_key, m_hint, m_hint_string);

#include "core/config/project_settings_core.inc"

	CORE_SETTINGS_TABLE_A
	(void)NONE;

	if (builtin_input_actions) {
		// Tagged names ("ui_x.macos") become overrides of the plain action.
		for (const KeyValue<String, Array> &action : builtin_input_actions()) {
			Dictionary entry;
			entry["deadzone"] = 0.5;
			entry["events"] = action.value;
			const String name = "input/" + action.key;
			define_global_setting(name, entry);
			input_presets.push_back(name);
		}
	}

	CORE_SETTINGS_TABLE_B

#undef CORE_SETTING
#undef CORE_INFO_ONLY
#undef INFO
#undef NO_INFO

	add_hidden_prefix("input/");
}

ProjectSettings::~ProjectSettings() {
	if (singleton == this) {
		singleton = nullptr;
	}
}
