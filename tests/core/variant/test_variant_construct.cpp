#include "variant_test_env.h"

#include "core/variant/variant_construct.h"
#include "test_support/error_capture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class VariantConstruct : public testing::Test {
protected:
	static Variant construct(Variant::Type p_type, std::initializer_list<Variant> p_args, Callable::CallError &r_error) {
		const Variant *ptrs[8] = {};
		int i = 0;
		for (const Variant &arg : p_args) {
			ptrs[i++] = &arg;
		}
		Variant result = "untouched";
		Variant::construct(p_type, result, ptrs, i, r_error);
		return result;
	}
};

TEST_F(VariantConstruct, TableShape) {
	int total = 0;
	for (int t = 0; t < Variant::VARIANT_MAX; t++) {
		const int count = Variant::get_constructor_count(Variant::Type(t));
		EXPECT_GE(count, 1);
		EXPECT_EQ(Variant::get_constructor_argument_count(Variant::Type(t), 0), 0);
		total += count;
		for (int c = 0; c < count; c++) {
			for (int a = 0; a < Variant::get_constructor_argument_count(Variant::Type(t), c); a++) {
				EXPECT_FALSE(Variant::get_constructor_argument_name(Variant::Type(t), c, a).is_empty());
			}
		}
	}
	EXPECT_EQ(total, 159);
	EXPECT_EQ(Variant::get_constructor_count(Variant::ARRAY), 13);
	EXPECT_EQ(Variant::get_operator_return_type(Variant::OP_ADD, Variant::INT, Variant::INT), Variant::INT);
	EXPECT_NE(Variant::get_ptr_destructor(Variant::STRING), nullptr);
	EXPECT_EQ(Variant::get_constructor_argument_type(Variant::CALLABLE, 2, 5), Variant::STRING_NAME);
	EXPECT_EQ(Variant::get_constructor_argument_type(Variant::ARRAY, 2, 3), Variant::NIL);
	EXPECT_EQ(Variant::get_constructor_argument_type(Variant::VECTOR2, 3, 2), Variant::NIL);
	EXPECT_EQ(Variant::get_constructor_argument_name(Variant::VECTOR2, 3, 1), String("y"));
	EXPECT_EQ(Variant::get_constructor_argument_type(Variant::VECTOR2, 3, 0), Variant::FLOAT);
}

TEST_F(VariantConstruct, BadIndices) {
	ErrorCapture cap;
	EXPECT_EQ(Variant::get_constructor_count(Variant::VARIANT_MAX), -1);
	EXPECT_EQ(cap.last().error, "Index p_type = 39 is out of bounds (Variant::VARIANT_MAX = 39).");
	EXPECT_EQ(Variant::get_constructor_argument_count(Variant::INT, 99), -1);
	EXPECT_EQ(cap.last().error, "Index p_constructor = 99 is out of bounds ((int)construct_data[p_type].size() = 5).");
	EXPECT_EQ(Variant::get_constructor_argument_type(Variant::INT, 99, 0), Variant::VARIANT_MAX);
	EXPECT_EQ(Variant::get_constructor_argument_name(Variant::INT, 99, 0), String());
	EXPECT_EQ(Variant::get_validated_constructor(Variant::INT, -1), nullptr);
	EXPECT_EQ(Variant::get_ptr_constructor(Variant::INT, 5), nullptr);
	Callable::CallError ce;
	Variant r = 3;
	Variant::construct(Variant::Type(-1), r, nullptr, 0, ce);
	EXPECT_EQ(cap.last().function, "construct");
	EXPECT_EQ(cap.last().error, "Index p_type = -1 is out of bounds (Variant::VARIANT_MAX = 39).");
	EXPECT_EQ(ce.error, Callable::CallError::CALL_OK);
	EXPECT_EQ(int64_t(r), 3);
	EXPECT_EQ(Variant::get_ptr_destructor(Variant::VARIANT_MAX), nullptr);
	EXPECT_EQ(cap.last().error, "Index p_type = 39 is out of bounds (Variant::VARIANT_MAX = 39).");
	EXPECT_FALSE(Variant::has_destructor(Variant::INT));
	EXPECT_FALSE(Variant::has_destructor(Variant::OBJECT));
	EXPECT_TRUE(Variant::has_destructor(Variant::PACKED_BYTE_ARRAY));
}

TEST_F(VariantConstruct, Defaults) {
	for (int t = 0; t < Variant::VARIANT_MAX; t++) {
		Callable::CallError ce;
		const Variant v = construct(Variant::Type(t), {}, ce);
		EXPECT_EQ(ce.error, Callable::CallError::CALL_OK);
		EXPECT_EQ(v.get_type(), Variant::Type(t));
		EXPECT_TRUE(v.is_zero()) << Variant::get_type_name(Variant::Type(t)).utf8().get_data();
	}
}

