// The value grammar of the text Variant syntax: constants, constructors of
// every built-in type (older names included), arrays, dictionaries, their
// typed forms, packed arrays, Object(...) and the resource references.
// Failures hand an error code and text to the caller; nothing is printed.

#include "core/crypto/crypto_core.h"
#include "core/object/class_db.h"
#include "core/object/object.h"
#include "core/variant/variant_internal.h"
#include "core/variant/variant_parser.h"

#include <cmath>

static bool _no_resource_uid_path(const String &, String &) {
	return false;
}

static Variant _no_resource_load(const String &) {
	return Variant();
}

bool (*VariantParser::resource_uid_path_func)(const String &p_uid_text, String &r_path) = _no_resource_uid_path;
Variant (*VariantParser::resource_load_func)(const String &p_path) = _no_resource_load;

namespace {

// State of one parse that the recursion carries along.
struct ParseContext {
	VariantParser::ResourceParser *res_parser = nullptr;
	VariantParser::ParseMode mode = VariantParser::PARSE_FULL;
	int depth = 0;
	// Objects without a reference count made so far: nothing owns them
	// until the whole value is handed out, so a failed parse deletes them.
	LocalVector<ObjectID> made_plain_objects;
};

// The end of a parse from a public entry point.
Error finish_parse(ParseContext &p_ctx, Error p_err) {
	if (p_err != OK) {
		for (const ObjectID &id : p_ctx.made_plain_objects) {
			Object *obj = ObjectDB::get_instance(id);
			if (obj) {
				object_delete(obj);
			}
		}
	}
	p_ctx.made_plain_objects.clear();
	return p_err;
}

typedef VariantParser VP;

Error parse_value_ctx(VP::Token &p_token, Variant &r_value, VP::Stream *p_stream, int &r_line, String &r_err_str, ParseContext &p_ctx);
Error parse_array_ctx(Array &r_array, VP::Stream *p_stream, int &r_line, String &r_err_str, ParseContext &p_ctx);
Error parse_dictionary_ctx(Dictionary &r_dictionary, VP::Stream *p_stream, int &r_line, String &r_err_str, ParseContext &p_ctx);

Error fail(String &r_err_str, const String &p_text, Error p_error = ERR_PARSE_ERROR) {
	r_err_str = p_text;
	return p_error;
}

// Reads one token and requires its kind.
Error expect(VP::Stream *p_stream, VP::Token &r_token, int &r_line, String &r_err_str, VP::TokenType p_type, const char *p_message) {
	const Error err = VP::get_token(p_stream, r_token, r_line, r_err_str);
	if (err != OK) {
		return err;
	}
	if (r_token.type != p_type) {
		return fail(r_err_str, p_message);
	}
	return OK;
}

// One nesting level deeper; refused past the limit so hostile text cannot
// exhaust the stack.
struct DepthScope {
	ParseContext &ctx;
	explicit DepthScope(ParseContext &p_ctx) :
			ctx(p_ctx) { ctx.depth++; }
	~DepthScope() { ctx.depth--; }
	bool exceeded() const { return ctx.depth > VP::MAX_NESTING_DEPTH; }
};

Error depth_error(String &r_err_str) {
	return fail(r_err_str, "Nesting too deep (more than " + itos(VP::MAX_NESTING_DEPTH) + " levels)");
}

// The element identifiers of an argument list.
bool numeric_identifier(const String &p_id, double &r_value) {
	if (p_id == "inf") {
		r_value = INFINITY;
	} else if (p_id == "-inf" || p_id == "inf_neg") {
		r_value = -INFINITY;
	} else if (p_id == "nan") {
		r_value = NAN;
	} else {
		return false;
	}
	return true;
}

template <typename T>
T element_from(const Variant &p_value) {
	return T(p_value);
}

} // namespace

