// Where a requested path is really read from: a locale-specific variant of
// the file, the path registered for a "uid://" text, or the replacement
// named by a ".remap" file beside it. Also the directory view that hides
// the side files (".import", ".remap", ".uid").

#include "core/io/resource_loader.h"

#include "core/io/dir_access.h"
#include "core/io/file_access.h"
#include "core/io/resource_importer.h"
#include "core/io/resource_loader_uid.h"
#include "core/templates/rb_set.h"
#include "core/variant/variant_parser.h"

String (*ResourceLoader::translation_locale_func)() = nullptr;
int (*ResourceLoader::translation_locale_score_func)(const String &p_locale_a, const String &p_locale_b) = nullptr;

namespace {
// Built on the main thread at start-up, read without a lock afterwards.
HashMap<String, Vector<String>> translation_remap_table;

// A ".remap" file: the tag "remap" and then "path" as the first key. Text
// from the project folder is read with objects refused: it names a path
// and nothing else.
String read_remap_file(const String &p_path, const String &p_remap_file, const String &p_fallback) {
	Ref<FileAccess> file = FileAccess::open(p_remap_file, FileAccess::READ);
	if (file.is_null()) {
		return p_fallback;
	}
	VariantParser::StreamString stream;
	stream.text = file->get_as_utf8_string();
	int line = 1;
	while (true) {
		VariantParser::Tag tag;
		String key;
		Variant value;
		String error_text;
		const Error err = VariantParser::parse_tag_or_assignment(&stream, line, error_text, tag, key, value, nullptr, false, VariantParser::PARSE_UNTRUSTED);
		if (err == ERR_FILE_EOF) {
			return p_fallback;
		}
		if (err != OK) {
			ERR_PRINT(vformat("Parse error: %s.remap:%d error: %s.", p_path, line, error_text));
			return p_fallback;
		}
		if (key == "path") {
			return value;
		}
		if (tag.name != "remap") {
			return p_fallback;
		}
	}
}
} // namespace

String ResourceLoader::_path_remap(const String &p_path, bool *r_translation_remapped) {
	String new_path = p_path;

	HashMap<String, Vector<String>>::ConstIterator remaps = translation_remap_table.find(p_path);
	if (remaps && translation_locale_func) {
		const String locale = translation_locale_func();
		ERR_FAIL_COND_V_MSG(locale.length() < 2, p_path, vformat("Could not remap path '%s' for translation as configured locale '%s' is invalid.", p_path, locale));

		int best = 0;
		for (const String &entry : remaps->value) {
			const int split = entry.rfind_char(':');
			if (split == -1) {
				continue;
			}
			const String entry_locale = entry.substr(split + 1).strip_edges();
			const int score = translation_locale_score_func ? translation_locale_score_func(locale, entry_locale) : (locale == entry_locale ? 10 : 0);
			if (score > 0 && score >= best) {
				new_path = entry.left(split);
				best = score;
				if (score == 10) {
					break;
				}
			}
		}
		if (r_translation_remapped) {
			*r_translation_remapped = true;
		}
		if (!FileAccess::exists(new_path + ".import") && !FileAccess::exists(new_path + ".remap") && !FileAccess::exists(new_path)) {
			WARN_PRINT(vformat("Translation remap '%s' does not exist. Falling back to '%s'.", new_path, p_path));
			new_path = p_path;
		}
	}

	String uid_path;
	if (resource_loader_uid_text_to_path(new_path, uid_path)) {
		new_path = uid_path;
	}

	if (FileAccess::exists(new_path + ".remap")) {
		new_path = read_remap_file(p_path, new_path + ".remap", new_path);
	}
	return new_path;
}

String ResourceLoader::import_remap_path(const String &p_path) {
	ResourceFormatImporter *importer = ResourceFormatImporter::get_singleton();
	if (importer && importer->recognize_path(p_path)) {
		return importer->get_internal_resource_path(p_path);
	}
	return p_path;
}

void ResourceLoader::set_translation_remaps(const Dictionary &p_remaps) {
	for (const Variant &key : p_remaps.keys()) {
		const Array entries = p_remaps[key];
		Vector<String> paths;
		paths.resize(entries.size());
		for (int i = 0; i < entries.size(); i++) {
			paths.write[i] = entries[i];
		}
		translation_remap_table[String(key)] = paths;
	}
}

void ResourceLoader::clear_translation_remap_table() {
	translation_remap_table.clear();
	MutexLock<Mutex> cache_lock(ResourceCache::get_lock());
	SelfList<Resource>::List &remapped = Resource::get_translation_remapped_list();
	while (remapped.first()) {
		remapped.remove(remapped.first());
	}
}

void ResourceLoader::reload_translation_remapped_resources() {
	// Copied under the cache lock, reloaded without it: reloading loads.
	LocalVector<Ref<Resource>> resources;
	{
		MutexLock<Mutex> cache_lock(ResourceCache::get_lock());
		for (SelfList<Resource> *link = Resource::get_translation_remapped_list().first(); link; link = link->next()) {
			Resource *res = link->self();
			if (res->reference()) {
				resources.push_back(Ref<Resource>(res));
				res->unreference();
			}
		}
	}
	for (const Ref<Resource> &res : resources) {
		res->reload_from_path();
	}
}

PackedStringArray ResourceLoader::list_directory(const String &p_directory) {
	RBSet<String> names;
	Ref<DirAccess> dir = DirAccess::open(p_directory);
	if (dir.is_null() || dir->list_dir_begin() != OK) {
		return PackedStringArray();
	}
	for (String name = dir->get_next(); !name.is_empty(); name = dir->get_next()) {
		if (dir->current_is_dir()) {
			if (name != "." && name != "..") {
				names.insert(name + "/");
			}
			continue;
		}
		if (name.ends_with(".import") || name.ends_with(".remap") || name.ends_with(".uid")) {
			name = name.left(name.rfind_char('.'));
		}
		if (name.ends_with(".vxc")) {
			name = name.left(name.rfind_char('.')) + ".vx";
		}
		const String full = p_directory.path_join(name);
		for (int i = 0; i < loader_count; i++) {
			if (loaders[i]->recognize_path(full)) {
				names.insert(name);
				break;
			}
		}
	}
	PackedStringArray result;
	for (const String &name : names) {
		result.push_back(name);
	}
	return result;
}

bool ResourceLoader::needs_uid_file(const String &p_path) {
	const String local_path = _localize_load_path(p_path);
	if (FileAccess::exists(local_path + ".uid")) {
		return false;
	}
	for (int i = 0; i < loader_count; i++) {
		if (loaders[i]->recognize_path(local_path)) {
			return !loaders[i]->keeps_uid_in_file();
		}
	}
	return false;
}
