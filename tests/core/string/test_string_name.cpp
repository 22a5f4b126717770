#include "core/string/string_name.h"

#include "core/string/print_string.h"
#include "test_support/platform_os.h"
#include "test_support/error_capture.h"
#include "test_support/u8.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

uint32_t djb2(const char *p_text) {
	uint32_t h = 5381;
	for (const unsigned char *c = reinterpret_cast<const unsigned char *>(p_text); *c; c++) {
		h = h * 33 + *c;
	}
	return h;
}

class StringNameTest : public testing::Test {
protected:
	void SetUp() override {
		if (!StringName::is_configured()) {
			StringName::setup();
		}
	}
};

} // namespace

TEST_F(StringNameTest, SameTextSharesOneRecord) {
	StringName from_c("abc");
	StringName from_string(String("abc"));
	StringName other("abd");
	EXPECT_EQ(from_c.data_unique_pointer(), from_string.data_unique_pointer());
	EXPECT_TRUE(from_c == from_string);
	EXPECT_FALSE(from_c == other);
	EXPECT_TRUE(from_c != other);
	EXPECT_EQ(from_c.hash(), djb2("abc"));
	EXPECT_EQ(u8(from_c), "abc");
	EXPECT_EQ(from_c.length(), 3);
}

TEST_F(StringNameTest, HashIsTheFullDjb2OfTheText) {
	for (const char *text : { "a", "node", "_ready", "position:x", "a somewhat longer name with spaces" }) {
		EXPECT_EQ(StringName(text).hash(), djb2(text)) << text;
		EXPECT_EQ(StringName(String(text)).hash(), djb2(text)) << text;
	}
}

TEST_F(StringNameTest, EmptyName) {
	const StringName empty;
	const StringName from_empty_c("");
	const StringName from_null_c(static_cast<const char *>(nullptr));
	const StringName from_empty_string{ String() };
	for (const StringName *n : { &empty, &from_empty_c, &from_null_c, &from_empty_string }) {
		EXPECT_TRUE(n->is_empty());
		EXPECT_EQ(n->data_unique_pointer(), nullptr);
		EXPECT_TRUE(*n == empty);
		EXPECT_TRUE(*n == String());
		EXPECT_TRUE(*n == "");
		EXPECT_FALSE(*n == "a");
		EXPECT_FALSE(*n == String("a"));
		EXPECT_EQ(n->hash(), 5381u);
		EXPECT_EQ(n->length(), 0);
		EXPECT_TRUE(String(*n).is_empty());
	}
	EXPECT_EQ(StringName::get_empty_hash(), 5381u);
}

TEST_F(StringNameTest, ComparisonWithTextOnEitherSide) {
	const StringName name("Sprite");
	struct Case {
		const char *text;
		bool equal;
	} cases[] = {
		{ "Sprite", true },
		{ "sprite", false },
		{ "Sprit", false },
		{ "Sprite2", false },
		{ "", false },
	};
	for (const Case &c : cases) {
		const String s(c.text);
		EXPECT_EQ(name == c.text, c.equal) << c.text;
		EXPECT_EQ(name != c.text, !c.equal) << c.text;
		EXPECT_EQ(name == s, c.equal) << c.text;
		EXPECT_EQ(name != s, !c.equal) << c.text;
		EXPECT_EQ(c.text == name, c.equal) << c.text;
		EXPECT_EQ(c.text != name, !c.equal) << c.text;
		EXPECT_EQ(s == name, c.equal) << c.text;
		EXPECT_EQ(s != name, !c.equal) << c.text;
	}
}

TEST_F(StringNameTest, CStringBytesAreOneCodePointEach) {
	const char *bytes = "caf\xc3\xa9";
	const StringName name(bytes);
	EXPECT_EQ(name.length(), 5);
	EXPECT_EQ(name[3], char32_t(0xC3));
	EXPECT_EQ(name[4], char32_t(0xA9));
	EXPECT_TRUE(name == bytes);
	EXPECT_TRUE(name == String(bytes));
	EXPECT_FALSE(name == String::utf8(bytes));
	EXPECT_NE(StringName(String::utf8(bytes)).data_unique_pointer(), name.data_unique_pointer());
	EXPECT_EQ(name.hash(), djb2(bytes));
}

TEST_F(StringNameTest, CodePointAccess) {
	const StringName name("xyz");
	EXPECT_EQ(name[0], U'x');
	EXPECT_EQ(name[2], U'z');
	// The terminator and the slot after it read 0.
	EXPECT_EQ(name[3], 0u);
	EXPECT_EQ(name[4], 0u);
}

