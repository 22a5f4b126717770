#pragma once

// An independently configured group of translations: each request is served
// by the translation whose locale fits the domain's locale best, retried with
// the server's fallback locale, and optionally pseudolocalized (accented,
// expanded, masked or wrapped right to left) to test layouts.

#include "core/object/ref_counted.h"
#include "core/string/translation.h"
#include "core/templates/vector.h"
#include "core/variant/array.h"

class TranslationDomain : public RefCounted {
	VXCLASS(TranslationDomain, RefCounted);

	struct PseudolocalizationOptions {
		bool enabled = false;
		bool accents = true;
		bool double_vowels = false;
		bool fake_bidi = false;
		bool override = false;
		bool skip_placeholders = true;
		float expansion_ratio = 0.0f;
		String prefix = "[";
		String suffix = "]";
	};

	bool enabled = true;
	String locale_override;
	// Insertion order; erasing moves the last translation into the gap, the
	// order every scan and tie-break follows.
	Vector<Ref<Translation>> translations;
	PseudolocalizationOptions pseudo;

	String _locale_in_effect() const;
	StringName _best_match(const String &p_locale, const StringName &p_message, const StringName &p_plural, int p_n, const StringName &p_context, bool p_plural_form) const;
	int _find(const Ref<Translation> &p_translation) const;
	bool _is_placeholder(const String &p_text, int p_pos) const;
	String _double_vowels(const String &p_text) const;
	String _replace_with_accents(const String &p_text) const;
	String _wrap_with_fakebidi(const String &p_text) const;
	String _override_with_asterisks(const String &p_text) const;

protected:
	static void _bind_methods();

public:
	Ref<Translation> get_translation_object(const String &p_locale) const;
	void add_translation(const Ref<Translation> &p_translation);
	void remove_translation(const Ref<Translation> &p_translation);
	void clear();
	Array get_translations() const;
	const Vector<Ref<Translation>> &get_translation_list() const { return translations; }
	bool has_translation_for_locale(const String &p_locale, bool p_exact) const;
	bool has_translation(const Ref<Translation> &p_translation) const;
	Array find_translations(const String &p_locale, bool p_exact) const;
	PackedStringArray get_loaded_locales() const;

	StringName translate(const StringName &p_message, const StringName &p_context = StringName()) const;
	StringName translate_plural(const StringName &p_message, const StringName &p_message_plural, int p_n, const StringName &p_context = StringName()) const;

	String get_locale_override() const { return locale_override; }
	void set_locale_override(const String &p_locale);
	bool is_enabled() const { return enabled; }
	void set_enabled(bool p_enabled) { enabled = p_enabled; }

	bool is_pseudolocalization_enabled() const { return pseudo.enabled; }
	void set_pseudolocalization_enabled(bool p_enabled) { pseudo.enabled = p_enabled; }
	bool is_pseudolocalization_accents_enabled() const { return pseudo.accents; }
	void set_pseudolocalization_accents_enabled(bool p_enabled) { pseudo.accents = p_enabled; }
	bool is_pseudolocalization_double_vowels_enabled() const { return pseudo.double_vowels; }
	void set_pseudolocalization_double_vowels_enabled(bool p_enabled) { pseudo.double_vowels = p_enabled; }
	bool is_pseudolocalization_fake_bidi_enabled() const { return pseudo.fake_bidi; }
	void set_pseudolocalization_fake_bidi_enabled(bool p_enabled) { pseudo.fake_bidi = p_enabled; }
	bool is_pseudolocalization_override_enabled() const { return pseudo.override; }
	void set_pseudolocalization_override_enabled(bool p_enabled) { pseudo.override = p_enabled; }
	bool is_pseudolocalization_skip_placeholders_enabled() const { return pseudo.skip_placeholders; }
	void set_pseudolocalization_skip_placeholders_enabled(bool p_enabled) { pseudo.skip_placeholders = p_enabled; }
	float get_pseudolocalization_expansion_ratio() const { return pseudo.expansion_ratio; }
	void set_pseudolocalization_expansion_ratio(float p_ratio) { pseudo.expansion_ratio = p_ratio; }
	String get_pseudolocalization_prefix() const { return pseudo.prefix; }
	void set_pseudolocalization_prefix(const String &p_prefix) { pseudo.prefix = p_prefix; }
	String get_pseudolocalization_suffix() const { return pseudo.suffix; }
	void set_pseudolocalization_suffix(const String &p_suffix) { pseudo.suffix = p_suffix; }

	StringName pseudolocalize(const StringName &p_message) const;

	TranslationDomain() = default;
	~TranslationDomain() override = default;
};
