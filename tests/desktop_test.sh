#!/usr/bin/env bash
# The program under real window managers on a virtual X display: the board is a normal window in
# the task bar and the window switcher, placed inside the work area (a panel's strut set on a
# small window with xprop), scrolling where the screen is smaller than the board, and the details
# window stands over the board.
# Usage: desktop_test.sh PROGRAM SAMPLE_FOLDER. Exits 77 (skipped) when nothing can be tried.
set -euo pipefail
program=$1 sample=$2

for tool in Xvfb xprop xwininfo xdotool xlogo dbus-run-session; do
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

start_wm() {  # NAME
  case $1 in
    openbox) openbox >"$work/wm.log" 2>&1 & ;;
    *) dbus-run-session -- "$1" >"$work/wm.log" 2>&1 & ;;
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

# A panel along the top or bottom edge: a small window whose strut the window manager keeps free.
start_panel() {  # WIDTH HEIGHT TOP BOTTOM
  local width=$1 height=$2 top=$3 bottom=$4 id
  xlogo -geometry "100x20+0+$((top > 0 ? 0 : height - bottom))" >/dev/null 2>&1 &
  pids+=($!)
  id=$(wait_client xlogo)
  xprop -id "$id" -f _NET_WM_STRUT_PARTIAL 32c -set _NET_WM_STRUT_PARTIAL \
    "0, 0, $top, $bottom, 0, 0, 0, 0, 0, $((width - 1)), 0, $((width - 1))"
  for _ in $(seq 50); do
    xprop -root _NET_WORKAREA | grep -q "= 0, $top, $width, $((height - top - bottom))," && return
    sleep 0.1
  done
  echo "the panel did not change the work area: $(xprop -root _NET_WORKAREA)" >&2
}

start_program() {  # [ENVIRONMENT...]
  # A folder of its own each time: a copy still ending may hold the last one's file.
  local app
  app=$(mktemp -d "$work/app.XXXX")
  cp "$program" "$app/"
  (cd "$app" && exec env XDG_CACHE_HOME="$work/cache" XDG_CONFIG_HOME="$work/config" "$@" \
     ./calvora --feed-server "$sample" >"$work/app.log" 2>&1) &
  pids+=($!)
  board=$(wait_client Calvora)
  [[ -n $board ]] || { echo "no board on $DISPLAY:"; cat "$work/app.log"; } >&2
}

stop_all() { for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done; wait 2>/dev/null || true; pids=(); }

frame_rect() {  # ID: the outer frame, "x y width height"
  local info x y w h extents left right top bottom
  info=$(xwininfo -id "$1")
  x=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
  y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
  w=$(sed -n 's/^ *Width: *//p' <<<"$info")
  h=$(sed -n 's/^ *Height: *//p' <<<"$info")
  extents=$(xprop -id "$1" _NET_FRAME_EXTENTS | grep -o '[0-9, ]*$' | tr -d ' ')
  IFS=, read -r left right top bottom <<<"$extents"
  echo "$((x - ${left:-0})) $((y - ${top:-0})) $((w + ${left:-0} + ${right:-0})) $((h + ${top:-0} + ${bottom:-0}))"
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
    # The design has neither box; openbox keeps the minimise box on every normal window whatever
    # the window asks for, xfwm4 and metacity follow the window.
    check "$wm: the board cannot be maximised" \
      bash -c "! xprop -id $board _NET_WM_ALLOWED_ACTIONS | grep -q MAXIMIZE"
    if [[ $wm != openbox ]]; then
      check "$wm: the board has no minimise box" \
        bash -c "! xprop -id $board _NET_WM_ALLOWED_ACTIONS | grep -q MINIMIZE"
    fi
    # The whole board in the client area, the frame around it.
    check "$wm: the board is fixed in size" \
      bash -c "xprop -id $board WM_NORMAL_HINTS | grep -q 'minimum size: 1000 by 725' &&
               xprop -id $board WM_NORMAL_HINTS | grep -q 'maximum size: 1000 by 725'"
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

# Work areas: a top panel; screens shorter than the board with a bottom panel, where the window
# keeps inside the work area and the board scrolls; and 1920 x 1080 at 150 %.
if command -v openbox >/dev/null; then
  for setup in "1366x768 32 0 1" "1280x720 0 40 1" "1024x600 0 30 1" "1920x1080 0 48 1.5"; do
    read -r size top bottom scale <<<"$setup"
    start_display "$size"
    start_wm openbox
    start_panel "${size%x*}" "${size#*x}" "$top" "$bottom"
    start_program QT_SCALE_FACTOR="$scale"
    if [[ -n $board ]]; then
      sleep 0.5
      read -r x y w h <<<"$(frame_rect "$board")"
      area_w=${size%x*} area_h=$((${size#*x} - top - bottom))
      echo "$size at $scale, panels $top/$bottom: the board's frame $w x $h at $x,$y"
      check "$size at $scale with panels $top/$bottom: the board's frame $w x $h at $x,$y is in the work area" \
        test "$x" -ge 0 -a "$y" -ge "$top" -a $((x + w)) -le "$area_w" -a $((y + h)) -le $((top + area_h))
      check "$size at $scale: the board's frame is centred across the screen (at $x, width $w)" \
        test "$x" -eq $(((area_w - w) / 2))
    else
      check "$size: the board appears" false
    fi
    stop_all
  done
fi

((tried > 0)) || { echo "SKIP: no window manager installed (openbox, xfwm4, metacity)"; exit 77; }
echo "window managers: $passed passed, $failed failed"
((failed == 0))
