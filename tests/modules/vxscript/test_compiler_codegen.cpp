// What the compiler asks of the generator where the run-time result alone
// does not show it: the fast paths taken (range loops, folded constants,
// suspending calls), the function records (signature, defaults, rest
// arguments, lambdas, the initializer) and the errors it reports.

#include "codegen_test_util.h"
#include "compile_run.h"
#include "reload_run.h"
#include "vm_test_support.h"

#include "modules/vxscript/vxscript_language.h"
#include "modules/vxscript/vxscript_native_class.h"
#include "modules/vxscript/vxscript_utility_functions.h"

#include "core/object/ref_counted.h"
#include "core/object/class_db.h"
#include "core/os/thread.h"

#include <gtest/gtest.h>

#include <thread>

using F = VXScriptFunction;

namespace {

class CompilerCodegen : public testing::Test {
protected:
	TestLanguageScope *language = nullptr;
	void SetUp() override {
		initialize_language_classes();
		language = new TestLanguageScope;
		VXScriptUtilityFunctions::register_functions();
	}
	void TearDown() override {
		VXScriptUtilityFunctions::unregister_functions();
		delete language;
	}

	static CompiledScript compile(const char *p_source) {
		CompiledScript compiled = compile_script(String::utf8(p_source));
		EXPECT_EQ(compiled.error, "");
		return compiled;
	}
};

} // namespace

TEST_F(CompilerCodegen, RangeLoopsCountWithoutBuildingAnArray) {
	const CompiledScript s = compile(
			"func one(n):\n\tvar t = 0\n\tfor i in range(n):\n\t\tt += i\n\treturn t\n"
			"func three(n):\n\tfor i in range(1, n, 2):\n\t\tpass\n"
			"func list(n):\n\tvar r = range(n)\n\tfor i in r:\n\t\tpass\n");
	for (const char *name : { "one", "three" }) {
		SCOPED_TRACE(name);
		EXPECT_EQ(s.count(name, F::OPCODE_ITERATE_BEGIN_RANGE), 1);
		EXPECT_EQ(s.count(name, F::OPCODE_CALL_SCRIPT_UTILITY), 0);
	}
	// A range() value stored first is an ordinary list.
	EXPECT_EQ(s.count("list", F::OPCODE_ITERATE_BEGIN_RANGE), 0);
	EXPECT_EQ(s.count("list", F::OPCODE_CALL_SCRIPT_UTILITY), 1);
}

TEST_F(CompilerCodegen, FoldedExpressionsAndUntypedCastsEmitNothing) {
	const CompiledScript s = compile(
			"func folded():\n\treturn 2 + 3 * 4\n"
			"func cast(x):\n\treturn x as Variant\n"
			"func computed(x):\n\treturn x + 1\n");
	EXPECT_EQ(s.count("folded", F::OPCODE_OPERATOR) + s.count("folded", F::OPCODE_OPERATOR_VALIDATED), 0);
	EXPECT_EQ(s.count("cast", F::OPCODE_CAST_TO_BUILTIN) + s.count("cast", F::OPCODE_CAST_TO_NATIVE) + s.count("cast", F::OPCODE_CAST_TO_SCRIPT), 0);
	EXPECT_EQ(s.count("computed", F::OPCODE_OPERATOR), 1);
	ASSERT_NE(s.function("folded"), nullptr);
	EXPECT_EQ(int64_t(s.function("folded")->get_constant(0)), 14);
}

TEST_F(CompilerCodegen, OnlyTheAwaitedCallItselfSuspends) {
	const CompiledScript s = compile(
			"func g(x):\n\treturn x\n"
			"func f(x):\n\treturn x\n"
			"func awaits():\n\treturn await f(g(1))\n"
			"func plain():\n\treturn f(g(1))\n");
	EXPECT_EQ(s.count("awaits", F::OPCODE_CALL_ASYNC), 1);
	EXPECT_EQ(s.count("awaits", F::OPCODE_AWAIT), 1);
	EXPECT_EQ(s.count("plain", F::OPCODE_CALL_ASYNC), 0);
	EXPECT_EQ(s.count("plain", F::OPCODE_AWAIT), 0);
}

