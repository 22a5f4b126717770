#include "core/io/file_access_pack.h"

#include "core/error/error_macros.h"
#include "core/io/file_access_encrypted.h"
#include "core/io/file_access_patched.h"
#include "core/os/os.h"
#include "core/variant/variant.h"

#include <cstring>

// --- PackedData ---

PackedData::PathMD5::PathMD5(const Vector<uint8_t> &p_buf) {
	const uint8_t *d = p_buf.ptr();
	for (int i = 7; i >= 0; i--) {
		a = (a << 8) | d[i];
		b = (b << 8) | d[8 + i];
	}
}

String PackedData::normalize_path(const String &p_path) {
	return p_path.simplify_path().trim_prefix("res://");
}

bool PackedData::is_safe_entry_path(const String &p_path) {
	if (p_path.is_empty() || p_path.contains("\\")) {
		return false;
	}
	const String p = p_path.trim_prefix("res://");
	if (p.begins_with("/")) {
		return false;
	}
	// A drive ("C:...") or any other scheme.
	if (p.contains(":")) {
		return false;
	}
	for (const String &part : p.split("/")) {
		if (part == "..") {
			return false;
		}
	}
	return true;
}

PackedData::PathMD5 PackedData::_key(const String &p_path) {
	return PathMD5(normalize_path(p_path).md5_buffer());
}

PackedData::PackedData() {
	singleton = this;
	root = memnew(PackedDir);
	add_pack_source(memnew(PackedSourcePCK));
}

PackedData::~PackedData() {
	if (singleton == this) {
		singleton = nullptr;
	}
	for (PackSource *s : sources) {
		memdelete(s);
	}
	_free_packed_dirs(root);
}

void PackedData::_free_packed_dirs(PackedDir *p_dir) {
	for (const KeyValue<String, PackedDir *> &E : p_dir->subdirs) {
		_free_packed_dirs(E.value);
	}
	memdelete(p_dir);
}

void PackedData::add_pack_source(PackSource *p_source) {
	if (p_source) {
		sources.push_back(p_source);
	}
}

Error PackedData::add_pack(const String &p_path, bool p_replace_files, uint64_t p_offset) {
	for (PackSource *s : sources) {
		if (s->try_open_pack(p_path, p_replace_files, p_offset)) {
			return OK;
		}
	}
	return ERR_FILE_UNRECOGNIZED;
}

void PackedData::add_entry(const String &p_pkg_path, const String &p_path, uint64_t p_ofs, uint64_t p_size, const uint8_t *p_md5, PackSource *p_src, bool p_replace_files, bool p_encrypted, bool p_bundle, bool p_delta, const String &p_salt) {
	const String simplified = normalize_path(p_path);
	const PathMD5 pmd5(simplified.md5_buffer());
	const bool exists = files.has(pmd5);

	PackedFile pf;
	pf.pack = p_pkg_path;
	pf.offset = p_ofs;
	pf.size = p_size;
	memcpy(pf.md5, p_md5, 16);
	pf.src = p_src;
	pf.encrypted = p_encrypted;
	pf.bundle = p_bundle;
	pf.delta = p_delta;
	pf.salt = p_salt;

	if (p_delta) {
		if (!delta_patches.has(pmd5)) {
			delta_patches.insert(pmd5, Vector<PackedFile>());
		}
		delta_patches[pmd5].push_back(pf);
	} else {
		if (exists && !p_replace_files) {
			return;
		}
		files.insert(pmd5, pf);
		if (delta_patches.has(pmd5)) {
			delta_patches[pmd5].clear();
		}
	}

	if (!exists) {
		PackedDir *cd = root;
		if (simplified.contains("/")) {
			const Vector<String> ds = simplified.get_base_dir().split("/");
			for (const String &d : ds) {
				if (!cd->subdirs.has(d)) {
					PackedDir *pd = memnew(PackedDir);
					pd->name = d;
					pd->parent = cd;
					cd->subdirs.insert(d, pd);
				}
				cd = cd->subdirs[d];
			}
		}
		const String filename = simplified.get_file();
		if (!filename.is_empty()) {
			cd->files.insert(filename);
		}
	}
}

