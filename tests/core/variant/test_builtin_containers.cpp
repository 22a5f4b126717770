// Method tables of Array, Dictionary, Callable, Signal, NodePath and RID.

#include "builtin_call_helpers.h"
#include "variant_test_env.h"

#include "test_support/error_capture.h"

#include <gtest/gtest.h>

struct TableShape {
	Variant::Type type;
	const char *names;
};

TEST(BuiltinTables, ListsFollowRegistrationOrder) {
	const TableShape shapes[] = {
		{ Variant::RID, "is_valid get_id" },
		{ Variant::NODE_PATH, "is_absolute get_name_count get_name get_subname_count hash get_subname get_concatenated_names get_concatenated_subnames slice get_as_property_path is_empty" },
		{ Variant::CALLABLE, "create callv is_null is_custom is_standard is_valid get_object get_object_id get_method get_argument_count get_bound_arguments_count get_bound_arguments get_unbound_arguments_count hash bindv unbind call call_deferred rpc rpc_id bind" },
		{ Variant::SIGNAL, "is_null get_object get_object_id get_name connect disconnect is_connected get_connections has_connections emit" },
		{ Variant::DICTIONARY, "size is_empty clear assign sort merge merged has has_all find_key erase hash keys values duplicate duplicate_deep get get_or_add set is_typed is_typed_key is_typed_value is_same_typed is_same_typed_key is_same_typed_value get_typed_key_builtin get_typed_value_builtin get_typed_key_class_name get_typed_value_class_name get_typed_key_script get_typed_value_script make_read_only is_read_only recursive_equal" },
		{ Variant::ARRAY, "size is_empty clear hash assign get set push_back push_front append append_array resize insert remove_at fill erase front back pick_random find find_custom rfind rfind_custom count has pop_back pop_front pop_at sort sort_custom shuffle bsearch bsearch_custom reverse duplicate duplicate_deep slice filter map reduce any all max min is_typed is_same_typed get_typed_builtin get_typed_class_name get_typed_script make_read_only is_read_only" },
	};
	const size_t counts[] = { 2, 11, 21, 10, 34, 51 };
	for (size_t i = 0; i < std::size(shapes); i++) {
		EXPECT_EQ(builtin_method_names_of(shapes[i].type), name_list(shapes[i].names)) << Variant::get_type_name(shapes[i].type).utf8().get_data();
		EXPECT_EQ(builtin_method_names_of(shapes[i].type).size(), counts[i]);
		EXPECT_EQ(Variant::get_builtin_method_count(shapes[i].type), int(counts[i]));
	}
}

struct FlagCase {
	Variant::Type type;
	const char *method;
	bool is_const;
	bool is_static;
	bool is_vararg;
	bool returns;
	Variant::Type ret;
	int argc;
};

TEST(BuiltinTables, FlagsAndSignatures) {
	const FlagCase cases[] = {
		{ Variant::DICTIONARY, "is_empty", true, false, false, true, Variant::BOOL, 0 },
		{ Variant::DICTIONARY, "duplicate", true, false, false, true, Variant::DICTIONARY, 1 },
		{ Variant::DICTIONARY, "erase", false, false, false, true, Variant::BOOL, 1 },
		{ Variant::DICTIONARY, "find_key", true, false, false, true, Variant::NIL, 1 },
		{ Variant::ARRAY, "make_read_only", false, false, false, false, Variant::NIL, 0 },
		{ Variant::ARRAY, "resize", false, false, false, true, Variant::INT, 1 },
		{ Variant::ARRAY, "get_typed_class_name", true, false, false, true, Variant::STRING_NAME, 0 },
		{ Variant::CALLABLE, "create", false, true, false, true, Variant::CALLABLE, 2 },
		{ Variant::CALLABLE, "call", true, false, true, true, Variant::NIL, 0 },
		{ Variant::CALLABLE, "call_deferred", true, false, true, false, Variant::NIL, 0 },
		{ Variant::CALLABLE, "rpc_id", true, false, true, false, Variant::NIL, 1 },
		{ Variant::CALLABLE, "bind", true, false, true, true, Variant::CALLABLE, 0 },
		{ Variant::CALLABLE, "bindv", false, false, false, true, Variant::CALLABLE, 1 },
		{ Variant::CALLABLE, "get_object", true, false, false, true, Variant::OBJECT, 0 },
		{ Variant::SIGNAL, "connect", false, false, false, true, Variant::INT, 2 },
		{ Variant::SIGNAL, "disconnect", false, false, false, false, Variant::NIL, 1 },
		{ Variant::SIGNAL, "emit", true, false, true, false, Variant::NIL, 0 },
		{ Variant::NODE_PATH, "get_name", true, false, false, true, Variant::STRING_NAME, 1 },
		{ Variant::RID, "get_id", true, false, false, true, Variant::INT, 0 },
	};
	for (const FlagCase &c : cases) {
		SCOPED_TRACE(c.method);
		EXPECT_EQ(Variant::is_builtin_method_const(c.type, c.method), c.is_const);
		EXPECT_EQ(Variant::is_builtin_method_static(c.type, c.method), c.is_static);
		EXPECT_EQ(Variant::is_builtin_method_vararg(c.type, c.method), c.is_vararg);
		EXPECT_EQ(Variant::has_builtin_method_return_value(c.type, c.method), c.returns);
		EXPECT_EQ(Variant::get_builtin_method_return_type(c.type, c.method), c.ret);
		EXPECT_EQ(Variant::get_builtin_method_argument_count(c.type, c.method), c.argc);
	}
	EXPECT_EQ(Variant::get_builtin_method_argument_type(Variant::CALLABLE, "rpc_id", 0), Variant::INT);
}

