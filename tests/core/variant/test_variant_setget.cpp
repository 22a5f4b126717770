#include "variant_test_env.h"

#include "core/object/method_info.h"
#include "test_support/error_capture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

Variant get_named(const Variant &p_base, const char *p_name, bool &r_valid) {
	return p_base.get_named(StringName(p_name), r_valid);
}

// Named members.

TEST(VariantSetGet, IntegerMembersTruncateAndKeepLow32Bits) {
	struct Case {
		Variant value;
		int64_t expected;
	};
	const Case cases[] = {
		{ 2.9, 2 },
		{ -2.9, -2 },
		{ int64_t(4294967301LL), 5 },
		{ 1e30, INT32_MAX },
	};
	for (const Case &c : cases) {
		Variant v = Vector2i();
		bool valid = false;
		v.set_named(StringName("x"), c.value, valid);
		EXPECT_TRUE(valid);
		EXPECT_EQ(Vector2i(v).x, c.expected) << String(c.value).utf8().get_data();
	}
}

TEST(VariantSetGet, FloatMemberTakesNumbersOnly) {
	Variant v = Vector2(1, 1);
	bool valid = false;
	v.set_named(StringName("x"), 3, valid);
	EXPECT_TRUE(valid);
	const Variant x = get_named(v, "x", valid);
	EXPECT_EQ(x.get_type(), Variant::FLOAT);
	EXPECT_EQ(double(x), 3.0);
	v.set_named(StringName("y"), "text", valid);
	EXPECT_FALSE(valid);
	EXPECT_EQ(Vector2(v), Vector2(3, 1));
	// A vector member takes exactly its own type.
	Variant r = Rect2();
	r.set_named(StringName("position"), Vector2i(1, 1), valid);
	EXPECT_FALSE(valid);
}

TEST(VariantSetGet, DerivedMembers) {
	bool valid = false;
	Variant r = Rect2(1, 2, 3, 4);
	EXPECT_EQ(Vector2(get_named(r, "end", valid)), Vector2(4, 6));
	r.set_named(StringName("end"), Vector2(10, 10), valid);
	EXPECT_EQ(Rect2(r), Rect2(1, 2, 9, 8));

	Variant ri = Rect2i(INT32_MAX, 0, 1, 1);
	EXPECT_EQ(Vector2i(get_named(ri, "end", valid)), Vector2i(INT32_MIN, 1)); // Wraps.

	Variant c = Color(0.5, 0, 0, 1);
	EXPECT_EQ(int64_t(get_named(c, "r8", valid)), 128);
	c.set_named(StringName("r8"), 300, valid);
	EXPECT_EQ(Color(c).r, 1.0f);
	c.set_named(StringName("r8"), -5, valid);
	EXPECT_EQ(Color(c).r, 0.0f);
	c = Color(NAN, 0, 0, 1);
	EXPECT_EQ(int64_t(get_named(c, "r8", valid)), 0);

	Variant hsv = Color(1, 0, 0, 0.5);
	hsv.set_named(StringName("h"), 1.0 / 3.0, valid);
	EXPECT_NEAR(Color(hsv).g, 1.0f, 1e-5);
	EXPECT_EQ(Color(hsv).a, 0.5f);

	Basis b;
	b.rows[0] = Vector3(1, 2, 3);
	b.rows[1] = Vector3(4, 5, 6);
	b.rows[2] = Vector3(7, 8, 9);
	EXPECT_EQ(Vector3(get_named(b, "x", valid)), Vector3(1, 4, 7));

	Variant t = Transform3D();
	t.set_named(StringName("basis"), Basis(b), valid);
	EXPECT_TRUE(valid);
	EXPECT_EQ(Basis(get_named(t, "basis", valid)), b);
}

TEST(VariantSetGet, MethodNamesReadAsCallables) {
	bool valid = false;
	const Variant c = get_named("abc", "length", valid);
	EXPECT_TRUE(valid);
	ASSERT_EQ(c.get_type(), Variant::CALLABLE);
	EXPECT_EQ(int(Callable(c).call()), 3);
	Variant::VariantGetError code = Variant::GET_NAMED_ERR;
	const Variant s = Variant("abcd").get("length", &valid, &code);
	EXPECT_TRUE(valid);
	EXPECT_EQ(code, Variant::GET_OK);
	EXPECT_EQ(int(Callable(s).call()), 4);
	get_named("abc", "no_such_method", valid);
	EXPECT_FALSE(valid);
}

