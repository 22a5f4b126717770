// The human-readable text of every Variant, and the texts of call errors.

#include "core/object/object.h"
#include "core/templates/local_vector.h"
#include "core/variant/variant.h"
#include "core/variant/variant_internal.h"

// Containers on the current printing path of this thread. A container met
// again on its own path prints as its depth marker at once: printing a
// container that holds itself (even twice) stays linear.
static thread_local LocalVector<const void *> stringify_path;

static bool _on_stringify_path(const void *p_container) {
	for (uint32_t i = 0; i < stringify_path.size(); i++) {
		if (stringify_path[i] == p_container) {
			return true;
		}
	}
	return false;
}

namespace {

struct StringifyPathScope {
	explicit StringifyPathScope(const void *p_container) { stringify_path.push_back(p_container); }
	~StringifyPathScope() { stringify_path.resize(stringify_path.size() - 1); }
};

String stringify_element(const Variant &p_var, int p_recursion_count) {
	const String s = p_var.stringify(p_recursion_count);
	switch (p_var.get_type()) {
		case Variant::STRING:
			return s.c_escape().quote();
		case Variant::STRING_NAME:
			return "&" + s.c_escape().quote();
		case Variant::NODE_PATH:
			return "^" + s.c_escape().quote();
		default:
			return s;
	}
}

template <typename T>
String stringify_packed(const Vector<T> &p_list, int p_recursion_count) {
	String str("[");
	const T *r = p_list.ptr();
	for (int64_t i = 0; i < p_list.size(); i++) {
		if (i > 0) {
			str += ", ";
		}
		str += stringify_element(Variant(r[i]), p_recursion_count);
	}
	str += "]";
	return str;
}

String stringify_array(const Array &p_array, int p_recursion_count) {
	String str("[");
	for (int i = 0; i < p_array.size(); i++) {
		if (i > 0) {
			str += ", ";
		}
		str += stringify_element(p_array[i], p_recursion_count);
	}
	str += "]";
	return str;
}

String stringify_object(const Variant &p_variant) {
	const Variant::ObjData *data = VariantInternal::get_obj_data(&p_variant);
	if (data->obj == nullptr) {
		return "<Object#null>";
	}
	if (data->id.is_ref_counted()) {
		return data->obj->to_string(); // Kept alive by this very reference.
	}
	Object *obj = ObjectDB::get_instance(data->id);
	if (obj == nullptr) {
		return "<Freed Object>";
	}
	return obj->to_string();
}

} // namespace

Variant::operator String() const {
	return stringify(0);
}

