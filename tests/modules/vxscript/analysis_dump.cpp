#include "analysis_dump.h"

#include "analyzer_globals.h"
#include "script_cases.h"
#include "tree_dump.h"

#include "core/core_constants.h"
#include "core/object/class_db.h"
#include "core/object/ref_counted.h"
#include "core/os/thread.h"
#include "modules/vxscript/vxscript_cache.h"
#include "test_support/object_setup.h"

#include <mutex>
#include <thread>

using Parser = VXScriptParser;

void setup_analyzer_environment() {
	static std::once_flag once;
	std::call_once(once, [] {
		setup_names_and_variant_tables();
		register_core_object_classes();
		// Classes bind on the main thread; this program's own thread is not
		// marked main, so a helper is main for the moment.
		std::thread helper([] {
			Thread::make_main_thread();
			// Scripts may only name classes that are exposed to them.
			ClassDB::register_class<Object>();
			ClassDB::register_class<RefCounted>();
			ClassDB::register_internal_class<VXScriptParserRef>();
			register_analyzer_case_classes();
			Ref<VXScriptParserRef> bind;
			bind.instantiate();
			Thread::release_main_thread();
		});
		helper.join();
		CoreConstants::register_global_constants();
	});
}

namespace {

struct Dumper {
	std::string out;

	void line(int p_indent, const String &p_text) {
		out += std::string(size_t(p_indent) * 2, ' ');
		out += string_to_utf8(p_text);
		out += "\n";
	}

	static String type_text(const Parser::DataType &p_type) {
		String text = p_type.to_string();
		if (p_type.is_hard_type()) {
			return text;
		}
		return text + "?"; // Weak: inferred or undetected.
	}

	static String value_suffix(const Parser::ExpressionNode *p_expression) {
		if (p_expression == nullptr || !p_expression->is_constant) {
			return String();
		}
		const Variant &value = p_expression->reduced_value;
		if (value.get_type() == Variant::OBJECT) {
			// Instance ids change from run to run; the class does not.
			const Object *object = value;
			return object != nullptr ? " = <" + String(object->get_class_name()) + ">" : String(" = <null>");
		}
		return " = " + value.stringify();
	}

	void suite(int p_indent, const Parser::SuiteNode *p_suite) {
		if (p_suite == nullptr) {
			return;
		}
		for (const Parser::Node *statement : p_suite->statements) {
			statement_node(p_indent, statement);
		}
	}

	void statement_node(int p_indent, const Parser::Node *p_node) {
		if (p_node == nullptr) {
			return;
		}
		switch (p_node->type) {
			case Parser::Node::VARIABLE: {
				const Parser::VariableNode *v = static_cast<const Parser::VariableNode *>(p_node);
				line(p_indent, vformat("var %s: %s%s", v->identifier->name, type_text(v->get_datatype()), value_suffix(v->initializer)));
			} break;
			case Parser::Node::CONSTANT: {
				const Parser::ConstantNode *c = static_cast<const Parser::ConstantNode *>(p_node);
				line(p_indent, vformat("const %s: %s%s", c->identifier->name, type_text(c->get_datatype()), value_suffix(c->initializer)));
			} break;
			case Parser::Node::FOR: {
				const Parser::ForNode *f = static_cast<const Parser::ForNode *>(p_node);
				if (f->variable != nullptr) {
					line(p_indent, vformat("for %s: %s", f->variable->name, type_text(f->variable->get_datatype())));
				}
				suite(p_indent + 1, f->loop);
			} break;
			case Parser::Node::IF: {
				const Parser::IfNode *i = static_cast<const Parser::IfNode *>(p_node);
				suite(p_indent, i->true_block);
				suite(p_indent, i->false_block);
			} break;
			case Parser::Node::WHILE:
				suite(p_indent, static_cast<const Parser::WhileNode *>(p_node)->loop);
				break;
			case Parser::Node::MATCH:
				for (const Parser::MatchBranchNode *b : static_cast<const Parser::MatchNode *>(p_node)->branches) {
					if (b != nullptr) {
						suite(p_indent, b->block);
					}
				}
				break;
			case Parser::Node::RETURN: {
				const Parser::ReturnNode *r = static_cast<const Parser::ReturnNode *>(p_node);
				if (r->return_value != nullptr) {
					line(p_indent, vformat("return %s%s%s", type_text(r->return_value->get_datatype()), value_suffix(r->return_value), r->use_return_conversion ? " (converted)" : ""));
				}
			} break;
			default:
				if (p_node->is_expression()) {
					const Parser::ExpressionNode *e = static_cast<const Parser::ExpressionNode *>(p_node);
					line(p_indent, vformat("expr %s%s", type_text(e->get_datatype()), value_suffix(e)));
				}
				break;
		}
	}

