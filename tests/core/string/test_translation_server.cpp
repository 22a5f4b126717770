// Locale standardisation and comparison, locale names, plural rules, number
// systems, translation domains with pseudolocalization, and the server.

#include "core/io/register_resource_types.h"
#include "core/object/class_db.h"
#include "core/os/memory.h"
#include "core/os/semaphore.h"
#include "core/os/thread.h"
#include "core/string/plural_rules.h"
#include "core/string/translation.h"
#include "core/string/translation_domain.h"
#include "core/string/translation_server.h"
#include "test_support/error_capture.h"
#include "test_support/object_setup.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

namespace {

void server_test_setup() {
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
	if (!ClassDB::class_exists("TranslationDomain")) {
		ClassDB::register_class<TranslationDomain>();
		ClassDB::register_class<TranslationServer>();
	}
}

std::string text(const String &p_string) {
	return p_string.utf8().get_data();
}

class TranslationServerTest : public testing::Test {
protected:
	TranslationServer *server = nullptr;

	void SetUp() override {
		server_test_setup();
		server = memnew(TranslationServer);
	}
	void TearDown() override { memdelete(server); }

	Ref<Translation> make_translation(const char *p_locale, std::vector<std::pair<const char *, const char *>> p_messages) {
		Ref<Translation> t;
		t.instantiate();
		t->set_locale(p_locale);
		for (const auto &[src, dst] : p_messages) {
			t->add_message(StringName(src), StringName(String::utf8(dst)));
		}
		return t;
	}
};

String from_code_points(std::initializer_list<char32_t> p_points) {
	String s;
	for (char32_t c : p_points) {
		s += c;
	}
	return s;
}

} // namespace

TEST(TranslationServerSingleton, NullBeforeConstructionAndUntranslatedRuntimeTexts) {
	server_test_setup();
	ASSERT_EQ(TranslationServer::get_singleton(), nullptr);
	EXPECT_EQ(text(runtime_translate("Open")), "Open");
	EXPECT_EQ(text(runtime_translate_plural("file", "files", 1)), "file");
	EXPECT_EQ(text(runtime_translate_plural("file", "files", 0)), "files");
	EXPECT_EQ(text(runtime_translate_plural("file", "files", -1)), "files");
}

TEST_F(TranslationServerTest, NewServerState) {
	EXPECT_EQ(TranslationServer::get_singleton(), server);
	EXPECT_EQ(text(server->get_locale()), "en");
	EXPECT_EQ(text(server->get_fallback_locale()), "");
}

TEST_F(TranslationServerTest, StandardizeLocale) {
	struct Case {
		const char *in;
		bool defaults;
		const char *out;
	} cases[] = {
		{ "en-US", false, "en_US" }, { "en_US", false, "en_US" }, { "en_US@euro", false, "en_US" },
		{ "EN_us", false, "EN" }, { "C", false, "en" }, { "iw_IL", false, "he_IL" }, { "en_UK", false, "en_GB" },
		{ "en_US.UTF-8", false, "en" }, { "sr_RS@latin", false, "sr_Latn_RS" }, { "uz@Cyrillic", false, "uz_Cyrl" },
		{ "ja_Jpan_JP", false, "ja_JP" }, { "ca_ES_valencia", false, "ca_ES_valencia" },
		{ "ca_ES@valencia", false, "ca_ES_valencia" }, { "en_US_tradnl", false, "en_US" },
		{ "ca@valencia", false, "ca_valencia" }, { "ca_valencia", false, "ca" },
		{ "zh", true, "zh_Hans_CN" }, { "zh_TW", true, "zh_Hant_TW" }, { "zh_HK", true, "zh_Hant_HK" },
		{ "zh_US", true, "zh_US" }, { "pa", true, "pa_Arab_PK" }, { "pa_IN", true, "pa_Guru_IN" },
		{ "sr", true, "sr_Cyrl" }, { "az_IR", true, "az_Arab_IR" }, { "en", true, "en" },
		// Malformed texts from the environment or files give a defined result.
		{ "", false, "" }, { "", true, "" }, { "_", false, "" }, { "@", false, "" }, { "@@@;;", true, "" },
		{ "__US", false, "_US" }, { "-Latn", false, "_Latn" }, { "x_Y_Z_W_V_U", false, "x" },
		{ "sr@;;latin", false, "sr_Latn" }, { "_@valencia", true, "" },
	};
	for (const Case &c : cases) {
		EXPECT_EQ(text(server->standardize_locale(c.in, c.defaults)), c.out) << c.in << " defaults=" << c.defaults;
	}
}

