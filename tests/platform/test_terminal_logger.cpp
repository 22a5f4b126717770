#include "platform/linux/terminal_logger.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(TerminalLogger, StripsAnsiEscapesForPlainStreams) {
	struct Case {
		const char *input;
		const char *expected;
	};
	const Case cases[] = {
		{ "plain text\n", "plain text\n" },
		{ "\x1b[1;93mUsage:\x1b[0m\n", "Usage:\n" },
		{ "\x1b[38;5;39mVexlo\x1b[0m v1", "Vexlo v1" },
		{ "a\x1b[4mb\x1b[0mc", "abc" },
		// A lone escape or an unfinished sequence is kept as it is.
		{ "x\x1b", "x\x1b" },
		{ "x\x1b[12", "x\x1b[12" },
		{ "x\x1bY", "x\x1bY" },
	};
	for (const Case &c : cases) {
		std::string text = c.input;
		const size_t length = strip_ansi_escapes(text.data(), text.size());
		EXPECT_EQ(text.substr(0, length), c.expected) << c.input;
	}
}

} // namespace
