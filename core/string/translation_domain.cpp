#include "core/string/translation_domain.h"

#include "core/error/error_macros.h"
#include "core/object/class_db.h"
#include "core/string/translation_server.h"

namespace {

// Replacement of each ASCII letter, A-Z then a-z; a second code point is a
// combining accent on the base letter.
const char32_t ACCENTS[52][2] = {
	{ 0x00C5, 0 }, { 0x00DF, 0 }, { 0x00C7, 0 }, { 0x00D0, 0 }, { 0x00C9, 0 }, { 0x0046, 0x0301 }, { 0x011C, 0 },
	{ 0x0124, 0 }, { 0x0128, 0 }, { 0x0134, 0 }, { 0x0138, 0 }, { 0x0141, 0 }, { 0x1E3E, 0 }, { 0x0439, 0 },
	{ 0x00D6, 0 }, { 0x1E54, 0 }, { 0x0051, 0x0301 }, { 0x0158, 0 }, { 0x015C, 0 }, { 0x0166, 0 }, { 0x0168, 0 },
	{ 0x1E7C, 0 }, { 0x0174, 0 }, { 0x0058, 0x0301 }, { 0x0178, 0 }, { 0x017D, 0 },
	{ 0x00E1, 0 }, { 0x1E05, 0 }, { 0x0107, 0 }, { 0x0064, 0x0301 }, { 0x00E9, 0 }, { 0x0066, 0x0301 }, { 0x01F5, 0 },
	{ 0x0068, 0x0300 }, { 0x00ED, 0 }, { 0x01F0, 0 }, { 0x1E31, 0 }, { 0x0142, 0 }, { 0x006D, 0x0300 }, { 0x1F75, 0 },
	{ 0x00F4, 0 }, { 0x1E55, 0 }, { 0x0071, 0x0301 }, { 0x0155, 0 }, { 0x0161, 0 }, { 0x0167, 0 }, { 0x00FC, 0 },
	{ 0x1E7D, 0 }, { 0x0175, 0 }, { 0x0078, 0x0301 }, { 0x00FD, 0 }, { 0x017A, 0 },
};

bool is_vowel(char32_t p_char) {
	switch (p_char) {
		case 'a': case 'e': case 'i': case 'o': case 'u':
		case 'A': case 'E': case 'I': case 'O': case 'U':
			return true;
		default:
			return false;
	}
}

} // namespace

String TranslationDomain::_locale_in_effect() const {
	if (!locale_override.is_empty()) {
		return locale_override;
	}
	const TranslationServer *server = TranslationServer::get_singleton();
	return server ? server->get_locale() : String("en");
}

int TranslationDomain::_find(const Ref<Translation> &p_translation) const {
	for (int i = 0; i < translations.size(); i++) {
		if (translations[i] == p_translation) {
			return i;
		}
	}
	return -1;
}

StringName TranslationDomain::_best_match(const String &p_locale, const StringName &p_message, const StringName &p_plural, int p_n, const StringName &p_context, bool p_plural_form) const {
	const TranslationServer *server = TranslationServer::get_singleton();
	StringName result;
	int best = 0;
	for (const Ref<Translation> &t : translations) {
		const int score = server ? server->compare_locales(p_locale, t->get_locale()) : (p_locale == t->get_locale() ? 10 : 0);
		if (score <= 0 || score < best) {
			continue;
		}
		const StringName answer = p_plural_form ? t->get_plural_message(p_message, p_plural, p_n, p_context) : t->get_message(p_message, p_context);
		if (answer == StringName()) {
			continue;
		}
		result = answer;
		if (score == 10) {
			break;
		}
		best = score;
	}
	return result;
}

Ref<Translation> TranslationDomain::get_translation_object(const String &p_locale) const {
	const TranslationServer *server = TranslationServer::get_singleton();
	Ref<Translation> result;
	int best = 0;
	for (const Ref<Translation> &t : translations) {
		const int score = server ? server->compare_locales(p_locale, t->get_locale()) : (p_locale == t->get_locale() ? 10 : 0);
		if (score > 0 && score >= best) {
			result = t;
			best = score;
			if (score == 10) {
				break;
			}
		}
	}
	return result;
}

