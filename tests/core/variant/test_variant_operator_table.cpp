#include "variant_test_env.h"

#include <gtest/gtest.h>

#include <map>
#include <tuple>

// The full list of operator combinations and their result types, written out
// independently of the registration code and compared entry by entry.

namespace {

typedef Variant V;
typedef std::tuple<int, int, int> Key;

class OperatorTableExpected {
public:
	std::map<Key, V::Type> entries;

	void add(V::Operator p_op, V::Type p_a, V::Type p_b, V::Type p_ret) {
		const Key key(p_op, p_a, p_b);
		EXPECT_EQ(entries.count(key), 0u) << "listed twice: " << p_op << " " << p_a << " " << p_b;
		entries[key] = p_ret;
	}

	OperatorTableExpected() {
		const V::Type packed[] = { V::PACKED_BYTE_ARRAY, V::PACKED_INT32_ARRAY, V::PACKED_INT64_ARRAY, V::PACKED_FLOAT32_ARRAY,
			V::PACKED_FLOAT64_ARRAY, V::PACKED_STRING_ARRAY, V::PACKED_VECTOR2_ARRAY, V::PACKED_VECTOR3_ARRAY, V::PACKED_COLOR_ARRAY,
			V::PACKED_VECTOR4_ARRAY };

		// Equality.
		for (V::Operator op : { V::OP_EQUAL, V::OP_NOT_EQUAL }) {
			for (int t = 0; t < V::VARIANT_MAX; t++) {
				add(op, V::NIL, V::Type(t), V::BOOL);
				if (t != V::NIL) {
					add(op, V::Type(t), V::NIL, V::BOOL);
					add(op, V::Type(t), V::Type(t), V::BOOL);
				}
			}
			add(op, V::INT, V::FLOAT, V::BOOL);
			add(op, V::FLOAT, V::INT, V::BOOL);
			add(op, V::STRING, V::STRING_NAME, V::BOOL);
			add(op, V::STRING_NAME, V::STRING, V::BOOL);
		}

		// Ordering.
		for (V::Operator op : { V::OP_LESS, V::OP_LESS_EQUAL, V::OP_GREATER, V::OP_GREATER_EQUAL }) {
			for (V::Type t : { V::INT, V::FLOAT, V::STRING, V::VECTOR2, V::VECTOR2I, V::VECTOR3, V::VECTOR3I, V::VECTOR4, V::VECTOR4I,
						 V::STRING_NAME, V::RID, V::ARRAY }) {
				add(op, t, t, V::BOOL);
			}
			if (op == V::OP_LESS || op == V::OP_GREATER) {
				add(op, V::BOOL, V::BOOL, V::BOOL);
			}
			add(op, V::INT, V::FLOAT, V::BOOL);
			add(op, V::FLOAT, V::INT, V::BOOL);
		}

		// Addition and subtraction.
		for (V::Operator op : { V::OP_ADD, V::OP_SUBTRACT }) {
			add(op, V::INT, V::INT, V::INT);
			add(op, V::INT, V::FLOAT, V::FLOAT);
			add(op, V::FLOAT, V::INT, V::FLOAT);
			add(op, V::FLOAT, V::FLOAT, V::FLOAT);
			for (V::Type t : { V::VECTOR2, V::VECTOR2I, V::VECTOR3, V::VECTOR3I, V::VECTOR4, V::VECTOR4I, V::QUATERNION, V::COLOR }) {
				add(op, t, t, t);
			}
		}
		add(V::OP_ADD, V::STRING, V::STRING, V::STRING);
		add(V::OP_ADD, V::STRING, V::STRING_NAME, V::STRING);
		add(V::OP_ADD, V::STRING_NAME, V::STRING, V::STRING);
		add(V::OP_ADD, V::STRING_NAME, V::STRING_NAME, V::STRING);
		add(V::OP_ADD, V::ARRAY, V::ARRAY, V::ARRAY);
		for (V::Type t : packed) {
			add(V::OP_ADD, t, t, t);
		}

		// Multiplication.
		const V::Operator mul = V::OP_MULTIPLY;
		add(mul, V::INT, V::INT, V::INT);
		add(mul, V::INT, V::FLOAT, V::FLOAT);
		for (V::Type t : { V::VECTOR2, V::VECTOR2I, V::VECTOR3, V::VECTOR3I, V::VECTOR4, V::VECTOR4I, V::QUATERNION, V::COLOR }) {
			add(mul, V::INT, t, t);
		}
		add(mul, V::FLOAT, V::INT, V::FLOAT);
		add(mul, V::FLOAT, V::FLOAT, V::FLOAT);
		add(mul, V::FLOAT, V::VECTOR2, V::VECTOR2);
		add(mul, V::FLOAT, V::VECTOR2I, V::VECTOR2);
		add(mul, V::FLOAT, V::VECTOR3, V::VECTOR3);
		add(mul, V::FLOAT, V::VECTOR3I, V::VECTOR3);
		add(mul, V::FLOAT, V::VECTOR4, V::VECTOR4);
		add(mul, V::FLOAT, V::VECTOR4I, V::VECTOR4);
		add(mul, V::FLOAT, V::QUATERNION, V::QUATERNION);
		add(mul, V::FLOAT, V::COLOR, V::COLOR);
		for (V::Type t : { V::INT, V::FLOAT, V::VECTOR2, V::TRANSFORM2D }) {
			add(mul, V::VECTOR2, t, V::VECTOR2);
		}
		for (V::Type t : { V::INT, V::FLOAT, V::VECTOR3, V::QUATERNION, V::BASIS, V::TRANSFORM3D }) {
			add(mul, V::VECTOR3, t, V::VECTOR3);
		}
		for (V::Type t : { V::INT, V::FLOAT, V::VECTOR4, V::PROJECTION }) {
			add(mul, V::VECTOR4, t, V::VECTOR4);
		}
		add(mul, V::VECTOR2I, V::INT, V::VECTOR2I);
		add(mul, V::VECTOR2I, V::FLOAT, V::VECTOR2);
		add(mul, V::VECTOR2I, V::VECTOR2I, V::VECTOR2I);
		add(mul, V::VECTOR3I, V::INT, V::VECTOR3I);
		add(mul, V::VECTOR3I, V::FLOAT, V::VECTOR3);
		add(mul, V::VECTOR3I, V::VECTOR3I, V::VECTOR3I);
		add(mul, V::VECTOR4I, V::INT, V::VECTOR4I);
		add(mul, V::VECTOR4I, V::FLOAT, V::VECTOR4);
		add(mul, V::VECTOR4I, V::VECTOR4I, V::VECTOR4I);
		add(mul, V::RECT2, V::TRANSFORM2D, V::RECT2);
		add(mul, V::PLANE, V::TRANSFORM3D, V::PLANE);
		add(mul, V::AABB, V::TRANSFORM3D, V::AABB);
		for (V::Type t : { V::INT, V::FLOAT, V::TRANSFORM2D }) {
			add(mul, V::TRANSFORM2D, t, V::TRANSFORM2D);
		}
		add(mul, V::TRANSFORM2D, V::VECTOR2, V::VECTOR2);
		add(mul, V::TRANSFORM2D, V::RECT2, V::RECT2);
		add(mul, V::TRANSFORM2D, V::PACKED_VECTOR2_ARRAY, V::PACKED_VECTOR2_ARRAY);
		for (V::Type t : { V::INT, V::FLOAT, V::TRANSFORM3D }) {
			add(mul, V::TRANSFORM3D, t, V::TRANSFORM3D);
		}
		add(mul, V::TRANSFORM3D, V::VECTOR3, V::VECTOR3);
		add(mul, V::TRANSFORM3D, V::PLANE, V::PLANE);
		add(mul, V::TRANSFORM3D, V::AABB, V::AABB);
		add(mul, V::TRANSFORM3D, V::PACKED_VECTOR3_ARRAY, V::PACKED_VECTOR3_ARRAY);
		for (V::Type t : { V::INT, V::FLOAT, V::QUATERNION }) {
			add(mul, V::QUATERNION, t, V::QUATERNION);
		}
		add(mul, V::QUATERNION, V::VECTOR3, V::VECTOR3);
		for (V::Type t : { V::INT, V::FLOAT, V::BASIS }) {
			add(mul, V::BASIS, t, V::BASIS);
		}
		add(mul, V::BASIS, V::VECTOR3, V::VECTOR3);
		add(mul, V::PROJECTION, V::VECTOR4, V::VECTOR4);
		add(mul, V::PROJECTION, V::PROJECTION, V::PROJECTION);
		for (V::Type t : { V::INT, V::FLOAT, V::COLOR }) {
			add(mul, V::COLOR, t, V::COLOR);
		}
		add(mul, V::PACKED_VECTOR2_ARRAY, V::TRANSFORM2D, V::PACKED_VECTOR2_ARRAY);
		add(mul, V::PACKED_VECTOR3_ARRAY, V::TRANSFORM3D, V::PACKED_VECTOR3_ARRAY);

		// Division.
		const V::Operator div = V::OP_DIVIDE;
		add(div, V::INT, V::INT, V::INT);
		add(div, V::INT, V::FLOAT, V::FLOAT);
		add(div, V::FLOAT, V::INT, V::FLOAT);
		add(div, V::FLOAT, V::FLOAT, V::FLOAT);
		for (V::Type t : { V::VECTOR2, V::VECTOR3, V::VECTOR4 }) {
			add(div, t, V::INT, t);
			add(div, t, V::FLOAT, t);
			add(div, t, t, t);
		}
		add(div, V::VECTOR2I, V::INT, V::VECTOR2I);
		add(div, V::VECTOR2I, V::FLOAT, V::VECTOR2);
		add(div, V::VECTOR2I, V::VECTOR2I, V::VECTOR2I);
		add(div, V::VECTOR3I, V::INT, V::VECTOR3I);
		add(div, V::VECTOR3I, V::FLOAT, V::VECTOR3);
		add(div, V::VECTOR3I, V::VECTOR3I, V::VECTOR3I);
		add(div, V::VECTOR4I, V::INT, V::VECTOR4I);
		add(div, V::VECTOR4I, V::FLOAT, V::VECTOR4);
		add(div, V::VECTOR4I, V::VECTOR4I, V::VECTOR4I);
		for (V::Type t : { V::TRANSFORM2D, V::QUATERNION, V::BASIS, V::TRANSFORM3D }) {
			add(div, t, V::INT, t);
			add(div, t, V::FLOAT, t);
		}
		add(div, V::COLOR, V::INT, V::COLOR);
		add(div, V::COLOR, V::FLOAT, V::COLOR);
		add(div, V::COLOR, V::COLOR, V::COLOR);

		// Unary sign.
		for (V::Operator op : { V::OP_NEGATE, V::OP_POSITIVE }) {
			for (V::Type t : { V::INT, V::FLOAT, V::VECTOR2, V::VECTOR2I, V::VECTOR3, V::VECTOR3I, V::VECTOR4, V::VECTOR4I, V::PLANE,
						 V::QUATERNION, V::COLOR }) {
				add(op, t, V::NIL, t);
			}
		}

		// Modulo and text formatting.
		add(V::OP_MODULE, V::INT, V::INT, V::INT);
		for (V::Type t : { V::VECTOR2I, V::VECTOR3I, V::VECTOR4I }) {
			add(V::OP_MODULE, t, V::INT, t);
			add(V::OP_MODULE, t, t, t);
		}
		for (int t = 0; t < V::VARIANT_MAX; t++) {
			add(V::OP_MODULE, V::STRING, V::Type(t), V::STRING);
			add(V::OP_MODULE, V::STRING_NAME, V::Type(t), V::STRING);
		}

		add(V::OP_POWER, V::INT, V::INT, V::INT);
		add(V::OP_POWER, V::INT, V::FLOAT, V::FLOAT);
		add(V::OP_POWER, V::FLOAT, V::INT, V::FLOAT);
		add(V::OP_POWER, V::FLOAT, V::FLOAT, V::FLOAT);

		for (V::Operator op : { V::OP_SHIFT_LEFT, V::OP_SHIFT_RIGHT, V::OP_BIT_AND, V::OP_BIT_OR, V::OP_BIT_XOR }) {
			add(op, V::INT, V::INT, V::INT);
		}
		add(V::OP_BIT_NEGATE, V::INT, V::NIL, V::INT);

		// Logic.
		const V::Type truthy[] = { V::NIL, V::BOOL, V::INT, V::FLOAT, V::OBJECT };
		for (V::Operator op : { V::OP_AND, V::OP_OR, V::OP_XOR }) {
			for (V::Type a : truthy) {
				for (V::Type b : truthy) {
					if (op != V::OP_OR && a == V::NIL && b == V::NIL) {
						continue;
					}
					add(op, a, b, V::BOOL);
				}
			}
		}
		for (int t = 0; t < V::VARIANT_MAX; t++) {
			add(V::OP_NOT, V::Type(t), V::NIL, V::BOOL);
		}

		// Containment, element first.
		for (int t = 0; t < V::VARIANT_MAX; t++) {
			add(V::OP_IN, V::Type(t), V::DICTIONARY, V::BOOL);
			add(V::OP_IN, V::Type(t), V::ARRAY, V::BOOL);
		}
		for (V::Type e : { V::INT, V::FLOAT }) {
			for (V::Type c : { V::PACKED_BYTE_ARRAY, V::PACKED_INT32_ARRAY, V::PACKED_INT64_ARRAY, V::PACKED_FLOAT32_ARRAY, V::PACKED_FLOAT64_ARRAY }) {
				add(V::OP_IN, e, c, V::BOOL);
			}
		}
		for (V::Type e : { V::STRING, V::STRING_NAME }) {
			for (V::Type c : { V::STRING, V::STRING_NAME, V::OBJECT, V::PACKED_STRING_ARRAY }) {
				add(V::OP_IN, e, c, V::BOOL);
			}
		}
		add(V::OP_IN, V::VECTOR2, V::PACKED_VECTOR2_ARRAY, V::BOOL);
		add(V::OP_IN, V::VECTOR3, V::PACKED_VECTOR3_ARRAY, V::BOOL);
		add(V::OP_IN, V::COLOR, V::PACKED_COLOR_ARRAY, V::BOOL);
		add(V::OP_IN, V::VECTOR4, V::PACKED_VECTOR4_ARRAY, V::BOOL);
	}
};

TEST(VariantOperatorTable, EveryCombinationAndResultType) {
	const OperatorTableExpected expected;
	EXPECT_EQ(expected.entries.size(), 771u);
	for (int op = 0; op < V::OP_MAX; op++) {
		for (int a = 0; a < V::VARIANT_MAX; a++) {
			for (int b = 0; b < V::VARIANT_MAX; b++) {
				const auto it = expected.entries.find(Key(op, a, b));
				const V::Type want = it == expected.entries.end() ? V::NIL : it->second;
				EXPECT_EQ(V::get_operator_return_type(V::Operator(op), V::Type(a), V::Type(b)), want)
						<< V::get_operator_name(V::Operator(op)).utf8().get_data() << " "
						<< V::get_type_name(V::Type(a)).utf8().get_data() << " "
						<< V::get_type_name(V::Type(b)).utf8().get_data();
			}
		}
	}
}

// The full evaluator agrees with the table: a listed combination gives its
// result type (or an explanatory failure), an unlisted one is invalid with a
// NIL result.
TEST(VariantOperatorTable, EvaluateMatchesReturnTypes) {
	Variant samples[V::VARIANT_MAX];
	for (int t = 0; t < V::VARIANT_MAX; t++) {
		Callable::CallError ce;
		Variant::construct(V::Type(t), samples[t], nullptr, 0, ce);
	}
	samples[V::INT] = 3;
	samples[V::FLOAT] = 2.5;
	samples[V::VECTOR2I] = Vector2i(1, 2);
	samples[V::VECTOR3I] = Vector3i(1, 2, 3);
	samples[V::VECTOR4I] = Vector4i(1, 2, 3, 4);
	samples[V::STRING] = "a";
	samples[V::COLOR] = Color(1, 1, 1, 1);
	for (int op = 0; op < V::OP_MAX; op++) {
		for (int a = 0; a < V::VARIANT_MAX; a++) {
			for (int b = 0; b < V::VARIANT_MAX; b++) {
				const V::Type want = V::get_operator_return_type(V::Operator(op), V::Type(a), V::Type(b));
				if (op == V::OP_MODULE && (a == V::STRING || a == V::STRING_NAME)) {
					continue; // Formatting may fail with a message; covered elsewhere.
				}
				if (op == V::OP_IN && b == V::OBJECT) {
					continue; // No live object: an explanatory failure, covered elsewhere.
				}
				Variant ret = 123;
				bool valid = false;
				V::evaluate(V::Operator(op), samples[a], samples[b], ret, valid);
				if (want == V::NIL) {
					EXPECT_FALSE(valid) << op << " " << a << " " << b;
					EXPECT_EQ(ret.get_type(), V::NIL) << op << " " << a << " " << b;
				} else {
					EXPECT_TRUE(valid) << op << " " << a << " " << b;
					EXPECT_EQ(ret.get_type(), want) << op << " " << a << " " << b;
				}
			}
		}
	}
}

} // namespace

