#include "core/string/register_translation_types.h"

#include "core/io/resource_loader.h"
#include "core/io/translation_loader_po.h"
#include "core/object/class_db.h"
#include "core/os/memory.h"
#include "core/string/optimized_translation.h"
#include "core/string/translation.h"
#include "core/string/translation_domain.h"
#include "core/string/translation_server.h"

namespace {
TranslationServer *translation_server = nullptr;
Ref<TranslationLoaderPO> po_loader;
} // namespace

void register_translation_types() {
	// Test programs may have registered some of these already.
	if (!ClassDB::class_exists("Translation")) {
		ClassDB::register_class<Translation>();
	}
	if (!ClassDB::class_exists("OptimizedTranslation")) {
		ClassDB::register_class<OptimizedTranslation>();
	}
	if (!ClassDB::class_exists("TranslationDomain")) {
		ClassDB::register_class<TranslationDomain>();
	}
	if (!ClassDB::class_exists("TranslationServer")) {
		ClassDB::register_class<TranslationServer>();
	}
	if (!ClassDB::class_exists("TranslationLoaderPO")) {
		ClassDB::register_class<TranslationLoaderPO>();
	}
	if (!translation_server) {
		translation_server = memnew(TranslationServer);
	}
	if (po_loader.is_null()) {
		po_loader.instantiate();
		ResourceLoader::add_resource_format_loader(po_loader);
	}
}

void unregister_translation_types() {
	if (po_loader.is_valid()) {
		ResourceLoader::remove_resource_format_loader(po_loader);
		po_loader.unref();
	}
	if (translation_server) {
		memdelete(translation_server);
		translation_server = nullptr;
	}
}
