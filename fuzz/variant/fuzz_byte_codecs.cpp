// The byte array's codecs driven through the method table by name, as a
// script would call them: any method, any offset or size, any bytes. Calls
// must never crash, hang, read outside the array or allocate without bound,
// and every call must end with CALL_OK. Compressing modes must round-trip.
//
// Input: byte 0 picks the method, bytes 1-8 the first argument (64-bit,
// little-endian), byte 9 the second, the rest is the array.

#include "core/string/print_string.h"
#include "core/string/string_name.h"
#include "core/variant/variant.h"
#include "fuzz/fuzz_support.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

static void require(bool p_condition) {
	if (!p_condition) {
		__builtin_trap();
	}
}

static const char *const FUZZ_METHODS[] = {
	"decode_u8", "decode_s8", "decode_u16", "decode_s16", "decode_u32", "decode_s32", "decode_u64", "decode_s64",
	"decode_half", "decode_float", "decode_double", "has_encoded_var", "decode_var", "decode_var_size",
	"to_int32_array", "to_int64_array", "to_float32_array", "to_float64_array", "to_vector2_array",
	"to_vector3_array", "to_vector4_array", "to_color_array", "bswap16", "bswap32", "bswap64",
	"encode_u8", "encode_u16", "encode_u32", "encode_u64", "encode_half", "encode_float", "encode_double",
	"get_string_from_ascii", "get_string_from_utf8", "get_string_from_utf16", "get_string_from_utf32",
	"hex_encode", "decompress", "decompress_dynamic", "slice", "get", "set",
};

static constexpr int FUZZ_METHOD_COUNT = int(sizeof(FUZZ_METHODS) / sizeof(FUZZ_METHODS[0]));
// Output limit for the decompressors: outside data is never decompressed
// without one.
static constexpr int64_t FUZZ_OUTPUT_LIMIT = 1 << 20;

static void round_trip(const PackedByteArray &p_data) {
#ifdef _WIN32
	// The Windows build has no Zstandard (mode 2); its seeds still run there.
	for (int mode : { 1, 3 }) {
#else
	for (int mode : { 1, 2, 3 }) {
#endif
		Variant base = p_data;
		const Variant m = mode;
		const Variant *args[] = { &m };
		Variant packed;
		Callable::CallError ce;
		base.callp("compress", args, 1, packed, ce);
		require(ce.error == Callable::CallError::CALL_OK);
		if (p_data.is_empty()) {
			require(PackedByteArray(packed).is_empty());
			continue;
		}
		const Variant size = p_data.size();
		const Variant *dargs[] = { &size, &m };
		Variant out;
		packed.callp("decompress", dargs, 2, out, ce);
		require(PackedByteArray(out) == p_data);
	}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *p_data, size_t p_size) {
	fuzz_drop_reports();
	static bool ready = false;
	if (!ready) {
		if (!StringName::is_configured()) {
			StringName::setup();
		}
		Variant::register_types();
		ready = true;
	}
	if (p_size < 10 || p_size > 65536) {
		return 0;
	}

	const char *method = FUZZ_METHODS[p_data[0] % FUZZ_METHOD_COUNT];
	int64_t first = 0;
	memcpy(&first, p_data + 1, sizeof(first));
	const int64_t second = int64_t(int8_t(p_data[9]));

	PackedByteArray bytes;
	bytes.resize(int64_t(p_size - 10));
	if (p_size > 10) {
		memcpy(bytes.ptrw(), p_data + 10, p_size - 10);
	}
	const PackedByteArray original = bytes;

	const bool decompressor = strcmp(method, "decompress") == 0 || strcmp(method, "decompress_dynamic") == 0;
	Variant arg0 = first;
	Variant arg1 = second;
	if (decompressor) {
		// Sizes within the limit, modes over every number near the real ones.
		arg0 = strcmp(method, "decompress") == 0 ? (first & (FUZZ_OUTPUT_LIMIT - 1)) : FUZZ_OUTPUT_LIMIT;
		arg1 = int64_t(uint8_t(p_data[9]) % 6);
	}
	const Variant *args[] = { &arg0, &arg1 };
	Variant base = bytes;
	Variant ret;
	Callable::CallError ce;
	base.callp(method, args, 2, ret, ce);
	require(ce.error == Callable::CallError::CALL_OK);

	const bool writer = strncmp(method, "encode_", 7) == 0 || strncmp(method, "bswap", 5) == 0 || strcmp(method, "set") == 0;
	if (!writer) {
		// Readers never change the array.
		require(PackedByteArray(base) == original);
	} else {
		require(PackedByteArray(base).size() == original.size());
	}
	if (decompressor) {
		require(PackedByteArray(ret).size() <= FUZZ_OUTPUT_LIMIT);
	}
	if (p_size <= 4096 && (p_data[0] & 0x80)) {
		round_trip(original);
	}
	return 0;
}
