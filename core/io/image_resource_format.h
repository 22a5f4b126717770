#pragma once

// ".image" files: the magic "VXIM", a length-prefixed format name, then the
// bytes of an ordinary image file in that format, handed to the one image
// loader that recognises the name.

#include "core/io/resource_loader.h"

class ResourceFormatLoaderImage : public ResourceFormatLoader {
	VXCLASS(ResourceFormatLoaderImage, ResourceFormatLoader);

public:
	Ref<Resource> load(const String &p_path, const String &p_original_path = String(), Error *r_error = nullptr, bool p_use_sub_threads = false, float *r_progress = nullptr, CacheMode p_cache_mode = ResourceLoaderConstants::CACHE_MODE_REUSE) override;
	void get_recognized_extensions(List<String> *p_extensions) const override;
	bool handles_type(const String &p_type) const override;
	String get_resource_type(const String &p_path) const override;
};
