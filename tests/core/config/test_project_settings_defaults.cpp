// Definitions and the core defaults; autoloads, global groups, hidden
// prefixes and the project data folder's caches; the script interface.

#include "config_test_env.h"

#include "core/io/config_file.h"
#include "core/io/dir_access.h"
#include "core/object/script_language.h"
#include "core/variant/dictionary.h"
#include "test_support/error_capture.h"

TEST_F(SettingsTest, CoreDefaultsHold) {
	EXPECT_EQ(to_std(ps->get_setting("application/run/main_loop_type")), "SceneTree");
	EXPECT_EQ(ps->get_setting("display/window/size/viewport_width"), Variant(1152));
	EXPECT_EQ(ps->get_setting("display/window/size/viewport_height"), Variant(648));
	EXPECT_EQ(ps->get_setting("gui/timers/tooltip_delay_sec").get_type(), Variant::FLOAT);
	EXPECT_EQ(double(ps->get_setting("gui/timers/tooltip_delay_sec")), 0.5);
	EXPECT_EQ(ps->get_setting("display/window/size/initial_position").get_type(), Variant::VECTOR2I);
	// Built-in orders follow the table: the first row is 0, the last
	// table A row 51, table B after it.
	EXPECT_EQ(ps->get_order("application/config/name"), 0);
	EXPECT_EQ(ps->get_order("audio/general/ios/mix_with_others"), 51);
	EXPECT_EQ(ps->get_order("display/window/subwindows/embed_subwindows"), 52);
	EXPECT_TRUE(ps->is_builtin_setting("navigation/3d/warnings/navmesh_cell_size_mismatch"));
	// Information without a setting, for settings start-up defines later.
	EXPECT_FALSE(ps->has_setting("display/window/vsync/vsync_mode"));
	ps->set_setting("display/window/vsync/vsync_mode", 1);
	List<PropertyInfo> list;
	ps->get_property_list(&list);
	bool found = false;
	for (const PropertyInfo &info : list) {
		if (info.name == "display/window/vsync/vsync_mode") {
			found = true;
			EXPECT_EQ(to_std(info.hint_string), "Disabled,Enabled,Adaptive,Mailbox");
		}
	}
	EXPECT_TRUE(found);
	// The tagged default is an override of its plain key.
	EXPECT_EQ(int(ps->get_setting("audio/general/default_playback_type")), 0);
	EXPECT_EQ(int(ps->get_setting_with_override("audio/general/default_playback_type")), 0);
	ps->set_setting("_custom_features", "web");
	EXPECT_EQ(int(ps->get_setting_with_override("audio/general/default_playback_type")), 1);
	EXPECT_TRUE(ps->_validate());
}

TEST_F(SettingsTest, DefinitionKeepsALoadedValueAndTakesABuiltinOrder) {
	ps->set_setting("mod/speed", 7);
	EXPECT_FALSE(ps->is_builtin_setting("mod/speed"));
	EXPECT_EQ(int(define_global_setting("mod/speed", 3, true)), 7);
	EXPECT_EQ(int(ps->get_setting("mod/speed")), 7);
	EXPECT_EQ(int(ps->property_get_revert("mod/speed")), 3);
	const int order = ps->get_order("mod/speed");
	EXPECT_LT(order, ProjectSettings::USER_ORDER_BASE);
	// A second definition replaces initial value and flags, keeps the order.
	EXPECT_EQ(int(define_global_setting("mod/speed", 4)), 7);
	EXPECT_EQ(ps->get_order("mod/speed"), order);
	EXPECT_EQ(int(ps->property_get_revert("mod/speed")), 4);

	ErrorCapture capture;
	EXPECT_EQ(define_global_setting("mod/nil", Variant()).get_type(), Variant::NIL);
	EXPECT_FALSE(ps->has_setting("mod/nil"));
	EXPECT_EQ(capture.count(), 7u);

	capture.clear();
	ps->set_custom_property_info(PropertyInfo(Variant::INT, "mod/absent"));
	EXPECT_EQ(capture.last().error, "Condition \"!props.has(prop_name)\" is true.");
}

