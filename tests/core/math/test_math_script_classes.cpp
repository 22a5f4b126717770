// The path finders and the triangle mesh as scripts see them: registered by
// name, called through their bound methods with defaults, properties and
// constants.

#include "core/core_bind_geometry.h"
#include "core/math/a_star.h"
#include "core/math/a_star_grid_2d.h"
#include "core/math/triangle_mesh.h"
#include "core/object/class_db.h"
#include "core/variant/dictionary.h"
#include "core/os/thread.h"
#include "core/variant/variant.h"
#include "test_support/error_capture.h"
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
	ClassDB::register_class<CoreBind::Geometry2D>();
	ClassDB::register_class<CoreBind::Geometry3D>();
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

TEST(MathScriptClasses, Geometry2DSingleton) {
	CoreBind::Geometry2D *g = memnew(CoreBind::Geometry2D);
	EXPECT_EQ(CoreBind::Geometry2D::get_singleton(), g);
	EXPECT_EQ(g->get_class(), "Geometry2D");

	const Array line = call(g, "bresenham_line", { Vector2i(0, 0), Vector2i(4, 1) });
	EXPECT_EQ(line.get_typed_builtin(), Variant::VECTOR2I);
	ASSERT_EQ(line.size(), 5);
	EXPECT_EQ(Vector2i(line[3]), Vector2i(3, 1));

	EXPECT_EQ(call(g, "segment_intersects_segment", { Vector2(0, 0), Vector2(2, 0), Vector2(1, 0), Vector2(3, 0) }).get_type(), Variant::NIL);
	EXPECT_EQ(Vector2(call(g, "line_intersects_line", { Vector2(0, 0), Vector2(1, 0), Vector2(5, 5), Vector2(0, 1) })), Vector2(5, 0));
	EXPECT_TRUE(bool(call(g, "is_point_in_circle", { Vector2(3, 4), Vector2(), 5.0 })));

	Vector<Vector2> square;
	square.push_back(Vector2(0, 0));
	square.push_back(Vector2(2, 0));
	square.push_back(Vector2(2, 2));
	square.push_back(Vector2(0, 2));
	const Array grown = call(g, "offset_polygon", { square, 1.0 }); // square joins by default
	EXPECT_EQ(grown.get_typed_builtin(), Variant::PACKED_VECTOR2_ARRAY);
#ifndef _WIN32 // polygon clipping is not in the Windows build (no Clipper for MinGW)
	EXPECT_EQ(grown.size(), 1);
#endif

	ErrorCapture errors;
	const Array refused = call(g, "offset_polyline", { square, 1.0, int(::Geometry2D::JOIN_SQUARE), int(::Geometry2D::END_POLYGON) });
	EXPECT_TRUE(refused.is_empty());
	EXPECT_EQ(refused.get_typed_builtin(), Variant::PACKED_VECTOR2_ARRAY);
	EXPECT_TRUE(errors.contains("Attempt to offset a polyline like a polygon (use offset_polygon instead)."));

	Vector<Vector2> sizes;
	sizes.push_back(Vector2(10.9f, 5.2f));
	const Dictionary atlas = call(g, "make_atlas", { sizes });
	const Array keys = atlas.keys();
	ASSERT_EQ(keys.size(), 2);
	EXPECT_EQ(String(keys[0]), "points");
	EXPECT_EQ(String(keys[1]), "size");
	EXPECT_EQ(Vector2i(atlas["size"]), Vector2i(10, 5));

	bool found = false;
	EXPECT_EQ(ClassDB::get_integer_constant("Geometry2D", "END_ROUND", &found), 4);
	EXPECT_TRUE(found);
	memdelete(g);
	EXPECT_EQ(CoreBind::Geometry2D::get_singleton(), nullptr);
}

TEST(MathScriptClasses, Geometry3DSingleton) {
	CoreBind::Geometry3D *g = memnew(CoreBind::Geometry3D);
	const Array capsule = call(g, "build_capsule_planes", { 0.5, 2.0, 8, 2 }); // axis z by default
	EXPECT_EQ(capsule.get_typed_builtin(), Variant::PLANE);
	EXPECT_EQ(capsule.size(), 40);
	EXPECT_EQ(Array(call(g, "build_cylinder_planes", { 1.0, 2.0, 8 })).size(), 10);
	const Array box = call(g, "build_box_planes", { Vector3(1, 2, 3) });
	ASSERT_EQ(box.size(), 6);
	EXPECT_EQ(Plane(box[5]).d, 3);
	EXPECT_EQ(Vector<Vector3>(call(g, "compute_convex_mesh_points", { box })).size(), 8);

	const Vector<Vector3> hit = call(g, "segment_intersects_convex", { Vector3(-5, 0, 0), Vector3(5, 0, 0), box });
	ASSERT_EQ(hit.size(), 2);
	EXPECT_EQ(hit[1], Vector3(-1, 0, 0));
	EXPECT_TRUE(Vector<Vector3>(call(g, "segment_intersects_convex", { Vector3(-5, 0, 0), Vector3(5, 0, 0), Array() })).is_empty());
	EXPECT_EQ(Vector<Vector3>(call(g, "segment_intersects_sphere", { Vector3(0, 0, 0), Vector3(5, 0, 0), Vector3(), 1.0 })).size(), 0);
	EXPECT_EQ(Vector3(call(g, "get_triangle_barycentric_coords", { Vector3(1, 0, 0), Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(0, 1, 0) })), Vector3(0, 1, 0));
	EXPECT_EQ(call(g, "ray_intersects_triangle", { Vector3(0.2, 0.2, -1), Vector3(0, 0, -1), Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(0, 1, 0) }).get_type(), Variant::NIL);
	memdelete(g);
}
