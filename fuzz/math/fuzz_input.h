#pragma once

// Turns fuzz bytes into coordinates. The first byte picks the reading: raw
// 32-bit floats (every bit pattern: NaN, infinities, denormals, huge values)
// or small integers on a grid (collinear runs, repeated points and
// self-intersections come up often). Counts are capped so one input stays
// fast; hostility lies in the values, not in their number.

#include "core/math/vector2.h"
#include "core/math/vector3.h"
#include "core/templates/vector.h"
#include "fuzz/fuzz_support.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

struct FuzzInput {
	const uint8_t *data;
	size_t size;
	size_t pos = 0;
	bool raw_floats = false;

	FuzzInput(const uint8_t *p_data, size_t p_size) :
			data(p_data), size(p_size) {
		if (size > 0) {
			raw_floats = (data[0] & 1) != 0;
			pos = 1;
		}
	}

	bool at_end() const { return pos >= size; }

	uint8_t byte() { return pos < size ? data[pos++] : 0; }

	float number() {
		if (raw_floats) {
			uint8_t b[4] = { byte(), byte(), byte(), byte() };
			float f;
			memcpy(&f, b, 4);
			return f;
		}
		return float(int8_t(byte())) * 0.5f;
	}

	Vector<Vector2> polygon(int p_max) {
		Vector<Vector2> p;
		const int n = byte() % (p_max + 1);
		for (int i = 0; i < n && !at_end(); i++) {
			const float x = number();
			p.push_back(Vector2(x, number()));
		}
		return p;
	}

	Vector<Vector3> points3(int p_max) {
		Vector<Vector3> p;
		const int n = byte() % (p_max + 1);
		for (int i = 0; i < n && !at_end(); i++) {
			const float x = number();
			const float y = number();
			p.push_back(Vector3(x, y, number()));
		}
		return p;
	}
};
