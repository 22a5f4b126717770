// Plural rules and the Translation resource.

#include "core/io/register_resource_types.h"
#include "core/object/class_db.h"
#include "core/os/memory.h"
#include "core/os/thread.h"
#include "core/string/plural_rules.h"
#include "core/string/translation.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"
#include "test_support/error_capture.h"
#include "test_support/object_setup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

void translation_test_setup() {
	static bool done = false;
	if (done) {
		return;
	}
	done = true;
	setup_names_and_variant_tables();
	Thread::make_main_thread();
	register_core_object_classes();
	if (!ClassDB::class_exists("Resource")) {
		register_resource_types();
	}
	if (!ClassDB::class_exists("Translation")) {
		ClassDB::register_class<Translation>();
	}
}

class TranslationTest : public testing::Test {
protected:
	void SetUp() override { translation_test_setup(); }
};

std::string text(const String &p_string) {
	return p_string.utf8().get_data();
}

struct OwnedRules {
	PluralRules *rules;
	explicit OwnedRules(const String &p_text) :
			rules(PluralRules::parse(p_text)) {}
	~OwnedRules() {
		if (rules) {
			memdelete(rules);
		}
	}
};

} // namespace

TEST_F(TranslationTest, PluralRulesEvaluate) {
	struct Case {
		const char *rules;
		int nplurals;
		std::vector<std::pair<int, int>> counts; // count -> form
	} cases[] = {
		{ "nplurals=2; plural=(n != 1);", 2, { { 1, 0 }, { 0, 1 }, { 2, 1 } } },
		{ "nplurals=1; plural=0;", 1, { { 0, 0 }, { 1, 0 }, { 99, 0 } } },
		{ "nplurals=3; plural=(n==1 ? 0 : n==2 ? 1 : 2);", 3, { { 1, 0 }, { 2, 1 }, { 0, 2 }, { 3, 2 } } },
		{ " nplurals = 3 ; plural = (n%10==1 && n%100!=11 ? 0 : (n%10>=2 && n%10<=4) && (n%100<10 || n%100>=20) ? 1 : 2) ; ", 3, { { 1, 0 }, { 11, 2 }, { 22, 1 }, { 25, 2 }, { 101, 0 } } },
		// A parenthesised part before the question mark.
		{ "nplurals=2; plural=(n==0 || n==1) ? 0 : 1;", 2, { { 0, 0 }, { 1, 0 }, { 5, 1 } } },
	};
	for (const Case &c : cases) {
		OwnedRules owned(c.rules);
		ASSERT_NE(owned.rules, nullptr) << c.rules;
		EXPECT_EQ(owned.rules->get_nplurals(), c.nplurals);
		for (const auto &[count, form] : c.counts) {
			EXPECT_EQ(owned.rules->evaluate(count), form) << c.rules << " n=" << count;
		}
	}
}

TEST_F(TranslationTest, PluralRulesRefusals) {
	struct Case {
		const char *rules;
		const char *message;
	} cases[] = {
		{ "nplurals 2; plural", "Invalid plural rules format. Missing equal sign for `nplurals`." },
		{ "nplurals=2 plural=n", "Invalid plural rules format. Missing semicolon for `nplurals`." },
		{ "nplurals=two; plural=n;", "Invalid plural rules format. `nplurals` should be an integer." },
		{ "nplurals=0; plural=0;", "Invalid plural rules format. `nplurals` should be at least 1." },
		{ "plural=(n != 1); nplurals=2;", "Invalid plural rules format. `nplurals` should be an integer." },
		{ "nplurals=2; plural=;", "Invalid plural rules format. `plural` expression is empty." },
	};
	for (const Case &c : cases) {
		ErrorCapture errors;
		OwnedRules owned(c.rules);
		EXPECT_EQ(owned.rules, nullptr) << c.rules;
		ASSERT_FALSE(errors.empty());
		EXPECT_EQ(errors.last().message, c.message);
	}
	{
		ErrorCapture errors;
		OwnedRules owned("nplurals=2; plural=(n != 1)");
		ASSERT_NE(owned.rules, nullptr);
		EXPECT_EQ(errors.count(), 1u);
		EXPECT_EQ(owned.rules->evaluate(3), 1);
	}
	// Texts from translation files with no defined tree are refused, never
	// split without end: a test without its alternative, a chain too deep.
	ErrorCapture errors;
	EXPECT_EQ(OwnedRules("nplurals=2; plural=n==1 ? 0;").rules, nullptr);
	std::string deep = "nplurals=2; plural=";
	for (int i = 0; i < 5000; i++) {
		deep += "n==1 ? 0 : ";
	}
	deep += "1;";
	EXPECT_EQ(OwnedRules(String::utf8(deep.c_str())).rules, nullptr);
	// Division by zero in a rule is a failed evaluation giving form 0.
	OwnedRules by_zero("nplurals=2; plural=n % 0;");
	ASSERT_NE(by_zero.rules, nullptr);
	EXPECT_EQ(by_zero.rules->evaluate(5), 0);
}

