#include "io_test_env.h"

#include "core/io/encoded_object_as_id.h"
#include "core/io/json.h"
#include "core/object/class_db.h"
#include "core/os/thread.h"
#include "core/string/string_name.h"
#include "core/variant/variant.h"
#include "test_support/object_setup.h"

void io_test_setup() {
	static bool done = false;
	if (done) {
		return;
	}
	done = true;
	if (!StringName::is_configured()) {
		StringName::setup();
	}
	Variant::register_types();
	Thread::make_main_thread();
	register_core_object_classes();
	ClassDB::register_class<EncodedObjectAsID>();
	ClassDB::register_class<JSON>();
	ClassDB::register_class<IOTestThing>();
	ClassDB::register_class<IOTestPlain>();
}
