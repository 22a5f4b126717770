#include "core/os/time.h"

#include "test_support/error_capture.h"
#include "test_support/u8.h"

#include <gtest/gtest.h>

namespace {

struct UnixCase {
	int64_t unix_time;
	const char *text;
	int weekday;
};

// Both directions over leap years, the epoch, year 0, negative years and the
// end of year 9999. The sign of a negative year counts towards the year's
// four-character width, as in every zero-padded number of the formatter.
const UnixCase unix_cases[] = {
	{ 0, "1970-01-01T00:00:00", 4 },
	{ -1, "1969-12-31T23:59:59", 3 },
	{ 951782400, "2000-02-29T00:00:00", 2 },
	{ 951868800, "2000-03-01T00:00:00", 3 },
	{ 4102444800, "2100-01-01T00:00:00", 5 },
	{ 4107542400, "2100-03-01T00:00:00", 1 },
	{ 1709164800, "2024-02-29T00:00:00", 4 },
	{ 1714979289, "2024-05-06T07:08:09", 1 },
	{ -62167219200, "0000-01-01T00:00:00", 6 },
	{ -62167219201, "-001-12-31T23:59:59", 5 },
	{ -62162121600, "0000-02-29T00:00:00", 2 },
	{ -62319888000, "-005-03-01T00:00:00", 3 },
	{ -62288352000, "-004-02-29T00:00:00", 4 },
	{ -65317795200, "-100-03-01T00:00:00", 4 },
	{ -62198755200, "-001-01-01T00:00:00", 5 },
	{ -74784902400, "-400-02-29T00:00:00", 2 },
	{ -12219292800, "1582-10-15T00:00:00", 5 },
	{ -12219379200, "1582-10-14T00:00:00", 4 },
	{ 253402300799, "9999-12-31T23:59:59", 5 },
	{ 253402300800, "10000-01-01T00:00:00", 6 },
};

TEST(Time, UnixTimeToTextAndBack) {
	Time time;
	for (const UnixCase &c : unix_cases) {
		SCOPED_TRACE(c.text);
		EXPECT_EQ(u8(time.get_datetime_string_from_unix_time(c.unix_time)), c.text);
		EXPECT_EQ(Time::datetime_from_unix_time(c.unix_time).weekday, c.weekday);
		ErrorCapture cap;
		EXPECT_EQ(time.get_unix_time_from_datetime_string(c.text), c.unix_time);
		EXPECT_TRUE(cap.empty());
	}
}

TEST(Time, ExhaustiveDayWalkMatchesFieldArithmetic) {
	// Every day from -1000-01-01 to 3000-12-31 must follow the previous one.
	Time time;
	Time::DateTime prev = Time::datetime_from_unix_time((Time::days_before_year(-1000) - 719528) * 86400);
	ASSERT_EQ(prev.year, -1000);
	ASSERT_EQ(prev.month, 1);
	ASSERT_EQ(prev.day, 1);
	for (int64_t day = Time::days_before_year(-1000) + 1; day < Time::days_before_year(3001); day++) {
		const int64_t t = (day - 719528) * 86400 + 43200;
		const Time::DateTime dt = Time::datetime_from_unix_time(t);
		const bool next_day = dt.year == prev.year && dt.month == prev.month && dt.day == prev.day + 1;
		const bool next_month = dt.year == prev.year && dt.month == prev.month + 1 && dt.day == 1 && prev.day == Time::days_in_month(prev.year, prev.month);
		const bool next_year = dt.year == prev.year + 1 && dt.month == 1 && dt.day == 1 && prev.month == 12 && prev.day == 31;
		ASSERT_TRUE(next_day || next_month || next_year) << day;
		ASSERT_EQ(dt.weekday, (prev.weekday + 1) % 7) << day;
		ASSERT_EQ(dt.hour, 12);
		Time::DateTime back = dt;
		back.hour = 12;
		ASSERT_EQ(time.get_unix_time_from_datetime(back), t) << day;
		prev = dt;
	}
}

TEST(Time, DateAndTimeStrings) {
	Time time;
	EXPECT_EQ(u8(time.get_datetime_string_from_unix_time(0, true)), "1970-01-01 00:00:00");
	EXPECT_EQ(u8(time.get_date_string_from_unix_time(-1)), "1969-12-31");
	EXPECT_EQ(u8(time.get_time_string_from_unix_time(-1)), "23:59:59");
	EXPECT_EQ(u8(time.get_time_string_from_unix_time(45045)), "12:30:45");
}

TEST(Time, IsoShapes) {
	Time time;
	ErrorCapture cap;
	EXPECT_EQ(time.get_unix_time_from_datetime_string("2024-05-06 07:08:09"), 1714979289);
	EXPECT_EQ(time.get_unix_time_from_datetime_string("12:30:45"), 45045);
	EXPECT_EQ(time.get_unix_time_from_datetime_string("2024-05-06"), 1714953600);
	EXPECT_EQ(time.get_unix_time_from_datetime_string("2024-05-06T07:08:09"), 1714979289);
	// A leading minus is the sign of the year, not a separator.
	EXPECT_EQ(time.get_unix_time_from_datetime_string("-0005-03-01"), -62319888000);
	EXPECT_EQ(time.get_unix_time_from_datetime_string("-0005-03-01T00:00:01"), -62319887999);
	// Only the first three numbers of each part count.
	EXPECT_EQ(time.get_unix_time_from_datetime_string("2024-05-06-99T07:08:09:99"), 1714979289);
	// Nothing recognisable: the epoch, without a report.
	EXPECT_EQ(time.get_unix_time_from_datetime_string("garbage"), 0);
	EXPECT_EQ(time.get_unix_time_from_datetime_string(""), 0);
	EXPECT_TRUE(cap.empty());
}

struct BadText {
	const char *text;
	int64_t result;
	const char *error;
	const char *message;
};

TEST(Time, MalformedTextIsReported) {
	const BadText cases[] = {
		{ "2024-05", -1, "Condition \"array.size() < 3\" is true. Returning: -1", "Invalid ISO 8601 date string." },
		{ "2024-05-06T10", -1, "Condition \"array.size() < 3\" is true. Returning: -1", "Invalid ISO 8601 time string." },
		{ "2024-05-06T", -1, "Condition \"array.size() < 3\" is true. Returning: -1", "Invalid ISO 8601 time string." },
		{ "2023-02-29", 0, "Condition \"day > days_in_this_month\" is true. Returning: 0", "Invalid day value of: 29 which is larger than the maximum for this month, 28." },
		{ "-0100-02-29", 0, "Condition \"day > days_in_this_month\" is true. Returning: 0", "Invalid day value of: 29 which is larger than the maximum for this month, 28." },
		{ "2100-02-29", 0, "Condition \"day > days_in_this_month\" is true. Returning: 0", "Invalid day value of: 29 which is larger than the maximum for this month, 28." },
		{ "2024-04-31", 0, "Condition \"day > days_in_this_month\" is true. Returning: 0", "Invalid day value of: 31 which is larger than the maximum for this month, 30." },
		{ "2024-13-01", 0, "Condition \"month > 12\" is true. Returning: 0", "Invalid month value of: 13. See the Time.Month enum for valid values." },
		{ "2024-00-01", 0, "Condition \"month == 0\" is true. Returning: 0", "Invalid month value of: 0, months are 1-indexed and cannot be 0. See the Time.Month enum for valid values." },
		{ "2024-01-00", 0, "Condition \"day == 0\" is true. Returning: 0", "Invalid day value of: 0, days are 1-indexed and cannot be 0." },
		{ "2024-01-01T24:00:00", 0, "Condition \"hour > 23\" is true. Returning: 0", "Invalid hour value of: 24." },
		{ "2024-01-01T23:60:00", 0, "Condition \"minute > 59\" is true. Returning: 0", "Invalid minute value of: 60." },
		{ "2024-01-01T23:59:60", 0, "Condition \"second > 59\" is true. Returning: 0", "Invalid second value of: 60 (leap seconds are not supported)." },
		// Month checks come first, before the month table is read.
		{ "2024-99-99T99:99:99", 0, "Condition \"month > 12\" is true. Returning: 0", "Invalid month value of: 99. See the Time.Month enum for valid values." },
	};
	Time time;
	for (const BadText &c : cases) {
		SCOPED_TRACE(c.text);
		ErrorCapture cap;
		EXPECT_EQ(time.get_unix_time_from_datetime_string(c.text), c.result);
		ASSERT_EQ(cap.count(), 1u);
		EXPECT_EQ(cap.last().function, "get_unix_time_from_datetime_string");
		EXPECT_EQ(cap.last().file, "core/os/time.cpp");
		EXPECT_EQ(cap.last().error, c.error);
		EXPECT_EQ(cap.last().message, c.message);
	}
}

TEST(Time, FieldValidationInOrder) {
	Time time;
	struct Case {
		Time::DateTime dt;
		const char *error;
	};
	auto make = [](int64_t y, int mo, int d, int h, int mi, int s) {
		Time::DateTime dt;
		dt.year = y;
		dt.month = mo;
		dt.day = d;
		dt.hour = h;
		dt.minute = mi;
		dt.second = s;
		return dt;
	};
	const Case cases[] = {
		{ make(2024, -1, 1, 0, 0, 0), "Condition \"month < 0\" is true. Returning: \"\"" },
		{ make(2024, 1, 1, -1, 0, 0), "Condition \"hour < 0\" is true. Returning: \"\"" },
		{ make(2024, 1, 1, 0, -1, 0), "Condition \"minute < 0\" is true. Returning: \"\"" },
		{ make(2024, 1, 1, 0, 0, -1), "Condition \"second < 0\" is true. Returning: \"\"" },
		{ make(2024, 1, -1, 0, 0, 0), "Condition \"day < 0\" is true. Returning: \"\"" },
	};
	for (const Case &c : cases) {
		ErrorCapture cap;
		EXPECT_EQ(u8(time.get_datetime_string_from_datetime(c.dt, false)), "");
		ASSERT_EQ(cap.count(), 1u);
		EXPECT_EQ(cap.last().function, "get_datetime_string_from_datetime");
		EXPECT_EQ(cap.last().error, c.error);
	}
	EXPECT_EQ(u8(time.get_datetime_string_from_datetime(make(-5, 3, 1, 1, 2, 3), true)), "-005-03-01 01:02:03");
	EXPECT_EQ(time.get_unix_time_from_datetime(make(2000, 2, 29, 0, 0, 0)), 951782400);
	EXPECT_EQ(time.get_unix_time_from_datetime(Time::DateTime()), 0);
}

TEST(Time, YearsOutsideUnixTimeAreRefusedNotOverflowed) {
	Time time;
	Time::DateTime dt;
	dt.year = INT64_MAX;
	ErrorCapture cap;
	EXPECT_EQ(time.get_unix_time_from_datetime(dt), 0);
	ASSERT_EQ(cap.count(), 1u);
	EXPECT_EQ(cap.last().message, "Invalid year value of: 9223372036854775807, the date is outside the range of Unix time.");
	dt.year = 292277026596; // Year of the largest Unix time: its first day still fits.
	cap.clear();
	EXPECT_GT(time.get_unix_time_from_datetime(dt), 0);
	EXPECT_TRUE(cap.empty());
	dt.year = -292277026596 * 2;
	EXPECT_EQ(time.get_unix_time_from_datetime(dt), 0);
	EXPECT_EQ(cap.count(), 1u);
	// The extremes of Unix time convert without overflow either way.
	EXPECT_EQ(Time::datetime_from_unix_time(INT64_MAX).hour, 15);
	EXPECT_LT(Time::datetime_from_unix_time(INT64_MIN).year, -292000000000);
}

TEST(Time, HugeUnixTimesKeepDateAndTimeOfDayInStep) {
	// Near 2^53 seconds a division in doubles rounds up to the next day while
	// the time of day still reads 23:59:59; the date must follow the clock.
	Time time;
	const int64_t cases[] = { 9007466592815999, -9007466592816001, int64_t(1) << 53, -(int64_t(1) << 53) - 1, 999999999999999999, INT64_MAX, INT64_MIN, INT64_MIN + 1 };
	for (const int64_t t : cases) {
		SCOPED_TRACE(t);
		const Time::DateTime dt = Time::datetime_from_unix_time(t);
		int64_t secs = t % 86400;
		if (secs < 0) {
			secs += 86400;
		}
		EXPECT_EQ(dt.hour * 3600 + dt.minute * 60 + dt.second, secs);
		ErrorCapture cap;
		EXPECT_EQ(time.get_unix_time_from_datetime(dt), t);
		EXPECT_TRUE(cap.empty());
	}
	// The last second of a day and the first of the next.
	const Time::DateTime last = Time::datetime_from_unix_time(9007466592815999);
	const Time::DateTime next = Time::datetime_from_unix_time(9007466592816000);
	EXPECT_EQ(last.hour, 23);
	EXPECT_EQ(next.hour, 0);
	EXPECT_EQ((last.weekday + 1) % 7, next.weekday);
	EXPECT_TRUE(next.day == last.day + 1 || next.day == 1);
}

TEST(Time, ParsedFieldsPassThroughUnvalidated) {
	Time time;
	Time::DateTime dt;
	ErrorCapture cap;
	ASSERT_TRUE(time.parse_datetime_string("2024-02-31T25:61:62", dt, true));
	EXPECT_EQ(dt.year, 2024);
	EXPECT_EQ(dt.month, 2);
	EXPECT_EQ(dt.day, 31);
	EXPECT_EQ(dt.hour, 25);
	EXPECT_EQ(dt.minute, 61);
	EXPECT_EQ(dt.second, 62);
	EXPECT_EQ(dt.weekday, 6); // 2024-03-02 was a Saturday.
	EXPECT_TRUE(cap.empty());

	ASSERT_TRUE(time.parse_datetime_string("-0005-03-01", dt, true));
	EXPECT_EQ(dt.year, -5);
	EXPECT_EQ(dt.weekday, 3);
}

TEST(Time, WeekdayOfAnOutOfRangeMonthCountsOnIntoTheNextYears) {
	// Parsing does not validate, so the weekday of a month outside 1 to 12 is
	// that of the date it counts on to, and the month table is never read
	// outside its rows.
	struct Case {
		const char *text;
		int month;
		int weekday;
	};
	const Case cases[] = {
		{ "2024-13-01", 13, 3 }, // As 2025-01-01, a Wednesday.
		{ "2024-00-10", 0, 0 }, // As 2023-12-10, a Sunday.
		{ "2024-255-01", 255, 3 }, // As 2045-03-01.
		// The stored month is cut to 8 bits; the weekday counts from month 256,
		// as 2045-04-01, a Saturday.
		{ "2024-256-01", 0, 6 },
	};
	Time time;
	for (const Case &c : cases) {
		SCOPED_TRACE(c.text);
		Time::DateTime dt;
		ErrorCapture cap;
		ASSERT_TRUE(time.parse_datetime_string(c.text, dt, true));
		EXPECT_EQ(dt.month, c.month);
		EXPECT_EQ(dt.weekday, c.weekday);
		EXPECT_TRUE(cap.empty());
	}
	// Months below 1, which text cannot spell, count back into earlier years.
	EXPECT_EQ(Time::weekday_of(2024, -1, 1), 3); // 2023-11-01.
	EXPECT_EQ(Time::weekday_of(2024, -11, 1), 0); // 2023-01-01.
	EXPECT_EQ(Time::weekday_of(2024, -12, 1), 4); // 2022-12-01.
	EXPECT_EQ(Time::weekday_of(2024, 24, 1), 1); // 2025-12-01.
	// Without the weekday the month passes through as stored.
	Time::DateTime dt;
	EXPECT_TRUE(time.parse_datetime_string("2024-13-01", dt, false));
	EXPECT_EQ(dt.month, 13);
	EXPECT_EQ(dt.weekday, -1);
}

TEST(Time, OffsetStrings) {
	Time time;
	EXPECT_EQ(u8(time.get_offset_string_from_offset_minutes(0)), "+00:00");
	EXPECT_EQ(u8(time.get_offset_string_from_offset_minutes(330)), "+05:30");
	EXPECT_EQ(u8(time.get_offset_string_from_offset_minutes(-90)), "-01:30");
	EXPECT_EQ(u8(time.get_offset_string_from_offset_minutes(-720)), "-12:00");
	EXPECT_EQ(u8(time.get_offset_string_from_offset_minutes(-59)), "-00:59");
	EXPECT_EQ(u8(time.get_offset_string_from_offset_minutes(6000)), "+100:00");
	// The most negative offset has no positive counterpart in 64 bits.
	EXPECT_EQ(u8(time.get_offset_string_from_offset_minutes(INT64_MIN)), "-153722867280912930:08");
}

TEST(Time, SecondObjectIsNotTheSingleton) {
	Time first;
	EXPECT_EQ(Time::get_singleton(), &first);
	{
		ErrorCapture cap;
		Time second;
		ASSERT_EQ(cap.count(), 1u);
		EXPECT_EQ(cap.last().error, "Condition \"singleton\" is true.");
		EXPECT_EQ(cap.last().message, "Singleton for Time already exists.");
		EXPECT_EQ(Time::get_singleton(), &first);
	}
	EXPECT_EQ(Time::get_singleton(), &first);
}

} // namespace

