#include "core/string/plural_rules.h"

#include "core/error/error_macros.h"
#include "core/os/memory.h"
#include "core/variant/array.h"

namespace {

const Vector<String> &input_names() {
	static const Vector<String> names = [] {
		Vector<String> v;
		v.push_back("n");
		return v;
	}();
	return names;
}

// Position of the first p_char outside parentheses, from the start. A "("
// skips to the next ")" (nesting is not counted).
int find_outside_parentheses(const String &p_text, char32_t p_char) {
	bool skipping = false;
	for (int i = 0; i < p_text.length(); i++) {
		const char32_t c = p_text[i];
		if (skipping) {
			if (c == ')') {
				skipping = false;
			}
			continue;
		}
		if (c == '(') {
			skipping = true;
		} else if (c == p_char) {
			return i;
		}
	}
	return -1;
}

} // namespace

PluralRules::PluralRules(int32_t p_nplurals, const String &p_plural, const Ref<EQNode> &p_equation) :
		nplurals(p_nplurals), plural(p_plural), equation(p_equation) {
	expression.instantiate();
}

bool PluralRules::_parse_equation(const String &p_equation, const Ref<EQNode> &p_node, int p_depth) {
	if (p_depth > MAX_NESTING) {
		return false;
	}
	String eq = p_equation;
	if (eq.begins_with("(") && eq.ends_with(")")) {
		int balance = 0;
		bool enclosed = true;
		for (int i = 1; i < eq.length() - 1; i++) {
			if (eq[i] == '(') {
				balance++;
			} else if (eq[i] == ')') {
				balance--;
			}
			if (balance < 0) {
				enclosed = false;
				break;
			}
		}
		if (enclosed && balance == 0) {
			eq = eq.substr(1, eq.length() - 2);
		}
	}
	if (eq.is_empty()) {
		p_node->text = String();
		return true;
	}
	const int p_pos = find_outside_parentheses(eq, '?');
	const int c_pos = find_outside_parentheses(eq, ':');
	if (p_pos == -1) {
		p_node->text = eq.strip_edges();
		return true;
	}
	if (c_pos == -1) {
		return false; // "a ? b" has no false branch: it would split without end.
	}
	p_node->text = eq.substr(0, p_pos).strip_edges();
	p_node->true_branch.instantiate();
	p_node->false_branch.instantiate();
	const String true_text = c_pos > p_pos ? eq.substr(p_pos + 1, c_pos - p_pos - 1).strip_edges() : String();
	const String false_text = eq.substr(c_pos + 1).strip_edges();
	return _parse_equation(true_text, p_node->true_branch, p_depth + 1) && _parse_equation(false_text, p_node->false_branch, p_depth + 1);
}

PluralRules *PluralRules::parse(const String &p_rules) {
	const int nplurals_eq = p_rules.find_char('=');
	ERR_FAIL_COND_V_MSG(nplurals_eq == -1, nullptr, "Invalid plural rules format. Missing equal sign for `nplurals`.");
	const int nplurals_semi_col = p_rules.find_char(';', nplurals_eq);
	ERR_FAIL_COND_V_MSG(nplurals_semi_col == -1, nullptr, "Invalid plural rules format. Missing semicolon for `nplurals`.");
	const String nplurals_str = p_rules.substr(nplurals_eq + 1, nplurals_semi_col - (nplurals_eq + 1)).strip_edges();
	ERR_FAIL_COND_V_MSG(!nplurals_str.is_valid_int(), nullptr, "Invalid plural rules format. `nplurals` should be an integer.");
	const int64_t nplurals_value = nplurals_str.to_int();
	const int32_t nplurals = nplurals_value > INT32_MAX ? INT32_MAX : (nplurals_value < INT32_MIN ? INT32_MIN : int32_t(nplurals_value));
	ERR_FAIL_COND_V_MSG(nplurals < 1, nullptr, "Invalid plural rules format. `nplurals` should be at least 1.");

	const int expression_eq = p_rules.find_char('=', nplurals_semi_col + 1);
	ERR_FAIL_COND_V_MSG(expression_eq == -1, nullptr, "Invalid plural rules format. Missing equal sign for `plural`.");
	int expression_end = p_rules.rfind_char(';');
	if (expression_end <= expression_eq) {
		WARN_PRINT("Invalid plural rules format. Missing semicolon at the end of `plural` expression. Assuming ends at the end of the string.");
		expression_end = p_rules.length();
	}
	const int expression_start = expression_eq + 1;
	ERR_FAIL_COND_V_MSG(expression_end <= expression_start, nullptr, "Invalid plural rules format. `plural` expression is empty.");

	const String plural = p_rules.substr(expression_start, expression_end - expression_start).strip_edges();
	Ref<EQNode> root;
	root.instantiate();
	ERR_FAIL_COND_V_MSG(!_parse_equation(plural, root, 0), nullptr, vformat("Invalid plural rules format. The `plural` expression \"%s\" has a test without an alternative or nests too deeply.", plural));
	return memnew(PluralRules(nplurals, plural, root));
}

int32_t PluralRules::_eq_test(const Array &p_input_val, const Ref<EQNode> &p_node, const Variant &p_result) const {
	// Iterative: the tree is bounded, but a walk needs no stack either way.
	Ref<EQNode> node = p_node;
	Variant result = p_result;
	while (node.is_valid()) {
		const Error err = expression->parse(node->text, input_names());
		evaluation_failed = evaluation_failed || err != OK;
		ERR_FAIL_COND_V_MSG(err != OK, 0, vformat("Cannot parse expression \"%s\". Error: %s", node->text, expression->get_error_text()));
		result = expression->execute(p_input_val, nullptr, true, false);
		evaluation_failed = evaluation_failed || expression->has_execute_failed();
		ERR_FAIL_COND_V_MSG(expression->has_execute_failed(), 0, vformat("Cannot evaluate expression \"%s\".", node->text));
		node = result.booleanize() ? node->true_branch : node->false_branch;
	}
	return int32_t(result);
}

int32_t PluralRules::evaluate(int32_t p_n) {
	if (List<CacheEntry>::Element **cached = cache_map.getptr(p_n)) {
		cache_order.move_to_front(*cached);
		return (*cached)->get().index;
	}
	Array input;
	input.push_back(int64_t(p_n));
	const int32_t index = equation.is_valid() ? _eq_test(input, equation, 0) : 0;

	CacheEntry entry;
	entry.count = p_n;
	entry.index = index;
	cache_map[p_n] = cache_order.push_front(entry);
	while (cache_order.size() > CACHE_CAPACITY) {
		cache_map.erase(cache_order.back()->get().count);
		cache_order.pop_back();
	}
	return index;
}
