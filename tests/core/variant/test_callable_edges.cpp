#include "variant_test_env.h"

#include "test_support/error_capture.h"

#include <gtest/gtest.h>

// Remote calls on custom kinds without one, wrappers made from empty
// argument lists, and the order between kinds.

namespace {

template <int Kind>
class KindCallable : public CallableCustom {
public:
	static bool equal(const CallableCustom *p_a, const CallableCustom *p_b) { return p_a == p_b; }
	static bool less(const CallableCustom *p_a, const CallableCustom *p_b) { return p_a < p_b; }
	uint32_t hash() const override { return Kind; }
	String get_as_text() const override { return "kind"; }
	CompareEqualFunc get_compare_equal_func() const override { return equal; }
	CompareLessFunc get_compare_less_func() const override { return less; }
	bool is_valid() const override { return true; }
	ObjectID get_object() const override { return ObjectID(); }
	void call(const Variant **, int, Variant &r_return_value, Callable::CallError &r_call_error) const override {
		r_call_error.error = Callable::CallError::CALL_OK;
		r_return_value = Kind;
	}
};

TEST(CallableEdges, CustomWithoutRemoteCall) {
	const Callable c(memnew(KindCallable<1>));
	Callable::CallError ce;
	EXPECT_EQ(c.rpcp(1, nullptr, 0, ce), ERR_UNCONFIGURED);
	EXPECT_EQ(ce.error, Callable::CallError::CALL_METHOD_NOT_FOUND);
}

TEST(CallableEdges, EmptyBindsAndKinds) {
	const Callable base(ObjectID(uint64_t(5)), StringName("m"));
	const Callable wrapper = base.bindp(nullptr, 0);
	EXPECT_TRUE(wrapper.is_custom());
	EXPECT_FALSE(wrapper == base.bind(1)); // Binds compare their value counts.
	EXPECT_TRUE(wrapper == base.bindp(nullptr, 0));
	EXPECT_EQ(wrapper.get_bound_arguments_count(), 0);
	EXPECT_FALSE(base.bindv(Array()).is_custom());

	const Callable one(memnew(KindCallable<1>));
	const Callable two(memnew(KindCallable<2>));
	EXPECT_FALSE(one == two);
	EXPECT_NE(one < two, two < one);
	const bool kind_order = reinterpret_cast<uintptr_t>(&KindCallable<1>::less) < reinterpret_cast<uintptr_t>(&KindCallable<2>::less);
	EXPECT_EQ(one < two, kind_order);
	EXPECT_TRUE(Callable() < one);
	EXPECT_TRUE(base < one);
	EXPECT_FALSE(one < base);
}

} // namespace
