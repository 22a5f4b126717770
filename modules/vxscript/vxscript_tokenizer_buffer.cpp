#include "modules/vxscript/vxscript_tokenizer_buffer.h"

#include "core/error/error_macros.h"
#include "core/io/compression.h"
#include "core/io/marshalls.h"
#include "core/string/string_name.h"

#include <cstring>

using Token = VXScriptTokenizer::Token;

namespace {

// Literal values share one constant when they have the same type and are
// equal; floats compare by their bits, so 0.0 and -0.0 stay two constants
// (and NaN finds itself).
struct ConstantHasher {
	static uint32_t hash(const Variant &p_value) {
		if (p_value.get_type() == Variant::FLOAT) {
			const double d = double(p_value);
			uint64_t bits;
			memcpy(&bits, &d, sizeof(bits));
			return uint32_t(bits ^ (bits >> 32)) ^ 0x9e3779b9u;
		}
		return p_value.hash();
	}
};

struct ConstantComparator {
	static bool compare(const Variant &p_lhs, const Variant &p_rhs) {
		if (p_lhs.get_type() != p_rhs.get_type()) {
			return false;
		}
		if (p_lhs.get_type() == Variant::FLOAT) {
			const double a = double(p_lhs);
			const double b = double(p_rhs);
			return memcmp(&a, &b, sizeof(double)) == 0;
		}
		return p_lhs.hash_compare(p_rhs);
	}
};

void append_uint32(Vector<uint8_t> &r_out, uint32_t p_value) {
	uint8_t bytes[4];
	encode_uint32(p_value, bytes);
	for (uint8_t b : bytes) {
		r_out.push_back(b);
	}
}

bool is_valid_code_point(uint32_t p_char) {
	return p_char != 0 && p_char <= 0x10FFFF && !(p_char >= 0xD800 && p_char <= 0xDFFF);
}

} // namespace

