#pragma once

// Ranks a list of strings against a short typed query (a popup menu's search
// bar): every query word must occur in a target, as a substring or, with
// subsequence matching, as its characters in order with a few allowed
// misses. Scores favour long runs, word boundaries, the file-name part of a
// path, whole words and query order; the results are thinned by a cutoff
// that follows the score distribution, sorted best first and cut to a count.

#include "core/math/vector2i.h"
#include "core/string/ustring.h"
#include "core/templates/vector.h"

class FuzzyTokenHit {
public:
	int matched_length = 0;
	int token_length = 0;
	int token_index = -1;
	Vector2i span = Vector2i(-1, -1);
	int score = 0;
	Vector<Vector2i> runs;

	int miss_count() const { return token_length - matched_length; }
	bool is_span_valid() const { return span.x >= 0 && span.y >= span.x; }
	void add_run(int p_start, int p_length);
	bool intersects(const Vector2i &p_other) const;
	bool differs_by_case(const String &p_target, const String &p_adjusted_target) const;
};

class FuzzyQueryToken {
public:
	int index = 0;
	String text;

	bool match_exact(FuzzyTokenHit &r_hit, const String &p_target, int p_offset) const;
	bool match_subsequence(FuzzyTokenHit &r_hit, const String &p_target, int p_offset, int p_miss_budget) const;
};

class FuzzyResult {
public:
	int miss_budget = 0;
	Vector2i span = Vector2i(-1, -1);
	String target;
	int score = 0;
	int target_index = -1;
	int last_slash = -1;
	Vector<FuzzyTokenHit> hits;

	bool can_accept(const FuzzyTokenHit &p_hit) const;
	void score_hit(FuzzyTokenHit &r_hit, bool p_case_folded) const;
	void accept(const FuzzyTokenHit &p_hit);
	void apply_order_bonus();
};

class FuzzySearch {
	Vector<FuzzyQueryToken> tokens;

public:
	bool case_sensitive = false;
	int start_offset = 0;
	int max_results = 100;
	int max_misses = 2;
	bool subsequence_matching = true;

	void set_query(const String &p_query, bool p_case_sensitive);
	void set_query(const String &p_query);
	const Vector<FuzzyQueryToken> &get_tokens() const { return tokens; }
	bool search(const String &p_target, FuzzyResult &r_result) const;
	void search_all(const Vector<String> &p_targets, Vector<FuzzyResult> &r_results) const;
	void rank_results(Vector<FuzzyResult> &r_results) const;
};
