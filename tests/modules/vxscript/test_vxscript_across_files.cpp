// A class whose base lives in another file: the base is loaded (compiled)
// through the resource loader, and the derived class continues its member
// layout and calls into its functions.

#include "reload_run.h"

#include "core/io/dir_access.h"
#include "core/io/file_access.h"
#include "core/io/resource_loader.h"
#include "core/os/os.h"
#include "core/object/script_language.h"
#include "core/os/thread.h"
#include "modules/vxscript/vxscript.h"
#include "modules/vxscript/vxscript_cache.h"
#include "modules/vxscript/vxscript_resource_format.h"
#include "modules/vxscript/vxscript_utility_functions.h"
#include "test_support/error_capture.h"
#include "test_support/platform_os.h"

#include <gtest/gtest.h>

#include <mutex>
#include <thread>

namespace {

class VXScriptAcrossFilesTest : public testing::Test {
protected:
	TestLanguageScope *language = nullptr;
	Ref<ResourceFormatLoaderVXScript> loader;
	Ref<DirAccess> dir;
	String folder;
	VXScriptCache *cache = nullptr;

	void SetUp() override {
		language = new TestLanguageScope;
		static std::once_flag once;
		std::call_once(once, [] {
			// Files and folders of the machine; classes bind on the main
			// thread, which this test's thread is not.
			std::thread helper([] {
				Thread::make_main_thread();
				if (OS::get_singleton() == nullptr) {
					static PlatformOS os;
					os.initialize();
				}
				Ref<DirAccess> first = DirAccess::create_temp("vxacross");
				Ref<ResourceFormatLoaderVXScript> bind_loader;
				bind_loader.instantiate();
				Thread::release_main_thread();
			});
			helper.join();
		});
		VXScriptUtilityFunctions::register_functions();
		if (VXScriptCache::get_singleton() == nullptr) {
			cache = memnew(VXScriptCache);
		}
		loader.instantiate();
		ResourceLoader::add_resource_format_loader(loader);
		dir = DirAccess::create_temp("vxacross");
		ASSERT_TRUE(dir.is_valid());
		folder = dir->get_current_dir();
	}
	void TearDown() override {
		ResourceLoader::remove_resource_format_loader(loader);
		if (cache) {
			memdelete(cache);
		}
		VXScriptUtilityFunctions::unregister_functions();
		delete language;
	}

	String write_file(const String &p_name, const String &p_text) {
		return write_script_file(folder, p_name, p_text);
	}
};

} // namespace

TEST_F(VXScriptAcrossFilesTest, DerivedClassContinuesTheLayoutOfABaseInAnotherFile) {
	const String base_path = write_file("base.vx", "var a = 1\nvar b = 2\nfunc who():\n\treturn \"base\"\nfunc sum():\n\treturn a + b\n");
	const String derived_path = write_file("derived.vx", "extends \"" + base_path + "\"\nvar c = 30\nfunc who():\n\treturn \"derived \" + str(sum() + c)\n");

	Error err = OK;
	Ref<VXScript> derived = ResourceLoader::load(derived_path, "", ResourceLoaderConstants::CACHE_MODE_REUSE, &err);
	ASSERT_EQ(err, OK);
	ASSERT_TRUE(derived.is_valid());
	ASSERT_TRUE(derived->is_valid());
	Ref<VXScript> base = derived->get_base();
	ASSERT_TRUE(base.is_valid());
	EXPECT_TRUE(base->is_valid());
	EXPECT_EQ(base->get_member_indices()[StringName("a")].index, 0);
	EXPECT_EQ(base->get_member_indices()[StringName("b")].index, 1);
	EXPECT_EQ(derived->get_member_indices()[StringName("c")].index, 2);
	EXPECT_TRUE(derived->_validate());

	Ref<RefCounted> owner;
	owner.instantiate();
	owner->set_script(derived);
	ASSERT_NE(owner->get_script_instance(), nullptr);
	EXPECT_EQ(String(owner->call(StringName("who"))), "derived 33");
	owner->set_script(Variant());
}