template <typename T>
Error VariantParser::parse_construct(Stream *p_stream, Vector<T> &r_construct, int &r_line, String &r_err_str) {
	Token token;
	Error err = get_token(p_stream, token, r_line, r_err_str);
	if (err != OK) {
		return err;
	}
	if (token.type != TK_PAREN_OPEN) {
		return fail(r_err_str, "Expected '(' in constructor");
	}

	bool first = true;
	while (true) {
		err = get_token(p_stream, token, r_line, r_err_str);
		if (err != OK) {
			return err;
		}
		if (first && token.type == TK_PAREN_CLOSE) {
			return OK;
		}
		if constexpr (std::is_same_v<T, uint8_t>) {
			// A byte list may instead be one Base64 string.
			if (first && token.type == TK_STRING) {
				const CharString bytes = String(token.value).ascii(true);
				Vector<uint8_t> decoded;
				if (CryptoCore::b64_decode(reinterpret_cast<const uint8_t *>(bytes.get_data()), bytes.length(), decoded) != OK) {
					return fail(r_err_str, "Invalid base64-encoded string");
				}
				err = get_token(p_stream, token, r_line, r_err_str);
				if (err != OK) {
					return err;
				}
				if (token.type != TK_PAREN_CLOSE) {
					return fail(r_err_str, "Expected ')' in constructor");
				}
				r_construct = decoded;
				return OK;
			}
			if (first && token.type != TK_NUMBER && token.type != TK_IDENTIFIER) {
				return fail(r_err_str, "Expected base64 string, or list of numbers in constructor");
			}
		}
		first = false;

		double special = 0.0;
		if (token.type == TK_NUMBER) {
			r_construct.push_back(element_from<T>(token.value));
		} else if (token.type == TK_IDENTIFIER && numeric_identifier(String(token.value), special)) {
			r_construct.push_back(element_from<T>(Variant(special)));
		} else {
			return fail(r_err_str, std::is_same_v<T, uint8_t> ? "Expected number in constructor" : "Expected float in constructor");
		}

		err = get_token(p_stream, token, r_line, r_err_str);
		if (err != OK) {
			return err;
		}
		if (token.type == TK_PAREN_CLOSE) {
			return OK;
		}
		if (token.type != TK_COMMA) {
			return fail(r_err_str, "Expected ',' or ')' in constructor");
		}
	}
}

template Error VariantParser::parse_construct<uint8_t>(Stream *, Vector<uint8_t> &, int &, String &);
template Error VariantParser::parse_construct<int32_t>(Stream *, Vector<int32_t> &, int &, String &);
template Error VariantParser::parse_construct<int64_t>(Stream *, Vector<int64_t> &, int &, String &);
template Error VariantParser::parse_construct<float>(Stream *, Vector<float> &, int &, String &);
template Error VariantParser::parse_construct<double>(Stream *, Vector<double> &, int &, String &);

