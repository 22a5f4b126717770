// The binary resource loader over arbitrary bytes: the header, the tables,
// the resource blocks and their values, in the plain and the compressed form.
// It must never crash, hang, leak or read outside the data; a file that loads
// gives a main resource. No format loader is registered, so the external
// dependencies a file names are never read from disk.

#include "core/io/file_access_memory.h"
#include "core/io/register_resource_types.h"
#include "core/io/resource.h"
#include "core/io/resource_format_binary_loader.h"
#include "core/object/ref_counted.h"
#include "core/os/thread.h"
#include "core/variant/variant.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/io/fuzz_io_support.h"

#include <cstddef>
#include <cstdint>
#include <thread>
#include <vector>

namespace {

void register_classes() {
	Object::initialize_class();
	RefCounted::initialize_class();
	register_resource_types();
	// Bind Resource's methods now, on the thread that counts as main.
	Ref<Resource> r;
	r.instantiate();
}

void setup() {
	static bool done = false;
	if (done) {
		return;
	}
	done = true;
	fuzz_setup_variant();
	if (Thread::is_main_thread()) {
		register_classes();
	} else {
		std::thread helper([] {
			Thread::make_main_thread();
			register_classes();
			Thread::release_main_thread();
		});
		helper.join();
	}
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *p_data, size_t p_size) {
	fuzz_drop_reports();
	setup();
	if (p_size > (1 << 20)) {
		return 0;
	}
	std::vector<uint8_t> copy(p_data, p_data + p_size);
	copy.push_back(0); // a buffer to open even for empty input
	{
		Ref<FileAccessMemory> f;
		f.instantiate();
		f->open_memory(copy.data(), p_size);

		ResourceFormatLoaderBinaryContext loader;
		loader.local_path = "res://fuzz/input.res";
		loader.res_path = loader.local_path;
		// Ignoring the cache keeps every input independent of the ones
		// before it.
		loader.cache_mode = ResourceLoaderConstants::CACHE_MODE_IGNORE;
		loader.open(f);
		const Error err = loader.load();
		if (err == OK) {
			fuzz_require(loader.resource.is_valid());
		}
		// A block may refer to its own resource (a saved resource can hold
		// itself); such a cycle of references is dropped here, as the
		// engine's owner of such a resource would.
		// Blocks that failed half-way are in the index but not in the list.
		auto drop_meta = [](const Ref<Resource> &p_res) {
			const Array names = p_res->get_meta_list();
			for (int i = 0; i < names.size(); i++) {
				p_res->remove_meta(names[i]);
			}
		};
		for (const Ref<Resource> &res : loader.resource_cache) {
			drop_meta(res);
		}
		for (const KeyValue<String, Ref<Resource>> &kv : loader.internal_index_cache) {
			drop_meta(kv.value);
		}
	}
	fuzz_release_bindings_at_exit();
	return 0;
}
