#include "variant_test_env.h"

#include "core/variant/variant_parser.h"
#include "test_support/error_capture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct Parsed {
	Error err = OK;
	Variant value;
	String error;
	int line = 0;
};

Parsed parse(const String &p_text, VariantParser::ParseMode p_mode = VariantParser::PARSE_FULL, VariantParser::ResourceParser *p_res = nullptr) {
	VariantParser::StreamString stream;
	stream.text = p_text;
	Parsed out;
	out.err = VariantParser::parse(&stream, out.value, out.error, out.line, p_res, p_mode);
	return out;
}

String write(const Variant &p_value, bool p_compat = true) {
	String out;
	EXPECT_EQ(VariantWriter::write_to_string(p_value, out, nullptr, nullptr, p_compat), OK);
	return out;
}

std::string text(const String &p_text) {
	return p_text.utf8().get_data();
}

// Equality that treats NaN as equal to itself.
bool same(const Variant &p_a, const Variant &p_b) {
	return p_a.get_type() == p_b.get_type() && p_a.hash_compare(p_b);
}

TEST(VariantTextSyntax, ValuesFromText) {
	Basis basis;
	basis.rows[0] = Vector3(1, 2, 3);
	basis.rows[1] = Vector3(4, 5, 6);
	basis.rows[2] = Vector3(7, 8, 9);
	PackedByteArray bytes;
	bytes.push_back(1);
	bytes.push_back(2);
	bytes.push_back(255);
	PackedVector2Array one_point;
	one_point.push_back(Vector2(1, 2));
	PackedStringArray strings;
	strings.push_back("a");
	strings.push_back("b");
	struct Case {
		const char *text;
		Variant expected;
	};
	const Case cases[] = {
		{ "true", true },
		{ "nil", Variant() },
		{ "-inf", -INFINITY },
		{ "inf_neg", -INFINITY },
		{ "nan", NAN },
		{ "42", 42 },
		{ "Vector2(1, 2)", Vector2(1, 2) },
		{ "Vector2(inf, -inf)", Vector2(INFINITY, -INFINITY) },
		{ "Vector3i(1, -2, 3)", Vector3i(1, -2, 3) },
		{ "Rect2i(1, 2, 3, 4)", Rect2i(1, 2, 3, 4) },
		{ "Matrix3(1, 2, 3, 4, 5, 6, 7, 8, 9)", basis },
		{ "Quat(0, 0, 0, 1)", Quaternion() },
		{ "Color(1, 0, 0, 1)", Color(1, 0, 0, 1) },
		{ "#ff0000 ", Color(1, 0, 0, 1) },
		{ "&\"name\"", StringName("name") },
		{ "NodePath(\"a/b\")", NodePath("a/b") },
		{ "RID()", ::RID() },
		{ "RID(5)", ::RID::from_uint64(5) },
		{ "Callable()", Callable() },
		{ "Signal()", Signal() },
		{ "PackedByteArray(1, 2, 255)", bytes },
		{ "PoolByteArray(\"AQL/\")", bytes },
		{ "PackedByteArray()", PackedByteArray() },
		{ "PackedVector2Array(1, 2, 3)", one_point },
		{ "StringArray(\"a\", \"b\",)", strings },
		{ "[1, 2,]", Array({ 1, 2 }) },
		{ "{ \"a\": 1, \"a\": 2 }", Dictionary({ { "a", 2 } }) },
		{ "{ [1]: { 2: 3 } }", Dictionary({ { Array({ 1 }), Dictionary({ { 2, 3 } }) } }) },
	};
	for (const Case &c : cases) {
		const Parsed p = parse(c.text);
		EXPECT_EQ(p.err, OK) << c.text << ": " << text(p.error);
		EXPECT_TRUE(same(p.value, c.expected)) << c.text << " gave " << text(String(p.value));
	}
}

