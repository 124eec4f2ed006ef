#!/usr/bin/env bash
# Runs the viewer under the Orca screen reader, as a blind user would, and records what Orca
# speaks: Tab onto the board, Return for the details, the arrow keys there, Escape, then the
# points table and its arrow keys. Everything runs on a display, a session bus, an
# accessibility bus and a home of its own, and Orca is started without --replace: a screen
# reader the test did not start, the user's own or a second run's, is never touched. Orca writes
# what it speaks to its debug file; each step waits for what it must hear, not a fixed time.
# Usage: orca_test.sh PROGRAM_DIR SAMPLE_DIR RECORD
#   PROGRAM_DIR holds calvora and its modules; RECORD receives what Orca spoke.
# Exits 77 (skipped) with a message when Orca or a tool it needs is not installed.
set -euo pipefail

program_dir=$1
sample_dir=$2
record=$3
here=$(cd "$(dirname "$0")" && pwd)

for tool in orca Xvfb openbox xdotool dbus-run-session dbus-send script; do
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

# Polls until the command succeeds, for at most SECONDS: on a loaded machine everything here
# may take many times its usual time, so nothing waits a fixed while.
wait_until() {
  local seconds=$1
  shift
  local end=$((SECONDS + seconds))
  until "$@"; do
    ((SECONDS < end)) || return 1
    sleep 0.2
  done
}

# A free display: Xvfb picks the number and writes it to the descriptor.
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
if ! wait_until 60 test -s "$work/display"; then
  echo "Xvfb did not start" >&2
  exit 1
fi
export DISPLAY=":$(head -n1 "$work/display")"
# Everything below keeps its settings and caches here, never in the user's home; settings that
# would go through dconf stay in memory.
export HOME=$work/home XDG_RUNTIME_DIR=$work/runtime XDG_CONFIG_HOME=$work/config
export XDG_CACHE_HOME=$work/cache XDG_DATA_HOME=$work/data GSETTINGS_BACKEND=memory
mkdir -p "$HOME" && mkdir -p -m 700 "$XDG_RUNTIME_DIR"
# The window manager, which activates the board as a user's click would. Once in a while it
# cannot open the display just made, and without it no window is activated: started again
# until it answers for its desktops.
wm_ready() { xdotool get_num_desktops >/dev/null 2>&1; }
for _ in 1 2 3; do
  openbox --sm-disable >>"$work/openbox.log" 2>&1 &
  pids+=($!)
  wait_until 30 wm_ready && break
  kill "${pids[-1]}" 2>/dev/null || true
done
if ! wm_ready; then
  echo "openbox did not start: $(cat "$work/openbox.log")" >&2
  exit 1
fi
# The accessibility bus of this session; Orca and the viewer find it through the session bus.
"$launcher" --launch-immediately >"$work/atspi.log" 2>&1 &
pids+=($!)
# Asked whether the name is taken, not the bus itself: a call would start a second launcher.
has_a11y_bus() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus / \
    org.freedesktop.DBus.NameHasOwner string:org.a11y.Bus 2>/dev/null | grep -q "boolean true"
}
if ! wait_until 60 has_a11y_bus; then
  echo "The accessibility bus did not start" >&2
  exit 1
fi

# Orca through its own command less the parts that end or refuse other Orcas (see
# support/orca_private.py): never --replace. Without a sound device speech-dispatcher ends at
# once, and Orca waits for it; with speech off Orca still writes every utterance to its debug
# file, which is what this records. The debug file is Orca's terminal, which Python writes a
# line at a time, so that each key's speech is there as soon as it is spoken.
mkdir -p "$work/orca-prefs"
script -qfec "/usr/bin/python3 '$here/support/orca_private.py' --disable speech \
  --disable braille -u '$work/orca-prefs' --debug-file /dev/tty" "$work/orca.debug" \
  >/dev/null 2>&1 </dev/null &
pids+=($!)
orca_ready() { grep -q "ORCA: Initialized" "$work/orca.debug" 2>/dev/null; }
if ! wait_until 120 orca_ready; then
  echo "Orca did not start; the end of its debug file:" >&2
  tail -n 20 "$work/orca.debug" >&2
  exit 1
fi

