#include "core/io/translation_loader_po.h"

#include "core/error/error_macros.h"
#include "core/string/translation.h"
#include "core/variant/variant.h"

namespace {

// The "Plural-Forms" line of a catalogue header, up to its line feed (the
// rest of the header when no line feed follows).
String plural_rule_line(const String &p_config) {
	const int start = p_config.find("Plural-Forms");
	if (start < 0) {
		return String();
	}
	const int end = p_config.find_char('\n', start);
	return end < 0 ? p_config.substr(start) : p_config.substr(start, end - start);
}

String utf8_of(const Vector<uint8_t> &p_bytes, int p_from, int p_to) {
	if (p_to <= p_from) {
		return String();
	}
	return String::utf8(reinterpret_cast<const char *>(p_bytes.ptr() + p_from), p_to - p_from);
}

// Reads p_length bytes at p_offset plus a terminating zero byte; false when
// the bytes lie beyond the end of the file (a corrupt or truncated catalogue
// must not make the loader allocate what the file does not hold).
bool read_mo_string(const Ref<FileAccess> &p_file, uint32_t p_length, uint32_t p_offset, Vector<uint8_t> &r_bytes) {
	const uint64_t file_length = p_file->get_length();
	if (uint64_t(p_offset) + uint64_t(p_length) > file_length) {
		return false;
	}
	r_bytes.resize(int64_t(p_length) + 1);
	p_file->seek(p_offset);
	const uint64_t got = p_length ? p_file->get_buffer(r_bytes.ptrw(), p_length) : 0;
	r_bytes.write[p_length] = 0;
	return got == p_length;
}

bool read_mo(const Ref<FileAccess> &p_file, const String &p_path, const Ref<Translation> &p_translation, String &r_config) {
	const uint16_t version_minor = p_file->get_16();
	const uint16_t version_major = p_file->get_16();
	ERR_FAIL_COND_V_MSG(version_major > 1, false, vformat("Unsupported MO file %s, version %d.%d.", p_path, version_major, version_minor));
	const uint32_t count = p_file->get_32();
	const uint32_t keys_offset = p_file->get_32();
	const uint32_t translations_offset = p_file->get_32();
	const uint64_t file_length = p_file->get_length();
	ERR_FAIL_COND_V_MSG(uint64_t(keys_offset) + uint64_t(count) * 8 > file_length || uint64_t(translations_offset) + uint64_t(count) * 8 > file_length, false,
			vformat("Corrupt MO file %s: its string tables lie beyond the end of the file.", p_path));

	Vector<uint8_t> key;
	Vector<uint8_t> value;
	for (uint32_t i = 0; i < count; i++) {
		p_file->seek(uint64_t(keys_offset) + uint64_t(i) * 8);
		const uint32_t key_length = p_file->get_32();
		const uint32_t key_at = p_file->get_32();
		p_file->seek(uint64_t(translations_offset) + uint64_t(i) * 8);
		const uint32_t value_length = p_file->get_32();
		const uint32_t value_at = p_file->get_32();
		ERR_FAIL_COND_V_MSG(!read_mo_string(p_file, key_length, key_at, key) || !read_mo_string(p_file, value_length, value_at, value), false,
				vformat("Corrupt MO file %s: string %d lies beyond the end of the file.", p_path, int64_t(i)));

		String msgctxt;
		String msgid;
		String msgid_plural;
		bool have_id = false;
		int start = 0;
		for (int j = 0; j < key.size(); j++) {
			if (key[j] == 0x04) {
				msgctxt = utf8_of(key, 0, j);
				start = j + 1;
			} else if (key[j] == 0) {
				const String segment = utf8_of(key, start, j);
				if (!have_id) {
					msgid = segment;
					have_id = true;
				} else {
					msgid_plural = segment;
				}
				start = j + 1;
			}
		}

		if (msgid.is_empty()) {
			r_config = utf8_of(value, 0, value.size() - 1);
			const String rule = plural_rule_line(r_config);
			if (!rule.is_empty()) {
				p_translation->set_plural_rules_override(rule);
			}
			continue;
		}
		Vector<String> pieces;
		start = 0;
		for (int j = 0; j < value.size(); j++) {
			if (value[j] == 0) {
				pieces.push_back(utf8_of(value, start, j));
				start = j + 1;
			}
		}
		if (msgid_plural.is_empty()) {
			for (const String &piece : pieces) {
				p_translation->add_message(msgid, piece, msgctxt);
			}
		} else if (!pieces.is_empty()) {
			p_translation->add_plural_message(msgid, pieces, msgctxt);
		}
	}
	return true;
}

// The PO text reader: one pass over the lines with the state of the entry
// being read.
class PoReader {
	enum Status {
		STATUS_NONE,
		STATUS_READING_ID,
		STATUS_READING_STRING,
		STATUS_READING_CONTEXT,
		STATUS_READING_PLURAL,
	};