TEST(VariantTextSyntax, ErrorsFromText) {
	struct Case {
		const char *text;
		Error err;
		const char *message;
	};
	const Case cases[] = {
		{ "Vector2(1, 2, 3)", ERR_PARSE_ERROR, "Expected 2 arguments for constructor" },
		{ "Vector2(1, 2,)", ERR_PARSE_ERROR, "Expected float in constructor" },
		{ "Vector2(1 2)", ERR_PARSE_ERROR, "Expected ',' or ')' in constructor" },
		{ "Vector2 1", ERR_PARSE_ERROR, "Expected '(' in constructor" },
		{ "Color(1, 0, 0)", ERR_PARSE_ERROR, "Expected 4 arguments for constructor" },
		{ "Projection(1)", ERR_PARSE_ERROR, "Expected 16 arguments for constructor" },
		{ "PackedByteArray(\"%%%\")", ERR_PARSE_ERROR, "Invalid base64-encoded string" },
		{ "PackedByteArray(\"AQID\", 1)", ERR_PARSE_ERROR, "Expected ')' in constructor" },
		{ "PackedByteArray(x)", ERR_PARSE_ERROR, "Expected number in constructor" },
		{ "PackedByteArray([)", ERR_PARSE_ERROR, "Expected base64 string, or list of numbers in constructor" },
		{ "PackedStringArray(1)", ERR_PARSE_ERROR, "Expected string" },
		{ "PackedStringArray(\"a\" \"b\")", ERR_PARSE_ERROR, "Expected ',' or ')'" },
		{ "[,]", ERR_PARSE_ERROR, "Expected value, got '',''" },
		{ "[1 2]", ERR_PARSE_ERROR, "Expected ','" },
		{ "[1, 2", ERR_FILE_CORRUPT, "Unexpected EOF while parsing array" },
		{ "{ 1: 2", ERR_FILE_CORRUPT, "Unexpected EOF while parsing dictionary" },
		{ "{ 1 2 }", ERR_PARSE_ERROR, "Expected ':'" },
		{ "{ 1: 2 3 }", ERR_PARSE_ERROR, "Expected '}' or ','" },
		{ "wibble", ERR_PARSE_ERROR, "Unexpected identifier 'wibble'" },
		{ "NodePath(1)", ERR_PARSE_ERROR, "Expected string as argument for NodePath()" },
		{ "NodePath(\"a\"", ERR_PARSE_ERROR, "Expected ')'" },
		{ "RID(\"a\")", ERR_PARSE_ERROR, "Expected number as argument or ')'" },
		{ "Signal", ERR_PARSE_ERROR, "Expected '('" },
		{ "Array", ERR_PARSE_ERROR, "Expected '['" },
		{ "Array[]", ERR_PARSE_ERROR, "Expected type identifier" },
		{ "Dictionary[int int]", ERR_PARSE_ERROR, "Expected ',' after key type" },
		{ "Dictionary[int, 5]", ERR_PARSE_ERROR, "Expected type identifier for value" },
		{ "Object(NoSuchClass,)", ERR_PARSE_ERROR, "Can't instantiate Object() of type 'NoSuchClass'" },
		{ "Resource(5)", ERR_PARSE_ERROR, "Expected string as argument for Resource()" },
		{ "Resource(\"res://a.tres\", \"res://b.tres\")", ERR_PARSE_ERROR, "Two non-uid paths in one Resource reference" },
		{ "Resource(\"uid://a\", \"uid://b\")", ERR_PARSE_ERROR, "Two uid:// paths in one Resource reference" },
		{ "Resource(\"uid://abc\", \"res://gone.tres\")", ERR_PARSE_ERROR, "Can't load resource at path: res://gone.tres with uid: uid://abc" },
		{ ")", ERR_PARSE_ERROR, "Expected value, got '')''" },
	};
	for (const Case &c : cases) {
		const Parsed p = parse(c.text);
		EXPECT_EQ(p.err, c.err) << c.text;
		EXPECT_EQ(text(p.error), std::string(c.message)) << c.text;
	}
	EXPECT_EQ(parse("   ").err, ERR_FILE_EOF);
}

