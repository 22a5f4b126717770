// Signals and connections: flags, user signals, both-ends bookkeeping, the
// faults of emitters freed by their own connections and nested emissions,
// and a thread stress of connect, emit, disconnect and free.

#include "core/object/callable_mp.h"
#include "core/object/message_queue.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"
#include "object_fixtures.h"
#include "test_support/error_capture.h"
#include "test_support/test_script.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

class Signals : public testing::Test {
protected:
	void SetUp() override {
		register_object_fixtures();
		ClassDB::register_class<TestScript>();
	}
};

TEST_F(Signals, ConnectEmitDisconnect) {
	BoundThing *emitter = memnew(BoundThing);
	BoundThing *target = memnew(BoundThing);
	EXPECT_EQ(emitter->emit_signal("changed", 1), ERR_UNAVAILABLE); // Never connected.
	ASSERT_EQ(emitter->connect("changed", Callable(target, "receive")), OK);
	EXPECT_TRUE(emitter->is_connected("changed", Callable(target, "receive")));
	EXPECT_TRUE(emitter->has_connections("changed"));
	EXPECT_EQ(emitter->emit_signal("changed", 5), OK);
	EXPECT_EQ(target->received, std::vector<Variant>{ Variant(5) });

	List<Object::Connection> incoming;
	target->get_incoming_connection_list(&incoming);
	ASSERT_EQ(incoming.size(), 1);
	EXPECT_EQ(incoming.front()->get().signal.get_name(), StringName("changed"));

	ErrorCapture cap;
	EXPECT_EQ(emitter->connect("changed", Callable(target, "receive").bind(1)), ERR_INVALID_PARAMETER);
	EXPECT_EQ(cap.last().message, "Signal 'changed' is already connected to given callable 'BoundThing::receive' in that object.");
	EXPECT_EQ(emitter->connect("nope", Callable(target, "receive")), ERR_INVALID_PARAMETER);
	EXPECT_EQ(cap.last().message, "In Object of type 'BoundThing': Attempt to connect nonexistent signal 'nope' to callable 'BoundThing::receive'.");
	EXPECT_EQ(emitter->connect("changed", Callable()), ERR_INVALID_PARAMETER);
	EXPECT_EQ(cap.last().message, "Cannot connect to 'changed': the provided callable is null.");

	emitter->disconnect("changed", Callable(target, "receive"));
	EXPECT_FALSE(emitter->is_connected("changed", Callable(target, "receive")));
	target->get_incoming_connection_list(&incoming);
	EXPECT_EQ(incoming.size(), 1); // Unchanged list from before; the live one is empty now.
	List<Object::Connection> now;
	target->get_incoming_connection_list(&now);
	EXPECT_TRUE(now.is_empty());
	// The class signal's entry went with its last connection.
	EXPECT_EQ(emitter->emit_signal("changed", 1), ERR_UNAVAILABLE);

	cap.clear();
	emitter->disconnect("changed", Callable(target, "receive"));
	EXPECT_EQ(cap.last().message.rfind("Attempt to disconnect a nonexistent connection from '<BoundThing#", 0), 0u);
	emitter->disconnect("nope", Callable(target, "receive"));
	EXPECT_EQ(cap.last().error, "Parameter \"s\" is null.");
	EXPECT_FALSE(emitter->is_connected("nope", Callable(target, "receive")));
	EXPECT_EQ(cap.last().message, "Nonexistent signal: 'nope'.");

	// A method the live target lacks: accepted, then passed over silently.
	EXPECT_EQ(emitter->connect("fired", Callable(target, "no_such_method")), OK);
	cap.clear();
	EXPECT_EQ(emitter->emit_signal("fired"), OK);
	EXPECT_TRUE(cap.empty());

	emitter->set_block_signals(true);
	emitter->connect("changed", Callable(target, "receive"));
	EXPECT_EQ(emitter->emit_signal("changed", 1), ERR_CANT_ACQUIRE_RESOURCE);
	EXPECT_EQ(target->received.size(), 1u);
	memdelete(emitter);
	memdelete(target);
}

