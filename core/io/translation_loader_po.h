#pragma once

// Reads gettext message catalogues into Translation resources: PO files (the
// text form) and MO files (the compiled form), told apart by their first
// four bytes.

#include "core/io/file_access.h"
#include "core/io/resource_loader.h"

class TranslationLoaderPO : public ResourceFormatLoader {
	VXCLASS(TranslationLoaderPO, ResourceFormatLoader);

public:
	static constexpr uint32_t MO_MAGIC = 0x950412de;

	// Parses a file already open for reading; null after reporting what is
	// malformed.
	static Ref<Resource> load_translation(Ref<FileAccess> p_file, Error *r_error = nullptr);

	Ref<Resource> load(const String &p_path, const String &p_original_path = String(), Error *r_error = nullptr, bool p_use_sub_threads = false, float *r_progress = nullptr, CacheMode p_cache_mode = ResourceLoaderConstants::CACHE_MODE_REUSE) override;
	void get_recognized_extensions(List<String> *p_extensions) const override;
	bool handles_type(const String &p_type) const override;
	String get_resource_type(const String &p_path) const override;
	int64_t get_resource_uid(const String &p_path) const override { return -1; }
	bool keeps_uid_in_file() const override { return true; }
};
