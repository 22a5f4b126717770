// The path finders and the triangle mesh as scripts see them: registered by
// name, called through their bound methods with defaults, properties and
// constants.

#include "core/math/a_star.h"
#include "core/math/a_star_grid_2d.h"
#include "core/math/triangle_mesh.h"
#include "core/object/class_db.h"
#include "core/variant/dictionary.h"
#include "core/os/thread.h"
#include "core/variant/variant.h"
#include "test_support/object_setup.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

Variant call(Object *p_object, const char *p_method, const std::vector<Variant> &p_args = {}) {
	std::vector<const Variant *> ptrs;
	for (const Variant &a : p_args) {
		ptrs.push_back(&a);
	}
	Callable::CallError ce;
	const Variant ret = p_object->callp(StringName(p_method), ptrs.data(), int(ptrs.size()), ce);
	EXPECT_EQ(ce.error, Callable::CallError::CALL_OK) << p_method;
	return ret;
}

void register_math_classes() {
	ClassDB::register_class<AStar3D>();
	ClassDB::register_class<AStar2D>();
	ClassDB::register_class<AStarGrid2D>();
	ClassDB::register_class<TriangleMesh>();
}

// Classes are registered on the main thread, before any test creates one
// (creating one registers its class on first use).
class MathScriptClassesEnvironment : public testing::Environment {
public:
	void SetUp() override {
		if (!StringName::is_configured()) {
			StringName::setup();
		}
		register_core_object_classes();
		if (Thread::is_main_thread()) {
			register_math_classes();
			return;
		}
		std::thread helper([] {
			Thread::make_main_thread();
			register_math_classes();
			Thread::release_main_thread();
		});
		helper.join();
	}
};

testing::Environment *const math_classes_environment = testing::AddGlobalTestEnvironment(new MathScriptClassesEnvironment);

} // namespace

TEST(MathScriptClasses, AStar3DThroughItsBindings) {
	ASSERT_TRUE(ClassDB::can_instantiate("AStar3D"));
	EXPECT_EQ(ClassDB::get_parent_class("AStar3D"), StringName("RefCounted"));
	Ref<AStar3D> a;
	a.reset_from_pointer(Object_cast<AStar3D>(ClassDB::instantiate("AStar3D")));
	ASSERT_TRUE(a.is_valid());

	call(a.ptr(), "add_point", { 1, Vector3(0, 0, 0) }); // weight defaults to 1
	call(a.ptr(), "add_point", { 2, Vector3(1, 0, 0), 3.0 });
	call(a.ptr(), "add_point", { 3, Vector3(2, 0, 0) });
	EXPECT_EQ(double(call(a.ptr(), "get_point_weight_scale", { 1 })), 1.0);
	EXPECT_EQ(double(call(a.ptr(), "get_point_weight_scale", { 2 })), 3.0);
	call(a.ptr(), "connect_points", { 1, 2 }); // two-way by default
	call(a.ptr(), "connect_points", { 2, 3 });
	EXPECT_TRUE(bool(call(a.ptr(), "are_points_connected", { 2, 1 })));

	const Variant path = call(a.ptr(), "get_id_path", { 1, 3 });
	ASSERT_EQ(path.get_type(), Variant::PACKED_INT64_ARRAY);
	const Vector<int64_t> ids = path;
	ASSERT_EQ(ids.size(), 3);
	EXPECT_EQ(ids[2], 3);
	EXPECT_EQ(call(a.ptr(), "get_point_path", { 1, 3 }).get_type(), Variant::PACKED_VECTOR3_ARRAY);

	bool valid = false;
	a->set("neighbor_filter_enabled", true, &valid);
	EXPECT_TRUE(valid);
	EXPECT_TRUE(a->is_neighbor_filter_enabled());
	EXPECT_TRUE(ClassDB::has_method("AStar3D", "get_closest_position_in_segment"));
}

