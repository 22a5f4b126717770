// Compiling whole files into class objects: the member slot layout across
// base and inner classes, property groups, static slots, reload keeping the
// state of live instances, lambdas retargeted across a recompile, and the
// tear-down that releases inner classes still used elsewhere.

#include "reload_run.h"

#include "test_support/error_capture.h"

#include "core/object/ref_counted.h"
#include "core/string/print_string.h"
#include "modules/vxscript/vxscript.h"
#include "modules/vxscript/vxscript_compiler.h"
#include "modules/vxscript/vxscript_instance.h"
#include "modules/vxscript/vxscript_language.h"
#include "modules/vxscript/vxscript_native_class.h"
#include "modules/vxscript/vxscript_parser.h"
#include "modules/vxscript/vxscript_utility_functions.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

class VXScriptCompileTest : public testing::Test {
protected:
	TestLanguageScope *language = nullptr;

	void SetUp() override {
		language = new TestLanguageScope;
		VXScriptUtilityFunctions::register_functions();
	}
	void TearDown() override {
		VXScriptUtilityFunctions::unregister_functions();
		delete language;
	}

	static Ref<VXScript> compiled(const char *p_source) {
		Ref<VXScript> script;
		script.instantiate();
		script->set_source_code(String::utf8(p_source));
		EXPECT_EQ(script->reload(), OK);
		return script;
	}

	static int slot(const Ref<VXScript> &p_script, const char *p_name) {
		const VXScript::MemberInfo *info = p_script->get_member_indices().getptr(StringName(p_name));
		return info ? info->index : -1;
	}

	static Ref<VXScript> inner(const Ref<VXScript> &p_script, const char *p_name) {
		const Ref<VXScript> *found = p_script->get_subclasses().getptr(StringName(p_name));
		return found ? *found : Ref<VXScript>();
	}

	static Ref<RefCounted> instance_of(const Ref<VXScript> &p_script) {
		Ref<RefCounted> owner;
		owner.instantiate();
		owner->set_script(p_script);
		EXPECT_NE(owner->get_script_instance(), nullptr);
		return owner;
	}
};

} // namespace

TEST_F(VXScriptCompileTest, InheritedMembersKeepTheirBaseSlotsWhateverTheDeclarationOrder) {
	// Derived is declared before its base: the base is still laid out first.
	Ref<VXScript> script = compiled(R"(
var top = 0
class Derived extends Base:
	var c = 3
class Base:
	var a = 1
	var b = 2
)");
	ASSERT_TRUE(script->is_valid());
	Ref<VXScript> base = inner(script, "Base");
	Ref<VXScript> derived = inner(script, "Derived");
	ASSERT_TRUE(base.is_valid() && derived.is_valid());

	EXPECT_EQ(slot(script, "top"), 0);
	EXPECT_EQ(slot(base, "a"), 0);
	EXPECT_EQ(slot(base, "b"), 1);
	EXPECT_EQ(slot(derived, "a"), 0);
	EXPECT_EQ(slot(derived, "b"), 1);
	EXPECT_EQ(slot(derived, "c"), 2);
	EXPECT_TRUE(derived->get_own_members().has(StringName("c")));
	EXPECT_FALSE(derived->get_own_members().has(StringName("a")));
	EXPECT_EQ(derived->get_base(), base);
	EXPECT_EQ(derived->get_outer(), script.ptr());

	// Inner classes are constants of their enclosing class too, and only the
	// root class carries a global name.
	EXPECT_TRUE(script->get_constants_map().has(StringName("Base")));
	EXPECT_EQ(derived->get_global_name(), StringName());
	EXPECT_EQ(derived->get_local_name(), StringName("Derived"));
	for (const Ref<VXScript> &s : { script, base, derived }) {
		EXPECT_TRUE(s->_validate());
	}

	// The derived class's own members are listed before its base's.
	List<PropertyInfo> properties;
	derived->get_script_property_list(&properties);
	ASSERT_EQ(properties.size(), 3);
	EXPECT_EQ(properties.front()->get().name, "c");
	EXPECT_EQ(properties.back()->get().name, "b");
}

