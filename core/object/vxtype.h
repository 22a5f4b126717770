#pragma once

// The type record of one script-visible class: its name, its parent's record
// and the chain of names up to Object. Native classes create theirs lazily
// (VXCLASS boilerplate); the class registry points to it from each entry.

#include "core/string/string_name.h"
#include "core/templates/local_vector.h"
#include "core/templates/vector.h"

class VXType {
public:
	enum class InitState : uint32_t {
		UNINITIALIZED = 0,
		MUTABLE = 1,
		IMMUTABLE = 2,
	};

private:
	const VXType *super_type = nullptr;
	InitState init_state = InitState::UNINITIALIZED;
	StringName name;
	Vector<StringName> name_chain;

	static LocalVector<VXType **> &_cleanup_list();

public:
	VXType(const VXType *p_super_type, StringName p_name);

	void initialize();

	const VXType *get_super_type() const { return super_type; }
	const StringName &get_super_type_name() const;
	const StringName &get_name() const { return name; }
	const Vector<StringName> &get_name_chain() const { return name_chain; }
	InitState get_init_state() const { return init_state; }

	// Native records live in static pointers that are released together at
	// shutdown (ClassDB::cleanup), in creation order.
	static void add_to_cleanup_list(VXType **p_slot);
	static void release_cleanup_list();
};
