#include "core/string/translation_server.h"

#include "core/config/project_settings.h"

#include "core/error/error_macros.h"
#include "core/io/resource_loader.h"
#include "core/object/class_db.h"
#include "core/os/os.h"
#include "core/string/translation_locale_hooks.h"

namespace {

String hook_standardize_locale(const String &p_locale, bool p_add_defaults) {
	return TranslationServer::parse_locale(p_locale, p_add_defaults).to_string();
}

String hook_get_plural_rules(const String &p_locale) {
	const TranslationServer *server = TranslationServer::get_singleton();
	return server ? server->get_plural_rules(p_locale) : String();
}

// The one place the "internationalization/..." project settings are read.
// There is no project settings object in core yet: each setting answers its
// default until one exists, and then this function reads it with overrides.
// The project's value with feature-tag overrides, or the default while no
// settings exist or the project does not set it.
Variant read_internationalization_setting(const String &p_name, const Variant &p_default) {
	const ProjectSettings *settings = ProjectSettings::get_singleton();
	if (!settings || !settings->has_setting(p_name)) {
		return p_default;
	}
	return settings->get_setting_with_override(p_name);
}

} // namespace

TranslationServer::TranslationServer() {
	singleton = this;
	main_domain.instantiate();
	build_locale_tables();
	// Translations ask the server for standard locale forms and plural rules
	// through these hooks, so the resource layer needs no link to the server.
	TranslationLocaleHooks::standardize_locale = &hook_standardize_locale;
	TranslationLocaleHooks::get_plural_rules = &hook_get_plural_rules;
}

TranslationServer::~TranslationServer() {
	named_domains.clear();
	main_domain.unref();
	if (singleton == this) {
		singleton = nullptr;
		TranslationLocaleHooks::get_plural_rules = nullptr;
	}
}

void TranslationServer::_announce_language_change() {
	language_changes++;
	// Resources loaded through translation remaps reload themselves once the
	// loader keeps remaps; until then only the callback runs.
	if (language_changed_callback) {
		language_changed_callback();
	}
}

void TranslationServer::set_locale(const String &p_locale) {
	ERR_FAIL_COND_MSG(p_locale.is_empty(), "Locale cannot be an empty string.");
	const String locale = standardize_locale(p_locale, false);
	if (locale == current_locale) {
		return;
	}
	current_locale = locale;
	_announce_language_change();
}

String TranslationServer::get_tool_locale() {
	// A snapshot: comparing locales may run script code that changes the set.
	const Vector<Ref<Translation>> translations = main_domain->get_translation_list();
	Ref<Translation> best;
	int best_score = 0;
	for (const Ref<Translation> &t : translations) {
		const String locale = t->get_locale();
		const int score = locale == current_locale ? 10 : compare_locales(current_locale, locale);
		if (score > 0 && score >= best_score) {
			best = t;
			best_score = score;
			if (score == 10) {
				return current_locale;
			}
		}
	}
	return best.is_valid() ? best->get_locale() : fallback_locale;
}

StringName TranslationServer::translate(const StringName &p_message, const StringName &p_context) const {
	return main_domain->translate(p_message, p_context);
}

StringName TranslationServer::translate_plural(const StringName &p_message, const StringName &p_message_plural, int p_n, const StringName &p_context) const {
	return main_domain->translate_plural(p_message, p_message_plural, p_n, p_context);
}

void TranslationServer::add_translation(const Ref<Translation> &p_translation) {
	main_domain->add_translation(p_translation);
}

void TranslationServer::remove_translation(const Ref<Translation> &p_translation) {
	main_domain->remove_translation(p_translation);
}

Ref<Translation> TranslationServer::get_translation_object(const String &p_locale) {
	return main_domain->get_translation_object(p_locale);
}

Array TranslationServer::get_translations() const {
	return main_domain->get_translations();
}

Array TranslationServer::find_translations(const String &p_locale, bool p_exact) const {
	return main_domain->find_translations(p_locale, p_exact);
}

bool TranslationServer::has_translation_for_locale(const String &p_locale, bool p_exact) const {
	return main_domain->has_translation_for_locale(p_locale, p_exact);
}

bool TranslationServer::has_translation(const Ref<Translation> &p_translation) const {
	return main_domain->has_translation(p_translation);
}

