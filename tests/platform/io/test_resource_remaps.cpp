// Remaps before a load (".remap" files, uids, translations), the directory
// view, script-written formats, and import companions (".import").

#include "resource_io_env.h"

#include "core/io/resource_importer.h"
#include "core/io/resource_uid.h"
#include "platform/linux/os_linux.h"
#include "test_support/error_capture.h"
#include "test_support/test_script.h"

#include <functional>
#include <map>

namespace {
std::string path_text(const String &p_path) {
	return p_path.utf8().get_data();
}

// A script instance answering a chosen set of hooks.
class HookInstance : public TestScriptInstance {
public:
	std::map<std::string, std::function<Variant(const Variant **, int)>> hooks;

	bool has_method(const StringName &p_method) const override { return hooks.count(String(p_method).utf8().get_data()) > 0; }
	Variant call_method(const StringName &p_method, const Variant **p_args, int p_argcount, Callable::CallError &r_error) override {
		auto it = hooks.find(String(p_method).utf8().get_data());
		if (it == hooks.end()) {
			r_error.error = Callable::CallError::CALL_METHOD_NOT_FOUND;
			return Variant();
		}
		r_error.error = Callable::CallError::CALL_OK;
		return it->second(p_args, p_argcount);
	}
};

HookInstance *attach_hooks(Object *p_object) {
	HookInstance *instance = memnew(HookInstance);
	instance->owner = p_object;
	p_object->replace_script_instance(instance);
	return instance;
}

class CountingImporter : public ResourceImporter {
	VXCLASS(CountingImporter, ResourceImporter);

public:
	String name = "counting";
	PackedStringArray extensions{ "png" };
	String save_extension = "tload";
	float priority = 1.0f;
	String settings;

	String get_importer_name() const override { return name; }
	void get_recognized_extensions(List<String> *p_extensions) const override {
		for (const String &e : extensions) {
			p_extensions->push_back(e);
		}
	}
	String get_save_extension() const override { return save_extension; }
	String get_resource_type() const override { return "LoaderTestResource"; }
	float get_priority() const override { return priority; }
	String import_settings_text() const override { return settings; }

protected:
	static void _bind_methods() {}
};

class ImporterTest : public ResourceIOTest {
protected:
	ResourceFormatImporter *importer = nullptr;
	Ref<ResourceFormatImporter> own_importer;

	void SetUp() override {
		ResourceIOTest::SetUp();
		// A registry of its own per test: importers are never removed.
		own_importer.instantiate();
		importer = own_importer.ptr();
		ResourceLoader::add_resource_format_loader(own_importer, true);
	}
	void TearDown() override {
		own_importer.unref();
		ResourceIOTest::TearDown();
	}
};
} // namespace

TEST_F(ResourceIOTest, RemapFileRedirectsOnlyWithTagThenPath) {
	write_text("real.tload", "value 8\n");
	struct Case {
		const char *text;
		bool redirected;
	};
	const Case cases[] = {
		{ "[remap]\npath=\"REAL\"\n", true },
		{ "; a comment\n[remap]\n\npath=\"REAL\"\nother=1\n", true },
		{ "[remap]\nother=1\npath=\"REAL\"\n", false }, // "path" must come first.
		{ "other=1\n[remap]\npath=\"REAL\"\n", false }, // A key before the tag.
		{ "path=\"REAL\"\n", true }, // A "path" key is taken wherever reading is.
		{ "[other]\npath=\"REAL\"\n", false },
		{ "", false },
	};
	int i = 0;
	for (const Case &c : cases) {
		const String name = "v" + itos(i++) + ".tload";
		std::string text = c.text;
		const size_t at = text.find("REAL");
		if (at != std::string::npos) {
			text.replace(at, 4, path_text(path("real.tload")));
		}
		write_text(name + ".remap", text);
		EXPECT_EQ(ResourceLoader::remap_path(path(name)), c.redirected ? path("real.tload") : path(name)) << c.text;
	}
	// A load goes to the replacement and caches it under the asked path.
	write_text("asked.tload.remap", "[remap]\npath=\"" + path_text(path("real.tload")) + "\"\n");
	Ref<LoaderTestResource> res = ResourceLoader::load(path("asked.tload"));
	ASSERT_TRUE(res.is_valid());
	EXPECT_EQ(res->value, 8);
	EXPECT_EQ(res->get_path(), path("asked.tload"));
}

