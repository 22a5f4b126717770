// The module acts at the servers level only, and undoes exactly what it did.

#include "codegen_test_util.h"

#include "core/object/script_language.h"
#include "modules/vxscript/register_types.h"
#include "modules/vxscript/vxscript_language.h"

TEST(VXScriptModule, RegistersTheLanguageAtTheServersLevelOnly) {
	initialize_language_classes();
	for (int level : { VXSCRIPT_MODULE_LEVEL_CORE, VXSCRIPT_MODULE_LEVEL_SCENE, VXSCRIPT_MODULE_LEVEL_EDITOR }) {
		initialize_vxscript_module(level);
		EXPECT_EQ(get_vxscript_module_language(), nullptr);
		EXPECT_EQ(ScriptServer::get_language_for_extension("vx"), nullptr);
	}

	initialize_vxscript_module(VXSCRIPT_MODULE_LEVEL_SERVERS);
	VXScriptLanguage *language = get_vxscript_module_language();
	ASSERT_NE(language, nullptr);
	EXPECT_EQ(VXScriptLanguage::get_singleton(), language);
	EXPECT_EQ(ScriptServer::get_language_for_extension("vx"), language);

	uninitialize_vxscript_module(VXSCRIPT_MODULE_LEVEL_SCENE); // Not its level.
	EXPECT_EQ(get_vxscript_module_language(), language);

	uninitialize_vxscript_module(VXSCRIPT_MODULE_LEVEL_SERVERS);
	EXPECT_EQ(get_vxscript_module_language(), nullptr);
	EXPECT_EQ(VXScriptLanguage::get_singleton(), nullptr);
	EXPECT_EQ(ScriptServer::get_language_for_extension("vx"), nullptr);
	uninitialize_vxscript_module(VXSCRIPT_MODULE_LEVEL_SERVERS); // Twice: nothing left to undo.
}