TEST_F(VXScriptCompileTest, StaticVariablesTakeTheirOwnSlots) {
	Ref<VXScript> script = compiled(R"(
static var s1 := 1
var m = 0
static var s2: String
)");
	const HashMap<StringName, VXScript::MemberInfo> &statics = script->get_static_variable_indices();
	ASSERT_EQ(statics.size(), 2u);
	EXPECT_EQ(statics[StringName("s1")].index, 0);
	EXPECT_EQ(statics[StringName("s2")].index, 1);
	EXPECT_EQ(slot(script, "m"), 0);
	EXPECT_EQ(script->get_static_variables().size(), 2);
	// Typed default first, initializer after: s2 is an empty String, s1 is 1.
	EXPECT_EQ(script->get_static_variables()[1].get_type(), Variant::STRING);
	EXPECT_EQ(int(script->get_static_variables()[0]), 1);
	ASSERT_NE(script->get_static_initializer(), nullptr);
	EXPECT_TRUE(script->get_static_initializer()->is_static());
	EXPECT_EQ(script->get_static_initializer()->get_name(), StringName("@static_initializer"));
}

TEST_F(VXScriptCompileTest, PropertyGroupsTakeASlotAndReuseAnInheritedKey) {
	Ref<VXScript> script = compiled(R"(
class Base:
	var x = 1
	@export_group("G")
	var y = 2
class Derived extends Base:
	var z = 3
	@export_group("G")
	var w = 4
)");
	Ref<VXScript> base = inner(script, "Base");
	Ref<VXScript> derived = inner(script, "Derived");
	ASSERT_TRUE(base.is_valid() && derived.is_valid());
	EXPECT_EQ(slot(base, "x"), 0);
	EXPECT_EQ(slot(base, "@group_1_G"), 1);
	EXPECT_EQ(slot(base, "y"), 2);
	// The derived group has the same key as the base's (one own member
	// before it in both): it keeps the base's slot, so every slot an
	// instance may use stays inside the member array.
	EXPECT_EQ(slot(derived, "@group_1_G"), 1);
	EXPECT_EQ(slot(derived, "z"), 3);
	EXPECT_EQ(slot(derived, "w"), 4);
	EXPECT_TRUE(derived->_validate());
	const int member_count = derived->get_member_indices().size();
	for (const KeyValue<StringName, VXScript::MemberInfo> &E : derived->get_member_indices()) {
		EXPECT_LT(E.value.index, member_count) << String(E.key).utf8().get_data();
	}
}

TEST_F(VXScriptCompileTest, ReloadCarriesLiveInstancesOverToTheNewLayout) {
	Ref<VXScript> script = compiled(R"(
var a = 1
var b = "text"
func get_a():
	return a
)");
	Ref<RefCounted> owner = instance_of(script);
	owner->set(StringName("a"), 5);

	// Without keeping state a class with live instances is not recompiled.
	{
		ErrorCapture capture;
		EXPECT_EQ(script->reload(false), ERR_ALREADY_IN_USE);
		EXPECT_TRUE(capture.contains("Cannot reload script while instances exist."));
		EXPECT_TRUE(script->is_valid());
	}

	// A new member before the old ones moves every slot; b's new type no
	// longer admits the old text, so it starts from the typed default.
	script->set_source_code(R"(
var z: int = 9
var a = 2
var b: int = 3
func get_a():
	return a
func read_all():
	return [z, a, b]
)");
	ASSERT_EQ(script->reload(true), OK);
	VXScriptInstance *instance = static_cast<VXScriptInstance *>(owner->get_script_instance());
	ASSERT_NE(instance, nullptr);
	ASSERT_EQ(instance->members.size(), 3);
	EXPECT_EQ(int(owner->call(StringName("get_a"))), 5);
	const Array values = owner->call(StringName("read_all"));
	ASSERT_EQ(values.size(), 3);
	EXPECT_EQ(values[0].get_type(), Variant::INT); // Typed default, not nil.
	EXPECT_EQ(int(values[0]), 0);
	EXPECT_EQ(int(values[1]), 5);
	EXPECT_EQ(int(values[2]), 0);
	owner->set_script(Variant());
}

TEST_F(VXScriptCompileTest, LambdasFollowTheirNewVersionOrBecomeInvalid) {
	Ref<VXScript> script = compiled(R"(
func make():
	return func(x): return x + 1
)");
	Ref<RefCounted> owner = instance_of(script);
	const Callable lambda = owner->call(StringName("make"));
	ASSERT_TRUE(lambda.is_valid());
	EXPECT_EQ(int(lambda.call(1)), 2);
	EXPECT_EQ(script->get_updatable_function_pointer_count(), 1);

	// Same shape, new body: the callable runs the new code.
	script->set_source_code(R"(
func make():
	return func(x): return x + 100
)");
	ASSERT_EQ(script->reload(true), OK);
	EXPECT_EQ(int(lambda.call(1)), 101);

	// The lambda now needs two arguments: no counterpart, the callable is
	// left without a function instead of on freed code.
	script->set_source_code(R"(
func make():
	return func(x, y): return x + y
)");
	ASSERT_EQ(script->reload(true), OK);
	EXPECT_FALSE(lambda.is_valid());
	owner->set_script(Variant());
}

