#include "core/io/xml_parser.h"

#include "core/error/error_macros.h"
#include "core/io/file_access.h"
#include "core/object/class_db.h"
#include "core/os/memory.h"
#include "core/variant/variant.h"

#include <cstring>

static bool is_white(uint8_t c) {
	return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

String XMLParser::_utf8(const uint8_t *p_from, const uint8_t *p_to) {
	String s;
	if (p_to > p_from) {
		s.parse_utf8(reinterpret_cast<const char *>(p_from), int(p_to - p_from));
	}
	return s;
}

bool XMLParser::_set_text(const uint8_t *p_start, const uint8_t *p_end) {
	// Runs of at most two white-space bytes between tags are layout.
	if (p_end - p_start < 3) {
		bool all_white = true;
		for (const uint8_t *p = p_start; p < p_end; p++) {
			all_white = all_white && is_white(*p);
		}
		if (all_white) {
			return false;
		}
	}
	node_name = _utf8(p_start, p_end).xml_unescape();
	node_type = NODE_TEXT;
	return true;
}

void XMLParser::_parse_closing_element() {
	node_type = NODE_ELEMENT_END;
	node_empty = false;
	attributes.clear();
	_step(); // The '/'.
	const uint8_t *start = cursor;
	while (!_at_end(cursor) && *cursor != '>') {
		_step();
	}
	node_name = _utf8(start, cursor);
	if (!_at_end(cursor)) {
		_step();
	}
}

void XMLParser::_parse_definition() {
	node_type = NODE_UNKNOWN;
	const uint8_t *start = cursor;
	while (!_at_end(cursor) && *cursor != '>') {
		_step();
	}
	node_name = _utf8(start, cursor);
	if (!_at_end(cursor)) {
		_step();
	}
}

void XMLParser::_parse_comment() {
	node_type = NODE_COMMENT;
	_step(); // The '!'.
	const uint8_t *start = cursor;
	const uint8_t *content_end = nullptr;
	const uint8_t *doc_end = data + length;
	if (doc_end - cursor >= 2 && cursor[0] == '-' && cursor[1] == '-' && !_at_end(cursor) && !_at_end(cursor + 1)) {
		_step();
		_step();
		start = cursor;
		while (!_at_end(cursor)) {
			if (doc_end - cursor >= 3 && cursor[0] == '-' && cursor[1] == '-' && cursor[2] == '>') {
				content_end = cursor;
				_step();
				_step();
				_step();
				break;
			}
			_step();
		}
		if (!content_end) {
			content_end = cursor;
		}
	} else {
		// A declaration: nested angle brackets stay inside one node.
		int depth = 1;
		while (!_at_end(cursor)) {
			if (*cursor == '>') {
				depth--;
			} else if (*cursor == '<') {
				depth++;
			}
			if (depth == 0) {
				content_end = cursor;
				_step();
				break;
			}
			_step();
		}
		if (!content_end) {
			content_end = cursor;
		}
	}
	node_name = _utf8(start, content_end);
}

void XMLParser::_parse_cdata() {
	node_type = NODE_CDATA;
	for (int i = 0; i < 8; i++) {
		if (_at_end(cursor)) {
			node_name = String();
			return;
		}
		_step();
	}
	const uint8_t *start = cursor;
	const uint8_t *content_end = nullptr;
	while (!_at_end(cursor)) {
		if (*cursor == '>' && cursor - start >= 2 && cursor[-1] == ']' && cursor[-2] == ']') {
			content_end = cursor - 2;
			_step();
			break;
		}
		_step();
	}
	if (!content_end) {
		content_end = cursor;
	}
	node_name = _utf8(start, content_end);
}

void XMLParser::_parse_opening_element() {
	node_type = NODE_ELEMENT;
	node_empty = false;
	attributes.clear();

	const uint8_t *name_start = cursor;
	while (!_at_end(cursor) && !is_white(*cursor) && *cursor != '>') {
		_step();
	}
	const uint8_t *name_end = cursor;

	while (!_at_end(cursor) && *cursor != '>') {
		if (is_white(*cursor)) {
			_step();
			continue;
		}
		if (*cursor == '/') {
			node_empty = true;
			_step();
			break;
		}
		const uint8_t *attr_start = cursor;
		while (!_at_end(cursor) && !is_white(*cursor) && *cursor != '=') {
			_step();
		}
		if (_at_end(cursor)) {
			break;
		}
		const uint8_t *attr_end = cursor;
		_step();
		while (!_at_end(cursor) && *cursor != '"' && *cursor != '\'') {
			_step();
		}
		if (_at_end(cursor)) {
			break;
		}
		const uint8_t quote = *cursor;
		_step();
		const uint8_t *value_start = cursor;
		while (!_at_end(cursor) && *cursor != quote) {
			_step();
		}
		const uint8_t *value_end = cursor;
		if (!_at_end(cursor)) {
			_step();
		}
		Attribute attr;
		attr.name = _utf8(attr_start, attr_end);
		attr.value = _utf8(value_start, value_end).xml_unescape();
		attributes.push_back(attr);
	}

	if (name_end > name_start && name_end[-1] == '/') {
		node_empty = true;
		name_end--;
	}
	node_name = _utf8(name_start, name_end);
	if (!_at_end(cursor)) {
		_step();
	}
}

void XMLParser::_parse_current_node() {
	node_offset = uint64_t(cursor - data);
	if (*cursor != '<') {
		const uint8_t *start = cursor;
		while (!_at_end(cursor) && *cursor != '<') {
			_step();
		}
		if (_set_text(start, cursor)) {
			return;
		}
		if (_at_end(cursor)) {
			return;
		}
	}
	_step(); // The '<'.
	if (_at_end(cursor)) {
		return;
	}
	switch (*cursor) {
		case '/':
			_parse_closing_element();
			break;
		case '?':
			_parse_definition();
			break;
		case '!':
			if (!_at_end(cursor + 1) && cursor[1] == '[') {
				_parse_cdata();
			} else {
				_parse_comment();
			}
			break;
		default:
			_parse_opening_element();
			break;
	}
}

Error XMLParser::read() {
	if (cursor && uint64_t(cursor - data) + 1 < length && *cursor != 0) {
		_parse_current_node();
		return OK;
	}
	return ERR_FILE_EOF;
}

String XMLParser::get_node_name() const {
	ERR_FAIL_COND_V(node_type == NODE_TEXT, String());
	return node_name;
}

String XMLParser::get_node_data() const {
	ERR_FAIL_COND_V(node_type != NODE_TEXT, String());
	return node_name;
}

String XMLParser::get_attribute_name(int p_idx) const {
	ERR_FAIL_INDEX_V(p_idx, attributes.size(), String());
	return attributes[p_idx].name;
}

String XMLParser::get_attribute_value(int p_idx) const {
	ERR_FAIL_INDEX_V(p_idx, attributes.size(), String());
	return attributes[p_idx].value;
}

bool XMLParser::has_attribute(const String &p_name) const {
	for (const Attribute &a : attributes) {
		if (a.name == p_name) {
			return true;
		}
	}
	return false;
}

String XMLParser::get_named_attribute_value(const String &p_name) const {
	int idx = -1;
	for (int i = 0; i < attributes.size(); i++) {
		if (attributes[i].name == p_name) {
			idx = i;
			break;
		}
	}
	ERR_FAIL_COND_V_MSG(idx < 0, String(), vformat("Attribute not found: '%s'.", p_name));
	return attributes[idx].value;
}

String XMLParser::get_named_attribute_value_safe(const String &p_name) const {
	for (const Attribute &a : attributes) {
		if (a.name == p_name) {
			return a.value;
		}
	}
	return String();
}

void XMLParser::skip_section() {
	if (node_empty) {
		return;
	}
	int depth = 1;
	while (depth > 0 && read() == OK) {
		if (node_type == NODE_ELEMENT && !node_empty) {
			depth++;
		} else if (node_type == NODE_ELEMENT_END) {
			depth--;
		}
	}
}

Error XMLParser::seek(uint64_t p_pos) {
	ERR_FAIL_NULL_V(data, ERR_FILE_EOF);
	ERR_FAIL_COND_V(p_pos >= length, ERR_FILE_EOF);
	cursor = data + p_pos;
	if (p_pos + 1 < length && *cursor != 0) {
		_parse_current_node();
		return OK;
	}
	return ERR_FILE_EOF;
}

void XMLParser::_free_copy() {
	if (data_copy) {
		memfree(data_copy);
		data_copy = nullptr;
	}
}

Error XMLParser::_copy_in(const uint8_t *p_bytes, uint64_t p_size) {
	_free_copy();
	data_copy = static_cast<uint8_t *>(memalloc(size_t(p_size) + 1));
	ERR_FAIL_NULL_V(data_copy, ERR_OUT_OF_MEMORY);
	memcpy(data_copy, p_bytes, size_t(p_size));
	data_copy[p_size] = 0;
	data = data_copy;
	cursor = data;
	length = p_size;
	current_line = 0;
	return OK;
}

Error XMLParser::open(const String &p_path) {
	Error err = OK;
	Ref<FileAccess> file = FileAccess::open(p_path, FileAccess::READ, &err);
	ERR_FAIL_COND_V_MSG(err != OK, err, vformat("Cannot open file '%s'.", p_path));
	// The bytes really read decide the size, not the length the file
	// states.
	const Vector<uint8_t> bytes = file->get_buffer(int64_t(file->get_length()));
	if (bytes.size() < 1) {
		_free_copy();
		data = nullptr;
		cursor = nullptr;
		length = 0;
		ERR_FAIL_V(ERR_FILE_CORRUPT);
	}
	return _copy_in(bytes.ptr(), uint64_t(bytes.size()));
}

Error XMLParser::open_buffer(const Vector<uint8_t> &p_buffer) {
	ERR_FAIL_COND_V(p_buffer.is_empty(), ERR_INVALID_DATA);
	return _copy_in(p_buffer.ptr(), uint64_t(p_buffer.size()));
}

Error XMLParser::_open_buffer(const uint8_t *p_buffer, size_t p_size) {
	ERR_FAIL_COND_V(p_size == 0, ERR_INVALID_DATA);
	ERR_FAIL_NULL_V(p_buffer, ERR_INVALID_DATA);
	_free_copy();
	data = p_buffer;
	cursor = data;
	length = p_size;
	current_line = 0;
	return OK;
}

XMLParser::~XMLParser() {
	_free_copy();
}

void XMLParser::_bind_methods() {
	ClassDB::bind_method("read", &XMLParser::read);
	ClassDB::bind_method("get_node_type", &XMLParser::get_node_type);
	ClassDB::bind_method("get_node_name", &XMLParser::get_node_name);
	ClassDB::bind_method("get_node_data", &XMLParser::get_node_data);
	ClassDB::bind_method("get_node_offset", &XMLParser::get_node_offset);
	ClassDB::bind_method("get_attribute_count", &XMLParser::get_attribute_count);
	ClassDB::bind_method("get_attribute_name", &XMLParser::get_attribute_name);
	ClassDB::bind_method("get_attribute_value", &XMLParser::get_attribute_value);
	ClassDB::bind_method("has_attribute", &XMLParser::has_attribute);
	ClassDB::bind_method("get_named_attribute_value", &XMLParser::get_named_attribute_value);
	ClassDB::bind_method("get_named_attribute_value_safe", &XMLParser::get_named_attribute_value_safe);
	ClassDB::bind_method("is_empty", &XMLParser::is_empty);
	ClassDB::bind_method("get_current_line", &XMLParser::get_current_line);
	ClassDB::bind_method("skip_section", &XMLParser::skip_section);
	ClassDB::bind_method("seek", &XMLParser::seek);
	ClassDB::bind_method("open", &XMLParser::open);
	ClassDB::bind_method("open_buffer", &XMLParser::open_buffer);

	BIND_ENUM_CONSTANT(NodeType, NODE_NONE);
	BIND_ENUM_CONSTANT(NodeType, NODE_ELEMENT);
	BIND_ENUM_CONSTANT(NodeType, NODE_ELEMENT_END);
	BIND_ENUM_CONSTANT(NodeType, NODE_TEXT);
	BIND_ENUM_CONSTANT(NodeType, NODE_COMMENT);
	BIND_ENUM_CONSTANT(NodeType, NODE_CDATA);
	BIND_ENUM_CONSTANT(NodeType, NODE_UNKNOWN);
}
