#include "core/variant/variant.h"

#include "core/object/object.h"
#include "core/object/ref_counted.h"
#include "core/templates/hash_map.h"
#include "core/variant/variant_internal.h"
#include "core/variant/variant_pools.h"

#include <mutex>

static_assert(sizeof(Variant::ObjData) == 16, "The object payload must fill the 16 bytes.");
static_assert(sizeof(Callable) == 16, "A Callable must fit the payload.");
static_assert(sizeof(Signal) == 16, "A Signal must fit the payload.");

const bool Variant::needs_deinit[Variant::VARIANT_MAX] = {
	false, // NIL
	false, // BOOL
	false, // INT
	false, // FLOAT
	true, // STRING
	false, // VECTOR2
	false, // VECTOR2I
	false, // RECT2
	false, // RECT2I
	false, // VECTOR3
	false, // VECTOR3I
	true, // TRANSFORM2D
	false, // VECTOR4
	false, // VECTOR4I
	false, // PLANE
	false, // QUATERNION
	true, // AABB
	true, // BASIS
	true, // TRANSFORM3D
	true, // PROJECTION
	false, // COLOR
	true, // STRING_NAME
	true, // NODE_PATH
	false, // RID
	true, // OBJECT
	true, // CALLABLE
	true, // SIGNAL
	true, // DICTIONARY
	true, // ARRAY
	true, // PACKED_BYTE_ARRAY
	true, // PACKED_INT32_ARRAY
	true, // PACKED_INT64_ARRAY
	true, // PACKED_FLOAT32_ARRAY
	true, // PACKED_FLOAT64_ARRAY
	true, // PACKED_STRING_ARRAY
	true, // PACKED_VECTOR2_ARRAY
	true, // PACKED_VECTOR3_ARRAY
	true, // PACKED_COLOR_ARRAY
	true, // PACKED_VECTOR4_ARRAY
};

static const char *const type_names[Variant::VARIANT_MAX] = {
	"Nil",
	"bool",
	"int",
	"float",
	"String",
	"Vector2",
	"Vector2i",
	"Rect2",
	"Rect2i",
	"Vector3",
	"Vector3i",
	"Transform2D",
	"Vector4",
	"Vector4i",
	"Plane",
	"Quaternion",
	"AABB",
	"Basis",
	"Transform3D",
	"Projection",
	"Color",
	"StringName",
	"NodePath",
	"RID",
	"Object",
	"Callable",
	"Signal",
	"Dictionary",
	"Array",
	"PackedByteArray",
	"PackedInt32Array",
	"PackedInt64Array",
	"PackedFloat32Array",
	"PackedFloat64Array",
	"PackedStringArray",
	"PackedVector2Array",
	"PackedVector3Array",
	"PackedColorArray",
	"PackedVector4Array",
};

String Variant::get_type_name(Variant::Type p_type) {
	if (uint32_t(p_type) >= uint32_t(VARIANT_MAX)) {
		return String();
	}
	return String(type_names[p_type]);
}

Variant::Type Variant::get_type_by_name(const String &p_type_name) {
	static HashMap<String, Type> *type_map = nullptr;
	static std::once_flag once;
	std::call_once(once, []() {
		static HashMap<String, Type> map;
		for (int i = 0; i < VARIANT_MAX; i++) {
			map.insert(String(type_names[i]), Type(i));
		}
		type_map = &map;
	});
	const Type *found = type_map->getptr(p_type_name);
	return found ? *found : VARIANT_MAX;
}

bool Variant::is_type_shared(Variant::Type p_type) {
	return p_type == OBJECT || p_type == DICTIONARY || p_type == ARRAY || VariantInternal::is_packed_array_type(p_type);
}

bool Variant::is_ref_counted() const {
	return type == OBJECT && VariantInternal::get_obj_data(this)->id.is_ref_counted();
}

bool Variant::is_read_only() const {
	switch (type) {
		case ARRAY:
			return VariantInternal::get_array(this)->is_read_only();
		case DICTIONARY:
			return VariantInternal::get_dictionary(this)->is_read_only();
		default:
			return false;
	}
}

bool Variant::is_null() const {
	return !(type == OBJECT && VariantInternal::get_obj_data(this)->obj != nullptr);
}

// Object references.

void Variant::ObjData::ref(const ObjData &p_from) {
	if (p_from.id == id) {
		return; // Re-copying the same object never touches its count.
	}
	const ObjData cleanup_ref = *this;
	*this = p_from;
	if (id.is_ref_counted()) {
		RefCounted *reference = static_cast<RefCounted *>(obj);
		if (!reference->reference()) {
			*this = ObjData();
		}
	}
	ObjData to_release = cleanup_ref;
	to_release.unref();
}