TEST_F(StringNameTest, CodePointAccessOutsideTheTextStops) {
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	EXPECT_DEATH(
			{
				const StringName name("xyz");
				(void)name[5];
			},
			"FATAL: Index p_index = 5 is out of bounds");
	EXPECT_DEATH(
			{
				const StringName empty;
				(void)empty[0];
			},
			"FATAL: Index p_index = 0 is out of bounds \\(0 = 0\\)");
}

TEST_F(StringNameTest, RecordLivesWhileReferenced) {
	const uint32_t base = string_name_record_count();
	{
		StringName a("transient_name_1");
		StringName b("transient_name_1");
		EXPECT_EQ(string_name_record_count(), base + 1);
		a.unref();
		EXPECT_TRUE(a.is_empty());
		EXPECT_EQ(string_name_record_count(), base + 1);
		b.unref();
		EXPECT_EQ(string_name_record_count(), base);
	}
	// Interning it again creates a fresh record.
	StringName c("transient_name_1");
	EXPECT_EQ(string_name_record_count(), base + 1);
	EXPECT_TRUE(c == "transient_name_1");
}

TEST_F(StringNameTest, CopiesMovesAndAssignmentsKeepCountsRight) {
	const uint32_t base = string_name_record_count();
	{
		StringName a("copy_me");
		StringName b(a);
		StringName c;
		c = a;
		const StringName &same = c; // Through a reference: the compiler would flag "c = c".
		c = same; // Self-assignment changes nothing.
		StringName d(std::move(b));
		EXPECT_TRUE(b.is_empty());
		StringName e("other_name");
		e = std::move(d);
		EXPECT_TRUE(d.is_empty());
		EXPECT_EQ(string_name_record_count(), base + 1); // "other_name" is gone.
		e = c; // Same record: no change.
		EXPECT_TRUE(a == c && c == e);
		a = StringName();
		c = StringName();
		EXPECT_EQ(string_name_record_count(), base + 1);
	}
	EXPECT_EQ(string_name_record_count(), base);
}

TEST_F(StringNameTest, SecondSetupIsReported) {
	ErrorCapture cap;
	StringName::setup();
	ASSERT_EQ(cap.count(), 1u);
	EXPECT_EQ(cap.last().function, "setup");
	EXPECT_EQ(cap.last().file, "core/string/string_name.cpp");
	EXPECT_EQ(cap.last().error, "Condition \"configured\" is true.");
	EXPECT_TRUE(StringName::is_configured());
}

TEST_F(StringNameTest, StaticNameReleasedToZeroIsABug) {
	LeakReportsOn leak_reports;
	ErrorCapture cap;
	StringName s("static_release_name", true);
	StringName copy = s;
	copy.unref();
	EXPECT_TRUE(cap.empty());
	s.unref();
	ASSERT_EQ(cap.count(), 1u);
	EXPECT_EQ(cap.last().function, "unref");
	EXPECT_EQ(cap.last().error, "BUG: Unreferenced static string to 0: static_release_name");
	EXPECT_EQ(cap.last().type, ERROR_TYPE_ERROR);
}

// Teardown frees every record, so it runs in a child process.
TEST_F(StringNameTest, UseOutsideSetupAndTeardownIsReported) {
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	EXPECT_EXIT(
			{
				int failures = 0;
				auto check = [&failures](bool p_ok, const char *p_what) {
					if (!p_ok) {
						fprintf(stderr, "check failed: %s\n", p_what);
						failures++;
					}
				};
				StringName *held = new StringName("held_at_teardown", true);
				StringName::teardown();
				check(!StringName::is_configured(), "unconfigured");
				ErrorCapture cap;
				StringName from_c("late");
				check(from_c.is_empty(), "C string gives empty");
				check(cap.count() == 1 && cap.last().function == "StringName" && cap.last().error == "Condition \"!configured\" is true.", "C string report");
				StringName from_string(String("late"));
				check(from_string.is_empty() && cap.count() == 2 && cap.last().function == "StringName", "String report");
				StringName copy(*held);
				check(copy.is_empty() && cap.count() == 3 && cap.last().function == "StringName", "copy report");
				StringName assigned;
				assigned = *held;
				check(assigned.is_empty() && cap.count() == 1 + 3 && cap.last().function == "unref", "assignment report");
				held->unref();
				check(cap.count() == 5 && cap.last().function == "unref" && cap.last().error == "Condition \"!configured\" is true.", "unref report");
				// A static name destroyed after teardown touches nothing.
				cap.clear();
				delete held;
				check(cap.empty(), "silent destruction");
				exit(failures == 0 ? 0 : 1);
			},
			testing::ExitedWithCode(0), "");
}

