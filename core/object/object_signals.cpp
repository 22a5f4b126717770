// Signals and connections. Each connection is recorded on both ends: in the
// emitter's signal map and, when the target Callable has an object, in that
// object's incoming list, so whichever end goes first can unlink the other.

#include "core/object/class_db.h"
#include "core/object/message_queue.h"
#include "core/object/object.h"
#include "core/object/ref_counted.h"
#include "core/object/script_instance.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"

namespace {

// Locks one object's signal lock (null locks are skipped).
class SignalLock {
	Mutex *mutex;

public:
	explicit SignalLock(Mutex *p_mutex) :
			mutex(p_mutex) {
		if (mutex) {
			mutex->lock();
		}
	}
	~SignalLock() {
		if (mutex) {
			mutex->unlock();
		}
	}
	SignalLock(const SignalLock &) = delete;
	SignalLock &operator=(const SignalLock &) = delete;
};

// Locks two objects' signal locks in address order, so that two threads
// linking objects in opposite directions never wait on each other.
class SignalLockPair {
	Mutex *first = nullptr;
	Mutex *second = nullptr;

public:
	SignalLockPair(Mutex *p_a, Mutex *p_b) {
		if (p_a == p_b || p_b == nullptr) {
			first = p_a;
		} else if (p_a == nullptr) {
			first = p_b;
		} else {
			first = p_a < p_b ? p_a : p_b;
			second = p_a < p_b ? p_b : p_a;
		}
		if (first) {
			first->lock();
		}
		if (second) {
			second->lock();
		}
	}
	~SignalLockPair() {
		if (second) {
			second->unlock();
		}
		if (first) {
			first->unlock();
		}
	}
	SignalLockPair(const SignalLockPair &) = delete;
	SignalLockPair &operator=(const SignalLockPair &) = delete;
};

} // namespace

thread_local Object::EmissionFrame *Object::EmissionFrame::top = nullptr;

void Object::EmissionFrame::mark_freed(const Object *p_object) {
	for (EmissionFrame *f = top; f; f = f->previous) {
		if (f->emitter == p_object) {
			f->emitter_freed = true;
		}
	}
}

bool Object::Connection::operator<(const Connection &p_conn) const {
	if (signal == p_conn.signal) {
		return callable < p_conn.callable;
	}
	return signal < p_conn.signal;
}

Object::Connection::operator Variant() const {
	Dictionary d;
	d["signal"] = signal;
	d["callable"] = callable;
	d["flags"] = int64_t(flags);
	return d;
}

Object::Connection::Connection(const Variant &p_variant) {
	const Dictionary d = p_variant;
	if (d.has("signal")) {
		signal = d["signal"];
	}
	if (d.has("callable")) {
		callable = d["callable"];
	}
	if (d.has("flags")) {
		flags = uint32_t(int64_t(d["flags"]));
	}
}

bool Object::_is_signal_declared(const StringName &p_signal) const {
	if (get_vxtype().get_signal_map(false).has(p_signal)) {
		return true;
	}
	if (script_instance) {
		Object *script = script_instance->get_script();
		const ScriptInterface *si = script && script->has_ancestry(CLASS_SCRIPT) ? dynamic_cast<const ScriptInterface *>(script) : nullptr;
		if (si && si->has_script_signal(p_signal)) {
			return true;
		}
	}
	return false;
}

// Unlinks one entry of a target's incoming list; both locks are held.
void Object::_remove_incoming(Object *p_target, List<Connection>::Element *p_element) {
	if (p_target == nullptr || p_element == nullptr || p_target->incoming_connections == nullptr) {
		return;
	}
	p_target->incoming_connections->erase(p_element);
	if (p_target->incoming_connections->is_empty()) {
		memdelete(p_target->incoming_connections);
		p_target->incoming_connections = nullptr;
	}
}

