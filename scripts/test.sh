#!/usr/bin/env bash
# scripts/test.sh [release|debug|asan|tsan|windows] [extra cmake args...]: builds
# one configuration (the extra arguments go to its configure step) and runs
# every test. The Windows programs run under Wine, in a Wine prefix of their
# own inside the build folder.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
CONFIG="${1:-release}"; shift || true
"$ROOT/scripts/build.sh" "$CONFIG" "$@"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:allocator_may_return_null=1}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$ROOT/scripts/lsan.supp}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export TSAN_OPTIONS="${TSAN_OPTIONS:-halt_on_error=1:allocator_may_return_null=1}"
if [ "$CONFIG" = windows ]; then
  export WINEDEBUG="${WINEDEBUG:--all}"
  export WINEPREFIX="${WINEPREFIX:-$ROOT/build/windows/wineprefix}"
  # The prefix is made once, before the tests start in parallel.
  if [ ! -d "$WINEPREFIX" ]; then
    WINE="$(command -v wine64 || command -v wine || echo /usr/lib/wine/wine64)"
    "$WINE" wineboot --init >/dev/null 2>&1 || true
  fi
fi
ctest --test-dir "$ROOT/build/$CONFIG" --output-on-failure --parallel "${VEXLO_JOBS:-$(nproc)}" --timeout 300
