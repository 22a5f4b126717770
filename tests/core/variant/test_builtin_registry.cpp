// The built-in method registry: lookups, queries, signature hashes and the
// three call forms' shared protocol.

#include "builtin_call_helpers.h"
#include "variant_test_env.h"

#include "core/object/method_info.h"
#include "core/variant/variant_call.h"
#include "core/variant/variant_callable.h"
#include "test_support/error_capture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <thread>
#include <vector>

TEST(BuiltinRegistry, TablesKeepTheirInvariants) {
	EXPECT_TRUE(builtin_method_registry_validate());
}

TEST(BuiltinRegistry, TypesWithoutMethodsCountZeroAndBadTypeIsReported) {
	for (Variant::Type t : { Variant::NIL, Variant::BOOL, Variant::INT, Variant::FLOAT, Variant::OBJECT }) {
		EXPECT_EQ(Variant::get_builtin_method_count(t), 0) << Variant::get_type_name(t).utf8().get_data();
		EXPECT_FALSE(Variant::has_builtin_method(t, "length"));
	}
	ErrorCapture errors;
	EXPECT_EQ(Variant::get_builtin_method_count(Variant::VARIANT_MAX), -1);
	EXPECT_FALSE(Variant::has_builtin_method(Variant::VARIANT_MAX, "length"));
	EXPECT_FALSE(Variant::has_builtin_method(Variant::Type(-1), "length"));
	ASSERT_EQ(errors.count(), 3u);
	EXPECT_EQ(errors.errors[1].function, "has_builtin_method");
	EXPECT_TRUE(errors.contains("p_type"));
	EXPECT_TRUE(errors.contains("Variant::VARIANT_MAX"));
}

TEST(BuiltinRegistry, UnknownNamesAreSilentForHasButReportedForLookups) {
	ErrorCapture errors;
	EXPECT_FALSE(Variant::has_builtin_method(Variant::STRING, "no_such_method"));
	EXPECT_TRUE(errors.empty());
	EXPECT_EQ(Variant::get_validated_builtin_method(Variant::STRING, "no_such_method"), nullptr);
	EXPECT_EQ(Variant::get_ptr_builtin_method(Variant::STRING, "no_such_method"), nullptr);
	ASSERT_EQ(errors.count(), 2u);
	EXPECT_EQ(errors.errors[0].function, "get_validated_builtin_method");
	EXPECT_EQ(errors.errors[1].function, "get_ptr_builtin_method");
	EXPECT_EQ(errors.errors[0].error, "Parameter \"method\" is null.");
}

TEST(BuiltinRegistry, ArgumentNamesAreGeneratedAndArgumentTypesChecked) {
	ErrorCapture errors;
	EXPECT_EQ(Variant::get_builtin_method_argument_name(Variant::STRING, "find", 0), "arg1");
	EXPECT_EQ(Variant::get_builtin_method_argument_name(Variant::STRING, "find", 7), "arg8");
	EXPECT_TRUE(errors.empty());
	EXPECT_EQ(Variant::get_builtin_method_argument_name(Variant::STRING, "nope", 0), "");
	EXPECT_EQ(errors.last().error, "Parameter \"method\" is null.");
	errors.clear();

	EXPECT_EQ(Variant::get_builtin_method_argument_type(Variant::STRING, "find", 0), Variant::STRING);
	EXPECT_EQ(Variant::get_builtin_method_argument_type(Variant::STRING, "find", 1), Variant::INT);
	EXPECT_TRUE(errors.empty());
	EXPECT_EQ(Variant::get_builtin_method_argument_type(Variant::STRING, "find", 2), Variant::NIL);
	EXPECT_EQ(Variant::get_builtin_method_argument_type(Variant::STRING, "find", -1), Variant::NIL);
	ASSERT_EQ(errors.count(), 2u);
	EXPECT_TRUE(errors.contains("p_argument"));
	EXPECT_TRUE(errors.contains("method->argument_count"));
}

TEST(BuiltinRegistry, ArgumentTypeGetterAnswersNilOutsideTheParameters) {
	const BuiltinMethodInfo *set = builtin_method_info[Variant::ARRAY].getptr("set");
	ASSERT_NE(set, nullptr);
	EXPECT_EQ(set->get_argument_type(0), Variant::INT);
	EXPECT_EQ(set->get_argument_type(1), Variant::NIL);
	EXPECT_EQ(set->get_argument_type(2), Variant::NIL);
	EXPECT_EQ(set->get_argument_type(-1), Variant::NIL);
}

