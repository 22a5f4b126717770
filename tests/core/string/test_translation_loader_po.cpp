// Gettext catalogues: PO text and compiled MO files read into translations.

#include "core/io/file_access_memory.h"
#include "core/io/register_resource_types.h"
#include "core/io/resource_loader.h"
#include "core/io/translation_loader_po.h"
#include "core/object/class_db.h"
#include "core/os/thread.h"
#include "core/string/register_translation_types.h"
#include "core/string/translation.h"
#include "core/string/translation_domain.h"
#include "core/string/translation_server.h"
#include "test_support/error_capture.h"
#include "test_support/object_setup.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

std::string text(const String &p_string) {
	return p_string.utf8().get_data();
}

class TranslationLoaderPOTest : public testing::Test {
protected:
	TranslationServer *server = nullptr;
	std::vector<uint8_t> bytes;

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
		server = memnew(TranslationServer);
	}
	void TearDown() override { memdelete(server); }

	Ref<Translation> load(const std::string &p_content, Error *r_error = nullptr) {
		bytes.assign(p_content.begin(), p_content.end());
		Ref<FileAccessMemory> f;
		f.instantiate();
		f->open_memory(bytes.data(), bytes.size());
		return TranslationLoaderPO::load_translation(f, r_error);
	}
};

const char *HEADER = "msgid \"\"\n"
					 "msgstr \"\"\n"
					 "\"Language: ru-RU\\n\"\n"
					 "\"Plural-Forms: nplurals=3; plural=(n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2);\\n\"\n\n";

// A compiled catalogue: the header, then each (key, translation) in order.
std::string build_mo(const std::vector<std::pair<std::string, std::string>> &p_entries, uint32_t p_revision = 0) {
	std::string out;
	const auto u32 = [&](uint32_t v) {
		for (int i = 0; i < 4; i++) {
			out.push_back(char((v >> (8 * i)) & 0xff));
		}
	};
	const uint32_t n = uint32_t(p_entries.size());
	const uint32_t keys = 28;
	const uint32_t values = keys + 8 * n;
	uint32_t data = values + 8 * n;
	u32(TranslationLoaderPO::MO_MAGIC);
	u32(p_revision);
	u32(n);
	u32(keys);
	u32(values);
	u32(0);
	u32(0);
	std::string blob;
	std::vector<uint32_t> key_at, value_at;
	for (const auto &[k, v] : p_entries) {
		key_at.push_back(data + uint32_t(blob.size()));
		blob += k;
		blob.push_back('\0');
	}
	for (const auto &[k, v] : p_entries) {
		value_at.push_back(data + uint32_t(blob.size()));
		blob += v;
		blob.push_back('\0');
	}
	for (uint32_t i = 0; i < n; i++) {
		u32(uint32_t(p_entries[i].first.size()));
		u32(key_at[i]);
	}
	for (uint32_t i = 0; i < n; i++) {
		u32(uint32_t(p_entries[i].second.size()));
		u32(value_at[i]);
	}
	return out + blob;
}

} // namespace

TEST_F(TranslationLoaderPOTest, ReadsPoEntries) {
	const std::string po = std::string(HEADER) +
			"#, fuzzy\n"
			"msgid \"Dropped\"\n"
			"msgstr \"Gone\"\n\n"
			"msgid \"Open\"\n"
			"msgstr \"\"\n"
			"\"Откр\"\n"
			"\"ыть\"\n\n"
			"msgid \"Quote \\\"x\\\" \\\\\"\n"
			"msgstr \"Кавычка \\\\\" trailing\n\n"
			"msgid \"file\"\n"
			"msgid_plural \"files\"\n"
			"msgstr[0] \"файл\"\n"
			"msgstr[1] \"файла\"\n"
			"msgstr[2] \"файлов\"\n"
			"msgctxt \"menu\"\n"
			"msgid \"Open\"\n"
			"msgstr \"Открыть меню\"\n";
	Error err = FAILED;
	Ref<Translation> t = load(po, &err);
	ASSERT_TRUE(t.is_valid());
	EXPECT_EQ(err, OK);
	EXPECT_EQ(text(t->get_locale()), "ru_RU");
	EXPECT_EQ(t->get_nplurals(), 3);
	EXPECT_EQ(text(t->get_message("Dropped")), "");
	EXPECT_EQ(text(t->get_message("Open")), "Открыть");
	EXPECT_EQ(text(t->get_message("Quote \"x\" \\")), "Кавычка \\");
	EXPECT_EQ(text(t->get_plural_message("file", "files", 1)), "файл");
	EXPECT_EQ(text(t->get_plural_message("file", "files", 3)), "файла");
	EXPECT_EQ(text(t->get_plural_message("file", "files", 7)), "файлов");
	EXPECT_EQ(text(t->get_message("Open", "menu")), "Открыть меню");
}

