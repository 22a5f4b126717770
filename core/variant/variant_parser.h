#pragma once

// The text Variant syntax: character streams, the tokenizer, the value
// grammar (variant_parser_value), headers and assignments
// (variant_parser_tag) and the writer (variant_writer).

#include "core/error/error_list.h"
#include "core/templates/hash_map.h"
#include "core/variant/variant.h"

class VariantParser {
public:
	// A character source with a read-ahead buffer and one pushed-back
	// character, shared by the tokenizer and the value grammar.
	struct Stream {
	private:
		enum {
			READ_BUFFER_SIZE = 2048,
		};
		char32_t buffer[READ_BUFFER_SIZE];
		uint32_t buffer_pos = 0;
		uint32_t buffer_len = 0;
		bool ended = false;

	protected:
		bool buffered = true;
		virtual uint32_t _read_buffer(char32_t *p_buffer, uint32_t p_num_chars) = 0;
		virtual bool _at_end() const = 0;

	public:
		char32_t pushed_back = 0;

		// Whether the characters are raw bytes of UTF-8 text.
		virtual bool reads_utf8() const = 0;
		char32_t next_char();
		bool at_end() const { return buffered ? ended : _at_end(); }
		void set_buffered(bool p_buffered) { buffered = p_buffered; }

		virtual ~Stream() {}
	};

	struct StreamString : public Stream {
		String text;
		int pos = 0;

	protected:
		uint32_t _read_buffer(char32_t *p_buffer, uint32_t p_num_chars) override;
		bool _at_end() const override { return pos > text.length(); }

	public:
		bool reads_utf8() const override { return false; }
	};

	enum TokenType {
		TK_BRACE_OPEN,
		TK_BRACE_CLOSE,
		TK_BRACKET_OPEN,
		TK_BRACKET_CLOSE,
		TK_PAREN_OPEN,
		TK_PAREN_CLOSE,
		TK_IDENTIFIER,
		TK_STRING,
		TK_STRING_NAME,
		TK_NUMBER,
		TK_COLOR,
		TK_COLON,
		TK_COMMA,
		TK_PERIOD,
		TK_EQUAL,
		TK_EOF,
		TK_ERROR,
		TK_MAX
	};

	struct Token {
		TokenType type = TK_EOF;
		Variant value;
	};

	static const char *tk_name[TK_MAX];

	// Resource references met in the text. Each callback runs right after
	// the "(" and reads the arguments and the closing ")" itself; it stores
	// the resource as an Object value (which may hold no object).
	typedef Error (*ParseResourceFunc)(void *p_context, Stream *p_stream, Variant &r_res, int &r_line, String &r_err_str);

	struct ResourceParser {
		void *context = nullptr;
		ParseResourceFunc resource_callback = nullptr;
		ParseResourceFunc ext_resource_callback = nullptr;
		ParseResourceFunc sub_resource_callback = nullptr;
	};

	// A header: [name field=value ...].
	struct Tag {
		String name;
		HashMap<String, Variant> fields;
	};

	// Text from outside the pack: Object(...) would instantiate any class and
	// the resource forms would load files, so untrusted text refuses them.
	enum ParseMode {
		PARSE_FULL,
		PARSE_UNTRUSTED,
	};

	// Deepest nesting of containers and object forms the parser follows;
	// well above what the writer produces, so all it writes reads back.
	static constexpr int MAX_NESTING_DEPTH = 1024;

	static Error get_token(Stream *p_stream, Token &r_token, int &r_line, String &r_err_str);
	static Error parse_old_style_construct(Stream *p_stream, Vector<String> &r_construct, int &r_line, String &r_err_str);

	// Values.
	static Error parse(Stream *p_stream, Variant &r_ret, String &r_err_str, int &r_line, ResourceParser *p_res_parser = nullptr, ParseMode p_mode = PARSE_FULL);
	static Error parse_value(Token &p_token, Variant &r_value, Stream *p_stream, int &r_line, String &r_err_str, ResourceParser *p_res_parser = nullptr, ParseMode p_mode = PARSE_FULL);
	static Error parse_array(Array &r_array, Stream *p_stream, int &r_line, String &r_err_str, ResourceParser *p_res_parser = nullptr, ParseMode p_mode = PARSE_FULL);
	static Error parse_dictionary(Dictionary &r_dictionary, Stream *p_stream, int &r_line, String &r_err_str, ResourceParser *p_res_parser = nullptr, ParseMode p_mode = PARSE_FULL);
	template <typename T>
	static Error parse_construct(Stream *p_stream, Vector<T> &r_construct, int &r_line, String &r_err_str);

	// Headers and assignments.
	// p_mode applies to the values of fields and assignments.
	static Error parse_tag(Stream *p_stream, int &r_line, String &r_err_str, Tag &r_tag, ResourceParser *p_res_parser = nullptr, bool p_simple_tag = false, ParseMode p_mode = PARSE_FULL);
	static Error parse_tag_or_assignment(Stream *p_stream, int &r_line, String &r_err_str, Tag &r_tag, String &r_assign, Variant &r_value, ResourceParser *p_res_parser = nullptr, bool p_simple_tag = false, ParseMode p_mode = PARSE_FULL);
	static Error parse_tag_contents(Token &p_token, Stream *p_stream, int &r_line, String &r_err_str, Tag &r_tag, ResourceParser *p_res_parser = nullptr, bool p_simple_tag = false, ParseMode p_mode = PARSE_FULL);

	// The built-in route of resource references, installed by the resource
	// subsystem: the path registered for a "uid://" text (false when none),
	// and a load by path (an empty value when nothing loads).
	static bool (*resource_uid_path_func)(const String &p_uid_text, String &r_path);
	static Variant (*resource_load_func)(const String &p_path);
};

class VariantWriter {
public:
	typedef Error (*StoreStringFunc)(void *p_ud, const String &p_string);
	// The text of a resource reference, or empty to let the writer choose.
	typedef String (*EncodeResourceFunc)(void *p_ud, Object *p_resource);

	// Deepest container nesting written out; deeper levels are cut.
	static constexpr int MAX_RECURSION_DEPTH = 100;

	static Error write(const Variant &p_variant, StoreStringFunc p_store_string_func, void *p_store_string_ud, EncodeResourceFunc p_encode_res_func, void *p_encode_res_ud, int p_recursion_count = 0, bool p_compat = true);
	static Error write_to_string(const Variant &p_variant, String &r_string, EncodeResourceFunc p_encode_res_func = nullptr, void *p_encode_res_ud = nullptr, bool p_compat = true);

	// The text of a real number in the text Variant syntax.
	static String real_text(double p_value, bool p_compat);
	// Resource("uid://...", "path") or Resource("path"). The unique-id
	// registry is not part of the core yet: until it is, no id is known.
	static String external_resource_text(const String &p_path);
	// Output sink that appends to the String passed as user data.
	static Error append_to_string(void *p_ud, const String &p_string);
	// Looks up the unique id of a resource path (-1 when none). Installed by
	// the resource subsystem.
	static int64_t (*resource_uid_func)(const String &p_path);
	static String (*resource_uid_text_func)(int64_t p_uid);
};
