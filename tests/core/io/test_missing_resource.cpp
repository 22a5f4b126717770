#include "core/io/missing_resource.h"
#include "resource_fixtures.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class MissingResourceTest : public testing::Test {
protected:
	void SetUp() override { resource_test_setup(); }
};

TEST_F(MissingResourceTest, RecordsPropertiesWhileRecordingAndKeepsTheirOrder) {
	Ref<MissingResource> r(Object_cast<MissingResource>(ClassDB::instantiate("MissingResource")));
	ASSERT_TRUE(r.is_valid());
	r->call("set_original_class", "FancyMesh");
	r->call("set_recording_properties", true);
	r->set("vertices", 12);
	r->set("label", "fancy");
	r->set("vertices", 14); // Overwritten in place.
	r->set("resource_name", "declared"); // Declared properties go to their setters.
	r->call("set_recording_properties", false);

	EXPECT_EQ(int64_t(r->get("vertices")), 14);
	EXPECT_EQ(String(r->get_name()), String("declared"));
	EXPECT_EQ(r->get_save_class(), String("FancyMesh"));
	EXPECT_EQ(String(r->call("get_original_class")), String("FancyMesh"));

	// Not recording: known names change, unknown ones are not taken.
	bool valid = false;
	r->set("label", "changed", &valid);
	EXPECT_TRUE(valid);
	r->set("unknown", 1, &valid);
	EXPECT_FALSE(valid);
	EXPECT_EQ(r->get("unknown").get_type(), Variant::NIL);

	List<PropertyInfo> properties;
	r->get_property_list(&properties);
	std::string order;
	for (const PropertyInfo &p : properties) {
		if (p.name == "vertices" || p.name == "label") {
			order += std::string(String(p.name).utf8().get_data()) + ";";
			EXPECT_EQ(p.usage, uint32_t(PROPERTY_USAGE_DEFAULT));
		}
		if (p.name == "original_class" || p.name == "recording_properties") {
			EXPECT_EQ(p.usage, uint32_t(PROPERTY_USAGE_NONE));
		}
	}
	EXPECT_EQ(order, "vertices;label;");
	EXPECT_EQ(ClassDB::get_parent_class("MissingResource"), StringName("Resource"));
}

TEST_F(MissingResourceTest, ListedTypesFollowTheCurrentValues) {
	Ref<MissingResource> r;
	r.instantiate();
	EXPECT_EQ(r->get_save_class(), String());
	auto recorded = [&]() {
		List<PropertyInfo> properties;
		r->get_property_list(&properties);
		HashMap<String, Variant::Type> types;
		for (const PropertyInfo &p : properties) {
			if (p.usage == PROPERTY_USAGE_DEFAULT && (p.name == "size" || p.name == "offset")) {
				types[p.name] = p.type;
			}
		}
		return types;
	};
	EXPECT_EQ(recorded().size(), 0u);

	r->set_recording_properties(true);
	r->set("size", 3);
	r->set("offset", Vector3(1, 2, 3));
	r->set_recording_properties(false);
	EXPECT_EQ(r->get("offset").get_type(), Variant::VECTOR3);
	EXPECT_EQ(Vector3(r->get("offset")), Vector3(1, 2, 3));
	EXPECT_EQ(recorded()["size"], Variant::INT);

	// Overwritten while not recording: the entry is listed with the new type.
	r->set("size", "large");
	EXPECT_EQ(recorded()["size"], Variant::STRING);
}

} // namespace
