// Class registry: constants, enums and signals along the class chain, class
// lists, fallbacks and switches.

#include "object_fixtures.h"
#include "test_support/error_capture.h"

#include <gtest/gtest.h>

namespace {

class ClassDBMembers : public testing::Test {
protected:
	void SetUp() override { register_object_fixtures(); }
};

std::vector<std::string> names(const List<String> &p_list) {
	std::vector<std::string> out;
	for (const String &s : p_list) {
		out.push_back(s.utf8().get_data());
	}
	return out;
}

std::vector<std::string> names(const List<StringName> &p_list) {
	std::vector<std::string> out;
	for (const StringName &s : p_list) {
		out.push_back(String(s).utf8().get_data());
	}
	return out;
}

TEST_F(ClassDBMembers, ConstantsInheritAndRedeclareInPlace) {
	List<String> all;
	ClassDB::get_integer_constant_list("DerivedThing", &all);
	// Object's three notifications and five flags come first, then the parent's.
	std::vector<std::string> got = names(all);
	ASSERT_GE(got.size(), 4u);
	EXPECT_EQ(got[0], "NOTIFICATION_POSTINITIALIZE");
	EXPECT_EQ(got.back(), "MODE_C");
	bool ok = false;
	EXPECT_EQ(ClassDB::get_integer_constant("DerivedThing", "LIMIT", &ok), 20);
	EXPECT_TRUE(ok);
	EXPECT_EQ(ClassDB::get_integer_constant("BoundThing", "LIMIT"), 10);
	List<String> own;
	ClassDB::get_integer_constant_list("DerivedThing", &own, true);
	EXPECT_EQ(names(own), (std::vector<std::string>{ "LIMIT", "MODE_C" }));

	EXPECT_EQ(ClassDB::get_integer_constant("Nope", "LIMIT", &ok), 0);
	EXPECT_FALSE(ok);
	EXPECT_EQ(ClassDB::get_integer_constant("BoundThing", "NOPE"), 0);
}

TEST_F(ClassDBMembers, EnumsOwnRecordsPerClassAndQualifiedNames) {
	List<StringName> parent_members;
	ClassDB::get_enum_constants("BoundThing", "Mode", &parent_members);
	EXPECT_EQ(names(parent_members), (std::vector<std::string>{ "MODE_A", "MODE_B" }));
	// "Outer.Mode" binds to Mode; the child's record replaces the inherited one.
	List<StringName> child_members;
	ClassDB::get_enum_constants("DerivedThing", "Mode", &child_members);
	EXPECT_EQ(names(child_members), (std::vector<std::string>{ "MODE_C" }));
	EXPECT_TRUE(ClassDB::is_enum_bitfield("DerivedThing", "Mode"));
	EXPECT_FALSE(ClassDB::is_enum_bitfield("BoundThing", "Mode"));
	EXPECT_TRUE(ClassDB::is_enum_bitfield("Object", "ConnectFlags"));
	EXPECT_EQ(ClassDB::get_integer_constant_enum("BoundThing", "MODE_B"), StringName("Mode"));
	EXPECT_EQ(ClassDB::get_integer_constant_enum("BoundThing", "LIMIT"), StringName());

	ErrorCapture cap;
	List<StringName> none;
	ClassDB::get_enum_constants("DerivedThing", "ConnectFlags", &none, true);
	EXPECT_TRUE(none.is_empty());
	EXPECT_EQ(cap.last().error, "Parameter \"enum_info\" is null.");
	cap.clear();
	ClassDB::get_enum_list("Nope", &none);
	EXPECT_FALSE(ClassDB::has_signal("Nope", "fired"));
	EXPECT_TRUE(cap.empty());
	EXPECT_FALSE(ClassDB::has_enum("Nope", "Mode"));
	EXPECT_EQ(cap.count(), 1u);
}

TEST_F(ClassDBMembers, RecordRulesAreReported) {
	ErrorCapture cap;
	// The parent is immutable once a child was initialised.
	ClassDB::bind_integer_constant("BoundThing", StringName(), "LATE", 1);
	EXPECT_EQ(cap.last().error, "Condition \"init_state != InitState::MUTABLE\" is true.");
	EXPECT_FALSE(ClassDB::has_integer_constant("BoundThing", "LATE"));

	// A fresh mutable record: duplicates and inherited signal names.
	VXType parent(nullptr, StringName("P"));
	parent.initialize();
	parent.add_signal(MethodInfo("ping"));
	VXType child(&parent, StringName("C"));
	child.initialize();
	cap.clear();
	child.bind_integer_constant(StringName(), "A", 1, false);
	child.bind_integer_constant(StringName(), "A", 2, false);
	EXPECT_EQ(cap.last().message, "Class 'C' already has constant 'A'.");
	EXPECT_EQ(*child.get_constant_map(true).getptr("A"), 1);
	child.add_signal(MethodInfo("ping"));
	EXPECT_EQ(cap.last().message, "Class 'C' already has signal 'ping'.");
	child.initialize();
	EXPECT_EQ(cap.last().error, "Condition \"init_state != InitState::UNINITIALIZED\" is true.");
	EXPECT_EQ(parent.get_init_state(), VXType::InitState::IMMUTABLE);
	EXPECT_EQ(child.get_name_chain().size(), 2);
}

TEST_F(ClassDBMembers, SignalsInheritedFirst) {
	List<MethodInfo> signals;
	ClassDB::get_signal_list("DerivedThing", &signals);
	std::vector<std::string> got;
	for (const MethodInfo &mi : signals) {
		got.push_back(mi.name.utf8().get_data());
	}
	EXPECT_EQ(got, (std::vector<std::string>{ "script_changed", "property_list_changed", "changed", "fired" }));
	MethodInfo changed;
	EXPECT_TRUE(ClassDB::get_signal("DerivedThing", "changed", &changed));
	EXPECT_EQ(changed.arguments.size(), 1);
	EXPECT_FALSE(ClassDB::has_signal("DerivedThing", "changed", true));
}

TEST_F(ClassDBMembers, ClassListsAndSwitches) {
	LocalVector<StringName> classes;
	classes.push_back("zzz_first_stays");
	ClassDB::get_class_list(classes);
	EXPECT_EQ(classes[0], StringName("zzz_first_stays"));
	for (uint32_t i = 2; i < classes.size(); i++) {
		EXPECT_TRUE(StringName::AlphCompare()(classes[i - 1], classes[i]) || classes[i - 1] == classes[i]);
	}
	LocalVector<StringName> inheriters;
	ClassDB::get_inheriters_from_class("BoundThing", inheriters);
	ASSERT_EQ(inheriters.size(), 1u);
	EXPECT_EQ(inheriters[0], StringName("DerivedThing"));
	EXPECT_TRUE(ClassDB::is_parent_class("DerivedThing", "DerivedThing"));
	EXPECT_FALSE(ClassDB::is_parent_class("Nope", "Nope"));

	ClassDB::add_class_fallback("OldThing", "BoundThing");
	Object *from_fallback = ClassDB::instantiate("OldThing");
	ASSERT_NE(from_fallback, nullptr);
	EXPECT_EQ(from_fallback->get_class(), "BoundThing");
	memdelete(from_fallback);
	EXPECT_EQ(ClassDB::resolve_class_name("OldThing"), StringName("BoundThing"));

	ClassDB::set_class_enabled("DerivedThing", false);
	EXPECT_FALSE(ClassDB::can_instantiate("DerivedThing"));
	EXPECT_FALSE(ClassDB::is_class_enabled("DerivedThing"));
	ErrorCapture cap;
	EXPECT_EQ(ClassDB::instantiate("DerivedThing"), nullptr);
	EXPECT_EQ(cap.last().message, "Class 'DerivedThing' is disabled.");
	ClassDB::set_class_enabled("DerivedThing", true);
	Object *again = ClassDB::instantiate("DerivedThing");
	EXPECT_NE(again, nullptr);
	memdelete(again);
	ClassDB::set_class_enabled("Nope", true);
	EXPECT_EQ(cap.last().message, "Request for nonexistent class 'Nope'.");

	ClassDB::add_resource_extension("tres", "BoundThing");
	ClassDB::add_resource_extension("tres", "Object");
	List<String> exts;
	ClassDB::list_resource_extensions_for_class("DerivedThing", &exts);
	EXPECT_EQ(names(exts), (std::vector<std::string>{ "tres" }));
	EXPECT_EQ(ClassDB::get_native_struct_size("Nope"), 0u);
	EXPECT_EQ(cap.last().error, "Condition \"!native_structs.has(p_name)\" is true. Returning: 0");
	EXPECT_EQ(ClassDB::get_api_hash(ClassDB::API_CORE), 0u);
}

} // namespace
