// The script objects of the script cache: shallow scripts that become full
// ones in place, failures that stay cached, re-reading from disk,
// dependencies compiled after their owner, static scripts, renames,
// eviction, clearing, and two threads asking for the same full script while
// the first compiles it.

#include "analysis_dump.h"
#include "reload_run.h"

#include "core/object/class_db.h"
#include "core/object/worker_thread_pool.h"
#include "core/os/semaphore.h"
#include "modules/vxscript/vxscript.h"
#include "modules/vxscript/vxscript_cache.h"
#include "modules/vxscript/vxscript_language.h"
#include "modules/vxscript/vxscript_utility_functions.h"
#include "test_support/error_capture.h"

#include <gtest/gtest.h>

#ifdef __linux__

#include "core/io/file_access.h"
#include "core/os/thread.h"
#include "platform/linux/dir_access_unix.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

// Parks the compile that calls it inside the worker pool (a yield), where
// the pool lets go of the cache lock, until the test lets it go on.
class CacheGate : public Object {
	VXCLASS(CacheGate, Object);

public:
	Semaphore inside;
	std::atomic<WorkerThreadPool::TaskID> parked_task = WorkerThreadPool::INVALID_TASK_ID;
	std::atomic<int> holds = 0;

	void hold() {
		holds++;
		parked_task = WorkerThreadPool::get_singleton()->get_caller_task_id();
		inside.post();
		WorkerThreadPool::get_singleton()->yield();
	}

protected:
	static void _bind_methods() {
		ClassDB::bind_method("hold", &CacheGate::hold);
	}
};

class VXScriptCacheScripts : public ::testing::Test {
protected:
	std::filesystem::path dir;
	VXScriptCache *cache = nullptr;
	TestLanguageScope *language = nullptr;

	void SetUp() override {
		setup_analyzer_environment();
		static bool ready = false;
		if (!ready) {
			ready = true;
			// File and script classes bind on the main thread, on first use.
			std::thread helper([] {
				Thread::make_main_thread();
				register_unix_file_access();
				FileAccess::create(FileAccess::ACCESS_FILESYSTEM);
				ClassDB::register_class<CacheGate>();
				VXScript::initialize_class();
				Thread::release_main_thread();
			});
			helper.join();
		}
		char tmpl[] = "/tmp/vexlo_vxscript_cache_XXXXXX";
		ASSERT_NE(mkdtemp(tmpl), nullptr);
		dir = tmpl;
		language = new TestLanguageScope();
		VXScriptUtilityFunctions::register_functions();
		cache = memnew(VXScriptCache);
	}

	void TearDown() override {
		EXPECT_TRUE(VXScriptCache::_validate());
		memdelete(cache);
		VXScriptUtilityFunctions::unregister_functions();
		delete language;
		std::error_code ec;
		std::filesystem::remove_all(dir, ec);
	}

	String write(const char *p_name, const char *p_source) {
		const std::filesystem::path file = dir / p_name;
		std::ofstream(file, std::ios::binary) << p_source;
		return String::utf8(file.string().c_str());
	}
};

TEST_F(VXScriptCacheScripts, ShallowScriptBecomesFullInPlace) {
	const String path = write("plain.vx", "var x := 1\nfunc twice(v: int) -> int:\n\treturn v * 2\n");
	Error err = OK;
	const Ref<VXScript> shallow = VXScriptCache::load_shallow_script(path, err);
	ASSERT_TRUE(shallow.is_valid());
	EXPECT_EQ(err, OK);
	EXPECT_FALSE(shallow->is_valid()); // Nothing compiled yet.
	EXPECT_EQ(VXScriptCache::find_cached_script(path), shallow);

	const Ref<VXScript> full = VXScriptCache::load_full_script(path, err);
	EXPECT_EQ(err, OK);
	EXPECT_EQ(full, shallow);
	EXPECT_TRUE(full->is_valid());
	EXPECT_TRUE(full->has_method("twice"));
	EXPECT_EQ(full->get_path(), path);

	// Cached: the same object again, and a shallow request gets it too.
	EXPECT_EQ(VXScriptCache::load_full_script(path, err), full);
	EXPECT_EQ(VXScriptCache::load_shallow_script(path, err), full);
}

