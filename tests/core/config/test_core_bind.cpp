// The script-facing core classes: Engine's singleton table, threads,
// locks, the script-logger bridge, the OS helpers and Base64 marshalling.

#include "config_test_env.h"

#include "core/config/engine.h"
#include "core/core_bind.h"
#include "core/object/callable_mp.h"
#include "core/os/os.h"
#include "core/string/print_string.h"
#include "test_support/error_capture.h"

#include <atomic>
#include <thread>

namespace {

// A script logger stand-in: records what the bridge hands it.
class RecordingLogger : public CoreBind::Logger {
	VXCLASS(RecordingLogger, CoreBind::Logger);

public:
	std::vector<std::string> messages;
	std::vector<std::string> errors;
	CoreBind::OS *os = nullptr;
	Ref<CoreBind::Logger> remove_during_delivery;

	void log_message(const String &p_message, bool p_error) override {
		messages.push_back(to_std(p_message));
		if (remove_during_delivery.is_valid()) {
			Ref<CoreBind::Logger> other = remove_during_delivery;
			remove_during_delivery = Ref<CoreBind::Logger>();
			os->remove_logger(other.ptr());
		}
	}
	void log_error(const String &p_function, const String &p_file, int p_line, const String &p_code, const String &p_rationale, bool p_editor_notify, int p_error_type, const Array &p_backtraces) override {
		errors.push_back(to_std(p_rationale.is_empty() ? p_code : p_rationale));
		EXPECT_EQ(p_backtraces.size(), 0);
	}
};

class Worker : public Object {
	VXCLASS(Worker, Object);

public:
	std::atomic<bool> release = false;
	int run() {
		while (!release.load()) {
			std::this_thread::yield();
		}
		return 42;
	}
};

} // namespace

TEST_F(SettingsTest, EngineRatesAndChecks) {
	::Engine *engine = ::Engine::get_singleton();
	ErrorCapture capture;
	engine->set_physics_ticks_per_second(0);
	EXPECT_EQ(engine->get_physics_ticks_per_second(), 60);
	EXPECT_EQ(capture.last().message, "Engine iterations per second must be greater than 0.");
	engine->set_max_physics_steps_per_frame(-3);
	EXPECT_EQ(engine->get_max_physics_steps_per_frame(), 8);
	engine->set_max_fps(-5);
	EXPECT_EQ(engine->get_max_fps(), 0);
	engine->set_physics_jitter_fix(-0.1);
	EXPECT_EQ(engine->get_physics_jitter_fix(), 0.0);
	engine->set_physics_jitter_fix(0.5);
	engine->set_audio_output_latency(0);
	EXPECT_EQ(engine->get_audio_output_latency(), 1);
	engine->set_time_scale(2.0);
	engine->set_suspended(true);
	EXPECT_EQ(engine->get_time_scale(), 0.0);
	EXPECT_EQ(double(CoreBind::Engine::get_singleton()->get("time_scale")), 0.0);
	engine->set_suspended(false);
	EXPECT_EQ(engine->get_time_scale(), 2.0);
	engine->set_time_scale(1.0);

	// The OS's frame pacing reads its limits from the engine.
	engine->set_max_fps(144);
	engine->set_frame_delay(7);
	ASSERT_NE(::OS::frame_limits_source, nullptr);
	EXPECT_EQ(::OS::frame_limits_source().max_fps, 144);
	EXPECT_EQ(::OS::frame_limits_source().frame_delay_msec, 7u);
	engine->set_max_fps(0);
	engine->set_frame_delay(0);

	const Dictionary version = engine->get_version_info();
	EXPECT_EQ(to_std(version["string"]), "4.7.2-stable (custom_build)");
	EXPECT_EQ(int(version["hex"]), 0x040702);
	EXPECT_EQ(to_std(engine->get_architecture_name()), "x86_64");
}