TEST_F(StringNameTest, TeardownWithoutVerboseOutputPrintsNothing) {
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	EXPECT_EXIT(
			{
				StringName *orphan = new StringName("orphan_name");
				(void)orphan;
				bool printed = false;
				PrintHandlerList h;
				h.printfunc = [](void *p_flag, const String &, bool, bool) { *static_cast<bool *>(p_flag) = true; };
				h.userdata = &printed;
				set_output_ready(true);
				add_print_handler(&h);
				StringName::teardown();
				remove_print_handler(&h);
				exit(!printed && !StringName::is_configured() && string_name_record_count() == 0 ? 0 : 1);
			},
			testing::ExitedWithCode(0), "");
}

TEST_F(StringNameTest, ConcurrentInterningAgreesOnOneRecordPerText) {
	constexpr int THREADS = 8;
	constexpr int NAMES = 64;
	constexpr int ROUNDS = 200;
	const uint32_t base = string_name_record_count();

	std::vector<String> texts;
	for (int i = 0; i < NAMES; i++) {
		texts.push_back(String("concurrent_") + itos(i));
	}
	// One long-lived reference per text: every thread must land on it.
	std::vector<StringName> anchors;
	for (int i = 0; i < NAMES; i++) {
		anchors.push_back(StringName(texts[i]));
	}

	std::atomic<int> mismatches = 0;
	std::vector<std::thread> threads;
	for (int t = 0; t < THREADS; t++) {
		threads.emplace_back([&, t]() {
			for (int r = 0; r < ROUNDS; r++) {
				for (int i = 0; i < NAMES; i++) {
					const int k = (i + t * 7 + r) % NAMES;
					StringName n(texts[k]);
					StringName copy = n;
					if (n.data_unique_pointer() != anchors[k].data_unique_pointer() || copy != n) {
						mismatches++;
					}
					// Names that only live briefly: created, shared and dropped
					// by several threads at once.
					StringName brief(String("brief_") + itos(k % 8));
					StringName brief_copy(brief);
					if (!(brief == brief_copy) || brief.hash() != String(brief).hash()) {
						mismatches++;
					}
				}
			}
		});
	}
	for (std::thread &th : threads) {
		th.join();
	}
	EXPECT_EQ(mismatches.load(), 0);
	anchors.clear();
	EXPECT_EQ(string_name_record_count(), base);
}

namespace {

// Runs in a child process: teardown frees every record.
void verbose_teardown_child() {
	PlatformOS os;
	os.set_verbose_stdout(true);
	os.set_stdout_enabled(false);
	// Held by a live object: an orphan. Held only statically: not one.
	StringName *orphan = new StringName("orphan_at_exit");
	StringName *shared = new StringName("static_and_live", true);
	StringName *shared_live = new StringName(*shared);
	StringName *static_only = new StringName("static_only", true);
	(void)orphan;
	(void)shared_live;
	(void)static_only;
	std::vector<std::string> lines;
	PrintHandlerList h;
	h.printfunc = [](void *p_lines, const String &p_text, bool, bool) {
		static_cast<std::vector<std::string> *>(p_lines)->push_back(u8(p_text));
	};
	h.userdata = &lines;
	set_output_ready(true);
	add_print_handler(&h);
	StringName::teardown();
	remove_print_handler(&h);
	// Orphans come in table order; the count line comes last.
	if (!lines.empty()) {
		std::sort(lines.begin(), lines.end() - 1);
	}
	const std::vector<std::string> expected = {
		"Orphan StringName: orphan_at_exit (static: 0, total: 1)",
		"Orphan StringName: static_and_live (static: 1, total: 2)",
		"StringName: 2 unclaimed string names at exit.",
	};
	for (const std::string &l : lines) {
		fprintf(stderr, "line: %s\n", l.c_str());
	}
	exit(lines == expected ? 0 : 1);
}

} // namespace

TEST_F(StringNameTest, VerboseTeardownListsOrphans) {
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	EXPECT_EXIT(verbose_teardown_child(), testing::ExitedWithCode(0), "");
}