Error Object::connect(const StringName &p_signal, const Callable &p_callable, uint32_t p_flags) {
	ERR_FAIL_COND_V_MSG(p_callable.is_null(), ERR_INVALID_PARAMETER, vformat("Cannot connect to '%s': the provided callable is null.", String(p_signal)));

	Object *target_object = p_callable.get_object();
	SignalLockPair locks(signal_lock, target_object ? target_object->signal_lock : nullptr);

	if (p_callable.is_standard()) {
		ERR_FAIL_NULL_V_MSG(target_object, ERR_INVALID_PARAMETER, vformat("Cannot connect to '%s' to callable '%s': the callable object is null.", String(p_signal), String(p_callable)));
	} else {
		ERR_FAIL_COND_V_MSG(!p_callable.is_valid(), ERR_INVALID_PARAMETER, vformat("Cannot connect to '%s': the provided callable is not valid: '%s'.", String(p_signal), String(p_callable)));
	}

	SignalEntry *s = signal_map.getptr(p_signal);
	if (s == nullptr) {
		const bool signal_is_valid = _is_signal_declared(p_signal);
		ERR_FAIL_COND_V_MSG(!signal_is_valid, ERR_INVALID_PARAMETER, vformat("In Object of type '%s': Attempt to connect nonexistent signal '%s' to callable '%s'.", String(get_class_name()), String(p_signal), String(p_callable)));
		SignalEntry entry;
		entry.class_signal = get_vxtype().get_signal_map(false).has(p_signal);
		signal_map.insert(p_signal, entry);
		s = signal_map.getptr(p_signal);
	}

	const Callable &base = *p_callable.get_base_comparator();
	SignalSlot *existing = s->slot_map.getptr(base);
	if (existing) {
		if (p_flags & CONNECT_REFERENCE_COUNTED) {
			existing->reference_count++;
			return OK;
		}
		ERR_FAIL_V_MSG(ERR_INVALID_PARAMETER, vformat("Signal '%s' is already connected to given callable '%s' in that object.", String(p_signal), String(p_callable)));
	}

	SignalSlot slot;
	slot.conn.signal = ::Signal(this, p_signal);
	slot.conn.callable = p_callable;
	slot.conn.flags = p_flags;
	if (target_object) {
		if (target_object->incoming_connections == nullptr) {
			target_object->incoming_connections = memnew(List<Connection>);
		}
		slot.cE = target_object->incoming_connections->push_back(slot.conn);
	}
	slot.reference_count = (p_flags & CONNECT_REFERENCE_COUNTED) ? 1 : 0;
	s->slot_map.insert(base, slot);
	return OK;
}

bool Object::_disconnect(const StringName &p_signal, const Callable &p_callable, bool p_force) {
	ERR_FAIL_COND_V_MSG(p_callable.is_null(), false, vformat("Cannot disconnect from '%s': the provided callable is null.", String(p_signal)));

	Object *target_object = p_callable.get_object();
	// The removed connection's callable may hold the last reference to its
	// target (a bound argument): it is released here, after the locks, since
	// freeing the target also frees the target's lock held below.
	Callable released;
	SignalLockPair locks(signal_lock, target_object ? target_object->signal_lock : nullptr);

	SignalEntry *s = signal_map.getptr(p_signal);
	if (s == nullptr) {
		const bool signal_is_valid = _is_signal_declared(p_signal);
		ERR_FAIL_COND_V_MSG(signal_is_valid, false, vformat("Attempt to disconnect a nonexistent connection from '%s'. Signal: '%s', callable: '%s'.", to_string(), String(p_signal), String(p_callable)));
		ERR_FAIL_NULL_V_MSG(s, false, vformat("Disconnecting nonexistent signal '%s' in '%s'.", String(p_signal), to_string()));
	}

	const Callable &base = *p_callable.get_base_comparator();
	ERR_FAIL_COND_V_MSG(!s->slot_map.has(base), false, vformat("Attempt to disconnect a nonexistent connection from '%s'. Signal: '%s', callable: '%s'.", to_string(), String(p_signal), String(p_callable)));

	SignalSlot *slot = s->slot_map.getptr(base);
	if (!p_force) {
		slot->reference_count--;
		if (slot->reference_count > 0) {
			return false;
		}
	}
	released = slot->conn.callable;
	if (target_object) {
		_remove_incoming(target_object, slot->cE);
	}
	s->slot_map.erase(base);

	// Class signals lose their entry with the last connection; user and
	// script signals keep theirs.
	if (s->slot_map.is_empty() && s->class_signal) {
		signal_map.erase(p_signal);
	}
	return true;
}

