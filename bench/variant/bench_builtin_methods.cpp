// Built-in method calls in their three forms beside a direct C++ call, and
// byte array compression beside the zstd and gzip command-line tools on the
// same 64 MB.

#include "core/string/string_name.h"
#include "core/variant/variant.h"
#include "core/variant/variant_call.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <random>
#include <string>

namespace {

void setup_tables() {
	if (builtin_method_info == nullptr) {
		if (!StringName::is_configured()) {
			StringName::setup();
		}
		Variant::register_types();
	}
}

// --- String.length --------------------------------------------------------

void BM_Length_Callp(benchmark::State &state) {
	setup_tables();
	Variant s = "hello world";
	const StringName name = "length";
	Variant ret;
	Callable::CallError ce;
	for (auto _ : state) {
		s.callp(name, nullptr, 0, ret, ce);
		benchmark::DoNotOptimize(ret);
	}
}
BENCHMARK(BM_Length_Callp);

void BM_Length_Validated(benchmark::State &state) {
	setup_tables();
	Variant s = "hello world";
	Variant ret = 0;
	Variant::ValidatedBuiltInMethod fn = Variant::get_validated_builtin_method(Variant::STRING, "length");
	for (auto _ : state) {
		fn(&s, nullptr, 0, &ret);
		benchmark::DoNotOptimize(ret);
	}
}
BENCHMARK(BM_Length_Validated);

void BM_Length_Ptrcall(benchmark::State &state) {
	setup_tables();
	String s = "hello world";
	int64_t ret = 0;
	Variant::PTRBuiltInMethod fn = Variant::get_ptr_builtin_method(Variant::STRING, "length");
	for (auto _ : state) {
		fn(&s, nullptr, &ret, 0);
		benchmark::DoNotOptimize(ret);
	}
}
BENCHMARK(BM_Length_Ptrcall);

// The peer: the same operation through a plain function pointer, which the
// compiler cannot inline either.
__attribute__((noinline)) int64_t direct_length(const String *p_s) {
	return p_s->length();
}
int64_t (*volatile direct_length_ptr)(const String *) = direct_length;

void BM_Length_DirectPointer(benchmark::State &state) {
	String s = "hello world";
	for (auto _ : state) {
		int64_t r = direct_length_ptr(&s);
		benchmark::DoNotOptimize(r);
	}
}
BENCHMARK(BM_Length_DirectPointer);

// --- Vector2.normalized -------------------------------------------------------

void BM_Normalized_Callp(benchmark::State &state) {
	setup_tables();
	Variant v = Vector2(3, 4);
	const StringName name = "normalized";
	Variant ret;
	Callable::CallError ce;
	for (auto _ : state) {
		v.callp(name, nullptr, 0, ret, ce);
		benchmark::DoNotOptimize(ret);
	}
}
BENCHMARK(BM_Normalized_Callp);

void BM_Normalized_Validated(benchmark::State &state) {
	setup_tables();
	Variant v = Vector2(3, 4);
	Variant ret = Vector2();
	Variant::ValidatedBuiltInMethod fn = Variant::get_validated_builtin_method(Variant::VECTOR2, "normalized");
	for (auto _ : state) {
		fn(&v, nullptr, 0, &ret);
		benchmark::DoNotOptimize(ret);
	}
}
BENCHMARK(BM_Normalized_Validated);

void BM_Normalized_Ptrcall(benchmark::State &state) {
	setup_tables();
	Vector2 v(3, 4), ret;
	Variant::PTRBuiltInMethod fn = Variant::get_ptr_builtin_method(Variant::VECTOR2, "normalized");
	for (auto _ : state) {
		fn(&v, nullptr, &ret, 0);
		benchmark::DoNotOptimize(ret);
	}
}
BENCHMARK(BM_Normalized_Ptrcall);

__attribute__((noinline)) Vector2 direct_normalized(const Vector2 *p_v) {
	return p_v->normalized();
}
Vector2 (*volatile direct_normalized_ptr)(const Vector2 *) = direct_normalized;

void BM_Normalized_DirectPointer(benchmark::State &state) {
	Vector2 v(3, 4);
	for (auto _ : state) {
		Vector2 r = direct_normalized_ptr(&v);
		benchmark::DoNotOptimize(r);
	}
}
BENCHMARK(BM_Normalized_DirectPointer);

// --- Array.push_back (cleared every 1024 calls) ---------------------------------

void BM_PushBack_Callp(benchmark::State &state) {
	setup_tables();
	Variant arr = Array();
	const StringName name = "push_back";
	const Variant value = 7;
	const Variant *args[] = { &value };
	Variant ret;
	Callable::CallError ce;
	int n = 0;
	for (auto _ : state) {
		arr.callp(name, args, 1, ret, ce);
		if (++n == 1024) {
			Array(arr).clear();
			n = 0;
		}
	}
}
BENCHMARK(BM_PushBack_Callp);

void BM_PushBack_Validated(benchmark::State &state) {
	setup_tables();
	Variant arr = Array();
	const Variant value = 7;
	const Variant *args[] = { &value };
	Variant::ValidatedBuiltInMethod fn = Variant::get_validated_builtin_method(Variant::ARRAY, "push_back");
	int n = 0;
	for (auto _ : state) {
		fn(&arr, args, 1, nullptr);
		if (++n == 1024) {
			Array(arr).clear();
			n = 0;
		}
	}
}
BENCHMARK(BM_PushBack_Validated);

void BM_PushBack_Ptrcall(benchmark::State &state) {
	setup_tables();
	Array arr;
	const Variant value = 7;
	const void *args[] = { &value };
	Variant::PTRBuiltInMethod fn = Variant::get_ptr_builtin_method(Variant::ARRAY, "push_back");
	int n = 0;
	for (auto _ : state) {
		fn(&arr, args, nullptr, 1);
		if (++n == 1024) {
			arr.clear();
			n = 0;
		}
	}
}
BENCHMARK(BM_PushBack_Ptrcall);

__attribute__((noinline)) void direct_push_back(Array *p_a, const Variant *p_v) {
	p_a->push_back(*p_v);
}
void (*volatile direct_push_back_ptr)(Array *, const Variant *) = direct_push_back;

void BM_PushBack_DirectPointer(benchmark::State &state) {
	setup_tables();
	Array arr;
	const Variant value = 7;
	int n = 0;
	for (auto _ : state) {
		direct_push_back_ptr(&arr, &value);
		if (++n == 1024) {
			arr.clear();
			n = 0;
		}
	}
}
BENCHMARK(BM_PushBack_DirectPointer);

// --- Compression of 64 MB ---------------------------------------------------------

constexpr int64_t COMPRESS_SIZE = 64 << 20;

// Compressible but not trivial: words from a small vocabulary with random
// numbers between them.
const PackedByteArray &sample_data() {
	static PackedByteArray data;
	if (data.is_empty()) {
		static const char *const words[] = { "engine ", "vector ", "signal ", "node ", "resource ", "shader ", "physics ", "array " };
		std::mt19937 rng(12345);
		std::string text;
		text.reserve(size_t(COMPRESS_SIZE) + 64);
		while (int64_t(text.size()) < COMPRESS_SIZE) {
			text += words[rng() % 8];
			text += std::to_string(rng() % 1000);
			text += ' ';
		}
		data.resize(COMPRESS_SIZE);
		memcpy(data.ptrw(), text.data(), size_t(COMPRESS_SIZE));
	}
	return data;
}

const char *sample_file() {
	static std::string path;
	if (path.empty()) {
		path = "/tmp/vexlo_bench_compress_" + std::to_string(getpid()) + ".bin";
		FILE *f = fopen(path.c_str(), "wb");
		fwrite(sample_data().ptr(), 1, size_t(sample_data().size()), f);
		fclose(f);
	}
	return path.c_str();
}

void compress_bench(benchmark::State &state, int p_mode) {
	setup_tables();
	Variant data = sample_data();
	const Variant mode = p_mode;
	const Variant *args[] = { &mode };
	Variant ret;
	Callable::CallError ce;
	for (auto _ : state) {
		data.callp("compress", args, 1, ret, ce);
	}
	state.counters["ratio"] = double(PackedByteArray(ret).size()) / double(COMPRESS_SIZE);
	state.SetBytesProcessed(state.iterations() * COMPRESS_SIZE);
}

void decompress_bench(benchmark::State &state, int p_mode) {
	setup_tables();
	Variant data = sample_data();
	const Variant mode = p_mode;
	const Variant *cargs[] = { &mode };
	Variant packed;
	Callable::CallError ce;
	data.callp("compress", cargs, 1, packed, ce);
	const Variant size = COMPRESS_SIZE;
	const Variant *args[] = { &size, &mode };
	Variant ret;
	for (auto _ : state) {
		packed.callp("decompress", args, 2, ret, ce);
	}
	state.SetBytesProcessed(state.iterations() * COMPRESS_SIZE);
}

void tool_bench(benchmark::State &state, const std::string &p_compress, const std::string &p_decompress, bool p_decompress_only) {
	const std::string in = sample_file();
	const std::string packed = in + ".packed";
	const std::string make = p_compress + " < " + in + " > " + packed;
	if (p_decompress_only && system(make.c_str()) != 0) {
		state.SkipWithError("tool failed");
		return;
	}
	const std::string cmd = p_decompress_only ? (p_decompress + " < " + packed + " > /dev/null") : make;
	for (auto _ : state) {
		if (system(cmd.c_str()) != 0) {
			state.SkipWithError("tool failed");
			break;
		}
	}
	state.SetBytesProcessed(state.iterations() * COMPRESS_SIZE);
	remove(packed.c_str());
}

void BM_Compress_Zstd(benchmark::State &state) { compress_bench(state, 2); }
void BM_Decompress_Zstd(benchmark::State &state) { decompress_bench(state, 2); }
void BM_Compress_Deflate(benchmark::State &state) { compress_bench(state, 1); }
void BM_Decompress_Deflate(benchmark::State &state) { decompress_bench(state, 1); }
void BM_Compress_Gzip(benchmark::State &state) { compress_bench(state, 3); }
void BM_Decompress_Gzip(benchmark::State &state) { decompress_bench(state, 3); }
void BM_Tool_ZstdCompress(benchmark::State &state) { tool_bench(state, "zstd -3 -q -c", "zstd -d -q -c", false); }
void BM_Tool_ZstdDecompress(benchmark::State &state) { tool_bench(state, "zstd -3 -q -c", "zstd -d -q -c", true); }
void BM_Tool_GzipCompress(benchmark::State &state) { tool_bench(state, "gzip -6 -c", "gzip -d -c", false); }
void BM_Tool_GzipDecompress(benchmark::State &state) { tool_bench(state, "gzip -6 -c", "gzip -d -c", true); }

BENCHMARK(BM_Compress_Zstd)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Tool_ZstdCompress)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Decompress_Zstd)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Tool_ZstdDecompress)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Compress_Deflate)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Decompress_Deflate)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Compress_Gzip)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Tool_GzipCompress)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Decompress_Gzip)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Tool_GzipDecompress)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
