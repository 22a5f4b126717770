// What the tree dumps do not show: node extents, class look-ups, built-in
// type names, local look-ups and the shared tables under concurrent first use.

#include "script_cases.h"
#include "tree_dump.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using P = VXScriptParser;

namespace {

const P::FunctionNode *function_named(const P::ClassNode *p_class, const char *p_name) {
	const StringName name(p_name);
	if (!p_class->member_index.has(name)) {
		return nullptr;
	}
	const P::ClassNode::Member &m = p_class->member_by_name(name);
	return m.type == P::ClassNode::Member::FUNCTION ? static_cast<const P::FunctionNode *>(m.node) : nullptr;
}

void expect_extents(const P::Node *p_node, int p_start_line, int p_start_column, int p_end_line, int p_end_column) {
	ASSERT_NE(p_node, nullptr);
	EXPECT_EQ(p_node->start_line, p_start_line);
	EXPECT_EQ(p_node->start_column, p_start_column);
	EXPECT_EQ(p_node->end_line, p_end_line);
	EXPECT_EQ(p_node->end_column, p_end_column);
}

} // namespace

TEST(VXScriptParserApi, ExtentsOfExpressionsAndBlocks) {
	P parser;
	ASSERT_EQ(parser.parse("func f():\n\tx = 12 + foo(3)\n\treturn 1\n\nvar after\n", "res://e.vx"), OK) << dump_errors(parser);
	const P::FunctionNode *f = function_named(parser.get_tree(), "f");
	ASSERT_NE(f, nullptr);
	ASSERT_EQ(f->body->statements.size(), 2u);
	const P::AssignmentNode *assign = static_cast<const P::AssignmentNode *>(f->body->statements[0]);
	ASSERT_EQ(assign->type, P::Node::ASSIGNMENT);
	expect_extents(assign, 2, 2, 2, 17);
	const P::BinaryOpNode *sum = static_cast<const P::BinaryOpNode *>(assign->assigned_value);
	expect_extents(sum, 2, 6, 2, 17); // From the left operand to the end of the right one.
	expect_extents(sum->left_operand, 2, 6, 2, 8); // A literal spans its token.
	expect_extents(static_cast<const P::CallNode *>(sum->right_operand)->callee, 2, 11, 2, 14);
	// The dedent after the body belongs to the next line: the function ends
	// with its last statement, not at "var".
	EXPECT_EQ(f->end_line, 3);
	EXPECT_EQ(f->start_line, 1);
}

TEST(VXScriptParserApi, FindAndHasClass) {
	P parser;
	ASSERT_EQ(parser.parse("class_name Top\nclass A:\n\tclass B:\n\t\tvar v\n\tvar x\nvar plain\n", "res://c.vx"), OK) << dump_errors(parser);
	const P::ClassNode *head = parser.get_tree();
	EXPECT_EQ(parser.find_class(""), head);
	EXPECT_EQ(parser.find_class("Top"), head);
	const P::ClassNode *a = parser.find_class("A");
	ASSERT_NE(a, nullptr);
	const P::ClassNode *b = parser.find_class("A::B");
	ASSERT_NE(b, nullptr);
	EXPECT_EQ(parser.find_class("Top::A::B"), b);
	EXPECT_EQ(b->qualified_name, String("Top::A::B"));
	EXPECT_EQ(parser.find_class("A::x"), nullptr); // A member on the way that is no class.
	EXPECT_EQ(parser.find_class("plain"), nullptr);
	EXPECT_EQ(parser.find_class("Nope"), nullptr);
	EXPECT_TRUE(parser.has_class(b));
	EXPECT_TRUE(parser.has_class(head));
}

TEST(VXScriptParserApi, BuiltinTypeNames) {
	EXPECT_EQ(P::get_builtin_type(StringName("Vector2")), Variant::VECTOR2);
	EXPECT_EQ(P::get_builtin_type(StringName("int")), Variant::INT);
	EXPECT_EQ(P::get_builtin_type(StringName("Object")), Variant::VARIANT_MAX);
	EXPECT_EQ(P::get_builtin_type(StringName(Variant::get_type_name(Variant::NIL))), Variant::VARIANT_MAX);
	EXPECT_EQ(P::get_builtin_type(StringName("Node")), Variant::VARIANT_MAX);
}

