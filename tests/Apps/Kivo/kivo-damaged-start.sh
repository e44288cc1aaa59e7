#!/usr/bin/env bash
# The real kivo binary started as a person would, from a folder that is not the repository and without a
# terminal on standard input, with settings that a damaged or hand-edited file may hold: every start reaches
# the world in a window no larger than the screen, with a log line for each setting it did not take, and tool
# windows stored off the screen or with an impossible size open where they can be grabbed. ALT+C refuses console
# mode with a message and leaves the window shown. SIGTERM, SIGINT and SIGHUP (a shutdown, a logout, Ctrl+C in
# the terminal) close it like its window: the save on exit, a log line and exit code 0; the same signal again at
# once is the same request, and a signal more than a second after the first ends it at once. A window destroyed from outside, and an X server that goes away, end the program
# with exit code 1, the save on exit and a message that says where it went.
# Arguments: kivo binary, demo world, scripts/lib folder, work folder.
set -euo pipefail
kivo="$1" demo_world="$2" library="$3" work="$4"
source "$library/kivo-gui-session.sh"
screen_size="1280x800"
kivo_pid=

fail() {
  echo "FAILED: $*" >&2
  import -window root "$work/failure.png" 2>/dev/null || true
  tail -n 30 "$work/run/log.txt" >&2 || true
  [ -z "$kivo_pid" ] || kill "$kivo_pid" 2>/dev/null || true
  exit 1
}

# Starts kivo on fresh settings with the given members added; prints nothing, sets kivo_pid and window.
start_kivo() {
  local members="$1"
  kivo_prepare_session "$work/run" "$demo_world"
  sed -i "s/}\$/, $members}/" "$work/run/settings/settings.json"
  start_kivo_again "with $members"
}

# Starts kivo on the settings and the autosave that the last run left.
start_kivo_again() {
  local what="$1"
  mkdir -p "$work/run/started-here"
  # As from a terminal: a background job of a script would ignore SIGINT.
  (cd "$work/run/started-here" && exec env --default-signal=INT "$kivo" > "$work/run/stdout.txt" 2> "$work/run/stderr.txt" < /dev/null) &
  kivo_pid=$!
  window=$(kivo_wait_for_window "Kivo - Simulation" 90) || fail "no world appeared $what; standard error: $(cat "$work/run/stderr.txt")"
}

stop_kivo() {
  kill "$kivo_pid" 2>/dev/null || true
  wait "$kivo_pid" 2>/dev/null || true
  kivo_pid=
}

expect_window_within_screen() {
  local WIDTH HEIGHT X Y SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$window")"
  [ "${WIDTH}x${HEIGHT}" = "$screen_size" ] || fail "the window is ${WIDTH}x${HEIGHT} on a $screen_size screen"
}

expect_log() {
  grep -qF "$1" "$work/run/log.txt" || fail "the log does not say: $1"
}

# Waits until the log holds the text: at most the given number of tries, the given seconds apart; goes on either way.
wait_for_log() {
  for _ in $(seq "$2"); do
    grep -qF "$1" "$work/run/log.txt" && return 0
    sleep "$3"
  done
}

# Waits until the program has ended and sets exit_code.
wait_for_end() {
  for _ in $(seq 600); do
    kill -0 "$kivo_pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$kivo_pid" 2>/dev/null && fail "the program did not end"
  exit_code=0
  wait "$kivo_pid" || exit_code=$?
  kivo_pid=
}

# Waits until no signal waits for the program any more: its handler has taken the last one sent.
wait_until_signals_taken() {
  for _ in $(seq 1000); do
    awk '/^(SigPnd|ShdPnd):/ && $2 !~ /^0+$/ { pending = 1 } END { exit pending }' "/proc/$kivo_pid/status" 2>/dev/null && return 0
    sleep 0.005
  done
  fail "the signal did not reach the program"
}

expect_save_on_exit_written() {
  [ "$(stat -c %Y "$work/run/autosave/autosave.sim")" -gt 946684800 ] || fail "the save on exit was not written"
  ! grep -q "KIVO crashed" "$work/run/log.txt" || fail "the program crashed: $(grep -A3 "KIVO crashed" "$work/run/log.txt")"
}