TEST(ArrayMethods, IndexCheckedGetAndSet) {
	Variant arr = Array{ 1, 2, 3 };
	ErrorCapture errors;
	Callable::CallError ce;
	EXPECT_EQ(call_builtin(arr, "get", { -1 }, &ce).get_type(), Variant::NIL);
	EXPECT_EQ(ce.error, Callable::CallError::CALL_OK);
	ASSERT_EQ(errors.count(), 1u);
	EXPECT_EQ(errors.last().function, "func_Array_get");
	EXPECT_TRUE(errors.contains("p_index"));
	EXPECT_TRUE(errors.contains("p_instance->size()"));
	EXPECT_EQ(call_builtin(arr, "get", { 3 }).get_type(), Variant::NIL);
	EXPECT_EQ(call_builtin(arr, "get", { 2 }), Variant(3));
	errors.clear();
	call_builtin(arr, "set", { 3, 9 });
	ASSERT_EQ(errors.count(), 1u);
	EXPECT_EQ(errors.last().function, "func_Array_set");
	EXPECT_EQ(arr, Variant(Array{ 1, 2, 3 }));
}

TEST(ArrayMethods, DefaultsReachTheOperations) {
	Variant arr = Array{ 3, 1, 2, 1 };
	EXPECT_EQ(call_builtin(arr, "find", { 1 }), Variant(1));
	EXPECT_EQ(call_builtin(arr, "rfind", { 1 }), Variant(3));
	Variant sorted = Array{ 1, 2, 2, 3 };
	EXPECT_EQ(call_builtin(sorted, "bsearch", { 2 }), Variant(1));
	EXPECT_EQ(call_builtin(sorted, "bsearch", { 2, false }), Variant(3));

	Variant nested = Array{ Array{ 1 } };
	Variant shallow = call_builtin(nested, "duplicate");
	Variant deep = call_builtin(nested, "duplicate_deep");
	Array inner = Array(nested)[0];
	inner.push_back(2);
	EXPECT_EQ(Array(Array(shallow)[0]).size(), 2);
	EXPECT_EQ(Array(Array(deep)[0]).size(), 1);
}

TEST(ArrayMethods, AppendIsPushBackAndCallablesAreCalled) {
	Variant a = Array(), b = Array();
	call_builtin(a, "append", { 4 });
	call_builtin(b, "push_back", { 4 });
	EXPECT_EQ(a, b);

	Variant nums = Array{ 1, 2, 3 };
	Callable len = Callable::create(Array{ 0, 0 }, "size");
	EXPECT_EQ(call_builtin(nums, "any", { len }), Variant(true));
	// A failing callable inside reduce is the operation's report; the call
	// itself succeeds.
	Variant parts = Array{ "a", "b", "c" };
	ErrorCapture errors;
	Callable::CallError ce;
	EXPECT_EQ(call_builtin(parts, "reduce", { Callable() }, &ce).get_type(), Variant::NIL);
	EXPECT_EQ(ce.error, Callable::CallError::CALL_OK);
	EXPECT_FALSE(errors.empty());
}

