#pragma once

// The one process-wide translator: the current and fallback locale, the main
// translation domain and named domains, and the engine's locale queries
// (standard forms, comparison scores, English names, plural rules, localised
// digits, scripts of languages). The locale tables are class-level and built
// by every construction; after that they are only read.

#include "core/object/object.h"
#include "core/os/mutex.h"
#include "core/string/runtime_translate.h"
#include "core/string/translation_domain.h"
#include "core/templates/hash_map.h"
#include "core/templates/hash_set.h"
#include "core/templates/vector.h"
#include "core/variant/array.h"

class TranslationServer : public Object {
	VXCLASS(TranslationServer, Object);

public:
	struct LocaleParts {
		String language;
		String script;
		String country;
		String variant;

		String to_string() const;
	};

	struct LocaleScriptDefault {
		String name;
		String script;
		String default_country;
		HashSet<String> supported_countries;
	};

	struct NumberSystem {
		char32_t digits[11] = {}; // Zero to nine, then the decimal separator.
		String percent_sign;
		String exponent_lower;
		String exponent_upper;
	};

private:
	static inline TranslationServer *singleton = nullptr;

	String current_locale = "en";
	String fallback_locale;
	Ref<TranslationDomain> main_domain;
	HashMap<StringName, Ref<TranslationDomain>> named_domains;
	// Lookups on worker threads (a script calling tr()) write this memo, so it
	// has a lock of its own.
	mutable HashMap<String, int> locale_compare_cache;
	mutable Mutex locale_compare_cache_mutex;
	int language_changes = 0;

	static inline HashMap<String, String> language_names;
	static inline HashMap<String, String> script_names;
	static inline HashMap<String, String> country_names;
	static inline HashMap<String, String> language_renames;
	static inline HashMap<String, String> country_renames;
	static inline HashMap<String, String> variant_languages;
	static inline Vector<LocaleScriptDefault> locale_script_defaults;
	static inline HashMap<String, String> plural_rule_table;
	static inline HashMap<String, int> number_systems;
	static inline HashMap<String, HashSet<String>> language_scripts;
	static Vector<NumberSystem> number_system_rows;

	void _announce_language_change();
	static PackedStringArray _keys(const HashMap<String, String> &p_map);
	static int _score_locales(const LocaleParts &p_a, const LocaleParts &p_b);

	// The one-argument form older callers were bound against.
	String _standardize_locale_compat(const String &p_locale) const { return standardize_locale(p_locale, false); }

protected:
	static void _bind_methods();

public:
	// Called after each change of the program's language (the scene layer
	// passes it on as a notification to the main loop); may be null.
	static inline void (*language_changed_callback)() = nullptr;

	static TranslationServer *get_singleton() { return singleton; }
	static void build_locale_tables();

	void set_locale(const String &p_locale);
	String get_locale() const { return current_locale; }
	String get_fallback_locale() const { return fallback_locale; }
	String get_tool_locale();
	int get_language_change_count() const { return language_changes; }

	static LocaleParts parse_locale(const String &p_locale, bool p_add_defaults);
	String standardize_locale(const String &p_locale, bool p_add_defaults = false) const;
	int compare_locales(const String &p_locale_a, const String &p_locale_b) const;
	PackedStringArray get_all_languages() const;
	String get_language_name(const String &p_language) const;
	PackedStringArray get_all_scripts() const;
	String get_script_name(const String &p_script) const;
	PackedStringArray get_all_countries() const;
	String get_country_name(const String &p_country) const;
	String get_locale_name(const String &p_locale) const;

	String get_plural_rules(const String &p_locale) const;
	String format_number(const String &p_string, const String &p_locale) const;
	String parse_number(const String &p_string, const String &p_locale) const;
	String get_percent_sign(const String &p_locale) const;
	bool locale_supports_script(const String &p_locale, const String &p_script) const;

	StringName translate(const StringName &p_message, const StringName &p_context = StringName()) const;
	StringName translate_plural(const StringName &p_message, const StringName &p_message_plural, int p_n, const StringName &p_context = StringName()) const;
	void add_translation(const Ref<Translation> &p_translation);
	void remove_translation(const Ref<Translation> &p_translation);
	Ref<Translation> get_translation_object(const String &p_locale);
	Array get_translations() const;
	Array find_translations(const String &p_locale, bool p_exact) const;
	bool has_translation_for_locale(const String &p_locale, bool p_exact) const;
	bool has_translation(const Ref<Translation> &p_translation) const;
	void clear();
	PackedStringArray get_loaded_locales() const;

	bool has_domain(const StringName &p_domain) const;
	Ref<TranslationDomain> get_or_add_domain(const StringName &p_domain);
	void remove_domain(const StringName &p_domain);
	Ref<TranslationDomain> get_main_domain() const { return main_domain; }

	bool is_pseudolocalization_enabled() const;
	void set_pseudolocalization_enabled(bool p_enabled);
	void reload_pseudolocalization();
	StringName pseudolocalize(const StringName &p_message) const;

	void apply_project_settings();
	void load_project_translations(const Ref<TranslationDomain> &p_domain);

	TranslationServer();
	~TranslationServer() override;
};