void PackedData::remove_entry(const String &p_path) {
	const String simplified = normalize_path(p_path);
	const PathMD5 pmd5(simplified.md5_buffer());
	if (!files.has(pmd5)) {
		return;
	}
	PackedDir *cd = root;
	if (simplified.contains("/")) {
		for (const String &d : simplified.get_base_dir().split("/")) {
			if (!cd->subdirs.has(d)) {
				return;
			}
			cd = cd->subdirs[d];
		}
	}
	cd->files.erase(simplified.get_file());
	files.erase(pmd5);
}

Ref<FileAccess> PackedData::try_open_path(const String &p_path) {
	HashMap<PathMD5, PackedFile>::Iterator E = files.find(_key(p_path));
	if (!E) {
		return Ref<FileAccess>();
	}
	return E->value.src->get_file(p_path, &E->value);
}

bool PackedData::has_path(const String &p_path) {
	return files.has(_key(p_path));
}

bool PackedData::has_directory(const String &p_path) {
	Ref<DirAccess> da = DirAccessPack::create_pack();
	return da->change_dir(p_path) == OK;
}

const PackedData::PackedFile *PackedData::get_entry(const String &p_path) {
	return files.getptr(_key(p_path));
}

bool PackedData::has_delta_patches(const String &p_path) {
	const Vector<PackedFile> *list = delta_patches.getptr(_key(p_path));
	return list && !list->is_empty();
}

Vector<PackedData::PackedFile> PackedData::get_delta_patches(const String &p_path) const {
	const Vector<PackedFile> *list = delta_patches.getptr(_key(p_path));
	return list ? *list : Vector<PackedFile>();
}

const uint8_t *PackedData::get_file_hash(const String &p_path) {
	const PackedFile *pf = files.getptr(_key(p_path));
	return pf ? pf->md5 : nullptr;
}

void PackedData::_get_file_paths(PackedDir *p_dir, const String &p_parent_dir, HashSet<String> &r_paths) const {
	for (const String &E : p_dir->files) {
		r_paths.insert(p_parent_dir.path_join(E));
	}
	for (const KeyValue<String, PackedDir *> &E : p_dir->subdirs) {
		_get_file_paths(E.value, p_parent_dir.path_join(E.key), r_paths);
	}
}

HashSet<String> PackedData::get_file_paths() const {
	HashSet<String> paths;
	_get_file_paths(root, String(), paths);
	return paths;
}

void PackedData::clear() {
	files.clear();
	delta_patches.clear();
	_free_packed_dirs(root);
	root = memnew(PackedDir);
}

// --- PackedSourcePCK ---

namespace {

// One directory entry as read, applied to the table only once the whole
// directory has been read and checked.
struct PendingEntry {
	String path;
	uint64_t offset = 0;
	uint64_t size = 0;
	uint8_t md5[16] = {};
	uint32_t flags = 0;
};

// Smallest directory entry: length, offset, size, digest, flags.
constexpr uint64_t MIN_ENTRY_SIZE = 4 + 8 + 8 + 16 + 4;

} // namespace