TEST_F(TranslationServerTest, CompareLocales) {
	struct Case {
		const char *a;
		const char *b;
		int score;
	} cases[] = {
		{ "fr", "fr", 10 }, { "zh", "zh_CN", 10 }, { "en", "en_US", 5 }, { "en_GB", "en_US", 4 },
		{ "zh_TW", "zh_CN", 3 }, { "fr", "de", 0 }, { "sr_Latn", "sr_Latn_RS", 6 },
		{ "ca_ES_valencia", "ca_ES_valencia", 10 }, { "ca_ES@valencia", "ca_ES", 6 }, { "", "en", 0 },
	};
	for (const Case &c : cases) {
		EXPECT_EQ(server->compare_locales(c.a, c.b), c.score) << c.a << " | " << c.b;
		// Answered from the cache the second time, and the same either way round.
		EXPECT_EQ(server->compare_locales(c.a, c.b), c.score) << c.a << " | " << c.b;
		EXPECT_EQ(server->compare_locales(c.b, c.a), c.score) << c.b << " | " << c.a;
	}
}

// Lookups on worker threads write the comparison cache while others read it.
TEST_F(TranslationServerTest, CompareLocalesFromSeveralThreads) {
	constexpr int THREADS = 4;
	std::atomic<int> wrong{ 0 };
	Semaphore start;
	Thread threads[THREADS];
	struct Job {
		TranslationServer *server;
		Semaphore *start;
		std::atomic<int> *wrong;
		int index;
	} jobs[THREADS];
	for (int i = 0; i < THREADS; i++) {
		jobs[i] = { server, &start, &wrong, i };
		threads[i].start([](void *p_job) {
			Job *job = static_cast<Job *>(p_job);
			job->start->wait();
			for (int k = 0; k < 2000; k++) {
				String other = "en_";
				other += char32_t('A' + (k % 26));
				other += char32_t('A' + ((k / 26 + job->index) % 26));
				const int score = job->server->compare_locales("en", other);
				if (score != 5 && score != 10) {
					job->wrong->fetch_add(1);
				}
			}
		},
				&jobs[i]);
	}
	for (int i = 0; i < THREADS; i++) {
		start.post();
	}
	for (Thread &t : threads) {
		t.wait_to_finish();
	}
	EXPECT_EQ(wrong.load(), 0);
}

TEST_F(TranslationServerTest, Names) {
	EXPECT_EQ(server->get_all_languages().size(), 616);
	EXPECT_EQ(server->get_all_scripts().size(), 191);
	EXPECT_EQ(server->get_all_countries().size(), 261);
	EXPECT_EQ(text(server->get_all_languages()[0]), "aa");
	EXPECT_EQ(text(server->get_all_languages()[2]), "ace");
	EXPECT_EQ(text(server->get_language_name("xx")), "xx");
	EXPECT_EQ(text(server->get_language_name("EN")), "EN");
	EXPECT_EQ(text(server->get_language_name("nb")), "Norwegian Bokmål");
	EXPECT_EQ(text(server->get_language_name("gwi")), "Gwichʼin");
	EXPECT_EQ(text(server->get_language_name("iw")), "iw");
	EXPECT_EQ(text(server->get_script_name("Mymr")), "Myanmar / Burmese");
	EXPECT_EQ(text(server->get_script_name("Jpan")), "Jpan");
	EXPECT_EQ(text(server->get_country_name("CI")), "Côte d'Ivoire");
	EXPECT_EQ(text(server->get_locale_name("en_US")), "English, United States of America");
	EXPECT_EQ(text(server->get_locale_name("sr_Latn_RS")), "Serbian (Latin), Serbia");
	EXPECT_EQ(text(server->get_locale_name("zh_Hant_TW")), "Chinese (Traditional Han), Taiwan");
	EXPECT_EQ(text(server->get_locale_name("xx_US")), "xx, United States of America");
	EXPECT_EQ(text(server->get_locale_name("iw")), "Hebrew");
	EXPECT_EQ(text(server->get_locale_name("")), "");
}