TEST(VariantSetGet, UnknownNamesAndOtherTypes) {
	bool valid = true;
	EXPECT_EQ(get_named(Vector2(), "q", valid).get_type(), Variant::NIL);
	EXPECT_FALSE(valid);
	Variant i = 5;
	i.set_named(StringName("x"), 1, valid);
	EXPECT_FALSE(valid);

	Variant d = Dictionary();
	d.set_named(StringName("key"), 7, valid);
	EXPECT_TRUE(valid);
	EXPECT_EQ(int(get_named(d, "key", valid)), 7);
	EXPECT_TRUE(valid);
	get_named(d, "missing", valid);
	EXPECT_FALSE(valid);
}

TEST(VariantSetGet, ObjectMembers) {
	TestObject *obj = memnew(TestObject);
	obj->property_name = StringName("speed");
	obj->property_value = 4;
	Variant v = obj;
	bool valid = false;
	EXPECT_EQ(int(get_named(v, "speed", valid)), 4);
	EXPECT_TRUE(valid);
	memdelete(obj);
	const Variant gone = get_named(v, "speed", valid);
	EXPECT_FALSE(valid);
	EXPECT_EQ(String(gone), String("Instance base is null."));
	ErrorCapture cap;
	List<PropertyInfo> list;
	v.get_property_list(&list);
	ASSERT_EQ(cap.count(), 1u);
	EXPECT_EQ(cap.last().error, std::string("Parameter \"obj\" is null."));
}

TEST(VariantSetGet, MemberQueries) {
	EXPECT_EQ(Variant::get_member_type(Variant::VECTOR2, StringName("w")), Variant::NIL);
	EXPECT_EQ(Variant::get_member_type(Variant::COLOR, StringName("ok_hsl_l")), Variant::FLOAT);
	EXPECT_EQ(Variant::get_member_count(Variant::STRING), 0);
	EXPECT_EQ(Variant::get_member_count(Variant::COLOR), 14);
	int total = 0;
	for (int t = 0; t < Variant::VARIANT_MAX; t++) {
		total += Variant::get_member_count(Variant::Type(t));
	}
	EXPECT_EQ(total, 62);

	ErrorCapture cap;
	EXPECT_EQ(Variant::get_member_count(Variant::VARIANT_MAX), -1);
	EXPECT_FALSE(Variant::has_member(Variant::Type(-1), StringName("x")));
	EXPECT_EQ(Variant::get_member_type(Variant::VARIANT_MAX, StringName("x")), Variant::VARIANT_MAX);
	EXPECT_EQ(Variant::get_member_ptr_getter(Variant::VARIANT_MAX, StringName("x")), nullptr);
	ASSERT_EQ(cap.count(), 4u);
	EXPECT_EQ(cap.errors[0].function, std::string("get_member_count"));
	EXPECT_EQ(cap.errors[0].error.find("Variant::VARIANT_MAX") != std::string::npos, true);

	List<StringName> names;
	Variant::get_member_list(Variant::RECT2, &names);
	ASSERT_EQ(names.size(), 3);
	EXPECT_EQ(names.front()->get(), StringName("position"));
	EXPECT_EQ(names.back()->get(), StringName("end"));
}

TEST(VariantSetGet, ValidatedAndPointerMembers) {
	Variant v = Vector3(1, 2, 3);
	Variant out = 0.0;
	Variant::get_member_validated_getter(Variant::VECTOR3, StringName("z"))(&v, &out);
	EXPECT_EQ(double(out), 3.0);
	const Variant nine = 9.0;
	Variant::get_member_validated_setter(Variant::VECTOR3, StringName("y"))(&v, &nine);
	EXPECT_EQ(Vector3(v), Vector3(1, 9, 3));

	Vector2i raw(4, 5);
	int64_t y = 0;
	Variant::get_member_ptr_getter(Variant::VECTOR2I, StringName("y"))(&raw, &y);
	EXPECT_EQ(y, 5);
	const int64_t big = (int64_t(1) << 32) + 6;
	Variant::get_member_ptr_setter(Variant::VECTOR2I, StringName("x"))(&raw, &big);
	EXPECT_EQ(raw.x, 6);

	Transform3D t;
	Basis b;
	Variant::get_member_ptr_getter(Variant::TRANSFORM3D, StringName("basis"))(&t, &b);
	EXPECT_EQ(b, Basis());
}