TEST_F(CompilerCodegen, EveryStatementAndMatchBranchStartsWithItsLine) {
	// Line marks are written while call stacks are tracked.
	VXScriptLanguage::get_singleton()->set_settings(VXScriptLanguage::MAX_CALL_STACK_DEFAULT, true, false);
	const CompiledScript s = compile("func f(x):\n\tassert(x)\n\tbreakpoint\n\tpass\n\tmatch x:\n\t\t1:\n\t\t\tpass\n\t\t_:\n\t\t\tpass\n\treturn x\n");
	VXScriptLanguage::get_singleton()->set_settings(VXScriptLanguage::MAX_CALL_STACK_DEFAULT, false, false);
	// Assert and breakpoint leave only their line mark.
	EXPECT_EQ(s.count("f", F::OPCODE_ASSERT), 0);
	EXPECT_EQ(s.count("f", F::OPCODE_BREAKPOINT), 0);
	std::vector<int> lines;
	const F *f = s.function("f");
	ASSERT_NE(f, nullptr);
	for (int ip = 0; ip < f->_code_size; ip += F::get_instruction_length(f->_code_ptr, ip)) {
		if (f->_code_ptr[ip] == F::OPCODE_LINE) {
			lines.push_back(f->_code_ptr[ip + 1]);
		}
	}
	EXPECT_EQ(lines, std::vector<int>({ 2, 3, 4, 5, 6, 7, 8, 9, 10 }));
}

TEST_F(CompilerCodegen, DefaultArgumentsGetAPrologueForTheTrailingParameters) {
	const CompiledScript s = compile("func d(a, b, c = 1, e = 2):\n\treturn [a, b, c, e]\nfunc none(a):\n\treturn a\n");
	const F *d = s.function("d");
	ASSERT_NE(d, nullptr);
	EXPECT_EQ(d->argument_count, 4);
	EXPECT_EQ(s.count("d", F::OPCODE_JUMP_TO_DEF_ARGUMENT), 1);
	// One entry per defaulted parameter, plus the start of the body.
	EXPECT_EQ(d->default_arguments.size(), 3);
	EXPECT_EQ(d->method_info.default_arguments.size(), 2);
	EXPECT_EQ(s.count("none", F::OPCODE_JUMP_TO_DEF_ARGUMENT), 0);
	EXPECT_EQ(s.function("none")->default_arguments.size(), 0);
}

TEST_F(CompilerCodegen, MethodDescriptionsCarryNamesTypesAndFlags) {
	const CompiledScript s = compile(
			"func typed(a: int, b: String) -> float:\n\treturn 1.0\n"
			"static func st():\n\tpass\n"
			"func rest(a, ...more):\n\treturn more\n"
			"func _init():\n\tpass\n");
	const F *typed = s.function("typed");
	ASSERT_NE(typed, nullptr);
	EXPECT_EQ(String(typed->method_info.name), "typed");
	ASSERT_EQ(typed->method_info.arguments.size(), 2);
	EXPECT_EQ(typed->method_info.arguments[0].type, Variant::INT);
	EXPECT_EQ(String(typed->method_info.arguments[1].name), "b");
	EXPECT_EQ(typed->method_info.arguments[1].type, Variant::STRING);
	EXPECT_EQ(typed->method_info.return_val.type, Variant::FLOAT);
	EXPECT_EQ(typed->return_type.kind, VXScriptDataType::BUILTIN);
	EXPECT_EQ(typed->method_info.flags, uint32_t(METHOD_FLAG_NORMAL));

	EXPECT_TRUE(s.function("st")->method_info.flags & METHOD_FLAG_STATIC);
	EXPECT_TRUE(s.function("st")->is_static());

	const F *rest = s.function("rest");
	EXPECT_TRUE(rest->method_info.flags & METHOD_FLAG_VARARG);
	EXPECT_EQ(rest->argument_count, 1); // The rest array is a local.
	EXPECT_GE(rest->vararg_index, 0);

	EXPECT_EQ(s.script->get_initializer(), s.function("_init"));
}

