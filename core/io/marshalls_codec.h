#pragma once

// The binary Variant codec's two cursors, shared by the plain-type code
// (marshalls.cpp) and the object and container code (marshalls_containers.cpp).
// Engine code uses encode_variant/decode_variant from marshalls.h instead.

#include "core/io/marshalls.h"
#include "core/math/math_defs.h"
#include "core/object/object_id.h"
#include "core/templates/local_vector.h"

class String;
class Variant;

// Writes one value at buffer + length, or only counts when buffer is null:
// the measuring and the writing pass run the same code.
struct VariantEncoder {
	// The nesting limit shared with the JSON codec: a value at depth 1024 is
	// still encoded, one deeper is refused.
	static constexpr int MAX_DEPTH = 1024;

	uint8_t *buffer = nullptr;
	int64_t length = 0;
	bool full_objects = false;

	Error encode(const Variant &p_value, int p_depth);
	// A nested value at p_depth; its length must stay a multiple of four.
	Error put_nested(const Variant &p_value, int p_depth);

	void put_u32(uint32_t p_value);
	void put_u64(uint64_t p_value);
	void put_real(real_t p_value);
	void put_bytes(const void *p_data, int64_t p_size);
	void pad_to_4();
	void put_string(const String &p_string);
	void put_terminated_string(const String &p_string);
};

// Reads values from pos, never past pos + left. used counts the bytes the
// values occupy, including byte-array padding that may be missing at the end.
struct VariantDecoder {
	const uint8_t *pos = nullptr;
	int64_t left = 0;
	int64_t used = 0;
	bool allow_objects = false;
	// Objects without a reference count built so far: nothing owns them
	// until the whole value is handed out, so a failed decode deletes them.
	LocalVector<ObjectID> made_plain_objects;

	Error decode(Variant &r_value, int p_depth);
	void delete_made_objects();

	Error need(int64_t p_bytes) const;
	// The take_* calls assume the caller checked the bytes are there.
	uint32_t take_u32();
	uint64_t take_u64();
	real_t take_real(bool p_wide);
	const uint8_t *take_raw(int64_t p_bytes);
	// Checks its own lengths: ERR_INVALID_DATA / ERR_FILE_EOF as the format says.
	Error take_string(String &r_string);
};

Error encode_object(VariantEncoder &p_enc, const Variant &p_value, int p_depth);
Error encode_array(VariantEncoder &p_enc, const Variant &p_value, int p_depth);
Error encode_dictionary(VariantEncoder &p_enc, const Variant &p_value, int p_depth);

Error decode_object(VariantDecoder &p_dec, uint32_t p_header, Variant &r_value, int p_depth);
Error decode_array(VariantDecoder &p_dec, uint32_t p_header, Variant &r_value, int p_depth);
Error decode_dictionary(VariantDecoder &p_dec, uint32_t p_header, Variant &r_value, int p_depth);