TEST_F(VXScriptCacheScripts, FileThatCannotBeReadIsNotCached) {
	const String path = String::utf8((dir / "absent.vx").string().c_str());
	Error err = OK;
	ErrorCapture capture;
	EXPECT_TRUE(VXScriptCache::load_shallow_script(path, err).is_null());
	EXPECT_NE(err, OK);
	EXPECT_TRUE(VXScriptCache::find_cached_script(path).is_null());
	err = OK;
	EXPECT_TRUE(VXScriptCache::load_full_script(path, err).is_null());
	EXPECT_NE(err, OK);

	// Written later, it loads: nothing of the failure was kept.
	write("absent.vx", "var y := 2\n");
	err = OK;
	const Ref<VXScript> script = VXScriptCache::load_full_script(path, err);
	ASSERT_TRUE(script.is_valid());
	EXPECT_EQ(err, OK);
	EXPECT_TRUE(script->is_valid());
}

TEST_F(VXScriptCacheScripts, InvalidUtf8IsRefusedByLoadsAndParsedEmptyByReferences) {
	const String path = write("latin1.vx", "var name := \"caf\xe9\"\n");
	Error err = OK;
	ErrorCapture capture;
	EXPECT_TRUE(VXScriptCache::load_shallow_script(path, err).is_null());
	EXPECT_NE(err, OK);
	EXPECT_TRUE(VXScriptCache::find_cached_script(path).is_null());

	capture.clear();
	err = OK;
	const Ref<VXScriptParserRef> ref = VXScriptCache::get_parser_ref(path, VXScriptParserRef::PARSE_DONE, err);
	ASSERT_TRUE(ref.is_valid());
	EXPECT_TRUE(capture.contains("contains invalid unicode (UTF-8), so it was not loaded."));
	// The empty text is a script without members.
	EXPECT_EQ(err, OK);
	EXPECT_TRUE(ref->get_parser()->get_tree()->members.is_empty());
}

TEST_F(VXScriptCacheScripts, TokenFileExtensionIsReadWhateverItsCase) {
	// Text in a token file: read as tokens, it is refused.
	const String path = write("upper.VXC", "var x := 1\n");
	Error err = OK;
	ErrorCapture capture;
	const Ref<VXScriptParserRef> ref = VXScriptCache::get_parser_ref(path, VXScriptParserRef::PARSE_DONE, err);
	ASSERT_TRUE(ref.is_valid());
	EXPECT_NE(err, OK);
	const Ref<VXScriptParserRef> text = VXScriptCache::get_parser_ref(write("lower.vx", "var x := 1\n"), VXScriptParserRef::PARSE_DONE, err);
	EXPECT_EQ(err, OK);
}

TEST_F(VXScriptCacheScripts, UnparsableScriptIsCachedWithItsErrorOnce) {
	const String path = write("broken.vx", "var = = =\n");
	Error err = OK;
	const Ref<VXScript> first = VXScriptCache::load_shallow_script(path, err);
	ASSERT_TRUE(first.is_valid());
	EXPECT_EQ(err, ERR_PARSE_ERROR);
	err = OK;
	EXPECT_EQ(VXScriptCache::load_shallow_script(path, err), first);
	EXPECT_EQ(err, OK);
}

TEST_F(VXScriptCacheScripts, FailedCompileStaysFullUntilReadAgainFromDisk) {
	const String path = write("wrong.vx", "var n: int = \"text\"\n");
	Error err = OK;
	Ref<VXScript> script;
	{
		ErrorCapture capture;
		script = VXScriptCache::load_full_script(path, err);
	}
	ASSERT_TRUE(script.is_valid());
	EXPECT_NE(err, OK);
	EXPECT_FALSE(script->is_valid());

	// Recorded as full: returned at once, with OK, without compiling again.
	err = OK;
	EXPECT_EQ(VXScriptCache::load_full_script(path, err), script);
	EXPECT_EQ(err, OK);
	EXPECT_FALSE(script->is_valid());

	// Mended on disk and read again: the same object, now compiled.
	write("wrong.vx", "var n: int = 3\n");
	EXPECT_EQ(VXScriptCache::load_full_script(path, err, String(), true), script);
	EXPECT_EQ(err, OK);
	EXPECT_TRUE(script->is_valid());
}

