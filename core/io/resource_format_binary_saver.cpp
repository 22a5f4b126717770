// Saving a resource as a binary resource file. The walk decides which
// resources are written into the file (internal, in post-order, the main one
// last) and which are only referenced (external, by path and uid); then the
// header, the string, external and internal tables and the data blocks are
// written in one pass, and the block offsets are patched at the end.
//
// The file is written beside its target and renamed over it once complete,
// so a failed save leaves the previous file as it was.

#include "core/io/resource_format_binary_saver.h"

#include "core/error/error_macros.h"
#include "core/io/compression.h"
#include "core/io/dir_access.h"
#include "core/io/file_access_compressed.h"
#include "core/io/resource_format_binary_file_swap.h"
#include "core/io/resource_loader.h"
#include "core/object/class_db.h"
#include "core/object/script.h"
#include "core/string/node_path.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"
#include "core/variant/variant.h"

namespace {

Resource *live_resource(const Variant &p_value) {
	if (p_value.get_type() != Variant::OBJECT) {
		return nullptr;
	}
	return Object_cast<Resource>(p_value.get_validated_object());
}

bool is_skipped(const Ref<Resource> &p_resource) {
	return bool(p_resource->get_meta("_skip_save_", false));
}

} // namespace

String ResourceFormatSaverBinaryContext::_resource_get_class(const Ref<Resource> &p_resource) {
	// A stand-in for a missing class saves under the class it stands for.
	return p_resource->get_save_class();
}

int ResourceFormatSaverBinaryContext::get_string_index(const String &p_string) {
	const StringName s = p_string;
	if (const int *idx = string_map.getptr(s)) {
		return *idx;
	}
	const int idx = int(strings.size());
	string_map[s] = idx;
	strings.push_back(s);
	return idx;
}

void ResourceFormatSaverBinaryContext::_find_resources(const Variant &p_variant, bool p_main, int p_depth) {
	switch (p_variant.get_type()) {
		case Variant::OBJECT: {
			Resource *r = live_resource(p_variant);
			if (!r) {
				return;
			}
			const Ref<Resource> res(r);
			if (external_resources.has(res) || is_skipped(res)) {
				return;
			}
			if (!p_main && !bundle_resources && !res->is_built_in()) {
				if (res->get_path() == path) {
					ERR_PRINT(vformat("Circular reference to resource being saved found: '%s' will be null next time it's loaded.", path));
					return;
				}
				const int idx = int(external_resources.size());
				external_resources[res] = idx;
				return;
			}
			if (resource_set.has(res)) {
				return;
			}
			resource_set.insert(res);

			List<PropertyInfo> property_list;
			res->get_property_list(&property_list);
			for (const PropertyInfo &E : property_list) {
				if (!(E.usage & PROPERTY_USAGE_STORAGE)) {
					continue;
				}
				const Variant value = res->get(E.name);
				if (E.usage & PROPERTY_USAGE_RESOURCE_NOT_PERSISTENT) {
					non_persistent_map[res][E.name] = value;
					Resource *sub = live_resource(value);
					if (sub) {
						// Queued as it is, not walked. A resource held by two
						// such properties is still written once: a second entry
						// would give one resource two blocks and one id.
						const Ref<Resource> sres(sub);
						if (!resource_set.has(sres)) {
							resource_set.insert(sres);
							saved_resources.push_back(sres);
						}
					} else {
						_find_resources(value, false, p_depth);
					}
				} else {
					_find_resources(value, false, p_depth);
				}
			}
			saved_resources.push_back(res);
		} break;
		case Variant::ARRAY: {
			if (p_depth >= ResourceBinary::MAX_VALUE_DEPTH) {
				walk_too_deep = true;
				return;
			}
			const Array varray = p_variant;
			_find_resources(varray.get_typed_script(), false, p_depth + 1);
			for (int i = 0; i < varray.size(); i++) {
				_find_resources(varray[i], false, p_depth + 1);
			}
		} break;
		case Variant::DICTIONARY: {
			if (p_depth >= ResourceBinary::MAX_VALUE_DEPTH) {
				walk_too_deep = true;
				return;
			}
			const Dictionary d = p_variant;
			_find_resources(d.get_typed_key_script(), false, p_depth + 1);
			_find_resources(d.get_typed_value_script(), false, p_depth + 1);
			for (const std::pair<const Variant *, const Variant *> e : d) {
				_find_resources(*e.first, false, p_depth + 1);
				_find_resources(*e.second, false, p_depth + 1);
			}
		} break;
		case Variant::NODE_PATH: {
			const NodePath np = p_variant;
			for (int i = 0; i < np.get_name_count(); i++) {
				get_string_index(np.get_name(i));
			}
			for (int i = 0; i < np.get_subname_count(); i++) {
				get_string_index(np.get_subname(i));
			}
		} break;
		default:
			break;
	}
}