TEST(BuiltinRegistry, SignatureHashesMatchThePublishedValues) {
	EXPECT_EQ(Variant::get_builtin_method_hash(Variant::STRING, "casecmp_to"), 2920860731u);
	// Same signature, same hash: the name does not enter it.
	EXPECT_EQ(Variant::get_builtin_method_hash(Variant::STRING, "nocasecmp_to"), 2920860731u);
	EXPECT_EQ(Variant::get_builtin_method_hash(Variant::STRING_NAME, "casecmp_to"), 2920860731u);
	EXPECT_EQ(Variant::get_builtin_method_hash(Variant::STRING, "hash"), Variant::get_builtin_method_hash(Variant::STRING_NAME, "hash"));
	ErrorCapture errors;
	EXPECT_EQ(Variant::get_builtin_method_hash(Variant::STRING, "nope"), 0u);
	EXPECT_EQ(errors.count(), 1u);
}

TEST(BuiltinRegistry, SecondRegistrationOfANameIsRefused) {
	const int before = Variant::get_builtin_method_count(Variant::STRING);
	const uint32_t hash_before = Variant::get_builtin_method_hash(Variant::STRING, "length");
	BuiltinMethodInfo fake = *builtin_method_info[Variant::STRING].getptr("find");
	ErrorCapture errors;
	register_builtin_method(Variant::STRING, "length", fake);
	ASSERT_EQ(errors.count(), 1u);
	EXPECT_EQ(errors.last().function, "register_builtin_method");
	EXPECT_EQ(errors.last().error, "Condition \"builtin_method_info[T::get_base_type()].has(name)\" is true.");
	EXPECT_EQ(Variant::get_builtin_method_count(Variant::STRING), before);
	EXPECT_EQ(builtin_method_names_of(Variant::STRING).size(), size_t(before));
	EXPECT_EQ(Variant::get_builtin_method_hash(Variant::STRING, "length"), hash_before);

	register_builtin_compat_method(Variant::STRING, "not_registered", fake);
	EXPECT_EQ(errors.last().function, "register_builtin_compat_method");
	EXPECT_EQ(errors.last().error, "Condition \"!builtin_method_info[T::get_base_type()].has(name)\" is true.");
}

TEST(BuiltinRegistry, MethodInfoCarriesFlagsArgumentsAndAnyTypedResults) {
	const MethodInfo find = Variant::get_builtin_method_info(Variant::STRING, "find");
	EXPECT_EQ(find.name, "find");
	EXPECT_EQ(find.flags, 1u | 4u);
	ASSERT_EQ(find.arguments.size(), 2);
	EXPECT_EQ(find.arguments[0].name, "arg1");
	EXPECT_EQ(find.arguments[1].type, Variant::INT);
	EXPECT_EQ(find.default_arguments.size(), 1);
	EXPECT_EQ(find.return_val.type, Variant::INT);

	const MethodInfo front = Variant::get_builtin_method_info(Variant::ARRAY, "front");
	EXPECT_EQ(front.return_val.type, Variant::NIL);
	EXPECT_NE(front.return_val.usage & (1u << 17), 0u);
	const MethodInfo clear = Variant::get_builtin_method_info(Variant::ARRAY, "clear");
	EXPECT_EQ(clear.return_val.usage, uint32_t(PROPERTY_USAGE_DEFAULT));
	EXPECT_EQ(clear.flags, 1u);

	const MethodInfo chr = Variant::get_builtin_method_info(Variant::STRING, "chr");
	EXPECT_EQ(chr.flags, 1u | 32u);
	const MethodInfo call = Variant::get_builtin_method_info(Variant::CALLABLE, "call");
	EXPECT_EQ(call.flags, 1u | 4u | 16u);

	ErrorCapture errors;
	const MethodInfo none = Variant::get_builtin_method_info(Variant::STRING, "nope");
	EXPECT_EQ(none.name, "");
	EXPECT_EQ(none.flags, 1u);
	EXPECT_EQ(errors.count(), 1u);
}

