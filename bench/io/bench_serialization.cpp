// The binary Variant form beside msgpack-c, and the JSON codec beside JsonCpp
// and simdjson, on the same values.
//
// Binary: a 1M-element Array of mixed values (ints, floats, short strings,
// Vector3s, small dictionaries), encoded (measure + write) and decoded.
// JSON: about 50 MB of arrays of objects with numbers, strings, booleans.

#include "core/io/json.h"
#include "core/io/marshalls.h"
#include "core/string/string_name.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"
#include "core/variant/variant.h"

#include <benchmark/benchmark.h>
#include <json/json.h>
#include <msgpack.h>
#include <simdjson.h>

#include <string>
#include <vector>

namespace {

void setup() {
	static bool done = false;
	if (!done) {
		done = true;
		StringName::setup();
		Variant::register_types();
	}
}

constexpr int MIXED_COUNT = 1000000;

// The same values as engine Variants: element i is chosen by i % 5.
const Array &mixed_array() {
	static Array array;
	if (array.is_empty()) {
		setup();
		for (int i = 0; i < MIXED_COUNT; i++) {
			switch (i % 5) {
				case 0:
					array.push_back(int64_t(i) * 7919);
					break;
				case 1:
					array.push_back(double(i) * 0.25);
					break;
				case 2:
					array.push_back(String("name_") + String::num_int64(i));
					break;
				case 3:
					array.push_back(Vector3(float(i), 1.5f, -2.0f));
					break;
				default: {
					Dictionary d;
					d["id"] = i;
					d["on"] = (i & 1) == 0;
					array.push_back(d);
				} break;
			}
		}
	}
	return array;
}

void BM_VariantEncode(benchmark::State &state) {
	const Array &array = mixed_array();
	std::vector<uint8_t> buffer;
	for (auto _ : state) {
		int len = 0;
		encode_variant(array, nullptr, len);
		buffer.resize(size_t(len));
		encode_variant(array, buffer.data(), len);
		benchmark::DoNotOptimize(buffer.data());
	}
	state.SetItemsProcessed(state.iterations() * MIXED_COUNT);
	state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(buffer.size()));
}
BENCHMARK(BM_VariantEncode)->Unit(benchmark::kMillisecond);

void BM_VariantDecode(benchmark::State &state) {
	const Array &array = mixed_array();
	int len = 0;
	encode_variant(array, nullptr, len);
	std::vector<uint8_t> buffer(static_cast<size_t>(len));
	encode_variant(array, buffer.data(), len);
	for (auto _ : state) {
		Variant out;
		decode_variant(out, buffer.data(), len);
		benchmark::DoNotOptimize(out);
	}
	state.SetItemsProcessed(state.iterations() * MIXED_COUNT);
}
BENCHMARK(BM_VariantDecode)->Unit(benchmark::kMillisecond);

// msgpack-c packs the same shapes: a Vector3 as a 3-array of floats, a
// dictionary as a 2-entry map.
void pack_mixed(msgpack_packer *p_pk) {
	msgpack_pack_array(p_pk, MIXED_COUNT);
	for (int i = 0; i < MIXED_COUNT; i++) {
		switch (i % 5) {
			case 0:
				msgpack_pack_int64(p_pk, int64_t(i) * 7919);
				break;
			case 1:
				msgpack_pack_double(p_pk, double(i) * 0.25);
				break;
			case 2: {
				const std::string s = "name_" + std::to_string(i);
				msgpack_pack_str(p_pk, s.size());
				msgpack_pack_str_body(p_pk, s.data(), s.size());
			} break;
			case 3:
				msgpack_pack_array(p_pk, 3);
				msgpack_pack_float(p_pk, float(i));
				msgpack_pack_float(p_pk, 1.5f);
				msgpack_pack_float(p_pk, -2.0f);
				break;
			default:
				msgpack_pack_map(p_pk, 2);
				msgpack_pack_str(p_pk, 2);
				msgpack_pack_str_body(p_pk, "id", 2);
				msgpack_pack_int32(p_pk, i);
				msgpack_pack_str(p_pk, 2);
				msgpack_pack_str_body(p_pk, "on", 2);
				if ((i & 1) == 0) {
					msgpack_pack_true(p_pk);
				} else {
					msgpack_pack_false(p_pk);
				}
				break;
		}
	}
}

