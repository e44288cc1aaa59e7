#!/usr/bin/env bash
# A person's first start: the real kivo binary, started by its full path from a folder without "resources"
# and with a settings folder that names only an unreachable server, finds its resources beside itself,
# opens the bundled demo world and runs it: the part of the view that no window covers changes. Its log
# goes to the user's data folder, and nothing into the folder it was started from.
# Arguments: kivo binary, scripts/lib folder, work folder.
set -euo pipefail
kivo="$1" library="$2" work="$3"
source "$library/kivo-gui-session.sh"
rm -rf "$work"
mkdir -p "$work/home" "$work/settings" "$work/runtime" "$work/home-folder"
chmod 700 "$work/runtime"
echo '{"settings.server url": "127.0.0.1:1"}' > "$work/settings/settings.json"
export KIVO_SETTINGS_DIR="$work/settings" XDG_RUNTIME_DIR="$work/runtime" HOME="$work/home-folder"
unset KIVO_DATA_DIR XDG_DATA_HOME
log="$HOME/.local/share/kivo/log.txt"
export VK_ICD_FILENAMES=/usr/share/vulkan/icd.d/lvp_icd.x86_64.json
cd "$work/home"
# Below the documentation, left of the control windows and below the message box in the middle of 1280 x 800.
view_area="300x180+560+520"

fail() {
  echo "FAILED: $*" >&2
  import -window root "$work/failure.png" || true
  tail -n 30 "$log" >&2 || true
  kill "$kivo_pid" 2>/dev/null || true
  exit 1
}

"$kivo" > "$work/stdout.txt" 2> "$work/stderr.txt" &
kivo_pid=$!
kivo_wait_for_window "Kivo - Simulation" 60 > /dev/null || fail "the window did not appear; standard error: $(cat "$work/stderr.txt")"

changed=false
previous=
for _ in $(seq 60); do
  sleep 2
  kill -0 "$kivo_pid" 2>/dev/null || fail "the program ended; standard error: $(cat "$work/stderr.txt")"
  import -window root "$work/screen.png" 2>/dev/null || continue
  convert "$work/screen.png" -crop "$view_area" +repage "$work/view.png"
  if [ -n "$previous" ] && grep -q "opening the demo world" "$log"; then
    difference=$(compare -metric AE -fuzz 5% "$work/previous-view.png" "$work/view.png" null: 2>&1 || true)
    if [ "${difference%% *}" -gt 500 ] 2>/dev/null; then
      changed=true
      cp "$work/screen.png" "$work/running-demo-world.png"
      break
    fi
  fi
  cp "$work/view.png" "$work/previous-view.png"
  previous=yes
done
[ "$changed" = true ] || fail "the view did not change: no running world is seen"
grep -q "load simulation from .*/resources/demo/demo-world.sim" "$log" || fail "the demo world was not loaded"
[ -z "$(ls -A .)" ] || fail "the program wrote into the folder it was started from: $(ls -A .)"

kill "$kivo_pid"
wait "$kivo_pid" 2>/dev/null || true
[ ! -s "$work/stderr.txt" ] || fail "the program wrote to standard error: $(cat "$work/stderr.txt")"
echo "first start passed"
