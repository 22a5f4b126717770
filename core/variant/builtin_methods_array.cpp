// Method table of Array. The packed array tables follow it in the same
// start-up step.

#include "core/io/resource.h"
#include "core/variant/variant_call_bind.h"

void register_packed_array_method_tables();

// Element access with a bounds check of its own: a negative index is not
// counted from the end here.
static Variant func_Array_get(const Array &p_self, int64_t p_index) {
	const Array *p_instance = &p_self;
	ERR_FAIL_INDEX_V(p_index, p_instance->size(), Variant());
	return p_instance->get(int(p_index));
}

static void func_Array_set(Array &p_self, int64_t p_index, const Variant &p_value) {
	Array *p_instance = &p_self;
	ERR_FAIL_INDEX(p_index, p_instance->size());
	p_instance->set(int(p_index), p_value);
}

// The mode selects which resources inside are copied too.
static Array array_duplicate_deep(const Array &p_self, int64_t p_deep_subresources_mode) {
	ERR_FAIL_INDEX_V(p_deep_subresources_mode, int64_t(Resource::RESOURCE_DEEP_DUPLICATE_MAX), Array());
	return p_self.recursive_duplicate(true, int(p_deep_subresources_mode), 0);
}

static void register_array_methods() {
	bind_builtin<&Array::size>("size");
	bind_builtin<&Array::is_empty>("is_empty");
	bind_builtin<&Array::clear>("clear");
	bind_builtin<&Array::hash>("hash");
	bind_builtin<&Array::assign>("assign");
	bind_builtin<&func_Array_get>("get");
	bind_builtin<&func_Array_set, Variant::ARRAY, BIND_KEEP_RESULT>("set");
	bind_builtin<&Array::push_back>("push_back");
	bind_builtin<&Array::push_front>("push_front");
	bind_builtin<&Array::push_back>("append");
	bind_builtin<&Array::append_array>("append_array");
	bind_builtin<&Array::resize>("resize");
	bind_builtin<&Array::insert>("insert");
	bind_builtin<&Array::remove_at>("remove_at");
	bind_builtin<&Array::fill>("fill");
	bind_builtin<&Array::erase>("erase");
	bind_builtin<&Array::front>("front");
	bind_builtin<&Array::back>("back");
	bind_builtin<&Array::pick_random>("pick_random");
	bind_builtin<&Array::find>("find", { 0 });
	bind_builtin<&Array::find_custom>("find_custom", { 0 });
	bind_builtin<&Array::rfind>("rfind", { -1 });
	bind_builtin<&Array::rfind_custom>("rfind_custom", { -1 });
	bind_builtin<&Array::count>("count");
	bind_builtin<&Array::has>("has");
	bind_builtin<&Array::pop_back>("pop_back");
	bind_builtin<&Array::pop_front>("pop_front");
	bind_builtin<&Array::pop_at>("pop_at");
	bind_builtin<&Array::sort>("sort");
	bind_builtin<&Array::sort_custom>("sort_custom");
	bind_builtin<&Array::shuffle>("shuffle");
	bind_builtin<&Array::bsearch>("bsearch", { true });
	bind_builtin<&Array::bsearch_custom>("bsearch_custom", { true });
	bind_builtin<&Array::reverse>("reverse");
	bind_builtin<&Array::duplicate>("duplicate", { false });
	bind_builtin<&array_duplicate_deep>("duplicate_deep", { 1 });
	bind_builtin<&Array::slice>("slice", { INT32_MAX, 1, false });
	bind_builtin<&Array::filter>("filter");
	bind_builtin<&Array::map>("map");
	bind_builtin<&Array::reduce>("reduce", { Variant() });
	bind_builtin<&Array::any>("any");
	bind_builtin<&Array::all>("all");
	bind_builtin<&Array::max>("max");
	bind_builtin<&Array::min>("min");
	bind_builtin<&Array::is_typed>("is_typed");
	bind_builtin<&Array::is_same_typed>("is_same_typed");
	bind_builtin<&Array::get_typed_builtin>("get_typed_builtin");
	bind_builtin<&Array::get_typed_class_name>("get_typed_class_name");
	bind_builtin<&Array::get_typed_script>("get_typed_script");
	bind_builtin<&Array::make_read_only>("make_read_only");
	bind_builtin<&Array::is_read_only>("is_read_only");
}

void register_array_method_tables() {
	register_array_methods();
	register_packed_array_method_tables();
}
