#include "core/object/method_info.h"
#include "core/object/ref_counted.h"
#include "core/string/print_string.h"
#include "core/templates/list.h"
#include "core/variant/array.h"
#include "core/variant/variant.h"
#include "core/variant/variant_utility_table.h"
#include "test_support/error_capture.h"
#include "variant_test_env.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <initializer_list>
#include <string>
#include <thread>
#include <vector>

namespace {

// Calls a utility function by name; the outcome goes to r_error when given.
Variant ucall(const char *p_name, std::initializer_list<Variant> p_args = {}, Callable::CallError *r_error = nullptr) {
	std::vector<Variant> args(p_args);
	std::vector<const Variant *> ptrs;
	for (const Variant &a : args) {
		ptrs.push_back(&a);
	}
	Variant ret;
	Callable::CallError ce;
	Variant::call_utility_function(p_name, &ret, ptrs.data(), int(ptrs.size()), ce);
	if (r_error) {
		*r_error = ce;
	} else {
		EXPECT_EQ(ce.error, Callable::CallError::CALL_OK) << p_name;
	}
	return ret;
}

std::string text(const String &p_s) {
	return p_s.utf8().get_data();
}

TEST(UtilityTest, IndexOrderCountsAndCategories) {
	EXPECT_EQ(Variant::get_utility_function_count(), 114);
	List<StringName> names;
	names.push_back("already_here");
	Variant::get_utility_function_list(&names);
	ASSERT_EQ(names.size(), 115);
	std::vector<std::string> list;
	for (const StringName &n : names) {
		list.push_back(text(n));
	}
	EXPECT_EQ(list[0], "already_here");
	EXPECT_EQ(list[1], "sin");
	EXPECT_EQ(list[4], "sinh");
	EXPECT_EQ(list[88], "typeof");
	EXPECT_EQ(list[112], "rid_allocate_id");
	EXPECT_EQ(list[114], "is_same");

	int counts[3] = {};
	for (size_t i = 1; i < list.size(); i++) {
		counts[Variant::get_utility_function_category(StringName(list[i].c_str()))]++;
	}
	EXPECT_EQ(counts[Variant::UTILITY_CATEGORY_MATH], 78);
	EXPECT_EQ(counts[Variant::UTILITY_CATEGORY_RANDOM], 8);
	EXPECT_EQ(counts[Variant::UTILITY_CATEGORY_GENERAL], 28);
	EXPECT_TRUE(Variant::has_utility_function("typeof"));
	EXPECT_FALSE(Variant::has_utility_function("_typeof"));
}

TEST(UtilityTest, SignatureHashesAndDescriptions) {
	struct Case {
		const char *name;
		uint32_t hash;
	};
	const Case cases[] = {
		{ "sin", 2140049587u },
		{ "posmod", 3133453818u },
		{ "max", 3896050336u },
		{ "print", 2648703342u },
		{ "randomize", 1691721052u },
	};
	for (const Case &c : cases) {
		EXPECT_EQ(Variant::get_utility_function_hash(c.name), c.hash) << c.name;
	}
	ErrorCapture capture;
	EXPECT_EQ(Variant::get_utility_function_hash("no_such_function"), 0u);
	EXPECT_TRUE(capture.contains("Parameter \"bfi\" is null."));

	const MethodInfo floor_info = Variant::get_utility_function_info("floor");
	EXPECT_EQ(floor_info.return_val.usage, 131078u);
	const MethodInfo print_info = Variant::get_utility_function_info("print");
	EXPECT_EQ(print_info.return_val.usage, 6u);
	EXPECT_TRUE(print_info.flags & METHOD_FLAG_VARARG);
	EXPECT_EQ(print_info.arguments.size(), 0);
	const MethodInfo sin_info = Variant::get_utility_function_info("sin");
	ASSERT_EQ(sin_info.arguments.size(), 1);
	EXPECT_EQ(text(sin_info.arguments[0].name), "angle_rad");

	EXPECT_EQ(Variant::get_utility_function_argument_count("max"), 2);
	EXPECT_EQ(Variant::get_utility_function_argument_count("str"), 1);
	EXPECT_EQ(Variant::get_utility_function_argument_type("snappedi", 0), Variant::FLOAT);
	EXPECT_EQ(Variant::get_utility_function_argument_type("snappedi", 1), Variant::INT);
	EXPECT_EQ(Variant::get_utility_function_argument_type("snappedi", 5), Variant::NIL);
	EXPECT_EQ(Variant::get_utility_function_argument_type("snappedi", -1), Variant::NIL);
	EXPECT_EQ(Variant::get_utility_function_return_type("snappedi"), Variant::INT);
	EXPECT_EQ(Variant::get_utility_function_argument_type("type_convert", 1), Variant::INT);
	EXPECT_EQ(Variant::get_utility_function_argument_type("str_to_var", 0), Variant::STRING);
	EXPECT_EQ(Variant::get_utility_function_return_type("instance_from_id"), Variant::OBJECT);
	EXPECT_FALSE(Variant::has_utility_function_return_value("seed"));

	capture.clear();
	EXPECT_TRUE(Variant::get_utility_function_argument_name("max", 0).is_empty());
	EXPECT_TRUE(capture.contains("Index p_arg = 0 is out of bounds"));
}

// Both refusals leave the table as it was, so the index stays intact for the
// other tests.
TEST(UtilityTest, RegistrationRefusesDuplicatesAndMismatchedNames) {
	const int before = Variant::get_utility_function_count();
	UtilityFunctionInfo info;
	info.argcount = 3;
	Vector<String> two;
	two.push_back("a");
	two.push_back("b");
	ErrorCapture capture;
	register_utility_function("review_probe", two, info);
	ASSERT_EQ(capture.count(), 1u);
	EXPECT_EQ(capture.last().function, "register_utility_function");
	EXPECT_EQ(capture.last().error, "Condition \"argnames.size() != bfi.argcount\" is true.");
	EXPECT_EQ(capture.last().message, "Wrong number of arguments binding utility function: 'review_probe'.");
	EXPECT_FALSE(Variant::has_utility_function("review_probe"));

	capture.clear();
	info.argcount = 0;
	register_utility_function("_sin", Vector<String>(), info);
	ASSERT_EQ(capture.count(), 1u);
	EXPECT_EQ(capture.last().error, "Condition \"utility_function_table.has(sname)\" is true.");
	EXPECT_EQ(Variant::get_utility_function_argument_count("sin"), 1);
	EXPECT_EQ(Variant::get_utility_function_count(), before);
}

TEST(UtilityTest, DispatchErrorsLeaveTheResult) {
	Callable::CallError ce;
	ce.argument = 77;
	Variant ret = 9;
	const Variant one = 1.0;
	const Variant *args[2] = { &one, &one };
	Variant::call_utility_function("sin", &ret, args, 0, ce);
	EXPECT_EQ(ce.error, Callable::CallError::CALL_TOO_FEW_ARGUMENTS);
	EXPECT_EQ(ce.expected, 1);
	EXPECT_EQ(ce.argument, 77);
	EXPECT_EQ(int64_t(ret), 9);
	Variant::call_utility_function("sin", &ret, args, 2, ce);
	EXPECT_EQ(ce.error, Callable::CallError::CALL_TOO_MANY_ARGUMENTS);
	Variant::call_utility_function("nope", &ret, args, 1, ce);
	EXPECT_EQ(ce.error, Callable::CallError::CALL_METHOD_NOT_FOUND);
	EXPECT_EQ(ce.argument, 0);
	EXPECT_EQ(ce.expected, 0);
	EXPECT_EQ(int64_t(ret), 9);
}

struct FloatCase {
	const char *name;
	std::vector<double> args;
	double expected;
};

TEST(UtilityTest, ScalarAndInterpolationExamples) {
	const double pi = 3.141592653589793;
	const FloatCase cases[] = {
		{ "asin", { 2.0 }, 1.5707963267948966 },
		{ "asin", { -2.0 }, -1.5707963267948966 },
		{ "acos", { 1.5 }, 0.0 },
		{ "acos", { -1.5 }, pi },
		{ "acosh", { 0.5 }, 0.0 },
		{ "atanh", { 1.0 }, INFINITY },
		{ "atanh", { -3.0 }, -INFINITY },
		{ "log", { 0.0 }, -INFINITY },
		{ "fmod", { -7.0, 3.0 }, -1.0 },
		{ "fposmod", { -7.0, 3.0 }, 2.0 },
		{ "fposmod", { 7.0, -3.0 }, -2.0 },
		{ "roundf", { 0.5 }, 1.0 },
		{ "signf", { -0.0 }, 0.0 },
		{ "signf", { NAN }, 0.0 },
		{ "snappedf", { 7.0, 0.0 }, 7.0 },
		{ "snappedf", { 7.5, 5.0 }, 10.0 },
		{ "snappedf", { -2.5, 1.0 }, -2.0 },
		{ "ease", { 0.5, 2.0 }, 0.25 },
		{ "ease", { 0.5, 0.5 }, 0.75 },
		{ "ease", { 0.25, -2.0 }, 0.125 },
		{ "ease", { 0.75, -2.0 }, 0.875 },
		{ "ease", { 3.0, 0.0 }, 0.0 },
		{ "lerpf", { 0, 10, 1.5 }, 15.0 },
		{ "cubic_interpolate", { 0, 1, 0, 1, 0.5 }, 0.5 },
		{ "cubic_interpolate", { 0, 1, 0, 0, 0.5 }, 0.5625 },
		{ "cubic_interpolate_in_time", { 0, 1, 0, 0, 0.5, 1, -1, 2 }, 0.5625 },
		{ "cubic_interpolate_in_time", { 0, 1, 4, 6, 0.3, 0, 0, 0 }, 5.0 },
		{ "bezier_interpolate", { 0, 1, 2, 3, 0.5 }, 1.5 },
		{ "bezier_derivative", { 0, 1, 2, 3, 0.5 }, 3.0 },
		{ "angle_difference", { 0, pi }, -pi },
		{ "angle_difference", { 0, -pi }, pi },
		{ "angle_difference", { 0, 2 * pi }, 0.0 },
		{ "lerp_angle", { 0, 3 * pi / 2, 0.5 }, -0.7853981633974483 },
		{ "inverse_lerp", { 10, 20, 15 }, 0.5 },
		{ "inverse_lerp", { 5, 5, 6 }, INFINITY },
		{ "remap", { 5, 0, 10, 100, 200 }, 150.0 },
		{ "smoothstep", { 0, 1, 0.25 }, 0.15625 },
		{ "smoothstep", { 1, 0, 0.5 }, 0.5 },
		{ "smoothstep", { 0, 0, 0.1 }, 1.0 },
		{ "smoothstep", { 1.000001, 1, 1.0000005 }, 0.0 },
		{ "move_toward", { 0, 10, -3 }, -3.0 },
		{ "move_toward", { 5, 5, -1 }, 5.0 },
		{ "rotate_toward", { 0, pi, 0.1 }, -0.1 },
		{ "rotate_toward", { 0, 1, 5 }, 1.0 },
		{ "rotate_toward", { 0, 1, -10 }, -2.141592653589793 },
		{ "deg_to_rad", { 180 }, pi },
		{ "linear_to_db", { 2 }, 6.020599913279624 },
		{ "db_to_linear", { -6 }, 0.5011872336272722 },
		{ "wrapf", { -0.5, 0, 2 }, 1.5 },
		{ "wrapf", { 1.999999, 0, 2 }, 0.0 },
		{ "wrapf", { 0.5, 1, 1.000001 }, 1.0 },
		{ "maxf", { NAN, 1 }, 1.0 },
		{ "minf", { NAN, 1 }, 1.0 },
		{ "pingpong", { 3, 2 }, 1.0 },
		{ "pingpong", { -1, 2 }, 1.0 },
		{ "pingpong", { 5, 0 }, 0.0 },
	};
	for (const FloatCase &c : cases) {
		std::vector<Variant> values(c.args.begin(), c.args.end());
		std::vector<const Variant *> ptrs;
		for (const Variant &v : values) {
			ptrs.push_back(&v);
		}
		Variant ret;
		Callable::CallError ce;
		Variant::call_utility_function(c.name, &ret, ptrs.data(), int(ptrs.size()), ce);
		ASSERT_EQ(ce.error, Callable::CallError::CALL_OK) << c.name;
		ASSERT_EQ(ret.get_type(), Variant::FLOAT) << c.name;
		const double got = ret;
		if (std::isinf(c.expected)) {
			EXPECT_EQ(got, c.expected) << c.name;
		} else {
			EXPECT_NEAR(got, c.expected, 1e-12) << c.name << " " << c.args[0];
		}
		EXPECT_FALSE(std::signbit(got) && c.expected == 0.0 && !std::signbit(c.expected)) << c.name << " gave -0.0";
	}
	EXPECT_TRUE(std::isnan(double(ucall("sqrt", { -4.0 }))));
	EXPECT_TRUE(std::isnan(double(ucall("fmod", { 5.0, 0.0 }))));
	EXPECT_TRUE(std::isnan(double(ucall("asin", { NAN }))));
	EXPECT_TRUE(std::isnan(double(ucall("maxf", { 1, NAN }))));
	EXPECT_FALSE(std::signbit(double(ucall("fposmod", { -6.0, 3.0 }))));
}

struct IntCase {
	const char *name;
	std::vector<Variant> args;
	int64_t expected;
};

TEST(UtilityTest, IntegerResultsAndFaultsThatTrappedBefore) {
	const IntCase cases[] = {
		{ "posmod", { -7, 3 }, 2 },
		{ "posmod", { 7, -3 }, -2 },
		{ "posmod", { INT64_MIN, -1 }, 0 },
		{ "floori", { -2.5 }, -3 },
		{ "ceili", { -2.5 }, -2 },
		{ "roundi", { -2.5 }, -3 },
		{ "floori", { NAN }, INT64_MIN },
		{ "ceili", { 1e300 }, INT64_MIN },
		{ "roundi", { -INFINITY }, INT64_MIN },
		{ "snappedi", { 7.5, 5 }, 10 },
		{ "snappedi", { 7.4, 5 }, 5 },
		{ "snappedi", { NAN, 1 }, INT64_MIN },
		{ "absi", { INT64_MIN }, INT64_MIN },
		{ "signi", { -5 }, -1 },
		{ "step_decimals", { 0.001 }, 3 },
		{ "step_decimals", { 0.12345 }, 1 },
		{ "step_decimals", { 3000000000.5 }, 0 },
		{ "step_decimals", { NAN }, 0 },
		{ "step_decimals", { INFINITY }, 0 },
		{ "wrapi", { -1, 0, 3 }, 2 },
		{ "wrapi", { 3, 0, 3 }, 0 },
		{ "wrapi", { 5, 3, 3 }, 3 },
		{ "wrapi", { 7, 5, 0 }, 2 },
		{ "wrapi", { INT64_MIN, 0, -1 }, 0 },
		{ "wrapi", { int64_t(4294967298LL), 0, 10 }, 8 },
		{ "clampi", { 5, 10, 0 }, 10 },
		{ "clampi", { 15, 10, 0 }, 0 },
		{ "nearest_po2", { 0 }, 0 },
		{ "nearest_po2", { 5 }, 8 },
		{ "nearest_po2", { -5 }, 0 },
		{ "nearest_po2", { (int64_t(1) << 62) + 1 }, INT64_MIN },
		{ "error_string", { 0 }, -1 },
		{ "typeof", { 1.5 }, Variant::FLOAT },
		{ "typeof", { Variant() }, Variant::NIL },
	};
	for (const IntCase &c : cases) {
		std::vector<const Variant *> ptrs;
		for (const Variant &v : c.args) {
			ptrs.push_back(&v);
		}
		Variant ret;
		Callable::CallError ce;
		Variant::call_utility_function(c.name, &ret, ptrs.data(), int(ptrs.size()), ce);
		ASSERT_EQ(ce.error, Callable::CallError::CALL_OK) << c.name;
		if (c.expected == -1 && ret.get_type() == Variant::STRING) {
			EXPECT_EQ(text(ret), "OK");
			continue;
		}
		ASSERT_EQ(ret.get_type(), Variant::INT) << c.name;
		EXPECT_EQ(int64_t(ret), c.expected) << c.name;
	}

	ErrorCapture capture;
	EXPECT_EQ(int64_t(ucall("posmod", { 5, 0 })), 0);
	ASSERT_EQ(capture.count(), 1u);
	EXPECT_EQ(capture.last().message, "Division by zero in posmod is undefined. Returning 0 as fallback.");
}

TEST(UtilityTest, VariantTypedFunctionsFollowTheirArguments) {
	EXPECT_TRUE(ucall("round", { Vector3(0.5, -0.5, 1.49) }) == Variant(Vector3(1, -1, 1)));
	EXPECT_TRUE(ucall("abs", { Vector4i(-1, 2, INT32_MIN, 0) }) == Variant(Vector4i(1, 2, INT32_MIN, 0)));
	EXPECT_TRUE(ucall("floor", { Vector2i(3, -4) }) == Variant(Vector2i(3, -4)));
	EXPECT_EQ(ucall("snapped", { 2.7, 1 }).get_type(), Variant::INT);
	EXPECT_EQ(int64_t(ucall("snapped", { 2.7, 1 })), 3);
	EXPECT_EQ(double(ucall("snapped", { 5, 2.0 })), 6.0);
	EXPECT_EQ(int64_t(ucall("snapped", { int64_t(9007199254740993LL), 1 })), 9007199254740992LL);
	EXPECT_TRUE(ucall("snapped", { Vector2(1.3, 2.6), Vector2(0.5, 1.0) }) == Variant(Vector2(1.5, 3.0)));
	EXPECT_TRUE(ucall("snapped", { Vector2i(2147483647, 0), Vector2i(2, 1) }) == Variant(Vector2i(INT32_MIN, 0)));
	EXPECT_EQ(ucall("lerp", { 1, 3, 0.5 }).get_type(), Variant::FLOAT);
	EXPECT_EQ(double(ucall("lerp", { 1, 3, 0.5 })), 2.0);
	EXPECT_TRUE(ucall("lerp", { Vector2(0, 0), Vector2(10, 20), 0.25 }) == Variant(Vector2(2.5, 5)));
	EXPECT_EQ(int64_t(ucall("wrap", { 5, 0, 3 })), 2);
	EXPECT_EQ(double(ucall("wrap", { 5, 0, 3.0 })), 2.0);
	EXPECT_EQ(int64_t(ucall("wrap", { int64_t(4294967298LL), 0, 10 })), 2);
	EXPECT_EQ(ucall("max", { 2, 2.0 }).get_type(), Variant::INT);
	EXPECT_EQ(double(ucall("max", { 1, 2.5, 2 })), 2.5);
	EXPECT_EQ(ucall("min", { 3, 1.0, 1 }).get_type(), Variant::FLOAT);
	EXPECT_EQ(double(ucall("clamp", { 5, 0, 3.5 })), 3.5);
	EXPECT_EQ(ucall("clamp", { -1.5, 0, 3 }).get_type(), Variant::INT);
	EXPECT_EQ(int64_t(ucall("clamp", { 5, 10, 0 })), 0);
	EXPECT_EQ(double(ucall("floorf", { true })), 1.0);
	EXPECT_EQ(double(ucall("floorf", { String("2.7") })), 2.0);
}

struct RefusalCase {
	const char *name;
	std::vector<Variant> args;
	Callable::CallError::Error error;
	int argument;
	int expected;
	Variant::Type result_type;
};

TEST(UtilityTest, RefusedArgumentsAsEachFunctionReportsThem) {
	const RefusalCase cases[] = {
		{ "floor", { true }, Callable::CallError::CALL_INVALID_ARGUMENT, 0, Variant::NIL, Variant::STRING },
		{ "floor", { String("1.5") }, Callable::CallError::CALL_INVALID_ARGUMENT, 0, Variant::NIL, Variant::STRING },
		{ "snapped", { Vector2(1, 2), 1 }, Callable::CallError::CALL_INVALID_ARGUMENT, 1, Variant::VECTOR2, Variant::NIL },
		{ "snapped", { 1.0, String("a") }, Callable::CallError::CALL_INVALID_ARGUMENT, 1, Variant::NIL, Variant::STRING },
		{ "snapped", { String("a"), 1 }, Callable::CallError::CALL_INVALID_ARGUMENT, 0, Variant::NIL, Variant::STRING },
		{ "lerp", { 1, 3.0, 0.5 }, Callable::CallError::CALL_INVALID_ARGUMENT, 1, Variant::INT, Variant::NIL },
		{ "lerp", { String("a"), 1, 0.5 }, Callable::CallError::CALL_INVALID_ARGUMENT, 0, Variant::NIL, Variant::STRING },
		{ "lerp", { Vector2i(), Vector2i(), 0.5 }, Callable::CallError::CALL_INVALID_ARGUMENT, 0, Variant::NIL, Variant::STRING },
		{ "wrap", { String("a"), 0, 1 }, Callable::CallError::CALL_INVALID_ARGUMENT, 0, Variant::FLOAT, Variant::NIL },
		{ "wrap", { 1, String("a"), 1 }, Callable::CallError::CALL_INVALID_ARGUMENT, 1, Variant::INT, Variant::NIL },
		{ "max", { 7 }, Callable::CallError::CALL_TOO_FEW_ARGUMENTS, -5, 2, Variant::NIL },
		{ "max", { 1, String("a") }, Callable::CallError::CALL_INVALID_ARGUMENT, 1, Variant::FLOAT, Variant::NIL },
		{ "weakref", { 5 }, Callable::CallError::CALL_INVALID_ARGUMENT, 0, Variant::OBJECT, Variant::NIL },
		{ "str", {}, Callable::CallError::CALL_TOO_FEW_ARGUMENTS, -5, 1, Variant::STRING },
	};
	for (const RefusalCase &c : cases) {
		std::vector<const Variant *> ptrs;
		for (const Variant &v : c.args) {
			ptrs.push_back(&v);
		}
		Variant ret;
		Callable::CallError ce;
		ce.argument = -5;
		Variant::call_utility_function(c.name, &ret, ptrs.data(), int(ptrs.size()), ce);
		EXPECT_EQ(ce.error, c.error) << c.name;
		EXPECT_EQ(ce.argument, c.argument) << c.name;
		EXPECT_EQ(ce.expected, c.expected) << c.name;
		EXPECT_EQ(ret.get_type(), c.result_type) << c.name;
	}
	Callable::CallError ce;
	EXPECT_EQ(text(ucall("floor", { true }, &ce)), "Argument \"x\" must be \"int\", \"float\", \"Vector2\", \"Vector2i\", \"Vector3\", \"Vector3i\", \"Vector4\", or \"Vector4i\".");
}

TEST(UtilityTest, ThreeFormsAgree) {
	// Validated and pointer forms compute what the call form does.
	Variant::ValidatedUtilityFunction v_posmod = Variant::get_validated_utility_function("posmod");
	Variant::PTRUtilityFunction p_posmod = Variant::get_ptr_utility_function("posmod");
	ASSERT_TRUE(v_posmod && p_posmod);
	const Variant a = -7;
	const Variant b = 3;
	const Variant *args[2] = { &a, &b };
	Variant ret;
	v_posmod(&ret, args, 2);
	EXPECT_EQ(int64_t(ret), 2);
	int64_t ia = -7;
	int64_t ib = 3;
	const void *pargs[2] = { &ia, &ib };
	int64_t out = 0;
	p_posmod(&out, pargs, 2);
	EXPECT_EQ(out, 2);

	// bool results are one byte in the pointer form.
	uint8_t flag[2] = { 7, 7 };
	double x = NAN;
	const void *nan_args[1] = { &x };
	Variant::get_ptr_utility_function("is_nan")(flag, nan_args, 1);
	EXPECT_EQ(flag[0], 1);
	EXPECT_EQ(flag[1], 7);

	// A vararg function in the pointer form takes Variants.
	const Variant m1 = 4;
	const Variant m2 = 9;
	const void *margs[2] = { &m1, &m2 };
	Variant mret;
	Variant::get_ptr_utility_function("max")(&mret, margs, 2);
	EXPECT_EQ(int64_t(mret), 9);

	// A refused argument gives the same result in the validated form.
	const Variant t = true;
	const Variant *fargs[1] = { &t };
	Variant::get_validated_utility_function("floor")(&ret, fargs, 1);
	EXPECT_EQ(ret.get_type(), Variant::STRING);
}

TEST(UtilityTest, SeededSequencesAndRandomForms) {
	ucall("seed", { 42 });
	EXPECT_EQ(int64_t(ucall("randi")), 492690617);
	EXPECT_EQ(int64_t(ucall("randi")), 1919685028);
	EXPECT_EQ(int64_t(ucall("randi")), 3561993920LL);

	const PackedInt64Array pair = ucall("rand_from_seed", { 42 });
	ASSERT_EQ(pair.size(), 2);
	EXPECT_EQ(pair[0], 492690617);
	EXPECT_EQ(pair[1], 42);

	ucall("seed", { 7 });
	const int64_t first = ucall("randi");
	ucall("seed", { 7 });
	EXPECT_EQ(int64_t(ucall("randi_range", { 5, 5 })), 5); // takes no step
	EXPECT_EQ(int64_t(ucall("randi")), first);
	for (int i = 0; i < 100; i++) {
		const int64_t r = ucall("randi_range", { 10, 1 });
		EXPECT_TRUE(r >= 1 && r <= 10);
		const int64_t small = ucall("randi_range", { 0, int64_t(4294967297LL) });
		EXPECT_TRUE(small == 0 || small == 1);
		const double f = ucall("randf_range", { 3.0, 1.0 });
		EXPECT_TRUE(f >= 1.0 && f <= 3.0);
	}
	EXPECT_EQ(double(ucall("randfn", { 2.5, 0.0 })), 2.5);
}

TEST(UtilityTest, SharedGeneratorSurvivesConcurrentScripts) {
	// Two threads draw at once; with the generator serialised, the values
	// drawn are exactly the sequence one thread would have drawn.
	ucall("seed", { 1234 });
	std::vector<int64_t> expected;
	for (int i = 0; i < 2000; i++) {
		expected.push_back(ucall("randi"));
	}
	ucall("seed", { 1234 });
	std::vector<int64_t> got[2];
	std::atomic<int> ready{ 0 };
	auto draw = [&](int p_index) {
		ready++;
		while (ready.load() < 2) {
		}
		for (int i = 0; i < 1000; i++) {
			Variant ret;
			Callable::CallError ce;
			Variant::call_utility_function("randi", &ret, nullptr, 0, ce);
			got[p_index].push_back(int64_t(ret));
		}
	};
	std::thread t1(draw, 0);
	std::thread t2(draw, 1);
	t1.join();
	t2.join();
	std::vector<int64_t> all = got[0];
	all.insert(all.end(), got[1].begin(), got[1].end());
	std::sort(all.begin(), all.end());
	std::sort(expected.begin(), expected.end());
	EXPECT_EQ(all, expected);
}

TEST(UtilityTest, TypeConversionAndIdentity) {
	EXPECT_EQ(int64_t(ucall("type_convert", { String("42"), Variant::INT })), 42);
	EXPECT_EQ(ucall("type_convert", { 0, Variant::BOOL }).get_type(), Variant::BOOL);
	EXPECT_EQ(ucall("type_convert", { 5, 0 }).get_type(), Variant::NIL);
	EXPECT_EQ(ucall("type_convert", { 5, Variant::OBJECT }).get_type(), Variant::OBJECT);
	EXPECT_EQ(ucall("type_convert", { 5, -1 }).get_type(), Variant::INT);
	EXPECT_EQ(ucall("type_convert", { 5, 40 }).get_type(), Variant::INT);
	EXPECT_EQ(text(ucall("type_convert", { 1.5, Variant::STRING })), "1.5");
	{
		ErrorCapture capture;
		EXPECT_EQ(int64_t(ucall("type_convert", { 5, 39 })), 5);
		EXPECT_TRUE(capture.contains("Invalid type argument to type_convert(), use the TYPE_* constants. Returning the unconverted Variant."));
	}
	EXPECT_EQ(text(ucall("error_string", { 48 })), "Printer on fire");
	EXPECT_EQ(text(ucall("error_string", { 49 })), "(invalid error code)");
	EXPECT_EQ(text(ucall("error_string", { int64_t(4294967296LL) })), "OK");
	EXPECT_EQ(text(ucall("type_string", { 38 })), "PackedVector4Array");
	{
		ErrorCapture capture;
		EXPECT_EQ(text(ucall("type_string", { 39 })), "<invalid type>");
		EXPECT_TRUE(capture.contains("Invalid type argument to type_string(), use the TYPE_* constants."));
	}
	Array one_a;
	one_a.push_back(1);
	one_a.push_back("a");
	EXPECT_EQ(text(ucall("str", { 1, String("a") })), "1a");
	EXPECT_TRUE(ucall("str_to_var", { String("") }).get_type() == Variant::NIL);
	EXPECT_TRUE(ucall("str_to_var", { String("[1, 2") }).get_type() == Variant::NIL);
	EXPECT_TRUE(ucall("str_to_var", { ucall("var_to_str", { one_a }) }) == Variant(one_a));
	EXPECT_TRUE(ucall("bytes_to_var", { ucall("var_to_bytes", { one_a }) }) == Variant(one_a));
	{
		ErrorCapture capture;
		EXPECT_EQ(ucall("bytes_to_var", { PackedByteArray() }).get_type(), Variant::NIL);
		EXPECT_TRUE(capture.contains("Condition \"len < 4\" is true. Returning: ERR_INVALID_DATA"));
	}
	EXPECT_GE(int64_t(ucall("hash", { String("x") })), 0);

	Array copy = one_a;
	EXPECT_TRUE(bool(ucall("is_same", { one_a, copy })));
	EXPECT_FALSE(bool(ucall("is_same", { one_a, one_a.duplicate() })));
	EXPECT_FALSE(bool(ucall("is_same", { 1, 1.0 })));
	EXPECT_TRUE(bool(ucall("is_same", { NAN, NAN })));

	const int64_t r1 = ucall("rid_allocate_id");
	const int64_t r2 = ucall("rid_allocate_id");
	EXPECT_GT(r2, r1);
	EXPECT_EQ(ucall("rid_from_int64", { 77 }).operator ::RID().get_id(), 77u);
}

// Codes, types and random bounds keep the low 32 bits of the 64-bit int the
// argument converts to, also when it arrives as a float or by pointer.
TEST(UtilityTest, ThirtyTwoBitArgumentsKeepTheLowHalfOfTheirInt) {
	EXPECT_EQ(text(ucall("error_string", { 4294967296.0 })), "OK");
	EXPECT_EQ(text(ucall("type_string", { 4294967300.0 })), "String");
	EXPECT_EQ(ucall("type_convert", { String("7"), 4294967298.0 }).get_type(), Variant::INT);
	for (int i = 0; i < 50; i++) {
		const int64_t r = ucall("randi_range", { 0.0, 4294967297.0 });
		EXPECT_TRUE(r == 0 || r == 1) << r;
	}
	const int64_t code = int64_t(4294967296LL) + 48;
	const void *args[1] = { &code };
	String out;
	Variant::get_ptr_utility_function("error_string")(&out, args, 1);
	EXPECT_EQ(text(out), "Printer on fire");
}

TEST(UtilityTest, ObjectsByIdentity) {
	Object *obj = memnew(Object);
	const int64_t id = int64_t(uint64_t(obj->get_instance_id()));
	const Variant held = obj;
	EXPECT_TRUE(bool(ucall("is_instance_valid", { held })));
	EXPECT_TRUE(bool(ucall("is_instance_id_valid", { id })));
	EXPECT_EQ(ucall("instance_from_id", { id }).get_validated_object(), obj);

	const Variant weak = ucall("weakref", { held });
	WeakRef *wr = dynamic_cast<WeakRef *>(weak.get_validated_object());
	ASSERT_NE(wr, nullptr);
	EXPECT_EQ(wr->get_ref().get_validated_object(), obj);

	memdelete(obj);
	EXPECT_FALSE(bool(ucall("is_instance_valid", { held })));
	EXPECT_FALSE(bool(ucall("is_instance_id_valid", { id })));
	EXPECT_EQ(wr->get_ref().get_type(), Variant::NIL);
	EXPECT_EQ(int64_t(ucall("typeof", { held })), Variant::OBJECT);
	EXPECT_FALSE(bool(ucall("is_instance_valid", { 5 })));
	EXPECT_FALSE(bool(ucall("is_instance_id_valid", { 0 })));

	Ref<RefCounted> counted;
	counted.instantiate();
	const Variant cweak = ucall("weakref", { Variant(counted) });
	WeakRef *cwr = dynamic_cast<WeakRef *>(cweak.get_validated_object());
	ASSERT_NE(cwr, nullptr);
	EXPECT_EQ(cwr->get_ref().get_validated_object(), counted.ptr());
	const Variant empty_weak = ucall("weakref", { Variant() });
	EXPECT_NE(dynamic_cast<WeakRef *>(empty_weak.get_validated_object()), nullptr);
}

struct PrintRecord {
	std::vector<std::string> lines;
	std::vector<bool> rich;
	std::vector<bool> error;
	static void handler(void *p_self, const String &p_string, bool p_error, bool p_rich) {
		PrintRecord *self = static_cast<PrintRecord *>(p_self);
		self->lines.push_back(p_string.utf8().get_data());
		self->error.push_back(p_error);
		self->rich.push_back(p_rich);
	}
};

TEST(UtilityTest, PrintingJoinsAndRoutes) {
	ErrorCapture capture; // also opens the printing layer to handlers
	PrintRecord record;
	PrintHandlerList handler;
	handler.printfunc = PrintRecord::handler;
	handler.userdata = &record;
	add_print_handler(&handler);
	ucall("print", { 1, 2 });
	ucall("prints", { 1, 2 });
	ucall("printt", { 1, 2 });
	ucall("print_rich", { String("[b]x[/b]") });
	ucall("printerr", { String("bad") });
	ucall("print_verbose", { String("quiet") });
	remove_print_handler(&handler);

	const std::vector<std::string> expected = { "12", "1 2", "1\t2", "[b]x[/b]", "bad" };
	EXPECT_EQ(record.lines, expected);
	EXPECT_TRUE(record.rich[3]);
	EXPECT_TRUE(record.error[4]);

	Callable::CallError ce;
	ucall("push_error", {}, &ce);
	EXPECT_EQ(ce.error, Callable::CallError::CALL_TOO_FEW_ARGUMENTS);
	EXPECT_EQ(ce.expected, 1);
	ASSERT_EQ(capture.count(), 1u);
	ucall("push_warning", { String("a"), String("b") });
	ASSERT_EQ(capture.count(), 2u);
	EXPECT_EQ(capture.last().function, "push_warning");
	EXPECT_EQ(capture.last().file, "core/variant/variant_utility");
	EXPECT_EQ(capture.last().error, "ab");
	EXPECT_EQ(capture.last().type, ERROR_TYPE_WARNING);
}

} // namespace