void Object::disconnect(const StringName &p_signal, const Callable &p_callable) {
	_disconnect(p_signal, p_callable);
}

bool Object::is_connected(const StringName &p_signal, const Callable &p_callable) const {
	ERR_FAIL_COND_V_MSG(p_callable.is_null(), false, vformat("Cannot determine if connected to '%s': the provided callable is null.", String(p_signal)));
	SignalLock lock(signal_lock);
	const SignalEntry *s = signal_map.getptr(p_signal);
	if (s == nullptr) {
		if (_is_signal_declared(p_signal)) {
			return false;
		}
		ERR_FAIL_V_MSG(false, vformat("Nonexistent signal: '%s'.", String(p_signal)));
	}
	return s->slot_map.has(*p_callable.get_base_comparator());
}

bool Object::has_connections(const StringName &p_signal) const {
	SignalLock lock(signal_lock);
	const SignalEntry *s = signal_map.getptr(p_signal);
	if (s == nullptr) {
		if (_is_signal_declared(p_signal)) {
			return false;
		}
		ERR_FAIL_V_MSG(false, vformat("Nonexistent signal: '%s'.", String(p_signal)));
	}
	return !s->slot_map.is_empty();
}

Error Object::emit_signalp(const StringName &p_name, const Variant **p_args, int p_argcount) {
	if (signals_blocked) {
		return ERR_CANT_ACQUIRE_RESOURCE;
	}

	// The slots are copied under the lock; connecting, disconnecting or
	// freeing during the calls does not change what this emission visits.
	constexpr int STACK_SLOTS = 5;
	Callable stack_callables[STACK_SLOTS];
	uint32_t stack_flags[STACK_SLOTS];
	Callable *callables = stack_callables;
	uint32_t *flags = stack_flags;
	int slot_count = 0;
	{
		SignalLock lock(signal_lock);
		const SignalEntry *s = signal_map.getptr(p_name);
		if (s == nullptr) {
			return ERR_UNAVAILABLE; // Also a valid signal that was never connected.
		}
		slot_count = int(s->slot_map.size());
		if (slot_count > STACK_SLOTS) {
			callables = memnew_arr(Callable, slot_count);
			flags = memnew_arr(uint32_t, slot_count);
		}
		int i = 0;
		for (const KeyValue<Callable, SignalSlot> &kv : s->slot_map) {
			callables[i] = kv.value.conn.callable;
			flags[i] = kv.value.conn.flags;
			i++;
		}
	}

	// The emitter may be freed by one of its own connections: its destructor
	// marks this frame, and from then on the emitter is never touched again.
	EmissionFrame frame(this);
	bool holds_reference = false;
	auto alive = [&]() { return !frame.emitter_freed; };

	for (int i = 0; i < slot_count; i++) {
		if (flags[i] & CONNECT_ONE_SHOT) {
			_disconnect(p_name, callables[i]);
		}
	}

	// A reference-counted emitter is held for the whole emission.
	if (is_ref_counted()) {
		holds_reference = static_cast<RefCounted *>(this)->reference();
	}
	Variant source;
	bool emitter_alive = true;

	Error err = OK;
	for (int i = 0; i < slot_count; i++) {
		const Callable &callable = callables[i];
		// A standard target is resolved once and called directly; a method it
		// does not have is found out by the call itself (see below).
		Object *target = nullptr;
		if (callable.is_standard() && !(flags[i] & CONNECT_DEFERRED)) {
			target = callable.get_object();
			if (target == nullptr) {
				continue; // Its target was freed, possibly by an earlier call.
			}
		} else if (!callable.is_valid()) {
			continue;
		}
		const Variant **args = p_args;
		int argc = p_argcount;
		const Variant **bind_args = nullptr;
		if (flags[i] & CONNECT_APPEND_SOURCE_OBJECT) {
			const int unbound = callable.get_unbound_arguments_count();
			if (p_argcount >= unbound) {
				if (source.get_type() == Variant::NIL && emitter_alive) {
					source = Variant(this);
				}
				bind_args = static_cast<const Variant **>(alloca(sizeof(Variant *) * (p_argcount + 1)));
				const int before = p_argcount - unbound;
				for (int j = 0; j < before; j++) {
					bind_args[j] = p_args[j];
				}
				bind_args[before] = &source;
				for (int j = before; j < p_argcount; j++) {
					bind_args[j + 1] = p_args[j];
				}
				args = bind_args;
				argc = p_argcount + 1;
			}
		}

		if (flags[i] & CONNECT_DEFERRED) {
			CallQueue *queue = MessageQueue::get_current_queue();
			if (queue) {
				queue->push_callablep(callable, args, argc, true);
			}
			continue;
		}

		if (emitter_alive) {
			emission_depth.fetch_add(1, std::memory_order_acq_rel);
		}
		Callable::CallError ce;
		Variant ret;
		bool skipped = false;
		if (target) {
			const StringName method = callable.get_method();
			ret = target->callp(method, args, argc, ce);
			// A connection to a method its target lacks is passed over in
			// silence, as an invalid Callable is.
			skipped = ce.error == Callable::CallError::CALL_METHOD_NOT_FOUND && ObjectDB::get_instance(callable.get_object_id()) == target && !target->has_method(method);
		} else {
			callable.callp(args, argc, ret, ce);
		}
		if (emitter_alive) {
			emitter_alive = alive();
			if (emitter_alive) {
				emission_depth.fetch_sub(1, std::memory_order_acq_rel);
			}
		}
		if (ce.error != Callable::CallError::CALL_OK && !skipped) {
			target = callable.get_object();
			if (ce.error == Callable::CallError::CALL_METHOD_NOT_FOUND && target && !ClassDB::class_exists(target->get_class_name())) {
				// An object whose class is not registered yet: stay silent.
			} else {
				ERR_PRINT(vformat("Error calling from signal '%s' to callable: %s.", String(p_name), Variant::get_callable_error_text(callable, args, argc, ce)));
				err = ERR_METHOD_NOT_FOUND;
			}
		}
	}

	if (callables != stack_callables) {
		memdelete_arr(callables);
		memdelete_arr(flags);
	}
	source = Variant();
	if (holds_reference && static_cast<RefCounted *>(this)->unreference()) {
		object_delete(this);
	}
	return err;
}

