#pragma once

// Date and time conversions between Unix time (seconds since 1970-01-01
// 00:00:00), ISO 8601 text and calendar fields, plus the system clock. The
// calendar is the proleptic Gregorian one with astronomical year numbering
// (year 0 exists and is a leap year); there are no leap seconds and no time
// zone changes inside a conversion.
//
// Every conversion comes in a String form and, for scripts, a Dictionary
// form whose keys are "year", "month", "day", "weekday", "hour", "minute" and
// "second" (plus "dst" when read from the system). The checkers of
// time_checks.h take the calling form's name, so each form reports failures
// under its own name.
//
// The object created at core registration is the process-wide singleton;
// conversions keep no state, so any Time object answers the same.

#include "core/object/object.h"
#include "core/os/time_enums.h"
#include "core/string/ustring.h"
#include "core/typedefs.h"
#include "core/variant/dictionary.h"

class Time : public Object {
	VXCLASS(Time, Object);

	static Time *singleton;

public:
	// Calendar fields of one moment, as a date/time dictionary holds them.
	struct DateTime {
		int64_t year = 1970;
		int month = MONTH_JANUARY;
		int day = 1;
		int weekday = WEEKDAY_THURSDAY; // -1 when not computed.
		int hour = 0;
		int minute = 0;
		int second = 0;
	};

	// The shape of an ISO 8601 text: which parts hold a date and a time.
	enum IsoShape {
		ISO_SHAPE_NOTHING,
		ISO_SHAPE_DATE_AND_TIME,
		ISO_SHAPE_DATE_ONLY,
		ISO_SHAPE_TIME_ONLY,
	};

	static constexpr int64_t UNIX_EPOCH_DAY_COUNT = 719528; // Days from 0000-01-01 to 1970-01-01.
	static constexpr int64_t SECONDS_PER_DAY = 86400;

	static Time *get_singleton() { return singleton; }

	// --- Pure calendar arithmetic ---
	static bool is_leap_year(int64_t p_year);
	// Days from 0000-01-01 to p_year-01-01.
	static int64_t days_before_year(int64_t p_year);
	// 28 to 31; 0 for a month outside 1 to 12.
	static int days_in_month(int64_t p_year, int p_month);
	// Days of the months before p_month (1 to 12) in p_year; 0 outside that range.
	static int64_t days_before_month(int64_t p_year, int p_month);
	static DateTime datetime_from_unix_time(int64_t p_unix_time);
	// The Unix time of already validated fields; false when it does not fit 64 bits.
	static bool unix_time_from_fields(int64_t p_year, int p_month, int p_day, int p_hour, int p_minute, int p_second, int64_t &r_unix_time);
	// Weekday of a date; months and days out of range count on from the
	// nearest valid date (2024-13-01 is 2025-01-01, 2024-02-31 is 2024-03-02).
	static int weekday_of(int64_t p_year, int p_month, int p_day);
	static IsoShape get_iso_shape(const String &p_datetime, char32_t &r_separator);

	static String format_date(int64_t p_year, int p_month, int p_day);
	static String format_time(int p_hour, int p_minute, int p_second);
	static String format_datetime(int64_t p_year, int p_month, int p_day, int p_hour, int p_minute, int p_second, bool p_use_space);

	// --- Conversions ---
	String get_datetime_string_from_unix_time(int64_t p_unix_time, bool p_use_space = false) const;
	String get_date_string_from_unix_time(int64_t p_unix_time) const;
	String get_time_string_from_unix_time(int64_t p_unix_time) const;
	int64_t get_unix_time_from_datetime_string(const String &p_datetime) const;
	String get_offset_string_from_offset_minutes(int64_t p_offset_minutes) const;

	// Validated conversions of calendar fields; the weekday is ignored.
	int64_t get_unix_time_from_datetime(const DateTime &p_datetime) const;
	String get_datetime_string_from_datetime(const DateTime &p_datetime, bool p_use_space) const;
	// Parses ISO 8601 text without validating the values; with p_weekday the
	// weekday is computed too. False (reported) for text of the wrong shape.
	bool parse_datetime_string(const String &p_datetime, DateTime &r_datetime, bool p_weekday) const;

	// --- Dictionary forms ---
	Dictionary get_datetime_dict_from_unix_time(int64_t p_unix_time) const;
	Dictionary get_date_dict_from_unix_time(int64_t p_unix_time) const;
	Dictionary get_time_dict_from_unix_time(int64_t p_unix_time) const;
	// Parsed values pass through unvalidated; with p_weekday the weekday is
	// computed too, counting on from the nearest valid date.
	Dictionary get_datetime_dict_from_datetime_string(const String &p_datetime, bool p_weekday) const;
	String get_datetime_string_from_datetime_dict(const Dictionary &p_datetime, bool p_use_space) const;
	int64_t get_unix_time_from_datetime_dict(const Dictionary &p_datetime) const;

	// --- System clock ---
	Dictionary get_datetime_dict_from_system(bool p_utc = false) const;
	Dictionary get_date_dict_from_system(bool p_utc = false) const;
	Dictionary get_time_dict_from_system(bool p_utc = false) const;
	Dictionary get_time_zone_from_system() const;
	String get_datetime_string_from_system(bool p_utc = false, bool p_use_space = false) const;
	String get_date_string_from_system(bool p_utc = false) const;
	String get_time_string_from_system(bool p_utc = false) const;
	double get_unix_time_from_system() const;
	uint64_t get_ticks_msec() const;
	uint64_t get_ticks_usec() const;

	Time();
	~Time() override;
	Time(const Time &) = delete;
	Time &operator=(const Time &) = delete;
};
