// Signatures of the math, container and handle method tables: flags,
// result type, argument types and default counts feed the signature hashes
// extensions look methods up by, so each must be exactly as published.

#include "builtin_call_helpers.h"
#include "variant_test_env.h"

#include <gtest/gtest.h>

#include <sstream>

// One method a line: type, name, flags (C const, M changes the value,
// S static, V vararg), result type ("-" for none), argument types ("-" for
// none), number of defaults.
static const char *const SIGNATURES = R"(
Vector2 angle C FLOAT - 0
Vector2 length C FLOAT - 0
Vector2 length_squared C FLOAT - 0
Vector2 aspect C FLOAT - 0
Vector2 angle_to C FLOAT VECTOR2 0
Vector2 angle_to_point C FLOAT VECTOR2 0
Vector2 distance_to C FLOAT VECTOR2 0
Vector2 distance_squared_to C FLOAT VECTOR2 0
Vector2 dot C FLOAT VECTOR2 0
Vector2 cross C FLOAT VECTOR2 0
Vector2 is_normalized C BOOL - 0
Vector2 is_zero_approx C BOOL - 0
Vector2 is_finite C BOOL - 0
Vector2 is_equal_approx C BOOL VECTOR2 0
Vector2 max_axis_index C INT - 0
Vector2 min_axis_index C INT - 0
Vector2 normalized C VECTOR2 - 0
Vector2 orthogonal C VECTOR2 - 0
Vector2 floor C VECTOR2 - 0
Vector2 ceil C VECTOR2 - 0
Vector2 round C VECTOR2 - 0
Vector2 abs C VECTOR2 - 0
Vector2 sign C VECTOR2 - 0
Vector2 direction_to C VECTOR2 VECTOR2 0
Vector2 posmodv C VECTOR2 VECTOR2 0
Vector2 project C VECTOR2 VECTOR2 0
Vector2 slide C VECTOR2 VECTOR2 0
Vector2 bounce C VECTOR2 VECTOR2 0
Vector2 reflect C VECTOR2 VECTOR2 0
Vector2 snapped C VECTOR2 VECTOR2 0
Vector2 min C VECTOR2 VECTOR2 0
Vector2 max C VECTOR2 VECTOR2 0
Vector2 limit_length C VECTOR2 FLOAT 1
Vector2 posmod C VECTOR2 FLOAT 0
Vector2 rotated C VECTOR2 FLOAT 0
Vector2 snappedf C VECTOR2 FLOAT 0
Vector2 minf C VECTOR2 FLOAT 0
Vector2 maxf C VECTOR2 FLOAT 0
Vector2 from_angle S VECTOR2 FLOAT 0
Vector2 lerp C VECTOR2 VECTOR2,FLOAT 0
Vector2 slerp C VECTOR2 VECTOR2,FLOAT 0
Vector2 move_toward C VECTOR2 VECTOR2,FLOAT 0
Vector2 clamp C VECTOR2 VECTOR2,VECTOR2 0
Vector2 clampf C VECTOR2 FLOAT,FLOAT 0
Vector2 cubic_interpolate C VECTOR2 VECTOR2,VECTOR2,VECTOR2,FLOAT 0
Vector2 bezier_interpolate C VECTOR2 VECTOR2,VECTOR2,VECTOR2,FLOAT 0
Vector2 bezier_derivative C VECTOR2 VECTOR2,VECTOR2,VECTOR2,FLOAT 0
Vector2 cubic_interpolate_in_time C VECTOR2 VECTOR2,VECTOR2,VECTOR2,FLOAT,FLOAT,FLOAT,FLOAT 0
Vector2i aspect C FLOAT - 0
Vector2i max_axis_index C INT - 0
Vector2i min_axis_index C INT - 0
Vector2i distance_to C FLOAT VECTOR2I 0
Vector2i distance_squared_to C INT VECTOR2I 0
Vector2i length C FLOAT - 0
Vector2i length_squared C INT - 0
Vector2i sign C VECTOR2I - 0
Vector2i abs C VECTOR2I - 0
Vector2i clamp C VECTOR2I VECTOR2I,VECTOR2I 0
Vector2i clampi C VECTOR2I INT,INT 0
Vector2i snapped C VECTOR2I VECTOR2I 0
Vector2i snappedi C VECTOR2I INT 0
Vector2i min C VECTOR2I VECTOR2I 0
Vector2i mini C VECTOR2I INT 0
Vector2i max C VECTOR2I VECTOR2I 0
Vector2i maxi C VECTOR2I INT 0
Vector3 length C FLOAT - 0
Vector3 length_squared C FLOAT - 0
Vector3 angle_to C FLOAT VECTOR3 0
Vector3 distance_to C FLOAT VECTOR3 0
Vector3 distance_squared_to C FLOAT VECTOR3 0
Vector3 dot C FLOAT VECTOR3 0
Vector3 signed_angle_to C FLOAT VECTOR3,VECTOR3 0
Vector3 is_normalized C BOOL - 0
Vector3 is_zero_approx C BOOL - 0
Vector3 is_finite C BOOL - 0
Vector3 is_equal_approx C BOOL VECTOR3 0
Vector3 min_axis_index C INT - 0
Vector3 max_axis_index C INT - 0
Vector3 normalized C VECTOR3 - 0
Vector3 inverse C VECTOR3 - 0
Vector3 abs C VECTOR3 - 0
Vector3 floor C VECTOR3 - 0
Vector3 ceil C VECTOR3 - 0
Vector3 round C VECTOR3 - 0
Vector3 sign C VECTOR3 - 0
Vector3 direction_to C VECTOR3 VECTOR3 0
Vector3 snapped C VECTOR3 VECTOR3 0
Vector3 cross C VECTOR3 VECTOR3 0
Vector3 posmodv C VECTOR3 VECTOR3 0
Vector3 project C VECTOR3 VECTOR3 0
Vector3 slide C VECTOR3 VECTOR3 0
Vector3 bounce C VECTOR3 VECTOR3 0
Vector3 reflect C VECTOR3 VECTOR3 0
Vector3 min C VECTOR3 VECTOR3 0
Vector3 max C VECTOR3 VECTOR3 0
Vector3 limit_length C VECTOR3 FLOAT 1
Vector3 snappedf C VECTOR3 FLOAT 0
Vector3 posmod C VECTOR3 FLOAT 0
Vector3 minf C VECTOR3 FLOAT 0
Vector3 maxf C VECTOR3 FLOAT 0
Vector3 rotated C VECTOR3 VECTOR3,FLOAT 0
Vector3 lerp C VECTOR3 VECTOR3,FLOAT 0
Vector3 slerp C VECTOR3 VECTOR3,FLOAT 0
Vector3 move_toward C VECTOR3 VECTOR3,FLOAT 0
Vector3 clamp C VECTOR3 VECTOR3,VECTOR3 0
Vector3 clampf C VECTOR3 FLOAT,FLOAT 0
Vector3 cubic_interpolate C VECTOR3 VECTOR3,VECTOR3,VECTOR3,FLOAT 0
Vector3 bezier_interpolate C VECTOR3 VECTOR3,VECTOR3,VECTOR3,FLOAT 0
Vector3 bezier_derivative C VECTOR3 VECTOR3,VECTOR3,VECTOR3,FLOAT 0
Vector3 cubic_interpolate_in_time C VECTOR3 VECTOR3,VECTOR3,VECTOR3,FLOAT,FLOAT,FLOAT,FLOAT 0
Vector3 outer C BASIS VECTOR3 0
Vector3 octahedron_encode C VECTOR2 - 0
Vector3 octahedron_decode S VECTOR3 VECTOR2 0
Vector3i min_axis_index C INT - 0
Vector3i max_axis_index C INT - 0
Vector3i distance_to C FLOAT VECTOR3I 0
Vector3i distance_squared_to C INT VECTOR3I 0
Vector3i length C FLOAT - 0
Vector3i length_squared C INT - 0
Vector3i sign C VECTOR3I - 0
Vector3i abs C VECTOR3I - 0
Vector3i clamp C VECTOR3I VECTOR3I,VECTOR3I 0
Vector3i clampi C VECTOR3I INT,INT 0
Vector3i snapped C VECTOR3I VECTOR3I 0
Vector3i snappedi C VECTOR3I INT 0
Vector3i min C VECTOR3I VECTOR3I 0
Vector3i mini C VECTOR3I INT 0
Vector3i max C VECTOR3I VECTOR3I 0
Vector3i maxi C VECTOR3I INT 0
Vector4 min_axis_index C INT - 0
Vector4 max_axis_index C INT - 0
Vector4 length C FLOAT - 0
Vector4 length_squared C FLOAT - 0
Vector4 abs C VECTOR4 - 0
Vector4 sign C VECTOR4 - 0
Vector4 floor C VECTOR4 - 0
Vector4 ceil C VECTOR4 - 0
Vector4 round C VECTOR4 - 0
Vector4 lerp C VECTOR4 VECTOR4,FLOAT 0
Vector4 cubic_interpolate C VECTOR4 VECTOR4,VECTOR4,VECTOR4,FLOAT 0
Vector4 cubic_interpolate_in_time C VECTOR4 VECTOR4,VECTOR4,VECTOR4,FLOAT,FLOAT,FLOAT,FLOAT 0
Vector4 posmod C VECTOR4 FLOAT 0
Vector4 posmodv C VECTOR4 VECTOR4 0
Vector4 snapped C VECTOR4 VECTOR4 0
Vector4 snappedf C VECTOR4 FLOAT 0
Vector4 clamp C VECTOR4 VECTOR4,VECTOR4 0
Vector4 clampf C VECTOR4 FLOAT,FLOAT 0
Vector4 normalized C VECTOR4 - 0
Vector4 is_normalized C BOOL - 0
Vector4 direction_to C VECTOR4 VECTOR4 0
Vector4 distance_to C FLOAT VECTOR4 0
Vector4 distance_squared_to C FLOAT VECTOR4 0
Vector4 dot C FLOAT VECTOR4 0
Vector4 inverse C VECTOR4 - 0
Vector4 is_equal_approx C BOOL VECTOR4 0
Vector4 is_zero_approx C BOOL - 0
Vector4 is_finite C BOOL - 0
Vector4 min C VECTOR4 VECTOR4 0
Vector4 minf C VECTOR4 FLOAT 0
Vector4 max C VECTOR4 VECTOR4 0
Vector4 maxf C VECTOR4 FLOAT 0
Vector4i min_axis_index C INT - 0
Vector4i max_axis_index C INT - 0
Vector4i length C FLOAT - 0
Vector4i length_squared C INT - 0
Vector4i sign C VECTOR4I - 0
Vector4i abs C VECTOR4I - 0
Vector4i clamp C VECTOR4I VECTOR4I,VECTOR4I 0
Vector4i clampi C VECTOR4I INT,INT 0
Vector4i snapped C VECTOR4I VECTOR4I 0
Vector4i snappedi C VECTOR4I INT 0
Vector4i min C VECTOR4I VECTOR4I 0
Vector4i mini C VECTOR4I INT 0
Vector4i max C VECTOR4I VECTOR4I 0
Vector4i maxi C VECTOR4I INT 0
Vector4i distance_to C FLOAT VECTOR4I 0
Vector4i distance_squared_to C INT VECTOR4I 0
Rect2 get_center C VECTOR2 - 0
Rect2 get_area C FLOAT - 0
Rect2 has_area C BOOL - 0
Rect2 has_point C BOOL VECTOR2 0
Rect2 is_equal_approx C BOOL RECT2 0
Rect2 is_finite C BOOL - 0
Rect2 intersects C BOOL RECT2,BOOL 1
Rect2 encloses C BOOL RECT2 0
Rect2 intersection C RECT2 RECT2 0
Rect2 merge C RECT2 RECT2 0
Rect2 expand C RECT2 VECTOR2 0
Rect2 get_support C VECTOR2 VECTOR2 0
Rect2 grow C RECT2 FLOAT 0
Rect2 grow_side C RECT2 INT,FLOAT 0
Rect2 grow_individual C RECT2 FLOAT,FLOAT,FLOAT,FLOAT 0
Rect2 abs C RECT2 - 0
Rect2i get_center C VECTOR2I - 0
Rect2i get_area C INT - 0
Rect2i has_area C BOOL - 0
Rect2i has_point C BOOL VECTOR2I 0
Rect2i intersects C BOOL RECT2I 0
Rect2i encloses C BOOL RECT2I 0
Rect2i intersection C RECT2I RECT2I 0
Rect2i merge C RECT2I RECT2I 0
Rect2i expand C RECT2I VECTOR2I 0
Rect2i grow C RECT2I INT 0
Rect2i grow_side C RECT2I INT,INT 0
Rect2i grow_individual C RECT2I INT,INT,INT,INT 0
Rect2i abs C RECT2I - 0
Plane normalized C PLANE - 0
Plane get_center C VECTOR3 - 0
Plane is_equal_approx C BOOL PLANE 0
Plane is_finite C BOOL - 0
Plane is_point_over C BOOL VECTOR3 0
Plane distance_to C FLOAT VECTOR3 0
Plane has_point C BOOL VECTOR3,FLOAT 1
Plane project C VECTOR3 VECTOR3 0
Plane intersect_3 C NIL PLANE,PLANE 0
Plane intersects_ray C NIL VECTOR3,VECTOR3 0
Plane intersects_segment C NIL VECTOR3,VECTOR3 0
Quaternion length C FLOAT - 0
Quaternion length_squared C FLOAT - 0
Quaternion normalized C QUATERNION - 0
Quaternion is_normalized C BOOL - 0
Quaternion is_equal_approx C BOOL QUATERNION 0
Quaternion is_finite C BOOL - 0
Quaternion inverse C QUATERNION - 0
Quaternion log C QUATERNION - 0
Quaternion exp C QUATERNION - 0
Quaternion angle_to C FLOAT QUATERNION 0
Quaternion dot C FLOAT QUATERNION 0
Quaternion slerp C QUATERNION QUATERNION,FLOAT 0
Quaternion slerpni C QUATERNION QUATERNION,FLOAT 0
Quaternion spherical_cubic_interpolate C QUATERNION QUATERNION,QUATERNION,QUATERNION,FLOAT 0
Quaternion spherical_cubic_interpolate_in_time C QUATERNION QUATERNION,QUATERNION,QUATERNION,FLOAT,FLOAT,FLOAT,FLOAT 0
Quaternion get_euler C VECTOR3 INT 1
Quaternion from_euler S QUATERNION VECTOR3 0
Quaternion get_axis C VECTOR3 - 0
Quaternion get_angle C FLOAT - 0
Color to_argb32 C INT - 0
Color to_abgr32 C INT - 0
Color to_rgba32 C INT - 0
Color to_argb64 C INT - 0
Color to_abgr64 C INT - 0
Color to_rgba64 C INT - 0
Color to_html C STRING BOOL 1
Color clamp C COLOR COLOR,COLOR 2
Color inverted C COLOR - 0
Color lerp C COLOR COLOR,FLOAT 0
Color lightened C COLOR FLOAT 0
Color darkened C COLOR FLOAT 0
Color blend C COLOR COLOR 0
Color get_luminance C FLOAT - 0
Color srgb_to_linear C COLOR - 0
Color linear_to_srgb C COLOR - 0
Color is_equal_approx C BOOL COLOR 0
Color hex S COLOR INT 0
Color hex64 S COLOR INT 0
Color html S COLOR STRING 0
Color html_is_valid S BOOL STRING 0
Color from_string S COLOR STRING,COLOR 0
Color from_hsv S COLOR FLOAT,FLOAT,FLOAT,FLOAT 1
Color from_ok_hsl S COLOR FLOAT,FLOAT,FLOAT,FLOAT 1
Color from_rgbe9995 S COLOR INT 0
Color from_rgba8 S COLOR INT,INT,INT,INT 1
Transform2D inverse C TRANSFORM2D - 0
Transform2D affine_inverse C TRANSFORM2D - 0
Transform2D get_rotation C FLOAT - 0
Transform2D get_origin C VECTOR2 - 0
Transform2D get_scale C VECTOR2 - 0
Transform2D get_skew C FLOAT - 0
Transform2D orthonormalized C TRANSFORM2D - 0
Transform2D rotated C TRANSFORM2D FLOAT 0
Transform2D rotated_local C TRANSFORM2D FLOAT 0
Transform2D scaled C TRANSFORM2D VECTOR2 0
Transform2D scaled_local C TRANSFORM2D VECTOR2 0
Transform2D translated C TRANSFORM2D VECTOR2 0
Transform2D translated_local C TRANSFORM2D VECTOR2 0
Transform2D determinant C FLOAT - 0
Transform2D basis_xform C VECTOR2 VECTOR2 0
Transform2D basis_xform_inv C VECTOR2 VECTOR2 0
Transform2D interpolate_with C TRANSFORM2D TRANSFORM2D,FLOAT 0
Transform2D is_conformal C BOOL - 0
Transform2D is_equal_approx C BOOL TRANSFORM2D 0
Transform2D is_finite C BOOL - 0
Transform2D looking_at C TRANSFORM2D VECTOR2 1
Basis inverse C BASIS - 0
Basis transposed C BASIS - 0
Basis orthonormalized C BASIS - 0
Basis determinant C FLOAT - 0
Basis rotated C BASIS VECTOR3,FLOAT 0
Basis scaled C BASIS VECTOR3 0
Basis scaled_local C BASIS VECTOR3 0
Basis get_scale C VECTOR3 - 0
Basis get_euler C VECTOR3 INT 1
Basis tdotx C FLOAT VECTOR3 0
Basis tdoty C FLOAT VECTOR3 0
Basis tdotz C FLOAT VECTOR3 0
Basis slerp C BASIS BASIS,FLOAT 0
Basis is_conformal C BOOL - 0
Basis is_equal_approx C BOOL BASIS 0
Basis is_finite C BOOL - 0
Basis is_orthonormal C BOOL - 0
Basis get_rotation_quaternion C QUATERNION - 0
Basis looking_at S BASIS VECTOR3,VECTOR3,BOOL 2
Basis from_scale S BASIS VECTOR3 0
Basis from_euler S BASIS VECTOR3,INT 1
AABB abs C AABB - 0
AABB get_center C VECTOR3 - 0
AABB get_volume C FLOAT - 0
AABB has_volume C BOOL - 0
AABB has_surface C BOOL - 0
AABB has_point C BOOL VECTOR3 0
AABB is_equal_approx C BOOL AABB 0
AABB is_finite C BOOL - 0
AABB intersects C BOOL AABB 0
AABB encloses C BOOL AABB 0
AABB intersects_plane C BOOL PLANE 0
AABB intersection C AABB AABB 0
AABB merge C AABB AABB 0
AABB expand C AABB VECTOR3 0
AABB grow C AABB FLOAT 0
AABB get_support C VECTOR3 VECTOR3 0
AABB get_longest_axis C VECTOR3 - 0
AABB get_longest_axis_index C INT - 0
AABB get_longest_axis_size C FLOAT - 0
AABB get_shortest_axis C VECTOR3 - 0
AABB get_shortest_axis_index C INT - 0
AABB get_shortest_axis_size C FLOAT - 0
AABB get_endpoint C VECTOR3 INT 0
AABB intersects_segment C NIL VECTOR3,VECTOR3 0
AABB intersects_ray C NIL VECTOR3,VECTOR3 0
Transform3D inverse C TRANSFORM3D - 0
Transform3D affine_inverse C TRANSFORM3D - 0
Transform3D orthonormalized C TRANSFORM3D - 0
Transform3D rotated C TRANSFORM3D VECTOR3,FLOAT 0
Transform3D rotated_local C TRANSFORM3D VECTOR3,FLOAT 0
Transform3D scaled C TRANSFORM3D VECTOR3 0
Transform3D scaled_local C TRANSFORM3D VECTOR3 0
Transform3D translated C TRANSFORM3D VECTOR3 0
Transform3D translated_local C TRANSFORM3D VECTOR3 0
Transform3D looking_at C TRANSFORM3D VECTOR3,VECTOR3,BOOL 2
Transform3D interpolate_with C TRANSFORM3D TRANSFORM3D,FLOAT 0
Transform3D is_equal_approx C BOOL TRANSFORM3D 0
Transform3D is_finite C BOOL - 0
Projection create_depth_correction S PROJECTION BOOL 0
Projection create_light_atlas_rect S PROJECTION RECT2 0
Projection create_perspective S PROJECTION FLOAT,FLOAT,FLOAT,FLOAT,BOOL 1
Projection create_perspective_hmd S PROJECTION FLOAT,FLOAT,FLOAT,FLOAT,BOOL,INT,FLOAT,FLOAT 0
Projection create_for_hmd S PROJECTION INT,FLOAT,FLOAT,FLOAT,FLOAT,FLOAT,FLOAT,FLOAT 0
Projection create_orthogonal S PROJECTION FLOAT,FLOAT,FLOAT,FLOAT,FLOAT,FLOAT 0
Projection create_orthogonal_aspect S PROJECTION FLOAT,FLOAT,FLOAT,FLOAT,BOOL 1
Projection create_frustum S PROJECTION FLOAT,FLOAT,FLOAT,FLOAT,FLOAT,FLOAT 0
Projection create_frustum_aspect S PROJECTION FLOAT,FLOAT,VECTOR2,FLOAT,FLOAT,BOOL 1
Projection create_fit_aabb S PROJECTION AABB 0
Projection determinant C FLOAT - 0
Projection perspective_znear_adjusted C PROJECTION FLOAT 0
Projection get_projection_plane C PLANE INT 0
Projection flipped_y C PROJECTION - 0
Projection jitter_offseted C PROJECTION VECTOR2 0
Projection get_fovy S FLOAT FLOAT,FLOAT 0
Projection get_z_far C FLOAT - 0
Projection get_z_near C FLOAT - 0
Projection get_aspect C FLOAT - 0
Projection get_fov C FLOAT - 0
Projection is_orthogonal C BOOL - 0
Projection get_viewport_half_extents C VECTOR2 - 0
Projection get_far_plane_half_extents C VECTOR2 - 0
Projection inverse C PROJECTION - 0
Projection get_pixels_per_meter C INT INT 0
Projection get_lod_multiplier C FLOAT - 0
RID is_valid C BOOL - 0
RID get_id C INT - 0
NodePath is_absolute C BOOL - 0
NodePath get_name_count C INT - 0
NodePath get_name C STRING_NAME INT 0
NodePath get_subname_count C INT - 0
NodePath hash C INT - 0
NodePath get_subname C STRING_NAME INT 0
NodePath get_concatenated_names C STRING_NAME - 0
NodePath get_concatenated_subnames C STRING_NAME - 0
NodePath slice C NODE_PATH INT,INT 1
NodePath get_as_property_path C NODE_PATH - 0
NodePath is_empty C BOOL - 0
Callable create S CALLABLE NIL,STRING_NAME 0
Callable callv C NIL ARRAY 0
Callable is_null C BOOL - 0
Callable is_custom C BOOL - 0
Callable is_standard C BOOL - 0
Callable is_valid C BOOL - 0
Callable get_object C OBJECT - 0
Callable get_object_id C INT - 0
Callable get_method C STRING_NAME - 0
Callable get_argument_count C INT - 0
Callable get_bound_arguments_count C INT - 0
Callable get_bound_arguments C ARRAY - 0
Callable get_unbound_arguments_count C INT - 0
Callable hash C INT - 0
Callable bindv M CALLABLE ARRAY 0
Callable unbind C CALLABLE INT 0
Callable call CV NIL - 0
Callable call_deferred CV - - 0
Callable rpc CV - - 0
Callable rpc_id CV - INT 0
Callable bind CV CALLABLE - 0
Signal is_null C BOOL - 0
Signal get_object C OBJECT - 0
Signal get_object_id C INT - 0
Signal get_name C STRING_NAME - 0
Signal connect M INT CALLABLE,INT 1
Signal disconnect M - CALLABLE 0
Signal is_connected C BOOL CALLABLE 0
Signal get_connections C ARRAY - 0
Signal has_connections C BOOL - 0
Signal emit CV - - 0
Dictionary size C INT - 0
Dictionary is_empty C BOOL - 0
Dictionary clear M - - 0
Dictionary assign M - DICTIONARY 0
Dictionary sort M - - 0
Dictionary merge M - DICTIONARY,BOOL 1
Dictionary merged C DICTIONARY DICTIONARY,BOOL 1
Dictionary has C BOOL NIL 0
Dictionary has_all C BOOL ARRAY 0
Dictionary find_key C NIL NIL 0
Dictionary erase M BOOL NIL 0
Dictionary hash C INT - 0
Dictionary keys C ARRAY - 0
Dictionary values C ARRAY - 0
Dictionary duplicate C DICTIONARY BOOL 1
Dictionary duplicate_deep C DICTIONARY INT 1
Dictionary get C NIL NIL,NIL 1
Dictionary get_or_add M NIL NIL,NIL 1
Dictionary set M BOOL NIL,NIL 0
Dictionary is_typed C BOOL - 0
Dictionary is_typed_key C BOOL - 0
Dictionary is_typed_value C BOOL - 0
Dictionary is_same_typed C BOOL DICTIONARY 0
Dictionary is_same_typed_key C BOOL DICTIONARY 0
Dictionary is_same_typed_value C BOOL DICTIONARY 0
Dictionary get_typed_key_builtin C INT - 0
Dictionary get_typed_value_builtin C INT - 0
Dictionary get_typed_key_class_name C STRING_NAME - 0
Dictionary get_typed_value_class_name C STRING_NAME - 0
Dictionary get_typed_key_script C NIL - 0
Dictionary get_typed_value_script C NIL - 0
Dictionary make_read_only M - - 0
Dictionary is_read_only C BOOL - 0
Dictionary recursive_equal C BOOL DICTIONARY,INT 0
Array size C INT - 0
Array get_typed_builtin C INT - 0
Array hash C INT - 0
Array is_empty C BOOL - 0
Array is_typed C BOOL - 0
Array is_read_only C BOOL - 0
Array front C NIL - 0
Array back C NIL - 0
Array pick_random C NIL - 0
Array max C NIL - 0
Array min C NIL - 0
Array get_typed_script C NIL - 0
Array get_typed_class_name C STRING_NAME - 0
Array get C NIL INT 0
Array count C INT NIL 0
Array has C BOOL NIL 0
Array find C INT NIL,INT 1
Array rfind C INT NIL,INT 1
Array find_custom C INT CALLABLE,INT 1
Array rfind_custom C INT CALLABLE,INT 1
Array bsearch C INT NIL,BOOL 1
Array bsearch_custom C INT NIL,CALLABLE,BOOL 1
Array any C BOOL CALLABLE 0
Array all C BOOL CALLABLE 0
Array is_same_typed C BOOL ARRAY 0
Array duplicate C ARRAY BOOL 1
Array duplicate_deep C ARRAY INT 1
Array slice C ARRAY INT,INT,INT,BOOL 3
Array filter C ARRAY CALLABLE 0
Array map C ARRAY CALLABLE 0
Array reduce C NIL CALLABLE,NIL 1
Array clear M - - 0
Array sort M - - 0
Array shuffle M - - 0
Array reverse M - - 0
Array make_read_only M - - 0
Array assign M - ARRAY 0
Array append_array M - ARRAY 0
Array push_back M - NIL 0
Array push_front M - NIL 0
Array fill M - NIL 0
Array erase M - NIL 0
Array append M - NIL 0
Array remove_at M - INT 0
Array sort_custom M - CALLABLE 0
Array set M - INT,NIL 0
Array resize M INT INT 0
Array insert M INT INT,NIL 0
Array pop_back M NIL - 0
Array pop_front M NIL - 0
Array pop_at M NIL INT 0
)";

