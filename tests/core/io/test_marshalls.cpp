#include "core/io/encoded_object_as_id.h"
#include "core/io/marshalls.h"
#include "core/object/class_db.h"
#include "core/variant/container_type_validate.h"
#include "core/variant/variant.h"
#include "io_test_env.h"
#include "test_support/error_capture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

namespace {

typedef std::vector<uint8_t> Bytes;

Bytes encode(const Variant &p_value, bool p_full_objects = false) {
	int len = -1;
	EXPECT_EQ(encode_variant(p_value, nullptr, len, p_full_objects), OK);
	Bytes out(size_t(len > 0 ? len : 0) + 8, 0xAB); // guard bytes past the end
	int written = -1;
	EXPECT_EQ(encode_variant(p_value, out.data(), written, p_full_objects), OK);
	EXPECT_EQ(written, len) << "measuring and writing disagree";
	for (size_t i = size_t(len); i < out.size(); i++) {
		EXPECT_EQ(out[i], 0xAB) << "wrote past the measured length";
	}
	out.resize(size_t(len));
	return out;
}

// "02000100 00000080" style: words of hex bytes, spaces ignored.
Bytes hex(const std::string &p_text) {
	Bytes out;
	std::string digits;
	for (char c : p_text) {
		if (c != ' ') {
			digits += c;
		}
	}
	for (size_t i = 0; i + 1 < digits.size(); i += 2) {
		out.push_back(uint8_t(std::stoi(digits.substr(i, 2), nullptr, 16)));
	}
	return out;
}

Error decode(const Bytes &p_bytes, Variant &r_value, int *r_used = nullptr, bool p_allow_objects = false) {
	return decode_variant(r_value, p_bytes.data(), int(p_bytes.size()), r_used, p_allow_objects);
}

class MarshallsTest : public testing::Test {
protected:
	void SetUp() override { io_test_setup(); }
};

struct LayoutCase {
	const char *name;
	Variant value;
	const char *bytes;
};

TEST_F(MarshallsTest, ExactByteLayouts) {
	PackedByteArray five;
	for (int i = 1; i <= 5; i++) {
		five.push_back(uint8_t(i));
	}
	PackedStringArray one_empty;
	one_empty.push_back(String());
	Vector<StringName> names;
	names.push_back("root");
	names.push_back("a");
	Vector<StringName> subnames;
	subnames.push_back("b");

	const LayoutCase cases[] = {
		{ "nil", Variant(), "00000000" },
		{ "true", true, "01000000 01000000" },
		{ "int max32", int64_t(2147483647), "02000000 ffffff7f" },
		{ "int 2^31", int64_t(2147483648LL), "02000100 00000080 00000000" },
		{ "int below min32", int64_t(-2147483649LL), "02000100 ffffff7f ffffffff" },
		{ "int -1", int64_t(-1), "02000000 ffffffff" },
		{ "float 0.5", 0.5, "03000000 0000003f" },
		{ "float 0.1 wide", 0.1, "03000100 9a9999999999b93f" },
		{ "empty string", String(), "04000000 00000000" },
		{ "abc", String("abc"), "04000000 03000000 61626300" },
		{ "abcd", String("abcd"), "04000000 04000000 61626364" },
		{ "string name", StringName("ab"), "15000000 02000000 61620000" },
		{ "vector2i", Vector2i(1, -1), "06000000 01000000 ffffffff" },
		{ "color", Color(1, 0, 0, 1), "14000000 0000803f 00000000 00000000 0000803f" },
		{ "rid", RID::from_uint64(0x0102030405060708ULL), "17000000 0807060504030201" },
		{ "callable", Callable(), "19000000" },
		{ "bytes 5", five, "1d000000 05000000 01020304 05000000" },
		{ "strings one empty", one_empty, "22000000 01000000 01000000 00000000" },
		{ "node path", NodePath(names, subnames, true), "16000000 02000080 01000000 01000000 04000000 726f6f74 01000000 61000000 01000000 62000000" },
		{ "empty array", Array(), "1c000000 00000000" },
		{ "empty dictionary", Dictionary(), "1b000000 00000000" },
	};
	for (const LayoutCase &c : cases) {
		SCOPED_TRACE(c.name);
		EXPECT_EQ(encode(c.value), hex(c.bytes));
		Variant back;
		int used = -1;
		ASSERT_EQ(decode(hex(c.bytes), back, &used), OK);
		EXPECT_EQ(used, int(hex(c.bytes).size()));
		EXPECT_EQ(back.get_type(), c.value.get_type());
		if (c.value.get_type() != Variant::CALLABLE) {
			EXPECT_TRUE(back == c.value);
		}
	}
}

TEST_F(MarshallsTest, FloatsNeedingDoublesGoWideAndNaNAlways) {
	EXPECT_EQ(encode(0.1).size(), 12u);
	EXPECT_EQ(encode(std::nan("")).size(), 12u);
	EXPECT_EQ(encode(-std::numeric_limits<double>::infinity()).size(), 8u);
	Variant back;
	ASSERT_EQ(decode(encode(0.1), back), OK);
	EXPECT_EQ(double(back), 0.1);
}

TEST_F(MarshallsTest, TypedContainerHeaders) {
	Array ints;
	ints.set_typed(Variant::INT, StringName(), Variant());
	ints.push_back(7);
	EXPECT_EQ(encode(ints), hex("1c000100 02000000 01000000 02000000 07000000"));

	Dictionary values_typed;
	values_typed.set_typed(ContainerTypeInfo(), ContainerTypeInfo{ Variant::FLOAT, StringName(), Variant() });
	const Bytes b = encode(values_typed);
	EXPECT_EQ(b, hex("1b000400 03000000 00000000"));

	Variant back;
	ASSERT_EQ(decode(encode(ints), back), OK);
	const Array back_array = back;
	EXPECT_EQ(back_array.get_typed_builtin(), uint32_t(Variant::INT));
	EXPECT_EQ(int64_t(back_array[0]), 7);
}

TEST_F(MarshallsTest, DescriptorsWithoutObjectsBecomeEncodedObjectAsID) {
	// Kind 1 naming Object, read without objects allowed.
	Variant back;
	ASSERT_EQ(decode(hex("1c000100 18000000 00000000"), back), OK);
	EXPECT_EQ(Array(back).get_typed_class_name(), StringName("EncodedObjectAsID"));
	// Kind 2 with any class name.
	ASSERT_EQ(decode(hex("1c000200 04000000 4e6f6465 00000000"), back), OK);
	EXPECT_EQ(Array(back).get_typed_class_name(), StringName("EncodedObjectAsID"));
}

TEST_F(MarshallsTest, CountsIgnoreBit31AndRepeatedKeysKeepTheLast) {
	Variant back;
	ASSERT_EQ(decode(hex("1c000000 02000080 02000000 01000000 02000000 02000000"), back), OK);
	EXPECT_EQ(Array(back).size(), 2);

	ASSERT_EQ(decode(hex("1b000000 02000000 02000000 01000000 02000000 05000000 02000000 01000000 02000000 06000000"), back), OK);
	const Dictionary d = back;
	EXPECT_EQ(d.size(), 1);
	EXPECT_EQ(int64_t(d[1]), 6);
}

TEST_F(MarshallsTest, DecodingQuirksTheFormatAllows) {
	Variant back;
	int used = 0;
	// Byte-array padding may be missing at the end; it still counts as used.
	ASSERT_EQ(decode(hex("1d000000 05000000 01020304 05"), back, &used), OK);
	EXPECT_EQ(used, 16);
	EXPECT_EQ(PackedByteArray(back).size(), 5);
	// A string-array count with bit 31 set reads as empty.
	ASSERT_EQ(decode(hex("22000000 00000080"), back, &used), OK);
	EXPECT_EQ(used, 8);
	EXPECT_EQ(PackedStringArray(back).size(), 0);
	// A wide Vector2: two doubles narrowed to floats.
	ASSERT_EQ(decode(hex("05000100 000000000000f83f 0000000000000040"), back, &used), OK);
	EXPECT_EQ(used, 20);
	EXPECT_TRUE(back == Variant(Vector2(1.5, 2)));
	// Header bits 8-15 and 20-31 are ignored; extra trailing bytes are not used.
	ASSERT_EQ(decode(hex("02ff60f0 05000000 deadbeef"), back, &used), OK);
	EXPECT_EQ(int64_t(back), 5);
	EXPECT_EQ(used, 8);
}

struct RefusalCase {
	const char *name;
	const char *bytes;
	Error error;
};

TEST_F(MarshallsTest, HostileInputIsRefusedAndLeavesTheResult) {
	const RefusalCase cases[] = {
		{ "empty", "", ERR_INVALID_DATA },
		{ "short header", "0200", ERR_INVALID_DATA },
		{ "type 39", "27000000", ERR_INVALID_DATA },
		{ "int without payload", "02000000 0100", ERR_INVALID_DATA },
		{ "wide int short", "02000100 01000000", ERR_INVALID_DATA },
		{ "string padding missing", "04000000 05000000 6162636465", ERR_FILE_EOF },
		{ "string length bit 31", "04000000 00000080", ERR_FILE_EOF },
		{ "string longer than input", "04000000 ff000000 61626364", ERR_FILE_EOF },
		{ "invalid utf8", "04000000 02000000 c3280000", ERR_INVALID_DATA },
		{ "node path without bit 31", "16000000 01000000 00000000 00000000", ERR_INVALID_DATA },
		{ "node path short", "16000000 01000080 0000", ERR_INVALID_DATA },
		{ "node path huge counts", "16000000 ffffffff ffffffff 00000000", ERR_INVALID_DATA },
		{ "signal without id", "1a000000 01000000 61000000 0100", ERR_INVALID_DATA },
		{ "bytes count over input", "1d000000 10000000 0102", ERR_INVALID_DATA },
		{ "bytes negative count", "1d000000 ffffffff", ERR_INVALID_DATA },
		{ "int32s count over bound", "1e000000 00000020", ERR_INVALID_DATA },
		{ "int32s count over input", "1e000000 02000000 01000000", ERR_INVALID_DATA },
		{ "float64s negative", "21000000 ffffffff", ERR_INVALID_DATA },
		{ "vector3s wide over input", "24000100 01000000 00000000 00000000", ERR_INVALID_DATA },
		{ "strings count over input", "22000000 ffffff7f 01000000 00000000", ERR_INVALID_DATA },
		{ "array count over input", "1c000000 ffffff7f 00000000", ERR_INVALID_DATA },
		{ "array descriptor type 39", "1c000100 27000000 00000000", ERR_INVALID_DATA },
		{ "dictionary missing value", "1b000000 01000000 00000000", ERR_INVALID_DATA },
		{ "full object unauthorized", "18000000 00000000", ERR_UNAUTHORIZED },
		{ "object id short", "18000100 01000000", ERR_INVALID_DATA },
	};
	ErrorCapture capture;
	for (const RefusalCase &c : cases) {
		SCOPED_TRACE(c.name);
		Variant value = String("unchanged");
		EXPECT_EQ(decode(hex(c.bytes), value), c.error);
		EXPECT_TRUE(value == Variant(String("unchanged")));
	}
}

TEST_F(MarshallsTest, NestingLimitIsExact) {
	// The innermost value at depth 1024 is encoded; one level more is refused.
	auto nest = [](int p_levels) {
		Variant v = 1;
		for (int i = 0; i < p_levels; i++) {
			Array a;
			a.push_back(v);
			v = a;
		}
		return v;
	};
	int len = 0;
	EXPECT_EQ(encode_variant(nest(1024), nullptr, len), OK);
	ErrorCapture capture;
	EXPECT_EQ(encode_variant(nest(1025), nullptr, len), ERR_OUT_OF_MEMORY);
	EXPECT_TRUE(capture.contains("Potential infinite recursion detected. Bailing."));

	// The same shapes as bytes: 1025 array headers around an int.
	Bytes deep;
	for (int i = 0; i < 1025; i++) {
		const Bytes level = hex("1c000000 01000000");
		deep.insert(deep.end(), level.begin(), level.end());
	}
	const Bytes one = hex("02000000 01000000");
	deep.insert(deep.end(), one.begin(), one.end());
	Variant back;
	EXPECT_EQ(decode(deep, back), ERR_OUT_OF_MEMORY);
	EXPECT_TRUE(capture.contains("Variant is too deep. Bailing."));
	const Bytes shallower(deep.begin() + 8, deep.end());
	EXPECT_EQ(decode(shallower, back), OK);
}

TEST_F(MarshallsTest, ObjectsByIdAndFreedObjects) {
	Ref<EncodedObjectAsID> target;
	target.instantiate();
	const Bytes bytes = encode(Variant(target));
	ASSERT_EQ(bytes.size(), 12u);
	EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 4), hex("18000100"));

	Variant back;
	ASSERT_EQ(decode(bytes, back), OK);
	EncodedObjectAsID *as_id = dynamic_cast<EncodedObjectAsID *>(back.get_validated_object());
	ASSERT_NE(as_id, nullptr);
	EXPECT_EQ(as_id->get_object_id(), target->get_instance_id());

	ASSERT_EQ(decode(hex("18000100 00000000 00000000"), back), OK);
	EXPECT_EQ(back.get_type(), Variant::OBJECT);
	EXPECT_EQ(back.get_validated_object(), nullptr);

	// A Variant does not keep a plain object alive: once deleted it reads as freed.
	Object *plain = memnew(Object);
	const Variant freed = plain;
	memdelete(plain);
	EXPECT_EQ(encode(freed), hex("00000000"));
	EXPECT_EQ(encode(freed, true), hex("00000000"));
}