void TranslationDomain::add_translation(const Ref<Translation> &p_translation) {
	ERR_FAIL_COND_MSG(p_translation.is_null(), "Invalid translation provided.");
	if (_find(p_translation) < 0) {
		translations.push_back(p_translation);
	}
}

void TranslationDomain::remove_translation(const Ref<Translation> &p_translation) {
	const int index = _find(p_translation);
	if (index < 0) {
		return;
	}
	const int last = translations.size() - 1;
	if (index != last) {
		translations.write[index] = translations[last];
	}
	translations.remove_at(last);
}

void TranslationDomain::clear() {
	translations.clear();
}

Array TranslationDomain::get_translations() const {
	Array result;
	for (const Ref<Translation> &t : translations) {
		result.push_back(t);
	}
	return result;
}

bool TranslationDomain::has_translation_for_locale(const String &p_locale, bool p_exact) const {
	const TranslationServer *server = TranslationServer::get_singleton();
	for (const Ref<Translation> &t : translations) {
		if (p_exact ? t->get_locale() == p_locale : (server && server->compare_locales(p_locale, t->get_locale()) > 0)) {
			return true;
		}
	}
	return false;
}

bool TranslationDomain::has_translation(const Ref<Translation> &p_translation) const {
	return _find(p_translation) >= 0;
}

Array TranslationDomain::find_translations(const String &p_locale, bool p_exact) const {
	const TranslationServer *server = TranslationServer::get_singleton();
	Array result;
	for (const Ref<Translation> &t : translations) {
		if (p_exact ? t->get_locale() == p_locale : (server && server->compare_locales(p_locale, t->get_locale()) > 0)) {
			result.push_back(t);
		}
	}
	return result;
}

PackedStringArray TranslationDomain::get_loaded_locales() const {
	PackedStringArray result;
	for (const Ref<Translation> &t : translations) {
		const String locale = t->get_locale();
		if (result.find(locale) < 0) {
			result.push_back(locale);
		}
	}
	return result;
}

StringName TranslationDomain::translate(const StringName &p_message, const StringName &p_context) const {
	if (!enabled) {
		return p_message;
	}
	StringName result = _best_match(_locale_in_effect(), p_message, StringName(), 0, p_context, false);
	const TranslationServer *server = TranslationServer::get_singleton();
	const String fallback = server ? server->get_fallback_locale() : String();
	if (result == StringName() && fallback.length() >= 2) {
		result = _best_match(fallback, p_message, StringName(), 0, p_context, false);
	}
	if (result == StringName()) {
		result = p_message;
	}
	return pseudo.enabled ? pseudolocalize(result) : result;
}

StringName TranslationDomain::translate_plural(const StringName &p_message, const StringName &p_message_plural, int p_n, const StringName &p_context) const {
	if (enabled) {
		StringName result = _best_match(_locale_in_effect(), p_message, p_message_plural, p_n, p_context, true);
		const TranslationServer *server = TranslationServer::get_singleton();
		const String fallback = server ? server->get_fallback_locale() : String();
		if (result == StringName() && fallback.length() >= 2) {
			result = _best_match(fallback, p_message, p_message_plural, p_n, p_context, true);
		}
		if (result != StringName()) {
			return result;
		}
	}
	return p_n == 1 ? p_message : p_message_plural;
}

void TranslationDomain::set_locale_override(const String &p_locale) {
	const TranslationServer *server = TranslationServer::get_singleton();
	locale_override = (p_locale.is_empty() || !server) ? p_locale : server->standardize_locale(p_locale, false);
}

bool TranslationDomain::_is_placeholder(const String &p_text, int p_pos) const {
	if (p_pos >= p_text.length() - 1 || p_text[p_pos] != '%') {
		return false;
	}
	switch (p_text[p_pos + 1]) {
		case 's': case 'c': case 'd': case 'o': case 'x': case 'X': case 'f':
			return true;
		default:
			return false;
	}
}

