#!/usr/bin/env bash
# scripts/run.sh [args...]: builds the engine and runs the game program.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
"$ROOT/scripts/build.sh" release >/dev/null
exec "$ROOT/build/release/bin/orvane" "$@"