TEST_F(SettingsTest, EngineSingletonTable) {
	CoreBind::Engine *engine = CoreBind::Engine::get_singleton();
	ErrorCapture capture;
	Object *thing = memnew(Object);
	const char *bad_names[] = { "1abc", "a b", "é", "" };
	for (const char *name : bad_names) {
		capture.clear();
		engine->register_singleton(String::utf8(name), thing);
		EXPECT_EQ(capture.last().message, "Singleton name is not a valid identifier: '" + std::string(name) + "'.");
	}
	engine->register_singleton("Nothing", nullptr);
	EXPECT_EQ(capture.last().error, "Required object \"rp_instance\" is null.");
	engine->register_singleton("OS", thing);
	EXPECT_EQ(capture.last().message, "Singleton already registered: 'OS'.");

	engine->register_singleton("Mine", thing);
	EXPECT_TRUE(engine->has_singleton("Mine"));
	EXPECT_EQ(engine->get_singleton_object("Mine"), thing);
	const PackedStringArray names = engine->get_singleton_list();
	EXPECT_EQ(to_std(names[names.size() - 1]), "Mine");
	EXPECT_EQ(to_std(names[0]), "Engine");
	engine->unregister_singleton("OS");
	EXPECT_EQ(capture.last().message, "Attempt to remove non-user created singleton: 'OS'.");
	EXPECT_TRUE(engine->has_singleton("OS"));
	engine->unregister_singleton("Mine");
	EXPECT_FALSE(engine->has_singleton("Mine"));
	capture.clear();
	EXPECT_EQ(engine->get_singleton_object("Mine"), nullptr);
	EXPECT_EQ(capture.last().message, "Failed to retrieve non-existent singleton 'Mine'.");

	// Freeing a registered object used to leave the table answering with
	// freed memory: its id now tells, and the answer is null.
	engine->register_singleton("Doomed", thing);
	memdelete(thing);
	capture.clear();
	EXPECT_EQ(engine->get_singleton_object("Doomed"), nullptr);
	EXPECT_EQ(capture.last().message, "Singleton 'Doomed' was freed while registered.");
	engine->unregister_singleton("Doomed");

	const Array backtraces = engine->capture_script_backtraces();
	EXPECT_EQ(backtraces.size(), 0);
	EXPECT_TRUE(backtraces.is_typed());
	EXPECT_FALSE(engine->is_editor_hint());
}

TEST_F(SettingsTest, ScriptThreadRunsItsTargetAndHandsBackTheResult) {
	ClassDB::register_class<Worker>();
	Worker *worker = memnew(Worker);
	Ref<CoreBind::Thread> thread;
	thread.instantiate();
	ErrorCapture capture;
	EXPECT_EQ(thread->start(callable_mp(worker, &Worker::run), CoreBind::Thread::Priority(3)), ERR_INVALID_PARAMETER);
	EXPECT_EQ(thread->start(callable_mp(worker, &Worker::run), CoreBind::Thread::Priority(-1)), ERR_INVALID_PARAMETER);
	EXPECT_FALSE(thread->is_started());
	EXPECT_EQ(thread->wait_to_finish().get_type(), Variant::NIL);
	EXPECT_EQ(capture.last().message, "Thread must have been started to wait for its completion.");

	ASSERT_EQ(thread->start(callable_mp(worker, &Worker::run)), OK);
	EXPECT_EQ(thread->start(callable_mp(worker, &Worker::run)), ERR_ALREADY_IN_USE);
	EXPECT_TRUE(thread->is_alive());
	worker->release = true;
	while (thread->is_alive()) {
		std::this_thread::yield();
	}
	EXPECT_TRUE(thread->is_started());
	EXPECT_EQ(int(thread->wait_to_finish()), 42);
	EXPECT_FALSE(thread->is_started());
	EXPECT_EQ(to_std(thread->get_id()), "0");

	CoreBind::Thread::set_thread_safety_checks_enabled(false);
	EXPECT_EQ(capture.last().message, "This call is forbidden on the main thread.");
	memdelete(worker);
}

TEST_F(SettingsTest, ScriptMutexAndSemaphore) {
	Ref<CoreBind::Semaphore> sem;
	sem.instantiate();
	ErrorCapture capture;
	sem->post(0);
	sem->post(-2);
	EXPECT_EQ(capture.count(), 2u);
	EXPECT_EQ(capture.last().error, "Condition \"p_count <= 0\" is true.");
	sem->post(3);
	EXPECT_TRUE(sem->try_wait());
	EXPECT_TRUE(sem->try_wait());
	EXPECT_TRUE(sem->try_wait());
	EXPECT_FALSE(sem->try_wait());

	Ref<CoreBind::Mutex> mutex;
	mutex.instantiate();
	mutex->lock();
	mutex->lock();
	EXPECT_TRUE(mutex->try_lock());
	bool other = true;
	std::thread([&] { other = mutex->try_lock(); }).join();
	EXPECT_FALSE(other);
	mutex->unlock();
	mutex->unlock();
	mutex->unlock();
	std::thread([&] {
		other = mutex->try_lock();
		if (other) {
			mutex->unlock();
		}
	}).join();
	EXPECT_TRUE(other);
}

