// The loader front end and the format loader interface over real files.

#include "resource_io_env.h"

#include "core/io/dir_access.h"
#include "core/io/file_access.h"
#include "core/io/resource_loader_uid.h"
#include "core/io/resource_uid.h"
#include "test_support/error_capture.h"

namespace {
// A loader that says yes to a fixed set of extensions and loads nothing.
class NamedExtensionLoader : public ResourceFormatLoader {
	VXCLASS(NamedExtensionLoader, ResourceFormatLoader);

public:
	PackedStringArray extensions;
	String handled_type;
	void get_recognized_extensions(List<String> *p_extensions) const override {
		for (const String &e : extensions) {
			p_extensions->push_back(e);
		}
	}
	bool handles_type(const String &p_type) const override { return p_type == handled_type; }

protected:
	static void _bind_methods() {}
};

class NamedExtensionSaver : public ResourceFormatSaver {
	VXCLASS(NamedExtensionSaver, ResourceFormatSaver);

public:
	PackedStringArray extensions;
	void get_recognized_extensions(const Ref<Resource> &, List<String> *p_extensions) const override {
		for (const String &e : extensions) {
			p_extensions->push_back(e);
		}
	}

protected:
	static void _bind_methods() {}
};

// A loader without any override of its own: the base class answers.
class BareLoader : public ResourceFormatLoader {
	VXCLASS(BareLoader, ResourceFormatLoader);

protected:
	static void _bind_methods() {}
};
} // namespace

TEST_F(ResourceIOTest, LoaderTableKeepsOrderAndRefusesNullAndOverflow) {
	// SetUp left the test loader at index 0.
	Ref<BareLoader> a, b, c;
	a.instantiate();
	b.instantiate();
	c.instantiate();
	ResourceLoader::add_resource_format_loader(a);
	ResourceLoader::add_resource_format_loader(b);
	ResourceLoader::add_resource_format_loader(c, true);
	ASSERT_EQ(ResourceLoader::get_loader_count(), 4);
	EXPECT_EQ(ResourceLoader::get_loader(0), c);
	EXPECT_EQ(ResourceLoader::get_loader(1), loader);
	EXPECT_EQ(ResourceLoader::get_loader(2), a);
	EXPECT_EQ(ResourceLoader::get_loader(3), b);

	// Removing one from the middle closes the gap in order.
	ResourceLoader::remove_resource_format_loader(loader);
	ASSERT_EQ(ResourceLoader::get_loader_count(), 3);
	EXPECT_EQ(ResourceLoader::get_loader(0), c);
	EXPECT_EQ(ResourceLoader::get_loader(1), a);
	EXPECT_EQ(ResourceLoader::get_loader(2), b);

	ErrorCapture capture;
	ResourceLoader::remove_resource_format_loader(loader);
	EXPECT_TRUE(capture.contains("Condition \"i >= loader_count\" is true."));
	ResourceLoader::add_resource_format_loader(Ref<ResourceFormatLoader>());
	EXPECT_TRUE(capture.contains("Condition \"p_format_loader.is_null()\" is true."));
	EXPECT_EQ(ResourceLoader::get_loader_count(), 3);

	while (ResourceLoader::get_loader_count() < ResourceLoader::MAX_LOADERS) {
		ResourceLoader::add_resource_format_loader(a);
	}
	capture.clear();
	ResourceLoader::add_resource_format_loader(b, true);
	EXPECT_TRUE(capture.contains("Condition \"loader_count >= MAX_LOADERS\" is true."));
	EXPECT_EQ(ResourceLoader::get_loader_count(), ResourceLoader::MAX_LOADERS);
	EXPECT_EQ(ResourceLoader::get_loader(0), c);
}

