// The text Variant syntax against JsonCpp on the same values (arrays,
// dictionaries, vectors as number triples, strings, numbers), in MB/s of
// text; member access by name and the iteration protocol over a 1M Array
// against plain loops over std::vector<Variant>.

#include "core/string/string_name.h"
#include "core/variant/variant.h"
#include "core/variant/variant_parser.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#ifdef VEXLO_BENCH_HAVE_JSONCPP
#include <json/json.h>
#endif

namespace {

void setup_text_once() {
	static bool done = false;
	if (!done) {
		done = true;
		if (!StringName::is_configured()) {
			StringName::setup();
		}
		if (Variant::get_member_count(Variant::VECTOR2) == 0) {
			Variant::register_types();
		}
	}
}

// Records of mixed values; about 10 MB of text for the default count.
constexpr int RECORDS = 46000;

Variant make_record(int p_i) {
	Dictionary d;
	d["id"] = p_i;
	d["name"] = String("entity_") + itos(p_i) + " with \"quotes\"";
	d["position"] = Vector3(p_i * 0.5f, -1.25f, 3.0f);
	d["weight"] = 1.0 / (p_i + 3);
	Array tags;
	tags.push_back("alpha");
	tags.push_back("beta");
	tags.push_back(p_i % 7);
	d["tags"] = tags;
	Array samples;
	for (int k = 0; k < 12; k++) {
		samples.push_back((p_i * 31 + k) % 1000);
	}
	d["samples"] = samples;
	return d;
}

const Variant &mixed_value() {
	static Variant value;
	if (value.get_type() == Variant::NIL) {
		Array all;
		for (int i = 0; i < RECORDS; i++) {
			all.push_back(make_record(i));
		}
		value = all;
	}
	return value;
}

const String &mixed_text() {
	static String text;
	if (text.is_empty()) {
		VariantWriter::write_to_string(mixed_value(), text);
	}
	return text;
}

void BM_TextWrite(benchmark::State &state) {
	setup_text_once();
	const Variant &value = mixed_value();
	int64_t bytes = 0;
	for (auto _ : state) {
		String out;
		VariantWriter::write_to_string(value, out);
		bytes += out.length();
		benchmark::DoNotOptimize(out);
	}
	state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_TextWrite)->Unit(benchmark::kMillisecond);

void BM_TextParse(benchmark::State &state) {
	setup_text_once();
	const String &text = mixed_text();
	for (auto _ : state) {
		VariantParser::StreamString stream;
		stream.text = text;
		Variant out;
		String error;
		int line = 0;
		const Error err = VariantParser::parse(&stream, out, error, line);
		if (err != OK) {
			state.SkipWithError("parse failed");
		}
		benchmark::DoNotOptimize(out);
	}
	state.SetBytesProcessed(int64_t(state.iterations()) * text.length());
}
BENCHMARK(BM_TextParse)->Unit(benchmark::kMillisecond);

#ifdef VEXLO_BENCH_HAVE_JSONCPP

const Json::Value &json_value() {
	static Json::Value root;
	if (root.isNull()) {
		root = Json::Value(Json::arrayValue);
		for (int i = 0; i < RECORDS; i++) {
			Json::Value d(Json::objectValue);
			d["id"] = i;
			d["name"] = std::string("entity_") + std::to_string(i) + " with \"quotes\"";
			Json::Value pos(Json::arrayValue);
			pos.append(i * 0.5f);
			pos.append(-1.25);
			pos.append(3.0);
			d["position"] = pos;
			d["weight"] = 1.0 / (i + 3);
			Json::Value tags(Json::arrayValue);
			tags.append("alpha");
			tags.append("beta");
			tags.append(i % 7);
			d["tags"] = tags;
			Json::Value samples(Json::arrayValue);
			for (int k = 0; k < 12; k++) {
				samples.append((i * 31 + k) % 1000);
			}
			d["samples"] = samples;
			root.append(d);
		}
	}
	return root;
}

std::string json_write(const Json::Value &p_value) {
	Json::StreamWriterBuilder builder;
	builder["indentation"] = "";
	return Json::writeString(builder, p_value);
}

void BM_JsonCppWrite(benchmark::State &state) {
	const Json::Value &value = json_value();
	int64_t bytes = 0;
	for (auto _ : state) {
		const std::string out = json_write(value);
		bytes += int64_t(out.size());
		benchmark::DoNotOptimize(out);
	}
	state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_JsonCppWrite)->Unit(benchmark::kMillisecond);

void BM_JsonCppParse(benchmark::State &state) {
	const std::string text = json_write(json_value());
	Json::CharReaderBuilder builder;
	std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
	for (auto _ : state) {
		Json::Value out;
		std::string errors;
		if (!reader->parse(text.data(), text.data() + text.size(), &out, &errors)) {
			state.SkipWithError("parse failed");
		}
		benchmark::DoNotOptimize(out);
	}
	state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_JsonCppParse)->Unit(benchmark::kMillisecond);

#endif

// Member access and iteration over 1M elements.

constexpr int ELEMENTS = 1 << 20;

void BM_NamedMemberGetSet(benchmark::State &state) {
	setup_text_once();
	Array a;
	a.resize(ELEMENTS);
	for (int i = 0; i < ELEMENTS; i++) {
		a[i] = Vector2(float(i), 0);
	}
	const StringName x("x");
	const StringName y("y");
	for (auto _ : state) {
		for (int i = 0; i < ELEMENTS; i++) {
			Variant &v = a[i];
			bool valid = false;
			const Variant value = v.get_named(x, valid);
			v.set_named(y, value, valid);
		}
	}
	state.SetItemsProcessed(int64_t(state.iterations()) * ELEMENTS);
}
BENCHMARK(BM_NamedMemberGetSet)->Unit(benchmark::kMillisecond);

void BM_PlainVectorMemberGetSet(benchmark::State &state) {
	setup_text_once();
	std::vector<Variant> a(ELEMENTS);
	for (int i = 0; i < ELEMENTS; i++) {
		a[i] = Vector2(float(i), 0);
	}
	for (auto _ : state) {
		for (Variant &v : a) {
			Vector2 vec = v;
			vec.y = vec.x;
			v = vec;
		}
		benchmark::ClobberMemory();
	}
	state.SetItemsProcessed(int64_t(state.iterations()) * ELEMENTS);
}
BENCHMARK(BM_PlainVectorMemberGetSet)->Unit(benchmark::kMillisecond);

void BM_IterArray(benchmark::State &state) {
	setup_text_once();
	Array a;
	a.resize(ELEMENTS);
	for (int i = 0; i < ELEMENTS; i++) {
		a[i] = i;
	}
	const Variant container = a;
	for (auto _ : state) {
		int64_t sum = 0;
		Variant iter;
		bool valid = false;
		bool more = container.iter_init(iter, valid);
		while (more) {
			sum += int64_t(container.iter_get(iter, valid));
			more = container.iter_next(iter, valid);
		}
		benchmark::DoNotOptimize(sum);
	}
	state.SetItemsProcessed(int64_t(state.iterations()) * ELEMENTS);
}
BENCHMARK(BM_IterArray)->Unit(benchmark::kMillisecond);

void BM_PlainVectorLoop(benchmark::State &state) {
	std::vector<Variant> a(ELEMENTS);
	for (int i = 0; i < ELEMENTS; i++) {
		a[i] = i;
	}
	for (auto _ : state) {
		int64_t sum = 0;
		for (const Variant &v : a) {
			sum += int64_t(v);
		}
		benchmark::DoNotOptimize(sum);
	}
	state.SetItemsProcessed(int64_t(state.iterations()) * ELEMENTS);
}
BENCHMARK(BM_PlainVectorLoop)->Unit(benchmark::kMillisecond);

} // namespace