void Variant::ObjData::ref_pointer(Object *p_object) {
	if (p_object == obj) {
		return;
	}
	const ObjData cleanup_ref = *this;
	if (p_object) {
		*this = ObjData{ p_object->get_instance_id(), p_object };
		if (p_object->is_ref_counted()) {
			RefCounted *reference = static_cast<RefCounted *>(p_object);
			if (!reference->init_ref()) {
				*this = ObjData();
			}
		}
	} else {
		*this = ObjData();
	}
	ObjData to_release = cleanup_ref;
	to_release.unref();
}

void Variant::ObjData::unref() {
	if (id.is_ref_counted()) {
		RefCounted *reference = static_cast<RefCounted *>(obj);
		if (reference->unreference()) {
			object_delete(reference);
		}
	}
	*this = ObjData();
}

// Packed array holders.

bool Variant::PackedArrayRefBase::reference() {
	uint32_t count = refcount.load(std::memory_order_acquire);
	while (true) {
		if (count == 0 || count + 1 == 0) {
			return false;
		}
		if (refcount.compare_exchange_weak(count, count + 1, std::memory_order_acq_rel, std::memory_order_acquire)) {
			return true;
		}
	}
}

template <typename T>
Variant::PackedArrayRef<T> *Variant::PackedArrayRef<T>::create() {
	return memnew(PackedArrayRef<T>);
}

template <typename T>
Variant::PackedArrayRef<T> *Variant::PackedArrayRef<T>::create(const Vector<T> &p_from) {
	PackedArrayRef<T> *holder = memnew(PackedArrayRef<T>);
	holder->array = p_from; // Shares the buffer (conditional increment).
	return holder;
}

template struct Variant::PackedArrayRef<uint8_t>;
template struct Variant::PackedArrayRef<int32_t>;
template struct Variant::PackedArrayRef<int64_t>;
template struct Variant::PackedArrayRef<float>;
template struct Variant::PackedArrayRef<double>;
template struct Variant::PackedArrayRef<String>;
template struct Variant::PackedArrayRef<Vector2>;
template struct Variant::PackedArrayRef<Vector3>;
template struct Variant::PackedArrayRef<Color>;
template struct Variant::PackedArrayRef<Vector4>;

static void _release_packed(Variant::PackedArrayRefBase *p_holder) {
	if (p_holder && p_holder->unreference()) {
		memdelete(p_holder);
	}
}

// A new holder of the same element type, empty, with count 1.
static Variant::PackedArrayRefBase *_new_packed_holder(Variant::Type p_type) {
	switch (p_type) {
		case Variant::PACKED_BYTE_ARRAY:
			return Variant::PackedArrayRef<uint8_t>::create();
		case Variant::PACKED_INT32_ARRAY:
			return Variant::PackedArrayRef<int32_t>::create();
		case Variant::PACKED_INT64_ARRAY:
			return Variant::PackedArrayRef<int64_t>::create();
		case Variant::PACKED_FLOAT32_ARRAY:
			return Variant::PackedArrayRef<float>::create();
		case Variant::PACKED_FLOAT64_ARRAY:
			return Variant::PackedArrayRef<double>::create();
		case Variant::PACKED_STRING_ARRAY:
			return Variant::PackedArrayRef<String>::create();
		case Variant::PACKED_VECTOR2_ARRAY:
			return Variant::PackedArrayRef<Vector2>::create();
		case Variant::PACKED_VECTOR3_ARRAY:
			return Variant::PackedArrayRef<Vector3>::create();
		case Variant::PACKED_COLOR_ARRAY:
			return Variant::PackedArrayRef<Color>::create();
		case Variant::PACKED_VECTOR4_ARRAY:
			return Variant::PackedArrayRef<Vector4>::create();
		default:
			return nullptr;
	}
}

// Release.

