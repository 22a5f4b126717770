// Invariants of a finished parse, checked by the tests after every case:
// the parser's stacks are balanced and every class's member index agrees
// with its member list.

#include "modules/vxscript/vxscript_parser_node_aliases.h"

#include "core/error/error_macros.h"

static StringName member_name(const ClassNode::Member &p_member) {
	switch (p_member.type) {
		case ClassNode::Member::CLASS:
			return static_cast<const ClassNode *>(p_member.node)->identifier->name;
		case ClassNode::Member::CONSTANT:
		case ClassNode::Member::VARIABLE:
			return static_cast<const VXScriptParser::AssignableNode *>(p_member.node)->identifier->name;
		case ClassNode::Member::FUNCTION:
			return static_cast<const FunctionNode *>(p_member.node)->identifier->name;
		case ClassNode::Member::SIGNAL:
			return static_cast<const SignalNode *>(p_member.node)->identifier->name;
		case ClassNode::Member::ENUM:
			return static_cast<const EnumNode *>(p_member.node)->identifier->name;
		case ClassNode::Member::ENUM_VALUE:
			return p_member.enum_value.identifier->name;
		default:
			return StringName();
	}
}

static bool validate_class(const ClassNode *p_class) {
	for (const KeyValue<StringName, int> &E : p_class->member_index) {
		ERR_FAIL_INDEX_V_MSG(E.value, int(p_class->members.size()), false, "Member index points past the members.");
		const ClassNode::Member &member = p_class->members[E.value];
		if (member.type != ClassNode::Member::GROUP) {
			ERR_FAIL_COND_V_MSG(member_name(member) != E.key, false, "Member index names another member.");
		}
	}
	for (const ClassNode::Member &member : p_class->members) {
		ERR_FAIL_COND_V_MSG(member.type != ClassNode::Member::ENUM_VALUE && member.node == nullptr, false, "Member without a node.");
		if (member.type == ClassNode::Member::CLASS) {
			const ClassNode *inner = static_cast<const ClassNode *>(member.node);
			ERR_FAIL_COND_V_MSG(inner->outer != p_class, false, "Inner class with another outer class.");
			if (!validate_class(inner)) {
				return false;
			}
		}
	}
	return true;
}

bool VXScriptParser::_validate() const {
	ERR_FAIL_COND_V_MSG(tokenizer != nullptr, false, "A tokenizer outlived its parse.");
	ERR_FAIL_COND_V_MSG(!multiline_stack.is_empty(), false, "Unbalanced multiline stack.");
	ERR_FAIL_COND_V_MSG(nesting_depth != 0, false, "Unbalanced nesting depth.");
	ERR_FAIL_COND_V_MSG(parse_body && !annotation_stack.is_empty(), false, "Annotations left pending after a parse.");
	for (const Node *node = list; node != nullptr; node = node->next) {
		ERR_FAIL_COND_V_MSG(node->type <= Node::NONE || node->type > Node::WHILE, false, "Node of no known kind.");
	}
	for (const ParserError &error : errors) {
		ERR_FAIL_COND_V_MSG(error.message.is_empty(), false, "Error without a message.");
	}
	return head == nullptr || validate_class(head);
}