TEST_F(CompilerCodegen, LambdasAreRecordedButNotRegisteredByName) {
	const CompiledScript s = compile(
			"func f():\n\tvar k = 2\n\tvar l = func(x): return x * k\n\tvar named = func _init(): return 1\n\treturn [l, named]\n");
	ASSERT_TRUE(s.script.is_valid());
	EXPECT_EQ(s.script->get_member_functions().size(), 1); // Just f.
	EXPECT_EQ(s.script->get_initializer(), nullptr); // A lambda named _init is not the initializer.
	ASSERT_EQ(s.script->get_lambda_info().size(), 2);
	bool saw_anonymous = false;
	for (const KeyValue<F *, VXScript::LambdaInfo> &entry : s.script->get_lambda_info()) {
		if (String(entry.key->name) == "<anonymous lambda>") {
			saw_anonymous = true;
			EXPECT_EQ(entry.value.capture_count, 1);
			EXPECT_FALSE(entry.value.use_self);
		}
	}
	EXPECT_TRUE(saw_anonymous);
	EXPECT_EQ(s.count("f", F::OPCODE_CREATE_LAMBDA), 2);
}

TEST_F(CompilerCodegen, SubscriptWriteBackFollowsWhatIsKnownToBeShared) {
	const CompiledScript s = compile(
			"func typed_array(a: Array):\n\ta[0] = 1\n"
			"func untyped_chain(d):\n\td[0].x = 1\n"
			"func vector_in_typed(d: Dictionary):\n\tvar v: Vector2\n\td[v] = 1\n"
			"func typed_copy_chain(a: Array[Vector2]):\n\ta[0].x = 1\n");
	// Nothing above the assignee: no write-back at all.
	EXPECT_EQ(s.count("typed_array", F::OPCODE_JUMP_IF_SHARED), 0);
	// An untyped element is written back only when it is not shared.
	EXPECT_EQ(s.count("untyped_chain", F::OPCODE_JUMP_IF_SHARED), 1);
	// A typed Vector2 element is a copy: written back unconditionally.
	EXPECT_EQ(s.count("typed_copy_chain", F::OPCODE_JUMP_IF_SHARED), 0);
	EXPECT_EQ(s.count("typed_copy_chain", F::OPCODE_SET_KEYED) + s.count("typed_copy_chain", F::OPCODE_SET_KEYED_VALIDATED) + s.count("typed_copy_chain", F::OPCODE_SET_INDEXED_VALIDATED), 1);
}

// The base operand of every by-name call (CALL, CALL_RETURN, CALL_ASYNC) of
// a function, in order: [opcode, count, arguments..., base, target, argc,
// name].
static std::vector<int> call_bases(const CompiledScript &p_script, const char *p_function) {
	std::vector<int> bases;
	const F *f = p_script.function(p_function);
	if (!f) {
		return bases;
	}
	for (int ip = 0; ip < f->_code_size; ip += F::get_instruction_length(f->_code_ptr, ip)) {
		const int op = f->_code_ptr[ip];
		if (op == F::OPCODE_CALL || op == F::OPCODE_CALL_RETURN || op == F::OPCODE_CALL_ASYNC) {
			const int argc = f->_code_ptr[ip + 1] - 2;
			bases.push_back(f->_code_ptr[ip + 2 + argc]);
		}
	}
	return bases;
}