void Variant::_clear_internal() {
	switch (type) {
		case STRING:
			reinterpret_cast<String *>(_data._mem)->~String();
			break;
		case TRANSFORM2D:
			if (_data._transform2d) {
				VariantPools::free_small(_data._transform2d);
				_data._transform2d = nullptr;
			}
			break;
		case AABB:
			if (_data._aabb) {
				VariantPools::free_small(_data._aabb);
				_data._aabb = nullptr;
			}
			break;
		case BASIS:
			if (_data._basis) {
				VariantPools::free_medium(_data._basis);
				_data._basis = nullptr;
			}
			break;
		case TRANSFORM3D:
			if (_data._transform3d) {
				VariantPools::free_medium(_data._transform3d);
				_data._transform3d = nullptr;
			}
			break;
		case PROJECTION:
			if (_data._projection) {
				VariantPools::free_large(_data._projection);
				_data._projection = nullptr;
			}
			break;
		case STRING_NAME:
			reinterpret_cast<StringName *>(_data._mem)->~StringName();
			break;
		case NODE_PATH:
			reinterpret_cast<NodePath *>(_data._mem)->~NodePath();
			break;
		case OBJECT:
			reinterpret_cast<ObjData *>(_data._mem)->unref();
			break;
		case CALLABLE:
			reinterpret_cast<Callable *>(_data._mem)->~Callable();
			break;
		case SIGNAL:
			reinterpret_cast<Signal *>(_data._mem)->~Signal();
			break;
		case DICTIONARY:
			reinterpret_cast<Dictionary *>(_data._mem)->~Dictionary();
			break;
		case ARRAY:
			reinterpret_cast<Array *>(_data._mem)->~Array();
			break;
		case PACKED_BYTE_ARRAY:
		case PACKED_INT32_ARRAY:
		case PACKED_INT64_ARRAY:
		case PACKED_FLOAT32_ARRAY:
		case PACKED_FLOAT64_ARRAY:
		case PACKED_STRING_ARRAY:
		case PACKED_VECTOR2_ARRAY:
		case PACKED_VECTOR3_ARRAY:
		case PACKED_COLOR_ARRAY:
		case PACKED_VECTOR4_ARRAY:
			_release_packed(_data.packed_array);
			_data.packed_array = nullptr;
			break;
		default:
			break;
	}
}

// Copying.

void Variant::reference(const Variant &p_variant) {
	if (type == OBJECT && p_variant.type == OBJECT) {
		reinterpret_cast<ObjData *>(_data._mem)->ref(*reinterpret_cast<const ObjData *>(p_variant._data._mem));
		return;
	}

	clear_internal();
	type = p_variant.type;

	switch (p_variant.type) {
		case NIL:
			break;
		case BOOL:
			_data._bool = p_variant._data._bool;
			break;
		case INT:
			_data._int = p_variant._data._int;
			break;
		case FLOAT:
			_data._float = p_variant._data._float;
			break;
		case STRING:
			memnew_placement(_data._mem, String(*reinterpret_cast<const String *>(p_variant._data._mem)));
			break;
		case VECTOR2:
		case VECTOR2I:
		case RECT2:
		case RECT2I:
		case VECTOR3:
		case VECTOR3I:
		case VECTOR4:
		case VECTOR4I:
		case PLANE:
		case QUATERNION:
		case COLOR:
		case RID:
			// Inline values: copy the 16 bytes as they are.
			memcpy(_data._mem, p_variant._data._mem, sizeof(_data._mem));
			break;
		case TRANSFORM2D:
			_data._transform2d = VariantPools::create<Transform2D>(*p_variant._data._transform2d);
			break;
		case AABB:
			_data._aabb = VariantPools::create<::AABB>(*p_variant._data._aabb);
			break;
		case BASIS:
			_data._basis = VariantPools::create<Basis>(*p_variant._data._basis);
			break;
		case TRANSFORM3D:
			_data._transform3d = VariantPools::create<Transform3D>(*p_variant._data._transform3d);
			break;
		case PROJECTION:
			_data._projection = VariantPools::create<Projection>(*p_variant._data._projection);
			break;
		case STRING_NAME:
			memnew_placement(_data._mem, StringName(*reinterpret_cast<const StringName *>(p_variant._data._mem)));
			break;
		case NODE_PATH:
			memnew_placement(_data._mem, NodePath(*reinterpret_cast<const NodePath *>(p_variant._data._mem)));
			break;
		case OBJECT: {
			ObjData *data = memnew_placement(_data._mem, ObjData);
			data->ref(*reinterpret_cast<const ObjData *>(p_variant._data._mem));
		} break;
		case CALLABLE:
			memnew_placement(_data._mem, Callable(*reinterpret_cast<const Callable *>(p_variant._data._mem)));
			break;
		case SIGNAL:
			memnew_placement(_data._mem, Signal(*reinterpret_cast<const Signal *>(p_variant._data._mem)));
			break;
		case DICTIONARY:
			memnew_placement(_data._mem, Dictionary(*reinterpret_cast<const Dictionary *>(p_variant._data._mem)));
			break;
		case ARRAY:
			memnew_placement(_data._mem, Array(*reinterpret_cast<const Array *>(p_variant._data._mem)));
			break;
		case PACKED_BYTE_ARRAY:
		case PACKED_INT32_ARRAY:
		case PACKED_INT64_ARRAY:
		case PACKED_FLOAT32_ARRAY:
		case PACKED_FLOAT64_ARRAY:
		case PACKED_STRING_ARRAY:
		case PACKED_VECTOR2_ARRAY:
		case PACKED_VECTOR3_ARRAY:
		case PACKED_COLOR_ARRAY:
		case PACKED_VECTOR4_ARRAY: {
			PackedArrayRefBase *holder = p_variant._data.packed_array;
			if (holder && holder->reference()) {
				_data.packed_array = holder;
			} else {
				// Being released elsewhere: this copy gets an empty array.
				_data.packed_array = _new_packed_holder(p_variant.type);
			}
		} break;
		default:
			break;
	}
}

