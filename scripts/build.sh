#!/usr/bin/env bash
# scripts/build.sh [release|debug|asan|tsan|windows] [extra cmake args...]
# Installs what is missing, configures and builds one configuration under build/<config>.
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
BUILD="$ROOT/build/$CONFIG"
cmake -S "$ROOT" -B "$BUILD" -G Ninja "${ARGS[@]}" "$@" >/dev/null
cmake --build "$BUILD" --parallel "$(nproc)"