Vector<uint8_t> VXScriptTokenizerBuffer::parse_code_string(const String &p_code, CompressMode p_compress_mode) {
	VXScriptTokenizerText tokenizer;
	tokenizer.set_source_code(p_code);
	tokenizer.set_multiline_mode(true); // Line structure is rebuilt from the line records.

	HashMap<StringName, uint32_t> identifier_map;
	LocalVector<StringName> identifier_list;
	HashMap<Variant, uint32_t, ConstantHasher, ConstantComparator> constant_map;
	LocalVector<Variant> constant_list;
	LocalVector<uint32_t> record_tokens;
	LocalVector<uint32_t> record_lines;
	LocalVector<uint32_t> record_columns;
	HashMap<int, uint32_t> record_of_line; // Line to its record, for continuation lines.
	Vector<uint8_t> token_bytes;

	uint32_t index = 0;
	int previous_end_line = 0;
	for (Token token = tokenizer.scan(); token.type != Token::TK_EOF; token = tokenizer.scan(), index++) {
		uint32_t table_index = 0;
		switch (token.type) {
			case Token::IDENTIFIER:
			case Token::ANNOTATION: {
				const StringName name = token.literal;
				const uint32_t *found = identifier_map.getptr(name);
				if (found) {
					table_index = *found;
				} else {
					table_index = identifier_list.size();
					identifier_map.insert(name, table_index);
					identifier_list.push_back(name);
				}
			} break;
			case Token::LITERAL:
			case Token::ERROR: {
				const uint32_t *found = constant_map.getptr(token.literal);
				if (found) {
					table_index = *found;
				} else {
					table_index = constant_list.size();
					constant_map.insert(token.literal, table_index);
					constant_list.push_back(token.literal);
				}
			} break;
			default:
				break;
		}
		// The index has 24 bits in a token word.
		ERR_FAIL_COND_V_MSG(table_index >= (1u << 24), Vector<uint8_t>(), "Too many identifiers or constants for a binary VXScript.");

		append_uint32(token_bytes, uint32_t(token.type) | TOKEN_BYTE_MASK | (table_index << TOKEN_BITS));
		append_uint32(token_bytes, uint32_t(token.start_line));

		if (index > 0 && token.start_line > previous_end_line) {
			record_of_line[token.start_line] = record_tokens.size();
			record_tokens.push_back(index);
			record_lines.push_back(uint32_t(token.start_line));
			record_columns.push_back(uint32_t(token.start_column));
		}
		previous_end_line = token.end_line;
	}

	// A line reached through a backslash continuation starts no new line.
	LocalVector<bool> removed;
	removed.resize(record_tokens.size());
	for (uint32_t i = 0; i < removed.size(); i++) {
		removed[i] = false;
	}
	for (uint32_t i = 0; i < tokenizer.continuation_lines.size(); i++) {
		const uint32_t *record = record_of_line.getptr(tokenizer.continuation_lines[i]);
		if (record) {
			removed[*record] = true;
		}
	}
	uint32_t record_count = 0;
	for (uint32_t i = 0; i < removed.size(); i++) {
		record_count += removed[i] ? 0 : 1;
	}

	Vector<uint8_t> payload;
	append_uint32(payload, identifier_list.size());
	append_uint32(payload, constant_list.size());
	append_uint32(payload, record_count);
	append_uint32(payload, index);

	for (const StringName &name : identifier_list) {
		const String text = name;
		append_uint32(payload, uint32_t(text.length()));
		for (int i = 0; i < text.length(); i++) {
			uint8_t bytes[4];
			encode_uint32(uint32_t(text[i]), bytes);
			for (uint8_t b : bytes) {
				payload.push_back(b ^ IDENTIFIER_SCRAMBLE);
			}
		}
	}

	for (const Variant &value : constant_list) {
		int len = 0;
		Error err = encode_variant(value, nullptr, len, false);
		ERR_FAIL_COND_V_MSG(err != OK, Vector<uint8_t>(), "Error when trying to encode Variant.");
		const int at = payload.size();
		payload.resize(at + len);
		err = encode_variant(value, payload.ptrw() + at, len, false);
		ERR_FAIL_COND_V_MSG(err != OK, Vector<uint8_t>(), "Error when trying to encode Variant.");
	}

	for (uint32_t i = 0; i < record_tokens.size(); i++) {
		if (!removed[i]) {
			append_uint32(payload, record_tokens[i]);
			append_uint32(payload, record_lines[i]);
		}
	}
	for (uint32_t i = 0; i < record_tokens.size(); i++) {
		if (!removed[i]) {
			append_uint32(payload, record_tokens[i]);
			append_uint32(payload, record_columns[i]);
		}
	}
	const int token_at = payload.size();
	payload.resize(token_at + token_bytes.size());
	if (!token_bytes.is_empty()) {
		memcpy(payload.ptrw() + token_at, token_bytes.ptr(), size_t(token_bytes.size()));
	}

	Vector<uint8_t> result;
	for (char c : { 'V', 'X', 'S', 'C' }) {
		result.push_back(uint8_t(c));
	}
	append_uint32(result, TOKENIZER_VERSION);
	if (p_compress_mode == COMPRESS_ZSTD) {
		append_uint32(result, uint32_t(payload.size()));
		const int64_t max_size = Compression::get_max_compressed_buffer_size(payload.size(), Compression::MODE_ZSTD);
		ERR_FAIL_COND_V_MSG(max_size < 0, Vector<uint8_t>(), "Error compressing VXScript tokenizer buffer.");
		Vector<uint8_t> compressed;
		compressed.resize(int(max_size));
		const int64_t compressed_size = Compression::compress(compressed.ptrw(), payload.ptr(), payload.size(), Compression::MODE_ZSTD);
		ERR_FAIL_COND_V_MSG(compressed_size < 0, Vector<uint8_t>(), "Error compressing VXScript tokenizer buffer.");
		const int at = result.size();
		result.resize(at + int(compressed_size));
		memcpy(result.ptrw() + at, compressed.ptr(), size_t(compressed_size));
		return result;
	}
	append_uint32(result, 0); // Not compressed.
	const int payload_at = result.size();
	result.resize(payload_at + payload.size());
	if (!payload.is_empty()) {
		memcpy(result.ptrw() + payload_at, payload.ptr(), size_t(payload.size()));
	}
	return result;
}