TEST(BuiltinRegistry, MethodListOfAValueFollowsRegistrationOrder) {
	List<MethodInfo> list;
	Variant(Array()).get_method_list(&list);
	ASSERT_EQ(list.size(), 51);
	EXPECT_EQ(list.front()->get().name, "size");
	EXPECT_EQ(list.back()->get().name, "is_read_only");

	List<MethodInfo> none;
	Variant(5).get_method_list(&none);
	EXPECT_EQ(none.size(), 0);

	// An object value lists its object's methods, a freed one nothing.
	TestObject *obj = memnew(TestObject);
	Variant v = obj;
	List<MethodInfo> object_methods;
	v.get_method_list(&object_methods);
	List<MethodInfo> direct;
	obj->get_method_list(&direct);
	EXPECT_EQ(object_methods.size(), direct.size());
	memdelete(obj);
	List<MethodInfo> after;
	v.get_method_list(&after);
	EXPECT_EQ(after.size(), 0);
}

// --- The call protocol ----------------------------------------------------

TEST(BuiltinCall, DefaultsAreRightAligned) {
	Variant arr = Array{ 0, 1, 2, 3, 4 };
	EXPECT_EQ(call_builtin(arr, "slice", { 2 }), Variant(Array{ 2, 3, 4 }));
	EXPECT_EQ(call_builtin(arr, "slice", { 0, 5, 2 }), Variant(Array{ 0, 2, 4 }));
	const Vector<Variant> defs = Variant::get_builtin_method_default_arguments(Variant::ARRAY, "slice");
	ASSERT_EQ(defs.size(), 3);
	EXPECT_EQ(defs[0], Variant(2147483647));
	EXPECT_EQ(defs[1], Variant(1));
	EXPECT_EQ(defs[2], Variant(false));
	EXPECT_EQ(Variant::get_builtin_method_argument_count(Variant::ARRAY, "slice"), 4);
}

TEST(BuiltinCall, SurplusArgumentsAreIgnored) {
	Variant arr = Array();
	Callable::CallError ce;
	call_builtin(arr, "push_back", { 1, 2 }, &ce);
	EXPECT_EQ(ce.error, Callable::CallError::CALL_OK);
	EXPECT_EQ(arr, Variant(Array{ 1 }));
}

TEST(BuiltinCall, TooFewArgumentsAreRefusedBeforeTheMethodRuns) {
	// find has one default: zero arguments would need a default that does
	// not exist.
	Variant s = "abc";
	Variant ret = "untouched";
	Callable::CallError ce;
	s.callp("find", nullptr, 0, ret, ce);
	EXPECT_EQ(ce.error, Callable::CallError::CALL_TOO_FEW_ARGUMENTS);
	EXPECT_EQ(ce.expected, 2);
	EXPECT_EQ(ret, Variant("untouched"));

	Variant arr = Array{ 1 };
	arr.callp("insert", nullptr, 0, ret, ce);
	EXPECT_EQ(ce.error, Callable::CallError::CALL_TOO_FEW_ARGUMENTS);
	EXPECT_EQ(ce.expected, 2);
	EXPECT_EQ(arr, Variant(Array{ 1 }));
}

TEST(BuiltinCall, ResultOfMethodsWithoutOneDependsOnTheBody) {
	Variant arr = Array{ 1, 2, 3 };
	Variant ret = "keep";
	Callable::CallError ce;
	arr.callp("clear", nullptr, 0, ret, ce);
	EXPECT_EQ(ret.get_type(), Variant::NIL);

	arr = Array{ 1, 2, 3 };
	ret = "keep";
	const Variant idx = 0, val = 9;
	const Variant *args[] = { &idx, &val };
	arr.callp("set", args, 2, ret, ce);
	EXPECT_EQ(ret, Variant("keep"));
	EXPECT_EQ(arr, Variant(Array{ 9, 2, 3 }));
}

TEST(BuiltinCall, ArgumentsAreConvertedNotRefused) {
	Variant arr = Array{ 10, 20, 30 };
	Callable::CallError ce;
	EXPECT_EQ(call_builtin(arr, "get", { "2" }, &ce), Variant(30));
	EXPECT_EQ(ce.error, Callable::CallError::CALL_OK);
	EXPECT_EQ(call_on("abcabc", "find", { "c", "3" }), Variant(5));
	// A value with no numeric reading is 0.
	EXPECT_EQ(call_on("abcabc", "find", { "a", Array() }), Variant(0));
}

