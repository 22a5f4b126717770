// Copies of resources: shallow and deep duplicates, copies made for scene
// instances, and the resources met while duplicating a Variant. All of them
// run _duplicate inside one per-thread context map (source -> copy), so a
// sub-resource shared by several properties is copied once and reference
// cycles end.

#include "core/io/resource.h"

#include "core/error/error_macros.h"
#include "core/object/class_db.h"
#include "core/variant/array.h"
#include "core/variant/container_type_validate.h"
#include "core/variant/dictionary.h"

namespace {

// Containers nested deeper than this are refused: a self-containing array or
// dictionary would otherwise recurse until the stack runs out.
constexpr int MAX_CONTAINER_DEPTH = 1024;

// The thread's active context. `owned` marks a map the variant entry created
// on the heap and must free at the end of the container duplication.
struct DuplicationContext {
	Resource::DuplicateRemap *map = nullptr;
	bool owned = false;
};
thread_local DuplicationContext context;

// Suspends the context while engine or script code that may start a
// duplication of its own runs (constructors, script assignment, getters and
// setters): nested duplications then use contexts of their own.
class ContextSuspension {
	DuplicationContext saved;

public:
	ContextSuspension() :
			saved(context) { context = DuplicationContext(); }
	~ContextSuspension() { context = saved; }
	ContextSuspension(const ContextSuspension &) = delete;
	ContextSuspension &operator=(const ContextSuspension &) = delete;
};

bool is_packed_array(Variant::Type p_type) {
	return p_type >= Variant::PACKED_BYTE_ARRAY && p_type <= Variant::PACKED_VECTOR4_ARRAY;
}

Ref<Resource> run_in_fresh_context(const Resource *p_source, const Resource::DuplicateRequest &p_request) {
	if (context.map) {
		return p_source->_duplicate(p_request);
	}
	Resource::DuplicateRemap map;
	context.map = &map;
	context.owned = false;
	Ref<Resource> copy = p_source->_duplicate(p_request);
	context = DuplicationContext();
	return copy;
}

} // namespace

Ref<Resource> Resource::duplicate(bool p_deep) const {
	DuplicateRequest request;
	request.deep = p_deep;
	request.subres_mode = DEEP_DUPLICATE_INTERNAL;
	return run_in_fresh_context(this, request);
}

Ref<Resource> Resource::duplicate_deep(DeepDuplicateMode p_deep_subresources_mode) const {
	ERR_FAIL_INDEX_V(p_deep_subresources_mode, RESOURCE_DEEP_DUPLICATE_MAX, Ref<Resource>());
	DuplicateRequest request;
	request.deep = true;
	request.subres_mode = p_deep_subresources_mode;
	return run_in_fresh_context(this, request);
}

Ref<Resource> Resource::_duplicate(const DuplicateRequest &p_request) const {
	ERR_FAIL_COND_V_MSG(p_request.local_scene && p_request.subres_mode != RESOURCE_DEEP_DUPLICATE_MAX, Ref<Resource>(), "Duplication for local-to-scene can't specify a deep duplicate mode.");

	List<PropertyInfo> properties;
	get_property_list(&properties);

	Ref<Resource> r;
	{
		ContextSuspension suspended;
		Object *created = ClassDB::instantiate(get_class_name());
		Resource *as_resource = Object_cast<Resource>(created);
		if (as_resource) {
			r.reset_from_pointer(as_resource);
		} else if (created) {
			object_delete(created);
		}
	}
	ERR_FAIL_COND_V(r.is_null(), Ref<Resource>());

	if (context.map) {
		context.map->insert(Ref<Resource>(const_cast<Resource *>(this)), r);
	}
	if (p_request.local_scene) {
		r->local_scene = p_request.local_scene;
	}
	{
		// Script-declared properties must exist on the copy before values
		// are copied into it.
		ContextSuspension suspended;
		r->set_script(get_script());
	}
	for (const PropertyInfo &property : properties) {
		if (!(property.usage & PROPERTY_USAGE_STORAGE) || property.name == "script") {
			continue;
		}
		Variant value;
		{
			ContextSuspension suspended;
			value = get(property.name);
		}
		const Variant copied = _duplicate_value(value, p_request, property.usage, 0);
		{
			ContextSuspension suspended;
			r->set(property.name, copied);
		}
	}
	return r;
}

