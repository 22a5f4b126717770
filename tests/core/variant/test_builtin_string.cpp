// Method tables of String and StringName.

#include "builtin_call_helpers.h"
#include "variant_test_env.h"

#include "test_support/error_capture.h"

#include <gtest/gtest.h>

static const char *const STRING_METHODS =
		"casecmp_to nocasecmp_to naturalcasecmp_to naturalnocasecmp_to filecasecmp_to filenocasecmp_to length substr get_slice get_slicec "
		"get_slice_count find findn count countn rfind rfindn match matchn begins_with ends_with is_subsequence_of is_subsequence_ofn bigrams "
		"similarity format replace replacen replace_char replace_chars remove_char remove_chars repeat reverse insert erase capitalize "
		"to_camel_case to_pascal_case to_snake_case to_kebab_case split rsplit split_floats join to_upper to_lower left right strip_edges "
		"strip_escapes lstrip rstrip get_extension get_basename path_join unicode_at indent dedent hash md5_text sha1_text sha256_text "
		"md5_buffer sha1_buffer sha256_buffer is_empty contains containsn is_absolute_path is_relative_path simplify_path get_base_dir get_file "
		"xml_escape xml_unescape uri_encode uri_decode uri_file_decode c_escape c_unescape json_escape validate_node_name validate_filename "
		"is_valid_ascii_identifier is_valid_unicode_identifier is_valid_identifier is_valid_int is_valid_float is_valid_hex_number "
		"is_valid_html_color is_valid_ip_address is_valid_filename to_int to_float hex_to_int bin_to_int lpad rpad pad_decimals pad_zeros "
		"trim_prefix trim_suffix to_ascii_buffer to_utf8_buffer to_utf16_buffer to_utf32_buffer to_wchar_buffer to_multibyte_char_buffer "
		"hex_decode num_scientific num num_int64 num_uint64 chr humanize_size";

static const char *const STATIC_METHODS = "num_scientific num num_int64 num_uint64 chr humanize_size";

TEST(StringMethods, TablesListTheMethodsInOrder) {
	const std::vector<std::string> string_names = name_list(STRING_METHODS);
	ASSERT_EQ(string_names.size(), 116u);
	EXPECT_EQ(builtin_method_names_of(Variant::STRING), string_names);

	std::vector<std::string> name_names;
	const std::vector<std::string> statics = name_list(STATIC_METHODS);
	for (const std::string &n : string_names) {
		if (n != "hash" && std::find(statics.begin(), statics.end(), n) == statics.end()) {
			name_names.push_back(n);
		}
	}
	name_names.push_back("hash");
	EXPECT_EQ(name_names.size(), 110u);
	EXPECT_EQ(builtin_method_names_of(Variant::STRING_NAME), name_names);
}

TEST(StringMethods, FlagsAndSharedSignatures) {
	const std::vector<std::string> statics = name_list(STATIC_METHODS);
	for (const std::string &n : name_list(STRING_METHODS)) {
		SCOPED_TRACE(n);
		const StringName name(n.c_str());
		const bool is_static = std::find(statics.begin(), statics.end(), n) != statics.end();
		EXPECT_EQ(Variant::is_builtin_method_static(Variant::STRING, name), is_static);
		EXPECT_EQ(Variant::is_builtin_method_const(Variant::STRING, name), !is_static);
		EXPECT_FALSE(Variant::is_builtin_method_vararg(Variant::STRING, name));
		EXPECT_TRUE(Variant::has_builtin_method_return_value(Variant::STRING, name));
		if (!is_static) {
			EXPECT_EQ(Variant::get_builtin_method_hash(Variant::STRING, name), Variant::get_builtin_method_hash(Variant::STRING_NAME, name));
			EXPECT_EQ(Variant::get_builtin_method_default_arguments(Variant::STRING, name), Variant::get_builtin_method_default_arguments(Variant::STRING_NAME, name));
		} else {
			EXPECT_FALSE(Variant::has_builtin_method(Variant::STRING_NAME, name));
		}
	}
	EXPECT_EQ(Variant::get_builtin_method_return_type(Variant::STRING, "split"), Variant::PACKED_STRING_ARRAY);
	EXPECT_EQ(Variant::get_builtin_method_return_type(Variant::STRING, "split_floats"), Variant::PACKED_FLOAT64_ARRAY);
	EXPECT_EQ(Variant::get_builtin_method_return_type(Variant::STRING, "similarity"), Variant::FLOAT);
	EXPECT_EQ(Variant::get_builtin_method_argument_type(Variant::STRING, "format", 0), Variant::NIL);
	EXPECT_EQ(Variant::get_builtin_method_argument_type(Variant::STRING, "join", 0), Variant::PACKED_STRING_ARRAY);
	EXPECT_EQ(Variant::get_builtin_method_argument_type(Variant::STRING, "num_uint64", 0), Variant::INT);
}

