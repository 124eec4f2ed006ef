#!/usr/bin/env bash
# The program against headless Chromium showing the same filled board as a static page (the
# artwork and the 256 cells): CPU time (user + system, children included) and the peak of the
# summed memory (PSS) of all the processes, medians of RUNS (default 7) runs each.
# Needs Debian's chromium. Usage: bench/chromium.sh [runs]
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-7}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp build/calvora resources/artwork.jpg "$work/"
build/bench/static_board sample/calvora/calvoramatches.xml "$work/artwork.jpg" >"$work/board.html"
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen:configfile=$PWD/tests/data/desktop-screen.json} TZ=UTC XDG_CACHE_HOME=$work/cache

# Every process of a tree, the root first.
tree() {
  local pid
  echo "$1"
  for pid in $(pgrep -P "$1" || true); do tree "$pid"; done
}

# Runs the command; prints the peak of the summed proportional set size (PSS, so that pages the
# processes share count once) of all its processes, sampled every 10 ms, in kB.
measure() {
  "$@" >/dev/null 2>&1 &
  local root=$! peak=0 now pid
  while kill -0 "$root" 2>/dev/null; do
    now=0
    for pid in $(tree "$root"); do
      now=$((now + $(awk '/^Pss:/ { print $2 }' "/proc/$pid/smaps_rollup" 2>/dev/null || echo 0)))
    done
    ((now > peak)) && peak=$now
    sleep 0.01
  done
  wait "$root" || true
  echo "$peak"
}

cpu_ms() {  # CPU time of a command and all its children, in ms
  /usr/bin/time -f "%U %S" "$@" 2>&1 >/dev/null | tail -1 | awk '{ printf "%d\n", ($1 + $2) * 1000 }'
}

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

chromium=(chromium --headless --no-sandbox --disable-gpu --disable-quic --no-first-run
  --disable-background-networking --disable-component-update --disable-sync
  --user-data-dir="$work/profile" --window-size=1000,725 --screenshot="$work/shot.png"
  "file://$work/board.html")
calvora=("$work/calvora" --feed-server "$PWD/sample" --exit-after synced)
"${calvora[@]}" 2>/dev/null || true  # writes the artwork file and fills the cache once

for ((i = 0; i < runs; i++)); do
  cpu_ms "${calvora[@]}" >>"$work/calvora.cpu"
  measure "${calvora[@]}" >>"$work/calvora.mem"
  cpu_ms "${chromium[@]}" >>"$work/chromium.cpu"
  measure "${chromium[@]}" >>"$work/chromium.mem"
done
for who in calvora chromium; do
  echo "$who: CPU $(median <"$work/$who.cpu") ms, summed memory $(median <"$work/$who.mem") kB"
done
