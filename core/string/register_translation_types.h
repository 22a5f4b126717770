#pragma once

// Registers the translation classes (Translation, OptimizedTranslation,
// TranslationDomain, TranslationServer), creates the translation server singleton and adds the
// gettext catalogue loader to the resource loader; run once
// on the main thread at start-up, after the object and resource classes.
void register_translation_types();

// Removes the catalogue loader and destroys the translation server; run
// once at shutdown.
void unregister_translation_types();