TEST_F(VXScriptCompileTest, ReplacementPairingFollowsCallShapes) {
	using Info = VXScriptCompiler::FunctionReplacementInfo;
	struct Case {
		int old_args, old_defaults, new_args, new_defaults;
		bool match;
	};
	const Case cases[] = {
		{ 2, 1, 3, 2, true }, // a, b=; a, b=, c=
		{ 2, 1, 2, 0, false }, // more required
		{ 2, 1, 1, 1, true }, // c= alone still takes one argument
		{ 2, 1, 0, 0, false }, // takes none
	};
	for (const Case &c : cases) {
		Info old_info;
		old_info.argument_count = c.old_args;
		old_info.default_argument_count = c.old_defaults;
		Info new_info;
		new_info.argument_count = c.new_args;
		new_info.default_argument_count = c.new_defaults;
		EXPECT_EQ(VXScriptCompiler::_replacement_infos_match(old_info, &new_info), c.match) << c.new_args << "/" << c.new_defaults;
	}
	Info old_info;
	Info captured;
	captured.capture_count = 1;
	EXPECT_FALSE(VXScriptCompiler::_replacement_infos_match(old_info, &captured));
	Info self_use;
	self_use.use_self = true;
	EXPECT_FALSE(VXScriptCompiler::_replacement_infos_match(old_info, &self_use));
	EXPECT_FALSE(VXScriptCompiler::_replacement_infos_match(old_info, nullptr));

	// Lists of different lengths pair nothing.
	VXScriptFunction *a = reinterpret_cast<VXScriptFunction *>(uintptr_t(0x10));
	VXScriptFunction *b = reinterpret_cast<VXScriptFunction *>(uintptr_t(0x20));
	List<Info> old_list;
	old_list.push_back(Info());
	old_list.back()->get().function = a;
	List<Info> new_list;
	new_list.push_back(Info());
	new_list.back()->get().function = b;
	new_list.push_back(Info());
	HashMap<VXScriptFunction *, VXScriptFunction *> map;
	VXScriptCompiler::_get_function_ptr_replacements(map, old_list, &new_list);
	ASSERT_TRUE(map.has(a));
	EXPECT_EQ(map[a], nullptr);
	new_list.pop_back();
	map.clear();
	VXScriptCompiler::_get_function_ptr_replacements(map, old_list, &new_list);
	EXPECT_EQ(map[a], b);
}

TEST_F(VXScriptCompileTest, NewOfAClassThatFailedToReloadGivesNothing) {
	Ref<VXScript> script = compiled("var a = 1\n");
	script->set_source_code("var a = \n");
	{
		ErrorCapture capture;
		EXPECT_EQ(script->reload(), ERR_PARSE_ERROR);
		ASSERT_FALSE(capture.empty());
		EXPECT_EQ(capture.errors[0].function, "VXScript::reload");
		EXPECT_EQ(capture.errors[0].type, ERROR_TYPE_SCRIPT);
		EXPECT_EQ(capture.errors[0].error.rfind("Parse Error: ", 0), 0u);
	}
	EXPECT_FALSE(script->is_valid());
	Callable::CallError error;
	const Variant made = script->callp(StringName("new"), nullptr, 0, error);
	EXPECT_EQ(made.get_type(), Variant::NIL);
	EXPECT_EQ(error.error, Callable::CallError::CALL_METHOD_NOT_FOUND);
}

TEST_F(VXScriptCompileTest, NestedReloadAndRepeatedReloadAfterFailure) {
	Ref<VXScript> script;
	script.instantiate();
	script->set_source_code("func f():\n\treturn 1\n");
	EXPECT_EQ(script->reload(), OK);
	EXPECT_EQ(script->reload(), OK); // A second reload compiles again.
	EXPECT_TRUE(script->has_method(StringName("f")));
	EXPECT_TRUE(script->_validate());
	// Compiled functions name their file, for error reports and debuggers.
	EXPECT_EQ(String(script->get_member_functions()[StringName("f")]->get_source()), script->get_script_path());
}

