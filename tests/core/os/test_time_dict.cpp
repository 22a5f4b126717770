#include "test_support/object_setup.h"
#include "core/object/class_db.h"
#include "core/os/time.h"
#include "core/variant/array.h"
#include "core/variant/variant.h"
#include "test_support/platform_os.h"

#include "test_support/error_capture.h"
#include "test_support/u8.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// The keys of a dictionary, in order, as plain text.
std::vector<std::string> keys_of(const Dictionary &p_dict) {
	std::vector<std::string> keys;
	const Array array = p_dict.keys();
	for (int i = 0; i < array.size(); i++) {
		keys.push_back(u8(String(array[i])));
	}
	return keys;
}

int64_t int_at(const Dictionary &p_dict, const char *p_key) {
	const Variant *value = p_dict.getptr(p_key);
	EXPECT_NE(value, nullptr) << p_key;
	if (value == nullptr) {
		return INT64_MIN;
	}
	EXPECT_EQ(value->get_type(), Variant::INT) << p_key;
	return int64_t(*value);
}

const std::vector<std::string> DATETIME_KEYS = { "year", "month", "day", "weekday", "hour", "minute", "second" };
const std::vector<std::string> DATE_KEYS = { "year", "month", "day", "weekday" };
const std::vector<std::string> TIME_KEYS = { "hour", "minute", "second" };

struct DictCase {
	int64_t unix_time;
	int64_t year;
	int month, day, weekday, hour, minute, second;
	const char *text;
};

// Leap days, century rules, the epoch, year 0, negative years and the last
// second of year 9999.
const DictCase dict_cases[] = {
	{ 0, 1970, 1, 1, 4, 0, 0, 0, "1970-01-01T00:00:00" },
	{ -1, 1969, 12, 31, 3, 23, 59, 59, "1969-12-31T23:59:59" },
	{ 951782400, 2000, 2, 29, 2, 0, 0, 0, "2000-02-29T00:00:00" },
	{ 1709164800, 2024, 2, 29, 4, 0, 0, 0, "2024-02-29T00:00:00" },
	{ 1714979289, 2024, 5, 6, 1, 7, 8, 9, "2024-05-06T07:08:09" },
	{ 4102444800, 2100, 1, 1, 5, 0, 0, 0, "2100-01-01T00:00:00" },
	{ 4107542400, 2100, 3, 1, 1, 0, 0, 0, "2100-03-01T00:00:00" },
	{ -62167219200, 0, 1, 1, 6, 0, 0, 0, "0000-01-01T00:00:00" },
	{ -62162121600, 0, 2, 29, 2, 0, 0, 0, "0000-02-29T00:00:00" },
	{ -62167219201, -1, 12, 31, 5, 23, 59, 59, "-001-12-31T23:59:59" },
	{ -62319888000, -5, 3, 1, 3, 0, 0, 0, "-005-03-01T00:00:00" },
	{ -62288352000, -4, 2, 29, 4, 0, 0, 0, "-004-02-29T00:00:00" },
	{ -74784902400, -400, 2, 29, 2, 0, 0, 0, "-400-02-29T00:00:00" },
	{ 253402300799, 9999, 12, 31, 5, 23, 59, 59, "9999-12-31T23:59:59" },
	{ 253402300800, 10000, 1, 1, 6, 0, 0, 0, "10000-01-01T00:00:00" },
};