	Ref<FileAccess> file;
	String path;
	Ref<Translation> translation;
	Status status = STATUS_NONE;
	String msgid_text;
	String msgstr_text;
	String msgctxt_text;
	// Filled form by form as the lines arrive (never sized from the header's
	// count, which is outside data).
	Vector<String> plural_texts;
	int plural_forms = 0;
	int plural_index = -1;
	bool context_entered = false;
	bool skip_current = false;
	bool skip_following = false;
	int line = 1;

	bool _fail(const String &p_message) {
		ERR_PRINT(p_message);
		return false;
	}

	String _where() const { return path + ":" + itos(line); }

	bool _finish_entry() {
		if (status == STATUS_READING_STRING) {
			translation->add_message(msgid_text, msgstr_text, msgctxt_text);
		} else if (status == STATUS_READING_PLURAL) {
			if (plural_index != plural_forms - 1) {
				return _fail(vformat("Number of 'msgstr[]' doesn't match with number of plural forms: %s.", _where()));
			}
			translation->add_plural_message(msgid_text, plural_texts, msgctxt_text);
		}
		return true;
	}

public:
	String config;

	PoReader(const Ref<FileAccess> &p_file, const String &p_path, const Ref<Translation> &p_translation) :
			file(p_file), path(p_path), translation(p_translation) {}

	bool read() {
		while (true) {
			const uint64_t position = file->get_position();
			String l = file->get_line().strip_edges();
			// A file that stops giving bytes without reaching its end (a read
			// error) ends the text too, or the loop would never end.
			const bool is_eof = file->eof_reached() || file->get_position() == position;

			if (is_eof && l.is_empty()) {
				if (status == STATUS_READING_ID || status == STATUS_READING_CONTEXT || (status == STATUS_READING_PLURAL && plural_index != plural_forms - 1)) {
					return _fail(vformat("Unexpected EOF while reading PO file at: %s.", _where()));
				}
				break;
			}

			if (l.begins_with("msgctxt")) {
				if (status != STATUS_READING_STRING && status != STATUS_READING_PLURAL) {
					return _fail(vformat("Unexpected 'msgctxt', was expecting 'msgid_plural' or 'msgstr' before 'msgctxt' while parsing: %s.", _where()));
				}
				if (!skip_current && !msgid_text.is_empty() && !_finish_entry()) {
					return false;
				}
				msgctxt_text = String();
				l = l.substr(7).strip_edges();
				status = STATUS_READING_CONTEXT;
				context_entered = true;
			}

			if (l.begins_with("msgid_plural")) {
				if (plural_forms == 0) {
					return _fail(vformat("PO file uses 'msgid_plural' but 'Plural-Forms' is invalid or missing in header: %s.", _where()));
				}
				if (status != STATUS_READING_ID) {
					return _fail(vformat("Unexpected 'msgid_plural', was expecting 'msgid' before 'msgid_plural' while parsing: %s.", _where()));
				}
				l = l.substr(12).strip_edges();
				plural_index = -1;
				plural_texts.clear();
				status = STATUS_READING_PLURAL;
			} else if (l.begins_with("msgid")) {
				if (status == STATUS_READING_ID) {
					return _fail(vformat("Unexpected 'msgid', was expecting 'msgstr' while parsing: %s.", _where()));
				}
				if (!msgid_text.is_empty()) {
					if (!skip_current && !context_entered && !_finish_entry()) {
						return false;
					}
				} else if (config.is_empty()) {
					config = msgstr_text;
					const String rule = plural_rule_line(config);
					if (!rule.is_empty()) {
						translation->set_plural_rules_override(rule);
						plural_forms = translation->get_nplurals();
					}
				}
				l = l.substr(5).strip_edges();
				status = STATUS_READING_ID;
				if (!context_entered) {
					msgctxt_text = String();
				}
				msgid_text = String();
				msgstr_text = String();
				skip_current = skip_following;
				skip_following = false;
				context_entered = false;
			}

			if (l.begins_with("msgstr[")) {
				if (status != STATUS_READING_PLURAL) {
					return _fail(vformat("Unexpected 'msgstr[]', was expecting 'msgid_plural' before 'msgstr[]' while parsing: %s.", _where()));
				}
				plural_index++;
				l = l.substr(9).strip_edges();
			} else if (l.begins_with("msgstr")) {
				if (status != STATUS_READING_ID) {
					return _fail(vformat("Unexpected 'msgstr', was expecting 'msgid' before 'msgstr' while parsing: %s.", _where()));
				}
				l = l.substr(6).strip_edges();
				status = STATUS_READING_STRING;
			}

			if (l.is_empty() || l.begins_with("#")) {
				if (l.contains("fuzzy")) {
					skip_following = true;
				}
			} else {
				if (!l.begins_with("\"") || status == STATUS_NONE) {
					return _fail(vformat("Invalid line '%s' while parsing: %s.", l, _where()));
				}
				l = l.substr(1);
				int end_pos = -1;
				for (int i = 0; i < l.length(); i++) {
					if (l[i] == '\\') {
						i++; // The escaped character never ends the text.
						continue;
					}
					if (l[i] == '"') {
						end_pos = i;
						break;
					}
				}
				if (end_pos < 0) {
					return _fail(vformat("Expected '\"' at end of message while parsing: %s.", _where()));
				}
				l = l.substr(0, end_pos).c_unescape();
				if (status == STATUS_READING_ID) {
					msgid_text += l;
				} else if (status == STATUS_READING_STRING) {
					msgstr_text += l;
				} else if (status == STATUS_READING_CONTEXT) {
					msgctxt_text += l;
				} else if (status == STATUS_READING_PLURAL && plural_index >= 0) {
					if (plural_index >= plural_forms) {
						return _fail(vformat("Unexpected plural form while parsing: %s.", _where()));
					}
					while (plural_texts.size() <= plural_index) {
						plural_texts.push_back(String());
					}
					plural_texts.write[plural_index] += l;
				}
			}

			line++;
			if (is_eof) {
				break;
			}
		}

		if (status == STATUS_READING_STRING) {
			if (!msgid_text.is_empty()) {
				if (!skip_current) {
					translation->add_message(msgid_text, msgstr_text, msgctxt_text);
				}
			} else if (config.is_empty()) {
				config = msgstr_text;
			}
		} else if (status == STATUS_READING_PLURAL) {
			if (!skip_current && !msgid_text.is_empty() && !_finish_entry()) {
				return false;
			}
		}
		return true;
	}
};

} // namespace