TEST(VXScriptParserApi, LocalLookupsWalkEnclosingSuites) {
	P parser;
	ASSERT_EQ(parser.parse("func f(k):\n\tvar y = k\n\tif y:\n\t\tvar z = y\n", "res://l.vx"), OK) << dump_errors(parser);
	const P::FunctionNode *f = function_named(parser.get_tree(), "f");
	ASSERT_NE(f, nullptr);
	const P::IfNode *if_node = static_cast<const P::IfNode *>(f->body->statements[1]);
	const P::SuiteNode *inner = if_node->true_block;
	EXPECT_TRUE(inner->has_local(StringName("y")));
	EXPECT_TRUE(inner->has_local(StringName("k")));
	EXPECT_EQ(inner->get_local(StringName("k")).type, P::SuiteNode::Local::PARAMETER);
	const P::SuiteNode::Local &missing = inner->get_local(StringName("nowhere"));
	EXPECT_EQ(missing.type, P::SuiteNode::Local::UNDEFINED);
	EXPECT_EQ(missing.get_name(), String("<undefined>"));
	// Each use of a local counts once on its declaration.
	const P::VariableNode *y = static_cast<const P::VariableNode *>(f->body->statements[0]);
	EXPECT_EQ(y->usage_count, 2);
	EXPECT_EQ(static_cast<const P::ParameterNode *>(f->parameters[0])->usage_count, 1);
}

TEST(VXScriptParserApi, MemberKindNames) {
	const char *expected[] = { "???", "class", "constant", "function", "signal", "variable", "enum", "enum value", "group", "" };
	for (int i = 0; i < 10; i++) {
		EXPECT_EQ(P::ClassNode::Member::get_kind_name(i), String(expected[i])) << i;
	}
}

TEST(VXScriptParserApi, SharedTablesFillOnceUnderConcurrentParses) {
	// Loader threads may start parsing together; the annotation table and
	// the built-in type map must come out whole for all of them.
	std::atomic<int> ready{ 0 };
	std::atomic<int> failures{ 0 };
	std::vector<std::thread> threads;
	for (int t = 0; t < 8; t++) {
		threads.emplace_back([&]() {
			ready++;
			while (ready.load() < 8) {
				std::this_thread::yield();
			}
			P parser;
			if (parser.parse("@export var a: int\n@onready var b\nfunc f(): pass\n", "res://t.vx") != OK) {
				failures++;
			}
			if (P::get_builtin_type(StringName("PackedVector4Array")) == Variant::VARIANT_MAX) {
				failures++;
			}
		});
	}
	for (std::thread &t : threads) {
		t.join();
	}
	EXPECT_EQ(failures.load(), 0);
	EXPECT_NE(P::get_annotation_info(StringName("@export_range")), nullptr);
	EXPECT_EQ(P::get_annotation_info(StringName("@nope")), nullptr);
}

TEST(VXScriptParserApi, HeaderAnnotationsTakeEffectWhileParsing) {
	P parser;
	ASSERT_EQ(parser.parse("@tool\n@icon(\"icons/player.svg\")\n@static_unload\n@abstract\nextends Node\n", "res://game/player.vx"), OK) << dump_errors(parser);
	EXPECT_TRUE(parser.is_tool());
	const P::ClassNode *head = parser.get_tree();
	EXPECT_EQ(head->icon_path, String("icons/player.svg"));
	EXPECT_EQ(head->icon_path_resolved, String("res://game/icons/player.svg"));
	EXPECT_TRUE(head->static_unload);
	EXPECT_TRUE(head->is_abstract);

	P twice;
	EXPECT_EQ(twice.parse("@static_unload\n@static_unload\n@abstract\n@abstract\nextends Node\n", "res://t.vx"), ERR_PARSE_ERROR);
	const std::string errors = dump_errors(twice);
	EXPECT_NE(errors.find("\"@static_unload\" annotation can only be used once per script."), std::string::npos) << errors;
	EXPECT_NE(errors.find("\"@abstract\" annotation can only be used once per class."), std::string::npos) << errors;
}
