#!/usr/bin/env bash
# scripts/fuzz_ci.sh [seconds]: builds the whole tree with clang as a fuzz
# build (every engine library instrumented, ASan+UBSan) under build/fuzz,
# replays each target's seed corpus, then fuzzes all targets at once for the
# given time each (default 20 s). Fails on a build error or on any finding.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
SECONDS_EACH="${1:-20}"
"$ROOT/scripts/setup.sh"
BUILD="$ROOT/build/fuzz"

ARGS=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DVEXLO_BUILD_FUZZ=ON -DVEXLO_WERROR=ON)
STAMP="$BUILD/.configure-args"
if [ ! -f "$BUILD/build.ninja" ] || [ "$(cat "$STAMP" 2>/dev/null)" != "${ARGS[*]}" ]; then
  rm -f "$STAMP"
  cmake -S "$ROOT" -B "$BUILD" -G Ninja "${ARGS[@]}" >/dev/null
  printf '%s' "${ARGS[*]}" >"$STAMP"
fi
# The tests are built too: the point is also that the tree compiles with clang.
cmake --build "$BUILD" --parallel "$(nproc)"

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:allocator_may_return_null=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT

TARGETS=()
for corpus in "$ROOT"/fuzz/*/corpus/*/; do
  TARGETS+=("$(basename "$corpus")")
done

corpus_of() { ls -d "$ROOT"/fuzz/*/corpus/"$1"; }

status=0
echo "== seed corpora"
for t in "${TARGETS[@]}"; do
  if ! "$BUILD/fuzz/$t" -runs=0 -artifact_prefix="$WORK/$t-seed-" "$(corpus_of "$t")" >"$WORK/$t.seed.log" 2>&1; then
    echo "FAIL: $t on its seed corpus" >&2
    tail -n 40 "$WORK/$t.seed.log" >&2
    status=1
  fi
done
((status == 0)) || exit "$status"

echo "== fuzzing each target for ${SECONDS_EACH}s (all at once)"
pids=()
for t in "${TARGETS[@]}"; do
  mkdir -p "$WORK/$t"
  # New inputs go to the scratch folder; findings are written there too.
  "$BUILD/fuzz/$t" -max_total_time="$SECONDS_EACH" -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$WORK/$t-" "$WORK/$t" "$(corpus_of "$t")" >"$WORK/$t.log" 2>&1 &
  pids+=($!)
done
for i in "${!TARGETS[@]}"; do
  t="${TARGETS[$i]}"
  if wait "${pids[$i]}"; then
    echo "$t: $(grep -E '^#[0-9]+.*DONE' "$WORK/$t.log" | tail -n 1)"
  else
    echo "FAIL: $t" >&2
    tail -n 60 "$WORK/$t.log" >&2
    for a in "$WORK/$t"-*; do
      [ -e "$a" ] && echo "input ($a): $(od -An -tx1 -N256 "$a" | tr -d '\n')" >&2
    done
    status=1
  fi
done
exit "$status"
