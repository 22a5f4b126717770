#include "core/io/config_file.h"

#include "core/error/error_macros.h"
#include "core/io/file_access_encrypted.h"
#include "core/object/class_db.h"
#include "core/string/string_builder.h"
#include "core/variant/variant_parser.h"

namespace {

// Bytes of an open file handed to the parser; the parser decodes UTF-8.
struct StreamFile : public VariantParser::Stream {
	Ref<FileAccess> f;

protected:
	uint32_t _read_buffer(char32_t *p_buffer, uint32_t p_num_chars) override {
		uint8_t bytes[2048];
		const uint32_t want = MIN(p_num_chars, uint32_t(sizeof(bytes)));
		const uint64_t got = f->get_buffer(bytes, want);
		if (got == uint64_t(-1)) {
			return 0;
		}
		for (uint64_t i = 0; i < got; i++) {
			p_buffer[i] = bytes[i];
		}
		return uint32_t(got);
	}
	bool _at_end() const override { return f->eof_reached(); }

public:
	bool reads_utf8() const override { return true; }
};

// Keys outside plain printable ASCII, or holding the format's own
// punctuation, are quoted.
String quote_key(const String &p_key) {
	bool plain = true;
	for (int i = 0; i < p_key.length(); i++) {
		const char32_t c = p_key[i];
		if (c < 33 || c > 126 || c == '"' || c == ';' || c == '=' || c == '[' || c == ']') {
			plain = false;
			break;
		}
	}
	if (plain) {
		return p_key;
	}
	return "\"" + p_key.replace("\\", "\\\\").replace("\"", "\\\"") + "\"";
}

} // namespace

void ConfigFile::set_value(const String &p_section, const String &p_key, const Variant &p_value) {
	if (p_value.get_type() == Variant::NIL) {
		HashMap<String, Variant> *section = values.getptr(p_section);
		if (!section) {
			return;
		}
		section->erase(p_key);
		if (section->is_empty()) {
			values.erase(p_section);
		}
		return;
	}
	if (!values.has(p_section)) {
		// The section without a name is always first: it has no header, so
		// anything written before it would swallow its keys.
		values.insert(p_section, HashMap<String, Variant>(), p_section.is_empty());
	}
	values[p_section][p_key] = p_value;
}

Variant ConfigFile::get_value(const String &p_section, const String &p_key, const Variant &p_default) const {
	const HashMap<String, Variant> *section = values.getptr(p_section);
	if (section) {
		const Variant *v = section->getptr(p_key);
		if (v) {
			return *v;
		}
	}
	ERR_FAIL_COND_V_MSG(p_default.get_type() == Variant::NIL, Variant(), vformat("Couldn't find the given section \"%s\" and key \"%s\", and no default was given.", p_section, p_key));
	return p_default;
}

bool ConfigFile::has_section(const String &p_section) const {
	return values.has(p_section);
}

bool ConfigFile::has_section_key(const String &p_section, const String &p_key) const {
	const HashMap<String, Variant> *section = values.getptr(p_section);
	return section && section->has(p_key);
}

void ConfigFile::get_sections(List<String> *r_sections) const {
	for (const KeyValue<String, HashMap<String, Variant>> &E : values) {
		r_sections->push_back(E.key);
	}
}

void ConfigFile::get_section_keys(const String &p_section, List<String> *r_keys) const {
	const HashMap<String, Variant> *section = values.getptr(p_section);
	ERR_FAIL_COND_MSG(!section, vformat("Cannot get keys from nonexistent section \"%s\".", p_section));
	for (const KeyValue<String, Variant> &E : *section) {
		r_keys->push_back(E.key);
	}
}

PackedStringArray ConfigFile::_get_sections() const {
	List<String> list;
	get_sections(&list);
	PackedStringArray arr;
	for (const String &s : list) {
		arr.push_back(s);
	}
	return arr;
}

PackedStringArray ConfigFile::_get_section_keys(const String &p_section) const {
	List<String> list;
	get_section_keys(p_section, &list);
	PackedStringArray arr;
	for (const String &s : list) {
		arr.push_back(s);
	}
	return arr;
}

void ConfigFile::erase_section(const String &p_section) {
	ERR_FAIL_COND_MSG(!values.has(p_section), vformat("Cannot erase nonexistent section \"%s\".", p_section));
	values.erase(p_section);
}