String TranslationDomain::_override_with_asterisks(const String &p_text) const {
	String result;
	for (int i = 0; i < p_text.length(); i++) {
		if (pseudo.skip_placeholders && _is_placeholder(p_text, i)) {
			result += p_text[i];
			result += p_text[i + 1];
			i++;
			continue;
		}
		result += '*';
	}
	return result;
}

String TranslationDomain::_double_vowels(const String &p_text) const {
	String result;
	for (int i = 0; i < p_text.length(); i++) {
		if (pseudo.skip_placeholders && _is_placeholder(p_text, i)) {
			result += p_text[i];
			result += p_text[i + 1];
			i++;
			continue;
		}
		result += p_text[i];
		if (is_vowel(p_text[i])) {
			result += p_text[i];
		}
	}
	return result;
}

String TranslationDomain::_replace_with_accents(const String &p_text) const {
	String result;
	for (int i = 0; i < p_text.length(); i++) {
		if (pseudo.skip_placeholders && _is_placeholder(p_text, i)) {
			result += p_text[i];
			result += p_text[i + 1];
			i++;
			continue;
		}
		const char32_t c = p_text[i];
		int row = -1;
		if (c >= 'A' && c <= 'Z') {
			row = c - 'A';
		} else if (c >= 'a' && c <= 'z') {
			row = 26 + (c - 'a');
		}
		if (row < 0) {
			result += c;
			continue;
		}
		result += ACCENTS[row][0];
		if (ACCENTS[row][1]) {
			result += ACCENTS[row][1];
		}
	}
	return result;
}

String TranslationDomain::_wrap_with_fakebidi(const String &p_text) const {
	const char32_t RLO = 0x202E;
	const char32_t PDF = 0x202C;
	String result;
	result += RLO;
	for (int i = 0; i < p_text.length(); i++) {
		if (p_text[i] == '\n') {
			result += PDF;
			result += '\n';
			result += RLO;
		} else if (pseudo.skip_placeholders && _is_placeholder(p_text, i)) {
			result += PDF;
			result += p_text[i];
			result += p_text[i + 1];
			result += RLO;
			i++;
		} else {
			result += p_text[i];
		}
	}
	result += PDF;
	return result;
}

StringName TranslationDomain::pseudolocalize(const StringName &p_message) const {
	if (p_message == StringName()) {
		return p_message;
	}
	String text = p_message;
	const int length = text.length();
	if (pseudo.override) {
		text = _override_with_asterisks(text);
	}
	if (pseudo.double_vowels) {
		text = _double_vowels(text);
	}
	if (pseudo.accents) {
		text = _replace_with_accents(text);
	}
	if (pseudo.fake_bidi) {
		text = _wrap_with_fakebidi(text);
	}
	const int count = int(float(length) * pseudo.expansion_ratio * 0.5f);
	const String pad = String("_").repeat(count);
	return StringName(pseudo.prefix + pad + text + pad + pseudo.suffix);
}