TEST_F(CompilerCodegen, CallsTakeTheFormTheirCalleeAllows) {
	const CompiledScript s = compile(
			"func inst(x):\n\treturn x\n"
			"static func st(x):\n\treturn x\n"
			"func calls_inst():\n\tinst(1)\n\treturn inst(2)\n"
			"static func from_static():\n\treturn st(1)\n"
			"func to_static():\n\treturn st(1)\n"
			"func engine():\n\treturn get_reference_count()\n"
			"func builtin_static(x):\n\treturn Vector2.from_angle(x)\n"
			"func builtin_method(v: Vector2):\n\treturn v.length()\n"
			"func untyped_method(v):\n\treturn v.length()\n"
			"func constructs(x):\n\treturn Vector2(x, 2)\n"
			"func utility(x):\n\treturn abs(x)\n");
	// A statement call wants no value; both calls go to self.
	EXPECT_EQ(s.count("calls_inst", F::OPCODE_CALL), 1);
	EXPECT_EQ(s.count("calls_inst", F::OPCODE_CALL_RETURN), 1);
	EXPECT_EQ(call_bases(s, "calls_inst"), std::vector<int>({ F::ADDR_SELF, F::ADDR_SELF }));
	// Static functions are asked of the class.
	EXPECT_EQ(call_bases(s, "from_static"), std::vector<int>({ F::ADDR_CLASS }));
	EXPECT_EQ(call_bases(s, "to_static"), std::vector<int>({ F::ADDR_CLASS }));
	// A method of the engine class is called through its bind, not by name.
	EXPECT_EQ(call_bases(s, "engine").size(), 0u);
	EXPECT_EQ(s.count("engine", F::OPCODE_CALL_METHOD_BIND_VALIDATED_RETURN) + s.count("engine", F::OPCODE_CALL_METHOD_BIND_RET), 1);
	EXPECT_EQ(s.count("builtin_static", F::OPCODE_CALL_BUILTIN_STATIC), 1);
	EXPECT_EQ(s.count("builtin_method", F::OPCODE_CALL_BUILTIN_TYPE_VALIDATED), 1);
	EXPECT_EQ(s.count("untyped_method", F::OPCODE_CALL_RETURN), 1);
	EXPECT_EQ(s.count("constructs", F::OPCODE_CONSTRUCT_VALIDATED) + s.count("constructs", F::OPCODE_CONSTRUCT), 1);
	EXPECT_EQ(s.count("utility", F::OPCODE_CALL_UTILITY_VALIDATED) + s.count("utility", F::OPCODE_CALL_UTILITY), 1);
}

TEST_F(CompilerCodegen, MembersAreSlotsUnlessAnAccessorStandsInTheWay) {
	const CompiledScript s = compile(
			"var a = 1\n"
			"var g = 2:\n\tget:\n\t\treturn g\n"
			"func slot():\n\treturn self.a + a\n"
			"func through_getter():\n\treturn self.g + g\n"
			"func method_value():\n\treturn slot\n");
	EXPECT_EQ(s.count("slot", F::OPCODE_GET_NAMED) + s.count("slot", F::OPCODE_GET_NAMED_VALIDATED), 0);
	EXPECT_EQ(s.count("slot", F::OPCODE_CALL_RETURN), 0);
	// self.g goes by name (the getter runs there), the bare g calls it.
	EXPECT_EQ(s.count("through_getter", F::OPCODE_GET_NAMED), 1);
	EXPECT_EQ(call_bases(s, "through_getter"), std::vector<int>({ F::ADDR_SELF }));
	// Inside the getter the member is its slot: no call of itself.
	EXPECT_EQ(call_bases(s, "@g_getter").size(), 0u);
	// A method named without a call is a Callable read by name.
	EXPECT_EQ(s.count("method_value", F::OPCODE_GET_NAMED), 1);
}

TEST_F(CompilerCodegen, EngineClassMissingFromTheGlobalTableIsAddedOnDemand) {
	// The language's table was filled before the class existed (here: never
	// filled at all); the compiled name must still find its handle.
	VXScriptLanguage *language = VXScriptLanguage::get_singleton();

	const CompiledScript s = compile("func f():\n\treturn Object\n");
	const F *f = s.function("f");
	ASSERT_NE(f, nullptr);
	ASSERT_GE(f->_constant_count, 1);
	const VXScriptNativeClass *handle = dynamic_cast<const VXScriptNativeClass *>(f->get_constant(0).get_validated_object());
	ASSERT_NE(handle, nullptr);
	EXPECT_EQ(handle->get_name(), StringName("Object"));
	const int *index = language->get_global_map().getptr(StringName("Object"));
	ASSERT_NE(index, nullptr);
	EXPECT_LT(*index, language->get_global_array_size());

}

