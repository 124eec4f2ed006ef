#!/usr/bin/env bash
# The board on native Wayland, under a headless weston: the whole 1000 x 725 board is inside the
# window, Qt's own frame around it, and matches the board as it shows on X11 pixel for pixel.
# Usage: wayland_test.sh PROGRAM SAMPLE_FOLDER REFERENCE_PNG. Exits 77 (skipped) without weston.
set -euo pipefail
program=$1 sample=$2 reference=$3

for tool in weston weston-screenshooter pngtopnm python3; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed (scripts/install-deps --desktop)"; exit 77; }
done
plugins=$(find /usr/lib -path '*qt6/plugins/platforms/libqwayland*' 2>/dev/null | head -n 1)
[[ -n $plugins ]] || { echo "SKIP: Qt's Wayland platform is not installed (qt6-wayland)"; exit 77; }

work=$(mktemp -d)
pids=()
cleanup() { for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done; wait 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
export WAYLAND_DISPLAY=calvora-test
unset DISPLAY

weston --backend=headless-backend.so --use-pixman --width=1280 --height=800 \
  --socket="$WAYLAND_DISPLAY" --idle-time=0 --debug >"$work/weston.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do [[ -S $XDG_RUNTIME_DIR/$WAYLAND_DISPLAY ]] && break; sleep 0.1; done

mkdir "$work/app" && cp "$program" "$work/app/"
(cd "$work/app" && QT_QPA_PLATFORM=wayland TZ=Europe/London XDG_CACHE_HOME=$work/cache \
   XDG_CONFIG_HOME=$work/config exec ./calvora --feed-server "$sample" >"$work/app.log" 2>&1) &
pids+=($!)
# Finds the reference's first row in the screenshot and compares every row below it.
compare() {
  python3 - "$work/shot.pnm" "$work/reference.pnm" <<'PY'
import sys
def read(path):
    data = open(path, "rb").read()
    magic, size, depth, pixels = data.split(b"\n", 3)
    width, height = map(int, size.split())
    return width, height, pixels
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
print("wayland: 1 passed, 0 failed")
PY
}

pngtopnm "$reference" >"$work/reference.pnm"
echo "FAIL: no screenshot" >"$work/verdict"
# Shown, then synchronised a second later; a slow build (the sanitizers) gets more tries.
for attempt in 1 2 3 4; do
  sleep 4
  rm -f "$work"/wayland-screenshot-*.png
  (cd "$work" && timeout 20 weston-screenshooter >/dev/null 2>&1) || true
  shot=$(ls "$work"/wayland-screenshot-*.png 2>/dev/null | head -n 1)
  [[ -n $shot ]] || continue
  pngtopnm "$shot" >"$work/shot.pnm"
  if compare >"$work/verdict" 2>&1; then
    cat "$work/verdict"
    exit 0
  fi
done
cat "$work/verdict"
cat "$work/app.log" >&2
exit 1