TEST(BuiltinCall, CallpOutcomes) {
	Callable::CallError ce;
	EXPECT_EQ(call_on("abc", "length", {}, &ce), Variant(3));
	EXPECT_EQ(ce.error, Callable::CallError::CALL_OK);

	Variant ret = 7;
	Variant nil;
	nil.callp("length", nullptr, 0, ret, ce);
	EXPECT_EQ(ce.error, Callable::CallError::CALL_METHOD_NOT_FOUND);
	EXPECT_EQ(ret, Variant(7));
	call_on("abc", "no_such", {}, &ce);
	EXPECT_EQ(ce.error, Callable::CallError::CALL_METHOD_NOT_FOUND);

	Variant null_object = (Object *)nullptr;
	null_object.callp("anything", nullptr, 0, ret, ce);
	EXPECT_EQ(ce.error, Callable::CallError::CALL_INSTANCE_IS_NULL);
}

TEST(BuiltinCall, ConstOnlyCallsRefuseMethodsThatChangeTheValue) {
	const Variant arr = Array{ 1 };
	const Variant one = 1;
	const Variant *args[] = { &one };
	Variant ret;
	Callable::CallError ce;
	arr.callp_const("push_back", args, 1, ret, ce);
	EXPECT_EQ(ce.error, Callable::CallError::CALL_METHOD_NOT_CONST);
	EXPECT_EQ(arr, Variant(Array{ 1 }));
	arr.callp_const("size", nullptr, 0, ret, ce);
	EXPECT_EQ(ce.error, Callable::CallError::CALL_OK);
	EXPECT_EQ(ret, Variant(1));
}

TEST(BuiltinCall, StaticCalls) {
	Variant ret = "unchanged";
	Callable::CallError ce;
	Variant::call_static(Variant::STRING, "length", nullptr, 0, ret, ce);
	EXPECT_EQ(ce.error, Callable::CallError::CALL_INSTANCE_IS_NULL);
	EXPECT_EQ(ret, Variant("unchanged"));
	Variant::call_static(Variant::STRING, "nope", nullptr, 0, ret, ce);
	EXPECT_EQ(ce.error, Callable::CallError::CALL_METHOD_NOT_FOUND);
	const Variant code = 65;
	const Variant *args[] = { &code };
	Variant::call_static(Variant::STRING, "chr", args, 1, ret, ce);
	EXPECT_EQ(ce.error, Callable::CallError::CALL_OK);
	EXPECT_EQ(ret, Variant("A"));
	ErrorCapture errors;
	Variant::call_static(Variant::VARIANT_MAX, "chr", args, 1, ret, ce);
	EXPECT_EQ(ce.error, Callable::CallError::CALL_METHOD_NOT_FOUND);
	EXPECT_EQ(errors.count(), 1u);
}

TEST(BuiltinCall, HasMethod) {
	EXPECT_TRUE(Variant("x").has_method("length"));
	EXPECT_FALSE(Variant("x").has_method("push_back"));
	EXPECT_FALSE(Variant().has_method("length"));
	TestObject *obj = memnew(TestObject);
	Variant v = obj;
	obj->handler = [](const StringName &, const Variant **, int, Callable::CallError &) { return Variant(); };
	EXPECT_TRUE(v.has_method("anything"));
	memdelete(obj);
	EXPECT_FALSE(v.has_method("anything"));
}

TEST(BuiltinCall, ValidatedAndPointerFormsRunTheSameOperation) {
	Variant::ValidatedBuiltInMethod vfind = Variant::get_validated_builtin_method(Variant::STRING, "find");
	Variant::PTRBuiltInMethod pfind = Variant::get_ptr_builtin_method(Variant::STRING, "find");
	ASSERT_NE(vfind, nullptr);
	ASSERT_NE(pfind, nullptr);

	Variant base = "hello world";
	const Variant what = "o", from = 5;
	const Variant *args[] = { &what, &from };
	Variant ret = 0;
	vfind(&base, args, 2, &ret);
	EXPECT_EQ(ret, Variant(7));

	String sbase = "hello world", swhat = "o";
	int64_t ifrom = 0, iret = -5;
	const void *pargs[] = { &swhat, &ifrom };
	pfind(&sbase, pargs, &iret, 2);
	EXPECT_EQ(iret, 4);

	// A float parameter is read as a double in the pointer form, a bool as
	// one byte.
	Variant::PTRBuiltInMethod pstrip = Variant::get_ptr_builtin_method(Variant::STRING, "strip_edges");
	String padded = "  x  ", out;
	uint8_t left = 1, right = 0;
	const void *sargs[] = { &left, &right };
	pstrip(&padded, sargs, &out, 2);
	EXPECT_EQ(out, "x  ");
}