TEST_F(ResourceIOTest, DefaultPathRecognitionOfLoadersAndSavers) {
	Ref<NamedExtensionLoader> l;
	l.instantiate();
	Ref<NamedExtensionSaver> s;
	s.instantiate();
	Ref<LoaderTestResource> res;
	res.instantiate();

	struct Case {
		const char *extension;
		const char *path;
		const char *hint;
		bool loader;
		bool saver;
	};
	const Case cases[] = {
		{ "png", "a/b/Icon.PNG", "", true, true },
		{ "png", "a/b/iconpng", "", false, false },
		{ ".tres", "x.tres", "", true, false }, // The saver compares "tres" with ".tres".
		{ "tar.gz", "pack.tar.gz", "", true, false }, // The saver sees only "gz".
		{ "png", "a.png", "Texture", false, true }, // A hint the loader does not handle.
		{ "png", "a.png", "Image", true, true },
	};
	for (const Case &c : cases) {
		l->extensions = PackedStringArray{ String(c.extension) };
		l->handled_type = "Image";
		s->extensions = l->extensions;
		EXPECT_EQ(l->recognize_path(c.path, c.hint), c.loader) << c.extension << " " << c.path;
		EXPECT_EQ(s->recognize_path(res, c.path), c.saver) << c.extension << " " << c.path;
	}
}

TEST_F(ResourceIOTest, BaseClassDefaults) {
	Ref<BareLoader> l;
	l.instantiate();
	Ref<ResourceFormatSaver> s;
	s.instantiate();
	EXPECT_EQ(l->rename_dependencies(path("a.tload"), HashMap<String, String>()), OK);
	EXPECT_EQ(s->save(Ref<Resource>(), path("a.tload"), 0), ERR_METHOD_NOT_FOUND);
	EXPECT_EQ(s->set_uid(path("a.tload"), 5), ERR_FILE_UNRECOGNIZED);
	EXPECT_FALSE(l->keeps_uid_in_file());
	EXPECT_EQ(l->get_resource_type(path("a.tload")), "");
	write_text("present.bin", "x");
	EXPECT_TRUE(l->exists(path("present.bin")));
	EXPECT_FALSE(l->exists(path("absent.bin")));
}

TEST_F(ResourceIOTest, MissingLoadOverrideIsReportedOncePerProcess) {
	ResourceFormatLoader::rearm_missing_load_report();
	Ref<BareLoader> first, second;
	first.instantiate();
	second.instantiate();
	ErrorCapture capture;
	Error err = ERR_BUG;
	EXPECT_TRUE(first->load(path("a.x"), "", &err).is_null());
	EXPECT_EQ(err, ERR_BUG); // Left untouched.
	EXPECT_TRUE(second->load(path("b.x")).is_null());
	ASSERT_EQ(capture.count(), 1u);
	EXPECT_TRUE(capture.contains("Required virtual method BareLoader::_load must be overridden before calling."));
}

TEST_F(ResourceIOTest, UidSideFileIsReadByTheDefaultUidQuery) {
	Ref<BareLoader> l;
	l.instantiate();
	EXPECT_EQ(l->get_resource_uid(path("a.tload")), -1);
	write_text("a.tload.uid", "uid://ba\n");
	EXPECT_EQ(l->get_resource_uid(path("a.tload")), 34);
	write_text("b.tload.uid", "uid://ba \n"); // Nothing is trimmed but the line end.
	EXPECT_EQ(l->get_resource_uid(path("b.tload")), -1);
	write_text("c.tload.uid", "res://not_a_uid\n");
	EXPECT_EQ(l->get_resource_uid(path("c.tload")), -1);
}

TEST(ResourceLoaderUidText, TextFormsFollowBase34) {
	EXPECT_EQ(resource_loader_uid_to_text(0), "uid://a");
	EXPECT_EQ(resource_loader_uid_to_text(34), "uid://ba");
	EXPECT_EQ(resource_loader_uid_to_text(-1), "uid://<invalid>");
	for (int64_t uid : { int64_t(0), int64_t(33), int64_t(34), int64_t(123456789), INT64_MAX }) {
		EXPECT_EQ(resource_loader_text_to_uid(resource_loader_uid_to_text(uid)), uid);
	}
	EXPECT_EQ(resource_loader_text_to_uid("uid://A"), -1);
	EXPECT_EQ(resource_loader_text_to_uid("uid://<invalid>"), -1);
}