bool PackedSourcePCK::try_open_pack(const String &p_path, bool p_replace_files, uint64_t p_offset) {
	Ref<FileAccess> f = FileAccess::open(p_path, FileAccess::READ);
	if (f.is_null()) {
		return false;
	}
	const uint64_t file_length = f->get_length();

	// Every field read below is outside input and is checked against the
	// file's length before it is used; nothing enters the table until the
	// whole directory has been read.
	f->seek(p_offset);
	uint32_t magic = f->get_32();
	uint64_t pck_start = p_offset;

	if (magic != PACK_HEADER_MAGIC) {
		if (p_offset != 0) {
			ERR_FAIL_V_MSG(false, "Loading self-contained executable with offset not supported.");
		}
		bool found = false;
		const int64_t section = OS::get_singleton() ? OS::get_singleton()->get_embedded_pack_offset() : 0;
		if (section > 0) {
			for (int i = 0; i < 8; i++) {
				if (uint64_t(section) + i + 4 > file_length) {
					break;
				}
				f->seek(uint64_t(section) + i);
				if (f->get_32() == PACK_HEADER_MAGIC) {
					pck_start = uint64_t(section) + i;
					found = true;
					break;
				}
			}
		}
		if (!found) {
			// A pack appended to an executable: the pack, its size (64 bits)
			// and a second magic end the file.
			if (file_length < 12 + 4) {
				return false;
			}
			f->seek(file_length - 4);
			if (f->get_32() != PACK_HEADER_MAGIC) {
				return false;
			}
			f->seek(file_length - 12);
			const uint64_t ds = f->get_64();
			if (ds > file_length - 12) {
				ERR_FAIL_V_MSG(false, vformat("Invalid pack trailer in '%s': stated size exceeds the file.", p_path));
			}
			f->seek(file_length - 12 - ds);
			if (f->get_32() != PACK_HEADER_MAGIC) {
				return false;
			}
			pck_start = file_length - 12 - ds;
		}
	}

	const uint32_t version = f->get_32();
	const uint32_t ver_major = f->get_32();
	const uint32_t ver_minor = f->get_32();
	const uint32_t ver_patch = f->get_32();
	ERR_FAIL_COND_V_MSG(f->eof_reached(), false, vformat("Pack '%s' is truncated in its header.", p_path));
	ERR_FAIL_COND_V_MSG(version < 2 || version > PACK_FORMAT_VERSION, false, vformat("Pack version unsupported: %d.", version));
	ERR_FAIL_COND_V_MSG(ver_major > 4 || (ver_major == 4 && ver_minor > 7), false, vformat("Pack created with a newer version of the engine: %d.%d.%d.", ver_major, ver_minor, ver_patch));

	const uint32_t pack_flags = f->get_32();
	uint64_t file_base = f->get_64();
	const bool enc_directory = pack_flags & PACK_FLAG_ENCRYPTED_DIRECTORY;
	const bool sparse = pack_flags & PACK_FLAG_SPARSE;
	String salt;

	if (version >= 3) {
		file_base += pck_start;
		const uint64_t dir_offset = f->get_64();
		if (version == 4 && enc_directory && sparse) {
			uint8_t salt_bytes[32];
			f->get_buffer(salt_bytes, 32);
			salt = String(reinterpret_cast<const char *>(salt_bytes), 32);
		}
		ERR_FAIL_COND_V_MSG(f->eof_reached(), false, vformat("Pack '%s' is truncated in its header.", p_path));
		ERR_FAIL_COND_V_MSG(dir_offset > file_length || pck_start + dir_offset > file_length - MIN(file_length, uint64_t(4)) || pck_start + dir_offset < pck_start, false,
				vformat("Pack '%s' has a directory offset beyond the end of the file.", p_path));
		f->seek(pck_start + dir_offset);
	} else {
		if (pack_flags & PACK_FLAG_RELATIVE_FILE_BASE) {
			file_base += pck_start;
		}
		for (int i = 0; i < 16; i++) {
			f->get_32();
		}
		ERR_FAIL_COND_V_MSG(f->eof_reached(), false, vformat("Pack '%s' is truncated in its header.", p_path));
	}

	const int32_t file_count = int32_t(f->get_32());
	ERR_FAIL_COND_V_MSG(f->eof_reached(), false, vformat("Pack '%s' is truncated before its directory.", p_path));

	// The directory itself may be one encrypted stream under the build's
	// key; its fields are then read (and checked) through the decryption.
	Ref<FileAccess> dir_f = f;
	if (enc_directory) {
		Ref<FileAccessEncrypted> fae(memnew(FileAccessEncrypted));
		Vector<uint8_t> key;
		key.resize(32);
		memcpy(key.ptrw(), pack_encryption_key(), 32);
		const Error err = fae->open_and_parse(f, key, FileAccessEncrypted::ENCRYPTED_MODE_READ, false);
		ERR_FAIL_COND_V_MSG(err != OK, false, "Can't open encrypted pack directory.");
		dir_f = fae;
	}
	const uint64_t dir_length = dir_f->get_length();

	Vector<PendingEntry> pending;
	if (file_count > 0) {
		const uint64_t pos = dir_f->get_position();
		const uint64_t left = dir_length > pos ? dir_length - pos : 0;
		ERR_FAIL_COND_V_MSG(uint64_t(file_count) > left / MIN_ENTRY_SIZE, false, vformat("Pack '%s' claims %d entries, more than its directory can hold.", p_path, file_count));
		ERR_FAIL_COND_V(pending.resize(file_count) != OK, false);
	}
	Vector<uint8_t> name_buf;
	for (int i = 0; i < file_count; i++) {
		PendingEntry &e = pending.write[i];
		const uint32_t sl = dir_f->get_32();
		const uint64_t pos = dir_f->get_position();
		const uint64_t left = dir_length > pos ? dir_length - pos : 0;
		ERR_FAIL_COND_V_MSG(dir_f->eof_reached() || uint64_t(sl) + (MIN_ENTRY_SIZE - 4) > left, false, vformat("Pack '%s' is truncated in directory entry %d.", p_path, i));
		ERR_FAIL_COND_V(name_buf.resize(int64_t(sl)) != OK, false);
		if (sl > 0) {
			dir_f->get_buffer(name_buf.ptrw(), sl);
		}
		int64_t name_len = 0;
		while (name_len < int64_t(sl) && name_buf[name_len] != 0) {
			name_len++;
		}
		e.path.parse_utf8(reinterpret_cast<const char *>(name_buf.ptr()), int(name_len));
		e.offset = dir_f->get_64();
		e.size = dir_f->get_64();
		dir_f->get_buffer(e.md5, 16);
		e.flags = dir_f->get_32();
		ERR_FAIL_COND_V_MSG(dir_f->eof_reached(), false, vformat("Pack '%s' is truncated in directory entry %d.", p_path, i));

		if (!(e.flags & PACK_ENTRY_REMOVAL) && !sparse) {
			// The data must lie inside the file (overflow-safe: each term is
			// checked against the length before it is added).
			const bool inside = file_base <= file_length && e.offset <= file_length - file_base && e.size <= file_length - file_base - e.offset;
			ERR_FAIL_COND_V_MSG(!inside, false, vformat("Pack '%s': entry '%s' lies beyond the end of the file.", p_path, e.path));
		}
	}

	for (const PendingEntry &e : pending) {
		if (!PackedData::is_safe_entry_path(e.path)) {
			WARN_PRINT(vformat("Pack '%s': skipping entry with unsafe path '%s'.", p_path, e.path));
			continue;
		}
		if (e.flags & PACK_ENTRY_REMOVAL) {
			PackedData::get_singleton()->remove_entry(e.path);
			continue;
		}
		PackedData::get_singleton()->add_entry(p_path, e.path, file_base + e.offset, e.size, e.md5, this, p_replace_files, e.flags & PACK_ENTRY_ENCRYPTED, sparse, e.flags & PACK_ENTRY_DELTA, salt);
	}
	return true;
}