// Every script of a chain is the one object the cache holds for its path,
// whether the chain names its bases by path or by global class name: what
// the loader hands out, what a derived class extends and what the cache
// finds are the same object.
TEST_F(VXScriptAcrossFilesTest, ChainsByPathAndByGlobalNameShareTheCachedScripts) {
	const String base_path = write_file("root_base.vx", "class_name WireRootBase\nvar a = 1\nfunc who():\n\treturn \"root\"\n");
	ScriptServer::add_global_class("WireRootBase", "RefCounted", "VXScript", base_path, false, false);
	const String middle_path = write_file("middle.vx", "extends WireRootBase\nvar b = 2\n");
	const String top_path = write_file("top.vx", "extends \"" + middle_path + "\"\nvar c = 3\nfunc total():\n\treturn who() + str(a + b + c)\n");

	Error err = OK;
	Ref<VXScript> top = ResourceLoader::load(top_path, "", ResourceLoaderConstants::CACHE_MODE_REUSE, &err);
	ASSERT_EQ(err, OK);
	ASSERT_TRUE(top.is_valid());
	EXPECT_TRUE(top->is_valid());
	EXPECT_EQ(VXScriptCache::find_cached_script(top_path), top);
	const Ref<VXScript> middle = top->get_base();
	ASSERT_TRUE(middle.is_valid());
	EXPECT_EQ(VXScriptCache::find_cached_script(middle_path), middle);
	const Ref<VXScript> base = middle->get_base();
	ASSERT_TRUE(base.is_valid());
	EXPECT_EQ(VXScriptCache::find_cached_script(base_path), base);
	// Both bases were met shallow and then compiled by the cache.
	EXPECT_TRUE(middle->is_valid());
	EXPECT_TRUE(base->is_valid());
	EXPECT_EQ(Ref<VXScript>(ResourceLoader::load(base_path, "", ResourceLoaderConstants::CACHE_MODE_REUSE, &err)), base);
	EXPECT_EQ(top->get_member_indices()[StringName("c")].index, 2);

	Ref<RefCounted> owner;
	owner.instantiate();
	owner->set_script(top);
	EXPECT_EQ(String(owner->call(StringName("total"))), "root6");
	owner->set_script(Variant());
	ScriptServer::remove_global_class("WireRootBase");
}

// Two global classes that name each other's types and construct each
// other: loading one compiles it against the other's skeleton, and the
// other compiles once the first is recorded as compiled.
TEST_F(VXScriptAcrossFilesTest, GlobalClassesNamingEachOtherBothCompile) {
	const String a_path = write_file("wire_a.vx", "class_name WireA\nvar partner: WireB\nfunc name_of() -> String:\n\treturn \"a\"\nfunc pair() -> String:\n\tpartner = WireB.new()\n\treturn name_of() + partner.name_of()\n");
	const String b_path = write_file("wire_b.vx", "class_name WireB\nvar partner: WireA\nfunc name_of() -> String:\n\treturn \"b\"\nfunc make() -> WireA:\n\treturn WireA.new()\n");
	ScriptServer::add_global_class("WireA", "RefCounted", "VXScript", a_path, false, false);
	ScriptServer::add_global_class("WireB", "RefCounted", "VXScript", b_path, false, false);

	Error err = OK;
	Ref<VXScript> a = ResourceLoader::load(a_path, "", ResourceLoaderConstants::CACHE_MODE_REUSE, &err);
	ASSERT_EQ(err, OK);
	ASSERT_TRUE(a.is_valid());
	EXPECT_TRUE(a->is_valid());
	const Ref<VXScript> b = VXScriptCache::find_cached_script(b_path);
	ASSERT_TRUE(b.is_valid());
	EXPECT_TRUE(b->is_valid());
	EXPECT_EQ(Ref<VXScript>(ResourceLoader::load(b_path, "", ResourceLoaderConstants::CACHE_MODE_REUSE, &err)), b);

	Ref<RefCounted> owner;
	owner.instantiate();
	owner->set_script(a);
	EXPECT_EQ(String(owner->call(StringName("pair"))), "ab");
	owner->set_script(Variant());
	Ref<RefCounted> other;
	other.instantiate();
	other->set_script(b);
	const Variant made = other->call(StringName("make"));
	Object *made_object = made;
	ASSERT_NE(made_object, nullptr);
	EXPECT_EQ(Ref<Script>(made_object->get_script()), Ref<Script>(a));
	other->set_script(Variant());
	ScriptServer::remove_global_class("WireA");
	ScriptServer::remove_global_class("WireB");
}

