#include "core/string/register_translation_types.h"

#include "core/object/class_db.h"
#include "core/os/memory.h"
#include "core/string/translation.h"
#include "core/string/translation_domain.h"
#include "core/string/translation_server.h"

namespace {
TranslationServer *translation_server = nullptr;
} // namespace

void register_translation_types() {
	ClassDB::register_class<Translation>();
	ClassDB::register_class<TranslationDomain>();
	ClassDB::register_class<TranslationServer>();
	if (!translation_server) {
		translation_server = memnew(TranslationServer);
	}
}

void unregister_translation_types() {
	if (translation_server) {
		memdelete(translation_server);
		translation_server = nullptr;
	}
}
