// Compression through the system's zlib; Zstandard and the Brotli decoder
// live in their own unit (compression_backends.h), which a build without
// those libraries replaces.

#include "core/io/compression.h"
#include "core/io/compression_backends.h"

#include "core/error/error_macros.h"
#include "core/os/memory.h"

#include <zlib.h>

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
		case MODE_ZSTD:
			return CompressionBackends::zstd_compress(p_dst, p_src, p_src_size, zstd_level, zstd_long_distance_matching, zstd_window_log_size);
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
		case MODE_ZSTD:
			return CompressionBackends::zstd_compress_bound(p_src_size);
		case MODE_BROTLI: {
			ERR_FAIL_V_MSG(-1, "Only brotli decompression is supported.");
		} break;
	}
	ERR_FAIL_V(-1);
}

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
		case MODE_ZSTD:
			return CompressionBackends::zstd_decompress(p_dst, p_dst_max_size, p_src, p_src_size, zstd_long_distance_matching, zstd_window_log_size);
		case MODE_BROTLI:
			return CompressionBackends::brotli_decompress(p_dst, p_dst_max_size, p_src, p_src_size);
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
		return CompressionBackends::brotli_decompress_dynamic(r_dst, p_max_dst_size, p_src, p_src_size);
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