mkdir -p "$work/program"
# Under AddressSanitizer a full unwind at every allocation slows each of the program's many
# answers to Orca. The program is ended by a signal here, so the fast unwinder loses no leak
# report.
sanitizer_env=()
[[ -n ${ASAN_OPTIONS:-} ]] && sanitizer_env=(ASAN_OPTIONS="$ASAN_OPTIONS:fast_unwind_on_malloc=1")
cp "$program_dir/calvora" "$program_dir/libcalvora_http.so" "$work/program/"
# The feeds of a server that lacks the matches feed at first: the start fails.
mkdir -p "$work/feeds/calvora"
cp "$sample_dir/calvora/calvorateams.xml" "$work/feeds/calvora/"
# What Orca says from the program's start on.
start_mark=$(($(wc -l <"$work/orca.debug") + 1))
(cd "$work/program" &&
  exec env TZ=Europe/London QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "${sanitizer_env[@]}" \
    ./calvora --feed-server "$work/feeds") \
  >"$work/calvora.log" 2>&1 &
pids+=($!)

: >"$record"
# What Orca spoke, from line FROM of its debug file on: one utterance a line, line breaks in
# it as " / ".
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
said_since() { spoken_since "$1" | grep -F -- "$2" >/dev/null; }
debug_size() { stat -c %s "$work/orca.debug"; }

# Waits until Orca has written nothing to its debug file for two seconds (at most a minute):
# every event of one key handled, not only its speech, before the next key. Orca drops events
# while too many wait, so a key pressed while it still works through a load may go unheard.
settle() {
  local last now quiet=0 end=$((SECONDS + 60))
  last=$(debug_size)
  while ((quiet < 8 && SECONDS < end)); do
    sleep 0.25
    now=$(debug_size)
    if [[ $now == "$last" ]]; then quiet=$((quiet + 1)); else quiet=0 last=$now; fi
  done
}

# The board has the keyboard, as after a click on its window; Orca says so ("Calvora frame").
# Asked again while Orca has not heard it, which under load may take more than one try.
# The window manager activates the window as it maps it, which may come before the program has
# joined the accessibility bus: then Orca hears no activation, and asking for one of the window
# already active gives none. So the test waits for the program on the bus, and when Orca still
# has not heard the window, goes to another desktop and back, which activates it anew.
on_a11y_bus() {
  /usr/bin/python3 -c '
import sys, pyatspi
sys.exit(0 if any(a is not None and a.name == "Calvora" for a in pyatspi.Registry.getDesktop(0)) else 1)
' 2>/dev/null
}
wait_until 120 on_a11y_bus || echo "The program did not join the accessibility bus" >&2
activated=false
for try in $(seq 12); do
  if ((try > 1)); then
    xdotool set_desktop 1 >/dev/null 2>&1 || true
    sleep 0.5
    xdotool set_desktop 0 >/dev/null 2>&1 || true
  fi
  xdotool search --sync --name '^Calvora$' windowactivate --sync >/dev/null 2>&1 || true
  if wait_until 10 said_since "$start_mark" "Calvora frame"; then
    activated=true
    break
  fi
done
$activated || echo "Orca did not hear the board's window become active" >&2
settle

