#include "core/io/file_access_memory.h"
#include "core/io/resource_format_binary_reader.h"
#include "core/io/resource_format_binary_writer.h"
#include "core/math/aabb.h"
#include "core/math/basis.h"
#include "core/math/plane.h"
#include "core/math/projection.h"
#include "core/math/quaternion.h"
#include "core/math/rect2.h"
#include "core/math/rect2i.h"
#include "core/math/transform_2d.h"
#include "core/math/transform_3d.h"
#include "core/string/node_path.h"
#include "core/variant/array.h"
#include "core/variant/callable.h"
#include "core/variant/dictionary.h"
#include "core/variant/variant.h"
#include "io_test_env.h"
#include "test_support/error_capture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

typedef std::vector<uint8_t> Bytes;

Ref<FileAccessMemory> memory_file(uint8_t *p_data, uint64_t p_len, bool p_big_endian) {
	Ref<FileAccessMemory> f;
	f.instantiate();
	f->open_memory(p_data, p_len);
	f->set_big_endian(p_big_endian);
	return f;
}

// The bytes the writer gives for one value.
Bytes write_value(const Variant &p_value, bool p_big_endian = false, ResourceBinaryWriter *p_writer = nullptr) {
	std::vector<uint8_t> space(1 << 20);
	Ref<FileAccessMemory> f = memory_file(space.data(), space.size(), p_big_endian);
	ResourceBinaryWriter plain;
	(p_writer ? p_writer : &plain)->write_variant(f.ptr(), p_value);
	space.resize(f->get_position());
	return space;
}

struct Reader {
	Bytes bytes;
	ResourceBinaryReader reader;
	Variant value;
	Error err = OK;

	Reader(const Bytes &p_bytes, bool p_big_endian = false, bool p_real_is_double = false, uint32_t p_format = 6) :
			bytes(p_bytes) {
		if (bytes.empty()) {
			bytes.push_back(0); // open_memory wants a buffer; the length stays 0
		}
		reader.f = memory_file(bytes.data(), p_bytes.size(), p_big_endian);
		reader.f->real_is_double = p_real_is_double;
		reader.ver_format = p_format;
		reader.local_path = "res://values.res";
	}
	Error read() {
		err = reader.parse_variant(value);
		return err;
	}
	uint64_t consumed() const { return reader.f.is_valid() ? reader.f->get_position() : 0; }
};

// Little-endian words, as most layouts here are written.
Bytes words(std::initializer_list<uint32_t> p_words) {
	Bytes out;
	for (uint32_t w : p_words) {
		for (int i = 0; i < 4; i++) {
			out.push_back(uint8_t(w >> (8 * i)));
		}
	}
	return out;
}

Bytes concat(Bytes p_a, const Bytes &p_b) {
	p_a.insert(p_a.end(), p_b.begin(), p_b.end());
	return p_a;
}

class ResourceBinaryValuesTest : public testing::Test {
protected:
	void SetUp() override { io_test_setup(); }
};