TEST_F(MarshallsTest, EveryPlainTypeRoundTrips) {
	PackedStringArray strings;
	strings.push_back("x");
	strings.push_back("");
	strings.push_back("\xc3\xa9t\xc3\xa9");
	PackedVector3Array v3;
	v3.push_back(Vector3(1, 2, 3));
	PackedInt64Array i64;
	i64.push_back(-(int64_t(1) << 40));
	Dictionary d;
	d["k"] = Vector4i(1, 2, 3, 4);
	d[Vector2(1, 2)] = Array();
	Array mixed;
	mixed.push_back(d);
	mixed.push_back(i64);
	mixed.push_back(Signal(ObjectID(uint64_t(77)), "changed"));

	const Variant values[] = {
		Rect2(1, 2, 3, 4), Rect2i(1, 2, 3, 4), Vector3(1, 2, 3), Vector3i(-1, 0, 1),
		Transform2D(1, 2, 3, 4, 5, 6), Vector4(1, 2, 3, 4), Plane(0, 1, 0, 5),
		Quaternion(0, 0, 0, 1), ::AABB(Vector3(1, 2, 3), Vector3(4, 5, 6)),
		Basis(1, 2, 3, 4, 5, 6, 7, 8, 9), Transform3D(Basis(), Vector3(7, 8, 9)),
		Projection(), strings, v3, i64, mixed, PackedFloat64Array(), PackedColorArray(),
	};
	for (const Variant &v : values) {
		SCOPED_TRACE(Variant::get_type_name(v.get_type()).utf8().get_data());
		Variant back;
		const Bytes bytes = encode(v);
		EXPECT_EQ(bytes.size() % 4, 0u);
		ASSERT_EQ(decode(bytes, back), OK);
		EXPECT_TRUE(back == v);
		EXPECT_EQ(encode(back), bytes);
	}
}

} // namespace

