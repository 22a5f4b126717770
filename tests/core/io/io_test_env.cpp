#include "io_test_env.h"

#include "core/string/string_name.h"
#include "core/variant/variant.h"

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
}
