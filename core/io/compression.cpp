// Compression through the system's zlib, Zstandard and Brotli libraries.

#include "core/io/compression.h"

#include "core/error/error_macros.h"
#include "core/os/memory.h"
#include "core/os/mutex.h"

#include <brotli/decode.h>
#include <zlib.h>
#include <zstd.h>

#include <cstring>

static constexpr int64_t ZLIB_SIZE_LIMIT = 2147483647;

#define FASTLZ_UNAVAILABLE "FastLZ compression is not available in this build; use Zstd, Deflate or GZip instead."

// zlib allocates through the engine allocator: zero-filled blocks of
// items x size bytes.
static voidpf zlib_alloc(voidpf, uInt p_items, uInt p_size) {
	return Memory::alloc_static_cleared(size_t(p_items) * size_t(p_size));
}

static void zlib_free(voidpf, voidpf p_address) {
	Memory::free_static(p_address);
}

static int zlib_window_bits(Compression::Mode p_mode) {
	return p_mode == Compression::MODE_DEFLATE ? 15 : 15 + 16;
}

int64_t Compression::compress(uint8_t *p_dst, const uint8_t *p_src, int64_t p_src_size, Mode p_mode) {
	switch (p_mode) {
		case MODE_FASTLZ: {
			ERR_FAIL_V_MSG(-1, FASTLZ_UNAVAILABLE);
		} break;
		case MODE_DEFLATE:
		case MODE_GZIP: {
			ERR_FAIL_COND_V_MSG(p_src_size > ZLIB_SIZE_LIMIT, -1, "Cannot compress a Deflate or GZip file 2 GiB or larger. Deflate and GZip are both limited to 4 GiB, and ZLib's implementation uses a signed 32-bit integer for the size, so it is limited to 2 GiB. Consider using Zstd instead.");
			const int level = p_mode == MODE_DEFLATE ? zlib_level : gzip_level;
			z_stream strm = {};
			strm.zalloc = zlib_alloc;
			strm.zfree = zlib_free;
			strm.opaque = Z_NULL;
			if (deflateInit2(&strm, level, Z_DEFLATED, zlib_window_bits(p_mode), 8, Z_DEFAULT_STRATEGY) != Z_OK) {
				return -1;
			}
			const uLong capacity = deflateBound(&strm, uLong(p_src_size));
			strm.avail_in = uInt(p_src_size);
			strm.avail_out = uInt(capacity);
			strm.next_in = const_cast<Bytef *>(p_src);
			strm.next_out = p_dst;
			deflate(&strm, Z_FINISH);
			const int64_t produced = int64_t(capacity) - int64_t(strm.avail_out);
			deflateEnd(&strm);
			return produced;
		} break;
		case MODE_ZSTD: {
			ZSTD_CCtx *cctx = ZSTD_createCCtx();
			if (cctx == nullptr) {
				return -1;
			}
			ZSTD_CCtx_setParameter(cctx, ZSTD_c_compressionLevel, zstd_level);
			if (zstd_long_distance_matching) {
				ZSTD_CCtx_setParameter(cctx, ZSTD_c_enableLongDistanceMatching, 1);
				ZSTD_CCtx_setParameter(cctx, ZSTD_c_windowLog, zstd_window_log_size);
			}
			const size_t bound = ZSTD_compressBound(size_t(p_src_size));
			const size_t ret = ZSTD_compress2(cctx, p_dst, bound, p_src, size_t(p_src_size));
			ZSTD_freeCCtx(cctx);
			// Error codes come back as negative numbers.
			return int64_t(ret);
		} break;
		case MODE_BROTLI: {
			ERR_FAIL_V_MSG(-1, "Only brotli decompression is supported.");
		} break;
	}
	ERR_FAIL_V(-1);
}

