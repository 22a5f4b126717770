#pragma once

// The class registry: one entry per registered class, keyed by its name,
// linked to its parent and to its type record. Queries share a reader lock;
// registration takes the writer lock. A thread that holds the lock passes
// through nested requests.

#include "core/object/method_bind.h"
#include "core/object/object.h"
#include "core/templates/a_hash_map.h"
#include "core/templates/hash_map.h"
#include "core/templates/hash_set.h"
#include "core/templates/list.h"
#include "core/templates/pair.h"
#include "core/templates/local_vector.h"

#include <mutex>
#include <shared_mutex>

class ObjectVXExtension;

class ClassDB {
public:
	enum APIType {
		API_CORE,
		API_EDITOR,
		API_EXTENSION,
		API_EDITOR_EXTENSION,
		API_NONE,
	};

	struct PropertyAccessor {
		int32_t index = -1;
		StringName setter;
		StringName getter;
		MethodBind *setter_bind = nullptr;
		MethodBind *getter_bind = nullptr;
		Variant::Type type = Variant::NIL;
	};

	struct ClassEntry {
		APIType api = API_NONE;
		ClassEntry *parent_entry = nullptr;
		const void *class_tag = nullptr;
		VXType *vxtype = nullptr;
		ObjectVXExtension *vxextension = nullptr;
		HashMap<StringName, MethodBind *> method_map;
		HashMap<StringName, LocalVector<MethodBind *>> compatibility_method_map;
		List<PropertyInfo> property_list;
		HashMap<StringName, PropertyInfo> property_map;
		AHashMap<StringName, PropertyAccessor> property_accessors;
		HashMap<StringName, Vector<uint32_t>> virtual_compatibility_hashes;
		bool disabled = false;
		bool exposed = false;
		bool reloadable = false;
		bool is_virtual = false;
		bool is_runtime = false;
		Object *(*creation_func)(bool p_notify_postinitialize) = nullptr;
	};

	class Locker {
	public:
		enum State {
			NONE,
			READ,
			WRITE,
		};

		class Lock {
			State state = NONE;

		public:
			explicit Lock(State p_state);
			~Lock();
			void release();
			Lock(const Lock &) = delete;
			Lock &operator=(const Lock &) = delete;
		};
	};

	struct NativeStructInfo {
		String code;
		uint64_t size = 0;
	};

private:
	static HashMap<StringName, ClassEntry> &_classes();
	static HashMap<StringName, StringName> &_class_fallbacks();
	static HashMap<StringName, StringName> &_resource_extension_classes();
	static HashMap<StringName, NativeStructInfo> &_native_structs();
	static HashMap<StringName, HashMap<StringName, Variant>> &_default_values();
	static HashSet<StringName> &_default_values_cached();
	static std::recursive_mutex &_default_values_lock();
	static std::shared_mutex &_lock();
	static APIType registration_api;

	template <typename T>
	static Object *_create_standard(bool p_notify_postinitialize) {
		T *obj = ::new (MemnewTag{}) T;
		if (p_notify_postinitialize) {
			obj->postinitialize();
		} else {
			obj->bind_class_record();
		}
		return obj;
	}

	template <typename T>
	static void _register(bool p_creatable, bool p_exposed) {
		Locker::Lock lock(Locker::WRITE);
		T::initialize_class();
		ClassEntry *t = _classes().getptr(T::get_class_static());
		ERR_FAIL_NULL(t);
		t->class_tag = T::get_class_ptr_static();
		t->api = registration_api;
		t->exposed = p_exposed;
		// Abstract classes (file and folder interfaces) register without a
		// creation function: there is nothing to construct.
		if constexpr (!std::is_abstract_v<T>) {
			if (p_creatable) {
				t->creation_func = &_create_standard<T>;
				t->is_virtual = false;
			}
		}
	}