static Variant::Type type_named(const std::string &p_name) {
	static const std::pair<const char *, Variant::Type> names[] = {
		{ "NIL", Variant::NIL }, { "BOOL", Variant::BOOL }, { "INT", Variant::INT }, { "FLOAT", Variant::FLOAT }, { "STRING", Variant::STRING },
		{ "VECTOR2", Variant::VECTOR2 }, { "VECTOR2I", Variant::VECTOR2I }, { "RECT2", Variant::RECT2 }, { "RECT2I", Variant::RECT2I },
		{ "VECTOR3", Variant::VECTOR3 }, { "VECTOR3I", Variant::VECTOR3I }, { "TRANSFORM2D", Variant::TRANSFORM2D }, { "VECTOR4", Variant::VECTOR4 },
		{ "VECTOR4I", Variant::VECTOR4I }, { "PLANE", Variant::PLANE }, { "QUATERNION", Variant::QUATERNION }, { "AABB", Variant::AABB },
		{ "BASIS", Variant::BASIS }, { "TRANSFORM3D", Variant::TRANSFORM3D }, { "PROJECTION", Variant::PROJECTION }, { "COLOR", Variant::COLOR },
		{ "STRING_NAME", Variant::STRING_NAME }, { "NODE_PATH", Variant::NODE_PATH }, { "RID", Variant::RID }, { "OBJECT", Variant::OBJECT },
		{ "CALLABLE", Variant::CALLABLE }, { "SIGNAL", Variant::SIGNAL }, { "DICTIONARY", Variant::DICTIONARY }, { "ARRAY", Variant::ARRAY },
	};
	for (const auto &n : names) {
		if (p_name == n.first) {
			return n.second;
		}
	}
	ADD_FAILURE() << "unknown type " << p_name;
	return Variant::NIL;
}

