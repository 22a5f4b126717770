#include "core/math/vector3i.h"

#include "core/math/vector3.h"

Vector3i::operator Vector3() const {
	return Vector3(real_t(x), real_t(y), real_t(z));
}
