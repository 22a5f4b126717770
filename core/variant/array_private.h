#pragma once

// The shared block behind every Array handle.

#include "core/templates/vector.h"
#include "core/variant/array.h"
#include "core/variant/container_release.h"
#include "core/variant/container_type_validate.h"
#include "core/variant/variant.h"

#include "core/os/safe_refcount.h"

class ArrayPrivate : public ReleasedContainer {
public:
	SafeRefCount refcount;
	Vector<Variant> array;
	// Null while writable; once read-only, the scratch value that writable
	// accessors hand out.
	Variant *read_only = nullptr;
	ContainerTypeValidate typed;

	ArrayPrivate() {
		refcount.init();
		typed.location = "container";
	}
};