TEST(TimeDict, UnixTimeToDictionaryAndBack) {
	Time time;
	for (const DictCase &c : dict_cases) {
		SCOPED_TRACE(c.text);
		const Dictionary dict = time.get_datetime_dict_from_unix_time(c.unix_time);
		EXPECT_EQ(keys_of(dict), DATETIME_KEYS);
		EXPECT_EQ(int_at(dict, "year"), c.year);
		EXPECT_EQ(int_at(dict, "month"), c.month);
		EXPECT_EQ(int_at(dict, "day"), c.day);
		EXPECT_EQ(int_at(dict, "weekday"), c.weekday);
		EXPECT_EQ(int_at(dict, "hour"), c.hour);
		EXPECT_EQ(int_at(dict, "minute"), c.minute);
		EXPECT_EQ(int_at(dict, "second"), c.second);

		ErrorCapture cap;
		EXPECT_EQ(time.get_unix_time_from_datetime_dict(dict), c.unix_time);
		EXPECT_EQ(u8(time.get_datetime_string_from_datetime_dict(dict, false)), c.text);
		// Text to dictionary and back to text.
		const Dictionary parsed = time.get_datetime_dict_from_datetime_string(c.text, true);
		EXPECT_EQ(parsed, dict);
		EXPECT_EQ(time.get_unix_time_from_datetime_dict(parsed), c.unix_time);
		EXPECT_TRUE(cap.empty());
	}
}

TEST(TimeDict, DateAndTimeHalves) {
	Time time;
	const Dictionary date = time.get_date_dict_from_unix_time(-62167219201);
	EXPECT_EQ(keys_of(date), DATE_KEYS);
	EXPECT_EQ(int_at(date, "year"), -1);
	EXPECT_EQ(int_at(date, "month"), 12);
	EXPECT_EQ(int_at(date, "day"), 31);
	EXPECT_EQ(int_at(date, "weekday"), 5);

	const Dictionary clock = time.get_time_dict_from_unix_time(-62167219201);
	EXPECT_EQ(keys_of(clock), TIME_KEYS);
	EXPECT_EQ(int_at(clock, "hour"), 23);
	EXPECT_EQ(int_at(clock, "minute"), 59);
	EXPECT_EQ(int_at(clock, "second"), 59);

	// A date dictionary alone reads as midnight of that day.
	EXPECT_EQ(time.get_unix_time_from_datetime_dict(date), -62167219200 - 86400);
	// A time dictionary alone reads as that time on the epoch's day.
	EXPECT_EQ(time.get_unix_time_from_datetime_dict(time.get_time_dict_from_unix_time(45045)), 45045);
}

TEST(TimeDict, MissingKeysTakeDefaultsAndOtherKeysAreIgnored) {
	Time time;
	ErrorCapture cap;
	EXPECT_EQ(time.get_unix_time_from_datetime_dict(Dictionary({ { "year", 2000 }, { "month", 2 }, { "day", 29 } })), 951782400);
	EXPECT_EQ(time.get_unix_time_from_datetime_dict(Dictionary({ { "year", 1970 } })), 0);
	// Only unknown keys: every field keeps its default.
	EXPECT_EQ(time.get_unix_time_from_datetime_dict(Dictionary({ { "weekday", 3 }, { "dst", true }, { "zone", "UTC" } })), 0);
	// A wrong weekday changes nothing.
	EXPECT_EQ(time.get_unix_time_from_datetime_dict(Dictionary({ { "year", 2024 }, { "month", 5 }, { "day", 6 }, { "weekday", 0 } })), 1714953600);
	// Values convert as integers: a float truncates, a text is parsed.
	EXPECT_EQ(time.get_unix_time_from_datetime_dict(Dictionary({ { "hour", 1.9 }, { "minute", "2" } })), 3720);
	EXPECT_EQ(u8(time.get_datetime_string_from_datetime_dict(Dictionary({ { "year", -5 }, { "month", 3 } }), true)), "-005-03-01 00:00:00");
	EXPECT_EQ(u8(time.get_datetime_string_from_datetime_dict(Dictionary({ { "second", 1 } }), false)), "1970-01-01T00:00:01");
	EXPECT_TRUE(cap.empty());
}

