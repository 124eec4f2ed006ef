#!/usr/bin/env bash
# Runs the viewer under the Orca screen reader, as a blind user would, and records what Orca
# speaks: Tab onto the board, Return for the details, the arrow keys there, Escape, then the
# points table and its arrow keys. Everything runs on a display, a session bus and an
# accessibility bus of its own; Orca writes what it speaks to its debug file.
# Usage: orca_test.sh PROGRAM_DIR SAMPLE_DIR RECORD
#   PROGRAM_DIR holds calvora and its modules; RECORD receives what Orca spoke.
# Exits 77 (skipped) with a message when Orca or a tool it needs is not installed.
set -euo pipefail

program_dir=$1
sample_dir=$2
record=$3

for tool in orca Xvfb openbox xdotool dbus-run-session; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIPPED: $tool is not installed; scripts/install-deps --screen-reader installs it."
    exit 77
  fi
done
launcher=/usr/libexec/at-spi-bus-launcher
if [[ ! -x $launcher ]]; then
  echo "SKIPPED: $launcher is not installed; scripts/install-deps --screen-reader installs it."
  exit 77
fi

# A private session bus, so that Orca and the viewer meet on a bus nothing else uses.
if [[ -z ${CALVORA_ORCA_SESSION:-} ]]; then
  exec env CALVORA_ORCA_SESSION=1 dbus-run-session -- "$0" "$@"
fi

work=$(mktemp -d)
pids=()
cleanup() {
  local pid
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    pid=${pids[i]}
    kill "$pid" 2>/dev/null || true
    for _ in $(seq 30); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap cleanup EXIT

# A free display: Xvfb picks the number and writes it to the descriptor.
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
for _ in $(seq 50); do
  [[ -s $work/display ]] && break
  sleep 0.1
done
export DISPLAY=":$(head -n1 "$work/display")"
openbox --sm-disable >"$work/openbox.log" 2>&1 &
pids+=($!)

export XDG_RUNTIME_DIR=$work/runtime XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache
export XDG_DATA_HOME=$work/data
mkdir -p -m 700 "$XDG_RUNTIME_DIR"
"$launcher" --launch-immediately >"$work/atspi.log" 2>&1 &
pids+=($!)
sleep 1

# Without a sound device speech-dispatcher ends at once, and Orca waits for it; with speech off
# Orca still writes every utterance to its debug file, which is what this records. The debug
# file is Orca's terminal, which Python writes a line at a time, so that each key's speech is
# there before the next key.
mkdir -p "$work/orca-prefs"
script -qfec "orca --replace --disable speech --disable braille -u '$work/orca-prefs' \
  --debug-file /dev/tty" "$work/orca.debug" >/dev/null 2>&1 </dev/null &
pids+=($!)
for _ in $(seq 150); do
  grep -q "ORCA: Initialized" "$work/orca.debug" 2>/dev/null && break
  sleep 0.2
done
if ! grep -q "ORCA: Initialized" "$work/orca.debug" 2>/dev/null; then
  echo "Orca did not start; the end of its debug file:" >&2
  tail -n 20 "$work/orca.debug" >&2
  exit 1
fi

mkdir -p "$work/program"
cp "$program_dir/calvora" "$program_dir/libcalvora_http.so" "$work/program/"
(cd "$work/program" &&
  exec env TZ=Europe/London QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 ./calvora --feed-server "$sample_dir") \
  >"$work/calvora.log" 2>&1 &
pids+=($!)
# The board has the keyboard, as after a click on its window.
xdotool search --sync --name '^Calvora$' windowactivate --sync >/dev/null 2>&1 || true
sleep 3

: >"$record"
# What Orca spoke, from its debug file on: one utterance a line, line breaks in it as " / ".
spoken_since() {
  tail -n "+$1" "$work/orca.debug" | tr -d '\r' | /usr/bin/python3 -c '
import re, sys
lines = sys.stdin.read().split("\n")
i = 0
while i < len(lines):
    m = re.search(r"SPEECH OUTPUT: \x27(.*)$", lines[i])
    i += 1
    if not m:
        continue
    text = m.group(1)
    # Orca indents the further lines of one entry by 18 spaces.
    while i < len(lines) and lines[i].startswith(" " * 18):
        text += "\n" + lines[i][18:]
        i += 1
    # Then the closing quote and the voice, "{...}".
    text = re.sub(r"\x27 ?\{\x27[^\x27]*\x27:.*$", "", text, flags=re.S)
    print("    " + text.replace("\n", " / "))
'
}

# Presses the keys, waits (SETTLE seconds, 2.5 unless given), and writes what Orca spoke
# meanwhile under the step's number and title.
steps=0
step() {
  local title=$1
  shift
  local before
  before=$(wc -l <"$work/orca.debug")
  xdotool key --delay 300 "$@"
  sleep "${SETTLE:-2.5}"
  steps=$((steps + 1))
  {
    echo "## $steps. $title"
    spoken_since "$((before + 1))"
    echo
  } >>"$record"
}

step "Tab" Tab
step "Tab" Tab
step "Return on match 2" Return
step "Down" Down
step "Down" Down
step "Escape" Escape
step "Shift+Tab twice, to the Points Table button" shift+Tab shift+Tab
# The standings come after the window's build delay and the feed's load, later still under the
# sanitizers: what Orca says of them belongs to this step.
SETTLE=6 step "Return on it" Return
step "Right" Right
step "End" End
step "Where am I (keypad Enter)" KP_Enter
step "Down" Down
step "Down three times, into the next group" Down Down Down
step "Escape" Escape
cp "$work/orca.debug" "$record.debug"
cat "$record"

# What must have been said, step by step.
failures=0
expect() {
  local number=$1 phrase=$2
  if ! awk -v n="## $number. " 'index($0, "## ") == 1 { on = index($0, n) == 1 } on' "$record" |
    grep -qF -- "$phrase"; then
    echo "FAILED: step $number did not say: $phrase"
    failures=$((failures + 1))
  fi
}
expect 1 "Match 1, Valdoria 0, Kestrel Isles 1, 11-06 12.30 push button"
expect 2 "Match 2, Marovia 0, Ostrenia 0, 11-06 15.00 push button"
expect 3 "Match Number : 2 dialog Match Number : 2 / Venue :Kingsmead Stadium, Aldrecht / Date/Time : 11-06-2027 - 15.00 / Marovia vs Ostrenia [0 - 0]"
expect 3 "read only text"
expect 4 "Venue :Kingsmead Stadium, Aldrecht"
expect 5 "Date/Time : 11-06-2027 - 15.00"
expect 6 "Calvora frame"
expect 7 "Points Table push button"
expect 8 "Points Table dialog"
expect 8 "Group A"
expect 8 "table with 4 rows 8 columns"
expect 8 "Valdoria"
expect 9 "Played column header 3"
expect 10 "Points column header 6"
expect 11 "Points."
expect 11 "Valdoria."
expect 11 "6."
expect 11 "column 8 of 8 row 1 of 4"
expect 12 "Kestrel Isles"
expect 13 "Group B"
expect 14 "Calvora frame"
if ((failures > 0)); then
  echo "Orca's debug file: $record.debug"
  exit 1
fi
