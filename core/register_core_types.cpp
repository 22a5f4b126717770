#include "core/register_core_types.h"

#include "core/config/engine.h"
#include "core/config/project_settings.h"
#include "core/core_bind.h"
#include "core/core_bind_class_db.h"
#include "core/core_bind_geometry.h"
#include "core/core_bind_resource.h"
#include "core/io/register_resource_io_types.h"
#include "core/io/register_resource_types.h"
#include "core/input/input.h"
#include "core/input/input_map.h"
#include "core/input/register_input_types.h"
#include "core/io/register_file_types.h"
#include "core/io/register_image_types.h"
#include "core/io/resource_format_binary.h"
#include "core/object/register_script_types.h"
#include "core/object/class_db.h"
#include "core/object/worker_thread_pool.h"
#include "core/os/time.h"
#include "core/string/register_translation_types.h"
#include "core/string/translation_server.h"

namespace {

WorkerThreadPool *worker_thread_pool = nullptr;
CoreBind::Geometry2D *geometry_2d = nullptr;
CoreBind::Geometry3D *geometry_3d = nullptr;
CoreBind::ResourceLoader *resource_loader_bind = nullptr;
CoreBind::ResourceSaver *resource_saver_bind = nullptr;
CoreBind::OS *os_bind = nullptr;
CoreBind::Engine *engine_bind = nullptr;
CoreBind::Special::ClassDB *class_db_bind = nullptr;
CoreBind::Marshalls *marshalls = nullptr;
Time *time_singleton = nullptr;

// The default settings name every built-in input action; the table is the
// input map's, once it exists.
HashMap<String, Array> builtin_input_actions() {
	HashMap<String, Array> actions;
	InputMap *input_map = InputMap::get_singleton();
	if (!input_map) {
		return actions;
	}
	for (const KeyValue<String, List<Ref<InputEvent>>> &action : input_map->get_builtin_table()) {
		Array events;
		for (const Ref<InputEvent> &event : action.value) {
			events.push_back(event);
		}
		actions[action.key] = events;
	}
	return actions;
}

// Input stamps its action frames with the engine's counters.
uint64_t engine_physics_frames() {
	const Engine *engine = Engine::get_singleton();
	return engine ? engine->get_physics_frames() : 0;
}

uint64_t engine_process_frames() {
	const Engine *engine = Engine::get_singleton();
	return engine ? engine->get_process_frames() : 0;
}

bool engine_in_physics_frame() {
	const Engine *engine = Engine::get_singleton();
	return engine && engine->is_in_physics_frame();
}

} // namespace

void register_core_types() {
	register_file_types();
	register_resource_types();
	register_resource_io_types();
	register_resource_format_binary_types();
	register_script_types();
	register_image_types();
	register_input_types();
	register_translation_types();
	ProjectSettings::builtin_input_actions = &builtin_input_actions;
	Input::get_physics_frames_hook = &engine_physics_frames;
	Input::get_process_frames_hook = &engine_process_frames;
	Input::is_in_physics_frame_hook = &engine_in_physics_frame;
	ClassDB::register_class<ProjectSettings>();
	ClassDB::register_class<CoreBind::ResourceLoader>();
	ClassDB::register_class<CoreBind::ResourceSaver>();
	ClassDB::register_class<CoreBind::Geometry2D>();
	ClassDB::register_class<CoreBind::Geometry3D>();
	ClassDB::register_class<CoreBind::OS>();
	ClassDB::register_class<CoreBind::Engine>();
	ClassDB::register_class<CoreBind::Special::ClassDB>();
	ClassDB::register_class<CoreBind::Marshalls>();
	ClassDB::register_class<CoreBind::Thread>();
	ClassDB::register_class<CoreBind::Mutex>();
	ClassDB::register_class<CoreBind::Semaphore>();
	ClassDB::register_class<CoreBind::Logger>();

	// The pool exists from here on; its threads start once the settings
	// that size it are loaded.
	if (!WorkerThreadPool::get_singleton()) {
		worker_thread_pool = memnew(WorkerThreadPool);
	}
	if (!Time::get_singleton()) {
		time_singleton = memnew(Time);
	}
	geometry_2d = memnew(CoreBind::Geometry2D);
	geometry_3d = memnew(CoreBind::Geometry3D);
	resource_loader_bind = memnew(CoreBind::ResourceLoader);
	resource_saver_bind = memnew(CoreBind::ResourceSaver);
	os_bind = memnew(CoreBind::OS);
	engine_bind = memnew(CoreBind::Engine);
	class_db_bind = memnew(CoreBind::Special::ClassDB);
	marshalls = memnew(CoreBind::Marshalls);
}

void register_core_settings() {
	define_global_setting_with_hint(PropertyInfo(Variant::INT, "threading/worker_pool/max_threads", PROPERTY_HINT_RANGE, "-1,256,1,or_greater"), -1);
	define_global_setting_with_hint(PropertyInfo(Variant::FLOAT, "threading/worker_pool/low_priority_thread_ratio", PROPERTY_HINT_RANGE, "0,1,0.01"), 0.3);
}

void register_core_singletons() {
	Engine *engine = Engine::get_singleton();
	ERR_FAIL_NULL(engine);
	// The names scripts use, in the engine's registration order; names
	// whose objects are built elsewhere are added by their areas.
	struct Entry {
		const char *name;
		Object *object;
	};
	const Entry entries[] = {
		{ "Engine", engine_bind },
		{ "ProjectSettings", ProjectSettings::get_singleton() },
		{ "OS", os_bind },
		{ "Time", Time::get_singleton() },
		{ "ClassDB", class_db_bind },
		{ "Geometry2D", geometry_2d },
		{ "Geometry3D", geometry_3d },
		{ "ResourceLoader", resource_loader_bind },
		{ "ResourceSaver", resource_saver_bind },
		{ "Marshalls", marshalls },
		{ "WorkerThreadPool", WorkerThreadPool::get_singleton() },
		{ "TranslationServer", TranslationServer::get_singleton() },
	};
	for (const Entry &entry : entries) {
		if (entry.object) {
			engine->add_singleton(Engine::Singleton(entry.name, entry.object, entry.object->get_class_name()));
		}
	}
}

void unregister_core_types() {
	memdelete(marshalls);
	marshalls = nullptr;
	memdelete(class_db_bind);
	class_db_bind = nullptr;
	memdelete(engine_bind);
	engine_bind = nullptr;
	memdelete(os_bind);
	os_bind = nullptr;
	memdelete(resource_saver_bind);
	resource_saver_bind = nullptr;
	memdelete(resource_loader_bind);
	resource_loader_bind = nullptr;
	memdelete(geometry_3d);
	geometry_3d = nullptr;
	memdelete(geometry_2d);
	geometry_2d = nullptr;
	if (time_singleton) {
		memdelete(time_singleton);
		time_singleton = nullptr;
	}
	if (worker_thread_pool) {
		memdelete(worker_thread_pool);
		worker_thread_pool = nullptr;
	}
	ProjectSettings::builtin_input_actions = nullptr;
	Input::get_physics_frames_hook = nullptr;
	Input::get_process_frames_hook = nullptr;
	Input::is_in_physics_frame_hook = nullptr;
	unregister_translation_types();
	unregister_input_types();
	unregister_image_types();
	unregister_resource_format_binary_types();
	unregister_resource_io_types();
	unregister_resource_types();
	unregister_file_types();
}
