// Rectangle packing: the engine's own atlas fitter, which picks the most
// square layout among strips of power-of-two width, and a fixed-area packer
// over stb_rect_pack's skyline.

#include "core/math/geometry_2d.h"

#include "core/error/error_macros.h"
#include "core/templates/local_vector.h"

#include <stb_rect_pack.h>

#include <cstring>

namespace {

struct AtlasEntry {
	Size2i size;
	Point2i pos;
	int idx = 0;
	// Widest first.
	bool operator<(const AtlasEntry &p_other) const { return size.x > p_other.size.x; }
};

struct AtlasTrial {
	Vector<AtlasEntry> entries;
	int max_w = 0;
	int max_h = 0;
};

} // namespace

void Geometry2D::make_atlas(const Vector<Size2i> &p_rects, Vector<Point2i> &r_result, Size2i &r_size) {
	ERR_FAIL_COND(p_rects.is_empty());
	for (int i = 0; i < p_rects.size(); i++) {
		// Spelled out so the report names the width and height as such.
		if (unlikely(p_rects[i].x <= 0)) {
			err_print_error(FUNCTION_STR, __FILE__, __LINE__, "Condition \"p_rects[i].width <= 0\" is true.");
			return;
		}
		if (unlikely(p_rects[i].y <= 0)) {
			err_print_error(FUNCTION_STR, __FILE__, __LINE__, "Condition \"p_rects[i].height <= 0\" is true.");
			return;
		}
	}
	// No trial width reaches past 4096; refuse rather than pick from nothing.
	constexpr int MAX_WIDTH = 4096;

	Vector<AtlasEntry> wrects;
	wrects.resize(p_rects.size());
	for (int i = 0; i < p_rects.size(); i++) {
		wrects.write[i].size = p_rects[i];
		wrects.write[i].idx = i;
	}
	wrects.sort();
	const int widest = wrects[0].size.x;
	ERR_FAIL_COND_MSG(widest > MAX_WIDTH, "A rectangle is wider than the widest atlas (4096).");

	Vector<AtlasTrial> results;
	LocalVector<int> hmax;
	for (int i = 0; i <= 12; i++) {
		const int w = 1 << i;
		if (widest > w) {
			continue;
		}
		hmax.resize(w);
		for (int j = 0; j < w; j++) {
			hmax[j] = 0;
		}

		// Place each entry on the lowest point under its columns; a shorter
		// entry after a taller one in the row stacks in the same columns.
		int ofs = 0;
		int limit_h = 0;
		int max_w = 0;
		int max_h = 0;
		AtlasEntry *e = wrects.ptrw();
		for (int j = 0; j < wrects.size(); j++) {
			if (ofs + e[j].size.x > w) {
				ofs = 0;
			}
			int from_y = 0;
			for (int k = 0; k < e[j].size.x; k++) {
				from_y = MAX(from_y, hmax[ofs + k]);
			}
			e[j].pos.x = ofs;
			e[j].pos.y = from_y;
			const int end_h = from_y + e[j].size.y;
			const int end_w = ofs + e[j].size.x;
			if (ofs == 0) {
				limit_h = end_h;
			}
			for (int k = 0; k < e[j].size.x; k++) {
				hmax[ofs + k] = end_h;
			}
			max_h = MAX(max_h, end_h);
			max_w = MAX(max_w, end_w);
			if (ofs == 0 || end_h > limit_h) {
				ofs += e[j].size.x;
			}
		}

		AtlasTrial trial;
		trial.entries = wrects;
		trial.max_w = max_w;
		trial.max_h = max_h;
		results.push_back(trial);
	}

	// The most square layout (by power-of-two extents) wins; the first on a tie.
	int best = -1;
	real_t best_aspect = 1e20;
	for (int i = 0; i < results.size(); i++) {
		const real_t h = (real_t)next_power_of_2((uint32_t)results[i].max_h);
		const real_t w = (real_t)next_power_of_2((uint32_t)results[i].max_w);
		const real_t aspect = h > w ? h / w : w / h;
		if (aspect < best_aspect) {
			best = i;
			best_aspect = aspect;
		}
	}
	ERR_FAIL_COND(best < 0);

	r_result.resize(p_rects.size());
	for (int i = 0; i < p_rects.size(); i++) {
		const AtlasEntry &entry = results[best].entries[i];
		r_result.write[entry.idx] = entry.pos;
	}
	r_size = Size2i(results[best].max_w, results[best].max_h);
}

Vector<Vector3i> Geometry2D::pack_rects_into_area(const Vector<Size2i> &p_sizes, const Size2i &p_area) {
	// The packer keeps one node per unit of width and divides by that count.
	ERR_FAIL_COND_V(p_area.x < 1, Vector<Vector3i>());
	ERR_FAIL_COND_V(p_area.y < 0, Vector<Vector3i>());
	// One node per unit of width is allocated up front, and the packer adds
	// heights in plain ints: bound both.
	ERR_FAIL_COND_V_MSG(p_area.x > MAX_PACK_AREA_WIDTH || p_area.y > MAX_PACK_AREA_HEIGHT, Vector<Vector3i>(), "The packing area is too large.");
	// The packer walks off its skyline on negative sizes.
	for (int i = 0; i < p_sizes.size(); i++) {
		ERR_FAIL_COND_V_MSG(p_sizes[i].x < 0 || p_sizes[i].y < 0, Vector<Vector3i>(), "Rectangle sizes must not be negative.");
	}

	LocalVector<stbrp_node> nodes;
	nodes.resize(p_area.x);
	memset(nodes.ptr(), 0, sizeof(stbrp_node) * nodes.size());

	stbrp_context context;
	stbrp_init_target(&context, p_area.x, p_area.y, nodes.ptr(), p_area.x);

	const int size = p_sizes.size();
	LocalVector<stbrp_rect> rects;
	rects.resize(size);
	for (int i = 0; i < size; i++) {
		rects[i] = stbrp_rect();
		rects[i].id = i;
		// Larger than the area: cannot fit, and kept away from the packer's
		// int sums. 0 x 0 is what the packer places at (0, 0) as packed, so
		// these are marked below instead.
		const bool oversized = p_sizes[i].x > p_area.x || p_sizes[i].y > p_area.y;
		rects[i].w = oversized ? 0 : p_sizes[i].x;
		rects[i].h = oversized ? 0 : p_sizes[i].y;
		rects[i].x = 0;
		rects[i].y = 0;
		rects[i].was_packed = 0;
	}
	if (size > 0) {
		stbrp_pack_rects(&context, rects.ptr(), size);
	}

	Vector<Vector3i> ret;
	ret.resize(size);
	for (int i = 0; i < size; i++) {
		const int id = rects[i].id;
		if (p_sizes[id].x > p_area.x || p_sizes[id].y > p_area.y) {
			ret.write[id] = Vector3i(INT32_MAX, INT32_MAX, 0); // As the packer reports an unplaced one.
		} else {
			ret.write[id] = Vector3i(rects[i].x, rects[i].y, rects[i].was_packed != 0 ? 1 : 0);
		}
	}
	return ret;
}
