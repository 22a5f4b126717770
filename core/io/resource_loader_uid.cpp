#include "core/io/resource_loader_uid.h"

#include "core/io/resource_uid.h"

int64_t resource_loader_text_to_uid(const String &p_text) {
	return ResourceUID::parse_uid_text(p_text);
}

String resource_loader_uid_to_text(int64_t p_uid) {
	return ResourceUID::uid_text(p_uid);
}

bool resource_loader_uid_text_to_path(const String &p_text, String &r_path) {
	ResourceUID *registry = ResourceUID::get_singleton();
	if (!registry || !p_text.begins_with("uid://")) {
		return false;
	}
	const int64_t uid = ResourceUID::parse_uid_text(p_text);
	if (uid == ResourceUID::INVALID_ID || !registry->has_id(uid)) {
		return false;
	}
	r_path = registry->get_id_path(uid);
	return true;
}

int64_t resource_loader_uid_for_path(const String &p_local_path) {
	ResourceUID *registry = ResourceUID::get_singleton();
	return registry ? registry->lookup_path_id(p_local_path) : ResourceUID::INVALID_ID;
}