TEST_F(ResourceIOTest, RemapFileWithASyntaxErrorOrAnObjectIsRefused) {
	ErrorCapture capture;
	write_text("bad.tload.remap", "[remap]\npath=[1,\n");
	EXPECT_EQ(ResourceLoader::remap_path(path("bad.tload")), path("bad.tload"));
	EXPECT_TRUE(capture.contains("Parse error: " + path_text(path("bad.tload")) + ".remap:"));

	// Objects in a remap file are never made.
	capture.clear();
	write_text("obj.tload.remap", "[remap]\npath=Object(LoaderTestResource,\"value\":3)\n");
	EXPECT_EQ(ResourceLoader::remap_path(path("obj.tload")), path("obj.tload"));
	EXPECT_TRUE(capture.contains("Parse error: " + path_text(path("obj.tload")) + ".remap:"));
}

TEST_F(ResourceIOTest, UidPathsLoadTheRegisteredFile) {
	write_text("u.tload", "value 6\n");
	ResourceUID *uids = ResourceUID::get_singleton();
	ASSERT_NE(uids, nullptr);
	uids->add_id(1234, path("u.tload"));
	const String text = ResourceUID::uid_text(1234);
	EXPECT_EQ(ResourceLoader::_localize_load_path(text), path("u.tload"));
	Ref<LoaderTestResource> res = ResourceLoader::load(text);
	ASSERT_TRUE(res.is_valid());
	EXPECT_EQ(res->value, 6);
	EXPECT_EQ(res->get_path(), path("u.tload"));
	uids->remove_id(1234);
	// An unregistered uid stays as it is, and nothing reads it.
	Error err = OK;
	EXPECT_TRUE(ResourceLoader::load(text, "", ResourceLoaderConstants::CACHE_MODE_REUSE, &err).is_null());
}

TEST_F(ResourceIOTest, TranslationRemapPicksTheBestLocale) {
	write_text("de.tload", "value 1\n");
	write_text("de_DE.tload", "value 2\n");
	write_text("fr.tload.import", "[remap]\n"); // Exists as its companion only.
	static String locale;
	ResourceLoader::translation_locale_func = [] { return locale; };
	ResourceLoader::translation_locale_score_func = [](const String &p_a, const String &p_b) {
		if (p_a == p_b) {
			return 10;
		}
		return p_a.get_slicec('_', 0) == p_b.get_slicec('_', 0) ? 5 : 0;
	};
	Dictionary remaps;
	Array entries;
	entries.push_back(path("de_DE.tload") + ":de_DE");
	entries.push_back(path("de.tload") + ": de ");
	entries.push_back("no separator");
	entries.push_back(path("fr.tload") + ":fr");
	entries.push_back(path("gone.tload") + ":it");
	remaps[path("base.tload")] = entries;
	ResourceLoader::set_translation_remaps(remaps);

	struct Case {
		const char *locale;
		String expected;
		bool remapped;
	};
	const Case cases[] = {
		{ "de_DE", path("de_DE.tload"), true },
		{ "de_AT", path("de.tload"), true }, // Equal partial scores: the later entry.
		{ "de", path("de.tload"), true }, // The locale part is stripped.
		{ "fr", path("fr.tload"), true },
		{ "ja", path("base.tload"), true }, // No match: the path itself.
	};
	for (const Case &c : cases) {
		locale = c.locale;
		bool remapped = false;
		EXPECT_EQ(ResourceLoader::_path_remap(path("base.tload"), &remapped), c.expected) << c.locale;
		EXPECT_EQ(remapped, c.remapped);
	}

	ErrorCapture capture;
	locale = "it";
	bool remapped = false;
	EXPECT_EQ(ResourceLoader::_path_remap(path("base.tload"), &remapped), path("base.tload"));
	EXPECT_TRUE(remapped);
	EXPECT_TRUE(capture.contains("Translation remap '" + path_text(path("gone.tload")) + "' does not exist. Falling back to '" + path_text(path("base.tload")) + "'."));

	capture.clear();
	locale = "x";
	EXPECT_EQ(ResourceLoader::_path_remap(path("base.tload")), path("base.tload"));
	EXPECT_TRUE(capture.contains("configured locale 'x' is invalid."));

	// A load through the remap is listed for reloading after a locale change.
	locale = "de_DE";
	Ref<LoaderTestResource> res = ResourceLoader::load(path("base.tload"));
	ASSERT_TRUE(res.is_valid());
	EXPECT_EQ(res->value, 2);
	EXPECT_TRUE(res->is_translation_remapped());
	ResourceLoader::reload_translation_remapped_resources();
	EXPECT_EQ(res->reloads, 1);

	ResourceLoader::clear_translation_remap_table();
	EXPECT_FALSE(res->is_translation_remapped());
	ResourceLoader::translation_locale_func = nullptr;
	ResourceLoader::translation_locale_score_func = nullptr;
}

