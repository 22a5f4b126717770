// What every code-generation step shares: the conversion of the analyzer's
// types to run-time types, the function context, and the name and call
// queries.

#include "codegen_test_util.h"

#include "core/math/a_star_grid_2d.h"
#include "core/object/class_db.h"
#include "core/os/thread.h"
#include "modules/vxscript/vxscript_compiler.h"
#include "test_support/error_capture.h"
#include "test_support/object_setup.h"
#include "vm_test_support.h"

#include <thread>

using DataType = VXScriptParser::DataType;

namespace {

DataType hard(DataType::Kind p_kind, Variant::Type p_builtin = Variant::NIL, const char *p_native = "") {
	DataType t;
	t.kind = p_kind;
	t.type_source = DataType::ANNOTATED_EXPLICIT;
	t.builtin_type = p_builtin;
	t.native_type = StringName(p_native);
	return t;
}

class FailingFinder : public VXScriptCompiler::ClassFinder {
public:
	Error load_error = OK;
	Object *local = nullptr;
	Object *find_local_class(const String &p_qualified_name) override { return local; }
	Object *find_external_class(const String &p_path, const String &p_qualified_name, const String &p_dependent, Error &r_error, Ref<RefCounted> &r_script_ref) override {
		r_error = load_error;
		return nullptr;
	}
};

} // namespace

TEST(VXScriptCompilerTypes, OnlyHardTypesSurvive) {
	VXScriptCompiler compiler;
	DataType inferred = hard(DataType::BUILTIN, Variant::INT);
	inferred.type_source = DataType::INFERRED;
	EXPECT_EQ(compiler._to_runtime_type(inferred, "").kind, VXScriptDataType::ANY);
	DataType coroutine = hard(DataType::BUILTIN, Variant::INT);
	coroutine.is_coroutine = true;
	EXPECT_EQ(compiler._to_runtime_type(coroutine, "").kind, VXScriptDataType::ANY);
	DataType unresolved = hard(DataType::UNRESOLVED);
	EXPECT_EQ(compiler._to_runtime_type(unresolved, "").kind, VXScriptDataType::ANY);
	const VXScriptDataType i = compiler._to_runtime_type(hard(DataType::BUILTIN, Variant::INT), "");
	EXPECT_EQ(i.kind, VXScriptDataType::BUILTIN);
	EXPECT_EQ(i.builtin_type, Variant::INT);
	EXPECT_TRUE(compiler.get_error().is_empty());
}

TEST(VXScriptCompilerTypes, ContainerElementsConvertWithoutMetaHandling) {
	VXScriptCompiler compiler;
	DataType ints = hard(DataType::BUILTIN, Variant::ARRAY);
	ints.set_container_element_type(0, hard(DataType::BUILTIN, Variant::INT));
	const VXScriptDataType a = compiler._to_runtime_type(ints, "");
	EXPECT_EQ(a.builtin_type, Variant::ARRAY);
	ASSERT_TRUE(a.has_container_element_type(0));
	EXPECT_EQ(a.get_container_element_type(0).kind, VXScriptDataType::BUILTIN);
	EXPECT_EQ(a.get_container_element_type(0).builtin_type, Variant::INT);

	DataType dict = hard(DataType::BUILTIN, Variant::DICTIONARY);
	dict.set_container_element_type(0, hard(DataType::BUILTIN, Variant::STRING));
	DataType node = hard(DataType::NATIVE, Variant::OBJECT, "Node");
	node.is_meta_type = true; // Still the class kind inside a container.
	dict.set_container_element_type(1, node);
	const VXScriptDataType d = compiler._to_runtime_type(dict, "");
	EXPECT_EQ(d.get_container_element_type(0).builtin_type, Variant::STRING);
	EXPECT_EQ(d.get_container_element_type(1).kind, VXScriptDataType::NATIVE);
	EXPECT_EQ(d.get_container_element_type(1).native_class, StringName("Node"));
}

TEST(VXScriptCompilerTypes, TypesUsedAsValues) {
	VXScriptCompiler compiler;
	DataType engine_class = hard(DataType::NATIVE, Variant::OBJECT, "Node");
	engine_class.is_meta_type = true;
	EXPECT_EQ(compiler._to_runtime_type(engine_class, "").native_class, StringName("Object"));
	EXPECT_EQ(compiler._to_runtime_type(engine_class, "", false).native_class, StringName("Node"));

	DataType script_class = hard(DataType::CLASS, Variant::OBJECT, "Node");
	script_class.is_meta_type = true;
	const VXScriptDataType c = compiler._to_runtime_type(script_class, "");
	EXPECT_EQ(c.kind, VXScriptDataType::NATIVE);
	EXPECT_EQ(c.native_class, StringName("VXScript"));

	DataType enum_type = hard(DataType::ENUM, Variant::INT);
	enum_type.is_meta_type = true;
	EXPECT_EQ(compiler._to_runtime_type(enum_type, "").builtin_type, Variant::DICTIONARY);
	enum_type.is_meta_type = false;
	EXPECT_EQ(compiler._to_runtime_type(enum_type, "").builtin_type, Variant::INT);
}

