// Math value types against glm doing the same work, and RandomPCG against
// std::mt19937 with a uniform distribution. Each pair runs over the same
// inputs; compare the "items_per_second" of the two rows.

#include "core/math/basis.h"
#include "core/math/projection.h"
#include "core/math/quaternion.h"
#include "core/math/random_pcg.h"
#include "core/math/transform_3d.h"

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/orthonormalize.hpp>

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

constexpr int POINT_COUNT = 1 << 20;
constexpr int MATRIX_COUNT = 4096;

const std::vector<Vector3> &points() {
	static const std::vector<Vector3> pts = [] {
		std::vector<Vector3> v(POINT_COUNT);
		RandomPCG rng(1);
		for (Vector3 &p : v) {
			p = Vector3(rng.random(-100.0f, 100.0f), rng.random(-100.0f, 100.0f), rng.random(-100.0f, 100.0f));
		}
		return v;
	}();
	return pts;
}

const std::vector<Basis> &bases() {
	static const std::vector<Basis> b = [] {
		std::vector<Basis> v(MATRIX_COUNT);
		RandomPCG rng(2);
		for (Basis &m : v) {
			const Vector3 axis = Vector3(rng.random(-1.0f, 1.0f), rng.random(-1.0f, 1.0f), rng.random(-1.0f, 1.0f)).normalized();
			m = Basis(axis, rng.random(-3.0f, 3.0f)).scaled(Vector3(rng.random(0.5f, 2.0f), rng.random(0.5f, 2.0f), rng.random(0.5f, 2.0f)));
			m.rows[0][1] += rng.random(-0.2f, 0.2f); // some shear
		}
		return v;
	}();
	return b;
}

glm::mat3 to_glm(const Basis &p_b) {
	// glm is column-major: m[c][r].
	glm::mat3 m;
	for (int r = 0; r < 3; r++) {
		for (int c = 0; c < 3; c++) {
			m[c][r] = p_b.rows[r][c];
		}
	}
	return m;
}

const std::vector<Quaternion> &quaternions() {
	static const std::vector<Quaternion> q = [] {
		std::vector<Quaternion> v(MATRIX_COUNT);
		RandomPCG rng(3);
		for (Quaternion &x : v) {
			const Vector3 axis = Vector3(rng.random(-1.0f, 1.0f), rng.random(-1.0f, 1.0f), rng.random(-1.0f, 1.0f)).normalized();
			x = Quaternion(axis, rng.random(-3.0f, 3.0f));
		}
		return v;
	}();
	return q;
}

const std::vector<Projection> &projections() {
	static const std::vector<Projection> p = [] {
		std::vector<Projection> v(MATRIX_COUNT);
		RandomPCG rng(4);
		for (Projection &x : v) {
			x = Projection::create_perspective(rng.random(40.0f, 100.0f), rng.random(0.5f, 2.0f), rng.random(0.05f, 1.0f), rng.random(50.0f, 500.0f));
			x = x * Projection(Transform3D(Basis(Vector3(0, 1, 0), rng.random(-3.0f, 3.0f)), Vector3(rng.random(-5.0f, 5.0f), 0, 1)));
		}
		return v;
	}();
	return p;
}

glm::mat4 to_glm(const Projection &p_p) {
	glm::mat4 m;
	for (int c = 0; c < 4; c++) {
		for (int r = 0; r < 4; r++) {
			m[c][r] = p_p.columns[c][r];
		}
	}
	return m;
}

void BM_Transform3D_xform(benchmark::State &state) {
	const std::vector<Vector3> &in = points();
	std::vector<Vector3> out(in.size());
	const Transform3D t(bases()[0], Vector3(1, 2, 3));
	for (auto _ : state) {
		for (size_t i = 0; i < in.size(); i++) {
			out[i] = t.xform(in[i]);
		}
		benchmark::DoNotOptimize(out.data());
		benchmark::ClobberMemory();
	}
	state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(in.size()));
}
BENCHMARK(BM_Transform3D_xform);

void BM_glm_affine_xform(benchmark::State &state) {
	const std::vector<Vector3> &src = points();
	std::vector<glm::vec3> in(src.size());
	for (size_t i = 0; i < src.size(); i++) {
		in[i] = glm::vec3(src[i].x, src[i].y, src[i].z);
	}
	std::vector<glm::vec3> out(in.size());
	const glm::mat3 m = to_glm(bases()[0]);
	const glm::vec3 origin(1, 2, 3);
	for (auto _ : state) {
		for (size_t i = 0; i < in.size(); i++) {
			out[i] = m * in[i] + origin;
		}
		benchmark::DoNotOptimize(out.data());
		benchmark::ClobberMemory();
	}
	state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(in.size()));
}
BENCHMARK(BM_glm_affine_xform);

void BM_Basis_inverse(benchmark::State &state) {
	const std::vector<Basis> &in = bases();
	std::vector<Basis> out(in.size());
	for (auto _ : state) {
		for (size_t i = 0; i < in.size(); i++) {
			out[i] = in[i].inverse();
		}
		benchmark::DoNotOptimize(out.data());
		benchmark::ClobberMemory();
	}
	state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(in.size()));
}
BENCHMARK(BM_Basis_inverse);

void BM_glm_mat3_inverse(benchmark::State &state) {
	std::vector<glm::mat3> in;
	for (const Basis &b : bases()) {
		in.push_back(to_glm(b));
	}
	std::vector<glm::mat3> out(in.size());
	for (auto _ : state) {
		for (size_t i = 0; i < in.size(); i++) {
			out[i] = glm::inverse(in[i]);
		}
		benchmark::DoNotOptimize(out.data());
		benchmark::ClobberMemory();
	}
	state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(in.size()));
}
BENCHMARK(BM_glm_mat3_inverse);

