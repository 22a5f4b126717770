// The global class name of a file and the engine class its extends chain
// ends at, read from class headers held in memory.

#include "codegen_test_util.h"

#include "core/io/file_access_memory.h"
#include "modules/vxscript/vxscript_language.h"
#include "test_support/error_capture.h"

namespace {

class GlobalClassTest : public testing::Test {
protected:
	VXScriptLanguage *language = nullptr;
	FileAccess::CreateFunc previous = nullptr;

	void SetUp() override {
		initialize_language_classes();
		language = memnew(VXScriptLanguage);
		previous = FileAccess::get_create_func(FileAccess::ACCESS_RESOURCES);
		FileAccess::make_default(FileAccess::ACCESS_RESOURCES, &FileAccessMemory::create);
	}
	void TearDown() override {
		FileAccess::make_default(FileAccess::ACCESS_RESOURCES, previous);
		FileAccessMemory::cleanup();
		memdelete(language);
	}
	static void file(const char *p_path, const char *p_source) {
		const CharString text(p_source);
		Vector<uint8_t> bytes;
		bytes.resize(text.length());
		memcpy(bytes.ptrw(), text.get_data(), text.length());
		FileAccessMemory::register_file(p_path, bytes);
	}
};

} // namespace

TEST_F(GlobalClassTest, NameIconToolAndDirectBase) {
	file("game/player.vx", "@tool\n@icon(\"res://icons/p.svg\")\nclass_name Player\nextends Node2D\n");
	String base;
	String icon;
	bool is_tool = false;
	bool is_abstract = true;
	EXPECT_EQ(language->get_global_class_name("res://game/player.vx", &base, &icon, &is_abstract, &is_tool), "Player");
	EXPECT_EQ(base, "Node2D");
	EXPECT_TRUE(is_tool);
	EXPECT_FALSE(is_abstract);
	EXPECT_EQ(icon, "res://icons/p.svg");
}

TEST_F(GlobalClassTest, NoExtendsMeansRefCounted) {
	file("a.vx", "class_name A\n");
	file("anon.vx", "extends Node\n");
	String base;
	EXPECT_EQ(language->get_global_class_name("res://a.vx", &base), "A");
	EXPECT_EQ(base, "RefCounted");
	EXPECT_EQ(language->get_global_class_name("res://anon.vx", &base), "");
	EXPECT_EQ(base, "Node");
}

TEST_F(GlobalClassTest, BaseFollowsExtendsPathsAndInnerClasses) {
	file("lib/base.vx", "extends Sprite2D\nclass Inner extends Node3D:\n\tclass Deeper extends \"other.vx\":\n\t\tpass\n");
	file("lib/other.vx", "extends Camera3D\n");
	// Relative to the file that names them, not to the working folder.
	file("lib/by_path.vx", "class_name ByPath\nextends \"base.vx\"\n");
	file("lib/by_inner.vx", "class_name ByInner\nextends \"base.vx\".Inner\n");
	file("lib/by_deeper.vx", "class_name ByDeeper\nextends \"base.vx\".Inner.Deeper\n");
	file("lib/by_missing.vx", "class_name ByMissing\nextends \"base.vx\".Nothing\n");
	String base;
	EXPECT_EQ(language->get_global_class_name("res://lib/by_path.vx", &base), "ByPath");
	EXPECT_EQ(base, "Sprite2D");
	base = "";
	EXPECT_EQ(language->get_global_class_name("res://lib/by_inner.vx", &base), "ByInner");
	EXPECT_EQ(base, "Node3D");
	base = "";
	EXPECT_EQ(language->get_global_class_name("res://lib/by_deeper.vx", &base), "ByDeeper");
	EXPECT_EQ(base, "Camera3D");
	base = "unchanged";
	EXPECT_EQ(language->get_global_class_name("res://lib/by_missing.vx", &base), "ByMissing");
	EXPECT_EQ(base, "unchanged");
}

TEST_F(GlobalClassTest, FilesExtendingEachOtherEndTheWalk) {
	file("x.vx", "class_name X\nextends \"y.vx\"\n");
	file("y.vx", "class_name Y\nextends \"x.vx\"\n");
	file("p.vx", "class_name P\nextends \"q.vx\".Q\nclass PI extends \"q.vx\".Q:\n\tpass\n");
	file("q.vx", "class Q extends \"p.vx\".PI:\n\tpass\n");
	String base = "given";
	EXPECT_EQ(language->get_global_class_name("res://x.vx", &base), "X");
	EXPECT_EQ(base, "given");
	EXPECT_EQ(language->get_global_class_name("res://p.vx", &base), "P");
	EXPECT_EQ(base, "given");
}

TEST_F(GlobalClassTest, UnreadableFileGivesNothing) {
	ErrorCapture errors;
	String base = "given";
	EXPECT_EQ(language->get_global_class_name("res://missing.vx", &base), "");
	EXPECT_EQ(base, "given");
}
