#pragma once

// A linear history of named, reversible actions. Each action holds the
// operations that perform it (do) and those that revert it (undo): method
// calls, property assignments, and references that keep objects alive (or
// owned) while the history may still need them. Successive actions of the
// same name less than 800 ms apart may merge into one entry.

#include "core/object/object.h"
#include "core/object/ref_counted.h"
#include "core/templates/list.h"
#include "core/templates/vector.h"

class UndoRedo : public Object {
	VXCLASS(UndoRedo, Object);

public:
	enum MergeMode {
		MERGE_DISABLE,
		MERGE_ENDS,
		MERGE_ALL,
	};

	typedef void (*CommitNotifyCallback)(void *p_ud, const String &p_name);
	typedef void (*MethodNotifyCallback)(void *p_ud, Object *p_base, const StringName &p_name, const Variant **p_args, int p_argcount);
	typedef void (*PropertyNotifyCallback)(void *p_ud, Object *p_base, const StringName &p_property, const Variant &p_value);

	// Actions this close together (milliseconds) may merge.
	static constexpr uint64_t MERGE_WINDOW_MSEC = 800;

private:
	struct Operation {
		enum OperationKind {
			OPERATION_METHOD,
			OPERATION_PROPERTY,
			OPERATION_REFERENCE,
		};

		OperationKind kind = OPERATION_METHOD;
		bool force_keep_in_merge_ends = false;
		Ref<RefCounted> ref;
		ObjectID object;
		StringName name;
		Callable callable;
		Variant value;
	};

	struct Action {
		String name;
		List<Operation> do_operations;
		List<Operation> undo_operations;
		uint64_t last_tick = 0;
		bool undo_backwards = false;
	};

	Vector<Action> actions;
	int current_action = -1;
	bool force_keep_in_merge_ends = false;
	int action_level = 0;
	int max_steps = 0;
	MergeMode merge_mode = MERGE_DISABLE;
	bool merging = false;
	uint64_t version = 1;
	int merge_skip_count = 0;

	CommitNotifyCallback commit_callback = nullptr;
	void *commit_callback_data = nullptr;
	void *method_callback_data = nullptr;
	void *property_callback_data = nullptr;
	MethodNotifyCallback method_callback = nullptr;
	PropertyNotifyCallback property_callback = nullptr;

	int committing = 0;

	bool _redo(bool p_execute);
	void _process_operation_list(List<Operation>::Element *E, bool p_execute);
	void _discard_redo_tail();
	void _drop_oldest_action();
	static void _release_reference(Operation &p_operation);
	bool _skips_undo(bool p_undo) const;
	void _append(Operation &p_operation, bool p_undo);
	void _add_method(const Callable &p_callable, bool p_undo);
	void _add_property(Object *p_object, const StringName &p_property, const Variant &p_value, bool p_undo);
	void _add_reference(Object *p_object, bool p_undo);

protected:
	static void _bind_methods();

public:
	// The clock behind merging, in milliseconds (the OS tick counter unless
	// a host or test installs another).
	static inline uint64_t (*ticks_msec_func)() = nullptr;

	void create_action(const String &p_name = "", MergeMode p_mode = MERGE_DISABLE, bool p_backward_undo_ops = false);
	void commit_action(bool p_execute = true);
	bool is_committing_action() const { return committing > 0; }

	void add_do_method(const Callable &p_callable) { _add_method(p_callable, false); }
	void add_undo_method(const Callable &p_callable) { _add_method(p_callable, true); }
	void add_do_property(Object *p_object, const StringName &p_property, const Variant &p_value) { _add_property(p_object, p_property, p_value, false); }
	void add_undo_property(Object *p_object, const StringName &p_property, const Variant &p_value) { _add_property(p_object, p_property, p_value, true); }
	void add_do_reference(Object *p_object) { _add_reference(p_object, false); }
	void add_undo_reference(Object *p_object) { _add_reference(p_object, true); }

	void start_force_keep_in_merge_ends();
	void end_force_keep_in_merge_ends();

	int get_history_count();
	int get_current_action();
	String get_action_name(int p_id);
	void clear_history(bool p_increase_version = true);

	String get_current_action_name() const;
	bool has_undo() const { return current_action >= 0; }
	bool has_redo() const { return (current_action + 1) < actions.size(); }
	uint64_t get_version() const { return version; }

	void set_max_steps(int p_max_steps) { max_steps = p_max_steps; }
	int get_max_steps() const { return max_steps; }

	bool redo() { return _redo(true); }
	bool undo();

	void set_commit_callback(CommitNotifyCallback p_callback, void *p_ud);
	void set_method_callback(MethodNotifyCallback p_callback, void *p_ud);
	void set_property_callback(PropertyNotifyCallback p_callback, void *p_ud);
	int get_action_level() const { return action_level; }
	bool is_merging() const { return merging; }

	UndoRedo() {}
	~UndoRedo() override;
};
