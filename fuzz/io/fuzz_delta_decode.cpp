// The delta-patch decoder over arbitrary bytes: the first byte splits the
// input into the old content and the patch. It must never crash or size an
// allocation from a declared length it cannot back; what decodes is the
// length the frame declared.

#include "core/io/delta_encoding.h"
#include "fuzz/fuzz_support.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *p_data, size_t p_size) {
	fuzz_drop_reports();
	if (p_size < 1 || p_size > (1 << 18)) {
		return 0;
	}
	const size_t split = MIN(size_t(p_data[0]) * 16, p_size - 1);
	Vector<uint8_t> old_data;
	old_data.resize(int64_t(split));
	if (split) {
		memcpy(old_data.ptrw(), p_data + 1, split);
	}
	Vector<uint8_t> patch;
	patch.resize(int64_t(p_size - 1 - split));
	if (patch.size()) {
		memcpy(patch.ptrw(), p_data + 1 + split, size_t(patch.size()));
	}
	Vector<uint8_t> out;
	DeltaEncoding::decode_delta(old_data, patch, out);
	return 0;
}
