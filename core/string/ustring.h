#pragma once

// String: copy-on-write text of 32-bit code points. The buffer holds the code
// points and one terminating NUL that the stored size counts; the empty string
// owns no buffer. Copies share the buffer and every write makes it unique.
//
// 8-bit C strings given to constructors and operators are Latin-1 (byte value =
// code point); UTF-8 is only decoded by parse_utf8(). 16-bit strings
// (char16_t) are UTF-16.

#include "core/error/error_list.h"
#include "core/string/char_string.h"
#include "core/templates/cowdata.h"
#include "core/typedefs.h"

template <typename T>
class Vector;
class String;

// One argument of String::sprintf(). The dynamic value type converts itself
// into this; plain C++ values convert directly. `type` uses the value type's
// tag numbers so the formatter can tell kinds apart without depending on it.
struct FormatArg {
	enum Type {
		NIL = 0,
		BOOL = 1,
		INT = 2,
		FLOAT = 3,
		STRING = 4,
		VECTOR2 = 5,
		VECTOR2I = 6,
		RECT2 = 7,
		RECT2I = 8,
		VECTOR3 = 9,
		VECTOR3I = 10,
		TRANSFORM2D = 11,
		VECTOR4 = 12,
		VECTOR4I = 13,
		STRING_NAME = 21,
		OBJECT = 24,
		DICTIONARY = 27,
		ARRAY = 28,
	};

	int type = NIL;
	int64_t int_value = 0; // BOOL (0/1) and INT.
	double float_value = 0.0; // FLOAT.
	float vector[4] = { 0, 0, 0, 0 }; // Vector kinds, missing components 0.
	// Text form of the value ("%s"): `stringify` turns `source` into it on
	// demand; without it BOOL, INT and FLOAT print themselves, others as "".
	const void *source = nullptr;
	void (*stringify)(const void *p_source, String &r_text) = nullptr;

	FormatArg() {}
	FormatArg(bool p_value);
	FormatArg(int p_value);
	FormatArg(unsigned int p_value);
	FormatArg(long p_value);
	FormatArg(unsigned long p_value);
	FormatArg(long long p_value);
	FormatArg(unsigned long long p_value);
	FormatArg(float p_value);
	FormatArg(double p_value);
	FormatArg(const char *p_value); // UTF-8.
	FormatArg(const String &p_value); // Refers to p_value: keep it alive.
	FormatArg(const char32_t *p_value); // Refers to p_value: keep it alive.

	// Vector of 2, 3 or 4 components (p_integer selects the ...I kinds).
	static FormatArg make_vector(int p_components, bool p_integer, float p_x, float p_y, float p_z = 0, float p_w = 0);

	bool is_number() const { return type == INT || type == FLOAT; }
	bool is_vector() const;
	int vector_components() const;
	int64_t to_int() const; // BOOL, INT, FLOAT truncated, STRING parsed, else 0.
	double to_float() const;
	String to_string() const;
};

class String {
	CowData<char32_t> _cowdata;
	static constexpr char32_t _null = 0;

	void _append_range(const char32_t *p_data, int p_len);
	// Grows the text by p_count code points plus the terminator, refusing
	// lengths beyond the 32-bit positions.
	Error _grow_by(int p_count);
	String _shared_or_copy(int p_from, int p_len) const;
	_FORCE_INLINE_ bool _overlaps(const char32_t *p_data) const {
		const char32_t *p = _cowdata.ptr();
		return p != nullptr && p_data >= p && p_data < p + _cowdata.size();
	}

public:
	// Storage.
	_FORCE_INLINE_ char32_t *ptrw() { return _cowdata.ptrw(); }
	_FORCE_INLINE_ const char32_t *ptr() const { return _cowdata.ptr(); }
	_FORCE_INLINE_ const char32_t *get_data() const { return _cowdata.ptr() ? _cowdata.ptr() : &_null; }
	_FORCE_INLINE_ int size() const { return int(_cowdata.size()); }
	_FORCE_INLINE_ int length() const {
		const int s = size();
		return s ? s - 1 : 0;
	}
	_FORCE_INLINE_ bool is_empty() const { return length() == 0; }
	_FORCE_INLINE_ Error resize(int p_size) { return _cowdata.resize(p_size); }
	_FORCE_INLINE_ void clear() { _cowdata.clear(); }
	// Holders of the buffer, 0 when there is none (tests and diagnostics).
	_FORCE_INLINE_ uint64_t refcount() const { return _cowdata.refcount(); }

