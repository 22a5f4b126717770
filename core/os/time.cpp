#include "core/os/time.h"

#include "core/error/error_macros.h"
#include "core/os/os.h"
#include "core/os/time_checks.h"
#include "core/templates/vector.h"
#include "core/variant/variant.h"

Time *Time::singleton = nullptr;

static const uint8_t MONTH_DAYS_TABLE[2][12] = {
	{ 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 },
	{ 31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 },
};

// --- Calendar arithmetic ---

bool Time::is_leap_year(int64_t p_year) {
	return (p_year % 4 == 0) && ((p_year % 100 != 0) || (p_year % 400 == 0));
}

int64_t Time::days_before_year(int64_t p_year) {
	if (p_year > 0) {
		const int64_t y = p_year - 1;
		return 365 * p_year + y / 4 - y / 100 + y / 400 + 1;
	}
	// Truncating division counts the leap years 0, -4, -8, ... correctly here.
	return 365 * p_year + p_year / 4 - p_year / 100 + p_year / 400;
}

int Time::days_in_month(int64_t p_year, int p_month) {
	if (p_month < 1 || p_month > 12) {
		return 0;
	}
	return MONTH_DAYS_TABLE[is_leap_year(p_year)][p_month - 1];
}

int64_t Time::days_before_month(int64_t p_year, int p_month) {
	if (p_month < 1 || p_month > 12) {
		return 0;
	}
	const uint8_t *month_days = MONTH_DAYS_TABLE[is_leap_year(p_year)];
	int64_t days = 0;
	for (int m = 1; m < p_month; m++) {
		days += month_days[m - 1];
	}
	return days;
}

// 1970-01-01 was a Thursday.
static int weekday_of_day_number(int64_t p_day_number) {
	int64_t weekday = (p_day_number + 4) % 7;
	if (weekday < 0) {
		weekday += 7;
	}
	return int(weekday);
}

int Time::weekday_of(int64_t p_year, int p_month, int p_day) {
	// A month outside 1 to 12 counts on into the neighbouring years, just as a
	// day past the end of its month counts on into the next month; the month
	// table is only ever read with a month of 1 to 12.
	int64_t year = p_year + (int64_t(p_month) - 1) / 12;
	int64_t month_index = (int64_t(p_month) - 1) % 12;
	if (month_index < 0) {
		month_index += 12;
		year--;
	}
	return weekday_of_day_number(days_before_year(year) + days_before_month(year, int(month_index) + 1) + p_day - 1 - UNIX_EPOCH_DAY_COUNT);
}

Time::DateTime Time::datetime_from_unix_time(int64_t p_unix_time) {
	DateTime dt;

	// Time of day from the non-negative remainder.
	int64_t secs = p_unix_time % SECONDS_PER_DAY;
	if (secs < 0) {
		secs += SECONDS_PER_DAY;
	}
	dt.hour = int(secs / 3600);
	dt.minute = int((secs / 60) % 60);
	dt.second = int(secs % 60);

	// Negative times belong to the day before the epoch, so round down. Exact
	// integer division keeps the date in step with the time of day above at
	// every magnitude (a division in doubles drifts by a day near 2^53 seconds).
	int64_t day_number = p_unix_time / SECONDS_PER_DAY;
	if (p_unix_time % SECONDS_PER_DAY < 0) {
		day_number--;
	}
	const int64_t day_count = day_number + UNIX_EPOCH_DAY_COUNT;

	// Estimate the year in constant time, then settle it among its neighbours.
	const int64_t estimate = (400 * day_count) / 146097;
	const int64_t first = (400 * day_count >= -146096) ? estimate - 1 : estimate - 2;
	int64_t year = first;
	for (int64_t candidate = first; candidate <= first + 2; candidate++) {
		if (days_before_year(candidate) <= day_count && day_count < days_before_year(candidate + 1)) {
			year = candidate;
			break;
		}
	}
	dt.year = year;

	int64_t day_of_year = day_count - days_before_year(year);
	const uint8_t *month_days = MONTH_DAYS_TABLE[is_leap_year(year)];
	int month = 0;
	while (month < 11 && day_of_year >= month_days[month]) {
		day_of_year -= month_days[month];
		month++;
	}
	dt.month = month + 1;
	dt.day = int(day_of_year + 1);
	dt.weekday = weekday_of_day_number(day_number);
	return dt;
}

