#include "core/variant/variant_call_bind.h"
void register_math_method_tables() {}
void register_transform_method_tables() {}
void register_packed_array_method_tables() {}
void register_builtin_constants() {}
void unregister_builtin_constants() {}
void Variant::get_constants_for_type(Variant::Type, List<StringName> *) {}