TEST(VariantTextSyntax, FloatsReadWithCorrectRounding) {
	// The writer's shortest digits must read back as the same double.
	for (const char *t : { "7.777777777777779e+85", "2.2250738585072014e-308", "0.30000000000000004", "1.7976931348623157e+308" }) {
		const Parsed p = parse(t);
		ASSERT_EQ(p.err, OK);
		EXPECT_EQ(double(p.value), strtod(t, nullptr)) << t;
		EXPECT_EQ(text(write(p.value)), std::string(t));
	}
}

TEST(VariantTextSyntax, TypedContainers) {
	Parsed p = parse("Array[int]([1, 2])");
	ASSERT_EQ(p.err, OK) << text(p.error);
	Array a = p.value;
	EXPECT_TRUE(a.is_typed());
	EXPECT_EQ(a.get_typed_builtin(), uint32_t(Variant::INT));
	EXPECT_EQ(a.size(), 2);

	p = parse("Array[NoSuchType]([1])");
	ASSERT_EQ(p.err, OK);
	EXPECT_FALSE(Array(p.value).is_typed());

	p = parse("Array[Resource]([])");
	ASSERT_EQ(p.err, OK) << text(p.error);
	a = p.value;
	EXPECT_EQ(a.get_typed_builtin(), uint32_t(Variant::OBJECT));
	EXPECT_EQ(a.get_typed_class_name(), StringName("Resource"));

	p = parse("Dictionary[String, Variant]({})");
	ASSERT_EQ(p.err, OK) << text(p.error);
	Dictionary d = p.value;
	EXPECT_TRUE(d.is_typed_key());
	EXPECT_FALSE(d.is_typed_value());
	EXPECT_EQ(d.get_typed_key_builtin(), uint32_t(Variant::STRING));

	p = parse("Dictionary[Resource, int]({})");
	ASSERT_EQ(p.err, OK) << text(p.error);
	EXPECT_EQ(Dictionary(p.value).get_typed_key_class_name(), StringName("Resource"));
}

TEST(VariantTextSyntax, LinesAreCounted) {
	const Parsed p = parse("[\n1,\n\n2 3]");
	EXPECT_EQ(p.err, ERR_PARSE_ERROR);
	EXPECT_EQ(p.line, 3);
}

// Resource references through callbacks.

Error ext_not_found(void *, VariantParser::Stream *p_stream, Variant &, int &r_line, String &r_err_str) {
	VariantParser::Token token;
	do {
		VariantParser::get_token(p_stream, token, r_line, r_err_str);
	} while (token.type != VariantParser::TK_PAREN_CLOSE && token.type != VariantParser::TK_EOF);
	return ERR_FILE_NOT_FOUND;
}

Error sub_failing(void *p_context, VariantParser::Stream *, Variant &, int &, String &r_err_str) {
	*static_cast<int *>(p_context) += 1;
	r_err_str = "sub failed";
	return ERR_FILE_CORRUPT;
}

TEST(VariantTextSyntax, ResourceCallbacks) {
	int calls = 0;
	VariantParser::ResourceParser rp;
	rp.context = &calls;
	rp.ext_resource_callback = ext_not_found;
	rp.sub_resource_callback = sub_failing;
	Parsed p = parse("ExtResource(\"1_abc\")", VariantParser::PARSE_FULL, &rp);
	EXPECT_EQ(p.err, OK);
	EXPECT_EQ(p.value.get_type(), Variant::OBJECT); // Holding no object, not Nil.
	EXPECT_EQ(p.value.get_validated_object(), nullptr);

	p = parse("[SubResource(\"x\")]", VariantParser::PARSE_FULL, &rp);
	EXPECT_EQ(p.err, ERR_FILE_CORRUPT);
	EXPECT_EQ(text(p.error), "sub failed");
	EXPECT_EQ(calls, 1);
}

// The built-in route, through the hooks the resource subsystem installs.
TestRefCounted *loadable = nullptr;