Token VXScriptTokenizerBuffer::_binary_to_token(const uint8_t *p_buffer) const {
	Token token;
	const uint8_t *b = p_buffer;
	const uint32_t token_type = decode_uint32(b);
	token.type = Token::Type(token_type & TOKEN_MASK);
	if (token_type & TOKEN_BYTE_MASK) {
		b += 4;
	} else {
		b++; // The short form keeps the line in bytes 1 to 4.
	}
	token.start_line = int(decode_uint32(b));
	token.end_line = token.start_line;
	if (token.type >= Token::TK_MAX) {
		return token; // The caller rejects the buffer.
	}

	// Every other token carries its kind's name; the texts are made once.
	static const String *kind_texts = [] {
		String *texts = memnew_arr(String, Token::TK_MAX);
		for (int k = 0; k < Token::TK_MAX; k++) {
			texts[k] = k == Token::CONST_NAN ? String("NAN") : VXScriptTokenizer::get_token_name(Token::Type(k));
		}
		return texts;
	}();
	const uint32_t index = (token_type & ~TOKEN_BYTE_MASK) >> TOKEN_BITS;
	switch (token.type) {
		case Token::ANNOTATION:
		case Token::IDENTIFIER: {
			if (index >= uint32_t(identifiers.size())) {
				Token error(Token::ERROR);
				error.literal = "Identifier index out of bounds.";
				return error;
			}
			token.literal = identifiers[index];
			// Messages name an identifier by its source text.
			if (keep_source_texts) {
				token.source = identifier_texts[index];
			}
		} break;
		case Token::ERROR:
		case Token::LITERAL: {
			if (index >= uint32_t(constants.size())) {
				Token error(Token::ERROR);
				error.literal = "Constant index out of bounds.";
				return error;
			}
			token.literal = constants[index];
			// An error token must say something: a buffer whose error
			// token names an empty or non-text constant is corrupt, and an
			// error without a message would reach the user as nothing.
			if (token.type == Token::ERROR && (token.literal.get_type() != Variant::STRING || String(token.literal).is_empty())) {
				token.literal = "Error token without a message.";
			}
		} break;
		default:
			// Set only here: a literal given and then replaced costs two
			// reference count updates per token.
			token.literal = kind_texts[token.type];
			break;
	}
	return token;
}

