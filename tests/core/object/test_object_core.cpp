// Object core additions: translation fallbacks, the signal lock, and the
// leak report at exit.

#include "object_fixtures.h"
#include "test_support/error_capture.h"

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
			testing::ExitedWithCode(0), "2 ObjectDB instances were leaked at exit(.|\n)*survived");
}

} // namespace
