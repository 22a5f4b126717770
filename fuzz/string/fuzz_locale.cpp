// Locale texts from the environment and files (bytes read as UTF-8): every
// locale query must give a defined result, and standard forms are stable.

#include "fuzz/string/translation_fuzz_setup.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *p_data, size_t p_size) {
	if (p_size > 1024) {
		return 0;
	}
	FuzzTranslationServer owner;
	TranslationServer *server = owner.server;
	const String text = String::utf8(reinterpret_cast<const char *>(p_data), int(p_size));
	// The first "|" splits two locales for the comparison.
	const int bar = text.find("|");
	const String a = bar < 0 ? text : text.substr(0, bar);
	const String b = bar < 0 ? String("en_US") : text.substr(bar + 1);

	const String plain = server->standardize_locale(a, false);
	const String full = server->standardize_locale(a, true);
	// Standard forms keep their meaning when standardised again (a variant
	// without a country is recognised only as a modifier, so it drops).
	const TranslationServer::LocaleParts parts = TranslationServer::parse_locale(a, true);
	const TranslationServer::LocaleParts again = TranslationServer::parse_locale(full, true);
	fuzz_require(again.language == parts.language);
	if (parts.variant.is_empty() || !parts.country.is_empty()) {
		fuzz_require(again.to_string() == full);
	}
	fuzz_require(server->standardize_locale(plain, false).length() <= plain.length());
	const int score = server->compare_locales(a, b);
	fuzz_require(score >= 0 && score <= 10);
	fuzz_require(server->compare_locales(b, a) == score);
	server->get_locale_name(a);
	server->get_language_name(a);
	server->get_plural_rules(a);
	server->locale_supports_script(a, b);
	if (!b.is_empty()) {
		const String formatted = server->format_number(a, b);
		server->parse_number(formatted, b);
		server->get_percent_sign(b);
	}
	return 0;
}