struct StringCallCase {
	const char *base;
	const char *method;
	std::vector<Variant> args;
	Variant expected;
};

TEST(StringMethods, DefaultsReachTheOperations) {
	const StringCallCase cases[] = {
		{ "abcdef", "substr", { 2 }, "cdef" },
		{ "abcabc", "find", { "b" }, 1 },
		{ "aBcabc", "findn", { "b" }, 1 },
		{ "abcabc", "rfind", { "b" }, 4 },
		{ "abcAbc", "rfindn", { "a" }, 3 },
		{ "abcabc", "count", { "a" }, 2 },
		{ "abcAbc", "countn", { "a" }, 2 },
		{ "{0}!", "format", { Array{ "x" } }, "x!" },
		{ "[0]!", "format", { Array{ "x" }, "[_]" }, "x!" },
		{ "abcdef", "erase", { 1 }, "acdef" },
		{ "a", "lpad", { 3 }, "  a" },
		{ "a", "rpad", { 3 }, "a  " },
		{ "  a  ", "strip_edges", {}, "a" },
		{ "<a>", "xml_escape", {}, "&lt;a&gt;" },
		{ "0x1F", "is_valid_hex_number", {}, false },
		{ "1F", "is_valid_hex_number", {}, true },
		{ "a,,b", "split", { "," }, PackedStringArray({ "a", "", "b" }) },
		{ "1,2", "split_floats", { "," }, PackedFloat64Array({ 1.0, 2.0 }) },
		{ "abc", "contains", { "bc" }, true },
		{ "abc", "containsn", { "BC" }, true },
		{ "abc", "casecmp_to", { "abd" }, -1 },
		{ "abc", "unicode_at", { 1 }, int64_t('b') },
		{ "a", "join", { PackedStringArray({ "x", "y" }) }, "xay" },
		{ "abc", "replace_char", { int64_t('b'), int64_t('x') }, "axc" },
	};
	for (const StringCallCase &c : cases) {
		SCOPED_TRACE(std::string(c.base) + "." + c.method);
		Variant base = c.base;
		std::vector<const Variant *> ptrs;
		for (const Variant &a : c.args) {
			ptrs.push_back(&a);
		}
		Variant ret;
		Callable::CallError ce;
		base.callp(c.method, ptrs.data(), int(ptrs.size()), ret, ce);
		EXPECT_EQ(ce.error, Callable::CallError::CALL_OK);
		EXPECT_EQ(ret, c.expected) << ret.stringify().utf8().get_data();
		// The same on a StringName.
		Variant name = StringName(c.base);
		Variant name_ret;
		name.callp(c.method, ptrs.data(), int(ptrs.size()), name_ret, ce);
		EXPECT_EQ(name_ret, c.expected);
	}
	EXPECT_EQ(call_on("a b", "split"), Variant(PackedStringArray({ "a", " ", "b" })));
	const Vector<Variant> mb = Variant::get_builtin_method_default_arguments(Variant::STRING, "to_multibyte_char_buffer");
	ASSERT_EQ(mb.size(), 1);
	EXPECT_EQ(mb[0], Variant(String()));
}