expect_ended_with_save_on_exit() {
  local message="$1"
  wait_for_end
  [ "$exit_code" -eq 1 ] || fail "exit code $exit_code instead of 1; standard error: $(cat "$work/run/stderr.txt")"
  grep -qF "$message" "$work/run/stderr.txt" || fail "standard error does not say: $message"
  local saved="The world is saved in $work/run/autosave/autosave.sim."
  grep -qF "$saved" "$work/run/stderr.txt" || fail "standard error does not say where the world was saved: $saved"
  expect_save_on_exit_written
}

rm -rf "$work"
mkdir -p "$work"

while IFS='|' read -r members expected; do
  start_kivo "$members"
  expect_window_within_screen
  expect_log "$expected"
  stop_kivo
done <<'CASES'
"settings.display.mode": "-5 -5 8 8 8 60"|The display mode '-5 -5 8 8 8 60' in the settings is not offered by the monitor
"settings.display.mode": "99999 99999 8 8 8 60"|The display mode '99999 99999 8 8 8 60' in the settings is not offered by the monitor
"settings.display.mode": 7|The setting 'settings.display.mode' holds 7, which is no text
"settings.display.mode": "window", "settings.display.window width": 1440, "settings.display.window height": 810|The setting 'settings.display.window width' holds 1440, outside the range 100 to 1280
"settings.display.user defined content scale factor": "1000.000000", "settings.display.auto content scale factor": "0", "settings.display.fps": 0|The setting 'settings.display.user defined content scale factor' holds 1000, outside the range 1 to 4
CASES

# Tool windows stored far off the screen, as a sliver over the menu bar and with a negative height.
start_kivo '"windows.statistics.active": "1", "windows.statistics.saved pos.x": "5000", "windows.statistics.saved pos.y": "3000", "windows.temporal control.active": "1", "windows.temporal control.saved pos.x": "-290", "windows.temporal control.saved pos.y": "-190", "windows.spatial control.active": "1", "windows.spatial control.saved pos.x": "400", "windows.spatial control.saved pos.y": "200", "windows.spatial control.saved size.y": "-5"'
wait_for_log "Resized window 'Spatial control'" 100 0.2
expect_log "Moved window 'Statistics' from (5000, 3000) to ("
expect_log "Moved window 'Temporal control' from (-290, -190) to ("
expect_log "Resized window 'Spatial control' from "
sleep 2
import -window root "$work/stored-windows-moved-into-the-screen.png"
stop_kivo

# Signals from outside close it like its window, without asking. Each comes again right after the first has reached
# the program, as a script's second kill, timeout's copy to the process group or Ctrl+C pressed twice do: one request.
for signal in TERM INT HUP; do
  start_kivo '"settings.display.mode": "window"'
  touch -d "2000-01-01" "$work/run/autosave/autosave.sim"
  sleep 2
  kill -s "$signal" "$kivo_pid"
  wait_until_signals_taken
  kill -s "$signal" "$kivo_pid"
  wait_for_end
  [ "$exit_code" -eq 0 ] || fail "SIG$signal sent twice: exit code $exit_code instead of 0; standard error: $(cat "$work/run/stderr.txt")"
  expect_log "Received SIG$signal: closing kivo as if its window were closed"
  expect_save_on_exit_written