Error Object::_emit_signal(const Variant **p_args, int p_argcount, Callable::CallError &r_error) {
	if (p_argcount < 1) {
		r_error.error = Callable::CallError::CALL_TOO_FEW_ARGUMENTS;
		r_error.expected = 1;
		ERR_FAIL_V(Error::ERR_INVALID_PARAMETER);
	}
	if (p_args[0]->get_type() != Variant::STRING_NAME && p_args[0]->get_type() != Variant::STRING) {
		r_error.error = Callable::CallError::CALL_INVALID_ARGUMENT;
		r_error.argument = 0;
		r_error.expected = Variant::STRING_NAME;
		ERR_FAIL_V(Error::ERR_INVALID_PARAMETER);
	}
	r_error.error = Callable::CallError::CALL_OK;
	const StringName signal = p_args[0]->operator StringName();
	return emit_signalp(signal, p_argcount > 1 ? p_args + 1 : nullptr, p_argcount - 1);
}

void Object::add_user_signal(const MethodInfo &p_signal) {
	ERR_FAIL_COND_MSG(p_signal.name.is_empty(), "Signal name cannot be empty.");
	ERR_FAIL_COND_MSG(get_vxtype().get_signal_map(false).has(p_signal.name), vformat("User signal's name conflicts with a built-in signal of '%s'.", String(get_class_name())));
	SignalLock lock(signal_lock);
	const StringName name = p_signal.name;
	ERR_FAIL_COND_MSG(signal_map.has(name), vformat("Trying to add already existing signal '%s'.", p_signal.name));
	SignalEntry s;
	s.user = p_signal;
	signal_map.insert(name, s);
}

