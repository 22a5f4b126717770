// Voxel wrapping of triangle sets and Euclidean distance fields of voxel grids.

#include "core/math/geometry_3d.h"

#include "core/error/error_macros.h"
#include "core/math/aabb.h"

#include <cmath>

namespace {

constexpr uint8_t CELL_SOLID = 1;
constexpr uint8_t CELL_OUTSIDE = 2;
constexpr int CELL_STEP_SHIFT = 2;
constexpr uint8_t CELL_STEP_MASK = 0x1C;
constexpr int CELL_PREV_SHIFT = 5;
constexpr uint8_t CELL_PREV_MASK = 0xE0;
// Directions, for both the step being tried and the way back.
enum {
	DIR_NONE,
	DIR_Y_POS,
	DIR_Y_NEG,
	DIR_X_POS,
	DIR_X_NEG,
	DIR_Z_POS,
	DIR_Z_NEG,
	DIR_DONE, // As a step: all tried. As a way back: the seed.
};
constexpr int MAX_CELLS_PER_AXIS = 20;

struct CellGrid {
	uint8_t ***cell = nullptr;
	int len_x = 0, len_y = 0, len_z = 0;

	CellGrid(int p_x, int p_y, int p_z) :
			len_x(p_x), len_y(p_y), len_z(p_z) {
		cell = memnew_arr(uint8_t **, len_x);
		for (int i = 0; i < len_x; i++) {
			cell[i] = memnew_arr(uint8_t *, len_y);
			for (int j = 0; j < len_y; j++) {
				cell[i][j] = memnew_arr(uint8_t, len_z);
				for (int k = 0; k < len_z; k++) {
					cell[i][j][k] = 0;
				}
			}
		}
	}
	~CellGrid() {
		for (int i = 0; i < len_x; i++) {
			for (int j = 0; j < len_y; j++) {
				memdelete_arr(cell[i][j]);
			}
			memdelete_arr(cell[i]);
		}
		memdelete_arr(cell);
	}
	CellGrid(const CellGrid &) = delete;
	CellGrid &operator=(const CellGrid &) = delete;
};

// Marks the cells of a box of cells that a face touches, halving the box on
// every long axis so only boxes the face reaches are refined.
void mark_face_cells(CellGrid &p_grid, const Vector3 &p_voxelsize, int x, int y, int z, int len_x, int len_y, int len_z, const Face3 &p_face) {
	const AABB aabb(Vector3(x, y, z) * p_voxelsize, Vector3(len_x, len_y, len_z) * p_voxelsize);
	if (!p_face.intersects_aabb(aabb)) {
		return;
	}
	if (len_x == 1 && len_y == 1 && len_z == 1) {
		p_grid.cell[x][y][z] = CELL_SOLID;
		return;
	}

	const int div_x = len_x > 1 ? 2 : 1;
	const int div_y = len_y > 1 ? 2 : 1;
	const int div_z = len_z > 1 ? 2 : 1;
	for (int i = 0; i < div_x; i++) {
		const int nx = x + i * (len_x / 2);
		const int nlen_x = div_x == 1 ? len_x : (i == 0 ? len_x / 2 : len_x - len_x / 2);
		for (int j = 0; j < div_y; j++) {
			const int ny = y + j * (len_y / 2);
			const int nlen_y = div_y == 1 ? len_y : (j == 0 ? len_y / 2 : len_y - len_y / 2);
			for (int k = 0; k < div_z; k++) {
				const int nz = z + k * (len_z / 2);
				const int nlen_z = div_z == 1 ? len_z : (k == 0 ? len_z / 2 : len_z - len_z / 2);
				mark_face_cells(p_grid, p_voxelsize, nx, ny, nz, nlen_x, nlen_y, nlen_z, p_face);
			}
		}
	}
}

// Flood fill from a boundary cell through cells that are not solid. Each
// visited cell keeps in its own byte the direction it is trying and the way
// back, so the fill needs no stack or queue.
void mark_outside(CellGrid &p_grid, int x, int y, int z) {
	const int len_x = p_grid.len_x, len_y = p_grid.len_y, len_z = p_grid.len_z;
	if (p_grid.cell[x][y][z] & (CELL_SOLID | CELL_OUTSIDE)) {
		return;
	}
	p_grid.cell[x][y][z] = DIR_DONE << CELL_PREV_SHIFT;

	while (true) {
		uint8_t &c = p_grid.cell[x][y][z];
		if ((c & CELL_STEP_MASK) == 0) {
			c |= CELL_OUTSIDE;
			c |= (DIR_Y_POS << CELL_STEP_SHIFT);
		} else {
			const int step = (c & CELL_STEP_MASK) >> CELL_STEP_SHIFT;
			if (step < DIR_DONE) {
				c = (c & ~CELL_STEP_MASK) | ((step + 1) << CELL_STEP_SHIFT);
			}
		}

		const int step = (c & CELL_STEP_MASK) >> CELL_STEP_SHIFT;
		if (step == DIR_DONE) {
			const int prev = (c & CELL_PREV_MASK) >> CELL_PREV_SHIFT;
			switch (prev) {
				case DIR_Y_POS: {
					y++;
					ERR_FAIL_COND(y >= len_y);
				} break;
				case DIR_Y_NEG: {
					y--;
					ERR_FAIL_COND(y < 0);
				} break;
				case DIR_X_POS: {
					x++;
					ERR_FAIL_COND(x >= len_x);
				} break;
				case DIR_X_NEG: {
					x--;
					ERR_FAIL_COND(x < 0);
				} break;
				case DIR_Z_POS: {
					z++;
					ERR_FAIL_COND(z >= len_z);
				} break;
				case DIR_Z_NEG: {
					z--;
					ERR_FAIL_COND(z < 0);
				} break;
				case DIR_DONE:
					return; // Back at the seed.
				default:
					ERR_FAIL();
			}
			continue;
		}

		int next_x = x, next_y = y, next_z = z;
		int back = DIR_NONE;
		switch (step) {
			case DIR_Y_POS:
				next_y++;
				back = DIR_Y_NEG;
				break;
			case DIR_Y_NEG:
				next_y--;
				back = DIR_Y_POS;
				break;
			case DIR_X_POS:
				next_x++;
				back = DIR_X_NEG;
				break;
			case DIR_X_NEG:
				next_x--;
				back = DIR_X_POS;
				break;
			case DIR_Z_POS:
				next_z++;
				back = DIR_Z_NEG;
				break;
			case DIR_Z_NEG:
				next_z--;
				back = DIR_Z_POS;
				break;
			default:
				ERR_FAIL();
		}
		if (next_x < 0 || next_x >= len_x || next_y < 0 || next_y >= len_y || next_z < 0 || next_z >= len_z) {
			continue;
		}
		uint8_t &n = p_grid.cell[next_x][next_y][next_z];
		if (n & (CELL_SOLID | CELL_OUTSIDE)) {
			continue;
		}
		n |= (back << CELL_PREV_SHIFT);
		x = next_x;
		y = next_y;
		z = next_z;
	}
}

// The sides of a kept cell that face outside cells or the grid's border.
void build_cell_faces(const CellGrid &p_grid, int x, int y, int z, Vector<Face3> &r_faces) {
	if (p_grid.cell[x][y][z] & CELL_OUTSIDE) {
		return;
	}
	static const uint8_t indices[6][4] = {
		{ 7, 6, 4, 5 },
		{ 7, 3, 2, 6 },
		{ 7, 5, 1, 3 },
		{ 0, 2, 3, 1 },
		{ 0, 1, 5, 4 },
		{ 0, 4, 6, 2 },
	};
	for (int i = 0; i < 6; i++) {
		Vector3 face_points[4];
		int disp_x = x + ((i % 3) == 0 ? ((i < 3) ? 1 : -1) : 0);
		int disp_y = y + (((i - 1) % 3) == 0 ? ((i < 3) ? 1 : -1) : 0);
		int disp_z = z + (((i - 2) % 3) == 0 ? ((i < 3) ? 1 : -1) : 0);

		bool plot = false;
		if (disp_x < 0 || disp_x >= p_grid.len_x || disp_y < 0 || disp_y >= p_grid.len_y || disp_z < 0 || disp_z >= p_grid.len_z) {
			plot = true;
		} else if (p_grid.cell[disp_x][disp_y][disp_z] & CELL_OUTSIDE) {
			plot = true;
		}
		if (!plot) {
			continue;
		}
		for (int j = 0; j < 4; j++) {
			const int v = indices[i][j];
			face_points[j] = Vector3((v & 4) ? 1 : 0, (v & 2) ? 1 : 0, (v & 1) ? 1 : 0) + Vector3(x, y, z);
		}
		r_faces.push_back(Face3(face_points[0], face_points[1], face_points[2]));
		r_faces.push_back(Face3(face_points[2], face_points[3], face_points[0]));
	}
}

// Squared distance transform of one grid line: the lower envelope of
// parabolas rooted at each element. Scratch comes from the caller.
void distance_transform_1d(float *f, int p_stride, int n, float *d, int *v, float *z) {
	if (n <= 1) {
		return;
	}
	int k = 0;
	v[0] = 0;
	z[0] = -1e20f;
	z[1] = +1e20f;
	auto at = [&](int q) -> float & { return f[int64_t(q) * p_stride]; };
	auto sq = [](int a) -> float { return float(int64_t(a) * a); };
	for (int q = 1; q <= n - 1; q++) {
		float s = ((at(q) + sq(q)) - (at(v[k]) + sq(v[k]))) / float(2 * q - 2 * v[k]);
		// The envelope's first parabola starts at -1e20, which no s reaches.
		while (k > 0 && !(s > z[k])) {
			k--;
			s = ((at(q) + sq(q)) - (at(v[k]) + sq(v[k]))) / float(2 * q - 2 * v[k]);
		}
		k++;
		v[k] = q;
		z[k] = s;
		z[k + 1] = +1e20f;
	}
	k = 0;
	for (int q = 0; q <= n - 1; q++) {
		while (z[k + 1] < float(q)) {
			k++;
		}
		d[q] = sq(q - v[k]) + at(v[k]);
	}
	for (int i = 0; i < n; i++) {
		at(i) = d[i];
	}
}

} // namespace

