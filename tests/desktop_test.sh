#!/usr/bin/env bash
# The program under real window managers on a virtual X display: the board is a normal window in
# the task bar and the window switcher, placed inside the work area (a panel's strut set on a
# small window with xprop), scrolling where the screen is smaller than the board, and the details
# and points windows stand over the board, out of the task bar. At every size the board is drawn
# in the window: what the window shows is the board of REFERENCE_PNG (the sample in London's
# time) where the screen does not scale, and the board's colours where it does.
# Usage: desktop_test.sh PROGRAM SAMPLE_FOLDER REFERENCE_PNG. Exits 77 (skipped) when nothing can
# be tried.
set -euo pipefail
program=$1 sample=$2 reference=$3

for tool in Xvfb xprop xwininfo xdotool xlogo dbus-daemon xwd xwdtopnm pngtopnm python3; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed (scripts/install-deps --desktop)"; exit 77; }
done

export PYTHONPATH="$(dirname "$(realpath "$0")")/support${PYTHONPATH:+:$PYTHONPATH}"
work=$(mktemp -d)
pids=()
cleanup() { for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done; wait 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT
pngtopnm "$reference" >"$work/reference.pnm"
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
  local wm_env=()
  if [[ $1 != openbox ]]; then
    # A session bus of the window manager's own, ended with it (dbus-run-session, ended, would
    # leave its bus behind), and no accessibility bus: that one would be made in the home folder.
    dbus-daemon --session --nofork --print-address=3 3>"$work/bus" >/dev/null 2>&1 &
    pids+=($!)
    for _ in $(seq 50); do [[ -s $work/bus ]] && break; sleep 0.1; done
    wm_env=(DBUS_SESSION_BUS_ADDRESS="$(head -n 1 "$work/bus")" NO_AT_BRIDGE=1 GTK_A11Y=none)
    rm -f "$work/bus"
  fi
  env "${wm_env[@]}" "$1" >"$work/wm.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 300); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break; sleep 0.1; done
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
  for _ in $(seq 300); do id=$(client "$1"); [[ -n $id ]] && { echo "$id"; return; }; sleep 0.1; done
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
  (cd "$app" && exec env TZ=Europe/London XDG_CACHE_HOME="$work/cache" XDG_CONFIG_HOME="$work/config" "$@" \
     ./calvora --feed-server "$sample" >"$work/app.log" 2>&1) &
  pids+=($!)
  board=$(wait_client Calvora)
  [[ -n $board ]] || { echo "no board on $DISPLAY:"; cat "$work/app.log"; } >&2
}

# Whether the window shows the board, within a few seconds (it fills a second after the show).
# At scale 1 its client area is the reference board's top left, as far as it shows it beside the
# scroll bars; at other scales the cells' colour and the artwork's many colours are there. The
# verdict is in $work/verdict.
board_drawn() {  # ID SCALE
  local id=$1 scale=$2
  for _ in 1 2 3 4 5 6; do
    sleep 1
    xwd -silent -id "$id" 2>/dev/null | xwdtopnm >"$work/window.pnm" 2>/dev/null || continue
    python3 - "$work/window.pnm" "$work/reference.pnm" "$scale" >"$work/verdict" 2>&1 <<'PY' && return 0
import sys
from pnm import read
w, h, shot = read(sys.argv[1])
bw, bh, board = read(sys.argv[2])
cells = bytes((234, 254, 155))
colours = {shot[i:i + 3] for i in range(0, len(shot), 3)}
count = sum(1 for i in range(0, len(shot), 3) if shot[i:i + 3] == cells)
if len(colours) < 256 or count < 5000:
    sys.exit(f"the {w} x {h} window shows {len(colours)} colours, {count} pixels of the cells' colour")
if sys.argv[3] == "1":
    # Room for the scroll bars where the window is smaller than the board.
    cw = bw if w == bw else min(bw, w - 20)
    ch = bh if h == bh else min(bh, h - 20)
    bad = [y for y in range(ch)
           if shot[y * w * 3:(y * w + cw) * 3] != board[y * bw * 3:(y * bw + cw) * 3]]
    if bad:
        sys.exit(f"{len(bad)} of {ch} rows of the {w} x {h} window differ from the board, the first at row {bad[0]}")
    print(f"the board's top left {cw} x {ch} in the {w} x {h} window")
else:
    print(f"{len(colours)} colours and {count} pixels of the cells' colour in the {w} x {h} window")
PY
  done
  return 1
}