Ref<Resource> TranslationLoaderPO::load_translation(Ref<FileAccess> p_file, Error *r_error) {
	if (r_error) {
		*r_error = ERR_FILE_CORRUPT;
	}
	ERR_FAIL_COND_V(p_file.is_null(), Ref<Resource>());
	const String path = p_file->get_path_absolute();
	Ref<Translation> translation;
	translation.instantiate();

	String config;
	const uint32_t magic = p_file->get_length() >= 4 ? p_file->get_32() : 0;
	if (magic == MO_MAGIC) {
		if (!read_mo(p_file, path, translation, config)) {
			return Ref<Resource>();
		}
	} else {
		p_file->seek(0);
		PoReader reader(p_file, path, translation);
		if (!reader.read()) {
			return Ref<Resource>();
		}
		config = reader.config;
	}

	ERR_FAIL_COND_V_MSG(config.is_empty(), Ref<Resource>(), vformat("No config found in file: '%s'.", path));
	for (const String &part : config.split("\n")) {
		const String entry = part.strip_edges();
		const int colon = entry.find_char(':');
		if (colon < 0) {
			continue;
		}
		const String name = entry.substr(0, colon).strip_edges();
		if (name == "X-Language" || name == "Language") {
			translation->set_locale(entry.substr(colon + 1).strip_edges());
		}
	}
	if (r_error) {
		*r_error = OK;
	}
	return translation;
}

Ref<Resource> TranslationLoaderPO::load(const String &p_path, const String &, Error *r_error, bool, float *, CacheMode) {
	if (r_error) {
		*r_error = ERR_CANT_OPEN;
	}
	Ref<FileAccess> file = FileAccess::open(p_path, FileAccess::READ);
	ERR_FAIL_COND_V_MSG(file.is_null(), Ref<Resource>(), vformat("Cannot open file '%s'.", p_path));
	return load_translation(file, r_error);
}

void TranslationLoaderPO::get_recognized_extensions(List<String> *p_extensions) const {
	p_extensions->push_back("po");
	p_extensions->push_back("mo");
}

bool TranslationLoaderPO::handles_type(const String &p_type) const {
	return p_type == "Translation";
}

String TranslationLoaderPO::get_resource_type(const String &p_path) const {
	const String extension = p_path.get_extension().to_lower();
	return (extension == "po" || extension == "mo") ? String("Translation") : String();
}