TEST(TimeDict, EmptyDictionaryIsRefused) {
	Time time;
	ErrorCapture cap;
	EXPECT_EQ(time.get_unix_time_from_datetime_dict(Dictionary()), 0);
	ASSERT_EQ(cap.count(), 1u);
	EXPECT_EQ(cap.last().function, "get_unix_time_from_datetime_dict");
	EXPECT_EQ(cap.last().file, "core/os/time.cpp");
	EXPECT_EQ(cap.last().error, "Condition \"p_datetime.is_empty()\" is true. Returning: 0");
	EXPECT_EQ(cap.last().message, "Invalid datetime Dictionary: Dictionary is empty");

	EXPECT_EQ(u8(time.get_datetime_string_from_datetime_dict(Dictionary(), true)), "");
	ASSERT_EQ(cap.count(), 2u);
	EXPECT_EQ(cap.last().function, "get_datetime_string_from_datetime_dict");
	EXPECT_EQ(cap.last().error, "Condition \"p_datetime.is_empty()\" is true. Returning: \"\"");
	EXPECT_EQ(cap.last().message, "Invalid datetime Dictionary: Dictionary is empty.");
}

struct BadDict {
	Dictionary dict;
	const char *condition;
	const char *message;
};

TEST(TimeDict, InvalidFieldsAreReportedInOrder) {
	const BadDict cases[] = {
		{ Dictionary({ { "month", 0 } }), "month == 0", "Invalid month value of: 0, months are 1-indexed and cannot be 0. See the Time.Month enum for valid values." },
		{ Dictionary({ { "month", -1 } }), "month < 0", "Invalid month value of: -1." },
		{ Dictionary({ { "month", 13 } }), "month > 12", "Invalid month value of: 13. See the Time.Month enum for valid values." },
		{ Dictionary({ { "hour", 24 } }), "hour > 23", "Invalid hour value of: 24." },
		{ Dictionary({ { "hour", -1 } }), "hour < 0", "Invalid hour value of: -1." },
		{ Dictionary({ { "minute", 60 } }), "minute > 59", "Invalid minute value of: 60." },
		{ Dictionary({ { "minute", -1 } }), "minute < 0", "Invalid minute value of: -1." },
		{ Dictionary({ { "second", 60 } }), "second > 59", "Invalid second value of: 60 (leap seconds are not supported)." },
		{ Dictionary({ { "second", -1 } }), "second < 0", "Invalid second value of: -1." },
		{ Dictionary({ { "day", 0 } }), "day == 0", "Invalid day value of: 0, days are 1-indexed and cannot be 0." },
		{ Dictionary({ { "day", -3 } }), "day < 0", "Invalid day value of: -3." },
		{ Dictionary({ { "year", 2024 }, { "month", 4 }, { "day", 31 } }), "day > days_in_this_month", "Invalid day value of: 31 which is larger than the maximum for this month, 30." },
		{ Dictionary({ { "year", 2023 }, { "month", 2 }, { "day", 29 } }), "day > days_in_this_month", "Invalid day value of: 29 which is larger than the maximum for this month, 28." },
		{ Dictionary({ { "year", 2100 }, { "month", 2 }, { "day", 29 } }), "day > days_in_this_month", "Invalid day value of: 29 which is larger than the maximum for this month, 28." },
		{ Dictionary({ { "year", -100 }, { "month", 2 }, { "day", 29 } }), "day > days_in_this_month", "Invalid day value of: 29 which is larger than the maximum for this month, 28." },
		{ Dictionary({ { "year", 2024 }, { "month", 2 }, { "day", 30 } }), "day > days_in_this_month", "Invalid day value of: 30 which is larger than the maximum for this month, 29." },
		// The first failing check in the fixed order is the one reported.
		{ Dictionary({ { "second", 99 }, { "hour", 99 }, { "month", 99 } }), "month > 12", "Invalid month value of: 99. See the Time.Month enum for valid values." },
		{ Dictionary({ { "day", 0 }, { "minute", 60 } }), "minute > 59", "Invalid minute value of: 60." },
		// Values beyond 32 bits are refused, not wrapped into range.
		{ Dictionary({ { "month", int64_t(4294967297) } }), "month > 12", "Invalid month value of: 4294967297. See the Time.Month enum for valid values." },
		{ Dictionary({ { "hour", int64_t(-4294967296) } }), "hour < 0", "Invalid hour value of: -4294967296." },
		{ Dictionary({ { "day", int64_t(4294967297) } }), "day > days_in_this_month", "Invalid day value of: 4294967297 which is larger than the maximum for this month, 31." },
	};
	Time time;
	for (const BadDict &c : cases) {
		SCOPED_TRACE(c.message);
		ErrorCapture cap;
		EXPECT_EQ(time.get_unix_time_from_datetime_dict(c.dict), 0);
		ASSERT_EQ(cap.count(), 1u);
		EXPECT_EQ(cap.last().function, "get_unix_time_from_datetime_dict");
		EXPECT_EQ(cap.last().error, std::string("Condition \"") + c.condition + "\" is true. Returning: 0");
		EXPECT_EQ(cap.last().message, c.message);

		EXPECT_EQ(u8(time.get_datetime_string_from_datetime_dict(c.dict, false)), "");
		ASSERT_EQ(cap.count(), 2u);
		EXPECT_EQ(cap.last().function, "get_datetime_string_from_datetime_dict");
		EXPECT_EQ(cap.last().error, std::string("Condition \"") + c.condition + "\" is true. Returning: \"\"");
		EXPECT_EQ(cap.last().message, c.message);
	}
}

