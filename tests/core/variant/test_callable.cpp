#include "variant_test_env.h"

#include "core/variant/callable_bind.h"
#include "test_support/error_capture.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

class CallableTest : public testing::Test {
protected:
	TestObject *target = nullptr;
	// Arguments of the last call.
	Vector<Variant> last_args;

	void SetUp() override {
		target = memnew(TestObject);
		target->method_argument_count = 3;
		target->handler = [this](const StringName &p_method, const Variant **p_args, int p_argcount, Callable::CallError &r_error) -> Variant {
			last_args.clear();
			for (int i = 0; i < p_argcount; i++) {
				last_args.push_back(*p_args[i]);
			}
			if (p_method == StringName("fail")) {
				r_error.error = Callable::CallError::CALL_INVALID_ARGUMENT;
				r_error.argument = 0;
				r_error.expected = Variant::INT;
				return Variant();
			}
			if (p_method == StringName("less")) {
				return Variant::evaluate(Variant::OP_LESS, *p_args[0], *p_args[1]);
			}
			if (p_method == StringName("double")) {
				return Variant::evaluate(Variant::OP_MULTIPLY, *p_args[0], 2);
			}
			if (p_method == StringName("add")) {
				return Variant::evaluate(Variant::OP_ADD, *p_args[0], *p_args[1]);
			}
			if (p_method == StringName("odd")) {
				return int64_t(*p_args[0]) % 2 == 1;
			}
			return p_argcount;
		};
	}
	void TearDown() override {
		if (target) {
			memdelete(target);
		}
	}
};

// A custom call target running a C++ function.
class FunctionCallable : public CallableCustom {
public:
	std::function<Variant(const Variant **, int)> function;
	static bool equal(const CallableCustom *p_a, const CallableCustom *p_b) { return p_a == p_b; }
	static bool less(const CallableCustom *p_a, const CallableCustom *p_b) { return p_a < p_b; }
	uint32_t hash() const override { return 7; }
	String get_as_text() const override { return "function"; }
	CompareEqualFunc get_compare_equal_func() const override { return equal; }
	CompareLessFunc get_compare_less_func() const override { return less; }
	bool is_valid() const override { return true; }
	ObjectID get_object() const override { return ObjectID(); }
	void call(const Variant **p_arguments, int p_argcount, Variant &r_return_value, Callable::CallError &r_call_error) const override {
		r_call_error.error = Callable::CallError::CALL_OK;
		r_return_value = function(p_arguments, p_argcount);
	}
};

Callable make_function(std::function<Variant(const Variant **, int)> p_function) {
	FunctionCallable *custom = memnew(FunctionCallable);
	custom->function = p_function;
	return Callable(custom);
}

TEST_F(CallableTest, NullCallable) {
	const Callable c;
	EXPECT_TRUE(c.is_null());
	EXPECT_FALSE(c.is_valid());
	EXPECT_EQ(String(c), String("null::null"));
	EXPECT_EQ(c.hash(), hash_fmix32(hash_murmur3_one_64(0, StringName::get_empty_hash())));
	Variant ret = 5;
	Callable::CallError ce;
	c.callp(nullptr, 0, ret, ce);
	EXPECT_EQ(ce.error, Callable::CallError::CALL_INSTANCE_IS_NULL);
	EXPECT_EQ(ce.argument, 0);
	EXPECT_EQ(ce.expected, 0);
	EXPECT_EQ(ret.get_type(), Variant::NIL);
	EXPECT_EQ(c.rpcp(1, nullptr, 0, ce), ERR_UNCONFIGURED);
}

