// Zstandard compression and decompression and the Brotli decoder, through
// the system's libraries.

#include "core/io/compression_backends.h"

#include "core/error/error_macros.h"
#include "core/io/compression.h"
#include "core/os/mutex.h"

#include <brotli/decode.h>
#include <zlib.h>
#include <zstd.h>

namespace CompressionBackends {

namespace {

// One cached Zstandard decompression context, rebuilt when the settings it
// was made with change.
Mutex zstd_mutex;
ZSTD_DCtx *zstd_dctx = nullptr;
bool zstd_dctx_ldm = false;
int zstd_dctx_window_log = 0;

// Freed at exit so leak checkers see a clean process.
struct ZstdContextRelease {
	~ZstdContextRelease() {
		if (zstd_dctx != nullptr) {
			ZSTD_freeDCtx(zstd_dctx);
			zstd_dctx = nullptr;
		}
	}
} zstd_context_release;

} // namespace

int64_t zstd_compress(uint8_t *p_dst, const uint8_t *p_src, int64_t p_src_size, int p_level, bool p_long_distance_matching, int p_window_log) {
	ZSTD_CCtx *cctx = ZSTD_createCCtx();
	if (cctx == nullptr) {
		return -1;
	}
	ZSTD_CCtx_setParameter(cctx, ZSTD_c_compressionLevel, p_level);
	if (p_long_distance_matching) {
		ZSTD_CCtx_setParameter(cctx, ZSTD_c_enableLongDistanceMatching, 1);
		ZSTD_CCtx_setParameter(cctx, ZSTD_c_windowLog, p_window_log);
	}
	const size_t bound = ZSTD_compressBound(size_t(p_src_size));
	const size_t ret = ZSTD_compress2(cctx, p_dst, bound, p_src, size_t(p_src_size));
	ZSTD_freeCCtx(cctx);
	// Error codes come back as negative numbers.
	return int64_t(ret);
}

int64_t zstd_compress_bound(int64_t p_src_size) {
	const size_t bound = ZSTD_compressBound(size_t(p_src_size));
	// A source too large for Zstandard gives 0.
	return bound == 0 ? -1 : int64_t(bound);
}

int64_t zstd_decompress(uint8_t *p_dst, int64_t p_dst_max_size, const uint8_t *p_src, int64_t p_src_size, bool p_long_distance_matching, int p_window_log) {
	MutexLock lock(zstd_mutex);
	if (zstd_dctx == nullptr || zstd_dctx_ldm != p_long_distance_matching || zstd_dctx_window_log != p_window_log) {
		if (zstd_dctx != nullptr) {
			ZSTD_freeDCtx(zstd_dctx);
		}
		zstd_dctx = ZSTD_createDCtx();
		ERR_FAIL_NULL_V(zstd_dctx, -1);
		if (p_long_distance_matching) {
			ZSTD_DCtx_setParameter(zstd_dctx, ZSTD_d_windowLogMax, p_window_log);
		}
		zstd_dctx_ldm = p_long_distance_matching;
		zstd_dctx_window_log = p_window_log;
	}
	const size_t ret = ZSTD_decompressDCtx(zstd_dctx, p_dst, size_t(p_dst_max_size), p_src, size_t(p_src_size));
	return int64_t(ret);
}

int64_t brotli_decompress(uint8_t *p_dst, int64_t p_dst_max_size, const uint8_t *p_src, int64_t p_src_size) {
	size_t produced = size_t(p_dst_max_size);
	const BrotliDecoderResult res = BrotliDecoderDecompress(size_t(p_src_size), p_src, &produced, p_dst);
	ERR_FAIL_COND_V(res != BROTLI_DECODER_RESULT_SUCCESS, -1);
	return int64_t(produced);
}

int brotli_decompress_dynamic(Vector<uint8_t> *r_dst, int64_t p_max_dst_size, const uint8_t *p_src, int64_t p_src_size) {
	BrotliDecoderState *state = BrotliDecoderCreateInstance(nullptr, nullptr, nullptr);
	ERR_FAIL_NULL_V(state, Z_DATA_ERROR);

	r_dst->clear();
	size_t available_in = size_t(p_src_size);
	const uint8_t *next_in = p_src;
	size_t available_out = 0;
	size_t total = 0;
	int64_t mark = 0;
	BrotliDecoderResult res;
	do {
		if (r_dst->resize(mark + Compression::DYNAMIC_GROWTH_STEP) != OK) {
			BrotliDecoderDestroyInstance(state);
			r_dst->clear();
			ERR_FAIL_V_MSG(Z_MEM_ERROR, "Out of memory while decompressing.");
		}
		uint8_t *next_out = r_dst->ptrw() + mark;
		available_out += Compression::DYNAMIC_GROWTH_STEP;
		const size_t before = available_out;
		res = BrotliDecoderDecompressStream(state, &available_in, &next_in, &available_out, &next_out, &total);
		if (res == BROTLI_DECODER_RESULT_ERROR) {
			WARN_PRINT(BrotliDecoderErrorString(BrotliDecoderGetErrorCode(state)));
			BrotliDecoderDestroyInstance(state);
			r_dst->clear();
			return Z_DATA_ERROR;
		}
		if (res == BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT && available_in == 0) {
			// The stream ended early.
			BrotliDecoderDestroyInstance(state);
			r_dst->clear();
			return Z_BUF_ERROR;
		}
		mark += int64_t(before - available_out);
		available_out = 0;
		if (p_max_dst_size >= 0 && int64_t(total) > p_max_dst_size) {
			BrotliDecoderDestroyInstance(state);
			r_dst->clear();
			return Z_BUF_ERROR;
		}
	} while (res != BROTLI_DECODER_RESULT_SUCCESS);

	if (r_dst->size() > int64_t(total)) {
		r_dst->resize(int64_t(total));
	}
	BrotliDecoderDestroyInstance(state);
	return Z_OK;
}

} // namespace CompressionBackends
