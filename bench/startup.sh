#!/usr/bin/env bash
# Start-up of build/calvora against a minimal Qt program that shows an empty 1000 x 725 window,
# in pairs (one of each, in turn) so that both see the same machine. Both end once their first
# paint is done. Medians of:
# - the wall time from process start to process end (the figure the target is set on); the
#   minimal window reads the system's font configuration only while it ends, Calvora while it
#   paints its first text, so both pay for it here;
# - the wall time from process start to the end of the first paint;
# - the peak memory (Calvora's after its board has been filled from the sample feed).
# Calvora decodes its board picture at every start; one run before the pairs writes its artwork
# file, as a first start does. A short pause before each run lets the X server settle, so that
# no program starts while the server still tidies up after the one before.
# Usage: bench/startup.sh [pairs]
# On xcb: start Xvfb (Xvfb :95 -screen 0 1280x800x24 &) and run with DISPLAY=:95
# QT_QPA_PLATFORM=xcb; without a platform set it uses offscreen.
set -euo pipefail
cd "$(dirname "$0")/.."
pairs=${1:-21}
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen:configfile=$PWD/tests/data/desktop-screen.json}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp build/calvora "$work/"   # its own folder: the artwork file is written beside the program
calvora=("$work/calvora" --feed-server "$PWD/sample")
minimal=(build/bench/calvora_minimal_window)
export XDG_CACHE_HOME=$work/cache   # not the user's
"${calvora[@]}" --exit-after shown 2>/dev/null   # writes the artwork file

# Prints "total_us painted_us peak_kB" for one run of the command.
one_run() {
  local start end output
  sleep 0.2
  start=$(date +%s%6N)
  output=$("$@" 2>&1 >/dev/null)
  end=$(date +%s%6N)
  local painted peak
  painted=$(sed -n 's/^painted_at_us=//p' <<<"$output")
  peak=$(sed -n 's/.*peak_rss_kb=//p' <<<"$output")
  echo "$((end - start)) $((${painted:-$start} - start)) $peak"
}

: >"$work/minimal" ; : >"$work/shown" ; : >"$work/synced"
for ((i = 0; i < pairs; i++)); do
  one_run "${minimal[@]}" >>"$work/minimal"
  one_run "${calvora[@]}" --exit-after shown >>"$work/shown"
  one_run "${calvora[@]}" --exit-after synced >>"$work/synced"
done

median() {  # FILE COLUMN
  cut -d' ' -f"$2" "$1" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}
ms() { awk -v us="$1" 'BEGIN { printf "%.1f", us / 1000 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
m_total=$(median "$work/minimal" 1) ; m_paint=$(median "$work/minimal" 2)
c_total=$(median "$work/shown" 1) ; c_paint=$(median "$work/shown" 2)
m_kb=$(median "$work/minimal" 3) ; c_kb=$(median "$work/synced" 3)

echo "platform $QT_QPA_PLATFORM, medians of $pairs pairs"
echo "start-up, process start to end: minimal $(ms "$m_total") ms, calvora $(ms "$c_total") ms," \
  "ratio $(ratio "$c_total" "$m_total") (target <= 1.5)"
echo "to the end of the first paint: minimal $(ms "$m_paint") ms, calvora $(ms "$c_paint") ms," \
  "ratio $(ratio "$c_paint" "$m_paint")"
echo "peak memory: minimal ${m_kb} kB, calvora after synchronisation ${c_kb} kB," \
  "ratio $(ratio "$c_kb" "$m_kb") (target <= 1.35)"
