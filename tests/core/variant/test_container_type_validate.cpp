#include "variant_test_env.h"

#include "core/variant/container_type_validate.h"
#include "test_support/error_capture.h"

#include <gtest/gtest.h>

namespace {

class DerivedTestObject : public TestObject {
	VXCLASS(DerivedTestObject, TestObject);
};

class OtherTestObject : public Object {
	VXCLASS(OtherTestObject, Object);
};

class ContainerValidate : public testing::Test {
protected:
	void SetUp() override {
		variant_test_setup();
		ClassDB::register_class<TestObject>();
		ClassDB::register_class<DerivedTestObject>();
		ClassDB::register_class<OtherTestObject>();
	}
};

ContainerTypeValidate object_validator(const char *p_class) {
	ContainerTypeValidate v;
	v.type = Variant::OBJECT;
	v.class_name = StringName(p_class);
	v.location = "TypedArray";
	return v;
}

TEST_F(ContainerValidate, UntypedAdmitsEverything) {
	const ContainerTypeValidate untyped;
	Variant values[] = { Variant(), 1, "x", Variant(static_cast<Object *>(nullptr)) };
	for (Variant &v : values) {
		const Variant before = v;
		EXPECT_TRUE(untyped.validate(v));
		EXPECT_TRUE(v.identity_compare(before));
	}
	EXPECT_TRUE(untyped.accepts_all_of(ContainerTypeValidate()));
}

TEST_F(ContainerValidate, ConversionsAndNil) {
	ContainerTypeValidate ints;
	ints.type = Variant::INT;
	ints.location = "TypedArray";
	Variant f = 2.9;
	EXPECT_TRUE(ints.validate(f, "push_back"));
	EXPECT_EQ(f.get_type(), Variant::INT);
	EXPECT_EQ(int64_t(f), 2);
	ErrorCapture cap;
	Variant nil;
	EXPECT_FALSE(ints.validate(nil, "push_back"));
	EXPECT_EQ(cap.last().message, "Attempted to push_back a variable of type 'Nil' into a TypedArray of type 'int'.");

	ContainerTypeValidate names;
	names.type = Variant::STRING_NAME;
	Variant text = "abc";
	EXPECT_TRUE(names.validate(text));
	EXPECT_EQ(text.get_type(), Variant::STRING_NAME);

	ContainerTypeValidate objects = object_validator("TestObject");
	Variant none;
	EXPECT_TRUE(objects.validate(none));
}

TEST_F(ContainerValidate, ObjectClasses) {
	const ContainerTypeValidate base = object_validator("TestObject");
	TestObject *derived = memnew(DerivedTestObject);
	OtherTestObject *other = memnew(OtherTestObject);
	Variant v_derived(derived);
	Variant v_other(other);
	EXPECT_TRUE(base.validate(v_derived, "push_back"));
	ErrorCapture cap;
	EXPECT_FALSE(base.validate(v_other, "push_back"));
	EXPECT_EQ(cap.last().function, "_internal_validate_object");
	EXPECT_EQ(cap.last().message, "Attempted to push_back an object of type 'OtherTestObject' into a TypedArray, which does not inherit from 'TestObject'.");
	// A freed object is admitted.
	memdelete(other);
	EXPECT_TRUE(base.validate(v_other));
	memdelete(derived);

	const ContainerTypeValidate derived_validator = object_validator("DerivedTestObject");
	ContainerTypeValidate plain_objects;
	plain_objects.type = Variant::OBJECT;
	EXPECT_TRUE(base.accepts_all_of(derived_validator));
	EXPECT_FALSE(derived_validator.accepts_all_of(base));
	EXPECT_FALSE(base.accepts_all_of(plain_objects));
	EXPECT_TRUE(plain_objects.accepts_all_of(base));
}

TEST_F(ContainerValidate, ArrayAssignBetweenObjectTypes) {
	Array nodes;
	nodes.set_typed(Variant::OBJECT, StringName("TestObject"), Variant());
	Array derived_only;
	derived_only.set_typed(Variant::OBJECT, StringName("DerivedTestObject"), Variant());
	TestObject *plain = memnew(TestObject);
	nodes.push_back(plain);
	ErrorCapture cap;
	derived_only.assign(nodes);
	EXPECT_TRUE(derived_only.is_empty());
	EXPECT_EQ(cap.last().message, "Unable to convert array index 0 from \"Object\" to \"Object\".");
	Array more_derived;
	more_derived.set_typed(Variant::OBJECT, StringName("DerivedTestObject"), Variant());
	TestObject *d = memnew(DerivedTestObject);
	more_derived.push_back(d);
	nodes.assign(more_derived); // Shared without checks.
	EXPECT_EQ(nodes.size(), 1);
	memdelete(plain);
	memdelete(d);
}

} // namespace
