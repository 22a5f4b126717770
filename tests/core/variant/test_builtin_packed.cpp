// Packed array method tables: element access, search, slicing, older
// signatures and conversions to bytes.

#include "builtin_call_helpers.h"
#include "variant_test_env.h"

#include "test_support/error_capture.h"

#include <gtest/gtest.h>

TEST(PackedMethods, TablesAndOlderSignatures) {
	const std::vector<std::string> common = name_list("get set size is_empty push_back append append_array remove_at insert fill resize clear has reverse slice to_byte_array sort bsearch duplicate find rfind count erase");
	for (Variant::Type t = Variant::PACKED_INT32_ARRAY; t <= Variant::PACKED_VECTOR4_ARRAY; t = Variant::Type(t + 1)) {
		EXPECT_EQ(builtin_method_names_of(t), common) << Variant::get_type_name(t).utf8().get_data();
		const Vector<uint32_t> older = Variant::get_builtin_method_compatibility_hashes(t, "duplicate");
		ASSERT_EQ(older.size(), 1);
		EXPECT_NE(older[0], Variant::get_builtin_method_hash(t, "duplicate"));
		EXPECT_NE(Variant::get_ptr_builtin_method_with_compatibility(t, "duplicate", older[0]), nullptr);
	}
	EXPECT_EQ(builtin_method_names_of(Variant::PACKED_BYTE_ARRAY).size(), 69u);

	EXPECT_EQ(Variant::get_builtin_method_compatibility_hashes(Variant::PACKED_BYTE_ARRAY, "duplicate"), Vector<uint32_t>({ 851781288u }));
	EXPECT_EQ(Variant::get_builtin_method_compatibility_hashes(Variant::PACKED_BYTE_ARRAY, "bsearch"), Vector<uint32_t>({ 3380005890u }));
	EXPECT_TRUE(Variant::get_builtin_method_compatibility_hashes(Variant::PACKED_BYTE_ARRAY, "size").is_empty());

	ErrorCapture errors;
	const uint32_t current = Variant::get_builtin_method_hash(Variant::PACKED_BYTE_ARRAY, "duplicate");
	Variant::PTRBuiltInMethod now = Variant::get_ptr_builtin_method_with_compatibility(Variant::PACKED_BYTE_ARRAY, "duplicate", current);
	Variant::PTRBuiltInMethod old = Variant::get_ptr_builtin_method_with_compatibility(Variant::PACKED_BYTE_ARRAY, "duplicate", 851781288u);
	EXPECT_NE(now, nullptr);
	EXPECT_NE(old, nullptr);
	EXPECT_NE(now, old);
	EXPECT_EQ(Variant::get_ptr_builtin_method_with_compatibility(Variant::PACKED_BYTE_ARRAY, "duplicate", 12345u), nullptr);
	EXPECT_TRUE(errors.empty());

	PackedByteArray src = { 1, 2, 3 }, copy;
	old(&src, nullptr, &copy, 0);
	EXPECT_EQ(copy, src);
}

TEST(PackedMethods, ElementAccessIsBoundsChecked) {
	struct Case {
		Variant array;
		const char *get_function;
		Variant bad_value;
	};
	const Case cases[] = {
		{ PackedInt32Array({ 1, 2, 3 }), "func_PackedInt32Array_get", 0 },
		{ PackedColorArray({ Color(), Color(), Color() }), "func_PackedColorArray_get", Color(0, 0, 0, 1) },
		{ PackedStringArray({ "a", "b", "c" }), "func_PackedStringArray_get", String() },
		{ PackedByteArray({ 1, 2, 3 }), "func_PackedByteArray_get", 0 },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.get_function);
		ErrorCapture errors;
		Variant a = c.array;
		EXPECT_EQ(call_builtin(a, "get", { -1 }), c.bad_value);
		ASSERT_EQ(errors.count(), 1u);
		EXPECT_EQ(errors.last().function, c.get_function);
		EXPECT_EQ(errors.last().error, "Index p_index = -1 is out of bounds (p_instance->size() = 3).");
		EXPECT_EQ(call_builtin(a, "get", { 3 }), c.bad_value);
		call_builtin(a, "set", { 3, c.bad_value });
		EXPECT_EQ(a, c.array);
	}
	Variant bytes = PackedByteArray({ 7 });
	call_builtin(bytes, "set", { 0, 256 });
	EXPECT_EQ(bytes, Variant(PackedByteArray({ 0 })));
}

