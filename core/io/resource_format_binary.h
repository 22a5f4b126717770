#pragma once

// The format loader for binary resource files ("RSRC", or "RSCC" compressed
// as a whole). It keeps no state: each call opens the file, runs a fresh
// ResourceFormatLoaderBinaryContext and discards it, so one instance serves
// every loading thread.

#include "core/io/resource_loader.h"

class ResourceFormatLoaderBinary : public ResourceFormatLoader {
	VXCLASS(ResourceFormatLoaderBinary, ResourceFormatLoader);

public:
	Ref<Resource> load(const String &p_path, const String &p_original_path = String(), Error *r_error = nullptr, bool p_use_sub_threads = false, float *r_progress = nullptr, CacheMode p_cache_mode = ResourceLoaderConstants::CACHE_MODE_REUSE) override;
	void get_recognized_extensions_for_type(const String &p_type, List<String> *p_extensions) const override;
	void get_recognized_extensions(List<String> *p_extensions) const override;
	bool handles_type(const String &p_type) const override;
	void get_classes_used(const String &p_path, HashSet<StringName> *r_classes) override;
	String get_resource_type(const String &p_path) const override;
	String get_resource_script_class(const String &p_path) const override;
	int64_t get_resource_uid(const String &p_path) const override;
	bool keeps_uid_in_file() const override;
	void get_dependencies(const String &p_path, List<String> *p_dependencies, bool p_add_types = false) override;
	Error rename_dependencies(const String &p_path, const HashMap<String, String> &p_map) override;
};

// Registers the binary format's loader and saver with the front ends (and
// "res" as the extension of resources, when nothing registered it yet);
// the unregistration removes them again.
void register_resource_format_binary_types();
void unregister_resource_format_binary_types();