Variant load_known(const String &p_path) {
	if (p_path == "res://known.tres") {
		return Variant(loadable);
	}
	return Variant();
}

bool uid_known(const String &p_uid, String &r_path) {
	if (p_uid == "uid://known") {
		r_path = "res://known.tres";
		return true;
	}
	return false;
}

TEST(VariantTextSyntax, ResourceReferencesWithoutCallbacks) {
	const Ref<TestRefCounted> res(memnew(TestRefCounted));
	loadable = res.ptr();
	VariantParser::resource_load_func = load_known;
	VariantParser::resource_uid_path_func = uid_known;
	const struct {
		const char *text;
		bool loads;
	} cases[] = {
		{ "Resource(\"uid://unknown\", \"res://known.tres\")", true },
		{ "Resource(\"uid://known\", \"res://gone.tres\")", true },
		{ "Resource(\"uid://known\")", true },
		{ "ExtResource(\"res://known.tres\")", true },
		{ "SubResource(\"uid://unknown\")", false },
	};
	for (const auto &c : cases) {
		const Parsed p = parse(c.text);
		EXPECT_EQ(p.err == OK, c.loads) << c.text << ": " << text(p.error);
		if (c.loads) {
			EXPECT_EQ(p.value.get_validated_object(), loadable) << c.text;
		}
	}
	EXPECT_EQ(text(parse("SubResource(\"uid://unknown\")").error), "Can't load resource at path:  with uid: uid://unknown");
	EXPECT_EQ(text(parse("Resource(\"res://known.tres\"").error), "Expected ')'");
	VariantParser::resource_load_func = [](const String &) { return Variant(); };
	VariantParser::resource_uid_path_func = [](const String &, String &) { return false; };
	loadable = nullptr;
}

// Faults mended: nesting, untrusted text.

TEST(VariantTextSyntax, DeepNestingIsRefusedWithItsLine) {
	String deep = "\n\n";
	for (int i = 0; i < 100000; i++) {
		deep += "[";
	}
	const Parsed p = parse(deep);
	EXPECT_EQ(p.err, ERR_PARSE_ERROR);
	EXPECT_EQ(text(p.error), "Nesting too deep (more than 1024 levels)");
	EXPECT_EQ(p.line, 2);

	// Every level the writer writes reads back.
	String ok;
	for (int i = 0; i < VariantParser::MAX_NESTING_DEPTH / 2; i++) {
		ok += "{1:[";
	}
	EXPECT_NE(parse(ok).error, String("Nesting too deep (more than 1024 levels)"));
	String fine;
	for (int i = 0; i < 512; i++) {
		fine += "[";
	}
	for (int i = 0; i < 512; i++) {
		fine += "]";
	}
	EXPECT_EQ(parse(fine).err, OK);
}

TEST(VariantTextSyntax, DeepTypedContainersStayWithinTheStack) {
	// The deepest path per level: typed arrays and typed dictionaries.
	String deep;
	for (int i = 0; i < VariantParser::MAX_NESTING_DEPTH / 2; i++) {
		deep += "Array[Dictionary]([Dictionary[int, Array]({1: ";
	}
	deep += "[]";
	for (int i = 0; i < VariantParser::MAX_NESTING_DEPTH / 2; i++) {
		deep += "})])";
	}
	const Parsed p = parse(deep);
	EXPECT_EQ(p.err, ERR_PARSE_ERROR); // One level past the limit.
	EXPECT_EQ(text(p.error), "Nesting too deep (more than 1024 levels)");
	String within = "Array[Array]([";
	String close = "])";
	for (int i = 1; i < VariantParser::MAX_NESTING_DEPTH / 2; i++) {
		within += "Array[Array]([";
		close += "])";
	}
	EXPECT_EQ(parse(within + close).err, OK);
}