TEST_F(ResourceIOTest, PathLocalisation) {
	EXPECT_EQ(ResourceLoader::_localize_load_path("a/b.tload"), "res://a/b.tload");
	EXPECT_EQ(ResourceLoader::_localize_load_path("res://a/../b.tload"), String("res://a/../b.tload").simplify_path());
	EXPECT_EQ(ResourceLoader::_localize_load_path("/tmp/x/./y.tload"), "/tmp/x/y.tload");
	EXPECT_EQ(ResourceLoader::_localize_load_path("user://s.tload"), "user://s.tload");
}

TEST_F(ResourceIOTest, LoadRegistersTheResourceUnderItsPath) {
	write_text("a.tload", "value 5\n");
	Error err = FAILED;
	Ref<LoaderTestResource> res = ResourceLoader::load(path("a.tload"), "", ResourceLoaderConstants::CACHE_MODE_REUSE, &err);
	ASSERT_TRUE(res.is_valid());
	EXPECT_EQ(err, OK);
	EXPECT_EQ(res->value, 5);
	EXPECT_EQ(res->get_path(), path("a.tload"));
	EXPECT_EQ(ResourceCache::get_ref(path("a.tload")), res);
	EXPECT_TRUE(ResourceLoader::exists(path("a.tload")));
	EXPECT_EQ(ResourceLoader::get_resource_type(path("a.tload")), "LoaderTestResource");
}

TEST_F(ResourceIOTest, CacheModesReuseReplaceAndIgnore) {
	write_text("a.tload", "value 1\n");
	Ref<LoaderTestResource> first = ResourceLoader::load(path("a.tload"));
	ASSERT_TRUE(first.is_valid());
	ASSERT_EQ(TestFormatLoader::reads, 1);

	write_text("a.tload", "value 2\n");
	// Reuse: the cached object, no read.
	EXPECT_EQ(Ref<LoaderTestResource>(ResourceLoader::load(path("a.tload"))), first);
	EXPECT_EQ(TestFormatLoader::reads, 1);
	EXPECT_EQ(first->value, 1);

	// Ignore: a new object, not cached; the cached one untouched.
	Ref<LoaderTestResource> ignored = ResourceLoader::load(path("a.tload"), "", ResourceLoaderConstants::CACHE_MODE_IGNORE);
	ASSERT_TRUE(ignored.is_valid());
	EXPECT_NE(ignored, first);
	EXPECT_EQ(ignored->value, 2);
	EXPECT_EQ(ignored->get_path(), path("a.tload")); // The path cache only.
	EXPECT_EQ(ResourceCache::get_ref(path("a.tload")), first);
	EXPECT_EQ(first->value, 1);

	// Replace: read again, the cached object takes the new contents.
	Ref<LoaderTestResource> replaced = ResourceLoader::load(path("a.tload"), "", ResourceLoaderConstants::CACHE_MODE_REPLACE);
	EXPECT_EQ(replaced, first);
	EXPECT_EQ(first->value, 2);
	EXPECT_EQ(TestFormatLoader::reads, 3);
}

TEST_F(ResourceIOTest, UnrecognisedPathNamesTheHintOrUnknown) {
	for (const char *hint : { "", "Texture" }) {
		ErrorCapture capture;
		Error err = OK;
		EXPECT_TRUE(ResourceLoader::load(path("a.none"), hint, ResourceLoaderConstants::CACHE_MODE_REUSE, &err).is_null());
		EXPECT_EQ(err, ERR_FILE_UNRECOGNIZED);
		const std::string expected = std::string("No loader found for resource: ") + path("a.none").utf8().get_data() + " (expected type: " + (*hint ? hint : "unknown") + ")";
		EXPECT_TRUE(capture.contains(expected)) << expected;
	}
}