TEST_F(ResourceIOTest, DirectoryListingHidesSideFiles) {
	loader->extensions = PackedStringArray{ "tload", "vx" };
	write_text("a.tload", "value 1\n");
	write_text("a.tload.import", "[remap]\n");
	write_text("b.vxc", "x");
	write_text("c.tload.uid", "uid://a\n");
	write_text("ignored.txt", "x");
	ASSERT_EQ(DirAccess::make_dir_absolute(path("sub")), OK);
	const PackedStringArray names = ResourceLoader::list_directory(dir);
	ASSERT_EQ(names.size(), 4);
	EXPECT_EQ(names[0], "a.tload");
	EXPECT_EQ(names[1], "b.vx");
	EXPECT_EQ(names[2], "c.tload");
	EXPECT_EQ(names[3], "sub/");
	EXPECT_TRUE(ResourceLoader::list_directory(path("absent")).is_empty());
}

TEST_F(ResourceIOTest, UidFileIsWantedOnlyWhereNoneExistsAndTheFormatKeepsNone) {
	EXPECT_TRUE(ResourceLoader::needs_uid_file(path("a.tload")));
	EXPECT_FALSE(ResourceLoader::needs_uid_file(path("a.other")));
	write_text("a.tload.uid", "uid://b\n");
	EXPECT_FALSE(ResourceLoader::needs_uid_file(path("a.tload")));
}

TEST_F(ResourceIOTest, ScriptHooksAnswerForTheFormat) {
	Ref<ResourceFormatLoader> scripted;
	scripted.instantiate();
	HookInstance *hooks = attach_hooks(scripted.ptr());
	Variant answer;
	hooks->hooks["_load"] = [&](const Variant **, int) { return answer; };
	hooks->hooks["_recognize_path"] = [](const Variant **p_args, int) { return String(*p_args[0]).ends_with(".script"); };

	Error err = FAILED;
	answer = 7;
	EXPECT_TRUE(scripted->load("x.script", "", &err).is_null());
	EXPECT_EQ(err, ERR_FILE_NOT_FOUND);
	Ref<LoaderTestResource> made;
	made.instantiate();
	answer = made;
	err = FAILED;
	EXPECT_EQ(scripted->load("x.script", "", &err), Ref<Resource>(made));
	EXPECT_EQ(err, OK);
	answer = Variant();
	err = FAILED;
	EXPECT_TRUE(scripted->load("x.script", "", &err).is_null());
	EXPECT_EQ(err, OK);

	// Through the front end: the script's format is asked like any other.
	ResourceLoader::add_resource_format_loader(scripted);
	answer = made;
	EXPECT_EQ(ResourceLoader::load(path("y.script")), Ref<Resource>(made));
	ResourceLoader::unregister_script_class_loaders();
	EXPECT_EQ(ResourceLoader::get_loader_count(), 1);

	// A uid hook means the format keeps uids in its files: side files are
	// not read, even when the hook says -1.
	write_text("z.script.uid", "uid://ba\n");
	EXPECT_EQ(scripted->get_resource_uid(path("z.script")), 34);
	hooks->hooks["_get_resource_uid"] = [](const Variant **, int) { return int64_t(-1); };
	EXPECT_TRUE(scripted->keeps_uid_in_file());
	EXPECT_EQ(scripted->get_resource_uid(path("z.script")), -1);

	Ref<ResourceFormatSaver> saver;
	saver.instantiate();
	HookInstance *saver_hooks = attach_hooks(saver.ptr());
	saver_hooks->hooks["_recognize"] = [](const Variant **, int) { return true; };
	saver_hooks->hooks["_get_recognized_extensions"] = [](const Variant **, int) { return PackedStringArray{ "script" }; };
	saver_hooks->hooks["_save"] = [](const Variant **, int) { return int64_t(ERR_FILE_CANT_WRITE); };
	ResourceSaver::add_resource_format_saver(saver);
	EXPECT_EQ(ResourceSaver::save(made, path("w.script")), ERR_FILE_CANT_WRITE);
	ResourceSaver::remove_custom_savers();
	EXPECT_EQ(ResourceSaver::get_saver_count(), 0);
}

