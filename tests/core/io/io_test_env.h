#pragma once

// Set-up shared by the file and serialization tests: interned names, the
// Variant tables and the classes the codecs instantiate by name.

#include "core/object/class_db.h"
#include "core/object/ref_counted.h"

// A counted object with two stored properties and one that is not stored.
class IOTestThing : public RefCounted {
	VXCLASS(IOTestThing, RefCounted);

public:
	int64_t value = 0;
	String label;
	int64_t transient = 0;

	void set_value(int64_t p_value) { value = p_value; }
	int64_t get_value() const { return value; }
	void set_label(const String &p_label) { label = p_label; }
	String get_label() const { return label; }
	void set_transient(int64_t p_value) { transient = p_value; }
	int64_t get_transient() const { return transient; }

protected:
	static void _bind_methods() {
		ClassDB::bind_method("set_value", &IOTestThing::set_value);
		ClassDB::bind_method("get_value", &IOTestThing::get_value);
		ClassDB::bind_method("set_label", &IOTestThing::set_label);
		ClassDB::bind_method("get_label", &IOTestThing::get_label);
		ClassDB::bind_method("set_transient", &IOTestThing::set_transient);
		ClassDB::bind_method("get_transient", &IOTestThing::get_transient);
		ADD_PROPERTY(PropertyInfo(Variant::INT, "value"), "set_value", "get_value");
		ADD_PROPERTY(PropertyInfo(Variant::STRING, "label"), "set_label", "get_label");
		PropertyInfo transient_info(Variant::INT, "transient");
		transient_info.usage = PROPERTY_USAGE_EDITOR;
		ADD_PROPERTY(transient_info, "set_transient", "get_transient");
	}
};

// A plain (not counted) object with one stored property; counts deletions.
class IOTestPlain : public Object {
	VXCLASS(IOTestPlain, Object);

public:
	static inline int deleted = 0;
	int64_t value = 0;
	void set_value(int64_t p_value) { value = p_value; }
	int64_t get_value() const { return value; }
	~IOTestPlain() override { deleted++; }

protected:
	static void _bind_methods() {
		ClassDB::bind_method("set_value", &IOTestPlain::set_value);
		ClassDB::bind_method("get_value", &IOTestPlain::get_value);
		ADD_PROPERTY(PropertyInfo(Variant::INT, "value"), "set_value", "get_value");
	}
};

void io_test_setup();