TEST_F(CompilerCodegen, ImplicitInitializerGivesTypedDefaultsFirstAndLeavesReadyMembersToTheReadyFunction) {
	// The front end does not mark @onready members yet: mark one by hand.
	const auto mark_ready = [](VXScriptParser::ClassNode *p_class) {
		for (const VXScriptParser::ClassNode::Member &member : p_class->members) {
			if (member.type == VXScriptParser::ClassNode::Member::VARIABLE) {
				VXScriptParser::VariableNode *variable = static_cast<VXScriptParser::VariableNode *>(member.node);
				if (variable->identifier->name == StringName("at_ready")) {
					variable->onready = true;
					p_class->uses_onready = true;
				}
			}
		}
	};
	const CompiledScript s = compile_script(String::utf8(
													"var reads_later = later\n"
													"var later: int = 7\n"
													"var ints: Array[int]\n"
													"var table: Dictionary[String, int]\n"
													"var object: RefCounted\n"
													"var vector: Vector2\n"
													"var at_ready: int = 3\n"
													"var untyped\n"),
			mark_ready);
	ASSERT_EQ(s.error, "");
	VXScript *script = s.script.ptr();
	ASSERT_NE(script->get_implicit_initializer(), nullptr);
	ASSERT_NE(script->get_implicit_ready(), nullptr);
	EXPECT_EQ(String(script->get_implicit_initializer()->name), "@implicit_new");
	EXPECT_EQ(String(script->get_implicit_ready()->name), "@implicit_ready");
	// Neither is a named function of the class.
	EXPECT_FALSE(script->get_member_functions().has(StringName("@implicit_new")));

	Object *owner = VMTestInstance::create_owner(script);
	VMTestInstance *instance = static_cast<VMTestInstance *>(owner->get_script_instance());
	instance->members.resize(script->get_member_indices().size());
	const auto member = [&](const char *p_name) { return instance->members[script->get_member_indices()[StringName(p_name)].index]; };

	Callable::CallError error;
	script->get_implicit_initializer()->call(instance, nullptr, 0, error);
	EXPECT_EQ(error.error, Callable::CallError::CALL_OK);
	// A member read before its own initializer ran already holds a value of
	// its type.
	EXPECT_EQ(member("reads_later").get_type(), Variant::INT);
	EXPECT_EQ(int64_t(member("reads_later")), 0);
	EXPECT_EQ(int64_t(member("later")), 7);
	EXPECT_TRUE(Array(member("ints")).is_typed());
	EXPECT_TRUE(Dictionary(member("table")).is_typed());
	EXPECT_EQ(member("object").get_type(), Variant::NIL);
	EXPECT_EQ(member("vector").get_type(), Variant::VECTOR2);
	EXPECT_EQ(member("untyped").get_type(), Variant::NIL);
	// The ready member has its typed default only...
	EXPECT_EQ(int64_t(member("at_ready")), 0);
	// ...until the ready function runs.
	script->get_implicit_ready()->call(instance, nullptr, 0, error);
	EXPECT_EQ(int64_t(member("at_ready")), 3);
	memdelete(owner);
}

// The compiler's own errors guard against trees the analyzer never lets
// through; each case bends an analysed tree into one of those shapes.
namespace {

using P = VXScriptParser;

P::FunctionNode *function_named(P::ClassNode *p_class, const char *p_name) {
	return static_cast<P::FunctionNode *>(p_class->member_by_name(StringName(p_name)).node);
}

P::Node *first_statement(P::ClassNode *p_class, const char *p_function) {
	return function_named(p_class, p_function)->body->statements[0];
}

struct ErrorCase {
	const char *source;
	std::function<void(P::ClassNode *)> bend;
	const char *message;
	int line;
	std::function<void(P::ClassNode *)> restore = nullptr;
};

} // namespace