	// The values an annotation's handler receives, each with its type, so a
	// case shows the conversion to the declared argument types.
	void annotations(int p_indent, const Parser::Node *p_node) {
		for (const Parser::AnnotationNode *a : p_node->annotations) {
			if (!a->is_resolved || a->arguments.is_empty()) {
				continue;
			}
			String values;
			for (const Variant &v : a->resolved_arguments) {
				if (!values.is_empty()) {
					values += ", ";
				}
				values += vformat("%s: %s", v.get_type() == Variant::STRING ? "\"" + v.stringify() + "\"" : v.stringify(), Variant::get_type_name(v.get_type()));
			}
			line(p_indent, vformat("%s(%s)", a->name, values));
		}
	}

	void function(int p_indent, const Parser::FunctionNode *p_function) {
		String params;
		for (const Parser::ParameterNode *p : p_function->parameters) {
			if (!params.is_empty()) {
				params += ", ";
			}
			params += vformat("%s: %s", p->identifier->name, type_text(p->get_datatype()));
		}
		line(p_indent, vformat("func %s(%s) -> %s", p_function->identifier != nullptr ? String(p_function->identifier->name) : String("<lambda>"), params, type_text(p_function->get_datatype())));
		suite(p_indent + 1, p_function->body);
	}

	void class_node(int p_indent, const Parser::ClassNode *p_class) {
		line(p_indent, vformat("class %s extends %s", p_class->identifier != nullptr ? String(p_class->identifier->name) : String("<main>"), type_text(p_class->base_type)));
		for (const Parser::ClassNode::Member &m : p_class->members) {
			switch (m.type) {
				case Parser::ClassNode::Member::CLASS:
					class_node(p_indent + 1, static_cast<const Parser::ClassNode *>(m.node));
					break;
				case Parser::ClassNode::Member::VARIABLE:
				case Parser::ClassNode::Member::CONSTANT:
					statement_node(p_indent + 1, m.node);
					annotations(p_indent + 2, m.node);
					break;
				case Parser::ClassNode::Member::FUNCTION:
					function(p_indent + 1, static_cast<const Parser::FunctionNode *>(m.node));
					annotations(p_indent + 2, m.node);
					break;
				case Parser::ClassNode::Member::SIGNAL:
					line(p_indent + 1, vformat("signal %s", static_cast<const Parser::SignalNode *>(m.node)->identifier->name));
					break;
				case Parser::ClassNode::Member::ENUM: {
					const Parser::EnumNode *e = static_cast<const Parser::EnumNode *>(m.node);
					line(p_indent + 1, vformat("enum %s%s", e->identifier->name, value_suffix(e->identifier)));
				} break;
				case Parser::ClassNode::Member::ENUM_VALUE:
					line(p_indent + 1, vformat("enum value %s: %s%s", m.enum_value.identifier->name, type_text(m.enum_value.identifier->get_datatype()), value_suffix(m.enum_value.identifier)));
					break;
				default:
					break;
			}
		}
	}
};

} // namespace

std::string dump_analysis(const VXScriptParser &p_parser) {
	Dumper d;
	d.out = dump_errors(p_parser);
	d.out += "---\n";
	if (p_parser.get_tree() != nullptr) {
		d.class_node(0, p_parser.get_tree());
	}
	return d.out;
}
