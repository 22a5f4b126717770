// Locale parsing, standard forms, comparison scores, English names, plural
// rules, localised digits and the scripts of languages.

#include "core/string/translation_server.h"

#include "core/error/error_macros.h"

namespace {

bool is_upper(char32_t c) {
	return c >= 'A' && c <= 'Z';
}

bool is_lower(char32_t c) {
	return c >= 'a' && c <= 'z';
}

bool has_script_shape(const String &p_piece) {
	return p_piece.length() == 4 && is_upper(p_piece[0]) && is_lower(p_piece[1]) && is_lower(p_piece[2]) && is_lower(p_piece[3]);
}

bool has_country_shape(const String &p_piece) {
	return p_piece.length() == 2 && is_upper(p_piece[0]) && is_upper(p_piece[1]);
}

} // namespace

String TranslationServer::LocaleParts::to_string() const {
	String result = language;
	if (!script.is_empty()) {
		result += "_" + script;
	}
	if (!country.is_empty()) {
		result += "_" + country;
	}
	if (!variant.is_empty()) {
		result += "_" + variant;
	}
	return result;
}

// Every piece is tested for its shape before it is used, so any text (empty,
// only separators, stray "@") gives a defined result.
TranslationServer::LocaleParts TranslationServer::parse_locale(const String &p_locale, bool p_add_defaults) {
	LocaleParts p;
	const String text = p_locale.replace("-", "_");
	const Vector<String> at_parts = text.split("@");
	const String proper = at_parts.is_empty() ? String() : at_parts[0];
	const String modifiers = at_parts.size() > 1 ? at_parts[1] : String();

	Vector<String> e = proper.split("_");
	if (e.is_empty()) {
		e.push_back(String());
	}
	p.language = e[0];
	const auto variant_of = [&](const String &p_piece) -> String {
		const String v = p_piece.to_lower();
		const String *lang = variant_languages.getptr(v);
		return (lang && *lang == p.language) ? v : String();
	};
	if (e.size() > 1) {
		if (has_script_shape(e[1])) {
			p.script = e[1];
		} else if (has_country_shape(e[1])) {
			p.country = e[1];
		}
	}
	if (e.size() > 2) {
		if (has_country_shape(e[2])) {
			p.country = e[2];
		} else {
			const String v = variant_of(e[2]);
			if (!v.is_empty()) {
				p.variant = v;
			}
		}
	}
	if (e.size() > 3) {
		const String v = variant_of(e[3]);
		if (!v.is_empty()) {
			p.variant = v;
		}
	}

	if (!modifiers.is_empty()) {
		for (const String &m : modifiers.split(";")) {
			const String v = m.to_lower();
			if (v == "cyrillic") {
				p.script = "Cyrl";
				break;
			} else if (v == "latin") {
				p.script = "Latn";
				break;
			} else if (v == "devanagari") {
				p.script = "Deva";
				break;
			}
			const String variant = variant_of(m);
			if (!variant.is_empty()) {
				p.variant = variant;
			}
		}
	}

	if (const String *rename = language_renames.getptr(p.language)) {
		p.language = *rename;
	}
	if (const String *rename = country_renames.getptr(p.country)) {
		p.country = *rename;
	}
	if (!script_names.has(p.script)) {
		p.script = String();
	}

	if (p_add_defaults) {
		if (p.script.is_empty()) {
			for (const LocaleScriptDefault &row : locale_script_defaults) {
				if (row.name == p.language && (p.country.is_empty() || row.supported_countries.has(p.country))) {
					p.script = row.script;
					break;
				}
			}
		}
		if (!p.script.is_empty() && p.country.is_empty()) {
			for (const LocaleScriptDefault &row : locale_script_defaults) {
				if (row.name == p.language && row.script == p.script) {
					p.country = row.default_country;
					break;
				}
			}
		}
	}
	return p;
}

String TranslationServer::standardize_locale(const String &p_locale, bool p_add_defaults) const {
	return parse_locale(p_locale, p_add_defaults).to_string();
}

int TranslationServer::_score_locales(const LocaleParts &p_a, const LocaleParts &p_b) {
	if (p_a.language == p_b.language && p_a.script == p_b.script && p_a.country == p_b.country && p_a.variant == p_b.variant) {
		return 10;
	}
	if (p_a.language != p_b.language) {
		return 0;
	}
	int score = 0;
	if (p_a.script.is_empty() || p_b.script.is_empty()) {
		score = 4;
	} else {
		score = p_a.script == p_b.script ? 5 : 3;
	}
	if (p_a.country.is_empty() || p_b.country.is_empty()) {
		score += 1;
	} else if (p_a.country == p_b.country) {
		score += 2;
	}
	if (!p_a.variant.is_empty() && !p_b.variant.is_empty()) {
		score += p_a.variant == p_b.variant ? 1 : -1;
	}
	return score;
}