namespace {

// "not" is true exactly for the default value of every type.
TEST(VariantOperatorTable, NotIsTrueForEveryDefaultValue) {
	for (int t = 0; t < V::VARIANT_MAX; t++) {
		Variant def;
		Callable::CallError ce;
		Variant::construct(V::Type(t), def, nullptr, 0, ce);
		ASSERT_EQ(def.get_type(), V::Type(t));
		Variant ret;
		bool valid = false;
		V::evaluate(V::OP_NOT, def, Variant(), ret, valid);
		EXPECT_TRUE(valid) << t;
		EXPECT_TRUE(bool(ret)) << V::get_type_name(V::Type(t)).utf8().get_data();
	}
	const Variant non_defaults[] = { true, 1, 0.5, "a", Vector2(0, 1), Vector2i(1, 0), Rect2(0, 0, 0, 1), Rect2i(0, 0, 1, 0),
		Vector3(0, 0, 1), Vector3i(0, 1, 0), Transform2D(0.0, Vector2(1, 0)), Vector4(0, 0, 0, 1), Vector4i(1, 0, 0, 0),
		Plane(Vector3(0, 1, 0), 0), Quaternion(0, 0, 0, 0), AABB(Vector3(), Vector3(0, 0, 1)), Basis(Vector3(1, 0, 0), Vector3(0, 1, 0), Vector3(0, 0, 2)),
		Transform3D(Basis(), Vector3(0, 0, 1)), Color(0, 0, 0, 0), StringName("a"), NodePath("a"), ::RID::from_uint64(1),
		Dictionary({ { 1, 1 } }), Array({ 1 }), PackedByteArray({ 0 }), PackedStringArray({ String() }) };
	for (const Variant &v : non_defaults) {
		Variant ret;
		bool valid = false;
		V::evaluate(V::OP_NOT, v, Variant(), ret, valid);
		EXPECT_TRUE(valid);
		EXPECT_FALSE(bool(ret)) << V::get_type_name(v.get_type()).utf8().get_data() << " " << String(v).utf8().get_data();
	}
}

// Vectors, planes, boxes and packed vectors on the left of a transform are
// carried by its inverse.
TEST(VariantOperatorTable, LeftOperandsUseTheInverse) {
	struct Case {
		Variant a;
		Variant b;
		Variant result;
	};
	const Transform3D t3(Basis(), Vector3(10, 0, 0));
	const Basis rot(Vector3(0, 1, 0), Vector3(-1, 0, 0), Vector3(0, 0, 1)); // Rows: 90 degrees about z.
	const Case cases[] = {
		{ Vector3(11, 2, 3), t3, Vector3(1, 2, 3) },
		{ t3, Vector3(1, 2, 3), Vector3(11, 2, 3) },
		{ Vector3(1, 0, 0), rot, Vector3(0, 1, 0) },
		{ rot, Vector3(1, 0, 0), Vector3(0, -1, 0) },
		{ PackedVector3Array({ Vector3(11, 0, 0) }), t3, PackedVector3Array({ Vector3(1, 0, 0) }) },
		{ AABB(Vector3(10, 0, 0), Vector3(1, 1, 1)), t3, AABB(Vector3(0, 0, 0), Vector3(1, 1, 1)) },
	};
	for (const Case &c : cases) {
		Variant ret;
		bool valid = false;
		V::evaluate(V::OP_MULTIPLY, c.a, c.b, ret, valid);
		EXPECT_TRUE(valid);
		EXPECT_TRUE(ret == c.result) << String(c.a).utf8().get_data() << " * " << String(c.b).utf8().get_data() << " = " << String(ret).utf8().get_data();
	}
}

TEST(VariantOperatorTable, ArrayConcatenationTyping) {
	Array ints;
	ints.set_typed(V::INT, StringName(), Variant());
	ints.push_back(1);
	Array more_ints;
	more_ints.set_typed(V::INT, StringName(), Variant());
	more_ints.push_back(2);
	Array floats;
	floats.set_typed(V::FLOAT, StringName(), Variant());
	Variant ret;
	bool valid = false;
	V::evaluate(V::OP_ADD, ints, more_ints, ret, valid);
	ASSERT_TRUE(valid);
	EXPECT_EQ(Array(ret).get_typed_builtin(), uint32_t(V::INT));
	EXPECT_EQ(Array(ret).size(), 2);
	V::evaluate(V::OP_ADD, ints, floats, ret, valid);
	EXPECT_EQ(Array(ret).get_typed_builtin(), uint32_t(V::NIL));
	V::evaluate(V::OP_ADD, Array(), more_ints, ret, valid);
	EXPECT_EQ(Array(ret).get_typed_builtin(), uint32_t(V::NIL));
	V::evaluate(V::OP_ADD, ints, Array({ 5 }), ret, valid);
	EXPECT_FALSE(Array(ret).is_typed());
}

} // namespace

