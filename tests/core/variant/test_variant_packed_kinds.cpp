#include "variant_test_env.h"

#include <gtest/gtest.h>

// The packed array types are one kind for sharing, strict conversion and
// identity: every rule below must hold for each of them and for no other type.

namespace {

bool is_packed(int p_type) {
	return p_type >= Variant::PACKED_BYTE_ARRAY && p_type <= Variant::PACKED_VECTOR4_ARRAY;
}

TEST(VariantPackedKinds, SharingAndStrictConversionOverEveryType) {
	for (int t = 0; t < Variant::VARIANT_MAX; t++) {
		const Variant::Type type = Variant::Type(t);
		SCOPED_TRACE(Variant::get_type_name(type).utf8().get_data());
		const bool shared = is_packed(t) || type == Variant::OBJECT || type == Variant::DICTIONARY || type == Variant::ARRAY;
		EXPECT_EQ(Variant::is_type_shared(type), shared);
		if (type != Variant::ARRAY) {
			// Anything converts to NIL.
			EXPECT_EQ(Variant::can_convert_strict(Variant::ARRAY, type), is_packed(t) || type == Variant::NIL);
			EXPECT_EQ(Variant::can_convert_strict(type, Variant::ARRAY), is_packed(t));
		}
	}
	EXPECT_FALSE(Variant::is_type_shared(Variant::VARIANT_MAX));
	EXPECT_FALSE(Variant::can_convert_strict(Variant::ARRAY, Variant::VARIANT_MAX));
}

TEST(VariantPackedKinds, IdentityIsTheSharedHolder) {
	PackedInt32Array values;
	values.push_back(1);
	const Variant a = values;
	const Variant same = a;
	const Variant equal_copy = values;
	EXPECT_TRUE(a.identity_compare(same));
	EXPECT_FALSE(a.identity_compare(equal_copy));
	EXPECT_TRUE(a.hash_compare(equal_copy));

	PackedStringArray names;
	names.push_back("x");
	const Variant s = names;
	EXPECT_TRUE(s.identity_compare(Variant(s)));
	EXPECT_FALSE(s.identity_compare(Variant(names)));
	// Values other than containers still compare by value.
	EXPECT_TRUE(Variant(3).identity_compare(Variant(3)));
}

} // namespace
