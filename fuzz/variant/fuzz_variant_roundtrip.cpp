// Write-then-read: any value the parser produces is written and read back
// equal (NaN equal to itself), and writing it again gives the same text.
// Objects, callables and signals are skipped: the text does not carry them.
// A double that is exactly a 32-bit float is written with the float's
// shorter digits and reads back as the nearest double to those, and a
// negative zero is written as zero (which hashes apart from it inside
// dictionary keys): for values holding either, only the text is required
// to be a fixed point. The same holds for dictionaries used as keys (see
// below).

#include "core/string/print_string.h"
#include "core/string/string_name.h"
#include "core/variant/variant_parser.h"
#include "fuzz/fuzz_support.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

static void require(bool p_condition) {
	if (!p_condition) {
		__builtin_trap();
	}
}

static bool narrowable(double p_value) {
	if (p_value == 0.0) {
		return std::signbit(p_value);
	}
	return p_value == p_value && double(float(p_value)) == p_value && p_value - p_value == 0.0;
}

static bool contains_dictionary(const Variant &p_value, int p_depth) {
	if (p_value.get_type() == Variant::DICTIONARY || p_depth > 100) {
		return true;
	}
	if (p_value.get_type() == Variant::ARRAY) {
		const Array a = p_value;
		for (int i = 0; i < a.size(); i++) {
			if (contains_dictionary(a[i], p_depth + 1)) {
				return true;
			}
		}
	}
	return false;
}

static bool has_narrowable_double(const Variant &p_value, int p_depth) {
	if (p_depth > 100) {
		return true;
	}
	switch (p_value.get_type()) {
		case Variant::FLOAT:
			return narrowable(double(p_value));
		case Variant::PACKED_FLOAT64_ARRAY: {
			const PackedFloat64Array a = p_value;
			for (int64_t i = 0; i < a.size(); i++) {
				if (narrowable(a[i])) {
					return true;
				}
			}
			return false;
		}
		case Variant::ARRAY: {
			const Array a = p_value;
			for (int i = 0; i < a.size(); i++) {
				if (has_narrowable_double(a[i], p_depth + 1)) {
					return true;
				}
			}
			return false;
		}
		case Variant::DICTIONARY: {
			const Dictionary d = p_value;
			for (const std::pair<const Variant *, const Variant *> kv : d) {
				// A dictionary key reads back with its entries in written
				// (sorted) order, and a dictionary's hash follows its order:
				// the outer lookup would miss it.
				if (contains_dictionary(*kv.first, 0) || has_narrowable_double(*kv.first, p_depth + 1) || has_narrowable_double(*kv.second, p_depth + 1)) {
					return true;
				}
			}
			return false;
		}
		default:
			return false;
	}
}

// The written key order compares a String and a StringName by text but
// other keys by type number, which is not transitive when a dictionary
// holds both text kinds and a key of a type numbered between them: the
// sorted order then depends on the insertion order, so such text is not
// required to be a fixed point (its values still read back equal).
static bool unstable_key_order(const Variant &p_value, int p_depth) {
	if (p_depth > 100) {
		return true;
	}
	if (p_value.get_type() == Variant::ARRAY) {
		const Array a = p_value;
		for (int i = 0; i < a.size(); i++) {
			if (unstable_key_order(a[i], p_depth + 1)) {
				return true;
			}
		}
		return false;
	}
	if (p_value.get_type() != Variant::DICTIONARY) {
		return false;
	}
	const Dictionary d = p_value;
	bool string = false;
	bool string_name = false;
	bool between = false;
	for (const std::pair<const Variant *, const Variant *> kv : d) {
		const Variant::Type t = kv.first->get_type();
		string = string || t == Variant::STRING;
		string_name = string_name || t == Variant::STRING_NAME;
		between = between || (t > Variant::STRING && t < Variant::STRING_NAME);
		if (unstable_key_order(*kv.first, p_depth + 1) || unstable_key_order(*kv.second, p_depth + 1)) {
			return true;
		}
	}
	return string && string_name && between;
}

static bool carries_everything(const Variant &p_value, int p_depth) {
	if (p_depth > 100) {
		return false;
	}
	switch (p_value.get_type()) {
		case Variant::OBJECT:
		case Variant::CALLABLE:
		case Variant::SIGNAL:
			return false;
		case Variant::ARRAY: {
			const Array a = p_value;
			for (int i = 0; i < a.size(); i++) {
				if (!carries_everything(a[i], p_depth + 1)) {
					return false;
				}
			}
			return true;
		}
		case Variant::DICTIONARY: {
			const Dictionary d = p_value;
			for (const std::pair<const Variant *, const Variant *> kv : d) {
				if (!carries_everything(*kv.first, p_depth + 1) || !carries_everything(*kv.second, p_depth + 1)) {
					return false;
				}
			}
			return true;
		}
		default:
			return true;
	}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *p_data, size_t p_size) {
	fuzz_drop_reports();
	if (!StringName::is_configured()) {
		StringName::setup();
	}
	// Other targets linked into the same program may have set up names
	// without the Variant tables.
	if (Variant::get_member_count(Variant::VECTOR2) == 0) {
		Variant::register_types();
	}
	if (p_size > 16384) {
		return 0;
	}
	VariantParser::StreamString stream;
	stream.text = String::utf8(reinterpret_cast<const char *>(p_data), int(p_size));
	Variant value;
	String error;
	int line = 0;
	if (VariantParser::parse(&stream, value, error, line, nullptr, VariantParser::PARSE_UNTRUSTED) != OK) {
		return 0;
	}
	if (!carries_everything(value, 0)) {
		return 0;
	}
	// Negative zeros inside vectors and matrices show in the value's text
	// form ("-0.0"; a few other values match too, which only skips them).
	// Containers compare their elements with ==, where NaN is unequal to
	// itself; a NaN shows as "nan" in the text form.
	const String shown = String(value);
	const bool exact = !has_narrowable_double(value, 0) && !shown.contains("-0.0") && !(value.get_type() >= Variant::DICTIONARY && shown.contains("nan"));
	const bool stable_order = !unstable_key_order(value, 0);
	for (const bool compat : { true, false }) {
		String written;
		require(VariantWriter::write_to_string(value, written, nullptr, nullptr, compat) == OK);
		VariantParser::StreamString again;
		again.text = written;
		Variant read;
		line = 0;
		require(VariantParser::parse(&again, read, error, line) == OK);
		require(read.get_type() == value.get_type());
		require(exact ? read.hash_compare(value) : true);
		String rewritten;
		VariantWriter::write_to_string(read, rewritten, nullptr, nullptr, compat);
		require(stable_order ? rewritten == written : true);
	}
	return 0;
}
