#include "core/object/vxtype.h"

#include "core/os/memory.h"
#include "core/os/thread.h"

VXType::VXType(const VXType *p_super_type, StringName p_name) :
		super_type(p_super_type), name(std::move(p_name)) {
	name_chain.push_back(name);
	if (super_type) {
		const Vector<StringName> &parent_chain = super_type->name_chain;
		for (int64_t i = 0; i < parent_chain.size(); i++) {
			name_chain.push_back(parent_chain[i]);
		}
	}
}

void VXType::initialize() {
	ERR_FAIL_COND(init_state != InitState::UNINITIALIZED);
	if (super_type) {
		// A record that others build on must not change any more.
		const_cast<VXType *>(super_type)->init_state = InitState::IMMUTABLE;
		constant_map = super_type->constant_map;
		enum_map = super_type->enum_map;
		signal_map = super_type->signal_map;
	}
	init_state = InitState::MUTABLE;
}

VXType::~VXType() {
	for (KeyValue<StringName, Enum *> &kv : self_enum_map) {
		memdelete(kv.value);
	}
	for (KeyValue<StringName, MethodInfo *> &kv : self_signal_map) {
		memdelete(kv.value);
	}
}

void VXType::bind_integer_constant(const StringName &p_enum_name, const StringName &p_name, int64_t p_value, bool p_is_bitfield) {
	ERR_FAIL_COND(!Thread::is_main_thread());
	ERR_FAIL_COND(init_state != InitState::MUTABLE);
	ERR_FAIL_COND_MSG(self_constant_map.has(p_name), vformat("Class '%s' already has constant '%s'.", String(name), String(p_name)));

	// An inherited constant of that name keeps its position in the full map.
	constant_map[p_name] = p_value;
	self_constant_map[p_name] = p_value;

	if (p_enum_name == StringName()) {
		return;
	}
	// "Outer.Inner" binds to the enum Inner.
	StringName enum_name = p_enum_name;
	const String enum_text = p_enum_name;
	if (enum_text.contains(".")) {
		enum_name = StringName(enum_text.split(".")[1]);
	}
	Enum **existing = self_enum_map.getptr(enum_name);
	if (existing) {
		(*existing)->values[p_name] = p_value;
		(*existing)->is_bitfield = p_is_bitfield;
		return;
	}
	Enum *record = memnew(Enum);
	record->name = enum_name;
	record->is_bitfield = p_is_bitfield;
	record->values.insert(p_name, p_value);
	self_enum_map.insert(enum_name, record);
	enum_map[enum_name] = record;
}

void VXType::add_signal(MethodInfo &&p_signal) {
	ERR_FAIL_COND(!Thread::is_main_thread());
	ERR_FAIL_COND(init_state != InitState::MUTABLE);
	const StringName signal_name = StringName(p_signal.name);
	ERR_FAIL_COND_MSG(signal_map.has(signal_name), vformat("Class '%s' already has signal '%s'.", String(name), String(signal_name)));
	MethodInfo *record = memnew(MethodInfo(std::move(p_signal)));
	signal_map.insert(signal_name, record);
	self_signal_map.insert(signal_name, record);
}

const VXType::Enum *VXType::find_constant_enum(const StringName &p_name, bool p_no_inheritance) const {
	for (const KeyValue<StringName, Enum *> &kv : get_enum_map(p_no_inheritance)) {
		if (kv.value->values.has(p_name)) {
			return kv.value;
		}
	}
	return nullptr;
}

const StringName &VXType::get_super_type_name() const {
	static const StringName empty;
	return super_type ? super_type->name : empty;
}

LocalVector<VXType **> &VXType::_cleanup_list() {
	static LocalVector<VXType **> list;
	return list;
}

void VXType::add_to_cleanup_list(VXType **p_slot) {
	_cleanup_list().push_back(p_slot);
}

void VXType::release_cleanup_list() {
	LocalVector<VXType **> &list = _cleanup_list();
	for (uint32_t i = 0; i < list.size(); i++) {
		VXType **slot = list[i];
		if (*slot == nullptr) {
			WARN_PRINT("VXType in autorelease pool was cleaned up before being auto-released. Ignoring.");
			continue;
		}
		memdelete(*slot);
		*slot = nullptr;
	}
	list.clear();
}