void Object::_add_user_signal(const String &p_name, const Array &p_args) {
	SignalLock lock(signal_lock);
	MethodInfo mi;
	mi.name = p_name;
	for (int i = 0; i < p_args.size(); i++) {
		const Dictionary d = p_args[i];
		PropertyInfo param;
		if (d.has("name")) {
			param.name = d["name"];
		}
		if (d.has("type")) {
			param.type = Variant::Type(int64_t(d["type"]));
		}
		mi.arguments.push_back(param);
	}
	const StringName name = p_name;
	const bool existed = signal_map.has(name);
	add_user_signal(mi);
	if (!existed && signal_map.has(name)) {
		signal_map.getptr(name)->removable = true;
	}
}

void Object::_remove_user_signal(const StringName &p_name) {
	List<SignalSlot> slots;
	{
		SignalLock lock(signal_lock);
		SignalEntry *s = signal_map.getptr(p_name);
		ERR_FAIL_NULL_MSG(s, "Provided signal does not exist.");
		ERR_FAIL_COND_MSG(!s->removable, "Signal is not removable (not added with add_user_signal).");
		for (const KeyValue<Callable, SignalSlot> &kv : s->slot_map) {
			slots.push_back(kv.value);
		}
		signal_map.erase(p_name);
	}
	for (const SignalSlot &slot : slots) {
		Object *target = slot.conn.callable.get_object();
		if (target) {
			SignalLock lock(target->signal_lock);
			_remove_incoming(target, slot.cE);
		}
	}
}

bool Object::has_signal(const StringName &p_name) const {
	if (_is_signal_declared(p_name)) {
		return true;
	}
	return has_user_signal(p_name);
}

bool Object::has_user_signal(const StringName &p_name) const {
	SignalLock lock(signal_lock);
	const SignalEntry *s = signal_map.getptr(p_name);
	return s && !s->user.name.is_empty();
}

void Object::get_signal_list(List<MethodInfo> *p_signals) const {
	SignalLock lock(signal_lock);
	if (script_instance) {
		Object *script = script_instance->get_script();
		const ScriptInterface *si = script && script->has_ancestry(CLASS_SCRIPT) ? dynamic_cast<const ScriptInterface *>(script) : nullptr;
		if (si) {
			si->get_script_signal_list(p_signals);
		}
	}
	ClassDB::get_signal_list(get_class_name(), p_signals);
	for (const KeyValue<StringName, SignalEntry> &kv : signal_map) {
		if (!kv.value.user.name.is_empty()) {
			p_signals->push_back(kv.value.user);
		}
	}
}

void Object::get_all_signal_connections(List<Connection> *p_connections) const {
	SignalLock lock(signal_lock);
	for (const KeyValue<StringName, SignalEntry> &kv : signal_map) {
		for (const KeyValue<Callable, SignalSlot> &slot : kv.value.slot_map) {
			p_connections->push_back(slot.value.conn);
		}
	}
}

void Object::get_signal_connection_list(const StringName &p_signal, List<Connection> *p_connections) const {
	SignalLock lock(signal_lock);
	const SignalEntry *s = signal_map.getptr(p_signal);
	if (s == nullptr) {
		return;
	}
	for (const KeyValue<Callable, SignalSlot> &slot : s->slot_map) {
		p_connections->push_back(slot.value.conn);
	}
}

void Object::get_incoming_connection_list(List<Connection> *p_connections) const {
	SignalLock lock(signal_lock);
	if (incoming_connections) {
		for (const Connection &c : *incoming_connections) {
			p_connections->push_back(c);
		}
	}
}