namespace {

// Fixed-size constructors: the argument list must have exactly N numbers.
template <typename T, int N>
Error read_fixed(VP::Stream *p_stream, int &r_line, String &r_err_str, T (&r_args)[N]) {
	Vector<T> args;
	const Error err = VP::parse_construct<T>(p_stream, args, r_line, r_err_str);
	if (err != OK) {
		return err;
	}
	if (args.size() != N) {
		return fail(r_err_str, "Expected " + itos(N) + " arguments for constructor");
	}
	for (int i = 0; i < N; i++) {
		r_args[i] = args[i];
	}
	return OK;
}

// Packed arrays of vectors: the floats are grouped, a short tail ignored.
template <typename E, int N>
Error read_packed_vectors(VP::Stream *p_stream, int &r_line, String &r_err_str, Variant &r_value) {
	Vector<float> args;
	const Error err = VP::parse_construct<float>(p_stream, args, r_line, r_err_str);
	if (err != OK) {
		return err;
	}
	const int64_t count = args.size() / N;
	Vector<E> out;
	out.resize(count);
	E *w = out.ptrw();
	const float *r = args.ptr();
	for (int64_t i = 0; i < count; i++) {
		for (int j = 0; j < N; j++) {
			w[i][j] = r[i * N + j];
		}
	}
	r_value = out;
	return OK;
}

template <typename T>
Error read_packed(VP::Stream *p_stream, int &r_line, String &r_err_str, Variant &r_value) {
	Vector<T> args;
	const Error err = VP::parse_construct<T>(p_stream, args, r_line, r_err_str);
	if (err != OK) {
		return err;
	}
	r_value = args;
	return OK;
}

Error read_packed_strings(VP::Stream *p_stream, int &r_line, String &r_err_str, Variant &r_value) {
	VP::Token token;
	Error err = expect(p_stream, token, r_line, r_err_str, VP::TK_PAREN_OPEN, "Expected '('");
	if (err != OK) {
		return err;
	}
	Vector<String> out;
	while (true) {
		err = VP::get_token(p_stream, token, r_line, r_err_str);
		if (err != OK) {
			return err;
		}
		if (token.type == VP::TK_PAREN_CLOSE) {
			break;
		}
		if (token.type != VP::TK_STRING) {
			return fail(r_err_str, "Expected string");
		}
		out.push_back(token.value);
		err = VP::get_token(p_stream, token, r_line, r_err_str);
		if (err != OK) {
			return err;
		}
		if (token.type == VP::TK_PAREN_CLOSE) {
			break;
		}
		if (token.type != VP::TK_COMMA) {
			return fail(r_err_str, "Expected ',' or ')'");
		}
	}
	r_value = out;
	return OK;
}

// Resource references without a callback: resolve the unique id, then the
// path, through the hooks the resource subsystem installs.
Error read_resource_builtin(VP::Stream *p_stream, int &r_line, String &r_err_str, Variant &r_value) {
	VP::Token token;
	Error err = VP::get_token(p_stream, token, r_line, r_err_str);
	if (err != OK) {
		return err;
	}
	if (token.type != VP::TK_STRING) {
		return fail(r_err_str, "Expected string as argument for Resource()");
	}
	String uid_text;
	String path;
	const String first = token.value;
	if (first.begins_with("uid://")) {
		uid_text = first;
	} else {
		path = first;
	}

	err = VP::get_token(p_stream, token, r_line, r_err_str);
	if (err != OK) {
		return err;
	}
	if (token.type == VP::TK_COMMA) {
		err = VP::get_token(p_stream, token, r_line, r_err_str);
		if (err != OK) {
			return err;
		}
		if (token.type != VP::TK_STRING) {
			return fail(r_err_str, "Expected string in Resource reference");
		}
		const String second = token.value;
		if (second.begins_with("uid://")) {
			if (!uid_text.is_empty()) {
				return fail(r_err_str, "Two uid:// paths in one Resource reference");
			}
			uid_text = second;
		} else {
			if (!path.is_empty()) {
				return fail(r_err_str, "Two non-uid paths in one Resource reference");
			}
			path = second;
		}
		err = VP::get_token(p_stream, token, r_line, r_err_str);
		if (err != OK) {
			return err;
		}
	}

	Variant res;
	String uid_path;
	if (!uid_text.is_empty() && VP::resource_uid_path_func(uid_text, uid_path) && !uid_path.is_empty()) {
		res = VP::resource_load_func(uid_path);
	}
	if (res.get_type() != Variant::OBJECT && !path.is_empty()) {
		res = VP::resource_load_func(path);
	}
	if (res.get_type() != Variant::OBJECT) {
		return fail(r_err_str, "Can't load resource at path: " + path + " with uid: " + uid_text);
	}
	if (token.type != VP::TK_PAREN_CLOSE) {
		return fail(r_err_str, "Expected ')'");
	}
	r_value = res;
	return OK;
}

// The arguments of a resource reference, after its "(".
Error read_resource_args(const String &p_id, VP::Stream *p_stream, int &r_line, String &r_err_str, Variant &r_value, ParseContext &p_ctx) {
	Error err;
	if (p_ctx.mode == VP::PARSE_UNTRUSTED) {
		return fail(r_err_str, "Resource references are not allowed in untrusted text (" + p_id + "())");
	}
	VP::ParseResourceFunc callback = nullptr;
	if (p_ctx.res_parser) {
		if (p_id == "Resource") {
			callback = p_ctx.res_parser->resource_callback;
		} else if (p_id == "ExtResource") {
			callback = p_ctx.res_parser->ext_resource_callback;
		} else {
			callback = p_ctx.res_parser->sub_resource_callback;
		}
	}
	if (callback == nullptr) {
		return read_resource_builtin(p_stream, r_line, r_err_str, r_value);
	}
	Variant res = Variant(static_cast<Object *>(nullptr));
	err = callback(p_ctx.res_parser->context, p_stream, res, r_line, r_err_str);
	if (p_id == "ExtResource") {
		// A missing external file is tolerated: the reference stays empty.
		if (err != OK && err != ERR_FILE_NOT_FOUND && err != ERR_FILE_CANT_OPEN && err != ERR_CANT_OPEN) {
			return err;
		}
	} else if (err != OK) {
		return err;
	}
	if (res.get_type() != Variant::OBJECT) {
		res = Variant(static_cast<Object *>(nullptr));
	}
	r_value = res;
	return OK;
}

Error read_resource(const String &p_id, VP::Stream *p_stream, int &r_line, String &r_err_str, Variant &r_value, ParseContext &p_ctx) {
	VP::Token token;
	const Error err = expect(p_stream, token, r_line, r_err_str, VP::TK_PAREN_OPEN, "Expected '('");
	if (err != OK) {
		return err;
	}
	return read_resource_args(p_id, p_stream, r_line, r_err_str, r_value, p_ctx);
}

// Object(Class, "property": value, ...).
Error read_object(VP::Stream *p_stream, int &r_line, String &r_err_str, Variant &r_value, ParseContext &p_ctx) {
	VP::Token token;
	Error err = expect(p_stream, token, r_line, r_err_str, VP::TK_PAREN_OPEN, "Expected '('");
	if (err != OK) {
		return err;
	}
	if (p_ctx.mode == VP::PARSE_UNTRUSTED) {
		return fail(r_err_str, "Object() is not allowed in untrusted text");
	}
	err = expect(p_stream, token, r_line, r_err_str, VP::TK_IDENTIFIER, "Expected identifier with type of object");
	if (err != OK) {
		return err;
	}
	const String type = token.value;
	Object *obj = ClassDB::instantiate(StringName(type));
	if (obj == nullptr) {
		return fail(r_err_str, "Can't instantiate Object() of type '" + type + "'");
	}
	// The value keeps a reference-counted instance alive; any other one is
	// deleted on failure.
	const Variant holder = Variant(obj);
	const bool ref_counted = obj->is_ref_counted();
	auto release = [&](Error p_err) {
		if (!ref_counted) {
			object_delete(obj);
		}
		return p_err;
	};

	err = expect(p_stream, token, r_line, r_err_str, VP::TK_COMMA, "Expected ',' after object type");
	if (err != OK) {
		return release(err);
	}

	bool at_key = true;
	bool need_comma = false;
	String key;
	while (true) {
		if (p_stream->at_end()) {
			return release(fail(r_err_str, "Unexpected EOF while parsing Object()", ERR_FILE_CORRUPT));
		}
		err = VP::get_token(p_stream, token, r_line, r_err_str);
		if (err != OK) {
			return release(err);
		}
		if (at_key) {
			if (token.type == VP::TK_PAREN_CLOSE) {
				break;
			}
			if (need_comma) {
				if (token.type != VP::TK_COMMA) {
					return release(fail(r_err_str, "Expected ',' or ')' in Object()"));
				}
				need_comma = false;
				continue;
			}
			if (token.type != VP::TK_STRING) {
				return release(fail(r_err_str, "Expected property name as string"));
			}
			key = token.value;
			err = expect(p_stream, token, r_line, r_err_str, VP::TK_COLON, "Expected ':'");
			if (err != OK) {
				return release(err);
			}
			at_key = false;
		} else {
			Variant value;
			err = parse_value_ctx(token, value, p_stream, r_line, r_err_str, p_ctx);
			if (err != OK) {
				return release(err);
			}
			obj->set(StringName(key), value);
			need_comma = true;
			at_key = true;
		}
	}
	if (!ref_counted) {
		p_ctx.made_plain_objects.push_back(obj->get_instance_id());
	}
	r_value = holder;
	return OK;
}

// The element type of a typed container, from the identifier after "[" or
// ",". r_type_token is the token that ended the type when the recovery case
// applied (an untyped "Resource" reference cut short by p_close).
struct ContainerType {
	Variant::Type builtin = Variant::NIL;
	StringName class_name;
	Variant script;
	bool typed = false;
};

Error read_container_type(VP::Stream *p_stream, int &r_line, String &r_err_str, ParseContext &p_ctx, const char *p_missing, VP::TokenType p_close, ContainerType &r_type, bool &r_close_consumed) {
	r_close_consumed = false;
	VP::Token token;
	Error err = expect(p_stream, token, r_line, r_err_str, VP::TK_IDENTIFIER, p_missing);
	if (err != OK) {
		return err;
	}
	const String id = token.value;
	const Variant::Type builtin = Variant::get_type_by_name(id);
	if (builtin != Variant::VARIANT_MAX && builtin != Variant::NIL) {
		r_type.builtin = builtin;
		r_type.typed = true;
		return OK;
	}
	if (id == "Resource" || id == "SubResource" || id == "ExtResource") {
		err = VP::get_token(p_stream, token, r_line, r_err_str);
		if (err != OK) {
			return err;
		}
		if (token.type != VP::TK_PAREN_OPEN) {
			// Array[Resource] names the class, not a reference.
			if (id == "Resource" && token.type == p_close) {
				r_type.builtin = Variant::OBJECT;
				r_type.class_name = StringName("Resource");
				r_type.typed = true;
				r_close_consumed = true;
				return OK;
			}
			return fail(r_err_str, "Expected '('");
		}
		Variant value;
		err = read_resource_args(id, p_stream, r_line, r_err_str, value, p_ctx);
		if (err != OK) {
			return err;
		}
		// Scripts are not part of the core yet: a reference types nothing.
		return OK;
	}
	if (ClassDB::class_exists(StringName(id))) {
		r_type.builtin = Variant::OBJECT;
		r_type.class_name = StringName(id);
		r_type.typed = true;
	}
	return OK;
}

// One element type and the token that ends it, whether the type reader took
// that token already or it still follows.
Error read_container_type_until(VP::Stream *p_stream, int &r_line, String &r_err_str, ParseContext &p_ctx, const char *p_missing, VP::TokenType p_end, const char *p_end_message, ContainerType &r_type) {
	bool ended = false;
	const Error err = read_container_type(p_stream, r_line, r_err_str, p_ctx, p_missing, p_end, r_type, ended);
	if (err != OK || ended) {
		return err;
	}
	VP::Token token;
	return expect(p_stream, token, r_line, r_err_str, p_end, p_end_message);
}

Error read_typed_array(VP::Stream *p_stream, int &r_line, String &r_err_str, Variant &r_value, ParseContext &p_ctx) {
	VP::Token token;
	Error err = expect(p_stream, token, r_line, r_err_str, VP::TK_BRACKET_OPEN, "Expected '['");
	if (err != OK) {
		return err;
	}
	ContainerType type;
	err = read_container_type_until(p_stream, r_line, r_err_str, p_ctx, "Expected type identifier", VP::TK_BRACKET_CLOSE, "Expected ']'", type);
	if (err != OK) {
		return err;
	}
	err = expect(p_stream, token, r_line, r_err_str, VP::TK_PAREN_OPEN, "Expected '('");
	if (err != OK) {
		return err;
	}
	err = expect(p_stream, token, r_line, r_err_str, VP::TK_BRACKET_OPEN, "Expected '['");
	if (err != OK) {
		return err;
	}
	Array values;
	err = parse_array_ctx(values, p_stream, r_line, r_err_str, p_ctx);
	if (err != OK) {
		return err;
	}
	err = expect(p_stream, token, r_line, r_err_str, VP::TK_PAREN_CLOSE, "Expected ')'");
	if (err != OK) {
		return err;
	}
	Array array;
	if (type.typed) {
		array.set_typed(type.builtin, type.class_name, type.script);
	}
	array.assign(values);
	r_value = array;
	return OK;
}

Error read_typed_dictionary(VP::Stream *p_stream, int &r_line, String &r_err_str, Variant &r_value, ParseContext &p_ctx) {
	VP::Token token;
	Error err = expect(p_stream, token, r_line, r_err_str, VP::TK_BRACKET_OPEN, "Expected '['");
	if (err != OK) {
		return err;
	}
	ContainerType key_type;
	err = read_container_type_until(p_stream, r_line, r_err_str, p_ctx, "Expected type identifier for key", VP::TK_COMMA, "Expected ',' after key type", key_type);
	if (err != OK) {
		return err;
	}
	ContainerType value_type;
	err = read_container_type_until(p_stream, r_line, r_err_str, p_ctx, "Expected type identifier for value", VP::TK_BRACKET_CLOSE, "Expected ']'", value_type);
	if (err != OK) {
		return err;
	}
	err = expect(p_stream, token, r_line, r_err_str, VP::TK_PAREN_OPEN, "Expected '('");
	if (err != OK) {
		return err;
	}
	err = expect(p_stream, token, r_line, r_err_str, VP::TK_BRACE_OPEN, "Expected '{'");
	if (err != OK) {
		return err;
	}
	Dictionary values;
	err = parse_dictionary_ctx(values, p_stream, r_line, r_err_str, p_ctx);
	if (err != OK) {
		return err;
	}
	err = expect(p_stream, token, r_line, r_err_str, VP::TK_PAREN_CLOSE, "Expected ')'");
	if (err != OK) {
		return err;
	}
	Dictionary dictionary;
	if (key_type.typed || value_type.typed) {
		dictionary.set_typed(key_type.builtin, key_type.class_name, key_type.script, value_type.builtin, value_type.class_name, value_type.script);
	}
	dictionary.assign(values);
	r_value = dictionary;
	return OK;
}

// The fixed-size constructors; r_matched tells whether p_id named one.
__attribute__((noinline)) Error read_fixed_constructor(const String &p_id, Variant &r_value, VP::Stream *p_stream, int &r_line, String &r_err_str, bool &r_matched) {
	r_matched = true;
	Error err;
	if (p_id == "Vector2") {
		float a[2] = {};
		err = read_fixed(p_stream, r_line, r_err_str, a);
		if (err == OK) {
			r_value = Vector2(a[0], a[1]);
		}
		return err;
	}
	if (p_id == "Vector2i") {
		int32_t a[2] = {};
		err = read_fixed(p_stream, r_line, r_err_str, a);
		if (err == OK) {
			r_value = Vector2i(a[0], a[1]);
		}
		return err;
	}
	if (p_id == "Rect2") {
		float a[4] = {};
		err = read_fixed(p_stream, r_line, r_err_str, a);
		if (err == OK) {
			r_value = Rect2(a[0], a[1], a[2], a[3]);
		}
		return err;
	}
	if (p_id == "Rect2i") {
		int32_t a[4] = {};
		err = read_fixed(p_stream, r_line, r_err_str, a);
		if (err == OK) {
			r_value = Rect2i(a[0], a[1], a[2], a[3]);
		}
		return err;
	}
	if (p_id == "Vector3") {
		float a[3] = {};
		err = read_fixed(p_stream, r_line, r_err_str, a);
		if (err == OK) {
			r_value = Vector3(a[0], a[1], a[2]);
		}
		return err;
	}
	if (p_id == "Vector3i") {
		int32_t a[3] = {};
		err = read_fixed(p_stream, r_line, r_err_str, a);
		if (err == OK) {
			r_value = Vector3i(a[0], a[1], a[2]);
		}
		return err;
	}
	if (p_id == "Vector4") {
		float a[4] = {};
		err = read_fixed(p_stream, r_line, r_err_str, a);
		if (err == OK) {
			r_value = Vector4(a[0], a[1], a[2], a[3]);
		}
		return err;
	}
	if (p_id == "Vector4i") {
		int32_t a[4] = {};
		err = read_fixed(p_stream, r_line, r_err_str, a);
		if (err == OK) {
			r_value = Vector4i(a[0], a[1], a[2], a[3]);
		}
		return err;
	}
	if (p_id == "Transform2D" || p_id == "Matrix32") {
		float a[6] = {};
		err = read_fixed(p_stream, r_line, r_err_str, a);
		if (err == OK) {
			Transform2D t;
			t.columns[0] = Vector2(a[0], a[1]);
			t.columns[1] = Vector2(a[2], a[3]);
			t.columns[2] = Vector2(a[4], a[5]);
			r_value = t;
		}
		return err;
	}
	if (p_id == "Plane") {
		float a[4] = {};
		err = read_fixed(p_stream, r_line, r_err_str, a);
		if (err == OK) {
			r_value = Plane(Vector3(a[0], a[1], a[2]), a[3]);
		}
		return err;
	}
	if (p_id == "Quaternion" || p_id == "Quat") {
		float a[4] = {};
		err = read_fixed(p_stream, r_line, r_err_str, a);
		if (err == OK) {
			Quaternion q;
			q.x = a[0];
			q.y = a[1];
			q.z = a[2];
			q.w = a[3];
			r_value = q;
		}
		return err;
	}
	if (p_id == "AABB" || p_id == "Rect3") {
		float a[6] = {};
		err = read_fixed(p_stream, r_line, r_err_str, a);
		if (err == OK) {
			r_value = ::AABB(Vector3(a[0], a[1], a[2]), Vector3(a[3], a[4], a[5]));
		}
		return err;
	}
	if (p_id == "Basis" || p_id == "Matrix3") {
		float a[9] = {};
		err = read_fixed(p_stream, r_line, r_err_str, a);
		if (err == OK) {
			Basis b;
			for (int i = 0; i < 3; i++) {
				b.rows[i] = Vector3(a[i * 3], a[i * 3 + 1], a[i * 3 + 2]);
			}
			r_value = b;
		}
		return err;
	}
	if (p_id == "Transform3D" || p_id == "Transform") {
		float a[12] = {};
		err = read_fixed(p_stream, r_line, r_err_str, a);
		if (err == OK) {
			Transform3D t;
			for (int i = 0; i < 3; i++) {
				t.basis.rows[i] = Vector3(a[i * 3], a[i * 3 + 1], a[i * 3 + 2]);
			}
			t.origin = Vector3(a[9], a[10], a[11]);
			r_value = t;
		}
		return err;
	}
	if (p_id == "Projection") {
		float a[16] = {};
		err = read_fixed(p_stream, r_line, r_err_str, a);
		if (err == OK) {
			Projection p;
			for (int i = 0; i < 4; i++) {
				p.columns[i] = Vector4(a[i * 4], a[i * 4 + 1], a[i * 4 + 2], a[i * 4 + 3]);
			}
			r_value = p;
		}
		return err;
	}
	if (p_id == "Color") {
		float a[4] = {};
		err = read_fixed(p_stream, r_line, r_err_str, a);
		if (err == OK) {
			r_value = Color(a[0], a[1], a[2], a[3]);
		}
		return err;
	}

	r_matched = false;
	return OK;
}

Error read_identifier(const String &p_id, Variant &r_value, VP::Stream *p_stream, int &r_line, String &r_err_str, ParseContext &p_ctx) {
	// Constants.
	if (p_id == "true") {
		r_value = true;
		return OK;
	}
	if (p_id == "false") {
		r_value = false;
		return OK;
	}
	if (p_id == "null" || p_id == "nil") {
		r_value = Variant();
		return OK;
	}
	if (p_id == "inf") {
		r_value = double(INFINITY);
		return OK;
	}
	if (p_id == "-inf" || p_id == "inf_neg") {
		r_value = double(-INFINITY);
		return OK;
	}
	if (p_id == "nan") {
		r_value = double(NAN);
		return OK;
	}

	// Fixed-size constructors live in their own frame: the recursion through
	// typed containers passes this function on every level.
	bool matched = false;
	Error err = read_fixed_constructor(p_id, r_value, p_stream, r_line, r_err_str, matched);
	if (matched) {
		return err;
	}

	VP::Token token;
	if (p_id == "NodePath") {
		err = expect(p_stream, token, r_line, r_err_str, VP::TK_PAREN_OPEN, "Expected '('");
		if (err != OK) {
			return err;
		}
		err = expect(p_stream, token, r_line, r_err_str, VP::TK_STRING, "Expected string as argument for NodePath()");
		if (err != OK) {
			return err;
		}
		const NodePath path = NodePath(String(token.value));
		err = expect(p_stream, token, r_line, r_err_str, VP::TK_PAREN_CLOSE, "Expected ')'");
		if (err == OK) {
			r_value = path;
		}
		return err;
	}
	if (p_id == "RID") {
		err = expect(p_stream, token, r_line, r_err_str, VP::TK_PAREN_OPEN, "Expected '('");
		if (err != OK) {
			return err;
		}
		err = VP::get_token(p_stream, token, r_line, r_err_str);
		if (err != OK) {
			return err;
		}
		if (token.type == VP::TK_PAREN_CLOSE) {
			r_value = ::RID();
			return OK;
		}
		if (token.type != VP::TK_NUMBER) {
			return fail(r_err_str, "Expected number as argument or ')'");
		}
		const uint64_t id = uint64_t(token.value);
		err = expect(p_stream, token, r_line, r_err_str, VP::TK_PAREN_CLOSE, "Expected ')'");
		if (err == OK) {
			r_value = ::RID::from_uint64(id);
		}
		return err;
	}
	if (p_id == "Signal" || p_id == "Callable") {
		err = expect(p_stream, token, r_line, r_err_str, VP::TK_PAREN_OPEN, "Expected '('");
		if (err != OK) {
			return err;
		}
		err = expect(p_stream, token, r_line, r_err_str, VP::TK_PAREN_CLOSE, "Expected ')'");
		if (err == OK) {
			r_value = p_id == "Signal" ? Variant(Signal()) : Variant(Callable());
		}
		return err;
	}
	if (p_id == "Object") {
		const DepthScope scope(p_ctx);
		if (scope.exceeded()) {
			return depth_error(r_err_str);
		}
		return read_object(p_stream, r_line, r_err_str, r_value, p_ctx);
	}
	if (p_id == "Resource" || p_id == "SubResource" || p_id == "ExtResource") {
		return read_resource(p_id, p_stream, r_line, r_err_str, r_value, p_ctx);
	}
	if (p_id == "Array" || p_id == "Dictionary") {
		const DepthScope scope(p_ctx);
		if (scope.exceeded()) {
			return depth_error(r_err_str);
		}
		return p_id == "Array" ? read_typed_array(p_stream, r_line, r_err_str, r_value, p_ctx) : read_typed_dictionary(p_stream, r_line, r_err_str, r_value, p_ctx);
	}

	// Packed arrays, with their older names.
	if (p_id == "PackedByteArray" || p_id == "PoolByteArray" || p_id == "ByteArray") {
		return read_packed<uint8_t>(p_stream, r_line, r_err_str, r_value);
	}
	if (p_id == "PackedInt32Array" || p_id == "PackedIntArray" || p_id == "PoolIntArray" || p_id == "IntArray") {
		return read_packed<int32_t>(p_stream, r_line, r_err_str, r_value);
	}
	if (p_id == "PackedInt64Array") {
		return read_packed<int64_t>(p_stream, r_line, r_err_str, r_value);
	}
	if (p_id == "PackedFloat32Array" || p_id == "PackedRealArray" || p_id == "PoolRealArray" || p_id == "FloatArray") {
		return read_packed<float>(p_stream, r_line, r_err_str, r_value);
	}
	if (p_id == "PackedFloat64Array") {
		return read_packed<double>(p_stream, r_line, r_err_str, r_value);
	}
	if (p_id == "PackedStringArray" || p_id == "PoolStringArray" || p_id == "StringArray") {
		return read_packed_strings(p_stream, r_line, r_err_str, r_value);
	}
	if (p_id == "PackedVector2Array" || p_id == "PoolVector2Array" || p_id == "Vector2Array") {
		return read_packed_vectors<Vector2, 2>(p_stream, r_line, r_err_str, r_value);
	}
	if (p_id == "PackedVector3Array" || p_id == "PoolVector3Array" || p_id == "Vector3Array") {
		return read_packed_vectors<Vector3, 3>(p_stream, r_line, r_err_str, r_value);
	}
	if (p_id == "PackedVector4Array" || p_id == "PoolVector4Array" || p_id == "Vector4Array") {
		return read_packed_vectors<Vector4, 4>(p_stream, r_line, r_err_str, r_value);
	}
	if (p_id == "PackedColorArray" || p_id == "PoolColorArray" || p_id == "ColorArray") {
		return read_packed_vectors<Color, 4>(p_stream, r_line, r_err_str, r_value);
	}

	return fail(r_err_str, "Unexpected identifier '" + p_id + "'");
}

Error parse_value_ctx(VP::Token &p_token, Variant &r_value, VP::Stream *p_stream, int &r_line, String &r_err_str, ParseContext &p_ctx) {
	switch (p_token.type) {
		case VP::TK_BRACE_OPEN: {
			const DepthScope scope(p_ctx);
			if (scope.exceeded()) {
				return depth_error(r_err_str);
			}
			Dictionary d;
			const Error err = parse_dictionary_ctx(d, p_stream, r_line, r_err_str, p_ctx);
			if (err == OK) {
				r_value = d;
			}
			return err;
		}
		case VP::TK_BRACKET_OPEN: {
			const DepthScope scope(p_ctx);
			if (scope.exceeded()) {
				return depth_error(r_err_str);
			}
			Array a;
			const Error err = parse_array_ctx(a, p_stream, r_line, r_err_str, p_ctx);
			if (err == OK) {
				r_value = a;
			}
			return err;
		}
		case VP::TK_STRING:
		case VP::TK_STRING_NAME:
		case VP::TK_NUMBER:
		case VP::TK_COLOR:
			r_value = p_token.value;
			return OK;
		case VP::TK_IDENTIFIER:
			return read_identifier(String(p_token.value), r_value, p_stream, r_line, r_err_str, p_ctx);
		default:
			return fail(r_err_str, "Expected value, got '" + String(VP::tk_name[p_token.type]) + "'");
	}
}

Error parse_array_ctx(Array &r_array, VP::Stream *p_stream, int &r_line, String &r_err_str, ParseContext &p_ctx) {
	VP::Token token;
	bool need_comma = false;
	while (true) {
		if (p_stream->at_end()) {
			return fail(r_err_str, "Unexpected EOF while parsing array", ERR_FILE_CORRUPT);
		}
		Error err = VP::get_token(p_stream, token, r_line, r_err_str);
		if (err != OK) {
			return err;
		}
		if (token.type == VP::TK_BRACKET_CLOSE) {
			return OK;
		}
		if (need_comma) {
			if (token.type != VP::TK_COMMA) {
				return fail(r_err_str, "Expected ','");
			}
			need_comma = false;
			continue;
		}
		Variant value;
		err = parse_value_ctx(token, value, p_stream, r_line, r_err_str, p_ctx);
		if (err != OK) {
			return err;
		}
		r_array.push_back(value);
		need_comma = true;
	}
}

Error parse_dictionary_ctx(Dictionary &r_dictionary, VP::Stream *p_stream, int &r_line, String &r_err_str, ParseContext &p_ctx) {
	bool at_key = true;
	bool need_comma = false;
	VP::Token token;
	Variant key;
	while (true) {
		if (p_stream->at_end()) {
			return fail(r_err_str, "Unexpected EOF while parsing dictionary", ERR_FILE_CORRUPT);
		}
		Error err;
		if (at_key) {
			err = VP::get_token(p_stream, token, r_line, r_err_str);
			if (err != OK) {
				return err;
			}
			if (token.type == VP::TK_BRACE_CLOSE) {
				return OK;
			}
			if (need_comma) {
				if (token.type != VP::TK_COMMA) {
					return fail(r_err_str, "Expected '}' or ','");
				}
				need_comma = false;
				continue;
			}
			err = parse_value_ctx(token, key, p_stream, r_line, r_err_str, p_ctx);
			if (err != OK) {
				return err;
			}
			err = expect(p_stream, token, r_line, r_err_str, VP::TK_COLON, "Expected ':'");
			if (err != OK) {
				return err;
			}
			at_key = false;
		} else {
			err = VP::get_token(p_stream, token, r_line, r_err_str);
			if (err != OK) {
				return err;
			}
			Variant value;
			err = parse_value_ctx(token, value, p_stream, r_line, r_err_str, p_ctx);
			if (err != OK && err != ERR_FILE_MISSING_DEPENDENCIES) {
				return err;
			}
			r_dictionary[key] = value;
			need_comma = true;
			at_key = true;
		}
	}
}

} // namespace