TEST_F(SettingsTest, ScriptLoggersReceiveMessagesInOrder) {
	ClassDB::register_class<RecordingLogger>();
	CoreBind::OS *os = CoreBind::OS::get_singleton();
	ErrorCapture capture;
	Ref<RecordingLogger> a;
	a.instantiate();
	Ref<RecordingLogger> b;
	b.instantiate();
	os->remove_logger(a.ptr());
	EXPECT_EQ(capture.last().message, "Could not remove logger, as it hasn't been added.");
	os->add_logger(nullptr);
	EXPECT_EQ(capture.last().error, "Required object \"rp_logger\" is null.");

	os->add_logger(a.ptr());
	os->add_logger(a.ptr());
	EXPECT_EQ(capture.last().message, "Could not add logger, as it has already been added.");
	os->add_logger(b.ptr());

	::OS::get_singleton()->print("hello %d\n", 1);
	ASSERT_EQ(a->messages.size(), 1u);
	EXPECT_EQ(a->messages[0], "hello 1\n");
	EXPECT_EQ(b->messages.size(), 1u);

	// Formatted texts past the stack buffer are formatted again whole; the
	// second pass needs its own copy of the arguments.
	const std::string long_text(1023, 'x');
	const std::string longer_text(5000, 'y');
	::OS::get_singleton()->print("%s", long_text.c_str());
	::OS::get_singleton()->print("%s|%d", longer_text.c_str(), 7);
	EXPECT_EQ(a->messages[1], long_text);
	EXPECT_EQ(a->messages[2], longer_text + "|7");

	// A hook that removes another logger mid-delivery: the delivery goes on
	// over the list as it was.
	a->os = os;
	a->remove_during_delivery = b;
	::OS::get_singleton()->print("removal\n");
	EXPECT_EQ(b->messages.back(), "removal\n");
	::OS::get_singleton()->print("after\n");
	EXPECT_EQ(b->messages.back(), "removal\n");
	EXPECT_EQ(a->messages.back(), "after\n");

	// Errors go through the error entry; plain lines stop with stdout off.
	capture.clear();
	ERR_PRINT("bridged error");
	EXPECT_EQ(a->errors.back(), "bridged error");
	::Engine::get_singleton()->set_print_to_stdout(false);
	::OS::get_singleton()->print("hidden\n");
	::Engine::get_singleton()->set_print_to_stdout(true);
	EXPECT_EQ(a->messages.back(), "after\n");

	os->remove_logger(a.ptr());
	::OS::get_singleton()->print("gone\n");
	EXPECT_EQ(a->messages.back(), "after\n");
}

TEST_F(SettingsTest, OsHelpers) {
	CoreBind::OS *os = CoreBind::OS::get_singleton();
	EXPECT_TRUE(os->has_feature("threads"));
	EXPECT_FALSE(os->has_feature("nothreads"));
	// The cache answers the same from many threads at once.
	std::vector<std::thread> threads;
	std::atomic<int> wrong = 0;
	for (int t = 0; t < 4; t++) {
		threads.emplace_back([&, t] {
			for (int i = 0; i < 200; i++) {
				if (os->has_feature("feature_" + itos((i + t) % 50)) || !os->has_feature("threads")) {
					wrong++;
				}
			}
		});
	}
	for (std::thread &th : threads) {
		th.join();
	}
	EXPECT_EQ(wrong.load(), 0);
	const uint64_t before = os->get_ticks_usec();
	os->delay_msec(2);
	EXPECT_GE(os->get_ticks_usec() - before, 2000u);
	ErrorCapture capture;
	os->delay_msec(-5);
	EXPECT_EQ(capture.last().message, "Can't sleep for -5 milliseconds. The delay provided must be greater than or equal to 0 milliseconds.");
	os->delay_usec(-1);
	EXPECT_EQ(capture.last().error, "Condition \"p_usec < 0\" is true.");

#ifndef _WIN32
	// The output array is filled only when the caller passed one.
	Array output;
	PackedStringArray args;
	args.push_back("-c");
	args.push_back("printf hi; exit 3");
	EXPECT_EQ(os->execute("/bin/sh", args, output), 3);
	ASSERT_EQ(output.size(), 1);
	EXPECT_EQ(to_std(String(output[0])), "hi");
	os->execute("/bin/sh", args);
	EXPECT_EQ(ClassDB::get_default_array_argument().size(), 0);
#endif
	EXPECT_EQ(os->get_entropy(16).size(), 16);
	EXPECT_EQ(os->get_main_thread_id(), 1u);
}

TEST_F(SettingsTest, MarshallsRoundTrips) {
	CoreBind::Marshalls *m = CoreBind::Marshalls::get_singleton();
	const String text = String::utf8("héllo wörld");
	EXPECT_EQ(to_std(m->base64_to_utf8(m->utf8_to_base64(text))), to_std(text));
	EXPECT_EQ(to_std(m->utf8_to_base64("")), "");
	EXPECT_EQ(to_std(m->raw_to_base64(Vector<uint8_t>({ 1, 2, 3 }))), "AQID");
	EXPECT_EQ(m->base64_to_raw("AQID"), Vector<uint8_t>({ 1, 2, 3 }));
	Dictionary d;
	d["k"] = Vector2(1, 2);
	EXPECT_EQ(m->base64_to_variant(m->variant_to_base64(d)), Variant(d));
	ErrorCapture capture;
	EXPECT_EQ(m->base64_to_variant("!!!not base64").get_type(), Variant::NIL);
	EXPECT_FALSE(capture.empty());
}
