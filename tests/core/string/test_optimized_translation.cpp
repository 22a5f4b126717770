// Translations answered from packed, pre-hashed tables.

#include "core/io/register_resource_types.h"
#include "core/object/class_db.h"
#include "core/os/thread.h"
#include "core/string/optimized_translation.h"
#include "test_support/error_capture.h"
#include "test_support/object_setup.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

std::string text(const String &p_string) {
	return p_string.utf8().get_data();
}

// Builds the three tables for some messages with N slots, every text stored
// plain (with a terminating zero byte when asked), every bucket with seed 0
// unless two keys collide.
struct Tables {
	Vector<int32_t> hash_table;
	Vector<int32_t> bucket_table;
	Vector<uint8_t> strings;

	Tables(const std::vector<std::pair<std::string, std::string>> &p_messages, int p_slots, bool p_zero_terminated = false) {
		std::map<uint32_t, std::vector<size_t>> slots;
		for (size_t i = 0; i < p_messages.size(); i++) {
			slots[OptimizedTranslation::hash(0, p_messages[i].first.c_str()) % uint32_t(p_slots)].push_back(i);
		}
		hash_table.resize(p_slots);
		for (int s = 0; s < p_slots; s++) {
			hash_table.write[s] = -1;
		}
		for (const auto &[slot, members] : slots) {
			hash_table.write[slot] = bucket_table.size();
			bucket_table.push_back(int32_t(members.size()));
			bucket_table.push_back(0);
			for (size_t m : members) {
				const std::string &value = p_messages[m].second;
				bucket_table.push_back(int32_t(OptimizedTranslation::hash(0, p_messages[m].first.c_str())));
				bucket_table.push_back(strings.size());
				const int32_t length = int32_t(value.size()) + (p_zero_terminated ? 1 : 0);
				bucket_table.push_back(length);
				bucket_table.push_back(length);
				for (char c : value) {
					strings.push_back(uint8_t(c));
				}
				if (p_zero_terminated) {
					strings.push_back(0);
				}
			}
		}
	}

	Ref<OptimizedTranslation> make() const {
		Ref<OptimizedTranslation> t;
		t.instantiate();
		t->set("hash_table", hash_table);
		t->set("bucket_table", bucket_table);
		t->set("strings", strings);
		return t;
	}
};

class OptimizedTranslationTest : public testing::Test {
protected:
	void SetUp() override {
		setup_names_and_variant_tables();
		Thread::make_main_thread();
		register_core_object_classes();
		if (!ClassDB::class_exists("Resource")) {
			register_resource_types();
		}
		if (!ClassDB::class_exists("Translation")) {
			ClassDB::register_class<Translation>();
		}
		if (!ClassDB::class_exists("OptimizedTranslation")) {
			ClassDB::register_class<OptimizedTranslation>();
		}
	}
};

} // namespace

TEST_F(OptimizedTranslationTest, TableHash) {
	EXPECT_EQ(OptimizedTranslation::hash(0, "abc"), 0x4B3C77EDu);
	EXPECT_EQ(OptimizedTranslation::hash(0, ""), 0x01000193u);
}

TEST_F(OptimizedTranslationTest, Lookups) {
	const std::vector<std::pair<std::string, std::string>> messages = {
		{ "Hello", "Bonjour" }, { "Quit", "Quitter" }, { "Open", "Ouvrir" }, { "Save", "Enregistrer" }, { "Élan", "Élan vital" },
	};
	for (int slots : { 1, 3, 16 }) {
		for (bool zero : { false, true }) {
			Ref<OptimizedTranslation> t = Tables(messages, slots, zero).make();
			for (const auto &[src, dst] : messages) {
				EXPECT_EQ(text(t->get_message(StringName(String::utf8(src.c_str())))), dst) << src << " slots=" << slots;
			}
			EXPECT_EQ(text(t->get_plural_message("Quit", "Quits", 5, "ctx")), "Quitter");
			EXPECT_EQ(t->get_translated_message_list().size(), 5);
		}
	}
	Ref<OptimizedTranslation> t = Tables(messages, 16).make();
	EXPECT_EQ(text(t->get_message("Missing")), "");
	Variant stored = t->get("hash_table");
	EXPECT_EQ(stored.get_type(), Variant::PACKED_INT32_ARRAY);
	t->set("load_from", Variant());
	EXPECT_FALSE(t->generate(Ref<Translation>()));
	EXPECT_EQ(text(t->get_message("Hello")), "Bonjour");
}

TEST_F(OptimizedTranslationTest, FreshInstanceAndWarningsOnce) {
	Ref<OptimizedTranslation> t;
	t.instantiate();
	EXPECT_EQ(text(t->get_message("x")), "");
	EXPECT_TRUE(t->get_translated_message_list().is_empty());
	ErrorCapture errors;
	EXPECT_EQ(t->get_message_count(), 0);
	EXPECT_EQ(t->get_message_count(), 0);
	EXPECT_EQ(t->get_message_count(), 0);
	EXPECT_LE(errors.count(), 1u); // Once per process: an earlier test may have used it.
}

// A damaged resource's indices never make the lookup read outside its
// tables, and an element that would need smaz is refused clearly.
TEST_F(OptimizedTranslationTest, DamagedTablesAndCompressedElements) {
	const Tables good({ { "Hello", "Bonjour" } }, 1);
	const struct {
		const char *what;
		int word;
		int32_t value;
	} damage[] = {
		{ "bucket index past the end", -1, 1000 },
		{ "negative bucket index", -1, -7 },
		{ "element count past the end, key not found", 2, 12345 },
		{ "text offset past the end", 3, 1 << 30 },
		{ "stored length past the end", 4, 1 << 30 },
	};
	for (const auto &d : damage) {
		Tables bad = good;
		if (d.word < 0) {
			bad.hash_table.write[0] = d.value;
		} else {
			bad.bucket_table.write[d.word] = d.value;
			if (d.word == 4) {
				bad.bucket_table.write[5] = d.value;
			}
			if (d.word == 2) {
				bad.bucket_table.write[0] = 50;
			}
		}
		ErrorCapture errors;
		EXPECT_EQ(text(bad.make()->get_message("Hello")), "") << d.what;
		bad.make()->get_translated_message_list();
	}
	Tables compressed = good;
	compressed.bucket_table.write[4] = 3; // Stored length differs: smaz data.
	ErrorCapture errors;
	EXPECT_EQ(text(compressed.make()->get_message("Hello")), "");
	EXPECT_TRUE(errors.contains("smaz"));
}
