#pragma once

// Delta patches: "VXDL", a version byte, then one Zstandard frame of the new
// content compressed with the old content as a raw prefix dictionary.

#include "core/error/error_list.h"
#include "core/templates/vector.h"

class DeltaEncoding {
public:
	static constexpr uint32_t DELTA_MAGIC = 0x4c445856; // "VXDL"
	static constexpr uint8_t DELTA_VERSION_NUMBER = 1;
	static constexpr int DELTA_HEADER_SIZE = 5;

	static Error encode_delta(const Vector<uint8_t> &p_old_data, const Vector<uint8_t> &p_new_data, Vector<uint8_t> &r_delta, int p_compression_level = 19);
	// The size the frame declares is outside input: it must fit the old
	// content plus what the patch can plausibly expand to, and the
	// process-wide output limit of dynamic decompression.
	static Error decode_delta(const Vector<uint8_t> &p_old_data, const Vector<uint8_t> &p_delta, Vector<uint8_t> &r_new_data);
};
