#include "core/string/fuzzy_search.h"

#include "core/templates/sort_array.h"

namespace {

// The characters that separate words of a path or identifier.
bool is_boundary(char32_t p_char) {
	return p_char == '/' || p_char == '\\' || p_char == '-' || p_char == '_' || p_char == '.';
}

struct TokenOrder {
	bool operator()(const FuzzyQueryToken &p_a, const FuzzyQueryToken &p_b) const {
		if (p_a.text.length() != p_b.text.length()) {
			return p_a.text.length() > p_b.text.length();
		}
		return p_a.index < p_b.index;
	}
};

struct ResultOrder {
	bool operator()(const FuzzyResult &p_a, const FuzzyResult &p_b) const {
		if (p_a.score != p_b.score) {
			return p_a.score > p_b.score;
		}
		if (p_a.target.length() != p_b.target.length()) {
			return p_a.target.length() < p_b.target.length();
		}
		return p_a.target < p_b.target;
	}
};

bool spans_overlap(const Vector2i &p_a, const Vector2i &p_b) {
	const bool a_valid = p_a.x >= 0 && p_a.y >= p_a.x;
	const bool b_valid = p_b.x >= 0 && p_b.y >= p_b.x;
	return a_valid && b_valid && p_a.x <= p_b.y && p_b.x <= p_a.y;
}

} // namespace

void FuzzyTokenHit::add_run(int p_start, int p_length) {
	runs.push_back(Vector2i(p_start, p_length));
	matched_length += p_length;
	const Vector2i range(p_start, p_start + p_length - 1);
	if (!is_span_valid()) {
		span = range;
	} else {
		span = Vector2i(MIN(span.x, range.x), MAX(span.y, range.y));
	}
}

bool FuzzyTokenHit::intersects(const Vector2i &p_other) const {
	return spans_overlap(span, p_other);
}

bool FuzzyTokenHit::differs_by_case(const String &p_target, const String &p_adjusted_target) const {
	for (const Vector2i &run : runs) {
		for (int i = run.x; i < run.x + run.y; i++) {
			if (p_target[i] != p_adjusted_target[i]) {
				return true;
			}
		}
	}
	return false;
}

bool FuzzyQueryToken::match_exact(FuzzyTokenHit &r_hit, const String &p_target, int p_offset) const {
	r_hit.token_index = index;
	r_hit.token_length = text.length();
	const int pos = p_target.find(text, p_offset);
	if (pos < 0) {
		return false;
	}
	r_hit.add_run(pos, text.length());
	return true;
}

// Each token character is taken at its first occurrence at or after the
// offset, without backtracking; a missing one costs budget and does not move
// the offset.
bool FuzzyQueryToken::match_subsequence(FuzzyTokenHit &r_hit, const String &p_target, int p_offset, int p_miss_budget) const {
	r_hit.token_index = index;
	r_hit.token_length = text.length();
	int run_start = -1;
	int run_length = 0;
	int offset = p_offset;
	for (int i = 0; i < text.length(); i++) {
		const int pos = offset < p_target.length() ? p_target.find_char(text[i], offset) : -1;
		if (pos < 0) {
			p_miss_budget--;
			if (p_miss_budget < 0) {
				return false;
			}
			continue;
		}
		if (run_start < 0) {
			run_start = pos;
			run_length = 1;
		} else if (pos == offset) {
			run_length++;
		} else {
			r_hit.add_run(run_start, run_length);
			run_start = pos;
			run_length = 1;
		}
		offset = pos + 1;
	}
	if (run_start >= 0) {
		r_hit.add_run(run_start, run_length);
	}
	return true;
}

bool FuzzyResult::can_accept(const FuzzyTokenHit &p_hit) const {
	if (p_hit.miss_count() > miss_budget) {
		return false;
	}
	if (!p_hit.is_span_valid() || !p_hit.intersects(span)) {
		return true;
	}
	if (hits.size() == 1) {
		return false;
	}
	for (const FuzzyTokenHit &accepted : hits) {
		if (p_hit.intersects(accepted.span)) {
			return false;
		}
	}
	return true;
}

void FuzzyResult::score_hit(FuzzyTokenHit &r_hit, bool p_case_folded) const {
	int result = -20 * r_hit.miss_count() - (p_case_folded ? 3 : 0);
	const int length = target.length();
	for (const Vector2i &run : r_hit.runs) {
		const int s = run.x;
		const int l = run.y;
		result += (s > last_slash ? 2 : 1) * l * l;
		const bool touches = s == 0 || is_boundary(target[s - 1]) || s + l == length || (s + l < length && is_boundary(target[s + l]));
		if (touches) {
			result += 4;
		}
		if (l == r_hit.token_length) {
			result += 100;
		}
	}
	r_hit.score = result;
}

