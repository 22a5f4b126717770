// The script class resource on its own: its pseudo path, path forms, the
// Script answers of an empty class, and the class object's property hooks.

#include "codegen_test_util.h"

#include "modules/vxscript/vxscript.h"
#include "modules/vxscript/vxscript_language.h"
#include "test_support/error_capture.h"

namespace {

class VXScriptResourceTest : public testing::Test {
protected:
	VXScriptLanguage *language = nullptr;

	void SetUp() override {
		initialize_language_classes();
		language = memnew(VXScriptLanguage);
	}
	void TearDown() override {
		memdelete(language);
	}
};

} // namespace

TEST_F(VXScriptResourceTest, NewScriptHasPseudoPathAndJoinsTheLanguageList) {
	Ref<VXScript> script;
	script.instantiate();
	EXPECT_EQ(script->get_script_path(), "vxscript://" + String::num_uint64(uint64_t(script->get_instance_id())) + ".vx");
	EXPECT_EQ(language->scripts.first()->self(), script.ptr());
	EXPECT_FALSE(script->is_valid());
	EXPECT_FALSE(script->can_instantiate());
	EXPECT_TRUE(script->_validate());

	script->set_path_cache("res://a.vx");
	EXPECT_EQ(script->get_script_path(), "res://a.vx");
	script.unref();
	EXPECT_TRUE(language->scripts.is_empty());
}

TEST_F(VXScriptResourceTest, CanonicalPathMapsTokenFilesToText) {
	EXPECT_EQ(VXScript::canonicalize_path("res://a/b.vxc"), "res://a/b.vx");
	EXPECT_EQ(VXScript::canonicalize_path("res://a/b.vx"), "res://a/b.vx");
	EXPECT_EQ(VXScript::canonicalize_path("res://a/b.txt"), "res://a/b.txt");
}

TEST_F(VXScriptResourceTest, LoadSourceSkipsPseudoPathsAndReportsMissingFiles) {
	Ref<VXScript> script;
	script.instantiate();
	EXPECT_EQ(script->load_source_code("vxscript://5.vx"), OK);
	EXPECT_TRUE(script->get_source_code().is_empty());

	ErrorCapture capture;
	EXPECT_NE(script->load_source_code("/nonexistent/dir/file.vx"), OK);
	EXPECT_TRUE(capture.contains("Attempt to open script '/nonexistent/dir/file.vx' resulted in error"));
}

TEST_F(VXScriptResourceTest, InheritsOnlyFromVXScriptChains) {
	Ref<VXScript> script;
	script.instantiate();
	EXPECT_TRUE(script->inherits_script(script));
	Ref<VXScript> other;
	other.instantiate();
	EXPECT_FALSE(script->inherits_script(other));
}
