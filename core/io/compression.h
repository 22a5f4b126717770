#pragma once

// Whole-buffer compression and decompression by mode number: Deflate and
// GZip through zlib, Zstandard, and Brotli (decompression only). FastLZ has
// no system library here: its mode is refused with a report.

#include "core/templates/vector.h"
#include "core/typedefs.h"

class Compression {
public:
	enum Mode : int32_t {
		MODE_FASTLZ,
		MODE_DEFLATE,
		MODE_ZSTD,
		MODE_GZIP,
		MODE_BROTLI,
	};

	// Tuning values; the defaults hold until project settings replace them.
	static inline bool zstd_long_distance_matching = false;
	static inline int zstd_level = 3;
	static inline int zstd_window_log_size = 27;
	static inline int zlib_level = -1;
	static inline int gzip_level = -1;

	// Output limit of dynamic decompression when the caller gives none: the
	// input is outside data, and a few bytes can declare gigabytes.
	static inline int64_t dynamic_output_limit = int64_t(1) << 30;

	// Growth step of dynamic decompression.
	static constexpr int DYNAMIC_GROWTH_STEP = 16384;

	// Results are sizes; a negative result is a failure.
	static int64_t compress(uint8_t *p_dst, const uint8_t *p_src, int64_t p_src_size, Mode p_mode);
	static int64_t get_max_compressed_buffer_size(int64_t p_src_size, Mode p_mode);
	static int64_t decompress(uint8_t *p_dst, int64_t p_dst_max_size, const uint8_t *p_src, int64_t p_src_size, Mode p_mode);
	// Grows r_dst as it decodes; a negative p_max_dst_size means the
	// process-wide dynamic_output_limit.
	// 0 on success, else zlib's negative codes (-5: limit exceeded or input
	// ended early). Failures after decoding began leave r_dst empty.
	static int decompress_dynamic(Vector<uint8_t> *r_dst, int64_t p_max_dst_size, const uint8_t *p_src, int64_t p_src_size, Mode p_mode);
};