bool Time::unix_time_from_fields(int64_t p_year, int p_month, int p_day, int p_hour, int p_minute, int p_second, int64_t &r_unix_time) {
	// Years so large that even the day count would overflow are refused
	// before any multiplication.
	if (p_year > INT64_MAX / 366 || p_year < INT64_MIN / 366) {
		return false;
	}
	const int64_t day_count = days_before_year(p_year) + days_before_month(p_year, p_month) + p_day - 1 - UNIX_EPOCH_DAY_COUNT;
	// Wide arithmetic: the first day of the earliest Unix-time year starts
	// before the range although its later seconds are inside it.
	__extension__ typedef __int128 wide_int;
	const wide_int total = wide_int(day_count) * SECONDS_PER_DAY + int64_t(p_hour) * 3600 + p_minute * 60 + p_second;
	if (total > INT64_MAX || total < INT64_MIN) {
		return false;
	}
	r_unix_time = int64_t(total);
	return true;
}

Time::IsoShape Time::get_iso_shape(const String &p_datetime, char32_t &r_separator) {
	if (p_datetime.find_char('T') > 0) {
		r_separator = 'T';
		return ISO_SHAPE_DATE_AND_TIME;
	}
	if (p_datetime.find_char(' ') > 0) {
		r_separator = ' ';
		return ISO_SHAPE_DATE_AND_TIME;
	}
	// From position 1: a leading minus is the sign of a year.
	if (p_datetime.find_char('-', 1) != -1) {
		return ISO_SHAPE_DATE_ONLY;
	}
	if (p_datetime.find_char(':') > 0) {
		return ISO_SHAPE_TIME_ONLY;
	}
	return ISO_SHAPE_NOTHING;
}

// --- Formatting ---

String Time::format_date(int64_t p_year, int p_month, int p_day) {
	const FormatArg args[] = { FormatArg(p_year), FormatArg(p_month), FormatArg(p_day) };
	return String("%04d-%02d-%02d").sprintf(args, 3);
}

String Time::format_time(int p_hour, int p_minute, int p_second) {
	const FormatArg args[] = { FormatArg(p_hour), FormatArg(p_minute), FormatArg(p_second) };
	return String("%02d:%02d:%02d").sprintf(args, 3);
}

String Time::format_datetime(int64_t p_year, int p_month, int p_day, int p_hour, int p_minute, int p_second, bool p_use_space) {
	const FormatArg args[] = { FormatArg(p_year), FormatArg(p_month), FormatArg(p_day), FormatArg(p_hour), FormatArg(p_minute), FormatArg(p_second) };
	return String(p_use_space ? "%04d-%02d-%02d %02d:%02d:%02d" : "%04d-%02d-%02dT%02d:%02d:%02d").sprintf(args, 6);
}

// --- Conversions ---

String Time::get_datetime_string_from_unix_time(int64_t p_unix_time, bool p_use_space) const {
	const DateTime dt = datetime_from_unix_time(p_unix_time);
	return format_datetime(dt.year, dt.month, dt.day, dt.hour, dt.minute, dt.second, p_use_space);
}

String Time::get_date_string_from_unix_time(int64_t p_unix_time) const {
	const DateTime dt = datetime_from_unix_time(p_unix_time);
	return format_date(dt.year, dt.month, dt.day);
}

String Time::get_time_string_from_unix_time(int64_t p_unix_time) const {
	const DateTime dt = datetime_from_unix_time(p_unix_time);
	return format_time(dt.hour, dt.minute, dt.second);
}

String Time::get_offset_string_from_offset_minutes(int64_t p_offset_minutes) const {
	const char *sign = p_offset_minutes < 0 ? "-" : "+";
	// Negating the most negative value would overflow; work on the magnitude.
	const uint64_t magnitude = p_offset_minutes < 0 ? uint64_t(0) - uint64_t(p_offset_minutes) : uint64_t(p_offset_minutes);
	const FormatArg args[] = { FormatArg(sign), FormatArg(magnitude / 60), FormatArg(int(magnitude % 60)) };
	return String("%s%02d:%02d").sprintf(args, 3);
}

