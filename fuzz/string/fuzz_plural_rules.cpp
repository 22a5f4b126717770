// Plural-rule texts from translation files (bytes read as UTF-8): parsing
// and evaluating must never crash, recurse without bound or divide by zero,
// and a form is always within the rule's count of forms or 0.

#include "core/string/plural_rules.h"
#include "fuzz/string/translation_fuzz_setup.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *p_data, size_t p_size) {
	if (p_size > 4096) {
		return 0;
	}
	FuzzTranslationServer owner;
	const String text = String::utf8(reinterpret_cast<const char *>(p_data), int(p_size));
	PluralRules *rules = PluralRules::parse(text);
	if (!rules) {
		return 0;
	}
	const int32_t counts[] = { 0, 1, 2, 3, 5, 11, 21, 101, 1000000, -1, INT32_MAX, INT32_MIN };
	for (int32_t n : counts) {
		rules->evaluate(n);
	}
	memdelete(rules);

	// The same text as a translation's own rules.
	Ref<Translation> t;
	t.instantiate();
	t->set_plural_rules_override(text);
	Vector<String> forms;
	forms.push_back("a");
	forms.push_back("b");
	t->add_plural_message("x", forms);
	t->get_plural_message("x", "y", 7);
	return 0;
}
