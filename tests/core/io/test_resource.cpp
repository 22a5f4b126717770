#include "core/io/register_resource_types.h"
#include "core/io/resource.h"
#include "core/object/callable_mp.h"
#include "core/os/thread.h"
#include "io_test_env.h"
#include "resource_fixtures.h"
#include "test_support/error_capture.h"
#include "test_support/platform_os.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

void resource_test_setup() {
	static bool done = false;
	if (done) {
		return;
	}
	done = true;
	io_test_setup();
	register_resource_types();
	ClassDB::register_class<TestResource>();
	ClassDB::register_class<OtherTestResource>();
}

namespace {

std::string text(const String &p_string) {
	return p_string.utf8().get_data();
}

// Counts "changed" notifications through a static function.
int changed_count = 0;
void count_changed() {
	changed_count++;
}

class ResourceTest : public testing::Test {
protected:
	void SetUp() override {
		resource_test_setup();
		changed_count = 0;
	}
	void TearDown() override {
		// Each test leaves the cache as it found it (empty).
		EXPECT_EQ(ResourceCache::get_cached_count(), 0);
	}

	static Ref<TestResource> make() {
		Ref<TestResource> r;
		r.instantiate();
		return r;
	}
};

TEST_F(ResourceTest, SetPathRegistersRenamesAndUnregisters) {
	Ref<TestResource> r = make();
	r->set_path("res://a.res");
	EXPECT_EQ(r->path_notifications, 1);
	EXPECT_TRUE(ResourceCache::has("res://a.res"));
	EXPECT_EQ(ResourceCache::get_ref("res://a.res"), r);

	// The same path again: nothing at all, not even the notification.
	r->set_path("res://a.res");
	EXPECT_EQ(r->path_notifications, 1);

	r->set_path("res://b.res");
	EXPECT_FALSE(ResourceCache::has("res://a.res"));
	EXPECT_EQ(ResourceCache::get_ref("res://b.res"), r);

	r->set_path("");
	EXPECT_EQ(r->path_notifications, 3);
	EXPECT_TRUE(r->get_path().is_empty());
	EXPECT_EQ(ResourceCache::get_cached_count(), 0);
}

TEST_F(ResourceTest, PathHeldByAnotherLiveResourceIsRefusedUnlessTakenOver) {
	Ref<TestResource> owner = make();
	owner->set_path("res://shared.res");
	Ref<TestResource> other = make();
	other->set_path("res://mine.res");
	{
		ErrorCapture errors;
		other->set_path("res://shared.res");
		ASSERT_EQ(errors.count(), 1u);
		EXPECT_EQ(errors.last().error, "Method/function failed.");
		EXPECT_EQ(errors.last().message, "Another resource is loaded from path 'res://shared.res' (possible cyclic resource inclusion).");
	}
	// Refused: empty path, old entry gone, no notification, p unchanged.
	EXPECT_TRUE(other->get_path().is_empty());
	EXPECT_FALSE(ResourceCache::has("res://mine.res"));
	EXPECT_EQ(other->path_notifications, 1);
	EXPECT_EQ(ResourceCache::get_ref("res://shared.res"), owner);

	other->take_over_path("res://shared.res");
	EXPECT_TRUE(owner->get_path().is_empty());
	EXPECT_EQ(ResourceCache::get_ref("res://shared.res"), other);

	// Taking over an empty path is plain unregistering.
	other->take_over_path("");
	EXPECT_EQ(ResourceCache::get_cached_count(), 0);
}

TEST_F(ResourceTest, DestroyedResourceRemovesOnlyItsOwnEntry) {
	Ref<TestResource> keeper = make();
	{
		Ref<TestResource> loser = make();
		loser->set_path("res://x.res");
		keeper->take_over_path("res://x.res");
		// The loser's path was cleared directly; its death must not drop
		// the keeper's entry.
	}
	EXPECT_EQ(ResourceCache::get_ref("res://x.res"), keeper);
	{
		Ref<TestResource> temporary = make();
		temporary->set_path("res://y.res");
	}
	EXPECT_FALSE(ResourceCache::has("res://y.res"));
	keeper->set_path("");
}

TEST_F(ResourceTest, DyingEntryIsTreatedAsAbsentAndPurged) {
	struct Case {
		const char *name;
		bool (*query)(const String &);
	};
	const Case cases[] = {
		{ "has", [](const String &p) { return ResourceCache::has(p); } },
		{ "get_ref", [](const String &p) { return ResourceCache::get_ref(p).is_valid(); } },
		{ "get_cached_list", [](const String &) {
			 List<Ref<Resource>> list;
			 ResourceCache::get_cached_list(list);
			 return !list.is_empty();
		 } },
		{ "set_path", [](const String &p) {
			 Ref<TestResource> fresh;
			 fresh.instantiate();
			 ErrorCapture errors;
			 fresh->set_path(p);
			 const bool blocked = !errors.empty();
			 fresh->set_path("");
			 return blocked;
		 } },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.name);
		TestResource *dying = memnew(TestResource);
		dying->init_ref();
		dying->set_path("res://dying.res");
		// The count reaches zero; the object is not deleted yet.
		ASSERT_TRUE(dying->unreference());
		EXPECT_EQ(ResourceCache::get_cached_count(), 1);
		EXPECT_FALSE(c.query("res://dying.res"));
		EXPECT_TRUE(dying->get_path().is_empty());
		EXPECT_EQ(ResourceCache::get_cached_count(), 0);
		object_delete(dying);
	}
}