Vector<Face3> Geometry3D::wrap_faces(const Vector<Face3> &p_faces, real_t *r_error) {
	const int face_count = p_faces.size();
	const Face3 *faces = p_faces.ptr();

	AABB global_aabb;
	for (int i = 0; i < face_count; i++) {
		AABB face_box;
		face_box.position = faces[i].vertex[0];
		face_box.expand_to(faces[i].vertex[1]);
		face_box.expand_to(faces[i].vertex[2]);
		if (i == 0) {
			global_aabb = face_box;
		} else {
			global_aabb.merge_with(face_box);
		}
	}
	global_aabb.grow_by(0.01f); // Avoid numerical error.

	// Cells per axis: one per unit up to the cap. Non-finite sizes take the cap too.
	auto cells_for = [](real_t p_size) -> int {
		return (p_size < real_t(MAX_CELLS_PER_AXIS)) ? int(p_size) + 1 : MAX_CELLS_PER_AXIS;
	};
	const int div_x = cells_for(global_aabb.size.x);
	const int div_y = cells_for(global_aabb.size.y);
	const int div_z = cells_for(global_aabb.size.z);
	const Vector3 voxelsize = global_aabb.size / Vector3(div_x, div_y, div_z);

	CellGrid grid(div_x, div_y, div_z);

	for (int i = 0; i < face_count; i++) {
		Face3 f = faces[i];
		for (int j = 0; j < 3; j++) {
			f.vertex[j] -= global_aabb.position;
		}
		mark_face_cells(grid, voxelsize, 0, 0, 0, div_x, div_y, div_z, f);
	}

	for (int i = 0; i < div_x; i++) {
		for (int j = 0; j < div_y; j++) {
			mark_outside(grid, i, j, 0);
			mark_outside(grid, i, j, div_z - 1);
		}
	}
	for (int i = 0; i < div_z; i++) {
		for (int j = 0; j < div_y; j++) {
			mark_outside(grid, 0, j, i);
			mark_outside(grid, div_x - 1, j, i);
		}
	}
	for (int i = 0; i < div_x; i++) {
		for (int j = 0; j < div_z; j++) {
			mark_outside(grid, i, 0, j);
			mark_outside(grid, i, div_y - 1, j);
		}
	}

	Vector<Face3> wrapped_faces;
	for (int i = 0; i < div_x; i++) {
		for (int j = 0; j < div_y; j++) {
			for (int k = 0; k < div_z; k++) {
				build_cell_faces(grid, i, j, k, wrapped_faces);
			}
		}
	}

	Face3 *w = wrapped_faces.ptrw();
	for (int i = 0; i < wrapped_faces.size(); i++) {
		for (int j = 0; j < 3; j++) {
			Vector3 &v = w[i].vertex[j];
			v = v * voxelsize;
			v += global_aabb.position;
		}
	}

	if (r_error) {
		*r_error = voxelsize.length();
	}
	return wrapped_faces;
}

