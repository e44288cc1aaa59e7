#!/usr/bin/env bash
# Starts the real kivo binary on the X server of DISPLAY and drives it as a person would: a shortcut hides
# and shows the interface, the window's close button brings up the exit question, confirming ends the program
# with exit code 0 after writing the save on exit. Arguments: kivo binary, window-close helper, demo world,
# scripts/lib folder, work folder.
set -euo pipefail
kivo="$1" send_close="$2" demo_world="$3" library="$4" work="$5"
source "$library/kivo-gui-session.sh"
kivo_prepare_session "$work" "$demo_world"
cd "$work"
autosave=autosave/autosave.sim
touch -d "2000-01-01" "$autosave"
menu_area="1280x22+0+0"
dialog_area="450x150+415+325"

fail() {
  echo "FAILED: $*" >&2
  import -window root "$work/failure.png" || true
  tail -n 30 log.txt >&2 || true
  kill "$kivo_pid" 2>/dev/null || true
  exit 1
}

differs() {
  awk -v a="$1" -v b="$2" 'BEGIN { exit !(a - b > 0.03 || b - a > 0.03) }'
}

# Presses a shortcut as a hand does, then watches the menu bar for up to 8 seconds until it is hidden (its
# brightness below half of the shown one) or shown again (above 90 percent). Dear ImGui 1.86 reads the key
# state once per frame, and the world's frames on lavapipe can take longer than a press, so a short press may
# go unseen, while a press held over several slow frames repeats and may toggle twice. The presses therefore
# get longer from one try to the next and start short again, so that one of them spans one frame boundary
# whatever the frame time of a busy machine.
press_until_menu_bar_is() {
  local keys="$1" wanted="$2" brightness
  for hold in 0.2 0.3 0.45 0.6 0.8 0.2 0.3 0.45 0.6 0.8; do
    xdotool keydown "$keys"
    sleep "$hold"
    xdotool keyup "$keys"
    for _ in $(seq 16); do
      sleep 0.5
      import -window root "$work/menu-bar.png" 2>/dev/null || continue
      brightness=$(kivo_mean_brightness "$work/menu-bar.png" "$menu_area" 2>/dev/null) || continue
      [ -n "$brightness" ] || continue
      if awk -v b="$brightness" -v shown="$shown_brightness" -v wanted="$wanted" \
        'BEGIN { exit !((wanted == "hidden" && b < shown / 2) || (wanted == "shown" && b > shown * 0.9)) }'; then
        cp "$work/menu-bar.png" "$work/menu-bar-$wanted.png"
        return 0
      fi
    done
  done
  return 1
}

"$kivo" > "$work/stdout.txt" 2> "$work/stderr.txt" &
kivo_pid=$!
window=$(kivo_wait_for_window "Kivo - Simulation" 60) || fail "the operating screen did not appear"
xdotool mousemove 640 400
sleep 2

import -window root "$work/with-interface.png"
shown_brightness=$(kivo_mean_brightness "$work/with-interface.png" "$menu_area")
press_until_menu_bar_is alt+u hidden || fail "ALT+U did not hide the menu bar"
press_until_menu_bar_is alt+u shown || fail "ALT+U did not bring the menu bar back"

"$send_close" "$window"
question_shown=false
for _ in $(seq 60); do
  sleep 0.5
  kill -0 "$kivo_pid" 2>/dev/null || fail "closing the window ended the program without asking"
  import -window root "$work/exit-question.png"
  if differs "$(kivo_mean_brightness "$work/with-interface.png" "$dialog_area")" "$(kivo_mean_brightness "$work/exit-question.png" "$dialog_area")"; then
    question_shown=true
    break
  fi
done
[ "$question_shown" = true ] || fail "no exit question appeared in the middle of the screen"
sleep 1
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