// One count per row of the built-in rules, with the form each must give. A
// rule that is a bare condition gives form 1 when it holds.
TEST_F(TranslationServerTest, PluralRulesOfLocales) {
	struct Case {
		const char *locale;
		int nplurals;
		std::vector<std::pair<int, int>> forms;
	} cases[] = {
		{ "ja", 1, { { 1, 0 }, { 5, 0 } } },
		{ "de_DE", 2, { { 1, 0 }, { 0, 1 }, { 2, 1 } } },
		{ "fr", 2, { { 0, 0 }, { 1, 0 }, { 2, 1 } } },
		{ "is", 2, { { 1, 1 }, { 11, 0 }, { 21, 1 } } },
		{ "tzm", 2, { { 0, 1 }, { 2, 0 }, { 11, 1 }, { 100, 0 } } },
		{ "hi", 2, { { 0, 1 }, { 1, 1 }, { 2, 0 } } },
		{ "fil", 2, { { 3, 1 }, { 4, 0 }, { 16, 0 }, { 5, 1 } } },
		{ "prg", 3, { { 10, 0 }, { 1, 1 }, { 2, 2 } } },
		{ "lv", 3, { { 1, 0 }, { 2, 1 }, { 0, 2 } } },
		{ "lt", 3, { { 1, 0 }, { 2, 1 }, { 10, 2 } } },
		{ "ru", 3, { { 1, 0 }, { 3, 1 }, { 5, 2 }, { 11, 2 }, { 21, 0 } } },
		{ "bs", 3, { { 1, 0 }, { 12, 2 }, { 22, 1 } } },
		{ "lag", 3, { { 0, 0 }, { 1, 1 }, { 2, 2 } } },
		{ "ksh", 3, { { 0, 0 }, { 1, 1 }, { 2, 2 } } },
		{ "shi", 3, { { 1, 0 }, { 5, 1 }, { 11, 2 } } },
		{ "pl", 3, { { 1, 0 }, { 2, 1 }, { 5, 2 }, { 22, 1 } } },
		{ "mo", 3, { { 1, 0 }, { 0, 1 }, { 19, 1 }, { 20, 2 } } },
		{ "iw", 3, { { 1, 0 }, { 2, 1 }, { 3, 2 } } },
		{ "cs", 3, { { 1, 0 }, { 3, 1 }, { 5, 2 } } },
		{ "ro", 3, { { 1, 0 }, { 0, 1 }, { 19, 1 }, { 20, 2 } } },
		{ "ga", 3, { { 1, 0 }, { 2, 1 }, { 3, 2 } } },
		{ "sl", 4, { { 1, 0 }, { 2, 1 }, { 4, 2 }, { 5, 3 }, { 101, 0 } } },
		{ "hsb", 4, { { 1, 0 }, { 2, 1 }, { 3, 2 }, { 5, 3 } } },
		{ "gv", 4, { { 1, 0 }, { 2, 1 }, { 20, 2 }, { 3, 3 } } },
		{ "gd", 4, { { 11, 0 }, { 12, 1 }, { 3, 2 }, { 20, 3 } } },
		{ "br", 5, { { 1, 0 }, { 2, 1 }, { 3, 2 }, { 1000000, 3 }, { 5, 4 } } },
		{ "mt", 5, { { 1, 0 }, { 2, 1 }, { 0, 2 }, { 11, 3 }, { 20, 4 } } },
		{ "kw", 6, { { 0, 0 }, { 1, 1 }, { 2, 2 }, { 3, 3 }, { 21, 4 }, { 5, 5 } } },
		{ "ar", 6, { { 0, 0 }, { 1, 1 }, { 2, 2 }, { 3, 3 }, { 11, 4 }, { 100, 5 } } },
		{ "cy", 6, { { 0, 0 }, { 1, 1 }, { 2, 2 }, { 3, 3 }, { 6, 4 }, { 7, 5 } } },
	};
	for (const Case &c : cases) {
		const String rules = server->get_plural_rules(c.locale);
		ASSERT_FALSE(rules.is_empty()) << c.locale;
		PluralRules *parsed = PluralRules::parse(rules);
		ASSERT_NE(parsed, nullptr) << c.locale;
		EXPECT_EQ(parsed->get_nplurals(), c.nplurals) << c.locale;
		for (const auto &[n, form] : c.forms) {
			EXPECT_EQ(parsed->evaluate(n), form) << c.locale << " n=" << n;
		}
		memdelete(parsed);
	}
	EXPECT_EQ(server->get_plural_rules("zh_Hant_TW"), server->get_plural_rules("ja"));
	EXPECT_EQ(server->get_plural_rules("pt_PT"), server->get_plural_rules("de"));
	EXPECT_EQ(server->get_plural_rules("pt_BR"), server->get_plural_rules("fr"));
	EXPECT_EQ(text(server->get_plural_rules("xx")), "");
	EXPECT_EQ(text(server->get_plural_rules("")), "");
}