Variant Resource::_duplicate_value(const Variant &p_value, const DuplicateRequest &p_request, uint32_t p_usage, int p_depth) {
	const Variant::Type type = p_value.get_type();
	if (!p_request.deep && type != Variant::OBJECT) {
		return p_value;
	}
	switch (type) {
		case Variant::OBJECT: {
			Resource *sub = Object_cast<Resource>(p_value.get_validated_object());
			if (sub == nullptr) {
				return p_value;
			}
			bool copy = false;
			if (p_usage & PROPERTY_USAGE_ALWAYS_DUPLICATE) {
				copy = true;
			} else if (p_usage & PROPERTY_USAGE_NEVER_DUPLICATE) {
				copy = false;
			} else if (p_request.local_scene) {
				copy = sub->is_local_to_scene();
			} else {
				switch (p_request.subres_mode) {
					case DEEP_DUPLICATE_INTERNAL:
						copy = p_request.deep && sub->is_built_in();
						break;
					case DEEP_DUPLICATE_ALL:
						copy = p_request.deep;
						break;
					default:
						copy = false;
						break;
				}
				// Scripts are code, not data: they stay shared.
				if (copy && sub->has_ancestry(CLASS_SCRIPT)) {
					copy = false;
				}
			}
			if (!copy) {
				return p_value;
			}
			const Ref<Resource> key(sub);
			if (context.map) {
				const Ref<Resource> *known = context.map->getptr(key);
				if (known) {
					return Variant(*known);
				}
			}
			Ref<Resource> duplicated;
			if (p_request.local_scene) {
				DuplicateRemap local_map;
				duplicated = sub->duplicate_for_scene_instance(p_request.local_scene, context.map ? *context.map : local_map);
			} else {
				duplicated = sub->_duplicate(p_request);
			}
			if (context.map) {
				context.map->insert(key, duplicated);
			}
			return Variant(duplicated);
		}
		case Variant::DICTIONARY: {
			ERR_FAIL_COND_V_MSG(p_depth >= MAX_CONTAINER_DEPTH, Variant(), "Containers nested too deeply to duplicate.");
			const Dictionary source = p_value;
			Dictionary result;
			if (source.is_typed()) {
				result.set_typed(source.get_key_type_info(), source.get_value_type_info());
			}
			for (const Variant &key : source.get_key_list_vector()) {
				const Variant value = _duplicate_value(source[key], p_request, 0, p_depth + 1);
				result[_duplicate_value(key, p_request, 0, p_depth + 1)] = value;
			}
			return result;
		}
		case Variant::ARRAY: {
			ERR_FAIL_COND_V_MSG(p_depth >= MAX_CONTAINER_DEPTH, Variant(), "Containers nested too deeply to duplicate.");
			const Array source = p_value;
			Array result;
			if (source.is_typed()) {
				result.set_typed(source.get_element_type());
			}
			result.resize(source.size());
			for (int i = 0; i < source.size(); i++) {
				result.set(i, _duplicate_value(source[i], p_request, 0, p_depth + 1));
			}
			return result;
		}
		default:
			if (is_packed_array(type)) {
				return p_value.duplicate();
			}
			return p_value;
	}
}

Ref<Resource> Resource::duplicate_for_scene_instance(Object *p_scene, DuplicateRemap &r_remap) const {
	const DuplicationContext saved = context;
	context.map = &r_remap;
	context.owned = false;
	DuplicateRequest request;
	request.deep = true;
	request.subres_mode = RESOURCE_DEEP_DUPLICATE_MAX;
	request.local_scene = p_scene;
	Ref<Resource> copy = _duplicate(request);
	context = saved;
	return copy;
}

void Resource::_collect_sub_resources(const Variant &p_value, HashMap<Resource *, bool> &r_found, int p_depth) {
	ERR_FAIL_COND_MSG(p_depth >= MAX_CONTAINER_DEPTH, "Containers nested too deeply to walk.");
	switch (p_value.get_type()) {
		case Variant::OBJECT: {
			Resource *resource = Object_cast<Resource>(p_value.get_validated_object());
			if (resource) {
				r_found.insert(resource, true);
			}
		} break;
		case Variant::ARRAY: {
			const Array array = p_value;
			for (int i = 0; i < array.size(); i++) {
				_collect_sub_resources(array[i], r_found, p_depth + 1);
			}
		} break;
		case Variant::DICTIONARY: {
			const Dictionary dict = p_value;
			for (const Variant &key : dict.get_key_list_vector()) {
				_collect_sub_resources(key, r_found, p_depth + 1);
				_collect_sub_resources(dict[key], r_found, p_depth + 1);
			}
		} break;
		default:
			break;
	}
}

void Resource::attach_to_scene_instance(Object *p_scene, DuplicateRemap &r_remap) {
	List<PropertyInfo> properties;
	get_property_list(&properties);
	reset_for_local_scene();
	local_scene = p_scene;

	HashMap<Resource *, bool> found;
	for (const PropertyInfo &property : properties) {
		if (property.usage & PROPERTY_USAGE_STORAGE) {
			_collect_sub_resources(get(property.name), found, 0);
		}
	}
	for (const KeyValue<Resource *, bool> &E : found) {
		Ref<Resource> sub(E.key);
		if (!sub->is_local_to_scene() || r_remap.has(sub)) {
			continue;
		}
		// Entered before descending, so a cycle of local resources ends.
		r_remap.insert(sub, sub);
		sub->attach_to_scene_instance(p_scene, r_remap);
	}
}

Ref<Resource> Resource::duplicate_for_variant(bool p_deep, int p_mode, int p_depth) const {
	if (p_depth == 0) {
		if (p_deep) {
			return duplicate_deep(DeepDuplicateMode(p_mode));
		}
		return duplicate(false);
	}
	if (context.map) {
		const Ref<Resource> *known = context.map->getptr(Ref<Resource>(const_cast<Resource *>(this)));
		if (known) {
			return *known;
		}
	} else {
		context.map = memnew(DuplicateRemap);
		context.owned = true;
	}
	DuplicateRequest request;
	request.deep = p_deep;
	request.subres_mode = p_mode;
	return _duplicate(request);
}

void Resource::end_variant_duplication() {
	if (context.map && context.owned) {
		memdelete(context.map);
		context = DuplicationContext();
	}
}