TEST(StringMethods, StaticHelpers) {
	auto call_static = [](const char *p_method, std::vector<Variant> p_args) {
		std::vector<const Variant *> ptrs;
		for (const Variant &a : p_args) {
			ptrs.push_back(&a);
		}
		Variant ret;
		Callable::CallError ce;
		Variant::call_static(Variant::STRING, p_method, ptrs.data(), int(ptrs.size()), ret, ce);
		EXPECT_EQ(ce.error, Callable::CallError::CALL_OK);
		return ret;
	};
	EXPECT_EQ(call_static("chr", { 65 }), Variant("A"));
	EXPECT_EQ(call_static("num", { 1.5 }), Variant("1.5"));
	EXPECT_EQ(call_static("num_int64", { 255 }), Variant("255"));
	EXPECT_EQ(call_static("num_uint64", { -1, 16 }), Variant("ffffffffffffffff"));
	EXPECT_EQ(call_static("humanize_size", { -1 }), Variant(String::humanize_size(UINT64_MAX)));
	// Called on a value, a static method ignores it.
	EXPECT_EQ(call_on("zzz", "chr", { 66 }), Variant("B"));

	for (int64_t bad : { int64_t(0), int64_t(0xD800), int64_t(0x110000) }) {
		const Variant r = call_static("chr", { bad });
		EXPECT_EQ(String(r).length(), 1);
		EXPECT_EQ(String(r)[0], char32_t(0xFFFD));
	}
}

TEST(StringMethods, HashesAreNeverNegative) {
	for (const char *s : { "", "a", "hello", "zzzzzzzzzzzzzz", "\xc3\xa9t\xc3\xa9" }) {
		EXPECT_GE(int64_t(call_on(String::utf8(s), "hash")), 0);
		EXPECT_EQ(call_on(String::utf8(s), "hash"), Variant(int64_t(String::utf8(s).hash())));
	}
}

TEST(StringMethods, IdentifierAndContainsAgreeWithTheirDefinitions) {
	for (const char *s : { "abc", "_a1", "1a", "é", "", "a b" }) {
		EXPECT_EQ(call_on(String::utf8(s), "is_valid_identifier"), call_on(String::utf8(s), "is_valid_ascii_identifier"));
		for (const char *w : { "", "a", "b c", "A" }) {
			EXPECT_EQ(bool(call_on(String::utf8(s), "contains", { w })), int(call_on(String::utf8(s), "find", { w, 0 })) != -1);
			EXPECT_EQ(bool(call_on(String::utf8(s), "containsn", { w })), int(call_on(String::utf8(s), "findn", { w, 0 })) != -1);
		}
	}
}

TEST(StringMethods, IntegerArgumentsKeepTheirLow32Bits) {
	EXPECT_EQ(call_on("abcabc", "find", { "a", int64_t(4294967297) }), Variant(3));
	EXPECT_EQ(call_on("x", "chr", { int64_t(4294967361) }), Variant("A"));
	EXPECT_EQ(call_on("abc", "contains", { "" }), Variant(false));
	EXPECT_EQ(call_on("ABC", "containsn", { "b" }), Variant(true));
	ErrorCapture errors;
	EXPECT_EQ(call_on("abc", "unicode_at", { -1 }), Variant(0));
	EXPECT_EQ(errors.count(), 1u);
	// Static methods are not found on names.
	Callable::CallError ce;
	call_on(StringName("abc"), "num", { 1 }, &ce);
	EXPECT_EQ(ce.error, Callable::CallError::CALL_METHOD_NOT_FOUND);
	EXPECT_EQ(call_on(StringName(), "hash"), call_on(String(), "hash"));
}