TEST(PackedMethods, ElementArgumentsAreCutToTheElementType) {
	Variant ints = PackedInt32Array();
	EXPECT_EQ(call_builtin(ints, "push_back", { int64_t(4294967297) }), Variant(false));
	EXPECT_EQ(ints, Variant(PackedInt32Array({ 1 })));
	EXPECT_EQ(call_builtin(ints, "has", { int64_t(4294967297) }), Variant(true));

	Variant f32 = PackedFloat32Array({ 0.1f });
	EXPECT_EQ(call_builtin(f32, "has", { 0.1 }), Variant(true));
	Variant f64 = PackedFloat64Array({ double(0.1f) });
	EXPECT_EQ(call_builtin(f64, "has", { 0.1 }), Variant(false));

	Variant nan = PackedFloat64Array({ NAN, 0.0 });
	EXPECT_EQ(call_builtin(nan, "find", { NAN }), Variant(-1));
	EXPECT_EQ(call_builtin(nan, "count", { NAN }), Variant(0));
	EXPECT_EQ(call_builtin(nan, "find", { -0.0 }), Variant(1));
}

TEST(PackedMethods, SearchAndSliceBounds) {
	Variant five = PackedInt64Array({ 0, 1, 2, 3, 4 });
	EXPECT_EQ(call_builtin(five, "find", { 3, -2 }), Variant(3));
	EXPECT_EQ(call_builtin(five, "find", { 0, -6 }), Variant(-1));
	EXPECT_EQ(call_builtin(five, "find", { 0, 5 }), Variant(-1));
	EXPECT_EQ(call_builtin(five, "rfind", { 4 }), Variant(4));
	EXPECT_EQ(call_builtin(five, "rfind", { 4, 10 }), Variant(-1));
	EXPECT_EQ(call_builtin(five, "rfind", { 0, -5 }), Variant(0));

	Variant ten = PackedInt32Array({ 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 });
	EXPECT_EQ(call_builtin(ten, "slice", { 7 }), Variant(PackedInt32Array({ 7, 8, 9 })));
	EXPECT_EQ(call_builtin(ten, "slice", { -3 }), Variant(PackedInt32Array({ 7, 8, 9 })));
	EXPECT_EQ(PackedInt32Array(call_builtin(ten, "slice", { -100, 100 })).size(), 10);
	ErrorCapture errors;
	EXPECT_EQ(call_builtin(ten, "slice", { 5, 2 }), Variant(PackedInt32Array()));
	EXPECT_EQ(errors.last().error, "Condition \"begin > end\" is true. Returning: result");
	errors.clear();
	Variant empty = PackedInt32Array();
	EXPECT_EQ(call_builtin(empty, "slice", { 5, 2 }), Variant(PackedInt32Array()));
	EXPECT_TRUE(errors.empty());

	Variant sorted = PackedInt32Array({ 1, 2, 2, 2, 3 });
	EXPECT_EQ(call_builtin(sorted, "bsearch", { 2 }), Variant(1));
	EXPECT_EQ(call_builtin(sorted, "bsearch", { 2, false }), Variant(4));
	EXPECT_EQ(call_builtin(sorted, "bsearch", { 9 }), Variant(5));
	Variant bytes = PackedByteArray({ 1, 5, 5, 9 });
	EXPECT_EQ(call_builtin(bytes, "bsearch", { 261 }), Variant(1));
	EXPECT_EQ(call_builtin(bytes, "bsearch", { 5, false }), Variant(3));
}

