#pragma once

// Registers the translation classes (Translation, TranslationDomain,
// TranslationServer) and creates the translation server singleton; run once
// on the main thread at start-up, after the object and resource classes.
void register_translation_types();

// Destroys the translation server; run once at shutdown.
void unregister_translation_types();