	_FORCE_INLINE_ const char32_t &operator[](int p_index) const {
		if (unlikely(p_index == size())) {
			return _null;
		}
		return _cowdata.get(p_index);
	}
	_FORCE_INLINE_ char32_t get(int p_index) const { return _cowdata.get(p_index); }
	_FORCE_INLINE_ void set(int p_index, char32_t p_elem) { _cowdata.set(p_index, p_elem); }
	char32_t unicode_at(int p_idx) const;

	// Iteration over the code points before the terminator.
	_FORCE_INLINE_ const char32_t *begin() const { return get_data(); }
	_FORCE_INLINE_ const char32_t *end() const { return get_data() + length(); }

	// Appending.
	void append_latin1(const char *p_data, int p_len);
	Error append_utf32(const char32_t *p_data, int p_len);
	void append_unchecked(const char32_t *p_data, int p_len);
	Error append_ascii(const char *p_data, int p_len);

	// Concatenation.
	String operator+(const String &p_str) const;
	String operator+(const char *p_str) const;
	String operator+(char32_t p_char) const;
	String operator+(const char32_t *p_str) const;
	String operator+(const char16_t *p_str) const;
	String &operator+=(const String &p_str);
	String &operator+=(const char *p_str);
	String &operator+=(char32_t p_char);
	String &operator+=(const char32_t *p_str);
	String &operator+=(const char16_t *p_str);

	// Editing (each returns a new value, sharing the buffer when nothing changes).
	String substr(int p_from, int p_chars = -1) const;
	String left(int p_len) const;
	String right(int p_len) const;
	String insert(int p_at_pos, const String &p_string) const;
	String erase(int p_pos, int p_chars = 1) const;
	String repeat(int p_count) const;
	String reverse() const;

	// Encodings. Decoders append to the current text.
	Error parse_utf8(const char *p_utf8, int p_len = -1);
	static String utf8(const char *p_utf8, int p_len = -1);
	CharString utf8(Vector<uint8_t> *r_ch_length_map = nullptr) const;
	Error parse_utf16(const char16_t *p_utf16, int p_len = -1, bool p_default_little_endian = true);
	static String utf16(const char16_t *p_utf16, int p_len = -1);
	Char16String utf16() const;
	CharString ascii(bool p_allow_extended = false) const;
	CharString latin1() const { return ascii(true); }
	bool is_valid_string() const;
	Vector<uint8_t> to_ascii_buffer() const;
	Vector<uint8_t> to_utf8_buffer() const;
	Vector<uint8_t> to_utf16_buffer() const;
	Vector<uint8_t> to_wchar_buffer() const;
	Vector<uint8_t> to_utf32_buffer() const;
	// Bytes in a legacy encoding, converted by the platform (empty when it cannot).
	Vector<uint8_t> to_multibyte_char_buffer(const String &p_encoding) const;

	// Equality and ordering.
	bool operator==(const String &p_str) const;
	bool operator!=(const String &p_str) const { return !(*this == p_str); }
	bool operator==(const char *p_str) const;
	bool operator!=(const char *p_str) const { return !(*this == p_str); }
	bool operator==(const char32_t *p_str) const;
	bool operator!=(const char32_t *p_str) const { return !(*this == p_str); }
	bool operator==(const char16_t *p_str) const;
	bool operator!=(const char16_t *p_str) const { return !(*this == p_str); }
	bool equals(const char32_t *p_data, int p_len) const; // A code-point range.
	bool operator<(const String &p_str) const;
	bool operator<(const char *p_str) const;
	bool operator<(const char32_t *p_str) const;
	bool operator<(const char16_t *p_str) const;
	bool operator<=(const String &p_str) const { return !(p_str < *this); }
	bool operator>(const String &p_str) const { return p_str < *this; }
	bool operator>=(const String &p_str) const { return !(*this < p_str); }

