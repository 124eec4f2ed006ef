#!/usr/bin/env bash
# The program under a headless weston, in one of three checks:
#   board     on native Wayland: the whole 1000 x 725 board is inside the window, Qt's own frame
#             around it, and matches the board as it shows on X11 pixel for pixel;
#   xwayland  on Qt's X11 platform under weston's Xwayland: the same whole board; Tab and Return
#             open the first match's details, whose caption shows whole in weston's frame;
#   captions  on native Wayland: the captions of the details window (the first and the last
#             match) and of the points table show whole in Qt's frame.
# A caption shows whole when its pixels are found in the title bar exactly as a tool window wide
# enough for it shows them (SHOW_WINDOW, tests/support/showwindow.cpp, opens both).
# Usage: wayland_test.sh board PROGRAM SAMPLE_FOLDER REFERENCE_PNG
#        wayland_test.sh xwayland PROGRAM SHOW_WINDOW SAMPLE_FOLDER REFERENCE_PNG
#        wayland_test.sh captions SHOW_WINDOW SAMPLE_FOLDER
# Exits 77 (skipped) without weston, and for xwayland without Xwayland.
set -euo pipefail
mode=$1
shift
# Whole paths: each program runs in a folder of its own.
paths=()
for path in "$@"; do paths+=("$(realpath "$path")"); done
case $mode in
  board) program=${paths[0]} sample=${paths[1]} reference=${paths[2]} ;;
  xwayland) program=${paths[0]} show_window=${paths[1]} sample=${paths[2]} reference=${paths[3]} ;;
  captions) show_window=${paths[0]} sample=${paths[1]} ;;
  *) echo "wayland_test.sh: unknown check $mode" >&2; exit 2 ;;
esac

needs=(weston weston-screenshooter pngtopnm python3)
[[ $mode == xwayland ]] && needs+=(Xwayland xdotool)
for tool in "${needs[@]}"; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed (scripts/install-deps --desktop)"; exit 77; }
done
platform=wayland
[[ $mode == xwayland ]] && platform=xcb
plugins=$(find /usr/lib -path "*qt6/plugins/platforms/libq$platform*" 2>/dev/null | head -n 1)
[[ -n $plugins ]] || { echo "SKIP: Qt's $platform platform is not installed"; exit 77; }

