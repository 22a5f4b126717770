#pragma once

// Shortest round-trip decimal digits of a finite, positive double or float
// (Grisu2 with 64-bit cached powers of ten). Writes the digits (no NUL) into
// r_digits, which needs room for 17, and returns their count; the value is
// digits x 10^r_exponent.

#include "core/typedefs.h"

int grisu2_digits(double p_value, char *r_digits, int &r_exponent);
int grisu2_digits(float p_value, char *r_digits, int &r_exponent);
