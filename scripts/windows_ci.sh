#!/usr/bin/env bash
# CI for the Windows build: cross-builds the programs and tests, runs the
# suite under Wine, then checks that both programs answer the command line
# under Wine exactly as the Linux build does (build/release must exist).
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
"$ROOT/scripts/test.sh" windows

export WINEDEBUG="${WINEDEBUG:--all}"
export WINEPREFIX="${WINEPREFIX:-$ROOT/build/windows/wineprefix}"
WINE="$(command -v wine64 || command -v wine || echo /usr/lib/wine/wine64)"
LINUX_BIN="$ROOT/build/release/bin"
WINDOWS_BIN="$ROOT/build/windows/bin"
[ -x "$LINUX_BIN/orvane" ] || "$ROOT/scripts/build.sh" release

# The console gets CR LF line ends; the program path in the usage line is
# the one each system hands over; the build time differs between builds.
normalise() {
  tr -d '\r' | sed -E -e 's#^(  )[^ ]*(orvane(_launcher)?)(\.exe)? #\1\2 #' \
    -e 's#\([0-9]{4}-[0-9]{2}-[0-9]{2} [0-9:]{8} UTC\)#(build time)#'
}

status=0
for prog in orvane orvane_launcher; do
  for option in --version --help; do
    windows_out="$("$WINE" "$WINDOWS_BIN/$prog.exe" "$option" | normalise)"
    linux_out="$("$LINUX_BIN/$prog" "$option" | normalise)"
    if [ "$windows_out" = "$linux_out" ]; then
      echo "windows: $prog.exe $option prints the same as on Linux"
    else
      echo "windows: $prog.exe $option differs from Linux:" >&2
      diff <(echo "$linux_out") <(echo "$windows_out") >&2 || true
      status=1
    fi
  done
done
"$WINE" "$WINDOWS_BIN/orvane.exe" --version
exit $status