TEST(TimeDict, YearsOutsideUnixTimeAreRefused) {
	Time time;
	ErrorCapture cap;
	EXPECT_EQ(time.get_unix_time_from_datetime_dict(Dictionary({ { "year", INT64_MAX } })), 0);
	ASSERT_EQ(cap.count(), 1u);
	EXPECT_EQ(cap.last().function, "get_unix_time_from_datetime_dict");
	EXPECT_EQ(cap.last().message, "Invalid year value of: 9223372036854775807, the date is outside the range of Unix time.");
	// The text form has no Unix time to overflow.
	EXPECT_EQ(u8(time.get_datetime_string_from_datetime_dict(Dictionary({ { "year", 123456 } }), false)), "123456-01-01T00:00:00");
	EXPECT_EQ(cap.count(), 1u);
}

TEST(TimeDict, TextToDictionary) {
	Time time;
	ErrorCapture cap;
	Dictionary dict = time.get_datetime_dict_from_datetime_string("2024-05-06 07:08:09", false);
	EXPECT_EQ(keys_of(dict), std::vector<std::string>({ "year", "month", "day", "hour", "minute", "second" }));
	EXPECT_EQ(int_at(dict, "year"), 2024);
	EXPECT_EQ(int_at(dict, "month"), 5);
	EXPECT_EQ(int_at(dict, "day"), 6);
	EXPECT_EQ(int_at(dict, "second"), 9);
	EXPECT_EQ(time.get_unix_time_from_datetime_dict(dict), 1714979289);

	// A time alone keeps the epoch's date.
	dict = time.get_datetime_dict_from_datetime_string("12:30:45", true);
	EXPECT_EQ(keys_of(dict), DATETIME_KEYS);
	EXPECT_EQ(int_at(dict, "year"), 1970);
	EXPECT_EQ(int_at(dict, "weekday"), 4);
	EXPECT_EQ(time.get_unix_time_from_datetime_dict(dict), 45045);

	// Nothing recognisable: the epoch, without a report.
	dict = time.get_datetime_dict_from_datetime_string("garbage", true);
	EXPECT_EQ(dict, time.get_datetime_dict_from_unix_time(0));

	// Values pass through unvalidated; the weekday is that of the day count.
	dict = time.get_datetime_dict_from_datetime_string("2024-02-31T25:61:62", true);
	EXPECT_EQ(int_at(dict, "day"), 31);
	EXPECT_EQ(int_at(dict, "weekday"), 6); // As 2024-03-02.
	EXPECT_EQ(int_at(dict, "hour"), 25);
	EXPECT_EQ(int_at(dict, "second"), 62);
	EXPECT_TRUE(cap.empty());
	// ...and are refused once converted.
	EXPECT_EQ(time.get_unix_time_from_datetime_dict(dict), 0);
	EXPECT_EQ(cap.last().error, "Condition \"hour > 23\" is true. Returning: 0");
}

struct BadText {
	const char *text;
	bool weekday;
	const char *error;
	const char *message;
};

