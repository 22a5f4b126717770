// The binary resource format's value decoder under arbitrary bytes. The first
// byte picks the file's settings (byte order, real width, an old format
// version); the rest is one encoded value. Decoding must never crash, hang or
// read past the data; a value that decodes must encode to bytes that decode
// again and encode to the same bytes.

#include "core/io/file_access_memory.h"
#include "core/io/resource_format_binary_reader.h"
#include "core/io/resource_format_binary_writer.h"
#include "core/variant/variant.h"
#include "fuzz/fuzz_support.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

struct Settings {
	bool big_endian = false;
	bool real_is_double = false;
	uint32_t format = 6;
};

Error read_value(const uint8_t *p_data, size_t p_size, const Settings &p_settings, Variant &r_value, uint64_t &r_used) {
	std::vector<uint8_t> copy(p_data, p_data + p_size);
	copy.push_back(0); // a buffer to open even when the value is empty
	Ref<FileAccessMemory> f;
	f.instantiate();
	f->open_memory(copy.data(), p_size);
	f->set_big_endian(p_settings.big_endian);
	f->real_is_double = p_settings.real_is_double;
	ResourceBinaryReader reader;
	reader.f = f;
	reader.ver_format = p_settings.format;
	const Error err = reader.parse_variant(r_value);
	r_used = f->get_position();
	return err;
}

std::vector<uint8_t> write_value(const Variant &p_value, const Settings &p_settings) {
	std::vector<uint8_t> space(size_t(1) << 22);
	Ref<FileAccessMemory> f;
	f.instantiate();
	f->open_memory(space.data(), space.size());
	f->set_big_endian(p_settings.big_endian);
	ResourceBinaryWriter writer;
	writer.write_variant(f.ptr(), p_value);
	fuzz_require(!writer.is_value_too_deep());
	space.resize(size_t(f->get_position()));
	return space;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *p_data, size_t p_size) {
	fuzz_setup_variant();
	if (p_size < 1 || p_size > (1 << 20)) {
		return 0;
	}
	Settings in;
	in.big_endian = p_data[0] & 1;
	in.real_is_double = p_data[0] & 2;
	in.format = (p_data[0] & 4) ? 2 : 6;

	Variant value;
	uint64_t used = 0;
	if (read_value(p_data + 1, p_size - 1, in, value, used) != OK) {
		fuzz_require(used <= p_size - 1);
		return 0;
	}
	fuzz_require(used <= p_size - 1);

	// Written back with this engine's settings (the writer never writes
	// double reals or old node paths), in the input's byte order.
	Settings out;
	out.big_endian = in.big_endian;
	const std::vector<uint8_t> first = write_value(value, out);
	Variant again;
	fuzz_require(read_value(first.data(), first.size(), out, again, used) == OK);
	fuzz_require(used == first.size());
	fuzz_require(write_value(again, out) == first);
	return 0;
}
