#pragma once

// Writing a resource and the sub-resources it owns as one binary resource
// file. ResourceFormatSaverBinary is the plug-in the saver front end asks; each
// call runs on a fresh ResourceFormatSaverBinaryContext, which walks the
// resource, decides what goes into the file and what is only referenced,
// then writes the header, the tables and one block per internal resource.

#include "core/io/resource.h"
#include "core/io/resource_format_binary_writer.h"
#include "core/io/resource_saver.h"
#include "core/object/method_info.h"
#include "core/templates/hash_set.h"
#include "core/templates/list.h"

class ResourceFormatSaverBinaryContext : public ResourceBinaryWriter {
	String local_path;
	String path;
	bool relative_paths = false;
	bool bundle_resources = false;
	bool skip_editor = false;
	bool big_endian = false;
	bool takeover_paths = false;
	// A container nested past the limit was met by the walk.
	bool walk_too_deep = false;

	HashSet<Ref<Resource>, ResourceRefHasher> resource_set;
	HashMap<Ref<Resource>, HashMap<StringName, Variant>, ResourceRefHasher> non_persistent_map;
	Vector<StringName> strings;
	HashMap<Ref<Resource>, int, ResourceRefHasher> external_resources;
	List<Ref<Resource>> saved_resources;
	HashMap<Ref<Resource>, int, ResourceRefHasher> resource_index;

	struct Property {
		int name_idx = 0;
		Variant value;
		PropertyInfo pi;
	};

	struct ResourceData {
		String type;
		List<Property> properties;
	};

	void _find_resources(const Variant &p_variant, bool p_main, int p_depth);
	void _write_object_reference(FileAccess *p_f, const Variant &p_value) override;
	static String _resource_get_class(const Ref<Resource> &p_resource);
	Error _save_to(Ref<FileAccess> p_f, const Ref<Resource> &p_resource);

public:
	int get_string_index(const String &p_string);
	Error save(const String &p_path, const Ref<Resource> &p_resource, uint32_t p_flags = 0);
	Error set_uid(const String &p_path, int64_t p_uid);
};

class ResourceFormatSaverBinary : public ResourceFormatSaver {
	VXCLASS(ResourceFormatSaverBinary, ResourceFormatSaver);

public:
	// The saver the dependency renaming of old files re-saves through.
	static inline ResourceFormatSaverBinary *singleton = nullptr;

	Error save(const Ref<Resource> &p_resource, const String &p_path, uint32_t p_flags = 0) override;
	Error set_uid(const String &p_path, int64_t p_uid) override;
	bool recognize(const Ref<Resource> &p_resource) const override;
	void get_recognized_extensions(const Ref<Resource> &p_resource, List<String> *p_extensions) const override;

	ResourceFormatSaverBinary();
	~ResourceFormatSaverBinary() override;
};