TEST(TimeDict, MalformedTextIsReported) {
	const BadText cases[] = {
		{ "2024-05", false, "Condition \"array.size() < 3\" is true. Returning: Dictionary()", "Invalid ISO 8601 date string." },
		{ "2024-05-06T10", true, "Condition \"array.size() < 3\" is true. Returning: Dictionary()", "Invalid ISO 8601 time string." },
		{ "2024-05-06 10:30", false, "Condition \"array.size() < 3\" is true. Returning: Dictionary()", "Invalid ISO 8601 time string." },
		{ "2024T10:00:00", true, "Condition \"array.size() < 3\" is true. Returning: Dictionary()", "Invalid ISO 8601 date string." },
	};
	Time time;
	for (const BadText &c : cases) {
		SCOPED_TRACE(c.text);
		ErrorCapture cap;
		EXPECT_TRUE(time.get_datetime_dict_from_datetime_string(c.text, c.weekday).is_empty());
		ASSERT_EQ(cap.count(), 1u);
		EXPECT_EQ(cap.last().function, "get_datetime_dict_from_datetime_string");
		EXPECT_EQ(cap.last().file, "core/os/time.cpp");
		EXPECT_EQ(cap.last().error, c.error);
		EXPECT_EQ(cap.last().message, c.message);
	}
	// An out-of-range month passes through; its weekday counts on into the
	// next year (2024-13-01 as 2025-01-01, a Wednesday; 2024-00-01 as
	// 2023-12-01, a Friday).
	ErrorCapture cap;
	Dictionary dict = time.get_datetime_dict_from_datetime_string("2024-13-01", false);
	EXPECT_EQ(keys_of(dict), std::vector<std::string>({ "year", "month", "day", "hour", "minute", "second" }));
	EXPECT_EQ(int_at(dict, "month"), 13);
	dict = time.get_datetime_dict_from_datetime_string("2024-13-01", true);
	EXPECT_EQ(keys_of(dict), DATETIME_KEYS);
	EXPECT_EQ(int_at(dict, "month"), 13);
	EXPECT_EQ(int_at(dict, "weekday"), 3);
	dict = time.get_datetime_dict_from_datetime_string("2024-00-01", true);
	EXPECT_EQ(int_at(dict, "month"), 0);
	EXPECT_EQ(int_at(dict, "weekday"), 5);
	EXPECT_TRUE(cap.empty());
	// ...and is refused once converted.
	EXPECT_EQ(time.get_unix_time_from_datetime_dict(dict), 0);
	EXPECT_EQ(cap.last().error, "Condition \"month == 0\" is true. Returning: 0");
}

// A machine whose clock and zone are fixed, to see the records copied as they are.
class FixedClockOS : public PlatformOS {
public:
	DateTimeRecord get_datetime(bool p_utc) const override {
		DateTimeRecord r;
		r.year = p_utc ? -44 : 2024;
		r.month = MONTH_MARCH;
		r.day = 15;
		r.weekday = WEEKDAY_FRIDAY;
		r.hour = p_utc ? 11 : 12;
		r.minute = 30;
		r.second = 59;
		r.dst = !p_utc;
		return r;
	}
	TimeZoneRecord get_time_zone_info() const override {
		TimeZoneRecord r;
		r.bias = -210;
		r.name = "NST";
		return r;
	}
};