TEST_F(CallableTest, ConstructionRefusals) {
	ErrorCapture cap;
	const Callable empty(target, StringName());
	EXPECT_TRUE(empty.is_null());
	EXPECT_EQ(cap.last().error, "Method/function failed.");
	EXPECT_EQ(cap.last().message, "Method argument to Callable constructor must be a non-empty string.");
	const Callable no_object(static_cast<Object *>(nullptr), StringName("m"));
	EXPECT_EQ(cap.last().message, "Object argument to Callable constructor must be non-null.");
	const Callable created = Callable::create(Variant(), StringName());
	EXPECT_EQ(cap.last().error, "Condition \"p_method == StringName()\" is true. Returning: Callable()");
	const Callable nil_target = Callable::create(Variant(), StringName("m"));
	EXPECT_FALSE(nil_target.is_null());
	EXPECT_TRUE(nil_target.is_standard());
	EXPECT_FALSE(nil_target.is_valid());
}

TEST_F(CallableTest, StandardCalls) {
	const Callable c(target, StringName("count"));
	EXPECT_TRUE(c.is_valid());
	EXPECT_EQ(c.get_object(), target);
	EXPECT_EQ(String(c), String("TestObject::count"));
	EXPECT_EQ(int64_t(c.call(1, 2)), 2);
	EXPECT_EQ(int64_t(c.callv(Array({ 1, 2, 3 }))), 3);
	bool valid = false;
	EXPECT_EQ(c.get_argument_count(&valid), 3);
	EXPECT_TRUE(valid);
	memdelete(target);
	target = nullptr;
	EXPECT_FALSE(c.is_valid());
	EXPECT_EQ(String(c), String("null::count"));
	Variant ret;
	Callable::CallError ce;
	c.callp(nullptr, 0, ret, ce);
	EXPECT_EQ(ce.error, Callable::CallError::CALL_INSTANCE_IS_NULL);
}

TEST_F(CallableTest, EqualityAndOrder) {
	const Callable a(target, StringName("m1"));
	const Callable b(target, StringName("m1"));
	const Callable c(target, StringName("m2"));
	EXPECT_TRUE(a == b);
	EXPECT_EQ(a.hash(), b.hash());
	EXPECT_TRUE(a != c);
	EXPECT_NE(a < c, c < a);
	const Callable custom = make_function([](const Variant **, int) { return Variant(); });
	EXPECT_TRUE(a < custom);
	EXPECT_FALSE(custom < a);
	EXPECT_TRUE(Callable() < custom);
	EXPECT_FALSE(a == custom);
}

TEST_F(CallableTest, CustomSharingAndRefusal) {
	FunctionCallable *custom = memnew(FunctionCallable);
	custom->function = [](const Variant **, int) { return Variant(1); };
	const Callable a(custom);
	EXPECT_EQ(custom->get_reference_count(), 1u);
	{
		const Callable b = a;
		EXPECT_EQ(custom->get_reference_count(), 2u);
		Callable c = a;
		c = b; // The same object: the count does not move.
		EXPECT_EQ(custom->get_reference_count(), 3u);
	}
	EXPECT_EQ(custom->get_reference_count(), 1u);
	ErrorCapture cap;
	const Callable again(custom);
	EXPECT_TRUE(again.is_null());
	EXPECT_EQ(cap.last().message, "Callable custom is already referenced.");
	EXPECT_EQ(cap.last().error, "Method/function failed.");
}

