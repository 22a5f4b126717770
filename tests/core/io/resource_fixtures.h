#pragma once

// Resources for the resource tests: one with a sub-resource, containers and
// a packed array (all stored), a sub-resource property that is never
// duplicated, and a counter of "changed" notifications.

#include "core/io/resource.h"
#include "core/object/class_db.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"

class TestResource : public Resource {
	VXCLASS(TestResource, Resource);

public:
	int64_t value = 0;
	Ref<Resource> sub;
	Ref<Resource> pinned;
	Array list;
	Dictionary table;
	PackedInt32Array numbers;
	int path_notifications = 0;
	int resets = 0;

	void set_value(int64_t p_value) {
		value = p_value;
		emit_changed();
	}
	int64_t get_value() const { return value; }
	void set_sub(const Ref<Resource> &p_sub) { sub = p_sub; }
	Ref<Resource> get_sub() const { return sub; }
	void set_pinned(const Ref<Resource> &p_pinned) { pinned = p_pinned; }
	Ref<Resource> get_pinned() const { return pinned; }
	void set_list(const Array &p_list) { list = p_list; }
	Array get_list() const { return list; }
	void set_table(const Dictionary &p_table) { table = p_table; }
	Dictionary get_table() const { return table; }
	void set_numbers(const PackedInt32Array &p_numbers) { numbers = p_numbers; }
	PackedInt32Array get_numbers() const { return numbers; }

	void notify_path_changed() override { path_notifications++; }
	void reset_state() override {
		resets++;
		Resource::reset_state();
	}

protected:
	static void _bind_methods() {
		ClassDB::bind_method("set_value", &TestResource::set_value);
		ClassDB::bind_method("get_value", &TestResource::get_value);
		ClassDB::bind_method("set_sub", &TestResource::set_sub);
		ClassDB::bind_method("get_sub", &TestResource::get_sub);
		ClassDB::bind_method("set_pinned", &TestResource::set_pinned);
		ClassDB::bind_method("get_pinned", &TestResource::get_pinned);
		ClassDB::bind_method("set_list", &TestResource::set_list);
		ClassDB::bind_method("get_list", &TestResource::get_list);
		ClassDB::bind_method("set_table", &TestResource::set_table);
		ClassDB::bind_method("get_table", &TestResource::get_table);
		ClassDB::bind_method("set_numbers", &TestResource::set_numbers);
		ClassDB::bind_method("get_numbers", &TestResource::get_numbers);
		ADD_PROPERTY(PropertyInfo(Variant::INT, "value"), "set_value", "get_value");
		ADD_PROPERTY(PropertyInfo(Variant::OBJECT, "sub", PROPERTY_HINT_NONE, "", PROPERTY_USAGE_DEFAULT, "Resource"), "set_sub", "get_sub");
		ADD_PROPERTY(PropertyInfo(Variant::OBJECT, "pinned", PROPERTY_HINT_NONE, "", PROPERTY_USAGE_DEFAULT | PROPERTY_USAGE_NEVER_DUPLICATE, "Resource"), "set_pinned", "get_pinned");
		ADD_PROPERTY(PropertyInfo(Variant::ARRAY, "list"), "set_list", "get_list");
		ADD_PROPERTY(PropertyInfo(Variant::DICTIONARY, "table"), "set_table", "get_table");
		ADD_PROPERTY(PropertyInfo(Variant::PACKED_INT32_ARRAY, "numbers"), "set_numbers", "get_numbers");
	}
};

// Another class, to show copy_from refusing a source of a different class.
class OtherTestResource : public Resource {
	VXCLASS(OtherTestResource, Resource);

protected:
	static void _bind_methods() {}
};

void resource_test_setup();