void Variant::_assign_slow(const Variant &p_variant) {
	if (unlikely(this == &p_variant)) {
		return;
	}
	if (unlikely(type != p_variant.type)) {
		reference(p_variant);
		return;
	}

	switch (p_variant.type) {
		case NIL:
			break;
		case BOOL:
			_data._bool = p_variant._data._bool;
			break;
		case INT:
			_data._int = p_variant._data._int;
			break;
		case FLOAT:
			_data._float = p_variant._data._float;
			break;
		case STRING:
			*reinterpret_cast<String *>(_data._mem) = *reinterpret_cast<const String *>(p_variant._data._mem);
			break;
		case VECTOR2:
		case VECTOR2I:
		case RECT2:
		case RECT2I:
		case VECTOR3:
		case VECTOR3I:
		case VECTOR4:
		case VECTOR4I:
		case PLANE:
		case QUATERNION:
		case COLOR:
		case RID:
			memcpy(_data._mem, p_variant._data._mem, sizeof(_data._mem));
			break;
		// The block this Variant owns is overwritten in place.
		case TRANSFORM2D:
			*_data._transform2d = *p_variant._data._transform2d;
			break;
		case AABB:
			*_data._aabb = *p_variant._data._aabb;
			break;
		case BASIS:
			*_data._basis = *p_variant._data._basis;
			break;
		case TRANSFORM3D:
			*_data._transform3d = *p_variant._data._transform3d;
			break;
		case PROJECTION:
			*_data._projection = *p_variant._data._projection;
			break;
		case STRING_NAME:
			*reinterpret_cast<StringName *>(_data._mem) = *reinterpret_cast<const StringName *>(p_variant._data._mem);
			break;
		case NODE_PATH:
			*reinterpret_cast<NodePath *>(_data._mem) = *reinterpret_cast<const NodePath *>(p_variant._data._mem);
			break;
		case OBJECT:
			reinterpret_cast<ObjData *>(_data._mem)->ref(*reinterpret_cast<const ObjData *>(p_variant._data._mem));
			break;
		case CALLABLE:
			*reinterpret_cast<Callable *>(_data._mem) = *reinterpret_cast<const Callable *>(p_variant._data._mem);
			break;
		case SIGNAL:
			*reinterpret_cast<Signal *>(_data._mem) = *reinterpret_cast<const Signal *>(p_variant._data._mem);
			break;
		case DICTIONARY:
			*reinterpret_cast<Dictionary *>(_data._mem) = *reinterpret_cast<const Dictionary *>(p_variant._data._mem);
			break;
		case ARRAY:
			*reinterpret_cast<Array *>(_data._mem) = *reinterpret_cast<const Array *>(p_variant._data._mem);
			break;
		case PACKED_BYTE_ARRAY:
		case PACKED_INT32_ARRAY:
		case PACKED_INT64_ARRAY:
		case PACKED_FLOAT32_ARRAY:
		case PACKED_FLOAT64_ARRAY:
		case PACKED_STRING_ARRAY:
		case PACKED_VECTOR2_ARRAY:
		case PACKED_VECTOR3_ARRAY:
		case PACKED_COLOR_ARRAY:
		case PACKED_VECTOR4_ARRAY: {
			PackedArrayRefBase *holder = p_variant._data.packed_array;
			if (holder == _data.packed_array) {
				break;
			}
			if (holder && holder->reference()) {
				_release_packed(_data.packed_array);
				_data.packed_array = holder;
			}
			// On failure this Variant keeps its own holder.
		} break;
		default:
			break;
	}
}

// Construction.

Variant::Variant(bool p_bool) {
	_zero_payload();
	type = BOOL;
	_data._bool = p_bool;
}

Variant::Variant(int64_t p_int64) {
	_zero_payload();
	type = INT;
	_data._int = p_int64;
}

Variant::Variant(int32_t p_int32) :
		Variant(int64_t(p_int32)) {}

Variant::Variant(int16_t p_int16) :
		Variant(int64_t(p_int16)) {}

Variant::Variant(int8_t p_int8) :
		Variant(int64_t(p_int8)) {}

Variant::Variant(uint64_t p_uint64) :
		Variant(int64_t(p_uint64)) {}

Variant::Variant(uint32_t p_uint32) :
		Variant(int64_t(p_uint32)) {}

Variant::Variant(uint16_t p_uint16) :
		Variant(int64_t(p_uint16)) {}

Variant::Variant(uint8_t p_uint8) :
		Variant(int64_t(p_uint8)) {}

Variant::Variant(float p_float) :
		Variant(double(p_float)) {}

Variant::Variant(double p_double) {
	_zero_payload();
	type = FLOAT;
	_data._float = p_double;
}

