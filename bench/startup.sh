#!/usr/bin/env bash
# Start-up of build/calvora against a minimal Qt program that shows an empty 1000 x 725 window,
# in pairs (one of each, in turn) so that both see the same machine: the median wall time from
# process start to the window painted, and the median peak memory (Calvora's after the board has
# been filled from the sample feed). Usage: bench/startup.sh [pairs]
# On xcb: start Xvfb (Xvfb :95 -screen 0 1280x800x24 &) and run with DISPLAY=:95
# QT_QPA_PLATFORM=xcb; without a platform set it uses offscreen.
set -euo pipefail
cd "$(dirname "$0")/.."
pairs=${1:-21}
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp build/calvora "$work/"   # its own folder: the artwork file is written beside the program
calvora=("$work/calvora" --feed-server "$PWD/sample")
minimal=(build/bench/calvora_minimal_window)
"${calvora[@]}" --exit-after shown 2>/dev/null   # writes the artwork file once

# Prints "milliseconds peak_kB" for one run of the command.
one_run() {
  local start end peak
  start=$(date +%s%N)
  peak=$("$@" 2>&1 >/dev/null | sed -n 's/.*peak_rss_kb=//p')
  end=$(date +%s%N)
  echo "$(((end - start) / 1000)) $peak"
}

: >"$work/minimal" ; : >"$work/calvora.shown" ; : >"$work/calvora.synced"
for ((i = 0; i < pairs; i++)); do
  one_run "${minimal[@]}" >>"$work/minimal"
  one_run "${calvora[@]}" --exit-after shown >>"$work/calvora.shown"
  one_run "${calvora[@]}" --exit-after synced >>"$work/calvora.synced"
done

median() {  # FILE COLUMN
  cut -d' ' -f"$2" "$1" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}
minimal_ms=$(awk -v us="$(median "$work/minimal" 1)" 'BEGIN { printf "%.1f", us / 1000 }')
calvora_ms=$(awk -v us="$(median "$work/calvora.shown" 1)" 'BEGIN { printf "%.1f", us / 1000 }')
minimal_kb=$(median "$work/minimal" 2)
calvora_kb=$(median "$work/calvora.synced" 2)

echo "platform $QT_QPA_PLATFORM, medians of $pairs pairs"
echo "start-up to painted: minimal ${minimal_ms} ms, calvora ${calvora_ms} ms," \
  "ratio $(awk -v a="$calvora_ms" -v b="$minimal_ms" 'BEGIN { printf "%.2f", a / b }') (target <= 1.3)"
echo "peak memory: minimal ${minimal_kb} kB, calvora after synchronisation ${calvora_kb} kB," \
  "ratio $(awk -v a="$calvora_kb" -v b="$minimal_kb" 'BEGIN { printf "%.2f", a / b }') (target <= 1.3)"
