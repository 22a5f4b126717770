// Variant arguments for String::sprintf: vformat, and the text-formatting
// entries of the operator table ("text" % value). There is one formatting
// engine, String::sprintf; this unit only describes Variants to it.

#include "core/object/object.h"
#include "core/variant/variant_op.h"

static void _stringify_variant(const void *p_source, String &r_text) {
	r_text = static_cast<const Variant *>(p_source)->operator String();
}

void variant_to_format_arg(const Variant &p_value, FormatArg &r_arg) {
	r_arg = FormatArg();
	switch (p_value.get_type()) {
		case Variant::NIL:
			r_arg.type = FormatArg::NIL;
			r_arg.source = &p_value;
			r_arg.stringify = _stringify_variant;
			break;
		case Variant::BOOL:
			r_arg = FormatArg(bool(*VariantInternal::get_bool(&p_value)));
			break;
		case Variant::INT:
			r_arg = FormatArg((long long)*VariantInternal::get_int(&p_value));
			break;
		case Variant::FLOAT:
			r_arg = FormatArg(*VariantInternal::get_float(&p_value));
			break;
		case Variant::STRING:
			r_arg = FormatArg(*VariantInternal::get_string(&p_value));
			break;
		case Variant::VECTOR2: {
			const Vector2 &v = *VariantInternal::inline_ptr<Vector2>(&p_value);
			r_arg = FormatArg::make_vector(2, false, v.x, v.y);
		} break;
		case Variant::VECTOR2I: {
			const Vector2i &v = *VariantInternal::inline_ptr<Vector2i>(&p_value);
			r_arg = FormatArg::make_vector(2, true, float(v.x), float(v.y));
		} break;
		case Variant::VECTOR3: {
			const Vector3 &v = *VariantInternal::inline_ptr<Vector3>(&p_value);
			r_arg = FormatArg::make_vector(3, false, v.x, v.y, v.z);
		} break;
		case Variant::VECTOR3I: {
			const Vector3i &v = *VariantInternal::inline_ptr<Vector3i>(&p_value);
			r_arg = FormatArg::make_vector(3, true, float(v.x), float(v.y), float(v.z));
		} break;
		case Variant::VECTOR4: {
			const Vector4 &v = *VariantInternal::inline_ptr<Vector4>(&p_value);
			r_arg = FormatArg::make_vector(4, false, v.x, v.y, v.z, v.w);
		} break;
		case Variant::VECTOR4I: {
			const Vector4i &v = *VariantInternal::inline_ptr<Vector4i>(&p_value);
			r_arg = FormatArg::make_vector(4, true, float(v.x), float(v.y), float(v.z), float(v.w));
		} break;
		default:
			// Everything else formats through its text form.
			r_arg.type = int(p_value.get_type());
			break;
	}
	if (r_arg.stringify == nullptr && p_value.get_type() > Variant::FLOAT) {
		// "%s" of any non-number kind takes the value's text form.
		r_arg.source = &p_value;
		r_arg.stringify = _stringify_variant;
	}
}

// Small argument lists stay on the stack.
static constexpr int FORMAT_STACK_ARGS = 16;

static String _format_with(const String &p_text, const Variant *const *p_args, int p_count, bool *r_error) {
	FormatArg stack_args[FORMAT_STACK_ARGS];
	FormatArg *args = stack_args;
	Vector<FormatArg> heap_args;
	if (p_count > FORMAT_STACK_ARGS) {
		heap_args.resize(p_count);
		args = heap_args.ptrw();
	}
	for (int i = 0; i < p_count; i++) {
		variant_to_format_arg(*p_args[i], args[i]);
	}
	return p_text.sprintf(args, p_count, r_error);
}

String vformat_args(const String &p_text, const Variant *p_args, int p_count) {
	const Variant *stack_ptrs[FORMAT_STACK_ARGS];
	const Variant **ptrs = stack_ptrs;
	Vector<const Variant *> heap_ptrs;
	if (p_count > FORMAT_STACK_ARGS) {
		heap_ptrs.resize(p_count);
		ptrs = heap_ptrs.ptrw();
	}
	for (int i = 0; i < p_count; i++) {
		ptrs[i] = &p_args[i];
	}
	bool error = false;
	const String result = _format_with(p_text, ptrs, p_count, &error);
	ERR_FAIL_COND_V_MSG(error, String(), String("Formatting error in string \"") + p_text + "\": " + result + ".");
	return result;
}