TEST(VariantTextSyntax, UntrustedTextRefusesObjectsAndResources) {
	const char *refused[] = { "Object(TestRefCounted,)", "Resource(\"res://a.tres\")", "[ExtResource(\"1\")]", "{1: SubResource(\"x\")}" };
	for (const char *t : refused) {
		const Parsed p = parse(t, VariantParser::PARSE_UNTRUSTED);
		EXPECT_EQ(p.err, ERR_PARSE_ERROR) << t;
		EXPECT_TRUE(p.error.contains("untrusted")) << t;
	}
	// Types named in typed containers instantiate nothing and stay allowed.
	EXPECT_EQ(parse("Array[Resource]([])", VariantParser::PARSE_UNTRUSTED).err, OK);
	EXPECT_EQ(parse("[1, Vector2(1, 2), {\"a\": &\"b\"}]", VariantParser::PARSE_UNTRUSTED).err, OK);
}

TEST(VariantTextSyntax, ObjectForm) {
	ClassDB::register_class<TestRefCounted>();
	const int before = TestRefCounted::destroyed;
	Parsed p = parse("Object(TestRefCounted,)");
	ASSERT_EQ(p.err, OK) << text(p.error);
	EXPECT_NE(p.value.get_validated_object(), nullptr);
	p = parse("Object(TestRefCounted,\"a\":1,\"b\":[2],)");
	EXPECT_EQ(p.err, OK) << text(p.error);
	p = Parsed();
	EXPECT_EQ(TestRefCounted::destroyed, before + 2);

	const struct {
		const char *text;
		Error err;
		const char *message;
	} errors[] = {
		{ "Object(TestRefCounted \"a\")", ERR_PARSE_ERROR, "Expected ',' after object type" },
		{ "Object(TestRefCounted, 1: 2)", ERR_PARSE_ERROR, "Expected property name as string" },
		{ "Object(TestRefCounted, \"a\" 2)", ERR_PARSE_ERROR, "Expected ':'" },
		{ "Object(TestRefCounted, \"a\": 1 \"b\")", ERR_PARSE_ERROR, "Expected ',' or ')' in Object()" },
		{ "Object(TestRefCounted, \"a\": 1", ERR_FILE_CORRUPT, "Unexpected EOF while parsing Object()" },
		{ "Object(5)", ERR_PARSE_ERROR, "Expected identifier with type of object" },
	};
	for (const auto &c : errors) {
		const Parsed e = parse(c.text);
		EXPECT_EQ(e.err, c.err) << c.text;
		EXPECT_EQ(text(e.error), std::string(c.message)) << c.text;
	}
	// Instances made before a failure are released.
	EXPECT_EQ(TestRefCounted::destroyed, before + 2 + 5);

	// So are plain objects that were complete when a later part of the text
	// failed: in an array, as a property of another object, as a key.
	ClassDB::register_class<TestObject>();
	for (const char *t : { "[Object(TestObject,), wibble]", "Object(TestObject, \"a\": Object(TestObject,), \"b\": wibble)", "{Object(TestObject,): 1, 2 3}" }) {
		const int live = ObjectDB::live_object_count();
		EXPECT_EQ(parse(t).err, ERR_PARSE_ERROR) << t;
		EXPECT_EQ(ObjectDB::live_object_count(), live) << t;
	}
}

// Writer.