	signed char casecmp_to(const String &p_str) const;
	signed char nocasecmp_to(const String &p_str) const;
	signed char naturalcasecmp_to(const String &p_str) const;
	signed char naturalnocasecmp_to(const String &p_str) const;
	signed char filecasecmp_to(const String &p_str) const;
	signed char filenocasecmp_to(const String &p_str) const;

	// djb2 hashes.
	uint32_t hash() const;
	uint64_t hash64() const;
	static uint32_t hash(const char *p_cstr);
	static uint32_t hash(const char *p_cstr, int p_len);
	static uint32_t hash(const char16_t *p_cstr);
	static uint32_t hash(const char16_t *p_cstr, int p_len);
	static uint32_t hash(const char32_t *p_cstr);
	static uint32_t hash(const char32_t *p_cstr, int p_len);

	// Searching.
	int find(const String &p_str, int p_from = 0) const;
	int find(const char *p_str, int p_from = 0) const;
	int find_char(char32_t p_char, int p_from = 0) const;
	int findn(const String &p_str, int p_from = 0) const;
	int findn(const char *p_str, int p_from = 0) const;
	int rfind(const String &p_str, int p_from = -1) const;
	int rfind(const char *p_str, int p_from = -1) const;
	int rfind_char(char32_t p_char, int p_from = -1) const;
	int rfindn(const String &p_str, int p_from = -1) const;
	int rfindn(const char *p_str, int p_from = -1) const;
	int findmk(const Vector<String> &p_keys, int p_from = 0, int *r_key = nullptr) const;
	int count(const String &p_string, int p_from = 0, int p_to = 0) const;
	int count(const char *p_string, int p_from = 0, int p_to = 0) const;
	int countn(const String &p_string, int p_from = 0, int p_to = 0) const;
	int countn(const char *p_string, int p_from = 0, int p_to = 0) const;
	bool contains(const String &p_str) const { return find(p_str) != -1; }
	bool contains(const char *p_str) const { return find(p_str) != -1; }
	bool contains_char(char32_t p_char) const { return find_char(p_char) != -1; }
	bool containsn(const String &p_str) const { return findn(p_str) != -1; }
	bool begins_with(const String &p_string) const;
	bool begins_with(const char *p_string) const;
	bool ends_with(const String &p_string) const;
	bool ends_with(const char *p_string) const;
	bool is_enclosed_in(const String &p_string) const;
	bool is_subsequence_of(const String &p_string) const;
	bool is_subsequence_ofn(const String &p_string) const;
	bool match(const String &p_wildcard) const;
	bool matchn(const String &p_wildcard) const;
	Vector<String> bigrams() const;
	float similarity(const String &p_string) const;
	bool is_lowercase() const;

	// Numbers to text.
	static String num(double p_num, int p_decimals = -1);
	static String num_real(double p_num, bool p_trailing = true);
	static String num_real(float p_num, bool p_trailing = true);
	static String num_scientific(double p_num);
	static String num_scientific(float p_num);
	static String num_int64(int64_t p_num, int p_base = 10, bool p_capitalize_hex = false);
	static String num_uint64(uint64_t p_num, int p_base = 10, bool p_capitalize_hex = false);
	static String humanize_size(uint64_t p_size);
	static int num_characters(int64_t p_int);

	// Text to numbers.
	int64_t to_int() const;
	static int64_t to_int(const char *p_str, int p_len = -1);
	static int64_t to_int(const char16_t *p_str, int p_len = -1);
	static int64_t to_int(const char32_t *p_str, int p_len = -1, bool p_clamp = false);
	double to_float() const;
	static double to_float(const char *p_str);
	static double to_float(const char16_t *p_str, const char16_t **r_end = nullptr);
	static double to_float(const char32_t *p_str, const char32_t **r_end = nullptr);
	int64_t hex_to_int() const;
	int64_t bin_to_int() const;
	bool is_valid_int() const;
	bool is_valid_hex_number(bool p_with_prefix) const;
	bool is_valid_float() const;
	bool is_numeric() const;
	String pad_decimals(int p_digits) const;
	String pad_zeros(int p_digits) const;

	// printf-style formatting: on failure the result is the error text and
	// *r_error (when given) stays true.
	String sprintf(const FormatArg *p_args, int p_count, bool *r_error = nullptr) const;
	// Placeholder substitution; see FormatEntry.
	struct FormatEntry;
	String format(const FormatEntry *p_entries, int p_count, const String &p_placeholder = "{_}") const;
	// Reports of format() for argument kinds the caller cannot substitute.
	static void format_report_invalid_type();
	static void format_report_null_object();
	String with_line_numbers() const;