namespace {

TEST_F(MarshallsTest, ValuesPast2GiBAreRefusedInsteadOfWrapping) {
	// One 128 MiB block shared seventeen times measures past 2^31 bytes
	// without needing that much memory.
	PackedByteArray block;
	ASSERT_EQ(block.resize(128 << 20), OK);
	Array many;
	for (int i = 0; i < 17; i++) {
		many.push_back(block);
	}
	ErrorCapture capture;
	int len = 123;
	EXPECT_EQ(encode_variant(many, nullptr, len), ERR_OUT_OF_MEMORY);
	EXPECT_TRUE(capture.contains("exceed 2 GiB"));

	many.resize(15);
	EXPECT_EQ(encode_variant(many, nullptr, len), OK);
	EXPECT_GT(len, 15 * (128 << 20));
}

} // namespace

namespace {

TEST_F(MarshallsTest, FullObjectsCarryTheirStoredProperties) {
	Ref<IOTestThing> thing;
	thing.instantiate();
	thing->value = 42;
	thing->label = "hello";
	thing->transient = 9;
	const Bytes bytes = encode(Variant(thing), true);
	// Header without the id flag, then the class name.
	EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 4), hex("18000000"));

	Variant back;
	ErrorCapture capture;
	EXPECT_EQ(decode(bytes, back), ERR_UNAUTHORIZED);
	ASSERT_EQ(decode(bytes, back, nullptr, true), OK);
	IOTestThing *copy = dynamic_cast<IOTestThing *>(back.get_validated_object());
	ASSERT_NE(copy, nullptr);
	EXPECT_NE(copy, thing.ptr());
	EXPECT_EQ(copy->value, 42);
	EXPECT_EQ(copy->label, String("hello"));
	EXPECT_EQ(copy->transient, 0); // not a stored property
	EXPECT_EQ(encode(back, true), bytes);
}

