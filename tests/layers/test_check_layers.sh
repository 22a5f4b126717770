#!/usr/bin/env bash
# Runs the layer check on a small tree with two deliberate upward includes
# (core/ -> scene/, modules/ -> main/) beside allowed ones (same layer, lower
# layer, a program entry including everything): the check must fail and name
# exactly those two.
set -uo pipefail
HERE="$(cd "$(dirname "$0")" && pwd)"
CHECK="$HERE/../../scripts/check_layers.sh"

output=$("$CHECK" "$HERE/fixture" 2>/dev/null)
status=$?
expected='core/os/bad.h:4: core/ may not include scene/ (#include "scene/main/node.h")
modules/gltf/gltf.h:2: modules/ may not include main/ (#  include "main/main.h")'

fail=0
if [ "$status" -ne 1 ]; then
	echo "expected the check to fail with status 1, got $status"
	fail=1
fi
if [ "$output" != "$expected" ]; then
	printf 'expected:\n%s\ngot:\n%s\n' "$expected" "$output"
	fail=1
fi
exit $fail
