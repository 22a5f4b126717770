// Script files as resources: which paths and types the loader takes, what
// loading a missing or broken script gives, and saving source text without
// ever leaving a half-written file in place of the old one.

#include "analysis_dump.h"
#include "codegen_test_util.h"
#include "reload_run.h"

#include "core/io/dir_access.h"
#include "core/io/file_access.h"
#include "core/os/thread.h"
#include "modules/vxscript/register_types.h"
#include "modules/vxscript/vxscript.h"
#include "modules/vxscript/vxscript_cache.h"
#include "modules/vxscript/vxscript_language.h"
#include "modules/vxscript/vxscript_resource_format.h"
#include "modules/vxscript/vxscript_tokenizer_buffer.h"
#include "test_support/error_capture.h"
#include "test_support/platform_os.h"

#include <mutex>
#include <thread>
#include <vector>

namespace {

std::vector<std::string> texts(const List<String> &p_list) {
	std::vector<std::string> out;
	for (const String &s : p_list) {
		out.push_back(s.utf8().get_data());
	}
	return out;
}

class ResourceFormatTest : public testing::Test {
protected:
	VXScriptLanguage *language = nullptr;
	// Scripts load through the script cache, which module start-up makes.
	VXScriptCache *cache = nullptr;
	Ref<ResourceFormatLoaderVXScript> loader;
	Ref<ResourceFormatSaverVXScript> saver;
	Ref<DirAccess> dir;
	String folder;

	void SetUp() override {
		initialize_language_classes();
		// Files and folders of the machine, set up once; their classes bind
		// on the main thread, which this test's thread is not.
		static std::once_flag once;
		std::call_once(once, [] {
			std::thread helper([] {
				Thread::make_main_thread();
				static PlatformOS os;
				os.initialize();
				Ref<DirAccess> first = DirAccess::create_temp("vxformat");
				if (first.is_valid()) {
					FileAccess::open(first->get_current_dir().path_join("first"), FileAccess::WRITE);
				}
				Ref<ResourceFormatLoaderVXScript> bind_loader;
				bind_loader.instantiate();
				Ref<ResourceFormatSaverVXScript> bind_saver;
				bind_saver.instantiate();
				Thread::release_main_thread();
			});
			helper.join();
		});
		language = memnew(VXScriptLanguage);
		cache = memnew(VXScriptCache);
		loader.instantiate();
		saver.instantiate();
		dir = DirAccess::create_temp("vxformat");
		ASSERT_TRUE(dir.is_valid());
		folder = dir->get_current_dir();
	}
	void TearDown() override {
		memdelete(cache);
		memdelete(language);
	}

	String write_file(const String &p_name, const String &p_text) {
		return write_script_file(folder, p_name, p_text);
	}
};

} // namespace

TEST_F(ResourceFormatTest, PathsAndTypes) {
	struct Case {
		const char *path;
		const char *type;
	};
	const Case cases[] = {
		{ "res://a.vx", "VXScript" },
		{ "res://a.VX", "VXScript" },
		{ "res://a.Vxc", "VXScript" },
		{ "res://a.vxc", "VXScript" },
		{ "res://a.gd", "" },
		{ "res://a.vx.txt", "" },
		{ "res://vx", "" },
	};
	for (const Case &c : cases) {
		EXPECT_EQ(loader->get_resource_type(c.path), c.type) << c.path;
	}
	EXPECT_TRUE(loader->handles_type("Script"));
	EXPECT_TRUE(loader->handles_type("VXScript"));
	EXPECT_FALSE(loader->handles_type("Resource"));

	List<String> extensions;
	loader->get_recognized_extensions(&extensions);
	EXPECT_EQ(texts(extensions), std::vector<std::string>({ "vx", "vxc" }));

	Ref<VXScript> script;
	script.instantiate();
	extensions.clear();
	saver->get_recognized_extensions(script, &extensions);
	EXPECT_EQ(texts(extensions), std::vector<std::string>({ "vx" }));
	EXPECT_TRUE(saver->recognize(script));
	Ref<Resource> plain;
	plain.instantiate();
	extensions.clear();
	saver->get_recognized_extensions(plain, &extensions);
	EXPECT_TRUE(extensions.is_empty());
	EXPECT_FALSE(saver->recognize(plain));
}

TEST_F(ResourceFormatTest, DependenciesOfAMissingFileAreReported) {
	ErrorCapture errors;
	List<String> dependencies;
	dependencies.push_back("kept");
	loader->get_dependencies(folder.path_join("missing.vx"), &dependencies);
	EXPECT_TRUE(errors.contains("Cannot open file '" + std::string(folder.path_join("missing.vx").utf8().get_data()) + "'."));
	EXPECT_EQ(texts(dependencies), std::vector<std::string>({ "kept" }));

	const String path = write_file("a.vx", "extends RefCounted\n");
	errors.errors.clear();
	loader->get_dependencies(path, &dependencies);
	EXPECT_EQ(errors.count(), 0u);
	EXPECT_EQ(dependencies.size(), 1u);
	HashSet<StringName> classes;
	loader->get_classes_used(path, &classes);
	EXPECT_TRUE(classes.is_empty());
}

TEST_F(ResourceFormatTest, LoadingAMissingFileGivesNothing) {
	ErrorCapture errors;
	Error err = OK;
	const Ref<Resource> missing = loader->load(folder.path_join("missing.vx"), String(), &err);
	EXPECT_TRUE(missing.is_null());
	EXPECT_EQ(err, ERR_FILE_NOT_FOUND);
	EXPECT_FALSE(errors.contains("Failed to load script"));

	err = OK;
	EXPECT_TRUE(loader->load(folder.path_join("missing.vxc"), String(), &err).is_null());
	EXPECT_NE(err, OK);
}