	// --- Splitting, joining, replacing and case conversion; paths; escaping; trimming ---
	// Splitting. A maximum split count of 0 or less means no limit; an empty
	// splitter cuts the text into single code points.
	Vector<String> split(const String &p_splitter = "", bool p_allow_empty = true, int p_maxsplit = 0) const;
	Vector<String> split(const char *p_splitter, bool p_allow_empty = true, int p_maxsplit = 0) const;
	Vector<String> rsplit(const String &p_splitter = "", bool p_allow_empty = true, int p_maxsplit = 0) const;
	Vector<String> rsplit(const char *p_splitter, bool p_allow_empty = true, int p_maxsplit = 0) const;
	Vector<String> split_spaces(int p_maxsplit = 0) const;
	Vector<double> split_floats(const String &p_splitter, bool p_allow_empty = true) const;
	Vector<double> split_floats_mk(const Vector<String> &p_splitters, bool p_allow_empty = true) const;
	Vector<int32_t> split_ints(const String &p_splitter, bool p_allow_empty = true) const;
	Vector<int32_t> split_ints_mk(const Vector<String> &p_splitters, bool p_allow_empty = true) const;
	int get_slice_count(const String &p_splitter) const;
	int get_slice_count(const char *p_splitter) const;
	String get_slice(const String &p_splitter, int p_slice) const;
	String get_slice(const char *p_splitter, int p_slice) const;
	String get_slicec(char32_t p_splitter, int p_slice) const;
	String join(const Vector<String> &p_parts) const;

	// Replacing and removing.
	String replace(const String &p_key, const String &p_with) const;
	String replace(const char *p_key, const char *p_with) const;
	String replacen(const String &p_key, const String &p_with) const;
	String replacen(const char *p_key, const char *p_with) const;
	String replace_first(const String &p_key, const String &p_with) const;
	String replace_first(const char *p_key, const char *p_with) const;
	String replace_char(char32_t p_key, char32_t p_with) const;
	String replace_chars(const String &p_keys, char32_t p_with) const;
	String replace_chars(const char *p_keys, char32_t p_with) const;
	String remove_char(char32_t p_what) const;
	String remove_chars(const String &p_chars) const;
	String remove_chars(const char *p_chars) const;

	// Case conversion (simple one-to-one mappings) and identifier styles.
	String to_upper() const;
	String to_lower() const;
	String capitalize() const;
	String to_camel_case() const;
	String to_pascal_case() const;
	String to_snake_case() const;
	String to_kebab_case() const;
	String _split_into_words() const;

	// Paths ('/' and '\\' separators, "scheme://", drive and share prefixes).
	bool is_absolute_path() const;
	bool is_relative_path() const { return !is_absolute_path(); }
	bool is_network_share_path() const;
	bool is_resource_file() const;
	String get_base_dir() const;
	String get_file() const;
	String get_basename() const;
	String get_extension() const;
	String path_join(const String &p_file) const;
	String simplify_path() const;
	String path_to(const String &p_path) const;
	String path_to_file(const String &p_path) const;
	Error parse_url(String &r_scheme, String &r_host, int &r_port, String &r_path, String &r_fragment) const;

	// Names and identifiers.
	String validate_node_name() const;
	static String get_invalid_node_name_characters(bool p_allow_internal = false);
	bool is_valid_filename() const;
	String validate_filename() const;
	bool is_valid_ascii_identifier() const;
	bool is_valid_unicode_identifier() const;
	bool is_valid_identifier() const { return is_valid_ascii_identifier(); }
	String validate_ascii_identifier() const;
	String validate_unicode_identifier() const;
	bool is_valid_ip_address() const;
	bool is_valid_html_color() const;

	// Escaping and unescaping.
	String c_escape() const;
	String c_unescape() const;
	String c_escape_quotes() const;
	String quote_property_name() const;
	String json_escape() const;
	String xml_escape(bool p_escape_quotes = false) const;
	String xml_unescape() const;
	String uri_encode() const;
	String uri_decode() const;
	String uri_file_decode() const;