void ResourceFormatSaverBinaryContext::_write_object_reference(FileAccess *p_f, const Variant &p_value) {
	Resource *r = live_resource(p_value);
	if (!r) {
		p_f->store_32(OBJECT_REF_NONE);
		return;
	}
	const Ref<Resource> res(r);
	if (is_skipped(res)) {
		p_f->store_32(OBJECT_REF_NONE);
		return;
	}
	if (!res->is_built_in()) {
		if (const int *idx = external_resources.getptr(res)) {
			p_f->store_32(OBJECT_REF_EXTERNAL_INDEX);
			p_f->store_32(uint32_t(*idx));
			return;
		}
		// Bundled, or held by a non-persistent property: written into this
		// file under its own path, so referred to by its internal index.
		if (const int *idx = resource_index.getptr(res)) {
			p_f->store_32(OBJECT_REF_INTERNAL);
			p_f->store_32(uint32_t(*idx));
			return;
		}
		if (res->get_path() == path) {
			// The circular reference the walk reported; it loads as null.
			p_f->store_32(OBJECT_REF_NONE);
			return;
		}
	} else if (const int *idx = resource_index.getptr(res)) {
		p_f->store_32(OBJECT_REF_INTERNAL);
		p_f->store_32(uint32_t(*idx));
		return;
	}
	p_f->store_32(OBJECT_REF_NONE);
	ERR_FAIL_MSG("Resource was not pre cached for the resource section, most likely due to circular reference.");
}

