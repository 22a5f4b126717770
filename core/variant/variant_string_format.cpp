#include "core/variant/variant_string_format.h"

#include "core/error/error_macros.h"
#include "core/object/object.h"
#include "core/variant/variant.h"

namespace {

String::FormatEntry keyed_entry(const String &p_key, const String &p_value) {
	String::FormatEntry e;
	e.kind = String::FormatEntry::KEYED;
	e.key = p_key;
	e.value = p_value;
	return e;
}

// Each collector fills one entry per value; false when the entries cannot be
// allocated (already reported by the allocator).

bool collect_array(const Array &p_array, Vector<String::FormatEntry> &r_entries) {
	const int count = p_array.size();
	ERR_FAIL_COND_V(r_entries.resize(count) != OK, false);
	String::FormatEntry *w = r_entries.ptrw();
	for (int i = 0; i < count; i++) {
		const Variant &element = p_array[i];
		String::FormatEntry &e = w[i];
		e.index = i;
		if (element.get_type() == Variant::ARRAY) {
			// An inner array is a [key, value] pair.
			const Array pair = element;
			if (pair.size() == 2) {
				e.kind = String::FormatEntry::KEYED;
				e.key = pair[0];
				e.value = pair[1];
			} else {
				e.kind = String::FormatEntry::BAD_PAIR;
			}
		} else {
			e.kind = String::FormatEntry::INDEXED;
			e.value = element;
		}
	}
	return true;
}

bool collect_dictionary(const Dictionary &p_dictionary, Vector<String::FormatEntry> &r_entries) {
	ERR_FAIL_COND_V(r_entries.resize(p_dictionary.size()) != OK, false);
	String::FormatEntry *w = r_entries.ptrw();
	int i = 0;
	for (const auto [key, value] : p_dictionary) {
		w[i++] = keyed_entry(*key, *value);
	}
	return true;
}

bool collect_properties(const Object *p_object, const Vector<StringName> &p_properties, Vector<String::FormatEntry> &r_entries) {
	ERR_FAIL_COND_V(r_entries.resize(p_properties.size()) != OK, false);
	String::FormatEntry *w = r_entries.ptrw();
	for (int64_t i = 0; i < p_properties.size(); i++) {
		w[i] = keyed_entry(p_properties[i], p_object->get(p_properties[i]));
	}
	return true;
}

// The properties an object lists for substitution. The object kernel keeps
// no property list yet, so an object contributes none until it does.
Vector<StringName> listed_properties(const Object *) {
	return Vector<StringName>();
}

String apply(const String &p_template, const Vector<String::FormatEntry> &p_entries, const String &p_placeholder) {
	return p_template.format(p_entries.ptr(), int(p_entries.size()), p_placeholder);
}

} // namespace

String string_format_variant(const String &p_template, const Variant &p_values, const String &p_placeholder) {
	Vector<String::FormatEntry> entries;
	bool collected = false;
	switch (p_values.get_type()) {
		case Variant::ARRAY:
			collected = collect_array(p_values, entries);
			break;
		case Variant::DICTIONARY:
			collected = collect_dictionary(p_values, entries);
			break;
		case Variant::OBJECT: {
			// A freed object counts as null. A null one is not looked up at all:
			// the object table has nothing to say about it.
			const Object *object = static_cast<Object *>(p_values) ? p_values.get_validated_object() : nullptr;
			if (object == nullptr) {
				String::format_report_null_object();
				return p_template;
			}
			collected = collect_properties(object, listed_properties(object), entries);
		} break;
		default:
			String::format_report_invalid_type();
			return p_template;
	}
	if (!collected) {
		return p_template;
	}
	return apply(p_template, entries, p_placeholder);
}

String string_format_object(const String &p_template, const Object *p_object, const Vector<StringName> &p_properties, const String &p_placeholder) {
	if (p_object == nullptr) {
		String::format_report_null_object();
		return p_template;
	}
	Vector<String::FormatEntry> entries;
	if (!collect_properties(p_object, p_properties, entries)) {
		return p_template;
	}
	return apply(p_template, entries, p_placeholder);
}
