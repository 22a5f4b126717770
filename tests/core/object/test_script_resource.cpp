#include "core/object/class_db.h"
#include "core/object/placeholder_script_instance.h"
#include "core/object/register_script_types.h"
#include "core/object/script.h"
#include "core/object/script_language_extension.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"
#include "test_support/error_capture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A script whose instances are placeholders: declared defaults, methods,
// constants and a base script, all set by the test.
class PlaceholderTestScript : public Script {
	VXCLASS(PlaceholderTestScript, Script);

public:
	HashMap<StringName, Variant> defaults;
	HashMap<StringName, Variant> constant_values;
	HashMap<StringName, MethodInfo> methods;
	Ref<Script> base;
	bool fallback = false;
	int erased = 0;
	Dictionary rpc;

	void _placeholder_erased(PlaceHolderScriptInstance *) override { erased++; }
	bool can_instantiate() const override { return true; }
	Ref<Script> get_base_script() const override { return base; }
	StringName get_global_name() const override { return StringName(); }
	bool inherits_script(const Ref<Script> &) const override { return false; }
	StringName get_instance_base_type() const override { return "Object"; }
	ScriptInstance *instance_create(Object *p_this) override {
		return memnew(PlaceHolderScriptInstance(nullptr, Ref<Script>(this), p_this));
	}
	bool has_source_code() const override { return false; }
	String get_source_code() const override { return String(); }
	void set_source_code(const String &) override {}
	Error reload(bool) override { return OK; }
	bool has_method(const StringName &p_method) const override { return methods.has(p_method); }
	MethodInfo get_method_info(const StringName &p_method) const override {
		const MethodInfo *info = methods.getptr(p_method);
		return info ? *info : MethodInfo();
	}
	bool is_tool() const override { return false; }
	bool is_valid() const override { return true; }
	bool is_abstract() const override { return false; }
	ScriptLanguage *get_language() const override { return nullptr; }
	bool has_script_signal(const StringName &) const override { return false; }
	void get_script_signal_list(List<MethodInfo> *) const override {}
	bool get_property_default_value(const StringName &p_property, Variant &r_value) const override {
		const Variant *value = defaults.getptr(p_property);
		if (value) {
			r_value = *value;
		}
		return value != nullptr;
	}
	void get_script_method_list(List<MethodInfo> *p_list) const override {
		for (const KeyValue<StringName, MethodInfo> &E : methods) {
			p_list->push_back(E.value);
		}
	}
	void get_script_property_list(List<PropertyInfo> *p_list) const override {
		for (const KeyValue<StringName, Variant> &E : defaults) {
			p_list->push_back(PropertyInfo(E.value.get_type(), E.key));
		}
	}
	void get_constants(HashMap<StringName, Variant> *p_constants) override {
		for (const KeyValue<StringName, Variant> &E : constant_values) {
			(*p_constants)[E.key] = E.value;
		}
	}
	bool is_placeholder_fallback_enabled() const override { return fallback; }
	Variant get_rpc_config() const override { return rpc; }
};

// An object the placeholder takes for a scene node.
class FakeNode : public Object {
	VXCLASS(FakeNode, Object);

public:
	FakeNode() { _define_ancestry(CLASS_NODE); }

protected:
	static void _bind_methods() {}
};

// A script instance answering hooks from a table; missing ones fail.
class HookTable : public ScriptInstance {
public:
	HashMap<StringName, Variant> answers;

	bool set_property(const StringName &, const Variant &) override { return false; }
	bool get_property(const StringName &, Variant &) const override { return false; }
	void list_properties(List<PropertyInfo> *) const override {}
	Variant::Type property_type(const StringName &, bool *r_is_valid) const override {
		if (r_is_valid) {
			*r_is_valid = false;
		}
		return Variant::NIL;
	}
	void list_methods(List<MethodInfo> *) const override {}
	bool has_method(const StringName &p_method) const override { return answers.has(p_method); }
	int method_argument_count(const StringName &, bool *r_is_valid) const override {
		if (r_is_valid) {
			*r_is_valid = false;
		}
		return 0;
	}
	Variant call_method(const StringName &p_method, const Variant **, int, Callable::CallError &r_error) override {
		const Variant *answer = answers.getptr(p_method);
		if (answer == nullptr) {
			r_error.error = Callable::CallError::CALL_METHOD_NOT_FOUND;
			return Variant();
		}
		r_error.error = Callable::CallError::CALL_OK;
		return *answer;
	}
	void notify(int, bool) override {}
	Object *get_script() const override { return nullptr; }
};