TEST_F(ResourceIOTest, RecognisingLoaderThatGivesNothingLetsTheNextTry) {
	Ref<TestFormatLoader> empty;
	empty.instantiate();
	empty->give_nothing = true;
	ResourceLoader::add_resource_format_loader(empty, true);
	write_text("a.tload", "value 3\n");
	ErrorCapture capture;
	Ref<LoaderTestResource> res = ResourceLoader::load(path("a.tload"));
	ASSERT_TRUE(res.is_valid());
	EXPECT_EQ(res->value, 3);
	EXPECT_TRUE(capture.empty());
}

TEST_F(ResourceIOTest, FailedLoadOfARecognisedPathKeepsTheLoadersError) {
	ErrorCapture capture;
	Error err = OK;
	EXPECT_TRUE(ResourceLoader::load(path("missing.tload"), "", ResourceLoaderConstants::CACHE_MODE_REUSE, &err).is_null());
	EXPECT_EQ(err, ERR_FILE_NOT_FOUND);
	EXPECT_TRUE(capture.contains("Failed loading resource: " + std::string(path("missing.tload").utf8().get_data()) + "."));
}

TEST_F(ResourceIOTest, DependenciesShareOneObjectAndASelfDependencyGetsBusy) {
	write_text("leaf.tload", "value 9\n");
	write_text("a.tload", "value 1\ndep " + std::string(path("leaf.tload").utf8().get_data()) + "\n");
	write_text("b.tload", "value 2\ndep " + std::string(path("leaf.tload").utf8().get_data()) + "\n");
	Ref<LoaderTestResource> a = ResourceLoader::load(path("a.tload"));
	Ref<LoaderTestResource> b = ResourceLoader::load(path("b.tload"));
	ASSERT_TRUE(a.is_valid() && b.is_valid());
	ASSERT_TRUE(a->sub.is_valid());
	EXPECT_EQ(a->sub, b->sub);
	EXPECT_EQ(TestFormatLoader::reads, 3);

	// A file that needs itself: the inner request joins the running task and
	// is told so instead of waiting for itself.
	write_text("self.tload", "value 4\ndep " + std::string(path("self.tload").utf8().get_data()) + "\n");
	std::vector<Error> errors;
	TestFormatLoader::on_dependency = [&](const String &, Error p_err) { errors.push_back(p_err); };
	Ref<LoaderTestResource> self = ResourceLoader::load(path("self.tload"));
	ASSERT_TRUE(self.is_valid());
	EXPECT_EQ(self->value, 4);
	EXPECT_TRUE(self->sub.is_null());
	ASSERT_EQ(errors.size(), 1u);
	EXPECT_EQ(errors[0], ERR_BUSY);
}

TEST_F(ResourceIOTest, ReferenceOverridesAreSeenOneLevelOut) {
	ErrorCapture capture;
	EXPECT_TRUE(ResourceLoader::ensure_resource_ref_override_for_outer_load(path("o.tload"), "LoaderTestResource").is_null());
	EXPECT_TRUE(capture.contains("Condition \"load_nesting == 0\" is true."));

	Ref<Resource> first, second, seen_outside;
	TestFormatLoader::gate = [&](const String &) {
		first = ResourceLoader::ensure_resource_ref_override_for_outer_load(path("o.tload"), "LoaderTestResource");
		second = ResourceLoader::ensure_resource_ref_override_for_outer_load(path("o.tload"), "LoaderTestResource");
		seen_outside = ResourceLoader::get_ref_override(path("o.tload"));
	};
	write_text("g.tload", "gate\n");
	ASSERT_TRUE(ResourceLoader::load(path("g.tload")).is_valid());
	ASSERT_TRUE(first.is_valid());
	EXPECT_EQ(first, second);
	EXPECT_TRUE(seen_outside.is_null()); // It belongs to the level outside this one.
}