// A translation asks the server for its locale's rules.
TEST_F(TranslationServerTest, TranslationUsesLocaleRules) {
	Ref<Translation> t;
	t.instantiate();
	t->set_locale("ru-RU");
	EXPECT_EQ(text(t->get_locale()), "ru_RU");
	Vector<String> forms;
	forms.push_back(String::utf8("файл"));
	forms.push_back(String::utf8("файла"));
	forms.push_back(String::utf8("файлов"));
	t->add_plural_message("file", forms);
	EXPECT_EQ(t->get_nplurals(), 3);
	EXPECT_EQ(text(t->get_plural_message("file", "files", 3)), "файла");
	EXPECT_EQ(text(t->get_plural_message("file", "files", 5)), "файлов");
}

TEST_F(TranslationServerTest, NumberSystems) {
	EXPECT_EQ(server->format_number("1234.5", "ar"), from_code_points({ 0x661, 0x662, 0x663, 0x664, 0x66B, 0x665 }));
	EXPECT_EQ(server->format_number("1,5", "fa"), from_code_points({ 0x6F1, 0x66B, 0x6F5 }));
	EXPECT_EQ(server->format_number("2.5e+3", "ar"), from_code_points({ 0x662, 0x66B, 0x665, 0x627, 0x633, '+', 0x663 }));
	EXPECT_EQ(text(server->format_number("12", "en")), "12");
	EXPECT_EQ(text(server->format_number("12", "ar-EG")), "12");
	EXPECT_EQ(server->format_number("1E2", "ff"), from_code_points({ 0x1E951, 0x1E909, 0x1E952 }));
	EXPECT_EQ(text(server->parse_number(from_code_points({ 0x661, 0x66B, 0x662 }), "ar")), "1.2");
	EXPECT_EQ(text(server->parse_number("1.2", "bn")), "1.2");
	EXPECT_EQ(text(server->parse_number(server->format_number("-3.25e7", "fa"), "fa")), "-3.25e7");
	EXPECT_EQ(server->get_percent_sign("ar_EG"), from_code_points({ 0x66A }));
	EXPECT_EQ(text(server->get_percent_sign("fr")), "%");
	ErrorCapture errors;
	EXPECT_EQ(text(server->get_percent_sign("")), "%");
	EXPECT_EQ(text(server->format_number("12", "")), "12");
	EXPECT_EQ(text(server->parse_number("12", "")), "12");
	EXPECT_EQ(errors.count(), 3u);
	EXPECT_TRUE(errors.contains("p_locale.is_empty()"));
}

