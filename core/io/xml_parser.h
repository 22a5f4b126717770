#pragma once

// A pull parser over one XML document held in memory. Each read() moves to
// the next node (element start or end, text, comment, CDATA, other markup)
// and keeps its kind, name or text and attributes. It builds no tree and
// never fails on malformed markup: scans stop at the end of the document.

#include "core/error/error_list.h"
#include "core/object/ref_counted.h"
#include "core/string/ustring.h"
#include "core/templates/vector.h"

class XMLParser : public RefCounted {
	VXCLASS(XMLParser, RefCounted);

public:
	enum NodeType : int32_t {
		NODE_NONE,
		NODE_ELEMENT,
		NODE_ELEMENT_END,
		NODE_TEXT,
		NODE_COMMENT,
		NODE_CDATA,
		NODE_UNKNOWN,
	};

	struct Attribute {
		String name;
		String value;
	};

private:
	uint8_t *data_copy = nullptr;
	const uint8_t *data = nullptr;
	const uint8_t *cursor = nullptr;
	uint64_t length = 0;
	uint64_t current_line = 0;
	String node_name;
	bool node_empty = false;
	NodeType node_type = NODE_NONE;
	uint64_t node_offset = 0;
	Vector<Attribute> attributes;

	// The end of every scan: the first NUL byte or the end of the document.
	bool _at_end(const uint8_t *p) const { return p >= data + length || *p == 0; }
	void _step() {
		if (*cursor == '\n') {
			current_line++;
		}
		cursor++;
	}
	static String _utf8(const uint8_t *p_from, const uint8_t *p_to);
	void _free_copy();
	Error _copy_in(const uint8_t *p_bytes, uint64_t p_size);

	bool _set_text(const uint8_t *p_start, const uint8_t *p_end);
	void _parse_current_node();
	void _parse_opening_element();
	void _parse_closing_element();
	void _parse_definition();
	void _parse_comment();
	void _parse_cdata();

protected:
	static void _bind_methods();

public:
	Error read();
	NodeType get_node_type() { return node_type; }
	String get_node_name() const;
	String get_node_data() const;
	uint64_t get_node_offset() const { return node_offset; }
	int get_attribute_count() const { return attributes.size(); }
	String get_attribute_name(int p_idx) const;
	String get_attribute_value(int p_idx) const;
	bool has_attribute(const String &p_name) const;
	String get_named_attribute_value(const String &p_name) const;
	String get_named_attribute_value_safe(const String &p_name) const;
	bool is_empty() const { return node_empty; }
	int get_current_line() const { return int(current_line); }

	void skip_section();
	Error seek(uint64_t p_pos);

	Error open(const String &p_path);
	Error open_buffer(const Vector<uint8_t> &p_buffer);
	// Borrows the caller's bytes, which must stay alive and unchanged.
	Error _open_buffer(const uint8_t *p_buffer, size_t p_size);

	~XMLParser() override;
};
