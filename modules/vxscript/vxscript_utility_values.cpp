// The value utility functions: conversion and type tests, characters,
// ranges, colours and lengths. Failures are told through the result (the
// message) and the call error, never printed: a running script keeps the
// result, the analyzer reports the message for constant calls.

#include "modules/vxscript/vxscript_utility_functions.h"

#include "core/math/color.h"
#include "core/object/class_db.h"
#include "core/object/object.h"
#include "core/object/script_instance.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"
#include "modules/vxscript/vxscript_native_class.h"

#include <cstdint>

namespace vxscript_utility {

namespace {

void fail(Variant *r_ret, Callable::CallError &r_error, const String &p_message, int p_argument, Variant::Type p_expected) {
	*r_ret = p_message;
	r_error.error = Callable::CallError::CALL_INVALID_ARGUMENT;
	r_error.argument = p_argument;
	r_error.expected = p_expected;
}

void fail_method(Variant *r_ret, Callable::CallError &r_error, const String &p_message) {
	*r_ret = p_message;
	r_error.error = Callable::CallError::CALL_METHOD_NOT_FOUND;
}

// The object a value holds, checked against the object database; r_freed
// tells a freed object from no object at all.
Object *held_object(const Variant &p_value, bool &r_freed) {
	r_freed = false;
	if (p_value.get_type() != Variant::OBJECT) {
		return nullptr;
	}
	const ObjectID id = p_value.operator ObjectID();
	if (id.is_null()) {
		return nullptr;
	}
	Object *object = ObjectDB::get_instance(id);
	r_freed = object == nullptr;
	return object;
}

constexpr uint64_t RANGE_MAX = 2147483647;

} // namespace

void convert(Variant *r_ret, const Variant **p_args, int p_argcount, Callable::CallError &r_error) {
	(void)p_argcount;
	Variant::construct(Variant::Type(p_args[1]->operator int32_t()), *r_ret, p_args, 1, r_error);
}

void type_exists(Variant *r_ret, const Variant **p_args, int p_argcount, Callable::CallError &r_error) {
	(void)p_argcount;
	(void)r_error;
	const StringName name = p_args[0]->operator StringName();
	*r_ret = name != StringName() && ClassDB::class_exists(name);
}

void _char(Variant *r_ret, const Variant **p_args, int p_argcount, Callable::CallError &r_error) {
	(void)p_argcount;
	const int64_t code = p_args[0]->operator int64_t();
	if ((uint64_t(code) >> 32) != 0) {
		fail(r_ret, r_error, "Expected an integer between 0 and 2^32 - 1.", 0, Variant::INT);
		return;
	}
	const char32_t character = char32_t(code);
	String text;
	text.append_utf32(&character, 1);
	*r_ret = text;
}

void ord(Variant *r_ret, const Variant **p_args, int p_argcount, Callable::CallError &r_error) {
	(void)p_argcount;
	const String text = p_args[0]->operator String();
	if (text.length() != 1) {
		fail(r_ret, r_error, "Expected a string of length 1 (a character).", 0, Variant::STRING);
		return;
	}
	*r_ret = int64_t(uint32_t(text[0]));
}

// Every count is computed on unsigned distances, so bounds near the ends of
// the 64-bit range neither overflow nor loop; the array is sized to the
// exact count first and filled exactly that many times.
void range(Variant *r_ret, const Variant **p_args, int p_argcount, Callable::CallError &r_error) {
	int64_t from = 0;
	int64_t step = 1;
	uint64_t count = 0;
	switch (p_argcount) {
		case 1: {
			const int64_t to = p_args[0]->operator int64_t();
			count = to > 0 ? uint64_t(to) : 0;
		} break;
		case 2: {
			from = p_args[0]->operator int64_t();
			const int64_t to = p_args[1]->operator int64_t();
			count = from < to ? uint64_t(to) - uint64_t(from) : 0;
		} break;
		case 3: {
			from = p_args[0]->operator int64_t();
			const int64_t to = p_args[1]->operator int64_t();
			step = p_args[2]->operator int64_t();
			if (step == 0) {
				fail(r_ret, r_error, "Step argument is zero!", 2, Variant::INT);
				return;
			}
			if (step > 0 && from < to) {
				count = (uint64_t(to) - uint64_t(from) - 1) / uint64_t(step) + 1;
			} else if (step < 0 && from > to) {
				// 0 - step as unsigned is the step's size, INT64_MIN included.
				count = (uint64_t(from) - uint64_t(to) - 1) / (uint64_t(0) - uint64_t(step)) + 1;
			}
		} break;
		default:
			return;
	}
	if (count > RANGE_MAX) {
		fail_method(r_ret, r_error, "Range too big.");
		return;
	}
	Array array;
	if (array.resize(int(count)) != OK) {
		fail_method(r_ret, r_error, "Cannot resize array.");
		return;
	}
	int64_t value = from;
	for (int i = 0; i < int(count); i++) {
		array.set(i, value);
		// The step after the last element may pass the 64-bit limit: the
		// value is only advanced while another element follows.
		if (i + 1 < int(count)) {
			value += step;
		}
	}
	*r_ret = array;
}

void Color8(Variant *r_ret, const Variant **p_args, int p_argcount, Callable::CallError &r_error) {
	(void)r_error;
	const int64_t a8 = p_argcount == 4 ? p_args[3]->operator int64_t() : 255;
	*r_ret = Color(float(p_args[0]->operator int64_t()) / 255.0f, float(p_args[1]->operator int64_t()) / 255.0f, float(p_args[2]->operator int64_t()) / 255.0f, float(a8) / 255.0f);
}

void len(Variant *r_ret, const Variant **p_args, int p_argcount, Callable::CallError &r_error) {
	(void)p_argcount;
	const Variant &value = *p_args[0];
	switch (value.get_type()) {
		case Variant::STRING:
		case Variant::STRING_NAME:
			*r_ret = int64_t(value.operator String().length());
			return;
		case Variant::DICTIONARY:
			*r_ret = int64_t(value.operator Dictionary().size());
			return;
		case Variant::ARRAY:
		case Variant::PACKED_BYTE_ARRAY:
		case Variant::PACKED_INT32_ARRAY:
		case Variant::PACKED_INT64_ARRAY:
		case Variant::PACKED_FLOAT32_ARRAY:
		case Variant::PACKED_FLOAT64_ARRAY:
		case Variant::PACKED_STRING_ARRAY:
		case Variant::PACKED_VECTOR2_ARRAY:
		case Variant::PACKED_VECTOR3_ARRAY:
		case Variant::PACKED_COLOR_ARRAY:
		case Variant::PACKED_VECTOR4_ARRAY: {
			static const StringName size_name("size");
			Variant container = value;
			Callable::CallError ce;
			container.callp(size_name, nullptr, 0, *r_ret, ce);
			return;
		}
		default:
			fail(r_ret, r_error, vformat("Value of type '%s' can't provide a length.", Variant::get_type_name(value.get_type())), 0, Variant::NIL);
	}
}

void is_instance_of(Variant *r_ret, const Variant **p_args, int p_argcount, Callable::CallError &r_error) {
	(void)p_argcount;
	const Variant &value = *p_args[0];
	const Variant &type = *p_args[1];
	if (type.get_type() == Variant::INT) {
		*r_ret = int32_t(value.get_type()) == type.operator int32_t();
		return;
	}
	static const char *invalid_type = "Invalid type argument for is_instance_of(), should be a TYPE_* constant, a class or a script.";
	bool freed = false;
	Object *type_object = held_object(type, freed);
	if (freed) {
		fail(r_ret, r_error, "Type argument is a previously freed instance.", 1, Variant::NIL);
		return;
	}
	if (!type_object) {
		fail(r_ret, r_error, invalid_type, 1, Variant::NIL);
		return;
	}
	Object *value_object = held_object(value, freed);
	if (freed) {
		fail(r_ret, r_error, "Value argument is a previously freed instance.", 0, Variant::NIL);
		return;
	}
	if (!value_object) {
		*r_ret = false;
		return;
	}
	if (VXScriptNativeClass *native = dynamic_cast<VXScriptNativeClass *>(type_object)) {
		*r_ret = ClassDB::is_parent_class(value_object->get_class_name(), native->get_name());
		return;
	}
	if (ScriptInterface *script = dynamic_cast<ScriptInterface *>(type_object)) {
		ScriptInstance *instance = value_object->get_script_instance();
		if (!instance) {
			*r_ret = false;
			return;
		}
		for (ScriptInterface *current = dynamic_cast<ScriptInterface *>(instance->get_script()); current; current = current->get_base_script_interface()) {
			if (current == script) {
				*r_ret = true;
				return;
			}
		}
		*r_ret = false;
		return;
	}
	fail(r_ret, r_error, invalid_type, 1, Variant::NIL);
}

bool store_typed_member(const VXScriptDataType &p_type, const Variant &p_value, Variant &r_member) {
	if (p_type.kind == VXScriptDataType::ANY || p_type.is_type(p_value)) {
		r_member = p_value;
		return true;
	}
	if (p_type.kind == VXScriptDataType::BUILTIN && p_type.builtin_type == Variant::ARRAY && p_type.has_container_element_types()) {
		// An array saved without its typing: accepted when every element
		// fits the declared element type, rebuilt as the typed array.
		if (p_value.get_type() != Variant::ARRAY) {
			return false;
		}
		const VXScriptDataType &element = p_type.container_element_types[0];
		const Array source = p_value.operator Array();
		for (int i = 0; i < source.size(); i++) {
			if (!element.is_type(source[i], true)) {
				return false;
			}
		}
		r_member = Array(source, element.builtin_type, element.native_class, element.script_type ? Variant(element.script_type) : Variant());
		return true;
	}
	if (!p_type.is_type(p_value, true)) {
		return false;
	}
	if (p_type.kind != VXScriptDataType::BUILTIN) {
		r_member = p_value;
		return true;
	}
	Callable::CallError ce;
	Variant converted;
	const Variant *arg = &p_value;
	Variant::construct(p_type.builtin_type, converted, &arg, 1, ce);
	if (ce.error != Callable::CallError::CALL_OK) {
		return false;
	}
	r_member = converted;
	return true;
}

} // namespace vxscript_utility