TEST_F(TranslationTest, PluralRulesCacheKeepsTheRecentCounts) {
	OwnedRules owned("nplurals=2; plural=(n != 1);");
	for (int n = 0; n < 65; n++) {
		owned.rules->evaluate(n);
	}
	EXPECT_EQ(owned.rules->evaluate(64), 1);
	EXPECT_EQ(owned.rules->evaluate(1), 0);
}

TEST_F(TranslationTest, MessagesKeepOrderAndContexts) {
	Ref<Translation> t;
	t.instantiate();
	EXPECT_EQ(text(t->get_locale()), "en");
	EXPECT_EQ(t->get_message_count(), 0);
	t->add_message("Hello", "Hallo");
	t->add_message("Open", "Oeffnen", "menu");
	t->add_message("Hello", "Servus");
	EXPECT_EQ(t->get_message_count(), 2);
	EXPECT_EQ(text(t->get_message("Hello")), "Servus");
	EXPECT_EQ(text(t->get_message("Open", "menu")), "Oeffnen");
	EXPECT_EQ(t->get_message("Open"), StringName());
	EXPECT_EQ(t->get_message("Hello", "menu"), StringName());

	const PackedStringArray list = t->_get_message_list();
	ASSERT_EQ(list.size(), 2);
	EXPECT_EQ(text(list[0]), "Hello");
	EXPECT_EQ(list[1], String("menu") + char32_t(4) + "Open");

	Ref<Translation> copy;
	copy.instantiate();
	copy->_set_messages(t->_get_messages());
	EXPECT_EQ(copy->_get_message_list(), list);
	EXPECT_EQ(text(copy->get_message("Open", "menu")), "Oeffnen");

	Dictionary odd;
	odd[5] = "five";
	odd["Yes"] = "Ja";
	Array empty_forms;
	Array key;
	key.push_back(StringName());
	key.push_back(StringName("No"));
	odd[key] = empty_forms;
	ErrorCapture errors;
	copy->_set_messages(odd);
	EXPECT_EQ(copy->get_message_count(), 1);
	EXPECT_TRUE(errors.contains("Invalid key type in messages dictionary: int."));
	EXPECT_TRUE(errors.contains("No translated strings for untranslated string 'No' with context ''."));
	copy->_set_messages(Dictionary());
	EXPECT_EQ(copy->get_message_count(), 0);
}

TEST_F(TranslationTest, PluralMessages) {
	Ref<Translation> t;
	t.instantiate();
	Vector<String> forms;
	forms.push_back("Datei");
	forms.push_back("Dateien");
	t->add_plural_message("file", forms);
	t->add_message("one", "eins");
	EXPECT_EQ(text(t->get_plural_message("file", "files", 1)), "Datei");
	EXPECT_EQ(text(t->get_plural_message("file", "files", 0)), "Dateien");
	EXPECT_EQ(text(t->get_plural_message("file", "files", 2)), "Dateien");
	EXPECT_EQ(t->get_nplurals(), 2);

	ErrorCapture errors;
	EXPECT_EQ(t->get_plural_message("file", "files", -1), StringName());
	EXPECT_TRUE(errors.contains("N passed into translation to get a plural message should not be negative."));
	EXPECT_EQ(t->get_plural_message("one", "ones", 2), StringName());
	EXPECT_EQ(errors.last().message, "Plural index returned or number of plural translations is not valid.");
	errors.clear();
	t->add_plural_message("file", Vector<String>());
	EXPECT_EQ(errors.last().message, "Parameter vector p_plural_xlated_texts passed in is empty.");
	EXPECT_EQ(text(t->get_plural_message("file", "files", 1)), "Datei");

	// An override that does not parse is reported once; the built-in
	// two-form rules are used until the override changes.
	errors.clear();
	t->set_plural_rules_override("nplurals=x;");
	EXPECT_EQ(text(t->get_plural_message("file", "files", 5)), "Dateien");
	EXPECT_EQ(text(t->get_plural_message("file", "files", 1)), "Datei");
	EXPECT_EQ(errors.count(), 1u);
	t->set_plural_rules_override("nplurals=1; plural=0;");
	EXPECT_EQ(text(t->get_plural_message("file", "files", 5)), "Datei");
}

TEST_F(TranslationTest, EotCharactersAreWarnedAboutAndStored) {
	Ref<Translation> t;
	t.instantiate();
	ErrorCapture errors;
	t->add_message("src", "dst", String("a") + char32_t(4) + "b");
	EXPECT_EQ(errors.count(), 1u);
	EXPECT_EQ(t->get_message_count(), 1);
	t->add_message("", "");
	EXPECT_EQ(errors.count(), 2u);
}
