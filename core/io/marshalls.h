#pragma once

// The engine's binary form of one Variant: little-endian, self-describing,
// every value a multiple of four bytes long. Packs, the binary project
// settings, stored values, packets and var_to_bytes all carry values in it.
//
// Also the little-endian field helpers every binary format of the engine
// uses: they read and write byte by byte, so no field needs to be aligned.

#include "core/error/error_list.h"
#include "core/typedefs.h"

#include <cstdint>
#include <cstring>

class Variant;

// Writing: each returns the number of bytes written.
static inline unsigned int encode_uint16(uint16_t p_uint, uint8_t *p_arr) {
	for (int i = 0; i < 2; i++) {
		p_arr[i] = uint8_t(p_uint >> (8 * i));
	}
	return sizeof(uint16_t);
}

static inline unsigned int encode_uint32(uint32_t p_uint, uint8_t *p_arr) {
	for (int i = 0; i < 4; i++) {
		p_arr[i] = uint8_t(p_uint >> (8 * i));
	}
	return sizeof(uint32_t);
}

static inline unsigned int encode_uint64(uint64_t p_uint, uint8_t *p_arr) {
	for (int i = 0; i < 8; i++) {
		p_arr[i] = uint8_t(p_uint >> (8 * i));
	}
	return sizeof(uint64_t);
}

static inline unsigned int encode_float(float p_float, uint8_t *p_arr) {
	uint32_t bits;
	memcpy(&bits, &p_float, sizeof(bits));
	return encode_uint32(bits, p_arr);
}

static inline unsigned int encode_double(double p_double, uint8_t *p_arr) {
	uint64_t bits;
	memcpy(&bits, &p_double, sizeof(bits));
	return encode_uint64(bits, p_arr);
}

// Reading.
static inline uint16_t decode_uint16(const uint8_t *p_arr) {
	return uint16_t(p_arr[0] | (uint16_t(p_arr[1]) << 8));
}

static inline uint32_t decode_uint32(const uint8_t *p_arr) {
	return uint32_t(p_arr[0]) | (uint32_t(p_arr[1]) << 8) | (uint32_t(p_arr[2]) << 16) | (uint32_t(p_arr[3]) << 24);
}

static inline uint64_t decode_uint64(const uint8_t *p_arr) {
	return uint64_t(decode_uint32(p_arr)) | (uint64_t(decode_uint32(p_arr + 4)) << 32);
}

static inline float decode_float(const uint8_t *p_arr) {
	const uint32_t bits = decode_uint32(p_arr);
	float f;
	memcpy(&f, &bits, sizeof(f));
	return f;
}

static inline double decode_double(const uint8_t *p_arr) {
	const uint64_t bits = decode_uint64(p_arr);
	double d;
	memcpy(&d, &bits, sizeof(d));
	return d;
}

// Encodes p_variant into r_buffer, or only measures it when r_buffer is null;
// r_len receives the byte count. Callers measure, allocate, then encode with
// the same flags: both passes give the same length. Objects are written in
// full (class and stored properties) only with p_full_objects, else as ids.
Error encode_variant(const Variant &p_variant, uint8_t *r_buffer, int &r_len, bool p_full_objects = false, int p_depth = 0);

// Decodes one value from the p_len bytes at p_buffer. r_variant is assigned
// only on success; r_len (when given) receives the bytes the value occupies.
// Full objects in the input are refused unless p_allow_objects is set.
Error decode_variant(Variant &r_variant, const uint8_t *p_buffer, int p_len, int *r_len = nullptr, bool p_allow_objects = false, int p_depth = 0);
