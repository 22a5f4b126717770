// Ear clipping on arbitrary contours: it must end (no endless search for an
// ear), and every index it appends must name a contour point.

#include "fuzz/fuzz_support.h"
#include "fuzz/math/fuzz_input.h"

#include "core/math/triangulate.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *p_data, size_t p_size) {
	fuzz_drop_reports();
	FuzzInput in(p_data, p_size);
	const Vector<Vector2> contour = in.polygon(96);
	Vector<int> result;
	Triangulate::triangulate(contour, result);
	fuzz_require(result.size() % 3 == 0);
	fuzz_require(contour.size() < 3 || result.size() <= 3 * (contour.size() - 2));
	for (int i = 0; i < result.size(); i++) {
		fuzz_require(result[i] >= 0 && result[i] < contour.size());
	}
	if (!contour.is_empty()) {
		Triangulate::get_area(contour);
	}
	return 0;
}