void TranslationDomain::_bind_methods() {
	ClassDB::bind_method("get_translation_object", &TranslationDomain::get_translation_object);
	ClassDB::bind_method("add_translation", &TranslationDomain::add_translation);
	ClassDB::bind_method("remove_translation", &TranslationDomain::remove_translation);
	ClassDB::bind_method("clear", &TranslationDomain::clear);
	ClassDB::bind_method("get_translations", &TranslationDomain::get_translations);
	ClassDB::bind_method("has_translation_for_locale", &TranslationDomain::has_translation_for_locale);
	ClassDB::bind_method("has_translation", &TranslationDomain::has_translation);
	ClassDB::bind_method("find_translations", &TranslationDomain::find_translations);
	ClassDB::bind_method("translate", &TranslationDomain::translate, StringName());
	ClassDB::bind_method("translate_plural", &TranslationDomain::translate_plural, StringName());
	ClassDB::bind_method("get_locale_override", &TranslationDomain::get_locale_override);
	ClassDB::bind_method("set_locale_override", &TranslationDomain::set_locale_override);
	ClassDB::bind_method("is_enabled", &TranslationDomain::is_enabled);
	ClassDB::bind_method("set_enabled", &TranslationDomain::set_enabled);

#define VX_PSEUDO_FLAG(m_name)                                                                                        \
	ClassDB::bind_method("is_pseudolocalization_" #m_name, &TranslationDomain::is_pseudolocalization_##m_name);      \
	ClassDB::bind_method("set_pseudolocalization_" #m_name, &TranslationDomain::set_pseudolocalization_##m_name);
	VX_PSEUDO_FLAG(enabled)
	VX_PSEUDO_FLAG(accents_enabled)
	VX_PSEUDO_FLAG(double_vowels_enabled)
	VX_PSEUDO_FLAG(fake_bidi_enabled)
	VX_PSEUDO_FLAG(override_enabled)
	VX_PSEUDO_FLAG(skip_placeholders_enabled)
#undef VX_PSEUDO_FLAG
	ClassDB::bind_method("get_pseudolocalization_expansion_ratio", &TranslationDomain::get_pseudolocalization_expansion_ratio);
	ClassDB::bind_method("set_pseudolocalization_expansion_ratio", &TranslationDomain::set_pseudolocalization_expansion_ratio);
	ClassDB::bind_method("get_pseudolocalization_prefix", &TranslationDomain::get_pseudolocalization_prefix);
	ClassDB::bind_method("set_pseudolocalization_prefix", &TranslationDomain::set_pseudolocalization_prefix);
	ClassDB::bind_method("get_pseudolocalization_suffix", &TranslationDomain::get_pseudolocalization_suffix);
	ClassDB::bind_method("set_pseudolocalization_suffix", &TranslationDomain::set_pseudolocalization_suffix);
	ClassDB::bind_method("pseudolocalize", &TranslationDomain::pseudolocalize);

	ADD_PROPERTY(PropertyInfo(Variant::BOOL, "enabled"), "set_enabled", "is_enabled");
	ADD_PROPERTY(PropertyInfo(Variant::BOOL, "pseudolocalization_enabled"), "set_pseudolocalization_enabled", "is_pseudolocalization_enabled");
	ADD_PROPERTY(PropertyInfo(Variant::BOOL, "pseudolocalization_accents_enabled"), "set_pseudolocalization_accents_enabled", "is_pseudolocalization_accents_enabled");
	ADD_PROPERTY(PropertyInfo(Variant::BOOL, "pseudolocalization_double_vowels_enabled"), "set_pseudolocalization_double_vowels_enabled", "is_pseudolocalization_double_vowels_enabled");
	ADD_PROPERTY(PropertyInfo(Variant::BOOL, "pseudolocalization_fake_bidi_enabled"), "set_pseudolocalization_fake_bidi_enabled", "is_pseudolocalization_fake_bidi_enabled");
	ADD_PROPERTY(PropertyInfo(Variant::BOOL, "pseudolocalization_override_enabled"), "set_pseudolocalization_override_enabled", "is_pseudolocalization_override_enabled");
	ADD_PROPERTY(PropertyInfo(Variant::BOOL, "pseudolocalization_skip_placeholders_enabled"), "set_pseudolocalization_skip_placeholders_enabled", "is_pseudolocalization_skip_placeholders_enabled");
	ADD_PROPERTY(PropertyInfo(Variant::FLOAT, "pseudolocalization_expansion_ratio"), "set_pseudolocalization_expansion_ratio", "get_pseudolocalization_expansion_ratio");
	ADD_PROPERTY(PropertyInfo(Variant::STRING, "pseudolocalization_prefix"), "set_pseudolocalization_prefix", "get_pseudolocalization_prefix");
	ADD_PROPERTY(PropertyInfo(Variant::STRING, "pseudolocalization_suffix"), "set_pseudolocalization_suffix", "get_pseudolocalization_suffix");
}
