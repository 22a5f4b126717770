// Fuzzy matching and ranking of targets against a typed query.

#include "core/string/fuzzy_search.h"
#include "test_support/object_setup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string text(const String &p_string) {
	return p_string.utf8().get_data();
}

FuzzySearch matcher(const char *p_query, bool p_subsequence, int p_misses = 2) {
	FuzzySearch search;
	search.max_misses = p_misses;
	search.subsequence_matching = p_subsequence;
	search.max_results = 100;
	search.set_query(p_query, false);
	return search;
}

int score_of(const FuzzySearch &p_search, const char *p_target) {
	FuzzyResult result;
	return p_search.search(p_target, result) ? result.score : INT32_MIN;
}

} // namespace

TEST(FuzzySearch, QueryTokens) {
	FuzzySearch search;
	search.set_query("a  bcd b ", false);
	ASSERT_EQ(search.get_tokens().size(), 3);
	EXPECT_EQ(text(search.get_tokens()[0].text), "bcd");
	EXPECT_EQ(search.get_tokens()[1].index, 0);
	EXPECT_EQ(search.get_tokens()[2].index, 2);
	search.set_query("Foo");
	EXPECT_TRUE(search.case_sensitive);
	search.set_query("foo");
	EXPECT_FALSE(search.case_sensitive);
	search.set_query("   ");
	EXPECT_TRUE(search.get_tokens().is_empty());
}

// The worked scores: runs squared (doubled after the last slash), word
// boundaries, whole tokens, misses, case folding and the query-order bonus.
TEST(FuzzySearch, Scores) {
	const struct {
		const char *query;
		bool subsequence;
		int misses;
		const char *target;
		int score; // INT32_MIN: no match.
	} cases[] = {
		{ "bar", true, 2, "foo/bar.txt", 123 },
		{ "bar", false, 2, "foo/bar.txt", 123 },
		{ "ar", false, 2, "foo/bar", 113 },
		{ "ab abc", false, 2, "ab-abc", 235 },
		{ "xy", true, 2, "abc", -39 },
		{ "xyz", true, 2, "abc", INT32_MIN },
		{ "a a", false, 2, "banana", 106 + 102 }, // Starts 5 then 1: no order bonus.
		{ "a a", false, 2, "ab", INT32_MIN },
		{ "foo", false, 2, "Foo", 18 + 4 + 100 - 3 + 1 },
		{ "abcdef", false, 2, "abc", INT32_MIN },
		{ "ab", true, 2, "", 1 - 40 },
		{ "", true, 2, "anything", 1 },
	};
	for (const auto &c : cases) {
		EXPECT_EQ(score_of(matcher(c.query, c.subsequence, c.misses), c.target), c.score) << c.query << " / " << c.target;
	}
}

TEST(FuzzySearch, HitsKeepRunsAndQueryOrder) {
	FuzzySearch search = matcher("ab abc", false);
	FuzzyResult result;
	ASSERT_TRUE(search.search("ab-abc", result));
	ASSERT_EQ(result.hits.size(), 2);
	EXPECT_EQ(result.hits[0].token_index, 1); // The longer token is matched first.
	EXPECT_EQ(result.hits[0].span, Vector2i(3, 5));
	EXPECT_EQ(result.hits[1].span, Vector2i(0, 1));
	FuzzySearch sub = matcher("abc", true);
	FuzzyResult r2;
	ASSERT_TRUE(sub.search("xac", r2));
	ASSERT_EQ(r2.hits[0].runs.size(), 1);
	EXPECT_EQ(r2.hits[0].runs[0], Vector2i(1, 2));
}

TEST(FuzzySearch, Ranking) {
	FuzzySearch search;
	search.max_results = 10;
	const auto ranked = [&](std::vector<std::pair<const char *, int>> p_scores) {
		Vector<FuzzyResult> results;
		for (const auto &[target, score] : p_scores) {
			FuzzyResult r;
			r.target = target;
			r.score = score;
			results.push_back(r);
		}
		search.rank_results(results);
		std::vector<std::string> names;
		for (const FuzzyResult &r : results) {
			names.push_back(text(r.target));
		}
		return names;
	};
	EXPECT_EQ(ranked({ { "a", 10 }, { "b", 130 } }), std::vector<std::string>({ "b" }));
	EXPECT_EQ(ranked({ { "a", 5 }, { "b", 3 } }), std::vector<std::string>({ "a" }));
	EXPECT_EQ(ranked({ { "a", 0 } }), std::vector<std::string>({ "a" }));
	EXPECT_EQ(ranked({ { "ba", 7 }, { "abc", 7 }, { "ab", 7 } }), std::vector<std::string>({ "ab", "ba", "abc" }));
	search.max_results = 2;
	EXPECT_EQ(ranked({ { "x", 50 }, { "y", 60 }, { "z", 55 } }), std::vector<std::string>({ "y", "z" }));
	search.max_results = 0;
	EXPECT_TRUE(ranked({ { "x", 50 } }).empty());
}

TEST(FuzzySearch, SearchAllFiltersAndOrders) {
	FuzzySearch search = matcher("main", true);
	Vector<String> targets;
	targets.push_back("scenes/main_menu.tscn");
	targets.push_back("scripts/domain.gd");
	targets.push_back("readme.txt");
	targets.push_back("main.gd");
	Vector<FuzzyResult> results;
	search.search_all(targets, results);
	// Equal scores (the whole word, after the last slash, at a boundary):
	// shorter targets first.
	ASSERT_EQ(results.size(), 3);
	EXPECT_EQ(results[0].target_index, 3);
	EXPECT_EQ(results[1].target_index, 1);
	EXPECT_EQ(results[2].target_index, 0);
	for (const FuzzyResult &r : results) {
		EXPECT_NE(r.target_index, 2);
	}
	FuzzySearch empty = matcher("", true);
	empty.search_all(targets, results);
	ASSERT_EQ(results.size(), 4);
	EXPECT_EQ(text(results[0].target), "main.gd"); // Equal scores: the shortest first.
}