void TranslationServer::clear() {
	main_domain->clear();
}

PackedStringArray TranslationServer::get_loaded_locales() const {
	return main_domain->get_loaded_locales();
}

bool TranslationServer::has_domain(const StringName &p_domain) const {
	return p_domain == StringName() || named_domains.has(p_domain);
}

Ref<TranslationDomain> TranslationServer::get_or_add_domain(const StringName &p_domain) {
	if (p_domain == StringName()) {
		return main_domain;
	}
	if (const Ref<TranslationDomain> *found = named_domains.getptr(p_domain)) {
		if (found->is_valid()) {
			return *found;
		}
		ERR_PRINT("Bug (please report): Found invalid translation domain.");
	}
	Ref<TranslationDomain> domain;
	domain.instantiate();
	named_domains[p_domain] = domain;
	return domain;
}

void TranslationServer::remove_domain(const StringName &p_domain) {
	ERR_FAIL_COND_MSG(p_domain == StringName(), "Cannot remove main translation domain.");
	named_domains.erase(p_domain);
}

bool TranslationServer::is_pseudolocalization_enabled() const {
	return main_domain->is_pseudolocalization_enabled();
}

void TranslationServer::set_pseudolocalization_enabled(bool p_enabled) {
	main_domain->set_pseudolocalization_enabled(p_enabled);
	_announce_language_change();
}

StringName TranslationServer::pseudolocalize(const StringName &p_message) const {
	return main_domain->pseudolocalize(p_message);
}

void TranslationServer::reload_pseudolocalization() {
	const String base = "internationalization/pseudolocalization/";
	main_domain->set_pseudolocalization_accents_enabled(read_internationalization_setting(base + "replace_with_accents", true));
	main_domain->set_pseudolocalization_double_vowels_enabled(read_internationalization_setting(base + "double_vowels", false));
	main_domain->set_pseudolocalization_fake_bidi_enabled(read_internationalization_setting(base + "fake_bidi", false));
	main_domain->set_pseudolocalization_override_enabled(read_internationalization_setting(base + "override", false));
	main_domain->set_pseudolocalization_expansion_ratio(float(double(read_internationalization_setting(base + "expansion_ratio", 0.0))));
	main_domain->set_pseudolocalization_prefix(read_internationalization_setting(base + "prefix", "["));
	main_domain->set_pseudolocalization_suffix(read_internationalization_setting(base + "suffix", "]"));
	main_domain->set_pseudolocalization_skip_placeholders_enabled(read_internationalization_setting(base + "skip_placeholders", true));
	_announce_language_change();
}

void TranslationServer::apply_project_settings() {
	const String test_locale = String(read_internationalization_setting("internationalization/locale/test", "")).strip_edges();
	if (!test_locale.is_empty()) {
		set_locale(test_locale);
	} else if (OS::get_singleton()) {
		set_locale(OS::get_singleton()->get_locale());
	}
	fallback_locale = read_internationalization_setting("internationalization/locale/fallback", "en");
	const String base = "internationalization/pseudolocalization/";
	main_domain->set_pseudolocalization_enabled(read_internationalization_setting(base + "use_pseudolocalization", false));
	main_domain->set_pseudolocalization_accents_enabled(read_internationalization_setting(base + "replace_with_accents", true));
	main_domain->set_pseudolocalization_double_vowels_enabled(read_internationalization_setting(base + "double_vowels", false));
	main_domain->set_pseudolocalization_fake_bidi_enabled(read_internationalization_setting(base + "fake_bidi", false));
	main_domain->set_pseudolocalization_override_enabled(read_internationalization_setting(base + "override", false));
	main_domain->set_pseudolocalization_expansion_ratio(float(double(read_internationalization_setting(base + "expansion_ratio", 0.0))));
	main_domain->set_pseudolocalization_prefix(read_internationalization_setting(base + "prefix", "["));
	main_domain->set_pseudolocalization_suffix(read_internationalization_setting(base + "suffix", "]"));
	main_domain->set_pseudolocalization_skip_placeholders_enabled(read_internationalization_setting(base + "skip_placeholders", true));
}

