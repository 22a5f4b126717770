#include "core/object/callable_mp.h"
#include "core/object/class_db.h"
#include "core/object/undo_redo.h"
#include "test_support/error_capture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Writes each call into a shared log, so tests can read the order of
// operations; counts its own deletion.
class UndoTarget : public Object {
	VXCLASS(UndoTarget, Object);

public:
	static inline std::string log;
	static inline int deleted = 0;
	int64_t value = 0;

	void mark(const String &p_text) { log += std::string(p_text.utf8().get_data()) + ";"; }
	void set_value(int64_t p_value) { value = p_value; }
	int64_t get_value() const { return value; }
	~UndoTarget() override { deleted++; }

protected:
	static void _bind_methods() {
		ClassDB::bind_method("mark", &UndoTarget::mark);
		ClassDB::bind_method("set_value", &UndoTarget::set_value);
		ClassDB::bind_method("get_value", &UndoTarget::get_value);
		ADD_PROPERTY(PropertyInfo(Variant::INT, "value"), "set_value", "get_value");
	}
};

class CountedUndoTarget : public RefCounted {
	VXCLASS(CountedUndoTarget, RefCounted);

public:
	static inline int deleted = 0;
	~CountedUndoTarget() override { deleted++; }

protected:
	static void _bind_methods() {}
};

uint64_t fake_now = 1000;
uint64_t fake_clock() {
	return fake_now;
}

int version_signals = 0;
void count_version_signal() {
	version_signals++;
}

class UndoRedoTest : public testing::Test {
protected:
	UndoRedo *ur = nullptr;
	UndoTarget *target = nullptr;

	void SetUp() override {
		ClassDB::register_class<UndoRedo>();
		ClassDB::register_class<UndoTarget>();
		ClassDB::register_class<CountedUndoTarget>();
		UndoRedo::ticks_msec_func = &fake_clock;
		fake_now = 1000;
		UndoTarget::log.clear();
		UndoTarget::deleted = 0;
		CountedUndoTarget::deleted = 0;
		version_signals = 0;
		ur = memnew(UndoRedo);
		ur->connect("version_changed", callable_mp_static(&count_version_signal));
		target = memnew(UndoTarget);
	}
	void TearDown() override {
		memdelete(ur);
		memdelete(target);
		UndoRedo::ticks_msec_func = nullptr;
	}

	Callable mark(const char *p_text) { return Callable(target, "mark").bind(String(p_text)); }

	// One action of one do mark and one undo mark.
	void action(const char *p_name, const char *p_do, const char *p_undo, UndoRedo::MergeMode p_mode = UndoRedo::MERGE_DISABLE, bool p_backward = false) {
		ur->create_action(p_name, p_mode, p_backward);
		ur->add_do_method(mark(p_do));
		ur->add_undo_method(mark(p_undo));
		ur->commit_action();
	}
};

TEST_F(UndoRedoTest, CommitUndoRedoWalkTheHistory) {
	action("a", "do1", "undo1");
	ur->create_action("b");
	ur->add_do_property(target, "value", 5);
	ur->add_undo_property(target, "value", 0);
	ur->commit_action();
	EXPECT_EQ(target->value, 5);
	EXPECT_EQ(UndoTarget::log, "do1;");
	EXPECT_EQ(ur->get_history_count(), 2);
	EXPECT_EQ(ur->get_current_action(), 1);
	EXPECT_EQ(ur->get_current_action_name(), String("b"));
	EXPECT_EQ(ur->get_version(), 3u);

	EXPECT_TRUE(ur->undo());
	EXPECT_EQ(target->value, 0);
	EXPECT_TRUE(ur->undo());
	EXPECT_EQ(UndoTarget::log, "do1;undo1;");
	EXPECT_FALSE(ur->undo()); // Nothing left: silent.
	EXPECT_FALSE(ur->has_undo());
	EXPECT_TRUE(ur->has_redo());
	EXPECT_EQ(ur->get_version(), 1u);
	EXPECT_TRUE(ur->get_current_action_name().is_empty());

	EXPECT_TRUE(ur->redo());
	EXPECT_TRUE(ur->redo());
	EXPECT_FALSE(ur->redo());
	EXPECT_EQ(target->value, 5);
	EXPECT_EQ(UndoTarget::log, "do1;undo1;do1;");
	EXPECT_EQ(version_signals, 6);
}

TEST_F(UndoRedoTest, MergeEndsKeepsFirstUndoAndLastDo) {
	action("move", "do1", "undo1", UndoRedo::MERGE_ENDS);
	fake_now += 500;
	action("move", "do2", "undo2", UndoRedo::MERGE_ENDS);
	EXPECT_EQ(ur->get_history_count(), 1);
	EXPECT_EQ(ur->get_version(), 2u); // A merged commit keeps the version.
	UndoTarget::log.clear();
	ur->undo();
	EXPECT_EQ(UndoTarget::log, "undo1;");
	ur->redo();
	EXPECT_EQ(UndoTarget::log, "undo1;do2;");
}

