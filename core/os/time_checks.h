#pragma once

// The checks of the Time conversions, as macros so that every conversion,
// String and Dictionary form alike, reports a failure under its own name. They read and write plain locals named year, month, day,
// hour, minute and second, and return m_ret from the calling function.

#include "core/error/error_macros.h"
#include "core/os/time.h"
#include "core/string/ustring.h"
#include "core/templates/vector.h"
#include "core/variant/dictionary.h"
#include "core/variant/variant.h"

// Validates the fields in a fixed order and stops at the first failure. The
// month table is only indexed once the month is known to be valid.
#define TIME_VALIDATE_DATETIME(m_ret)                                                                                                                                                    \
	ERR_FAIL_COND_V_MSG(month == 0, m_ret, String("Invalid month value of: ") + String::num_int64(month) + ", months are 1-indexed and cannot be 0. See the Time.Month enum for valid values."); \
	ERR_FAIL_COND_V_MSG(month < 0, m_ret, String("Invalid month value of: ") + String::num_int64(month) + ".");                                                                       \
	ERR_FAIL_COND_V_MSG(month > 12, m_ret, String("Invalid month value of: ") + String::num_int64(month) + ". See the Time.Month enum for valid values.");                             \
	ERR_FAIL_COND_V_MSG(hour > 23, m_ret, String("Invalid hour value of: ") + String::num_int64(hour) + ".");                                                                         \
	ERR_FAIL_COND_V_MSG(hour < 0, m_ret, String("Invalid hour value of: ") + String::num_int64(hour) + ".");                                                                          \
	ERR_FAIL_COND_V_MSG(minute > 59, m_ret, String("Invalid minute value of: ") + String::num_int64(minute) + ".");                                                                   \
	ERR_FAIL_COND_V_MSG(minute < 0, m_ret, String("Invalid minute value of: ") + String::num_int64(minute) + ".");                                                                    \
	ERR_FAIL_COND_V_MSG(second > 59, m_ret, String("Invalid second value of: ") + String::num_int64(second) + " (leap seconds are not supported).");                                 \
	ERR_FAIL_COND_V_MSG(second < 0, m_ret, String("Invalid second value of: ") + String::num_int64(second) + ".");                                                                    \
	ERR_FAIL_COND_V_MSG(day == 0, m_ret, String("Invalid day value of: ") + String::num_int64(day) + ", days are 1-indexed and cannot be 0.");                                        \
	ERR_FAIL_COND_V_MSG(day < 0, m_ret, String("Invalid day value of: ") + String::num_int64(day) + ".");                                                                             \
	const int days_in_this_month = Time::days_in_month(year, month);                                                                                                                  \
	ERR_FAIL_COND_V_MSG(day > days_in_this_month, m_ret, String("Invalid day value of: ") + String::num_int64(day) + " which is larger than the maximum for this month, " + String::num_int64(days_in_this_month) + ".");

// Computes `unix_time` from validated fields; years whose dates fall outside
// 64-bit Unix time are refused instead of overflowing.
#define TIME_COMPUTE_UNIX_TIME(m_ret)                                                                                                     \
	int64_t unix_time = 0;                                                                                                                \
	ERR_FAIL_COND_V_MSG(!Time::unix_time_from_fields(year, month, day, hour, minute, second, unix_time), m_ret,                          \
			String("Invalid year value of: ") + String::num_int64(year) + ", the date is outside the range of Unix time.");

// Declares the fields with their defaults (1970-01-01 00:00:00) and fills them
// from ISO 8601 text `p_datetime`; text of the wrong shape is reported.
#define TIME_PARSE_ISO8601_STRING(m_ret)                                                                    \
	int64_t year = 1970;                                                                                    \
	int month = 1;                                                                                          \
	int day = 1;                                                                                            \
	int hour = 0;                                                                                           \
	int minute = 0;                                                                                         \
	int second = 0;                                                                                         \
	{                                                                                                       \
		char32_t separator = 0;                                                                             \
		const Time::IsoShape shape = Time::get_iso_shape(p_datetime, separator);                            \
		String date;                                                                                        \
		String time;                                                                                        \
		if (shape == Time::ISO_SHAPE_DATE_AND_TIME) {                                                       \
			const Vector<String> array = p_datetime.split(String() + separator, true);                      \
			ERR_FAIL_COND_V_MSG(array.size() < 2, m_ret, "Invalid ISO 8601 date/time string.");              \
			date = array[0];                                                                                \
			time = array[1];                                                                                \
		} else if (shape == Time::ISO_SHAPE_DATE_ONLY) {                                                    \
			date = p_datetime;                                                                              \
		} else if (shape == Time::ISO_SHAPE_TIME_ONLY) {                                                    \
			time = p_datetime;                                                                              \
		}                                                                                                   \
		if (shape == Time::ISO_SHAPE_DATE_AND_TIME || shape == Time::ISO_SHAPE_DATE_ONLY) {                 \
			const Vector<int32_t> array = date.split_ints("-", false);                                     \
			ERR_FAIL_COND_V_MSG(array.size() < 3, m_ret, "Invalid ISO 8601 date string.");                  \
			year = array[0];                                                                                \
			month = array[1];                                                                               \
			day = array[2];                                                                                 \
			/* The minus of a negative year was taken as a separator. */                                   \
			if (p_datetime.begins_with("-")) {                                                              \
				year = -year;                                                                               \
			}                                                                                               \
		}                                                                                                   \
		if (shape == Time::ISO_SHAPE_DATE_AND_TIME || shape == Time::ISO_SHAPE_TIME_ONLY) {                 \
			const Vector<int32_t> array = time.split_ints(":", false);                                     \
			ERR_FAIL_COND_V_MSG(array.size() < 3, m_ret, "Invalid ISO 8601 time string.");                  \
			hour = array[0];                                                                                \
			minute = array[1];                                                                              \
			second = array[2];                                                                              \
		}                                                                                                   \
	}

// The weekday of parsed fields, which are not validated: out-of-range months
// and days count on from the nearest valid date. m_ret is unused: computing a
// weekday cannot fail.
#define TIME_PARSED_WEEKDAY(m_ret) \
	const int weekday = Time::weekday_of(year, month, day);

// Declares the fields with their defaults (1970-01-01 00:00:00) and reads the
// ones present in Dictionary `p_datetime`; other keys are ignored. Every field
// is read at 64 bits, so a value beyond 32 bits is refused by the validation
// instead of wrapping into range.
#define TIME_EXTRACT_FROM_DICTIONARY                                                       \
	int64_t year = 1970;                                                                   \
	int64_t month = 1;                                                                     \
	int64_t day = 1;                                                                       \
	int64_t hour = 0;                                                                      \
	int64_t minute = 0;                                                                    \
	int64_t second = 0;                                                                    \
	{                                                                                      \
		const char *const keys[] = { "year", "month", "day", "hour", "minute", "second" }; \
		int64_t *const fields[] = { &year, &month, &day, &hour, &minute, &second };        \
		for (int i = 0; i < 6; i++) {                                                      \
			const Variant *value = p_datetime.getptr(keys[i]);                             \
			if (value != nullptr) {                                                        \
				*fields[i] = int64_t(*value);                                              \
			}                                                                              \
		}                                                                                  \
	}
