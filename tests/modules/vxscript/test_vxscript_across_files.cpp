// A class whose base lives in another file: the base is loaded (compiled)
// through the resource loader, and the derived class continues its member
// layout and calls into its functions.

#include "reload_run.h"

#include "core/io/dir_access.h"
#include "core/io/file_access.h"
#include "core/io/resource_loader.h"
#include "core/os/os.h"
#include "core/os/thread.h"
#include "modules/vxscript/vxscript.h"
#include "modules/vxscript/vxscript_cache.h"
#include "modules/vxscript/vxscript_resource_format.h"
#include "modules/vxscript/vxscript_utility_functions.h"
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
		const String path = folder.path_join(p_name);
		Ref<FileAccess> f = FileAccess::open(path, FileAccess::WRITE);
		EXPECT_TRUE(f.is_valid());
		if (f.is_valid()) {
			f->store_string(p_text);
		}
		return path;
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