int64_t Compression::get_max_compressed_buffer_size(int64_t p_src_size, Mode p_mode) {
	switch (p_mode) {
		case MODE_FASTLZ: {
			ERR_FAIL_V_MSG(-1, FASTLZ_UNAVAILABLE);
		} break;
		case MODE_DEFLATE:
		case MODE_GZIP: {
			ERR_FAIL_COND_V_MSG(p_src_size > ZLIB_SIZE_LIMIT, -1, "Cannot compress a Deflate or GZip file 2 GiB or larger. Deflate and GZip are both limited to 4 GiB, and ZLib's implementation uses a signed 32-bit integer for the size, so it is limited to 2 GiB. Consider using Zstd instead.");
			z_stream strm = {};
			strm.zalloc = zlib_alloc;
			strm.zfree = zlib_free;
			strm.opaque = Z_NULL;
			if (deflateInit2(&strm, Z_DEFAULT_COMPRESSION, Z_DEFLATED, zlib_window_bits(p_mode), 8, Z_DEFAULT_STRATEGY) != Z_OK) {
				return -1;
			}
			const int64_t bound = int64_t(deflateBound(&strm, uLong(p_src_size)));
			deflateEnd(&strm);
			return bound;
		} break;
		case MODE_ZSTD: {
			const size_t bound = ZSTD_compressBound(size_t(p_src_size));
			// A source too large for Zstandard gives 0.
			return bound == 0 ? -1 : int64_t(bound);
		} break;
		case MODE_BROTLI: {
			ERR_FAIL_V_MSG(-1, "Only brotli decompression is supported.");
		} break;
	}
	ERR_FAIL_V(-1);
}

// One cached Zstandard decompression context, rebuilt when the settings it
// was made with change.
static Mutex zstd_mutex;
static ZSTD_DCtx *zstd_dctx = nullptr;
static bool zstd_dctx_ldm = false;
static int zstd_dctx_window_log = 0;

// Freed at exit so leak checkers see a clean process.
static struct ZstdContextRelease {
	~ZstdContextRelease() {
		if (zstd_dctx != nullptr) {
			ZSTD_freeDCtx(zstd_dctx);
			zstd_dctx = nullptr;
		}
	}
} zstd_context_release;

int64_t Compression::decompress(uint8_t *p_dst, int64_t p_dst_max_size, const uint8_t *p_src, int64_t p_src_size, Mode p_mode) {
	switch (p_mode) {
		case MODE_FASTLZ: {
			ERR_FAIL_V_MSG(-1, FASTLZ_UNAVAILABLE);
		} break;
		case MODE_DEFLATE:
		case MODE_GZIP: {
			ERR_FAIL_COND_V_MSG(p_dst_max_size > ZLIB_SIZE_LIMIT, -1, "Cannot decompress a Deflate or GZip file 2 GiB or larger. Deflate and GZip are both limited to 4 GiB, and ZLib's implementation uses a signed 32-bit integer for the size, so it is limited to 2 GiB. Consider using Zstd instead.");
			// The source may be any size zlib counts in 32 bits; larger input
			// cannot be handed over in one piece.
			ERR_FAIL_COND_V(p_src_size > ZLIB_SIZE_LIMIT, -1);
			z_stream strm = {};
			strm.zalloc = zlib_alloc;
			strm.zfree = zlib_free;
			strm.opaque = Z_NULL;
			strm.avail_in = 0;
			strm.next_in = Z_NULL;
			int err = inflateInit2(&strm, zlib_window_bits(p_mode));
			ERR_FAIL_COND_V(err != Z_OK, -1);
			strm.avail_in = uInt(p_src_size);
			strm.avail_out = uInt(p_dst_max_size);
			strm.next_in = const_cast<Bytef *>(p_src);
			strm.next_out = p_dst;
			err = inflate(&strm, Z_FINISH);
			const int64_t total = int64_t(strm.total_out);
			inflateEnd(&strm);
			ERR_FAIL_COND_V(err != Z_STREAM_END, -1);
			return total;
		} break;
		case MODE_ZSTD: {
			MutexLock lock(zstd_mutex);
			const bool ldm = zstd_long_distance_matching;
			const int window_log = zstd_window_log_size;
			if (zstd_dctx == nullptr || zstd_dctx_ldm != ldm || zstd_dctx_window_log != window_log) {
				if (zstd_dctx != nullptr) {
					ZSTD_freeDCtx(zstd_dctx);
				}
				zstd_dctx = ZSTD_createDCtx();
				ERR_FAIL_NULL_V(zstd_dctx, -1);
				if (ldm) {
					ZSTD_DCtx_setParameter(zstd_dctx, ZSTD_d_windowLogMax, window_log);
				}
				zstd_dctx_ldm = ldm;
				zstd_dctx_window_log = window_log;
			}
			const size_t ret = ZSTD_decompressDCtx(zstd_dctx, p_dst, size_t(p_dst_max_size), p_src, size_t(p_src_size));
			return int64_t(ret);
		} break;
		case MODE_BROTLI: {
			size_t produced = size_t(p_dst_max_size);
			const BrotliDecoderResult res = BrotliDecoderDecompress(size_t(p_src_size), p_src, &produced, p_dst);
			ERR_FAIL_COND_V(res != BROTLI_DECODER_RESULT_SUCCESS, -1);
			return int64_t(produced);
		} break;
	}
	ERR_FAIL_V(-1);
}

