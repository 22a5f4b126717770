#pragma once

// Small classes with bound methods, properties, constants and signals, as
// engine classes declare them.

#include "core/object/class_db.h"
#include "core/object/object.h"
#include "core/object/ref_counted.h"

#include <atomic>
#include <vector>

class BoundThing : public Object {
	VXCLASS(BoundThing, Object);

public:
	enum Mode {
		MODE_A = 1,
		MODE_B = 2,
	};

	int64_t value = 0;
	Variant slots[4];
	std::vector<Variant> received;
	std::atomic<int> calls = 0;

	void set_value(int64_t p_value) { value = p_value; }
	int64_t get_value() const { return value; }
	int64_t add(int64_t p_a, int64_t p_b) const { return p_a + p_b; }
	void set_slot(int64_t p_index, const Variant &p_value) { slots[p_index] = p_value; }
	Variant get_slot(int64_t p_index) const { return slots[p_index]; }
	void receive(const Variant &p_value) {
		received.push_back(p_value);
		calls++;
	}
	void receive2(const Variant &p_a, const Variant &p_b) {
		received.push_back(p_a);
		received.push_back(p_b);
		calls++;
	}
	void ping() { calls++; }
	static int64_t twice(int64_t p_value) { return p_value * 2; }

protected:
	static void _bind_methods() {
		ClassDB::bind_method("set_value", &BoundThing::set_value);
		ClassDB::bind_method("get_value", &BoundThing::get_value);
		ClassDB::bind_method("add", &BoundThing::add, 5);
		ClassDB::bind_method("set_slot", &BoundThing::set_slot);
		ClassDB::bind_method("get_slot", &BoundThing::get_slot);
		ClassDB::bind_method("receive", &BoundThing::receive);
		ClassDB::bind_method("receive2", &BoundThing::receive2);
		ClassDB::bind_method("ping", &BoundThing::ping);
		ClassDB::bind_static_method("BoundThing", "twice", &BoundThing::twice);

		ADD_GROUP("Numbers", "num_");
		ADD_PROPERTY(PropertyInfo(Variant::INT, "value"), "set_value", "get_value");
		ADD_PROPERTY(PropertyInfo(Variant::INT, "readonly"), StringName(), "get_value");
		ADD_PROPERTY(PropertyInfo(Variant::INT, "writeonly"), "set_value", StringName());
		ADD_PROPERTYI(PropertyInfo(Variant::NIL, "slot_3"), "set_slot", "get_slot", 3);
		ADD_PROPERTY(PropertyInfo(Variant::INT, "dangling"), "no_such_setter", "no_such_getter");

		BIND_CONSTANT(LIMIT);
		BIND_ENUM_CONSTANT(Mode, MODE_A);
		BIND_ENUM_CONSTANT(Mode, MODE_B);
		ADD_SIGNAL(MethodInfo("changed", PropertyInfo(Variant::INT, "value")));
		ADD_SIGNAL(MethodInfo("fired"));
	}

public:
	static constexpr int64_t LIMIT = 10;
};

class DerivedThing : public BoundThing {
	VXCLASS(DerivedThing, BoundThing);

protected:
	static void _bind_methods() {
		ClassDB::bind_integer_constant(get_class_static(), StringName(), "LIMIT", 20);
		ClassDB::bind_integer_constant(get_class_static(), "Outer.Mode", "MODE_C", 3, true);
	}
};

class CountedThing : public RefCounted {
	VXCLASS(CountedThing, RefCounted);

public:
	std::atomic<int> calls = 0;
	void ping() { calls++; }

protected:
	static void _bind_methods() {
		ClassDB::bind_method("ping", &CountedThing::ping);
		ADD_SIGNAL(MethodInfo("fired"));
	}
};

// Registers the fixtures once.
inline void register_object_fixtures() {
	ClassDB::register_class<BoundThing>();
	ClassDB::register_class<DerivedThing>();
	ClassDB::register_class<CountedThing>();
}