TEST_F(Signals, ReferenceCountedAndOneShot) {
	BoundThing *emitter = memnew(BoundThing);
	BoundThing *target = memnew(BoundThing);
	const Callable ping(target, "ping");
	emitter->connect("fired", ping, Object::CONNECT_REFERENCE_COUNTED);
	emitter->connect("fired", ping, Object::CONNECT_REFERENCE_COUNTED);
	EXPECT_FALSE(emitter->_disconnect("fired", ping));
	EXPECT_TRUE(emitter->is_connected("fired", ping));
	EXPECT_TRUE(emitter->_disconnect("fired", ping));
	EXPECT_FALSE(emitter->is_connected("fired", ping));

	// A one-shot connection is gone before its call: re-emitting from the
	// handler does not reach it again.
	BoundThing *reemitter = memnew(BoundThing);
	reemitter->connect("fired", ping, Object::CONNECT_ONE_SHOT);
	reemitter->connect("fired", Callable(reemitter, "emit_signal").bind("fired"), Object::CONNECT_ONE_SHOT);
	reemitter->emit_signal("fired");
	EXPECT_EQ(target->calls, 1);
	EXPECT_FALSE(reemitter->is_connected("fired", ping));
	memdelete(reemitter);
	memdelete(emitter);
	memdelete(target);
}

TEST_F(Signals, AppendSourceAndDeferred) {
	BoundThing *emitter = memnew(BoundThing);
	BoundThing *target = memnew(BoundThing);
	// The source lands before the argument the Callable will drop.
	emitter->connect("changed", Callable(target, "receive2").unbind(1), Object::CONNECT_APPEND_SOURCE_OBJECT);
	// (a, b) becomes (a, source, b), and the unbind drops b.
	emitter->emit_signal("changed", 3, 4);
	ASSERT_EQ(target->received.size(), 2u);
	EXPECT_EQ(target->received[0], Variant(3));
	EXPECT_EQ(target->received[1].get_validated_object(), emitter);

	MessageQueue queue;
	BoundThing *later = memnew(BoundThing);
	emitter->connect("fired", Callable(later, "ping"), Object::CONNECT_DEFERRED | Object::CONNECT_PERSIST);
	EXPECT_EQ(emitter->get_signal_connection_flags("fired", Callable(later, "ping")), uint32_t(Object::CONNECT_DEFERRED | Object::CONNECT_PERSIST));
	EXPECT_EQ(emitter->get_persistent_connection_count(), 1);
	emitter->emit_signal("fired");
	EXPECT_EQ(later->calls, 0);
	queue.flush();
	EXPECT_EQ(later->calls, 1);
	memdelete(later);
	memdelete(emitter);
	memdelete(target);
}

TEST_F(Signals, UserSignals) {
	BoundThing *emitter = memnew(BoundThing);
	BoundThing *target = memnew(BoundThing);
	Callable::CallError ce;
	Array args;
	Dictionary arg;
	arg["name"] = "amount";
	arg["type"] = int64_t(Variant::INT);
	args.push_back(arg);
	const Variant name = "spent";
	const Variant args_v = args;
	const Variant *add_args[2] = { &name, &args_v };
	emitter->callp("add_user_signal", add_args, 2, ce);
	EXPECT_TRUE(emitter->has_user_signal("spent"));
	EXPECT_TRUE(emitter->has_signal("spent"));
	emitter->connect("spent", Callable(target, "receive"));
	// User signals keep their entry with no connection.
	emitter->disconnect("spent", Callable(target, "receive"));
	EXPECT_EQ(emitter->emit_signal("spent", 1), OK);

	List<MethodInfo> signals;
	emitter->get_signal_list(&signals);
	EXPECT_EQ(signals.back()->get().name, "spent");
	EXPECT_EQ(signals.back()->get().arguments[0].type, Variant::INT);

	ErrorCapture cap;
	emitter->add_user_signal(MethodInfo("changed"));
	EXPECT_EQ(cap.last().message, "User signal's name conflicts with a built-in signal of 'BoundThing'.");
	emitter->add_user_signal(MethodInfo(""));
	EXPECT_EQ(cap.last().message, "Signal name cannot be empty.");
	emitter->add_user_signal(MethodInfo("spent"));
	EXPECT_EQ(cap.last().message, "Trying to add already existing signal 'spent'.");
	emitter->add_user_signal(MethodInfo("fixed"));
	emitter->_remove_user_signal("fixed");
	EXPECT_EQ(cap.last().message, "Signal is not removable (not added with add_user_signal).");

	emitter->connect("spent", Callable(target, "receive"));
	emitter->_remove_user_signal("spent");
	EXPECT_FALSE(emitter->has_signal("spent"));
	List<Object::Connection> incoming;
	target->get_incoming_connection_list(&incoming);
	EXPECT_TRUE(incoming.is_empty());
	emitter->_remove_user_signal("spent");
	EXPECT_EQ(cap.last().message, "Provided signal does not exist.");
	memdelete(emitter);
	memdelete(target);
}

