// XMLParser: node kinds and their fields, layout white space, declarations,
// skipping sections, seeking and borrowed buffers that are never overrun.

#include "core/io/xml_parser.h"

#include "io_test_env.h"
#include "test_support/error_capture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

std::string to_std(const String &p_s) {
	return std::string(p_s.utf8().get_data());
}

Ref<XMLParser> parser_for(const std::string &p_doc) {
	Ref<XMLParser> x(memnew(XMLParser));
	Vector<uint8_t> bytes;
	bytes.resize(int64_t(p_doc.size()));
	memcpy(bytes.ptrw(), p_doc.data(), p_doc.size());
	EXPECT_EQ(x->open_buffer(bytes), OK);
	return x;
}

// "type:name" of every node read.
std::vector<std::string> nodes(const Ref<XMLParser> &p_x) {
	std::vector<std::string> out;
	while (p_x->read() == OK) {
		const XMLParser::NodeType t = p_x->get_node_type();
		out.push_back(std::to_string(int(t)) + ":" + to_std(t == XMLParser::NODE_TEXT ? p_x->get_node_data() : p_x->get_node_name()));
	}
	return out;
}

} // namespace

TEST(XMLParserTest, NodeKinds) {
	io_test_setup();
	Ref<XMLParser> x = parser_for("<?xml version=\"1.0\"?><!DOCTYPE a [<!ENTITY e \"x\">]><a k='v&amp;w' j=\"&bogus;\">t&lt;1<b/><!-- c\n-->"
								  "<![CDATA[<raw>]]></a >\n");
	const std::vector<std::string> expected = {
		"6:?xml version=\"1.0\"?",
		"4:DOCTYPE a [<!ENTITY e \"x\">]",
		"1:a",
		"3:t<1",
		"1:b",
		"4: c\n",
		"5:<raw>",
		"2:a ",
	};
	EXPECT_EQ(nodes(x), expected);
	EXPECT_EQ(x->get_current_line(), 1);
}

TEST(XMLParserTest, AttributesAndEmptyElements) {
	io_test_setup();
	Ref<XMLParser> x = parser_for("<a k='v&amp;w' j=\"&bogus;\"/>text here");
	ASSERT_EQ(x->read(), OK);
	EXPECT_TRUE(x->is_empty());
	EXPECT_EQ(to_std(x->get_node_name()), "a");
	ASSERT_EQ(x->get_attribute_count(), 2);
	EXPECT_EQ(to_std(x->get_named_attribute_value("k")), "v&w");
	EXPECT_EQ(to_std(x->get_attribute_value(1)), "&bogus;");
	ErrorCapture capture;
	EXPECT_EQ(to_std(x->get_named_attribute_value("zz")), "");
	EXPECT_TRUE(capture.contains("Attribute not found: 'zz'."));
	EXPECT_EQ(to_std(x->get_attribute_name(5)), "");
	ASSERT_EQ(x->read(), OK);
	// Attributes and the empty flag stay with the text node.
	EXPECT_EQ(x->get_attribute_count(), 2);
	EXPECT_TRUE(x->is_empty());
	EXPECT_EQ(to_std(x->get_node_name()), "");
}

TEST(XMLParserTest, LayoutWhiteSpace) {
	io_test_setup();
	EXPECT_EQ(nodes(parser_for("<a>\n  <b/></a>")), (std::vector<std::string>{ "1:a", "3:\n  ", "1:b", "2:a" }));
	EXPECT_EQ(nodes(parser_for("<a> <b/></a>")), (std::vector<std::string>{ "1:a", "1:b", "2:a" }));
	// Two trailing white-space bytes: one more OK read with nothing new.
	Ref<XMLParser> x = parser_for("<a/>  ");
	ASSERT_EQ(x->read(), OK);
	EXPECT_EQ(x->read(), OK);
	EXPECT_EQ(to_std(x->get_node_name()), "a");
	EXPECT_EQ(x->read(), ERR_FILE_EOF);
}

TEST(XMLParserTest, SkipSectionAndSeek) {
	io_test_setup();
	Ref<XMLParser> x = parser_for("<r><a><b></b><c/></a><d/></r>");
	ASSERT_EQ(x->read(), OK);
	ASSERT_EQ(x->read(), OK);
	EXPECT_EQ(to_std(x->get_node_name()), "a");
	const uint64_t a_offset = x->get_node_offset();
	x->skip_section();
	EXPECT_EQ(x->get_node_type(), XMLParser::NODE_ELEMENT_END);
	EXPECT_EQ(to_std(x->get_node_name()), "a");
	ASSERT_EQ(x->seek(a_offset), OK);
	EXPECT_EQ(to_std(x->get_node_name()), "a");
	ErrorCapture capture;
	EXPECT_EQ(x->seek(1000), ERR_FILE_EOF);
	Ref<XMLParser> none(memnew(XMLParser));
	EXPECT_EQ(none->seek(0), ERR_FILE_EOF);
	EXPECT_EQ(none->read(), ERR_FILE_EOF);
	EXPECT_EQ(none->open_buffer(Vector<uint8_t>()), ERR_INVALID_DATA);
}

TEST(XMLParserTest, BorrowedBufferIsNeverOverrun) {
	io_test_setup();
	// Unterminated constructs in a buffer with no NUL after it: every scan
	// must stop at its length (AddressSanitizer checks the heap copy).
	const char *docs[] = { "<a k='v", "<!-- open", "<![CDATA[x", "<a k=v", "<!DOCTYPE <<", "<a", "</a", "<?x", "t&amp" };
	for (const char *d : docs) {
		const size_t n = strlen(d);
		uint8_t *heap = static_cast<uint8_t *>(memalloc(n));
		memcpy(heap, d, n);
		Ref<XMLParser> x(memnew(XMLParser));
		ASSERT_EQ(x->_open_buffer(heap, n), OK);
		int guard = 0;
		while (x->read() == OK && guard++ < 100) {
		}
		EXPECT_LT(guard, 100) << d;
		x = Ref<XMLParser>();
		memfree(heap);
	}
}
