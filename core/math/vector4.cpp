#include "core/math/vector4.h"

#include "core/math/vector4i.h"

Vector4::operator Vector4i() const {
	return Vector4i(*this);
}

Vector4i::Vector4i(const Vector4 &p_vec4) :
		x(Math::trunc_to_int32(p_vec4.x)), y(Math::trunc_to_int32(p_vec4.y)), z(Math::trunc_to_int32(p_vec4.z)), w(Math::trunc_to_int32(p_vec4.w)) {}

Vector4i::operator Vector4() const {
	return Vector4(real_t(x), real_t(y), real_t(z), real_t(w));
}
