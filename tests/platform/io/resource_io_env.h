#pragma once

// Set-up of the loader and saver tests: the file test environment, the
// resource classes, a worker pool, and a small text format ("tload") read
// and written by in-test plug-ins over real files.
//
// A "tload" file holds one directive per line:
//   value N      the resource's value
//   dep PATH     a dependency, loaded through the front end; the first one
//                becomes "sub", every one is appended to "list"
//   gate         calls the test's gate function with the file's path (the
//                handshake of the thread tests)

#include "file_test_env.h"

#include "core/io/resource_loader.h"
#include "core/io/resource_saver.h"

#include <atomic>
#include <functional>

class LoaderTestResource : public Resource {
	VXCLASS(LoaderTestResource, Resource);

public:
	int64_t value = 0;
	Ref<Resource> sub;
	Array list;
	int reloads = 0;

	void reload_from_path() override {
		reloads++;
		Resource::reload_from_path();
	}
	void set_value(int64_t p_value) { value = p_value; }
	int64_t get_value() const { return value; }
	void set_sub(const Ref<Resource> &p_sub) { sub = p_sub; }
	Ref<Resource> get_sub() const { return sub; }
	void set_list(const Array &p_list) { list = p_list; }
	Array get_list() const { return list; }

protected:
	static void _bind_methods();
};

class TestFormatLoader : public ResourceFormatLoader {
	VXCLASS(TestFormatLoader, ResourceFormatLoader);

public:
	// Files read so far, over all instances.
	static inline std::atomic<int> reads{ 0 };
	// Called for a "gate" line, on the loading thread.
	static inline std::function<void(const String &)> gate;
	// Errors the dependencies' collection gave, in order of the lines.
	static inline std::function<void(const String &, Error)> on_dependency;

	PackedStringArray extensions{ "tload" };
	bool give_nothing = false;

	Ref<Resource> load(const String &p_path, const String &p_original_path, Error *r_error, bool p_use_sub_threads, float *r_progress, CacheMode p_cache_mode) override;
	void get_recognized_extensions(List<String> *p_extensions) const override {
		for (const String &e : extensions) {
			p_extensions->push_back(e);
		}
	}
	bool handles_type(const String &p_type) const override { return p_type == "LoaderTestResource" || p_type == "Resource"; }
	String get_resource_type(const String &p_path) const override { return p_path.get_extension() == "tload" ? "LoaderTestResource" : ""; }
};

class TestFormatSaver : public ResourceFormatSaver {
	VXCLASS(TestFormatSaver, ResourceFormatSaver);

public:
	Error result = OK;
	int saves = 0;
	String last_path;
	String path_during_save;

	Error save(const Ref<Resource> &p_resource, const String &p_path, uint32_t p_flags) override;
	bool recognize(const Ref<Resource> &p_resource) const override { return Object_cast<LoaderTestResource>(p_resource.ptr()) != nullptr; }
	void get_recognized_extensions(const Ref<Resource> &p_resource, List<String> *p_extensions) const override {
		if (recognize(p_resource)) {
			p_extensions->push_back("tload");
		}
	}
};

void resource_io_test_setup();

// Each test starts with an empty loader and saver table and no cached
// resources, and ends with all load tasks cleared.
class ResourceIOTest : public FileTest {
protected:
	Ref<TestFormatLoader> loader;

	void SetUp() override;
	void TearDown() override;

	void write_text(const String &p_name, const std::string &p_text) const { write_bytes(p_name, p_text); }
};
