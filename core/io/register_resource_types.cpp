#include "core/io/register_resource_types.h"

#include "core/io/resource.h"
#include "core/object/class_db.h"

void register_resource_types() {
	ClassDB::register_class<Resource>();
}

void unregister_resource_types() {
	ResourceCache::clear();
}
