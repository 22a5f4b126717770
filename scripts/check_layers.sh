#!/usr/bin/env bash
# scripts/check_layers.sh [root]
# Fails when an engine file includes a header of a higher layer, so an upward
# include breaks the build instead of growing a cycle. The layers, lowest
# first (each may include its own layer and every lower one):
#   0 core/
#   1 platform/, drivers/, servers/
#   2 scene/
#   3 modules/
#   4 main/
# The program entries (platform/<name>/entry/) are compiled into the programs,
# above every library, so they may include anything. tests/, bench/, fuzz/ and
# tools/ are not engine layers and are not checked. Cycles inside one layer
# (Object and Variant in core/) are the design's business, not this check's.
set -euo pipefail
ROOT="${1:-$(cd "$(dirname "$0")/.." && pwd)}"
cd "$ROOT"

areas=()
for area in core platform drivers servers scene modules main; do
	[ -d "$area" ] && areas+=("$area")
done
((${#areas[@]})) || { echo "check_layers: no engine folder under $ROOT" >&2; exit 2; }

# One grep over every source, one awk pass over its "file:line:text" output.
# grep finding nothing (status 1) is a clean tree, not a failure.
{ grep -rnE --include='*.h' --include='*.hpp' --include='*.inc' --include='*.cpp' --include='*.c' \
	'^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"/]+/' "${areas[@]}" || [ $? -eq 1 ]; } |
	awk '
	function layer(a) {
		if (a == "core") return 0
		if (a == "platform" || a == "drivers" || a == "servers") return 1
		if (a == "scene") return 2
		if (a == "modules") return 3
		if (a == "main") return 4
		return -1
	}
	{
		file = $0; sub(/:.*/, "", file)
		rest = substr($0, length(file) + 2)
		line_no = rest; sub(/:.*/, "", line_no)
		text = substr(rest, length(line_no) + 2)
		target = text; sub(/^[^"]*"/, "", target); sub(/\/.*/, "", target)
		area = file; sub(/\/.*/, "", area)
		limit = (file ~ /^platform\/[^\/]+\/entry\//) ? 4 : layer(area)
		wanted = layer(target)
		if (wanted > limit) {
			sub(/^[[:space:]]+/, "", text)
			printf "%s:%s: %s/ may not include %s/ (%s)\n", file, line_no, area, target, text
			bad++
		}
	}
	END {
		if (bad) {
			printf "check_layers: %d include(s) against the layer order\n", bad > "/dev/stderr"
			exit 1
		}
	}'
echo "check_layers: every include follows the layer order"
