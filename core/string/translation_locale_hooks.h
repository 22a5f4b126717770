#pragma once

// What a Translation asks of the translation server: the standard form of a
// locale and the plural rules text of a locale. The server installs these
// when it is created; without one, locales are kept as given and no locale
// has rules of its own.

#include "core/string/ustring.h"

struct TranslationLocaleHooks {
	static inline String (*standardize_locale)(const String &p_locale, bool p_add_defaults) = nullptr;
	static inline String (*get_plural_rules)(const String &p_locale) = nullptr;
};