// Import companions.

TEST_F(ImporterTest, ImportedFileLoadsInTheSourcesPlace) {
	write_text("imported.tload", "value 12\n");
	write_text("icon.png.import", "[remap]\n\nimporter=\"counting\"\ntype=\"LoaderTestResource\"\nuid=\"uid://ba\"\npath=\"" + path_text(path("imported.tload")) + "\"\nmetadata={\n\"k\": 1\n}\n\n[deps]\nsource_file=\"x\"\n");
	Ref<LoaderTestResource> res = ResourceLoader::load(path("icon.png"));
	ASSERT_TRUE(res.is_valid());
	EXPECT_EQ(res->value, 12);
	EXPECT_EQ(res->get_path(), path("icon.png"));
	EXPECT_EQ(ResourceLoader::get_resource_type(path("icon.png")), "LoaderTestResource");
	EXPECT_EQ(importer->get_resource_uid(path("icon.png")), 34);
	EXPECT_EQ(importer->get_internal_resource_path(path("icon.png")), path("imported.tload"));
	EXPECT_EQ(ResourceLoader::import_remap_path(path("icon.png")), path("imported.tload"));
	EXPECT_EQ(Dictionary(importer->get_resource_metadata(path("icon.png")))["k"], Variant(1));
	EXPECT_TRUE(ResourceLoader::is_imported(path("icon.png")));
	EXPECT_TRUE(importer->is_import_current(path("icon.png")));
	EXPECT_FALSE(importer->is_import_current(path("none.png")));
	EXPECT_TRUE(importer->handles_type("NoSuchClass"));
	StringName type;
	int64_t uid = 0;
	String group;
	EXPECT_EQ(importer->read_import_info(path("icon.png"), type, uid, group), OK);
	EXPECT_EQ(type, StringName("LoaderTestResource"));
	EXPECT_NE(importer->read_import_info(path("none.png"), type, uid, group), OK);
	EXPECT_EQ(uid, -1);
}

TEST_F(ImporterTest, CompanionReadingRules) {
	Ref<CountingImporter> writes_nothing;
	writes_nothing.instantiate();
	writes_nothing->name = "nothing";
	writes_nothing->save_extension = "";
	importer->add_importer(writes_nothing);

	struct Case {
		const char *text;
		Error expected;
		const char *path;
	};
	const Case cases[] = {
		{ "[remap]\npath=\"p1\"\n", OK, "p1" }, // End of file: no type needed.
		{ "[remap]\npath=\"p1\"\n[deps]\n", ERR_FILE_CORRUPT, "p1" }, // A header: the type is.
		{ "[remap]\ntype=\"T\"\npath=\"p1\"\npath=\"p2\"\n[deps]\n", OK, "p1" }, // First path wins.
		{ "[remap]\ntype=\"T\"\nimporter=\"missing\"\n[deps]\n", ERR_FILE_CORRUPT, "" },
		{ "[remap]\ntype=\"T\"\nimporter=\"counting\"\n[deps]\n", ERR_FILE_CORRUPT, "" }, // Not registered here.
		{ "[remap]\ntype=\"T\"\nimporter=\"nothing\"\n[deps]\n", OK, "" },
		{ "[remap]\ntype=\"T\"\npath.nofeature=\"t1\"\npath=\"p1\"\n[deps]\n", OK, "p1" },
		{ "[remap]\ntype=\"T\"\n[remap]\npath=\"p1\"\n[deps]\n", OK, "p1" },
		{ "[remap]\ntype=Object(LoaderTestResource,\"value\":1)\n", ERR_PARSE_ERROR, "" },
	};
	int i = 0;
	for (const Case &c : cases) {
		const String name = "c" + itos(i++) + ".png";
		write_text(name + ".import", c.text);
		ResourceFormatImporter::ImportRemapRecord record;
		ErrorCapture capture;
		const Error err = importer->_get_path_and_type(path(name), record, true);
		EXPECT_EQ(err == OK, c.expected == OK) << c.text << " gave " << int(err);
		if (c.expected == ERR_FILE_CORRUPT) {
			EXPECT_EQ(err, ERR_FILE_CORRUPT) << c.text;
		}
		if (c.expected == OK) {
			EXPECT_EQ(record.path, String(c.path)) << c.text << " read " << path_text(record.path);
		}
		if (c.expected == ERR_PARSE_ERROR) {
			EXPECT_TRUE(capture.contains("ResourceFormatImporter::load - " + path_text(path(name)) + ".import:1 error: ")) << c.text;
		}
	}

	// A path tagged with a feature the platform has counts only when it
	// comes before the plain one.
	OS_Linux os;
	ASSERT_TRUE(os.has_feature("threads"));
	struct Tagged {
		const char *text;
		const char *path;
	};
	const Tagged tagged[] = {
		{ "[remap]\ntype=\"T\"\npath.threads=\"t1\"\npath=\"p1\"\n[deps]\n", "t1" },
		{ "[remap]\ntype=\"T\"\npath=\"p1\"\npath.threads=\"t1\"\n[deps]\n", "p1" },
	};
	for (const Tagged &c : tagged) {
		write_text("tagged.png.import", c.text);
		ResourceFormatImporter::ImportRemapRecord record;
		ASSERT_EQ(importer->_get_path_and_type(path("tagged.png"), record, false), OK) << c.text;
		EXPECT_EQ(record.path, String(c.path)) << c.text;
	}
}

