#pragma once

// The lexical layer of the text Variant syntax (character streams and the
// tokenizer) and the writer's small helpers (real numbers, external resource
// references, the String sink). The value grammar sits on top of these.

#include "core/error/error_list.h"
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

	static Error get_token(Stream *p_stream, Token &r_token, int &r_line, String &r_err_str);
	static Error parse_old_style_construct(Stream *p_stream, Vector<String> &r_construct, int &r_line, String &r_err_str);
};

class VariantWriter {
public:
	typedef Error (*StoreStringFunc)(void *p_ud, const String &p_string);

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