	static Object *_instantiate_internal(const StringName &p_class, bool p_real_class_only, bool p_notify_postinitialize, bool p_exposed_only, bool p_take_first_reference);
	static bool _can_instantiate_entry(const ClassEntry *p_entry, bool p_exposed_only);
	static const ClassEntry *_entry_or_fallback(const StringName &p_class);
	static MethodBind *_bind_vararg_method(MethodBind *p_bind, const StringName &p_name, const Vector<Variant> &p_default_args, bool p_compatibility);
	static void _bind_method_custom(const StringName &p_class, MethodBind *p_method, bool p_compatibility);
	static void _destroy_bind(MethodBind *p_bind);
	// Destroys every bound method of the table (the entries stay).
	static void _release_method_binds(HashMap<StringName, ClassEntry> &p_classes);

public:
	static void _add_class(VXType &p_type, const VXType *p_super_type);

	template <typename T>
	static void register_class() { _register<T>(true, true); }
	template <typename T>
	static void register_abstract_class() { _register<T>(false, true); }
	template <typename T>
	static void register_internal_class() { _register<T>(true, false); }

	static void set_registration_api(APIType p_api) { registration_api = p_api; }
	static APIType get_registration_api() { return registration_api; }

	static bool class_exists(const StringName &p_class);
	static StringName get_parent_class(const StringName &p_class);
	static StringName get_parent_class_quiet(const StringName &p_class);
	static bool is_parent_class(const StringName &p_class, const StringName &p_inherits);
	static const VXType *get_vxtype(const StringName &p_class);
	static APIType get_api_type(const StringName &p_class);
	static bool is_class_exposed(const StringName &p_class);
	static bool can_instantiate(const StringName &p_class);

	static bool is_class_reloadable(const StringName &p_class);
	static bool is_class_runtime(const StringName &p_class);
	static bool is_class_enabled(const StringName &p_class);
	static void set_class_enabled(const StringName &p_class, bool p_enable);
	static bool is_abstract(const StringName &p_class);
	static bool is_virtual(const StringName &p_class);
	static bool class_has_extension(const StringName &p_class);

	static void get_class_list(LocalVector<StringName> &r_classes);
	static void get_inheriters_from_class(const StringName &p_class, LocalVector<StringName> &r_classes);
	static void list_direct_subclasses(const StringName &p_class, LocalVector<StringName> &r_classes);
	static bool append_name_chain(const StringName &p_class, LocalVector<StringName> &r_chain);

	static Object *instantiate(const StringName &p_class);
	static Object *instantiate_real_class(const StringName &p_class);
	static Object *instantiate_real_class_without_postinitialization(const StringName &p_class);
	static Object *instantiate_real_class_referenced(const StringName &p_class);
	static Object *instantiate_unexposed(const StringName &p_class);

	// Side tables travelling with class names.
	static void add_class_fallback(const StringName &p_class, const StringName &p_fallback);
	static StringName get_class_fallback(const StringName &p_class);
	static StringName resolve_class_name(const StringName &p_class);
	static void add_resource_extension(const StringName &p_extension, const StringName &p_class);
	static bool has_resource_extension(const StringName &p_extension);
	static void list_resource_extensions(List<String> *p_extensions);
	static void list_resource_extensions_for_class(const StringName &p_class, List<String> *p_extensions);
	static void add_native_struct(const StringName &p_name, const String &p_code, uint64_t p_current_size);
	static void list_native_structs(LocalVector<StringName> &r_names);
	static String get_native_struct_code(const StringName &p_name);
	static uint64_t get_native_struct_size(const StringName &p_name);

	// Integer constants, enums and signals.
	static void bind_integer_constant(const StringName &p_class, const StringName &p_enum, const StringName &p_name, int64_t p_constant, bool p_is_bitfield = false);
	static void get_integer_constant_list(const StringName &p_class, List<String> *p_constants, bool p_no_inheritance = false);
	static int64_t get_integer_constant(const StringName &p_class, const StringName &p_name, bool *p_success = nullptr);
	static bool has_integer_constant(const StringName &p_class, const StringName &p_name, bool p_no_inheritance = false);
	static StringName get_integer_constant_enum(const StringName &p_class, const StringName &p_name, bool p_no_inheritance = false);
	static void get_enum_list(const StringName &p_class, List<StringName> *p_enums, bool p_no_inheritance = false);
	static void get_enum_constants(const StringName &p_class, const StringName &p_enum, List<StringName> *p_constants, bool p_no_inheritance = false);
	static bool has_enum(const StringName &p_class, const StringName &p_name, bool p_no_inheritance = false);
	static bool is_enum_bitfield(const StringName &p_class, const StringName &p_name, bool p_no_inheritance = false);
	static void add_signal(const StringName &p_class, const MethodInfo &p_signal);
	static bool has_signal(const StringName &p_class, const StringName &p_signal, bool p_no_inheritance = false);
	static void get_signal_list(const StringName &p_class, List<MethodInfo> *p_signals, bool p_no_inheritance = false);
	static bool get_signal(const StringName &p_class, const StringName &p_signal, MethodInfo *r_signal);