# step TITLE KEYS... [-- PHRASE...]: presses the keys, waits until Orca has said every phrase
# (at most 90 seconds each) and then until it is quiet, and writes what Orca spoke meanwhile
# under the step's number and title. A phrase not heard is a failure, counted at the end.
steps=0
failures=0
start_step() { step_from "$start_mark" "$@"; }
step() {
  local title=$1 keys=()
  shift
  while (($# > 0)) && [[ $1 != -- ]]; do keys+=("$1"); shift; done
  local before=$(($(wc -l <"$work/orca.debug") + 1))
  xdotool key --delay 300 "${keys[@]}"
  step_from "$before" "$title" "$@"
}
step_from() {
  local before=$1 title=$2 phrases=() phrase
  shift 2
  (($# > 0)) && [[ $1 == -- ]] && shift
  phrases=("$@")
  steps=$((steps + 1))
  for phrase in "${phrases[@]}"; do
    if ! wait_until 90 said_since "$before" "$phrase"; then
      echo "FAILED: step $steps ($title) did not say: $phrase"
      failures=$((failures + 1))
    fi
  done
  settle
  {
    echo "## $steps. $title"
    spoken_since "$before"
    echo
  } >>"$record"
}

# The failed start is said with its reason, without a key.
start_step "The start, the matches feed missing" -- \
  "Trouble in Synchronizing Game Info... The feed" "calvoramatches.xml could not be loaded"
step "Ctrl+S before the matches are loaded" ctrl+s -- "The matches have not been loaded yet"
step "Return on its OK" Return
cp "$sample_dir/calvora/calvoramatches.xml" "$work/feeds/calvora/"
step "F5 once the feed is there" F5 -- "Board loaded: 64 matches"
# Orca's "read status bar": Orca (Insert) with keypad Enter, twice.
step "Read status bar (Insert+keypad Enter twice)" Insert+KP_Enter Insert+KP_Enter -- \
  "Board loaded: 64 matches statusbar"
step "Tab" Tab -- "Group A, match 1, Valdoria 0, Kestrel Isles 1, 11-06 12.30 push button"
step "Tab" Tab -- "Group A, match 2, Marovia 0, Ostrenia 0, 11-06 15.00 push button"
step "Return on match 2" Return -- \
  "Match Number : 2 dialog Group A, match 2 / Match Number : 2 / Venue :Kingsmead Stadium, Aldrecht / Date/Time : 11-06-2027 - 15.00 / Marovia vs Ostrenia [0 - 0]" \
  "Group A, match 2 read only text"
step "Down" Down -- "Venue :Kingsmead Stadium, Aldrecht"
step "Down" Down -- "Date/Time : 11-06-2027 - 15.00"
step "Escape" Escape -- "Calvora frame"
step "Shift+Tab twice, to the maker's link" shift+Tab shift+Tab -- "Maker's home page link"
step "Shift+Tab, to the Points Table button" shift+Tab -- "Points Table push button"
# The standings come after the window's build delay and the feed's load.
step "Return on it" Return -- "Points Table dialog" "Group A" "table with 4 rows 8 columns" \
  "Valdoria"
step "Right" Right -- "Played column header 3"
step "End" End -- "Points column header 6"
step "Where am I (keypad Enter)" KP_Enter -- "Points." "Valdoria, Group A." "6." \
  "column 8 of 8 row 1 of 4"
step "Down" Down -- "Kestrel Isles"
step "Down three times, into the next group" Down Down Down -- "Group B"
step "Page Down, to the next group's table" Next -- "Group C"
step "F5" F5 -- "Points table loaded: 8 groups"
step "Page Up, to the group before" Prior -- "Group B"
step "Escape" Escape -- "Calvora frame"
step "Menu key" Menu -- "Save calendar"
step "Escape" Escape
step "Menu key again" Menu -- "Save calendar"
step "Down, in the menu opened again" Down -- "Feed server"
step "Escape" Escape
step "Shift+F10" shift+F10 -- "Save calendar"
step "Escape" Escape
# The save dialog, then a file that cannot be written: the message is read as it opens, right
# after the dialog closed. Then one that can: said, with no dialog.
step "Ctrl+S, the save dialog" ctrl+s -- "Save calendar"
xdotool key ctrl+a
# A folder that does not exist: as root nothing else refuses a file, and the dialog stalls in
# /proc, reading a kernel file that never ends to tell its type.
xdotool type --delay 30 "$work/no-such-folder/calvora.ics"
step "Return, to a file that cannot be written" Return -- "The calendar could not be written to"
step "Return on its OK" Return
step "Ctrl+S again" ctrl+s -- "Save calendar"
xdotool key ctrl+a
xdotool type --delay 30 "$work/saved.ics"
step "Return, to a file that can be written" Return -- "Calendar saved to $work/saved.ics"
# A result comes in: match 41 played, 3-2.
/usr/bin/python3 - "$work/feeds/calvora/calvoramatches.xml" <<'PY'
import sys, xml.etree.ElementTree as ET
path = sys.argv[1]
tree = ET.parse(path)
for match in tree.getroot().iter("match"):
    if match.findtext("number").strip() == "41":
        match.find("team1score").text, match.find("team2score").text = "3", "2"
tree.write(path, encoding="utf-8", xml_declaration=True)
PY
step "F5 after a result came" F5 -- "New result: Group F, match 41, Sable Reach 3, Zephyria 2"
cp "$work/orca.debug" "$record.debug"
cat "$record"
if ((failures > 0)); then
  echo "$failures phrases were not heard. Orca's debug file: $record.debug"
  exit 1
fi