TEST_F(CompilerCodegen, ErrorsOfTreesTheAnalyzerDoesNotProduce) {
	const ErrorCase cases[] = {
		{ "func f():\n\tconst C = 1\n\treturn C\n",
				[](P::ClassNode *c) { static_cast<P::ConstantNode *>(first_statement(c, "f"))->initializer->is_constant = false; },
				"Local constant must have a constant value as initializer.", 2 },
		{ "func f():\n\tfor i in range(3):\n\t\tpass\n",
				[](P::ClassNode *c) { static_cast<P::CallNode *>(static_cast<P::ForNode *>(first_statement(c, "f"))->list)->arguments.clear(); },
				"Analyzer bug: Wrong \"range()\" argument count.", 2 },
		{ "func f(x):\n\treturn x\n",
				[](P::ClassNode *c) { static_cast<P::IdentifierNode *>(static_cast<P::ReturnNode *>(first_statement(c, "f"))->return_value)->source = P::IdentifierNode::MEMBER_CONSTANT; },
				"Identifier not found: x", 2 },
		{ "func f(a):\n\treturn a.size()\n",
				[](P::ClassNode *c) {
					P::CallNode *call = static_cast<P::CallNode *>(static_cast<P::ReturnNode *>(first_statement(c, "f"))->return_value);
					static_cast<P::SubscriptNode *>(call->callee)->is_attribute = false;
				},
				"Cannot call something that isn't a function.", 2 },
		{ "func f(a):\n\ta = 1\n",
				[](P::ClassNode *c) {
					P::AssignmentNode *assignment = static_cast<P::AssignmentNode *>(first_statement(c, "f"));
					assignment->assignee = assignment->assigned_value;
				},
				"Compiler bug (please report): Expected the assignee to be an identifier here.", 2 },
		{ "func f():\n\treturn self\n",
				[](P::ClassNode *c) { function_named(c, "f")->is_static = true; },
				"'self' not present in static function.", 2 },
		{ "func f(x):\n\treturn -x\n",
				[](P::ClassNode *c) { static_cast<P::ReturnNode *>(first_statement(c, "f"))->return_value->type = P::Node::PASS; },
				"Compiler bug (please report): Unexpected node in parse tree while parsing expression.", 2,
				[](P::ClassNode *c) { static_cast<P::ReturnNode *>(first_statement(c, "f"))->return_value->type = P::Node::UNARY_OPERATOR; } },
		{ "func f():\n\treturn self.get_reference_count()\n",
				[](P::ClassNode *c) {
					P::CallNode *call = static_cast<P::CallNode *>(static_cast<P::ReturnNode *>(first_statement(c, "f"))->return_value);
					call->callee = static_cast<P::SubscriptNode *>(call->callee)->base;
				},
				"Compiler bug (please report): incorrect callee type in call node.", 2 },
		{ "func f(v):\n\tmatch v:\n\t\t1:\n\t\t\tpass\n",
				[](P::ClassNode *c) { static_cast<P::MatchNode *>(first_statement(c, "f"))->branches[0]->patterns[0]->pattern_type = P::PatternNode::PatternType(7); },
				"Compiler bug (please report): Reaching the end of pattern compilation without matching a pattern.", 3 },
	};
	for (const ErrorCase &c : cases) {
		SCOPED_TRACE(c.message);
		const CompiledScript s = compile_script(String::utf8(c.source), c.bend, c.restore);
		EXPECT_EQ(s.error, std::string("compile error ") + std::to_string(c.line) + ": " + c.message + "\n");
		// Nothing half-built is left in the class.
		if (s.script.is_valid()) {
			EXPECT_EQ(s.script->get_member_functions().size(), 0);
		}
	}
}

namespace {

// An engine class with properties for scripts to extend.
class PlacedThing : public RefCounted {
	VXCLASS(PlacedThing, RefCounted);

public:
	int64_t amount = 0;
	Vector2 place;
	int place_writes = 0;

	void set_amount(int64_t p_amount) { amount = p_amount; }
	int64_t get_amount() const { return amount; }
	void set_place(const Vector2 &p_place) {
		place = p_place;
		place_writes++;
	}
	Vector2 get_place() const { return place; }
	static int64_t twice(int64_t p_value) { return p_value * 2; }

protected:
	static void _bind_methods() {
		ClassDB::bind_method("set_amount", &PlacedThing::set_amount);
		ClassDB::bind_method("get_amount", &PlacedThing::get_amount);
		ClassDB::bind_method("set_place", &PlacedThing::set_place);
		ClassDB::bind_method("get_place", &PlacedThing::get_place);
		ClassDB::bind_static_method("PlacedThing", "twice", &PlacedThing::twice);
		ADD_PROPERTY(PropertyInfo(Variant::INT, "amount"), "set_amount", "get_amount");
		ADD_PROPERTY(PropertyInfo(Variant::VECTOR2, "place"), "set_place", "get_place");
	}
};

void register_placed_thing() {
	// Classes bind on the main thread.
	if (!ClassDB::class_exists(StringName("PlacedThing"))) {
		std::thread helper([] {
			Thread::make_main_thread();
			ClassDB::register_class<PlacedThing>();
			Thread::release_main_thread();
		});
		helper.join();
	}
}

} // namespace

