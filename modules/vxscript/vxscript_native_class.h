#pragma once

// The script-side handle of an engine class: what an engine class name means
// as a value in script code, and the `native` end of every script chain.

#include "core/object/ref_counted.h"

class VXScriptNativeClass : public RefCounted {
	VXCLASS(VXScriptNativeClass, RefCounted);

	StringName name;

protected:
	static void _bind_methods();

	// "new", then the engine class's static methods; nothing else is
	// callable through the handle.
	Variant call_by_name(const StringName &p_method, const Variant **p_args, int p_argcount, Callable::CallError &r_error) override;
	// The engine class's integer constants, and its static methods as
	// callables.
	bool get_by_name(const StringName &p_name, Variant &r_ret) const override;

public:
	const StringName &get_name() const { return name; }
	// A new object of the engine class, or null for a class that cannot be
	// made (virtual or unknown).
	Object *instantiate();
	Variant _new();

	explicit VXScriptNativeClass(const StringName &p_name = StringName());
};
