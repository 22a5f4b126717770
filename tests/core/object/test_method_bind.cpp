// Bound methods: argument handling, defaults, the three call forms, the
// signature hash, binding rules and lookup.

#include "core/object/method_bind.h"
#include "core/templates/hashfuncs.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"
#include "object_fixtures.h"
#include "test_support/error_capture.h"

#include <gtest/gtest.h>

namespace {

class MethodBinds : public testing::Test {
protected:
	void SetUp() override { register_object_fixtures(); }
};

TEST_F(MethodBinds, IdsAreConsecutive) {
	MethodBind *a = create_method_bind(&BoundThing::ping);
	MethodBind *b = create_method_bind(&BoundThing::ping);
	EXPECT_EQ(b->get_method_id(), a->get_method_id() + 1);
	memdelete(a);
	memdelete(b);
}

TEST_F(MethodBinds, DefaultsAndArgumentCounts) {
	MethodBind *add = ClassDB::get_method("BoundThing", "add");
	ASSERT_NE(add, nullptr);
	EXPECT_EQ(add->get_argument_count(), 2);
	EXPECT_FALSE(add->has_default_argument(0));
	EXPECT_TRUE(add->has_default_argument(1));
	EXPECT_EQ(add->get_default_argument(1), Variant(5));
	EXPECT_EQ(add->get_default_argument(0), Variant());
	EXPECT_EQ(add->get_argument_type(-1), Variant::INT);
	// Outside the arguments the type is NIL, never a read past the table.
	EXPECT_EQ(add->get_argument_type(2), Variant::NIL);
	EXPECT_EQ(add->get_argument_type(-2), Variant::NIL);
	EXPECT_EQ(add->get_argument_type(1000), Variant::NIL);
	EXPECT_TRUE(add->is_const());
	EXPECT_EQ(add->get_method_flags(), uint32_t(METHOD_FLAG_NORMAL | METHOD_FLAG_CONST));

	BoundThing *thing = memnew(BoundThing);
	struct Case {
		std::vector<Variant> args;
		Callable::CallError::Error error;
		int expected;
		Variant result;
	};
	const Case cases[] = {
		{ { 1, 2 }, Callable::CallError::CALL_OK, 0, 3 },
		{ { 1 }, Callable::CallError::CALL_OK, 0, 6 },
		{ {}, Callable::CallError::CALL_TOO_FEW_ARGUMENTS, 1, Variant() },
		{ { 1, 2, 3 }, Callable::CallError::CALL_TOO_MANY_ARGUMENTS, 2, Variant() },
		{ { "x", 2 }, Callable::CallError::CALL_INVALID_ARGUMENT, Variant::INT, Variant() },
	};
	for (const Case &c : cases) {
		std::vector<const Variant *> ptrs;
		for (const Variant &v : c.args) {
			ptrs.push_back(&v);
		}
		Callable::CallError ce;
		const Variant ret = add->call(thing, ptrs.data(), int(ptrs.size()), ce);
		EXPECT_EQ(ce.error, c.error);
		if (c.error != Callable::CallError::CALL_OK) {
			EXPECT_EQ(ce.expected, c.expected);
		}
		EXPECT_EQ(ret, c.result);
	}
	memdelete(thing);
}

TEST_F(MethodBinds, ValidatedAndPointerCalls) {
	BoundThing *thing = memnew(BoundThing);
	MethodBind *set = ClassDB::get_method("BoundThing", "set_value");
	MethodBind *get = ClassDB::get_method("BoundThing", "get_value");
	const Variant seven = 7;
	const Variant *args[1] = { &seven };
	set->validated_call(thing, args, nullptr);
	Variant ret;
	get->validated_call(thing, nullptr, &ret);
	EXPECT_EQ(ret, Variant(7));

	int64_t nine = 9;
	const void *pargs[1] = { &nine };
	set->ptrcall(thing, pargs, nullptr);
	int64_t out = 0;
	get->ptrcall(thing, nullptr, &out);
	EXPECT_EQ(out, 9);

	MethodBind *twice = ClassDB::get_method("BoundThing", "twice");
	ASSERT_NE(twice, nullptr);
	EXPECT_TRUE(twice->is_static());
	Callable::CallError ce;
	EXPECT_EQ(twice->call(nullptr, args, 1, ce), Variant(14));

	MethodBind *call = ClassDB::get_method("Object", "call");
	ASSERT_NE(call, nullptr);
	EXPECT_TRUE(call->is_vararg());
	ErrorCapture cap;
	call->validated_call(thing, args, &ret);
	EXPECT_EQ(cap.last().message, "Validated call can't be used with vararg methods. This is a bug.");
	call->ptrcall(thing, pargs, &out);
	EXPECT_EQ(cap.last().message, "ptrcall can't be used with vararg methods. This is a bug.");
	EXPECT_EQ(call->get_argument_info(0).name, "method");
	EXPECT_EQ(call->get_return_info().usage, uint32_t(PROPERTY_USAGE_DEFAULT | PROPERTY_USAGE_NIL_IS_VARIANT));
	memdelete(thing);
}

TEST_F(MethodBinds, ArgumentInfoOutOfRangeIsReported) {
	MethodBind *add = ClassDB::get_method("BoundThing", "add");
	ErrorCapture cap;
	for (int index : { -1, 2 }) {
		const PropertyInfo pi = add->get_argument_info(index);
		EXPECT_EQ(pi.type, Variant::NIL);
		EXPECT_EQ(pi.usage, uint32_t(PROPERTY_USAGE_DEFAULT));
	}
	EXPECT_EQ(cap.count(), 2u);
	EXPECT_EQ(add->get_return_info().type, Variant::INT);
}

TEST_F(MethodBinds, SignatureHash) {
	uint32_t h = hash_murmur3_one_32(0, 0x7F07C65);
	for (int i = 0; i < 4; i++) {
		h = hash_murmur3_one_32(0, h);
	}
	EXPECT_EQ(MethodInfo("anything").get_compatibility_hash(), hash_fmix32(h));

	MethodInfo nil_variant("f");
	nil_variant.return_val.usage |= PROPERTY_USAGE_NIL_IS_VARIANT;
	MethodInfo with_return(PropertyInfo(Variant::NIL, ""), "g");
	EXPECT_NE(nil_variant.get_compatibility_hash(), MethodInfo("f").get_compatibility_hash());

	// Names do not count; types, defaults and constness do.
	MethodInfo a("a", PropertyInfo(Variant::INT, "x"));
	MethodInfo b("b", PropertyInfo(Variant::INT, "renamed"));
	EXPECT_EQ(a.get_compatibility_hash(), b.get_compatibility_hash());
	b.arguments.write[0].type = Variant::FLOAT;
	EXPECT_NE(a.get_compatibility_hash(), b.get_compatibility_hash());
	MethodInfo c = a;
	c.flags |= METHOD_FLAG_CONST;
	EXPECT_NE(a.get_compatibility_hash(), c.get_compatibility_hash());

	MethodBind *add = ClassDB::get_method("BoundThing", "add");
	EXPECT_EQ(add->get_hash(), ClassDB::method_info_from_bind(add).get_compatibility_hash());
}

TEST_F(MethodBinds, MethodInfoDictionaryRoundTrip) {
	MethodInfo mi(PropertyInfo(Variant::INT, ""), "sum", PropertyInfo(Variant::INT, "a"), PropertyInfo(Variant::STRING, "b"));
	mi.default_arguments.push_back("x");
	mi.flags = METHOD_FLAG_CONST | METHOD_FLAG_NORMAL;
	mi.id = 42;
	const Dictionary d = mi;
	const Array keys = d.keys();
	ASSERT_EQ(keys.size(), 6);
	EXPECT_EQ(String(keys[0]), "name");
	EXPECT_EQ(String(keys[5]), "return");
	const MethodInfo back = MethodInfo::from_dict(d);
	EXPECT_EQ(back.name, "sum");
	EXPECT_EQ(back.arguments.size(), 2);
	EXPECT_EQ(back.arguments[1].type, Variant::STRING);
	EXPECT_EQ(back.default_arguments.size(), 1);
	EXPECT_EQ(back.flags, mi.flags);
	EXPECT_EQ(back.return_val.type, Variant::INT);
	EXPECT_EQ(back.id, 0);
	const PropertyInfo empty = PropertyInfo::from_dict(Dictionary());
	EXPECT_EQ(empty.type, Variant::NIL);
	EXPECT_EQ(empty.usage, uint32_t(PROPERTY_USAGE_DEFAULT));
}

int64_t old_add(int64_t p_a) {
	return p_a;
}

TEST_F(MethodBinds, BindingRulesAndLookupByHash) {
	ErrorCapture cap;
	EXPECT_EQ(ClassDB::bind_method("ping", &BoundThing::ping), nullptr);
	EXPECT_EQ(cap.last().message, "Method already bound 'BoundThing::ping'.");
	EXPECT_EQ(cap.last().error, "Method/function failed. Returning: nullptr");

	MethodBind *current = ClassDB::get_method("BoundThing", "add");
	MethodBind *old = create_static_method_bind("BoundThing", &old_add);
	old->set_name("add");
	ClassDB::bind_compatibility_method_custom("BoundThing", old);
	EXPECT_EQ(ClassDB::get_method("BoundThing", "add"), current);
	bool exists = false;
	bool deprecated = false;
	EXPECT_EQ(ClassDB::get_method_by_hash("DerivedThing", "add", old->get_hash(), &exists, &deprecated), old);
	EXPECT_TRUE(deprecated);
	deprecated = false;
	EXPECT_EQ(ClassDB::get_method_by_hash("BoundThing", "add", current->get_hash(), &exists, &deprecated), current);
	EXPECT_FALSE(deprecated);
	exists = false;
	EXPECT_EQ(ClassDB::get_method_by_hash("BoundThing", "add", 12345, &exists), nullptr);
	EXPECT_TRUE(exists);
	const Vector<uint32_t> compat = ClassDB::get_compatibility_bind_hashes("DerivedThing", "add");
	ASSERT_EQ(compat.size(), 1);
	EXPECT_EQ(compat[0], old->get_hash());

	EXPECT_NE(ClassDB::get_method("DerivedThing", "ping"), nullptr);
	EXPECT_FALSE(ClassDB::has_method("DerivedThing", "ping", true));
	EXPECT_TRUE(ClassDB::has_method("DerivedThing", "ping"));

	cap.clear();
	ClassDB::set_method_flags("DerivedThing", "ping", METHOD_FLAG_EDITOR);
	EXPECT_EQ(cap.last().error, "Condition \"!check->method_map.has(p_method)\" is true.");

	ClassDB::bind_method_custom("Nope", create_method_bind(&BoundThing::ping));
	EXPECT_EQ(cap.last().message, "Couldn't bind custom method '' for instance 'Nope'.");

	List<MethodInfo> virtuals;
	ClassDB::get_virtual_methods("Object", &virtuals);
	EXPECT_TRUE(virtuals.is_empty());
	ClassDB::add_virtual_compatibility_method("BoundThing", MethodInfo("_process", PropertyInfo(Variant::FLOAT, "delta")));
	ClassDB::add_virtual_compatibility_method("BoundThing", MethodInfo("_process"));
	EXPECT_EQ(ClassDB::get_virtual_compatibility_hashes("DerivedThing", "_process").size(), 2);
}

TEST_F(MethodBinds, ObjectListsItsMethodsInOrder) {
	List<MethodInfo> methods;
	ClassDB::get_method_list("Object", &methods, true);
	const char *expected[] = { "get_class", "is_class", "set", "get", "set_indexed", "get_indexed", "get_property_list", "get_method_list", "property_can_revert", "property_get_revert", "notification", "to_string", "get_instance_id", "set_script", "get_script", "set_meta", "remove_meta", "get_meta", "has_meta", "get_meta_list", "add_user_signal", "has_user_signal", "remove_user_signal", "emit_signal", "call", "call_deferred", "set_deferred", "callv", "has_method", "get_method_argument_count", "has_signal", "get_signal_list", "get_signal_connection_list", "get_incoming_connections", "connect", "disconnect", "is_connected", "has_connections", "set_block_signals", "is_blocking_signals", "notify_property_list_changed", "set_message_translation", "can_translate_messages", "tr", "tr_n", "get_translation_domain", "set_translation_domain", "is_queued_for_deletion", "cancel_free" };
	ASSERT_EQ(methods.size(), 49);
	int i = 0;
	for (const MethodInfo &mi : methods) {
		EXPECT_EQ(mi.name, expected[i]) << i;
		i++;
	}
	// Compatibility binds are not listed but are found by hash.
	MethodInfo is_class_text(PropertyInfo(Variant::BOOL, ""), "is_class", PropertyInfo(Variant::STRING, ""));
	is_class_text.flags |= METHOD_FLAG_CONST;
	bool deprecated = false;
	MethodBind *compat = ClassDB::get_method_by_hash("Object", "is_class", is_class_text.get_compatibility_hash(), nullptr, &deprecated);
	ASSERT_NE(compat, nullptr);
	EXPECT_TRUE(deprecated);

	List<MethodInfo> counted;
	ClassDB::get_method_list("RefCounted", &counted, true);
	ASSERT_EQ(counted.size(), 4);
	EXPECT_EQ(counted.front()->get().name, "init_ref");
}

} // namespace
