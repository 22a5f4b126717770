#include "main/usage.h"
#include "main/version.h"

#include "core/os/logger.h"
#include "test_support/platform_os.h"
#include "test_support/u8.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

TEST(Version, TextWithAndWithoutRevision) {
	EXPECT_EQ(u8(full_version_text(nullptr)), "4.7.2.stable.custom_build");
	EXPECT_EQ(u8(full_version_text("")), "4.7.2.stable.custom_build");
	EXPECT_EQ(u8(full_version_text("0123456789abcdef0123456789abcdef01234567")), "4.7.2.stable.custom_build.012345678");
	// Anything but a full 40-digit revision is not a revision.
	EXPECT_EQ(u8(full_version_text("0123456789")), "4.7.2.stable.custom_build");
}

TEST(Banner, PlainAndRichForms) {
	const std::string version = u8(full_version_text());
	// 2024-05-06 07:08:09 UTC.
	EXPECT_EQ(u8(engine_banner(false, 1714979289)), "Vexlo Engine v" + version + " (2024-05-06 07:08:09 UTC) - " VEXLO_WEBSITE);
	EXPECT_EQ(u8(engine_banner(true, 1714979289)), "\033[38;5;39mVexlo Engine\033[0m v" + version + " (2024-05-06 07:08:09 UTC) - \033[4m" VEXLO_WEBSITE);
	// A build without a timestamp leaves the time out.
	EXPECT_EQ(u8(engine_banner(false, -1)), "Vexlo Engine v" + version + " - " VEXLO_WEBSITE);
	EXPECT_EQ(u8(engine_banner(true, -1)), "\033[38;5;39mVexlo Engine\033[0m v" + version + " - \033[4m" VEXLO_WEBSITE);
}

class StringLogger : public Logger {
public:
	std::string *out;
	explicit StringLogger(std::string *p_out) :
			out(p_out) {}
	void logv(const char *p_format, va_list p_list, bool p_err) override {
		char buffer[4096];
		vsnprintf(buffer, sizeof(buffer), p_format, p_list);
		*out += buffer;
	}
};

TEST(Usage, HelpTextLayout) {
	PlatformOS os;
	std::string out;
	Vector<Logger *> loggers;
	loggers.push_back(memnew(StringLogger(&out)));
	os.set_logger(memnew(CompositeLogger(loggers)));

	print_usage("/opt/game/orvane", -1);
	const std::string expected_option = "  \033[92m--version                         \033[1;92mR\033[0m  Display the version string.\n";
	EXPECT_NE(out.find(expected_option), std::string::npos) << out;
	EXPECT_NE(out.find("  \033[92m-h, --help                        \033[1;92mR\033[0m  Display this help message.\n"), std::string::npos);
	EXPECT_NE(out.find("\n\033[1;93mUsage:\033[0m\n  /opt/game/orvane \033[96m[options] [path to \"project.vexlo\" file]\033[0m\n"), std::string::npos);
	EXPECT_NE(out.find("\n\033[1;93mGeneral options:\033[0m\n"), std::string::npos);
	EXPECT_EQ(out.rfind("\033[38;5;39mVexlo Engine", 0), 0u);
	EXPECT_EQ(out.back(), '\n');
}

} // namespace
