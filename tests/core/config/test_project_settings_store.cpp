// The settings store: writes and erases, the change counter and its
// coalesced notice, feature-tag overrides, orders, the property listing,
// locking against concurrent readers and the path mapping.

#include "config_test_env.h"

#include "core/io/dir_access.h"
#include "core/object/callable_mp.h"
#include "core/object/message_queue.h"
#include "core/os/os.h"
#include "core/os/semaphore.h"
#include "core/os/thread.h"
#include "test_support/error_capture.h"

#include <atomic>

namespace {

// Counts "settings_changed" emissions and what the handler saw.
class ChangeWatcher : public Object {
	VXCLASS(ChangeWatcher, Object);

public:
	int emissions = 0;
	PackedStringArray seen;
	ProjectSettings *ps = nullptr;
	String write_in_handler;

	void on_changed() {
		emissions++;
		seen = ps->get_changed_settings();
		if (!write_in_handler.is_empty()) {
			ps->set_setting(write_in_handler, true);
		}
	}
};

const PropertyInfo *find_property(const List<PropertyInfo> &p_list, const String &p_name) {
	for (const PropertyInfo &info : p_list) {
		if (info.name == p_name) {
			return &info;
		}
	}
	return nullptr;
}

} // namespace

TEST_F(SettingsTest, UnchangedWriteCountsOnceAndNilErases) {
	const uint32_t before = ps->get_change_count();
	ps->set_setting("game/speed", 3);
	ps->set_setting("game/speed", 3);
	EXPECT_EQ(ps->get_change_count(), before + 1);
	EXPECT_TRUE(ps->has_setting("game/speed"));
	EXPECT_EQ(int(ps->get_setting("game/speed")), 3);
	EXPECT_EQ(int(ps->get_setting("game/missing", 7)), 7);

	ps->set_setting("game/speed", Variant());
	EXPECT_FALSE(ps->has_setting("game/speed"));
	EXPECT_EQ(ps->get_change_count(), before + 2);
	// Erasing an absent name still counts and is no error.
	ErrorCapture capture;
	ps->set_setting("game/never", Variant());
	EXPECT_EQ(ps->get_change_count(), before + 3);
	EXPECT_TRUE(capture.empty());

	// A recreated setting gets a new user order.
	ps->set_setting("game/speed", 1);
	const int first = ps->get_order("game/speed");
	ps->set_setting("game/speed", Variant());
	ps->set_setting("game/speed", 1);
	EXPECT_GT(ps->get_order("game/speed"), first);
	EXPECT_TRUE(ps->_validate());
}

TEST_F(SettingsTest, ChangeNoticeIsCoalescedPerFlush) {
	ClassDB::register_class<ChangeWatcher>();
	CallQueue queue;
	MessageQueue::set_thread_singleton_override(&queue);
	// A queue that never held a message is not flushed by anything yet.
	queue.push_callable(callable_mp_static(+[]() {}));
	queue.flush();

	ChangeWatcher *watcher = memnew(ChangeWatcher);
	watcher->ps = ps;
	ps->connect("settings_changed", callable_mp(watcher, &ChangeWatcher::on_changed));
	// The defaults' names waited for the first usable queue.
	ps->set_setting("start", 1);
	queue.flush();
	EXPECT_EQ(watcher->emissions, 1);
	EXPECT_GT(watcher->seen.size(), 100);
	watcher->emissions = 0;

	ps->set_setting("a/one", 1);
	ps->set_setting("a/two", 2);
	ps->set_setting("b/three", 3);
	EXPECT_TRUE(ps->check_changed_settings_in_group("a/"));
	EXPECT_FALSE(ps->check_changed_settings_in_group("c/"));
	queue.flush();
	EXPECT_EQ(watcher->emissions, 1);
	ASSERT_EQ(watcher->seen.size(), 3);
	EXPECT_EQ(to_std(watcher->seen[0]), "a/one");
	EXPECT_EQ(ps->get_changed_settings().size(), 0);

	// clear queues a notice but leaves the counter alone.
	const uint32_t count = ps->get_change_count();
	ps->clear("a/one");
	EXPECT_FALSE(ps->has_setting("a/one"));
	EXPECT_EQ(ps->get_change_count(), count);

	// A write from the handler queues another emission (run by the same
	// flush); its name goes when the running emission ends, so that one
	// reports no names.
	watcher->write_in_handler = "c/from_handler";
	queue.flush();
	EXPECT_EQ(watcher->emissions, 3);
	EXPECT_EQ(watcher->seen.size(), 0);
	EXPECT_TRUE(ps->has_setting("c/from_handler"));

	MessageQueue::set_thread_singleton_override(nullptr);
	memdelete(watcher);
}

