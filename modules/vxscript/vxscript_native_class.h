#pragma once

// The script-side handle of an engine class: what an engine class name means
// as a value in script code, and the `native` end of every script chain.

#include "core/object/ref_counted.h"

class VXScriptNativeClass : public RefCounted {
	VXCLASS(VXScriptNativeClass, RefCounted);

	StringName name;

protected:
	static void _bind_methods();

public:
	const StringName &get_name() const { return name; }
	// A new object of the engine class, or null for a class that cannot be
	// made (virtual or unknown).
	Object *instantiate();
	Variant _new();

	explicit VXScriptNativeClass(const StringName &p_name = StringName());
};
