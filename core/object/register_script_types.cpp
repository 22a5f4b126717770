#include "core/object/register_script_types.h"

#include "core/object/class_db.h"
#include "core/object/script.h"
#include "core/object/script_language_extension.h"
#include "core/object/undo_redo.h"

void register_script_types() {
	ClassDB::register_abstract_class<Script>();
	ClassDB::register_abstract_class<ScriptLanguage>();
	ClassDB::register_class<ScriptLanguageExtension>();
	ClassDB::register_class<UndoRedo>();
}
