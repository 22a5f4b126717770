#pragma once

// Shared by the packed array method units.

#include "core/variant/variant_call_bind.h"

// How an element parameter is taken: scalars by value, the rest by
// reference.
template <typename T>
using BuiltinParam = std::conditional_t<std::is_arithmetic_v<T>, T, const T &>;

void register_packed_byte_array_codecs();
