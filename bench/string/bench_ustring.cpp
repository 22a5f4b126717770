// String conversion, number printing and hashing throughput, each against a
// reference: iconv for UTF-8 <-> code points, std::to_chars for the shortest
// double text.

#include "core/string/print_string.h"
#include "core/string/ustring.h"

#include <benchmark/benchmark.h>
#include <iconv.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// About 10 MB of UTF-8: mostly ASCII prose with Latin-1, Cyrillic, CJK and
// emoji runs mixed in, as in real game text.
const std::string &mixed_text() {
	static const std::string text = [] {
		const char *pieces[] = {
			"The quick brown fox jumps over the lazy dog. ",
			"Caf\xC3\xA9 na\xC3\xAFve r\xC3\xA9sum\xC3\xA9 ",
			"\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 \xD0\xBC\xD0\xB8\xD1\x80 ",
			"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE3\x83\x86\xE3\x82\xAD\xE3\x82\xB9\xE3\x83\x88 ",
			"\xF0\x9F\x98\x80\xF0\x9F\x8E\xAE ",
			"score: 12345, level 7\n",
		};
		std::mt19937 rng(1);
		std::string s;
		s.reserve(10 << 20);
		while (s.size() < (10u << 20)) {
			const unsigned r = rng() % 16;
			s += pieces[r < 10 ? 0 : (r < 12 ? 1 : (r < 13 ? 2 : (r < 14 ? 3 : (r < 15 ? 4 : 5))))];
		}
		return s;
	}();
	return text;
}

void BM_Utf8RoundTrip_String(benchmark::State &state) {
	const std::string &text = mixed_text();
	for (auto _ : state) {
		String s;
		s.parse_utf8(text.data(), int(text.size()));
		const CharString back = s.utf8();
		benchmark::DoNotOptimize(back.get_data());
	}
	state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_Utf8RoundTrip_String)->Unit(benchmark::kMillisecond);

// 1 MB of bytes that are never valid UTF-8, against 1 MB of valid two-byte
// text: a hostile file should not cost much more than a clean one.
void BM_Utf8Decode_Invalid(benchmark::State &state) {
	const std::string bytes(1 << 20, '\xFF');
	print_error_enabled = state.range(0) != 0;
	for (auto _ : state) {
		String s;
		s.parse_utf8(bytes.data(), int(bytes.size()));
		benchmark::DoNotOptimize(s.ptr());
	}
	print_error_enabled = true;
	state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_Utf8Decode_Invalid)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_Utf8Decode_ValidTwoByte(benchmark::State &state) {
	std::string bytes;
	while (bytes.size() < (1u << 20)) {
		bytes += "\xC3\xA9";
	}
	for (auto _ : state) {
		String s;
		s.parse_utf8(bytes.data(), int(bytes.size()));
		benchmark::DoNotOptimize(s.ptr());
	}
	state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_Utf8Decode_ValidTwoByte)->Unit(benchmark::kMillisecond);

void BM_Utf8RoundTrip_Iconv(benchmark::State &state) {
	const std::string &text = mixed_text();
	iconv_t to32 = iconv_open("UTF-32LE", "UTF-8");
	iconv_t to8 = iconv_open("UTF-8", "UTF-32LE");
	std::vector<char> wide(text.size() * 4);
	std::vector<char> narrow(text.size() + 16);
	for (auto _ : state) {
		char *in = const_cast<char *>(text.data());
		size_t in_left = text.size();
		char *out = wide.data();
		size_t out_left = wide.size();
		iconv(to32, &in, &in_left, &out, &out_left);
		const size_t wide_len = wide.size() - out_left;
		char *in2 = wide.data();
		size_t in2_left = wide_len;
		char *out2 = narrow.data();
		size_t out2_left = narrow.size();
		iconv(to8, &in2, &in2_left, &out2, &out2_left);
		benchmark::DoNotOptimize(narrow.data());
	}
	iconv_close(to32);
	iconv_close(to8);
	state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_Utf8RoundTrip_Iconv)->Unit(benchmark::kMillisecond);