TEST_F(VariantConstruct, ChoiceRule) {
	Callable::CallError ce;
	EXPECT_EQ(int64_t(construct(Variant::INT, { 2.9 }, ce)), 2);
	EXPECT_EQ(int64_t(construct(Variant::INT, { -2.9 }, ce)), -2);
	EXPECT_TRUE(bool(construct(Variant::BOOL, { NAN }, ce)));
	EXPECT_FALSE(bool(construct(Variant::BOOL, { -0.0 }, ce)));
	EXPECT_EQ(int64_t(construct(Variant::INT, { "12.7" }, ce)), 12);
	EXPECT_EQ(int64_t(construct(Variant::INT, { StringName("8") }, ce)), 8);
	EXPECT_EQ(double(construct(Variant::FLOAT, { 3 }, ce)), 3.0);
	EXPECT_EQ(Vector2i(construct(Variant::VECTOR2I, { int64_t(4294967297), 0 }, ce)), Vector2i(1, 0));

	ce = Callable::CallError();
	const Variant r = construct(Variant::VECTOR2, { 1, 2, 3 }, ce);
	EXPECT_EQ(ce.error, Callable::CallError::CALL_METHOD_NOT_FOUND);
	EXPECT_EQ(String(r), String("untouched"));

	ce = Callable::CallError();
	construct(Variant::INT, { NodePath("x") }, ce);
	EXPECT_EQ(ce.error, Callable::CallError::CALL_INVALID_ARGUMENT);
	EXPECT_EQ(ce.argument, 0);
	EXPECT_EQ(ce.expected, Variant::STRING);

	ce = Callable::CallError();
	const Variant o = construct(Variant::OBJECT, { 5 }, ce);
	EXPECT_EQ(ce.error, Callable::CallError::CALL_INVALID_ARGUMENT);
	EXPECT_EQ(ce.expected, Variant::NIL);
	EXPECT_EQ(o.get_type(), Variant::OBJECT);
	ce = Callable::CallError();
	const Variant on = construct(Variant::OBJECT, { Variant() }, ce);
	EXPECT_EQ(ce.error, Callable::CallError::CALL_OK);
	EXPECT_EQ(on.get_type(), Variant::OBJECT);

	ce = Callable::CallError();
	const Variant nil = construct(Variant::NIL, { 5 }, ce);
	EXPECT_EQ(ce.error, Callable::CallError::CALL_INVALID_ARGUMENT);
	EXPECT_EQ(String(nil), String("untouched"));

	const Array from_packed = construct(Variant::ARRAY, { PackedInt32Array({ 4, 5 }) }, ce);
	EXPECT_EQ(from_packed, Array({ 4, 5 }));
	const PackedInt32Array to_packed = construct(Variant::PACKED_INT32_ARRAY, { Array({ "7", 2.5 }) }, ce);
	EXPECT_EQ(to_packed.size(), 2);
	EXPECT_EQ(to_packed[0], 7);
	EXPECT_EQ(to_packed[1], 2);
	EXPECT_EQ(construct(Variant::ARRAY, { PackedByteArray({ 1, 255 }) }, ce), Variant(Array({ 1, 255 })));
}

TEST_F(VariantConstruct, MathBuilders) {
	Callable::CallError ce;
	EXPECT_EQ(Transform2D(construct(Variant::TRANSFORM2D, { 0.5, Vector2(1, 1), 0.0, Vector2(3, 4) }, ce)), Transform2D(construct(Variant::TRANSFORM2D, { 0.5, Vector2(3, 4) }, ce)));
	const Plane collinear = construct(Variant::PLANE, { Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(2, 0, 0) }, ce);
	EXPECT_EQ(collinear, Plane());
	EXPECT_EQ(Quaternion(construct(Variant::QUATERNION, { Vector3(1, 0, 0), Vector3(1, 0, 0) }, ce)), Quaternion());
	EXPECT_EQ(Quaternion(construct(Variant::QUATERNION, { Vector3(1, 0, 0), Vector3(-1, 0, 0) }, ce)), Quaternion(0, 0, 1, 0));
	EXPECT_EQ(Quaternion(construct(Variant::QUATERNION, { Vector3(), 1.0 }, ce)), Quaternion(0, 0, 0, 0));
	ErrorCapture cap;
	const Color unknown = construct(Variant::COLOR, { "no such colour", 0.5 }, ce);
	EXPECT_EQ(unknown, Color(0, 0, 0, 0.5));
	EXPECT_GE(cap.count(), 1u);
	EXPECT_EQ(Color(construct(Variant::COLOR, { "#ff0000" }, ce)), Color(1, 0, 0, 1));
	// Color(String) is reachable only through its index: a String argument
	// runs Color(Color) with the conversion, which gives the same colour.
	EXPECT_EQ(Color(construct(Variant::COLOR, { 0xFF0000FF }, ce)), Color(1, 0, 0, 1));
}

