// Object model costs beside named peers: calls by name and through a bound
// method's validated and pointer forms, property access by name, signal
// emission to 1, 5 and 32 connections (libsigc++, GObject), one million
// deferred calls (std::function in a locked std::deque), ObjectDB churn and
// lookups from 8 threads.

#include "core/object/class_db.h"
#include "core/object/message_queue.h"
#include "core/object/object.h"
#include "core/os/thread.h"

#include <benchmark/benchmark.h>

#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#ifdef VEXLO_BENCH_HAVE_SIGCXX
#include <sigc++/sigc++.h>
#endif
#ifdef VEXLO_BENCH_HAVE_GOBJECT
#include <glib-object.h>
#endif

namespace {

class BenchThing : public Object {
	VXCLASS(BenchThing, Object);

public:
	int64_t value = 0;
	int64_t hits = 0;
	void set_value(int64_t p_value) { value = p_value; }
	int64_t get_value() const { return value; }
	int64_t add(int64_t p_a, int64_t p_b) { return p_a + p_b; }
	void hit(int64_t p_amount) { hits += p_amount; }

protected:
	static void _bind_methods() {
		ClassDB::bind_method("set_value", &BenchThing::set_value);
		ClassDB::bind_method("get_value", &BenchThing::get_value);
		ClassDB::bind_method("add", &BenchThing::add);
		ClassDB::bind_method("hit", &BenchThing::hit);
		ADD_PROPERTY(PropertyInfo(Variant::INT, "value"), "set_value", "get_value");
		ADD_SIGNAL(MethodInfo("fired", PropertyInfo(Variant::INT, "amount")));
	}
};

void setup_once() {
	static bool done = false;
	if (!done) {
		done = true;
		if (!StringName::is_configured()) {
			StringName::setup();
		}
		Variant::register_types();
		Thread::make_main_thread();
		ClassDB::register_class<BenchThing>();
	}
}

void BM_CallByName(benchmark::State &state) {
	setup_once();
	BenchThing *thing = memnew(BenchThing);
	const StringName add("add");
	const Variant a = 2;
	const Variant b = 3;
	const Variant *args[2] = { &a, &b };
	Callable::CallError ce;
	for (auto _ : state) {
		benchmark::DoNotOptimize(thing->callp(add, args, 2, ce));
	}
	memdelete(thing);
}
BENCHMARK(BM_CallByName);

void BM_ValidatedCall(benchmark::State &state) {
	setup_once();
	BenchThing *thing = memnew(BenchThing);
	MethodBind *add = ClassDB::get_method("BenchThing", "add");
	const Variant a = 2;
	const Variant b = 3;
	const Variant *args[2] = { &a, &b };
	Variant ret;
	for (auto _ : state) {
		add->validated_call(thing, args, &ret);
		benchmark::DoNotOptimize(ret);
	}
	memdelete(thing);
}
BENCHMARK(BM_ValidatedCall);

void BM_Ptrcall(benchmark::State &state) {
	setup_once();
	BenchThing *thing = memnew(BenchThing);
	MethodBind *add = ClassDB::get_method("BenchThing", "add");
	int64_t a = 2;
	int64_t b = 3;
	const void *args[2] = { &a, &b };
	int64_t ret = 0;
	for (auto _ : state) {
		add->ptrcall(thing, args, &ret);
		benchmark::DoNotOptimize(ret);
	}
	memdelete(thing);
}
BENCHMARK(BM_Ptrcall);

void BM_SetGetProperty(benchmark::State &state) {
	setup_once();
	BenchThing *thing = memnew(BenchThing);
	const StringName value("value");
	int64_t i = 0;
	for (auto _ : state) {
		thing->set(value, i++);
		benchmark::DoNotOptimize(thing->get(value));
	}
	memdelete(thing);
}
BENCHMARK(BM_SetGetProperty);

void BM_Emit(benchmark::State &state) {
	setup_once();
	BenchThing *emitter = memnew(BenchThing);
	std::vector<BenchThing *> targets;
	for (int i = 0; i < state.range(0); i++) {
		targets.push_back(memnew(BenchThing));
		emitter->connect("fired", Callable(targets.back(), "hit"));
	}
	const StringName fired("fired");
	const Variant one = 1;
	const Variant *args[1] = { &one };
	for (auto _ : state) {
		emitter->emit_signalp(fired, args, 1);
	}
	memdelete(emitter);
	for (BenchThing *t : targets) {
		memdelete(t);
	}
}
BENCHMARK(BM_Emit)->Arg(1)->Arg(5)->Arg(32);

void BM_DeferredMillion(benchmark::State &state) {
	setup_once();
	BenchThing *thing = memnew(BenchThing);
	CallQueue queue(nullptr, 1 << 20);
	const Callable hit(thing, "hit");
	const Variant one = 1;
	const Variant *args[1] = { &one };
	for (auto _ : state) {
		for (int i = 0; i < 1000000; i++) {
			queue.push_callablep(hit, args, 1);
		}
		queue.flush();
	}
	benchmark::DoNotOptimize(thing->hits);
	memdelete(thing);
}
BENCHMARK(BM_DeferredMillion)->Unit(benchmark::kMillisecond);

void BM_DeferredMillion_StdFunctionDeque(benchmark::State &state) {
	int64_t hits = 0;
	std::mutex mutex;
	std::deque<std::function<void()>> queue;
	for (auto _ : state) {
		for (int i = 0; i < 1000000; i++) {
			std::lock_guard<std::mutex> guard(mutex);
			int64_t amount = 1;
			queue.emplace_back([&hits, amount] { hits += amount; });
		}
		while (true) {
			std::function<void()> f;
			{
				std::lock_guard<std::mutex> guard(mutex);
				if (queue.empty()) {
					break;
				}
				f = std::move(queue.front());
				queue.pop_front();
			}
			f();
		}
	}
	benchmark::DoNotOptimize(hits);
}
BENCHMARK(BM_DeferredMillion_StdFunctionDeque)->Unit(benchmark::kMillisecond);

void BM_ObjectDBChurn(benchmark::State &state) {
	setup_once();
	for (auto _ : state) {
		Object *o = memnew(Object);
		benchmark::DoNotOptimize(o);
		memdelete(o);
	}
}
BENCHMARK(BM_ObjectDBChurn);

void BM_GetInstance8Threads(benchmark::State &state) {
	setup_once();
	static std::vector<Object *> objects;
	static std::vector<ObjectID> ids;
	if (state.thread_index() == 0) {
		for (int i = 0; i < 1024; i++) {
			objects.push_back(memnew(Object));
			ids.push_back(objects.back()->get_instance_id());
		}
	}
	uint32_t i = uint32_t(state.thread_index()) * 97;
	for (auto _ : state) {
		benchmark::DoNotOptimize(ObjectDB::get_instance(ids[i++ & 1023]));
	}
	if (state.thread_index() == 0) {
		for (Object *o : objects) {
			memdelete(o);
		}
		objects.clear();
		ids.clear();
	}
}
BENCHMARK(BM_GetInstance8Threads)->Threads(8);

#ifdef VEXLO_BENCH_HAVE_SIGCXX
void BM_Emit_SigCxx(benchmark::State &state) {
	sigc::signal<void(int64_t)> signal;
	std::vector<int64_t> hits(size_t(state.range(0)), 0);
	for (int i = 0; i < state.range(0); i++) {
		int64_t *slot = &hits[size_t(i)];
		signal.connect([slot](int64_t p_amount) { *slot += p_amount; });
	}
	for (auto _ : state) {
		signal.emit(1);
	}
	benchmark::DoNotOptimize(hits.data());
}
BENCHMARK(BM_Emit_SigCxx)->Arg(1)->Arg(5)->Arg(32);
#endif

#ifdef VEXLO_BENCH_HAVE_GOBJECT
// A GObject class with an integer property "value", a signal "fired" and an
// action signal "add" (GObject's way to call a method by name).
struct BenchGObject {
	GObject parent;
	gint64 value;
	gint64 hits;
};
struct BenchGObjectClass {
	GObjectClass parent_class;
};
guint bench_fired_signal = 0;
guint bench_add_signal = 0;

G_DEFINE_TYPE(BenchGObject, bench_gobject, G_TYPE_OBJECT)

void bench_gobject_set_property(GObject *p_object, guint, const GValue *p_value, GParamSpec *) {
	reinterpret_cast<BenchGObject *>(p_object)->value = g_value_get_int64(p_value);
}
void bench_gobject_get_property(GObject *p_object, guint, GValue *p_value, GParamSpec *) {
	g_value_set_int64(p_value, reinterpret_cast<BenchGObject *>(p_object)->value);
}
gint64 bench_gobject_add(BenchGObject *, gint64 p_a, gint64 p_b) {
	return p_a + p_b;
}

void bench_gobject_class_init(BenchGObjectClass *p_class) {
	GObjectClass *object_class = G_OBJECT_CLASS(p_class);
	object_class->set_property = bench_gobject_set_property;
	object_class->get_property = bench_gobject_get_property;
	g_object_class_install_property(object_class, 1, g_param_spec_int64("value", "value", "value", G_MININT64, G_MAXINT64, 0, G_PARAM_READWRITE));
	bench_fired_signal = g_signal_new("fired", G_TYPE_FROM_CLASS(p_class), G_SIGNAL_RUN_LAST, 0, nullptr, nullptr, nullptr, G_TYPE_NONE, 1, G_TYPE_INT64);
	bench_add_signal = g_signal_new_class_handler("add", G_TYPE_FROM_CLASS(p_class), GSignalFlags(G_SIGNAL_RUN_LAST | G_SIGNAL_ACTION), G_CALLBACK(bench_gobject_add), nullptr, nullptr, nullptr, G_TYPE_INT64, 2, G_TYPE_INT64, G_TYPE_INT64);
}
void bench_gobject_init(BenchGObject *p_self) {
	p_self->value = 0;
	p_self->hits = 0;
}

void bench_gobject_hit(BenchGObject *, gint64 p_amount, gpointer p_data) {
	reinterpret_cast<BenchGObject *>(p_data)->hits += p_amount;
}

void BM_CallByName_GObjectAction(benchmark::State &state) {
	GObject *object = G_OBJECT(g_object_new(bench_gobject_get_type(), nullptr));
	gint64 ret = 0;
	for (auto _ : state) {
		g_signal_emit_by_name(object, "add", gint64(2), gint64(3), &ret);
		benchmark::DoNotOptimize(ret);
	}
	g_object_unref(object);
}
BENCHMARK(BM_CallByName_GObjectAction);

void BM_SetGetProperty_GObject(benchmark::State &state) {
	GObject *object = G_OBJECT(g_object_new(bench_gobject_get_type(), nullptr));
	gint64 i = 0;
	gint64 out = 0;
	for (auto _ : state) {
		g_object_set(object, "value", i++, nullptr);
		g_object_get(object, "value", &out, nullptr);
		benchmark::DoNotOptimize(out);
	}
	g_object_unref(object);
}
BENCHMARK(BM_SetGetProperty_GObject);

void BM_Emit_GObject(benchmark::State &state) {
	GObject *emitter = G_OBJECT(g_object_new(bench_gobject_get_type(), nullptr));
	std::vector<GObject *> targets;
	for (int i = 0; i < state.range(0); i++) {
		targets.push_back(G_OBJECT(g_object_new(bench_gobject_get_type(), nullptr)));
		g_signal_connect(emitter, "fired", G_CALLBACK(bench_gobject_hit), targets.back());
	}
	for (auto _ : state) {
		g_signal_emit(emitter, bench_fired_signal, 0, gint64(1));
	}
	g_object_unref(emitter);
	for (GObject *t : targets) {
		g_object_unref(t);
	}
}
BENCHMARK(BM_Emit_GObject)->Arg(1)->Arg(5)->Arg(32);

void BM_ObjectChurn_GObject(benchmark::State &state) {
	for (auto _ : state) {
		GObject *o = G_OBJECT(g_object_new(bench_gobject_get_type(), nullptr));
		benchmark::DoNotOptimize(o);
		g_object_unref(o);
	}
}
BENCHMARK(BM_ObjectChurn_GObject);
#endif

} // namespace

BENCHMARK_MAIN();
