// Loading binary resource files: one file with 10,000 sub-resources and 64 MB
// of packed arrays, read from disk and from a mounted pack, beside msgpack-c
// decoding the same values from memory; and 1,000 small files loaded through
// threaded requests on the worker pool beside plain loads on one thread.

#include "core/io/file_access.h"
#include "core/io/file_access_pack.h"
#include "core/io/pck_packer.h"
#include "core/io/register_resource_io_types.h"
#include "core/io/register_resource_types.h"
#include "core/io/resource_format_binary.h"
#include "core/io/resource_loader.h"
#include "core/io/resource_saver.h"
#include "core/object/ref_counted.h"
#include "core/object/worker_thread_pool.h"
#include "core/os/thread.h"
#include "core/string/string_name.h"
#include "core/templates/paged_allocator.h"
#include "core/variant/array.h"
#include "core/variant/variant.h"
#include "platform/linux/dir_access_unix.h"

#include <benchmark/benchmark.h>
#include <msgpack.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr int SUB_RESOURCES = 10000;
// Two arrays of 8M 4-byte elements: 64 MB.
constexpr int PACKED_ELEMENTS = 8 * 1024 * 1024;
constexpr int SMALL_FILES = 1000;

std::string bench_dir() {
	const char *tmp = getenv("TMPDIR");
	const std::string dir = std::string(tmp && tmp[0] == '/' ? tmp : "/tmp") + "/vexlo_bench_resources";
	fs::create_directories(dir);
	return dir;
}

String str(const std::string &p_text) {
	return String::utf8(p_text.c_str());
}

void setup() {
	static bool done = false;
	if (done) {
		return;
	}
	done = true;
	report_leaks_at_exit = false;
	StringName::setup();
	Variant::register_types();
	Thread::make_main_thread();
	register_unix_file_access();
	Object::initialize_class();
	RefCounted::initialize_class();
	register_resource_types();
	register_resource_io_types();
	register_resource_format_binary_types();
	WorkerThreadPool *pool = memnew(WorkerThreadPool);
	pool->init();
}

Ref<Resource> big_resource() {
	Ref<Resource> res;
	res.instantiate();
	Array subs;
	for (int i = 0; i < SUB_RESOURCES; i++) {
		Ref<Resource> sub;
		sub.instantiate();
		sub->set_meta("v", i);
		subs.push_back(sub);
	}
	res->set_meta("subs", subs);
	PackedFloat32Array floats;
	floats.resize(PACKED_ELEMENTS);
	PackedInt32Array ints;
	ints.resize(PACKED_ELEMENTS);
	for (int i = 0; i < PACKED_ELEMENTS; i++) {
		floats.write[i] = float(i) * 0.5f;
		ints.write[i] = i * 3;
	}
	res->set_meta("floats", floats);
	res->set_meta("ints", ints);
	return res;
}

// The big file on disk and inside a pack, made once per run.
const std::string &big_files() {
	static std::string dir;
	if (!dir.empty()) {
		return dir;
	}
	setup();
	dir = bench_dir();
	if (ResourceSaver::save(big_resource(), str(dir + "/big.res")) != OK) {
		fprintf(stderr, "saving the big resource failed\n");
	}
	PCKPacker pk;
	pk.pck_start(str(dir + "/big.pck"), 16);
	pk.add_file(str("res://big.res"), str(dir + "/big.res"));
	pk.flush();
	return dir;
}

void check_big(const Ref<Resource> &p_res) {
	if (p_res.is_null() || Array(p_res->get_meta("subs")).size() != SUB_RESOURCES) {
		fprintf(stderr, "the big resource did not load\n");
		abort();
	}
}

void BM_BinaryResourceLoadFromDisk(benchmark::State &state) {
	const String path = str(big_files() + "/big.res");
	for (auto _ : state) {
		const Ref<Resource> res = ResourceLoader::load(path, "", ResourceLoaderConstants::CACHE_MODE_IGNORE);
		check_big(res);
	}
	state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(FileAccess::get_size(path)));
}
BENCHMARK(BM_BinaryResourceLoadFromDisk)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_BinaryResourceLoadFromPack(benchmark::State &state) {
	const std::string &dir = big_files();
	PackedData packed;
	packed.add_pack(str(dir + "/big.pck"), false, 0);
	for (auto _ : state) {
		const Ref<Resource> res = ResourceLoader::load("res://big.res", "", ResourceLoaderConstants::CACHE_MODE_IGNORE);
		check_big(res);
	}
}
BENCHMARK(BM_BinaryResourceLoadFromPack)->Unit(benchmark::kMillisecond)->Iterations(5);

