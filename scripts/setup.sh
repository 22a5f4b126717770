#!/usr/bin/env bash
# scripts/setup.sh [configuration]
# Installs the Debian packages the build and its tests need. Idempotent: only
# missing packages are fetched, and the package index is refreshed only then.
set -euo pipefail

# One list per purpose in scripts/packages/ (one area adding a package does
# not touch another's line); windows.list only for that configuration.
LISTS_DIR="$(cd "$(dirname "$0")" && pwd)/packages"
PACKAGES=()
for list in "$LISTS_DIR"/*.list; do
  if [ "$(basename "$list")" = windows.list ] && [ "${1:-}" != windows ]; then
    continue
  fi
  while read -r line; do
    line="${line%%#*}"
    for p in $line; do PACKAGES+=("$p"); done
  done <"$list"
done

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  SUDO=""
  if [ "$(id -u)" != 0 ]; then SUDO="sudo"; fi
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