namespace {

TEST(VariantOperatorTable, ContainmentConversions) {
	struct Case {
		Variant element;
		Variant container;
		bool result;
	};
	Dictionary names;
	names[StringName("a")] = 1;
	const Case cases[] = {
		{ 1.9, PackedInt32Array({ 1 }), true },
		{ -1.9, PackedInt64Array({ -1 }), true },
		{ 258, PackedByteArray({ 2 }), true },
		{ 2.5, PackedByteArray({ 2 }), true },
		{ 3, PackedFloat64Array({ 3.0 }), true },
		{ 0.1, PackedFloat32Array({ 0.1f }), true },
		{ 0.1, PackedFloat64Array({ double(0.1f) }), false },
		{ "b", PackedStringArray({ "a", "b" }), true },
		{ StringName("b"), PackedStringArray({ "a", "b" }), true },
		{ "bc", "abc", true },
		{ "abd", StringName("abc"), false },
		{ Color(1, 0, 0, 1), PackedColorArray({ Color(1, 0, 0, 1) }), true },
		{ Vector4(1, 2, 3, 4), PackedVector4Array({ Vector4(1, 2, 3, 4) }), true },
		{ Vector3(1, 2, 3), PackedVector3Array({ Vector3(1, 2, 4) }), false },
		{ "a", names, true },
		{ 1.0, Array({ 1 }), false },
		{ Variant(), Array({ Variant() }), true },
	};
	for (const Case &c : cases) {
		Variant ret;
		bool valid = false;
		V::evaluate(V::OP_IN, c.element, c.container, ret, valid);
		EXPECT_TRUE(valid);
		EXPECT_EQ(bool(ret), c.result) << String(c.element).utf8().get_data() << " in " << String(c.container).utf8().get_data();
	}
}

// Names order by the identity of their interned records, not by text.
TEST(VariantOperatorTable, NamesOrderByIdentity) {
	const StringName a("zzz_first_interned");
	const StringName b("aaa_second_interned");
	Variant ab;
	Variant ba;
	bool valid = false;
	V::evaluate(V::OP_LESS, a, b, ab, valid);
	V::evaluate(V::OP_LESS, b, a, ba, valid);
	EXPECT_NE(bool(ab), bool(ba));
	EXPECT_EQ(bool(ab), a < b);
	V::evaluate(V::OP_LESS, a, a, ab, valid);
	EXPECT_FALSE(bool(ab));
}

} // namespace