TEST_F(TranslationServerTest, LocaleSupportsScript) {
	EXPECT_TRUE(server->locale_supports_script("sr", "Latn"));
	EXPECT_FALSE(server->locale_supports_script("en", "Cyrl"));
	EXPECT_TRUE(server->locale_supports_script("ja", "Jpan"));
	EXPECT_TRUE(server->locale_supports_script("zh_TW", "Hant"));
	EXPECT_FALSE(server->locale_supports_script("xx", "Latn"));
	EXPECT_TRUE(server->locale_supports_script("en", ""));
	EXPECT_FALSE(server->locale_supports_script("", "Latn"));
}

TEST_F(TranslationServerTest, SetLocaleAnnouncesOnlyChanges) {
	const int before = server->get_language_change_count();
	server->set_locale("en-US");
	EXPECT_EQ(text(server->get_locale()), "en_US");
	EXPECT_EQ(server->get_language_change_count(), before + 1);
	server->set_locale("en_US");
	EXPECT_EQ(server->get_language_change_count(), before + 1);
	ErrorCapture errors;
	server->set_locale("");
	EXPECT_TRUE(errors.contains("Locale cannot be an empty string."));
	EXPECT_EQ(text(server->get_locale()), "en_US");
}

// A game with a translation for its locale gets translated texts through
// tr(); a locale without one falls back to the fallback locale, then to the
// source text.
TEST_F(TranslationServerTest, TranslateThroughObjectsWithFallback) {
	server->apply_project_settings();
	EXPECT_EQ(text(server->get_fallback_locale()), "en");
	server->add_translation(make_translation("fr", { { "Hello", "Bonjour" } }));
	server->add_translation(make_translation("en", { { "Hello", "Hello there" }, { "Quit", "Leave" } }));
	Object *object = memnew(Object);

	server->set_locale("fr_CA");
	EXPECT_EQ(text(object->tr("Hello")), "Bonjour");
	EXPECT_EQ(text(object->tr("Quit")), "Leave");
	EXPECT_EQ(text(object->tr("Unknown")), "Unknown");
	server->set_locale("de");
	EXPECT_EQ(text(object->tr("Hello")), "Hello there");
	EXPECT_EQ(text(runtime_translate("Hello")), "Hello there");
	EXPECT_EQ(text(object->tr_n("file", "files", 2)), "files");

	object->set_message_translation(false);
	EXPECT_EQ(text(object->tr("Hello")), "Hello");
	memdelete(object);
}

TEST_F(TranslationServerTest, BestMatchOrder) {
	Ref<TranslationDomain> domain = server->get_or_add_domain("game");
	Ref<Translation> exact_without = make_translation("en_US", { { "Other", "x" } });
	Ref<Translation> general = make_translation("en", { { "Color", "Colour" } });
	Ref<Translation> general2 = make_translation("en", { { "Color", "Hue" } });
	domain->add_translation(exact_without);
	domain->add_translation(general);
	domain->add_translation(general2);
	server->set_locale("en_US");
	// The exact translation lacks the message: a later, lower score answers,
	// and of two equal scores the later one wins.
	EXPECT_EQ(text(domain->translate("Color")), "Hue");
	// Removing moves the last translation into the gap.
	domain->remove_translation(exact_without);
	EXPECT_EQ(domain->get_translation_list()[0], general2);
	EXPECT_EQ(text(domain->translate("Color")), "Colour");
	EXPECT_EQ(domain->get_translation_object("en_GB"), general);
	EXPECT_EQ(domain->find_translations("en", true).size(), 2);
	EXPECT_EQ(domain->find_translations("en_AU", false).size(), 2);
	EXPECT_FALSE(domain->has_translation_for_locale("en_AU", true));
	EXPECT_EQ(domain->get_loaded_locales().size(), 1);
	domain->set_locale_override("fr-FR");
	EXPECT_EQ(text(domain->get_locale_override()), "fr_FR");
	EXPECT_EQ(text(domain->translate("Color")), "Color");
	domain->set_enabled(false);
	EXPECT_EQ(text(domain->translate_plural("a", "b", 0)), "b");

	ErrorCapture errors;
	domain->add_translation(Ref<Translation>());
	EXPECT_TRUE(errors.contains("Invalid translation provided."));
}

