// Start-up and shutdown of the per-type tables, in their fixed order.

#include "core/variant/variant.h"
#include "core/variant/variant_construct.h"

void Variant::register_types() {
	register_operators();
	register_builtin_methods();
	register_setget_tables();
	register_constructors();
	register_destructors();
	register_utility_functions();
}

void Variant::unregister_types() {
	unregister_operators();
	unregister_setget_tables();
	unregister_builtin_methods();
	unregister_destructors();
	unregister_utility_functions();
}

void Variant::register_constructors() {
	register_variant_constructors();
}
