#include "modules/vxscript/vxscript_tokenizer.h"

#include "core/error/error_macros.h"

static const char *token_names[] = {
#define VXS_TOKEN_NAME(m_kind, m_name) m_name,
	VXSCRIPT_TOKEN_KINDS(VXS_TOKEN_NAME)
#undef VXS_TOKEN_NAME
};

static_assert(sizeof(token_names) / sizeof(token_names[0]) == VXScriptTokenizer::Token::TK_MAX, "Every token kind needs a display name.");

const char *VXScriptTokenizer::Token::get_name() const {
	ERR_FAIL_INDEX_V_MSG(type, TK_MAX, "<error>", "Using token type out of the enum.");
	return token_names[type];
}

String VXScriptTokenizer::get_token_name(Token::Type p_token_type) {
	ERR_FAIL_INDEX_V_MSG(p_token_type, Token::TK_MAX, "<error>", "Using token type out of the enum.");
	return token_names[p_token_type];
}

String VXScriptTokenizer::Token::get_display_name() const {
	if (type == IDENTIFIER) {
		// A tokenizer that keeps no texts still names the identifier.
		return String("identifier \"") + (source.is_empty() ? String(literal) : source) + "\"";
	}
	return String("\"") + get_name() + "\"";
}

bool VXScriptTokenizer::Token::can_precede_binary_operator() const {
	switch (type) {
		case IDENTIFIER:
		case LITERAL:
		case SELF:
		case BRACKET_CLOSE:
		case BRACE_CLOSE:
		case PARENTHESIS_CLOSE:
		case CONST_PI:
		case CONST_TAU:
		case CONST_INF:
		case CONST_NAN:
			return true;
		default:
			return false;
	}
}

bool VXScriptTokenizer::Token::is_identifier() const {
	// Keywords that only mean something in one place may still name things.
	switch (type) {
		case IDENTIFIER:
		case MATCH:
		case WHEN:
		case CONST_PI:
		case CONST_TAU:
		case CONST_INF:
		case CONST_NAN:
			return true;
		default:
			return false;
	}
}

bool VXScriptTokenizer::Token::is_node_name_part() const {
	switch (type) {
		case IDENTIFIER:
		case AND:
		case OR:
		case NOT:
		case UNDERSCORE:
		case CONST_PI:
		case CONST_TAU:
		case CONST_INF:
		case CONST_NAN:
			return true;
		default:
			return type >= IF && type <= YIELD;
	}
}
