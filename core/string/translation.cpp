#include "core/string/translation.h"

#include "core/error/error_macros.h"
#include "core/object/class_db.h"
#include "core/object/script_instance.h"
#include "core/string/plural_rules.h"
#include "core/string/translation_locale_hooks.h"
#include "core/templates/hashfuncs.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"

namespace {

const char32_t EOT = 0x04;
// The counts a plural rules override is tried with before it is used.
const int32_t PROBE_COUNTS = 128;

StringName joined_key(const Translation::MessageKey &p_key) {
	if (p_key.msgctxt == StringName()) {
		return p_key.msgid;
	}
	return StringName(String(p_key.msgctxt) + EOT + String(p_key.msgid));
}

} // namespace

uint32_t Translation::MessageKey::hash(const MessageKey &p_key) {
	uint32_t h = hash_murmur3_one_32(p_key.msgctxt.hash());
	h = hash_murmur3_one_32(p_key.msgid.hash(), h);
	h = hash_fmix32(h);
	return h == 0 ? 1 : h;
}

Translation::~Translation() {
	_clear_plural_rules_cache();
}

void Translation::_clear_plural_rules_cache() const {
	MutexLock lock(plural_rules_mutex);
	if (plural_rules_cache) {
		memdelete(plural_rules_cache);
		plural_rules_cache = nullptr;
	}
}

PluralRules *Translation::_get_plural_rules() const {
	if (plural_rules_cache) {
		return plural_rules_cache;
	}
	if (!plural_rules_override.is_empty()) {
		plural_rules_cache = PluralRules::parse(plural_rules_override);
		// Rules from a translation file that cannot be evaluated for small
		// counts (a division by zero, say) are refused like unparsable ones,
		// and the locale's own rules serve instead.
		for (int32_t n = 0; plural_rules_cache && n < PROBE_COUNTS; n++) {
			plural_rules_cache->evaluate(n);
			if (plural_rules_cache->has_evaluation_failed()) {
				ERR_PRINT(vformat("Plural rules \"%s\" fail to evaluate; the rules of locale \"%s\" are used instead.", plural_rules_override, locale));
				memdelete(plural_rules_cache);
				plural_rules_cache = nullptr;
			}
		}
	}
	if (!plural_rules_cache && TranslationLocaleHooks::get_plural_rules) {
		const String rules = TranslationLocaleHooks::get_plural_rules(locale);
		if (!rules.is_empty()) {
			plural_rules_cache = PluralRules::parse(rules);
		}
	}
	if (!plural_rules_cache) {
		plural_rules_cache = PluralRules::parse("nplurals=2; plural=(n != 1);");
	}
	return plural_rules_cache;
}

int Translation::get_nplurals() const {
	MutexLock lock(plural_rules_mutex);
	const PluralRules *rules = _get_plural_rules();
	return rules ? rules->get_nplurals() : 2;
}

void Translation::set_locale(const String &p_locale) {
	locale = TranslationLocaleHooks::standardize_locale ? TranslationLocaleHooks::standardize_locale(p_locale, false) : p_locale;
	if (plural_rules_override.is_empty()) {
		_clear_plural_rules_cache();
	}
}

void Translation::set_plural_rules_override(const String &p_rules) {
	plural_rules_override = p_rules;
	_clear_plural_rules_cache();
}

void Translation::_check_for_incompatibility(const String &p_msgctxt, const String &p_msgid) const {
	if (p_msgctxt.is_empty() && p_msgid.is_empty()) {
		WARN_PRINT("Both context and the untranslated string are empty. This may cause issues with the translation system and external tools.");
	}
	if (p_msgctxt.contains_char(EOT)) {
		WARN_PRINT(vformat("Found EOT character (0x04) within context '%s'. This may cause issues with the translation system and external tools.", p_msgctxt));
	}
	if (p_msgid.contains_char(EOT)) {
		WARN_PRINT(vformat("Found EOT character (0x04) within untranslated string '%s'. This may cause issues with the translation system and external tools.", p_msgid));
	}
}

void Translation::add_message(const StringName &p_src_text, const StringName &p_xlated_text, const StringName &p_context) {
	_check_for_incompatibility(p_context, p_src_text);
	Vector<StringName> forms;
	forms.push_back(p_xlated_text);
	translation_map[{ p_context, p_src_text }] = forms;
}

void Translation::add_plural_message(const StringName &p_src_text, const Vector<String> &p_plural_xlated_texts, const StringName &p_context) {
	ERR_FAIL_COND_MSG(p_plural_xlated_texts.is_empty(), "Parameter vector p_plural_xlated_texts passed in is empty.");
	Vector<StringName> forms;
	for (const String &text : p_plural_xlated_texts) {
		forms.push_back(text);
	}
	_check_for_incompatibility(p_context, p_src_text);
	translation_map[{ p_context, p_src_text }] = forms;
}

bool Translation::_call_override(const StringName &p_name, const Variant **p_args, int p_argcount, Variant &r_ret) const {
	return call_script_override(get_script_instance(), p_name, p_args, p_argcount, r_ret);
}

StringName Translation::get_message(const StringName &p_src_text, const StringName &p_context) const {
	const Variant src = p_src_text;
	const Variant ctx = p_context;
	const Variant *args[2] = { &src, &ctx };
	Variant ret;
	if (_call_override("_get_message", args, 2, ret)) {
		return ret;
	}
	const Vector<StringName> *forms = translation_map.getptr({ p_context, p_src_text });
	if (!forms || forms->is_empty()) {
		return StringName();
	}
	return (*forms)[0];
}