Variant::Variant(const ObjectID &p_id) :
		Variant(int64_t(uint64_t(p_id))) {}

Variant::Variant(const String &p_string) {
	_zero_payload();
	type = STRING;
	memnew_placement(_data._mem, String(p_string));
}

Variant::Variant(const char *const p_cstring) {
	_zero_payload();
	type = STRING;
	memnew_placement(_data._mem, String(p_cstring ? p_cstring : ""));
}

Variant::Variant(const char32_t *p_wstring) {
	_zero_payload();
	type = STRING;
	memnew_placement(_data._mem, String(p_wstring));
}

Variant::Variant(const StringName &p_string) {
	_zero_payload();
	type = STRING_NAME;
	memnew_placement(_data._mem, StringName(p_string));
}

Variant::Variant(const NodePath &p_node_path) {
	_zero_payload();
	type = NODE_PATH;
	memnew_placement(_data._mem, NodePath(p_node_path));
}

template <typename T>
static _FORCE_INLINE_ void _store_inline(uint8_t *p_mem, const T &p_value) {
	static_assert(sizeof(T) <= 16 && std::is_trivially_copyable_v<T>);
	memcpy(p_mem, &p_value, sizeof(T));
}

Variant::Variant(const Vector2 &p_vector2) {
	_zero_payload();
	type = VECTOR2;
	_store_inline(_data._mem, p_vector2);
}

Variant::Variant(const Vector2i &p_vector2i) {
	_zero_payload();
	type = VECTOR2I;
	_store_inline(_data._mem, p_vector2i);
}

Variant::Variant(const Rect2 &p_rect2) {
	_zero_payload();
	type = RECT2;
	_store_inline(_data._mem, p_rect2);
}

Variant::Variant(const Rect2i &p_rect2i) {
	_zero_payload();
	type = RECT2I;
	_store_inline(_data._mem, p_rect2i);
}

Variant::Variant(const Vector3 &p_vector3) {
	_zero_payload();
	type = VECTOR3;
	_store_inline(_data._mem, p_vector3);
}

Variant::Variant(const Vector3i &p_vector3i) {
	_zero_payload();
	type = VECTOR3I;
	_store_inline(_data._mem, p_vector3i);
}

Variant::Variant(const Vector4 &p_vector4) {
	_zero_payload();
	type = VECTOR4;
	_store_inline(_data._mem, p_vector4);
}

Variant::Variant(const Vector4i &p_vector4i) {
	_zero_payload();
	type = VECTOR4I;
	_store_inline(_data._mem, p_vector4i);
}

Variant::Variant(const Plane &p_plane) {
	_zero_payload();
	type = PLANE;
	_store_inline(_data._mem, p_plane);
}

Variant::Variant(const Quaternion &p_quat) {
	_zero_payload();
	type = QUATERNION;
	_store_inline(_data._mem, p_quat);
}

Variant::Variant(const Color &p_color) {
	_zero_payload();
	type = COLOR;
	_store_inline(_data._mem, p_color);
}

Variant::Variant(const ::RID &p_rid) {
	_zero_payload();
	type = RID;
	_store_inline(_data._mem, p_rid);
}

Variant::Variant(const ::AABB &p_aabb) {
	_zero_payload();
	type = AABB;
	_data._aabb = VariantPools::create<::AABB>(p_aabb);
}

Variant::Variant(const Basis &p_matrix) {
	_zero_payload();
	type = BASIS;
	_data._basis = VariantPools::create<Basis>(p_matrix);
}

Variant::Variant(const Transform2D &p_transform) {
	_zero_payload();
	type = TRANSFORM2D;
	_data._transform2d = VariantPools::create<Transform2D>(p_transform);
}

Variant::Variant(const Transform3D &p_transform) {
	_zero_payload();
	type = TRANSFORM3D;
	_data._transform3d = VariantPools::create<Transform3D>(p_transform);
}

Variant::Variant(const Projection &p_projection) {
	_zero_payload();
	type = PROJECTION;
	_data._projection = VariantPools::create<Projection>(p_projection);
}

Variant::Variant(const Object *p_object) {
	// What ref_pointer does from an empty payload, without its release of
	// a previous object: the interpreter builds its self slot this way on
	// every call.
	type = OBJECT;
	ObjData *data = memnew_placement(_data._mem, ObjData);
	if (p_object == nullptr) {
		return;
	}
	Object *object = const_cast<Object *>(p_object);
	data->id = object->get_instance_id();
	data->obj = object;
	if (object->is_ref_counted() && !static_cast<RefCounted *>(object)->init_ref()) {
		*data = ObjData();
	}
}

Variant::Variant(const Callable &p_callable) {
	_zero_payload();
	type = CALLABLE;
	memnew_placement(_data._mem, Callable(p_callable));
}

