#include "core/object/script_backtrace.h"
#include "core/object/script_instance.h"
#include "core/object/script_language.h"
#include "core/os/thread.h"
#include "test_support/error_capture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A language with a fixed stack and variables, counting its hooks.
class FakeLanguage : public ScriptLanguage {
	VXCLASS(FakeLanguage, ScriptLanguage);

public:
	String name;
	String type;
	String extension;
	int inits = 0;
	int finishes = 0;
	int enters = 0;
	int exits = 0;
	Vector<StackInfo> stack;
	std::vector<std::string> global_names;
	std::vector<int64_t> global_values;

	FakeLanguage(const String &p_name = "Fake", const String &p_type = "FakeScript", const String &p_extension = "fk") :
			name(p_name), type(p_type), extension(p_extension) {}

	String get_name() const override { return name; }
	void init() override { inits++; }
	String get_type() const override { return type; }
	String get_extension() const override { return extension; }
	void finish() override { finishes++; }
	void add_global_constant(const StringName &, const Variant &) override {}
	void thread_enter() override { enters++; }
	void thread_exit() override { exits++; }
	Vector<StackInfo> debug_get_current_stack_info() override { return stack; }
	void debug_get_globals(List<String> *p_names, List<Variant> *p_values, int, int) override {
		for (const std::string &n : global_names) {
			p_names->push_back(String::utf8(n.c_str()));
		}
		for (int64_t v : global_values) {
			p_values->push_back(v);
		}
	}
	void debug_get_stack_level_locals(int p_level, List<String> *p_names, List<Variant> *p_values, int, int) override {
		p_names->push_back("level");
		p_values->push_back(p_level);
	}
};

// Every test leaves the server as it found it: no languages, not ready.
class ScriptServerTest : public testing::Test {
protected:
	std::vector<std::unique_ptr<FakeLanguage, void (*)(FakeLanguage *)>> owned;

	FakeLanguage *make(const String &p_name, const String &p_type, const String &p_extension) {
		FakeLanguage *language = memnew(FakeLanguage(p_name, p_type, p_extension));
		owned.emplace_back(language, [](FakeLanguage *p) { memdelete(p); });
		return language;
	}

	void SetUp() override {
		ScriptLanguage::initialize_class();
		FakeLanguage::initialize_class();
		ScriptBacktrace::initialize_class();
	}

	void TearDown() override {
		if (ScriptServer::are_languages_initialized()) {
			ScriptServer::finish_languages();
		}
		while (ScriptServer::get_language_count() > 0) {
			ScriptServer::unregister_language(ScriptServer::get_language(0));
		}
		ScriptServer::global_classes_clear();
		owned.clear();
	}
};

TEST_F(ScriptServerTest, SeventeenthLanguageIsRefused) {
	for (int i = 0; i < ScriptServer::MAX_LANGUAGES; i++) {
		const String n = itos(i);
		ASSERT_EQ(ScriptServer::register_language(make("L" + n, "T" + n, "e" + n)), OK);
	}
	ErrorCapture capture;
	EXPECT_EQ(ScriptServer::register_language(make("L16", "T16", "e16")), ERR_UNAVAILABLE);
	EXPECT_TRUE(capture.contains("Script languages limit has been reach, cannot register more."));
	EXPECT_EQ(ScriptServer::get_language_count(), 16);
}

TEST_F(ScriptServerTest, DuplicatesAreRefusedByExtensionThenNameThenType) {
	ASSERT_EQ(ScriptServer::register_language(make("A", "AScript", "a")), OK);
	struct Case {
		const char *name;
		const char *type;
		const char *extension;
		const char *message;
	};
	const Case cases[] = {
		{ "A", "AScript", "a", "A script language with extension 'a' is already registered." },
		{ "A", "AScript", "b", "A script language with name 'A' is already registered." },
		{ "B", "AScript", "b", "A script language with type 'AScript' is already registered." },
	};
	for (const Case &c : cases) {
		ErrorCapture capture;
		EXPECT_EQ(ScriptServer::register_language(make(c.name, c.type, c.extension)), ERR_ALREADY_EXISTS);
		EXPECT_TRUE(capture.contains(c.message)) << c.message;
	}
	ErrorCapture capture;
	EXPECT_EQ(ScriptServer::register_language(nullptr), ERR_INVALID_PARAMETER);
	EXPECT_EQ(ScriptServer::get_language_count(), 1);
}