int64_t Time::get_unix_time_from_datetime_string(const String &p_datetime) const {
	TIME_PARSE_ISO8601_STRING(-1);
	TIME_VALIDATE_DATETIME(0);
	TIME_COMPUTE_UNIX_TIME(0);
	return unix_time;
}

int64_t Time::get_unix_time_from_datetime(const DateTime &p_datetime) const {
	const int64_t year = p_datetime.year;
	const int month = p_datetime.month;
	const int day = p_datetime.day;
	const int hour = p_datetime.hour;
	const int minute = p_datetime.minute;
	const int second = p_datetime.second;
	TIME_VALIDATE_DATETIME(0);
	TIME_COMPUTE_UNIX_TIME(0);
	return unix_time;
}

String Time::get_datetime_string_from_datetime(const DateTime &p_datetime, bool p_use_space) const {
	const int64_t year = p_datetime.year;
	const int month = p_datetime.month;
	const int day = p_datetime.day;
	const int hour = p_datetime.hour;
	const int minute = p_datetime.minute;
	const int second = p_datetime.second;
	TIME_VALIDATE_DATETIME("");
	return format_datetime(year, month, day, hour, minute, second, p_use_space);
}

bool Time::parse_datetime_string(const String &p_datetime, DateTime &r_datetime, bool p_weekday) const {
	TIME_PARSE_ISO8601_STRING(false);
	r_datetime.year = year;
	// Kept as an unsigned 8-bit month, as the dictionary form stores it.
	r_datetime.month = int(uint8_t(month));
	r_datetime.day = day;
	r_datetime.hour = hour;
	r_datetime.minute = minute;
	r_datetime.second = second;
	r_datetime.weekday = -1;
	if (p_weekday) {
		TIME_PARSED_WEEKDAY(false);
		r_datetime.weekday = weekday;
	}
	return true;
}

// --- Dictionary forms ---

// The keys are assigned one by one, so a dictionary lists them in this order.
static void put_date(Dictionary &r_dict, int64_t p_year, int p_month, int p_day, int p_weekday) {
	r_dict["year"] = p_year;
	r_dict["month"] = uint8_t(p_month);
	r_dict["day"] = p_day;
	r_dict["weekday"] = p_weekday;
}

static void put_time(Dictionary &r_dict, int p_hour, int p_minute, int p_second) {
	r_dict["hour"] = p_hour;
	r_dict["minute"] = p_minute;
	r_dict["second"] = p_second;
}

Dictionary Time::get_datetime_dict_from_unix_time(int64_t p_unix_time) const {
	const DateTime dt = datetime_from_unix_time(p_unix_time);
	Dictionary dict;
	put_date(dict, dt.year, dt.month, dt.day, dt.weekday);
	put_time(dict, dt.hour, dt.minute, dt.second);
	return dict;
}

Dictionary Time::get_date_dict_from_unix_time(int64_t p_unix_time) const {
	const DateTime dt = datetime_from_unix_time(p_unix_time);
	Dictionary dict;
	put_date(dict, dt.year, dt.month, dt.day, dt.weekday);
	return dict;
}

Dictionary Time::get_time_dict_from_unix_time(int64_t p_unix_time) const {
	const DateTime dt = datetime_from_unix_time(p_unix_time);
	Dictionary dict;
	put_time(dict, dt.hour, dt.minute, dt.second);
	return dict;
}

Dictionary Time::get_datetime_dict_from_datetime_string(const String &p_datetime, bool p_weekday) const {
	TIME_PARSE_ISO8601_STRING(Dictionary());
	Dictionary dict;
	dict["year"] = year;
	dict["month"] = uint8_t(month);
	dict["day"] = day;
	if (p_weekday) {
		TIME_PARSED_WEEKDAY(Dictionary());
		dict["weekday"] = weekday;
	}
	put_time(dict, hour, minute, second);
	return dict;
}

