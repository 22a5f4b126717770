#include "variant_test_env.h"

#include "test_support/object_setup.h"

#include <gtest/gtest.h>

int TestRefCounted::destroyed = 0;

Variant TestObject::call_by_name(const StringName &p_method, const Variant **p_args, int p_argcount, Callable::CallError &r_error) {
	if (handler) {
		return handler(p_method, p_args, p_argcount, r_error);
	}
	return Object::call_by_name(p_method, p_args, p_argcount, r_error);
}

bool TestObject::has_method_by_name(const StringName &) const {
	return bool(handler);
}

int TestObject::get_method_argument_count_by_name(const StringName &, bool *r_is_valid) const {
	*r_is_valid = bool(handler);
	return method_argument_count;
}

bool TestObject::get_by_name(const StringName &p_name, Variant &r_ret) const {
	if (property_name != StringName() && p_name == property_name) {
		r_ret = property_value;
		return true;
	}
	return false;
}

void variant_test_setup() {
	static bool done = false;
	if (done) {
		return;
	}
	done = true;
	setup_names_and_variant_tables();
	register_core_object_classes();
}

namespace {

class VariantEnvironment : public testing::Environment {
public:
	void SetUp() override { variant_test_setup(); }
};

testing::Environment *const variant_environment = testing::AddGlobalTestEnvironment(new VariantEnvironment);

} // namespace