TEST_F(UndoRedoTest, WhatPreventsAMerge) {
	struct Case {
		const char *name;
		uint64_t gap;
		const char *second_name;
		bool second_backward;
		int entries;
	};
	const Case cases[] = {
		{ "within the window", 799, "move", false, 1 },
		{ "exactly 800 ms", 800, "move", false, 2 },
		{ "other name (case counts)", 10, "Move", false, 2 },
		{ "other backward flag", 10, "move", true, 2 },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.name);
		ur->clear_history();
		action("move", "d", "u", UndoRedo::MERGE_ENDS);
		fake_now += c.gap;
		action(c.second_name, "d", "u", UndoRedo::MERGE_ENDS, c.second_backward);
		EXPECT_EQ(ur->get_history_count(), c.entries);
	}
	// A steady stream 700 ms apart keeps merging.
	ur->clear_history();
	for (int i = 0; i < 10; i++) {
		action("drag", "d", "u", UndoRedo::MERGE_ENDS);
		fake_now += 700;
	}
	EXPECT_EQ(ur->get_history_count(), 1);
	// An undone action is discarded first: nothing to merge into.
	ur->clear_history();
	action("x", "d", "u", UndoRedo::MERGE_ENDS);
	ur->undo();
	action("x", "d", "u", UndoRedo::MERGE_ENDS);
	EXPECT_EQ(ur->get_history_count(), 1);
	EXPECT_EQ(ur->get_current_action(), 0);
}

TEST_F(UndoRedoTest, MergeAllSkipsEarlierDoOperationsAtCommit) {
	action("paint", "do1", "undo1", UndoRedo::MERGE_ALL, true);
	fake_now += 100;
	action("paint", "do2", "undo2", UndoRedo::MERGE_ALL, true);
	EXPECT_EQ(UndoTarget::log, "do1;do2;");
	UndoTarget::log.clear();
	ur->undo(); // Backward: the newer undo operations first.
	EXPECT_EQ(UndoTarget::log, "undo2;undo1;");
	UndoTarget::log.clear();
	ur->redo();
	EXPECT_EQ(UndoTarget::log, "do1;do2;");
}

TEST_F(UndoRedoTest, ForceKeepSurvivesMergeEnds) {
	action("edit", "do1", "undo1", UndoRedo::MERGE_ENDS);
	fake_now += 100;
	ur->create_action("edit", UndoRedo::MERGE_ENDS);
	ur->add_undo_method(mark("dropped"));
	ur->start_force_keep_in_merge_ends();
	ur->add_undo_method(mark("kept"));
	ur->end_force_keep_in_merge_ends();
	ur->add_do_method(mark("do2"));
	ur->commit_action();
	UndoTarget::log.clear();
	ur->undo();
	EXPECT_EQ(UndoTarget::log, "undo1;kept;");
}

TEST_F(UndoRedoTest, NestedActionsFormOneEntry) {
	ur->create_action("outer");
	ur->add_do_method(mark("a"));
	ur->create_action("inner", UndoRedo::MERGE_ALL);
	ur->add_do_method(mark("b"));
	ur->commit_action();
	EXPECT_EQ(UndoTarget::log, "");
	EXPECT_EQ(ur->get_action_level(), 1);
	ur->commit_action();
	EXPECT_EQ(UndoTarget::log, "a;b;");
	EXPECT_EQ(ur->get_history_count(), 1);
	EXPECT_EQ(ur->get_action_name(0), String("outer"));
}

struct Notified {
	std::vector<std::string> methods;
	std::vector<int> argument_counts;
	std::vector<std::string> commits;
	int properties = 0;
};

