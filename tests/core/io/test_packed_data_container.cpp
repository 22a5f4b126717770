#include "core/io/marshalls.h"
#include "core/io/packed_data_container.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"
#include "resource_fixtures.h"
#include "test_support/error_capture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string text(const Variant &p_value) {
	return String(p_value).utf8().get_data();
}

class PackedDataContainerTest : public testing::Test {
protected:
	void SetUp() override { resource_test_setup(); }

	static Ref<PackedDataContainer> packed(const Variant &p_value) {
		Ref<PackedDataContainer> c;
		c.instantiate();
		EXPECT_EQ(c->pack(p_value), OK);
		return c;
	}

	// Iterates an object the way a script for-loop does.
	static std::vector<Variant> iterate(Object *p_object) {
		std::vector<Variant> out;
		Array state;
		state.push_back(Variant());
		if (!bool(p_object->call("_iter_init", state))) {
			return out;
		}
		do {
			out.push_back(p_object->call("_iter_get", state[0]));
		} while (bool(p_object->call("_iter_next", state)));
		return out;
	}

	static int32_t word(const PackedByteArray &p_data, int p_offset) {
		return int32_t(decode_uint32(p_data.ptr() + p_offset));
	}
};

TEST_F(PackedDataContainerTest, RepeatedStringsAreWrittenOnce) {
	Array inner;
	inner.push_back("shared");
	Array root;
	root.push_back("shared");
	root.push_back("shared");
	root.push_back(inner);
	Ref<PackedDataContainer> c = packed(root);
	const PackedByteArray data = c->_get_data();
	// Root header, 3 offsets; the string; the inner header with 1 offset.
	EXPECT_EQ(uint32_t(word(data, 0)), 0xFFFFFFFEu);
	EXPECT_EQ(word(data, 4), 3);
	EXPECT_EQ(word(data, 8), 20);
	EXPECT_EQ(word(data, 12), 20);
	const int inner_offset = word(data, 16);
	EXPECT_EQ(word(data, inner_offset + 8), 20);
	EXPECT_EQ(data.size(), inner_offset + 12);

	bool valid = false;
	EXPECT_EQ(text(c->get_by_key(0, &valid)), "shared");
	EXPECT_TRUE(valid);
	EXPECT_EQ(text(c->get_by_key(1)), "shared");
	const Ref<PackedDataContainerRef> ref(c->get_by_key(2));
	ASSERT_TRUE(ref.is_valid());
	EXPECT_EQ(text(ref->get_by_key(0)), "shared");
	EXPECT_EQ(c->size(), 3);
}

TEST_F(PackedDataContainerTest, KeyedReadsOfArraysAndDictionaries) {
	Array root;
	root.push_back(10);
	root.push_back(11);
	Ref<PackedDataContainer> c = packed(root);
	bool valid = false;
	EXPECT_EQ(int64_t(c->get_by_key(1.9, &valid)), 11);
	EXPECT_TRUE(valid);
	c->get_by_key(2, &valid);
	EXPECT_FALSE(valid);
	c->get_by_key(-1, &valid);
	EXPECT_FALSE(valid);
	// A string key is invalid, and falls back to the object's own read.
	c->get_by_key("resource_name", &valid);
	EXPECT_TRUE(valid);
	c->get_by_key("nothing", &valid);
	EXPECT_FALSE(valid);

	Dictionary inner;
	inner["x"] = 1;
	inner["y"] = 2;
	Dictionary dict;
	dict["inner"] = inner;
	dict[5] = Vector2i(3, 4); // Written through the binary encoding.
	dict["obj"] = Variant(static_cast<Object *>(c.ptr()));
	Ref<PackedDataContainer> d = packed(dict);
	EXPECT_EQ(d->get_by_key(5), Variant(Vector2i(3, 4)));
	EXPECT_EQ(d->get_by_key("obj").get_type(), Variant::NIL);
	Ref<PackedDataContainerRef> ref(d->get_by_key("inner"));
	ASSERT_TRUE(ref.is_valid());
	d.unref(); // The reference keeps the container alive.
	EXPECT_EQ(ref->size(), 2);
	EXPECT_EQ(int64_t(ref->get_by_key("y", &valid)), 2);
	EXPECT_TRUE(valid);
	ref->get_by_key("z", &valid);
	EXPECT_FALSE(valid);
}