Vector<uint32_t> Geometry3D::generate_edf(const Vector<bool> &p_voxels, const Vector3i &p_size, bool p_negative) {
	// Counted in 64 bits: a 32-bit product can wrap to the size of a much
	// smaller list, and every index below would then run past it.
	ERR_FAIL_COND_V(p_size.x < 0 || p_size.y < 0 || p_size.z < 0, Vector<uint32_t>());
	const uint64_t float_count = uint64_t(p_size.x) * uint64_t(p_size.y) * uint64_t(p_size.z);
	ERR_FAIL_COND_V((uint64_t)p_voxels.size() != float_count, Vector<uint32_t>());
	if (float_count == 0) {
		return Vector<uint32_t>();
	}

	LocalVector<float> work;
	work.resize((uint32_t)float_count);
	float *work_memory = work.ptr();
	const bool *voxels = p_voxels.ptr();
	for (uint64_t i = 0; i < float_count; i++) {
		const bool source = p_negative ? !voxels[i] : voxels[i];
		work_memory[i] = source ? 0.0f : 1e20f;
	}

	// One line's scratch, sized for the longest axis, reused by every line
	// (kept off the call stack: a line can be as long as the whole grid).
	const int longest = MAX(p_size.x, MAX(p_size.y, p_size.z));
	LocalVector<float> scratch_d;
	LocalVector<int> scratch_v;
	LocalVector<float> scratch_z;
	scratch_d.resize(longest);
	scratch_v.resize(longest);
	scratch_z.resize(longest + 1);

	const int64_t plane = int64_t(p_size.x) * p_size.y;
	// Along z.
	for (int i = 0; i < p_size.x; i++) {
		for (int j = 0; j < p_size.y; j++) {
			distance_transform_1d(&work_memory[i + j * int64_t(p_size.x)], (int)plane, p_size.z, scratch_d.ptr(), scratch_v.ptr(), scratch_z.ptr());
		}
	}
	// Along y.
	for (int i = 0; i < p_size.x; i++) {
		for (int j = 0; j < p_size.z; j++) {
			distance_transform_1d(&work_memory[i + j * plane], p_size.x, p_size.y, scratch_d.ptr(), scratch_v.ptr(), scratch_z.ptr());
		}
	}
	// Along x.
	for (int i = 0; i < p_size.y; i++) {
		for (int j = 0; j < p_size.z; j++) {
			distance_transform_1d(&work_memory[i * int64_t(p_size.x) + j * plane], 1, p_size.x, scratch_d.ptr(), scratch_v.ptr(), scratch_z.ptr());
		}
	}

	Vector<uint32_t> ret;
	ret.resize((int)float_count);
	uint32_t *w = ret.ptrw();
	for (uint64_t i = 0; i < float_count; i++) {
		// Cells no source reaches keep 1e20: saturate rather than overflow.
		const float dist = Math::sqrt(work_memory[i]);
		w[i] = dist >= 4294967295.0f ? UINT32_MAX : uint32_t(dist);
	}
	return ret;
}

Vector<int8_t> Geometry3D::generate_sdf8(const Vector<uint32_t> &p_positive, const Vector<uint32_t> &p_negative) {
	ERR_FAIL_COND_V(p_positive.size() != p_negative.size(), Vector<int8_t>());
	Vector<int8_t> sfield;
	const int size = p_positive.size();
	sfield.resize(size);
	const uint32_t *pos = p_positive.ptr();
	const uint32_t *neg = p_negative.ptr();
	int8_t *w = sfield.ptrw();
	for (int i = 0; i < size; i++) {
		// In 64 bits: saturated distances would overflow a 32-bit difference.
		const int64_t diff = int64_t(pos[i]) - int64_t(neg[i]);
		w[i] = (int8_t)CLAMP(diff, int64_t(-128), int64_t(127));
	}
	return sfield;
}