TEST_F(UndoRedoTest, CommitWithoutExecuteStillNotifies) {
	Notified notified;
	ur->set_method_callback([](void *p_ud, Object *, const StringName &p_name, const Variant **, int p_argcount) {
		static_cast<Notified *>(p_ud)->methods.push_back(String(p_name).utf8().get_data());
		static_cast<Notified *>(p_ud)->argument_counts.push_back(p_argcount);
	},
			&notified);
	ur->set_property_callback([](void *p_ud, Object *, const StringName &, const Variant &) { static_cast<Notified *>(p_ud)->properties++; }, &notified);
	ur->set_commit_callback([](void *p_ud, const String &p_name) { static_cast<Notified *>(p_ud)->commits.push_back(p_name.utf8().get_data()); }, &notified);

	ur->create_action("quiet");
	ur->add_do_method(mark("x"));
	ur->add_do_method(Callable(target, "mark"));
	ur->add_do_property(target, "value", 9);
	ur->commit_action(false);
	EXPECT_EQ(UndoTarget::log, "");
	EXPECT_EQ(target->value, 0);
	EXPECT_EQ(ur->get_version(), 2u);
	ASSERT_EQ(notified.methods.size(), 2u);
	EXPECT_EQ(notified.methods[0], "mark");
	EXPECT_EQ(notified.argument_counts[0], 1); // The bound argument.
	EXPECT_EQ(notified.argument_counts[1], 0);
	EXPECT_EQ(notified.properties, 1);
	ASSERT_EQ(notified.commits.size(), 1u);
	EXPECT_EQ(notified.commits[0], "quiet");

	// Executed now: the unbound call lacks its argument and is reported.
	ErrorCapture errors;
	ur->undo();
	ur->redo();
	EXPECT_TRUE(errors.contains("Error calling UndoRedo method operation 'mark'"));
	EXPECT_EQ(UndoTarget::log, "x;");
}

TEST_F(UndoRedoTest, ReferencesAreReleasedWhenTheirSideIsDropped) {
	// Do references of an undone action go when a new action replaces it.
	UndoTarget *owned = memnew(UndoTarget);
	CountedUndoTarget *counted = memnew(CountedUndoTarget);
	ur->create_action("create");
	ur->add_do_reference(owned);
	ur->add_do_reference(counted);
	ur->commit_action();
	ur->undo();
	EXPECT_EQ(UndoTarget::deleted, 0);
	ur->create_action("other");
	ur->commit_action();
	EXPECT_EQ(UndoTarget::deleted, 1);
	EXPECT_EQ(CountedUndoTarget::deleted, 1);

	// Undo references of the oldest action go when max_steps trims it.
	ur->clear_history();
	ur->set_max_steps(2);
	UndoTarget *removed = memnew(UndoTarget);
	ur->create_action("remove");
	ur->add_undo_reference(removed);
	ur->commit_action();
	action("b", "b", "b");
	action("c", "c", "c");
	EXPECT_EQ(ur->get_history_count(), 2);
	EXPECT_EQ(ur->get_current_action(), 1);
	EXPECT_EQ(UndoTarget::deleted, 2);
}

TEST_F(UndoRedoTest, FreedObjectsAreSkippedSilently) {
	UndoTarget *gone = memnew(UndoTarget);
	ur->create_action("a");
	ur->add_do_property(gone, "value", 1);
	ur->add_do_method(mark("still"));
	ur->commit_action(false);
	memdelete(gone);
	ur->undo();
	ErrorCapture errors;
	EXPECT_TRUE(ur->redo());
	EXPECT_TRUE(errors.empty());
	EXPECT_EQ(UndoTarget::log, "still;");
}

TEST_F(UndoRedoTest, RefusalsWhileAnActionIsOpenOrOutOfRange) {
	ErrorCapture errors;
	ur->add_do_method(mark("x"));
	EXPECT_EQ(errors.last().error, "Condition \"action_level <= 0\" is true.");
	ur->add_do_property(nullptr, "value", 1);
	EXPECT_EQ(errors.last().error, "Parameter \"p_object\" is null.");
	ur->add_do_method(Callable());
	EXPECT_EQ(errors.last().error, "Condition \"!p_callable.is_valid()\" is true.");
	ur->commit_action();
	EXPECT_EQ(errors.last().error, "Condition \"action_level <= 0\" is true.");
	EXPECT_TRUE(ur->get_action_name(-1).is_empty());
	EXPECT_EQ(errors.last().error, "Index p_id = -1 is out of bounds (actions.size() = 0).");

	ur->create_action("open");
	errors.clear();
	EXPECT_FALSE(ur->undo());
	EXPECT_EQ(errors.last().error, "Condition \"action_level > 0\" is true. Returning: false");
	EXPECT_FALSE(ur->redo());
	EXPECT_EQ(ur->get_history_count(), -1);
	EXPECT_EQ(errors.last().error, "Condition \"action_level > 0\" is true. Returning: -1");
	EXPECT_TRUE(ur->get_current_action_name().is_empty());
	EXPECT_EQ(errors.last().error, "Condition \"action_level > 0\" is true. Returning: \"\"");
	ur->clear_history();
	EXPECT_EQ(errors.last().error, "Condition \"action_level > 0\" is true.");
	ur->commit_action();

	// Clearing without raising the version emits nothing.
	const uint64_t version = ur->get_version();
	const int signals = version_signals;
	ur->clear_history(false);
	EXPECT_EQ(ur->get_version(), version);
	EXPECT_EQ(version_signals, signals);
	ur->clear_history();
	EXPECT_EQ(ur->get_version(), version + 1);
}

} // namespace