TEST_F(ResourceTest, BuiltInPaths) {
	const struct {
		const char *path;
		bool built_in;
	} cases[] = {
		{ "", true },
		{ "res://scene.scn::Mesh_1", true },
		{ "local://12", true },
		{ "res://a.res", false },
		{ "user://save.res", false },
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(c.path);
		Ref<TestResource> r = make();
		r->set_path_cache(c.path);
		EXPECT_EQ(r->is_built_in(), c.built_in);
		EXPECT_EQ(ResourceCache::get_cached_count(), 0); // The path cache never registers.
		r->set_path_cache("");
	}
}

TEST_F(ResourceTest, ChangedEmissionFoldsIntoOnePendingNotification) {
	Ref<TestResource> r = make();
	r->connect_changed(callable_mp_static(&count_changed));
	// Connecting twice without the counted flag makes one connection.
	r->connect_changed(callable_mp_static(&count_changed));

	r->set_name("same");
	r->set_name("same");
	EXPECT_EQ(changed_count, 2); // Every call emits, also without a change.

	r->block_changed_emission();
	r->block_changed_emission(); // Blocks do not nest.
	r->set_name("a");
	r->set_value(3);
	EXPECT_EQ(changed_count, 2);
	r->unblock_changed_emission();
	EXPECT_EQ(changed_count, 3);
	r->unblock_changed_emission();
	EXPECT_EQ(changed_count, 3);

	// Blocked without a change: nothing at the end.
	r->block_changed_emission();
	r->unblock_changed_emission();
	EXPECT_EQ(changed_count, 3);

	r->disconnect_changed(callable_mp_static(&count_changed));
	r->disconnect_changed(callable_mp_static(&count_changed)); // Not connected: quiet.
	r->emit_changed();
	EXPECT_EQ(changed_count, 3);
}

// A loader stand-in: every thread but the main one is "inside a load".
int routed_emissions = 0;
int routed_connections = 0;
bool worker_thread_loading() {
	return true;
}
void record_emission(Resource *) {
	routed_emissions++;
}
void record_connection(Resource *, const Callable &, uint32_t) {
	routed_connections++;
}
void record_disconnection(Resource *, const Callable &) {
	routed_connections--;
}

TEST_F(ResourceTest, ChangedWorkOfALoaderThreadGoesToTheLoadTask) {
	Ref<TestResource> r = make();
	ResourceLoaderHooks::is_thread_loading = &worker_thread_loading;
	ResourceLoaderHooks::emit_changed_during_load = &record_emission;
	ResourceLoaderHooks::connect_changed_during_load = &record_connection;
	ResourceLoaderHooks::disconnect_changed_during_load = &record_disconnection;
	routed_emissions = 0;
	routed_connections = 0;

	std::thread worker([&] {
		r->connect_changed(callable_mp_static(&count_changed));
		r->emit_changed();
	});
	worker.join();
	EXPECT_EQ(routed_emissions, 1);
	EXPECT_EQ(routed_connections, 1);
	EXPECT_EQ(changed_count, 0);
	EXPECT_FALSE(r->is_connected("changed", callable_mp_static(&count_changed)));

	// The main thread is never routed.
	if (Thread::is_main_thread()) {
		r->connect_changed(callable_mp_static(&count_changed));
		r->emit_changed();
		EXPECT_EQ(changed_count, 1);
		EXPECT_EQ(routed_emissions, 1);
	}

	ResourceLoaderHooks::is_thread_loading = nullptr;
	ResourceLoaderHooks::emit_changed_during_load = nullptr;
	ResourceLoaderHooks::connect_changed_during_load = nullptr;
	ResourceLoaderHooks::disconnect_changed_during_load = nullptr;
}

