// Object core additions: translation fallbacks, the signal lock, and the
// leak report at exit.

#include "object_fixtures.h"
#include "test_support/error_capture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class NoLock : public Object {
	VXCLASS(NoLock, Object);

public:
	bool uses_signal_lock() const override { return false; }
};

TEST(ObjectCore, TranslationAnswersTheMessage) {
	register_object_fixtures();
	BoundThing *thing = memnew(BoundThing);
	EXPECT_EQ(thing->tr("Hello"), "Hello");
	EXPECT_EQ(thing->tr_n("apple", "apples", 1), "apple");
	for (int n : { 0, 2, -1 }) {
		EXPECT_EQ(thing->tr_n("apple", "apples", n), "apples");
	}
	thing->set_message_translation(false);
	EXPECT_FALSE(thing->can_translate_messages());
	EXPECT_EQ(thing->tr("Hello"), "Hello");
	thing->set_translation_domain("ui");
	EXPECT_EQ(thing->get_translation_domain(), StringName("ui"));
	Callable::CallError ce;
	const Variant message = StringName("Bye");
	const Variant *args[1] = { &message };
	EXPECT_EQ(thing->callp("tr", args, 1, ce), Variant("Bye"));
	memdelete(thing);
}

TEST(ObjectCore, SignalLockUnlessTheClassOptsOut) {
	register_object_fixtures();
	BoundThing *locked = memnew(BoundThing);
	NoLock *unlocked = memnew(NoLock);
	EXPECT_TRUE(locked->has_signal_lock());
	EXPECT_FALSE(unlocked->has_signal_lock());
	// Connections work the same without a lock.
	EXPECT_EQ(unlocked->connect("script_changed", Callable(locked, "ping")), OK);
	unlocked->emit_signal("script_changed");
	EXPECT_EQ(locked->calls, 1);
	memdelete(unlocked);
	memdelete(locked);
}

struct BindingLog {
	int created = 0;
	int freed = 0;
	int references = 0;
	int releases = 0;
	bool keep = false;
};
BindingLog binding_log;

void *create_binding(void *p_token, void *) {
	binding_log.created++;
	return p_token;
}
void free_binding(void *, void *, void *) {
	binding_log.freed++;
}
bool reference_binding(void *, void *, bool p_reference) {
	(p_reference ? binding_log.references : binding_log.releases)++;
	return !binding_log.keep;
}

TEST(ObjectCore, InstanceBindings) {
	register_object_fixtures();
	binding_log = BindingLog();
	const Object::InstanceBindingCallbacks callbacks = { &create_binding, &free_binding, &reference_binding };
	int tokens[5];
	{
		Ref<CountedThing> counted;
		counted.instantiate();
		for (int &token : tokens) {
			EXPECT_EQ(counted->fetch_instance_binding(&token, &callbacks), &token);
		}
		EXPECT_EQ(counted->fetch_instance_binding(&tokens[2], &callbacks), &tokens[2]);
		EXPECT_EQ(binding_log.created, 5);
		EXPECT_EQ(counted->fetch_instance_binding(&binding_log, nullptr), nullptr);
		counted->drop_instance_binding(&tokens[1]);
		EXPECT_FALSE(counted->holds_instance_binding(&tokens[1]));
		EXPECT_TRUE(counted->holds_instance_binding(&tokens[4]));
		EXPECT_EQ(binding_log.freed, 1);
		// Each binding hears the 1 -> 2 step and the steps down to 1 and 0.
		Ref<CountedThing> second = counted;
		EXPECT_EQ(binding_log.references, 4);
	}
	EXPECT_EQ(binding_log.releases, 8);
	EXPECT_EQ(binding_log.freed, 5);

	// A binding may keep the object alive at zero.
	binding_log = BindingLog();
	CountedThing *kept = memnew(CountedThing);
	kept->fetch_instance_binding(&tokens[0], &callbacks);
	binding_log.keep = true;
	{
		Ref<CountedThing> holder(kept);
	}
	EXPECT_EQ(kept->get_reference_count(), 0);
	binding_log.keep = false;
	memdelete(kept);

	ErrorCapture cap;
	BoundThing *plain = memnew(BoundThing);
	plain->set_instance_binding(&tokens[0], &tokens[0], &callbacks);
	plain->set_instance_binding(&tokens[1], &tokens[1], &callbacks);
	EXPECT_EQ(cap.last().error, "Condition \"_instance_bindings != nullptr && _instance_bindings[0].binding != nullptr\" is true.");
	memdelete(plain);
}

// An object freed after the exit-time cleanup finds an empty table: its
// release is refused with a report instead of writing freed memory, and the
// leak report names it without calling back under the table's lock.
TEST(ObjectCoreDeathTest, LeakReportAndLateFrees) {
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	EXPECT_EXIT(
			{
				register_object_fixtures();
				Ref<CountedThing> counted;
				counted.instantiate();
				BoundThing *late = memnew(BoundThing);
				ObjectDB::cleanup();
				memdelete(late);
				fprintf(stderr, "survived\n");
				// Skip the exit-time leak check: this child leaks on purpose.
				fflush(stderr);
				std::_Exit(0);
			},
			testing::ExitedWithCode(0), testing::AllOf(testing::HasSubstr("2 ObjectDB instances were leaked at exit"), testing::HasSubstr("survived")));
}

} // namespace
