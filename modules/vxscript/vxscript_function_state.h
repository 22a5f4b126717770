#pragma once

// A script call suspended at `await`: the copied frame, where to continue,
// and the signal that tells whoever awaited the call its final value. The
// awaited signal (through a one-shot connection) or a script's `resume`
// hands the frame back to the interpreter.

#include "core/object/ref_counted.h"
#include "core/os/mutex.h"
#include "core/templates/self_list.h"
#include "modules/vxscript/vxscript_function.h"

class VXScriptFunctionState : public RefCounted {
	VXCLASS(VXScriptFunctionState, RefCounted);

	friend class VXScriptFunction;
	friend class VXScriptClassRuntime;
	friend class VXScriptInstanceRuntime;

	// Null once resumed (spent).
	VXScriptFunction *function = nullptr;
	VXScriptFunction::SuspendedFrame state;
	SelfList<VXScriptFunctionState> script_link{ this };
	SelfList<VXScriptFunctionState> instance_link{ this };

protected:
	static void _bind_methods();

public:
	// Guards the pending lists and the links: the language's recursive
	// mutex, or a process-wide one while no language exists.
	static Mutex &get_pending_mutex();
	// Cuts off every state of a pending list (owner going away).
	static void cut_off_list(SelfList<VXScriptFunctionState>::List &p_list);

	Variant resume(const Variant &p_arg = Variant());
	bool is_valid(bool p_extended_check = false) const;
	Variant _signal_callback(const Variant **p_args, int p_argcount, Callable::CallError &r_error);

	// Destroys the saved values (slots 3 and up) the state still owns.
	void release_saved_stack();
	// Disconnects every signal connection aimed at this state.
	void drop_connections();

	VXScriptFunction *get_function() const { return function; }
	const VXScriptFunction::SuspendedFrame &get_frame() const { return state; }

	VXScriptFunctionState() {}
	~VXScriptFunctionState() override;
};