Variant::Variant(const Signal &p_signal) {
	_zero_payload();
	type = SIGNAL;
	memnew_placement(_data._mem, Signal(p_signal));
}

Variant::Variant(const Dictionary &p_dictionary) {
	_zero_payload();
	type = DICTIONARY;
	memnew_placement(_data._mem, Dictionary(p_dictionary));
}

Variant::Variant(const Array &p_array) {
	_zero_payload();
	type = ARRAY;
	memnew_placement(_data._mem, Array(p_array));
}

Variant::Variant(std::initializer_list<Variant> p_init) {
	_zero_payload();
	type = ARRAY;
	memnew_placement(_data._mem, Array(p_init));
}

#define VARIANT_PACKED_CONSTRUCTOR(m_type, m_elem, m_variant_type) \
	Variant::Variant(const m_type &p_array) {                      \
		_zero_payload();                                           \
		type = m_variant_type;                                     \
		_data.packed_array = PackedArrayRef<m_elem>::create(p_array); \
	}

VARIANT_PACKED_CONSTRUCTOR(PackedByteArray, uint8_t, PACKED_BYTE_ARRAY)
VARIANT_PACKED_CONSTRUCTOR(PackedInt32Array, int32_t, PACKED_INT32_ARRAY)
VARIANT_PACKED_CONSTRUCTOR(PackedInt64Array, int64_t, PACKED_INT64_ARRAY)
VARIANT_PACKED_CONSTRUCTOR(PackedFloat32Array, float, PACKED_FLOAT32_ARRAY)
VARIANT_PACKED_CONSTRUCTOR(PackedFloat64Array, double, PACKED_FLOAT64_ARRAY)
VARIANT_PACKED_CONSTRUCTOR(PackedStringArray, String, PACKED_STRING_ARRAY)
VARIANT_PACKED_CONSTRUCTOR(PackedVector2Array, Vector2, PACKED_VECTOR2_ARRAY)
VARIANT_PACKED_CONSTRUCTOR(PackedVector3Array, Vector3, PACKED_VECTOR3_ARRAY)
VARIANT_PACKED_CONSTRUCTOR(PackedColorArray, Color, PACKED_COLOR_ARRAY)
VARIANT_PACKED_CONSTRUCTOR(PackedVector4Array, Vector4, PACKED_VECTOR4_ARRAY)

#undef VARIANT_PACKED_CONSTRUCTOR

Variant::Variant(const Vector<Variant> &p_array) {
	_zero_payload();
	type = ARRAY;
	Array *array = memnew_placement(_data._mem, Array);
	array->resize(int(p_array.size()));
	for (int i = 0; i < int(p_array.size()); i++) {
		array->set(i, p_array[i]);
	}
}

Variant::Variant(const Vector<::RID> &p_array) {
	_zero_payload();
	type = ARRAY;
	Array *array = memnew_placement(_data._mem, Array);
	array->resize(int(p_array.size()));
	for (int i = 0; i < int(p_array.size()); i++) {
		array->set(i, Variant(p_array[i]));
	}
}

Variant::Variant(const Vector<Plane> &p_array) {
	_zero_payload();
	type = ARRAY;
	Array *array = memnew_placement(_data._mem, Array);
	array->resize(int(p_array.size()));
	for (int i = 0; i < int(p_array.size()); i++) {
		array->set(i, Variant(p_array[i]));
	}
}

Variant::Variant(const Vector<StringName> &p_array) {
	_zero_payload();
	PackedStringArray strings;
	strings.resize(p_array.size());
	String *w = strings.ptrw();
	for (int64_t i = 0; i < p_array.size(); i++) {
		w[i] = String(p_array[i]);
	}
	type = PACKED_STRING_ARRAY;
	_data.packed_array = PackedArrayRef<String>::create(strings);
}

Variant::Variant(const Vector<Face3> &p_face_array) {
	_zero_payload();
	PackedVector3Array vertices;
	vertices.resize(p_face_array.size() * 3);
	if (p_face_array.size()) {
		Vector3 *w = vertices.ptrw();
		for (int64_t i = 0; i < p_face_array.size(); i++) {
			for (int j = 0; j < 3; j++) {
				w[i * 3 + j] = p_face_array[i].vertex[j];
			}
		}
	}
	type = PACKED_VECTOR3_ARRAY;
	_data.packed_array = PackedArrayRef<Vector3>::create(vertices);
}

// Object access.

Object *Variant::get_validated_object() const {
	if (type == OBJECT) {
		return ObjectDB::get_instance(VariantInternal::get_obj_data(this)->id);
	}
	return nullptr;
}

Object *Variant::get_validated_object_with_check(bool &r_previously_freed) const {
	if (type == OBJECT) {
		const ObjData *data = VariantInternal::get_obj_data(this);
		Object *instance = ObjectDB::get_instance(data->id);
		r_previously_freed = instance == nullptr && data->id != ObjectID();
		return instance;
	}
	r_previously_freed = false;
	return nullptr;
}