Error ResourceFormatSaverBinaryContext::_save_to(Ref<FileAccess> p_f, const Ref<Resource> &p_resource) {
	FileAccess *f = p_f.ptr();
	const bool compressed = Object_cast<FileAccessCompressed>(f) != nullptr;
	if (!compressed) {
		f->store_buffer(reinterpret_cast<const uint8_t *>("RSRC"), 4);
	}
	// Both words before the byte-order switch: always little-endian.
	f->store_32(big_endian ? 1 : 0);
	f->store_32(0); // reals are 32-bit
	f->set_big_endian(big_endian);
	f->store_32(ResourceBinary::ENGINE_VERSION_MAJOR);
	f->store_32(ResourceBinary::ENGINE_VERSION_MINOR);
	f->store_32(ResourceBinary::FORMAT_VERSION);
	if (f->get_error() != OK && f->get_error() != ERR_FILE_EOF) {
		return ERR_CANT_CREATE;
	}

	save_unicode_string(f, _resource_get_class(p_resource));
	f->store_64(0); // import metadata offset, never filled
	// The global class name of the main resource's script lets tools tell a
	// file's class without loading the script; a scene never carries one.
	uint32_t header_flags = HEADER_FLAG_NAMED_SCENE_IDS | HEADER_FLAG_UIDS;
	String script_class;
	if (!p_resource->is_class(String("PackedScene"))) {
		const Script *script = Object_cast<Script>(p_resource->get_script().get_validated_object());
		if (script && script->get_global_name() != StringName()) {
			header_flags |= HEADER_FLAG_HAS_SCRIPT_CLASS;
			script_class = script->get_global_name();
		}
	}
	f->store_32(header_flags);
	f->store_64(uint64_t(ResourceSaver::get_resource_id_for_path(path, true)));
	if (header_flags & HEADER_FLAG_HAS_SCRIPT_CLASS) {
		save_unicode_string(f, script_class);
	}
	for (uint32_t i = 0; i < ResourceBinary::RESERVED_FIELDS; i++) {
		f->store_32(0);
	}

	// Property records, in internal order. Names enter the string table here,
	// before the defaults are compared, so left-out names are still listed.
	List<ResourceData> resources;
	for (const Ref<Resource> &E : saved_resources) {
		ResourceData &rd = resources.push_back(ResourceData())->get();
		rd.type = _resource_get_class(E);
		const Dictionary missing_resource_properties = E->get_meta("_missing_resources", Dictionary());

		List<PropertyInfo> property_list;
		E->get_property_list(&property_list);
		for (const PropertyInfo &F : property_list) {
			if (skip_editor && F.name.begins_with("__editor")) {
				continue;
			}
			if (F.name == "metadata/_missing_resources") {
				continue;
			}
			if (!(F.usage & PROPERTY_USAGE_STORAGE) && !missing_resource_properties.has(F.name)) {
				continue;
			}
			Property p;
			p.name_idx = get_string_index(F.name);
			if (F.usage & PROPERTY_USAGE_RESOURCE_NOT_PERSISTENT) {
				if (const HashMap<StringName, Variant> *values = non_persistent_map.getptr(E)) {
					if (const Variant *v = values->getptr(F.name)) {
						p.value = *v;
					}
				}
			} else {
				p.value = E->get(F.name);
			}
			if (F.type == Variant::OBJECT && missing_resource_properties.has(F.name) && !live_resource(p.value)) {
				p.value = missing_resource_properties[F.name];
			}
			if (F.name != "script") {
				bool valid = false;
				const Variant default_value = ClassDB::get_property_default_value(E->get_class_name(), F.name, &valid);
				if (valid && default_value.get_type() != Variant::NIL && bool(Variant::evaluate(Variant::OP_EQUAL, p.value, default_value))) {
					continue;
				}
			}
			p.pi = F;
			rd.properties.push_back(p);
		}
	}

	f->store_32(uint32_t(strings.size()));
	for (const StringName &s : strings) {
		save_unicode_string(f, s);
	}

	Vector<Ref<Resource>> save_order;
	save_order.resize(int64_t(external_resources.size()));
	for (const KeyValue<Ref<Resource>, int> &E : external_resources) {
		save_order.write[E.value] = E.key;
	}
	f->store_32(uint32_t(save_order.size()));
	for (const Ref<Resource> &res : save_order) {
		save_unicode_string(f, res->get_save_class());
		const String res_path = res->get_path();
		// Relative entries keep a folder of files loadable after it moves;
		// the uid is still asked for the full path.
		save_unicode_string(f, relative_paths ? local_path.path_to_file(res_path) : res_path);
		f->store_64(uint64_t(ResourceSaver::get_resource_id_for_path(res_path, false)));
	}

	// Scene-unique ids: ids already carried stay, the first holder of a
	// shared id keeps it, and the others get new ones.
	f->store_32(uint32_t(saved_resources.size()));
	HashSet<String> used_unique_ids;
	for (const Ref<Resource> &r : saved_resources) {
		if (r->is_built_in() && !r->get_scene_unique_id().is_empty()) {
			if (used_unique_ids.has(r->get_scene_unique_id())) {
				r->set_scene_unique_id("");
			} else {
				used_unique_ids.insert(r->get_scene_unique_id());
			}
		}
	}
	Vector<uint64_t> ofs_pos;
	int res_index = 0;
	for (const Ref<Resource> &r : saved_resources) {
		if (r->is_built_in()) {
			if (r->get_scene_unique_id().is_empty()) {
				String new_id;
				do {
					new_id = _resource_get_class(r) + "_" + Resource::generate_scene_unique_id();
				} while (used_unique_ids.has(new_id));
				r->set_scene_unique_id(new_id);
				used_unique_ids.insert(new_id);
			}
			save_unicode_string(f, "local://" + r->get_scene_unique_id());
			if (takeover_paths) {
				r->set_path(path + "::" + r->get_scene_unique_id(), true);
			}
		} else {
			save_unicode_string(f, r->get_path());
		}
		ofs_pos.push_back(f->get_position());
		f->store_64(0); // the block offset, patched below
		resource_index[r] = res_index++;
	}

	Vector<uint64_t> ofs_table;
	for (const ResourceData &rd : resources) {
		ofs_table.push_back(f->get_position());
		save_unicode_string(f, rd.type);
		f->store_32(uint32_t(rd.properties.size()));
		for (const Property &p : rd.properties) {
			f->store_32(uint32_t(p.name_idx));
			write_variant(f, p.value);
		}
	}
	for (int64_t i = 0; i < ofs_table.size(); i++) {
		f->seek(ofs_pos[i]);
		f->store_64(ofs_table[i]);
	}
	f->seek_end();
	f->store_buffer(reinterpret_cast<const uint8_t *>("RSRC"), 4);

	if (value_too_deep) {
		return ERR_CYCLIC_LINK;
	}
	if (f->get_error() != OK && f->get_error() != ERR_FILE_EOF) {
		return ERR_CANT_CREATE;
	}
	return OK;
}

