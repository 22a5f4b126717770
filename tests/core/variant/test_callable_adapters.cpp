#include "variant_test_env.h"

#include "core/variant/callable_bind.h"

#include <gtest/gtest.h>

// Bind and unbind share their wrapper: what is not about arguments comes from
// the wrapped Callable, and remote calls adapt the arguments as local ones do.

namespace {

// A call target that records its remote calls.
class RecordingCallable : public CallableCustom {
public:
	mutable int peer = 0;
	mutable Vector<Variant> args;
	bool valid = true;

	static bool equal(const CallableCustom *p_a, const CallableCustom *p_b) { return p_a == p_b; }
	static bool less(const CallableCustom *p_a, const CallableCustom *p_b) { return p_a < p_b; }
	uint32_t hash() const override { return 1234; }
	String get_as_text() const override { return "recording"; }
	CompareEqualFunc get_compare_equal_func() const override { return equal; }
	CompareLessFunc get_compare_less_func() const override { return less; }
	bool is_valid() const override { return valid; }
	ObjectID get_object() const override { return ObjectID(uint64_t(77)); }
	StringName get_method() const override { return StringName("recorded"); }
	void call(const Variant **, int, Variant &r_return_value, Callable::CallError &r_call_error) const override {
		r_call_error.error = Callable::CallError::CALL_OK;
		r_return_value = Variant();
	}
	Error rpc(int p_peer_id, const Variant **p_arguments, int p_argcount, Callable::CallError &r_call_error) const override {
		peer = p_peer_id;
		args.clear();
		for (int i = 0; i < p_argcount; i++) {
			args.push_back(*p_arguments[i]);
		}
		r_call_error.error = Callable::CallError::CALL_OK;
		return ERR_BUSY; // Distinct, to see it handed back unchanged.
	}
};

TEST(CallableAdapters, WrappedCallableAnswersForBothAdapters) {
	RecordingCallable *custom = memnew(RecordingCallable);
	const Callable base(custom);
	const Callable adapters[] = { base.bind(1), base.unbind(1) };
	for (const Callable &c : adapters) {
		EXPECT_EQ(c.hash(), base.hash());
		EXPECT_EQ(String(c), "recording");
		EXPECT_EQ(c.get_method(), StringName("recorded"));
		EXPECT_EQ(uint64_t(c.get_object_id()), 77u);
		custom->valid = true;
		EXPECT_TRUE(c.is_valid());
		custom->valid = false;
		EXPECT_FALSE(c.is_valid());
	}
}

TEST(CallableAdapters, BindAppendsBoundValuesToRemoteCalls) {
	RecordingCallable *custom = memnew(RecordingCallable);
	const Callable bound = Callable(custom).bind("b1", 2);
	const Variant a0 = "a0";
	const Variant *args[] = { &a0 };
	Callable::CallError ce;
	EXPECT_EQ(bound.rpcp(5, args, 1, ce), ERR_BUSY);
	EXPECT_EQ(custom->peer, 5);
	ASSERT_EQ(custom->args.size(), 3);
	EXPECT_EQ(custom->args[0], Variant("a0"));
	EXPECT_EQ(custom->args[1], Variant("b1"));
	EXPECT_EQ(custom->args[2], Variant(2));

	EXPECT_EQ(bound.rpcp(6, nullptr, 0, ce), ERR_BUSY);
	ASSERT_EQ(custom->args.size(), 2);
	EXPECT_EQ(custom->args[0], Variant("b1"));
}

TEST(CallableAdapters, UnbindDropsTrailingArgumentsOfRemoteCalls) {
	RecordingCallable *custom = memnew(RecordingCallable);
	const Callable unbound = Callable(custom).unbind(2);
	const Variant a = 1, b = 2, c = 3;
	const Variant *args[] = { &a, &b, &c };
	Callable::CallError ce;
	EXPECT_EQ(unbound.rpcp(3, args, 3, ce), ERR_BUSY);
	ASSERT_EQ(custom->args.size(), 1);
	EXPECT_EQ(custom->args[0], Variant(1));

	custom->args.clear();
	EXPECT_EQ(unbound.rpcp(3, args, 1, ce), ERR_UNCONFIGURED);
	EXPECT_EQ(ce.error, Callable::CallError::CALL_TOO_FEW_ARGUMENTS);
	EXPECT_EQ(ce.expected, 2);
	EXPECT_TRUE(custom->args.is_empty());
}

} // namespace