TEST_F(Signals, ScriptSignalsAndEmitSignalByName) {
	Ref<TestScript> script;
	script.instantiate();
	script->signals.push_back("scripted");
	BoundThing *emitter = memnew(BoundThing);
	BoundThing *target = memnew(BoundThing);
	emitter->set_script(Variant(script.ptr()));
	EXPECT_EQ(emitter->connect("scripted", Callable(target, "ping")), OK);
	Callable::CallError ce;
	const Variant signal = "scripted";
	const Variant *args[1] = { &signal };
	EXPECT_EQ(emitter->callp("emit_signal", args, 1, ce), Variant(int64_t(OK)));
	EXPECT_EQ(target->calls, 1);
	const Variant bad = 3;
	const Variant *bad_args[1] = { &bad };
	ErrorCapture cap;
	emitter->callp("emit_signal", bad_args, 1, ce);
	EXPECT_EQ(ce.error, Callable::CallError::CALL_INVALID_ARGUMENT);
	EXPECT_EQ(ce.expected, int(Variant::STRING_NAME));
	EXPECT_EQ(cap.last().error, "Method/function failed. Returning: Error::ERR_INVALID_PARAMETER");

	// set_script emits both signals unless signals are blocked.
	BoundThing *watcher = memnew(BoundThing);
	emitter->connect("script_changed", Callable(watcher, "ping"));
	emitter->connect("property_list_changed", Callable(watcher, "ping"));
	emitter->set_script(Variant());
	EXPECT_EQ(watcher->calls, 2);
	emitter->set_block_signals(true);
	emitter->set_script(Variant(script.ptr()));
	EXPECT_EQ(watcher->calls, 2);
	memdelete(watcher);
	memdelete(emitter);
	memdelete(target);
}

TEST_F(Signals, DestroyingEitherEndUnlinksTheOther) {
	BoundThing *emitter = memnew(BoundThing);
	BoundThing *target = memnew(BoundThing);
	emitter->connect("fired", Callable(target, "ping"));
	memdelete(target);
	List<Object::Connection> outgoing;
	emitter->get_all_signal_connections(&outgoing);
	EXPECT_TRUE(outgoing.is_empty());

	BoundThing *target2 = memnew(BoundThing);
	emitter->connect("fired", Callable(target2, "ping"));
	memdelete(emitter);
	List<Object::Connection> incoming;
	target2->get_incoming_connection_list(&incoming);
	EXPECT_TRUE(incoming.is_empty());
	memdelete(target2);
}

// A target kept alive only by its own connection (itself bound as an
// argument) is freed when the connection goes, with its lock still held by
// the disconnecting side: the release must wait until the locks are dropped.
TEST_F(Signals, ConnectionHoldingTheLastReferenceToItsTargetIsReleasedSafely) {
	for (const bool free_emitter : { false, true }) {
		SCOPED_TRACE(free_emitter ? "emitter freed" : "disconnected");
		BoundThing *emitter = memnew(BoundThing);
		ObjectID id;
		{
			Ref<CountedThing> target;
			target.instantiate();
			id = target->get_instance_id();
			ASSERT_EQ(emitter->connect("fired", Callable(target.ptr(), "ping").bind(target)), OK);
		}
		ASSERT_NE(ObjectDB::get_instance(id), nullptr);
		if (free_emitter) {
			memdelete(emitter);
			emitter = nullptr;
		} else {
			CountedThing *target = static_cast<CountedThing *>(ObjectDB::get_instance(id));
			emitter->disconnect("fired", Callable(target, "ping"));
		}
		EXPECT_EQ(ObjectDB::get_instance(id), nullptr);
		if (emitter) {
			memdelete(emitter);
		}
	}
}