// Grows the output by one step; false when the memory is not there (the
// caller fails the whole call rather than crash).
static bool grow_output(Vector<uint8_t> *r_dst, int64_t p_new_size) {
	return r_dst->resize(p_new_size) == OK;
}

int Compression::decompress_dynamic(Vector<uint8_t> *r_dst, int64_t p_max_dst_size, const uint8_t *p_src, int64_t p_src_size, Mode p_mode) {
	ERR_FAIL_COND_V(p_src_size <= 0, Z_DATA_ERROR);
	if (p_max_dst_size < 0) {
		p_max_dst_size = dynamic_output_limit;
	}

	if (p_mode == MODE_BROTLI) {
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
			if (!grow_output(r_dst, mark + DYNAMIC_GROWTH_STEP)) {
				BrotliDecoderDestroyInstance(state);
				r_dst->clear();
				ERR_FAIL_V_MSG(Z_MEM_ERROR, "Out of memory while decompressing.");
			}
			uint8_t *next_out = r_dst->ptrw() + mark;
			available_out += DYNAMIC_GROWTH_STEP;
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

	ERR_FAIL_COND_V_MSG(p_mode != MODE_DEFLATE && p_mode != MODE_GZIP, Z_ERRNO, "Dynamic decompression is only supported with gzip, DEFLATE, and Brotli compression methods.");
	// zlib counts its input in 32 bits.
	ERR_FAIL_COND_V(p_src_size > ZLIB_SIZE_LIMIT, Z_DATA_ERROR);

	z_stream strm = {};
	strm.zalloc = Z_NULL;
	strm.zfree = Z_NULL;
	strm.opaque = Z_NULL;
	strm.avail_in = 0;
	strm.next_in = Z_NULL;
	int ret = inflateInit2(&strm, zlib_window_bits(p_mode));
	ERR_FAIL_COND_V(ret != Z_OK, ret);

	strm.avail_in = uInt(p_src_size);
	strm.next_in = const_cast<Bytef *>(p_src);

	r_dst->clear();
	int64_t mark = 0;
	do {
		if (!grow_output(r_dst, mark + DYNAMIC_GROWTH_STEP)) {
			inflateEnd(&strm);
			r_dst->clear();
			ERR_FAIL_V_MSG(Z_MEM_ERROR, "Out of memory while decompressing.");
		}
		strm.avail_out = DYNAMIC_GROWTH_STEP;
		strm.next_out = r_dst->ptrw() + mark;
		do {
			ret = inflate(&strm, Z_SYNC_FLUSH);
			switch (ret) {
				case Z_NEED_DICT:
					ret = Z_DATA_ERROR;
					[[fallthrough]];
				case Z_DATA_ERROR:
				case Z_MEM_ERROR:
				case Z_STREAM_ERROR:
				case Z_BUF_ERROR:
					if (strm.msg) {
						WARN_PRINT(strm.msg);
					}
					inflateEnd(&strm);
					r_dst->clear();
					return ret;
			}
			// Bytes after the end of the stream are not inflated: calling
			// again would make no progress and never end.
		} while (ret != Z_STREAM_END && strm.avail_out > 0 && strm.avail_in > 0);

		mark += DYNAMIC_GROWTH_STEP;
		if (p_max_dst_size >= 0 && int64_t(strm.total_out) > p_max_dst_size) {
			inflateEnd(&strm);
			r_dst->clear();
			return Z_BUF_ERROR;
		}
	} while (ret != Z_STREAM_END);

	if (r_dst->size() > int64_t(strm.total_out)) {
		r_dst->resize(int64_t(strm.total_out));
	}
	inflateEnd(&strm);
	return Z_OK;
}