// The same values in MessagePack: a map of the sub-resource array (each a
// one-entry map) and the two arrays, element by element.
const msgpack_sbuffer &msgpack_big() {
	static msgpack_sbuffer sbuf;
	static bool made = false;
	if (made) {
		return sbuf;
	}
	made = true;
	msgpack_sbuffer_init(&sbuf);
	msgpack_packer pk;
	msgpack_packer_init(&pk, &sbuf, msgpack_sbuffer_write);
	msgpack_pack_map(&pk, 3);
	msgpack_pack_str(&pk, 4);
	msgpack_pack_str_body(&pk, "subs", 4);
	msgpack_pack_array(&pk, SUB_RESOURCES);
	for (int i = 0; i < SUB_RESOURCES; i++) {
		msgpack_pack_map(&pk, 1);
		msgpack_pack_str(&pk, 1);
		msgpack_pack_str_body(&pk, "v", 1);
		msgpack_pack_int32(&pk, i);
	}
	msgpack_pack_str(&pk, 6);
	msgpack_pack_str_body(&pk, "floats", 6);
	msgpack_pack_array(&pk, PACKED_ELEMENTS);
	for (int i = 0; i < PACKED_ELEMENTS; i++) {
		msgpack_pack_float(&pk, float(i) * 0.5f);
	}
	msgpack_pack_str(&pk, 4);
	msgpack_pack_str_body(&pk, "ints", 4);
	msgpack_pack_array(&pk, PACKED_ELEMENTS);
	for (int i = 0; i < PACKED_ELEMENTS; i++) {
		msgpack_pack_int32(&pk, i * 3);
	}
	return sbuf;
}

void BM_MsgpackDecodeSameValues(benchmark::State &state) {
	const msgpack_sbuffer &sbuf = msgpack_big();
	for (auto _ : state) {
		msgpack_unpacked result;
		msgpack_unpacked_init(&result);
		size_t off = 0;
		const msgpack_unpack_return ret = msgpack_unpack_next(&result, sbuf.data, sbuf.size, &off);
		if (ret != MSGPACK_UNPACK_SUCCESS || result.data.via.map.size != 3) {
			abort();
		}
		benchmark::DoNotOptimize(result.data.via.map.ptr);
		msgpack_unpacked_destroy(&result);
	}
	state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(sbuf.size));
}
BENCHMARK(BM_MsgpackDecodeSameValues)->Unit(benchmark::kMillisecond)->Iterations(5);

// 1,000 small resources, each with a few values and a sub-resource.
const std::string &small_files() {
	static std::string dir;
	if (!dir.empty()) {
		return dir;
	}
	setup();
	dir = bench_dir() + "/small";
	fs::create_directories(dir);
	for (int i = 0; i < SMALL_FILES; i++) {
		Ref<Resource> res;
		res.instantiate();
		res->set_meta("index", i);
		res->set_meta("name", String("resource ") + itos(i));
		PackedFloat32Array values;
		values.resize(256);
		res->set_meta("values", values);
		Ref<Resource> sub;
		sub.instantiate();
		sub->set_meta("v", i);
		res->set_meta("sub", sub);
		ResourceSaver::save(res, str(dir + "/r" + std::to_string(i) + ".res"));
	}
	return dir;
}

void BM_ThreadedLoadSmallOnPool(benchmark::State &state) {
	const std::string &dir = small_files();
	for (auto _ : state) {
		for (int i = 0; i < SMALL_FILES; i++) {
			ResourceLoader::load_threaded_request(str(dir + "/r" + std::to_string(i) + ".res"), "", false, ResourceLoaderConstants::CACHE_MODE_IGNORE);
		}
		for (int i = 0; i < SMALL_FILES; i++) {
			const Ref<Resource> res = ResourceLoader::load_threaded_get(str(dir + "/r" + std::to_string(i) + ".res"));
			if (res.is_null()) {
				abort();
			}
		}
	}
}
BENCHMARK(BM_ThreadedLoadSmallOnPool)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_LoadSmallOnOneThread(benchmark::State &state) {
	const std::string &dir = small_files();
	for (auto _ : state) {
		for (int i = 0; i < SMALL_FILES; i++) {
			const Ref<Resource> res = ResourceLoader::load(str(dir + "/r" + std::to_string(i) + ".res"), "", ResourceLoaderConstants::CACHE_MODE_IGNORE);
			if (res.is_null()) {
				abort();
			}
		}
	}
}
BENCHMARK(BM_LoadSmallOnOneThread)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

BENCHMARK_MAIN();