Error VXScriptTokenizerBuffer::set_code_buffer(const Vector<uint8_t> &p_buffer) {
	ERR_FAIL_COND_V(p_buffer.size() < 12 || p_buffer[0] != 'V' || p_buffer[1] != 'X' || p_buffer[2] != 'S' || p_buffer[3] != 'C', ERR_INVALID_DATA);
	const uint8_t *buf = p_buffer.ptr();

	const uint32_t version = decode_uint32(&buf[4]);
	ERR_FAIL_COND_V_MSG(version != TOKENIZER_VERSION, ERR_INVALID_DATA, "Binary VXScript is not compatible with this engine version.");

	const uint32_t decompressed_size = decode_uint32(&buf[8]);
	if (decompressed_size != 0) {
		// The header's size is not trusted for an allocation beyond the cap.
		ERR_FAIL_COND_V_MSG(decompressed_size > MAX_DECOMPRESSED_SIZE, ERR_INVALID_DATA, "Binary VXScript claims a decompressed size beyond the limit.");
		payload.resize(int(decompressed_size));
		const int64_t result = Compression::decompress(payload.ptrw(), decompressed_size, buf + 12, p_buffer.size() - 12, Compression::MODE_ZSTD);
		ERR_FAIL_COND_V_MSG(result != decompressed_size, ERR_INVALID_DATA, "Error decompressing VXScript tokenizer buffer.");
	} else {
		payload = p_buffer.slice(12);
	}

	// Every count and length below is checked against the bytes that are
	// left, in 64 bits, before anything is sized or read.
	const uint8_t *at = payload.ptr();
	int64_t total_len = payload.size();
	ERR_FAIL_COND_V_MSG(total_len < 16, ERR_INVALID_DATA, "Binary VXScript is too short for its header.");

	const uint32_t identifier_count = decode_uint32(&at[0]);
	const uint32_t constant_count = decode_uint32(&at[4]);
	const uint32_t token_line_count = decode_uint32(&at[8]);
	const uint32_t encoded_token_count = decode_uint32(&at[12]);
	at += 16;
	total_len -= 16;

	// Each identifier takes at least its 4-byte length.
	ERR_FAIL_COND_V(uint64_t(identifier_count) * 4 > uint64_t(total_len), ERR_INVALID_DATA);
	identifiers.resize(int(identifier_count));
	identifier_texts.resize(int(identifier_count));
	for (uint32_t i = 0; i < identifier_count; i++) {
		ERR_FAIL_COND_V(total_len < 4, ERR_INVALID_DATA);
		const uint32_t len = decode_uint32(at);
		at += 4;
		total_len -= 4;
		ERR_FAIL_COND_V(uint64_t(len) * 4 > uint64_t(total_len), ERR_INVALID_DATA);
		String name;
		name.resize(int(len) + 1);
		char32_t *chars = name.ptrw();
		for (uint32_t j = 0; j < len; j++) {
			uint8_t bytes[4];
			for (int k = 0; k < 4; k++) {
				bytes[k] = at[k] ^ IDENTIFIER_SCRAMBLE;
			}
			const uint32_t c = decode_uint32(bytes);
			ERR_FAIL_COND_V_MSG(!is_valid_code_point(c), ERR_INVALID_DATA, "Binary VXScript holds an identifier that is not valid text.");
			chars[j] = char32_t(c);
			at += 4;
		}
		chars[len] = 0;
		total_len -= int64_t(len) * 4;
		identifiers.write[i] = StringName(name);
		identifier_texts.write[i] = name;
	}

	// Each encoded value takes at least 4 bytes.
	ERR_FAIL_COND_V(uint64_t(constant_count) * 4 > uint64_t(total_len), ERR_INVALID_DATA);
	constants.resize(int(constant_count));
	for (uint32_t i = 0; i < constant_count; i++) {
		Variant value;
		int len = 0;
		const Error err = decode_variant(value, at, int(total_len), &len, false);
		if (err != OK) {
			return err;
		}
		ERR_FAIL_COND_V(len <= 0 || int64_t(len) > total_len, ERR_INVALID_DATA);
		constants.write[i] = value;
		at += len;
		total_len -= len;
	}

	// The token count is bounded by the bytes left (5 for the short form),
	// so the per-token tables below are sized safely.
	ERR_FAIL_COND_V(uint64_t(token_line_count) * 16 > uint64_t(total_len), ERR_INVALID_DATA);
	ERR_FAIL_COND_V(uint64_t(encoded_token_count) * 5 > uint64_t(total_len) - uint64_t(token_line_count) * 16, ERR_INVALID_DATA);
	token_count = int(encoded_token_count);
	token_lines.resize(encoded_token_count);
	token_columns.resize(encoded_token_count);
	for (uint32_t i = 0; i < encoded_token_count; i++) {
		token_lines[i] = 0;
		token_columns[i] = 0;
	}
	for (uint32_t i = 0; i < token_line_count; i++) {
		ERR_FAIL_COND_V(total_len < 8, ERR_INVALID_DATA);
		const uint32_t index = decode_uint32(at);
		if (index < encoded_token_count) {
			token_lines[index] = int(decode_uint32(at + 4));
		}
		at += 8;
		total_len -= 8;
	}
	for (uint32_t i = 0; i < token_line_count; i++) {
		ERR_FAIL_COND_V(total_len < 8, ERR_INVALID_DATA);
		const uint32_t index = decode_uint32(at);
		if (index < encoded_token_count) {
			token_columns[index] = int(decode_uint32(at + 4));
		}
		at += 8;
		total_len -= 8;
	}

	token_offsets.resize(encoded_token_count);
	for (uint32_t i = 0; i < encoded_token_count; i++) {
		// Long tokens use up the bytes the count check allowed for: the
		// first byte itself may already lie beyond the payload.
		ERR_FAIL_COND_V(total_len < 1, ERR_INVALID_DATA);
		const int64_t token_len = (at[0] & TOKEN_BYTE_MASK) ? 8 : 5;
		ERR_FAIL_COND_V(total_len < token_len, ERR_INVALID_DATA);
		const Token token(Token::Type(decode_uint32(at) & TOKEN_MASK));
		ERR_FAIL_INDEX_V(token.type, Token::TK_MAX, ERR_INVALID_DATA);
		token_offsets[i] = uint32_t(at - payload.ptr());
		at += token_len;
		total_len -= token_len;
	}
	ERR_FAIL_COND_V(total_len > 0, ERR_INVALID_DATA);
	return OK;
}