TEST(VXScriptCompilerTypes, UnfoundClassesAreRecordedAndUntyped) {
	VXScriptParser::ClassNode other;
	other.qualified_name = "res://other.vx::Inner";
	DataType t = hard(DataType::CLASS, Variant::OBJECT, "Node");
	t.class_type = &other;
	t.script_path = "res://other.vx";

	FailingFinder finder;
	finder.load_error = ERR_FILE_NOT_FOUND;
	VXScriptCompiler failed_load;
	failed_load.set_class_finder(&finder);
	EXPECT_EQ(failed_load._to_runtime_type(t, "res://me.vx").kind, VXScriptDataType::ANY);
	EXPECT_EQ(failed_load.get_error(), String("Could not find script \"res://other.vx\": ") + get_error_text(ERR_FILE_NOT_FOUND));

	finder.load_error = OK;
	VXScriptCompiler missing_class;
	missing_class.set_class_finder(&finder);
	EXPECT_EQ(missing_class._to_runtime_type(t, "res://me.vx").kind, VXScriptDataType::ANY);
	EXPECT_EQ(missing_class.get_error(), "Could not find class \"res://other.vx::Inner\" in \"res://other.vx\".");
	// The first error of a compile stays.
	missing_class._record_error("later", nullptr);
	EXPECT_EQ(missing_class.get_error(), "Could not find class \"res://other.vx::Inner\" in \"res://other.vx\".");
}

TEST(VXScriptCompilerTypes, MemberDefaultsTakeTheDeclaredBuiltinType) {
	Variant value = 3;
	VXScriptCompiler::convert_default_to_member_type(value, hard(DataType::BUILTIN, Variant::FLOAT), hard(DataType::BUILTIN, Variant::INT));
	EXPECT_EQ(value.get_type(), Variant::FLOAT);
	EXPECT_DOUBLE_EQ(double(value), 3.0);

	Variant weak = 3;
	DataType inferred = hard(DataType::BUILTIN, Variant::INT);
	inferred.type_source = DataType::INFERRED;
	VXScriptCompiler::convert_default_to_member_type(weak, hard(DataType::BUILTIN, Variant::FLOAT), inferred);
	EXPECT_EQ(weak.get_type(), Variant::INT);
}

TEST_F(CodegenTest, ContextMapsNamesToAddressesPerBlock) {
	VXScriptCompiler::CodeGenContext context;
	context.generator = gen;
	context.add_local(StringName("outer"), builtin_type(Variant::INT));
	context.start_block();
	const CGAddress inner = context.add_local(StringName("inner"), VXScriptDataType());
	EXPECT_EQ(inner.mode, CGAddress::LOCAL_VARIABLE);
	EXPECT_EQ(inner.address, 4u);
	context.add_local_constant(StringName("K"), 5);
	EXPECT_EQ(context.locals[StringName("K")].mode, CGAddress::CONSTANT);
	EXPECT_TRUE(VXScriptCompiler::_is_local_name(context, StringName("inner")));
	context.end_block();
	EXPECT_FALSE(VXScriptCompiler::_is_local_name(context, StringName("inner")));
	EXPECT_TRUE(VXScriptCompiler::_is_local_name(context, StringName("outer")));

	const CGAddress number = context.add_constant(2.5);
	EXPECT_EQ(number.type.kind, VXScriptDataType::BUILTIN);
	EXPECT_EQ(number.type.builtin_type, Variant::FLOAT);
	const CGAddress null_object = context.add_constant(Variant((Object *)nullptr));
	EXPECT_EQ(null_object.type.kind, VXScriptDataType::BUILTIN);
	EXPECT_EQ(null_object.type.builtin_type, Variant::NIL);
}

TEST_F(CodegenTest, ReleasingBlockLocalsClearsOnlyObjectHolders) {
	VXScriptCompiler::CodeGenContext context;
	context.generator = gen;
	Vector<CGAddress> addresses;
	addresses.push_back(context.add_local(StringName("i"), builtin_type(Variant::INT)));
	addresses.push_back(context.add_local(StringName("v"), builtin_type(Variant::VECTOR2)));
	addresses.push_back(context.add_local(StringName("u"), VXScriptDataType()));
	addresses.push_back(context.add_local(StringName("o"), native_type("Node")));
	addresses.push_back(context.add_local(StringName("nodes"), typed_array(native_type("Node"))));
	addresses.push_back(context.add_local(StringName("ints"), typed_array(builtin_type(Variant::INT))));
	addresses.push_back(context.add_local(StringName("d"), builtin_type(Variant::DICTIONARY)));
	VXScriptCompiler::_release_block_locals(context, addresses);
	const std::vector<int> code = words_from();
	// u, o, nodes and d are cleared; i, v and the int array are not.
	std::vector<int> cleared;
	for (size_t i = 0; i < code.size();) {
		const int length = VXScriptFunction::get_instruction_length(code.data(), int(i));
		// Either an assignment of null or a construction without arguments,
		// whose first address is the target.
		cleared.push_back(code[i] == FN::OPCODE_ASSIGN_NULL ? code[i + 1] : code[i + 2]);
		i += length;
	}
	EXPECT_EQ(cleared, std::vector<int>({ 5, 6, 7, 9 }));
}

