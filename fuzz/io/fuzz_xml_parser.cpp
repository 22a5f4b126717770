// The XML pull parser over arbitrary bytes, borrowed without a terminating
// NUL so that any read past the end shows. It must never crash or hang:
// every read moves the cursor forward until the document is exhausted.

#include "core/io/xml_parser.h"
#include "core/os/memory.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/io/fuzz_io_support.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

static void require(bool p_condition) {
	if (!p_condition) {
		__builtin_trap();
	}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *p_data, size_t p_size) {
	fuzz_drop_reports();
	if (p_size == 0 || p_size > (1 << 16)) {
		return 0;
	}
	uint8_t *heap = static_cast<uint8_t *>(memalloc(p_size));
	memcpy(heap, p_data, p_size);
	{
		Ref<XMLParser> x(memnew(XMLParser));
		require(x->_open_buffer(heap, p_size) == OK);
		size_t reads = 0;
		while (x->read() == OK) {
			// Every node consumes at least one byte, except the single
			// trailing-layout read the format allows.
			require(++reads <= p_size + 1);
			for (int i = 0; i < x->get_attribute_count(); i++) {
				x->get_attribute_name(i);
			}
		}
		x->seek(0);
		if (x->get_node_type() == XMLParser::NODE_ELEMENT) {
			x->skip_section();
		}
	}
	memfree(heap);
	// After the first objects exist: the bindings must still be there
	// when the handler runs.
	fuzz_release_bindings_at_exit();
	return 0;
}