Error ResourceFormatSaverBinaryContext::save(const String &p_path, const Ref<Resource> &p_resource, uint32_t p_flags) {
	ERR_FAIL_COND_V(p_resource.is_null(), ERR_INVALID_PARAMETER);
	// Generated ids then depend only on the path and their order.
	Resource::seed_scene_unique_id_generator(p_path.hash());

	const String temp_path = ResourceBinaryFileSwap::temp_path_for(p_path, ".saving");
	Error err = OK;
	Ref<FileAccess> f;
	if (p_flags & ResourceSaver::FLAG_COMPRESS) {
		Ref<FileAccessCompressed> fac;
		fac.instantiate();
		fac->set_format("RSCC", Compression::MODE_ZSTD, ResourceBinary::COMPRESSED_BLOCK_SIZE);
		err = fac->open_internal(temp_path, FileAccess::WRITE);
		f = fac;
	} else {
		f = FileAccess::open(temp_path, FileAccess::WRITE, &err);
	}
	ERR_FAIL_COND_V_MSG(err != OK, err, vformat("Cannot create file '%s'.", p_path));

	relative_paths = p_flags & ResourceSaver::FLAG_RELATIVE_PATHS;
	skip_editor = p_flags & ResourceSaver::FLAG_OMIT_EDITOR_PROPERTIES;
	bundle_resources = p_flags & ResourceSaver::FLAG_BUNDLE_RESOURCES;
	big_endian = p_flags & ResourceSaver::FLAG_SAVE_BIG_ENDIAN;
	takeover_paths = p_flags & ResourceSaver::FLAG_REPLACE_SUBRESOURCE_PATHS;
	if (!p_path.begins_with("res://")) {
		takeover_paths = false;
	}
	local_path = p_path.get_base_dir();
	path = p_path;

	_find_resources(p_resource, true, 0);
	if (walk_too_deep) {
		ResourceBinaryFileSwap::discard(f, temp_path);
		ERR_FAIL_V_MSG(ERR_CYCLIC_LINK, vformat("Can't save '%s': a value nests deeper than %d levels (an array or dictionary containing itself?).", p_path, int64_t(ResourceBinary::MAX_VALUE_DEPTH)));
	}

	err = _save_to(f, p_resource);
	if (err != OK) {
		ResourceBinaryFileSwap::discard(f, temp_path);
		return err;
	}
	return ResourceBinaryFileSwap::commit(f, temp_path, p_path);
}

Error ResourceFormatSaverBinary::save(const Ref<Resource> &p_resource, const String &p_path, uint32_t p_flags) {
	const String local = ResourceLoader::_localize_load_path(p_path);
	ResourceFormatSaverBinaryContext saver;
	return saver.save(local, p_resource, p_flags);
}

Error ResourceFormatSaverBinary::set_uid(const String &p_path, int64_t p_uid) {
	const String local = ResourceLoader::_localize_load_path(p_path);
	ResourceFormatSaverBinaryContext saver;
	return saver.set_uid(local, p_uid);
}

bool ResourceFormatSaverBinary::recognize(const Ref<Resource> &p_resource) const {
	return true;
}

void ResourceFormatSaverBinary::get_recognized_extensions(const Ref<Resource> &p_resource, List<String> *p_extensions) const {
	const String base = p_resource.is_valid() ? p_resource->base_extension().to_lower() : String("res");
	p_extensions->push_back(base);
	if (base != "res") {
		p_extensions->push_back("res");
	}
}

ResourceFormatSaverBinary::ResourceFormatSaverBinary() {
	singleton = this;
}

ResourceFormatSaverBinary::~ResourceFormatSaverBinary() {
	if (singleton == this) {
		singleton = nullptr;
	}
}

