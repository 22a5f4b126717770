#include "core/object/undo_redo.h"

#include "core/error/error_macros.h"
#include "core/object/class_db.h"
#include "core/os/os.h"
#include "core/templates/local_vector.h"
#include "core/variant/callable_bind.h"

namespace {

uint64_t ticks_msec() {
	if (UndoRedo::ticks_msec_func) {
		return UndoRedo::ticks_msec_func();
	}
	const OS *os = OS::get_singleton();
	return os ? os->get_ticks_msec() : 0;
}

template <typename T>
void reverse_list(List<T> &r_list) {
	typename List<T>::Element *E = r_list.front();
	while (E) {
		typename List<T>::Element *next = E->next();
		r_list.move_to_front(E);
		E = next;
	}
}

const StringName &version_changed_signal() {
	static const StringName name("version_changed", true);
	return name;
}

} // namespace

// ---------------------------------------------------------------------------
// Recording

void UndoRedo::create_action(const String &p_name, MergeMode p_mode, bool p_backward_undo_ops) {
	const uint64_t now = ticks_msec();

	if (action_level != 0) {
		// A nested level: only the outermost call names and shapes the action.
		force_keep_in_merge_ends = false;
		action_level++;
		return;
	}

	_discard_redo_tail();

	bool merge = false;
	if (p_mode != MERGE_DISABLE && actions.size() > 0) {
		const Action &last = actions[actions.size() - 1];
		merge = last.name == p_name && last.undo_backwards == p_backward_undo_ops && now < last.last_tick + MERGE_WINDOW_MSEC;
	}

	if (merge) {
		current_action = int(actions.size()) - 2;
		Action &last = actions.write[actions.size() - 1];
		if (p_mode == MERGE_ENDS) {
			// Only the last action's do operations will survive.
			LocalVector<List<Operation>::Element *> dropped;
			for (List<Operation>::Element *E = last.do_operations.front(); E; E = E->next()) {
				if (!E->get().force_keep_in_merge_ends) {
					dropped.push_back(E);
				}
			}
			for (List<Operation>::Element *E : dropped) {
				_release_reference(E->get());
				last.do_operations.erase(E);
			}
		}
		merge_skip_count = p_mode == MERGE_ALL ? last.do_operations.size() : 0;
		last.last_tick = now;
		if (last.undo_backwards) {
			// The commit reversed them; new ones append in recording order.
			reverse_list(last.undo_operations);
		}
		merge_mode = p_mode;
		merging = true;
	} else {
		Action new_action;
		new_action.name = p_name;
		new_action.last_tick = now;
		new_action.undo_backwards = p_backward_undo_ops;
		actions.push_back(new_action);
		merge_mode = MERGE_DISABLE;
		merge_skip_count = 0;
	}

	force_keep_in_merge_ends = false;
	action_level++;
}

bool UndoRedo::_skips_undo(bool p_undo) const {
	// A MERGE_ENDS merge keeps the first action's undo operations.
	return p_undo && !force_keep_in_merge_ends && merge_mode == MERGE_ENDS;
}

// The checks every add makes, reported from the add itself.
#define UNDO_REDO_REQUIRE_OPEN_ACTION() \
	ERR_FAIL_COND(action_level <= 0);   \
	ERR_FAIL_COND((current_action + 1) >= actions.size())

void UndoRedo::_append(Operation &p_operation, bool p_undo) {
	Action &action = actions.write[current_action + 1];
	if (p_undo) {
		p_operation.force_keep_in_merge_ends = force_keep_in_merge_ends;
		action.undo_operations.push_back(p_operation);
	} else {
		action.do_operations.push_back(p_operation);
	}
}

void UndoRedo::_add_method(const Callable &p_callable, bool p_undo) {
	ERR_FAIL_COND(!p_callable.is_valid());
	UNDO_REDO_REQUIRE_OPEN_ACTION();
	if (_skips_undo(p_undo)) {
		return;
	}
	const ObjectID object_id = p_callable.get_object_id();
	Object *object = ObjectDB::get_instance(object_id);
	ERR_FAIL_COND(object_id.is_valid() && object == nullptr);

	Operation operation;
	operation.kind = Operation::OPERATION_METHOD;
	operation.callable = p_callable;
	operation.object = object_id;
	if (RefCounted *counted = Object_cast<RefCounted>(object)) {
		operation.ref = Ref<RefCounted>(counted);
	}
	operation.name = p_callable.get_method();
	if (operation.name == StringName()) {
		operation.name = StringName(String(p_callable));
	}
	_append(operation, p_undo);
}

void UndoRedo::_add_property(Object *p_object, const StringName &p_property, const Variant &p_value, bool p_undo) {
	ERR_FAIL_NULL(p_object);
	UNDO_REDO_REQUIRE_OPEN_ACTION();
	if (_skips_undo(p_undo)) {
		return;
	}
	Operation operation;
	operation.kind = Operation::OPERATION_PROPERTY;
	operation.object = p_object->get_instance_id();
	if (RefCounted *counted = Object_cast<RefCounted>(p_object)) {
		operation.ref = Ref<RefCounted>(counted);
	}
	operation.name = p_property;
	operation.value = p_value;
	_append(operation, p_undo);
}