void ConfigFile::erase_section_key(const String &p_section, const String &p_key) {
	ERR_FAIL_COND_MSG(!values.has(p_section), vformat("Cannot erase key \"%s\" from nonexistent section \"%s\".", p_key, p_section));
	ERR_FAIL_COND_MSG(!values[p_section].has(p_key), vformat("Cannot erase nonexistent key \"%s\" from section \"%s\".", p_key, p_section));
	values[p_section].erase(p_key);
	if (values[p_section].is_empty()) {
		values.erase(p_section);
	}
}

bool ConfigFile::_encode(String &r_text) const {
	StringBuilder sb;
	bool first = true;
	for (const KeyValue<String, HashMap<String, Variant>> &E : values) {
		// A header ending in a backslash would read back as an escaped
		// bracket and swallow the rest of the file: refuse it.
		if (E.key.ends_with("\\")) {
			ERR_FAIL_V_MSG(false, vformat("Cannot save section \"%s\": a section name may not end with a backslash.", E.key));
		}
		if (!first) {
			sb += "\n";
		}
		first = false;
		if (!E.key.is_empty()) {
			sb += "[" + E.key.replace("]", "\\]") + "]\n\n";
		}
		for (const KeyValue<String, Variant> &F : E.value) {
			String vstr;
			VariantWriter::write_to_string(F.value, vstr);
			sb += quote_key(F.key) + "=" + vstr + "\n";
		}
	}
	r_text = sb.build_string();
	return true;
}

String ConfigFile::encode_to_text() const {
	String text;
	_encode(text);
	return text;
}

Error ConfigFile::save(const String &p_path) {
	String text;
	// Checked before the file is opened, so a refused object leaves an
	// existing file intact.
	if (!_encode(text)) {
		return ERR_INVALID_DATA;
	}
	Error err = OK;
	Ref<FileAccess> file = FileAccess::open(p_path, FileAccess::WRITE, &err);
	if (err != OK) {
		return err;
	}
	return save_to_access(file);
}

Error ConfigFile::save_to_access(Ref<FileAccess> p_file) const {
	String text;
	if (!_encode(text)) {
		return ERR_INVALID_DATA;
	}
	bool ok = p_file->store_string(text);
	p_file->flush();
	ok = ok && p_file->get_error() == OK;
	ERR_FAIL_COND_V_MSG(!ok, ERR_FILE_CANT_WRITE, vformat("Can't write the configuration to '%s'.", p_file->get_path()));
	return OK;
}

Error ConfigFile::load(const String &p_path) {
	Error err = OK;
	Ref<FileAccess> f = FileAccess::open(p_path, FileAccess::READ, &err);
	if (f.is_null()) {
		return err;
	}
	return load_from_access(f, p_path);
}

Error ConfigFile::load_from_access(Ref<FileAccess> p_file, const String &p_path) {
	StreamFile stream;
	stream.f = p_file;
	return _parse(p_path, &stream);
}

Error ConfigFile::parse(const String &p_data) {
	VariantParser::StreamString stream;
	stream.text = p_data;
	return _parse("<string>", &stream);
}

Error ConfigFile::_parse(const String &p_path, void *p_stream) {
	VariantParser::Stream *stream = static_cast<VariantParser::Stream *>(p_stream);
	String assign;
	Variant value;
	VariantParser::Tag next_tag;
	int lines = 0;
	String error_text;
	String section;
	while (true) {
		assign = String();
		next_tag.fields.clear();
		next_tag.name = String();
		const Error err = VariantParser::parse_tag_or_assignment(stream, lines, error_text, next_tag, assign, value, nullptr, true);
		if (err == ERR_FILE_EOF) {
			return OK;
		}
		if (err != OK) {
			ERR_PRINT(vformat("ConfigFile parse error at %s:%d: %s.", p_path, lines, error_text));
			return err;
		}
		if (!assign.is_empty()) {
			set_value(section, assign, value);
		} else if (!next_tag.name.is_empty()) {
			section = next_tag.name.replace("\\]", "]");
		}
	}
}

