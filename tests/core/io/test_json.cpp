#include "core/io/json.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"
#include "io_test_env.h"
#include "test_support/error_capture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

class JSONTest : public testing::Test {
protected:
	void SetUp() override { io_test_setup(); }
};

std::string text(const String &p_string) {
	return p_string.utf8().get_data();
}

struct ParseFailure {
	const char *input;
	const char *message;
	Error error;
	int line;
};

TEST_F(JSONTest, ParseFailuresGiveExactMessagesAndLines) {
	const ParseFailure cases[] = {
		{ "", "Unknown error getting token", ERR_PARSE_ERROR, 0 },
		{ "   ", "Expected value, got 'EOF'", ERR_PARSE_ERROR, 0 },
		{ "[,1]", "Expected value, got '',''", ERR_PARSE_ERROR, 0 },
		{ "[1 2]", "Expected ','", ERR_PARSE_ERROR, 0 },
		{ "{1:2}", "Expected key", ERR_PARSE_ERROR, 0 },
		{ "{\"a\" 1}", "Expected ':'", ERR_PARSE_ERROR, 0 },
		{ "{\"a\":1 \"b\":2}", "Expected '}' or ','", ERR_PARSE_ERROR, 0 },
		{ "[1", "Expected ']'", ERR_PARSE_ERROR, 0 },
		{ "{\"a\":1", "Expected '}'", ERR_PARSE_ERROR, 0 },
		{ ".5", "Unexpected character", ERR_PARSE_ERROR, 0 },
		{ "-", "Expected 'EOF'", ERR_PARSE_ERROR, 0 },
		{ "True", "Expected 'true', 'false', or 'null', got 'True'", ERR_PARSE_ERROR, 0 },
		{ "\"\\ud83d\"", "Invalid UTF-16 sequence in string, unpaired lead surrogate", ERR_PARSE_ERROR, 0 },
		{ "\"\\ude00\"", "Invalid UTF-16 sequence in string, unpaired trail surrogate", ERR_PARSE_ERROR, 0 },
		{ "\"\\x\"", "Invalid escape sequence", ERR_PARSE_ERROR, 0 },
		{ "\"\\u12G4\"", "Malformed hex constant in string", ERR_PARSE_ERROR, 0 },
		{ "\"\\u12", "Unterminated string", ERR_PARSE_ERROR, 0 },
		{ "\"abc", "Unterminated string", ERR_PARSE_ERROR, 0 },
		{ "1 2", "Expected 'EOF'", ERR_PARSE_ERROR, 0 },
		{ "[\n1,\n@]", "Unexpected character", ERR_PARSE_ERROR, 2 },
		{ "[\r1,\r@]", "Unexpected character", ERR_PARSE_ERROR, 0 },
		{ "\"\\v\"", "Invalid escape sequence", ERR_PARSE_ERROR, 0 },
	};
	for (const ParseFailure &c : cases) {
		SCOPED_TRACE(c.input);
		Ref<JSON> json;
		json.instantiate();
		EXPECT_EQ(json->parse(c.input), c.error);
		EXPECT_EQ(text(json->get_error_message()), c.message);
		EXPECT_EQ(json->get_error_line(), c.line);
	}
}

TEST_F(JSONTest, ParsesLenientlyAndEveryNumberIsAFloat) {
	struct Case {
		const char *input;
		Variant expected;
	};
	Array one;
	one.push_back(1.0);
	const Case cases[] = {
		{ "1", 1.0 },
		{ "-5", -5.0 },
		{ "1e3", 1000.0 },
		{ "01", 1.0 },
		{ "1 ", 1.0 },
		{ "[1,]", one },
		{ "\"\\ud83d\\ude00\"", String::utf8("\xF0\x9F\x98\x80") },
		{ "\"a\\/b\\tc\"", String("a/b\tc") },
		{ "\x01\ttrue\x1f", true },
		{ "null", Variant() },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.input);
		Ref<JSON> json;
		json.instantiate();
		ASSERT_EQ(json->parse(c.input), OK);
		EXPECT_EQ(json->get_data().get_type(), c.expected.get_type());
		EXPECT_TRUE(json->get_data() == c.expected);
	}

	Ref<JSON> json;
	json.instantiate();
	ASSERT_EQ(json->parse("{\"a\":1,\"a\":2,}"), OK);
	const Dictionary d = json->get_data();
	EXPECT_EQ(d.size(), 1);
	EXPECT_EQ(double(d["a"]), 2.0);
}

