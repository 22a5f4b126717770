#include "core/string/optimized_translation.h"

#include "core/error/error_macros.h"
#include "core/object/class_db.h"
#include "core/variant/variant.h"

namespace {

constexpr uint32_t HASH_PRIME = 0x01000193;

} // namespace

uint32_t OptimizedTranslation::hash(uint32_t p_seed, const char *p_utf8) {
	uint32_t d = p_seed == 0 ? HASH_PRIME : p_seed;
	for (const char *c = p_utf8; *c; c++) {
		d = (d * HASH_PRIME) ^ uint32_t(uint8_t(*c));
	}
	return d;
}

// Every index comes from the resource, so each is checked against the array
// it reads before it is used.
bool OptimizedTranslation::_decode_element(int p_word, String &r_text) const {
	if (p_word < 0 || int64_t(p_word) + 4 > bucket_table.size()) {
		return false;
	}
	const uint32_t offset = uint32_t(bucket_table[p_word + 1]);
	const uint32_t stored_length = uint32_t(bucket_table[p_word + 2]);
	const uint32_t text_length = uint32_t(bucket_table[p_word + 3]);
	if (uint64_t(offset) + uint64_t(stored_length) > uint64_t(strings.size())) {
		return false;
	}
	// Elements stored smaz-compressed need a smaz library, which this build
	// does not have: they are refused with a clear error.
	ERR_FAIL_COND_V_MSG(stored_length != text_length, false, "OptimizedTranslation element is stored smaz-compressed, which this build cannot decompress.");
	const char *bytes = reinterpret_cast<const char *>(strings.ptr() + offset);
	int length = 0;
	while (uint32_t(length) < text_length && bytes[length] != 0) {
		length++;
	}
	r_text = String::utf8(bytes, length);
	return true;
}

StringName OptimizedTranslation::get_message(const StringName &p_src_text, const StringName &) const {
	const int slots = hash_table.size();
	if (slots == 0) {
		return StringName();
	}
	const CharString utf8 = String(p_src_text).utf8();
	const uint32_t slot = hash(0, utf8.get_data()) % uint32_t(slots);
	const int32_t bucket = hash_table[int(slot)];
	if (bucket == -1 || bucket < 0 || int64_t(bucket) + 2 > bucket_table.size()) {
		return StringName();
	}
	const int32_t count = bucket_table[bucket];
	const uint32_t key = hash(uint32_t(bucket_table[bucket + 1]), utf8.get_data());
	for (int32_t k = 0; k < count; k++) {
		const int64_t word = int64_t(bucket) + 2 + int64_t(k) * 4;
		if (word + 4 > bucket_table.size()) {
			return StringName();
		}
		if (uint32_t(bucket_table[int(word)]) == key) {
			String text;
			return _decode_element(int(word), text) ? StringName(text) : StringName();
		}
	}
	return StringName();
}

StringName OptimizedTranslation::get_plural_message(const StringName &p_src_text, const StringName &, int, const StringName &p_context) const {
	return get_message(p_src_text, p_context);
}

Vector<String> OptimizedTranslation::get_translated_message_list() const {
	Vector<String> result;
	for (int32_t bucket : hash_table) {
		if (bucket < 0 || int64_t(bucket) + 2 > bucket_table.size()) {
			continue;
		}
		const int32_t count = bucket_table[bucket];
		for (int32_t k = 0; k < count; k++) {
			const int64_t word = int64_t(bucket) + 2 + int64_t(k) * 4;
			String text;
			if (word + 4 > bucket_table.size()) {
				break;
			}
			if (_decode_element(int(word), text)) {
				result.push_back(text);
			}
		}
	}
	return result;
}

PackedStringArray OptimizedTranslation::_get_message_list() const {
	WARN_PRINT_ONCE("OptimizedTranslation does not store the message texts to be translated.");
	return PackedStringArray();
}

void OptimizedTranslation::get_message_list(List<StringName> *) const {
	WARN_PRINT_ONCE("OptimizedTranslation does not store the message texts to be translated.");
}

int OptimizedTranslation::get_message_count() const {
	WARN_PRINT_ONCE("OptimizedTranslation does not store the message texts to be translated.");
	return 0;
}

bool OptimizedTranslation::generate(const Ref<Translation> &) {
	return false;
}

bool OptimizedTranslation::set_by_name(const StringName &p_name, const Variant &p_value) {
	const String name = p_name;
	if (name == "hash_table") {
		hash_table = p_value;
	} else if (name == "bucket_table") {
		bucket_table = p_value;
	} else if (name == "strings") {
		strings = p_value;
	} else if (name == "load_from") {
		// Shown in the editor only; building tables is not supported.
	} else {
		return Translation::set_by_name(p_name, p_value);
	}
	return true;
}

bool OptimizedTranslation::get_by_name(const StringName &p_name, Variant &r_ret) const {
	const String name = p_name;
	if (name == "hash_table") {
		r_ret = hash_table;
	} else if (name == "bucket_table") {
		r_ret = bucket_table;
	} else if (name == "strings") {
		r_ret = strings;
	} else {
		return Translation::get_by_name(p_name, r_ret);
	}
	return true;
}

void OptimizedTranslation::get_property_list_by_name(List<PropertyInfo> *p_list, bool p_reversed) const {
	Translation::get_property_list_by_name(p_list, p_reversed);
	p_list->push_back(PropertyInfo(Variant::PACKED_INT32_ARRAY, "hash_table", PROPERTY_HINT_NONE, "", PROPERTY_USAGE_STORAGE));
	p_list->push_back(PropertyInfo(Variant::PACKED_INT32_ARRAY, "bucket_table", PROPERTY_HINT_NONE, "", PROPERTY_USAGE_STORAGE));
	p_list->push_back(PropertyInfo(Variant::PACKED_BYTE_ARRAY, "strings", PROPERTY_HINT_NONE, "", PROPERTY_USAGE_STORAGE));
	p_list->push_back(PropertyInfo(Variant::OBJECT, "load_from", PROPERTY_HINT_RESOURCE_TYPE, "Translation", PROPERTY_USAGE_EDITOR));
}

void OptimizedTranslation::_bind_methods() {
	ClassDB::bind_method("generate", &OptimizedTranslation::generate);
	ClassDB::bind_compatibility_method("generate", &OptimizedTranslation::_generate_compat);
}