TEST_F(VariantConstruct, ObjectNamesAndTypedContainers) {
	Callable::CallError ce;
	const Callable nil_target = construct(Variant::CALLABLE, { Variant(), "m" }, ce);
	EXPECT_EQ(ce.error, Callable::CallError::CALL_OK);
	EXPECT_EQ(nil_target.get_object_id(), ObjectID());
	EXPECT_EQ(nil_target.get_method(), StringName("m"));
	ErrorCapture cap;
	const Callable empty = construct(Variant::CALLABLE, { Variant(), "" }, ce);
	EXPECT_TRUE(empty.is_null());
	EXPECT_EQ(cap.last().message, "Method argument to Callable constructor must be a non-empty string.");
	EXPECT_EQ(ce.error, Callable::CallError::CALL_OK);
	const Signal sig = construct(Variant::SIGNAL, { Variant(), "" }, ce);
	EXPECT_TRUE(sig.is_null());

	ce = Callable::CallError();
	const Array typed = construct(Variant::ARRAY, { Array({ 1.5 }), int64_t(Variant::INT), "", Variant() }, ce);
	EXPECT_EQ(ce.error, Callable::CallError::CALL_OK);
	EXPECT_EQ(typed.get_typed_builtin(), uint32_t(Variant::INT));
	EXPECT_EQ(int64_t(typed[0]), 1);
	ce = Callable::CallError();
	construct(Variant::DICTIONARY, { Dictionary(), int64_t(Variant::INT), "", Variant(), int64_t(Variant::INT), StringName(), Variant() }, ce);
	EXPECT_EQ(ce.error, Callable::CallError::CALL_INVALID_ARGUMENT);
	EXPECT_EQ(ce.argument, 2);
	EXPECT_EQ(ce.expected, Variant::STRING_NAME);
}

TEST_F(VariantConstruct, ValidatedAndPointerForms) {
	const Variant a = PackedInt32Array({ 3, 4 });
	const Variant *args[1] = { &a };
	Variant out;
	Variant::get_validated_constructor(Variant::ARRAY, 4)(&out, args);
	EXPECT_EQ(Array(out), Array({ 3, 4 }));

	ErrorCapture cap;
	Variant::get_ptr_constructor(Variant::NIL, 0)(&out, nullptr);
	EXPECT_EQ(cap.last().function, "ptr_construct");
	EXPECT_EQ(cap.last().message, "Cannot ptrcall nil constructor");
	alignas(Variant) uint8_t storage[sizeof(Variant)];
	const Variant nil;
	const void *nil_arg[1] = { &nil };
	Variant::get_ptr_constructor(Variant::NIL, 1)(storage, nil_arg);
	Variant *built = reinterpret_cast<Variant *>(storage);
	EXPECT_EQ(built->get_type(), Variant::NIL);
	built->~Variant();

	// Constructing a packed array into a result that shares its holder
	// leaves the other value alone.
	Variant result = PackedByteArray({ 1 });
	const Variant other = result;
	Callable::CallError ce;
	const Variant source = PackedByteArray({ 9, 9 });
	const Variant *source_args[1] = { &source };
	Variant::construct(Variant::PACKED_BYTE_ARRAY, result, source_args, 1, ce);
	EXPECT_EQ(PackedByteArray(other).size(), 1);
	EXPECT_EQ(PackedByteArray(result).size(), 2);

	// The pointer destructor of a bare String.
	alignas(String) uint8_t text_storage[sizeof(String)];
	new (text_storage) String("destroyed in place");
	Variant::get_ptr_destructor(Variant::STRING)(text_storage);
}

} // namespace

#include "core/object/method_info.h"

namespace {

TEST(VariantConstructList, Descriptions) {
	List<MethodInfo> list;
	Variant::get_constructor_list(Variant::VECTOR2, &list);
	ASSERT_EQ(list.size(), 4);
	int expected_args[4] = { 0, 1, 1, 2 };
	int i = 0;
	for (const MethodInfo &mi : list) {
		EXPECT_EQ(mi.name, String("Vector2"));
		EXPECT_EQ(mi.return_val.type, Variant::VECTOR2);
		EXPECT_EQ(mi.arguments.size(), expected_args[i]);
		i++;
	}
	const MethodInfo &last = list.back()->get();
	EXPECT_EQ(last.arguments[0].name, String("x"));
	EXPECT_EQ(last.arguments[1].name, String("y"));
	EXPECT_EQ(last.arguments[1].type, Variant::FLOAT);
	List<MethodInfo> nil_list;
	Variant::get_constructor_list(Variant::NIL, &nil_list);
	ASSERT_EQ(nil_list.size(), 2);
	EXPECT_EQ(nil_list.back()->get().arguments[0].name, String("from"));
	EXPECT_EQ(nil_list.back()->get().arguments[0].type, Variant::NIL);
}

} // namespace