int TranslationServer::compare_locales(const String &p_locale_a, const String &p_locale_b) const {
	if (p_locale_a == p_locale_b) {
		return 10;
	}
	const String key = p_locale_a + "|" + p_locale_b;
	{
		MutexLock lock(locale_compare_cache_mutex);
		if (const int *cached = locale_compare_cache.getptr(key)) {
			return *cached;
		}
	}
	// Scored outside the lock: two threads may score the same pair, which
	// gives the same number.
	const int score = _score_locales(parse_locale(p_locale_a, true), parse_locale(p_locale_b, true));
	MutexLock lock(locale_compare_cache_mutex);
	locale_compare_cache[key] = score;
	return score;
}

PackedStringArray TranslationServer::_keys(const HashMap<String, String> &p_map) {
	PackedStringArray result;
	for (const KeyValue<String, String> &E : p_map) {
		result.push_back(E.key);
	}
	return result;
}

PackedStringArray TranslationServer::get_all_languages() const {
	return _keys(language_names);
}

String TranslationServer::get_language_name(const String &p_language) const {
	const String *name = language_names.getptr(p_language);
	return name ? *name : p_language;
}

PackedStringArray TranslationServer::get_all_scripts() const {
	return _keys(script_names);
}

String TranslationServer::get_script_name(const String &p_script) const {
	const String *name = script_names.getptr(p_script);
	return name ? *name : p_script;
}

PackedStringArray TranslationServer::get_all_countries() const {
	return _keys(country_names);
}

String TranslationServer::get_country_name(const String &p_country) const {
	const String *name = country_names.getptr(p_country);
	return name ? *name : p_country;
}

String TranslationServer::get_locale_name(const String &p_locale) const {
	const Vector<String> pieces = standardize_locale(p_locale, false).split("_");
	if (pieces.is_empty()) {
		return String();
	}
	String script;
	String country;
	if (pieces.size() > 1) {
		if (has_script_shape(pieces[1])) {
			script = pieces[1];
		} else if (has_country_shape(pieces[1])) {
			country = pieces[1];
		}
	}
	if (country.is_empty() && pieces.size() > 2 && has_country_shape(pieces[2])) {
		country = pieces[2];
	}
	String name = get_language_name(pieces[0]);
	if (!script.is_empty()) {
		name += " (" + get_script_name(script) + ")";
	}
	if (!country.is_empty()) {
		name += ", " + get_country_name(country);
	}
	return name;
}

String TranslationServer::get_plural_rules(const String &p_locale) const {
	if (const String *rule = plural_rule_table.getptr(p_locale)) {
		return *rule;
	}
	const LocaleParts p = parse_locale(p_locale, false);
	if (!p.country.is_empty()) {
		if (const String *rule = plural_rule_table.getptr(p.language + "_" + p.country)) {
			return *rule;
		}
	}
	if (const String *rule = plural_rule_table.getptr(p.language)) {
		return *rule;
	}
	return String();
}

String TranslationServer::format_number(const String &p_string, const String &p_locale) const {
	ERR_FAIL_COND_V(p_locale.is_empty(), p_string);
	const int *index = number_systems.getptr(p_locale);
	if (!index) {
		return p_string;
	}
	const NumberSystem &row = number_system_rows[*index];
	String text = p_string.replace("e", row.exponent_lower).replace("E", row.exponent_upper);
	String result;
	for (int i = 0; i < text.length(); i++) {
		const char32_t c = text[i];
		if (c >= '0' && c <= '9') {
			result += row.digits[c - '0'];
		} else if (c == '.' || c == ',') {
			result += row.digits[10];
		} else {
			result += c;
		}
	}
	return result;
}

String TranslationServer::parse_number(const String &p_string, const String &p_locale) const {
	ERR_FAIL_COND_V(p_locale.is_empty(), p_string);
	const int *index = number_systems.getptr(p_locale);
	if (!index) {
		return p_string;
	}
	const NumberSystem &row = number_system_rows[*index];
	const String text = p_string.replace(row.exponent_lower, "e").replace(row.exponent_upper, "E");
	String result;
	for (int i = 0; i < text.length(); i++) {
		const char32_t c = text[i];
		if (c == row.digits[10]) {
			result += '.';
			continue;
		}
		char32_t out = c;
		for (int d = 0; d < 10; d++) {
			if (c == row.digits[d]) {
				out = char32_t('0' + d);
				break;
			}
		}
		result += out;
	}
	return result;
}

String TranslationServer::get_percent_sign(const String &p_locale) const {
	ERR_FAIL_COND_V(p_locale.is_empty(), "%");
	const int *index = number_systems.getptr(p_locale);
	return index ? number_system_rows[*index].percent_sign : String("%");
}

bool TranslationServer::locale_supports_script(const String &p_locale, const String &p_script) const {
	const LocaleParts p = parse_locale(p_locale, true);
	if (p.script == p_script) {
		return true;
	}
	const HashSet<String> *scripts = language_scripts.getptr(p.language);
	return scripts && scripts->has(p_script);
}