TEST_F(SettingsTest, SecondStoreIsRefused) {
	EXPECT_DEATH({ memnew(ProjectSettings); }, "Instantiating a new ProjectSettings singleton is not supported.");
}

TEST_F(SettingsTest, AutoloadOrderWithPrepend) {
	ps->set_setting("autoload/A", "res://a.tscn");
	ps->set_setting("autoload/B", "*res://scenes/./menu/../b.tscn");
	ps->set_setting("autoload_prepend/C", "res://c.gd");
	ps->set_setting("autoload_prepend/D", "res://d.gd");
	std::string order;
	for (const KeyValue<StringName, ProjectSettings::AutoloadInfo> &kv : ps->list_autoloads()) {
		order += to_std(kv.key);
	}
	EXPECT_EQ(order, "DCAB");
	const ProjectSettings::AutoloadInfo b = ps->get_autoload("B");
	EXPECT_TRUE(b.is_singleton);
	EXPECT_EQ(to_std(b.path), "res://scenes/b.tscn");
	EXPECT_EQ(to_std(ps->get_setting("autoload/B")), "*res://scenes/./menu/../b.tscn");

	// Rewriting keeps the position; prepending moves to the front.
	ps->set_setting("autoload/A", "res://a2.tscn");
	ps->set_setting("autoload_prepend/B", "res://b.tscn");
	order.clear();
	for (const KeyValue<StringName, ProjectSettings::AutoloadInfo> &kv : ps->list_autoloads()) {
		order += to_std(kv.key);
	}
	EXPECT_EQ(order, "BDCA");
	EXPECT_EQ(to_std(ps->get_autoload("A").path), "res://a2.tscn");

	ErrorCapture capture;
	ps->set_setting("autoload/A", Variant());
	EXPECT_FALSE(ps->is_autoload("A"));
	ps->set_setting("autoload/Never", Variant());
	EXPECT_TRUE(capture.empty());
	const ProjectSettings::AutoloadInfo none = ps->get_autoload("Never");
	EXPECT_EQ(capture.last().message, "Trying to get non-existent autoload.");
	EXPECT_TRUE(none.path.is_empty());
	EXPECT_FALSE(none.is_singleton);
	ps->remove_autoload("Never");
	EXPECT_EQ(capture.last().message, "Trying to remove non-existent autoload.");
}

TEST_F(SettingsTest, GlobalGroupsAndHiddenPrefixes) {
	ps->set_setting("global_group/enemies", "Things to shoot");
	EXPECT_TRUE(ps->is_global_group("enemies"));
	EXPECT_EQ(to_std(ps->list_global_groups()["enemies"]), "Things to shoot");
	ps->set_setting("global_group/enemies", Variant());
	EXPECT_FALSE(ps->is_global_group("enemies"));
	// clear erases only the setting.
	ps->set_setting("global_group/allies", "x");
	ps->clear("global_group/allies");
	EXPECT_TRUE(ps->is_global_group("allies"));

	ErrorCapture capture;
	ps->add_hidden_prefix("input/");
	EXPECT_EQ(capture.last().error, "Hidden prefix 'input/' already exists.");
}

