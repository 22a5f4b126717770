#include "test_support/test_script.h"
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

namespace {

// A stand-in script class: a reference-counted object carrying the script
// ancestry bit.
class FakeScript : public TestScript {
	VXCLASS(FakeScript, TestScript);
};

class ContainerScripts : public testing::Test {
protected:
	void SetUp() override {
		ClassDB::register_class<TestObject>();
		ClassDB::register_class<FakeScript>();
	}
};

TEST_F(ContainerScripts, ScriptStepMessages) {
	const Ref<FakeScript> required(memnew(FakeScript));
	const Ref<FakeScript> other(memnew(FakeScript));
	ContainerTypeValidate v;
	v.type = Variant::OBJECT;
	v.class_name = StringName("TestObject");
	v.script = Variant(required.ptr());
	v.location = "TypedArray";

	TestObject *plain = memnew(TestObject);
	TestObject *scripted = memnew(TestObject);
	scripted->set_script(Variant(required.ptr()));
	TestObject *foreign = memnew(TestObject);
	foreign->set_script(Variant(other.ptr()));

	ErrorCapture cap;
	Variant value(scripted);
	EXPECT_TRUE(v.validate(value, "push_back"));
	EXPECT_EQ(cap.count(), 0u);
	value = Variant(plain);
	EXPECT_FALSE(v.validate(value, "push_back"));
	EXPECT_EQ(cap.last().function, "_internal_validate_object");
	EXPECT_EQ(cap.last().error, "Method/function failed. Returning: false");
	EXPECT_EQ(cap.last().message, "Attempted to push_back an object into a TypedArray, that does not inherit from 'FakeScript'.");
	value = Variant(foreign);
	EXPECT_FALSE(v.validate(value, "push_back"));
	EXPECT_EQ(cap.last().message, "Attempted to push_back an object into a TypedArray, that does not inherit from 'FakeScript'.");

	// accepts_all_of with scripts.
	ContainerTypeValidate no_script = v;
	no_script.script = Variant();
	ContainerTypeValidate other_script = v;
	other_script.script = Variant(other.ptr());
	EXPECT_TRUE(no_script.accepts_all_of(v));
	EXPECT_FALSE(v.accepts_all_of(no_script));
	EXPECT_FALSE(v.accepts_all_of(other_script));
	EXPECT_TRUE(v.accepts_all_of(v));
	EXPECT_FALSE(v == other_script);
	EXPECT_TRUE(v == ContainerTypeValidate(v));

	// Typing an Array: a script needs a class name.
	Array needs_class;
	needs_class.set_typed(Variant::OBJECT, StringName(), Variant(required.ptr()));
	EXPECT_EQ(cap.last().error, "Condition \"script.is_valid() && p_class_name == StringName()\" is true.");
	EXPECT_EQ(cap.last().message, "Script class can only be set together with base class name");
	EXPECT_FALSE(needs_class.is_typed());
	Array typed;
	typed.set_typed(Variant::OBJECT, StringName("TestObject"), Variant(required.ptr()));
	EXPECT_EQ(typed.get_typed_script().get_validated_object(), required.ptr());
	Dictionary dict;
	dict.set_typed(Variant::INT, StringName(), Variant(), Variant::OBJECT, StringName(), Variant(required.ptr()));
	EXPECT_EQ(cap.last().error, "Condition \"value_script.is_valid() && p_value_class_name == StringName()\" is true.");
	EXPECT_EQ(cap.last().message, "Script class can only be set together with base class name.");
	ContainerTypeInfo key_info;
	key_info.builtin_type = Variant::INT;
	ContainerTypeInfo value_info;
	value_info.builtin_type = Variant::OBJECT;
	value_info.class_name = StringName("TestObject");
	value_info.script = Variant(required.ptr());
	Dictionary records;
	records.set_typed(key_info, value_info);
	EXPECT_EQ(records.get_typed_value_class_name(), StringName("TestObject"));
	EXPECT_EQ(records.get_typed_value_script().get_validated_object(), required.ptr());

	memdelete(plain);
	memdelete(scripted);
	memdelete(foreign);
}

} // namespace