TEST_F(PackedDataContainerTest, DictionaryIteratesKeysInHashOrder) {
	Dictionary dict;
	for (int i = 0; i < 20; i++) {
		dict[i] = i * 10;
	}
	dict["a"] = 1;
	dict[1.5] = 2;
	Ref<PackedDataContainer> c = packed(dict);
	const std::vector<Variant> keys = iterate(c.ptr());
	ASSERT_EQ(keys.size(), 22u);
	for (size_t i = 1; i < keys.size(); i++) {
		EXPECT_LE(keys[i - 1].hash(), keys[i].hash());
	}
	for (const Variant &key : keys) {
		bool valid = false;
		EXPECT_EQ(c->get_by_key(key, &valid), dict[key]);
		EXPECT_TRUE(valid);
	}
}

TEST_F(PackedDataContainerTest, PackRefusesNonContainersAndKeepsTheOldBuffer) {
	Array root;
	root.push_back(1);
	Ref<PackedDataContainer> c = packed(root);
	ErrorCapture errors;
	EXPECT_EQ(c->pack(5), ERR_INVALID_DATA);
	ASSERT_EQ(errors.count(), 1u);
	EXPECT_EQ(errors.last().message, "PackedDataContainer can pack only Array and Dictionary type.");
	EXPECT_EQ(int64_t(c->get_by_key(0)), 1);
}

TEST_F(PackedDataContainerTest, SelfContainingArrayIsRefused) {
	Array loop;
	loop.push_back(loop);
	Ref<PackedDataContainer> c;
	c.instantiate();
	ErrorCapture errors;
	EXPECT_EQ(c->pack(loop), ERR_INVALID_DATA);
	EXPECT_TRUE(errors.contains("nested too deeply"));
	EXPECT_TRUE(c->_get_data().is_empty());
	loop.clear();
}

TEST_F(PackedDataContainerTest, EmptyContainerReadsAsNothing) {
	Ref<PackedDataContainer> c;
	c.instantiate();
	ErrorCapture errors;
	EXPECT_EQ(c->size(), 0);
	EXPECT_TRUE(iterate(c.ptr()).empty());
	bool valid = false;
	EXPECT_EQ(c->get_by_key(0, &valid).get_type(), Variant::NIL);
	EXPECT_TRUE(valid);
	EXPECT_TRUE(errors.contains("Condition \"p_ofs + 4 > (uint32_t)data.size()\" is true. Returning: 0"));
}

// Hand-made damaged buffers: none may be read past its end.
TEST_F(PackedDataContainerTest, DamagedBuffersAreNeverReadPastTheEnd) {
	struct Case {
		const char *name;
		std::vector<uint32_t> words;
	};
	const Case cases[] = {
		{ "count larger than the entries", { 0xFFFFFFFE, 1000, 8 } },
		{ "dictionary count past the end", { 0xFFFFFFFF, 0x40000000, 0, 0 } },
		{ "element offset at the wrap-around", { 0xFFFFFFFE, 1, 0xFFFFFFFC } },
		{ "element offset past the end", { 0xFFFFFFFE, 1, 4000 } },
		{ "header cut short", { 0xFFFFFFFE } },
		{ "value that does not decode", { 0xFFFFFFFE, 1, 12, 0x0000FFFF } },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.name);
		PackedByteArray bytes;
		bytes.resize(int64_t(c.words.size() * 4));
		for (size_t i = 0; i < c.words.size(); i++) {
			encode_uint32(c.words[i], bytes.ptrw() + i * 4);
		}
		Ref<PackedDataContainer> container;
		container.instantiate();
		container->set("__data__", bytes);
		ErrorCapture errors;
		container->size();
		bool valid = false;
		EXPECT_EQ(container->get_by_key(0, &valid).get_type(), Variant::NIL);
		for (const Variant &v : iterate(container.ptr())) {
			EXPECT_EQ(v.get_type(), Variant::NIL);
		}
	}
}

TEST_F(PackedDataContainerTest, StoredBufferRoundTripsThroughTheProperty) {
	Dictionary dict;
	dict["numbers"] = PackedInt32Array({ 1, 2, 3 });
	dict["name"] = "box";
	Ref<PackedDataContainer> c = packed(dict);
	List<PropertyInfo> properties;
	c->get_property_list(&properties);
	bool found = false;
	for (const PropertyInfo &p : properties) {
		if (p.name == "__data__") {
			found = true;
			EXPECT_EQ(p.usage, uint32_t(PROPERTY_USAGE_STORAGE | PROPERTY_USAGE_INTERNAL));
		}
	}
	EXPECT_TRUE(found);
	Ref<PackedDataContainer> copy;
	copy.instantiate();
	copy->set("__data__", c->get("__data__"));
	EXPECT_EQ(copy->_get_data(), c->_get_data());
	EXPECT_EQ(text(copy->get_by_key("name")), "box");
	EXPECT_EQ(PackedInt32Array(copy->get_by_key("numbers")).size(), 3);
}

} // namespace