// The human-readable text of a value (what print() shows). Scalars and math
// types print through their own String conversion; strings, names and paths
// print bare at the top but quoted and escaped inside containers (see
// stringify_element), so "[\"a\"]" and "[a]" stay distinguishable. Containers
// guard against cycles twice: a depth limit, and the path of containers
// being printed on this thread, so a container that holds itself prints a
// marker instead of recursing (and the marker is reported once).
String Variant::stringify(int p_recursion_count) const {
	switch (type) {
		case NIL:
			return "<null>";
		case BOOL:
			return _data._bool ? "true" : "false";
		case INT:
			return itos(_data._int);
		case FLOAT:
			return String::num_real(_data._float, true);
		case STRING:
			return *VariantInternal::get_string(this);
		case VECTOR2:
			return String(*VariantInternal::inline_ptr<Vector2>(this));
		case VECTOR2I:
			return String(*VariantInternal::inline_ptr<Vector2i>(this));
		case RECT2:
			return String(*VariantInternal::inline_ptr<Rect2>(this));
		case RECT2I:
			return String(*VariantInternal::inline_ptr<Rect2i>(this));
		case VECTOR3:
			return String(*VariantInternal::inline_ptr<Vector3>(this));
		case VECTOR3I:
			return String(*VariantInternal::inline_ptr<Vector3i>(this));
		case TRANSFORM2D:
			return String(*_data._transform2d);
		case VECTOR4:
			return String(*VariantInternal::inline_ptr<Vector4>(this));
		case VECTOR4I:
			return String(*VariantInternal::inline_ptr<Vector4i>(this));
		case PLANE:
			return String(*VariantInternal::inline_ptr<Plane>(this));
		case QUATERNION:
			return String(*VariantInternal::inline_ptr<Quaternion>(this));
		case AABB:
			return String(*_data._aabb);
		case BASIS:
			return String(*_data._basis);
		case TRANSFORM3D:
			return String(*_data._transform3d);
		case PROJECTION:
			return String(*_data._projection);
		case COLOR:
			return String(*VariantInternal::inline_ptr<Color>(this));
		case STRING_NAME:
			return String(*VariantInternal::get_string_name(this));
		case NODE_PATH:
			return String(*VariantInternal::get_node_path(this));
		case RID:
			return "RID(" + itos(int64_t(VariantInternal::get_rid(this)->get_id())) + ")";
		case OBJECT:
			return stringify_object(*this);
		case CALLABLE:
			return String(*VariantInternal::get_callable(this));
		case SIGNAL:
			return String(*VariantInternal::get_signal(this));
		case DICTIONARY: {
			// "{ key: value, ... }"; "{ ... }" when too deep or already
			// being printed further up this path.
			const Dictionary &d = *VariantInternal::get_dictionary(this);
			const int recursion_count = p_recursion_count;
			ERR_FAIL_COND_V_MSG(recursion_count > 100, "{ ... }", "Maximum dictionary recursion reached!");
			const bool on_path = _on_stringify_path(d.id());
			ERR_FAIL_COND_V_MSG(on_path, "{ ... }", "Maximum dictionary recursion reached!");
			const StringifyPathScope scope(d.id());

			// Every text is computed before any joining, so the entries'
			// order and count are those of one walk of the map.
			Vector<String> pairs;
			pairs.resize(d.size());
			String *w = pairs.ptrw();
			int i = 0;
			for (const std::pair<const Variant *, const Variant *> kv : d) {
				const String key = stringify_element(*kv.first, recursion_count + 1);
				const String value = stringify_element(*kv.second, recursion_count + 1);
				w[i++] = key + ": " + value;
			}
			String str("{ ");
			for (int j = 0; j < i; j++) {
				if (j > 0) {
					str += ", ";
				}
				str += w[j];
			}
			str += " }";
			return str;
		}
		case ARRAY: {
			// "[a, b]"; "[...]" when too deep or already on the path.
			const Array &a = *VariantInternal::get_array(this);
			const int recursion_count = p_recursion_count;
			ERR_FAIL_COND_V_MSG(recursion_count > 100, "[...]", "Maximum array recursion reached!");
			const bool on_path = _on_stringify_path(a.id());
			ERR_FAIL_COND_V_MSG(on_path, "[...]", "Maximum array recursion reached!");
			const StringifyPathScope scope(a.id());
			return stringify_array(a, recursion_count + 1);
		}
		// Packed arrays print as arrays of their elements; they cannot hold
		// themselves, so no guard is needed.
		case PACKED_BYTE_ARRAY:
			return stringify_packed(*VariantInternal::get_packed<uint8_t>(this), p_recursion_count);
		case PACKED_INT32_ARRAY:
			return stringify_packed(*VariantInternal::get_packed<int32_t>(this), p_recursion_count);
		case PACKED_INT64_ARRAY:
			return stringify_packed(*VariantInternal::get_packed<int64_t>(this), p_recursion_count);
		case PACKED_FLOAT32_ARRAY:
			return stringify_packed(*VariantInternal::get_packed<float>(this), p_recursion_count);
		case PACKED_FLOAT64_ARRAY:
			return stringify_packed(*VariantInternal::get_packed<double>(this), p_recursion_count);
		case PACKED_STRING_ARRAY:
			return stringify_packed(*VariantInternal::get_packed<String>(this), p_recursion_count);
		case PACKED_VECTOR2_ARRAY:
			return stringify_packed(*VariantInternal::get_packed<Vector2>(this), p_recursion_count);
		case PACKED_VECTOR3_ARRAY:
			return stringify_packed(*VariantInternal::get_packed<Vector3>(this), p_recursion_count);
		case PACKED_COLOR_ARRAY:
			return stringify_packed(*VariantInternal::get_packed<Color>(this), p_recursion_count);
		case PACKED_VECTOR4_ARRAY:
			return stringify_packed(*VariantInternal::get_packed<Vector4>(this), p_recursion_count);
		default:
			return "";
	}
}

void Variant::construct_from_text(const String &, Variant &r_value) {
	r_value = Variant();
}