void BM_MsgpackEncode(benchmark::State &state) {
	size_t bytes = 0;
	for (auto _ : state) {
		msgpack_sbuffer sbuf;
		msgpack_sbuffer_init(&sbuf);
		msgpack_packer pk;
		msgpack_packer_init(&pk, &sbuf, msgpack_sbuffer_write);
		pack_mixed(&pk);
		bytes = sbuf.size;
		benchmark::DoNotOptimize(sbuf.data);
		msgpack_sbuffer_destroy(&sbuf);
	}
	state.SetItemsProcessed(state.iterations() * MIXED_COUNT);
	state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}
BENCHMARK(BM_MsgpackEncode)->Unit(benchmark::kMillisecond);

void BM_MsgpackDecode(benchmark::State &state) {
	msgpack_sbuffer sbuf;
	msgpack_sbuffer_init(&sbuf);
	msgpack_packer pk;
	msgpack_packer_init(&pk, &sbuf, msgpack_sbuffer_write);
	pack_mixed(&pk);
	for (auto _ : state) {
		msgpack_unpacked result;
		msgpack_unpacked_init(&result);
		size_t off = 0;
		msgpack_unpack_next(&result, sbuf.data, sbuf.size, &off);
		benchmark::DoNotOptimize(result.data);
		msgpack_unpacked_destroy(&result);
	}
	msgpack_sbuffer_destroy(&sbuf);
	state.SetItemsProcessed(state.iterations() * MIXED_COUNT);
}
BENCHMARK(BM_MsgpackDecode)->Unit(benchmark::kMillisecond);

// About 50 MB of JSON: records with a number, a fraction, a string, a flag
// and a short array.
const std::string &json_text() {
	static std::string text;
	if (text.empty()) {
		text.push_back('[');
		for (int i = 0; text.size() < 50u * 1024 * 1024; i++) {
			if (i) {
				text += ",";
			}
			text.append("{\"id\":").append(std::to_string(i));
			text.append(",\"x\":").append(std::to_string(i * 0.5));
			text.append(",\"name\":\"item ").append(std::to_string(i));
			text.append("\",\"on\":").append((i & 1) ? "true" : "false");
			text.append(",\"v\":[1,2,3]}");
		}
		text += "]";
	}
	return text;
}

void BM_JSONParse(benchmark::State &state) {
	setup();
	const String text = String::utf8(json_text().c_str(), int(json_text().size()));
	for (auto _ : state) {
		Ref<JSON> json;
		json.instantiate();
		json->parse(text);
		benchmark::DoNotOptimize(json->get_data());
	}
	state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(json_text().size()));
}
BENCHMARK(BM_JSONParse)->Unit(benchmark::kMillisecond);

void BM_JSONStringify(benchmark::State &state) {
	setup();
	const Variant data = JSON::parse_string(String::utf8(json_text().c_str(), int(json_text().size())));
	for (auto _ : state) {
		const String out = JSON::stringify(data, "", false);
		benchmark::DoNotOptimize(out.get_data());
	}
	state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(json_text().size()));
}
BENCHMARK(BM_JSONStringify)->Unit(benchmark::kMillisecond);

void BM_JsonCppParse(benchmark::State &state) {
	const std::string &text = json_text();
	Json::CharReaderBuilder builder;
	std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
	for (auto _ : state) {
		Json::Value root;
		std::string errors;
		reader->parse(text.data(), text.data() + text.size(), &root, &errors);
		benchmark::DoNotOptimize(root);
	}
	state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_JsonCppParse)->Unit(benchmark::kMillisecond);

void BM_JsonCppStringify(benchmark::State &state) {
	const std::string &text = json_text();
	Json::CharReaderBuilder builder;
	std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
	Json::Value root;
	std::string errors;
	reader->parse(text.data(), text.data() + text.size(), &root, &errors);
	Json::StreamWriterBuilder writer;
	writer["indentation"] = "";
	for (auto _ : state) {
		const std::string out = Json::writeString(writer, root);
		benchmark::DoNotOptimize(out.data());
	}
	state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_JsonCppStringify)->Unit(benchmark::kMillisecond);

// simdjson's DOM parser: it builds a tape, not a tree of values, so it is the
// upper bound rather than a like-for-like peer.
void BM_SimdjsonParse(benchmark::State &state) {
	const std::string &text = json_text();
	simdjson::dom::parser parser;
	const simdjson::padded_string padded(text);
	for (auto _ : state) {
		simdjson::dom::element doc;
		auto error = parser.parse(padded).get(doc);
		benchmark::DoNotOptimize(error);
	}
	state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_SimdjsonParse)->Unit(benchmark::kMillisecond);

} // namespace
BENCHMARK_MAIN();