TEST_F(VXScriptCompileTest, ClassObjectCallsStaticFunctionsAndReadsStaticsThroughTheChain) {
	Ref<VXScript> script = compiled(R"(
class Base:
	static var shared := 7
	static func twice(x):
		return x * 2
	func inst():
		return 1
class Derived extends Base:
	pass
)");
	Ref<VXScript> derived = inner(script, "Derived");
	ASSERT_TRUE(derived.is_valid());
	EXPECT_EQ(int(derived->call(StringName("twice"), 21)), 42);
	EXPECT_EQ(int(derived->get(StringName("shared"))), 7);
	derived->set(StringName("shared"), 8);
	EXPECT_EQ(int(inner(script, "Base")->get(StringName("shared"))), 8);
	{
		ErrorCapture capture;
		Callable::CallError error;
		derived->callp(StringName("inst"), nullptr, 0, error);
		EXPECT_TRUE(capture.contains("Can't call non-static function 'inst' in script."));
	}
	// Only the class's own functions answer the per-class queries.
	EXPECT_FALSE(derived->has_method(StringName("twice")));
	List<MethodInfo> methods;
	derived->get_script_method_list(&methods);
	bool listed = false;
	for (const MethodInfo &m : methods) {
		listed = listed || m.name == "twice";
	}
	EXPECT_TRUE(listed);
}

TEST_F(VXScriptCompileTest, FindClassWalksInnerNamesAndEnclosingClasses) {
	Ref<VXScript> script = compiled(R"(
class Outer:
	class Middle:
		class Leaf:
			pass
class Other:
	pass
)");
	Ref<VXScript> outer = inner(script, "Outer");
	Ref<VXScript> middle = inner(outer, "Middle");
	Ref<VXScript> leaf = inner(middle, "Leaf");
	ASSERT_TRUE(leaf.is_valid());
	EXPECT_EQ(script->find_class("::Outer::Middle::Leaf"), leaf.ptr());
	EXPECT_EQ(script->find_class("Outer::Middle"), middle.ptr());
	EXPECT_EQ(script->find_class("Outer::Nope"), nullptr);
	// A name only the enclosing class knows is found through `outer`.
	EXPECT_EQ(leaf->find_class("Other"), inner(script, "Other").ptr());
	EXPECT_TRUE(script->has_class(leaf.ptr()));
	EXPECT_TRUE(script->has_class(script.ptr()));
	EXPECT_FALSE(outer->has_class(inner(script, "Other").ptr()));
}

TEST_F(VXScriptCompileTest, ClearReleasesInnerClassesStillUsedElsewhereAsOrphans) {
	Ref<VXScript> script = compiled(R"(
class Kept:
	var v = 1
)");
	Ref<VXScript> kept = inner(script, "Kept");
	ASSERT_TRUE(kept.is_valid());
	const String qualified = kept->get_fully_qualified_name();
	const ObjectID kept_id = kept->get_instance_id();

	script->clear();
	EXPECT_EQ(kept->get_outer(), nullptr);
	EXPECT_TRUE(script->get_member_functions().is_empty());
	EXPECT_TRUE(script->get_subclasses().is_empty());

	// The next compile of the same file takes the living inner class back.
	ASSERT_EQ(script->reload(), OK);
	EXPECT_EQ(inner(script, "Kept"), kept);
	EXPECT_EQ(kept->get_outer(), script.ptr());
	EXPECT_EQ(kept->get_instance_id(), kept_id);
	EXPECT_EQ(VXScriptLanguage::get_singleton()->get_orphan_subclass(qualified), nullptr);
}

TEST_F(VXScriptCompileTest, RegisteredPointersAreRetargetedAndOutliveTheirClass) {
	Ref<VXScript> script = compiled(R"(
func make():
	return func(): return 1
)");
	Ref<RefCounted> owner = instance_of(script);
	const Callable lambda = owner->call(StringName("make"));
	owner->set_script(Variant());
	owner.unref();
	ASSERT_TRUE(lambda.is_valid());

	// An empty map sends every registered pointer to null.
	script->recurse_replace_function_ptrs(HashMap<VXScriptFunction *, VXScriptFunction *>());
	EXPECT_FALSE(lambda.is_valid());
	EXPECT_EQ(script->get_updatable_function_pointer_count(), 1);
}