namespace {

// Copies one unicode string from p_in to p_out by its stored length; false
// when the length runs past the data. A stored length of 0 (never written
// by this engine) copies as the empty string.
bool copy_ustring(FileAccess *p_in, FileAccess *p_out) {
	const uint32_t len = p_in->get_32();
	const uint64_t left = p_in->get_length() > p_in->get_position() ? p_in->get_length() - p_in->get_position() : 0;
	if (p_in->eof_reached() || len > left) {
		return false;
	}
	Vector<uint8_t> bytes;
	bytes.resize(int64_t(len) + 1);
	if (len && p_in->get_buffer(bytes.ptrw(), len) != len) {
		return false;
	}
	bytes.write[int64_t(len)] = 0;
	String s;
	s.parse_utf8(reinterpret_cast<const char *>(bytes.ptr()));
	ResourceBinaryWriter::save_unicode_string(p_out, s);
	return true;
}

} // namespace

Error ResourceFormatSaverBinaryContext::set_uid(const String &p_path, int64_t p_uid) {
	const String temp_path = ResourceBinaryFileSwap::temp_path_for(p_path, ".uidren");
	Ref<FileAccess> f;
	Ref<FileAccess> fw;
	const Error open_err = ResourceBinaryFileSwap::open_rewrite(p_path, ".uidren", f, fw);
	if (open_err != OK) {
		return open_err;
	}

	const bool big = f->get_32() != 0;
	const bool use_real64 = f->get_32() != 0;
	f->set_big_endian(big);
	fw->store_32(big ? 1 : 0);
	fw->store_32(use_real64 ? 1 : 0);
	fw->set_big_endian(big);

	const uint32_t ver_major = f->get_32();
	const uint32_t ver_minor = f->get_32();
	const uint32_t ver_format = f->get_32();
	if (f->eof_reached()) {
		ResourceBinaryFileSwap::discard(fw, temp_path);
		ERR_FAIL_V_MSG(ERR_FILE_CORRUPT, vformat("Premature end of file (EOF): '%s'.", p_path));
	}
	if (ver_format == 0) {
		ResourceBinaryFileSwap::discard(fw, temp_path);
		WARN_PRINT(vformat("This file is old, so it does not support UIDs, opening and resaving '%s'.", p_path));
		return ERR_UNAVAILABLE;
	}
	if (!ResourceBinary::is_version_supported(ver_format, ver_major)) {
		ResourceBinaryFileSwap::discard(fw, temp_path);
		ERR_FAIL_V_MSG(ERR_FILE_UNRECOGNIZED, ResourceBinary::version_error_message(p_path, ver_format, ver_major, ver_minor));
	}
	fw->store_32(ver_major);
	fw->store_32(ver_minor);
	fw->store_32(ver_format);

	bool ok = copy_ustring(f.ptr(), fw.ptr());
	fw->store_64(f->get_64()); // import metadata offset
	const uint32_t flags = f->get_32() | HEADER_FLAG_UIDS;
	fw->store_32(flags);
	f->get_64();
	fw->store_64(uint64_t(p_uid));
	if (ok && (flags & HEADER_FLAG_HAS_SCRIPT_CLASS)) {
		ok = copy_ustring(f.ptr(), fw.ptr());
	}
	if (!ok || f->eof_reached()) {
		ResourceBinaryFileSwap::discard(fw, temp_path);
		ERR_FAIL_V_MSG(ERR_FILE_CORRUPT, vformat("Premature end of file (EOF): '%s'.", p_path));
	}

	// The header keeps its size, so every stored offset stays valid and the
	// rest is a plain copy.
	uint8_t chunk[4096];
	while (true) {
		const uint64_t got = f->get_buffer(chunk, sizeof(chunk));
		if (got == 0 || got == uint64_t(-1)) {
			break;
		}
		fw->store_buffer(chunk, got);
		if (got < sizeof(chunk)) {
			break;
		}
	}
	f = Ref<FileAccess>();

	if (fw->get_error() != OK && fw->get_error() != ERR_FILE_EOF) {
		ResourceBinaryFileSwap::discard(fw, temp_path);
		return ERR_CANT_CREATE;
	}
	return ResourceBinaryFileSwap::commit(fw, temp_path, p_path);
}
