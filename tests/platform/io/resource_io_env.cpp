#include "resource_io_env.h"

#include "core/io/file_access.h"
#include "core/io/register_resource_io_types.h"
#include "core/io/register_resource_types.h"
#include "core/object/class_db.h"
#include "core/object/worker_thread_pool.h"
#include "core/os/thread.h"

#include <thread>

void LoaderTestResource::_bind_methods() {
	ClassDB::bind_method("set_value", &LoaderTestResource::set_value);
	ClassDB::bind_method("get_value", &LoaderTestResource::get_value);
	ClassDB::bind_method("set_sub", &LoaderTestResource::set_sub);
	ClassDB::bind_method("get_sub", &LoaderTestResource::get_sub);
	ClassDB::bind_method("set_list", &LoaderTestResource::set_list);
	ClassDB::bind_method("get_list", &LoaderTestResource::get_list);
	ADD_PROPERTY(PropertyInfo(Variant::INT, "value"), "set_value", "get_value");
	ADD_PROPERTY(PropertyInfo(Variant::OBJECT, "sub", PROPERTY_HINT_NONE, "", PROPERTY_USAGE_DEFAULT, "Resource"), "set_sub", "get_sub");
	ADD_PROPERTY(PropertyInfo(Variant::ARRAY, "list"), "set_list", "get_list");
}

Ref<Resource> TestFormatLoader::load(const String &p_path, const String &p_original_path, Error *r_error, bool p_use_sub_threads, float *r_progress, CacheMode p_cache_mode) {
	if (give_nothing) {
		return Ref<Resource>();
	}
	Error err = OK;
	Ref<FileAccess> file = FileAccess::open(p_path, FileAccess::READ, &err);
	if (file.is_null()) {
		if (r_error) {
			*r_error = err;
		}
		return Ref<Resource>();
	}
	reads++;
	const String text = file->get_as_utf8_string();
	file.unref();

	Ref<LoaderTestResource> res;
	res.instantiate();
	const ResourceLoader::CacheMode dependency_mode = (p_cache_mode == ResourceLoaderConstants::CACHE_MODE_IGNORE_DEEP || p_cache_mode == ResourceLoaderConstants::CACHE_MODE_REPLACE_DEEP) ? p_cache_mode : ResourceLoaderConstants::CACHE_MODE_REUSE;
	for (const String &line : text.split("\n", false)) {
		if (line.begins_with("value ")) {
			res->value = line.substr(6).to_int();
		} else if (line == "gate") {
			if (gate) {
				gate(p_path);
			}
		} else if (line.begins_with("dep ")) {
			const String dependency = line.substr(4);
			Ref<ResourceLoader::LoadToken> token = ResourceLoader::_load_start(dependency, "", p_use_sub_threads ? ResourceLoader::LOAD_ON_POOL_SUBTASKS : ResourceLoader::LOAD_ON_CALLER_THREAD, dependency_mode);
			Error dep_err = FAILED;
			Ref<Resource> dep;
			if (token.is_valid()) {
				dep = ResourceLoader::_load_complete_locking(*token.ptr(), &dep_err);
			}
			if (on_dependency) {
				on_dependency(dependency, dep_err);
			}
			if (res->sub.is_null()) {
				res->sub = dep;
			}
			res->list.push_back(dep);
		}
	}
	if (r_error) {
		*r_error = OK;
	}
	if (r_progress) {
		*r_progress = 1.0f;
	}
	return res;
}

Error TestFormatSaver::save(const Ref<Resource> &p_resource, const String &p_path, uint32_t p_flags) {
	saves++;
	last_path = p_path;
	path_during_save = p_resource->get_path();
	if (result != OK) {
		return result;
	}
	Ref<LoaderTestResource> res = p_resource;
	Ref<FileAccess> file = FileAccess::open(p_path, FileAccess::WRITE);
	if (file.is_null()) {
		return ERR_FILE_CANT_WRITE;
	}
	file->store_string("value " + itos(res->value) + "\n");
	return OK;
}

void resource_io_test_setup() {
	static bool done = false;
	if (done) {
		return;
	}
	done = true;
	file_test_setup();
	// Classes bind on the main thread: a helper is main for the moment (this
	// program's own main thread belongs to its thread tests).
	std::thread helper([] {
		Thread::make_main_thread();
		register_resource_types();
		register_resource_io_types();
		ClassDB::register_class<LoaderTestResource>();
		ClassDB::register_class<TestFormatLoader>();
		ClassDB::register_class<TestFormatSaver>();
		Ref<LoaderTestResource> r;
		r.instantiate();
		Ref<TestFormatLoader> l;
		l.instantiate();
		Ref<TestFormatSaver> s;
		s.instantiate();
		Ref<ResourceLoader::LoadToken> t;
		t.instantiate();
		Thread::release_main_thread();
	});
	helper.join();
	if (!WorkerThreadPool::get_singleton()) {
		WorkerThreadPool *pool = memnew(WorkerThreadPool);
		// Loads are normal-priority tasks; let three of them run at once.
		pool->init(4, 1.0f);
	}
}

void ResourceIOTest::SetUp() {
	FileTest::SetUp();
	resource_io_test_setup();
	// Only the test's own formats: the built-in ones are added back by the
	// tests that use them.
	while (ResourceLoader::get_loader_count() > 0) {
		ResourceLoader::remove_resource_format_loader(ResourceLoader::get_loader(0));
	}
	while (ResourceSaver::get_saver_count() > 0) {
		ResourceSaver::remove_resource_format_saver(ResourceSaver::get_saver(0));
	}
	loader.instantiate();
	ResourceLoader::add_resource_format_loader(loader);
	TestFormatLoader::reads = 0;
	TestFormatLoader::gate = nullptr;
	TestFormatLoader::on_dependency = nullptr;
}

void ResourceIOTest::TearDown() {
	ResourceLoader::clear_load_tasks();
	while (ResourceLoader::get_loader_count() > 0) {
		ResourceLoader::remove_resource_format_loader(ResourceLoader::get_loader(0));
	}
	while (ResourceSaver::get_saver_count() > 0) {
		ResourceSaver::remove_resource_format_saver(ResourceSaver::get_saver(0));
	}
	loader.unref();
	TestFormatLoader::gate = nullptr;
	TestFormatLoader::on_dependency = nullptr;
	FileTest::TearDown();
}
