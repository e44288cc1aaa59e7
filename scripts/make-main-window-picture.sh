#!/usr/bin/env bash
# Makes the README's picture of kivo's main window: starts the graphical program on a virtual X screen of
# 1280 x 800 (Xvfb, software Vulkan) with the demo world, opens the Simulation menu with the mouse and
# takes a screenshot, written to docs/kivo-main-window.png.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
picture="$root/docs/kivo-main-window.png"
work="$root/build/main-window-picture"

# Runs again on its own Xvfb with --on-screen, on the virtual screen.
if [ "${1:-}" = "--on-screen" ]; then
  source "$root/scripts/lib/kivo-gui-session.sh"
  kivo_prepare_session "$work" "$root/resources/demo/demo-world.sim"
  cd "$work"
  "$root/build/source/Apps/Kivo/kivo" > kivo.txt 2>&1 &
  kivo_pid=$!
  trap 'kill "$kivo_pid" 2>/dev/null || true; wait "$kivo_pid" 2>/dev/null || true' EXIT
  kivo_wait_for_window "Kivo - Simulation" 60 > /dev/null || { echo "kivo did not start; see $work/log.txt" >&2; exit 1; }
  xdotool mousemove 110 11
  sleep 6
  import -window root "$picture"
  exit 0
fi

bash scripts/setup.sh
bash scripts/build.sh > /dev/null
mkdir -p "$(dirname "$picture")"
scripts/lib/run-on-own-xvfb.sh 1280x800x24 bash "$0" --on-screen
echo "written $picture"