TEST_F(CallableTest, BindAndUnbind) {
	const Callable base(target, StringName("record"));
	const Callable bound = base.bind(1, 2);
	bound.call("a");
	ASSERT_EQ(last_args.size(), 3);
	EXPECT_EQ(String(last_args[0]), String("a"));
	EXPECT_EQ(int64_t(last_args[2]), 2);

	const Callable unbound = base.unbind(1);
	unbound.call("a", "b");
	ASSERT_EQ(last_args.size(), 1);
	Variant ret;
	Callable::CallError ce;
	unbound.callp(nullptr, 0, ret, ce);
	EXPECT_EQ(ce.error, Callable::CallError::CALL_TOO_FEW_ARGUMENTS);
	EXPECT_EQ(ce.expected, 1);

	// Unbind of 1 over a bind of (x): the target receives (x).
	base.bind("x").unbind(1).call("a");
	ASSERT_EQ(last_args.size(), 1);
	EXPECT_EQ(String(last_args[0]), String("x"));
	// Bind of (x) over an unbind of 1: the target receives (a).
	const Callable bu = base.unbind(1).bind("x");
	bu.call("a");
	ASSERT_EQ(last_args.size(), 1);
	EXPECT_EQ(String(last_args[0]), String("a"));
	EXPECT_EQ(bu.get_bound_arguments_count(), 0);
	EXPECT_EQ(bu.get_unbound_arguments_count(), 0);
	EXPECT_TRUE(bu.get_bound_arguments().is_empty());

	const Callable ub = base.bind("x").unbind(2);
	EXPECT_EQ(ub.get_unbound_arguments_count(), 2);
	EXPECT_EQ(ub.get_bound_arguments(), Array({ "x" }));
	const Callable nested = base.bind("x").unbind(1).bind("y", "z");
	EXPECT_EQ(nested.get_bound_arguments(), Array({ "y", "x" }));
	EXPECT_EQ(nested.get_bound_arguments_count(), 2);
	EXPECT_EQ(nested.get_unbound_arguments_count(), 0);

	EXPECT_TRUE(base.bind(1) == base.bind(2));
	EXPECT_EQ(base.bind(1).hash(), base.hash());
	EXPECT_TRUE(base.bind(1) < base.bind(1, 2));
	EXPECT_FALSE(base.bind(1) == base.unbind(1));
	EXPECT_TRUE(base.bindv(Array()) == base);

	bool valid = false;
	EXPECT_EQ(base.bind(1).get_argument_count(&valid), 2);
	EXPECT_EQ(base.unbind(1).get_argument_count(&valid), 4);
	EXPECT_EQ(Callable(ObjectID(), StringName("x")).bind(1).get_argument_count(&valid), 0);
	EXPECT_FALSE(valid);

	ErrorCapture cap;
	EXPECT_TRUE(base.unbind(0) == base);
	EXPECT_EQ(cap.last().error, "Condition \"p_argcount <= 0\" is true. Returning: Callable(*this)");
}

TEST_F(CallableTest, CallErrorTexts) {
	Callable::CallError ce;
	EXPECT_EQ(Variant::get_call_error_text(target, StringName("m"), nullptr, 0, ce), String("Call OK"));
	ce.error = Callable::CallError::CALL_INVALID_ARGUMENT;
	ce.argument = 0;
	ce.expected = Variant::INT;
	const Variant arg("s");
	const Variant *args[1] = { &arg };
	EXPECT_EQ(Variant::get_call_error_text(target, StringName("move"), args, 1, ce), String("'TestObject::move': Cannot convert argument 1 from String to int"));
	EXPECT_EQ(Variant::get_call_error_text(StringName("move"), nullptr, 0, ce), String("'move': Cannot convert argument 1 from [missing argptr, type unknown] to int"));
	ce.error = Callable::CallError::CALL_TOO_FEW_ARGUMENTS;
	ce.expected = 3;
	EXPECT_EQ(Variant::get_call_error_text(StringName("f"), args, 1, ce), String("'f': Method expected 3 argument(s), but called with 1"));
	ce.error = Callable::CallError::CALL_METHOD_NOT_FOUND;
	EXPECT_EQ(Variant::get_call_error_text(StringName("f"), args, 1, ce), String("'f': Method not found"));

	const Callable dropping = Callable(target, StringName("f")).unbind(2);
	EXPECT_EQ(Variant::get_callable_error_text(dropping, args, 1, ce), String("Callable unbinds 2 arguments, but called with 1"));
	const Callable with_bound = Callable(target, StringName("f")).bind(1.5);
	ce.error = Callable::CallError::CALL_INVALID_ARGUMENT;
	ce.argument = 1;
	ce.expected = Variant::INT;
	EXPECT_EQ(Variant::get_callable_error_text(with_bound, args, 1, ce), String("'TestObject::f': Cannot convert argument 2 from float to int"));

	ErrorCapture cap;
	Variant v(5);
	ce.argument = 0;
	v._variant_call_error("m", ce);
	EXPECT_EQ(cap.last().function, "_variant_call_error");
	EXPECT_EQ(cap.last().error, "Invalid type for argument #0, expected 'int'.");
	ce.error = Callable::CallError::CALL_METHOD_NOT_FOUND;
	v._variant_call_error("m", ce);
	EXPECT_EQ(cap.last().error, "Invalid method 'm' for type 'int'.");
}