TEST_F(ScriptServerTest, UnregisterMovesTheLastLanguageIntoTheGap) {
	FakeLanguage *a = make("A", "AS", "a");
	FakeLanguage *b = make("B", "BS", "b");
	FakeLanguage *c = make("C", "CS", "c");
	for (FakeLanguage *l : { a, b, c }) {
		ASSERT_EQ(ScriptServer::register_language(l), OK);
	}
	EXPECT_EQ(ScriptServer::unregister_language(a), OK);
	EXPECT_EQ(ScriptServer::get_language(0), c);
	EXPECT_EQ(ScriptServer::get_language(1), b);
	EXPECT_EQ(ScriptServer::unregister_language(a), ERR_DOES_NOT_EXIST);
	EXPECT_EQ(ScriptServer::get_language_for_extension("b"), b);
	EXPECT_EQ(ScriptServer::get_language_for_extension("a"), nullptr);
	ErrorCapture capture;
	EXPECT_EQ(ScriptServer::get_language(-1), nullptr);
	EXPECT_EQ(ScriptServer::get_language(2), nullptr);
	EXPECT_EQ(capture.count(), 2u);
}

TEST_F(ScriptServerTest, InitFinishAndThreadHooks) {
	FakeLanguage *early = make("Early", "ES", "e");
	ASSERT_EQ(ScriptServer::register_language(early), OK);
	EXPECT_EQ(early->inits, 0);
	// Before the languages are ready, entering notifies nobody and leaves the
	// thread unmarked, so it tries again later.
	std::thread([&] {
		ScriptServer::thread_enter();
		EXPECT_FALSE(ScriptServer::thread_is_entered());
		EXPECT_TRUE(ScriptServer::capture_script_backtraces().is_empty());
		ScriptServer::init_languages();
		ScriptServer::thread_enter();
		ScriptServer::thread_enter();
		EXPECT_TRUE(ScriptServer::thread_is_entered());
		ScriptServer::thread_exit();
	}).join();
	EXPECT_EQ(early->inits, 1);
	EXPECT_EQ(early->enters, 1);
	EXPECT_EQ(early->exits, 1);

	FakeLanguage *late = make("Late", "LS", "l");
	ASSERT_EQ(ScriptServer::register_language(late), OK);
	EXPECT_EQ(late->inits, 1);

	// Engine threads are bracketed once a language is registered.
	Thread thread;
	thread.start([](void *) {}, nullptr);
	thread.wait_to_finish();
	EXPECT_EQ(early->enters, 2);
	EXPECT_EQ(late->exits, 1);

	ScriptServer::finish_languages();
	EXPECT_EQ(early->finishes, 1);
	EXPECT_EQ(late->finishes, 1);
	EXPECT_FALSE(ScriptServer::are_languages_initialized());
}

TEST_F(ScriptServerTest, GlobalClassesListInCodePointOrder) {
	ScriptServer::add_global_class("b", "Node", "Fake", "res://b.fk", false, false);
	ScriptServer::add_global_class("A", "Node", "Fake", "res://A.fk", false, false);
	ScriptServer::add_global_class("a", "Node", "Fake", "res://a.fk", false, false);
	List<StringName> list;
	list.push_back("kept");
	ScriptServer::get_global_class_list(&list);
	std::vector<std::string> names;
	for (const StringName &n : list) {
		names.push_back(String(n).utf8().get_data());
	}
	EXPECT_EQ(names, (std::vector<std::string>{ "kept", "A", "a", "b" }));

	// Re-adding with the same base, path and language keeps the old flags.
	ScriptServer::add_global_class("a", "Node", "Fake", "res://a.fk", true, true);
	EXPECT_FALSE(ScriptServer::is_global_class_tool("a"));
	ScriptServer::remove_global_class_by_path("res://A.fk");
	EXPECT_FALSE(ScriptServer::is_global_class("A"));

	ErrorCapture capture;
	EXPECT_EQ(ScriptServer::get_global_class_path("Missing"), String());
	EXPECT_FALSE(ScriptServer::is_global_class_abstract("Missing"));
	EXPECT_TRUE(capture.contains("!global_classes.has(p_class)"));
}

