#pragma once

// Registers the script-facing classes of the object model that build on
// resources (Script, ScriptLanguageExtension) and UndoRedo; run once on the
// main thread at start-up, after the resource classes.
void register_script_types();