TEST(VariantSetGet, PropertyLists) {
	Dictionary d;
	d["a"] = 1;
	d[5] = 2;
	d[StringName("b")] = "x";
	List<PropertyInfo> list;
	Variant(d).get_property_list(&list);
	ASSERT_EQ(list.size(), 2);
	EXPECT_EQ(list.front()->get().name, String("a"));
	EXPECT_EQ(list.front()->get().type, Variant::INT);
	EXPECT_EQ(list.back()->get().name, String("b"));
	EXPECT_EQ(list.back()->get().type, Variant::STRING);

	List<PropertyInfo> members;
	Variant(Plane()).get_property_list(&members);
	ASSERT_EQ(members.size(), 5);
	EXPECT_EQ(members.back()->get().type, Variant::VECTOR3);
	EXPECT_EQ(members.back()->get().usage, uint32_t(PROPERTY_USAGE_DEFAULT));
}

// Indexed access.

struct IndexCase {
	Variant base;
	int64_t index;
	bool oob;
	Variant expected;
};

TEST(VariantSetGet, IndexedReads) {
	PackedInt32Array ints;
	ints.push_back(-5);
	PackedByteArray bytes;
	bytes.push_back(200);
	const IndexCase cases[] = {
		{ "abc", -1, false, "c" },
		{ "abc", 3, true, Variant() },
		{ "abc", -4, true, Variant() },
		{ "", 0, true, Variant() },
		{ Vector2(1, 2), -1, true, Variant() },
		{ Vector2(1, 2), 1, false, 2.0 },
		{ Vector3i(1, 2, 3), 2, false, int64_t(3) },
		{ Array({ 1, 2, 3 }), -1, false, 3 },
		{ Array({ 1, 2, 3 }), -4, true, Variant() },
		{ ints, 0, false, int64_t(-5) },
		{ bytes, 0, false, int64_t(200) },
		{ Color(0.25, 0.5, 0.75, 1), 2, false, 0.75 },
		{ Dictionary({ { 3, "three" } }), 3, false, "three" },
		{ Dictionary({ { 3, "three" } }), 4, true, Variant() },
	};
	for (const IndexCase &c : cases) {
		bool valid = false;
		bool oob = false;
		const Variant got = c.base.get_indexed(c.index, valid, oob);
		const std::string what = String(c.base).utf8().get_data() + std::string(" [") + std::to_string(c.index) + "]";
		EXPECT_EQ(oob, c.oob) << what;
		EXPECT_EQ(valid, !c.oob) << what;
		if (!c.oob) {
			EXPECT_EQ(got.get_type(), c.expected.get_type()) << what;
			EXPECT_TRUE(got == c.expected) << what;
		}
	}
}

TEST(VariantSetGet, IndexedWrites) {
	bool valid = false;
	bool oob = false;
	Variant s = "abc";
	s.set_indexed(1, "xyz", valid, oob);
	EXPECT_EQ(String(s), String("axc"));
	s.set_indexed(1, "", valid, oob);
	EXPECT_TRUE(valid);
	EXPECT_EQ(String(s), String("ac"));
	s.set_indexed(0, 5, valid, oob);
	EXPECT_FALSE(valid);
	EXPECT_FALSE(oob);
	EXPECT_EQ(String(s), String("ac"));

	Variant v = Vector2(1, 2);
	v.set_indexed(1, 7, valid, oob);
	EXPECT_EQ(Vector2(v), Vector2(1, 7));

	struct ByteCase {
		Variant value;
		bool valid;
		int stored;
	};
	const ByteCase byte_cases[] = { { 300, true, 44 }, { -1, true, 255 }, { 2.9, true, 2 }, { "x", false, 0 } };
	for (const ByteCase &c : byte_cases) {
		PackedByteArray raw;
		raw.push_back(0);
		Variant b = raw;
		b.set_indexed(0, c.value, valid, oob);
		EXPECT_EQ(valid, c.valid);
		EXPECT_EQ(int(PackedByteArray(b)[0]), c.stored);
	}

	Basis basis;
	Variant bv = basis;
	bv.set_indexed(0, Vector2(1, 1), valid, oob);
	EXPECT_FALSE(valid);
	EXPECT_FALSE(oob);
	EXPECT_EQ(Basis(bv), Basis());
	bv.set_indexed(0, Vector3(1, 2, 3), valid, oob);
	EXPECT_TRUE(valid);
	EXPECT_EQ(Basis(bv).get_column(0), Vector3(1, 2, 3));

	Array ro = Array({ 1, 2, 3 });
	ro.make_read_only();
	Variant rov = ro;
	rov.set_indexed(0, 9, valid, oob);
	EXPECT_FALSE(valid);
	EXPECT_TRUE(oob);

	PackedInt64Array big;
	big.push_back(0);
	Variant bigv = big;
	bigv.set_indexed(0, 1e12, valid, oob);
	EXPECT_EQ(PackedInt64Array(bigv)[0], int64_t(1000000000000LL));
}