TEST_F(CallableTest, ArrayCallableOperations) {
	const Array a({ 1, 2, 3 });
	EXPECT_EQ(a.map(Callable(target, StringName("double"))), Array({ 2, 4, 6 }));
	EXPECT_EQ(a.filter(Callable(target, StringName("odd"))), Array({ 1, 3 }));
	EXPECT_EQ(int64_t(a.reduce(Callable(target, StringName("add")), Variant())), 6);
	EXPECT_EQ(int64_t(a.reduce(Callable(target, StringName("add")), 10)), 16);
	EXPECT_TRUE(a.any(Callable(target, StringName("odd"))));
	EXPECT_FALSE(a.all(Callable(target, StringName("odd"))));
	EXPECT_FALSE(Array().any(Callable(target, StringName("odd"))));
	EXPECT_TRUE(Array().all(Callable(target, StringName("odd"))));
	EXPECT_EQ(a.find_custom(Callable(target, StringName("odd")), 1), 2);
	EXPECT_EQ(a.rfind_custom(Callable(target, StringName("odd")), -1), 2);
	EXPECT_EQ(a.find_custom(Callable(target, StringName("odd")), -1), -1);

	ErrorCapture cap;
	EXPECT_EQ(a.find_custom(Callable(target, StringName("count"))), -1);
	EXPECT_EQ(cap.last().error, "Condition \"res.get_type() != Variant::Type::BOOL\" is true. Returning: ret");
	EXPECT_EQ(cap.last().message, "Error on method from 'find_custom': Return type of callable must be boolean.");
	EXPECT_TRUE(a.map(Callable(target, StringName("fail"))).is_empty());
	EXPECT_EQ(cap.last().error, "Method/function failed. Returning: Array()");
	EXPECT_EQ(cap.last().message, "Error calling method from 'map': 'TestObject::fail': Cannot convert argument 1 from int to int.");

	Array ints;
	ints.set_typed(Variant::INT, StringName(), Variant());
	ints.push_back(1);
	EXPECT_TRUE(ints.map(Callable(target, StringName("double"))).get_typed_builtin() == Variant::NIL);
	EXPECT_TRUE(ints.filter(Callable(target, StringName("fail_never"))).is_typed());
}

TEST_F(CallableTest, SortCustom) {
	Array a({ 3, 1, 2 });
	a.sort_custom(Callable(target, StringName("less")));
	EXPECT_EQ(a, Array({ 1, 2, 3 }));

	ErrorCapture cap;
	Array many;
	for (int i = 0; i < 40; i++) {
		many.push_back(i);
	}
	many.sort_custom(make_function([](const Variant **, int) { return Variant(true); }));
	EXPECT_GT(cap.count(), 0u);
	EXPECT_EQ(cap.last().error, "bad comparison function; sorting will be broken");
	EXPECT_EQ(many.size(), 40);

	cap.clear();
	Array few({ 1, 2, 3 });
	few.sort_custom(make_function([](const Variant **, int) { return Variant(true); }));
	EXPECT_EQ(cap.count(), 0u);
	EXPECT_EQ(few, Array({ 3, 2, 1 }));

	Array failing({ 3, 1, 2 });
	failing.sort_custom(Callable(target, StringName("fail")));
	EXPECT_EQ(failing, Array({ 3, 1, 2 }));
	EXPECT_EQ(cap.last().function, "operator()");
	EXPECT_EQ(cap.last().error, "Condition \"err.error != Callable::CallError::CALL_OK\" is true. Returning: false");
}

