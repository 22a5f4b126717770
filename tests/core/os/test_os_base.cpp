#include "core/os/os.h"
#include "core/variant/array.h"
#include "core/variant/variant.h"
#include "test_support/platform_os.h"

#include "test_support/error_capture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// The base class's own answers, reached past the platform's overrides.
class BaseAnswers : public PlatformOS {
public:
	Dictionary base_memory_info() const { return OS::get_memory_info(); }
};

TEST(OSBase, MemoryInfoWithoutPlatformFiguresIsAllUnknown) {
	BaseAnswers os;
	const Dictionary info = os.base_memory_info();
	const Array keys = info.keys();
	ASSERT_EQ(keys.size(), 4);
	const char *expected[] = { "physical", "free", "available", "stack" };
	for (int i = 0; i < 4; i++) {
		SCOPED_TRACE(expected[i]);
		EXPECT_EQ(String(keys[i]), String(expected[i]));
		ASSERT_EQ(info[expected[i]].get_type(), Variant::INT);
		EXPECT_EQ(int64_t(info[expected[i]]), -1);
	}
}

TEST(OSBase, ExecuteWithPipeIsUnsupportedByDefault) {
	PlatformOS os;
	List<String> args;
	args.push_back("hello");
	EXPECT_TRUE(os.execute_with_pipe("echo", args).is_empty());
	EXPECT_TRUE(os.execute_with_pipe("echo", args, false).is_empty());
}

struct FitCase {
	Vector2 area;
	Vector2 image;
	Rect2 expected;
};

TEST(OSBase, FitRectKeepsTheImageInsideTheAreaAndCentred) {
	const FitCase cases[] = {
		{ Vector2(1920, 1080), Vector2(1000, 1000), Rect2(Vector2(420, 0), Vector2(1080, 1080)) },
		{ Vector2(1000, 2000), Vector2(100, 50), Rect2(Vector2(0, 750), Vector2(1000, 500)) },
		// An image wider than a wide area is bounded by the width...
		{ Vector2(1920, 1080), Vector2(4000, 1000), Rect2(Vector2(0, 300), Vector2(1920, 480)) },
		// ...and one taller than a tall area by the height.
		{ Vector2(1000, 2000), Vector2(100, 400), Rect2(Vector2(250, 0), Vector2(500, 2000)) },
		{ Vector2(800, 600), Vector2(1600, 1200), Rect2(Vector2(0, 0), Vector2(800, 600)) },
		{ Vector2(500, 500), Vector2(10, 10), Rect2(Vector2(0, 0), Vector2(500, 500)) },
		{ Vector2(0, 100), Vector2(10, 10), Rect2(Vector2(0, 50), Vector2(0, 0)) },
	};
	PlatformOS os;
	for (const FitCase &c : cases) {
		SCOPED_TRACE(testing::Message() << c.area.x << "x" << c.area.y << " / " << c.image.x << "x" << c.image.y);
		const Rect2 r = os.calculate_fit_rect(c.area, c.image);
		EXPECT_FLOAT_EQ(r.position.x, c.expected.position.x);
		EXPECT_FLOAT_EQ(r.position.y, c.expected.position.y);
		EXPECT_FLOAT_EQ(r.size.x, c.expected.size.x);
		EXPECT_FLOAT_EQ(r.size.y, c.expected.size.y);
		EXPECT_LE(r.size.x, c.area.x);
		EXPECT_LE(r.size.y, c.area.y);
	}
}

TEST(OSBase, FitRectRefusesAnEmptyImage) {
	PlatformOS os;
	const float nan = std::numeric_limits<float>::quiet_NaN();
	for (const Vector2 &image : { Vector2(0, 10), Vector2(10, 0), Vector2(-5, 10), Vector2(nan, 10) }) {
		ErrorCapture cap;
		const Rect2 r = os.calculate_fit_rect(Vector2(100, 50), image);
		EXPECT_EQ(r.position, Vector2());
		EXPECT_EQ(r.size, Vector2());
		ASSERT_EQ(cap.count(), 1u);
		EXPECT_EQ(cap.last().function, "calculate_fit_rect");
		EXPECT_EQ(cap.last().error, "Condition \"!(p_image_size.x > 0 && p_image_size.y > 0)\" is true. Returning: Rect2()");
		EXPECT_EQ(cap.last().message, "The image size must be positive to fit the image into an area.");
	}
}

// A platform whose own feature check says yes to everything, and which records
// the processes it is asked to start instead of starting them.
class EagerPlatform : public PlatformOS {
public:
	mutable String started_path;
	mutable List<String> started_args;
	mutable bool started_with_console = true;

	bool check_internal_feature_support(const String &) override { return true; }
	String get_executable_path() const override { return "/opt/game/orvane"; }
	Error create_process(const String &p_path, const List<String> &p_arguments, int64_t *r_child_id, bool p_open_console) override {
		started_path = p_path;
		started_args = p_arguments;
		started_with_console = p_open_console;
		if (r_child_id) {
			*r_child_id = 4242;
		}
		return OK;
	}
};

TEST(OSBase, FeatureTagsDecideInAFixedOrder) {
	EagerPlatform os;
	// Fixed answers come before the platform's own tags.
	EXPECT_FALSE(os.has_feature("nothreads"));
	EXPECT_FALSE(os.has_feature("movie"));
	os.set_writing_movie(true);
	EXPECT_TRUE(os.has_feature("movie"));
	// Everything else falls through to the platform, which may claim it.
	EXPECT_TRUE(os.has_feature("editor"));
	EXPECT_TRUE(os.has_feature("Linux"));
}

TEST(OSBase, CreateInstanceStartsTheRunningExecutableWithoutAConsole) {
	EagerPlatform os;
	List<String> args;
	args.push_back("--restarted");
	int64_t child = 0;
	EXPECT_EQ(os.create_instance(args, &child), OK);
	EXPECT_EQ(os.started_path, String("/opt/game/orvane"));
	ASSERT_EQ(os.started_args.size(), 1);
	EXPECT_EQ(os.started_args.front()->get(), String("--restarted"));
	EXPECT_FALSE(os.started_with_console);
	EXPECT_EQ(child, 4242);

	os.started_with_console = true;
	EXPECT_EQ(os.open_with_program("/usr/bin/viewer", args), OK);
	EXPECT_EQ(os.started_path, String("/usr/bin/viewer"));
	EXPECT_FALSE(os.started_with_console);
}

} // namespace