void UndoRedo::_add_reference(Object *p_object, bool p_undo) {
	ERR_FAIL_NULL(p_object);
	UNDO_REDO_REQUIRE_OPEN_ACTION();
	if (_skips_undo(p_undo)) {
		return;
	}
	Operation operation;
	operation.kind = Operation::OPERATION_REFERENCE;
	operation.object = p_object->get_instance_id();
	if (RefCounted *counted = Object_cast<RefCounted>(p_object)) {
		operation.ref = Ref<RefCounted>(counted);
	}
	_append(operation, p_undo);
}

void UndoRedo::start_force_keep_in_merge_ends() {
	UNDO_REDO_REQUIRE_OPEN_ACTION();
	force_keep_in_merge_ends = true;
}

void UndoRedo::end_force_keep_in_merge_ends() {
	UNDO_REDO_REQUIRE_OPEN_ACTION();
	force_keep_in_merge_ends = false;
}

// ---------------------------------------------------------------------------
// Performing

void UndoRedo::commit_action(bool p_execute) {
	ERR_FAIL_COND(action_level <= 0);
	action_level--;
	if (action_level > 0) {
		return;
	}

	const bool was_merging = merging;
	if (merging) {
		// The redo step adds it back: a merged commit keeps the version.
		version--;
		merging = false;
	}

	Action &last = actions.write[actions.size() - 1];
	if (last.undo_backwards) {
		reverse_list(last.undo_operations);
	}

	committing++;
	_redo(p_execute);
	committing--;

	if (max_steps > 0) {
		while (actions.size() > max_steps) {
			_drop_oldest_action();
		}
	}

	if (!was_merging && commit_callback && actions.size() > 0) {
		commit_callback(commit_callback_data, actions[actions.size() - 1].name);
	}
}

bool UndoRedo::_redo(bool p_execute) {
	ERR_FAIL_COND_V(action_level > 0, false);
	if ((current_action + 1) >= actions.size()) {
		return false;
	}
	current_action++;

	List<Operation>::Element *start = actions.write[current_action].do_operations.front();
	while (merge_skip_count > 0 && start) {
		start = start->next();
		merge_skip_count--;
	}
	_process_operation_list(start, p_execute);
	version++;
	emit_signal(version_changed_signal());
	return true;
}

bool UndoRedo::undo() {
	ERR_FAIL_COND_V(action_level > 0, false);
	if (current_action < 0) {
		return false;
	}
	_process_operation_list(actions.write[current_action].undo_operations.front(), true);
	current_action--;
	version--;
	emit_signal(version_changed_signal());
	return true;
}

void UndoRedo::_process_operation_list(List<Operation>::Element *E, bool p_execute) {
	LocalVector<const Variant *> arguments;
	arguments.reserve(16);

	for (; E; E = E->next()) {
		Operation &op = E->get();
		Object *object = ObjectDB::get_instance(op.object);
		if (object == nullptr) {
			continue; // Freed since, or a callable without an object.
		}
		switch (op.kind) {
			case Operation::OPERATION_METHOD: {
				if (p_execute) {
					Callable::CallError ce;
					Variant ret;
					op.callable.callp(nullptr, 0, ret, ce);
					if (ce.error != Callable::CallError::CALL_OK) {
						ERR_PRINT(vformat("Error calling UndoRedo method operation '%s': %s.", String(op.name), Variant::get_call_error_text(object, op.name, nullptr, 0, ce)));
					}
				}
				if (method_callback) {
					Vector<Variant> binds;
					if (op.callable.is_custom()) {
						const CallableCustomBind *bound = dynamic_cast<const CallableCustomBind *>(op.callable.get_custom());
						if (bound) {
							binds = bound->get_binds();
						}
					}
					arguments.clear();
					for (int i = 0; i < binds.size(); i++) {
						arguments.push_back(&binds[i]);
					}
					method_callback(method_callback_data, object, op.name, binds.is_empty() ? nullptr : arguments.ptr(), int(binds.size()));
				}
			} break;
			case Operation::OPERATION_PROPERTY: {
				if (p_execute) {
					object->set(op.name, op.value);
				}
				if (property_callback) {
					property_callback(property_callback_data, object, op.name, op.value);
				}
			} break;
			case Operation::OPERATION_REFERENCE:
				break;
		}
	}
}

// ---------------------------------------------------------------------------
// Trimming

void UndoRedo::_release_reference(Operation &p_operation) {
	if (p_operation.kind != Operation::OPERATION_REFERENCE) {
		return;
	}
	if (p_operation.ref.is_valid()) {
		p_operation.ref.unref();
		return;
	}
	// The history owned this object: it can no longer be needed.
	Object *object = ObjectDB::get_instance(p_operation.object);
	if (object) {
		object_delete(object);
	}
}