# A window of the board's own: it stands over the board and stays out of the task bar.
check_tool_window() {  # WHAT ID
  check "$1 stands over the board" bash -c "xprop -id $2 WM_TRANSIENT_FOR | grep -q '# $board$'"
  check "$1 is not in the task bar" \
    bash -c "xprop -id $2 _NET_WM_STATE | grep -q _NET_WM_STATE_SKIP_TASKBAR"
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
    if board_drawn "$board" 1; then
      echo "$wm, 1366x768: $(cat "$work/verdict")"
      check "$wm, 1366x768: the board is drawn" true
    else
      check "$wm: 1366x768: the board is not drawn: $(cat "$work/verdict")" false
    fi
    xdotool windowactivate --sync "$board" >/dev/null 2>&1 || true
    xdotool key --window "$board" Tab Return
    details=$(wait_client "Match Number : 1")
    check "$wm: Return on the first slot opens its details" test -n "$details"
    [[ -n $details ]] && check_tool_window "$wm: the details window" "$details"
    # Esc closes the details; a click on Points Table (343,637 104 x 40 on the board) opens the
    # points table.
    [[ -n $details ]] && { xdotool key --window "$details" Escape >/dev/null 2>&1 || true; }
    for _ in $(seq 50); do [[ -z $(client "Match Number : 1") ]] && break; sleep 0.1; done
    xdotool mousemove --window "$board" 395 657 click 1
    points=$(wait_client "Points Table")
    check "$wm: a click on Points Table opens it" test -n "$points"
    [[ -n $points ]] && check_tool_window "$wm: the points window" "$points"
  fi
  stop_all
done

# Work areas: a top panel under every window manager (room for the board, not for its title bar);
# screens shorter than the board with a bottom panel, where the window keeps inside the work area
# and the board scrolls; and 1920 x 1080 at 150 %.
setups=()
for wm in openbox xfwm4 metacity; do
  command -v "$wm" >/dev/null && setups+=("$wm 1366x768 32 0 1")
done
if command -v openbox >/dev/null; then
  setups+=("openbox 1280x720 0 40 1" "openbox 1024x600 0 30 1" "openbox 1920x1080 0 48 1.5")
fi
for setup in "${setups[@]}"; do
  read -r wm size top bottom scale <<<"$setup"
  start_display "$size"
  start_wm "$wm"
  start_panel "${size%x*}" "${size#*x}" "$top" "$bottom"
  start_program QT_SCALE_FACTOR="$scale"
  what="$wm, $size at $scale with panels $top/$bottom"
  if [[ -n $board ]]; then
    sleep 0.5
    read -r x y w h <<<"$(frame_rect "$board")"
    area_w=${size%x*} area_h=$((${size#*x} - top - bottom))
    echo "$what: the board's frame $w x $h at $x,$y"
    check "$what: the board's frame $w x $h at $x,$y is in the work area" \
      test "$x" -ge 0 -a "$y" -ge "$top" -a $((x + w)) -le "$area_w" -a $((y + h)) -le $((top + area_h))
    check "$what: the board's frame is centred across the screen (at $x, width $w)" \
      test "$x" -eq $(((area_w - w) / 2))
    if board_drawn "$board" "$scale"; then
      echo "$what: $(cat "$work/verdict")"
      check "$what: the board is drawn" true
    else
      check "$what: the board is not drawn: $(cat "$work/verdict")" false
    fi
  else
    check "$what: the board appears" false
  fi
  stop_all
done

((tried > 0)) || { echo "SKIP: no window manager installed (openbox, xfwm4, metacity)"; exit 77; }
echo "window managers: $passed passed, $failed failed"
((failed == 0))
