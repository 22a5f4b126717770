// Translation lookups and fuzzy search beside named peers: one million
// lookups over a 20 000-message catalogue through Translation, through
// OptimizedTranslation and through GNU gettext's dgettext (glibc) on the
// same catalogue compiled by msgfmt; fuzzy search over 100 000 file names.

#include "core/io/register_resource_types.h"
#include "core/object/class_db.h"
#include "core/os/thread.h"
#include "core/string/fuzzy_search.h"
#include "core/string/optimized_translation.h"
#include "core/string/translation.h"
#include "core/string/translation_server.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#if defined(__GLIBC__)
#include <clocale>
#include <libintl.h>
#define VEXLO_BENCH_HAVE_GETTEXT 1
#endif

namespace {

constexpr int MESSAGES = 20000;
constexpr int LOOKUPS = 1000000;

std::string source_text(int p_i) {
	return "Message number " + std::to_string(p_i) + " of the game";
}

std::string translated_text(int p_i) {
	return "Message numéro " + std::to_string(p_i) + " du jeu";
}

void setup_once() {
	static bool done = false;
	if (done) {
		return;
	}
	done = true;
	if (!StringName::is_configured()) {
		StringName::setup();
	}
	Variant::register_types();
	Thread::make_main_thread();
	ClassDB::register_class<Object>();
	ClassDB::register_class<RefCounted>();
	register_resource_types();
	ClassDB::register_class<Translation>();
	ClassDB::register_class<OptimizedTranslation>();
	memnew(TranslationServer); // Kept for the whole run.
}

// The lookup order: a fixed pseudo-random walk over the catalogue, as
// StringNames (what tr() receives).
const std::vector<StringName> &lookup_keys() {
	static std::vector<StringName> keys;
	if (keys.empty()) {
		std::vector<StringName> names;
		for (int i = 0; i < MESSAGES; i++) {
			names.push_back(StringName(String::utf8(source_text(i).c_str())));
		}
		uint32_t state = 12345;
		for (int i = 0; i < 4096; i++) {
			state = state * 1664525u + 1013904223u;
			keys.push_back(names[(state >> 8) % MESSAGES]);
		}
	}
	return keys;
}

void BM_TranslationLookups(benchmark::State &state) {
	setup_once();
	Ref<Translation> t;
	t.instantiate();
	t->set_locale("fr");
	for (int i = 0; i < MESSAGES; i++) {
		t->add_message(StringName(String::utf8(source_text(i).c_str())), StringName(String::utf8(translated_text(i).c_str())));
	}
	const std::vector<StringName> &keys = lookup_keys();
	for (auto _ : state) {
		for (int i = 0; i < LOOKUPS; i++) {
			benchmark::DoNotOptimize(t->get_message(keys[i & 4095]));
		}
	}
	state.SetItemsProcessed(int64_t(state.iterations()) * LOOKUPS);
}
BENCHMARK(BM_TranslationLookups)->Unit(benchmark::kMillisecond);

void BM_OptimizedTranslationLookups(benchmark::State &state) {
	setup_once();
	const int slots = MESSAGES;
	std::map<uint32_t, std::vector<int>> buckets;
	std::vector<std::string> sources;
	for (int i = 0; i < MESSAGES; i++) {
		sources.push_back(source_text(i));
		buckets[OptimizedTranslation::hash(0, sources.back().c_str()) % uint32_t(slots)].push_back(i);
	}
	Vector<int32_t> hash_table;
	Vector<int32_t> bucket_table;
	Vector<uint8_t> strings;
	hash_table.resize(slots);
	for (int s = 0; s < slots; s++) {
		hash_table.write[s] = -1;
	}
	for (const auto &[slot, members] : buckets) {
		hash_table.write[slot] = bucket_table.size();
		bucket_table.push_back(int32_t(members.size()));
		bucket_table.push_back(0);
		for (int m : members) {
			const std::string value = translated_text(m);
			bucket_table.push_back(int32_t(OptimizedTranslation::hash(0, sources[m].c_str())));
			bucket_table.push_back(strings.size());
			bucket_table.push_back(int32_t(value.size()));
			bucket_table.push_back(int32_t(value.size()));
			for (char c : value) {
				strings.push_back(uint8_t(c));
			}
		}
	}
	Ref<OptimizedTranslation> t;
	t.instantiate();
	t->set("hash_table", hash_table);
	t->set("bucket_table", bucket_table);
	t->set("strings", strings);
	const std::vector<StringName> &keys = lookup_keys();
	for (auto _ : state) {
		for (int i = 0; i < LOOKUPS; i++) {
			benchmark::DoNotOptimize(t->get_message(keys[i & 4095]));
		}
	}
	state.SetItemsProcessed(int64_t(state.iterations()) * LOOKUPS);
}
BENCHMARK(BM_OptimizedTranslationLookups)->Unit(benchmark::kMillisecond);

#ifdef VEXLO_BENCH_HAVE_GETTEXT
// The same catalogue as a .po file, compiled by msgfmt into the folder
// glibc searches for the C.UTF-8 locale.
bool prepare_gettext_catalogue(std::string &r_folder) {
	char folder_template[] = "/tmp/vexlo_bench_gettext_XXXXXX";
	if (!mkdtemp(folder_template)) {
		return false;
	}
	r_folder = folder_template;
	const std::string po_path = r_folder + "/bench.po";
	FILE *po = fopen(po_path.c_str(), "w");
	if (!po) {
		return false;
	}
	fprintf(po, "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n");
	for (int i = 0; i < MESSAGES; i++) {
		fprintf(po, "msgid \"%s\"\nmsgstr \"%s\"\n\n", source_text(i).c_str(), translated_text(i).c_str());
	}
	fclose(po);
	const std::string messages = r_folder + "/C.UTF-8/LC_MESSAGES";
	const std::string command = "mkdir -p '" + messages + "' && msgfmt -o '" + messages + "/bench.mo' '" + po_path + "'";
	return std::system(command.c_str()) == 0;
}

void BM_GettextLookups(benchmark::State &state) {
	std::string folder;
	if (!prepare_gettext_catalogue(folder) || !setlocale(LC_ALL, "C.UTF-8")) {
		state.SkipWithError("msgfmt or the C.UTF-8 locale is missing");
		return;
	}
	bindtextdomain("vexlo_bench", folder.c_str());
	std::rename((folder + "/C.UTF-8/LC_MESSAGES/bench.mo").c_str(), (folder + "/C.UTF-8/LC_MESSAGES/vexlo_bench.mo").c_str());
	std::vector<std::string> keys;
	uint32_t seed = 12345;
	for (int i = 0; i < 4096; i++) {
		seed = seed * 1664525u + 1013904223u;
		keys.push_back(source_text(int((seed >> 8) % MESSAGES)));
	}
	if (std::string(dgettext("vexlo_bench", keys[0].c_str())) == keys[0]) {
		state.SkipWithError("gettext did not translate: catalogue not found");
		return;
	}
	for (auto _ : state) {
		for (int i = 0; i < LOOKUPS; i++) {
			benchmark::DoNotOptimize(dgettext("vexlo_bench", keys[i & 4095].c_str()));
		}
	}
	state.SetItemsProcessed(int64_t(state.iterations()) * LOOKUPS);
	std::system(("rm -rf '" + folder + "'").c_str());
}
BENCHMARK(BM_GettextLookups)->Unit(benchmark::kMillisecond);
#endif

void BM_FuzzySearch100kFileNames(benchmark::State &state) {
	setup_once();
	static const char *folders[] = { "scenes", "scripts", "assets/textures", "assets/sounds", "addons/tools", "levels/world_1" };
	static const char *words[] = { "player", "enemy", "main_menu", "inventory", "boss", "tile", "door", "chest", "camera", "ui_button" };
	static const char *extensions[] = { ".tscn", ".gd", ".png", ".ogg", ".tres" };
	Vector<String> targets;
	uint32_t seed = 99;
	for (int i = 0; i < 100000; i++) {
		seed = seed * 1664525u + 1013904223u;
		std::string name = std::string(folders[(seed >> 4) % 6]) + "/" + words[(seed >> 9) % 10] + "_" + std::to_string(i) + extensions[(seed >> 14) % 5];
		targets.push_back(String::utf8(name.c_str()));
	}
	FuzzySearch search;
	search.max_results = 100;
	search.max_misses = 2;
	search.subsequence_matching = true;
	search.set_query(state.range(0) == 0 ? "plyr" : "main menu tscn");
	Vector<FuzzyResult> results;
	for (auto _ : state) {
		search.search_all(targets, results);
		benchmark::DoNotOptimize(results.size());
	}
	state.SetItemsProcessed(int64_t(state.iterations()) * targets.size());
}
BENCHMARK(BM_FuzzySearch100kFileNames)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
