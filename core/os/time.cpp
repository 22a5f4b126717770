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

// --- Shared checks of the conversions ---

// Reports a failed check of p_site's function as that function's own check.
static void time_report(const TimeCheckSite &p_site, const char *p_condition, const String &p_message) {
	err_print_error(p_site.function, __FILE__, __LINE__, String("Condition \"") + p_condition + "\" is true. Returning: " + p_site.returning, p_message);
}

bool time_parse_iso8601(const String &p_datetime, TimeFields &r_fields, const TimeCheckSite &p_site) {
	r_fields = TimeFields();
	char32_t separator = 0;
	const Time::IsoShape shape = Time::get_iso_shape(p_datetime, separator);
	String date;
	String time;
	if (shape == Time::ISO_SHAPE_DATE_AND_TIME) {
		const Vector<String> array = p_datetime.split(String() + separator, true);
		if (array.size() < 2) {
			time_report(p_site, "array.size() < 2", "Invalid ISO 8601 date/time string.");
			return false;
		}
		date = array[0];
		time = array[1];
	} else if (shape == Time::ISO_SHAPE_DATE_ONLY) {
		date = p_datetime;
	} else if (shape == Time::ISO_SHAPE_TIME_ONLY) {
		time = p_datetime;
	}
	if (shape == Time::ISO_SHAPE_DATE_AND_TIME || shape == Time::ISO_SHAPE_DATE_ONLY) {
		const Vector<int32_t> array = date.split_ints("-", false);
		if (array.size() < 3) {
			time_report(p_site, "array.size() < 3", "Invalid ISO 8601 date string.");
			return false;
		}
		r_fields.year = array[0];
		r_fields.month = array[1];
		r_fields.day = array[2];
		// The minus of a negative year was taken as a separator.
		if (p_datetime.begins_with("-")) {
			r_fields.year = -r_fields.year;
		}
	}
	if (shape == Time::ISO_SHAPE_DATE_AND_TIME || shape == Time::ISO_SHAPE_TIME_ONLY) {
		const Vector<int32_t> array = time.split_ints(":", false);
		if (array.size() < 3) {
			time_report(p_site, "array.size() < 3", "Invalid ISO 8601 time string.");
			return false;
		}
		r_fields.hour = array[0];
		r_fields.minute = array[1];
		r_fields.second = array[2];
	}
	return true;
}

bool time_validate(const TimeFields &p_fields, const TimeCheckSite &p_site) {
	const int64_t month = p_fields.month;
	const int64_t day = p_fields.day;
	const int64_t hour = p_fields.hour;
	const int64_t minute = p_fields.minute;
	const int64_t second = p_fields.second;
	// One row per check, in the order they are made; the texts name the
	// condition as the report shows it.
	struct Check {
		bool failed;
		const char *condition;
		String message;
	};
	const Check checks[] = {
		{ month == 0, "month == 0", String("Invalid month value of: ") + String::num_int64(month) + ", months are 1-indexed and cannot be 0. See the Time.Month enum for valid values." },
		{ month < 0, "month < 0", String("Invalid month value of: ") + String::num_int64(month) + "." },
		{ month > 12, "month > 12", String("Invalid month value of: ") + String::num_int64(month) + ". See the Time.Month enum for valid values." },
		{ hour > 23, "hour > 23", String("Invalid hour value of: ") + String::num_int64(hour) + "." },
		{ hour < 0, "hour < 0", String("Invalid hour value of: ") + String::num_int64(hour) + "." },
		{ minute > 59, "minute > 59", String("Invalid minute value of: ") + String::num_int64(minute) + "." },
		{ minute < 0, "minute < 0", String("Invalid minute value of: ") + String::num_int64(minute) + "." },
		{ second > 59, "second > 59", String("Invalid second value of: ") + String::num_int64(second) + " (leap seconds are not supported)." },
		{ second < 0, "second < 0", String("Invalid second value of: ") + String::num_int64(second) + "." },
		{ day == 0, "day == 0", String("Invalid day value of: ") + String::num_int64(day) + ", days are 1-indexed and cannot be 0." },
		{ day < 0, "day < 0", String("Invalid day value of: ") + String::num_int64(day) + "." },
	};
	for (const Check &check : checks) {
		if (check.failed) {
			time_report(p_site, check.condition, check.message);
			return false;
		}
	}
	// The month is valid here, so the month table may be consulted.
	const int days_in_this_month = Time::days_in_month(p_fields.year, int(month));
	if (day > days_in_this_month) {
		time_report(p_site, "day > days_in_this_month", String("Invalid day value of: ") + String::num_int64(day) + " which is larger than the maximum for this month, " + String::num_int64(days_in_this_month) + ".");
		return false;
	}
	return true;
}

