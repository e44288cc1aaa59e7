#!/usr/bin/env bash
# Starts the real kivo binary on the X server of xvfb-run and drives it as a person would: a shortcut hides
# and shows the interface, the window's close button brings up the exit question, confirming ends the program
# with exit code 0 after writing the save on exit. Arguments: kivo binary, window-close helper, demo world,
# scripts/lib folder, work folder.
set -euo pipefail
kivo="$1" send_close="$2" demo_world="$3" library="$4" work="$5"
source "$library/kivo-gui-session.sh"
kivo_prepare_session "$work" "$demo_world"
cd "$work"
autosave=resources/autosave/autosave.sim
touch -d "2000-01-01" "$autosave"

fail() {
  echo "FAILED: $*" >&2
  import -window root "$work/failure.png" || true
  tail -n 30 log.txt >&2 || true
  kill "$kivo_pid" 2>/dev/null || true
  exit 1
}

# Held for a moment as by a hand: Dear ImGui 1.86 reads the key state once per frame, so a press and release
# within one frame would go unseen.
press() {
  xdotool keydown "$1"
  sleep 0.2
  xdotool keyup "$1"
}

"$kivo" > "$work/stdout.txt" 2> "$work/stderr.txt" &
kivo_pid=$!
window=$(kivo_wait_for_window "Kivo - Simulation" 60) || fail "the operating screen did not appear"
xdotool mousemove 640 400
sleep 1.5

import -window root "$work/with-interface.png"
menu_area="1280x22+0+0"
with_interface=$(kivo_mean_brightness "$work/with-interface.png" "$menu_area")
press alt+u
sleep 1.5
import -window root "$work/without-interface.png"
without_interface=$(kivo_mean_brightness "$work/without-interface.png" "$menu_area")
awk -v a="$with_interface" -v b="$without_interface" 'BEGIN { exit !(a - b > 0.05 || b - a > 0.05) }' \
  || fail "ALT+U did not hide the menu bar (brightness $with_interface before, $without_interface after)"
press alt+u
sleep 1.5

"$send_close" "$window"
sleep 1
import -window root "$work/exit-question.png"
dialog_area="450x150+415+325"
kill -0 "$kivo_pid" 2>/dev/null || fail "closing the window ended the program without asking"
before_question=$(kivo_mean_brightness "$work/with-interface.png" "$dialog_area")
question=$(kivo_mean_brightness "$work/exit-question.png" "$dialog_area")
awk -v a="$before_question" -v b="$question" 'BEGIN { exit !(a - b > 0.02 || b - a > 0.02) }' \
  || fail "no exit question appeared in the middle of the screen"
# "OK" sits at the lower left of the 450 x 150 dialog in the middle of the 1280 x 800 screen.
xdotool mousemove 435 436 click 1

for _ in $(seq 300); do
  kill -0 "$kivo_pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$kivo_pid" 2>/dev/null && fail "the program did not end after the exit question was confirmed"
set +e
wait "$kivo_pid"
exit_code=$?
set -e
[ "$exit_code" -eq 0 ] || fail "exit code $exit_code; standard error: $(cat "$work/stderr.txt")"
[ "$(stat -c %Y "$autosave")" -gt 946684800 ] || fail "the save on exit was not written"
grep -q '"controllers.main loop.save on exit"' settings/settings.json || fail "the settings were not written at the end"
[ ! -s "$work/stderr.txt" ] || fail "the program wrote to standard error: $(cat "$work/stderr.txt")"
echo "end-to-end run passed"