TEST(VariantTextSyntax, WriterLayout) {
	struct Case {
		Variant value;
		const char *text;
	};
	Dictionary keys;
	keys["b"] = 1;
	keys["a"] = 2;
	keys[1] = 3;
	Array typed;
	typed.set_typed(Variant::INT, StringName(), Variant());
	const Case cases[] = {
		{ 1.0, "1.0" },
		{ 0.5, "0.5" },
		{ 1e20, "1e+20" },
		{ 0.00001, "1e-05" },
		{ -0.0, "0.0" },
		{ 100.0, "100.0" },
		{ 1e15, "1e+15" },
		{ -INFINITY, "inf_neg" },
		{ NAN, "nan" },
		{ Vector2(0, 1.5), "Vector2(0, 1.5)" },
		{ Vector2i(-1, 2), "Vector2i(-1, 2)" },
		{ "a\"b\\c\nd", "\"a\\\"b\\\\c\nd\"" },
		{ StringName("t\ta"), "&\"t\\ta\"" },
		{ ::RID(), "RID()" },
		{ ::RID::from_uint64(7), "RID(7)" },
		{ ::RID::from_uint64(UINT64_MAX), "RID(-1)" },
		{ Callable(), "Callable()" },
		{ keys, "{\n1: 3,\n\"a\": 2,\n\"b\": 1\n}" },
		{ Dictionary(), "{}" },
		{ Array(), "[]" },
		{ typed, "Array[int]([])" },
		{ Array({ 1, "x" }), "[1, \"x\"]" },
		{ PackedByteArray(), "PackedByteArray()" },
	};
	for (const Case &c : cases) {
		EXPECT_EQ(text(write(c.value)), std::string(c.text));
	}
	EXPECT_EQ(text(write(-INFINITY, false)), "-inf");
	PackedByteArray bytes;
	bytes.push_back(1);
	bytes.push_back(2);
	bytes.push_back(3);
	EXPECT_EQ(text(write(bytes, false)), "PackedByteArray(\"AQID\")");
	EXPECT_EQ(text(write(bytes, true)), "PackedByteArray(1, 2, 3)");

	Dictionary typed_dict;
	typed_dict.set_typed(Variant::STRING, StringName(), Variant(), Variant::NIL, StringName(), Variant());
	EXPECT_EQ(text(write(typed_dict)), "Dictionary[String, Variant]({})");
}

TEST(VariantTextSyntax, WriterCutsCyclesAtItsDepth) {
	Array a;
	a.push_back(a);
	ErrorCapture cap;
	const String out = write(a);
	EXPECT_EQ(cap.count(), 1u);
	EXPECT_EQ(cap.last().error, std::string("Max recursion reached"));
	String expected;
	for (int i = 0; i <= VariantWriter::MAX_RECURSION_DEPTH; i++) {
		expected += "[";
	}
	expected += "[]";
	for (int i = 0; i <= VariantWriter::MAX_RECURSION_DEPTH; i++) {
		expected += "]";
	}
	EXPECT_EQ(out, expected);
	// And what was written reads back.
	EXPECT_EQ(parse(out).err, OK);
	a.clear(); // Break the cycle.
}

TEST(VariantTextSyntax, ControlCharactersRoundTrip) {
	String all;
	for (char32_t c = 0; c < 32; c++) {
		all += c;
	}
	all += U"\\\"'é\U0001F600";
	ASSERT_EQ(all.length(), 37);
	PackedStringArray strings;
	strings.push_back(all);
	for (const Variant &v : { Variant(all), Variant(StringName(all)), Variant(NodePath(all)), Variant(strings) }) {
		const String written = write(v);
		for (int i = 0; i < written.length(); i++) {
			EXPECT_NE(written[i], char32_t(0)) << text(written);
		}
		const Parsed p = parse(written);
		ASSERT_EQ(p.err, OK) << text(written) << ": " << text(p.error);
		EXPECT_TRUE(p.value == v) << text(written);
	}
}