TEST(MathScriptClasses, AStar2DAndGridThroughTheirBindings) {
	Ref<AStar2D> a;
	a.reset_from_pointer(Object_cast<AStar2D>(ClassDB::instantiate("AStar2D")));
	ASSERT_TRUE(a.is_valid());
	call(a.ptr(), "add_point", { 0, Vector2(0, 0) });
	call(a.ptr(), "add_point", { 1, Vector2(3, 4) });
	call(a.ptr(), "connect_points", { 0, 1 });
	EXPECT_EQ(call(a.ptr(), "get_point_path", { 0, 1 }).get_type(), Variant::PACKED_VECTOR2_ARRAY);
	EXPECT_EQ(int64_t(call(a.ptr(), "get_closest_point", { Vector2(3, 3) })), 1);

	Ref<AStarGrid2D> g;
	g.reset_from_pointer(Object_cast<AStarGrid2D>(ClassDB::instantiate("AStarGrid2D")));
	ASSERT_TRUE(g.is_valid());
	bool valid = false;
	g->set("region", Rect2i(0, 0, 8, 8), &valid);
	EXPECT_TRUE(valid);
	g->set("diagonal_mode", int(AStarGrid2D::DIAGONAL_MODE_NEVER), &valid);
	EXPECT_TRUE(valid);
	call(g.ptr(), "update");
	call(g.ptr(), "set_point_solid", { Vector2i(3, 0) }); // solid by default
	EXPECT_TRUE(bool(call(g.ptr(), "is_point_solid", { Vector2i(3, 0) })));
	const Array path = call(g.ptr(), "get_id_path", { Vector2i(0, 0), Vector2i(7, 0) });
	EXPECT_EQ(path.size(), 10); // around the wall cell: 7 steps plus two
	EXPECT_EQ(call(g.ptr(), "get_point_data_in_region", { Rect2i(0, 0, 2, 2) }).get_type(), Variant::ARRAY);

	bool found = false;
	EXPECT_EQ(ClassDB::get_integer_constant("AStarGrid2D", "DIAGONAL_MODE_ONLY_IF_NO_OBSTACLES", &found), 3);
	EXPECT_TRUE(found);
	EXPECT_EQ(ClassDB::get_integer_constant("AStarGrid2D", "CELL_SHAPE_MAX", &found), 3);
	EXPECT_EQ(ClassDB::get_integer_constant_enum("AStarGrid2D", "HEURISTIC_OCTILE"), StringName("Heuristic"));
}

TEST(MathScriptClasses, TriangleMeshThroughItsBindings) {
	Ref<TriangleMesh> tm;
	tm.reset_from_pointer(Object_cast<TriangleMesh>(ClassDB::instantiate("TriangleMesh")));
	ASSERT_TRUE(tm.is_valid());

	// Not built yet: empty answers.
	EXPECT_TRUE(Dictionary(call(tm.ptr(), "intersect_ray", { Vector3(0.2, 0.2, 1), Vector3(0, 0, -1) })).is_empty());

	Vector<Vector3> faces;
	faces.push_back(Vector3(0, 0, 0));
	faces.push_back(Vector3(1, 0, 0));
	faces.push_back(Vector3(0, 1, 0));
	EXPECT_TRUE(bool(call(tm.ptr(), "create_from_faces", { faces })));
	EXPECT_EQ(call(tm.ptr(), "get_faces").get_type(), Variant::PACKED_VECTOR3_ARRAY);

	const Dictionary hit = call(tm.ptr(), "intersect_segment", { Vector3(0.2, 0.2, 1), Vector3(0.2, 0.2, -1) });
	ASSERT_EQ(hit.size(), 3);
	const Array keys = hit.keys();
	EXPECT_EQ(String(keys[0]), "position");
	EXPECT_EQ(String(keys[1]), "normal");
	EXPECT_EQ(String(keys[2]), "face_index");
	EXPECT_EQ(int64_t(hit["face_index"]), 0);
	EXPECT_TRUE(Dictionary(call(tm.ptr(), "intersect_ray", { Vector3(5, 5, 1), Vector3(0, 0, -1) })).is_empty());
}