TEST_F(VXScriptCacheScripts, DependenciesCompileAfterTheirOwnerIsRecordedFull) {
	const String owner = write("owner.vx", "var a := 1\n");
	const String dep = write("dep.vx", "var b := 2\n");
	const String bad = write("bad.vx", "var c: int = []\n");
	Error err = OK;
	const Ref<VXScript> owner_script = VXScriptCache::load_shallow_script(owner, err);
	const Ref<VXScript> dep_script = VXScriptCache::load_shallow_script(dep, err, owner);
	ASSERT_TRUE(owner_script.is_valid() && dep_script.is_valid());
	EXPECT_EQ(VXScriptCache::compile_dependencies(owner), OK);
	EXPECT_TRUE(dep_script->is_valid());
	// The owner is full now (its own compile is the caller's business).
	EXPECT_EQ(VXScriptCache::load_full_script(owner, err), owner_script);
	EXPECT_FALSE(owner_script->is_valid());

	// The last failure among the dependencies is the result.
	VXScriptCache::load_shallow_script(bad, err, dep);
	ErrorCapture capture;
	EXPECT_NE(VXScriptCache::compile_dependencies(dep), OK);
}

TEST_F(VXScriptCacheScripts, CompilingAPathWithoutScriptRecordsNothing) {
	EXPECT_EQ(VXScriptCache::compile_dependencies("nowhere.vx"), OK);
	EXPECT_TRUE(VXScriptCache::find_cached_script("nowhere.vx").is_null());
	// A later full load does not answer "nothing, and fine".
	Error err = OK;
	ErrorCapture capture;
	EXPECT_TRUE(VXScriptCache::load_full_script("nowhere.vx", err).is_null());
	EXPECT_NE(err, OK);
}

TEST_F(VXScriptCacheScripts, StaticScriptsOnlyCompiledOnesKeptByName) {
	const String path = write("statics.vx", "static var count := 0\n");
	Error err = OK;
	Ref<VXScript> script = VXScriptCache::load_shallow_script(path, err);
	{
		ErrorCapture capture;
		VXScriptCache::add_static_script(Ref<VXScript>());
		EXPECT_TRUE(capture.contains("Trying to cache empty script as static."));
		VXScriptCache::add_static_script(script);
		EXPECT_TRUE(capture.contains("Trying to cache non-compiled script as static."));
	}
	VXScriptCache::load_full_script(path, err);
	ASSERT_TRUE(script->is_valid());
	VXScriptCache::evict_script(path);
	const ObjectID id = script->get_instance_id();
	const String name = script->get_fully_qualified_name();
	VXScriptCache::add_static_script(script);
	script.unref();
	EXPECT_NE(ObjectDB::get_instance(id), nullptr); // Kept alive by name.
	VXScriptCache::erase_static_script(name);
	EXPECT_EQ(ObjectDB::get_instance(id), nullptr);
}

TEST_F(VXScriptCacheScripts, RenameMovesEntriesEvictForgetsThem) {
	const String path = write("moving.vx", "var m := 1\n");
	Error err = OK;
	const Ref<VXScript> script = VXScriptCache::load_full_script(path, err);
	// A parse someone holds stays listed until the rename detaches it.
	Ref<VXScriptParserRef> parse = VXScriptCache::get_parser_ref(path, VXScriptParserRef::PARSE_DONE, err);
	VXScriptCache::rename_script(String(), "elsewhere.vx");
	VXScriptCache::rename_script(path, path);
	EXPECT_EQ(VXScriptCache::find_cached_script(path), script);
	EXPECT_TRUE(VXScriptCache::has_parser_ref(path));

	VXScriptCache::rename_script(path, "elsewhere.vx");
	EXPECT_TRUE(VXScriptCache::find_cached_script(path).is_null());
	EXPECT_EQ(VXScriptCache::find_cached_script("elsewhere.vx"), script);
	EXPECT_FALSE(VXScriptCache::has_parser_ref(path));

	VXScriptCache::evict_script("elsewhere.vx");
	EXPECT_TRUE(VXScriptCache::find_cached_script("elsewhere.vx").is_null());
}