class ScriptResourceTest : public testing::Test {
protected:
	Ref<PlaceholderTestScript> script;

	void SetUp() override {
		register_script_types();
		ClassDB::register_class<PlaceholderTestScript>();
		ClassDB::register_class<FakeNode>();
		script.instantiate();
		script->defaults["speed"] = 5;
	}

	PlaceHolderScriptInstance *placeholder(Object *p_owner = nullptr) {
		return memnew(PlaceHolderScriptInstance(nullptr, script, p_owner));
	}
};

TEST_F(ScriptResourceTest, ScriptFacingQueries) {
	MethodInfo run("run", PropertyInfo(Variant::INT, "a"), PropertyInfo(Variant::INT, "b"));
	script->methods["run"] = run;
	bool valid = false;
	EXPECT_EQ(script->get_script_method_argument_count("run", &valid), 2);
	EXPECT_TRUE(valid);
	EXPECT_EQ(script->get_script_method_argument_count("missing", &valid), 0);
	EXPECT_FALSE(valid);

	Object *obj = script.ptr();
	EXPECT_EQ(int64_t(obj->call("get_property_default_value", "speed")), 5);
	EXPECT_EQ(obj->call("get_property_default_value", "none").get_type(), Variant::NIL);
	EXPECT_TRUE(bool(obj->call("has_script_method", "run")));
	const Array methods = obj->call("get_script_method_list");
	EXPECT_TRUE(methods.is_typed());
	ASSERT_EQ(methods.size(), 1);
	EXPECT_EQ(String(Dictionary(methods[0])["name"]), String("run"));

	script->rpc["mode"] = 1;
	Dictionary copy = obj->call("get_rpc_config");
	copy["mode"] = 2;
	EXPECT_EQ(int64_t(script->rpc["mode"]), 1);

	EXPECT_FALSE(script->editor_can_reload_from_file());
	EXPECT_TRUE(script->has_ancestry(Object::CLASS_SCRIPT));
}

TEST_F(ScriptResourceTest, InstanceHasOnlyForThisVeryScript) {
	Object *holder = memnew(Object);
	holder->set_script(Variant(script));
	Object *obj = script.ptr();
	EXPECT_TRUE(bool(obj->call("instance_has", Variant(holder))));
	EXPECT_FALSE(bool(obj->call("instance_has", Variant(static_cast<Object *>(nullptr)))));
	Ref<PlaceholderTestScript> derived;
	derived.instantiate();
	derived->base = script;
	Object *other = memnew(Object);
	other->set_script(Variant(derived));
	EXPECT_FALSE(bool(obj->call("instance_has", Variant(other))));
	memdelete(holder);
	memdelete(other);
	EXPECT_EQ(script->erased, 1);
	EXPECT_EQ(derived->erased, 1);
}

TEST_F(ScriptResourceTest, PlaceholderStoresOnlyValuesThatDifferFromDefaults) {
	PlaceHolderScriptInstance *p = placeholder();
	Variant value;
	EXPECT_TRUE(p->set_property("speed", 5));
	bool valid = true;
	p->property_type("speed", &valid);
	EXPECT_FALSE(valid); // Nothing stored.
	EXPECT_TRUE(p->set_property("speed", 7));
	EXPECT_TRUE(p->get_property("speed", value));
	EXPECT_EQ(int64_t(value), 7);
	EXPECT_TRUE(p->set_property("speed", 5));
	p->property_type("speed", &valid);
	EXPECT_FALSE(valid);
	EXPECT_TRUE(p->get_property("speed", value));
	EXPECT_EQ(int64_t(value), 5); // From the default.

	EXPECT_FALSE(p->set_property("unknown", 1));
	EXPECT_FALSE(p->get_property("unknown", value));

	Callable::CallError ce;
	p->call_method("anything", nullptr, 0, ce);
	EXPECT_EQ(ce.error, Callable::CallError::CALL_METHOD_NOT_FOUND);
	EXPECT_EQ(p->method_argument_count("anything", &valid), 0);
	EXPECT_FALSE(valid);
	EXPECT_TRUE(p->is_placeholder());
	memdelete(p);
	EXPECT_EQ(script->erased, 1);
}

