#!/usr/bin/env bash
# scripts/run.sh [args...]: builds the game program (only it, not the tests)
# and runs it. Build progress and compiler errors go to stderr, so the
# program's own output is all that reaches stdout.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
"$ROOT/scripts/build.sh" release --target orvane >&2
exec "$ROOT/build/release/bin/orvane" "$@"