TEST(BuiltinSignatures, EveryMethodHasItsPublishedSignature) {
	std::istringstream in(SIGNATURES);
	std::string type_name, method, flags, ret, args;
	int defaults = 0;
	int checked = 0;
	while (in >> type_name >> method >> flags >> ret >> args >> defaults) {
		SCOPED_TRACE(type_name + "." + method);
		const Variant::Type type = Variant::get_type_by_name(String(type_name.c_str()));
		const StringName name(method.c_str());
		ASSERT_TRUE(Variant::has_builtin_method(type, name));
		EXPECT_EQ(Variant::is_builtin_method_static(type, name), flags.find('S') != std::string::npos);
		EXPECT_EQ(Variant::is_builtin_method_const(type, name), flags.find('C') != std::string::npos);
		EXPECT_EQ(Variant::is_builtin_method_vararg(type, name), flags.find('V') != std::string::npos);
		EXPECT_EQ(Variant::has_builtin_method_return_value(type, name), ret != "-");
		if (ret != "-") {
			EXPECT_EQ(Variant::get_builtin_method_return_type(type, name), type_named(ret));
		}
		std::vector<std::string> arg_types;
		if (args != "-") {
			std::stringstream a(args);
			std::string t;
			while (std::getline(a, t, ',')) {
				arg_types.push_back(t);
			}
		}
		ASSERT_EQ(Variant::get_builtin_method_argument_count(type, name), int(arg_types.size()));
		for (size_t i = 0; i < arg_types.size(); i++) {
			EXPECT_EQ(Variant::get_builtin_method_argument_type(type, name, int(i)), type_named(arg_types[i])) << "argument " << i;
		}
		EXPECT_EQ(Variant::get_builtin_method_default_arguments(type, name).size(), defaults);
		checked++;
	}
	EXPECT_EQ(checked, 497);
}
