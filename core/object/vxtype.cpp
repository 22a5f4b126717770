#include "core/object/vxtype.h"

#include "core/os/memory.h"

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
	}
	init_state = InitState::MUTABLE;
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