TEST_F(ScriptServerTest, InheritersAndNativeBase) {
	ScriptServer::add_global_class("B", "Node3D", "Fake", "res://b.fk", false, false);
	ScriptServer::add_global_class("C", "B", "Fake", "res://c.fk", false, false);
	ScriptServer::add_global_class("D", "B", "Fake", "res://d.fk", false, false);
	ScriptServer::add_global_class("E", "C", "Fake", "res://e.fk", false, false);
	EXPECT_EQ(ScriptServer::get_global_class_native_base("E"), StringName("Node3D"));
	EXPECT_EQ(ScriptServer::get_global_class_base("C"), StringName("B"));

	List<StringName> direct;
	ScriptServer::get_inheriters_list("B", &direct);
	ASSERT_EQ(direct.size(), 2);
	EXPECT_EQ(direct.front()->get(), StringName("C"));
	List<StringName> all;
	ScriptServer::get_indirect_inheriters_list("B", &all);
	std::vector<std::string> names;
	for (const StringName &n : all) {
		names.push_back(String(n).utf8().get_data());
	}
	EXPECT_EQ(names, (std::vector<std::string>{ "C", "E", "D" }));
	List<StringName> none;
	ScriptServer::get_inheriters_list("Nothing", &none);
	EXPECT_TRUE(none.is_empty());
}

// Direct cycles, and an update that would make a registered class descend
// from itself, are refused; the walks then still end.
TEST_F(ScriptServerTest, CyclicBasesAreRefused) {
	ScriptServer::add_global_class("A", "Node", "Fake", "res://a.fk", false, false);
	ScriptServer::add_global_class("B", "A", "Fake", "res://b.fk", false, false);
	ScriptServer::add_global_class("C", "B", "Fake", "res://c.fk", false, false);
	struct Case {
		const char *name;
		const char *base;
	};
	const Case cases[] = { { "X", "X" }, { "A", "C" }, { "B", "C" } };
	for (const Case &c : cases) {
		ErrorCapture capture;
		ScriptServer::add_global_class(c.name, c.base, "Fake", "res://x.fk", false, false);
		EXPECT_TRUE(capture.contains("Cyclic inheritance in script class.")) << c.name;
	}
	EXPECT_FALSE(ScriptServer::is_global_class("X"));
	EXPECT_EQ(ScriptServer::get_global_class_base("A"), StringName("Node"));
	EXPECT_EQ(ScriptServer::get_global_class_native_base("C"), StringName("Node"));
	List<StringName> all;
	ScriptServer::get_indirect_inheriters_list("A", &all);
	EXPECT_EQ(all.size(), 2);
}

// Loader threads read the registry while the main thread changes it.
TEST_F(ScriptServerTest, RegistryReadWhileWritten) {
	std::atomic<bool> done = false;
	std::thread reader([&] {
		while (!done) {
			List<StringName> list;
			ScriptServer::get_global_class_list(&list);
			if (ScriptServer::is_global_class("K0")) {
				ScriptServer::get_global_class_native_base("K0");
			}
		}
	});
	for (int i = 0; i < 200; i++) {
		ScriptServer::add_global_class(StringName("K" + itos(i % 20)), i % 20 ? StringName("K" + itos(i % 20 - 1)) : StringName("Node"), "Fake", "res://k.fk", false, false);
		if (i % 7 == 0) {
			ScriptServer::remove_global_class(StringName("K" + itos(i % 20)));
		}
	}
	done = true;
	reader.join();
}