TEST_F(ResourceIOTest, QueriesAskTheRecognisingLoaders) {
	write_text("a.tload", "value 1\n");
	List<String> extensions;
	ResourceLoader::get_recognized_extensions_for_type("LoaderTestResource", &extensions);
	ASSERT_EQ(extensions.size(), 1);
	EXPECT_EQ(extensions.front()->get(), "tload");
	extensions.clear();
	ResourceLoader::get_recognized_extensions_for_type("Texture", &extensions);
	EXPECT_TRUE(extensions.is_empty());
	EXPECT_EQ(ResourceLoader::get_resource_type(path("a.unknown")), "");
	EXPECT_FALSE(ResourceLoader::is_imported(path("a.tload")));
	EXPECT_TRUE(ResourceLoader::is_import_current(path("a.tload")));
	EXPECT_FALSE(ResourceLoader::is_import_current(path("a.unknown")));
	EXPECT_EQ(ResourceLoader::rename_dependencies(path("a.unknown"), HashMap<String, String>()), OK);
	HashSet<StringName> classes;
	ResourceLoader::get_classes_used(path("a.tload"), &classes);
	EXPECT_TRUE(classes.has("LoaderTestResource"));
}

// Each way a synchronous load fails, with its error code and the check and
// message texts it is reported under.
TEST_F(ResourceIOTest, FailedLoadsReportTheirChecksAndMessages) {
	ResourceUID *uids = ResourceUID::get_singleton();
	ASSERT_NE(uids, nullptr);
	uids->add_id(5555, ""); // a uid that names no path
	struct Case {
		const char *name;
		String path;
		Error error;
		std::string check;
		std::string message;
	};
	const std::string missing = path("missing.tload").utf8().get_data();
	const std::string unknown = path("a.none").utf8().get_data();
	const Case cases[] = {
		{ "recognised, not loaded", path("missing.tload"), ERR_FILE_NOT_FOUND, "Condition \"found\" is true. Returning: Ref<Resource>()", "Failed loading resource: " + missing + "." },
		{ "no loader", path("a.none"), ERR_FILE_UNRECOGNIZED, "Method/function failed. Returning: Ref<Resource>()", "No loader found for resource: " + unknown + " (expected type: unknown)" },
		{ "empty local path", ResourceUID::uid_text(5555), FAILED, "Condition \"local_path.is_empty()\" is true. Returning: Ref<ResourceLoader::LoadToken>()", "" },
	};
	for (const Case &c : cases) {
		ErrorCapture capture;
		Error err = OK;
		EXPECT_TRUE(ResourceLoader::load(c.path, "", ResourceLoaderConstants::CACHE_MODE_REUSE, &err).is_null()) << c.name;
		EXPECT_EQ(err, c.error) << c.name;
		EXPECT_TRUE(capture.contains(c.check)) << c.name << ": " << c.check;
		if (!c.message.empty()) {
			EXPECT_TRUE(capture.contains(c.message)) << c.name << ": " << c.message;
		}
	}
	uids->remove_id(5555);
}

// A replacing load whose file can no longer be read still hands back the
// resource cached under the path, with the failed load's error.
TEST_F(ResourceIOTest, FailedReplaceFallsBackToTheCachedResource) {
	write_text("a.tload", "value 1\n");
	const Ref<LoaderTestResource> first = ResourceLoader::load(path("a.tload"));
	ASSERT_TRUE(first.is_valid());
	ASSERT_EQ(DirAccess::remove_absolute(path("a.tload")), OK);
	for (ResourceLoaderConstants::CacheMode mode : { ResourceLoaderConstants::CACHE_MODE_REPLACE, ResourceLoaderConstants::CACHE_MODE_REPLACE_DEEP }) {
		ErrorCapture capture;
		Error err = OK;
		EXPECT_EQ(Ref<LoaderTestResource>(ResourceLoader::load(path("a.tload"), "", mode, &err)), first);
		EXPECT_EQ(err, ERR_FILE_NOT_FOUND);
		EXPECT_EQ(first->value, 1);
	}
	// An ignoring load doesn't look at the cache.
	ErrorCapture capture;
	Error err = OK;
	EXPECT_TRUE(ResourceLoader::load(path("a.tload"), "", ResourceLoaderConstants::CACHE_MODE_IGNORE, &err).is_null());
	EXPECT_EQ(err, ERR_FILE_NOT_FOUND);
}
