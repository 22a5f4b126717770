#pragma once

// A translation answered from packed, pre-hashed tables (a hash table, a
// bucket table and a block of stored texts) instead of a map of source
// texts: small and fast, but it cannot list or count its messages. The
// tables come from saved resources; nothing here builds them.

#include "core/string/translation.h"

class OptimizedTranslation : public Translation {
	VXCLASS(OptimizedTranslation, Translation);

	Vector<int32_t> hash_table;
	Vector<int32_t> bucket_table;
	Vector<uint8_t> strings;

	// The text of one bucket element, or false when the tables (from a
	// damaged resource) point outside themselves or the element needs smaz.
	bool _decode_element(int p_word, String &r_text) const;
	// The form older callers were bound against, without a result.
	void _generate_compat(const Ref<Translation> &p_from) { generate(p_from); }

protected:
	static void _bind_methods();

public:
	static uint32_t hash(uint32_t p_seed, const char *p_utf8);

	bool set_by_name(const StringName &p_name, const Variant &p_value) override;
	bool get_by_name(const StringName &p_name, Variant &r_ret) const override;
	void get_property_list_by_name(List<PropertyInfo> *p_list, bool p_reversed) const override;

	PackedStringArray _get_message_list() const override;
	StringName get_message(const StringName &p_src_text, const StringName &p_context = StringName()) const override;
	StringName get_plural_message(const StringName &p_src_text, const StringName &p_plural_text, int p_n, const StringName &p_context = StringName()) const override;
	void get_message_list(List<StringName> *r_messages) const override;
	int get_message_count() const override;
	Vector<String> get_translated_message_list() const override;

	bool generate(const Ref<Translation> &p_from);

	OptimizedTranslation() = default;
};
