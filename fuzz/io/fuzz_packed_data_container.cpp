// The packed data container's readers over an arbitrary stored buffer (as a
// damaged "__data__" would give): size, keyed reads, iteration and the
// references to nested containers. Nothing may read past the buffer, and a
// buffer whose offsets loop back must not make the walk endless (the walk
// here has a budget; the readers themselves never recurse).

#include "core/io/packed_data_container.h"
#include "core/variant/array.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/io/fuzz_io_support.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

void walk(Object *p_container, int &r_budget) {
	if (--r_budget <= 0) {
		return;
	}
	p_container->call("size");
	bool valid = false;
	const Variant keys[] = { Variant(0), Variant(1), Variant(2.5), Variant("a"), Variant() };
	for (const Variant &key : keys) {
		p_container->get_by_key(key, &valid);
	}
	Array state;
	state.push_back(Variant());
	if (!bool(p_container->call("_iter_init", state))) {
		return;
	}
	int steps = 0;
	do {
		const Variant element = p_container->call("_iter_get", state[0]);
		Object *nested = element.get_validated_object();
		if (nested) {
			walk(nested, r_budget);
		} else {
			p_container->get_by_key(element, &valid);
		}
	} while (++steps < 64 && r_budget > 0 && bool(p_container->call("_iter_next", state)));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *p_data, size_t p_size) {
	fuzz_setup_variant();
	if (p_size > (1 << 16)) {
		return 0;
	}
	PackedByteArray bytes;
	bytes.resize(int64_t(p_size));
	if (p_size) {
		memcpy(bytes.ptrw(), p_data, p_size);
	}
	Ref<PackedDataContainer> container;
	container.instantiate();
	fuzz_release_bindings_at_exit();
	container->_set_data(bytes);
	int budget = 256;
	walk(container.ptr(), budget);
	return 0;
}