void TranslationServer::load_project_translations(const Ref<TranslationDomain> &p_domain) {
	ERR_FAIL_COND(p_domain.is_null());
	p_domain->clear();
	const Variant paths_value = read_internationalization_setting("internationalization/locale/translations", Variant());
	if (paths_value.get_type() == Variant::NIL) {
		return;
	}
	const PackedStringArray paths = paths_value;
	for (const String &path : paths) {
		const Ref<Translation> translation = ResourceLoader::load(path);
		if (translation.is_valid()) {
			p_domain->add_translation(translation);
		}
	}
}

void TranslationServer::_bind_methods() {
	ClassDB::bind_method("set_locale", &TranslationServer::set_locale);
	ClassDB::bind_method("get_locale", &TranslationServer::get_locale);
	ClassDB::bind_method("get_tool_locale", &TranslationServer::get_tool_locale);
	ClassDB::bind_method("compare_locales", &TranslationServer::compare_locales);
	ClassDB::bind_method("standardize_locale", &TranslationServer::standardize_locale, false);
	ClassDB::bind_method("get_all_languages", &TranslationServer::get_all_languages);
	ClassDB::bind_method("get_language_name", &TranslationServer::get_language_name);
	ClassDB::bind_method("get_all_scripts", &TranslationServer::get_all_scripts);
	ClassDB::bind_method("get_script_name", &TranslationServer::get_script_name);
	ClassDB::bind_method("get_all_countries", &TranslationServer::get_all_countries);
	ClassDB::bind_method("get_country_name", &TranslationServer::get_country_name);
	ClassDB::bind_method("get_locale_name", &TranslationServer::get_locale_name);
	ClassDB::bind_method("get_plural_rules", &TranslationServer::get_plural_rules);
	ClassDB::bind_method("translate", &TranslationServer::translate, StringName());
	ClassDB::bind_method("translate_plural", &TranslationServer::translate_plural, StringName());
	ClassDB::bind_method("add_translation", &TranslationServer::add_translation);
	ClassDB::bind_method("remove_translation", &TranslationServer::remove_translation);
	ClassDB::bind_method("get_translation_object", &TranslationServer::get_translation_object);
	ClassDB::bind_method("get_translations", &TranslationServer::get_translations);
	ClassDB::bind_method("find_translations", &TranslationServer::find_translations);
	ClassDB::bind_method("has_translation_for_locale", &TranslationServer::has_translation_for_locale);
	ClassDB::bind_method("has_translation", &TranslationServer::has_translation);
	ClassDB::bind_method("has_domain", &TranslationServer::has_domain);
	ClassDB::bind_method("get_or_add_domain", &TranslationServer::get_or_add_domain);
	ClassDB::bind_method("remove_domain", &TranslationServer::remove_domain);
	ClassDB::bind_method("clear", &TranslationServer::clear);
	ClassDB::bind_method("get_loaded_locales", &TranslationServer::get_loaded_locales);
	ClassDB::bind_method("format_number", &TranslationServer::format_number);
	ClassDB::bind_method("get_percent_sign", &TranslationServer::get_percent_sign);
	ClassDB::bind_method("parse_number", &TranslationServer::parse_number);
	ClassDB::bind_method("is_pseudolocalization_enabled", &TranslationServer::is_pseudolocalization_enabled);
	ClassDB::bind_method("set_pseudolocalization_enabled", &TranslationServer::set_pseudolocalization_enabled);
	ClassDB::bind_method("reload_pseudolocalization", &TranslationServer::reload_pseudolocalization);
	ClassDB::bind_method("pseudolocalize", &TranslationServer::pseudolocalize);

	ADD_PROPERTY(PropertyInfo(Variant::BOOL, "pseudolocalization_enabled"), "set_pseudolocalization_enabled", "is_pseudolocalization_enabled");

	ClassDB::bind_compatibility_method("standardize_locale", &TranslationServer::_standardize_locale_compat);
}

String runtime_translate(const String &p_text, const String &p_context) {
	const TranslationServer *server = TranslationServer::get_singleton();
	if (!server) {
		return p_text;
	}
	return String(server->translate(StringName(p_text), StringName(p_context)));
}

String runtime_translate_plural(const String &p_text, const String &p_text_plural, int p_n, const String &p_context) {
	const TranslationServer *server = TranslationServer::get_singleton();
	if (!server) {
		return p_n == 1 ? p_text : p_text_plural;
	}
	return String(server->translate_plural(StringName(p_text), StringName(p_text_plural), p_n, StringName(p_context)));
}
