#pragma once

// Placeholder substitution from a script value: the elements of an Array,
// the entries of a Dictionary or the properties of an Object fill the
// placeholders of a template (see String::format for the substitution rules).

#include "core/string/ustring.h"
#include "core/templates/vector.h"

class Object;
class StringName;
class Variant;

// p_values is an Array, a Dictionary or an Object; any other value, and a
// null or freed object, is reported and gives the template unchanged.
String string_format_variant(const String &p_template, const Variant &p_values, const String &p_placeholder = "{_}");

// The named properties of p_object, in the order given, each replacing the
// placeholder keyed by its name. A null object is reported.
String string_format_object(const String &p_template, const Object *p_object, const Vector<StringName> &p_properties, const String &p_placeholder = "{_}");
