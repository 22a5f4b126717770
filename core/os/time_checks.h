#pragma once

// The checks shared by the Time conversions. Every conversion, String and
// Dictionary form alike, reports a failure under its own name: each checker
// takes the name of the public function it checks for and the text of the
// value that function returns on failure, and reports exactly as a check
// written in that function would ("Condition \"...\" is true. Returning: 0").
// The checkers are defined in time.cpp, so the reports name that file.

#include "core/typedefs.h"

class Dictionary;
class String;

// Calendar fields as a conversion reads them, before validation. Every field
// is 64 bits wide, so a dictionary value beyond 32 bits is refused by the
// validation instead of wrapping into range. The defaults are the epoch.
struct TimeFields {
	int64_t year = 1970;
	int64_t month = 1;
	int64_t day = 1;
	int64_t hour = 0;
	int64_t minute = 0;
	int64_t second = 0;
};

// Where a check reports: the public function's name and its failure value
// as text ("0", "\"\"", "Dictionary()").
struct TimeCheckSite {
	const char *function;
	const char *returning;
};

// Fills r_fields from ISO 8601 text (date, time, or both joined by 'T' or a
// space); parts that are absent keep their defaults. Text of the wrong shape
// is reported and gives false. The values are not validated.
bool time_parse_iso8601(const String &p_datetime, TimeFields &r_fields, const TimeCheckSite &p_site);

// Validates the fields in a fixed order and stops at the first failure; the
// month table is only consulted once the month is known to be valid.
bool time_validate(const TimeFields &p_fields, const TimeCheckSite &p_site);

// The Unix time of validated fields; years whose dates fall outside 64-bit
// Unix time are reported and refused instead of overflowing.
bool time_compute_unix_time(const TimeFields &p_fields, int64_t &r_unix_time, const TimeCheckSite &p_site);

// The weekday of parsed fields, which are not validated: out-of-range months
// and days count on from the nearest valid date. Cannot fail.
int time_parsed_weekday(const TimeFields &p_fields);

// Reads the fields present in a date/time dictionary; other keys are ignored.
TimeFields time_fields_from_dictionary(const Dictionary &p_datetime);