TEST_F(ResourceTest, CopyFromCopiesStoredPropertiesWithOneNotification) {
	Ref<TestResource> source = make();
	source->set_name("named");
	source->set_value(7);
	source->set_path("res://source.res");
	Array list;
	list.push_back(1);
	source->set_list(list);

	Ref<TestResource> target = make();
	target->connect_changed(callable_mp_static(&count_changed));
	EXPECT_EQ(target->copy_from(source), OK);
	EXPECT_EQ(target->resets, 1);
	EXPECT_EQ(changed_count, 1);
	EXPECT_EQ(text(target->get_name()), "named");
	EXPECT_EQ(target->get_value(), 7);
	EXPECT_TRUE(target->get_path().is_empty());
	EXPECT_TRUE(target->get_list().is_same_instance(list)); // Shared, not duplicated.

	Ref<OtherTestResource> other;
	other.instantiate();
	{
		ErrorCapture errors;
		EXPECT_EQ(target->copy_from(other), ERR_INVALID_PARAMETER);
		EXPECT_TRUE(errors.empty());
		EXPECT_EQ(target->copy_from(Ref<Resource>()), ERR_INVALID_PARAMETER);
		ASSERT_EQ(errors.count(), 1u);
		EXPECT_EQ(errors.last().error, "Condition \"p_resource.is_null()\" is true. Returning: ERR_INVALID_PARAMETER");
	}
	EXPECT_EQ(target->resets, 1);
	source->set_path("");
}

TEST_F(ResourceTest, SceneUniqueIds) {
	for (int i = 0; i < 200; i++) {
		const String id = Resource::generate_scene_unique_id();
		ASSERT_EQ(id.length(), 5);
		for (int j = 0; j < 5; j++) {
			const char32_t c = id[j];
			ASSERT_TRUE((c >= 'a' && c <= 'y') || (c >= '0' && c <= '8')) << text(id);
		}
	}

	// The same seed on two threads gives the same sequence.
	auto sequence = [] {
		Resource::seed_scene_unique_id_generator(1234);
		std::string out;
		for (int i = 0; i < 4; i++) {
			out += text(Resource::generate_scene_unique_id());
		}
		return out;
	};
	std::string first, second;
	std::thread a([&] { first = sequence(); });
	a.join();
	std::thread b([&] { second = sequence(); });
	b.join();
	EXPECT_EQ(first, second);
	// Savers seed with the path they write, so a file gets the same ids on
	// every machine: the sequence of a seed is fixed.
	EXPECT_EQ(first, "kabstvmdja6y0yyx32ee");

	Ref<TestResource> r = make();
	r->set_scene_unique_id("Mesh_12");
	EXPECT_EQ(text(r->get_scene_unique_id()), "Mesh_12");
	r->set_scene_unique_id("");
	EXPECT_TRUE(r->get_scene_unique_id().is_empty());
	{
		ErrorCapture errors;
		r->set_scene_unique_id("bad-id");
		ASSERT_EQ(errors.count(), 1u);
		EXPECT_EQ(errors.last().error, "Condition \"!is_valid\" is true.");
		EXPECT_EQ(errors.last().message, "The scene unique ID must contain only letters, numbers, and underscores.");
	}
	EXPECT_EQ(r->get_scene_unique_id().length(), 5);
}

TEST_F(ResourceTest, TextFormAndIdForPath) {
	Ref<TestResource> r = make();
	const std::string plain = text(r->to_string());
	EXPECT_EQ(plain.rfind("():<TestResource#", 0), 0u) << plain;
	r->set_name("Hero");
	r->set_path_cache("res://hero.res");
	EXPECT_EQ(text(r->to_string()).rfind("Hero (res://hero.res):<TestResource#", 0), 0u);
	r->set_path_cache("");

	r->set_id_for_path("res://scene.scn", "abc");
	EXPECT_TRUE(r->get_id_for_path("res://scene.scn").is_empty());
}