TEST(VariantSetGet, PackedWritesDetachSharedBuffers) {
	PackedInt32Array raw;
	raw.push_back(1);
	const PackedInt32Array kept = raw;
	Variant v = raw;
	bool valid = false;
	bool oob = false;
	v.set_indexed(0, 9, valid, oob);
	EXPECT_EQ(PackedInt32Array(v)[0], 9);
	EXPECT_EQ(kept[0], 1);
	EXPECT_EQ(raw[0], 1);
}

TEST(VariantSetGet, IndexedQueriesAndSizes) {
	int with_indexing = 0;
	for (int t = 0; t < Variant::VARIANT_MAX; t++) {
		with_indexing += Variant::has_indexing(Variant::Type(t));
	}
	EXPECT_EQ(with_indexing, 24);
	EXPECT_EQ(Variant::get_indexed_element_usage(Variant::ARRAY), uint32_t(PROPERTY_USAGE_NIL_IS_VARIANT));
	EXPECT_EQ(Variant::get_indexed_element_type(Variant::PROJECTION), Variant::VECTOR4);
	EXPECT_FALSE(Variant::has_indexing(Variant::RECT2));

	EXPECT_EQ(Variant(Array({ 1, 2, 3, 4, 5 })).get_indexed_size(), 0u);
	PackedStringArray strings;
	for (int i = 0; i < 5; i++) {
		strings.push_back("s");
	}
	EXPECT_EQ(Variant(strings).get_indexed_size(), 5u);
	EXPECT_EQ(Variant(Rect2()).get_indexed_size(), 0u);

	ErrorCapture cap;
	EXPECT_EQ(Variant::get_indexed_element_type(Variant::VARIANT_MAX), Variant::VARIANT_MAX);
	EXPECT_FALSE(Variant::is_keyed(Variant::VARIANT_MAX));
	ASSERT_EQ(cap.count(), 2u);
	EXPECT_NE(cap.errors[1].error.find("VARIANT_MAX"), std::string::npos);
}

TEST(VariantSetGet, PointerIndexedCountsFromTheEnd) {
	PackedFloat32Array raw;
	raw.push_back(1.5f);
	raw.push_back(2.5f);
	double out = 0;
	Variant::get_member_ptr_indexed_getter(Variant::PACKED_FLOAT32_ARRAY)(&raw, -1, &out);
	EXPECT_EQ(out, 2.5);
	const double in = 4.0;
	Variant::get_member_ptr_indexed_setter(Variant::PACKED_FLOAT32_ARRAY)(&raw, -2, &in);
	EXPECT_EQ(raw[0], 4.0f);
}

// Generic access.

TEST(VariantSetGet, GenericGetCodes) {
	struct Case {
		Variant base;
		Variant key;
		bool valid;
		Variant::VariantGetError code;
		Variant expected;
	};
	const Case cases[] = {
		{ Vector3(1, 2, 3), 1.7, true, Variant::GET_OK, 2.0 },
		{ Vector3(1, 2, 3), 3, false, Variant::GET_INDEXED_ERR, Variant() },
		{ Vector3(1, 2, 3), Vector2(), false, Variant::GET_OK, Variant() },
		{ Vector3(1, 2, 3), "z", true, Variant::GET_OK, 3.0 },
		{ Vector3(1, 2, 3), StringName("q"), false, Variant::GET_NAMED_ERR, Variant() },
		{ Dictionary(), "missing", false, Variant::GET_KEYED_ERR, Variant() },
		{ Dictionary({ { Vector2(), 1 } }), Vector2(), true, Variant::GET_OK, 1 },
		{ 5, 0, false, Variant::GET_OK, Variant() },
	};
	for (const Case &c : cases) {
		bool valid = !c.valid;
		Variant::VariantGetError code = Variant::GET_INDEXED_ERR;
		const Variant got = c.base.get(c.key, &valid, &code);
		const std::string what = String(c.base).utf8().get_data() + std::string(" / ") + String(c.key).utf8().get_data();
		EXPECT_EQ(valid, c.valid) << what;
		EXPECT_EQ(code, c.code) << what;
		EXPECT_TRUE(got == c.expected) << what;
	}
}