uint32_t Object::get_signal_connection_flags(const StringName &p_signal, const Callable &p_callable) const {
	SignalLock lock(signal_lock);
	const SignalEntry *s = signal_map.getptr(p_signal);
	if (s) {
		const SignalSlot *slot = s->slot_map.getptr(p_callable);
		if (slot) {
			return slot->conn.flags;
		}
	}
	return 0;
}

int Object::get_persistent_connection_count() const {
	SignalLock lock(signal_lock);
	int count = 0;
	for (const KeyValue<StringName, SignalEntry> &kv : signal_map) {
		for (const KeyValue<Callable, SignalSlot> &slot : kv.value.slot_map) {
			if (slot.value.conn.flags & CONNECT_PERSIST) {
				count++;
			}
		}
	}
	return count;
}

Array Object::_get_signal_list() const {
	List<MethodInfo> signals;
	get_signal_list(&signals);
	Array ret;
	ret.set_typed(Variant::DICTIONARY, StringName(), Variant());
	for (const MethodInfo &mi : signals) {
		ret.push_back(Dictionary(mi));
	}
	return ret;
}

Array Object::_get_signal_connection_list(const StringName &p_signal) const {
	List<Connection> conns;
	get_all_signal_connections(&conns);
	Array ret;
	ret.set_typed(Variant::DICTIONARY, StringName(), Variant());
	for (const Connection &c : conns) {
		if (c.signal.get_name() == p_signal) {
			ret.push_back(Variant(c));
		}
	}
	return ret;
}

Array Object::_get_incoming_connections() const {
	List<Connection> conns;
	get_incoming_connection_list(&conns);
	Array ret;
	ret.set_typed(Variant::DICTIONARY, StringName(), Variant());
	for (const Connection &c : conns) {
		ret.push_back(Variant(c));
	}
	return ret;
}

void Object::_disconnect_all_on_destruction() {
	// Outgoing: unlink each connection from its target's incoming list. The
	// two locks are always taken together in address order, never the
	// target's while this object's is held alone.
	while (true) {
		StringName signal;
		Callable key;
		Object *target = nullptr;
		{
			SignalLock self_lock(signal_lock);
			while (!signal_map.is_empty() && signal_map.begin()->value.slot_map.is_empty()) {
				const StringName empty = signal_map.begin()->key;
				signal_map.erase(empty);
			}
			if (signal_map.is_empty()) {
				break;
			}
			const KeyValue<StringName, SignalEntry> &first = *signal_map.begin();
			signal = first.key;
			key = first.value.slot_map.begin()->key;
			target = first.value.slot_map.begin()->value.conn.callable.get_object();
		}
		// The dropped connection may hold the last reference to its target;
		// it is released only after the target's lock is, never while the
		// lock (which the target owns) is still held.
		Callable dropped;
		SignalLockPair locks(signal_lock, target ? target->signal_lock : nullptr);
		SignalEntry *s = signal_map.getptr(signal);
		if (s == nullptr) {
			continue;
		}
		SignalSlot *slot = s->slot_map.getptr(key);
		if (slot) {
			if (target) {
				_remove_incoming(target, slot->cE);
			}
			dropped = slot->conn.callable;
			s->slot_map.erase(key);
		}
	}
	// Incoming: ask each emitter to drop the connection; drop it directly
	// when that fails, so the loop always ends.
	while (true) {
		Connection c;
		{
			SignalLock self_lock(signal_lock);
			if (incoming_connections == nullptr || incoming_connections->is_empty()) {
				break;
			}
			c = incoming_connections->front()->get();
		}
		Object *emitter = c.signal.get_object();
		bool removed = false;
		if (emitter) {
			removed = emitter->_disconnect(c.signal.get_name(), c.callable, true);
		}
		if (!removed) {
			SignalLock self_lock(signal_lock);
			if (incoming_connections && !incoming_connections->is_empty()) {
				_remove_incoming(this, incoming_connections->front());
			}
		}
	}
	if (incoming_connections) {
		memdelete(incoming_connections);
		incoming_connections = nullptr;
	}
}
