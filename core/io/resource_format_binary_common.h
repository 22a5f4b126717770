#pragma once

// What the binary resource reader and writer agree on: the header flags, the
// object reference kinds, the value codes and the version this engine writes.
// A file is "RSRC" (or "RSCC" when compressed as a whole), a header, a string
// table, an external and an internal table, then one block per internal
// resource; every property value in a block is a code followed by its payload.

#include <cstdint>

class String;

enum ResourceBinaryHeaderFlag : uint32_t {
	// Internal references inside values name their target by the internal
	// table's path (a scene-unique id) rather than by position.
	HEADER_FLAG_NAMED_SCENE_IDS = 1,
	// The header holds the main resource's uid and external entries carry one.
	HEADER_FLAG_UIDS = 2,
	// Every real in the values is a double; this engine never writes it.
	HEADER_FLAG_REAL_IS_DOUBLE = 4,
	// The main resource's global script class name follows the uid.
	HEADER_FLAG_HAS_SCRIPT_CLASS = 8,
};

enum ResourceBinaryObjectRef : uint32_t {
	OBJECT_REF_NONE = 0,
	// Class and path inline; found in old files, never written.
	OBJECT_REF_EXTERNAL_PATH = 1,
	OBJECT_REF_INTERNAL = 2,
	OBJECT_REF_EXTERNAL_INDEX = 3,
};

// The value codes: (name, code). They are not the Variant type numbers.
#define RESOURCE_BINARY_VALUE_CODES(X) \
	X(NIL, 1)                          \
	X(BOOL, 2)                         \
	X(INT, 3)                          \
	X(FLOAT, 4)                        \
	X(STRING, 5)                       \
	X(VECTOR2, 10)                     \
	X(RECT2, 11)                       \
	X(VECTOR3, 12)                     \
	X(PLANE, 13)                       \
	X(QUATERNION, 14)                  \
	X(AABB, 15)                        \
	X(BASIS, 16)                       \
	X(TRANSFORM3D, 17)                 \
	X(TRANSFORM2D, 18)                 \
	X(COLOR, 20)                       \
	X(NODE_PATH, 22)                   \
	X(RID, 23)                         \
	X(OBJECT, 24)                      \
	X(DICTIONARY, 26)                  \
	X(ARRAY, 30)                       \
	X(PACKED_BYTE_ARRAY, 31)           \
	X(PACKED_INT32_ARRAY, 32)          \
	X(PACKED_FLOAT32_ARRAY, 33)        \
	X(PACKED_STRING_ARRAY, 34)         \
	X(PACKED_VECTOR3_ARRAY, 35)        \
	X(PACKED_COLOR_ARRAY, 36)          \
	X(PACKED_VECTOR2_ARRAY, 37)        \
	X(INT64, 40)                       \
	X(DOUBLE, 41)                      \
	X(CALLABLE, 42)                    \
	X(SIGNAL, 43)                      \
	X(STRING_NAME, 44)                 \
	X(VECTOR2I, 45)                    \
	X(RECT2I, 46)                      \
	X(VECTOR3I, 47)                    \
	X(PACKED_INT64_ARRAY, 48)          \
	X(PACKED_FLOAT64_ARRAY, 49)        \
	X(VECTOR4, 50)                     \
	X(VECTOR4I, 51)                    \
	X(PROJECTION, 52)                  \
	X(PACKED_VECTOR4_ARRAY, 53)

enum ResourceBinaryValueCode : uint32_t {
#define RESOURCE_BINARY_CODE_ENUM(m_name, m_code) VARIANT_##m_name = m_code,
	RESOURCE_BINARY_VALUE_CODES(RESOURCE_BINARY_CODE_ENUM)
#undef RESOURCE_BINARY_CODE_ENUM
};

namespace ResourceBinary {

// What this engine writes, and the newest it reads.
constexpr uint32_t ENGINE_VERSION_MAJOR = 4;
constexpr uint32_t ENGINE_VERSION_MINOR = 7;
constexpr uint32_t FORMAT_VERSION = 6;
constexpr uint32_t RESERVED_FIELDS = 11;

// Nesting of arrays and dictionaries inside one value, on both sides: a
// deeper (or self-containing) value is refused instead of exhausting the
// stack.
constexpr int MAX_VALUE_DEPTH = 1024;

// The pieces written after the header's magic and real64 word.
constexpr uint32_t COMPRESSED_BLOCK_SIZE = 4096;

bool is_version_supported(uint32_t p_format_version, uint32_t p_major);
// "File '%s' can't be loaded, as it uses a format version ..." filled in.
String version_error_message(const String &p_path, uint32_t p_format_version, uint32_t p_major, uint32_t p_minor);

} // namespace ResourceBinary