void BM_Basis_orthonormalized(benchmark::State &state) {
	const std::vector<Basis> &in = bases();
	std::vector<Basis> out(in.size());
	for (auto _ : state) {
		for (size_t i = 0; i < in.size(); i++) {
			out[i] = in[i].orthonormalized();
		}
		benchmark::DoNotOptimize(out.data());
		benchmark::ClobberMemory();
	}
	state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(in.size()));
}
BENCHMARK(BM_Basis_orthonormalized);

void BM_glm_mat3_orthonormalize(benchmark::State &state) {
	std::vector<glm::mat3> in;
	for (const Basis &b : bases()) {
		in.push_back(to_glm(b));
	}
	std::vector<glm::mat3> out(in.size());
	for (auto _ : state) {
		for (size_t i = 0; i < in.size(); i++) {
			out[i] = glm::orthonormalize(in[i]);
		}
		benchmark::DoNotOptimize(out.data());
		benchmark::ClobberMemory();
	}
	state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(in.size()));
}
BENCHMARK(BM_glm_mat3_orthonormalize);

void BM_Quaternion_slerp(benchmark::State &state) {
	const std::vector<Quaternion> &in = quaternions();
	std::vector<Quaternion> out(in.size());
	for (auto _ : state) {
		for (size_t i = 0; i + 1 < in.size(); i++) {
			out[i] = in[i].slerp(in[i + 1], 0.3f);
		}
		benchmark::DoNotOptimize(out.data());
		benchmark::ClobberMemory();
	}
	state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(in.size() - 1));
}
BENCHMARK(BM_Quaternion_slerp);

void BM_glm_quat_slerp(benchmark::State &state) {
	std::vector<glm::quat> in;
	for (const Quaternion &q : quaternions()) {
		in.push_back(glm::quat(q.w, q.x, q.y, q.z));
	}
	std::vector<glm::quat> out(in.size());
	for (auto _ : state) {
		for (size_t i = 0; i + 1 < in.size(); i++) {
			out[i] = glm::slerp(in[i], in[i + 1], 0.3f);
		}
		benchmark::DoNotOptimize(out.data());
		benchmark::ClobberMemory();
	}
	state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(in.size() - 1));
}
BENCHMARK(BM_glm_quat_slerp);

void BM_Projection_inverse(benchmark::State &state) {
	const std::vector<Projection> &in = projections();
	std::vector<Projection> out(in.size());
	for (auto _ : state) {
		for (size_t i = 0; i < in.size(); i++) {
			out[i] = in[i].inverse();
		}
		benchmark::DoNotOptimize(out.data());
		benchmark::ClobberMemory();
	}
	state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(in.size()));
}
BENCHMARK(BM_Projection_inverse);

void BM_glm_mat4_inverse(benchmark::State &state) {
	std::vector<glm::mat4> in;
	for (const Projection &p : projections()) {
		in.push_back(to_glm(p));
	}
	std::vector<glm::mat4> out(in.size());
	for (auto _ : state) {
		for (size_t i = 0; i < in.size(); i++) {
			out[i] = glm::inverse(in[i]);
		}
		benchmark::DoNotOptimize(out.data());
		benchmark::ClobberMemory();
	}
	state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(in.size()));
}
BENCHMARK(BM_glm_mat4_inverse);

constexpr int DRAW_COUNT = 1 << 16;

void BM_RandomPCG_float(benchmark::State &state) {
	RandomPCG rng(12345);
	for (auto _ : state) {
		float sum = 0;
		for (int i = 0; i < DRAW_COUNT; i++) {
			sum += rng.random(-1.0f, 1.0f);
		}
		benchmark::DoNotOptimize(sum);
	}
	state.SetItemsProcessed(int64_t(state.iterations()) * DRAW_COUNT);
}
BENCHMARK(BM_RandomPCG_float);

void BM_mt19937_uniform_float(benchmark::State &state) {
	std::mt19937 rng(12345);
	std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
	for (auto _ : state) {
		float sum = 0;
		for (int i = 0; i < DRAW_COUNT; i++) {
			sum += dist(rng);
		}
		benchmark::DoNotOptimize(sum);
	}
	state.SetItemsProcessed(int64_t(state.iterations()) * DRAW_COUNT);
}
BENCHMARK(BM_mt19937_uniform_float);

void BM_RandomPCG_int_range(benchmark::State &state) {
	RandomPCG rng(12345);
	for (auto _ : state) {
		int64_t sum = 0;
		for (int i = 0; i < DRAW_COUNT; i++) {
			sum += rng.random(int32_t(1), int32_t(100));
		}
		benchmark::DoNotOptimize(sum);
	}
	state.SetItemsProcessed(int64_t(state.iterations()) * DRAW_COUNT);
}
BENCHMARK(BM_RandomPCG_int_range);

void BM_mt19937_uniform_int(benchmark::State &state) {
	std::mt19937 rng(12345);
	std::uniform_int_distribution<int32_t> dist(1, 100);
	for (auto _ : state) {
		int64_t sum = 0;
		for (int i = 0; i < DRAW_COUNT; i++) {
			sum += dist(rng);
		}
		benchmark::DoNotOptimize(sum);
	}
	state.SetItemsProcessed(int64_t(state.iterations()) * DRAW_COUNT);
}
BENCHMARK(BM_mt19937_uniform_int);

} // namespace

BENCHMARK_MAIN();
