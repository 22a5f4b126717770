#pragma once

// Translation of the engine's own texts through the translation server's
// main domain; before the server exists the texts come back untranslated.
// Light on purpose: string code includes it.

#include "core/string/ustring.h"

String runtime_translate(const String &p_text, const String &p_context = String());
String runtime_translate_plural(const String &p_text, const String &p_text_plural, int p_n, const String &p_context = String());
