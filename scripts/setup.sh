#!/usr/bin/env bash
# scripts/setup.sh [configuration]
# Installs the Debian packages the build and its tests need. Idempotent: only
# missing packages are fetched, and the package index is refreshed only then.
# The "windows" configuration also needs the MinGW-w64 cross compiler (POSIX
# threads, for std::thread), GoogleTest's sources to cross-build, and Wine to
# run the programs.
set -euo pipefail

PACKAGES=(
  cmake ninja-build g++ ccache pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  clang-14 libclang-rt-14-dev
  libmbedtls-dev
  libabsl-dev libglm-dev
  libsigc++-3.0-dev libglib2.0-dev
  libpolyclipping-dev libstb-dev
  libjsoncpp-dev
  zlib1g-dev libzstd-dev libbrotli-dev
  libbullet-dev libqhull-dev
  liblua5.4-dev python3-dev
  libmsgpack-dev libsimdjson-dev libjsoncpp-dev
)
if [ "${1:-}" = windows ]; then
  PACKAGES+=(g++-mingw-w64-x86-64-posix googletest wine64)
fi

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