TEST_F(SettingsTest, FeatureTagOverrides) {
	// Tags come from "_custom_features": pieces kept exactly as written.
	ps->set_setting("_custom_features", "mobile, pc");
	EXPECT_TRUE(ps->has_custom_feature_tag("mobile"));
	EXPECT_TRUE(ps->has_custom_feature_tag(" pc"));
	EXPECT_FALSE(ps->has_custom_feature_tag("pc"));
	EXPECT_FALSE(ps->has_setting("_custom_features"));
	ps->set_setting("_custom_features", "pc");

	ps->set_setting("display/mode.mobile", "m");
	ps->set_setting("display/mode.pc", "p");
	EXPECT_EQ(to_std(ps->get_setting_with_override("display/mode")), "m");

	// The base need not exist; erasing a tagged key leaves its pair but
	// reads skip it.
	EXPECT_FALSE(ps->has_setting("display/mode"));
	ps->set_setting("display/mode.mobile", Variant());
	EXPECT_EQ(to_std(ps->get_setting_with_override("display/mode")), "p");

	ErrorCapture capture;
	EXPECT_EQ(ps->get_setting_with_override("display/nothing").get_type(), Variant::NIL);
	ASSERT_EQ(capture.count(), 1u);
	EXPECT_EQ(capture.last().error, "Property not found: 'display/nothing'.");
	EXPECT_EQ(capture.last().type, ERROR_TYPE_WARNING);

	// The given features are compared with the lower-cased tag.
	ps->set_setting("k.PC", 1);
	ps->set_setting("k.pc", 2);
	Vector<String> features;
	features.push_back("pc");
	EXPECT_EQ(int(ps->get_setting_with_override_and_custom_features("k", features)), 1);
	Vector<String> upper;
	upper.push_back("PC");
	capture.clear();
	EXPECT_EQ(ps->get_setting_with_override_and_custom_features("k", upper).get_type(), Variant::NIL);
	EXPECT_EQ(capture.last().error, "Property not found: k");
}

TEST_F(SettingsTest, RepeatedWritesOfATaggedKeyDoNotGrowItsOverrides) {
	ps->set_setting("_custom_features", "pc");
	// A key written every frame used to add its tag pair each time.
	for (int i = 0; i < 1000; i++) {
		ps->set_setting("frame/counter.pc", i);
	}
	EXPECT_TRUE(ps->_validate());
	EXPECT_EQ(int(ps->get_setting_with_override("frame/counter")), 999);
	// Several tags: either one selects the key.
	ps->set_setting("a.x.y", 5);
	ps->set_setting("_custom_features", "y");
	EXPECT_EQ(int(ps->get_setting_with_override("a")), 5);
}

TEST_F(SettingsTest, OrdersAndFlagsOfAbsentNamesAreReported) {
	ps->set_setting("u/one", 1);
	EXPECT_FALSE(ps->is_builtin_setting("u/one"));
	ps->set_builtin_order("u/one");
	const int builtin = ps->get_order("u/one");
	EXPECT_LT(builtin, ProjectSettings::USER_ORDER_BASE);
	ps->set_builtin_order("u/one");
	EXPECT_EQ(ps->get_order("u/one"), builtin);
	ps->set_order("u/one", 70000);
	EXPECT_FALSE(ps->is_builtin_setting("u/one"));

	ErrorCapture capture;
	const std::string message = "Request for nonexistent project setting: 'nope'.";
	ps->set_as_basic("nope", true);
	EXPECT_EQ(capture.last().error, "Condition \"!props.has(p_name)\" is true.");
	EXPECT_EQ(capture.last().message, message);
	EXPECT_EQ(ps->get_order("nope"), -1);
	EXPECT_EQ(capture.last().error, "Condition \"!props.has(p_name)\" is true. Returning: -1");
	EXPECT_TRUE(ps->is_builtin_setting("nope"));
	EXPECT_FALSE(ps->get_ignore_value_in_docs("nope"));
	ps->clear("nope");
	EXPECT_EQ(capture.count(), 5u);
}

TEST_F(SettingsTest, RevertGivesTheInitialValue) {
	ps->set_setting("r/val", 4);
	ps->set_initial_value("r/val", 9);
	EXPECT_TRUE(ps->property_can_revert("r/val"));
	EXPECT_EQ(int(ps->property_get_revert("r/val")), 9);
	ps->store_editor_override("thing", 1);
	EXPECT_TRUE(ps->has_editor_override("thing"));
	EXPECT_EQ(int(ps->read_editor_override("thing")), 1);
	EXPECT_FALSE(ps->property_can_revert("editor_overrides/thing"));
}