// Frees its emitter from inside the emitter's own signal.
class Destroyer : public Object {
	VXCLASS(Destroyer, Object);

public:
	Object *victim = nullptr;
	int calls = 0;
	void destroy() {
		calls++;
		memdelete(victim);
	}
	void count() { calls++; }

protected:
	static void _bind_methods() {
		ClassDB::bind_method("destroy", &Destroyer::destroy);
		ClassDB::bind_method("count", &Destroyer::count);
	}
};

TEST_F(Signals, EmitterFreedByItsOwnConnection) {
	ClassDB::register_class<Destroyer>();
	BoundThing *emitter = memnew(BoundThing);
	Destroyer *d = memnew(Destroyer);
	d->victim = emitter;
	emitter->connect("fired", Callable(d, "destroy"));
	emitter->connect("fired", Callable(d, "count"));
	ErrorCapture cap;
	// The emission must not write the freed emitter (AddressSanitizer checks).
	emitter->emit_signal("fired");
	EXPECT_TRUE(cap.contains("was freed or unreferenced while a signal is being emitted from it."));
	EXPECT_GE(d->calls, 1);
	memdelete(d);
}

// Emits a second signal of the same object from a handler of the first.
class Nester : public Object {
	VXCLASS(Nester, Object);

public:
	BoundThing *emitter = nullptr;
	bool emitting_after_inner = false;
	void outer() {
		emitter->emit_signal("changed", 1);
		emitting_after_inner = emitter->is_emitting();
	}
	void inner(const Variant &) {}

protected:
	static void _bind_methods() {
		ClassDB::bind_method("outer", &Nester::outer);
		ClassDB::bind_method("inner", &Nester::inner);
	}
};

TEST_F(Signals, NestedEmissionKeepsTheOuterMark) {
	ClassDB::register_class<Nester>();
	BoundThing *emitter = memnew(BoundThing);
	Nester *n = memnew(Nester);
	n->emitter = emitter;
	emitter->connect("fired", Callable(n, "outer"));
	emitter->connect("changed", Callable(n, "inner"));
	emitter->emit_signal("fired");
	EXPECT_TRUE(n->emitting_after_inner);
	EXPECT_FALSE(emitter->is_emitting());
	memdelete(n);
	memdelete(emitter);
}

TEST_F(Signals, ReferenceCountedEmitterSurvivesItsEmission) {
	Ref<CountedThing> emitter;
	emitter.instantiate();
	CountedThing *raw = emitter.ptr();
	raw->connect("fired", Callable(raw, "ping"));
	emitter->emit_signal("fired");
	EXPECT_EQ(raw->get_reference_count(), 1);
	EXPECT_EQ(raw->calls, 1);
}

TEST_F(Signals, ScriptFacingLists) {
	BoundThing *emitter = memnew(BoundThing);
	BoundThing *target = memnew(BoundThing);
	emitter->connect("fired", Callable(target, "ping"), Object::CONNECT_PERSIST);
	Callable::CallError ce;
	const Variant name = "fired";
	const Variant *args[1] = { &name };
	const Array list = emitter->callp("get_signal_connection_list", args, 1, ce);
	ASSERT_EQ(list.size(), 1);
	const Dictionary d = list[0];
	EXPECT_EQ(int64_t(d["flags"]), int64_t(Object::CONNECT_PERSIST));
	const Object::Connection back(list[0]);
	EXPECT_EQ(back.callable, Callable(target, "ping"));
	const Array incoming = target->callp("get_incoming_connections", nullptr, 0, ce);
	EXPECT_EQ(incoming.size(), 1);
	const Array signals = emitter->callp("get_signal_list", nullptr, 0, ce);
	EXPECT_EQ(signals.size(), 4);
	memdelete(emitter);
	memdelete(target);
}

