// Expression parsing and evaluation of arbitrary text (bytes read as UTF-8),
// against two inputs and a base object. It must never crash, hang or recurse
// without bound: every outcome is a value or an error text. A parse either
// succeeds with no message or fails with one.

#include "fuzz/fuzz_support.h"
#include "fuzz/math/fuzz_input.h"

#include "core/math/expression.h"
#include "core/object/class_db.h"
#include "core/string/string_name.h"
#include "core/variant/array.h"
#include "core/variant/variant.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *p_data, size_t p_size) {
	fuzz_setup_variant();
	const String text = String::utf8(reinterpret_cast<const char *>(p_data), int(p_size));

	Vector<String> names;
	names.push_back("a");
	names.push_back("b");
	Array inputs;
	inputs.push_back(7);
	inputs.push_back("text");

	Ref<Expression> e;
	e.instantiate();
	const Error err = e->parse(text, names);
	fuzz_require(err == OK || err == ERR_INVALID_PARAMETER);
	fuzz_require((err == OK) == e->get_error_text().is_empty());

	// The object is its own base: calls reach its bound methods, including
	// parse and execute themselves.
	Ref<Expression> base;
	base.instantiate();
	e->execute(inputs, base.ptr(), false, true);
	if (err == OK) {
		e->execute(inputs, base.ptr(), false, false);
		if (e->has_execute_failed()) {
			fuzz_require(!e->get_error_text().is_empty());
		}
	}
	return 0;
}