// A value of every Variant type but objects (the reader alone gives nil for
// references; the loader tests cover them). Reals are exact in 32 bits.
std::vector<Variant> every_type() {
	Array nested;
	nested.push_back(1);
	nested.push_back("two");
	Array outer;
	outer.push_back(nested);
	outer.push_back(Variant());
	Dictionary d;
	d["key"] = 3;
	d[Vector2i(1, 2)] = outer;
	Projection p;
	for (int i = 0; i < 16; i++) {
		p.columns[i / 4][i % 4] = real_t(i) + 0.5f;
	}
	Basis b;
	for (int i = 0; i < 9; i++) {
		b.rows[i / 3][i % 3] = real_t(i) * 0.25f;
	}
	PackedByteArray bytes;
	for (int i = 0; i < 5; i++) {
		bytes.push_back(uint8_t(250 + i));
	}
	return {
		Variant(),
		true,
		false,
		int64_t(-7),
		int64_t(1) << 40,
		0.5,
		0.1,
		String::utf8("h\xc3\xa9llo"),
		String(),
		Vector2(1.5f, -2),
		Vector2i(-3, 4),
		Rect2(1, 2, 3, 4),
		Rect2i(-1, -2, 3, 4),
		Vector3(1, 2, 3),
		Vector3i(5, 6, -7),
		Vector4(1, 2, 3, 4),
		Vector4i(1, -2, 3, -4),
		Plane(0, 1, 0, 2.5f),
		Quaternion(0.5f, 0.5f, 0.5f, 0.5f),
		AABB(Vector3(1, 2, 3), Vector3(4, 5, 6)),
		b,
		Transform3D(b, Vector3(7, 8, 9)),
		Transform2D(1, 2, 3, 4, 5, 6),
		p,
		Color(0.25f, 0.5f, 0.75f, 1),
		StringName("a_name"),
		NodePath("/root/Main:position:x"),
		NodePath("relative/path"),
		d,
		outer,
		bytes,
		PackedInt32Array({ 1, -2, 0x7FFFFFFF }),
		PackedInt64Array({ int64_t(1) << 50, -1 }),
		PackedFloat32Array({ 1.5f, -0.25f }),
		PackedFloat64Array({ 0.1, 1e300 }),
		PackedStringArray({ "a", "", String::utf8("\xc3\xbc") }),
		PackedVector2Array({ Vector2(1, 2), Vector2(3, 4) }),
		PackedVector3Array({ Vector3(1, 2, 3) }),
		PackedColorArray({ Color(1, 0, 0, 1), Color(0, 0.5f, 1, 0.25f) }),
		PackedVector4Array({ Vector4(1, 2, 3, 4) }),
		PackedInt32Array(),
		PackedByteArray(),
	};
}

TEST_F(ResourceBinaryValuesTest, EveryTypeRoundTripsInBothByteOrders) {
	for (bool big_endian : { false, true }) {
		for (const Variant &v : every_type()) {
			const Bytes bytes = write_value(v, big_endian);
			Reader r(bytes, big_endian);
			ASSERT_EQ(r.read(), OK) << Variant::get_type_name(v.get_type()).utf8().get_data();
			EXPECT_EQ(r.value.get_type(), v.get_type()) << Variant::get_type_name(v.get_type()).utf8().get_data();
			EXPECT_TRUE(r.value == v) << Variant::get_type_name(v.get_type()).utf8().get_data() << (big_endian ? " big-endian" : "");
			EXPECT_EQ(r.consumed(), bytes.size()) << Variant::get_type_name(v.get_type()).utf8().get_data();
		}
	}
}

TEST_F(ResourceBinaryValuesTest, WriterChoosesTheNarrowFormOnlyWhenExact) {
	struct Case {
		Variant value;
		uint32_t code;
		size_t size;
	};
	const double inf = std::numeric_limits<double>::infinity();
	const Case cases[] = {
		{ int64_t(2147483647), 3, 8 },
		{ int64_t(-2147483648LL), 3, 8 },
		{ int64_t(2147483648LL), 40, 12 },
		{ int64_t(-2147483649LL), 40, 12 },
		{ 0.5, 4, 8 },
		{ 3.0, 4, 8 },
		{ 16777216.0, 4, 8 },
		{ inf, 4, 8 },
		{ 0.1, 41, 12 },
		{ 1e30, 41, 12 },
		{ 16777217.0, 41, 12 },
		{ std::nan(""), 41, 12 },
	};
	for (const Case &c : cases) {
		const Bytes bytes = write_value(c.value);
		ASSERT_GE(bytes.size(), 4u);
		EXPECT_EQ(bytes[0], c.code) << c.value.stringify().utf8().get_data();
		EXPECT_EQ(bytes.size(), c.size) << c.value.stringify().utf8().get_data();
	}
}