TEST_F(JSONTest, DataSurvivesFailuresExceptTrailingText) {
	Ref<JSON> json;
	json.instantiate();
	ASSERT_EQ(json->parse("[1]", true), OK);
	EXPECT_EQ(text(json->get_parsed_text()), "[1]");
	EXPECT_EQ(json->parse("[2"), ERR_PARSE_ERROR);
	EXPECT_EQ(Array(json->get_data()).size(), 1);
	EXPECT_EQ(text(json->get_parsed_text()), "[1]");
	EXPECT_EQ(json->parse("3 4"), ERR_PARSE_ERROR);
	EXPECT_EQ(json->get_data().get_type(), Variant::NIL);
	json->set_data(5);
	EXPECT_TRUE(json->get_parsed_text().is_empty());
}

TEST_F(JSONTest, NestingLimitCountsAsSpecified) {
	auto nested = [](int p_levels, const char *p_inner) {
		return String(std::string(size_t(p_levels), '[').c_str()) + p_inner + String(std::string(size_t(p_levels), ']').c_str());
	};
	Ref<JSON> json;
	json.instantiate();
	EXPECT_EQ(json->parse(nested(1024, "1")), OK);
	EXPECT_EQ(json->parse(nested(1025, "1")), ERR_OUT_OF_MEMORY);
	EXPECT_EQ(text(json->get_error_message()), "JSON structure is too deep");
	EXPECT_EQ(json->parse(nested(1025, "")), OK);
	EXPECT_EQ(json->parse(nested(1026, "")), ERR_OUT_OF_MEMORY);
	// Far beyond the limit: refused, not a stack overflow.
	EXPECT_EQ(json->parse(nested(200000, "")), ERR_OUT_OF_MEMORY);

	Variant deep = 1;
	for (int i = 0; i < 1025; i++) {
		Array a;
		a.push_back(deep);
		deep = a;
	}
	ErrorCapture capture;
	const String out = JSON::stringify(deep);
	EXPECT_NE(out.find("[...]"), -1);
	EXPECT_TRUE(capture.contains("JSON structure is too deep. Bailing."));
}

TEST_F(JSONTest, StringifyLayoutAndSorting) {
	Dictionary d;
	d["b"] = 1;
	Array a;
	a.push_back(true);
	a.push_back(Variant());
	d["a"] = a;
	EXPECT_EQ(text(JSON::stringify(d)), "{\"a\":[true,null],\"b\":1}");
	EXPECT_EQ(text(JSON::stringify(d, "", false)), "{\"b\":1,\"a\":[true,null]}");
	EXPECT_EQ(text(JSON::stringify(d, "\t")), "{\n\t\"a\": [\n\t\ttrue,\n\t\tnull\n\t],\n\t\"b\": 1\n}");
	EXPECT_EQ(text(JSON::stringify(Dictionary(), "\t")), "{}");
	EXPECT_EQ(text(JSON::stringify(Array(), "\t")), "[]");

	// Mixed keys: text by code point, others by type number then value.
	Dictionary mixed;
	mixed["b"] = 0;
	mixed[StringName("a")] = 0;
	mixed[2] = 0;
	mixed[1] = 0;
	EXPECT_EQ(text(JSON::stringify(mixed)), "{\"1\":0,\"2\":0,\"a\":0,\"b\":0}");
}

TEST_F(JSONTest, StringifyNumbers) {
	struct Case {
		double value;
		bool full;
		const char *out;
	};
	const Case cases[] = {
		{ 1.0, false, "1.0" },
		{ 0.1, false, "0.1" },
		{ 1.0 / 3.0, false, "0.333333333333333" },
		{ 0.1 + 0.2, false, "0.3" },
		{ 1e20, false, "100000000000000000000.0" },
		{ 1e-33, false, "0.0" },
		{ -0.0, false, "0.0" },
		{ INFINITY, false, "1e99999" },
		{ -INFINITY, false, "-1e99999" },
		{ 1.0, true, "1.0" },
		{ 100.0, true, "100.0" },
		{ 1e15, true, "1e+15" },
		{ 0.00001, true, "1e-05" },
		{ 0.0001, true, "0.0001" },
		{ 0.1 + 0.2, true, "0.30000000000000004" },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.out);
		EXPECT_EQ(text(JSON::stringify(c.value, "", true, c.full)), c.out);
	}
	Ref<JSON> json;
	json.instantiate();
	ASSERT_EQ(json->parse("1e99999"), OK);
	EXPECT_TRUE(std::isinf(double(json->get_data())));
}

