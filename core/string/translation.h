#pragma once

// The translated messages of one locale: source text (optionally with a
// context) to one translated text or a list of plural forms, the form chosen
// by the plural rules of the locale. Keys keep the order they were first
// added in. Lookups may come from several threads (they fill the plural
// rules cache under a lock); changes come from one thread at a time.

#include "core/io/resource.h"
#include "core/os/mutex.h"
#include "core/templates/hash_map.h"

class PluralRules;

class Translation : public Resource {
	VXCLASS(Translation, Resource);

public:
	struct MessageKey {
		StringName msgctxt;
		StringName msgid;

		bool operator==(const MessageKey &p_other) const { return msgctxt == p_other.msgctxt && msgid == p_other.msgid; }
		static uint32_t hash(const MessageKey &p_key);
	};

private:
	String locale = "en";
	HashMap<MessageKey, Vector<StringName>, MessageKey> translation_map;
	mutable PluralRules *plural_rules_cache = nullptr;
	// Scripts on worker threads translate too: the lazily built rules and
	// their result cache are reached under this lock.
	mutable Mutex plural_rules_mutex;
	String plural_rules_override;

	PluralRules *_get_plural_rules() const;
	void _clear_plural_rules_cache() const;
	// Calls a script's override; false when none answered.
	bool _call_override(const StringName &p_name, const Variant **p_args, int p_argcount, Variant &r_ret) const;

protected:
	static void _bind_methods();

	void _check_for_incompatibility(const String &p_msgctxt, const String &p_msgid) const;

public:
	String base_extension() const override { return "translation"; }

	virtual PackedStringArray _get_message_list() const;
	virtual Dictionary _get_messages() const;
	virtual void _set_messages(const Dictionary &p_messages);
	virtual void add_message(const StringName &p_src_text, const StringName &p_xlated_text, const StringName &p_context = StringName());
	virtual void add_plural_message(const StringName &p_src_text, const Vector<String> &p_plural_xlated_texts, const StringName &p_context = StringName());
	virtual StringName get_message(const StringName &p_src_text, const StringName &p_context = StringName()) const;
	virtual StringName get_plural_message(const StringName &p_src_text, const StringName &p_plural_text, int p_n, const StringName &p_context = StringName()) const;
	virtual void erase_message(const StringName &p_src_text, const StringName &p_context = StringName());
	virtual void get_message_list(List<StringName> *r_messages) const;
	virtual int get_message_count() const;
	virtual Vector<String> get_translated_message_list() const;

	void set_locale(const String &p_locale);
	String get_locale() const { return locale; }
	void set_plural_rules_override(const String &p_rules);
	String get_plural_rules_override() const { return plural_rules_override; }
	int get_nplurals() const;

	Translation() = default;
	~Translation() override;
};
