#!/usr/bin/env bash
# The program under real window managers on a virtual X display: the board is a normal window in
# the task bar and the window switcher, placed with its title bar inside the work area (a panel
# simulated with openbox's screen margins), and the details window stands over the board.
# Usage: desktop_test.sh PROGRAM SAMPLE_FOLDER. Exits 77 (skipped) when nothing can be tried.
set -euo pipefail
program=$1 sample=$2

for tool in Xvfb xprop xwininfo xdotool dbus-run-session; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed (scripts/install-deps --desktop)"; exit 77; }
done

work=$(mktemp -d)
pids=()
cleanup() { for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done; wait 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT
passed=0 failed=0 tried=0
check() {  # WHAT CONDITION...
  local what=$1; shift
  if "$@"; then passed=$((passed + 1)); else echo "FAIL: $what" >&2; failed=$((failed + 1)); fi
}

start_display() {  # SIZE: sets DISPLAY
  Xvfb -displayfd 3 -screen 0 "${1}x24" -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
  pids+=($!)
  for _ in $(seq 50); do [[ -s $work/display ]] && break; sleep 0.1; done
  export DISPLAY=":$(cat "$work/display")"
  rm -f "$work/display"
}

start_wm() {  # NAME [TOP_MARGIN BOTTOM_MARGIN]
  local wm=$1
  case $wm in
    openbox)
      cat >"$work/rc.xml" <<XML
<?xml version="1.0"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <margins><top>${2:-0}</top><bottom>${3:-0}</bottom><left>0</left><right>0</right></margins>
</openbox_config>
XML
      openbox --config-file "$work/rc.xml" >"$work/wm.log" 2>&1 & ;;
    *) dbus-run-session -- "$wm" >"$work/wm.log" 2>&1 & ;;
  esac
  pids+=($!)
  for _ in $(seq 100); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break; sleep 0.1; done
  sleep 0.5
}

# The first client whose title and type are given.
client() {  # TITLE
  local id
  for id in $(xprop -root _NET_CLIENT_LIST 2>/dev/null | grep -o '0x[0-9a-f]*'); do
    xprop -id "$id" WM_NAME 2>/dev/null | grep -q "\"$1\"" && { echo "$id"; return; }
  done
}

wait_client() {  # TITLE
  local id
  for _ in $(seq 100); do id=$(client "$1"); [[ -n $id ]] && { echo "$id"; return; }; sleep 0.1; done
}

start_program() {
  # A folder of its own each time: a copy still ending may hold the last one's file.
  local app
  app=$(mktemp -d "$work/app.XXXX")
  cp "$program" "$app/"
  (cd "$app" && XDG_CACHE_HOME=$work/cache XDG_CONFIG_HOME=$work/config \
     exec ./calvora --feed-server "$sample" >"$work/app.log" 2>&1) &
  pids+=($!)
  board=$(wait_client Calvora)
  [[ -n $board ]] || { echo "no board on $DISPLAY:"; cat "$work/app.log"; } >&2
}

stop_all() { for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done; wait 2>/dev/null || true; pids=(); }

frame_top_left() {  # ID: the outer frame's top-left corner, "x y"
  local x y extents
  x=$(xwininfo -id "$1" | sed -n 's/.*Absolute upper-left X: *//p')
  y=$(xwininfo -id "$1" | sed -n 's/.*Absolute upper-left Y: *//p')
  extents=$(xprop -id "$1" _NET_FRAME_EXTENTS | grep -o '[0-9, ]*$' | tr -d ' ')
  IFS=, read -r left _ top _ <<<"$extents"
  echo "$((x - ${left:-0})) $((y - ${top:-0}))"
}

for wm in openbox xfwm4 metacity; do
  if ! command -v "$wm" >/dev/null; then echo "SKIP: $wm is not installed"; continue; fi
  tried=$((tried + 1))
  start_display 1366x768
  start_wm "$wm"
  start_program
  check "$wm: the board appears as a client" test -n "$board"
  if [[ -n $board ]]; then
    check "$wm: the board is a normal window" \
      bash -c "xprop -id $board _NET_WM_WINDOW_TYPE | grep -q '= _NET_WM_WINDOW_TYPE_NORMAL$'"
    check "$wm: the board stays in the task bar and the pager" \
      bash -c "! xprop -id $board _NET_WM_STATE | grep -q SKIP_"
    check "$wm: the board is fixed in size" \
      bash -c "xprop -id $board WM_NORMAL_HINTS | grep -q 'minimum size: 1000 by' &&
               xprop -id $board WM_NORMAL_HINTS | grep -q 'maximum size: 1000 by'"
    xdotool windowactivate --sync "$board" >/dev/null 2>&1 || true
    xdotool key --window "$board" Tab Return
    details=$(wait_client "Match Number : 1")
    check "$wm: Return on the first slot opens its details" test -n "$details"
    if [[ -n $details ]]; then
      check "$wm: the details window stands over the board" \
        bash -c "xprop -id $details WM_TRANSIENT_FOR | grep -q '# $board$'"
    fi
  fi
  stop_all
done

# Work areas: a top panel, and a screen shorter than the board with a bottom panel.
if command -v openbox >/dev/null; then
  for setup in "1366x768 32 0 183 37" "1280x720 0 40 140 0" "1024x600 0 30 12 0"; do
    read -r size top bottom want_x want_y <<<"$setup"
    start_display "$size"
    start_wm openbox "$top" "$bottom"
    start_program
    if [[ -n $board ]]; then
      sleep 0.5
      read -r x y <<<"$(frame_top_left "$board")"
      check "$size with panels $top/$bottom: the board's frame at $want_x,$want_y (is $x,$y)" \
        test "$x $y" = "$want_x $want_y"
    else
      check "$size: the board appears" false
    fi
    stop_all
  done
fi

((tried > 0)) || { echo "SKIP: no window manager installed (openbox, xfwm4, metacity)"; exit 77; }
echo "window managers: $passed passed, $failed failed"
((failed == 0))
