#pragma once

// The type record of one script-visible class: its name, its parent's record,
// the chain of names up to Object, and its integer constants, enums and
// signals, each kept twice (its own declarations, and everything it sees). Native classes create theirs lazily
// (VXCLASS boilerplate); the class registry points to it from each entry.

#include "core/object/method_info.h"
#include "core/string/string_name.h"
#include "core/templates/a_hash_map.h"
#include "core/templates/local_vector.h"
#include "core/templates/vector.h"

class VXType {
public:
	enum class InitState : uint32_t {
		UNINITIALIZED = 0,
		MUTABLE = 1,
		IMMUTABLE = 2,
	};

	struct Enum {
		StringName name;
		AHashMap<StringName, int64_t> values;
		bool is_bitfield = false;
	};

private:
	const VXType *super_type = nullptr;
	InitState init_state = InitState::UNINITIALIZED;
	StringName name;
	Vector<StringName> name_chain;
	AHashMap<StringName, int64_t> constant_map;
	AHashMap<StringName, int64_t> self_constant_map;
	AHashMap<StringName, Enum *> enum_map; // Not owning.
	AHashMap<StringName, Enum *> self_enum_map; // Owning.
	AHashMap<StringName, MethodInfo *> signal_map; // Not owning.
	AHashMap<StringName, MethodInfo *> self_signal_map; // Owning.

	static LocalVector<VXType **> &_cleanup_list();

public:
	VXType(const VXType *p_super_type, StringName p_name);
	~VXType();
	VXType(const VXType &) = delete;
	VXType &operator=(const VXType &) = delete;

	void initialize();

	const VXType *get_super_type() const { return super_type; }
	const StringName &get_super_type_name() const;
	const StringName &get_name() const { return name; }
	const Vector<StringName> &get_name_chain() const { return name_chain; }
	InitState get_init_state() const { return init_state; }

	const AHashMap<StringName, int64_t> &get_constant_map(bool p_no_inheritance) const { return p_no_inheritance ? self_constant_map : constant_map; }
	const AHashMap<StringName, Enum *> &get_enum_map(bool p_no_inheritance) const { return p_no_inheritance ? self_enum_map : enum_map; }
	const AHashMap<StringName, MethodInfo *> &get_signal_map(bool p_no_inheritance) const { return p_no_inheritance ? self_signal_map : signal_map; }

	// Declarations: main thread only, while the class is still mutable.
	void bind_integer_constant(const StringName &p_enum_name, const StringName &p_name, int64_t p_value, bool p_is_bitfield);
	void add_signal(MethodInfo &&p_signal);
	const Enum *find_constant_enum(const StringName &p_name, bool p_no_inheritance) const;

	// Native records live in static pointers that are released together at
	// shutdown (ClassDB::cleanup), in creation order.
	static void add_to_cleanup_list(VXType **p_slot);
	static void release_cleanup_list();
};
