#pragma once

// The Zstandard and Brotli halves of Compression, in a unit of their own so
// that a build without those libraries (the Windows build: neither has a
// MinGW package) can replace it with one that refuses those modes clearly.
// Results follow Compression's conventions.

#include "core/templates/vector.h"

#include <cstdint>

namespace CompressionBackends {

int64_t zstd_compress(uint8_t *p_dst, const uint8_t *p_src, int64_t p_src_size, int p_level, bool p_long_distance_matching, int p_window_log);
int64_t zstd_compress_bound(int64_t p_src_size);
int64_t zstd_decompress(uint8_t *p_dst, int64_t p_dst_max_size, const uint8_t *p_src, int64_t p_src_size, bool p_long_distance_matching, int p_window_log);
int64_t brotli_decompress(uint8_t *p_dst, int64_t p_dst_max_size, const uint8_t *p_src, int64_t p_src_size);
// A zlib status code (Z_OK on success), as Compression::decompress_dynamic.
int brotli_decompress_dynamic(Vector<uint8_t> *r_dst, int64_t p_max_dst_size, const uint8_t *p_src, int64_t p_src_size);

} // namespace CompressionBackends
