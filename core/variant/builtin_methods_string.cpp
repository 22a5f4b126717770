// Method table of String, and of StringName through String: every instance
// method is registered for both types, the StringName twin right after its
// String entry; StringName runs the String operation on its text. The
// registration order is the order scripts and extensions list them in.

#include "core/variant/variant_call_bind.h"
#include "core/variant/variant_string_format.h"

// Each lambda fixes the exact parameter types the method is registered with
// (integers are 32-bit unless said otherwise; character codes too).
template <auto F>
static void string_method(const char *p_name, const Vector<Variant> &p_defaults = Vector<Variant>()) {
	bind_builtin<F, Variant::STRING>(p_name, p_defaults);
	bind_builtin<F, Variant::STRING_NAME>(p_name, p_defaults);
}

template <auto F>
static void string_static(const char *p_name, const Vector<Variant> &p_defaults = Vector<Variant>()) {
	bind_builtin_static<F, Variant::STRING>(p_name, p_defaults);
}

// One character, invalid codes becoming U+FFFD with the text layer's report.
static String string_chr(int32_t p_code) {
	String s;
	const char32_t c = char32_t(uint32_t(p_code));
	s.append_utf32(&c, 1);
	return s;
}

static void register_string_methods() {
	string_method<[](const String &s, const String &o) { return s.casecmp_to(o); }>("casecmp_to");
	string_method<[](const String &s, const String &o) { return s.nocasecmp_to(o); }>("nocasecmp_to");
	string_method<[](const String &s, const String &o) { return s.naturalcasecmp_to(o); }>("naturalcasecmp_to");
	string_method<[](const String &s, const String &o) { return s.naturalnocasecmp_to(o); }>("naturalnocasecmp_to");
	string_method<[](const String &s, const String &o) { return s.filecasecmp_to(o); }>("filecasecmp_to");
	string_method<[](const String &s, const String &o) { return s.filenocasecmp_to(o); }>("filenocasecmp_to");
	string_method<[](const String &s) { return s.length(); }>("length");
	string_method<[](const String &s, int32_t from, int32_t chars) { return s.substr(from, chars); }>("substr", { -1 });
	string_method<[](const String &s, const String &splitter, int32_t slice) { return s.get_slice(splitter, slice); }>("get_slice");
	string_method<[](const String &s, int32_t splitter, int32_t slice) { return s.get_slicec(char32_t(uint32_t(splitter)), slice); }>("get_slicec");
	string_method<[](const String &s, const String &splitter) { return s.get_slice_count(splitter); }>("get_slice_count");
	string_method<[](const String &s, const String &what, int32_t from) { return s.find(what, from); }>("find", { 0 });
	string_method<[](const String &s, const String &what, int32_t from) { return s.findn(what, from); }>("findn", { 0 });
	string_method<[](const String &s, const String &what, int32_t from, int32_t to) { return s.count(what, from, to); }>("count", { 0, 0 });
	string_method<[](const String &s, const String &what, int32_t from, int32_t to) { return s.countn(what, from, to); }>("countn", { 0, 0 });
	string_method<[](const String &s, const String &what, int32_t from) { return s.rfind(what, from); }>("rfind", { -1 });
	string_method<[](const String &s, const String &what, int32_t from) { return s.rfindn(what, from); }>("rfindn", { -1 });
	string_method<[](const String &s, const String &expr) { return s.match(expr); }>("match");
	string_method<[](const String &s, const String &expr) { return s.matchn(expr); }>("matchn");
	string_method<[](const String &s, const String &text) { return s.begins_with(text); }>("begins_with");
	string_method<[](const String &s, const String &text) { return s.ends_with(text); }>("ends_with");
	string_method<[](const String &s, const String &text) { return s.is_subsequence_of(text); }>("is_subsequence_of");
	string_method<[](const String &s, const String &text) { return s.is_subsequence_ofn(text); }>("is_subsequence_ofn");
	string_method<[](const String &s) { return PackedStringArray(s.bigrams()); }>("bigrams");
	string_method<[](const String &s, const String &text) { return s.similarity(text); }>("similarity");
	string_method<[](const String &s, const Variant &values, const String &placeholder) { return string_format_variant(s, values, placeholder); }>("format", { "{_}" });
	string_method<[](const String &s, const String &what, const String &forwhat) { return s.replace(what, forwhat); }>("replace");
	string_method<[](const String &s, const String &what, const String &forwhat) { return s.replacen(what, forwhat); }>("replacen");
	string_method<[](const String &s, int32_t key, int32_t with) { return s.replace_char(char32_t(uint32_t(key)), char32_t(uint32_t(with))); }>("replace_char");
	string_method<[](const String &s, const String &keys, int32_t with) { return s.replace_chars(keys, char32_t(uint32_t(with))); }>("replace_chars");
	string_method<[](const String &s, int32_t what) { return s.remove_char(char32_t(uint32_t(what))); }>("remove_char");
	string_method<[](const String &s, const String &chars) { return s.remove_chars(chars); }>("remove_chars");
	string_method<[](const String &s, int32_t count) { return s.repeat(count); }>("repeat");
	string_method<[](const String &s) { return s.reverse(); }>("reverse");
	string_method<[](const String &s, int32_t position, const String &what) { return s.insert(position, what); }>("insert");
	string_method<[](const String &s, int32_t position, int32_t chars) { return s.erase(position, chars); }>("erase", { 1 });
	string_method<[](const String &s) { return s.capitalize(); }>("capitalize");
	string_method<[](const String &s) { return s.to_camel_case(); }>("to_camel_case");
	string_method<[](const String &s) { return s.to_pascal_case(); }>("to_pascal_case");
	string_method<[](const String &s) { return s.to_snake_case(); }>("to_snake_case");
	string_method<[](const String &s) { return s.to_kebab_case(); }>("to_kebab_case");
	string_method<[](const String &s, const String &delimiter, bool allow_empty, int32_t maxsplit) { return PackedStringArray(s.split(delimiter, allow_empty, maxsplit)); }>("split", { "", true, 0 });
	string_method<[](const String &s, const String &delimiter, bool allow_empty, int32_t maxsplit) { return PackedStringArray(s.rsplit(delimiter, allow_empty, maxsplit)); }>("rsplit", { "", true, 0 });
	string_method<[](const String &s, const String &delimiter, bool allow_empty) { return PackedFloat64Array(s.split_floats(delimiter, allow_empty)); }>("split_floats", { true });
	string_method<[](const String &s, const PackedStringArray &parts) { return s.join(parts); }>("join");
	string_method<[](const String &s) { return s.to_upper(); }>("to_upper");
	string_method<[](const String &s) { return s.to_lower(); }>("to_lower");
	string_method<[](const String &s, int32_t length) { return s.left(length); }>("left");
	string_method<[](const String &s, int32_t length) { return s.right(length); }>("right");
	string_method<[](const String &s, bool left, bool right) { return s.strip_edges(left, right); }>("strip_edges", { true, true });
	string_method<[](const String &s) { return s.strip_escapes(); }>("strip_escapes");
	string_method<[](const String &s, const String &chars) { return s.lstrip(chars); }>("lstrip");
	string_method<[](const String &s, const String &chars) { return s.rstrip(chars); }>("rstrip");
	string_method<[](const String &s) { return s.get_extension(); }>("get_extension");
	string_method<[](const String &s) { return s.get_basename(); }>("get_basename");
	string_method<[](const String &s, const String &file) { return s.path_join(file); }>("path_join");
	string_method<[](const String &s, int32_t at) { return s.unicode_at(at); }>("unicode_at");
	string_method<[](const String &s, const String &prefix) { return s.indent(prefix); }>("indent");
	string_method<[](const String &s) { return s.dedent(); }>("dedent");
	// String only here; StringName answers its own stored hash, registered last.
	bind_builtin<[](const String &s) { return s.hash(); }, Variant::STRING>("hash");
	string_method<[](const String &s) { return s.md5_text(); }>("md5_text");
	string_method<[](const String &s) { return s.sha1_text(); }>("sha1_text");
	string_method<[](const String &s) { return s.sha256_text(); }>("sha256_text");
	string_method<[](const String &s) { return PackedByteArray(s.md5_buffer()); }>("md5_buffer");
	string_method<[](const String &s) { return PackedByteArray(s.sha1_buffer()); }>("sha1_buffer");
	string_method<[](const String &s) { return PackedByteArray(s.sha256_buffer()); }>("sha256_buffer");
	string_method<[](const String &s) { return s.is_empty(); }>("is_empty");
	string_method<[](const String &s, const String &what) { return s.find(what, 0) != -1; }>("contains");
	string_method<[](const String &s, const String &what) { return s.findn(what, 0) != -1; }>("containsn");
	string_method<[](const String &s) { return s.is_absolute_path(); }>("is_absolute_path");
	string_method<[](const String &s) { return s.is_relative_path(); }>("is_relative_path");
	string_method<[](const String &s) { return s.simplify_path(); }>("simplify_path");
	string_method<[](const String &s) { return s.get_base_dir(); }>("get_base_dir");
	string_method<[](const String &s) { return s.get_file(); }>("get_file");
	string_method<[](const String &s, bool escape_quotes) { return s.xml_escape(escape_quotes); }>("xml_escape", { false });
	string_method<[](const String &s) { return s.xml_unescape(); }>("xml_unescape");
	string_method<[](const String &s) { return s.uri_encode(); }>("uri_encode");
	string_method<[](const String &s) { return s.uri_decode(); }>("uri_decode");
	string_method<[](const String &s) { return s.uri_file_decode(); }>("uri_file_decode");
	string_method<[](const String &s) { return s.c_escape(); }>("c_escape");
	string_method<[](const String &s) { return s.c_unescape(); }>("c_unescape");
	string_method<[](const String &s) { return s.json_escape(); }>("json_escape");
	string_method<[](const String &s) { return s.validate_node_name(); }>("validate_node_name");
	string_method<[](const String &s) { return s.validate_filename(); }>("validate_filename");
	string_method<[](const String &s) { return s.is_valid_ascii_identifier(); }>("is_valid_ascii_identifier");
	string_method<[](const String &s) { return s.is_valid_unicode_identifier(); }>("is_valid_unicode_identifier");
	string_method<[](const String &s) { return s.is_valid_ascii_identifier(); }>("is_valid_identifier");
	string_method<[](const String &s) { return s.is_valid_int(); }>("is_valid_int");
	string_method<[](const String &s) { return s.is_valid_float(); }>("is_valid_float");
	string_method<[](const String &s, bool with_prefix) { return s.is_valid_hex_number(with_prefix); }>("is_valid_hex_number", { false });
	string_method<[](const String &s) { return s.is_valid_html_color(); }>("is_valid_html_color");
	string_method<[](const String &s) { return s.is_valid_ip_address(); }>("is_valid_ip_address");
	string_method<[](const String &s) { return s.is_valid_filename(); }>("is_valid_filename");
	string_method<[](const String &s) { return s.to_int(); }>("to_int");
	string_method<[](const String &s) { return s.to_float(); }>("to_float");
	string_method<[](const String &s) { return s.hex_to_int(); }>("hex_to_int");
	string_method<[](const String &s) { return s.bin_to_int(); }>("bin_to_int");
	string_method<[](const String &s, int32_t min_length, const String &character) { return s.lpad(min_length, character); }>("lpad", { " " });
	string_method<[](const String &s, int32_t min_length, const String &character) { return s.rpad(min_length, character); }>("rpad", { " " });
	string_method<[](const String &s, int32_t digits) { return s.pad_decimals(digits); }>("pad_decimals");
	string_method<[](const String &s, int32_t digits) { return s.pad_zeros(digits); }>("pad_zeros");
	string_method<[](const String &s, const String &prefix) { return s.trim_prefix(prefix); }>("trim_prefix");
	string_method<[](const String &s, const String &suffix) { return s.trim_suffix(suffix); }>("trim_suffix");
	string_method<[](const String &s) { return PackedByteArray(s.to_ascii_buffer()); }>("to_ascii_buffer");
	string_method<[](const String &s) { return PackedByteArray(s.to_utf8_buffer()); }>("to_utf8_buffer");
	string_method<[](const String &s) { return PackedByteArray(s.to_utf16_buffer()); }>("to_utf16_buffer");
	string_method<[](const String &s) { return PackedByteArray(s.to_utf32_buffer()); }>("to_utf32_buffer");
	string_method<[](const String &s) { return PackedByteArray(s.to_wchar_buffer()); }>("to_wchar_buffer");
	string_method<[](const String &s, const String &encoding) { return PackedByteArray(s.to_multibyte_char_buffer(encoding)); }>("to_multibyte_char_buffer", { String() });
	string_method<[](const String &s) { return PackedByteArray(s.hex_decode()); }>("hex_decode");

	string_static<[](double number) { return String::num_scientific(number); }>("num_scientific");
	string_static<[](double number, int32_t decimals) { return String::num(number, decimals); }>("num", { -1 });
	string_static<[](int64_t number, int32_t base, bool capitalize_hex) { return String::num_int64(number, base, capitalize_hex); }>("num_int64", { 10, false });
	string_static<[](uint64_t number, int32_t base, bool capitalize_hex) { return String::num_uint64(number, base, capitalize_hex); }>("num_uint64", { 10, false });
	string_static<&string_chr>("chr");
	string_static<[](uint64_t size) { return String::humanize_size(size); }>("humanize_size");

	// The name's own stored hash: no String is made.
	bind_builtin<[](const StringName &n) { return n.hash(); }>("hash");
}

void register_string_method_table() {
	create_builtin_method_tables();
	register_string_methods();
}