namespace {

void initialize_property_classes() {
	register_core_object_classes();
	const auto init = [] {
		AStarGrid2D::initialize_class();
	};
	if (Thread::is_main_thread()) {
		init();
		return;
	}
	std::thread helper([&init] {
		Thread::make_main_thread();
		init();
		Thread::release_main_thread();
	});
	helper.join();
}

class PropertyScript : public VXScriptClassRuntime {};

} // namespace

TEST(VXScriptCompilerQueries, BareNamesMeanEngineProperties) {
	initialize_property_classes();
	PropertyScript base;
	base.native_base = StringName("AStarGrid2D");
	PropertyScript derived;
	derived.base_class = &base;
	EXPECT_TRUE(VXScriptCompiler::_is_class_member_property(&derived, StringName("region")));
	EXPECT_FALSE(VXScriptCompiler::_is_class_member_property(&derived, StringName("nothing")));

	VXScriptByteCodeGenerator gen;
	gen.write_start(nullptr, StringName("f"), false, Variant(), VXScriptDataType());
	VXScriptCompiler::CodeGenContext context;
	context.generator = &gen;
	context.script = &derived;
	EXPECT_TRUE(VXScriptCompiler::_is_class_member_property(context, StringName("region")));
	context.add_local(StringName("region"), VXScriptDataType()); // A local hides it.
	EXPECT_FALSE(VXScriptCompiler::_is_class_member_property(context, StringName("region")));

	VXScriptParser::FunctionNode static_function;
	static_function.is_static = true;
	VXScriptCompiler::CodeGenContext static_context;
	static_context.script = &derived;
	static_context.function_node = &static_function;
	EXPECT_FALSE(VXScriptCompiler::_is_class_member_property(static_context, StringName("size")));

	ErrorCapture errors;
	PropertyScript rootless;
	EXPECT_FALSE(VXScriptCompiler::_is_class_member_property(&rootless, StringName("region")));
	EXPECT_TRUE(errors.contains("Parameter \"nc\" is null."));
}

TEST(VXScriptCompilerQueries, ValidatedEngineCallsNeedExactArguments) {
	register_core_object_classes();
	MethodBind *has_meta = ClassDB::get_method(StringName("Object"), StringName("has_meta"));
	MethodBind *get_meta = ClassDB::get_method(StringName("Object"), StringName("get_meta"));
	ASSERT_NE(has_meta, nullptr);
	ASSERT_NE(get_meta, nullptr);
	const CGAddress name(CGAddress::LOCAL_VARIABLE, 3, builtin_type(Variant::STRING_NAME));
	const CGAddress untyped(CGAddress::LOCAL_VARIABLE, 3);
	const CGAddress number(CGAddress::LOCAL_VARIABLE, 3, builtin_type(Variant::FLOAT));
	EXPECT_TRUE(VXScriptCompiler::_can_call_validated(has_meta, { name }));
	EXPECT_FALSE(VXScriptCompiler::_can_call_validated(has_meta, { untyped }));
	EXPECT_FALSE(VXScriptCompiler::_can_call_validated(has_meta, { number }));
	EXPECT_FALSE(VXScriptCompiler::_can_call_validated(get_meta, { name })); // Default left out.
	EXPECT_FALSE(VXScriptCompiler::_can_call_validated(nullptr, {}));

	PropertyInfo object_parameter(Variant::OBJECT, "o", PROPERTY_HINT_NONE, "", PROPERTY_USAGE_DEFAULT, StringName("RefCounted"));
	EXPECT_TRUE(VXScriptCompiler::_is_exact_argument_type(object_parameter, native_type("RefCounted")));
	EXPECT_FALSE(VXScriptCompiler::_is_exact_argument_type(object_parameter, native_type("Object")));
	EXPECT_FALSE(VXScriptCompiler::_is_exact_argument_type(object_parameter, builtin_type(Variant::OBJECT)));
	// A script class is matched through the engine class under its chain.
	VMTestScript script;
	VXScriptDataType script_type;
	script_type.kind = VXScriptDataType::CLASS;
	script_type.builtin_type = Variant::OBJECT;
	script_type.script_type = &script;
	script.native_base = StringName("WeakRef"); // Derived from RefCounted.
	EXPECT_TRUE(VXScriptCompiler::_is_exact_argument_type(object_parameter, script_type));
	script.native_base = StringName("Object");
	EXPECT_FALSE(VXScriptCompiler::_is_exact_argument_type(object_parameter, script_type));
	EXPECT_FALSE(VXScriptCompiler::_is_exact_argument_type(PropertyInfo(Variant::NIL, "v"), builtin_type(Variant::INT)));
}