TEST_F(ScriptResourceTest, PlaceholderFallbackModeInventsDescriptions) {
	script->fallback = true;
	PlaceHolderScriptInstance *p = placeholder();
	EXPECT_FALSE(p->set_property("speed", 7));
	FakeNode *node = memnew(FakeNode);
	bool valid = true;
	p->property_set_fallback("target", Variant(node), &valid);
	EXPECT_FALSE(valid);
	p->property_set_fallback("target", Variant(node), &valid);
	p->property_set_fallback("count", 3, &valid);
	List<PropertyInfo> list;
	p->list_properties(&list);
	ASSERT_EQ(list.size(), 2);
	EXPECT_EQ(list.front()->get().hint, uint32_t(PROPERTY_HINT_NODE_TYPE));
	EXPECT_EQ(list.front()->get().usage, uint32_t(PROPERTY_USAGE_STORAGE | PROPERTY_USAGE_SCRIPT_VARIABLE));
	EXPECT_EQ(list.back()->get().hint, uint32_t(PROPERTY_HINT_NONE));
	EXPECT_EQ(int64_t(p->property_get_fallback("count", &valid)), 3);
	EXPECT_TRUE(valid);
	script->methods["run"] = MethodInfo("run");
	EXPECT_FALSE(p->has_method("run"));
	memdelete(p);
	memdelete(node);
}

TEST_F(ScriptResourceTest, PlaceholderUpdateKeepsFittingValues) {
	PlaceHolderScriptInstance *p = placeholder();
	p->set_property("speed", 7);
	script->defaults["name"] = "x";
	p->set_property("name", "custom");
	script->constant_values["LIMIT"] = 10;

	// speed turns into a string property; name keeps its type.
	List<PropertyInfo> list;
	list.push_back(PropertyInfo(Variant::NIL, "Group", PROPERTY_HINT_NONE, "", PROPERTY_USAGE_GROUP));
	list.push_back(PropertyInfo(Variant::STRING, "speed"));
	list.push_back(PropertyInfo(Variant::STRING, "name"));
	HashMap<StringName, Variant> adopted;
	adopted["speed"] = "fast";
	adopted["name"] = "ignored";
	script->defaults["speed"] = "slow";
	p->update(list, adopted);

	Variant value;
	EXPECT_TRUE(p->get_property("speed", value));
	EXPECT_EQ(String(value), String("fast"));
	EXPECT_TRUE(p->get_property("name", value));
	EXPECT_EQ(String(value), String("custom"));
	EXPECT_TRUE(p->get_property("LIMIT", value));
	EXPECT_EQ(int64_t(value), 10);
	List<PropertyInfo> reported;
	p->list_properties(&reported);
	EXPECT_EQ(reported.size(), 3); // The group entry is kept.
	EXPECT_FALSE(p->get_property("Group", value) && value.get_type() != Variant::NIL);

	// A value that became the default is dropped.
	script->defaults["speed"] = "fast";
	p->update(list, adopted);
	bool valid = true;
	p->property_type("speed", &valid);
	EXPECT_FALSE(valid);
	memdelete(p);
}

TEST_F(ScriptResourceTest, PlaceholderMethodsComeFromTheScriptChain) {
	Ref<PlaceholderTestScript> base;
	base.instantiate();
	base->methods["inherited"] = MethodInfo("inherited");
	script->base = base;
	script->methods["own"] = MethodInfo("own");
	PlaceHolderScriptInstance *p = placeholder();
	EXPECT_TRUE(p->has_method("inherited"));
	EXPECT_TRUE(p->has_method("own"));
	List<MethodInfo> methods;
	p->list_methods(&methods);
	ASSERT_EQ(methods.size(), 1);
	EXPECT_EQ(methods.front()->get().name, String("own"));
	memdelete(p);
}

class ScriptLanguageExtensionTest : public ScriptResourceTest {
protected:
	ScriptLanguageExtension *language = nullptr;
	HookTable *hooks = nullptr;

