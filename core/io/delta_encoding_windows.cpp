// The Windows build has no Zstandard (no MinGW package): delta patches are
// not available there.

#include "core/error/error_macros.h"
#include "core/io/delta_encoding.h"

Error DeltaEncoding::encode_delta(const Vector<uint8_t> &p_old_data, const Vector<uint8_t> &p_new_data, Vector<uint8_t> &r_delta, int p_compression_level) {
	ERR_FAIL_V_MSG(ERR_UNAVAILABLE, "Delta patches are not available in this build.");
}

Error DeltaEncoding::decode_delta(const Vector<uint8_t> &p_old_data, const Vector<uint8_t> &p_delta, Vector<uint8_t> &r_new_data) {
	ERR_FAIL_V_MSG(ERR_UNAVAILABLE, "Delta patches are not available in this build.");
}