TEST_F(SettingsTest, GlobalClassCacheIsReadOnceAndRegistered) {
	ASSERT_EQ(ps->setup(dir, String()), ERR_FILE_NOT_FOUND);
	EXPECT_EQ(to_std(ps->global_class_cache_path()), "res://.vexlo/global_script_class_cache.cfg");
	EXPECT_EQ(to_std(ps->imported_files_path()), "res://.vexlo/imported");
	{
		ErrorCapture capture;
		EXPECT_EQ(ps->get_global_class_list().size(), 0);
		EXPECT_EQ(capture.count(), 1u);
		EXPECT_EQ(capture.last().error, "Could not load global script cache.");
		EXPECT_EQ(ps->get_global_class_list().size(), 0);
		EXPECT_EQ(capture.count(), 1u);
	}

	ASSERT_EQ(DirAccess::make_dir_recursive_absolute(path(".vexlo")), OK);
	Array classes;
	Dictionary complete;
	complete["class"] = StringName("SettingsTestClass");
	complete["language"] = StringName("TestScript");
	complete["path"] = "res://c.gd";
	complete["base"] = StringName("Node");
	complete["icon"] = "";
	complete["is_abstract"] = false;
	complete["is_tool"] = false;
	classes.push_back(complete);
	Dictionary partial = complete.duplicate();
	partial["class"] = StringName("SettingsTestPartial");
	partial.erase("is_tool");
	classes.push_back(partial);
	ps->save_global_class_list(classes);

	ps->reload_global_class_list();
	const Array read = ps->get_global_class_list();
	EXPECT_EQ(read.size(), 2);
	EXPECT_EQ(read.get_typed_builtin(), uint32_t(Variant::DICTIONARY));
	EXPECT_TRUE(ScriptServer::is_global_class("SettingsTestClass"));
	EXPECT_FALSE(ScriptServer::is_global_class("SettingsTestPartial"));
	ScriptServer::remove_global_class("SettingsTestClass");
}

TEST_F(SettingsTest, SceneGroupsCacheRoundTrip) {
	ASSERT_EQ(ps->setup(dir, String()), ERR_FILE_NOT_FOUND);
	ASSERT_EQ(DirAccess::make_dir_recursive_absolute(path(".vexlo")), OK);
	HashSet<StringName> groups;
	groups.insert("b");
	groups.insert("a");
	ps->add_scene_groups_cache("res://level.tscn", groups);
	ps->add_scene_groups_cache("res://empty.tscn", HashSet<StringName>());
	ps->save_scene_groups_cache();
	ps->erase_scene_groups("res://level.tscn");
	ps->read_scene_groups_cache();
	ASSERT_TRUE(ps->list_scene_groups().has("res://level.tscn"));
	const HashSet<StringName> &read = ps->list_scene_groups()["res://level.tscn"];
	ASSERT_EQ(read.size(), 2u);
	EXPECT_EQ(to_std(*read.begin()), "b");
	const std::string text = read_file(".vexlo/scene_groups_cache.cfg");
	EXPECT_EQ(text.find("empty"), std::string::npos);
}

TEST_F(SettingsTest, ScriptInterfaceBindings) {
	ps->set_setting("s/val", 5);
	EXPECT_EQ(int(ps->call("get_setting", "s/val", 9)), 5);
	EXPECT_EQ(int(ps->call("get_setting", "s/none", 9)), 9);
	EXPECT_EQ(ps->call("get_setting", "s/none").get_type(), Variant::NIL);
	EXPECT_TRUE(bool(ps->call("has_setting", "s/val")));
	ps->call("set_setting", "s/val", Variant());
	EXPECT_FALSE(ps->has_setting("s/val"));
	EXPECT_FALSE(bool(ps->call("load_resource_pack", "res://")));
	EXPECT_TRUE(ps->has_signal("settings_changed"));

	ErrorCapture capture;
	Dictionary info;
	info["name"] = "display/window/size/viewport_width";
	info["type"] = int(Variant::FLOAT);
	info["usage"] = 0;
	ps->call("add_property_info", info);
	EXPECT_EQ(capture.last().error, "\"usage\" is not supported in add_property_info().");
	EXPECT_EQ(capture.last().type, ERROR_TYPE_WARNING);
	for (int bad : { 39, -1 }) {
		capture.clear();
		info.erase("usage");
		info["type"] = bad;
		ps->call("add_property_info", info);
		ASSERT_EQ(capture.count(), 1u);
		EXPECT_NE(capture.last().error.find("pinfo.type"), std::string::npos) << capture.last().error;
	}
	capture.clear();
	Dictionary nameless;
	nameless["type"] = 1;
	ps->call("add_property_info", nameless);
	EXPECT_EQ(capture.last().message, "Property info is missing \"name\" field.");
}
