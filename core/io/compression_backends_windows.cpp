// This build has no Zstandard and no Brotli library (neither has a MinGW
// package): their modes are refused with a clear error.

#include "core/io/compression_backends.h"

#include "core/error/error_macros.h"

#include <zlib.h>

#define ZSTD_UNAVAILABLE "Zstandard compression is not available in this build; use Deflate or GZip instead."
#define BROTLI_UNAVAILABLE "Brotli decompression is not available in this build."

namespace CompressionBackends {

int64_t zstd_compress(uint8_t *, const uint8_t *, int64_t, int, bool, int) {
	ERR_FAIL_V_MSG(-1, ZSTD_UNAVAILABLE);
}

int64_t zstd_compress_bound(int64_t) {
	ERR_FAIL_V_MSG(-1, ZSTD_UNAVAILABLE);
}

int64_t zstd_decompress(uint8_t *, int64_t, const uint8_t *, int64_t, bool, int) {
	ERR_FAIL_V_MSG(-1, ZSTD_UNAVAILABLE);
}

int64_t brotli_decompress(uint8_t *, int64_t, const uint8_t *, int64_t) {
	ERR_FAIL_V_MSG(-1, BROTLI_UNAVAILABLE);
}

int brotli_decompress_dynamic(Vector<uint8_t> *, int64_t, const uint8_t *, int64_t) {
	ERR_FAIL_V_MSG(Z_DATA_ERROR, BROTLI_UNAVAILABLE);
}

} // namespace CompressionBackends
