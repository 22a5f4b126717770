#pragma once

// Plural rules in the gettext "Plural-Forms" style ("nplurals=2;
// plural=(n != 1);"): the expression is split once into a tree of ternary
// tests whose conditions and leaves the engine's Expression evaluates with
// the one input "n". Results are cached for the 64 most recently used
// counts. Owned by the Translation that built it; one thread at a time.

#include "core/math/expression.h"
#include "core/templates/hash_map.h"
#include "core/templates/list.h"

class PluralRules : public Object {
	VXCLASS(PluralRules, Object);

public:
	class EQNode : public RefCounted {
		VXCLASS(EQNode, RefCounted);

	public:
		String text;
		Ref<EQNode> true_branch;
		Ref<EQNode> false_branch;
	};

	// Rules texts come from translation files: a chain of tests deeper than
	// this is refused instead of recursing without bound.
	static constexpr int MAX_NESTING = 64;
	static constexpr int CACHE_CAPACITY = 64;

private:
	struct CacheEntry {
		int32_t count = 0;
		int32_t index = 0;
	};
	List<CacheEntry> cache_order; // Most recently used first.
	HashMap<int32_t, List<CacheEntry>::Element *> cache_map;

	int32_t nplurals = 1;
	// Set by an evaluation whose expression could not be run (say "n % 0").
	mutable bool evaluation_failed = false;
	String plural;
	Ref<EQNode> equation;
	Ref<Expression> expression;

	// False when the text has no defined tree (a "?" without its ":") or
	// nests too deeply.
	static bool _parse_equation(const String &p_equation, const Ref<EQNode> &p_node, int p_depth);
	int32_t _eq_test(const Array &p_input_val, const Ref<EQNode> &p_node, const Variant &p_result) const;

	PluralRules(int32_t p_nplurals, const String &p_plural, const Ref<EQNode> &p_equation);

public:
	PluralRules() = default;

	// A new PluralRules owned by the caller, or null after reporting what is
	// malformed.
	static PluralRules *parse(const String &p_rules);

	int32_t evaluate(int32_t p_n);
	// Whether any evaluation so far failed (and gave form 0).
	bool has_evaluation_failed() const { return evaluation_failed; }
	int32_t get_nplurals() const { return nplurals; }
	const String &get_plural() const { return plural; }
};