TEST_F(VXScriptAcrossFilesTest, ReloadsOutsideTheCacheAndMovesAreRecorded) {
	// A script given its text and a file path becomes that path's script.
	const String path = write_file("given.vx", "var v = 1\n");
	Ref<VXScript> given;
	given.instantiate();
	given->set_source_code("var v = 2\n");
	given->set_path_cache(path);
	ASSERT_EQ(given->reload(), OK);
	EXPECT_EQ(VXScriptCache::find_cached_script(path), given);

	// Moved, it is found under its new path only.
	const String moved_path = folder.path_join("moved.vx");
	given->set_path(moved_path, true);
	EXPECT_TRUE(VXScriptCache::find_cached_script(path).is_null());
	EXPECT_EQ(VXScriptCache::find_cached_script(moved_path), given);

	// A script made at run time has only a pseudo path: nothing holds it.
	Ref<VXScript> made;
	made.instantiate();
	made->set_source_code("var w = 3\n");
	ASSERT_EQ(made->reload(), OK);
	const ObjectID id = made->get_instance_id();
	EXPECT_TRUE(VXScriptCache::find_cached_script(made->get_script_path()).is_null());
	made.unref();
	EXPECT_EQ(ObjectDB::get_instance(id), nullptr);
}

TEST_F(VXScriptAcrossFilesTest, StaticDataKeepsAScriptAliveUnlessItUnloads) {
	const String kept_path = write_file("kept_statics.vx", "static var count := 4\n");
	const String unloading_path = write_file("unloading_statics.vx", "@static_unload\nstatic var count := 5\n");
	ObjectID kept_id;
	ObjectID unloading_id;
	{
		Error err = OK;
		Ref<VXScript> kept = ResourceLoader::load(kept_path, "", ResourceLoaderConstants::CACHE_MODE_REUSE, &err);
		Ref<VXScript> unloading = ResourceLoader::load(unloading_path, "", ResourceLoaderConstants::CACHE_MODE_REUSE, &err);
		ASSERT_TRUE(kept.is_valid() && kept->is_valid());
		ASSERT_TRUE(unloading.is_valid() && unloading->is_valid());
		kept_id = kept->get_instance_id();
		unloading_id = unloading->get_instance_id();
	}
	VXScriptCache::evict_script(kept_path);
	VXScriptCache::evict_script(unloading_path);
	EXPECT_NE(ObjectDB::get_instance(kept_id), nullptr);
	EXPECT_EQ(ObjectDB::get_instance(unloading_id), nullptr);
}

TEST_F(VXScriptAcrossFilesTest, LoadingPastTheCacheReadsTheFileIntoTheSameObject) {
	const String path = write_file("changing.vx", "func value():\n\treturn 1\n");
	Error err = OK;
	Ref<VXScript> first = loader->load(path, String(), &err);
	ASSERT_TRUE(first.is_valid());
	EXPECT_EQ(Ref<VXScript>(loader->load(path, String(), &err)), first);
	write_file("changing.vx", "func value():\n\treturn 2\n");
	Ref<VXScript> again = loader->load(path, String(), &err, false, nullptr, ResourceLoaderConstants::CACHE_MODE_IGNORE);
	EXPECT_EQ(err, OK);
	EXPECT_EQ(again, first);
	Ref<RefCounted> owner;
	owner.instantiate();
	owner->set_script(again);
	EXPECT_EQ(int(owner->call(StringName("value"))), 2);
	owner->set_script(Variant());
}

// A script that names another whose body does not analyse: the other is
// only checked as far as its interface while this one compiles, and fails
// when the cache compiles it afterwards; this compile reports that.
TEST_F(VXScriptAcrossFilesTest, AFailingDependencyFailsTheCompileThatNamedIt) {
	const String broken_path = write_file("wire_broken.vx", "class_name WireBroken\nfunc f() -> int:\n\treturn \"text\"\n");
	ScriptServer::add_global_class("WireBroken", "RefCounted", "VXScript", broken_path, false, false);
	const String user_path = write_file("wire_user.vx", "var other: WireBroken\nfunc g():\n\treturn 1\n");

	ErrorCapture capture;
	Error err = FAILED;
	Ref<VXScript> user = ResourceLoader::load(user_path, "", ResourceLoaderConstants::CACHE_MODE_REUSE, &err);
	ASSERT_TRUE(user.is_valid());
	EXPECT_EQ(err, OK); // Handed back all the same.
	EXPECT_TRUE(capture.contains("Compile Error: Failed to compile depended scripts.")) << capture.errors.size();
	EXPECT_TRUE(capture.contains("Failed to load script \"" + std::string(user_path.utf8().get_data()) + "\" with error \"Compilation failed\"."));
	const Ref<VXScript> broken = VXScriptCache::find_cached_script(broken_path);
	ASSERT_TRUE(broken.is_valid());
	EXPECT_FALSE(broken->is_valid());
	ScriptServer::remove_global_class("WireBroken");
}