# The snippets below read screenshots with tests/support/pnm.py.
export PYTHONPATH="$(dirname "$(realpath "$0")")/support${PYTHONPATH:+:$PYTHONPATH}"
work=$(mktemp -d)
pids=()
cleanup() { for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done; wait 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
export WAYLAND_DISPLAY=calvora-test
unset DISPLAY

# The caption checks find windows on a plain background: no wallpaper, panel or animation.
weston_options=()
if [[ $mode != board ]]; then
  cat >"$work/weston.ini" <<'INI'
[shell]
background-image=
background-color=0xff204060
panel-position=none
animation=none
close-animation=none
startup-animation=none
INI
  weston_options+=(--config="$work/weston.ini")
fi
[[ $mode == xwayland ]] && weston_options+=(--xwayland)
weston --backend=headless-backend.so --use-pixman --width=1280 --height=800 \
  --socket="$WAYLAND_DISPLAY" --idle-time=0 --debug "${weston_options[@]}" >"$work/weston.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do [[ -S $XDG_RUNTIME_DIR/$WAYLAND_DISPLAY ]] && break; sleep 0.1; done
if [[ $mode == xwayland ]]; then
  # Weston names the X display it listens on and starts Xwayland for the first client.
  for _ in $(seq 100); do
    display=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$work/weston.log")
    [[ -n $display ]] && break
    sleep 0.1
  done
  [[ -n $display ]] || { echo "FAIL: weston started no Xwayland"; cat "$work/weston.log"; exit 1; } >&2
fi

# Runs a command in a folder of its own on the check's platform; its output in $work/NAME.log.
run() {  # NAME COMMAND...
  local name=$1 folder
  shift
  folder=$(mktemp -d "$work/$name.XXXX")
  rm -f "$work/$name.log"
  if [[ $platform == xcb ]]; then
    (cd "$folder" && QT_QPA_PLATFORM=xcb DISPLAY=$display WAYLAND_DISPLAY='' TZ=Europe/London \
       XDG_CACHE_HOME=$work/cache XDG_CONFIG_HOME=$work/config exec "$@" >"$work/$name.log" 2>&1) &
  else
    (cd "$folder" && QT_QPA_PLATFORM=wayland TZ=Europe/London XDG_CACHE_HOME=$work/cache \
       XDG_CONFIG_HOME=$work/config exec "$@" >"$work/$name.log" 2>&1) &
  fi
  pids+=($!)
  last=$!
}

stop() {  # PID
  kill "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}

# A screenshot as $work/shot.pnm.
screenshot() {
  rm -f "$work"/wayland-screenshot-*.png
  (cd "$work" && timeout 20 weston-screenshooter >/dev/null 2>&1) || true
  local shot
  shot=$(ls "$work"/wayland-screenshot-*.png 2>/dev/null | head -n 1)
  [[ -n $shot ]] && pngtopnm "$shot" >"$work/shot.pnm"
}

# Shown, then synchronised a second later; a slow build (the sanitizers) gets more tries.
board_on_screen() {
  pngtopnm "$reference" >"$work/reference.pnm"
  echo "FAIL: no screenshot" >"$work/verdict"
  for _ in 1 2 3 4; do
    sleep 4
    screenshot || continue
    python3 - "$work/shot.pnm" "$work/reference.pnm" >"$work/verdict" 2>&1 <<'PY' && return 0
# Finds the reference's first row in the screenshot and compares every row below it.
import sys
from pnm import read
sw, sh, shot = read(sys.argv[1])
bw, bh, board = read(sys.argv[2])
first = board[: bw * 3]
at = next(((x, y) for y in range(sh) for x in range(sw - bw + 1)
           if shot[(y * sw + x) * 3:(y * sw + x + bw) * 3] == first), None)
if at is None:
    sys.exit("FAIL: the board's first row is nowhere on the screen")
x, y = at
if y + bh > sh:
    sys.exit(f"FAIL: the board at {x},{y} does not fit on the screen")
bad = [r for r in range(bh)
       if shot[((y + r) * sw + x) * 3:((y + r) * sw + x + bw) * 3] != board[r * bw * 3:(r + 1) * bw * 3]]
if bad:
    sys.exit(f"FAIL: {len(bad)} of {bh} rows differ from the X11 board, the first at row {bad[0]}")
print(f"the whole 1000 x 725 board at {x},{y}, as on X11")
PY
  done
  return 1
}

# Waits for SHOW_WINDOW's "shown: CAPTION" in $work/NAME.log: 0 when it came with the caption.
shown() {  # NAME CAPTION
  for _ in $(seq 600); do
    grep -q '^shown: ' "$work/$1.log" 2>/dev/null && break
    sleep 0.1
  done
  grep -qxF "shown: $2" "$work/$1.log"
}

# The caption as a wide tool window shows it, cut out of its title bar as $work/caption.pnm.
caption_of_reference() {  # CAPTION
  run reference "$show_window" reference "$1" 640
  local pid=$last ok=1
  if shown reference "$1"; then
    for _ in 1 2 3 4; do
      screenshot && python3 - "$work/shot.pnm" "$work/caption.pnm" >"$work/verdict" 2>&1 <<'PY' && { ok=0; break; }
# The reference window's client area is magenta; its title bar is above it, on the background
# weston.ini sets, and the caption what differs there from the title bar's colour, clear of the
# icon on the left and the buttons on the right.
import sys
from collections import Counter
from pnm import read
w, h, pixels = read(sys.argv[1])
px = lambda x, y: pixels[(y * w + x) * 3:(y * w + x + 1) * 3]
magenta = bytes((255, 0, 255)) * 8
def runs(y):  # where the row's magenta begins and ends, or None
    row = pixels[y * w * 3:(y + 1) * w * 3]
    first = next((i for i in range(0, len(row), 3) if row.startswith(magenta, i)), None)
    if first is None:
        return None
    last = next(i for i in range(len(row) - len(magenta), -1, -3) if row.startswith(magenta, i))
    return first // 3, last // 3 + 7
top = next((y for y in range(h) if magenta in pixels[y * w * 3:(y + 1) * w * 3] and runs(y)), None)
if top is None:
    sys.exit("the reference window is not on the screen")
left, right = runs(top)
xs = range(left + 40, right - 90)
background = bytes((0x20, 0x40, 0x60))
above = [y for y in range(max(0, top - 60), top)
         if px(xs[0], y) != background and px(xs[-1], y) != background]
if not above:
    sys.exit("the reference window has no title bar")
bar = Counter(px(x, y) for y in above for x in xs).most_common(1)[0][0]
rows = [y for y in above if px(xs[0], y) == bar and px(xs[-1], y) == bar]
ink = [(x, y) for y in rows for x in xs if px(x, y) != bar]
if not ink:
    sys.exit("no caption in the reference window's title bar")
x0, x1 = min(x for x, _ in ink), max(x for x, _ in ink)
y0, y1 = min(y for _, y in ink), max(y for _, y in ink)
cw, ch = x1 - x0 + 1, y1 - y0 + 1
crop = b"".join(pixels[(y * w + x0) * 3:(y * w + x1 + 1) * 3] for y in range(y0, y1 + 1))
open(sys.argv[2], "wb").write(b"P6\n%d %d\n255\n" % (cw, ch) + crop)
print(f"{cw} x {ch}")
PY
      sleep 1
    done
  else
    echo "the reference window did not show \"$1\"" >"$work/verdict"
  fi
  stop "$pid"
  return $ok
}

# Whether the screen shows the caption cut out by caption_of_reference, pixel for pixel.
caption_on_screen() {
  python3 - "$work/shot.pnm" "$work/caption.pnm" <<'PY'
import sys
from pnm import read
sw, sh, shot = read(sys.argv[1])
cw, ch, caption = read(sys.argv[2])
line = lambda r: caption[r * cw * 3:(r + 1) * cw * 3]
# The row of the most colours tells the places worth comparing in full.
anchor = max(range(ch), key=lambda r: len(set(line(r)[i:i + 3] for i in range(0, cw * 3, 3))))
for y in range(anchor, sh - ch + anchor + 1):
    row = shot[y * sw * 3:(y + 1) * sw * 3]
    at = row.find(line(anchor))
    while at >= 0:
        if at % 3 == 0 and at // 3 + cw <= sw:
            x, top = at // 3, y - anchor
            if all(shot[((top + r) * sw + x) * 3:((top + r) * sw + x + cw) * 3] == line(r)
                   for r in range(ch)):
                print(f"at {x},{top}")
                sys.exit(0)
        at = row.find(line(anchor), at + 1)
sys.exit(f"the caption ({cw} x {ch} pixels) is not whole anywhere on the screen")
PY
}

# A sanitizer's report in any program's output (the sanitizer build) fails the check.
sanitizers_silent() {
  ! grep -l -E 'ERROR: (Address|Leak)Sanitizer|runtime error:' "$work"/*.log
}

passed=0 failed=0
pass() { echo "$1"; passed=$((passed + 1)); }
fail() { echo "FAIL: $1" >&2; failed=$((failed + 1)); }
verdict() { sed 's/^FAIL: //' "$work/verdict"; }

# The caption whole on the screen, within a few tries: its window is being painted.
caption_shown() {  # WHAT CAPTION
  local where=""
  for _ in 1 2 3 4; do
    screenshot && where=$(caption_on_screen 2>"$work/verdict") && break
    where=""
    sleep 1
  done
  if [[ -n $where ]]; then
    pass "$1: \"$2\" whole, $where"
  else
    fail "$1: $(verdict)"
  fi
}

case $mode in
  board)
    mkdir "$work/app" && cp "$program" "$work/app/"
    run app "$work/app/calvora" --feed-server "$sample"
    if board_on_screen && sanitizers_silent; then
      cat "$work/verdict"
      echo "wayland: 1 passed, 0 failed"
      exit 0
    fi
    cat "$work/verdict"
    cat "$work/app.log" >&2
    exit 1
    ;;
  xwayland)
    caption_cut=true
    caption_of_reference "Match Number : 1" || { caption_cut=false; fail "xwayland: $(verdict)"; }
    mkdir "$work/app" && cp "$program" "$work/app/"
    run app "$work/app/calvora" --feed-server "$sample"
    if board_on_screen; then
      pass "xwayland on $display: $(verdict)"
    else
      fail "xwayland on $display: $(verdict)"
      cat "$work/app.log" >&2
    fi
    # Keys reach an X client under Xwayland: Return on the first slot opens its details. Sent to
    # the window itself, since without a seat weston gives no window the input focus.
    board=$(DISPLAY=$display xdotool search --onlyvisible --name '^Calvora$' 2>/dev/null | head -n 1)
    details=""
    if [[ -n $board ]]; then
      DISPLAY=$display xdotool key --window "$board" Tab Return >/dev/null 2>&1 || true
      for _ in $(seq 100); do
        details=$(DISPLAY=$display xdotool search --onlyvisible --name '^Match Number : 1$' 2>/dev/null) && break
        sleep 0.1
      done
    fi
    if [[ -n $details ]]; then
      pass "xwayland: Return on the first slot opens its details"
      if $caption_cut; then
        caption_shown "xwayland: the details window" "Match Number : 1"
      fi
    else
      fail "xwayland: Return on the first slot opened no details window"
    fi
    ;;
  captions)
    for setup in "details 0|Match Number : 1" "details 63|Match Number : 64" "points|Points Table"; do
      IFS='|' read -r window caption <<<"$setup"
      read -r -a arguments <<<"$window"
      if ! caption_of_reference "$caption"; then
        fail "$window: $(verdict)"
        continue
      fi
      run window "$show_window" "$sample" "${arguments[@]}"
      if shown window "$caption"; then
        caption_shown "$window window" "$caption"
      else
        fail "$window: the window did not show \"$caption\""
        cat "$work/window.log" >&2
      fi
      stop "$last"
    done
    ;;
esac
sanitizers_silent || fail "a sanitizer reported an error"
echo "$mode: $passed passed, $failed failed"
((failed == 0))
