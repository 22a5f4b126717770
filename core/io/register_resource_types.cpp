#include "core/io/register_resource_types.h"

#include "core/io/missing_resource.h"
#include "core/io/packed_data_container.h"
#include "core/io/resource.h"
#include "core/io/resource_uid.h"
#include "core/object/class_db.h"
#include "core/variant/variant_parser.h"

namespace {

ResourceUID *uid_registry = nullptr;

// The text syntax's own answers (no uid known), put back at shutdown.
bool (*previous_uid_path_func)(const String &, String &) = nullptr;
int64_t (*previous_uid_func)(const String &) = nullptr;
String (*previous_uid_text_func)(int64_t) = nullptr;

bool uid_text_to_path(const String &p_uid_text, String &r_path) {
	ResourceUID *uids = ResourceUID::get_singleton();
	if (uids == nullptr) {
		return false;
	}
	const ResourceUID::ID id = ResourceUID::parse_uid_text(p_uid_text);
	if (id == ResourceUID::INVALID_ID || !uids->has_id(id)) {
		return false;
	}
	r_path = uids->get_id_path(id);
	return true;
}

int64_t path_to_uid(const String &p_path) {
	ResourceUID *uids = ResourceUID::get_singleton();
	if (uids == nullptr) {
		return ResourceUID::INVALID_ID;
	}
	return ResourceUID::path_uid_func ? ResourceUID::path_uid_func(p_path) : uids->lookup_path_id(p_path);
}

} // namespace

void register_resource_types() {
	ClassDB::register_class<Resource>();
	ClassDB::register_class<MissingResource>();
	ClassDB::register_class<PackedDataContainer>();
	ClassDB::register_class<PackedDataContainerRef>();
	ClassDB::register_abstract_class<ResourceUID>();
	if (uid_registry == nullptr) {
		uid_registry = memnew(ResourceUID);
	}
	// The text Variant syntax names resources by uid where one is known.
	if (previous_uid_path_func == nullptr) {
		previous_uid_path_func = VariantParser::resource_uid_path_func;
		previous_uid_func = VariantWriter::resource_uid_func;
		previous_uid_text_func = VariantWriter::resource_uid_text_func;
	}
	VariantParser::resource_uid_path_func = &uid_text_to_path;
	VariantWriter::resource_uid_func = &path_to_uid;
	VariantWriter::resource_uid_text_func = &ResourceUID::uid_text;
}

void unregister_resource_types() {
	if (previous_uid_path_func) {
		VariantParser::resource_uid_path_func = previous_uid_path_func;
		VariantWriter::resource_uid_func = previous_uid_func;
		VariantWriter::resource_uid_text_func = previous_uid_text_func;
	}
	if (uid_registry) {
		memdelete(uid_registry);
		uid_registry = nullptr;
	}
	ResourceCache::clear();
}