	// Method binding. The registry owns every bind handed to it; a refused
	// bind is destroyed here.
	static MethodBind *bind_methodfi(uint32_t p_flags, MethodBind *p_bind, bool p_compatibility, const char *p_name, const Variant **p_defs, int p_defcount);
	static void bind_method_custom(const StringName &p_class, MethodBind *p_method);
	static void bind_compatibility_method_custom(const StringName &p_class, MethodBind *p_method);
	static void add_compatibility_bind(ClassEntry *p_entry, MethodBind *p_bind);
	static void set_method_flags(const StringName &p_class, const StringName &p_method, int p_flags);

	template <typename M, typename... VarArgs>
	static MethodBind *bind_method(const char *p_name, M p_method, VarArgs... p_defaults) {
		return _bind_with_defaults(create_method_bind(p_method), false, p_name, p_defaults...);
	}
	template <typename M, typename... VarArgs>
	static MethodBind *bind_compatibility_method(const char *p_name, M p_method, VarArgs... p_defaults) {
		return _bind_with_defaults(create_method_bind(p_method), true, p_name, p_defaults...);
	}
	template <typename F, typename... VarArgs>
	static MethodBind *bind_static_method(const StringName &p_class, const char *p_name, F p_function, VarArgs... p_defaults) {
		return _bind_with_defaults(create_static_method_bind(p_class, p_function), false, p_name, p_defaults...);
	}
	template <typename M>
	static MethodBind *bind_vararg_method(uint32_t p_flags, const StringName &p_name, M p_method, const MethodInfo &p_info = MethodInfo(), const Vector<Variant> &p_default_args = Vector<Variant>(), bool p_return_nil_is_variant = true) {
		Locker::Lock lock(Locker::WRITE);
		MethodInfo info = p_info;
		info.name = p_name;
		if (p_return_nil_is_variant) {
			info.return_val.usage |= PROPERTY_USAGE_NIL_IS_VARIANT;
		}
		MethodBind *bind = create_vararg_method_bind(p_method, info);
		bind->set_hint_flags(p_flags);
		return _bind_vararg_method(bind, p_name, p_default_args, false);
	}

	static MethodBind *get_method(const StringName &p_class, const StringName &p_name);
	static MethodBind *get_method_by_hash(const StringName &p_class, const StringName &p_name, uint32_t p_hash, bool *r_method_exists = nullptr, bool *r_is_deprecated = nullptr);
	static bool has_method(const StringName &p_class, const StringName &p_method, bool p_no_inheritance = false);
	static int get_method_argument_count(const StringName &p_class, const StringName &p_method, bool *r_is_valid = nullptr, bool p_no_inheritance = false);
	static bool get_method_info(const StringName &p_class, const StringName &p_method, MethodInfo *r_info, bool p_no_inheritance = false);
	static void get_method_list(const StringName &p_class, List<MethodInfo> *p_methods, bool p_no_inheritance = false);
	static void get_method_list_with_hashes(const StringName &p_class, List<Pair<MethodInfo, uint32_t>> *p_methods, bool p_no_inheritance = false);
	static Vector<uint32_t> get_compatibility_bind_hashes(const StringName &p_class, const StringName &p_name);
	static MethodInfo method_info_from_bind(const MethodBind *p_bind);
	static const Array &get_default_array_argument();
	static bool is_default_array_argument(const Array &p_array);

	static void add_virtual_method(const StringName &p_class, const MethodInfo &p_method, bool p_virtual = true);
	static void get_virtual_methods(const StringName &p_class, List<MethodInfo> *p_methods, bool p_no_inheritance = false);
	static void add_virtual_compatibility_method(const StringName &p_class, const MethodInfo &p_method, bool p_virtual = true);
	static Vector<uint32_t> get_virtual_compatibility_hashes(const StringName &p_class, const StringName &p_name);

