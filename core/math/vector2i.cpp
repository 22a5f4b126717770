#include "core/math/vector2i.h"

#include "core/math/vector2.h"

Vector2i::operator Vector2() const {
	return Vector2(real_t(x), real_t(y));
}