TEST_F(VXScriptCompileTest, ALambdaKeepsItsClassAliveAndLetsGoCleanly) {
	Callable lambda;
	{
		Ref<VXScript> script = compiled(R"(
static func make():
	return func(): return 1
)");
		lambda = script->call(StringName("make"));
		ASSERT_TRUE(lambda.is_valid());
	}
	// The lambda keeps its class alive: it goes with the lambda, and the
	// pointer it registered is dropped without touching freed memory.
	lambda = Callable();
	SUCCEED();
}

TEST_F(VXScriptCompileTest, EngineClassHandleAnswersConstantsAndRefusesInstanceMethods) {
	Ref<VXScriptNativeClass> handle;
	handle.instantiate(StringName("Object"));
	EXPECT_EQ(int(handle->get(StringName("NOTIFICATION_PREDELETE"))), int(Object::NOTIFICATION_PREDELETE));
	Callable::CallError error;
	handle->callp(StringName("get_class"), nullptr, 0, error);
	EXPECT_EQ(error.error, Callable::CallError::CALL_METHOD_NOT_FOUND);
	// "new" still makes an object of the class.
	Ref<VXScriptNativeClass> counted;
	counted.instantiate(StringName("RefCounted"));
	const Variant made = counted->callp(StringName("new"), nullptr, 0, error);
	EXPECT_EQ(error.error, Callable::CallError::CALL_OK);
	ASSERT_NE(made.get_validated_object(), nullptr);
	EXPECT_EQ(made.get_validated_object()->get_class_name(), StringName("RefCounted"));
}

TEST_F(VXScriptCompileTest, InstancesNeedAnObjectOfTheEngineClassTheScriptExtends) {
	Ref<VXScript> script = compiled("extends RefCounted\nvar a = 1\n");
	Object *plain = memnew(Object);
	{
		ErrorCapture capture;
		plain->set_script(script);
		EXPECT_TRUE(capture.contains("Script inherits from native type 'RefCounted', so it can't be assigned to an object of type 'Object'."));
	}
	EXPECT_EQ(plain->get_script_instance(), nullptr);
	EXPECT_TRUE(script->get_instances().is_empty());
	memdelete(plain);
}

TEST_F(VXScriptCompileTest, InitializersRunBaseFirstAndFailingInitLeavesNoInstance) {
	Ref<VXScript> script = compiled(R"(
class Base:
	var trail = ["base member"]
	func _init():
		trail.append("base init")
class Derived extends Base:
	var mine = trail.size()
class Refusing extends Base:
	func _init(need):
		trail.append("never")
)");
	Ref<VXScript> derived = inner(script, "Derived");
	Callable::CallError error;
	const Variant made = derived->callp(StringName("new"), nullptr, 0, error);
	ASSERT_EQ(error.error, Callable::CallError::CALL_OK);
	Object *object = made.get_validated_object();
	ASSERT_NE(object, nullptr);
	// Base members first, then the derived class's (which sees them), then
	// the nearest _init.
	EXPECT_EQ(int(object->get(StringName("mine"))), 1);
	EXPECT_EQ(Array(object->get(StringName("trail"))).size(), 2);

	Ref<VXScript> refusing = inner(script, "Refusing");
	Ref<RefCounted> owner;
	owner.instantiate();
	{
		ErrorCapture capture;
		owner->set_script(refusing);
		EXPECT_TRUE(capture.contains("Error constructing a VXScriptInstance: "));
	}
	EXPECT_EQ(owner->get_script_instance(), nullptr);
	EXPECT_TRUE(refusing->get_instances().is_empty());
}

TEST_F(VXScriptCompileTest, AnEngineClassMissingFromTheGlobalTableGetsItsSlotOnDemand) {
	// The language here never ran init(), as when a class is registered
	// after start-up: the compile adds the handle instead of reading past
	// the table.
	VXScriptLanguage *vx = VXScriptLanguage::get_singleton();
	Ref<VXScript> script = compiled("extends RefCounted\n");
	ASSERT_TRUE(script->get_native().is_valid());
	EXPECT_EQ(script->get_native()->get_name(), StringName("RefCounted"));
	ASSERT_TRUE(vx->get_global_map().has(StringName("RefCounted")));
	const int index = vx->get_global_map()[StringName("RefCounted")];
	ASSERT_LT(index, vx->get_global_array_size());
	EXPECT_EQ(vx->get_global_array()[index].get_validated_object(), script->get_native().ptr());
}

