#include "core/io/missing_resource.h"

#include "core/object/class_db.h"

bool MissingResource::set_by_name(const StringName &p_name, const Variant &p_value) {
	if (recording_properties) {
		// Overwriting keeps the entry's place: the saver writes them in order.
		properties[p_name] = p_value;
		return true;
	}
	Variant *known = properties.getptr(p_name);
	if (known == nullptr) {
		return Resource::set_by_name(p_name, p_value);
	}
	*known = p_value;
	return true;
}

bool MissingResource::get_by_name(const StringName &p_name, Variant &r_ret) const {
	const Variant *known = properties.getptr(p_name);
	if (known == nullptr) {
		return Resource::get_by_name(p_name, r_ret);
	}
	r_ret = *known;
	return true;
}

void MissingResource::get_property_list_by_name(List<PropertyInfo> *p_list, bool p_reversed) const {
	Resource::get_property_list_by_name(p_list, p_reversed);
	for (const KeyValue<StringName, Variant> &E : properties) {
		p_list->push_back(PropertyInfo(E.value.get_type(), E.key, PROPERTY_HINT_NONE, String(), PROPERTY_USAGE_DEFAULT));
	}
}

void MissingResource::_bind_methods() {
	ClassDB::bind_method("set_original_class", &MissingResource::set_original_class);
	ClassDB::bind_method("get_original_class", &MissingResource::get_original_class);
	ClassDB::bind_method("set_recording_properties", &MissingResource::set_recording_properties);
	ClassDB::bind_method("is_recording_properties", &MissingResource::is_recording_properties);

	PropertyInfo class_info(Variant::STRING, "original_class");
	class_info.usage = PROPERTY_USAGE_NONE;
	ADD_PROPERTY(class_info, "set_original_class", "get_original_class");
	PropertyInfo recording_info(Variant::BOOL, "recording_properties");
	recording_info.usage = PROPERTY_USAGE_NONE;
	ADD_PROPERTY(recording_info, "set_recording_properties", "is_recording_properties");
}