void FuzzyResult::accept(const FuzzyTokenHit &p_hit) {
	score += p_hit.score;
	const bool own_valid = span.x >= 0 && span.y >= span.x;
	if (!own_valid) {
		span = p_hit.span;
	} else if (p_hit.is_span_valid()) {
		span = Vector2i(MIN(span.x, p_hit.span.x), MAX(span.y, p_hit.span.y));
	}
	miss_budget -= p_hit.miss_count();
	hits.push_back(p_hit);
}

void FuzzyResult::apply_order_bonus() {
	if (hits.size() <= 1) {
		score += 1;
		return;
	}
	Vector<int> starts;
	starts.resize(hits.size());
	for (int i = 0; i < starts.size(); i++) {
		starts.write[i] = -1;
	}
	for (const FuzzyTokenHit &hit : hits) {
		// Token indices run over the query's words, one hit each.
		if (hit.token_index >= 0 && hit.token_index < starts.size()) {
			starts.write[hit.token_index] = hit.is_span_valid() ? hit.span.x : -1;
		}
	}
	for (int i = 1; i < starts.size(); i++) {
		if (starts[i] < starts[i - 1]) {
			return;
		}
	}
	score += 1;
}

void FuzzySearch::set_query(const String &p_query, bool p_case_sensitive) {
	tokens.clear();
	case_sensitive = p_case_sensitive;
	for (const String &word : p_query.split(" ", false)) {
		FuzzyQueryToken token;
		token.index = tokens.size();
		token.text = case_sensitive ? word : word.to_lower();
		tokens.push_back(token);
	}
	if (tokens.size() > 1) {
		SortArray<FuzzyQueryToken, TokenOrder> sorter;
		sorter.sort(tokens.ptrw(), tokens.size());
	}
}

void FuzzySearch::set_query(const String &p_query) {
	set_query(p_query, !p_query.is_lowercase());
}

bool FuzzySearch::search(const String &p_target, FuzzyResult &r_result) const {
	r_result.target = p_target;
	r_result.last_slash = p_target.rfind_char('/');
	r_result.miss_budget = max_misses;
	const String adjusted = case_sensitive ? p_target : p_target.to_lower();

	for (const FuzzyQueryToken &token : tokens) {
		FuzzyTokenHit best;
		int offset = start_offset;
		while (true) {
			FuzzyTokenHit candidate;
			const bool found = subsequence_matching ? token.match_subsequence(candidate, adjusted, offset, r_result.miss_budget) : token.match_exact(candidate, adjusted, offset);
			if (!found) {
				break;
			}
			if (r_result.can_accept(candidate)) {
				r_result.score_hit(candidate, candidate.differs_by_case(p_target, adjusted));
				if (best.token_index == -1 || candidate.score > best.score) {
					best = candidate;
				}
			}
			if (!candidate.is_span_valid()) {
				break;
			}
			offset = candidate.span.x + 1;
		}
		if (best.token_index == -1) {
			return false;
		}
		r_result.accept(best);
	}
	r_result.apply_order_bonus();
	return true;
}

void FuzzySearch::search_all(const Vector<String> &p_targets, Vector<FuzzyResult> &r_results) const {
	r_results.clear();
	for (int i = 0; i < p_targets.size(); i++) {
		FuzzyResult result;
		result.target_index = i;
		if (search(p_targets[i], result)) {
			r_results.push_back(result);
		}
	}
	if (!r_results.is_empty()) {
		rank_results(r_results);
	}
}

void FuzzySearch::rank_results(Vector<FuzzyResult> &r_results) const {
	if (r_results.is_empty()) {
		return;
	}
	float highest = 0.0f;
	float sum = 0.0f;
	for (const FuzzyResult &result : r_results) {
		highest = MAX(highest, float(result.score));
		sum += float(result.score);
	}
	const float mean = sum / float(r_results.size());
	float cutoff = mean + 0.1f * (highest - mean);
	if (cutoff > 30.0f) {
		cutoff = 30.0f;
	}
	for (int i = 0; i < r_results.size();) {
		if (float(r_results[i].score) < cutoff) {
			const int last = r_results.size() - 1;
			if (i != last) {
				r_results.write[i] = r_results[last];
			}
			r_results.remove_at(last);
		} else {
			i++;
		}
	}
	const int keep = MAX(0, max_results);
	SortArray<FuzzyResult, ResultOrder> sorter;
	if (keep >= r_results.size()) {
		sorter.sort(r_results.ptrw(), r_results.size());
	} else {
		sorter.partial_sort(0, r_results.size(), keep, r_results.ptrw());
		r_results.resize(keep);
	}
}
