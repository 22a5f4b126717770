// Scripts that name each other, through the script cache: bases given by
// path and by global class name, members of other files, failures in other
// files, and cycles between files.

#include "analysis_dump.h"
#include "analyzer_globals.h"

#include "core/object/class_db.h"
#include "core/object/script_language.h"
#include "modules/vxscript/vxscript_analyzer.h"
#include "modules/vxscript/vxscript_cache.h"

#include <gtest/gtest.h>

#ifdef __linux__

#include "core/io/file_access.h"
#include "core/io/resource_loader.h"
#include "core/os/thread.h"
#include "platform/linux/dir_access_unix.h"

#include <filesystem>
#include <fstream>
#include <thread>

namespace {

// Tells the resource type of script files, as the script loader does; the
// analyzer asks it to see whether an autoload is a script or a scene.
class ScriptTypeLoader : public ResourceFormatLoader {
	VXCLASS(ScriptTypeLoader, ResourceFormatLoader);

public:
	void get_recognized_extensions(List<String> *p_extensions) const override {
		p_extensions->push_back("vx");
	}
	String get_resource_type(const String &p_path) const override {
		return p_path.get_extension() == "vx" ? String("VXScript") : String();
	}

protected:
	static void _bind_methods() {}
};

class VXScriptAcrossFiles : public ::testing::Test {
protected:
	std::filesystem::path dir;
	VXScriptCache *cache = nullptr;
	LocalVector<String> paths;

	void SetUp() override {
		setup_analyzer_environment();
		static bool files_ready = false;
		if (!files_ready) {
			files_ready = true;
			// File classes bind on the main thread, on first use.
			std::thread helper([] {
				Thread::make_main_thread();
				register_unix_file_access();
				FileAccess::create(FileAccess::ACCESS_FILESYSTEM);
				ScriptTypeLoader::initialize_class();
				Thread::release_main_thread();
			});
			helper.join();
		}
		char tmpl[] = "/tmp/vexlo_vxscript_XXXXXX";
		ASSERT_NE(mkdtemp(tmpl), nullptr);
		dir = tmpl;
		cache = memnew(VXScriptCache);
	}

	void TearDown() override {
		EXPECT_TRUE(VXScriptCache::_validate());
		// Scripts that name each other hold each other's parses: drop the
		// parses so the references can go.
		for (const String &path : paths) {
			if (VXScriptCache::has_parser_ref(path)) {
				Error err = OK;
				Ref<VXScriptParserRef> ref = VXScriptCache::get_parser_ref(path, VXScriptParserRef::EMPTY, err);
				if (ref.is_valid()) {
					ref->reset();
				}
			}
		}
		memdelete(cache);
		ScriptServer::global_classes_clear();
		std::error_code ec;
		std::filesystem::remove_all(dir, ec);
	}

	String write(const char *p_name, const char *p_source) {
		const std::filesystem::path file = dir / p_name;
		std::ofstream(file, std::ios::binary) << p_source;
		const String path = String::utf8(file.string().c_str());
		paths.push_back(path);
		return path;
	}

