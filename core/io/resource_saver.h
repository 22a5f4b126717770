#pragma once

// Writing a Resource to a file. Format plug-ins (ResourceFormatSaver) say
// which resources and paths they write; the static front end (ResourceSaver)
// hands each save to the first plug-in that accepts both.

#include "core/io/resource.h"
#include "core/object/ref_counted.h"
#include "core/templates/list.h"

// A file format the saver can write. As with loaders, an attached script may
// answer each operation through a method named after it with a leading
// underscore ("_save", "_recognize" ...).
class ResourceFormatSaver : public RefCounted {
	VXCLASS(ResourceFormatSaver, RefCounted);

protected:
	static void _bind_methods() {}
	bool _call_hook(const StringName &p_hook, const Variant **p_args, int p_argcount, Variant &r_ret) const;

public:
	virtual Error save(const Ref<Resource> &p_resource, const String &p_path, uint32_t p_flags = 0);
	virtual Error set_uid(const String &p_path, int64_t p_uid);
	virtual bool recognize(const Ref<Resource> &p_resource) const;
	virtual void get_recognized_extensions(const Ref<Resource> &p_resource, List<String> *p_extensions) const;
	virtual bool recognize_path(const Ref<Resource> &p_resource, const String &p_path) const;
};

class ResourceSaver {
public:
	static constexpr int MAX_SAVERS = 64;

	enum SaverFlags {
		FLAG_NONE = 0,
		FLAG_RELATIVE_PATHS = 1,
		FLAG_BUNDLE_RESOURCES = 2,
		FLAG_CHANGE_PATH = 4,
		FLAG_OMIT_EDITOR_PROPERTIES = 8,
		FLAG_SAVE_BIG_ENDIAN = 16,
		FLAG_COMPRESS = 32,
		FLAG_REPLACE_SUBRESOURCE_PATHS = 64,
	};

	typedef void (*SaveCallback)(const Ref<Resource> &p_resource, const String &p_path);
	typedef int64_t (*ResourceIdProvider)(const String &p_path, bool p_generate);

private:
	static Ref<ResourceFormatSaver> savers[MAX_SAVERS];
	static int saver_count;
	static SaveCallback save_callback;
	static ResourceIdProvider resource_id_provider;

public:
	static Error save(const Ref<Resource> &p_resource, const String &p_path = String(), uint32_t p_flags = FLAG_NONE);
	static Error set_uid(const String &p_path, int64_t p_uid);
	static void get_recognized_extensions(const Ref<Resource> &p_resource, List<String> *p_extensions);
	static void add_resource_format_saver(const Ref<ResourceFormatSaver> &p_format_saver, bool p_at_front = false);
	static void remove_resource_format_saver(const Ref<ResourceFormatSaver> &p_format_saver);
	static int get_saver_count() { return saver_count; }
	static Ref<ResourceFormatSaver> get_saver(int p_index);

	static int64_t get_resource_id_for_path(const String &p_path, bool p_generate = false);
	static void set_save_callback(SaveCallback p_callback) { save_callback = p_callback; }
	static void set_resource_id_provider(ResourceIdProvider p_provider) { resource_id_provider = p_provider; }

	static void remove_custom_savers();
};