Variant::operator Object *() const {
	if (type == OBJECT) {
		return VariantInternal::get_obj_data(this)->obj;
	}
	return nullptr;
}

// Zeroing and value tests.

void Variant::zero() {
	switch (type) {
		case NIL:
			break;
		case BOOL:
			_data._bool = false;
			break;
		case INT:
			_data._int = 0;
			break;
		case FLOAT:
			_data._float = 0;
			break;
		case VECTOR2:
			*VariantInternal::inline_ptr<Vector2>(this) = Vector2();
			break;
		case VECTOR2I:
			*VariantInternal::inline_ptr<Vector2i>(this) = Vector2i();
			break;
		case RECT2:
			*VariantInternal::inline_ptr<Rect2>(this) = Rect2();
			break;
		case RECT2I:
			*VariantInternal::inline_ptr<Rect2i>(this) = Rect2i();
			break;
		case VECTOR3:
			*VariantInternal::inline_ptr<Vector3>(this) = Vector3();
			break;
		case VECTOR3I:
			*VariantInternal::inline_ptr<Vector3i>(this) = Vector3i();
			break;
		case VECTOR4:
			*VariantInternal::inline_ptr<Vector4>(this) = Vector4();
			break;
		case VECTOR4I:
			*VariantInternal::inline_ptr<Vector4i>(this) = Vector4i();
			break;
		case PLANE:
			*VariantInternal::inline_ptr<Plane>(this) = Plane();
			break;
		case QUATERNION:
			*VariantInternal::inline_ptr<Quaternion>(this) = Quaternion();
			break;
		case COLOR:
			*VariantInternal::inline_ptr<Color>(this) = Color(0, 0, 0, 1);
			break;
		default: {
			const Type prev_type = type;
			clear();
			Callable::CallError ce;
			construct(prev_type, *this, nullptr, 0, ce);
			if (ce.error != Callable::CallError::CALL_OK) {
				// No constructor table yet: build the default directly.
				VariantInternal::initialize(this, prev_type);
			}
		} break;
	}
}

bool Variant::is_zero() const {
	switch (type) {
		case NIL:
			return true;
		case BOOL:
			return !_data._bool;
		case INT:
			return _data._int == 0;
		case FLOAT:
			return _data._float == 0;
		case STRING:
			return VariantInternal::get_string(this)->is_empty();
		case VECTOR2:
			return *VariantInternal::inline_ptr<Vector2>(this) == Vector2();
		case VECTOR2I:
			return *VariantInternal::inline_ptr<Vector2i>(this) == Vector2i();
		case RECT2:
			return *VariantInternal::inline_ptr<Rect2>(this) == Rect2();
		case RECT2I:
			return *VariantInternal::inline_ptr<Rect2i>(this) == Rect2i();
		case VECTOR3:
			return *VariantInternal::inline_ptr<Vector3>(this) == Vector3();
		case VECTOR3I:
			return *VariantInternal::inline_ptr<Vector3i>(this) == Vector3i();
		case TRANSFORM2D:
			return *_data._transform2d == Transform2D();
		case VECTOR4:
			return *VariantInternal::inline_ptr<Vector4>(this) == Vector4();
		case VECTOR4I:
			return *VariantInternal::inline_ptr<Vector4i>(this) == Vector4i();
		case PLANE:
			return *VariantInternal::inline_ptr<Plane>(this) == Plane();
		case QUATERNION:
			return *VariantInternal::inline_ptr<Quaternion>(this) == Quaternion();
		case AABB:
			return *_data._aabb == ::AABB();
		case BASIS:
			return *_data._basis == Basis();
		case TRANSFORM3D:
			return *_data._transform3d == Transform3D();
		case PROJECTION:
			return *_data._projection == Projection();
		case COLOR:
			return *VariantInternal::inline_ptr<Color>(this) == Color(0, 0, 0, 1);
		case STRING_NAME:
			return *VariantInternal::get_string_name(this) == StringName();
		case NODE_PATH:
			return VariantInternal::get_node_path(this)->is_empty();
		case RID:
			return !VariantInternal::get_rid(this)->is_valid();
		case OBJECT:
			return get_validated_object() == nullptr;
		case CALLABLE: {
			const uint64_t *words = reinterpret_cast<const uint64_t *>(_data._mem);
			return words[0] == 0 && words[1] == 0;
		}
		case SIGNAL: {
			const Signal *signal = VariantInternal::get_signal(this);
			return signal->get_object_id().is_null() && signal->get_name() == StringName();
		}
		case DICTIONARY:
			return VariantInternal::get_dictionary(this)->is_empty();
		case ARRAY:
			return VariantInternal::get_array(this)->is_empty();
		case PACKED_BYTE_ARRAY:
			return VariantInternal::get_packed<uint8_t>(this)->is_empty();
		case PACKED_INT32_ARRAY:
			return VariantInternal::get_packed<int32_t>(this)->is_empty();
		case PACKED_INT64_ARRAY:
			return VariantInternal::get_packed<int64_t>(this)->is_empty();
		case PACKED_FLOAT32_ARRAY:
			return VariantInternal::get_packed<float>(this)->is_empty();
		case PACKED_FLOAT64_ARRAY:
			return VariantInternal::get_packed<double>(this)->is_empty();
		case PACKED_STRING_ARRAY:
			return VariantInternal::get_packed<String>(this)->is_empty();
		case PACKED_VECTOR2_ARRAY:
			return VariantInternal::get_packed<Vector2>(this)->is_empty();
		case PACKED_VECTOR3_ARRAY:
			return VariantInternal::get_packed<Vector3>(this)->is_empty();
		case PACKED_COLOR_ARRAY:
			return VariantInternal::get_packed<Color>(this)->is_empty();
		case PACKED_VECTOR4_ARRAY:
			return VariantInternal::get_packed<Vector4>(this)->is_empty();
		default:
			return false;
	}
}