	// Fully analyses the script at p_path; its errors, one a line.
	std::string analyse(const String &p_path, Ref<VXScriptParserRef> *r_ref = nullptr) {
		Error err = OK;
		Ref<VXScriptParserRef> ref = VXScriptCache::get_parser_ref(p_path, VXScriptParserRef::BODY_DONE, err);
		if (ref.is_null()) {
			return "no reference";
		}
		if (r_ref != nullptr) {
			*r_ref = ref;
		}
		std::string out;
		for (const VXScriptParser::ParserError &e : ref->get_parser()->get_errors()) {
			out += std::to_string(e.start_line) + ":" + std::to_string(e.start_column) + " " + e.message.utf8().get_data() + "\n";
		}
		return out;
	}
};

TEST_F(VXScriptAcrossFiles, BaseByRelativePathGivesItsMembers) {
	write("a.vx", "var x := 1\nfunc twice(v: int) -> int:\n\treturn v * 2\n");
	const String b = write("b.vx", "extends \"a.vx\"\nvar y := x + 1\nvar z: int = twice(2)\nvar w: String = twice(3)\n");
	Ref<VXScriptParserRef> ref;
	EXPECT_EQ(analyse(b, &ref), "4:17 Cannot assign a value of type int to variable \"w\" with specified type String.\n");
	ASSERT_TRUE(ref.is_valid());
	const VXScriptParser::ClassNode *head = ref->get_parser()->get_tree();
	EXPECT_EQ(head->base_type.kind, VXScriptParser::DataType::CLASS);
	const VXScriptParser::DataType y = head->member_by_name("y").node->get_datatype();
	EXPECT_EQ(y.kind, VXScriptParser::DataType::BUILTIN);
	EXPECT_EQ(y.builtin_type, Variant::INT);
}

TEST_F(VXScriptAcrossFiles, GlobalClassNamesResolveAsBaseTypeAndValue) {
	const String a = write("alpha.vx", "class_name Alpha\nfunc hello() -> String:\n\treturn \"hi\"\n");
	ScriptServer::add_global_class("Alpha", "RefCounted", "VXScript", a, false, false);
	const String c = write("c.vx", "extends Alpha\nvar other: Alpha\nvar made := Alpha.new()\nvar text: String = hello()\nvar wrong: int = made\n");
	EXPECT_EQ(analyse(c), "5:18 Cannot assign a value of type Alpha to variable \"wrong\" with specified type int.\n");
}

TEST_F(VXScriptAcrossFiles, FailuresElsewhereAreOneErrorHere) {
	write("broken.vx", "var bad: int = \"x\"\n");
	const String user = write("user.vx", "extends \"broken.vx\"\nfunc f():\n\treturn bad\n");
	const String missing = write("missing_base.vx", "extends \"nowhere.vx\"\n");
	const String unparsable = write("uses_unparsable.vx", "extends \"unparsable.vx\"\n");
	write("unparsable.vx", "var = = =\n");
	// The base's own errors stay in its parser; this script gets one.
	EXPECT_EQ(analyse(user), "1:1 Could not resolve class \"" + std::string(dir.string()) + "/broken.vx\".\n");
	EXPECT_EQ(analyse(missing), "1:1 Could not resolve super class path \"" + std::string(dir.string()) + "/nowhere.vx\".\n");
	EXPECT_EQ(analyse(unparsable), "1:1 Could not resolve super class inheritance from \"" + std::string(dir.string()) + "/unparsable.vx\".\n");
}

TEST_F(VXScriptAcrossFiles, ScriptsExtendingEachOtherEndInAnError) {
	const String p = write("p.vx", "extends \"q.vx\"\n");
	write("q.vx", "extends \"p.vx\"\n");
	const std::string errors = analyse(p);
	EXPECT_NE(errors.find("Cyclic inheritance."), std::string::npos) << errors;
}

TEST_F(VXScriptAcrossFiles, AutoloadScriptsAreTheirClassesAsNamesAndTypes) {
	Ref<ScriptTypeLoader> loader;
	loader.instantiate();
	ResourceLoader::add_resource_format_loader(loader);
	{
		AnalyzerGlobals globals;
		globals.add_autoload("Game", write("game.vx", "var score := 3\nfunc bonus() -> int:\n\treturn 2\n"), true);
		globals.add_autoload("Lost", String::utf8((dir / "lost.vx").string().c_str()), true);
		globals.add_autoload("Broken", write("broken_autoload.vx", "var = = =\n"), true);
		const String user = write("autoload_user.vx",
				"var s: int = Game.score\n"
				"var b: int = Game.bonus()\n"
				"var wrong: String = Game.score\n"
				"var typed: Game\n"
				"var lost := Lost\n"
				"var lost_typed: Lost\n"
				"var broken := Broken\n"
				"var broken_typed: Broken\n");
		Ref<VXScriptParserRef> ref;
		const std::string prefix = dir.string() + "/";
		EXPECT_EQ(analyse(user, &ref),
				"3:21 Cannot assign a value of type int to variable \"wrong\" with specified type String.\n"
				"6:15 The referenced autoload \"Lost\" (from \"" + prefix + "lost.vx\") could not be loaded.\n"
				"8:17 Could not parse singleton \"Broken\" from \"" + prefix + "broken_autoload.vx\".\n");
		ASSERT_TRUE(ref.is_valid());
		const VXScriptParser::ClassNode *head = ref->get_parser()->get_tree();
		const VXScriptParser::DataType typed = head->member_by_name("typed").node->get_datatype();
		EXPECT_EQ(typed.kind, VXScriptParser::DataType::CLASS);
		EXPECT_FALSE(typed.is_meta_type);
		// A singleton whose script cannot be had is still a Node.
		for (const char *name : { "lost", "broken" }) {
			const VXScriptParser::DataType type = head->member_by_name(name).node->get_datatype();
			EXPECT_EQ(type.kind, VXScriptParser::DataType::NATIVE) << name;
			EXPECT_EQ(type.native_type, StringName("Node")) << name;
		}
		ref.unref();
	}
	ResourceLoader::remove_resource_format_loader(loader);
}

TEST_F(VXScriptAcrossFiles, TwoThreadsAnalysingScriptsOfOneBase) {
	write("shared_base.vx", "var count := 0\nfunc bump() -> int:\n\tcount += 1\n\treturn count\n");
	const String left = write("left.vx", "extends \"shared_base.vx\"\nvar l: int = bump()\n");
	const String right = write("right.vx", "extends \"shared_base.vx\"\nvar r: int = bump() + count\n");
	std::string left_errors, right_errors;
	std::thread a([&] { left_errors = analyse(left); });
	std::thread b([&] { right_errors = analyse(right); });
	a.join();
	b.join();
	EXPECT_EQ(left_errors, "");
	EXPECT_EQ(right_errors, "");
}

} // namespace

#endif