TEST_F(ScriptServerTest, BacktracesFormatAndCheckIndices) {
	FakeLanguage *language = make("Fake", "FS", "fk");
	language->stack.push_back({ "res://inner.fk", "inner", 12 });
	language->stack.push_back({ "", "outer", 3 });
	ASSERT_EQ(ScriptServer::register_language(language), OK);
	ScriptServer::init_languages();

	Vector<Ref<ScriptBacktrace>> traces = ScriptServer::capture_script_backtraces();
	ASSERT_EQ(traces.size(), 1);
	Ref<ScriptBacktrace> trace = traces[0];
	EXPECT_EQ(trace->get_language_name(), String("Fake"));
	EXPECT_EQ(trace->format(3, 4), String("   Fake backtrace (most recent call first):\n       [0] inner (res://inner.fk:12)\n       [1] outer"));
	EXPECT_EQ(trace->format(0, 0), String("Fake backtrace (most recent call first):\n[0] inner (res://inner.fk:12)\n[1] outer"));
	EXPECT_EQ(trace->get_global_variable_count(), 0);

	ErrorCapture capture;
	EXPECT_EQ(trace->get_frame_line(2), -1);
	EXPECT_EQ(trace->get_global_variable_value(0), Variant(String()));
	EXPECT_EQ(trace->get_local_variable_name(0, 0), String());
	EXPECT_TRUE(capture.contains("(int)local_variables.size()"));
	EXPECT_EQ(trace->get_local_variable_value(0, 0), Variant(String()));
	EXPECT_TRUE(capture.contains("(int)variables.size()"));

	Ref<ScriptBacktrace> empty;
	empty.instantiate();
	EXPECT_TRUE(empty->is_empty());
	EXPECT_EQ(empty->format(), String());
	EXPECT_EQ(empty->get_language_name(), String());
}

// The language answers more names than values: the capture stops reading
// values where they run out and pairs the rest with nil.
TEST_F(ScriptServerTest, BacktraceVariablesWithMismatchedLists) {
	FakeLanguage *language = make("Fake", "FS", "fk");
	language->stack.push_back({ "res://a.fk", "f", 1 });
	language->global_names = { "x", "y", "z" };
	language->global_values = { 7 };
	Ref<ScriptBacktrace> trace(memnew(ScriptBacktrace(language, true)));
	ASSERT_EQ(trace->get_global_variable_count(), 3);
	EXPECT_EQ(trace->get_global_variable_value(0), Variant(int64_t(7)));
	EXPECT_EQ(trace->get_global_variable_value(2), Variant());
	EXPECT_EQ(trace->get_local_variable_count(0), 1);
	EXPECT_EQ(trace->get_local_variable_value(0, 0), Variant(int64_t(0)));

	language->global_names = { "x" };
	language->global_values = { 1, 2, 3 };
	Ref<ScriptBacktrace> fewer_names(memnew(ScriptBacktrace(language, true)));
	EXPECT_EQ(fewer_names->get_global_variable_count(), 1);
}

TEST_F(ScriptServerTest, LanguageDefaults) {
	FakeLanguage *language = make("Fake", "FS", "fk");
	EXPECT_EQ(language->preferred_file_name_casing(), ScriptLanguage::SCRIPT_NAME_CASING_SNAKE_CASE);
	EXPECT_TRUE(language->can_make_function());
	EXPECT_EQ(language->open_in_external_editor(nullptr, 0, 0), ERR_UNAVAILABLE);
	List<String> names;
	ScriptLanguage::list_core_type_names(&names);
	EXPECT_EQ(names.size(), 34);
	EXPECT_EQ(names.front()->get(), String("String"));
	EXPECT_EQ(names.back()->get(), String("PackedVector4Array"));
}