TEST(TimeDict, SystemRecordsAreCopiedUnchanged) {
	Time time;
	{
		ErrorCapture cap;
		EXPECT_TRUE(time.get_datetime_dict_from_system().is_empty());
		EXPECT_TRUE(time.get_date_dict_from_system().is_empty());
		EXPECT_TRUE(time.get_time_dict_from_system().is_empty());
		EXPECT_TRUE(time.get_time_zone_from_system().is_empty());
		ASSERT_EQ(cap.count(), 4u);
		EXPECT_EQ(cap.last().function, "get_time_zone_from_system");
		EXPECT_EQ(cap.last().error, "Parameter \"OS::get_singleton()\" is null.");
	}
	FixedClockOS os;
	Dictionary dict = time.get_datetime_dict_from_system();
	EXPECT_EQ(keys_of(dict), std::vector<std::string>({ "year", "month", "day", "weekday", "hour", "minute", "second", "dst" }));
	EXPECT_EQ(int_at(dict, "year"), 2024);
	EXPECT_EQ(int_at(dict, "month"), 3);
	EXPECT_EQ(int_at(dict, "day"), 15);
	EXPECT_EQ(int_at(dict, "weekday"), 5);
	EXPECT_EQ(int_at(dict, "hour"), 12);
	EXPECT_EQ(int_at(dict, "minute"), 30);
	EXPECT_EQ(int_at(dict, "second"), 59);
	ASSERT_EQ(dict["dst"].get_type(), Variant::BOOL);
	EXPECT_TRUE(bool(dict["dst"]));

	dict = time.get_datetime_dict_from_system(true);
	EXPECT_EQ(int_at(dict, "year"), -44);
	EXPECT_EQ(int_at(dict, "hour"), 11);
	EXPECT_FALSE(bool(dict["dst"]));

	dict = time.get_date_dict_from_system(true);
	EXPECT_EQ(keys_of(dict), DATE_KEYS);
	EXPECT_EQ(int_at(dict, "year"), -44);
	dict = time.get_time_dict_from_system();
	EXPECT_EQ(keys_of(dict), TIME_KEYS);
	EXPECT_EQ(int_at(dict, "hour"), 12);

	dict = time.get_time_zone_from_system();
	EXPECT_EQ(keys_of(dict), std::vector<std::string>({ "bias", "name" }));
	EXPECT_EQ(int_at(dict, "bias"), -210);
	ASSERT_EQ(dict["name"].get_type(), Variant::STRING);
	EXPECT_EQ(u8(String(dict["name"])), "NST");
}

TEST(TimeDict, SystemDictionaryAgreesWithTheClock) {
	Time time;
	PlatformOS os;
	const double now = time.get_unix_time_from_system();
	const Dictionary utc = time.get_datetime_dict_from_system(true);
	EXPECT_FALSE(bool(utc["dst"]));
	EXPECT_LE(std::abs(double(time.get_unix_time_from_datetime_dict(utc)) - now), 2.0);
	const Dictionary date = time.get_date_dict_from_system(true);
	EXPECT_EQ(int_at(date, "weekday"), Time::weekday_of(int_at(date, "year"), int(int_at(date, "month")), int(int_at(date, "day"))));
}

// Class registration needs interned names; whoever sets them up here also
// releases them, with the class table, when the program ends.
class NamesEnvironment : public testing::Environment {
public:
	static inline bool owned = false;
	static void require() {
		if (!StringName::is_configured()) {
			StringName::setup();
			owned = true;
		}
		register_core_object_classes();
	}
	void TearDown() override {
		if (owned) {
			ClassDB::cleanup();
			StringName::teardown();
			owned = false;
		}
	}
};

testing::Environment *const names_environment = testing::AddGlobalTestEnvironment(new NamesEnvironment);

TEST(TimeObject, IsAClassOfTheObjectModel) {
	NamesEnvironment::require();
	ClassDB::register_class<Time>();
	EXPECT_TRUE(ClassDB::class_exists("Time"));
	EXPECT_EQ(ClassDB::get_parent_class("Time"), StringName("Object"));
	EXPECT_TRUE(ClassDB::can_instantiate("Time"));

	ASSERT_EQ(Time::get_singleton(), nullptr);
	Object *created = ClassDB::instantiate("Time");
	ASSERT_NE(created, nullptr);
	EXPECT_EQ(created->get_class(), String("Time"));
	EXPECT_EQ(Time::get_singleton(), created);
	{
		// A second one is an ordinary object, and its end leaves the singleton.
		ErrorCapture cap;
		Time *second = memnew(Time);
		EXPECT_EQ(cap.last().message, "Singleton for Time already exists.");
		EXPECT_EQ(Time::get_singleton(), created);
		memdelete(second);
		EXPECT_EQ(Time::get_singleton(), created);
	}
	memdelete(created);
	EXPECT_EQ(Time::get_singleton(), nullptr);
}

} // namespace