// Every type written reads back equal, apart from those whose content the
// text does not carry.
TEST(VariantTextSyntax, EveryTypeRoundTrips) {
	Basis basis;
	basis.rows[0] = Vector3(1, 0.5, -2);
	Transform3D t3(basis, Vector3(1, 2, 3));
	Transform2D t2;
	t2.columns[2] = Vector2(4, -5);
	Projection proj;
	proj.columns[3] = Vector4(1, 2, 3, 4);
	PackedInt64Array i64;
	i64.push_back(INT64_MIN);
	i64.push_back(INT64_MAX);
	PackedFloat64Array f64;
	f64.push_back(0.1);
	f64.push_back(-1e300);
	PackedFloat32Array f32;
	f32.push_back(0.1f);
	PackedInt32Array i32;
	i32.push_back(INT32_MIN);
	PackedByteArray bytes;
	bytes.push_back(0);
	bytes.push_back(255);
	PackedStringArray strings;
	strings.push_back("x\ny");
	PackedVector2Array v2s;
	v2s.push_back(Vector2(1, 2));
	PackedVector3Array v3s;
	v3s.push_back(Vector3(1, 2, 3));
	PackedColorArray colors;
	colors.push_back(Color(0.25, 0.5, 1, 1));
	PackedVector4Array v4s;
	v4s.push_back(Vector4(1, 2, 3, 4));
	Array typed_array;
	typed_array.set_typed(Variant::STRING, StringName(), Variant());
	typed_array.push_back("s");
	Dictionary typed_dict;
	typed_dict.set_typed(Variant::INT, StringName(), Variant(), Variant::VECTOR2, StringName(), Variant());
	typed_dict[1] = Vector2(1, 1);

	const Variant values[Variant::VARIANT_MAX] = {
		Variant(),
		true,
		INT64_MIN,
		0.1,
		"text",
		Vector2(1.5, -2),
		Vector2i(INT32_MIN, INT32_MAX),
		Rect2(1, 2, 3, 4),
		Rect2i(1, 2, 3, 4),
		Vector3(1e-10f, 1e10f, 0),
		Vector3i(1, 2, 3),
		t2,
		Vector4(1, 2, 3, 4),
		Vector4i(1, 2, 3, 4),
		Plane(Vector3(0, 1, 0), 2),
		Quaternion(),
		::AABB(Vector3(1, 2, 3), Vector3(4, 5, 6)),
		basis,
		t3,
		proj,
		Color(0.1, 0.2, 0.3, 0.4),
		StringName("name"),
		NodePath("a/b:c"),
		::RID::from_uint64(uint64_t(1) << 63),
		Variant(static_cast<Object *>(nullptr)),
		Callable(),
		Signal(),
		typed_dict,
		typed_array,
		bytes,
		i32,
		i64,
		f32,
		f64,
		strings,
		v2s,
		v3s,
		colors,
		v4s,
	};
	for (int i = 0; i < Variant::VARIANT_MAX; i++) {
		for (const bool compat : { true, false }) {
			const Variant &v = values[i];
			const String written = write(v, compat);
			const Parsed p = parse(written);
			ASSERT_EQ(p.err, OK) << text(written) << ": " << text(p.error);
			if (v.get_type() == Variant::OBJECT) {
				EXPECT_EQ(p.value.get_type(), Variant::NIL) << text(written); // A null object is written null.
				continue;
			}
			EXPECT_EQ(p.value.get_type(), v.get_type()) << text(written);
			EXPECT_TRUE(same(p.value, v)) << Variant::get_type_name(v.get_type()).utf8().get_data() << ": " << text(written);
			if (v.get_type() == Variant::ARRAY || v.get_type() == Variant::DICTIONARY) {
				EXPECT_EQ(text(write(p.value, compat)), text(written));
			}
		}
	}
	// A live object reads back as a fresh instance of its class, carrying
	// its stored properties (here the script slot and one metadata entry).
	ClassDB::register_class<TestRefCounted>();
	const Ref<TestRefCounted> obj(memnew(TestRefCounted));
	obj->set_meta("count", 5);
	const String written = write(Variant(obj.ptr()));
	EXPECT_EQ(text(written), "Object(TestRefCounted,\"script\":null,\"metadata/count\":5)\n");
	const Parsed fresh = parse(written);
	ASSERT_EQ(fresh.err, OK) << text(fresh.error);
	Object *read = fresh.value.get_validated_object();
	ASSERT_NE(read, nullptr);
	EXPECT_NE(read, obj.ptr());
	EXPECT_EQ(read->get_class_name(), StringName("TestRefCounted"));
	EXPECT_EQ(read->get_meta("count"), Variant(5));

	for (const double d : { double(INFINITY), -double(INFINITY), double(NAN), 0.1, 1e300, -1e-300 }) {
		for (const bool compat : { true, false }) {
			const Parsed p = parse(write(d, compat));
			ASSERT_EQ(p.err, OK);
			EXPECT_TRUE(same(p.value, d)) << text(write(d, compat)) << " read " << double(p.value);
		}
	}
}