TEST(VariantSetGet, GenericSetCodes) {
	Variant v = Vector2i(1, 2);
	bool valid = false;
	Variant::VariantSetError code = Variant::SET_OK;
	v.set(0, 9, &valid, &code);
	EXPECT_TRUE(valid);
	EXPECT_EQ(Vector2i(v), Vector2i(9, 2));
	v.set(5, 9, &valid, &code);
	EXPECT_FALSE(valid);
	EXPECT_EQ(code, Variant::SET_INDEXED_ERR);
	v.set(0, "text", &valid, &code);
	EXPECT_FALSE(valid);
	EXPECT_EQ(code, Variant::SET_OK); // A refused value in bounds carries no code.
	v.set("w", 1, &valid, &code);
	EXPECT_EQ(code, Variant::SET_NAMED_ERR);

	Dictionary d;
	Variant dv = d;
	dv.set(Vector2(1, 1), "value", &valid, &code);
	EXPECT_TRUE(valid);
	EXPECT_EQ(String(d[Vector2(1, 1)]), String("value"));

	Variant obj_nil = static_cast<Object *>(nullptr);
	obj_nil.set("x", 1, &valid, &code);
	EXPECT_FALSE(valid);
	EXPECT_EQ(code, Variant::SET_KEYED_ERR);
}

TEST(VariantSetGet, KeyedAccessors) {
	Dictionary d;
	Variant dv = d;
	const Variant key = "k";
	const Variant value = 3;
	bool valid = false;
	Variant::get_member_validated_keyed_setter(Variant::DICTIONARY)(&dv, &key, &value, &valid);
	EXPECT_TRUE(valid);
	EXPECT_TRUE(Variant::get_member_validated_keyed_checker(Variant::DICTIONARY)(&dv, &key, &valid));
	Variant out = 7;
	const Variant other = "other";
	Variant::get_member_validated_keyed_getter(Variant::DICTIONARY)(&dv, &other, &out, &valid);
	EXPECT_FALSE(valid);
	EXPECT_EQ(int(out), 7); // Left alone.
	EXPECT_EQ(Variant::get_member_ptr_keyed_checker(Variant::DICTIONARY)(&d, &key), 1u);

	ErrorCapture cap;
	Object *null_object = nullptr;
	EXPECT_EQ(Variant::get_member_ptr_keyed_checker(Variant::OBJECT)(&null_object, &key), 0u);
	ASSERT_EQ(cap.count(), 1u);
	EXPECT_EQ(cap.last().function, std::string("ptr_has"));
	EXPECT_EQ(Variant::get_member_validated_keyed_setter(Variant::ARRAY), nullptr);
}

// Iteration.

std::vector<Variant> iterate(const Variant &p_value, bool *r_valid = nullptr) {
	std::vector<Variant> out;
	Variant iter;
	bool valid = false;
	bool more = p_value.iter_init(iter, valid);
	while (more && valid && out.size() < 100) {
		out.push_back(p_value.iter_get(iter, valid));
		more = p_value.iter_next(iter, valid);
	}
	if (r_valid) {
		*r_valid = valid;
	}
	return out;
}

TEST(VariantSetGet, IterationTable) {
	Dictionary d;
	d["z"] = 1;
	d["a"] = 2;
	PackedByteArray bytes;
	bytes.push_back(7);
	bytes.push_back(8);
	struct Case {
		Variant value;
		std::vector<Variant> expected;
	};
	const Case cases[] = {
		{ 3, { 0, 1, 2 } },
		{ 0, {} },
		{ -2, {} },
		{ 2.5, { 0.0, 1.0, 2.0 } },
		{ Vector2i(2, 5), { 2, 3, 4 } },
		{ Vector2(0.5, 2), { 0.5, 1.5 } },
		{ Vector3i(10, 0, -3), { 10, 7, 4, 1 } },
		{ Vector3i(0, 10, 0), {} },
		{ Vector3i(0, 10, -1), {} },
		{ Vector3(0, 1, 0.5), { 0.0, 0.5 } },
		{ "ab", { "a", "b" } },
		{ "", {} },
		{ d, { "z", "a" } },
		{ Array({ 1, "x" }), { 1, "x" } },
		{ bytes, { 7, 8 } },
	};
	for (const Case &c : cases) {
		const std::vector<Variant> got = iterate(c.value);
		ASSERT_EQ(got.size(), c.expected.size()) << String(c.value).utf8().get_data();
		for (size_t i = 0; i < got.size(); i++) {
			EXPECT_TRUE(got[i] == c.expected[i]) << String(c.value).utf8().get_data() << " #" << i;
		}
	}
}