Error ConfigFile::load_encrypted(const String &p_path, const Vector<uint8_t> &p_key) {
	Error err = OK;
	Ref<FileAccess> f = FileAccess::open(p_path, FileAccess::READ, &err);
	if (err != OK) {
		return err;
	}
	Ref<FileAccessEncrypted> fae(memnew(FileAccessEncrypted));
	err = fae->open_and_parse(f, p_key, FileAccessEncrypted::ENCRYPTED_MODE_READ);
	if (err != OK) {
		return err;
	}
	return load_from_access(fae, p_path);
}

Error ConfigFile::load_encrypted_pass(const String &p_path, const String &p_password) {
	Error err = OK;
	Ref<FileAccess> f = FileAccess::open(p_path, FileAccess::READ, &err);
	if (err != OK) {
		return err;
	}
	Ref<FileAccessEncrypted> fae(memnew(FileAccessEncrypted));
	err = fae->open_and_parse_password(f, p_password, FileAccessEncrypted::ENCRYPTED_MODE_READ);
	if (err != OK) {
		return err;
	}
	return load_from_access(fae, p_path);
}

// The encrypted stream reaches the base file only when it is closed, so
// write errors are looked for after closing.
static Error save_through(const ConfigFile *p_cf, Ref<FileAccess> p_base, Ref<FileAccessEncrypted> p_fae) {
	const Error err = p_cf->save_to_access(p_fae);
	p_fae->close();
	p_base->flush();
	if (err != OK) {
		return err;
	}
	ERR_FAIL_COND_V_MSG(p_base->get_error() != OK, ERR_FILE_CANT_WRITE, vformat("Can't write the configuration to '%s'.", p_base->get_path()));
	return OK;
}

Error ConfigFile::save_encrypted(const String &p_path, const Vector<uint8_t> &p_key) {
	String text;
	if (!_encode(text)) {
		return ERR_INVALID_DATA;
	}
	Error err = OK;
	Ref<FileAccess> f = FileAccess::open(p_path, FileAccess::WRITE, &err);
	if (err != OK) {
		return err;
	}
	Ref<FileAccessEncrypted> fae(memnew(FileAccessEncrypted));
	err = fae->open_and_parse(f, p_key, FileAccessEncrypted::ENCRYPTED_MODE_WRITE);
	if (err != OK) {
		return err;
	}
	return save_through(this, f, fae);
}

Error ConfigFile::save_encrypted_pass(const String &p_path, const String &p_password) {
	String text;
	if (!_encode(text)) {
		return ERR_INVALID_DATA;
	}
	Error err = OK;
	Ref<FileAccess> f = FileAccess::open(p_path, FileAccess::WRITE, &err);
	if (err != OK) {
		return err;
	}
	Ref<FileAccessEncrypted> fae(memnew(FileAccessEncrypted));
	err = fae->open_and_parse_password(f, p_password, FileAccessEncrypted::ENCRYPTED_MODE_WRITE);
	if (err != OK) {
		return err;
	}
	return save_through(this, f, fae);
}

void ConfigFile::clear() {
	values.clear();
}

void ConfigFile::_bind_methods() {
	ClassDB::bind_method("set_value", &ConfigFile::set_value);
	ClassDB::bind_method("get_value", &ConfigFile::get_value, Variant());
	ClassDB::bind_method("has_section", &ConfigFile::has_section);
	ClassDB::bind_method("has_section_key", &ConfigFile::has_section_key);
	ClassDB::bind_method("get_sections", &ConfigFile::_get_sections);
	ClassDB::bind_method("get_section_keys", &ConfigFile::_get_section_keys);
	ClassDB::bind_method("erase_section", &ConfigFile::erase_section);
	ClassDB::bind_method("erase_section_key", &ConfigFile::erase_section_key);
	ClassDB::bind_method("load", &ConfigFile::load);
	ClassDB::bind_method("parse", &ConfigFile::parse);
	ClassDB::bind_method("save", &ConfigFile::save);
	ClassDB::bind_method("encode_to_text", &ConfigFile::encode_to_text);
	ClassDB::bind_method("load_encrypted", &ConfigFile::load_encrypted);
	ClassDB::bind_method("load_encrypted_pass", &ConfigFile::load_encrypted_pass);
	ClassDB::bind_method("save_encrypted", &ConfigFile::save_encrypted);
	ClassDB::bind_method("save_encrypted_pass", &ConfigFile::save_encrypted_pass);
	ClassDB::bind_method("clear", &ConfigFile::clear);
}