// A comparator that changes the array it sorts: the sort must only ever
// touch storage the Array still holds (run under AddressSanitizer).
TEST_F(CallableTest, SortCustomWithMutatingComparator) {
	Array a;
	for (int i = 0; i < 64; i++) {
		a.push_back(64 - i);
	}
	Array alias = a;
	int calls = 0;
	const Callable mutating = make_function([&](const Variant **p_args, int) {
		calls++;
		if (calls % 5 == 0) {
			alias.push_back(calls); // Reallocates the elements.
		}
		if (calls % 7 == 0) {
			alias.clear();
		}
		return Variant::evaluate(Variant::OP_LESS, *p_args[0], *p_args[1]);
	});
	a.sort_custom(mutating);
	EXPECT_GT(calls, 0);
	EXPECT_EQ(a.size(), 64); // The sorted copy is stored back.

	Array b({ 1, 2, 3, 4, 5, 6, 7, 8 });
	Array b_alias = b;
	const Callable shrinking = make_function([&](const Variant **p_args, int) {
		b_alias.clear();
		return Variant::evaluate(Variant::OP_LESS, *p_args[0], *p_args[1]);
	});
	EXPECT_GE(b.bsearch_custom(5, shrinking), 0);
	Array c({ 1, 2, 3, 4, 5, 6 });
	Array c_alias = c;
	const Callable eraser = make_function([&](const Variant **, int) {
		c_alias.resize(c_alias.size() > 0 ? c_alias.size() - 1 : 0);
		return Variant(false);
	});
	EXPECT_EQ(c.rfind_custom(eraser), -1);
	c = Array({ 1, 2, 3, 4, 5, 6 });
	c_alias = c;
	EXPECT_EQ(c.find_custom(eraser), -1);
	c = Array({ 1, 2, 3, 4, 5, 6 });
	c_alias = c;
	(void)c.map(eraser);
	c = Array({ 1, 2, 3, 4, 5, 6 });
	c_alias = c;
	(void)c.filter(eraser);
}

TEST_F(CallableTest, Signals) {
	ErrorCapture cap;
	Signal none;
	EXPECT_TRUE(none.is_null());
	EXPECT_EQ(String(none), String("null::[signal]"));
	EXPECT_EQ(none.emit(nullptr, 0), ERR_INVALID_DATA);
	EXPECT_EQ(none.connect(Callable(target, StringName("m"))), ERR_UNCONFIGURED);
	EXPECT_EQ(cap.last().function, "connect");
	EXPECT_EQ(cap.last().error, "Parameter \"obj\" is null.");
	const Signal null_object(static_cast<Object *>(nullptr), StringName("s"));
	EXPECT_TRUE(null_object.is_null());
	EXPECT_EQ(cap.last().message, "Object argument to Signal constructor must be non-null.");

	const Signal s(target, StringName("changed"));
	EXPECT_EQ(String(s), String("TestObject::[signal]changed"));
	EXPECT_TRUE(s.get_connections().is_empty());
	const Signal same(target->get_instance_id(), StringName("changed"));
	EXPECT_TRUE(s == same);
	const ObjectID id = target->get_instance_id();
	memdelete(target);
	target = nullptr;
	EXPECT_EQ(String(s), String("null::[signal]changed"));
	EXPECT_TRUE(s == Signal(id, StringName("changed")));
	EXPECT_EQ(Variant(s).hash(), Variant(Signal(id, StringName("changed"))).hash());
	EXPECT_TRUE(Signal(ObjectID(uint64_t(1)), StringName("z")) < Signal(ObjectID(uint64_t(2)), StringName("a")));
}

} // namespace