TEST_F(TranslationServerTest, Domains) {
	EXPECT_TRUE(server->has_domain(StringName()));
	EXPECT_EQ(server->get_or_add_domain(StringName()), server->get_main_domain());
	Ref<TranslationDomain> x = server->get_or_add_domain("x");
	EXPECT_EQ(server->get_or_add_domain("x"), x);
	EXPECT_TRUE(server->has_domain("x"));
	server->remove_domain("x");
	EXPECT_FALSE(server->has_domain("x"));
	EXPECT_NE(server->get_or_add_domain("x"), x);
	ErrorCapture errors;
	server->remove_domain(StringName());
	EXPECT_TRUE(errors.contains("Cannot remove main translation domain."));
}

TEST_F(TranslationServerTest, ToolLocale) {
	EXPECT_EQ(text(server->get_tool_locale()), "");
	server->apply_project_settings();
	server->set_locale("en_US");
	EXPECT_EQ(text(server->get_tool_locale()), "en");
	server->add_translation(make_translation("de", {}));
	server->add_translation(make_translation("en", {}));
	EXPECT_EQ(text(server->get_tool_locale()), "en");
	server->add_translation(make_translation("en_US", {}));
	EXPECT_EQ(text(server->get_tool_locale()), "en_US");
}

TEST_F(TranslationServerTest, Pseudolocalization) {
	Ref<TranslationDomain> d;
	d.instantiate();
	EXPECT_EQ(d->pseudolocalize("Hello %s"), StringName(String::utf8("[Ĥéłłô %s]")));
	EXPECT_EQ(d->pseudolocalize(StringName()), StringName());
	d->set_pseudolocalization_accents_enabled(false);
	d->set_pseudolocalization_override_enabled(true);
	EXPECT_EQ(text(d->pseudolocalize("Take %d")), "[*****%d]");
	d->set_pseudolocalization_skip_placeholders_enabled(false);
	EXPECT_EQ(text(d->pseudolocalize("Take %d")), "[*******]");
	d->set_pseudolocalization_override_enabled(false);
	d->set_pseudolocalization_double_vowels_enabled(true);
	EXPECT_EQ(text(d->pseudolocalize("%o")), "[%oo]");
	d->set_pseudolocalization_skip_placeholders_enabled(true);
	EXPECT_EQ(text(d->pseudolocalize("%o")), "[%o]");
	EXPECT_EQ(text(d->pseudolocalize("%")), "[%]");
	d->set_pseudolocalization_double_vowels_enabled(false);
	d->set_pseudolocalization_fake_bidi_enabled(true);
	EXPECT_EQ(d->pseudolocalize(String("a\nb")), StringName("[" + from_code_points({ 0x202E, 'a', 0x202C, '\n', 0x202E, 'b', 0x202C }) + "]"));
	EXPECT_EQ(d->pseudolocalize(String("%%d")), StringName("[" + from_code_points({ 0x202E, '%', 0x202C, '%', 'd', 0x202E, 0x202C }) + "]"));
	d->set_pseudolocalization_fake_bidi_enabled(false);
	d->set_pseudolocalization_expansion_ratio(1.0f);
	d->set_pseudolocalization_prefix("<");
	d->set_pseudolocalization_suffix(">");
	EXPECT_EQ(text(d->pseudolocalize("abcde")), "<__abcde__>");
	d->set_pseudolocalization_enabled(true);
	d->set_enabled(false);
	EXPECT_EQ(text(d->translate("abcde")), "abcde");
	d->set_enabled(true);
	EXPECT_EQ(text(d->translate("abcde")), "<__abcde__>");
	EXPECT_EQ(text(d->translate_plural("abcde", "x", 1)), "abcde");
}