TEST_F(TranslationLoaderPOTest, PoFailures) {
	const struct {
		std::string content;
		const char *message;
	} cases[] = {
		{ "msgctxt \"a\"\nmsgid \"x\"\nmsgstr \"y\"\n", "Unexpected 'msgctxt'" },
		{ "msgid \"x\"\nmsgstr \"y\"\n", "No config found in file" },
		{ "msgid \"\"\nmsgstr \"Language: de\\n\"\n\nmsgid \"a\"\nmsgid_plural \"b\"\nmsgstr[0] \"c\"\n", "PO file uses 'msgid_plural'" },
		{ std::string(HEADER) + "msgid \"a\"\nmsgid_plural \"b\"\nmsgstr[0] \"c\"\nmsgctxt \"k\"\nmsgid \"d\"\nmsgstr \"e\"\n", "Number of 'msgstr[]'" },
		{ std::string(HEADER) + "msgid \"a\"\nmsgid_plural \"b\"\nmsgstr[0] \"c\"\nmsgstr[1] \"c\"\nmsgstr[2] \"c\"\nmsgstr[3] \"c\"\n", "Unexpected plural form" },
		{ std::string(HEADER) + "msgid \"a\"\nmsgid_plural \"b\"\nmsgstr[10] \"c\"\n", "Invalid line" },
		{ std::string(HEADER) + "msgid \"a\"\nmsgstr \"b\n", "Expected '\"' at end of message" },
		{ std::string(HEADER) + "msgid \"a\"\nmsgid \"b\"\n", "Unexpected 'msgid', was expecting 'msgstr'" },
		{ std::string(HEADER) + "msgstr \"b\"\n", "Unexpected 'msgstr', was expecting 'msgid'" },
		{ std::string(HEADER) + "msgid \"a\"\n\n", "Unexpected EOF" },
		{ "\"stray\"\n", "Invalid line" },
	};
	for (const auto &c : cases) {
		ErrorCapture errors;
		Error err = OK;
		EXPECT_TRUE(load(c.content, &err).is_null()) << c.content;
		EXPECT_EQ(err, ERR_FILE_CORRUPT) << c.content;
		EXPECT_TRUE(errors.contains(c.message)) << c.content;
	}
}

TEST_F(TranslationLoaderPOTest, HeaderLanguageLinesAndDroppedPendingId) {
	Ref<Translation> t = load("msgid \"\"\nmsgstr \"Language: de\\nX-Language: pt-BR\\n\"\n\nmsgid \"a\"\nmsgstr \"b\"\nmsgid \"pending\"");
	ASSERT_TRUE(t.is_valid());
	EXPECT_EQ(text(t->get_locale()), "pt_BR");
	EXPECT_EQ(text(t->get_message("a")), "b");
	EXPECT_EQ(text(t->get_message("pending")), "");
	Ref<Translation> plain = load("msgid \"\"\nmsgstr \"Project-Id-Version: 1\\n\"\n");
	ASSERT_TRUE(plain.is_valid());
	EXPECT_EQ(text(plain->get_locale()), "en");
}

TEST_F(TranslationLoaderPOTest, ReadsMo) {
	const std::string mo = build_mo({
			{ "", "Language: fr\nPlural-Forms: nplurals=2; plural=(n > 1);\n" },
			{ std::string("menu\x04Open"), "Ouvrir le menu" },
			{ "Open", "Ouvrir" },
			{ std::string("file\0files", 10), std::string("fichier\0fichiers", 16) },
	});
	Error err = FAILED;
	Ref<Translation> t = load(mo, &err);
	ASSERT_TRUE(t.is_valid());
	EXPECT_EQ(err, OK);
	EXPECT_EQ(text(t->get_locale()), "fr");
	EXPECT_EQ(text(t->get_message("Open")), "Ouvrir");
	EXPECT_EQ(text(t->get_message("Open", "menu")), "Ouvrir le menu");
	EXPECT_EQ(text(t->get_plural_message("file", "files", 1)), "fichier");
	EXPECT_EQ(text(t->get_plural_message("file", "files", 2)), "fichiers");
}