TEST(DictionaryMethods, DefaultsAndResults) {
	Variant d = Dictionary{ { "a", 1 } };
	EXPECT_EQ(call_builtin(d, "get", { "zz" }).get_type(), Variant::NIL);
	EXPECT_EQ(call_builtin(d, "get", { "zz", 5 }), Variant(5));
	EXPECT_EQ(call_builtin(d, "get_or_add", { "b" }).get_type(), Variant::NIL);
	EXPECT_TRUE(Dictionary(d).has("b"));
	EXPECT_EQ(call_builtin(d, "set", { "c", 3 }), Variant(true));
	EXPECT_GE(int64_t(call_builtin(d, "hash")), 0);
	call_builtin(d, "make_read_only");
	ErrorCapture errors;
	EXPECT_EQ(call_builtin(d, "set", { "c", 4 }), Variant(false));
	EXPECT_EQ(Dictionary(d)["c"], Variant(3));
}

TEST(CallableMethods, CallBindAndRemoteCalls) {
	Variant c = Callable::create(String("abc"), "find");
	Callable::CallError ce;
	EXPECT_EQ(call_builtin(c, "call", { "c" }, &ce), Variant(2));
	EXPECT_EQ(ce.error, Callable::CallError::CALL_OK);

	Variant bound = call_builtin(c, "bind");
	EXPECT_TRUE(Callable(bound).is_custom());
	EXPECT_FALSE(Callable(bound) == Callable(c));
	Variant same = call_builtin(c, "bindv", { Array() });
	EXPECT_TRUE(Callable(same) == Callable(c));

	Variant null_callable = Callable();
	Variant ret = call_builtin(null_callable, "call", {}, &ce);
	EXPECT_EQ(ce.error, Callable::CallError::CALL_INSTANCE_IS_NULL);
	EXPECT_EQ(ret.get_type(), Variant::NIL);

	call_builtin(c, "rpc_id", {}, &ce);
	EXPECT_EQ(ce.error, Callable::CallError::CALL_TOO_FEW_ARGUMENTS);
	EXPECT_EQ(ce.expected, 1);
	call_builtin(c, "rpc_id", { 1.0 }, &ce);
	EXPECT_EQ(ce.error, Callable::CallError::CALL_INVALID_ARGUMENT);
	EXPECT_EQ(ce.argument, 0);
	EXPECT_EQ(ce.expected, int(Variant::INT));
}

TEST(CallableMethods, PointerFormOfCallCopiesArguments) {
	Callable c = Callable::create(String("hello"), "find");
	Variant::PTRBuiltInMethod pcall = Variant::get_ptr_builtin_method(Variant::CALLABLE, "call");
	Variant what = "l";
	const void *args[] = { &what };
	Variant ret;
	pcall(&c, args, &ret, 1);
	EXPECT_EQ(ret, Variant(2));

	Variant::PTRBuiltInMethod pbind = Variant::get_ptr_builtin_method(Variant::CALLABLE, "bind");
	Callable bound;
	pbind(&c, args, &bound, 1);
	EXPECT_EQ(bound.get_bound_arguments_count(), 1);
}

TEST(SignalAndPathMethods, NullSignalsEmptyPathsAndHandles) {
	Variant sig = Signal();
	EXPECT_EQ(call_builtin(sig, "is_null"), Variant(true));
	Variant named = Signal(ObjectID(), "pressed");
	EXPECT_EQ(call_builtin(named, "is_null"), Variant(false));
	ErrorCapture errors;
	EXPECT_EQ(call_builtin(named, "connect", { Callable() }), Variant(3));
	EXPECT_EQ(call_builtin(named, "has_connections"), Variant(false));

	Variant empty = NodePath();
	errors.clear();
	EXPECT_EQ(call_builtin(empty, "hash"), Variant(0));
	EXPECT_EQ(call_builtin(empty, "is_empty"), Variant(true));
	EXPECT_TRUE(errors.empty());
	Variant path = NodePath("a/b:c");
	EXPECT_EQ(call_builtin(path, "slice", { -1 }), Variant(NodePath(":c")));
	EXPECT_EQ(call_builtin(path, "hash"), Variant(int64_t(NodePath("a/b:c").hash())));

	Variant rid = ::RID::from_uint64(uint64_t(1) << 63);
	EXPECT_LT(int64_t(call_builtin(rid, "get_id")), 0);
	EXPECT_EQ(call_builtin(rid, "is_valid"), Variant(true));
	Variant none = ::RID();
	EXPECT_EQ(call_builtin(none, "is_valid"), Variant(false));
}