done
# The save on exit opens again.
mv "$work/run/log.txt" "$work/run/log-of-the-signal.txt"
start_kivo_again "from the save on exit"
wait_for_log "initialize simulation" 300 0.2
expect_log "load simulation from $work/run/autosave/autosave.sim"
! grep -qF "could not be read" "$work/run/log.txt" || fail "the save on exit does not open: $(grep -F "could not be read" "$work/run/log.txt")"
stop_kivo
# A signal more than a second after the first, during the save on exit: the program is held between the two, as a
# hanging save would hold it, and ends at once when it goes on, leaving the autosave that was there. A hold that
# came only after the save (a busy machine) is tried again.
held_during_save=false
for _ in $(seq 5); do
  start_kivo '"settings.display.mode": "window"'
  touch -d "2000-01-01" "$work/run/autosave/autosave.sim"
  autosave_time=$(stat -c %Y "$work/run/autosave/autosave.sim")
  kill -s TERM "$kivo_pid"
  wait_for_log "Received SIGTERM" 1000 0.01
  kill -s STOP "$kivo_pid"
  if [ "$(stat -c %Y "$work/run/autosave/autosave.sim")" -ne "$autosave_time" ]; then
    kill -s CONT "$kivo_pid"
    wait_for_end
    continue
  fi
  held_during_save=true
  sleep 1.5
  kill -s TERM "$kivo_pid"
  kill -s CONT "$kivo_pid"
  wait_for_end
  break
done
[ "$held_during_save" = true ] || fail "the program could not be held during its save on exit"
[ "$exit_code" -eq 143 ] || fail "a SIGTERM 1.5 s after the first: exit code $exit_code instead of 143 (ended by the signal)"
! grep -qF "user interface shut down" "$work/run/log.txt" || fail "the later SIGTERM did not end the program at once"
[ "$(stat -c %Y "$work/run/autosave/autosave.sim")" -eq "$autosave_time" ] || fail "the later SIGTERM did not keep the autosave that was there"

# Console mode without a terminal: ALT+C, held a little longer each time until a frame sees it.
start_kivo '"settings.display.mode": "window"'
touch -d "2000-01-01" "$work/run/autosave/autosave.sim"
refused=false
for hold in 0.2 0.4 0.6 0.8 0.2 0.4 0.6 0.8; do
  xdotool keydown alt+c
  sleep "$hold"
  xdotool keyup alt+c
  for _ in $(seq 16); do
    sleep 0.5
    if grep -qF "Console mode is not available" "$work/run/log.txt"; then
      refused=true
      break 2
    fi
  done
done
[ "$refused" = true ] || fail "ALT+C without a terminal was not refused with a message"
sleep 1
import -window root "$work/console-mode-refused.png"
[ -n "$(xdotool search --onlyvisible --name "Kivo - Simulation" 2>/dev/null)" ] || fail "the window was hidden"
expect_window_within_screen

xdotool windowclose "$window"
expect_ended_with_save_on_exit "An exception occurred: The window of KIVO was destroyed by another program or by the X server"

# An X server of its own, which goes away while the world runs: on a free display it picks itself, or on
# KIVO_TEST_SECOND_DISPLAY where displays are shared out by number.
mkfifo "$work/display"
if [ -n "${KIVO_TEST_SECOND_DISPLAY:-}" ]; then
  Xvfb ":$KIVO_TEST_SECOND_DISPLAY" -screen 0 "${screen_size}x24" -nolisten tcp -noreset 2> "$work/own-xvfb.log" &
  own_xvfb_pid=$!
  own_display="$KIVO_TEST_SECOND_DISPLAY"
  for _ in $(seq 100); do
    DISPLAY=":$own_display" xdotool getdisplaygeometry > /dev/null 2>&1 && break
    sleep 0.1
  done
else
  Xvfb -displayfd 3 -screen 0 "${screen_size}x24" -nolisten tcp -noreset 3> "$work/display" 2> "$work/own-xvfb.log" &
  own_xvfb_pid=$!
  read -r -t 120 own_display < "$work/display" || fail "the X server of its own did not start"
fi
outer_display="$DISPLAY"
export DISPLAY=":$own_display"
start_kivo '"settings.display.mode": "desktop"'
touch -d "2000-01-01" "$work/run/autosave/autosave.sim"
kill "$own_xvfb_pid"
wait "$own_xvfb_pid" 2>/dev/null || true
export DISPLAY="$outer_display"
expect_ended_with_save_on_exit "kivo: The connection to the X server :$own_display was lost."

[ -z "$(ls -A "$work/run/started-here")" ] || fail "the program wrote into the folder it was started from: $(ls -A "$work/run/started-here")"
echo "damaged start passed"
