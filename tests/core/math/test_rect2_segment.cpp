#include "core/math/rect2.h"

#include <gtest/gtest.h>

// Segment against a 2D box: the same slab clip as the 3D box, per axis.

TEST(Rect2Segment, EntryPointAndNormalTable) {
	const Rect2 box(0, 0, 2, 1);
	struct Case {
		Vector2 from;
		Vector2 to;
		bool hit;
		Vector2 point;
		Vector2 normal;
	} cases[] = {
		{ Vector2(-1, 0.5f), Vector2(3, 0.5f), true, Vector2(0, 0.5f), Vector2(-1, 0) },
		{ Vector2(3, 0.5f), Vector2(-1, 0.5f), true, Vector2(2, 0.5f), Vector2(1, 0) },
		{ Vector2(1, -1), Vector2(1, 2), true, Vector2(1, 0), Vector2(0, -1) },
		{ Vector2(1, 3), Vector2(1, -1), true, Vector2(1, 1), Vector2(0, 1) },
		// Starting inside: the start itself, with no face crossed.
		{ Vector2(0.5f, 0.5f), Vector2(5, 0.5f), true, Vector2(0.5f, 0.5f), Vector2() },
		{ Vector2(-1, 2), Vector2(3, 2), false, Vector2(), Vector2() },
		{ Vector2(-3, 0.5f), Vector2(-1, 0.5f), false, Vector2(), Vector2() },
		// Crosses both bands, but not at the same time.
		{ Vector2(-1, 0.5f), Vector2(0.5f, 3), false, Vector2(), Vector2() },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(testing::Message() << "from (" << c.from.x << ", " << c.from.y << ") to (" << c.to.x << ", " << c.to.y << ")");
		Vector2 point(99, 99);
		Vector2 normal(99, 99);
		ASSERT_EQ(box.intersects_segment(c.from, c.to, &point, &normal), c.hit);
		EXPECT_EQ(box.intersects_segment(c.from, c.to), c.hit); // Outputs are optional.
		if (c.hit) {
			EXPECT_TRUE(point.is_equal_approx(c.point)) << point.x << ", " << point.y;
			EXPECT_EQ(normal, c.normal);
		} else {
			EXPECT_EQ(point, Vector2(99, 99));
			EXPECT_EQ(normal, Vector2(99, 99));
		}
	}
}