Ref<FileAccess> PackedSourcePCK::get_file(const String &p_path, PackedData::PackedFile *p_file) {
	Ref<FileAccess> pack = Ref<FileAccess>(memnew(FileAccessPack(p_path, *p_file)));
	if (PackedData::get_singleton()->has_delta_patches(p_path)) {
		Ref<FileAccessPatched> patched(memnew(FileAccessPatched));
		ERR_FAIL_COND_V(patched->open_base(pack) != OK, Ref<FileAccess>());
		return patched;
	}
	return pack;
}

// --- PackedSourceDirectory ---

bool PackedSourceDirectory::try_open_pack(const String &p_path, bool p_replace_files, uint64_t p_offset) {
	ERR_FAIL_COND_V_MSG(p_offset != 0, false, "Invalid PCK data. Note that loading files with a non-zero offset isn't supported with directories.");
	if (p_path != "res://") {
		return false;
	}
	Ref<DirAccess> da = DirAccess::open(p_path);
	if (da.is_null()) {
		return false;
	}
	da->set_include_hidden(true);
	directory_scan(da, p_path, p_replace_files);
	return true;
}

Ref<FileAccess> PackedSourceDirectory::get_file(const String &p_path, PackedData::PackedFile *p_file) {
	Ref<FileAccess> ret = FileAccess::create_for_path(p_path);
	if (ret.is_valid()) {
		ret->reopen(p_path, FileAccess::READ);
	}
	return ret;
}

