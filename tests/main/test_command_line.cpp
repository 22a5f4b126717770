// The early command-line answers every platform's entry point shares.

#include "main/command_line.h"
#include "main/version.h"

#include "core/os/logger.h"
#include "test_support/platform_os.h"
#include "test_support/u8.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

namespace {

class CapturingLogger : public Logger {
public:
	std::string *out;
	explicit CapturingLogger(std::string *p_out) :
			out(p_out) {}
	void logv(const char *p_format, va_list p_list, bool p_err) override {
		char buffer[8192];
		vsnprintf(buffer, sizeof(buffer), p_format, p_list);
		*out += buffer;
	}
};

struct CommandLineCase {
	std::vector<const char *> args; // After the program path.
	bool stops;
	bool prints_version;
	bool prints_help;
};

TEST(CommandLine, HelpAndVersionAnswers) {
	const CommandLineCase cases[] = {
		{ {}, false, false, false },
		{ { "--version" }, true, true, false },
		{ { "-h" }, true, false, true },
		{ { "--help" }, true, false, true },
		{ { "/?" }, true, false, true },
		// "--version" ends the parsing: a later "--help" is not seen.
		{ { "--version", "--help" }, true, true, false },
		// Help is printed at the end, after a version that came later.
		{ { "--help", "--version" }, true, true, true },
		// Arguments after "--" or "++" belong to the game.
		{ { "--", "--version" }, false, false, false },
		{ { "++", "--help" }, false, false, false },
		{ { "project.vexlo" }, false, false, false },
	};
	const std::string version_line = u8(full_version_text()) + "\n";
	for (const CommandLineCase &c : cases) {
		std::string trace = "orvane";
		for (const char *a : c.args) {
			trace += std::string(" ") + a;
		}
		SCOPED_TRACE(trace);

		PlatformOS os;
		std::string out;
		Vector<Logger *> loggers;
		loggers.push_back(memnew(CapturingLogger(&out)));
		os.set_logger(memnew(CompositeLogger(loggers)));
		const bool was_ready = set_output_ready(true);

		std::vector<char *> argv;
		argv.push_back(const_cast<char *>("orvane"));
		for (const char *a : c.args) {
			argv.push_back(const_cast<char *>(a));
		}
		EXPECT_EQ(handle_help_and_version(int(argv.size()), argv.data(), -1), c.stops);
		set_output_ready(was_ready);

		EXPECT_EQ(out.find(version_line) == 0, c.prints_version) << out;
		EXPECT_EQ(out.find("Usage:") != std::string::npos, c.prints_help) << out;
		if (!c.prints_version && !c.prints_help) {
			EXPECT_TRUE(out.empty()) << out;
		}
	}
}

} // namespace