namespace {

// The argument list of "text" % value: an Array's elements, else the value.
String format_text(const String &p_text, const Variant &p_args, bool &r_error) {
	if (p_args.get_type() == Variant::ARRAY) {
		const Array &array = *VariantInternal::get_array(&p_args);
		const int count = array.size();
		const Variant *stack_ptrs[FORMAT_STACK_ARGS];
		const Variant **ptrs = stack_ptrs;
		Vector<const Variant *> heap_ptrs;
		if (count > FORMAT_STACK_ARGS) {
			heap_ptrs.resize(count);
			ptrs = heap_ptrs.ptrw();
		}
		const Variant *elements = array.ptr();
		for (int i = 0; i < count; i++) {
			ptrs[i] = &elements[i];
		}
		return _format_with(p_text, ptrs, count, &r_error);
	}
	if (p_args.get_type() == Variant::OBJECT) {
		// A freed object is formatted as a null object, never through its
		// stale pointer.
		const Variant live = Variant(p_args.get_validated_object());
		const Variant *ptr = &live;
		return _format_with(p_text, &ptr, 1, &r_error);
	}
	const Variant *ptr = &p_args;
	return _format_with(p_text, &ptr, 1, &r_error);
}

// The validated form has no validity flag: it reports and goes on with the
// unformatted text.
void report_format_error(const String &p_failure) {
	err_print_error("validated_evaluate", "core/variant/variant_op.h", __LINE__, "Method/function failed.", vformat("String formatting error: %s.", p_failure));
}

template <typename L>
struct OperatorEvaluatorStringFormat {
	static const String text_of(const Variant *p_left) {
		if constexpr (std::is_same_v<L, StringName>) {
			return String(*VariantInternal::get_string_name(p_left));
		} else {
			return *VariantInternal::get_string(p_left);
		}
	}
	static void evaluate(const Variant &p_left, const Variant &p_right, Variant *r_ret, bool &r_valid) {
		bool error = false;
		const String result = format_text(text_of(&p_left), p_right, error);
		*r_ret = Variant(result);
		r_valid = !error;
	}
	static void validated_evaluate(const Variant *p_left, const Variant *p_right, Variant *r_ret) {
		bool error = false;
		const String text = text_of(p_left);
		const String result = format_text(text, *p_right, error);
		if (error) {
			report_format_error(result);
			*VariantInternal::get_string(r_ret) = text;
		} else {
			*VariantInternal::get_string(r_ret) = result;
		}
	}
	static Variant::Type get_return_type() { return Variant::STRING; }
};

// The pointer form sees a bare right operand of type R.
template <typename L, typename R>
struct OperatorEvaluatorStringFormatPtr : OperatorEvaluatorStringFormat<L> {
	static void ptr_evaluate(const void *p_left, const void *p_right, void *r_ret) {
		Variant right;
		if constexpr (std::is_same_v<R, VariantNil>) {
			right = Variant();
		} else if constexpr (std::is_same_v<R, Object *>) {
			right = Variant(*static_cast<Object *const *>(p_right));
		} else {
			right = Variant(*static_cast<const R *>(p_right));
		}
		String text;
		if constexpr (std::is_same_v<L, StringName>) {
			text = String(*static_cast<const StringName *>(p_left));
		} else {
			text = *static_cast<const String *>(p_left);
		}
		// Extensions get the formatted text or the failure text, silently.
		bool error = false;
		*static_cast<String *>(r_ret) = format_text(text, right, error);
	}
};

template <typename L, typename R>
void reg_format(Variant::Type p_left, Variant::Type p_right) {
	register_op<OperatorEvaluatorStringFormatPtr<L, R>>(Variant::OP_MODULE, p_left, p_right);
}

template <typename L>
void reg_format_row(Variant::Type p_left) {
	typedef Variant V;
	reg_format<L, VariantNil>(p_left, V::NIL);
	reg_format<L, bool>(p_left, V::BOOL);
	reg_format<L, int64_t>(p_left, V::INT);
	reg_format<L, double>(p_left, V::FLOAT);
	reg_format<L, String>(p_left, V::STRING);
	reg_format<L, Vector2>(p_left, V::VECTOR2);
	reg_format<L, Vector2i>(p_left, V::VECTOR2I);
	reg_format<L, Rect2>(p_left, V::RECT2);
	reg_format<L, Rect2i>(p_left, V::RECT2I);
	reg_format<L, Vector3>(p_left, V::VECTOR3);
	reg_format<L, Vector3i>(p_left, V::VECTOR3I);
	reg_format<L, Transform2D>(p_left, V::TRANSFORM2D);
	reg_format<L, Vector4>(p_left, V::VECTOR4);
	reg_format<L, Vector4i>(p_left, V::VECTOR4I);
	reg_format<L, Plane>(p_left, V::PLANE);
	reg_format<L, Quaternion>(p_left, V::QUATERNION);
	reg_format<L, ::AABB>(p_left, V::AABB);
	reg_format<L, Basis>(p_left, V::BASIS);
	reg_format<L, Transform3D>(p_left, V::TRANSFORM3D);
	reg_format<L, Projection>(p_left, V::PROJECTION);
	reg_format<L, Color>(p_left, V::COLOR);
	reg_format<L, StringName>(p_left, V::STRING_NAME);
	reg_format<L, NodePath>(p_left, V::NODE_PATH);
	reg_format<L, ::RID>(p_left, V::RID);
	reg_format<L, Object *>(p_left, V::OBJECT);
	reg_format<L, Callable>(p_left, V::CALLABLE);
	reg_format<L, Signal>(p_left, V::SIGNAL);
	reg_format<L, Dictionary>(p_left, V::DICTIONARY);
	reg_format<L, Array>(p_left, V::ARRAY);
	reg_format<L, PackedByteArray>(p_left, V::PACKED_BYTE_ARRAY);
	reg_format<L, PackedInt32Array>(p_left, V::PACKED_INT32_ARRAY);
	reg_format<L, PackedInt64Array>(p_left, V::PACKED_INT64_ARRAY);
	reg_format<L, PackedFloat32Array>(p_left, V::PACKED_FLOAT32_ARRAY);
	reg_format<L, PackedFloat64Array>(p_left, V::PACKED_FLOAT64_ARRAY);
	reg_format<L, PackedStringArray>(p_left, V::PACKED_STRING_ARRAY);
	reg_format<L, PackedVector2Array>(p_left, V::PACKED_VECTOR2_ARRAY);
	reg_format<L, PackedVector3Array>(p_left, V::PACKED_VECTOR3_ARRAY);
	reg_format<L, PackedColorArray>(p_left, V::PACKED_COLOR_ARRAY);
	reg_format<L, PackedVector4Array>(p_left, V::PACKED_VECTOR4_ARRAY);
}

} // namespace

void register_string_format_operators() {
	reg_format_row<String>(Variant::STRING);
	reg_format_row<StringName>(Variant::STRING_NAME);
}