void PackedSourceDirectory::directory_scan(Ref<DirAccess> &p_da, const String &p_dir, bool p_replace_files) {
	if (p_da->change_dir(p_dir) != OK) {
		return;
	}
	const uint8_t md5[16] = {};
	for (const String &file_name : p_da->get_files()) {
		PackedData::get_singleton()->add_entry(p_dir, p_dir.path_join(file_name), 0, 0, md5, this, p_replace_files, false, false, false, String());
	}
	for (const String &sub_dir : p_da->get_directories()) {
		directory_scan(p_da, p_dir.path_join(sub_dir), p_replace_files);
	}
}

// --- FileAccessPack ---

FileAccessPack::FileAccessPack(const String &p_path, const PackedData::PackedFile &p_file) :
		pf(p_file), path(p_path) {
	if (pf.bundle) {
		String simplified = path.simplify_path();
		String name = simplified;
		if (!pf.salt.is_empty()) {
			name = "res://" + (simplified + pf.salt).sha256_text();
		}
		Error err = OK;
		f = FileAccess::open(name, FileAccess::READ | FileAccess::SKIP_PACK, &err);
		if (f.is_null()) {
			ERR_FAIL_MSG(vformat("Can't open pack-referenced file \"%s\" from sparse pack \"%s\" due to error \"%s\".", simplified, pf.pack, get_error_text(err)));
		}
		off = 0;
	} else {
		Error err = OK;
		f = FileAccess::open(pf.pack, FileAccess::READ, &err);
		if (f.is_null()) {
			ERR_FAIL_MSG(vformat("Can't open pack-referenced file \"%s\" from pack \"%s\" due to error \"%s\".", path, pf.pack, get_error_text(err)));
		}
		f->seek(pf.offset);
		off = pf.offset;
	}
	if (pf.encrypted) {
		Ref<FileAccessEncrypted> fae(memnew(FileAccessEncrypted));
		Vector<uint8_t> key;
		key.resize(32);
		memcpy(key.ptrw(), pack_encryption_key(), 32);
		const Error err = fae->open_and_parse(f, key, FileAccessEncrypted::ENCRYPTED_MODE_READ, false);
		if (err != OK) {
			f = Ref<FileAccess>();
			ERR_FAIL_MSG(vformat("Can't open encrypted pack-referenced file \"%s\" from pack \"%s\" due to error \"%s\".", path, pf.pack, get_error_text(err)));
		}
		f = fae;
		off = 0;
	}
	pos = 0;
	eof = false;
}

Error FileAccessPack::open_internal(const String &p_path, int p_mode_flags) {
	ERR_FAIL_V_MSG(ERR_UNAVAILABLE, "Can't open pack-referenced file.");
}

bool FileAccessPack::is_open() const {
	return f.is_valid() && f->is_open();
}

void FileAccessPack::seek(uint64_t p_position) {
	ERR_FAIL_COND_MSG(f.is_null(), "File must be opened before use.");
	eof = p_position > pf.size;
	f->seek(off + p_position);
	pos = p_position;
}

void FileAccessPack::seek_end(int64_t p_position) {
	seek(uint64_t(int64_t(pf.size) + p_position));
}