TEST_F(VXScriptCacheScripts, EvictAndClearFreeTheTreesOfDetachedParses) {
	const String path = write("held.vx", "var h := 1\n");
	Error err = OK;
	const Ref<VXScriptParserRef> held = VXScriptCache::get_parser_ref(path, VXScriptParserRef::BODY_DONE, err);
	VXScriptCache::abandon_parser_ref(path);
	EXPECT_FALSE(VXScriptCache::has_parser_ref(path));
	// Detached, its holder keeps the tree ...
	EXPECT_EQ(held->get_status(), VXScriptParserRef::BODY_DONE);
	// ... until the path is evicted.
	VXScriptCache::evict_script(path);
	EXPECT_EQ(held->get_status(), VXScriptParserRef::EMPTY);

	const Ref<VXScriptParserRef> again = VXScriptCache::get_parser_ref(path, VXScriptParserRef::BODY_DONE, err);
	VXScriptCache::abandon_parser_ref(path);
	VXScriptCache::clear();
	EXPECT_EQ(again->get_status(), VXScriptParserRef::EMPTY);
}

TEST_F(VXScriptCacheScripts, ClearOnceThenRenameAndEvictDoNothing) {
	const String path = write("cleared.vx", "var k := 1\n");
	Error err = OK;
	const Ref<VXScript> script = VXScriptCache::load_full_script(path, err);
	VXScriptCache::clear();
	EXPECT_TRUE(VXScriptCache::find_cached_script(path).is_null());
	VXScriptCache::clear();
	// Loads still work after a clear; renames and evictions are over.
	const Ref<VXScript> again = VXScriptCache::load_full_script(path, err);
	ASSERT_TRUE(again.is_valid());
	EXPECT_NE(again, script);
	VXScriptCache::rename_script(path, "other.vx");
	VXScriptCache::evict_script(path);
	EXPECT_EQ(VXScriptCache::find_cached_script(path), again);
}

// One thread compiles a script and, inside its compile, waits in the worker
// pool (which lets go of the cache lock meanwhile). A second thread asks for
// the same full script: it waits for the first compile and gets the
// compiled object, instead of reloading the same object a second time.
TEST_F(VXScriptCacheScripts, SecondFullLoadWaitsForTheCompileUnderWay) {
	WorkerThreadPool *own_pool = nullptr;
	if (WorkerThreadPool::get_singleton() == nullptr) {
		own_pool = memnew(WorkerThreadPool);
		own_pool->init(2);
	}
	CacheGate *gate = memnew(CacheGate);
	VXScriptLanguage::get_singleton()->add_named_global_constant("Gate", gate);
	const String path = write("gated.vx", "static var ready := false\nstatic func _static_init():\n\tGate.hold()\n\tready = true\n");

	struct Load {
		String path;
		Ref<VXScript> script;
		Error err = OK;
		std::atomic<bool> done = false;
	};
	Load first;
	first.path = path;
	const WorkerThreadPool::TaskID task = WorkerThreadPool::get_singleton()->add_native_task([](void *p_load) {
		Load *load = static_cast<Load *>(p_load);
		load->script = VXScriptCache::load_full_script(load->path, load->err);
		load->done = true;
	},
			&first);
	gate->inside.wait();

	Load second;
	std::thread other([&] {
		second.script = VXScriptCache::load_full_script(path, second.err);
		second.done = true;
	});
	// Let the first compile go on only once the second request waits for it
	// (or, were it not to wait, has returned).
	while (VXScriptCache::_get_full_load_waiter_count() == 0 && !second.done) {
		std::this_thread::yield();
	}
	EXPECT_FALSE(second.done.load());
	WorkerThreadPool::get_singleton()->notify_yield_over(gate->parked_task);
	other.join();
	EXPECT_EQ(WorkerThreadPool::get_singleton()->wait_for_task_completion(task), OK);

	EXPECT_EQ(first.err, OK);
	EXPECT_EQ(second.err, OK);
	ASSERT_TRUE(second.script.is_valid());
	EXPECT_EQ(second.script, first.script);
	EXPECT_TRUE(second.script->is_valid());
	EXPECT_EQ(gate->holds.load(), 1); // Compiled, and initialised, once.

	VXScriptLanguage::get_singleton()->remove_named_global_constant("Gate");
	first.script.unref();
	second.script.unref();
	VXScriptCache::clear();
	memdelete(gate);
	if (own_pool != nullptr) {
		own_pool->shut_down();
		memdelete(own_pool);
	}
}

} // namespace

#endif
