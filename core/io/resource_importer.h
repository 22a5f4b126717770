#pragma once

// Imported assets. An import step (not part of the runtime) has turned each
// source asset into an engine resource file and written beside the source a
// text companion, the source path + ".import", whose remap section names the
// imported file. ResourceFormatImporter loads the imported file in the
// source's place and answers the loader queries from the companion;
// ResourceImporter is the base of importers, which the runtime only asks
// about themselves.

#include "core/io/resource_loader.h"
#include "core/io/resource_saver.h"
#include "core/templates/hash_set.h"

class ResourceImporter : public RefCounted {
	VXCLASS(ResourceImporter, RefCounted);

protected:
	static void _bind_methods();

public:
	enum ImportOrder {
		IMPORT_ORDER_DEFAULT = 0,
		IMPORT_ORDER_SCENE = 100,
	};

	virtual String get_importer_name() const = 0;
	virtual void get_recognized_extensions(List<String> *p_extensions) const = 0;
	virtual String get_save_extension() const = 0;
	virtual String get_resource_type() const = 0;
	virtual float get_priority() const { return 1.0f; }
	virtual int get_import_order() const { return IMPORT_ORDER_DEFAULT; }
	virtual bool supports_threaded_import() const { return false; }
	virtual bool import_settings_match(const String &, const Dictionary &) const { return true; }
	virtual String import_settings_text() const { return String(); }
	// Adds what the script hook "_get_build_dependencies" returns.
	virtual void get_build_dependencies(const String &p_path, HashSet<String> *r_dependencies);
};

class ResourceFormatImporter : public ResourceFormatLoader {
	VXCLASS(ResourceFormatImporter, ResourceFormatLoader);

public:
	// What one read of a companion gives.
	struct ImportRemapRecord {
		String path;
		String type;
		String importer;
		String group_file;
		Variant metadata;
		int64_t uid = -1;
	};

private:
	static ResourceFormatImporter *singleton;
	Vector<Ref<ResourceImporter>> importers;

	static bool _recognizes(const Ref<ResourceImporter> &p_importer, const String &p_file);

public:
	static ResourceFormatImporter *get_singleton() { return singleton; }

	Error _get_path_and_type(const String &p_path, ImportRemapRecord &r_record, bool p_load, bool *r_valid = nullptr) const;

	Ref<Resource> load(const String &p_path, const String &p_original_path = String(), Error *r_error = nullptr, bool p_use_sub_threads = false, float *r_progress = nullptr, CacheMode p_cache_mode = ResourceLoaderConstants::CACHE_MODE_REUSE) override;
	bool exists(const String &p_path) const override;
	void get_recognized_extensions(List<String> *p_extensions) const override;
	void get_recognized_extensions_for_type(const String &p_type, List<String> *p_extensions) const override;
	bool recognize_path(const String &p_path, const String &p_for_type = String()) const override;
	bool handles_type(const String &) const override { return true; }
	void get_classes_used(const String &p_path, HashSet<StringName> *r_classes) override;
	String get_resource_type(const String &p_path) const override;
	String get_resource_script_class(const String &p_path) const override;
	int64_t get_resource_uid(const String &p_path) const override;
	bool keeps_uid_in_file() const override { return true; }
	void get_dependencies(const String &p_path, List<String> *p_dependencies, bool p_add_types = false) override;
	bool is_import_current(const String &p_path) const override;
	bool is_imported(const String &p_path) const override { return recognize_path(p_path); }
	int get_import_order(const String &p_path) const override;
	String get_import_group_path(const String &p_path) const override;
	Variant get_resource_metadata(const String &p_path) const;

	String get_internal_resource_path(const String &p_path) const;
	void get_internal_resource_path_list(const String &p_path, List<String> *r_paths) const;
	Ref<Resource> load_remapped(const String &p_path, Error *r_error, bool p_use_sub_threads, float *r_progress, CacheMode p_cache_mode, bool p_silence_errors);
	Error read_import_info(const String &p_path, StringName &r_type, int64_t &r_uid, String &r_group_file) const;
	Error get_import_order_and_importer(const String &p_path, int &r_order, bool &r_threaded, String &r_importer) const;

	Ref<ResourceImporter> find_importer_by_name(const String &p_name) const;
	Ref<ResourceImporter> get_importer_by_file(const String &p_file) const;
	void find_importers_for_path(const String &p_file, Vector<Ref<ResourceImporter>> *r_importers) const;
	void get_importers(List<Ref<ResourceImporter>> *r_importers) const;
	void add_importer(const Ref<ResourceImporter> &p_importer, bool p_first_priority = false);
	bool import_settings_match(const String &p_path) const;
	String import_settings_digest() const;
	String import_data_base_path(const String &p_file) const;
	void get_build_dependencies(const String &p_path, HashSet<String> *r_dependencies);

	ResourceFormatImporter();
	~ResourceFormatImporter() override;
};

// Writes a new uid into a ".import" companion; saves no resources.
class ResourceFormatImporterSaver : public ResourceFormatSaver {
	VXCLASS(ResourceFormatImporterSaver, ResourceFormatSaver);

public:
	Error set_uid(const String &p_path, int64_t p_uid) override;
};