// Lengths and offsets come from the file: ones beyond its end are refused
// instead of allocating what the file does not hold.
TEST_F(TranslationLoaderPOTest, MoFailures) {
	std::string huge_string = build_mo({ { "", "Language: fr\n" }, { "a", "b" } });
	// The second key claims 4 GiB.
	memset(&huge_string[28 + 8], 0xff, 4);
	std::string huge_count = build_mo({ { "", "Language: fr\n" } });
	memset(&huge_count[8], 0xff, 4);
	const struct {
		std::string content;
		const char *message;
	} cases[] = {
		{ build_mo({ { "", "Language: fr\n" } }, 2u << 16), "Unsupported MO file" },
		{ build_mo({ { "a", "b" } }), "No config found in file" },
		{ huge_string, "lies beyond the end of the file" },
		{ huge_count, "lie beyond the end of the file" },
		{ build_mo({ { "", "Language: fr\n" } }).substr(0, 40), "lie" },
	};
	for (const auto &c : cases) {
		ErrorCapture errors;
		Error err = OK;
		EXPECT_TRUE(load(c.content, &err).is_null()) << c.message;
		EXPECT_EQ(err, ERR_FILE_CORRUPT) << c.message;
		EXPECT_TRUE(errors.contains(c.message)) << c.message;
	}
}

TEST_F(TranslationLoaderPOTest, LoaderQueries) {
	Ref<TranslationLoaderPO> loader;
	loader.instantiate();
	EXPECT_TRUE(loader->handles_type("Translation"));
	EXPECT_FALSE(loader->handles_type("Resource"));
	EXPECT_EQ(text(loader->get_resource_type("res://a.PO")), "Translation");
	EXPECT_EQ(text(loader->get_resource_type("res://a.mo")), "Translation");
	EXPECT_EQ(text(loader->get_resource_type("res://a.txt")), "");
	EXPECT_EQ(loader->get_resource_uid("res://a.po"), -1);
	List<String> extensions;
	loader->get_recognized_extensions(&extensions);
	ASSERT_EQ(extensions.size(), 2);
	EXPECT_EQ(text(extensions.front()->get()), "po");
	ErrorCapture errors;
	Error err = OK;
	EXPECT_TRUE(loader->load("/nonexistent/folder/x.po", "", &err).is_null());
	EXPECT_EQ(err, ERR_CANT_OPEN);
	EXPECT_TRUE(errors.contains("Cannot open file"));
}

// Files that end at once, or give no bytes at all, end the reading.
TEST_F(TranslationLoaderPOTest, EmptyAndUnreadableFiles) {
	ErrorCapture errors;
	Error err = OK;
	EXPECT_TRUE(load("", &err).is_null());
	EXPECT_EQ(err, ERR_FILE_CORRUPT);
	EXPECT_TRUE(errors.contains("No config found in file"));
	Ref<FileAccessMemory> no_data;
	no_data.instantiate();
	no_data->open_memory(nullptr, 0);
	EXPECT_TRUE(TranslationLoaderPO::load_translation(no_data, &err).is_null());
	EXPECT_EQ(err, ERR_FILE_CORRUPT);
}

TEST_F(TranslationLoaderPOTest, RegistrationMakesTheServerAndTheLoader) {
	memdelete(server); // The fixture's; registration makes the process's own.
	server = nullptr;
	register_translation_types();
	ASSERT_NE(TranslationServer::get_singleton(), nullptr);
	EXPECT_TRUE(ClassDB::class_exists("OptimizedTranslation"));
	List<String> extensions;
	ResourceLoader::get_recognized_extensions_for_type("Translation", &extensions);
	EXPECT_NE(extensions.find("po"), nullptr);
	EXPECT_NE(extensions.find("mo"), nullptr);
	unregister_translation_types();
	EXPECT_EQ(TranslationServer::get_singleton(), nullptr);
	server = memnew(TranslationServer);
}