TEST_F(MarshallsTest, FullObjectRefusals) {
	ErrorCapture capture;
	Variant back;
	// An empty class name is a null object, in 8 bytes.
	int used = 0;
	ASSERT_EQ(decode(hex("18000000 00000000"), back, &used, true), OK);
	EXPECT_EQ(used, 8);
	EXPECT_EQ(back.get_validated_object(), nullptr);
	// Unknown or abstract classes are not built.
	EXPECT_EQ(decode(hex("18000000 04000000 4e6f7065 00000000"), back, nullptr, true), ERR_INVALID_DATA);

	// A plain object whose later property fails to decode is deleted, never
	// handed out half set.
	const int deleted_before = IOTestPlain::deleted;
	const Bytes plain = hex("18000000 0b000000 494f54657374506c61696e00 02000000 05000000 76616c7565000000 02000000 07000000 05000000 76616c7565000000 27000000");
	EXPECT_EQ(decode(plain, back, nullptr, true), ERR_INVALID_DATA);
	EXPECT_EQ(IOTestPlain::deleted, deleted_before + 1);

	// Plain objects already built when a later part of the input fails are
	// deleted too: one inside an array, one held by a property of another.
	const Bytes in_array = hex("1c000000 02000000 18000000 0b000000 494f54657374506c61696e00 00000000 27000000");
	EXPECT_EQ(decode(in_array, back, nullptr, true), ERR_INVALID_DATA);
	EXPECT_EQ(IOTestPlain::deleted, deleted_before + 2);
	const Bytes in_property = hex("18000000 0b000000 494f54657374506c61696e00 02000000 05000000 76616c7565000000 18000000 0b000000 494f54657374506c61696e00 00000000 05000000 76616c7565000000 27000000");
	EXPECT_EQ(decode(in_property, back, nullptr, true), ERR_INVALID_DATA);
	EXPECT_EQ(IOTestPlain::deleted, deleted_before + 4);

	// A script property must be a path; scripts do not load yet, so any path
	// is refused with the path named.
	Bytes scripted = hex("18000000 0b000000 494f54657374506c61696e00 01000000 06000000 73637269 70740000 02000000 05000000");
	EXPECT_EQ(decode(scripted, back, nullptr, true), ERR_INVALID_DATA);
	EXPECT_TRUE(capture.contains("Invalid value for \"script\" property, expected script path as String."));
	EXPECT_EQ(IOTestPlain::deleted, deleted_before + 5);
}

} // namespace