TEST(VariantSetGet, IterationRefusals) {
	for (const Variant &v : { Variant(), Variant(true), Variant(Rect2()), Variant(Color()), Variant(StringName("n")) }) {
		Variant iter;
		bool valid = true;
		EXPECT_FALSE(v.iter_init(iter, valid));
		EXPECT_FALSE(valid);
		EXPECT_EQ(v.iter_get(iter, valid).get_type(), Variant::NIL);
		EXPECT_FALSE(valid);
	}
	// The array shrank during the loop: the stale position is refused.
	Array a = Array({ 1, 2 });
	Variant av = a;
	bool valid = false;
	EXPECT_EQ(av.iter_get(Variant(5), valid).get_type(), Variant::NIL);
	EXPECT_FALSE(valid);
	// Iterators handed in at the ends of the integer range end the loop
	// instead of overflowing.
	Variant iter = INT64_MAX;
	EXPECT_FALSE(Variant(INT64_MAX).iter_next(iter, valid));
	iter = INT64_MAX;
	EXPECT_FALSE(Variant(Vector2i(0, 10)).iter_next(iter, valid));
	iter = INT64_MIN;
	EXPECT_FALSE(Variant(Vector3i(0, -10, -1)).iter_next(iter, valid));
}

TEST(VariantSetGet, ObjectIteration) {
	TestObject *obj = memnew(TestObject);
	// Counts 0, 1, 2 through the hooks: the iterator lives in the array the
	// hook receives.
	obj->handler = [](const StringName &p_method, const Variant **p_args, int, Callable::CallError &r_error) -> Variant {
		r_error.error = Callable::CallError::CALL_OK;
		if (p_method == StringName("_iter_get")) {
			return int(*p_args[0]) * 10;
		}
		Array ref = *p_args[0];
		if (p_method == StringName("_iter_init")) {
			ref[0] = 0;
			return true;
		}
		ref[0] = int(ref[0]) + 1;
		return int(ref[0]) < 3;
	};
	const std::vector<Variant> got = iterate(Variant(obj));
	ASSERT_EQ(got.size(), 3u);
	EXPECT_EQ(int(got[2]), 20);

	obj->handler = [](const StringName &, const Variant **p_args, int, Callable::CallError &r_error) -> Variant {
		r_error.error = Callable::CallError::CALL_OK;
		Array ref = *p_args[0];
		ref.push_back(1); // Disturbs the argument array.
		return true;
	};
	Variant iter;
	bool valid = true;
	EXPECT_FALSE(Variant(obj).iter_init(iter, valid));
	EXPECT_FALSE(valid);
	memdelete(obj);
}

// Duplication.

TEST(VariantSetGet, Duplication) {
	PackedInt32Array raw;
	raw.push_back(1);
	Variant first = raw;
	Variant copy = first.duplicate();
	bool valid = false;
	bool oob = false;
	copy.set_indexed(0, 5, valid, oob);
	EXPECT_EQ(PackedInt32Array(first)[0], 1);

	Array inner = Array({ 1 });
	Variant outer = Array({ inner });
	Variant deep = outer.duplicate_deep(2);
	Array(Array(deep)[0])[0] = 9;
	EXPECT_EQ(int(inner[0]), 1);

	ErrorCapture cap;
	EXPECT_EQ(outer.duplicate_deep(3).get_type(), Variant::NIL);
	ASSERT_EQ(cap.count(), 1u);
	EXPECT_EQ(cap.last().function, std::string("duplicate_deep"));
	EXPECT_NE(cap.last().error.find("RESOURCE_DEEP_DUPLICATE_MAX"), std::string::npos);

	TestObject *obj = memnew(TestObject);
	EXPECT_EQ(Variant(obj).duplicate().get_validated_object(), obj);
	memdelete(obj);
}

} // namespace
