#pragma once

// Files with the extension "json" as JSON resources: loading parses the whole
// file; saving writes the text that was parsed, or fresh text of the data.

#include "core/io/resource_loader.h"
#include "core/io/resource_saver.h"

class ResourceFormatLoaderJSON : public ResourceFormatLoader {
	VXCLASS(ResourceFormatLoaderJSON, ResourceFormatLoader);

public:
	Ref<Resource> load(const String &p_path, const String &p_original_path = String(), Error *r_error = nullptr, bool p_use_sub_threads = false, float *r_progress = nullptr, CacheMode p_cache_mode = ResourceLoaderConstants::CACHE_MODE_REUSE) override;
	void get_recognized_extensions(List<String> *p_extensions) const override;
	bool handles_type(const String &p_type) const override;
	String get_resource_type(const String &p_path) const override;
	int64_t get_resource_uid(const String &) const override { return -1; }
	bool keeps_uid_in_file() const override { return true; }
};

class ResourceFormatSaverJSON : public ResourceFormatSaver {
	VXCLASS(ResourceFormatSaverJSON, ResourceFormatSaver);

public:
	Error save(const Ref<Resource> &p_resource, const String &p_path, uint32_t p_flags = 0) override;
	bool recognize(const Ref<Resource> &p_resource) const override;
	void get_recognized_extensions(const Ref<Resource> &p_resource, List<String> *p_extensions) const override;
};