TEST_F(JSONTest, StringifyOtherTypesAndCycles) {
	PackedInt32Array ints;
	ints.push_back(3);
	EXPECT_EQ(text(JSON::stringify(ints)), "[3]");
	PackedByteArray bytes;
	bytes.push_back(1);
	EXPECT_EQ(JSON::stringify(bytes)[0], U'"');

	// Vertical tab: a JSON escape the reader accepts, not "\v".
	const String vt = String("a") + String(U"\u000b") + "\\v";
	const String written = JSON::stringify(vt);
	EXPECT_EQ(text(written), "\"a\\u000b\\\\v\"");
	EXPECT_TRUE(JSON::parse_string(written) == Variant(vt));

	ErrorCapture capture;
	Array self;
	self.push_back(1);
	self.push_back(self);
	EXPECT_EQ(text(JSON::stringify(self)), "[1,\"[...]\"]");
	EXPECT_TRUE(capture.contains("Converting circular structure to JSON."));

	// The same container twice side by side is not a cycle.
	Array twice;
	Array inner;
	inner.push_back(1);
	twice.push_back(inner);
	twice.push_back(inner);
	EXPECT_EQ(text(JSON::stringify(twice)), "[[1],[1]]");
	self.clear();
}

TEST_F(JSONTest, ParseStringReportsFailures) {
	ErrorCapture capture;
	EXPECT_EQ(JSON::parse_string("[1 2]").get_type(), Variant::NIL);
	ASSERT_FALSE(capture.empty());
	EXPECT_EQ(capture.last().error, "Condition \"error != Error::OK\" is true. Returning: Variant()");
	EXPECT_EQ(capture.last().message, "Parse JSON failed. Error at line 0: Expected ','");
}

struct NativeCase {
	const char *name;
	Variant value;
	const char *json;
};

TEST_F(JSONTest, FromNativeFormsAndBack) {
	Dictionary untyped;
	untyped[1] = "a";
	Array mixed;
	mixed.push_back(1);
	mixed.push_back("a");
	Array typed_ints;
	typed_ints.set_typed(Variant::INT, StringName(), Variant());
	typed_ints.push_back(4);
	Basis basis;
	basis.set_column(0, Vector3(1, 2, 3));
	PackedVector2Array v2;
	v2.push_back(Vector2(1, 2));

	const NativeCase cases[] = {
		{ "int", 5, "\"i:5\"" },
		{ "float whole", 2.0, "\"f:2.0\"" },
		{ "float half", 0.5, "\"f:0.5\"" },
		{ "string", String("abc"), "\"s:abc\"" },
		{ "string name", StringName("n"), "\"sn:n\"" },
		{ "node path", NodePath("a/b:c"), "\"np:a/b:c\"" },
		{ "infinity", INFINITY, "\"f:inf\"" },
		{ "dictionary", untyped, "{\"args\":[\"i:1\",\"s:a\"],\"type\":\"Dictionary\"}" },
		{ "array", mixed, "[\"i:1\",\"s:a\"]" },
		{ "typed array", typed_ints, "{\"args\":[\"i:4\"],\"elem_type\":\"int\",\"type\":\"Array\"}" },
		{ "identity basis", Basis(), "{\"args\":[1.0,0.0,0.0,0.0,1.0,0.0,0.0,0.0,1.0],\"type\":\"Basis\"}" },
		{ "basis x axis", basis, "{\"args\":[1.0,2.0,3.0,0.0,1.0,0.0,0.0,0.0,1.0],\"type\":\"Basis\"}" },
		{ "vector2i", Vector2i(1, -2), "{\"args\":[1,-2],\"type\":\"Vector2i\"}" },
		{ "packed vector2", v2, "{\"args\":[1.0,2.0],\"type\":\"PackedVector2Array\"}" },
		{ "bool", true, "true" },
	};
	for (const NativeCase &c : cases) {
		SCOPED_TRACE(c.name);
		const Variant safe = JSON::from_native(c.value);
		EXPECT_EQ(text(JSON::stringify(safe)), c.json);
		const Variant back = JSON::to_native(JSON::parse_string(JSON::stringify(safe, "", true, true)));
		EXPECT_EQ(back.get_type(), c.value.get_type());
		EXPECT_TRUE(back == c.value);
	}

	// Small magnitudes lose digits in the text form; -0.0 comes back positive.
	EXPECT_EQ(double(JSON::to_native(JSON::from_native(1e-15))), 0.0);
	EXPECT_FALSE(std::signbit(double(JSON::to_native(JSON::from_native(-0.0)))));
	EXPECT_TRUE(std::isnan(double(JSON::to_native("f:nan"))));
	EXPECT_EQ(double(JSON::to_native("f:1e3")), 1000.0);
	EXPECT_EQ(JSON::to_native(JSON::from_native(RID::from_uint64(9))).operator ::RID(), ::RID());
}