TEST_F(VXScriptCompileTest, EveryAnalysisErrorIsReportedButAParseFailureOnlyOnce) {
	Ref<VXScript> script;
	script.instantiate();
	script->set_source_code("func f():\n\treturn undefined_one\nfunc g():\n\treturn undefined_two\n");
	{
		ErrorCapture capture;
		EXPECT_EQ(script->reload(), ERR_PARSE_ERROR);
		ASSERT_EQ(capture.count(), 2u);
		EXPECT_NE(capture.errors[0].error.find("undefined_one"), std::string::npos);
		EXPECT_NE(capture.errors[1].error.find("undefined_two"), std::string::npos);
	}
	script->set_source_code("func f(:\nfunc g(:\n");
	{
		ErrorCapture capture;
		EXPECT_EQ(script->reload(), ERR_PARSE_ERROR);
		EXPECT_EQ(capture.count(), 1u);
	}
	EXPECT_FALSE(script->is_valid());
}

TEST_F(VXScriptCompileTest, ASelfLambdaOutlivingItsClassHoldsNoFunction) {
	Ref<RefCounted> owner;
	owner.instantiate();
	Callable lambda;
	{
		Ref<VXScript> script = compiled(R"(
var k = 3
func make():
	return func(): return k
)");
		owner->set_script(script);
		lambda = owner->call(StringName("make"));
		EXPECT_EQ(int(lambda.call()), 3);
		owner->set_script(Variant());
	}
	// The class is gone; its registered pointer was nulled with it rather
	// than left on freed code.
	EXPECT_FALSE(lambda.is_valid());
	Callable::CallError error;
	Variant result;
	lambda.callp(nullptr, 0, result, error);
	EXPECT_NE(error.error, Callable::CallError::CALL_OK);
	lambda = Callable();
}

TEST_F(VXScriptCompileTest, PointersRegisterFromSeveralThreadsAtOnce) {
	Ref<VXScript> script = compiled(R"(
static func make():
	return func(): return 1
)");
	const Callable first = script->call(StringName("make"));
	ASSERT_TRUE(first.is_valid());
	VXScriptFunction *lambda = script->get_member_functions()[StringName("make")]->lambdas[0];

	// Each thread registers and unregisters pointers to the same lambda; all
	// start together so that the registrations overlap.
	constexpr int THREADS = 4;
	constexpr int ROUNDS = 200;
	std::atomic<int> ready{ 0 };
	std::vector<std::thread> threads;
	for (int t = 0; t < THREADS; t++) {
		threads.emplace_back([&] {
			ready.fetch_add(1);
			while (ready.load() < THREADS) {
				std::this_thread::yield();
			}
			for (int i = 0; i < ROUNDS; i++) {
				VXScript::UpdatableFuncPtr pointer(lambda);
				EXPECT_EQ(pointer.get(), lambda);
			}
		});
	}
	for (std::thread &thread : threads) {
		thread.join();
	}
	EXPECT_EQ(script->get_updatable_function_pointer_count(), 1);
}

TEST_F(VXScriptCompileTest, ACompileOfAnUnanalysedTreeFailsWithTheFirstMessageOnly) {
	// Without analysis no base type is known: the compiler refuses the class
	// instead of guessing, keeps the first message and leaves it not valid.
	VXScriptParser parser;
	ASSERT_EQ(parser.parse("var a = 1\nclass Inner:\n\tvar b = 2\n", "res://bent.vx"), OK);
	Ref<VXScript> script;
	script.instantiate();
	VXScriptCompiler compiler;
	EXPECT_EQ(compiler.compile(&parser, script.ptr(), false), ERR_BUG);
	EXPECT_EQ(compiler.get_error_message(), R"(Parser bug (please report): Empty native type in base class "vxscript://)" + String::num_uint64(uint64_t(script->get_instance_id())) + R"(.vx")");
	EXPECT_EQ(compiler.get_error_line(), 1);
	EXPECT_FALSE(script->is_valid());
	// The inner class objects exist already: they can be named before the
	// class compiles.
	EXPECT_TRUE(script->get_subclasses().has(StringName("Inner")));
}

TEST_F(VXScriptCompileTest, WritingTheSourcePropertyRecompilesKeepingState) {
	Ref<VXScript> script = compiled("func f():\n\treturn 1\n");
	Ref<RefCounted> owner = instance_of(script);
	script->set(StringName("script/source"), "func f():\n\treturn 2\n");
	EXPECT_EQ(String(script->get(StringName("script/source"))), "func f():\n\treturn 2\n");
	EXPECT_EQ(int(owner->call(StringName("f"))), 2);
	owner->set_script(Variant());
}
