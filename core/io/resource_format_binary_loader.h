#pragma once

// The per-file reader of binary resource files: open (the header and tables,
// from ResourceBinaryReader), then load: start the loads of the external
// dependencies, create (or reuse) every internal resource, fill its
// properties and hand out the main resource, which is the last entry.

#include "core/io/resource.h"
#include "core/io/resource_format_binary_reader.h"
#include "core/io/resource_loader.h"
#include "core/templates/hash_map.h"
#include "core/templates/list.h"

class ResourceFormatLoaderBinaryContext : public ResourceBinaryReader {
protected:
	bool _get_uid_path(int64_t p_uid, String &r_path) const override;
	String _uid_text(int64_t p_uid) const override;
	Error _external_path_reference(const String &p_type, const String &p_path, Variant &r_value) override;
	Error _internal_reference(uint32_t p_index, Variant &r_value) override;
	Error _external_index_reference(uint32_t p_index, Variant &r_value) override;

public:
	bool translation_remapped = false;
	Ref<Resource> resource;
	// Everything load created or reused, alive until the reader goes.
	List<Ref<Resource>> resource_cache;
	bool use_sub_threads = false;
	float *progress = nullptr;
	// One load token per external entry, null until started (or when the
	// load could not be started).
	Vector<Ref<ResourceLoader::LoadToken>> external_tokens;
	HashMap<String, Ref<Resource>> internal_index_cache;
	HashMap<String, String> remaps;
	ResourceLoader::CacheMode cache_mode = ResourceLoaderConstants::CACHE_MODE_REUSE;
	ResourceLoader::CacheMode cache_mode_for_external = ResourceLoaderConstants::CACHE_MODE_REUSE;

	Error load();
};