TEST_F(ResourceBinaryValuesTest, WrittenLayouts) {
	struct Case {
		const char *name;
		Variant value;
		Bytes expected;
	};
	Dictionary d;
	d["k"] = 7;
	PackedByteArray five;
	PackedByteArray eight;
	for (int i = 0; i < 8; i++) {
		if (i < 5) {
			five.push_back(uint8_t(i + 1));
		}
		eight.push_back(uint8_t(i + 1));
	}
	const Case cases[] = {
		{ "empty string", String(), concat(words({ 5, 1 }), Bytes{ 0 }) },
		{ "two-byte character", String::utf8("\xc3\xa9"), concat(words({ 5, 3 }), Bytes{ 0xC3, 0xA9, 0 }) },
		{ "5 bytes pad to 8", five, concat(words({ 31, 5 }), Bytes{ 1, 2, 3, 4, 5, 0, 0, 0 }) },
		{ "8 bytes no padding", eight, concat(words({ 31, 8 }), Bytes{ 1, 2, 3, 4, 5, 6, 7, 8 }) },
		{ "empty byte array", PackedByteArray(), words({ 31, 0 }) },
		{ "dictionary", d, concat(concat(words({ 26, 1, 5, 2 }), Bytes{ 'k', 0 }), words({ 3, 7 })) },
		{ "callable", Callable(), words({ 42 }) },
		{ "non-resource object", Variant(), words({ 1 }) },
		{ "signal", Signal(), words({ 43 }) },
		{ "an RID keeps its low 32 bits", RID::from_uint64(0x1234567890ULL), words({ 23, 0x34567890 }) },
	};
	ErrorCapture capture;
	for (const Case &c : cases) {
		EXPECT_EQ(write_value(c.value), c.expected) << c.name;
	}
	EXPECT_TRUE(capture.contains("Can't save RIDs."));
}

TEST_F(ResourceBinaryValuesTest, NodePathNamesUseTheStringTableOrGoInline) {
	ResourceBinaryWriter writer;
	writer.string_map[StringName("root")] = 0;
	writer.string_map[StringName("Main")] = 1;
	writer.string_map[StringName("position")] = 2;
	writer.string_map[StringName("x")] = 3;
	const Bytes indexed = write_value(NodePath("/root/Main:position:x"), false, &writer);
	Bytes expected = words({ 22 });
	expected.insert(expected.end(), { 2, 0, 2, 0x80 });
	expected = concat(expected, words({ 0, 1, 2, 3 }));
	EXPECT_EQ(indexed, expected);

	// Without the table, names are inline with bit 31 on their length.
	const Bytes inline_form = write_value(NodePath("a:b"));
	const Bytes expected_inline = concat(concat(Bytes{ 22, 0, 0, 0, 1, 0, 1, 0 }, words({ 0x80000002 })), Bytes{ 'a', 0 });
	EXPECT_EQ(Bytes(inline_form.begin(), inline_form.begin() + expected_inline.size()), expected_inline);

	Reader r(indexed);
	r.reader.string_map = { StringName("root"), StringName("Main"), StringName("position"), StringName("x") };
	ASSERT_EQ(r.read(), OK);
	EXPECT_EQ(NodePath(r.value), NodePath("/root/Main:position:x"));
	Reader r2(inline_form);
	ASSERT_EQ(r2.read(), OK);
	EXPECT_EQ(NodePath(r2.value), NodePath("a:b"));
}

TEST_F(ResourceBinaryValuesTest, ReaderDecodesStoredForms) {
	struct Case {
		const char *name;
		Bytes bytes;
		Variant expected;
		bool real_is_double = false;
		uint32_t format = 6;
	};
	const Case cases[] = {
		{ "s32 sign-extends", words({ 3, 0xFFFFFFFF }), int64_t(-1) },
		{ "a stored RID is a plain unsigned number", words({ 23, 0xFFFFFFFF }), int64_t(4294967295LL) },
		{ "array count ignores bit 31", words({ 30, 0x80000002, 1, 1 }), Array({ Variant(), Variant() }) },
		{ "callable", words({ 42 }), Callable() },
		{ "signal", words({ 43 }), Signal() },
		{ "empty string with count 0", words({ 5, 0 }), String() },
		{ "empty string with count 1", concat(words({ 5, 1 }), Bytes{ 0 }), String() },
		{ "double real", Bytes{ 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xF8, 0x3F }, 1.5, true },
		{ "old node path has one more sub-name", concat(concat(Bytes{ 22, 0, 0, 0, 0, 0, 0, 0 }, words({ 0x80000002 })), Bytes{ 'x', 0 }), NodePath(":x"), false, 2 },
		{ "inline reference kinds read as nil", words({ 24, 2, 5 }), Variant() },
	};
	for (const Case &c : cases) {
		Reader r(c.bytes, false, c.real_is_double, c.format);
		ASSERT_EQ(r.read(), OK) << c.name;
		EXPECT_TRUE(r.value == c.expected) << c.name << ": " << r.value.stringify().utf8().get_data();
	}
	// A colour is 16 bytes whatever the width of reals.
	Reader colour(concat(words({ 20 }), Bytes(16, 0)), false, true);
	ASSERT_EQ(colour.read(), OK);
	EXPECT_EQ(colour.consumed(), 20u);
}

