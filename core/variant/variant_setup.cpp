// Start-up and shutdown of the per-type tables, in their fixed order.

#include "core/variant/variant.h"
#include "core/variant/variant_construct.h"

void Variant::register_types() {
	_register_variant_operators();
	// The built-in method tables and the member setters and getters come
	// with their own units; their steps go here, in this order.
	_register_variant_constructors();
	_register_variant_destructors();
	// The global utility functions are the last step.
}

void Variant::unregister_types() {
	_unregister_variant_operators();
	_unregister_variant_destructors();
}

void Variant::_register_variant_constructors() {
	register_variant_constructors();
}
