#!/usr/bin/env bash
# scripts/build.sh [release|debug|asan|tsan|windows] [--target name]... [extra cmake args...]
# Installs what is missing, configures (only when needed) and builds one
# configuration under build/<config>: everything, or only the named targets.
# "windows" cross-compiles the 64-bit Windows programs and tests (release).
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
CONFIG="${1:-release}"; shift || true
"$ROOT/scripts/setup.sh" "$CONFIG"
case "$CONFIG" in
  release) ARGS=(-DCMAKE_BUILD_TYPE=Release) ;;
  debug)   ARGS=(-DCMAKE_BUILD_TYPE=Debug) ;;
  asan)    ARGS=(-DCMAKE_BUILD_TYPE=Debug -DVEXLO_SANITIZER=asan) ;;
  tsan)    ARGS=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DVEXLO_SANITIZER=tsan) ;;
  windows) ARGS=(-DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/toolchain-mingw-w64-x86_64.cmake") ;;
  *) echo "unknown configuration '$CONFIG'" >&2; exit 2 ;;
esac
# Warnings are errors in every configuration, so CI and developers see the
# same verdict; -DVEXLO_WERROR=OFF after the configuration turns it off.
ARGS+=(-DVEXLO_WERROR=ON)
TARGETS=()
while (($#)); do
  case "$1" in
    --target) TARGETS+=(--target "$2"); shift 2 ;;
    *) ARGS+=("$1"); shift ;;
  esac
done
BUILD="$ROOT/build/$CONFIG"

# Configure on the first build and when the arguments change; otherwise the
# build itself re-runs CMake when a build file changed. Configuring on every
# call would make every call redo work.
STAMP="$BUILD/.configure-args"
if [ ! -f "$BUILD/build.ninja" ] || [ "$(cat "$STAMP" 2>/dev/null)" != "${ARGS[*]}" ]; then
  rm -f "$STAMP"
  LOG="$(mktemp)"
  if ! cmake -S "$ROOT" -B "$BUILD" -G Ninja "${ARGS[@]}" >"$LOG" 2>&1; then
    cat "$LOG" >&2
    rm -f "$LOG"
    exit 1
  fi
  rm -f "$LOG"
  printf '%s' "${ARGS[*]}" >"$STAMP"
fi
cmake --build "$BUILD" --parallel "${VEXLO_JOBS:-$(nproc)}" "${TARGETS[@]}"
