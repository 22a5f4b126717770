#pragma once

// What a decoded object becomes when only its id travelled: the receiver
// gets the sender's 64-bit ObjectID, never an object of the sender's class.

#include "core/object/ref_counted.h"

class EncodedObjectAsID : public RefCounted {
	VXCLASS(EncodedObjectAsID, RefCounted);

	ObjectID id;

protected:
	static void _bind_methods();

public:
	void set_object_id(ObjectID p_id) { id = p_id; }
	ObjectID get_object_id() const { return id; }
};