TEST_F(SettingsTest, PropertyListSortsByOrderAndPlacesTaggedVariantsAfterTheirBase) {
	ps->set_setting("zz/user_b", 1);
	ps->set_setting("zz/user_a", 2);
	ps->set_setting("zz/user_a.pc", 3);
	ps->set_setting("zz/user_b", Variant());
	ps->set_setting("zz/user_b", 1); // Now after user_a in user order.
	ps->set_setting("input/jump", Dictionary());
	ps->set_as_internal("zz/user_b", true);

	List<PropertyInfo> list;
	ps->get_property_list(&list);
	Vector<String> names;
	for (const PropertyInfo &info : list) {
		names.push_back(info.name);
	}
	const int a = names.find("zz/user_a");
	ASSERT_GE(a, 0);
	EXPECT_EQ(to_std(names[a + 1]), "zz/user_a.pc");
	EXPECT_GT(names.find("zz/user_b"), a);
	// Built-in settings come first, in definition order.
	EXPECT_LT(names.find("application/config/name"), names.find("application/config/name_localized"));
	EXPECT_LT(names.find("navigation/3d/warnings/navmesh_cell_size_mismatch"), a);

	EXPECT_EQ(find_property(list, "zz/user_b")->usage, uint32_t(PROPERTY_USAGE_STORAGE | PROPERTY_USAGE_INTERNAL));
	EXPECT_EQ(find_property(list, "input/jump")->usage, uint32_t(PROPERTY_USAGE_STORAGE));
	EXPECT_EQ(find_property(list, "zz/user_a")->usage, uint32_t(PROPERTY_USAGE_DEFAULT));
	// Declared information replaces the value's own type.
	const PropertyInfo *tags = find_property(list, "application/config/tags");
	ASSERT_NE(tags, nullptr);
	EXPECT_EQ(tags->type, Variant::STRING);
	const PropertyInfo *width = find_property(list, "display/window/size/viewport_width");
	EXPECT_EQ(width->hint, uint32_t(PROPERTY_HINT_RANGE));
	EXPECT_EQ(to_std(width->hint_string), "1,7680,1,or_greater");
	EXPECT_EQ(width->usage, uint32_t(PROPERTY_USAGE_DEFAULT | PROPERTY_USAGE_EDITOR_BASIC_SETTING));
	// A tagged variant without its own information borrows the base's.
	const PropertyInfo *web = find_property(list, "audio/general/default_playback_type.web");
	EXPECT_EQ(web->hint, uint32_t(PROPERTY_HINT_ENUM));
	const PropertyInfo *restart = find_property(list, "application/config/use_hidden_project_data_directory");
	EXPECT_EQ(restart->usage, uint32_t(PROPERTY_USAGE_DEFAULT | PROPERTY_USAGE_RESTART_IF_CHANGED));
}

// Flag, order and erase operations change the records while other threads
// read them; they take the store's lock like every read.
TEST_F(SettingsTest, FlagWritersAndClearRaceNoReader) {
	for (int i = 0; i < 64; i++) {
		ps->set_setting("race/k" + itos(i), i);
	}
	struct Reader {
		ProjectSettings *ps = nullptr;
		std::atomic<bool> stop = false;
		Semaphore started;
	} shared;
	shared.ps = ps;
	Thread reader;
	reader.start([](void *p_shared) {
		Reader *r = static_cast<Reader *>(p_shared);
		r->started.post();
		while (!r->stop.load()) {
			List<PropertyInfo> list;
			r->ps->get_property_list(&list);
			for (int i = 0; i < 64; i++) {
				r->ps->get_setting("race/k" + itos(i));
			}
		}
	},
			&shared);
	shared.started.wait();
	for (int round = 0; round < 20; round++) {
		for (int i = 0; i < 64; i++) {
			const String name = "race/k" + itos(i);
			ps->set_order(name, 70000 + round + i);
			ps->set_as_basic(name, round % 2);
			ps->set_initial_value(name, round);
			ps->clear(name);
			ps->set_setting(name, i + round);
		}
	}
	shared.stop = true;
	reader.wait_to_finish();
	EXPECT_TRUE(ps->_validate());
}

TEST_F(SettingsTest, GlobalizeReplacesOnlyThePrefix) {
	EXPECT_EQ(to_std(ps->globalize_path("res://x")), "x");
	// Set the project folder through a setup of an empty folder.
	ErrorCapture capture;
	EXPECT_EQ(ps->setup(dir, String()), ERR_FILE_NOT_FOUND);
	EXPECT_EQ(to_std(ps->get_resource_path()), to_std(dir));
	EXPECT_EQ(to_std(ps->globalize_path("res://a/b")), to_std(dir + "/a/b"));
	// An inner "res:/" is part of a name, not a second prefix.
	EXPECT_EQ(to_std(ps->globalize_path("res://x/res://y")), to_std(dir + "/x/res://y"));
	EXPECT_EQ(to_std(ps->globalize_path("/abs/res://z")), "/abs/res://z");
	const String user = ps->globalize_path("user://save/user://x");
	EXPECT_TRUE(user.ends_with("/save/user://x")) << to_std(user);
}

TEST_F(SettingsTest, LocalizePathInsideAndOutsideTheProject) {
	ErrorCapture capture;
	ps->setup(dir, String());
	ASSERT_EQ(DirAccess::make_dir_recursive_absolute(path("art")), OK);
	write_file("art/a.png", "x");
	struct Case {
		String in;
		String out;
	};
	const Case cases[] = {
		{ path("art/a.png"), "res://art/a.png" },
		{ dir, "res://" },
		{ path("art"), "res://art/" },
		{ dir + "_data/x", dir + "_data/x" },
		{ "user://save.dat", "user://save.dat" },
		{ "res://already.txt", "res://already.txt" },
	};
	for (const Case &c : cases) {
		EXPECT_EQ(to_std(ps->localize_path(c.in)), to_std(c.out)) << to_std(c.in);
	}
}