// Scripts on worker threads call tr_n(): the plural rules are built lazily
// and cache results, which several threads must be able to share.
TEST_F(TranslationServerTest, PluralLookupsFromSeveralThreads) {
	Ref<Translation> t;
	t.instantiate();
	t->set_locale("ru");
	Vector<String> forms;
	forms.push_back("one");
	forms.push_back("few");
	forms.push_back("many");
	t->add_plural_message("file", forms);
	constexpr int THREADS = 4;
	std::atomic<int> wrong{ 0 };
	Semaphore start;
	struct Job {
		Translation *translation;
		Semaphore *start;
		std::atomic<int> *wrong;
	} job{ t.ptr(), &start, &wrong };
	Thread threads[THREADS];
	for (Thread &thread : threads) {
		thread.start([](void *p_job) {
			Job *j = static_cast<Job *>(p_job);
			j->start->wait();
			for (int n = 0; n < 3000; n++) {
				const int form = (n % 10 == 1 && n % 100 != 11) ? 0 : (n % 10 >= 2 && n % 10 <= 4 && (n % 100 < 10 || n % 100 >= 20)) ? 1 : 2;
				const char *expected[] = { "one", "few", "many" };
				if (String(j->translation->get_plural_message("file", "files", n)) != expected[form]) {
					j->wrong->fetch_add(1);
				}
			}
		},
				&job);
	}
	start.post(THREADS);
	for (Thread &thread : threads) {
		thread.wait_to_finish();
	}
	EXPECT_EQ(wrong.load(), 0);
}

TEST_F(TranslationServerTest, SizeUnitsAreTranslated) {
	EXPECT_EQ(text(String::humanize_size(1536)), "1.50 KiB");
	server->add_translation(make_translation("fr", { { "KiB", "Kio" }, { "B", "o" } }));
	server->set_locale("fr");
	EXPECT_EQ(text(String::humanize_size(1536)), "1.50 Kio");
	EXPECT_EQ(text(String::humanize_size(12)), "12 o");
}

TEST_F(TranslationServerTest, ScriptInterface) {
	EXPECT_EQ(text(server->call("standardize_locale", "en-US")), "en_US");
	EXPECT_EQ(text(server->call("standardize_locale", "zh", true)), "zh_Hans_CN");
	EXPECT_EQ(int(server->call("compare_locales", "en", "en_US")), 5);
	server->call("set_locale", "de-DE");
	EXPECT_EQ(text(server->call("get_locale")), "de_DE");
	server->set("pseudolocalization_enabled", true);
	EXPECT_TRUE(server->is_pseudolocalization_enabled());
	const Variant domain_value = server->call("get_or_add_domain", "ui");
	Ref<TranslationDomain> domain(domain_value);
	ASSERT_TRUE(domain.is_valid());
	domain->set("pseudolocalization_prefix", "<");
	EXPECT_EQ(text(domain->get_pseudolocalization_prefix()), "<");
}

// Plural rules from a translation file that cannot be evaluated are reported
// and the locale's own rules serve instead.
TEST_F(TranslationServerTest, FailingPluralRulesFallBackToTheLocale) {
	for (const char *bad : { "nplurals=2; plural=n % 0;", "nplurals=2; plural=n / (n - n);", "nplurals=2; plural=n==1 ? 0;", "nplurals=x;" }) {
		Ref<Translation> t;
		t.instantiate();
		t->set_locale("ru");
		ErrorCapture errors;
		t->set_plural_rules_override(bad);
		EXPECT_EQ(t->get_nplurals(), 3) << bad;
		EXPECT_FALSE(errors.empty()) << bad;
		Vector<String> forms;
		forms.push_back("one");
		forms.push_back("few");
		forms.push_back("many");
		t->add_plural_message("file", forms);
		EXPECT_EQ(text(t->get_plural_message("file", "files", 3)), "few") << bad;
		EXPECT_EQ(text(t->get_plural_message("file", "files", 5)), "many") << bad;
	}
}