bool Variant::is_one() const {
	switch (type) {
		case NIL:
			return true;
		case BOOL:
			return _data._bool;
		case INT:
			return _data._int == 1;
		case FLOAT:
			return _data._float == 1;
		case VECTOR2:
			return *VariantInternal::inline_ptr<Vector2>(this) == Vector2(1, 1);
		case VECTOR2I:
			return *VariantInternal::inline_ptr<Vector2i>(this) == Vector2i(1, 1);
		case RECT2:
			return *VariantInternal::inline_ptr<Rect2>(this) == Rect2(1, 1, 1, 1);
		case RECT2I:
			return *VariantInternal::inline_ptr<Rect2i>(this) == Rect2i(1, 1, 1, 1);
		case VECTOR3:
			return *VariantInternal::inline_ptr<Vector3>(this) == Vector3(1, 1, 1);
		case VECTOR3I:
			return *VariantInternal::inline_ptr<Vector3i>(this) == Vector3i(1, 1, 1);
		case VECTOR4:
			return *VariantInternal::inline_ptr<Vector4>(this) == Vector4(1, 1, 1, 1);
		case VECTOR4I:
			return *VariantInternal::inline_ptr<Vector4i>(this) == Vector4i(1, 1, 1, 1);
		case PLANE:
			return *VariantInternal::inline_ptr<Plane>(this) == Plane(1, 1, 1, 1);
		case COLOR:
			return *VariantInternal::inline_ptr<Color>(this) == Color(1, 1, 1, 1);
		default:
			return !is_zero();
	}
}

// Default payloads.

void VariantInternal::initialize_general(Variant *v, Variant::Type p_type) {
	v->clear();
	v->_zero_payload();
	v->type = p_type;
	switch (p_type) {
		case Variant::STRING:
			memnew_placement(v->_data._mem, String);
			break;
		case Variant::TRANSFORM2D:
			v->_data._transform2d = VariantPools::create<Transform2D>(Transform2D());
			break;
		case Variant::AABB:
			v->_data._aabb = VariantPools::create<::AABB>(::AABB());
			break;
		case Variant::BASIS:
			v->_data._basis = VariantPools::create<Basis>(Basis());
			break;
		case Variant::TRANSFORM3D:
			v->_data._transform3d = VariantPools::create<Transform3D>(Transform3D());
			break;
		case Variant::PROJECTION:
			v->_data._projection = VariantPools::create<Projection>(Projection());
			break;
		case Variant::QUATERNION:
			*inline_ptr<Quaternion>(v) = Quaternion();
			break;
		case Variant::COLOR:
			*inline_ptr<Color>(v) = Color(0, 0, 0, 1);
			break;
		case Variant::STRING_NAME:
			memnew_placement(v->_data._mem, StringName);
			break;
		case Variant::NODE_PATH:
			memnew_placement(v->_data._mem, NodePath);
			break;
		case Variant::OBJECT:
			memnew_placement(v->_data._mem, Variant::ObjData);
			break;
		case Variant::CALLABLE:
			memnew_placement(v->_data._mem, Callable);
			break;
		case Variant::SIGNAL:
			memnew_placement(v->_data._mem, Signal);
			break;
		case Variant::DICTIONARY:
			memnew_placement(v->_data._mem, Dictionary);
			break;
		case Variant::ARRAY:
			memnew_placement(v->_data._mem, Array);
			break;
		default:
			if (VariantInternal::is_packed_array_type(p_type)) {
				v->_data.packed_array = _new_packed_holder(p_type);
			}
			break;
	}
}