TEST_F(ResourceBinaryValuesTest, PackedElementsFollowTheFileByteOrder) {
	const Bytes be = write_value(PackedInt32Array({ 1 }), true);
	EXPECT_EQ(be, (Bytes{ 0, 0, 0, 32, 0, 0, 0, 1, 0, 0, 0, 1 }));
	const Bytes le = write_value(PackedFloat32Array({ 1.0f }), false);
	EXPECT_EQ(le, (Bytes{ 33, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0x80, 0x3F }));
}

TEST_F(ResourceBinaryValuesTest, CorruptValuesFailWithoutReadingPastTheData) {
	struct Case {
		const char *name;
		Bytes bytes;
	};
	Bytes deep;
	for (int i = 0; i < 1030; i++) {
		deep = concat(deep, words({ 30, 1 }));
	}
	deep = concat(deep, words({ 1 }));
	const Case cases[] = {
		{ "code 0", words({ 0 }) },
		{ "code 6", words({ 6 }) },
		{ "code 54", words({ 54 }) },
		{ "nothing", Bytes() },
		{ "truncated int", Bytes{ 3, 0, 0, 0, 1, 0 } },
		{ "truncated transform", words({ 17, 0, 0, 0 }) },
		{ "string longer than the data", words({ 5, 0xFFFFFFF0 }) },
		{ "array count past the data", words({ 30, 0x7FFFFFFF }) },
		{ "dictionary count past the data", words({ 26, 1000, 1, 1 }) },
		{ "byte array count past the data", words({ 31, 0xFFFFFFFF }) },
		{ "vector array count past the data", words({ 35, 0x40000000, 0, 0 }) },
		{ "string array count past the data", words({ 34, 3, 1, 0 }) },
		{ "string table index outside the table", words({ 22, 0x00000001, 7 }) },
		{ "node path names past the data", words({ 22, 0x7FFFFFFF }) },
		{ "unknown reference kind", words({ 24, 9 }) },
		{ "element failing inside an array", words({ 30, 1, 99 }) },
		{ "nesting deeper than 1024", deep },
	};
	ErrorCapture capture;
	for (const Case &c : cases) {
		Reader r(c.bytes);
		EXPECT_EQ(r.read(), ERR_FILE_CORRUPT) << c.name;
		EXPECT_LE(r.consumed(), c.bytes.size()) << c.name;
	}
	EXPECT_FALSE(capture.empty());
}

TEST_F(ResourceBinaryValuesTest, NestingUpToTheLimitReads) {
	Bytes bytes;
	for (int i = 0; i < 1024; i++) {
		bytes = concat(bytes, words({ 30, 1 }));
	}
	bytes = concat(bytes, words({ 1 }));
	Reader r(bytes);
	EXPECT_EQ(r.read(), OK);
}

TEST_F(ResourceBinaryValuesTest, SelfContainingArrayIsRefusedByTheWriter) {
	Array a;
	a.push_back(1);
	a.push_back(a);
	ErrorCapture capture;
	ResourceBinaryWriter writer;
	const Bytes bytes = write_value(a, false, &writer);
	EXPECT_TRUE(writer.is_value_too_deep());
	EXPECT_TRUE(capture.contains("nests deeper than 1024"));
	// What was written still parses: the cut-off branch is nil.
	Reader r(bytes);
	EXPECT_EQ(r.read(), OK);
	a.clear(); // break the cycle so the array is freed
}

} // namespace
