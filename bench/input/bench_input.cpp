// Input costs: one million key and mouse events through the Input singleton
// with 100 actions mapped (events per second), and an action query
// (is_action_pressed) beside a std::unordered_map lookup of the same state.

#include "core/input/input.h"
#include "core/input/input_map.h"
#include "core/input/register_input_types.h"
#include "core/os/thread.h"

#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>
#include <vector>

namespace {

constexpr int ACTION_COUNT = 100;

struct Fixture {
	InputMap *map = nullptr;
	Input *input = nullptr;
	std::vector<StringName> actions;
	std::vector<Ref<InputEvent>> events;

	Fixture() {
		if (!StringName::is_configured()) {
			StringName::setup();
		}
		Variant::register_types();
		Thread::make_main_thread();
		register_input_types();
		map = memnew(InputMap);
		input = memnew(Input);
		input->set_use_accumulated_input(false);

		// 90 key actions and 10 mouse-button actions, each with two events.
		for (int i = 0; i < ACTION_COUNT; i++) {
			const StringName name = vformat("action_%d", i);
			actions.push_back(name);
			map->add_action(name);
			if (i < 90) {
				map->action_add_event(name, InputEventKey::create_reference(Key(KEY_A + (i % 26)) | (i / 26 ? KEY_MASK_SHIFT : KeyModifierMask(0))));
				map->action_add_event(name, InputEventKey::create_reference(Key(KEY_F1 + (i % 12))));
			} else {
				Ref<InputEventMouseButton> mb;
				mb.instantiate();
				mb->set_button_index(MouseButton(1 + (i % 9)));
				map->action_add_event(name, mb);
			}
		}
		// A repeating stream: press and release of keys, mouse buttons.
		for (int i = 0; i < 64; i++) {
			const bool down = (i & 1) == 0;
			if (i % 4 < 2) {
				Ref<InputEventKey> k = InputEventKey::create_reference(Key(KEY_A + (i / 4) % 26));
				k->set_pressed(down);
				events.push_back(k);
			} else {
				Ref<InputEventMouseButton> mb;
				mb.instantiate();
				mb->set_button_index(MouseButton(1 + (i / 4) % 3));
				mb->set_pressed(down);
				events.push_back(mb);
			}
		}
	}
};

Fixture &fixture() {
	static Fixture f;
	return f;
}

void BM_DispatchKeyAndMouseEvents(benchmark::State &state) {
	Fixture &f = fixture();
	const size_t n = f.events.size();
	for (auto _ : state) {
		for (int i = 0; i < 1000000; i++) {
			f.input->parse_input_event(f.events[size_t(i) % n]);
		}
	}
	state.SetItemsProcessed(state.iterations() * 1000000);
}
BENCHMARK(BM_DispatchKeyAndMouseEvents)->Unit(benchmark::kMillisecond);

void BM_IsActionPressed(benchmark::State &state) {
	Fixture &f = fixture();
	f.input->action_press(f.actions[42]);
	size_t i = 0;
	for (auto _ : state) {
		benchmark::DoNotOptimize(f.input->is_action_pressed(f.actions[i++ % ACTION_COUNT]));
	}
}
BENCHMARK(BM_IsActionPressed);

void BM_UnorderedMapLookup(benchmark::State &state) {
	std::unordered_map<std::string, bool> pressed;
	std::vector<std::string> names;
	for (int i = 0; i < ACTION_COUNT; i++) {
		names.push_back("action_" + std::to_string(i));
		pressed[names.back()] = i == 42;
	}
	size_t i = 0;
	for (auto _ : state) {
		const auto it = pressed.find(names[i++ % ACTION_COUNT]);
		benchmark::DoNotOptimize(it != pressed.end() && it->second);
	}
}
BENCHMARK(BM_UnorderedMapLookup);

} // namespace

BENCHMARK_MAIN();