	// Properties.
	static void add_property_group(const StringName &p_class, const String &p_name, const String &p_prefix = "", int p_indent_depth = 0);
	static void add_property_subgroup(const StringName &p_class, const String &p_name, const String &p_prefix = "", int p_indent_depth = 0);
	static void add_property_array_count(const StringName &p_class, const String &p_label, const StringName &p_count_property, const StringName &p_count_setter, const StringName &p_count_getter, const String &p_array_element_prefix, uint32_t p_count_usage = PROPERTY_USAGE_DEFAULT);
	static void add_property_array(const StringName &p_class, const StringName &p_path, const String &p_array_element_prefix);
	static void add_property(const StringName &p_class, const PropertyInfo &p_pinfo, const StringName &p_setter, const StringName &p_getter, int p_index = -1);
	static void get_property_list(const StringName &p_class, List<PropertyInfo> *p_list, bool p_no_inheritance = false, const Object *p_validator = nullptr);
	static bool get_property_info(const StringName &p_class, const StringName &p_property, PropertyInfo *r_info, bool p_no_inheritance = false, const Object *p_validator = nullptr);
	static bool has_property(const StringName &p_class, const StringName &p_property, bool p_no_inheritance = false);
	static int get_property_index(const StringName &p_class, const StringName &p_property, bool *r_is_valid = nullptr);
	static Variant::Type get_property_type(const StringName &p_class, const StringName &p_property, bool *r_is_valid = nullptr);
	static StringName get_property_setter(const StringName &p_class, const StringName &p_property);
	static StringName get_property_getter(const StringName &p_class, const StringName &p_property);
	static bool set_property(Object *p_object, const StringName &p_property, const Variant &p_value, bool *r_valid = nullptr);
	static bool get_property(Object *p_object, const StringName &p_property, Variant &r_value);
	static void set_property_default_value(const StringName &p_class, const StringName &p_name, const Variant &p_default);
	static Variant get_property_default_value(const StringName &p_class, const StringName &p_property, bool *r_valid = nullptr);

	static uint32_t get_api_hash(APIType p_api);

	// Unlocked forms for callers that already hold the lock.
	static bool _is_parent_class(const StringName &p_class, const StringName &p_inherits);
	static StringName _get_parent_class(const StringName &p_class);

	static void cleanup_defaults();
	static void cleanup();

private:
	template <typename... VarArgs>
	static MethodBind *_bind_with_defaults(MethodBind *p_bind, bool p_compatibility, const char *p_name, VarArgs... p_defaults) {
		constexpr int count = int(sizeof...(VarArgs));
		Variant defs[count + 1] = { Variant(p_defaults)..., Variant() };
		const Variant *ptrs[count + 1];
		for (int i = 0; i < count; i++) {
			ptrs[i] = &defs[i];
		}
		return bind_methodfi(METHOD_FLAGS_DEFAULT, p_bind, p_compatibility, p_name, ptrs, count);
	}
};

// Binds a constant of the class whose _bind_methods runs.
#define BIND_CONSTANT(m_constant) \
	ClassDB::bind_integer_constant(get_class_static(), StringName(), #m_constant, m_constant)
#define BIND_ENUM_CONSTANT(m_enum, m_constant) \
	ClassDB::bind_integer_constant(get_class_static(), #m_enum, #m_constant, m_constant)
#define BIND_BITFIELD_FLAG(m_enum, m_constant) \
	ClassDB::bind_integer_constant(get_class_static(), #m_enum, #m_constant, m_constant, true)
#define ADD_SIGNAL(m_signal) ClassDB::add_signal(get_class_static(), m_signal)
#define ADD_PROPERTY(m_property, m_setter, m_getter) ClassDB::add_property(get_class_static(), m_property, m_setter, m_getter)
#define ADD_PROPERTYI(m_property, m_setter, m_getter, m_index) ClassDB::add_property(get_class_static(), m_property, m_setter, m_getter, m_index)
#define ADD_GROUP(m_name, m_prefix) ClassDB::add_property_group(get_class_static(), m_name, m_prefix)
#define ADD_SUBGROUP(m_name, m_prefix) ClassDB::add_property_subgroup(get_class_static(), m_name, m_prefix)
