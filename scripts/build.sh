#!/usr/bin/env bash
# scripts/build.sh [release|debug|asan|tsan] [extra cmake args...]
# Installs what is missing, configures and builds one configuration under build/<config>.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
"$ROOT/scripts/setup.sh"
CONFIG="${1:-release}"; shift || true
case "$CONFIG" in
  release) ARGS=(-DCMAKE_BUILD_TYPE=Release) ;;
  debug)   ARGS=(-DCMAKE_BUILD_TYPE=Debug) ;;
  asan)    ARGS=(-DCMAKE_BUILD_TYPE=Debug -DVEXLO_SANITIZER=asan) ;;
  tsan)    ARGS=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DVEXLO_SANITIZER=tsan) ;;
  *) echo "unknown configuration '$CONFIG'" >&2; exit 2 ;;
esac
BUILD="$ROOT/build/$CONFIG"
cmake -S "$ROOT" -B "$BUILD" -G Ninja "${ARGS[@]}" "$@" >/dev/null
cmake --build "$BUILD" --parallel "$(nproc)"