TEST_F(JSONTest, ToNativeRefusals) {
	struct Case {
		const char *name;
		Variant input;
		const char *report;
	};
	Dictionary int_tag;
	int_tag["type"] = "int";
	Dictionary bool_tag;
	bool_tag["type"] = "bool";
	Dictionary no_tag;
	no_tag["x"] = 1;
	Dictionary short_vector;
	short_vector["type"] = "Vector3";
	Array two;
	two.push_back(1.0);
	two.push_back(2.0);
	short_vector["args"] = two;
	Dictionary packed3;
	packed3["type"] = "PackedVector3Array";
	Array four = two.duplicate();
	four.push_back(3.0);
	four.push_back(4.0);
	packed3["args"] = four;
	Dictionary unknown;
	unknown["type"] = "NoSuchThing";
	unknown["props"] = Array();
	Array bare;
	bare.push_back(1.0);

	const Case cases[] = {
		{ "bare float", 1.0, "Variant type \"float\" is not JSON-compliant." },
		{ "bare int", 1, "Variant type \"int\" is not JSON-compliant." },
		{ "unknown prefix", "x:1", "Invalid string, the type prefix is not recognized." },
		{ "int tag", int_tag, "Unexpected \"type\": Variant type \"int\" must be represented as a string." },
		{ "bool tag", bool_tag, "Unexpected \"type\": Variant type \"bool\" is JSON-compliant." },
		{ "no tag", no_tag, "Condition \"!dict.has(\"type\")\" is true. Returning: Variant()" },
		{ "short vector", short_vector, "Condition \"args.size() != (3)\" is true. Returning: Variant()" },
		{ "packed multiple", packed3, "Condition \"args.size() % (3) != 0\" is true. Returning: Variant()" },
		{ "unknown class", unknown, "Invalid type \"NoSuchThing\"." },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.name);
		ErrorCapture capture;
		EXPECT_EQ(JSON::to_native(c.input).get_type(), Variant::NIL);
		EXPECT_TRUE(capture.contains(c.report));
	}

	// A refused element becomes nil in its place; the rest is converted.
	ErrorCapture capture;
	bare.push_back("i:2");
	const Array back = JSON::to_native(bare);
	ASSERT_EQ(back.size(), 2);
	EXPECT_EQ(back[0].get_type(), Variant::NIL);
	EXPECT_EQ(int64_t(back[1]), 2);
}

TEST_F(JSONTest, NativeDepthLimitKeepsTheOuterLevels) {
	Variant deep = 1;
	for (int i = 0; i < 1027; i++) {
		Array a;
		a.push_back(deep);
		deep = a;
	}
	ErrorCapture capture;
	const Variant safe = JSON::from_native(deep);
	Variant walk = safe;
	int depth = 0;
	while (walk.get_type() == Variant::ARRAY && Array(walk).size() == 1) {
		walk = Array(walk)[0];
		depth++;
	}
	// The array at depth 1025 comes back without its element.
	EXPECT_EQ(depth, 1025);
	EXPECT_EQ(Array(walk).size(), 0);
	EXPECT_EQ(capture.count(), 1u);
}

} // namespace

namespace {

TEST_F(JSONTest, ObjectsTravelOnlyWhenAllowed) {
	Ref<IOTestThing> thing;
	thing.instantiate();
	thing->value = 7;
	thing->label = "x";
	{
		ErrorCapture capture;
		EXPECT_EQ(JSON::from_native(Variant(thing)).get_type(), Variant::NIL);
		EXPECT_TRUE(capture.contains("Condition \"!p_full_objects\" is true. Returning: Variant()"));
	}
	const Variant safe = JSON::from_native(Variant(thing), true);
	EXPECT_EQ(text(JSON::stringify(safe)), "{\"props\":[\"value\",\"i:7\",\"label\",\"s:x\",\"script\",null],\"type\":\"IOTestThing\"}");

	{
		ErrorCapture capture;
		EXPECT_EQ(JSON::to_native(safe).get_type(), Variant::NIL);
		EXPECT_TRUE(capture.contains("Condition \"!p_allow_objects\" is true. Returning: Variant()"));
	}
	const Variant back = JSON::to_native(safe, true);
	IOTestThing *copy = dynamic_cast<IOTestThing *>(back.get_validated_object());
	ASSERT_NE(copy, nullptr);
	EXPECT_EQ(copy->value, 7);
	EXPECT_EQ(copy->label, String("x"));
}

TEST_F(JSONTest, ScriptInterfaceThroughTheRegistry) {
	Ref<JSON> json;
	json.instantiate();
	const Variant text_arg = String("[1, 2]");
	const Variant *args[1] = { &text_arg };
	Callable::CallError ce;
	const Variant err = json->callp("parse", args, 1, ce);
	ASSERT_EQ(ce.error, Callable::CallError::CALL_OK);
	EXPECT_EQ(int64_t(err), int64_t(OK));
	EXPECT_EQ(Array(json->get("data")).size(), 2);
}

} // namespace