TEST_F(ImporterTest, CompanionNamingItsOwnSourceOrACircleIsRefused) {
	write_text("self.png.import", "[remap]\ntype=\"LoaderTestResource\"\npath=\"" + path_text(path("self.png")) + "\"\n");
	ErrorCapture capture;
	Error err = OK;
	EXPECT_TRUE(ResourceLoader::load(path("self.png"), "", ResourceLoaderConstants::CACHE_MODE_REUSE, &err).is_null());
	EXPECT_TRUE(capture.contains("names its own source"));

	// a.png imports to b.png, which imports to a.png.
	write_text("a.png.import", "[remap]\ntype=\"LoaderTestResource\"\npath=\"" + path_text(path("b.png")) + "\"\n");
	write_text("b.png.import", "[remap]\ntype=\"LoaderTestResource\"\npath=\"" + path_text(path("a.png")) + "\"\n");
	capture.clear();
	EXPECT_TRUE(ResourceLoader::load(path("a.png"), "", ResourceLoaderConstants::CACHE_MODE_REUSE, &err).is_null());
	EXPECT_TRUE(capture.contains("Resource loads nested more than"));
}

TEST_F(ImporterTest, ImporterRegistryQueries) {
	Ref<CountingImporter> first, second, zero;
	first.instantiate();
	first->name = "first";
	second.instantiate();
	second->name = "second";
	second->extensions = PackedStringArray{ "png", "jpg" };
	zero.instantiate();
	zero->name = "zero";
	zero->priority = 0.0f;
	zero->extensions = PackedStringArray{ "bmp" };
	importer->add_importer(first);
	importer->add_importer(second);
	importer->add_importer(zero);

	List<String> extensions;
	importer->get_recognized_extensions(&extensions);
	ASSERT_EQ(extensions.size(), 3); // png once.
	EXPECT_EQ(extensions.front()->get(), "png");
	EXPECT_EQ(importer->get_importer_by_file("x.PNG"), first); // Equal priorities: the first.
	EXPECT_TRUE(importer->get_importer_by_file("x.bmp").is_null()); // Priority 0 never.
	EXPECT_EQ(importer->find_importer_by_name("second"), second);
	Vector<Ref<ResourceImporter>> found;
	importer->find_importers_for_path("y.png", &found);
	EXPECT_EQ(found.size(), 2);

	const String digest = importer->import_settings_digest();
	Ref<ResourceFormatImporter> reordered;
	reordered.instantiate();
	reordered->add_importer(zero);
	reordered->add_importer(second);
	reordered->add_importer(first, true);
	EXPECT_EQ(reordered->import_settings_digest(), digest);
	EXPECT_EQ(ResourceFormatImporter::get_singleton() != nullptr, true);
	EXPECT_TRUE(importer->import_data_base_path("res://a/icon.png").begins_with("res://.vexlo/imported/icon.png-"));
}