// Tags and assignments.

struct TagRead {
	Error err = OK;
	VariantParser::Tag tag;
	String key;
	Variant value;
	String error;
	int line = 0;
};

std::vector<TagRead> read_all(const String &p_text, bool p_simple) {
	VariantParser::StreamString stream;
	stream.text = p_text;
	std::vector<TagRead> out;
	int line = 1;
	for (int guard = 0; guard < 20; guard++) {
		TagRead r;
		r.err = VariantParser::parse_tag_or_assignment(&stream, line, r.error, r.tag, r.key, r.value, nullptr, p_simple);
		r.line = line;
		out.push_back(r);
		if (r.err != OK) {
			break;
		}
	}
	return out;
}

TEST(VariantTextSyntax, TagsAndAssignments) {
	std::vector<TagRead> r = read_all("; comment\n\n[node name=\"A\" parent=\".\"]\nkey = 5\n\"quoted key\" = [1]\na b = 1\n", false);
	ASSERT_EQ(r.size(), 5u);
	EXPECT_EQ(r[0].tag.name, String("node"));
	EXPECT_EQ(r[0].tag.fields.size(), 2u);
	EXPECT_EQ(String(r[0].tag.fields["name"]), String("A"));
	EXPECT_EQ(r[0].line, 3);
	EXPECT_EQ(r[1].key, String("key"));
	EXPECT_EQ(int(r[1].value), 5);
	EXPECT_EQ(r[2].key, String("quoted key"));
	EXPECT_EQ(r[3].key, String("ab"));
	EXPECT_EQ(r[4].err, ERR_FILE_EOF);

	r = read_all("[node name=\"A\" parent=\".\"]", true);
	EXPECT_EQ(r[0].tag.name, String("node name=\"A\" parent=\".\""));
	EXPECT_EQ(r[0].tag.fields.size(), 0u);
	r = read_all("[ my section ]\n[a\\]b]", true);
	EXPECT_EQ(r[0].tag.name, String("my section"));
	EXPECT_EQ(r[1].tag.name, String("a\\]b"));

	r = read_all("[a.b:c x=1]", false);
	EXPECT_EQ(r[0].tag.name, String("a.b:c"));

	const struct {
		const char *text;
		bool simple;
		Error err;
		const char *message;
	} errors[] = {
		{ "[ext_resource 5]", false, ERR_PARSE_ERROR, "Expected identifier" },
		{ "[ext_resource path]", false, ERR_PARSE_ERROR, "Expected '=' after identifier" },
		{ "[5]", false, ERR_PARSE_ERROR, "Expected identifier (tag name)" },
		{ "[node a=1", false, ERR_FILE_CORRUPT, "Unexpected EOF while parsing tag 'node'" },
		{ "[never closed", true, ERR_PARSE_ERROR, "Unexpected EOF while parsing simple tag" },
		{ "\"a\\u12\" = 1", false, ERR_PARSE_ERROR, "Malformed hex constant in string" },
		{ "key = )", false, ERR_PARSE_ERROR, "Expected value, got '')''" },
		{ "key = $", false, ERR_PARSE_ERROR, "Expected value, got 'ERROR'" },
	};
	for (const auto &c : errors) {
		r = read_all(c.text, c.simple);
		EXPECT_EQ(r.back().err, c.err) << c.text;
		EXPECT_EQ(text(r.back().error), std::string(c.message)) << c.text;
	}

	VariantParser::StreamString stream;
	stream.text = "x";
	VariantParser::Tag tag;
	int line = 0;
	String error;
	EXPECT_EQ(VariantParser::parse_tag(&stream, line, error, tag), ERR_PARSE_ERROR);
	EXPECT_EQ(text(error), "Expected '['");
}

} // namespace