// iconv with its output buffers allocated per round, as String's are: most of
// the cost of converting 10 MB is touching the fresh memory of the results.
void BM_Utf8RoundTrip_IconvFreshBuffers(benchmark::State &state) {
	const std::string &text = mixed_text();
	iconv_t to32 = iconv_open("UTF-32LE", "UTF-8");
	iconv_t to8 = iconv_open("UTF-8", "UTF-32LE");
	for (auto _ : state) {
		std::unique_ptr<char[]> wide(new char[text.size() * 4]);
		char *in = const_cast<char *>(text.data());
		size_t in_left = text.size();
		char *out = wide.get();
		size_t out_left = text.size() * 4;
		iconv(to32, &in, &in_left, &out, &out_left);
		const size_t wide_len = text.size() * 4 - out_left;
		std::unique_ptr<char[]> narrow(new char[text.size() + 16]);
		char *in2 = wide.get();
		size_t in2_left = wide_len;
		char *out2 = narrow.get();
		size_t out2_left = text.size() + 16;
		iconv(to8, &in2, &in2_left, &out2, &out2_left);
		benchmark::DoNotOptimize(narrow.get());
	}
	iconv_close(to32);
	iconv_close(to8);
	state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_Utf8RoundTrip_IconvFreshBuffers)->Unit(benchmark::kMillisecond);

const std::vector<double> &random_doubles() {
	static const std::vector<double> values = [] {
		std::mt19937_64 rng(2);
		std::vector<double> v;
		while (v.size() < 100000) {
			uint64_t bits = rng();
			double d;
			memcpy(&d, &bits, sizeof(d));
			if (std::isfinite(d)) {
				v.push_back(d);
			}
		}
		return v;
	}();
	return values;
}

void BM_NumScientific(benchmark::State &state) {
	const std::vector<double> &values = random_doubles();
	for (auto _ : state) {
		for (double d : values) {
			benchmark::DoNotOptimize(String::num_scientific(d));
		}
	}
	state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(values.size()));
}
BENCHMARK(BM_NumScientific)->Unit(benchmark::kMillisecond);

// The same work around std::to_chars: shortest digits, then a String of them.
void BM_ToChars(benchmark::State &state) {
	const std::vector<double> &values = random_doubles();
	for (auto _ : state) {
		for (double d : values) {
			char buf[64];
			const auto res = std::to_chars(buf, buf + sizeof(buf), d);
			benchmark::DoNotOptimize(String(buf, int(res.ptr - buf)));
		}
	}
	state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(values.size()));
}
BENCHMARK(BM_ToChars)->Unit(benchmark::kMillisecond);

void BM_NumScientificRoundTripMillion(benchmark::State &state) {
	std::mt19937_64 rng(3);
	for (auto _ : state) {
		int mismatches = 0;
		for (int i = 0; i < 1000000; i++) {
			uint64_t bits = rng();
			double d;
			memcpy(&d, &bits, sizeof(d));
			if (!std::isfinite(d)) {
				continue;
			}
			const double back = strtod(String::num_scientific(d).utf8().get_data(), nullptr);
			mismatches += memcmp(&back, &d, sizeof(d)) != 0;
		}
		if (mismatches != 0) {
			state.SkipWithError("a printed double did not read back");
		}
	}
}
BENCHMARK(BM_NumScientificRoundTripMillion)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_StringHash(benchmark::State &state) {
	String s;
	s.parse_utf8(mixed_text().data(), 1 << 20);
	for (auto _ : state) {
		benchmark::DoNotOptimize(s.hash());
	}
	state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(s.length()) * 4);
}
BENCHMARK(BM_StringHash)->Unit(benchmark::kMicrosecond);

void BM_StringHashShortKeys(benchmark::State &state) {
	std::vector<String> keys;
	for (int i = 0; i < 1000; i++) {
		keys.push_back(String("property_name_") + itos(i));
	}
	for (auto _ : state) {
		uint32_t h = 0;
		for (const String &k : keys) {
			h ^= k.hash();
		}
		benchmark::DoNotOptimize(h);
	}
	state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(keys.size()));
}
BENCHMARK(BM_StringHashShortKeys)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
