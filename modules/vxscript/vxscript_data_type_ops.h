#pragma once

// Questions the compiler and the generator ask of a run-time data type.

#include "modules/vxscript/vxscript_function.h"

struct VXScriptDataTypeOps {
	// Whether a value of the type may hold an object reference: such slots
	// are nulled when their value goes out of use, so no reference lingers.
	static bool can_contain_object(const VXScriptDataType &p_type);
	// Same kind, built-in type, native class and script (by pointer or by
	// reference), with element types equal pairwise.
	static bool equal(const VXScriptDataType &p_a, const VXScriptDataType &p_b);
};