	// Hexadecimal text and digests (of the UTF-8 bytes).
	static String hex_encode_buffer(const uint8_t *p_buffer, int p_len);
	Vector<uint8_t> hex_decode() const;
	static String md5(const uint8_t *p_md5);
	String md5_text() const;
	String sha1_text() const;
	String sha256_text() const;
	Vector<uint8_t> md5_buffer() const;
	Vector<uint8_t> sha1_buffer() const;
	Vector<uint8_t> sha256_buffer() const;

	// Trimming, padding, quoting and indentation.
	String strip_edges(bool p_left = true, bool p_right = true) const;
	String strip_escapes() const;
	String lstrip(const String &p_chars) const;
	String rstrip(const String &p_chars) const;
	String trim_prefix(const String &p_prefix) const;
	String trim_prefix(const char *p_prefix) const;
	String trim_suffix(const String &p_suffix) const;
	String trim_suffix(const char *p_suffix) const;
	String lpad(int p_min_length, const String &p_character = " ") const;
	String rpad(int p_min_length, const String &p_character = " ") const;
	String quote(const String &p_quotechar = "\"") const;
	bool is_quoted() const;
	String unquote() const;
	String indent(const String &p_prefix) const;
	String dedent() const;
	// --- end ---

	// Construction.
	_FORCE_INLINE_ String() {}
	_FORCE_INLINE_ String(const String &p_str) :
			_cowdata(p_str._cowdata) {}
	_FORCE_INLINE_ String(String &&p_str) :
			_cowdata(std::move(p_str._cowdata)) {}
	String(const char *p_str);
	String(const char32_t *p_str);
	String(const char16_t *p_str);
	String(const char *p_str, int p_len); // Latin-1, exactly p_len bytes.
	String(const char32_t *p_str, int p_len); // Validated, exactly p_len code points.
	_FORCE_INLINE_ String &operator=(const String &p_str) {
		_cowdata = p_str._cowdata;
		return *this;
	}
	_FORCE_INLINE_ String &operator=(String &&p_str) {
		_cowdata = std::move(p_str._cowdata);
		return *this;
	}
	String &operator=(const char *p_str);
	String &operator=(const char32_t *p_str);
	String &operator=(const char16_t *p_str);
};

// What String::format() substitutes, one entry per value:
// - KEYED: every occurrence of the placeholder with '_' replaced by `key`
//   becomes `value` (inner [key, value] arrays, dictionary entries, properties);
// - INDEXED: with '_' in the placeholder, every occurrence of it with '_'
//   replaced by the index becomes `value`; without '_', the next occurrence of
//   the placeholder itself does (plain array elements);
// - BAD_PAIR: an inner array of the wrong size at `index`: reported, skipped.
struct String::FormatEntry {
	enum Kind {
		KEYED,
		INDEXED,
		BAD_PAIR,
	};
	Kind kind = KEYED;
	int index = 0;
	String key;
	String value;
};

bool operator==(const char *p_chr, const String &p_str);
bool operator!=(const char *p_chr, const String &p_str);
bool operator==(const char16_t *p_chr, const String &p_str);
bool operator!=(const char16_t *p_chr, const String &p_str);
String operator+(const char *p_chr, const String &p_str);
String operator+(const char16_t *p_chr, const String &p_str);
String operator+(char32_t p_chr, const String &p_str);

// Shorthands: integers in base 10, doubles with automatic decimals and in the
// shortest round-trip form.
String itos(int64_t p_val);
String uitos(uint64_t p_val);
String rtos(double p_val);
String rtoss(double p_val);

// The engine's own decimal parser (fast, not always correctly rounded).
double built_in_strtod(const char *p_string, char **r_end = nullptr);
double built_in_strtod(const char16_t *p_string, char16_t **r_end = nullptr);
double built_in_strtod(const char32_t *p_string, char32_t **r_end = nullptr);

// Prints a text-conversion complaint on the error stream.
void print_unicode_error(const String &p_message, bool p_critical = false);

struct StringHasher {
	static _FORCE_INLINE_ uint32_t hash(const String &p_str) { return p_str.hash(); }
	static _FORCE_INLINE_ uint32_t hash(const char *p_cstr) { return String::hash(p_cstr); }
};