// Call error texts.

String Variant::get_call_error_text(const StringName &p_method, const Variant **p_argptrs, int p_argcount, const Callable::CallError &ce) {
	return get_call_error_text(nullptr, p_method, p_argptrs, p_argcount, ce);
}

String Variant::get_call_error_text(Object *p_base, const StringName &p_method, const Variant **p_argptrs, int p_argcount, const Callable::CallError &ce) {
	String err_text;

	if (ce.error == Callable::CallError::CALL_OK) {
		return "Call OK";
	} else if (ce.error == Callable::CallError::CALL_INVALID_ARGUMENT) {
		const int errorarg = ce.argument;
		if (p_argptrs && errorarg >= 0 && errorarg < p_argcount) {
			err_text = "Cannot convert argument " + itos(errorarg + 1) + " from " + Variant::get_type_name(p_argptrs[errorarg]->get_type()) + " to " + Variant::get_type_name(Variant::Type(ce.expected));
		} else {
			// No list, or an index outside it: the type is not known.
			err_text = "Cannot convert argument " + itos(errorarg + 1) + " from [missing argptr, type unknown] to " + Variant::get_type_name(Variant::Type(ce.expected));
		}
	} else if (ce.error == Callable::CallError::CALL_TOO_MANY_ARGUMENTS || ce.error == Callable::CallError::CALL_TOO_FEW_ARGUMENTS) {
		err_text = "Method expected " + itos(ce.expected) + " argument(s), but called with " + itos(p_argcount);
	} else if (ce.error == Callable::CallError::CALL_METHOD_NOT_FOUND) {
		err_text = "Method not found";
	} else if (ce.error == Callable::CallError::CALL_INSTANCE_IS_NULL) {
		err_text = "Instance is null";
	} else if (ce.error == Callable::CallError::CALL_METHOD_NOT_CONST) {
		err_text = "Method not const in const instance";
	}

	String base_text;
	if (p_base) {
		base_text = String(p_base->get_class_name());
		Object *script = p_base->get_script().get_validated_object();
		if (script) {
			bool valid = false;
			const Variant path = script->get(StringName("resource_path"), &valid);
			if (valid && path.get_type() == STRING) {
				const String text = path;
				if (text.is_resource_file()) {
					base_text += "(" + text.get_file() + ")";
				}
			}
		}
		base_text += "::";
	}
	return "'" + base_text + String(p_method) + "': " + err_text;
}

String Variant::get_callable_error_text(const Callable &p_callable, const Variant **p_argptrs, int p_argcount, const Callable::CallError &ce) {
	Vector<Variant> binds;
	p_callable.get_bound_arguments_ref(binds);

	const int args_unbound = p_callable.get_unbound_arguments_count();

	if (p_argcount - args_unbound < 0) {
		return "Callable unbinds " + itos(args_unbound) + " arguments, but called with " + itos(p_argcount);
	}
	const int kept = p_argcount - args_unbound;
	const int total = kept + int(binds.size());
	const Variant **argptrs = nullptr;
	Vector<const Variant *> storage;
	if (total > 0) {
		storage.resize(total);
		argptrs = storage.ptrw();
		for (int i = 0; i < kept; i++) {
			argptrs[i] = p_argptrs[i];
		}
		for (int i = 0; i < int(binds.size()); i++) {
			argptrs[i + kept] = &binds[i];
		}
	}
	return get_call_error_text(p_callable.get_object(), p_callable.get_method(), argptrs, total, ce);
}

void Variant::_variant_call_error(const String &p_method, Callable::CallError &error) {
	switch (error.error) {
		case Callable::CallError::CALL_INVALID_ARGUMENT: {
			const String err = "Invalid type for argument #" + itos(error.argument) + ", expected '" + Variant::get_type_name(Variant::Type(error.expected)) + "'.";
			ERR_PRINT(err);
		} break;
		case Callable::CallError::CALL_METHOD_NOT_FOUND: {
			const String err = "Invalid method '" + p_method + "' for type '" + Variant::get_type_name(type) + "'.";
			ERR_PRINT(err);
		} break;
		case Callable::CallError::CALL_TOO_MANY_ARGUMENTS: {
			const String err = "Too many arguments for method '" + p_method + "'";
			ERR_PRINT(err);
		} break;
		default: {
		}
	}
}