TEST_F(CompilerCodegen, EnginePropertiesOfTheBaseClassAreReadAndWrittenByName) {
	register_placed_thing();
	const CompiledScript s = compile(
			"extends PlacedThing\n"
			"func f():\n\tamount = 2\n\tamount += 3\n\tplace.x += 4\n\treturn amount\n"
			"func g(amount):\n\tamount = 7\n\treturn amount\n");
	// Plain write, compound read and write, the component's read and the
	// whole property written back, and the final read.
	EXPECT_EQ(s.count("f", F::OPCODE_SET_MEMBER), 3);
	EXPECT_EQ(s.count("f", F::OPCODE_GET_MEMBER), 3);
	// A parameter of the same name hides the property.
	EXPECT_EQ(s.count("g", F::OPCODE_SET_MEMBER) + s.count("g", F::OPCODE_GET_MEMBER), 0);

	Ref<PlacedThing> owner;
	owner.instantiate();
	owner->place = Vector2(1, 1);
	VMTestInstance *instance = memnew(VMTestInstance);
	instance->owner = owner.ptr();
	instance->script = s.script.ptr();
	owner->replace_script_instance(instance);
	Callable::CallError error;
	EXPECT_EQ(int64_t(owner->callp(StringName("f"), nullptr, 0, error)), 5);
	EXPECT_EQ(owner->amount, 5);
	// The copy of the position was modified and written back whole.
	EXPECT_EQ(owner->place, Vector2(5, 1));
	EXPECT_EQ(owner->place_writes, 1);
	const Variant one = int64_t(1);
	const Variant *args[1] = { &one };
	EXPECT_EQ(int64_t(owner->callp(StringName("g"), args, 1, error)), 7);
	EXPECT_EQ(owner->amount, 5);
	owner->replace_script_instance(nullptr);
}

TEST_F(CompilerCodegen, AConstantStringNameIndexReadsByName) {
	const CompiledScript s = compile(
			"func by_name(d):\n\treturn d[&\"key\"]\n"
			"func by_key(d):\n\treturn d[\"key\"]\n"
			"func by_attribute(d):\n\treturn d.key\n");
	EXPECT_EQ(s.count("by_name", F::OPCODE_GET_NAMED), 1);
	EXPECT_EQ(s.count("by_name", F::OPCODE_GET_KEYED), 0);
	EXPECT_EQ(s.count("by_key", F::OPCODE_GET_NAMED), 0);
	EXPECT_EQ(s.count("by_key", F::OPCODE_GET_KEYED), 1);
	EXPECT_EQ(s.count("by_attribute", F::OPCODE_GET_NAMED), 1);
}

TEST_F(CompilerCodegen, StaticEngineMethodsAreCalledDirectlyButNewIsNot) {
	register_placed_thing();
	const CompiledScript s = compile(
			"static func exact(x: int):\n\treturn PlacedThing.twice(x)\n"
			"static func loose(x):\n\treturn PlacedThing.twice(x)\n"
			"static func make():\n\treturn PlacedThing.new()\n");
	EXPECT_EQ(s.count("exact", F::OPCODE_CALL_NATIVE_STATIC_VALIDATED_RETURN), 1);
	EXPECT_EQ(s.count("loose", F::OPCODE_CALL_NATIVE_STATIC), 1);
	EXPECT_EQ(s.count("make", F::OPCODE_CALL_NATIVE_STATIC) + s.count("make", F::OPCODE_CALL_NATIVE_STATIC_VALIDATED_RETURN), 0);
	EXPECT_EQ(s.count("make", F::OPCODE_CALL_RETURN), 1);
	EXPECT_EQ(int64_t(vm_call(*s.function("exact"), { int64_t(21) })), 42);
	EXPECT_EQ(int64_t(vm_call(*s.function("loose"), { int64_t(4) })), 8);
	const Variant made = vm_call(*s.function("make"), {});
	EXPECT_NE(dynamic_cast<PlacedThing *>(made.get_validated_object()), nullptr);
}