TEST_F(ResourceFormatTest, AScriptThatDoesNotCompileIsStillHandedBack) {
	const String path = write_file("broken.vx", "extends RefCounted\nfunc f(:\n");
	ErrorCapture errors;
	Error err = FAILED;
	// The path as requested names the script, not the remapped one.
	const Ref<Resource> loaded = loader->load(folder.path_join("remapped.vx"), path, &err);
	ASSERT_TRUE(loaded.is_valid());
	EXPECT_EQ(err, OK);
	const VXScript *script = Object_cast<VXScript>(loaded.ptr());
	ASSERT_NE(script, nullptr);
	EXPECT_FALSE(script->is_valid());
	EXPECT_EQ(script->get_source_code(), "extends RefCounted\nfunc f(:\n");
	EXPECT_TRUE(errors.contains("Failed to load script \"" + std::string(path.utf8().get_data()) + "\" with error \"Parse error\"."));
}

TEST_F(ResourceFormatTest, SavingWritesTheSourceText) {
	Ref<Resource> plain;
	plain.instantiate();
	const String path = folder.path_join("out.vx");
	{
		ErrorCapture errors;
		EXPECT_EQ(saver->save(plain, path), ERR_INVALID_PARAMETER);
		EXPECT_TRUE(errors.contains("Condition \"sqscr.is_null()\" is true. Returning: ERR_INVALID_PARAMETER"));
		EXPECT_FALSE(FileAccess::exists(path));
	}

	Ref<VXScript> script;
	script.instantiate();
	script->set_source_code("extends RefCounted\n\nvar x = 1\n");
	EXPECT_EQ(saver->save(script, path), OK);
	EXPECT_EQ(FileAccess::get_file_as_string(path), "extends RefCounted\n\nvar x = 1\n");

	script->set_source_code("extends RefCounted\n");
	EXPECT_EQ(saver->save(script, path), OK);
	EXPECT_EQ(FileAccess::get_file_as_string(path), "extends RefCounted\n");
	// Nothing is left beside the file.
	EXPECT_FALSE(FileAccess::exists(path + ".saving~"));

	ErrorCapture errors;
	EXPECT_NE(saver->save(script, folder.path_join("no/such/folder/x.vx")), OK);
	EXPECT_TRUE(errors.contains("Cannot save VXScript file '"));
}

TEST_F(ResourceFormatTest, AFailedSaveLeavesTheOldTextInPlace) {
	const String path = write_file("kept.vx", "extends RefCounted\nvar precious = 1\n");
	// The file the new text would be written to cannot be made (a folder
	// of that name is in the way): the save fails and the script on disk
	// is the old one, whole.
	ASSERT_EQ(DirAccess::make_dir_absolute(path + ".saving~"), OK);
	Ref<VXScript> script;
	script.instantiate();
	script->set_source_code("new text");
	ErrorCapture errors;
	EXPECT_NE(saver->save(script, path), OK);
	EXPECT_EQ(FileAccess::get_file_as_string(path), "extends RefCounted\nvar precious = 1\n");
	DirAccess::remove_absolute(path + ".saving~");
}

TEST_F(ResourceFormatTest, TextAndTokenFilesLoadAsCompiledScripts) {
	const char *const source = "extends RefCounted\nvar x = 41\nfunc next():\n\treturn x + 1\n";
	const String text_path = write_file("good.vx", source);
	const String token_path = folder.path_join("good.vxc");
	{
		const Vector<uint8_t> tokens = VXScriptTokenizerBuffer::parse_code_string(source, VXScriptTokenizerBuffer::COMPRESS_NONE);
		Ref<FileAccess> f = FileAccess::open(token_path, FileAccess::WRITE);
		ASSERT_TRUE(f.is_valid());
		f->store_buffer(tokens.ptr(), tokens.size());
	}
	setup_analyzer_environment();
	for (const String &path : { text_path, token_path }) {
		Error err = FAILED;
		const Ref<Resource> loaded = loader->load(path, String(), &err);
		ASSERT_EQ(err, OK) << path.utf8().get_data();
		Ref<VXScript> script(Object_cast<VXScript>(loaded.ptr()));
		ASSERT_TRUE(script.is_valid());
		EXPECT_TRUE(script->is_valid());
		Ref<RefCounted> object;
		object.instantiate();
		object->set_script(script);
		Callable::CallError error;
		EXPECT_EQ(object->callp(StringName("next"), nullptr, 0, error), Variant(42));
		object->set_script(Variant());
	}
}

TEST_F(ResourceFormatTest, ModuleRegistersTheFormatsOnce) {
	// Module start-up runs on the main thread.
	std::thread main_thread([this] {
		Thread::make_main_thread();
		ErrorCapture errors;
		register_vxscript_resource_formats();
		register_vxscript_resource_formats();
		EXPECT_EQ(ResourceLoader::get_resource_type(folder.path_join("a.vx")), "VXScript");
		unregister_vxscript_resource_formats();
		EXPECT_EQ(ResourceLoader::get_resource_type(folder.path_join("a.vx")), "");
		unregister_vxscript_resource_formats();
		EXPECT_EQ(errors.count(), 0u);
		Thread::release_main_thread();
	});
	main_thread.join();
}