#include "core/os/time_checks.h"
#include "test_support/platform_os.h"

#include <cstdlib>

namespace {

// The dictionary forms live above this layer and build on the shared checks;
// this stands in for one of them.
int64_t wrapper_unix_time_from_text(const String &p_datetime) {
	TimeFields fields;
	if (!time_parse_iso8601(p_datetime, fields, { __FUNCTION__, "-1" })) {
		return -1;
	}
	int64_t unix_time = 0;
	if (!time_validate(fields, { __FUNCTION__, "0" }) || !time_compute_unix_time(fields, unix_time, { __FUNCTION__, "0" })) {
		return 0;
	}
	return unix_time;
}

TEST(TimeChecks, ReportUnderTheCallersName) {
	ErrorCapture cap;
	EXPECT_EQ(wrapper_unix_time_from_text("2024-05-06T07:08:09"), 1714979289);
	EXPECT_EQ(wrapper_unix_time_from_text("2023-02-29"), 0);
	ASSERT_EQ(cap.count(), 1u);
	EXPECT_EQ(cap.last().function, "wrapper_unix_time_from_text");
	EXPECT_EQ(cap.last().error, "Condition \"day > days_in_this_month\" is true. Returning: 0");
	EXPECT_EQ(wrapper_unix_time_from_text("2024"), 0);
	EXPECT_EQ(wrapper_unix_time_from_text("12:30"), -1);
	EXPECT_EQ(cap.last().message, "Invalid ISO 8601 time string.");
}

TEST(TimeSystem, ClockReadsGoThroughTheOS) {
	Time time;
	{
		ErrorCapture cap;
		EXPECT_EQ(time.get_ticks_usec(), 0u);
		EXPECT_EQ(u8(time.get_date_string_from_system()), "");
		EXPECT_EQ(cap.count(), 2u);
		EXPECT_EQ(cap.last().error, "Parameter \"OS::get_singleton()\" is null.");
	}
	PlatformOS os;
	const uint64_t before = time.get_ticks_usec();
	os.delay_usec(2000);
	EXPECT_GE(time.get_ticks_usec() - before, 2000u);
	EXPECT_EQ(time.get_ticks_msec(), os.get_ticks_msec());

	// The UTC strings of now agree with the Unix time of now.
	const double now = time.get_unix_time_from_system();
	const String text = time.get_datetime_string_from_system(true);
	const int64_t parsed = time.get_unix_time_from_datetime_string(text);
	EXPECT_LE(std::abs(double(parsed) - now), 2.0);
	EXPECT_EQ(time.get_datetime_string_from_system(true, true).length(), 19);
	EXPECT_EQ(time.get_date_string_from_system(true).length(), 10);
	EXPECT_EQ(time.get_time_string_from_system(true).length(), 8);
}

} // namespace