bool time_compute_unix_time(const TimeFields &p_fields, int64_t &r_unix_time, const TimeCheckSite &p_site) {
	r_unix_time = 0;
	if (!Time::unix_time_from_fields(p_fields.year, int(p_fields.month), int(p_fields.day), int(p_fields.hour), int(p_fields.minute), int(p_fields.second), r_unix_time)) {
		time_report(p_site, "!Time::unix_time_from_fields(year, month, day, hour, minute, second, unix_time)", String("Invalid year value of: ") + String::num_int64(p_fields.year) + ", the date is outside the range of Unix time.");
		r_unix_time = 0;
		return false;
	}
	return true;
}

int time_parsed_weekday(const TimeFields &p_fields) {
	// Parsed fields come from 32-bit numbers, so the narrowing is exact.
	return Time::weekday_of(p_fields.year, int(p_fields.month), int(p_fields.day));
}

TimeFields time_fields_from_dictionary(const Dictionary &p_datetime) {
	TimeFields fields;
	const char *const keys[] = { "year", "month", "day", "hour", "minute", "second" };
	int64_t *const targets[] = { &fields.year, &fields.month, &fields.day, &fields.hour, &fields.minute, &fields.second };
	for (int i = 0; i < 6; i++) {
		const Variant *value = p_datetime.getptr(keys[i]);
		if (value != nullptr) {
			*targets[i] = int64_t(*value);
		}
	}
	return fields;
}

static TimeFields fields_of(const Time::DateTime &p_datetime) {
	TimeFields fields;
	fields.year = p_datetime.year;
	fields.month = p_datetime.month;
	fields.day = p_datetime.day;
	fields.hour = p_datetime.hour;
	fields.minute = p_datetime.minute;
	fields.second = p_datetime.second;
	return fields;
}

int64_t Time::get_unix_time_from_datetime_string(const String &p_datetime) const {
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

int64_t Time::get_unix_time_from_datetime(const DateTime &p_datetime) const {
	const TimeFields fields = fields_of(p_datetime);
	int64_t unix_time = 0;
	if (!time_validate(fields, { __FUNCTION__, "0" }) || !time_compute_unix_time(fields, unix_time, { __FUNCTION__, "0" })) {
		return 0;
	}
	return unix_time;
}

String Time::get_datetime_string_from_datetime(const DateTime &p_datetime, bool p_use_space) const {
	if (!time_validate(fields_of(p_datetime), { __FUNCTION__, "\"\"" })) {
		return "";
	}
	return format_datetime(p_datetime.year, p_datetime.month, p_datetime.day, p_datetime.hour, p_datetime.minute, p_datetime.second, p_use_space);
}

bool Time::parse_datetime_string(const String &p_datetime, DateTime &r_datetime, bool p_weekday) const {
	TimeFields fields;
	if (!time_parse_iso8601(p_datetime, fields, { __FUNCTION__, "false" })) {
		return false;
	}
	// Parsed fields come from 32-bit numbers, so the narrowing is exact.
	r_datetime.year = fields.year;
	// Kept as an unsigned 8-bit month, as the dictionary form stores it.
	r_datetime.month = int(uint8_t(fields.month));
	r_datetime.day = int(fields.day);
	r_datetime.hour = int(fields.hour);
	r_datetime.minute = int(fields.minute);
	r_datetime.second = int(fields.second);
	r_datetime.weekday = -1;
	if (p_weekday) {
		r_datetime.weekday = time_parsed_weekday(fields);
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
	TimeFields fields;
	if (!time_parse_iso8601(p_datetime, fields, { __FUNCTION__, "Dictionary()" })) {
		return Dictionary();
	}
	// Parsed fields come from 32-bit numbers, so the narrowing is exact.
	Dictionary dict;
	dict["year"] = fields.year;
	dict["month"] = uint8_t(fields.month);
	dict["day"] = int(fields.day);
	if (p_weekday) {
		dict["weekday"] = time_parsed_weekday(fields);
	}
	put_time(dict, int(fields.hour), int(fields.minute), int(fields.second));
	return dict;
}

String Time::get_datetime_string_from_datetime_dict(const Dictionary &p_datetime, bool p_use_space) const {
	ERR_FAIL_COND_V_MSG(p_datetime.is_empty(), "", "Invalid datetime Dictionary: Dictionary is empty.");
	const TimeFields fields = time_fields_from_dictionary(p_datetime);
	if (!time_validate(fields, { __FUNCTION__, "\"\"" })) {
		return "";
	}
	return format_datetime(fields.year, int(fields.month), int(fields.day), int(fields.hour), int(fields.minute), int(fields.second), p_use_space);
}

int64_t Time::get_unix_time_from_datetime_dict(const Dictionary &p_datetime) const {
	ERR_FAIL_COND_V_MSG(p_datetime.is_empty(), 0, "Invalid datetime Dictionary: Dictionary is empty");
	const TimeFields fields = time_fields_from_dictionary(p_datetime);
	int64_t unix_time = 0;
	if (!time_validate(fields, { __FUNCTION__, "0" }) || !time_compute_unix_time(fields, unix_time, { __FUNCTION__, "0" })) {
		return 0;
	}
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