TEST_F(ImporterTest, UidIsWrittenIntoTheCompanion) {
	Ref<ResourceFormatImporterSaver> saver;
	saver.instantiate();
	EXPECT_NE(saver->set_uid(path("none.png"), 34), OK);
	EXPECT_FALSE(FileAccess::exists(path("none.png.import")));

	write_text("icon.png.import", "[remap]\ntype=\"LoaderTestResource\"\npath=\"p\"\n\n[params]\nx=2\n");
	EXPECT_EQ(saver->set_uid(path("icon.png"), 34), OK);
	EXPECT_EQ(importer->get_resource_uid(path("icon.png")), 34);
	EXPECT_EQ(importer->get_internal_resource_path(path("icon.png")), "p");
	const std::string text = read_bytes("icon.png.import");
	EXPECT_NE(text.find("x=2"), std::string::npos);
}

TEST_F(ResourceIOTest, CustomFormatsMustComeFromScripts) {
	write_text("not_a_script.tload", "value 1\n");
	ErrorCapture capture;
	EXPECT_FALSE(ResourceLoader::add_custom_resource_format_loader(path("missing.tload")));
	EXPECT_TRUE(capture.contains("Condition \"res.is_null()\" is true. Returning: false"));
	capture.clear();
	EXPECT_FALSE(ResourceLoader::add_custom_resource_format_loader(path("not_a_script.tload")));
	EXPECT_TRUE(capture.contains("Condition \"!res->is_class(\"Script\")\" is true. Returning: false"));
	capture.clear();
	EXPECT_FALSE(ResourceSaver::add_custom_resource_format_saver(path("not_a_script.tload")));
	EXPECT_TRUE(capture.contains("Condition \"!res->is_class(\"Script\")\" is true. Returning: false"));
	EXPECT_EQ(ResourceLoader::get_loader_count(), 1);
	EXPECT_EQ(ResourceSaver::get_saver_count(), 0);
	// No global script classes: nothing to add.
	ResourceLoader::register_script_class_loaders();
	ResourceSaver::add_custom_savers();
	EXPECT_EQ(ResourceLoader::get_loader_count(), 1);
	EXPECT_EQ(ResourceSaver::get_saver_count(), 0);
}

// The three remaps chain in one order: the locale's variant first, then a
// uid text, then the ".remap" file beside what the first two gave.
TEST_F(ResourceIOTest, RemapsApplyTranslationThenUidThenRemapFile) {
	write_text("real.tload", "value 8\n");
	write_text("mid.tload", "value 1\n");
	write_text("mid.tload.remap", "[remap]\npath=\"" + path_text(path("real.tload")) + "\"\n");
	write_text("de.tload", "value 2\n");
	write_text("de.tload.remap", "[remap]\npath=\"" + path_text(path("real.tload")) + "\"\n");
	ResourceUID *uids = ResourceUID::get_singleton();
	ASSERT_NE(uids, nullptr);
	uids->add_id(4321, path("mid.tload"));

	static String locale;
	locale = "de";
	ResourceLoader::translation_locale_func = [] { return locale; };
	Dictionary remaps;
	Array entries;
	entries.push_back(path("de.tload") + ":de");
	remaps[path("base.tload")] = entries;
	ResourceLoader::set_translation_remaps(remaps);

	struct Case {
		String asked;
		String expected;
	};
	const Case cases[] = {
		{ ResourceUID::uid_text(4321), path("real.tload") }, // uid, then its ".remap"
		{ path("base.tload"), path("real.tload") }, // locale, then its ".remap"
		{ path("mid.tload"), path("real.tload") },
	};
	for (const Case &c : cases) {
		EXPECT_EQ(ResourceLoader::remap_path(c.asked), c.expected) << path_text(c.asked);
	}
	// A load through the chain is cached under the asked path.
	const Ref<LoaderTestResource> res = ResourceLoader::load(path("base.tload"));
	ASSERT_TRUE(res.is_valid());
	EXPECT_EQ(res->value, 8);
	EXPECT_EQ(res->get_path(), path("base.tload"));

	uids->remove_id(4321);
	ResourceLoader::clear_translation_remap_table();
	ResourceLoader::translation_locale_func = nullptr;
}