// Many threads connect, emit and disconnect on shared objects while each
// also creates, links and frees objects of its own.
TEST_F(Signals, ThreadStress) {
	constexpr int SHARED = 4;
	constexpr int THREADS = 6;
	constexpr int ROUNDS = 300;
	std::vector<BoundThing *> emitters;
	std::vector<BoundThing *> targets;
	for (int i = 0; i < SHARED; i++) {
		emitters.push_back(memnew(BoundThing));
		targets.push_back(memnew(BoundThing));
	}
	std::atomic<int> ready = 0;
	std::vector<std::thread> threads;
	for (int t = 0; t < THREADS; t++) {
		threads.emplace_back([&, t] {
			ready++;
			while (ready.load() < THREADS) {
				std::this_thread::yield();
			}
			for (int r = 0; r < ROUNDS; r++) {
				BoundThing *e = emitters[(t + r) % SHARED];
				BoundThing *tg = targets[(t * 3 + r) % SHARED];
				const Callable c(tg, "ping");
				e->connect("fired", c, Object::CONNECT_REFERENCE_COUNTED);
				e->emit_signal("fired");
				e->_disconnect("fired", c);

				// Objects of this thread, linked to shared ones both ways.
				BoundThing *own_emitter = memnew(BoundThing);
				BoundThing *own_target = memnew(BoundThing);
				own_emitter->connect("fired", Callable(tg, "ping"));
				own_emitter->connect("fired", Callable(own_target, "ping"));
				e->connect("changed", Callable(own_target, "receive"), Object::CONNECT_DEFERRED);
				own_emitter->emit_signal("fired");
				if (r % 2) {
					memdelete(own_target);
					memdelete(own_emitter);
				} else {
					memdelete(own_emitter);
					memdelete(own_target);
				}
			}
		});
	}
	for (std::thread &th : threads) {
		th.join();
	}
	for (int i = 0; i < SHARED; i++) {
		List<Object::Connection> rest;
		emitters[i]->get_all_signal_connections(&rest);
		EXPECT_TRUE(rest.is_empty());
		targets[i]->get_incoming_connection_list(&rest);
		EXPECT_TRUE(rest.is_empty());
		EXPECT_GT(targets[i]->calls, 0);
		memdelete(emitters[i]);
		memdelete(targets[i]);
	}
}

TEST_F(Signals, MethodPointerCallables) {
	BoundThing *a = memnew(BoundThing);
	BoundThing *b = memnew(BoundThing);
	const Callable pa = callable_mp(a, &BoundThing::receive);
	const Callable pa2 = callable_mp(a, &BoundThing::receive);
	const Callable pb = callable_mp(b, &BoundThing::receive);
	const Callable st = callable_mp_static(&BoundThing::twice);
	EXPECT_EQ(pa, pa2);
	EXPECT_EQ(pa.hash(), pa2.hash());
	EXPECT_FALSE(pa < pa2);
	EXPECT_NE(pa, pb);
	EXPECT_NE(pa, st);
	EXPECT_TRUE(st < pa);
	EXPECT_EQ(String(st.get_method()), "");

	// The static form hashes its two pointer words only.
	auto fn = &BoundThing::twice;
	uint32_t words[2];
	memcpy(words, &fn, sizeof(words));
	EXPECT_EQ(st.hash(), hash_murmur3_one_32(words[1], hash_murmur3_one_32(words[0], 0x7F07C65)));

	EXPECT_EQ(pa.call(4), Variant());
	EXPECT_EQ(a->received.back(), Variant(4));
	EXPECT_EQ(st.call(21), Variant(42));
	Variant ret;
	Callable::CallError ce;
	pa.callp(nullptr, 0, ret, ce);
	EXPECT_EQ(ce.error, Callable::CallError::CALL_TOO_FEW_ARGUMENTS);
	EXPECT_EQ(ce.expected, 1);

	// Connecting the same member twice is refused like any equal Callable.
	a->connect("changed", pb);
	ErrorCapture cap;
	EXPECT_EQ(a->connect("changed", callable_mp(b, &BoundThing::receive)), ERR_INVALID_PARAMETER);
	a->emit_signal("changed", 9);
	EXPECT_EQ(b->received.back(), Variant(9));

	const uint64_t stale = uint64_t(b->get_instance_id());
	memdelete(b);
	EXPECT_FALSE(pb.is_valid());
	EXPECT_TRUE(pb.get_object_id().is_null());
	cap.clear();
	pb.get_custom()->call(nullptr, 0, ret, ce);
	EXPECT_EQ(cap.last().message, "Invalid Object id '" + std::to_string(stale) + "', can't call method.");
	memdelete(a);
}

} // namespace