TEST_F(ResourceTest, ScriptInterfaceReachesTheOperations) {
	Ref<TestResource> r = make();
	Object *obj = r.ptr();
	obj->call("take_over_path", "res://bound.res");
	EXPECT_EQ(text(obj->call("get_path")), "res://bound.res");
	obj->set("resource_name", "by property");
	EXPECT_EQ(text(r->get_name()), "by property");
	{
		ErrorCapture errors;
		EXPECT_EQ(obj->call("duplicate_deep", int64_t(3)).get_validated_object(), nullptr);
		ASSERT_EQ(errors.count(), 1u);
		EXPECT_EQ(errors.last().error, "Index p_deep_subresources_mode = 3 is out of bounds (RESOURCE_DEEP_DUPLICATE_MAX = 3).");
	}
	const Variant copy = obj->call("duplicate");
	Ref<TestResource> typed(copy);
	ASSERT_TRUE(typed.is_valid());
	EXPECT_EQ(text(typed->get_name()), "by property");
	EXPECT_TRUE(typed->get_path().is_empty());
	EXPECT_EQ(ClassDB::get_integer_constant("Resource", "DEEP_DUPLICATE_ALL"), 2);
	obj->call("set_path", "");
}

// A loader stand-in for reloading: remaps, then gives a fresh copy.
String last_load_path;
int last_cache_mode = -1;
String remap_for_test(const String &p_path) {
	return p_path + ".remapped";
}
Ref<Resource> load_for_test(const String &p_path, const String &p_type_hint, int p_cache_mode) {
	last_load_path = p_path;
	last_cache_mode = p_cache_mode;
	Ref<TestResource> fresh;
	fresh.instantiate();
	fresh->set_value(42);
	return fresh;
}

TEST_F(ResourceTest, ReloadFromPathCopiesAFreshLoadIntoItself) {
	ResourceLoaderHooks::remap_path = &remap_for_test;
	ResourceLoaderHooks::load = &load_for_test;
	Ref<TestResource> r = make();
	// Not a resource file: nothing is loaded.
	for (const char *path : { "", "user://a.res", "res://scene.scn::Mesh_1" }) {
		last_load_path = String();
		r->set_path_cache(path);
		r->reload_from_path();
		EXPECT_TRUE(last_load_path.is_empty()) << path;
		EXPECT_EQ(r->get_value(), 0);
	}
	r->set_path("res://hero.res");
	r->reload_from_path();
	EXPECT_EQ(text(last_load_path), "res://hero.res.remapped");
	EXPECT_EQ(last_cache_mode, 0); // Ignore the cache: a fresh copy.
	EXPECT_EQ(r->get_value(), 42);
	EXPECT_EQ(ResourceCache::get_ref("res://hero.res"), r); // Same identity.
	r->set_path("");
	ResourceLoaderHooks::remap_path = nullptr;
	ResourceLoaderHooks::load = nullptr;
}

TEST_F(ResourceTest, TranslationRemappedListMembership) {
	Ref<TestResource> a = make();
	Ref<TestResource> b = make();
	a->set_translation_remapped(true);
	a->set_translation_remapped(true); // Already in: unchanged.
	b->set_translation_remapped(true);
	{
		MutexLock lock(ResourceCache::get_lock());
		EXPECT_EQ(Resource::get_translation_remapped_list().first()->self(), b.ptr());
	}
	a->set_translation_remapped(false);
	EXPECT_FALSE(a->is_translation_remapped());
	EXPECT_TRUE(b->is_translation_remapped());
	b.unref(); // Leaves the list when destroyed.
	MutexLock lock(ResourceCache::get_lock());
	EXPECT_EQ(Resource::get_translation_remapped_list().first(), nullptr);
}

TEST_F(ResourceTest, LeakReportAtExit) {
	{
		ErrorCapture errors;
		ResourceCache::clear();
		EXPECT_TRUE(errors.empty()); // No leaks: no output.
	}
	Ref<TestResource> a = make();
	Ref<TestResource> b = make();
	a->set_path("res://leak_a.res");
	b->set_path("res://leak_b.res");
	{
		ErrorCapture errors;
		ResourceCache::clear();
		ASSERT_EQ(errors.count(), 1u);
		EXPECT_EQ(errors.last().error, "2 resources still in use at exit (run with --verbose for details).");
		EXPECT_EQ(errors.last().function, "clear");
	}
	EXPECT_EQ(ResourceCache::get_cached_count(), 0);

	a->set_path("");
	a->set_path("res://leak_a.res");
	{
		PlatformOS os;
		os.set_verbose_stdout(true);
		ErrorCapture errors;
		ResourceCache::clear();
		ASSERT_EQ(errors.count(), 1u);
		EXPECT_EQ(errors.last().error, "1 resources still in use at exit.");
	}
	// The cleared resources still carry their paths; their destruction
	// finds no entry to remove.
}

} // namespace