StringName Translation::get_plural_message(const StringName &p_src_text, const StringName &p_plural_text, int p_n, const StringName &p_context) const {
	const Variant src = p_src_text;
	const Variant plural = p_plural_text;
	const Variant n = p_n;
	const Variant ctx = p_context;
	const Variant *args[4] = { &src, &plural, &n, &ctx };
	Variant ret;
	if (_call_override("_get_plural_message", args, 4, ret)) {
		return ret;
	}
	ERR_FAIL_COND_V_MSG(p_n < 0, StringName(), "N passed into translation to get a plural message should not be negative. For negative numbers, use singular translation please. Search \"gettext PO Plural Forms\" online for details on translating negative numbers.");

	const Vector<StringName> *msgstrs = translation_map.getptr({ p_context, p_src_text });
	if (!msgstrs) {
		return StringName();
	}
	int index = 0;
	{
		MutexLock lock(plural_rules_mutex);
		PluralRules *rules = _get_plural_rules();
		index = rules ? rules->evaluate(p_n) : 0;
	}
	ERR_FAIL_INDEX_V_MSG(index, msgstrs->size(), StringName(), "Plural index returned or number of plural translations is not valid.");
	return (*msgstrs)[index];
}

void Translation::erase_message(const StringName &p_src_text, const StringName &p_context) {
	translation_map.erase({ p_context, p_src_text });
}

void Translation::get_message_list(List<StringName> *r_messages) const {
	for (const KeyValue<MessageKey, Vector<StringName>> &E : translation_map) {
		r_messages->push_back(joined_key(E.key));
	}
}

int Translation::get_message_count() const {
	return int(translation_map.size());
}

PackedStringArray Translation::_get_message_list() const {
	List<StringName> names;
	get_message_list(&names);
	PackedStringArray result;
	for (const StringName &name : names) {
		result.push_back(name);
	}
	return result;
}

Vector<String> Translation::get_translated_message_list() const {
	Vector<String> result;
	for (const KeyValue<MessageKey, Vector<StringName>> &E : translation_map) {
		for (const StringName &form : E.value) {
			result.push_back(form);
		}
	}
	return result;
}

Dictionary Translation::_get_messages() const {
	Dictionary d;
	for (const KeyValue<MessageKey, Vector<StringName>> &E : translation_map) {
		Array key;
		key.push_back(E.key.msgctxt);
		key.push_back(E.key.msgid);
		Array forms;
		for (const StringName &form : E.value) {
			forms.push_back(form);
		}
		d[key] = forms;
	}
	return d;
}

void Translation::_set_messages(const Dictionary &p_messages) {
	translation_map.clear();
	const Array keys = p_messages.keys();
	for (int i = 0; i < keys.size(); i++) {
		const Variant &key = keys[i];
		const Variant value = p_messages[key];
		switch (key.get_type()) {
			case Variant::STRING:
			case Variant::STRING_NAME: {
				const StringName msgid = key;
				_check_for_incompatibility(String(), msgid);
				Vector<StringName> forms;
				forms.push_back(value.get_type() == Variant::STRING || value.get_type() == Variant::STRING_NAME ? StringName(value) : StringName());
				translation_map[{ StringName(), msgid }] = forms;
			} break;
			case Variant::ARRAY: {
				const Array pair = key;
				// A key needs its context and its source: shorter ones are
				// reported and skipped.
				if (pair.size() < 2) {
					ERR_PRINT("Invalid message key in messages dictionary: an array key needs a context and an untranslated string.");
					continue;
				}
				const StringName msgctxt = pair[0];
				const StringName msgid = pair[1];
				const Array storage_value = value;
				ERR_CONTINUE_MSG(storage_value.is_empty(), vformat("No translated strings for untranslated string '%s' with context '%s'.", msgid, msgctxt));
				Vector<StringName> forms;
				for (int j = 0; j < storage_value.size(); j++) {
					forms.push_back(storage_value[j]);
				}
				_check_for_incompatibility(msgctxt, msgid);
				translation_map[{ msgctxt, msgid }] = forms;
			} break;
			default:
				WARN_PRINT(vformat("Invalid key type in messages dictionary: %s.", Variant::get_type_name(key.get_type())));
				break;
		}
	}
}

void Translation::_bind_methods() {
	ClassDB::bind_method("set_locale", &Translation::set_locale);
	ClassDB::bind_method("get_locale", &Translation::get_locale);
	ClassDB::bind_method("add_message", &Translation::add_message, StringName());
	ClassDB::bind_method("add_plural_message", &Translation::add_plural_message, StringName());
	ClassDB::bind_method("get_message", &Translation::get_message, StringName());
	ClassDB::bind_method("get_plural_message", &Translation::get_plural_message, StringName());
	ClassDB::bind_method("erase_message", &Translation::erase_message, StringName());
	ClassDB::bind_method("get_message_list", &Translation::_get_message_list);
	ClassDB::bind_method("get_translated_message_list", &Translation::get_translated_message_list);
	ClassDB::bind_method("get_message_count", &Translation::get_message_count);
	ClassDB::bind_method("_set_messages", &Translation::_set_messages);
	ClassDB::bind_method("_get_messages", &Translation::_get_messages);
	ClassDB::bind_method("set_plural_rules_override", &Translation::set_plural_rules_override);
	ClassDB::bind_method("get_plural_rules_override", &Translation::get_plural_rules_override);

	ADD_PROPERTY(PropertyInfo(Variant::DICTIONARY, "messages", PROPERTY_HINT_NONE, "", PROPERTY_USAGE_STORAGE | PROPERTY_USAGE_INTERNAL), "_set_messages", "_get_messages");
	ADD_PROPERTY(PropertyInfo(Variant::STRING, "locale", PROPERTY_HINT_LOCALE_ID), "set_locale", "get_locale");
	ADD_PROPERTY(PropertyInfo(Variant::STRING, "plural_rules_override"), "set_plural_rules_override", "get_plural_rules_override");
}