namespace {

Variant call_bytes(PackedByteArray &r_bytes, const char *p_method, std::initializer_list<Variant> p_args) {
	Variant base = r_bytes;
	std::vector<Variant> args(p_args);
	std::vector<const Variant *> ptrs;
	for (const Variant &a : args) {
		ptrs.push_back(&a);
	}
	Variant ret;
	Callable::CallError ce;
	base.callp(p_method, ptrs.data(), int(ptrs.size()), ret, ce);
	EXPECT_EQ(ce.error, Callable::CallError::CALL_OK) << p_method;
	r_bytes = base;
	return ret;
}

TEST_F(MarshallsTest, ByteArrayMethodsUseTheEncoding) {
	PackedByteArray bytes;
	bytes.resize(16);
	// "abc" needs 12 bytes: it fits at offset 4, not at offset 8.
	EXPECT_EQ(int64_t(call_bytes(bytes, "encode_var", { 4, String("abc") })), 12);
	EXPECT_EQ(int64_t(call_bytes(bytes, "encode_var", { 8, String("abc") })), -1);
	EXPECT_EQ(bytes.size(), 16);
	EXPECT_TRUE(call_bytes(bytes, "decode_var", { 4 }) == Variant(String("abc")));
	EXPECT_EQ(int64_t(call_bytes(bytes, "decode_var_size", { 4 })), 12);
	EXPECT_TRUE(bool(call_bytes(bytes, "has_encoded_var", { 4 })));
	ErrorCapture capture;
	EXPECT_FALSE(bool(call_bytes(bytes, "has_encoded_var", { 100 })));
	EXPECT_EQ(call_bytes(bytes, "decode_var", { -1 }).get_type(), Variant::NIL);
	EXPECT_TRUE(capture.contains("Condition \"p_offset < 0\" is true. Returning: Variant()"));
}

} // namespace