// Answers "stored" and "shown"; lists "unanswered" as stored without
// answering it.
class StateInstance : public ScriptInstance {
public:
	bool set_property(const StringName &, const Variant &) override { return false; }
	bool get_property(const StringName &p_name, Variant &r_ret) const override {
		if (p_name == StringName("stored") || p_name == StringName("shown")) {
			r_ret = String(p_name);
			return true;
		}
		return false;
	}
	void list_properties(List<PropertyInfo> *p_properties) const override {
		p_properties->push_back(PropertyInfo(Variant::STRING, "shown", PROPERTY_HINT_NONE, "", PROPERTY_USAGE_EDITOR));
		p_properties->push_back(PropertyInfo(Variant::STRING, "stored", PROPERTY_HINT_NONE, "", PROPERTY_USAGE_STORAGE));
		p_properties->push_back(PropertyInfo(Variant::STRING, "unanswered", PROPERTY_HINT_NONE, "", PROPERTY_USAGE_DEFAULT));
	}
	Variant::Type property_type(const StringName &, bool *r_is_valid) const override {
		if (r_is_valid) {
			*r_is_valid = false;
		}
		return Variant::NIL;
	}
	void list_methods(List<MethodInfo> *) const override {}
	bool has_method(const StringName &) const override { return false; }
	int method_argument_count(const StringName &, bool *r_is_valid) const override {
		if (r_is_valid) {
			*r_is_valid = false;
		}
		return 0;
	}
	Variant call_method(const StringName &, const Variant **, int, Callable::CallError &r_error) override {
		r_error.error = Callable::CallError::CALL_METHOD_NOT_FOUND;
		return Variant();
	}
	void notify(int, bool) override {}
	Object *get_script() const override { return nullptr; }
};

TEST(ScriptInstanceDefaults, PropertyStateKeepsStoredAnsweredPropertiesOnly) {
	StateInstance instance;
	List<Pair<StringName, Variant>> state;
	instance.get_property_state(state);
	ASSERT_EQ(state.size(), 1);
	EXPECT_EQ(state.front()->get().first, StringName("stored"));
	EXPECT_EQ(state.front()->get().second, Variant(String("stored")));

	bool valid = true;
	instance.property_set_fallback("x", 1, &valid);
	EXPECT_FALSE(valid);
	valid = true;
	EXPECT_EQ(instance.property_get_fallback("x", &valid), Variant());
	EXPECT_FALSE(valid);
	instance.property_set_fallback("x", 1, nullptr);
	EXPECT_FALSE(instance.is_placeholder());
	EXPECT_EQ(instance.get_owner(), nullptr);
	EXPECT_TRUE(instance.on_reference_dropped());
}

TEST(CodeCompletionOptionTest, CharacteristicsRankTheMatch) {
	CodeCompletionOption option;
	option.display = "get_node";
	option.location = LOCATION_LOCAL;
	option.matches.push_back(Pair<int, int>(0, 3));
	Array charac = option.get_option_characteristics("Get");
	ASSERT_EQ(charac.size(), 5);
	EXPECT_EQ(charac[0], Variant(int64_t(1)));
	EXPECT_EQ(charac[1], Variant(int64_t(0)));
	EXPECT_EQ(charac[2], Variant(int64_t(1)));
	EXPECT_EQ(charac[3], Variant(int64_t(LOCATION_LOCAL)));
	EXPECT_EQ(charac[4], Variant(int64_t(0)));
	// Clean: the cache is answered even for another typed text.
	EXPECT_EQ(option.get_option_characteristics("").size(), 5);

	CodeCompletionOption empty_typed;
	EXPECT_EQ(empty_typed.get_option_characteristics("").size(), 1);
}

// Runs that reach past the display text or past the typed text stop the
// comparison instead of reading beyond either string.
TEST(CodeCompletionOptionTest, RunsLongerThanEitherTextStopSafely) {
	CodeCompletionOption option;
	option.display = "ab";
	option.matches.push_back(Pair<int, int>(0, 10));
	option.matches.push_back(Pair<int, int>(40, 5));
	Array charac = option.get_option_characteristics("aX");
	ASSERT_EQ(charac.size(), 5);
	EXPECT_EQ(charac[2], Variant(int64_t(1)));

	CodeCompletionOption long_typed;
	long_typed.display = "abcdef";
	long_typed.matches.push_back(Pair<int, int>(0, 6));
	EXPECT_EQ(long_typed.get_option_characteristics("ABC")[2], Variant(int64_t(3)));

	CodeCompletionOption no_runs;
	no_runs.display = "x";
	EXPECT_EQ(no_runs.get_option_characteristics("x").size(), 1);

	ErrorCapture capture;
	CodeCompletionOption dirty;
	dirty.get_option_cached_characteristics();
	EXPECT_TRUE(capture.contains("Characteristics are not up to date."));
}

} // namespace