String Time::get_datetime_string_from_datetime_dict(const Dictionary &p_datetime, bool p_use_space) const {
	ERR_FAIL_COND_V_MSG(p_datetime.is_empty(), "", "Invalid datetime Dictionary: Dictionary is empty.");
	TIME_EXTRACT_FROM_DICTIONARY;
	TIME_VALIDATE_DATETIME("");
	return format_datetime(year, int(month), int(day), int(hour), int(minute), int(second), p_use_space);
}

int64_t Time::get_unix_time_from_datetime_dict(const Dictionary &p_datetime) const {
	ERR_FAIL_COND_V_MSG(p_datetime.is_empty(), 0, "Invalid datetime Dictionary: Dictionary is empty");
	TIME_EXTRACT_FROM_DICTIONARY;
	TIME_VALIDATE_DATETIME(0);
	TIME_COMPUTE_UNIX_TIME(0);
	return unix_time;
}

// --- System clock ---

Dictionary Time::get_datetime_dict_from_system(bool p_utc) const {
	ERR_FAIL_NULL_V(OS::get_singleton(), Dictionary());
	const OS::DateTimeRecord dt = OS::get_singleton()->get_datetime(p_utc);
	Dictionary dict;
	put_date(dict, dt.year, dt.month, dt.day, dt.weekday);
	put_time(dict, dt.hour, dt.minute, dt.second);
	dict["dst"] = dt.dst;
	return dict;
}

Dictionary Time::get_date_dict_from_system(bool p_utc) const {
	ERR_FAIL_NULL_V(OS::get_singleton(), Dictionary());
	const OS::DateTimeRecord dt = OS::get_singleton()->get_datetime(p_utc);
	Dictionary dict;
	put_date(dict, dt.year, dt.month, dt.day, dt.weekday);
	return dict;
}

Dictionary Time::get_time_dict_from_system(bool p_utc) const {
	ERR_FAIL_NULL_V(OS::get_singleton(), Dictionary());
	const OS::DateTimeRecord dt = OS::get_singleton()->get_datetime(p_utc);
	Dictionary dict;
	put_time(dict, dt.hour, dt.minute, dt.second);
	return dict;
}

Dictionary Time::get_time_zone_from_system() const {
	ERR_FAIL_NULL_V(OS::get_singleton(), Dictionary());
	const OS::TimeZoneRecord tz = OS::get_singleton()->get_time_zone_info();
	Dictionary dict;
	dict["bias"] = tz.bias;
	dict["name"] = tz.name;
	return dict;
}


String Time::get_datetime_string_from_system(bool p_utc, bool p_use_space) const {
	ERR_FAIL_NULL_V(OS::get_singleton(), String());
	const OS::DateTimeRecord dt = OS::get_singleton()->get_datetime(p_utc);
	return format_datetime(dt.year, dt.month, dt.day, dt.hour, dt.minute, dt.second, p_use_space);
}

String Time::get_date_string_from_system(bool p_utc) const {
	ERR_FAIL_NULL_V(OS::get_singleton(), String());
	const OS::DateTimeRecord dt = OS::get_singleton()->get_datetime(p_utc);
	return format_date(dt.year, dt.month, dt.day);
}

String Time::get_time_string_from_system(bool p_utc) const {
	ERR_FAIL_NULL_V(OS::get_singleton(), String());
	const OS::DateTimeRecord dt = OS::get_singleton()->get_datetime(p_utc);
	return format_time(dt.hour, dt.minute, dt.second);
}

double Time::get_unix_time_from_system() const {
	ERR_FAIL_NULL_V(OS::get_singleton(), 0.0);
	return OS::get_singleton()->get_unix_time();
}

uint64_t Time::get_ticks_msec() const {
	ERR_FAIL_NULL_V(OS::get_singleton(), 0);
	return OS::get_singleton()->get_ticks_msec();
}

uint64_t Time::get_ticks_usec() const {
	ERR_FAIL_NULL_V(OS::get_singleton(), 0);
	return OS::get_singleton()->get_ticks_usec();
}

// --- Singleton ---

Time::Time() {
	ERR_FAIL_COND_MSG(singleton, "Singleton for Time already exists.");
	singleton = this;
}

Time::~Time() {
	if (singleton == this) {
		singleton = nullptr;
	}
}