Error VariantParser::parse_value(Token &p_token, Variant &r_value, Stream *p_stream, int &r_line, String &r_err_str, ResourceParser *p_res_parser, ParseMode p_mode) {
	ParseContext ctx;
	ctx.res_parser = p_res_parser;
	ctx.mode = p_mode;
	return finish_parse(ctx, parse_value_ctx(p_token, r_value, p_stream, r_line, r_err_str, ctx));
}

Error VariantParser::parse_array(Array &r_array, Stream *p_stream, int &r_line, String &r_err_str, ResourceParser *p_res_parser, ParseMode p_mode) {
	ParseContext ctx;
	ctx.res_parser = p_res_parser;
	ctx.mode = p_mode;
	ctx.depth = 1;
	return finish_parse(ctx, parse_array_ctx(r_array, p_stream, r_line, r_err_str, ctx));
}

Error VariantParser::parse_dictionary(Dictionary &r_dictionary, Stream *p_stream, int &r_line, String &r_err_str, ResourceParser *p_res_parser, ParseMode p_mode) {
	ParseContext ctx;
	ctx.res_parser = p_res_parser;
	ctx.mode = p_mode;
	ctx.depth = 1;
	return finish_parse(ctx, parse_dictionary_ctx(r_dictionary, p_stream, r_line, r_err_str, ctx));
}

Error VariantParser::parse(Stream *p_stream, Variant &r_ret, String &r_err_str, int &r_line, ResourceParser *p_res_parser, ParseMode p_mode) {
	Token token;
	const Error err = get_token(p_stream, token, r_line, r_err_str);
	if (err != OK) {
		return err;
	}
	if (token.type == TK_EOF) {
		return ERR_FILE_EOF;
	}
	return parse_value(token, r_ret, p_stream, r_line, r_err_str, p_res_parser, p_mode);
}