void VXScriptTokenizerBuffer::push_expression_indented_block() {
	indent_stack_stack.push_back(indent_stack);
}

void VXScriptTokenizerBuffer::pop_expression_indented_block() {
	ERR_FAIL_COND(indent_stack_stack.is_empty());
	indent_stack = indent_stack_stack[indent_stack_stack.size() - 1];
	indent_stack_stack.remove_at(indent_stack_stack.size() - 1);
}

Token VXScriptTokenizerBuffer::_generated_token(Token::Type p_type) const {
	Token token(p_type);
	token.start_line = current_line;
	token.end_line = current_line;
	return token;
}

const uint8_t *VXScriptTokenizerBuffer::_token_line_bytes(int p_index) const {
	const uint8_t *at = payload.ptr() + token_offsets[p_index];
	return at + ((at[0] & TOKEN_BYTE_MASK) ? 4 : 1);
}

Token VXScriptTokenizerBuffer::_newline_token() const {
	// A line break ends the line of the token before it, as in source text,
	// so errors reported at it name the same line.
	Token token = _generated_token(Token::NEWLINE);
	if (current > 0) {
		token.start_line = int(decode_uint32(_token_line_bytes(current - 1)));
		token.end_line = token.start_line;
	}
	return token;
}

Token VXScriptTokenizerBuffer::scan() {
	// One loop turn per generated DEDENT run at the end; never recursive.
	for (;;) {
		if (current < token_count) {
			if (pending_indents > 0) {
				pending_indents--;
				return _generated_token(Token::INDENT);
			}
			if (pending_indents < 0) {
				pending_indents++;
				return _generated_token(Token::DEDENT);
			}
			const int line = last_token_was_newline ? 0 : token_lines[current];
			if (line != 0) {
				current_line = line;
				if (!multiline_mode) {
					const int column = token_columns[current];
					const int width = (column > 0 ? column : 1) - 1;
					if (indent_stack.is_empty()) {
						if (width > 0) {
							indent_stack.push_back(width);
							pending_indents++;
						}
					} else if (width > indent_stack[indent_stack.size() - 1]) {
						indent_stack.push_back(width);
						pending_indents++;
					} else {
						while (!indent_stack.is_empty() && indent_stack[indent_stack.size() - 1] > width) {
							indent_stack.remove_at(indent_stack.size() - 1);
							pending_indents--;
						}
					}
					last_token_was_newline = true;
					return _newline_token();
				}
			}
			last_token_was_newline = false;
			return _binary_to_token(payload.ptr() + token_offsets[current++]);
		}

		if (!last_token_was_newline && !multiline_mode) {
			// As the text tokenizer, which drops the closing line break
			// inside brackets.
			last_token_was_newline = true;
			return _newline_token();
		}
		// What closes the stream stands after the last line, as in text.
		if (token_count > 0) {
			current_line = int(decode_uint32(_token_line_bytes(token_count - 1))) + 1;
		}
		if (pending_indents > 0) {
			pending_indents--;
			return _generated_token(Token::INDENT);
		}
		if (pending_indents < 0) {
			pending_indents++;
			return _generated_token(Token::DEDENT);
		}
		if (indent_stack.is_empty()) {
			return _generated_token(Token::TK_EOF);
		}
		pending_indents = -int(indent_stack.size());
		indent_stack.clear();
	}
}
