#!/usr/bin/env bash
# Start-up of build/calvora against a minimal Qt program that shows an empty 1000 x 725 window:
# the median wall time from process start to the window painted, and the peak memory (Calvora's
# after the board has been filled from the sample feed). Usage: bench/startup.sh [runs]
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-21}
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp build/calvora "$work/"   # its own folder: the artwork file is written beside the program
calvora=("$work/calvora" --feed-server "$PWD/sample")
minimal=(build/bench/calvora_minimal_window)
"${calvora[@]}" --exit-after shown 2>/dev/null   # writes the artwork file once

median_ms() {
  local samples=()
  for ((i = 0; i < runs; i++)); do
    local start end
    start=$(date +%s%N)
    "$@" 2>/dev/null
    end=$(date +%s%N)
    samples+=($(((end - start) / 1000)))
  done
  printf '%s\n' "${samples[@]}" | sort -n | awk '{ v[NR] = $1 } END { printf "%.1f", v[int((NR + 1) / 2)] / 1000 }'
}

peak_kb() { "$@" 2>&1 >/dev/null | sed -n 's/.*peak_rss_kb=//p'; }

minimal_ms=$(median_ms "${minimal[@]}")
calvora_ms=$(median_ms "${calvora[@]}" --exit-after shown)
minimal_kb=$(peak_kb "${minimal[@]}")
calvora_kb=$(peak_kb "${calvora[@]}" --exit-after synced)

echo "start-up to shown (median of $runs): minimal ${minimal_ms} ms, calvora ${calvora_ms} ms," \
  "ratio $(awk -v a="$calvora_ms" -v b="$minimal_ms" 'BEGIN { printf "%.2f", a / b }') (target <= 1.5)"
echo "peak memory: minimal ${minimal_kb} kB, calvora after synchronisation ${calvora_kb} kB," \
  "ratio $(awk -v a="$calvora_kb" -v b="$minimal_kb" 'BEGIN { printf "%.2f", a / b }') (target <= 1.5)"