uint64_t FileAccessPack::get_buffer(uint8_t *p_dst, uint64_t p_length) const {
	ERR_FAIL_COND_V_MSG(f.is_null(), uint64_t(-1), "File must be opened before use.");
	ERR_FAIL_COND_V(!p_dst && p_length > 0, uint64_t(-1));
	if (eof) {
		return 0;
	}
	uint64_t to_read = p_length;
	if (pos >= pf.size) {
		to_read = 0;
		eof = p_length > 0;
	} else if (to_read > pf.size - pos) {
		to_read = pf.size - pos;
		eof = true;
	}
	if (to_read == 0) {
		return 0;
	}
	// The underlying file may hold less than the directory said (a pack cut
	// short after mounting): count only what really arrived, and treat a
	// short read as the end.
	const uint64_t got = f->get_buffer(p_dst, to_read);
	if (got == uint64_t(-1)) {
		eof = true;
		return 0;
	}
	if (got < to_read) {
		eof = true;
	}
	pos += got;
	return got;
}

void FileAccessPack::set_big_endian(bool p_big_endian) {
	ERR_FAIL_COND_MSG(f.is_null(), "File must be opened before use.");
	FileAccess::set_big_endian(p_big_endian);
	f->set_big_endian(p_big_endian);
}

void FileAccessPack::flush() {
	ERR_FAIL();
}

bool FileAccessPack::store_buffer(const uint8_t *p_src, uint64_t p_length) {
	ERR_FAIL_V(false);
}

// --- DirAccessPack ---

DirAccessPack::DirAccessPack() {
	current = PackedData::get_singleton() ? PackedData::get_singleton()->root : nullptr;
}

Error DirAccessPack::list_dir_begin() {
	list_dirs.clear();
	list_files.clear();
	ERR_FAIL_NULL_V(current, ERR_UNCONFIGURED);
	for (const KeyValue<String, PackedData::PackedDir *> &E : current->subdirs) {
		list_dirs.push_back(E.key);
	}
	for (const String &E : current->files) {
		list_files.push_back(E);
	}
	return OK;
}

String DirAccessPack::get_next_entry() {
	if (!list_dirs.is_empty()) {
		cdir = true;
		const String d = list_dirs.front()->get();
		list_dirs.pop_front();
		return d;
	}
	if (!list_files.is_empty()) {
		cdir = false;
		const String f = list_files.front()->get();
		list_files.pop_front();
		return f;
	}
	return String();
}

void DirAccessPack::list_dir_end() {
	list_dirs.clear();
	list_files.clear();
}

PackedData::PackedDir *DirAccessPack::_find_dir(const String &p_dir) const {
	PackedData *pd = PackedData::get_singleton();
	if (!pd || !current) {
		return nullptr;
	}
	String nd = p_dir.replace("\\", "/");
	if (nd == "..") {
		return current->parent;
	}
	bool absolute = false;
	if (nd.begins_with("res://")) {
		nd = nd.replace_first("res://", "");
		absolute = true;
	}
	nd = nd.simplify_path();
	if (nd.is_empty()) {
		nd = ".";
	}
	if (nd.begins_with("/")) {
		nd = nd.replace_first("/", "");
		absolute = true;
	}
	PackedData::PackedDir *pd_dir = absolute ? pd->root : current;
	for (const String &p : nd.split("/")) {
		if (p == ".") {
			continue;
		} else if (p == "..") {
			if (pd_dir->parent) {
				pd_dir = pd_dir->parent;
			}
		} else if (pd_dir->subdirs.has(p)) {
			pd_dir = pd_dir->subdirs[p];
		} else {
			return nullptr;
		}
	}
	return pd_dir;
}

Error DirAccessPack::change_dir(const String &p_dir) {
	PackedData::PackedDir *pd = _find_dir(p_dir);
	if (!pd) {
		return ERR_INVALID_PARAMETER;
	}
	current = pd;
	return OK;
}

String DirAccessPack::get_current_dir(bool p_include_drive) const {
	String p;
	for (const PackedData::PackedDir *pd = current; pd && pd->parent; pd = pd->parent) {
		p = p.is_empty() ? pd->name : pd->name + "/" + p;
	}
	return "res://" + p;
}

bool DirAccessPack::file_exists(const String &p_file) {
	const PackedData::PackedDir *pd = _find_dir(p_file.get_base_dir());
	return pd && pd->files.has(p_file.get_file());
}

bool DirAccessPack::dir_exists(const String &p_dir) {
	return _find_dir(p_dir) != nullptr;
}