void UndoRedo::_discard_redo_tail() {
	if (current_action == int(actions.size()) - 1) {
		return;
	}
	for (int i = current_action + 1; i < actions.size(); i++) {
		for (Operation &op : actions.write[i].do_operations) {
			_release_reference(op);
		}
	}
	actions.resize(current_action + 1);
}

void UndoRedo::_drop_oldest_action() {
	_discard_redo_tail();
	if (actions.is_empty()) {
		return;
	}
	for (Operation &op : actions.write[0].undo_operations) {
		_release_reference(op);
	}
	actions.remove_at(0);
	if (current_action >= 0) {
		current_action--;
	}
}

void UndoRedo::clear_history(bool p_increase_version) {
	ERR_FAIL_COND(action_level > 0);
	_discard_redo_tail();
	while (actions.size() > 0) {
		_drop_oldest_action();
	}
	if (p_increase_version) {
		version++;
		emit_signal(version_changed_signal());
	}
}

// ---------------------------------------------------------------------------
// Queries

int UndoRedo::get_history_count() {
	ERR_FAIL_COND_V(action_level > 0, -1);
	return int(actions.size());
}

int UndoRedo::get_current_action() {
	ERR_FAIL_COND_V(action_level > 0, -1);
	return current_action;
}

String UndoRedo::get_action_name(int p_id) {
	ERR_FAIL_INDEX_V(p_id, actions.size(), "");
	return actions[p_id].name;
}

String UndoRedo::get_current_action_name() const {
	ERR_FAIL_COND_V(action_level > 0, "");
	if (current_action < 0) {
		return "";
	}
	return actions[current_action].name;
}

void UndoRedo::set_commit_callback(CommitNotifyCallback p_callback, void *p_ud) {
	commit_callback = p_callback;
	commit_callback_data = p_ud;
}

void UndoRedo::set_method_callback(MethodNotifyCallback p_callback, void *p_ud) {
	method_callback = p_callback;
	method_callback_data = p_ud;
}

void UndoRedo::set_property_callback(PropertyNotifyCallback p_callback, void *p_ud) {
	property_callback = p_callback;
	property_callback_data = p_ud;
}

UndoRedo::~UndoRedo() {
	clear_history();
}

void UndoRedo::_bind_methods() {
	ClassDB::bind_method("create_action", &UndoRedo::create_action, MERGE_DISABLE, false);
	ClassDB::bind_method("commit_action", &UndoRedo::commit_action, true);
	ClassDB::bind_method("is_committing_action", &UndoRedo::is_committing_action);
	ClassDB::bind_method("add_do_method", &UndoRedo::add_do_method);
	ClassDB::bind_method("add_undo_method", &UndoRedo::add_undo_method);
	ClassDB::bind_method("add_do_property", &UndoRedo::add_do_property);
	ClassDB::bind_method("add_undo_property", &UndoRedo::add_undo_property);
	ClassDB::bind_method("add_do_reference", &UndoRedo::add_do_reference);
	ClassDB::bind_method("add_undo_reference", &UndoRedo::add_undo_reference);
	ClassDB::bind_method("start_force_keep_in_merge_ends", &UndoRedo::start_force_keep_in_merge_ends);
	ClassDB::bind_method("end_force_keep_in_merge_ends", &UndoRedo::end_force_keep_in_merge_ends);
	ClassDB::bind_method("get_history_count", &UndoRedo::get_history_count);
	ClassDB::bind_method("get_current_action", &UndoRedo::get_current_action);
	ClassDB::bind_method("get_action_name", &UndoRedo::get_action_name);
	ClassDB::bind_method("clear_history", &UndoRedo::clear_history, true);
	ClassDB::bind_method("get_current_action_name", &UndoRedo::get_current_action_name);
	ClassDB::bind_method("has_undo", &UndoRedo::has_undo);
	ClassDB::bind_method("has_redo", &UndoRedo::has_redo);
	ClassDB::bind_method("get_version", &UndoRedo::get_version);
	ClassDB::bind_method("set_max_steps", &UndoRedo::set_max_steps);
	ClassDB::bind_method("get_max_steps", &UndoRedo::get_max_steps);
	ClassDB::bind_method("redo", &UndoRedo::redo);
	ClassDB::bind_method("undo", &UndoRedo::undo);

	ADD_PROPERTY(PropertyInfo(Variant::INT, "max_steps", PROPERTY_HINT_RANGE, "0,50,1,or_greater"), "set_max_steps", "get_max_steps");

	ADD_SIGNAL(MethodInfo("version_changed"));

	BIND_ENUM_CONSTANT(MergeMode, MERGE_DISABLE);
	BIND_ENUM_CONSTANT(MergeMode, MERGE_ENDS);
	BIND_ENUM_CONSTANT(MergeMode, MERGE_ALL);
}