namespace {

TEST(VariantDestructors, ExactlyTheSharedTypesHaveOne) {
	const Variant::Type with[] = { Variant::STRING, Variant::STRING_NAME, Variant::NODE_PATH, Variant::CALLABLE, Variant::SIGNAL,
		Variant::DICTIONARY, Variant::ARRAY, Variant::PACKED_BYTE_ARRAY, Variant::PACKED_INT32_ARRAY, Variant::PACKED_INT64_ARRAY,
		Variant::PACKED_FLOAT32_ARRAY, Variant::PACKED_FLOAT64_ARRAY, Variant::PACKED_STRING_ARRAY, Variant::PACKED_VECTOR2_ARRAY,
		Variant::PACKED_VECTOR3_ARRAY, Variant::PACKED_COLOR_ARRAY, Variant::PACKED_VECTOR4_ARRAY };
	int count = 0;
	for (int t = 0; t < Variant::VARIANT_MAX; t++) {
		bool expected = false;
		for (Variant::Type w : with) {
			expected = expected || w == t;
		}
		EXPECT_EQ(Variant::has_destructor(Variant::Type(t)), expected) << t;
		EXPECT_EQ(Variant::get_ptr_destructor(Variant::Type(t)) != nullptr, expected) << t;
		count += expected ? 1 : 0;
	}
	EXPECT_EQ(count, 17);
	ErrorCapture cap;
	EXPECT_FALSE(Variant::has_destructor(Variant::VARIANT_MAX));
	EXPECT_EQ(cap.last().function, "has_destructor");
	EXPECT_EQ(cap.last().error, "Index p_type = 39 is out of bounds (Variant::VARIANT_MAX = 39).");
	EXPECT_EQ(Variant::get_ptr_destructor(Variant::Type(-1)), nullptr);
	EXPECT_EQ(cap.last().function, "get_ptr_destructor");
}

TEST(VariantDestructors, BareValuesDropOneReference) {
	Array kept({ 1 });
	alignas(Array) unsigned char storage[sizeof(Array)];
	Array *bare = new (storage) Array(kept);
	bare->push_back(2);
	Variant::get_ptr_destructor(Variant::ARRAY)(storage);
	EXPECT_EQ(kept.size(), 2);

	// Empty (null-buffer) values are destroyed without effect.
	alignas(PackedStringArray) unsigned char empty_storage[sizeof(PackedStringArray)];
	new (empty_storage) PackedStringArray();
	Variant::get_ptr_destructor(Variant::PACKED_STRING_ARRAY)(empty_storage);
	alignas(String) unsigned char text_storage[sizeof(String)];
	new (text_storage) String();
	Variant::get_ptr_destructor(Variant::STRING)(text_storage);

	// Right after registration the tables are filled.
	EXPECT_EQ(Variant::get_operator_return_type(Variant::OP_ADD, Variant::INT, Variant::INT), Variant::INT);
	for (int t = 0; t < Variant::VARIANT_MAX; t++) {
		EXPECT_GE(Variant::get_constructor_count(Variant::Type(t)), 1) << t;
	}
}

} // namespace

namespace {

// A one-argument constructor of Vector2, only for the registration check.
struct OneArgumentVector2 {
	static void construct(Variant &r_base, const Variant **, Callable::CallError &r_error) {
		r_base = Vector2();
		r_error.error = Callable::CallError::CALL_OK;
	}
	static void validated_construct(Variant *r_base, const Variant **) { *r_base = Vector2(); }
	static void ptr_construct(void *r_base, const void **) { *static_cast<Vector2 *>(r_base) = Vector2(); }
	static int get_argument_count() { return 1; }
	static Variant::Type get_argument_type(int) { return Variant::VECTOR2; }
	static Variant::Type get_base_type() { return Variant::VECTOR2; }
};

TEST(VariantConstructRegistration, NameCountMismatchRegistersNothing) {
	const int before = Variant::get_constructor_count(Variant::VECTOR2);
	ErrorCapture cap;
	Vector<String> names;
	names.push_back("a");
	names.push_back("b");
	add_constructor<OneArgumentVector2>(names);
	EXPECT_EQ(cap.count(), 1u);
	EXPECT_EQ(cap.last().function, "add_constructor");
	EXPECT_EQ(cap.last().error, "Condition \"arg_names.size() != T::get_argument_count()\" is true.");
	EXPECT_EQ(cap.last().message, "Argument names size mismatch for 'Vector2'.");
	EXPECT_EQ(Variant::get_constructor_count(Variant::VECTOR2), before);
}

} // namespace
