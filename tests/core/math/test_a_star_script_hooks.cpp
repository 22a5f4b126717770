// Cost hooks implemented by a script attached to the path finder: the script
// is asked first, its answers are used, and a script without the method
// leaves the built-in costs in place.

#include "core/math/a_star.h"
#include "core/math/a_star_grid_2d.h"
#include "core/object/script_instance.h"
#include "core/variant/variant.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// A script answering the hooks it is given, and recording every call.
class HookScript : public ScriptInstance {
public:
	HashMap<StringName, std::function<Variant(const Variant &, const Variant &)>> hooks;
	std::vector<StringName> calls;

	bool set_property(const StringName &, const Variant &) override { return false; }
	bool get_property(const StringName &, Variant &) const override { return false; }
	void list_properties(List<PropertyInfo> *) const override {}
	Variant::Type property_type(const StringName &, bool *r_is_valid) const override {
		if (r_is_valid) {
			*r_is_valid = false;
		}
		return Variant::NIL;
	}
	void list_methods(List<MethodInfo> *) const override {}
	bool has_method(const StringName &p_method) const override { return hooks.has(p_method); }
	int method_argument_count(const StringName &p_method, bool *r_is_valid) const override {
		if (r_is_valid) {
			*r_is_valid = hooks.has(p_method);
		}
		return 2;
	}
	Variant call_method(const StringName &p_method, const Variant **p_args, int p_argcount, Callable::CallError &r_error) override {
		const auto *hook = hooks.getptr(p_method);
		if (!hook || p_argcount != 2) {
			r_error.error = Callable::CallError::CALL_METHOD_NOT_FOUND;
			return Variant();
		}
		calls.push_back(p_method);
		r_error.error = Callable::CallError::CALL_OK;
		return (*hook)(*p_args[0], *p_args[1]);
	}
	void notify(int, bool) override {}
	Object *get_script() const override { return nullptr; }
};

} // namespace

TEST(AStarScriptHooks, ScriptCostsAndFilterSteerTheGraph) {
	Ref<AStar3D> a;
	a.instantiate();
	a->add_point(1, Vector3(0, 0, 0));
	a->add_point(2, Vector3(1, 0, 0));
	a->add_point(3, Vector3(0, 1, 0));
	a->add_point(4, Vector3(1, 1, 0));
	a->connect_points(1, 2);
	a->connect_points(1, 3);
	a->connect_points(2, 4);
	a->connect_points(3, 4);

	HookScript *script = memnew(HookScript);
	// Entering point 2 is expensive.
	script->hooks[StringName("_compute_cost")] = [](const Variant &, const Variant &p_to) { return Variant(int64_t(p_to) == 2 ? 100.0 : 1.0); };
	a->replace_script_instance(script);
	const Vector<int64_t> path = a->get_id_path(1, 4);
	ASSERT_EQ(path.size(), 3);
	EXPECT_EQ(path[1], 3);
	EXPECT_FALSE(script->calls.empty());

	// The filter is asked only while enabled.
	script->hooks[StringName("_filter_neighbor")] = [](const Variant &p_from, const Variant &p_to) { return Variant(int64_t(p_from) == 1 && int64_t(p_to) == 3); };
	script->hooks[StringName("_compute_cost")] = [](const Variant &, const Variant &) { return Variant(1.0); };
	a->set_neighbor_filter_enabled(true);
	const Vector<int64_t> filtered = a->get_id_path(1, 4);
	ASSERT_EQ(filtered.size(), 3);
	EXPECT_EQ(filtered[1], 2);
	a->replace_script_instance(nullptr);
}

TEST(AStarScriptHooks, GridFallsBackWithoutTheMethod) {
	Ref<AStarGrid2D> g;
	g.instantiate();
	g->set_region(Rect2i(0, 0, 6, 6));
	g->update();
	HookScript *script = memnew(HookScript);
	g->replace_script_instance(script);
	// No hook methods: the built-in heuristics answer.
	EXPECT_EQ(g->get_id_path(Vector2i(0, 0), Vector2i(5, 5)).size(), 6);
	EXPECT_TRUE(script->calls.empty());

	// A script estimate counts calls; its compute makes every move cost 1.
	script->hooks[StringName("_estimate_cost")] = [](const Variant &, const Variant &) { return Variant(0.0); };
	script->hooks[StringName("_compute_cost")] = [](const Variant &p_from, const Variant &p_to) {
		return Variant(Vector2i(p_from) == Vector2i(p_to) ? 0.0 : 1.0);
	};
	EXPECT_EQ(g->get_id_path(Vector2i(0, 0), Vector2i(5, 5)).size(), 6);
	EXPECT_FALSE(script->calls.empty());
	g->replace_script_instance(nullptr);
}
