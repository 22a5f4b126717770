#include "core/io/delta_encoding.h"

#include "core/error/error_macros.h"
#include "core/io/compression.h"
#include "core/variant/variant.h"

#include <zstd.h>
#include <zstd_errors.h>

#include <cstring>

#define ERR_FAIL_ZSTD_V_MSG(m_result, m_retval, m_msg) \
	ERR_FAIL_COND_V_MSG(ZSTD_isError(m_result), m_retval, vformat("%s Zstandard reported error code %d: \"%s\".", m_msg, int64_t(ZSTD_getErrorCode(m_result)), ZSTD_getErrorString(ZSTD_getErrorCode(m_result))))

Error DeltaEncoding::encode_delta(const Vector<uint8_t> &p_old_data, const Vector<uint8_t> &p_new_data, Vector<uint8_t> &r_delta, int p_compression_level) {
	const size_t bound = ZSTD_compressBound(size_t(p_new_data.size()));
	ERR_FAIL_ZSTD_V_MSG(bound, FAILED, "Failed to encode delta. Calculating compression bounds failed.");
	r_delta.resize(int64_t(bound) + DELTA_HEADER_SIZE);
	uint8_t *out = r_delta.ptrw();
	const uint32_t magic = DELTA_MAGIC;
	memcpy(out, &magic, 4);
	out[4] = DELTA_VERSION_NUMBER;

	ZSTD_CCtx *cctx = ZSTD_createCCtx();
	ERR_FAIL_NULL_V(cctx, FAILED);
	struct Step {
		size_t result;
		const char *message;
	};
	const Step steps[] = {
		{ ZSTD_CCtx_setParameter(cctx, ZSTD_c_compressionLevel, p_compression_level), "Failed to encode delta. Setting compression level failed." },
		{ ZSTD_CCtx_setPledgedSrcSize(cctx, size_t(p_new_data.size())), "Failed to encode delta. Setting pledged source size failed." },
		{ ZSTD_CCtx_refPrefix(cctx, p_old_data.ptr(), size_t(p_old_data.size())), "Failed to encode delta. Setting prefix dictionary failed." },
		{ ZSTD_CCtx_setParameter(cctx, ZSTD_c_contentSizeFlag, 1), "Failed to encode delta. Setting content size flag failed." },
		{ ZSTD_CCtx_setParameter(cctx, ZSTD_c_checksumFlag, 1), "Failed to encode delta. Setting checksum flag failed." },
	};
	for (const Step &s : steps) {
		if (ZSTD_isError(s.result)) {
			ZSTD_freeCCtx(cctx);
			ERR_FAIL_ZSTD_V_MSG(s.result, FAILED, s.message);
		}
	}
	const size_t written = ZSTD_compress2(cctx, out + DELTA_HEADER_SIZE, size_t(r_delta.size()) - DELTA_HEADER_SIZE, p_new_data.ptr(), size_t(p_new_data.size()));
	ZSTD_freeCCtx(cctx);
	ERR_FAIL_ZSTD_V_MSG(written, FAILED, "Failed to encode delta. Compression failed.");
	r_delta.resize(int64_t(written) + DELTA_HEADER_SIZE);
	return OK;
}

Error DeltaEncoding::decode_delta(const Vector<uint8_t> &p_old_data, const Vector<uint8_t> &p_delta, Vector<uint8_t> &r_new_data) {
	ERR_FAIL_COND_V_MSG(p_delta.size() < DELTA_HEADER_SIZE, ERR_INVALID_DATA, vformat("Failed to decode delta. File size (%d) is too small.", p_delta.size()));
	uint32_t magic;
	memcpy(&magic, p_delta.ptr(), 4);
	ERR_FAIL_COND_V_MSG(magic != DELTA_MAGIC, ERR_FILE_CORRUPT, "Failed to decode delta. Header is invalid.");
	ERR_FAIL_COND_V_MSG(p_delta[4] != DELTA_VERSION_NUMBER, ERR_FILE_UNRECOGNIZED, vformat("Failed to decode delta. Expected version %d but found %d.", DELTA_VERSION_NUMBER, p_delta[4]));

	const uint8_t *frame = p_delta.ptr() + DELTA_HEADER_SIZE;
	const size_t frame_size = size_t(p_delta.size()) - DELTA_HEADER_SIZE;
	const unsigned long long content = ZSTD_getFrameContentSize(frame, frame_size);
	ERR_FAIL_COND_V_MSG(content == ZSTD_CONTENTSIZE_ERROR || content == ZSTD_CONTENTSIZE_UNKNOWN, FAILED, "Failed to decode delta. Unable to find decompressed size.");
	// A 21-byte patch can declare 2^62 bytes. A frame can reproduce the
	// whole dictionary by reference and expand its own bytes by a bounded
	// factor; anything beyond that, or beyond the process-wide limit, is a
	// lie about the size.
	constexpr uint64_t MAX_EXPANSION = 1 << 16;
	const uint64_t plausible = uint64_t(p_old_data.size()) + uint64_t(frame_size) * MAX_EXPANSION;
	ERR_FAIL_COND_V_MSG(content > plausible || content > uint64_t(Compression::dynamic_output_limit), ERR_FILE_CORRUPT,
			vformat("Failed to decode delta. Declared size %d exceeds what the patch can hold.", int64_t(MIN(uint64_t(content), uint64_t(INT64_MAX)))));

	ERR_FAIL_COND_V(r_new_data.resize(int64_t(content)) != OK, ERR_OUT_OF_MEMORY);
	ZSTD_DCtx *dctx = ZSTD_createDCtx();
	ERR_FAIL_NULL_V(dctx, FAILED);
	const size_t ref = ZSTD_DCtx_refPrefix(dctx, p_old_data.ptr(), size_t(p_old_data.size()));
	if (ZSTD_isError(ref)) {
		ZSTD_freeDCtx(dctx);
		ERR_FAIL_ZSTD_V_MSG(ref, FAILED, "Failed to decode delta. Setting prefix dictionary failed.");
	}
	const size_t got = ZSTD_decompressDCtx(dctx, r_new_data.ptrw(), size_t(content), frame, frame_size);
	ZSTD_freeDCtx(dctx);
	ERR_FAIL_ZSTD_V_MSG(got, FAILED, "Failed to decode delta. Decompression failed.");
	ERR_FAIL_COND_V(got != size_t(content), ERR_FILE_CORRUPT);
	return OK;
}