TEST(BuiltinCall, StringNameRunsTheStringOperationOnItsText) {
	const Variant name = StringName("node_name");
	EXPECT_EQ(call_on(name, "length"), Variant(9));
	EXPECT_EQ(call_on(name, "to_upper"), Variant("NODE_NAME"));
	EXPECT_EQ(call_on(name, "to_upper").get_type(), Variant::STRING);
	EXPECT_EQ(call_on(name, "find", { "_" }), Variant(4));
	EXPECT_EQ(call_on(name, "hash"), Variant(int64_t(StringName("node_name").hash())));

	Variant::PTRBuiltInMethod pupper = Variant::get_ptr_builtin_method(Variant::STRING_NAME, "to_upper");
	StringName sn = "abc";
	String out;
	pupper(&sn, nullptr, &out, 0);
	EXPECT_EQ(out, "ABC");
}

// --- Built-in method callables --------------------------------------------

TEST(BuiltinMethodCallable, TextObjectAndValidity) {
	Callable c = Callable::create("abc", "length");
	ASSERT_TRUE(c.is_custom());
	EXPECT_EQ(c.get_custom()->get_as_text(), "String::length");
	EXPECT_TRUE(c.get_object_id().is_null());
	EXPECT_TRUE(c.is_valid());
	EXPECT_EQ(c.call(), Variant(3));
	bool valid = false;
	EXPECT_EQ(c.get_argument_count(&valid), 0);
	EXPECT_TRUE(valid);

	ErrorCapture errors;
	Callable bad = Callable::create("abc", "nope");
	EXPECT_EQ(errors.count(), 1u);
	EXPECT_FALSE(bad.is_valid());
	EXPECT_EQ(bad.get_argument_count(&valid), 0);
	EXPECT_FALSE(valid);
	Variant ret;
	Callable::CallError ce;
	bad.get_custom()->call(nullptr, 0, ret, ce);
	EXPECT_EQ(ce.error, Callable::CallError::CALL_METHOD_NOT_FOUND);
}

TEST(BuiltinMethodCallable, TextNamesTheTypeAndMethod) {
	Callable c = Callable::create(Vector2(1, 2), "normalized");
	EXPECT_EQ(String(c), "Vector2::normalized");
	EXPECT_TRUE(c.get_object_id().is_null());
	EXPECT_EQ(c.call(), Variant(Vector2(1, 2).normalized()));
}

TEST(BuiltinMethodCallable, EqualityIsBySignatureAndValueHash) {
	Callable upper = Callable::create("abc", "to_upper");
	Callable lower = Callable::create("abc", "to_lower");
	EXPECT_EQ(upper.hash(), lower.hash());
	EXPECT_TRUE(upper == lower);
	Callable other_value = Callable::create("abd", "to_upper");
	EXPECT_FALSE(upper == other_value);
	EXPECT_EQ(upper < other_value, upper.hash() < other_value.hash());
}

TEST(BuiltinMethodCallable, CallsWorkOnACopyButShareContainers) {
	Variant text = "abc";
	Callable upper = Callable::create(text, "to_upper");
	EXPECT_EQ(upper.call(), Variant("ABC"));
	EXPECT_EQ(text, Variant("abc"));

	Array arr;
	Callable push = Callable::create(arr, "push_back");
	push.call(5);
	EXPECT_EQ(arr.size(), 1);
}

// The tables are read without locks after start-up: calls from several
// threads at once must all see the same records.
TEST(BuiltinCall, CallsFromSeveralThreadsReadTheSameTables) {
	constexpr int THREADS = 4;
	std::latch start(THREADS);
	std::atomic<int> wrong{ 0 };
	std::vector<std::thread> threads;
	for (int t = 0; t < THREADS; t++) {
		threads.emplace_back([&, t]() {
			start.arrive_and_wait();
			Variant text = String("thread ") + itos(t);
			Variant list = Array();
			for (int i = 0; i < 2000; i++) {
				if (call_builtin(text, "length") != Variant(8)) {
					wrong++;
				}
				call_builtin(list, "push_back", { i });
				if (Variant::get_builtin_method_hash(Variant::STRING, "casecmp_to") != 2920860731u) {
					wrong++;
				}
			}
			if (Array(list).size() != 2000) {
				wrong++;
			}
		});
	}
	for (std::thread &th : threads) {
		th.join();
	}
	EXPECT_EQ(wrong.load(), 0);
}
