// Project settings: lookups through the store and through a cached read
// site beside std::unordered_map<String, Variant>; loading and saving a
// 10 000-key settings file, text and binary, beside GLib's GKeyFile on the
// same keys and values.

#include "core/config/engine.h"
#include "core/config/project_settings.h"
#include "core/object/class_db.h"
#include "core/os/thread.h"
#include "core/register_core_types.h"
#include "core/string/string_name.h"
#include "core/templates/paged_allocator.h"
#include "core/variant/variant.h"
#include "platform/linux/dir_access_unix.h"

#include <benchmark/benchmark.h>

#ifdef VEXLO_BENCH_HAVE_GLIB
#include <glib.h>
#endif

#include <filesystem>
#include <string>
#include <unordered_map>

namespace {

constexpr int FILE_KEYS = 10000;

struct StringHasher {
	size_t operator()(const String &p_s) const { return p_s.hash(); }
};

ProjectSettings *settings() {
	static ProjectSettings *ps = nullptr;
	if (ps) {
		return ps;
	}
	report_leaks_at_exit = false;
	StringName::setup();
	Variant::register_types();
	Thread::make_main_thread();
	register_unix_file_access();
	memnew(Engine);
	Object::initialize_class();
	register_core_types();
	ps = memnew(ProjectSettings);
	return ps;
}

String key_name(int i) {
	return "section" + itos(i % 50) + "/group" + itos(i % 7) + "/key_" + itos(i);
}

std::string bench_dir() {
	static std::string dir;
	if (dir.empty()) {
		dir = (std::filesystem::temp_directory_path() / "vexlo_bench_settings").string();
		std::filesystem::create_directories(dir);
	}
	return dir;
}

// 10 000 settings of mixed types, in a store of their own.
void fill_file_keys(ProjectSettings *p_ps) {
	for (int i = 0; i < FILE_KEYS; i++) {
		if (i % 2) {
			p_ps->set_setting(key_name(i), i);
		} else {
			p_ps->set_setting(key_name(i), "value number " + itos(i));
		}
	}
}

void BM_GetSettingWithOverride(benchmark::State &state) {
	ProjectSettings *ps = settings();
	const StringName name("display/window/size/viewport_width");
	for (auto _ : state) {
		benchmark::DoNotOptimize(ps->get_setting_with_override(name));
	}
}
BENCHMARK(BM_GetSettingWithOverride);

void BM_GetSettingWithOverrideTagged(benchmark::State &state) {
	ProjectSettings *ps = settings();
	ps->set_setting("bench/tagged.web", 2);
	ps->set_setting("bench/tagged", 1);
	const StringName name("bench/tagged");
	for (auto _ : state) {
		benchmark::DoNotOptimize(ps->get_setting_with_override(name));
	}
}
BENCHMARK(BM_GetSettingWithOverrideTagged);

void BM_CachedSetting(benchmark::State &state) {
	settings();
	for (auto _ : state) {
		benchmark::DoNotOptimize(GLOBAL_GET_CACHED(int, "display/window/size/viewport_width"));
	}
}
BENCHMARK(BM_CachedSetting);

void BM_StdUnorderedMapLookup(benchmark::State &state) {
	settings();
	std::unordered_map<String, Variant, StringHasher> map;
	List<PropertyInfo> list;
	ProjectSettings::get_singleton()->get_property_list(&list);
	for (const PropertyInfo &info : list) {
		map[info.name] = ProjectSettings::get_singleton()->get_setting(info.name);
	}
	const String name("display/window/size/viewport_width");
	for (auto _ : state) {
		benchmark::DoNotOptimize(map.find(name)->second);
	}
}
BENCHMARK(BM_StdUnorderedMapLookup);

void BM_SaveText(benchmark::State &state) {
	ProjectSettings *ps = settings();
	fill_file_keys(ps);
	const String path = String::utf8((bench_dir() + "/project.vexlo").c_str());
	for (auto _ : state) {
		ps->save_custom(path);
	}
}
BENCHMARK(BM_SaveText)->Unit(benchmark::kMillisecond);

void BM_LoadText(benchmark::State &state) {
	ProjectSettings *ps = settings();
	fill_file_keys(ps);
	const String path = String::utf8((bench_dir() + "/project.vexlo").c_str());
	ps->save_custom(path);
	for (auto _ : state) {
		// Erased first, so every read really writes each key.
		state.PauseTiming();
		for (int i = 0; i < FILE_KEYS; i++) {
			ps->set_setting(key_name(i), Variant());
		}
		state.ResumeTiming();
		ps->_load_settings_text(path);
	}
}
BENCHMARK(BM_LoadText)->Unit(benchmark::kMillisecond);

void BM_SaveBinary(benchmark::State &state) {
	ProjectSettings *ps = settings();
	fill_file_keys(ps);
	const String path = String::utf8((bench_dir() + "/project.binary").c_str());
	for (auto _ : state) {
		ps->save_custom(path);
	}
}
BENCHMARK(BM_SaveBinary)->Unit(benchmark::kMillisecond);

void BM_LoadBinary(benchmark::State &state) {
	ProjectSettings *ps = settings();
	fill_file_keys(ps);
	const String path = String::utf8((bench_dir() + "/project.binary").c_str());
	ps->save_custom(path);
	for (auto _ : state) {
		state.PauseTiming();
		for (int i = 0; i < FILE_KEYS; i++) {
			ps->set_setting(key_name(i), Variant());
		}
		state.ResumeTiming();
		ps->_load_settings_binary(path);
	}
}
BENCHMARK(BM_LoadBinary)->Unit(benchmark::kMillisecond);

#ifdef VEXLO_BENCH_HAVE_GLIB

// The same keys: the section is the part before the first '/'.
GKeyFile *make_key_file() {
	GKeyFile *kf = g_key_file_new();
	for (int i = 0; i < FILE_KEYS; i++) {
		const String name = key_name(i);
		const int slash = name.find("/");
		const CharString group = name.substr(0, slash).utf8();
		const CharString key = name.substr(slash + 1).utf8();
		if (i % 2) {
			g_key_file_set_integer(kf, group.get_data(), key.get_data(), i);
		} else {
			const CharString value = ("value number " + itos(i)).utf8();
			g_key_file_set_string(kf, group.get_data(), key.get_data(), value.get_data());
		}
	}
	return kf;
}

void BM_GKeyFileSave(benchmark::State &state) {
	GKeyFile *kf = make_key_file();
	const std::string path = bench_dir() + "/project.ini";
	for (auto _ : state) {
		g_key_file_save_to_file(kf, path.c_str(), nullptr);
	}
	g_key_file_free(kf);
}
BENCHMARK(BM_GKeyFileSave)->Unit(benchmark::kMillisecond);

void BM_GKeyFileLoad(benchmark::State &state) {
	GKeyFile *kf = make_key_file();
	const std::string path = bench_dir() + "/project.ini";
	g_key_file_save_to_file(kf, path.c_str(), nullptr);
	g_key_file_free(kf);
	for (auto _ : state) {
		GKeyFile *loaded = g_key_file_new();
		g_key_file_load_from_file(loaded, path.c_str(), G_KEY_FILE_NONE, nullptr);
		// Reading every value back, as the store's loader stores each.
		gsize groups_count = 0;
		gchar **groups = g_key_file_get_groups(loaded, &groups_count);
		for (gsize g = 0; g < groups_count; g++) {
			gsize keys_count = 0;
			gchar **keys = g_key_file_get_keys(loaded, groups[g], &keys_count, nullptr);
			for (gsize k = 0; k < keys_count; k++) {
				gchar *value = g_key_file_get_value(loaded, groups[g], keys[k], nullptr);
				benchmark::DoNotOptimize(value);
				g_free(value);
			}
			g_strfreev(keys);
		}
		g_strfreev(groups);
		g_key_file_free(loaded);
	}
}
BENCHMARK(BM_GKeyFileLoad)->Unit(benchmark::kMillisecond);

void BM_GKeyFileLookup(benchmark::State &state) {
	GKeyFile *kf = make_key_file();
	for (auto _ : state) {
		benchmark::DoNotOptimize(g_key_file_get_integer(kf, "section1", "group1/key_1", nullptr));
	}
	g_key_file_free(kf);
}
BENCHMARK(BM_GKeyFileLookup);

#endif

} // namespace

BENCHMARK_MAIN();