	void SetUp() override {
		ScriptResourceTest::SetUp();
		language = memnew(ScriptLanguageExtension);
		hooks = memnew(HookTable);
		language->replace_script_instance(hooks);
	}
	void TearDown() override { memdelete(language); }
};

TEST_F(ScriptLanguageExtensionTest, HooksAnswerAndMissingOnesAreReportedOnce) {
	hooks->answers["_get_name"] = "Ext";
	EXPECT_EQ(language->get_name(), String("Ext"));
	ErrorCapture errors;
	EXPECT_TRUE(language->get_extension().is_empty());
	ASSERT_EQ(errors.count(), 1u);
	EXPECT_EQ(errors.last().error, "Required virtual method ScriptLanguageExtension::_get_extension must be overridden before calling.");
	EXPECT_TRUE(language->get_extension().is_empty());
	EXPECT_EQ(errors.count(), 1u);

	// The two optional hooks are silent.
	EXPECT_EQ(language->preferred_file_name_casing(), ScriptLanguage::SCRIPT_NAME_CASING_SNAKE_CASE);
	EXPECT_TRUE(language->get_doc_comment_delimiters().is_empty());
	EXPECT_EQ(errors.count(), 1u);

	EXPECT_EQ(ClassDB::get_integer_constant("ScriptLanguageExtension", "LOCATION_OTHER"), 1024);
	EXPECT_EQ(ClassDB::get_integer_constant("ScriptLanguageExtension", "LOOKUP_RESULT_MAX"), 11);
}

TEST_F(ScriptLanguageExtensionTest, ScriptAnsweredInstanceAddressIsNeverDereferenced) {
	// Any integer a script returns would otherwise become a pointer.
	hooks->answers["_debug_get_stack_level_instance"] = int64_t(0x12345678);
	EXPECT_EQ(language->debug_get_stack_level_instance(0), nullptr);
}

TEST_F(ScriptLanguageExtensionTest, MalformedAnswersAreSkippedOrRefused) {
	Dictionary validation;
	validation["valid"] = true;
	hooks->answers["_validate"] = validation;
	List<ScriptLanguage::Warning> warnings;
	{
		ErrorCapture errors;
		EXPECT_FALSE(language->validate("code", "", nullptr, nullptr, &warnings));
		EXPECT_EQ(errors.last().error, "Condition \"!ret.has(\"warnings\")\" is true. Returning: false");
	}
	EXPECT_TRUE(language->validate("code"));

	Dictionary good;
	good["kind"] = 1;
	good["display"] = "run";
	good["insert_text"] = "run()";
	good["font_color"] = Color();
	good["icon"] = Variant();
	good["default_value"] = Variant();
	good["location"] = 0;
	good["matches"] = PackedInt32Array({ 0, 3 });
	Dictionary odd = good.duplicate();
	odd["matches"] = PackedInt32Array({ 0, 1, 2 });
	Dictionary completion;
	completion["result"] = int64_t(OK);
	completion["options"] = Array({ good, odd });
	completion["force"] = true;
	completion["call_hint"] = "hint";
	hooks->answers["_complete_code"] = completion;
	List<CodeCompletionOption> options;
	bool force = false;
	String hint;
	{
		ErrorCapture errors;
		EXPECT_EQ(language->complete_code("", "", nullptr, &options, force, hint), OK);
		EXPECT_EQ(errors.last().error, "Condition \"matches.size() & 1\" is true. Continuing.");
	}
	ASSERT_EQ(options.size(), 1);
	EXPECT_EQ(options.front()->get().matches.size(), 1);
	EXPECT_TRUE(force);
	EXPECT_EQ(hint, String("hint"));

	hooks->answers["_get_public_constants"] = Array({ 1, 2 });
	List<Pair<String, Variant>> constants;
	language->get_public_constants(&constants);
	EXPECT_TRUE(constants.is_empty());

	// Lookup without its hook: the missing result key refuses it.
	ScriptLanguage::LookupResult result;
	ErrorCapture errors;
	EXPECT_EQ(language->lookup_code("", "x", "", nullptr, result), ERR_UNAVAILABLE);
	EXPECT_TRUE(errors.contains("Condition \"!ret.has(\"result\")\" is true. Returning: ERR_UNAVAILABLE"));
}

} // namespace
