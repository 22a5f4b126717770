#pragma once

// Shared set-up of the Variant tests: interned names and the per-type tables
// exist for the whole program, and a scriptable test object answers calls
// by name.

#include "core/object/class_db.h"
#include "core/object/object.h"
#include "core/object/ref_counted.h"
#include "core/variant/variant.h"

#include <functional>
#include <ostream>

// Readable failures for engine texts.
inline void PrintTo(const String &p_text, std::ostream *p_os) {
	*p_os << '"' << p_text.utf8().get_data() << '"';
}

// A plain object whose methods and properties are set per test.
class TestObject : public Object {
	VXCLASS(TestObject, Object);

public:
	std::function<Variant(const StringName &, const Variant **, int, Callable::CallError &)> handler;
	int method_argument_count = 0;
	StringName property_name;
	Variant property_value;

protected:
	Variant call_by_name(const StringName &p_method, const Variant **p_args, int p_argcount, Callable::CallError &r_error) override;
	bool has_method_by_name(const StringName &p_method) const override;
	int get_method_argument_count_by_name(const StringName &p_method, bool *r_is_valid) const override;
	bool get_by_name(const StringName &p_name, Variant &r_ret) const override;
};

// A reference-counted object that counts its destructions.
class TestRefCounted : public RefCounted {
	VXCLASS(TestRefCounted, RefCounted);

public:
	static int destroyed;
	~TestRefCounted() override { destroyed++; }
};

// Sets up names and the Variant tables (idempotent). The test environment
// of this program calls it once before any test runs, so tests need not.
void variant_test_setup();

inline void PrintTo(const Variant &p_value, std::ostream *p_os) {
	*p_os << Variant::get_type_name(p_value.get_type()).utf8().get_data() << "(" << p_value.stringify().utf8().get_data() << ")";
}
