#pragma once

// StringBuilder: collects many pieces of text and joins them into one String
// with a single allocation at the end. String pieces are shared, not copied;
// the bytes of C-string pieces are copied into one growing byte buffer, so a
// caller's temporary buffer may change or go away right after append().

#include "core/string/ustring.h"
#include "core/templates/local_vector.h"

class StringBuilder {
	int64_t string_length = 0;
	LocalVector<String> strings;
	// The bytes of every C-string piece, back to back, without terminators.
	LocalVector<char> c_string_bytes;
	// One entry per piece in append order: -1 for the next String piece,
	// otherwise the byte length of the next C-string piece.
	LocalVector<int32_t> appended_strings;

public:
	void append(const String &p_string);
	void append(const char *p_cstring);

	_FORCE_INLINE_ StringBuilder &operator+=(const String &p_string) {
		append(p_string);
		return *this;
	}
	_FORCE_INLINE_ StringBuilder &operator+=(const char *p_cstring) {
		append(p_cstring);
		return *this;
	}

	_FORCE_INLINE_ int64_t total_length() const { return string_length; }
	// The builder is left as it is and can go on collecting.
	String build_string() const;
	_FORCE_INLINE_ operator String() const { return build_string(); }
};
