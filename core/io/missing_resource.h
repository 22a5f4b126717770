#pragma once

// Stands in for a resource whose class this program does not have: a loader
// records the class name from the file and every property the file sets, so
// that saving it again writes the same class and data back.

#include "core/io/resource.h"
#include "core/templates/hash_map.h"

class MissingResource : public Resource {
	VXCLASS(MissingResource, Resource);

	HashMap<StringName, Variant> properties;
	String original_class;
	bool recording_properties = false;

protected:
	static void _bind_methods();

	bool set_by_name(const StringName &p_name, const Variant &p_value) override;
	bool get_by_name(const StringName &p_name, Variant &r_ret) const override;
	void get_property_list_by_name(List<PropertyInfo> *p_list, bool p_reversed) const override;

public:
	void set_original_class(const String &p_class) { original_class = p_class; }
	String get_original_class() const { return original_class; }
	// While on, setting any property records it.
	void set_recording_properties(bool p_enable) { recording_properties = p_enable; }
	bool is_recording_properties() const { return recording_properties; }

	String get_save_class() const override { return original_class; }

	MissingResource() {}
};