TEST(PackedMethods, ChangesSortsAndConversions) {
	Variant colors = PackedColorArray();
	EXPECT_EQ(call_builtin(colors, "resize", { 2 }), Variant(0));
	EXPECT_EQ(colors, Variant(PackedColorArray({ Color(0, 0, 0, 1), Color(0, 0, 0, 1) })));
	ErrorCapture errors;
	EXPECT_EQ(call_builtin(colors, "resize", { -1 }), Variant(31));
	EXPECT_EQ(call_builtin(colors, "insert", { -1, Color() }), Variant(31));
	EXPECT_EQ(call_builtin(colors, "insert", { 2, Color(1, 1, 1) }), Variant(0));
	EXPECT_EQ(PackedColorArray(colors).size(), 3);

	Variant fives = PackedInt32Array({ 5, 1, 5 });
	EXPECT_EQ(call_builtin(fives, "erase", { 5 }), Variant(true));
	EXPECT_EQ(fives, Variant(PackedInt32Array({ 1, 5 })));
	EXPECT_EQ(call_builtin(fives, "erase", { 7 }), Variant(false));

	Variant strings = PackedStringArray({ "b", "B", "a" });
	call_builtin(strings, "sort");
	EXPECT_EQ(strings, Variant(PackedStringArray({ "B", "a", "b" })));
	Variant cols = PackedColorArray({ Color(1, 0, 0), Color(0, 1, 0), Color(0, 0, 1) });
	call_builtin(cols, "sort");
	EXPECT_EQ(cols, Variant(PackedColorArray({ Color(0, 0, 1), Color(0, 1, 0), Color(1, 0, 0) })));

	EXPECT_EQ(call_on(PackedInt32Array({ 1, -1 }), "to_byte_array"), Variant(PackedByteArray({ 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF })));
	EXPECT_EQ(call_on(PackedFloat32Array({ 1.0f }), "to_byte_array"), Variant(PackedByteArray({ 0, 0, 0x80, 0x3F })));
	EXPECT_EQ(PackedByteArray(call_on(PackedVector3Array({ Vector3() }), "to_byte_array")).size(), 12);
	EXPECT_EQ(call_on(PackedStringArray({ "ab", "", String::utf8("\xc3\xa9") }), "to_byte_array"), Variant(PackedByteArray({ 0x61, 0x62, 0, 0, 0xC3, 0xA9, 0 })));
	EXPECT_EQ(call_on(PackedStringArray(), "to_byte_array"), Variant(PackedByteArray()));
}

TEST(PackedMethods, DuplicatesAreIndependentButCopiesShare) {
	Variant a = PackedByteArray({ 1, 2 });
	Variant shared = a;
	Variant dup = call_builtin(a, "duplicate");
	call_builtin(dup, "encode_u8", { 0, 9 });
	EXPECT_EQ(a, Variant(PackedByteArray({ 1, 2 })));
	call_builtin(shared, "set", { 0, 7 });
	EXPECT_EQ(a, Variant(PackedByteArray({ 7, 2 })));
}

TEST(PackedMethods, StringArraysConvertAndSearchByText) {
	Variant strings = PackedStringArray();
	call_builtin(strings, "push_back", { 12 });
	EXPECT_EQ(strings, Variant(PackedStringArray({ "12" })));
	Variant letters = PackedStringArray({ "a", "b", "b", "c" });
	EXPECT_EQ(call_builtin(letters, "bsearch", { "b" }), Variant(1));
	EXPECT_EQ(call_builtin(letters, "bsearch", { "b", false }), Variant(3));
	call_builtin(letters, "resize", { 6 });
	EXPECT_EQ(call_builtin(letters, "get", { 5 }), Variant(String()));
}
